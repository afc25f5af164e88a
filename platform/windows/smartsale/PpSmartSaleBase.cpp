// The SmartSale drivers' common part: texts, the readers of an answer, the
// start-up with its options table and terminal identifier, the link test,
// one exchange with its progress window and the judgement of an answer.
#include "platform/windows/smartsale/PpSmartSaleBase.h"

#include <QDebug>
#include <QRegularExpression>

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "fiscal/FiscReg.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

namespace {

struct FldName {
    int num;
    const char *name;
};

const FldName FldNames[] = {
    {0, "Сумма операции"},
    {1, "Дополнительная сумма операции"},
    {4, " Код валюты операции"},
    {6, " Дата и время на Хосте"},
    {8, " Способ ввода карты"},
    {13, "Код авторизации"},
    {14, "Номер ссылки (RRN)"},
    {15, "Код ответа от хоста"},
    {19, "Дополнительные данные ответа"},
    {21, "Дата и время на ККМ"},
    {23, "Номер транзакции на сервере"},
    {25, "Код операции"},
    {26, "Номер транзакции на ККМ"},
    {27, "Идентификатор терминала"},
    {34, "Код оригинальной операции"},
    {39, "Статус транзакции"},
    {54, "Номер транзакции на Хосте"},
    {70, "Данные"},
    {90, "Данные для печати на чеке"},
};

// A terminal identifier the driver stores: 1 to 15 letters and digits.
bool goodTermId(const QString &id)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z]{1,15}$"));
    return re.match(id).hasMatch();
}

} // namespace

PpSmartSaleBase::PpSmartSaleBase(const QString &drv, const QString &tag, QObject *parent)
    : Pinpad(parent), now([] { return QDateTime::currentDateTime(); }), drvTag(tag)
{
    drvName = drv;
}

PpSmartSaleBase::~PpSmartSaleBase()
{
    delRptExecWin();
}

QString PpSmartSaleBase::cls() const
{
    return QString::fromLatin1(metaObject()->className());
}

QString PpSmartSaleBase::getFldName(int num)
{
    for (const FldName &f : FldNames)
        if (f.num == num)
            return QString::fromUtf8(f.name);
    return QString::number(num);
}

QString PpSmartSaleBase::getStatusText(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Неопределенный статус");
    case 1: return QStringLiteral("Одобрено");
    case 16: return QStringLiteral("Отказано");
    case 34: return QStringLiteral("Нет соединения");
    case 53: return QStringLiteral("Операция прервана");
    case 999: return QStringLiteral("Нет поля статус в ответе");
    default: return QString();
    }
}

QString PpSmartSaleBase::getPpErrText(int code) const
{
    switch (code) {
    case 10: return QStringLiteral("Ошибка открытия порта");
    case 11: return QStringLiteral("Ошибка передачи блока");
    case 12: return QStringLiteral("Превышен таймаут приема");
    case 17: return QStringLiteral("Операция не реализована");
    case 18: return QStringLiteral("Последнюю операцию нельзя аварийно отменить");
    case 19: return QStringLiteral("Невозможно сформировать команду аварийной отмены");
    case 20: return QStringLiteral("Статус польз. команды не 'Одобрено' ");
    case 21: return QStringLiteral("Не совпадает польз. команды");
    case 22: return QStringLiteral("Статус не 'Одобрено' ");
    case 23: return QStringLiteral("Не совпадает идентификатор транзакции");
    case 24: return QStringLiteral("Не совпадает код операции");
    case 25: return QStringLiteral("Нет поля в ответе");
    case 26: return QStringLiteral("Нет поля статус в ответе");
    case 27: return QStringLiteral("Ошибка структуры подполей для печати на чеке");
    case 28: return QStringLiteral("Ошибка структуры данных для печати на чеке");
    case 29: return QStringLiteral("Ошибка CRC");
    case 30: return QStringLiteral("Длина <= 0");
    case 31: return QStringLiteral("Отмена оператором");
    case 32: return QStringLiteral("Нет описателя таблицы <Опции>");
    case 33: return QStringLiteral("Нет имени файла для таблицы <Опции>");
    case 34: return QStringLiteral("Нет файла для таблицы <Опции>");
    default: return QString();
    }
}

