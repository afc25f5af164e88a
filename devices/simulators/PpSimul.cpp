// The frame of the bank terminal simulator: start-up with its options and
// accumulators tables, the simulated link check, the payment, refund and
// emergency-cancel flows, the progress window, the messages and the
// dispatch of the reports.
#include "devices/simulators/PpSimul.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

#include <limits>

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/StatusNames.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimulPad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

std::function<PpSimulPad *(PpSimul *)> PpSimul::padFactory;

const QString PpSimul::kPinNoFunds = QStringLiteral("9001");
const QString PpSimul::kPinAuthError = QStringLiteral("9002");
const QString PpSimul::kPinPlus2 = QStringLiteral("9003");
const QString PpSimul::kDayFull = QStringLiteral("Итоги дня терминала заполнены, закройте день (сверка итогов)");

namespace {
const QString kCount = QStringLiteral("количество оплат");
const QString kSum = QStringLiteral("сумма оплат");
const QString kBalance = QStringLiteral("сумма на счёте");
} // namespace

PpSimul::PpSimul(QObject *parent) : Pinpad(parent)
{
    now = [] { return QDateTime::currentDateTime(); };
}

PpSimul::~PpSimul()
{
    delete win;
    delete padWin;
}

int PpSimul::openTable(const QString &table, BinTabDsr **dsr, QString *file, QString *fullName)
{
    const QString folder = ppName + QStringLiteral("/Симулятор/");
    *fullName = folder + table;
    *dsr = tabDsr ? tabDsr->getBinTabDsr(*fullName) : nullptr;
    if (!*dsr) {
        SysLog::logNoKfg(*fullName);
        return 1;
    }
    *file = sysAdm ? sysAdm->getBinFileName(folder, table) : QString();
    if (file->isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(*fullName);
        return 2;
    }
    if (fileKesh->setFileAttrIfNew(*file, *dsr) < 0 || fileKesh->setFileDsr(*file, *dsr) < 0
        || (!fileKesh->isFileExists(*file) && fileKesh->creFileDflt(*file) != 0)) {
        SysLog::logTabNoFile(*fullName);
        return 2;
    }
    return 0;
}

bool PpSimul::init(const TypePinpadParam &prm)
{
    drvName = QStringLiteral("Симулятор");
    lastMsgText.clear();
    copyParm(prm);
    logPrefix = ppName;
    qDebug() << logPrefix + QStringLiteral("PpSimul::init:") << tmtCon << tmtAns;
    rptList.clear();
    for (const char *r : {"%1PS: Сверка", "%1PS: Краткий отчёт", "%1PS: Полный отчёт",
                          "%1PS: Аварийная отмена неоконченной операции"})
        rptList << QString::fromUtf8(r).arg(rptPrefix);
    sumOper = 0;
    slLines.clear();
    delete win;
    win = nullptr;
    flOtmena = false;
    rrnCounter = 245018;
    transCounter = 29584351;
    dbgPinpadParam(logPrefix + QStringLiteral("PpSimul::init:"), prm);
    dbgPp = msgLevel == 1 || msgLevel == 3 || msgLevel > 4;
    dbgObm = msgLevel == 2 || msgLevel == 3 || msgLevel > 4;
    dbgOpl = msgLevel == 4 || dbgPp;

    // A driver without its tables cannot keep its accumulators: the start-up
    // and the desk see it as not initialised.
    initErr = openTable(QStringLiteral("Опции"), &optDsr, &optFile, &optTabName);
    if (initErr == 0)
        initErr = openTable(QStringLiteral("Накопления"), &nakDsr, &nakFile, &nakTabName);
    if (initErr != 0) {
        flNoInit = true;
        return false;
    }
    kolOpl = fileKesh->getIntFromFile(nakFile, 0, kCount);
    sumOpl = fileKesh->getIntFromFile(nakFile, 0, kSum);
    sumCnt = fileKesh->getIntFromFile(nakFile, 0, kBalance);
    qDebug() << logPrefix + QStringLiteral("PpSimul::init kolopl sumopl sumcnt:") << kolOpl << sumOpl << sumCnt;
    loadCounters();

    const bool ok = testLink();
    flNoInit = !ok;
    buildPad();
    return ok;
}

