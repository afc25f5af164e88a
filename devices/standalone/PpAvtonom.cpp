// The stand-alone bank terminal: start-up with its tables and window, the
// confirmed payment or refund, the refund by reference, the accumulators,
// the slips in the receipt and on the register, and the day close.
#include "devices/standalone/PpAvtonom.h"

#include <QDateTime>
#include <QDebug>

#include "common/StatusNames.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimulPad.h"
#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

std::function<PpSimulPad *(PpAvtonom *)> PpAvtonom::padFactory;

namespace {
const QString kKolOpl = QStringLiteral("количество оплат");
const QString kSumOpl = QStringLiteral("сумма оплат");
const QString kKolVzv = QStringLiteral("количество возвратов");
const QString kSumVzv = QStringLiteral("сумма возвратов");
const QString kOperOpl = QStringLiteral("Операция: оплата по карте");
const QString kOperVzv = QStringLiteral("Операция: возврат на карту");
const QString kLine32 = QStringLiteral("================================");

QString money(qint64 kop)
{
    return TabDsr::int64ToStr(kop, BinFldDsr::SUMMA, QString());
}
} // namespace

PpAvtonom::PpAvtonom(QObject *parent) : Pinpad(parent), now([] { return QDateTime::currentDateTime(); }) {}

PpAvtonom::~PpAvtonom()
{
    delete padWin;
}

int PpAvtonom::openTable(const QString &table, QString *file)
{
    const QString folder = ppName + QStringLiteral("/Автономный/");
    const QString full = folder + table;
    SysLog::logText(full);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
    if (!dsr) {
        SysLog::logNoKfg(full);
        return 1;
    }
    *file = sysAdm ? sysAdm->getBinFileName(folder, table) : QString();
    if (file->isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(full);
        return 2;
    }
    if (fileKesh->setFileAttrIfNew(*file, dsr) < 0 || fileKesh->setFileDsr(*file, dsr) < 0
        || (!fileKesh->isFileExists(*file) && fileKesh->creFileDflt(*file) != 0)) {
        SysLog::logTabNoFile(full);
        return 2;
    }
    return 0;
}

bool PpAvtonom::init(const TypePinpadParam &prm)
{
    drvName = QStringLiteral("Автономный");
    lastMsgText.clear();
    copyParm(prm);
    logPrefix = ppName;
    rptList.clear();
    rptList << QStringLiteral("%1PA: Сверка").arg(rptPrefix);
    sumOper = 0;
    flOtmena = false;
    // A driver that is not ready is never offered a card operation.
    flNoInit = true;
    dbgPp = msgLevel == 1 || msgLevel == 3 || msgLevel > 4;
    if (dbgPp)
        dbgPinpadParam(logPrefix + QStringLiteral(" PpAvtonom::init:"), prm);
    initErr = openTable(QStringLiteral("Опции"), &optFile);
    if (initErr == 0)
        initErr = openTable(QStringLiteral("Накопления"), &nakFile);
    if (initErr != 0) {
        lastMsg(1, initErr == 1 ? QStringLiteral("Нет описателя таблицы") : QStringLiteral("Нет имени файла для таблицы"));
        return false;
    }
    kolOpl = fileKesh->getIntFromFile(nakFile, 0, kKolOpl);
    sumOpl = fileKesh->getIntFromFile(nakFile, 0, kSumOpl);
    kolVzv = fileKesh->getIntFromFile(nakFile, 0, kKolVzv);
    sumVzv = fileKesh->getIntFromFile(nakFile, 0, kSumVzv);
    buildPad();
    if (!padWin || !padWin->complete(true)) {
        SysLog::logErrT(QStringLiteral("Нет окон Sum/Text"));
        lastMsg(1, QStringLiteral("Нет окон Sum/Text"));
        initErr = 4;
        return false;
    }
    flNoInit = !testLink();
    return !flNoInit;
}

void PpAvtonom::buildPad()
{
    delete padWin;
    padWin = padFactory ? padFactory(this) : nullptr;
}