int PpSmartSaleBase::setErr(int code)
{
    lastMsg(code, getPpErrText(code));
    return code;
}

QString PpSmartSaleBase::summaToFld(qint64 amount)
{
    return QString::number(amount).rightJustified(12, QLatin1Char('0')).right(12);
}

QString PpSmartSaleBase::ssumma(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank > 0 ? t.left(blank) : t;
}

qint64 PpSmartSaleBase::summa(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\'')).remove(QLatin1Char('.'));
    return ssumma(t).toLongLong();
}

void PpSmartSaleBase::lastMsg(int isErr, const QString &text)
{
    const QString line = logPrefix + QLatin1Char(' ') + drvName + QStringLiteral(": ") + text;
    if (isErr == 0)
        SysLog::logText(line);
    else
        SysLog::logErrT(line);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

QString PpSmartSaleBase::getLastMsg()
{
    return lastMsgText;
}

int PpSmartSaleBase::answerTmtMs() const
{
    return tmtAnsMs > 0 ? tmtAnsMs : tmtAns * 1000;
}

QString PpSmartSaleBase::timeText() const
{
    return now().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString PpSmartSaleBase::option(const QString &field, const QString &def)
{
    if (optFile.isEmpty() || !fileKesh)
        return def;
    const QString v = fileKesh->getReprFromFile(optFile, 0, field, QStringLiteral("0,r, ")).trimmed();
    return v.isEmpty() ? def : v;
}

bool PpSmartSaleBase::isTransId()
{
    return option(QStringLiteral("идентификатор транзакции"), QStringLiteral("ID ТРАНЗАКЦИИ"))
           == QStringLiteral("ID ТРАНЗАКЦИИ");
}

bool PpSmartSaleBase::isTestKkmTrans()
{
    return option(QStringLiteral("проверять номер транзакции(поле 26)"), QStringLiteral("+")) == QLatin1String("+");
}

// The answer readers. A value that is not a number reads as 0.
int PpSmartSaleBase::getAnswerStatus(int *err)
{
    bool found = false;
    const QString v = answerFld(39, &found);
    *err = found ? 0 : setErr(26);
    return found ? v.trimmed().toInt() : 999;
}

int PpSmartSaleBase::getAnswerUserStatus(int *err)
{
    bool found = false;
    const QString v = answerFld(67, &found);
    *err = found ? 0 : setErr(26);
    return found ? v.trimmed().toInt() : 999;
}

int PpSmartSaleBase::getAnswerOper(int *err)
{
    bool found = false;
    const QString v = answerFld(25, &found);
    *err = found ? 0 : setErr(24);
    return found ? v.trimmed().toInt() : 0;
}

int PpSmartSaleBase::getAnswerUserOper(int *err)
{
    bool found = false;
    const QString v = answerFld(65, &found);
    *err = found ? 0 : setErr(24);
    return found ? v.trimmed().toInt() : 0;
}

int PpSmartSaleBase::getAnswerKkmTrans(int *err)
{
    bool found = false;
    const QString v = answerFld(26, &found);
    *err = found ? 0 : 23;
    return found ? v.trimmed().toInt() : 0;
}

bool PpSmartSaleBase::init(const TypePinpadParam &prm)
{
    lastMsgText.clear();
    flNoInit = true;
    linkOk = false;
    initErrText.clear();
    copyParm(prm);
    logPrefix = ppName;
    logPPparam(logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::init:"), prm);
    rptList.clear();
    rptList << QStringLiteral("%1%2: Сверка").arg(rptPrefix, drvTag)
            << QStringLiteral("%1%2: Краткий отчёт").arg(rptPrefix, drvTag)
            << QStringLiteral("%1%2: Полный отчёт").arg(rptPrefix, drvTag);
    codec = setCodec(codecName);
    curCh = nullptr;
    fr = nullptr;
    sumOper = 0;
    slipLines.clear();
    numTrans = 1;
    expOper = 0;
    dbgProt = msgLevel == 1 || msgLevel == 3;
    dbgExch = msgLevel == 2 || msgLevel == 3;
    dbgFlds = msgLevel == 4;

    const QString folder = ppName + QLatin1Char('/') + drvName + QLatin1Char('/');
    optTabName = folder + QStringLiteral("Опции");
    SysLog::logText(optTabName);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(optTabName) : nullptr;
    if (!dsr) {
        SysLog::logNoKfg(optTabName);
        initErrText = getPpErrText(32);
        lastMsg(32, initErrText);
        return false;
    }
    optFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Опции")) : QString();
    if (optFile.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(optTabName);
        optFile.clear();
        initErrText = getPpErrText(33);
        lastMsg(33, initErrText);
        return false;
    }
    if (fileKesh->setFileAttrIfNew(optFile, dsr) < 0 || fileKesh->setFileDsr(optFile, dsr) < 0
        || (!fileKesh->isFileExists(optFile) && fileKesh->creFileDflt(optFile) != 0)) {
        SysLog::logTabNoFile(optTabName);
        initErrText = getPpErrText(34);
        lastMsg(34, initErrText);
        return false;
    }

    if (interf != 1) {
        lastMsg(1, QStringLiteral("Недопустимый тип интерфейса - %1.").arg(interf));
        initErrText = lastMsgText;
        return false;
    }
    if (!startLink()) {
        initErrText = lastMsgText;
        return false;
    }

    bool ok = testLinkParm(true);
    bool found = false;
    const QString reported = answerFld(27, &found).trimmed();
    if (!reported.isEmpty() && reported != idTerm) {
        // Another terminal than the one set up answers: nothing is taken
        // from it. A terminal set up without an identifier teaches its own.
        if (!idTerm.isEmpty()) {
            lastMsg(1, QStringLiteral("Идентификатор терминала %1 не совпадает с настроенным %2.").arg(reported, idTerm));
            initErrText = lastMsgText;
            return false;
        }
        if (!goodTermId(reported)) {
            lastMsg(1, QStringLiteral("Ошибка установки идентификатора терминала %1").arg(reported));
            initErrText = lastMsgText;
            return false;
        }
        idTerm = reported;
        if (!ok)
            ok = testLinkParm(true);
        if (!ok) {
            initErrText = lastMsgText;
            return false;
        }
        if (parmTable.isEmpty() || !setPinpadParam(parmTable, QStringLiteral("идентификатор терминала"), reported)) {
            lastMsg(1, QStringLiteral("Ошибка установки идентификатора терминала %1").arg(reported));
            initErrText = lastMsgText;
            return false;
        }
        SysLog::logText(logPrefix + QLatin1Char(' ') + drvName
                        + QStringLiteral(": идентификатор терминала %1 записан в настройки.").arg(reported));
    }
    if (!ok) {
        initErrText = lastMsgText;
        return false;
    }
    SysLog::logText(logPrefix + QLatin1Char(' ') + drvName + QStringLiteral(": инициализации завершилась успешно."));
    lastMsgText.clear();
    flNoInit = false;
    linkOk = true;
    return true;
}

bool PpSmartSaleBase::testLink()
{
    return testLinkParm(false);
}

bool PpSmartSaleBase::testLinkParm(bool withId)
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::testLinkParm:") << withId;
    clearOper();
    expOper = 26;
    put(Operation, QStringLiteral("26"));
    if (withId && !idTerm.isEmpty() && idTerm.size() <= 15)
        put(TermId, idTerm);
    put(Fld50, QStringLiteral("1"));
    put(Fld52, QStringLiteral("0"));
    logRequest(QStringLiteral("testLinkParm"));
    title = QStringLiteral("Пинпад. Проверка связи.");
    parentWin = nullptr;
    const int r = obmen(false, false, withId);
    // The check of the link is the exchange's; a test slip that did not
    // print is in the last message.
    if (printTestChek)
        static_cast<void>(printSlipDoc()); // its failure is in the last message
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::testLinkParm rc:") << r
                           << lastMsgText;
    return r == 0;
}

int PpSmartSaleBase::testNewParm(const TypePinpadParam &prm)
{
    if (prm.name != name || prm.interface != interf || prm.terminalId != idTerm)
        return 1;
    if (prm.interface == 0 && (prm.ipAddress != ipAdr || prm.ipPort != ipPort))
        return 1;
    if (prm.interface == 1 && (prm.comPort != comPort || prm.comSpeed != comSpeed))
        return 1;
    return 0;
}

void PpSmartSaleBase::clearOper()
{
    flOtmena = false;
    lastMsgText.clear();
    ++numTrans;
    slipLines.clear();
    expOper = 0;
    clearReq();
}

int PpSmartSaleBase::obmen(bool testTrans, bool user, bool testStatus)
{
    flOtmena = false;
    lastMsgText.clear();
    setRptExecWin(parentWin);
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::obmen:") << title << isShown();
    if (win) {
        win->setTitle(title);
        slWait(0);
        win->activate();
    }
    const int r = obmenCom(testTrans, user, testStatus);
    delRptExecWin();
    return r;
}

int PpSmartSaleBase::evaluate(bool testTrans, bool user, bool testStatus)
{
    int err = 0;
    const int status = getAnswerStatus(&err);
    if (err) {
        rc = err;
        return 2;
    }
    int userStatus = 0;
    if (user) {
        userStatus = getAnswerUserStatus(&err);
        if (err) {
            rc = err;
            return 2;
        }
        const int userCode = getAnswerUserOper(&err);
        if (err) {
            rc = err;
            return 2;
        }
        if (userCode != expUserOper) {
            rc = setErr(21);
            return 2;
        }
    }
    if (const int c = getChekData()) {
        rc = c;
        return 2;
    }
    if (testTrans) {
        const int n = getAnswerKkmTrans(&err);
        if (err) {
            rc = 23;
            return 2;
        }
        if (n != numTrans) {
            rc = setErr(23);
            return 2;
        }
    }
    if (testStatus && status != 1) {
        rc = 22;
        lastMsg(22, getPpErrText(22) + QStringLiteral(". ") + getStatusText(status));
        return 2;
    }
    if (user && userStatus != 1) {
        rc = 20;
        lastMsg(20, getPpErrText(20) + QStringLiteral(". ") + getStatusText(userStatus));
        return 2;
    }
    rc = 0;
    return 0;
}

void PpSmartSaleBase::setRptExecWin(QWidget *parent)
{
    delRptExecWin();
    std::function<void()> cancel;
    if (otmEnabled)
        cancel = [this] { slOtmena(); };
    win = openOperationProgress(parent, QString(), cancel);
}

void PpSmartSaleBase::delRptExecWin()
{
    delete win;
    win = nullptr;
}

void PpSmartSaleBase::progress(const QString &text)
{
    if (win)
        win->setState(text);
}

void PpSmartSaleBase::slWait(int ms)
{
    progress(QStringLiteral("Обмен. Осталось %1 сек.").arg(ms / 1000));
}

void PpSmartSaleBase::slOtmena()
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::slOtmena:");
    if (otmEnabled)
        flOtmena = true;
}

void PpSmartSaleBase::pkHandle(const QString &key)
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::pkHandle:") << key;
    if (win && key == QLatin1String("SBROS"))
        slOtmena();
}

void PpSmartSaleBase::oplTerm()
{
    sumOper = 0;
}

void PpSmartSaleBase::setFr(FiscReg *f)
{
    fr = f;
}

int PpSmartSaleBase::lastChek(QWidget *)
{
    lastMsgText.clear();
    return setErr(17);
}

int PpSmartSaleBase::numChek(QWidget *)
{
    lastMsgText.clear();
    return setErr(17);
}