void PpSimul::buildPad()
{
    delete padWin;
    padWin = padFactory ? padFactory(this) : nullptr;
}

void PpSimul::term()
{
    if (!putNak(true))
        lastMsg(1, QStringLiteral("Пинпад. Накопления не записаны в таблицу <%1>.").arg(nakTabName));
    qDebug() << logPrefix + QStringLiteral("PpSimul::term kolopl sumopl sumcnt:") << kolOpl << sumOpl << sumCnt;
}

QString PpSimul::countersFile() const
{
    if (nakFile.isEmpty())
        return QString();
    const QString base = nakFile.endsWith(QLatin1String("_nak.bin")) ? nakFile.chopped(8) : nakFile;
    return srabPath + QLatin1Char('/') + base + QStringLiteral("_rrn.txt");
}

void PpSimul::loadCounters()
{
    const QString file = countersFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const std::optional<QByteArray> bytes = baFromFileOpt(file);
    const QList<QByteArray> f = bytes ? bytes->trimmed().split(' ') : QList<QByteArray>();
    bool okRrn = false, okTrans = false;
    const qint64 r = f.value(0).toLongLong(&okRrn);
    const qint64 t = f.value(1).toLongLong(&okTrans);
    // A file that does not read keeps the start numbers; it is said in the log.
    if (!okRrn || !okTrans || r < rrnCounter || t < transCounter) {
        SysLog::logErrT(QStringLiteral("Пинпад. Номера RRN не прочитаны из <%1>.").arg(file));
        return;
    }
    rrnCounter = r;
    transCounter = t;
}

bool PpSimul::saveCounters() const
{
    const QString file = countersFile();
    if (file.isEmpty())
        return true;
    return saveFileWhole(file, QByteArray::number(rrnCounter) + ' ' + QByteArray::number(transCounter) + '\n');
}

bool PpSimul::putNak(bool all)
{
    if (!fileKesh || nakFile.isEmpty())
        return true;
    return fileKesh->setIntToFile(nakFile, 0, kCount, kolOpl) && fileKesh->setIntToFile(nakFile, 0, kSum, sumOpl)
           && (!all || fileKesh->setIntToFile(nakFile, 0, kBalance, sumCnt));
}

void PpSimul::processWait()
{
    QCoreApplication::processEvents();
    QThread::msleep(5);
}

bool PpSimul::testLink()
{
    if (dbgOpl)
        qDebug() << logPrefix + QStringLiteral("PpSimul::testLink:") << tmtCon;
    parentWin = nullptr;
    operTitle = QStringLiteral("%1. Проверка связи").arg(ppName);
    setRptExecWin(nullptr);
    if (win) {
        setWinTitle(operTitle);
        connect(this, &PpSimul::sgWaitRcv, this, &PpSimul::slWait, Qt::UniqueConnection);
    }
    Z7Time t;
    t.start();
    const int total = tmtCon * 1000;
    int quarter = -1;
    while (t.elapsed() < total && !flOtmena) {
        const int el = t.elapsed();
        if (el / 250 != quarter) {
            quarter = el / 250;
            emit sgWaitRcv(total - el);
        }
        processWait();
    }
    disconnect(this, &PpSimul::sgWaitRcv, this, &PpSimul::slWait);
    delRptExecWin();
    if (flOtmena)
        lastMsg(3, QStringLiteral("%1. Операция отменена кассиром").arg(ppName));
    return true;
}