bool PpAvtonom::putNak()
{
    if (!fileKesh || nakFile.isEmpty())
        return true;
    // The four totals change together, in one record on the disk before the
    // answer: a power cut after a payment or after the day's close (its
    // totals journalled) never brings back the totals of before.
    BinTabDsr *dsr = fileKesh->getFileDsr(nakFile);
    QByteArray rec = fileKesh->getRec(nakFile, 0);
    if (!dsr || rec.size() != dsr->recLen)
        return false;
    const QList<QPair<QString, int>> totals{{kKolOpl, kolOpl}, {kSumOpl, sumOpl}, {kKolVzv, kolVzv}, {kSumVzv, sumVzv}};
    for (const QPair<QString, int> &t : totals) {
        BinFldDsr *fld = TabDsr::getTabFld(dsr, t.first);
        if (!fld)
            return false;
        TabDsr::intToRec(t.second, &rec, fld);
    }
    return fileKesh->setRecDurably(nakFile, 0, rec);
}

void PpAvtonom::term()
{
    if (!putNak())
        lastMsg(1, QStringLiteral("Накопления автономного терминала не записаны."));
}

bool PpAvtonom::testLink()
{
    return true;
}

int PpAvtonom::oplBegOper()
{
    const int type = curCh ? curCh->chekType : 0;
    if (type == 2) {
        operTitle = QStringLiteral("Продажа. Оплата по карте.");
        operText = kOperOpl;
    } else if (type == 3) {
        operText = kOperVzv;
        operTitle = QStringLiteral("Возврат. Возврат на карту");
    } else {
        lastMsg(1, QStringLiteral("Недопустимый тип чека - %1.").arg(chekTypeToStr(type)));
        return 1;
    }
    flOtmena = false;
    return 0;
}

int PpAvtonom::opl(int summa, JrnCurCh *ch, bool, QWidget *parent)
{
    curCh = ch;
    oplSum = summa;
    parentWin = parent;
    sumOper = 0;
    flOtmena = false;
    lastMsgText.clear();
    operRc = oplBegOper();
    if (operRc != 0)
        return operRc;
    if (!padWin) {
        lastMsg(1, QStringLiteral("Нет окон Sum/Text"));
        return 1;
    }
    const QString amount = money(summa);
    padWin->showSum(ch->chekType == 3 ? QStringLiteral("-%1").arg(amount) : amount);
    padWin->showText(operTitle + QStringLiteral("\r\n") + QStringLiteral("%1 руб.\r\n").arg(amount)
                     + QStringLiteral("Оплатите покупку по автономому пинпаду.\r\n")
                     + QStringLiteral("Затем, в зависимости от результата, подтвердите или отмените оплату картой.\r\n"));
    // Only the confirm key confirms: a window closed any other way is a
    // cancellation.
    operRc = 2;
    padWin->run();
    if (flOtmena) {
        lastMsg(3, QStringLiteral("Операция отменена кассиром"));
        return 3;
    }
    if (operRc == 0)
        return oplEndOper();
    return operRc;
}

void PpAvtonom::ksk(const QString &key)
{
    if (dbgPp)
        qDebug().noquote() << logPrefix + QStringLiteral(" PpAvtonom::ksk:") << key;
    if (key == QLatin1String("ESC") || key == QLatin1String("SBROS")) {
        lastMsg(2, QStringLiteral("Операция прервана пользователем"));
        operRc = 2;
        if (padWin)
            padWin->finish();
    } else if (key == QLatin1String("VVOD") || key == QLatin1String("ENTER")) {
        if (padWin)
            padWin->showText(QStringLiteral("Операция одобрена.\r\n"));
        operRc = 0;
        if (padWin)
            padWin->finish();
    }
}

int PpAvtonom::oplEndOper()
{
    sumOper = oplSum;
    if (curCh && curCh->chekType == 2) {
        sumOpl += oplSum;
        ++kolOpl;
    } else {
        sumOpl -= oplSum;
        ++kolVzv;
        sumVzv += oplSum;
    }
    chkToSl(oplSum, operText);
    // The payment is done; a slip that did not reach the receipt is told.
    if (!chkToJrn(QStringLiteral("BANKCHEK")))
        lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
    return 0;
}

void PpAvtonom::oplTerm()
{
    if (!putNak())
        lastMsg(1, QStringLiteral("Накопления автономного терминала не записаны."));
    sumOper = 0;
}

