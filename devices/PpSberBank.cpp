// The frame of the Sberbank driver: start-up with its options table and
// message level, the TCP link and its check, the progress window, the
// messages of the last operation and the small operations of the interface.
#include "devices/PpSberBank.h"

#include <QDebug>

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "net/Tcp.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

PpSberBank::PpSberBank(QObject *parent) : Pinpad(parent)
{
    drvName = QStringLiteral("SberBank");
    const struct {
        const char *tag;
        int len;
        const char *name;
    } entries[] = {
        {"\x01", 1, "Message ID"},      {"\x02", 1, "ECR"},           {"\x03", 1, "ENR"},
        {"\x18", 1, "Client RRN"},      {"\x5F\x0A", 2, "Request ID"}, {"\x04", 1, "Amount"},
        {"\x3E", 1, "Buffer size"},     {"\x5F\x02", 2, "Department index"},
        {"\x81", 1, "Message ID"},      {"\x82", 1, "ECR"},           {"\x83", 1, "ENR"},
        {"\x98", 1, "Server RRN"},      {"\x5F\x0A", 2, "Request ID"}, {"\x84", 1, "Amount"},
        {"\x9B", 1, "Response code"},   {"\xA1", 1, "Approve"},       {"\x9E", 1, "Receipt PDS"},
        {"\x9F\x0E", 2, "Receipt 2 PDS"}, {"\x9C", 1, "Receipt"},     {"\xA0", 1, "VisHostResp"},
        {"\x1F\x7C", 2, "Timeout"},     {"\x1F\x70", 2, "Status ID"}, {"\x1F\x71", 2, "Status text"},
        {"\x1A", 1, "Service"},
    };
    for (const auto &e : entries)
        dict << TypeTLV(QByteArray(e.tag, e.len), QString::fromLatin1(e.name));
    const auto item = [this](int n) { return dict.at(n); };
    rqMsgId = item(0);
    rqEcr = item(1);
    rqErn = item(2);
    rqRrn = item(3);
    rqReqId = item(4);
    rqAmount = item(5);
    rqBufSize = item(6);
    rqBufSize.set(QByteArray("65000"));
    rqOtdel = item(7);
    anMsgId = item(8);
    anEcr = item(9);
    anErn = item(10);
    anRrn = item(11);
    anReqId = item(12);
    anAmount = item(13);
    anResp = item(14);
    anApprove = item(15);
    anPds1 = item(16);
    anPds2 = item(17);
    anReceipt = item(18);
    anHost = item(19);
    anTimeout = item(20);
    anStatId = item(21);
    anStatText = item(22);
    rqService = item(23);
}

PpSberBank::~PpSberBank()
{
    delRptExecWin();
}