int PpSimul::opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent)
{
    otdel = otdelForFr(mainFr);
    if (dbgOpl)
        qDebug() << logPrefix + QStringLiteral("PpSimul::opl:") << summa << tmtAns << isDvaUrLica() << mainFr
                 << otdel;
    oplSum = summa;
    sumOper = 0;
    parentWin = parent;
    flOtmena = false;
    curCh = ch;
    lastMsgText.clear();
    int rc = oplBegOper();
    if (rc != 0)
        return rc;

    state = 1;
    winRc = 2;
    pin.clear();
    text = operTitle + QStringLiteral("\r\n") + QStringLiteral("%1 руб.\r\n").arg(money(oplSum))
           + QStringLiteral("Проведите или вставьте карту (кнопка КАРТА).\r\n");
    savedText = text;
    show(text);
    progress(QStringLiteral("Проведите или вставьте карту."));
    if (padWin) {
        padWin->run();
    } else {
        lastMsg(1, QStringLiteral("%1. Нет окна пинпада.").arg(ppName));
        winRc = 2;
    }
    rc = winRc;

    const int delay = fileKesh && !optFile.isEmpty()
                          ? fileKesh->getIntFromFile(optFile, 0, QStringLiteral("задержка после оплаты(сек)"))
                          : 0;
    if (delay > 0) {
        Z7Time t;
        t.start();
        int shown = -1;
        while (t.elapsed() < delay * 1000) {
            if (flOtmena) {
                lastMsg(3, QStringLiteral("Операция отменена кассиром"));
                rc = 4;
                break;
            }
            const int s = t.elapsed() / 1000;
            if (s != shown) {
                shown = s;
                progress(QStringLiteral("Авторизация в банке. Осталось %1 сек.").arg(delay - s));
            }
            processWait();
        }
    }
    delRptExecWin();
    if (rc == 0)
        rc = oplEndOper();
    if (dbgOpl)
        qDebug() << logPrefix + QStringLiteral("PpSimul::opl rc:") << rc;
    return rc;
}

int PpSimul::oplBegOper()
{
    const int type = curCh ? curCh->chekType : 0;
    if (type == 2) {
        operTitle = QStringLiteral("%1. Продажа. Оплата по карте.").arg(ppName);
        saleFl = 1;
        operText = QStringLiteral("Операция: оплата по карте");
    } else {
        operText = QStringLiteral("Операция: возврат на карту");
        if (curCh && jrn && curCh->findRecKop(jrn->getKop(QStringLiteral("VCREKV"))) >= 0) {
            operTitle = QStringLiteral("%1. Возврат по чеку. Возврат на карту").arg(ppName);
            getVcParm();
        } else {
            // A return without its source receipt cancels no known
            // operation: its slip names none (the number read back from the
            // last slip is not the one being refunded).
            operTitle = QStringLiteral("%1. Возврат. Возврат на карту").arg(ppName);
            rrn.clear();
        }
        saleFl = 0;
    }
    if (type == 2 || type == 3 || type == 23) {
        if (dbgPp)
            qDebug() << logPrefix + QStringLiteral("PpSimul::opl loop:") << operText << operTitle;
        setRptExecWin(parentWin);
        setWinTitle(operTitle);
        return 0;
    }
    lastMsg(1, QStringLiteral("%1. Недопустимый тип чека - %2.").arg(ppName, chekTypeToStr(type)));
    return 1;
}

int PpSimul::oplEndOper()
{
    sumOper = oplSum;
    // The day's total stays within its four bytes (dayFull refused what would
    // not); the account's balance, never reset, stops at their bounds.
    const qint64 signedSum = curCh && curCh->chekType == 2 ? qint64(oplSum) : -qint64(oplSum);
    sumOpl = int(qint64(sumOpl) + signedSum);
    sumCnt = int(qBound<qint64>(std::numeric_limits<qint32>::min(), qint64(sumCnt) - signedSum,
                                std::numeric_limits<qint32>::max()));
    ++kolOpl;
    term();
    chkToSl(oplSum, operText);
    // The payment is done; a slip that did not reach the receipt is told.
    if (!chkToJrn(QStringLiteral("BANKCHEK")))
        lastMsg(1, QStringLiteral("%1. Чек терминала не записан в чек.").arg(operTitle));
    return 0;
}