int PpAvtonom::avarOtm(JrnCurCh *ch, bool, QWidget *, bool)
{
    // A receipt holds one non-cash payment at most: the card's may be of any
    // of the non-cash kinds, and the terminal cannot take any of them back.
    sumOper = ch ? ch->opl2 + ch->opl3 + ch->opl4 : 0;
    if (sumOper == 0)
        return 1;
    lastMsg(3, QStringLiteral("Ошибка аварийной отмены"));
    return 0;
}

int PpAvtonom::vzvRrn(JrnCurCh *ch, bool, int summa, const QString &rrnText, bool printSlip, QWidget *)
{
    if (dbgPp)
        qDebug().noquote() << logPrefix + QStringLiteral(" PpAvtonom::vzvRrn:") << summa << rrnText << sumOper;
    // The refund asked for, into the receipt it is asked for; the kept
    // amount of a payment whose emergency cancel failed when none is given.
    const int amount = summa != 0 ? summa : sumOper;
    if (ch)
        curCh = ch;
    lastMsgText.clear();
    sumOpl -= amount;
    ++kolVzv;
    sumVzv += amount;
    chkToSl(amount, kOperVzv);
    if (!chkToJrn(QStringLiteral("BANKCHEK")))
        lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
    if (printSlip)
        slipCopiesToFr();
    sumOper = 0;
    return 0;
}

int PpAvtonom::testNewParm(const TypePinpadParam &prm)
{
    return prm.name != name ? 1 : 0;
}

QString PpAvtonom::vvodRRN()
{
    return QStringLiteral(" Введите из чека поле <...RRN>");
}

void PpAvtonom::setFr(FiscReg *f)
{
    fr = f;
}

QString PpAvtonom::getLastMsg()
{
    return lastMsgText;
}