bool PpSberBank::init(const TypePinpadParam &prm)
{
    lastMsgText.clear();
    flNoInit = true;
    copyParm(prm);
    logPrefix = ppName;
    codec = setCodec(codecName);
    rptList.clear();
    for (const char *r : {"%1SB: Сверка", "%1SB: Краткий отчёт", "%1SB: Полный отчёт",
                          "%1SB: Аварийная отмена неоконченной операции"})
        rptList << QString::fromUtf8(r).arg(rptPrefix);
    if (interf == 1) {
        SysLog::logErrT(logPrefix + QStringLiteral(" COM-интерфейс не поддерживается."));
        return false;
    }
    protocol = typeProt == 1 ? 1 : 2;
    dbgPinpadParam(QStringLiteral("PpSberBank::init:"), prm);

    dbgObm = msgLevel != 0 && msgLevel != 2;
    dbgTag = msgLevel != 0 && msgLevel != 1;
    emul = false;
    emulScen = 0;
    if (msgLevel >= 9900) {
        // Canned answers stand in for a terminal only on a till in test
        // mode; a shop's till never approves a payment without one.
        if (SysLog::flTestMode) {
            emul = true;
            emulScen = msgLevel - 9900;
        } else {
            SysLog::logErrT(logPrefix + QStringLiteral(" Сбербанк: эмуляция терминала работает только в режиме "
                                                       "тестирования, уровень сообщений %1.")
                                            .arg(msgLevel));
        }
    }
    qDebug() << "PpSberBank::init protocol parmloglevel loglevel dbgpp dbgobm:" << protocol << msgLevel << emul
             << dbgObm << dbgTag;
    initReqId();
    if (emul && msgLevel == 9910)
        emulSelfTest();

    const QString folder = ppName + QStringLiteral("/Сбербанк/");
    optTabName = folder + QStringLiteral("Опции");
    SysLog::logText(optTabName);
    optDsr = tabDsr ? tabDsr->getBinTabDsr(optTabName) : nullptr;
    if (!optDsr) {
        SysLog::logNoKfg(optTabName);
        initErr = 1;
        lastInitMsg(1, QStringLiteral("Нет описателя таблицы"));
        return false;
    }
    optFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Опции")) : QString();
    if (optFile.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(optTabName);
        initErr = 2;
        lastInitMsg(2, QStringLiteral("Нет имени файла для таблицы"));
        return false;
    }
    if (fileKesh->setFileAttrIfNew(optFile, optDsr) < 0 || fileKesh->setFileDsr(optFile, optDsr) < 0
        || (!fileKesh->isFileExists(optFile) && fileKesh->creFileDflt(optFile) != 0)) {
        SysLog::logTabNoFile(optTabName);
        initErr = 2;
        lastInitMsg(2, QStringLiteral("Не создан файл таблицы"));
        return false;
    }

    moveErn();

    flNoInit = false;
    delete tcp;
    tcp = new Tcp(logPrefix + QStringLiteral("PpSberBank"), this);
    if (testLinkInit() != 0) {
        SysLog::logErrT(QStringLiteral("%1 Сбербанк: нет связи.").arg(logPrefix));
        initErr = 6;
        lastInitMsg(6, QStringLiteral("Нет связи."));
        linkUp = false;
    } else {
        SysLog::logText(QStringLiteral("%1 Сбербанк: инициализации завершилась успешно.").arg(logPrefix));
        linkUp = true;
    }
    const QString ecr = nastrterm ? nastrterm->nomKkm2 : QStringLiteral("00");
    rqEcr.set(ecr.toLatin1());
    otdelMain = otdelForUl1();
    otdelDop = otdelForUl2();
    if (isDvaUrLica() && otdelMain == otdelDop) {
        initErr = 5;
        lastInitMsg(5, QStringLiteral("Отделы для осн. и доп. ФР совпадают"));
        return false;
    }
    return true;
}

void PpSberBank::term()
{
    qDebug() << logPrefix + QStringLiteral("PpSberBank::term:") << flNoInit << linkUp;
    if (!flNoInit && linkUp && tcp)
        tcp->term();
}

bool PpSberBank::testLink()
{
    if (emul)
        return true;
    if (flNoInit || !tcp)
        return false;
    linkUp = testLinkInit() == 0;
    return linkUp;
}

// The link found at start-up is no promise for later: a kept connection
// that has gone, or an exchange that failed for want of the terminal (linkUp
// dropped), has the link tested again.
bool PpSberBank::needLink()
{
    const bool kept = initEveryOpl || (tcp && tcp->getState() == QAbstractSocket::ConnectedState);
    if ((linkUp && !emul && kept) || testLink())
        return true;
    lastMsg(1, QStringLiteral("Пинпад. Нет связи."));
    return false;
}

int PpSberBank::testLinkInit()
{
    if (emul || !tcp)
        return 1;
    tcp->setDbg(dbgTag, dbgTag ? 2 : 0);
    numObmen = 1;
    OperationProgress *w = openOperationProgress(nullptr, QStringLiteral("%1SB: Проверка связи").arg(rptPrefix),
                                                 std::function<void()>());
    if (w)
        connect(tcp, &Tcp::sgWaitRcv, this, &PpSberBank::slWait, Qt::UniqueConnection);
    const bool ok = tcp->init(ipAdr, ipPort, tmtCon, QStringLiteral("testLinkInit"), true, true, &flOtmena);
    disconnect(tcp, &Tcp::sgWaitRcv, this, &PpSberBank::slWait);
    delete w;
    tcp->termRcv();
    if (ok) {
        if (initEveryOpl)
            tcp->term();
        return 0;
    }
    SysLog::logErrT(QStringLiteral("%1. Ошибка инициализации: %2.").arg(logPrefix, tcp->getLastError()));
    return 1;
}

int PpSberBank::openOperLink(const QString &logName, const QString &t)
{
    if (!initEveryOpl || emul)
        return 0;
    if (tcp->init(ipAdr, ipPort, tmtCon, logName, true, true, &flOtmena))
        return 0;
    linkUp = false;   // the next operation tests the link first
    return linkError(t);
}