void PpSimul::oplTerm()
{
    qDebug() << logPrefix + QStringLiteral("PpSimul::oplTerm:") << kolOpl << sumOpl;
    if (!putNak(false))
        lastMsg(1, QStringLiteral("Пинпад. Накопления не записаны в таблицу <%1>.").arg(nakTabName));
    sumOper = 0;
}

int PpSimul::vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrnText, bool printSlip, QWidget *parent)
{
    otdel = otdelForFr(mainFr);
    sumOper = summa;
    rrn = rrnText;
    qDebug() << logPrefix + QStringLiteral("PpSimul::vzvRrn:") << summa << mainFr << printSlip;
    operTitle = QStringLiteral("Пинпад. Возврат на карту");
    if (summa == 0)
        return 1;
    return slipOper(ch, parent, QStringLiteral("возврат на карту"), QStringLiteral("Операция: возврат на карту"),
                    QStringLiteral("BANKCHEK"), printSlip)
               ? 0
               : 1;
}

bool PpSimul::slipOper(JrnCurCh *ch, QWidget *parent, const QString &name, const QString &oper, const QString &kind,
                       bool printSlip)
{
    curCh = ch;
    flOtmena = false;
    parentWin = parent;
    lastMsgText.clear();
    setRptExecWin(parent);
    setWinTitle(operTitle);
    QCoreApplication::processEvents();
    delRptExecWin();
    if (flOtmena) {
        lastMsg(3, QStringLiteral("Пинпад. Операция '%1' отменена кассиром").arg(name));
        return false;
    }
    chkToSl(sumOper, oper);
    if (!chkToJrn(kind))
        lastMsg(1, QStringLiteral("%1. Чек терминала не записан в чек.").arg(operTitle));
    if (printSlip)
        slipCopiesToFr();
    sumOper = 0;
    return true;
}

int PpSimul::avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip)
{
    lastMsgText.clear();
    otdel = otdelForFr(mainFr);
    qDebug() << logPrefix + QStringLiteral("PpSimul::avarOtm:") << mainFr << printSlip;
    operTitle = QStringLiteral("Пинпад. Аварийная отмена");
    // The operation under way (approved, not yet finished at the desk) is
    // what is cancelled, else the receipt's card payment.
    if (sumOper == 0)
        sumOper = ch ? ch->opl2 : 0;
    if (sumOper == 0)
        return 1;
    if (isSberBank()) {
        lastMsg(3, QStringLiteral("Ошибка аварийной отмены"));
        return 0;
    }
    // The cancel slip names no operation being cancelled.
    rrn.clear();
    return slipOper(ch, parent, QStringLiteral("аварийная отмена"), QStringLiteral("Аварийная отмена"),
                    QStringLiteral("BANKAVR"), printSlip)
               ? 1
               : 0;
}

int PpSimul::testNewParm(const TypePinpadParam &prm)
{
    return prm.name != name ? 1 : 0;
}

QString PpSimul::vvodRRN()
{
    return isTransId() ? QStringLiteral(" Введите из чека поле <ID ТРАНЗАКЦИИ>")
                       : QStringLiteral(" Введите из чека поле <...RRN>");
}

void PpSimul::setFr(FiscReg *f)
{
    fr = f;
}

QString PpSimul::getLastMsg()
{
    return lastMsgText;
}

void PpSimul::getReports(QStringList *list)
{
    if (list)
        *list << rptList;
}