void PpAvtonom::lastMsg(int isErr, const QString &text)
{
    if (isErr == 0)
        SysLog::logText(text);
    else
        SysLog::logErrT(text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

int PpAvtonom::lastChek(QWidget *)
{
    return 1;
}

int PpAvtonom::numChek(QWidget *)
{
    return 1;
}

void PpAvtonom::pkHandle(const QString &key)
{
    if (dbgPp)
        qDebug().noquote() << logPrefix + QStringLiteral(" PpAvtonom::pkHandle:") << key;
}

void PpAvtonom::slOtmena()
{
    if (otmEnabled)
        flOtmena = true;
    else if (dbgPp)
        qDebug().noquote() << logPrefix + QStringLiteral(" PpAvtonom::slOtmena: отмена не разрешена");
}

void PpAvtonom::chkToSl(int summa, const QString &oper)
{
    slLines.clear();
    const int counter = oper == kOperVzv || oper == QLatin1String("Аварийная отмена") ? kolVzv : kolOpl;
    const QDateTime t = now();
    slLines << (nastrterm ? nastrterm->naimOrg : QString()) << (nastrterm ? nastrterm->adresOrg : QString())
            << QStringLiteral("%1  %2   ЧЕК %3")
                   .arg(t.toString(QStringLiteral("dd/MM/yy")), t.toString(QStringLiteral("hh:mm:ss")))
                   .arg(counter)
            << QStringLiteral("Автономный банк.терминал") << oper
            << QStringLiteral("Сумма (Руб):  %1").arg(money(summa)) << QStringLiteral("           ОДОБРЕНО") << kLine32;
}

bool PpAvtonom::chkToJrn(const QString &kind)
{
    if (!curCh || !jrn)
        return true;
    for (const QString &line : slLines)
        curCh->putNewRecText(jrn->creTXT(kind, line));
    return true;
}

bool PpAvtonom::chkToFr()
{
    slipRc = 0;
    if (!slLines.isEmpty() && !fr)
        fr = fiscReg;
    if (!fr)
        return slLines.isEmpty();
    for (const QString &line : slLines) {
        slipRc = fr->printLine(line, 1);
        if (slipRc != 0)
            return false;
    }
    return true;
}

void PpAvtonom::slipCopiesToFr()
{
    if (chkToFr() && chkToFr())
        return;
    lastMsg(1, QStringLiteral("Чек терминала не напечатан: %1").arg(fr ? fr->getErrText(slipRc) : QStringLiteral("нет ФР")));
}

void PpAvtonom::getReports(QStringList *list)
{
    if (list)
        *list << rptList;
}

int PpAvtonom::execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent)
{
    // Another component's report: its last message stays as it is.
    if (!rptList.contains(rpt))
        return 4;
    curCh = ch;
    operTitle = rpt;
    parentWin = parent;
    lastMsgText.clear();
    int r = 4;
    if (rpt.contains(QStringLiteral("PA: Сверка")))
        r = sverka();
    if (flOtmena)
        return 5;
    return r != 0 ? 1 : 0;
}

int PpAvtonom::sverka()
{
    const QDateTime t = now();
    slLines.clear();
    slLines << QStringLiteral("********************************") << (nastrterm ? nastrterm->naimOrg : QString())
            << (nastrterm ? nastrterm->adresOrg : QString()) << QStringLiteral("Автономный банк.терминал") << kLine32
            << QStringLiteral("          ЗАКРЫТИЕ ДНЯ         ")
            << QStringLiteral("%1                %2")
                   .arg(t.toString(QStringLiteral("dd/MM/yy")), t.toString(QStringLiteral("hh:mm:ss")))
            << QStringLiteral("ТЕРМИНАЛ:               W0064668") << QStringLiteral("       ВЫПОЛНЕНО УСПЕШНО.      ")
            << kLine32 << QStringLiteral("Российские рубли") << QStringLiteral("КОЛИЧЕСТВО:              %1").arg(kolOpl)
            << amountLine(QStringLiteral("СУММА  ОБЩ.:"), 13, money(sumOpl)) << kLine32
            << QStringLiteral("         ОТЧЕТ ЗАКОНЧЕН") << QStringLiteral("===============================");
    if (!fr)
        fr = fiscReg;
    // The day is closed whether or not its report printed: the report's
    // lines go into the receipt and the totals start again; a report the
    // printer refused is answered as a failure, with its text.
    QString printErr;
    if (fr) {
        int rc = fr->openNfcChek(6);
        if (rc == 0 && !chkToFr())
            rc = slipRc;
        const int rcClose = fr->closeAnyDoc();
        if (rc == 0)
            rc = rcClose;
        if (rc != 0) {
            lastMsg(1, QStringLiteral("%1. Отчёт не напечатан: %2").arg(operTitle, fr->getErrText(rc)));
            printErr = lastMsgText;
        }
    }
    lastMsg(0, QStringLiteral("ОТЧЕТ ЗАКОНЧЕН"));
    bool kept = true;
    if (curCh && jrn) {
        kept = curCh->putNewRec(jrn->creTXT(QStringLiteral("REPORT"), operTitle), nullptr, true, false) >= 0;
        kept = chkToJrn(QStringLiteral("BANKCHEK")) && kept;
        kept = curCh->putNewRec(jrn->crePsr(QStringLiteral("BANKSMNZAKR"), kolOpl, sumOpl), nullptr, true, false) >= 0 && kept;
        kept = curCh->putNewRec(jrn->creTXTM(QStringLiteral("RPTRC"), 0, lastMsgText), nullptr, true, false) >= 0 && kept;
    }
    lastMsgText.clear();
    if (!kept) {
        lastMsg(1, QStringLiteral("%1. Итоги сверки не записаны в чек.").arg(operTitle));
        return 1;
    }
    lastMsgText = printErr;
    kolOpl = sumOpl = kolVzv = sumVzv = 0;
    if (!putNak()) {
        lastMsg(1, QStringLiteral("Накопления автономного терминала не записаны."));
        return 1;
    }
    return printErr.isEmpty() ? 0 : 1;
}

int PpAvtonom::rptCheks(FrTypeSmnBeznalRpt *rpt)
{
    if (!rpt)
        return 0;
    rpt->int6 = 0;
    rpt->int7 = 0;
    qDebug().noquote() << logPrefix + QStringLiteral(" PpAvtonom::rptCheks:") << rpt->cheks.size() << rpt->int4
                       << rpt->int5;
    return 0;
}