void PpSberBank::closeOperLink()
{
    if (!tcp)
        return;
    tcp->termRcv();
    if (initEveryOpl && !emul)
        tcp->term();
}

void PpSberBank::setRptExecWin(QWidget *parent)
{
    flOtmena = false;
    delete win;
    win = openOperationProgress(parent, title, otmEnabled ? std::function<void()>([this] { slOtmena(); })
                                                          : std::function<void()>());
    if (win && tcp)
        connect(tcp, &Tcp::sgWaitRcv, this, &PpSberBank::slWait, Qt::UniqueConnection);
}

void PpSberBank::delRptExecWin()
{
    if (tcp)
        disconnect(tcp, &Tcp::sgWaitRcv, this, &PpSberBank::slWait);
    delete win;
    win = nullptr;
    flOtmena = false;
}

void PpSberBank::progress(const QString &text)
{
    if (win)
        win->setState(text);
}

void PpSberBank::setWinTitle(const QString &text)
{
    if (win)
        win->setTitle(text);
}

void PpSberBank::slWait(int sec)
{
    progress(QStringLiteral("Обмен %1. Осталось %2 сек.").arg(numObmen).arg(sec));
}

void PpSberBank::slOtmena()
{
    qDebug() << logPrefix + QStringLiteral("PpSberBank::slOtmena:") << otmEnabled;
    if (otmEnabled)
        flOtmena = true;
}

void PpSberBank::pkHandle(const QString &key)
{
    if (key == QLatin1String("SBROS") && otmEnabled)
        slOtmena();
}

void PpSberBank::lastMsg(int isErr, const QString &text)
{
    const QString line = logPrefix + QLatin1Char(' ') + text;
    if (isErr != 0)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += line;
}

void PpSberBank::lastInitMsg(int kind, const QString &text)
{
    if (kind != 0)
        SysLog::logErrT(logPrefix + QLatin1Char(' ') + text);
    else
        SysLog::logText(logPrefix + QLatin1Char(' ') + text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

QString PpSberBank::getLastMsg()
{
    return lastMsgText;
}

int PpSberBank::initError()
{
    lastMsg(1, QStringLiteral("Ошибка инициализации."));
    return 1;
}

int PpSberBank::linkError(const QString &t)
{
    lastMsg(1, QStringLiteral("%1. Ошибка установки связи: %2.").arg(t, tcp ? tcp->getLastError() : QString()));
    return 1;
}

void PpSberBank::getReports(QStringList *list)
{
    if (list)
        *list << rptList;
}

void PpSberBank::setFr(FiscReg *f)
{
    fr = f;
}

int PpSberBank::testNewParm(const TypePinpadParam &prm)
{
    if (prm.name != name || prm.interface != interf || prm.terminalId != idTerm)
        return 1;
    if (prm.interface == 0 && (prm.ipAddress != ipAdr || prm.ipPort != ipPort))
        return 1;
    if (prm.interface == 1 && (prm.comPort != comPort || prm.comSpeed != comSpeed))
        return 1;
    return 0;
}

QString PpSberBank::vvodRRN()
{
    return QStringLiteral(" Введите из чека поле <Номер ссылки>");
}

int PpSberBank::lastChek(QWidget *)
{
    qDebug() << "PpSberBank::lastChek:";
    return 1;
}

int PpSberBank::numChek(QWidget *)
{
    qDebug() << "PpSberBank::numChek:";
    return 1;
}

QString PpSberBank::optRepr(const QString &field, const QString &dflt) const
{
    if (!fileKesh || optFile.isEmpty())
        return dflt;
    return fileKesh->getReprFromFile(optFile, 0, field, QStringLiteral("0,r, ")).trimmed();
}

bool PpSberBank::isDvaUrLica() const
{
    return optRepr(QStringLiteral("два юридических лица"), QStringLiteral("-")) == QLatin1String("+");
}

int PpSberBank::otdelForUl1() const
{
    return optRepr(QStringLiteral("отдел для основного ФР"), QStringLiteral("0")).toInt();
}

int PpSberBank::otdelForUl2() const
{
    return optRepr(QStringLiteral("отдел для дополнительного ФР"), QStringLiteral("0")).toInt();
}

void PpSberBank::otdelForFr(bool mainFr)
{
    otdel = mainFr ? otdelMain : otdelDop;
}