int PpSimul::execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent)
{
    if (dbgPp)
        qDebug() << logPrefix + QStringLiteral("PpSimul::execReport:") << rpt;
    lastMsgText.clear();
    if (rptList.isEmpty() || !rptList.contains(rpt))
        return 4;
    curCh = ch;
    operTitle = rpt;
    parentWin = parent;
    setRptExecWin(parent);
    setWinTitle(operTitle);
    lastMsgText.clear();
    int rc;
    if (rpt.contains(QStringLiteral("PS: Сверка")) || rpt.contains(QStringLiteral("PS: Краткий отчёт"))
        || rpt.contains(QStringLiteral("PS: Полный отчёт"))) {
        const int r = rpt.contains(QStringLiteral("PS: Сверка"))
                          ? sverka()
                          : (rpt.contains(QStringLiteral("PS: Краткий отчёт")) ? shortRpt() : fullRpt());
        rc = flOtmena ? 5 : (r != 0 ? 1 : 0);
    } else if (rpt.contains(QStringLiteral("PS: Аварийная отмена неоконченной операции"))) {
        oplTerm();
        rc = flOtmena ? 5 : 0;
    } else {
        rc = flOtmena ? 5 : 1;
    }
    delRptExecWin();
    return rc;
}

void PpSimul::lastMsg(int isErr, const QString &msg)
{
    if (isErr == 0)
        SysLog::logText(msg);
    else
        SysLog::logErrT(msg);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += msg;
}

int PpSimul::lastChek(QWidget *)
{
    return 1;
}

int PpSimul::numChek(QWidget *parent)
{
    return lastChek(parent);
}

void PpSimul::pkHandle(const QString &key)
{
    if (key == QLatin1String("SBROS"))
        slOtmena();
}

void PpSimul::slOtmena()
{
    if (otmEnabled)
        flOtmena = true;
}

void PpSimul::slWait(int ms)
{
    progress(QStringLiteral("Обмен. Осталось %1 сек.").arg(ms / 1000));
}

void PpSimul::setRptExecWin(QWidget *parent)
{
    flOtmena = false;
    delete win;
    win = openOperationProgress(parent, QString(),
                                otmEnabled ? std::function<void()>([this] { slOtmena(); }) : std::function<void()>());
}

void PpSimul::delRptExecWin()
{
    delete win;
    win = nullptr;
}

void PpSimul::progress(const QString &msg)
{
    if (win)
        win->setState(msg);
}

void PpSimul::setWinTitle(const QString &msg)
{
    if (win)
        win->setTitle(msg);
}

QString PpSimul::optRepr(const QString &field, const QString &dflt) const
{
    if (!fileKesh || optFile.isEmpty())
        return dflt;
    return fileKesh->getReprFromFile(optFile, 0, field, QStringLiteral("0,r, ")).trimmed();
}

bool PpSimul::isSberBank() const
{
    return optRepr(QStringLiteral("формат чека"), QStringLiteral("Сбербанк")) == QStringLiteral("Сбербанк");
}

bool PpSimul::isVTB() const
{
    return optRepr(QStringLiteral("формат чека"), QStringLiteral("Сбербанк")) == QStringLiteral("ВТБ");
}

bool PpSimul::isDvaUrLica() const
{
    return optRepr(QStringLiteral("два юридических лица"), QStringLiteral("-")) == QLatin1String("+");
}

bool PpSimul::isTransId() const
{
    return optRepr(QStringLiteral("идентификатор транзакции"), QStringLiteral("ID ТРАНЗАКЦИИ"))
           == QStringLiteral("ID ТРАНЗАКЦИИ");
}

int PpSimul::otdelForUl1() const
{
    return optRepr(QStringLiteral("отдел для основного ФР"), QStringLiteral("0")).toInt();
}

int PpSimul::otdelForUl2() const
{
    return optRepr(QStringLiteral("отдел для дополнительного ФР"), QStringLiteral("0")).toInt();
}

int PpSimul::otdelForFr(bool mainFr) const
{
    return mainFr ? otdelForUl1() : otdelForUl2();
}
