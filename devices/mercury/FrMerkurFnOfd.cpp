// The exchange with the fiscal data operator: the driver's timer reads the
// storage's next message (A1h), sends it without the register's 10-byte
// header to the operator's server, waits for the operator's receipt and
// hands it back to the storage (A2h). A message that could not be sent is
// kept in the folder "ofddok" and sent again while the storage waits for
// its receipt. The service programs "testOFD" and "ioofdFR" test the
// connection and run the exchange by hand under a progress window.
#include "devices/mercury/FrMerkurFn.h"

#include "common/ByteAccess.h"
#include "common/OperationProgress.h"
#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "common/Z7Time.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSaveFile>
#include <QTimer>

quint32 FrMerkurFn::dokNom(const QByteArray &dok)
{
    return dok.size() >= 4 ? quint32(getUIntFromBa(&dok, 0)) : 0;
}

int FrMerkurFn::le16At(const QByteArray &b, int pos)
{
    return pos + 1 < b.size() ? int(uchar(b.at(pos)) | (uchar(b.at(pos + 1)) << 8)) : 0;
}

// ---- timer, start and stop ----

void FrMerkurFn::tmrOfdMake()
{
    if (ofdTimerObj)
        return;
    ofdTimerObj = new QTimer(this);
    connect(ofdTimerObj, &QTimer::timeout, this, &FrMerkurFn::slIoOFD);
}

void FrMerkurFn::tmrOfdStart(int ms)
{
    if (ofdTimerObj)
        ofdTimerObj->start(FrMerk119FnCmd::scaled(ms));
}

void FrMerkurFn::tmrOfdStop()
{
    if (ofdTimerObj)
        ofdTimerObj->stop();
}

int FrMerkurFn::startAvtoriz()
{
    if (ofdBlocked || ofdMode == 3)
        return 0;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::startAvtoriz:") << ofdMode;
    ofdTcpCancel = false;
    msgAcc.clear();
    if (ofdMode == 0 || ofdMode == 2) {
        tmrOfdStart(kOfdFirstMs);
        ofdSuspended = false;
    }
    return 0;
}

int FrMerkurFn::stopAvtoriz()
{
    if (ofdBlocked || ofdMode == 3)
        return 0;
    ofdSuspended = true;
    tmrOfdStop();
    msgAcc.clear();
    if (ofdBusy) {
        // The receipt wait under way ends at once.
        ofdTcpCancel = true;
        return ErrOfdBusy;
    }
    return 0;
}

// ---- the tick and the exchange ----

void FrMerkurFn::testMaxOFD()
{
    if (ofdProbes < 0)
        return;
    --ofdProbes;
    const int rc = initTcpPort();
    termTcpPort();
    if (rc == 0) {
        ofdMode = 0;
        ofdSuspended = false;
    } else {
        ofdLastRc = rc;
    }
    tmrOfdStart(kOfdProbeMs);
}

void FrMerkurFn::slIoOFD()
{
    static_cast<void>(ofdTick(false)); // whether an exchange started; its outcome is ofdLastRc
}

bool FrMerkurFn::ofdTick(bool direct)
{
    if (ofdMode == 2)
        testMaxOFD();
    if (ofdMode != 0)
        return false;
    if (chekFlag) {
        // A receipt is being registered: the exchange waits for it.
        tmrOfdStop();
        tmrOfdStart(ofdPostpone * 1000);
        return false;
    }
    ofdLastRc = 0;
    ofdBusy = true;
    tmrOfdStop();
    // The storage's queue as it stands now: a message made since the last
    // status reading is not left waiting for the next one.
    const int rc = getStatInfObm();
    if (rc == 0 && (obmCount > 0 || (obmStat & 0x06))) {
        if (direct)
            slIoOFDobm();
        else
            QMetaObject::invokeMethod(this, "slIoOFDobm", Qt::QueuedConnection);
        return true;
    }
    if (rc != 0)
        ofdLastRc = rc;
    ofdBusy = false;
    if (!ofdSuspended)
        tmrOfdStart(ofdTimer * 1000);
    return false;
}

void FrMerkurFn::slIoOFDobm()
{
    int gd = 0, pd = 0, gk = 0, pk = 0;
    QByteArray dok, kvit;
    auto failConn = [this](int rc) {
        // The server is tried again at the next interval.
        ofdLastRc = rc;
        ofdBusy = false;
        if (!ofdSuspended)
            tmrOfdStart(ofdTimer * 1000);
    };
    auto finish = [&](const char *path) {
        termTcpPort();
        ofdBusy = false;
        if (!ofdSuspended)
            tmrOfdStart(kOfdNextMs);
        if (dbg)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::slIoOFDobm %1 gd pd gk pk:").arg(QLatin1String(path))
                               << gd << pd << gk << pk << dbgIoOFD();
    };
    auto sendKvit = [&]() {
        pd = putDokToOFD(dok);
        if (pd == 0)
            gk = getKvitFromOFD(&kvit);
        if (pd == 0 && gk == 0)
            pk = putKvitToKKT(kvit);
        ofdLastRc = pd ? pd : gk ? gk : pk;
        if (ofdLastRc == 0)
            emit sgChangeCntFD(obmCount);
    };

    if (obmStat & 0x04) {
        // The storage waits for the receipt of its first unsent message:
        // the saved copy goes again when it is that message.
        int rc = getDokFromFile(&dok);
        if (rc == 0 && dokNom(dok) != obmFirst) {
            qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::slIoOFDobm old file:") << dokNom(dok)
                               << obmFirst;
            delDokFile();
            rc = ErrOfdNoFile;
        }
        if (rc == 0) {
            rc = initTcpPort();
            if (rc != 0)
                return failConn(rc);
            sendKvit();
            return finish("04");
        }
        ofdLastRc = 0;
    } else {
        // Nothing waits for a receipt: a saved message is stale.
        delDokFile();
    }
    if (obmCount == 0 && !(obmStat & 0x02)) {
        ofdBusy = false;
        if (!ofdSuspended)
            tmrOfdStart(kOfdNextMs);
        return;
    }
    const int rc = initTcpPort();
    if (rc != 0)
        return failConn(rc);
    delDokFile();
    gd = getDokFromKKT(&dok);
    if (gd == 0)
        sendKvit();
    else
        ofdLastRc = gd;
    finish("02");
}

// ---- steps ----

int FrMerkurFn::initTcpPort()
{
    msgAcc.clear();
    ofdTcpOpen = false;
    const QString prefix = QStringLiteral("Меркурий-119:%1, %2. ").arg(ofdAdr).arg(ofdPort);
    if (dbgLink)
        ofdTcp.setDbg(true);
    if (!ofdTcp.init(ofdAdr, ofdPort, ofdConnTmt, QStringLiteral("FrMerkurFn"), true, nullptr)) {
        const QString text = tr("ОФД. Ошибка открытия TCP порта: %1.").arg(ofdTcp.getLastError());
        SysLog::logErrTP(prefix, text);
        msgAcc = prefix + text;
        return ErrOfdConn;
    }
    ofdRcvTmt = kOfdRcvTmt;
    ofdTcpOpen = true;
    return 0;
}

void FrMerkurFn::termTcpPort()
{
    if (!ofdTcpOpen)
        return;
    ofdTcp.term();
    ofdTcpOpen = false;
}

int FrMerkurFn::getDokFromKKT(QByteArray *dok)
{
    dok->clear();
    const int rc = cmd.getDokForOFD(dok, kDokTmt);
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getDokFromKKT getOFD nom:") << dokNom(*dok);
    return 0;
}

int FrMerkurFn::putDokToOFD(const QByteArray &dok)
{
    if (ofdTcp.snd(dok.mid(10), kOfdSndTmt))
        return 0;
    return putDokToFile(dok);
}

int FrMerkurFn::putDokToFile(const QByteArray &dok)
{
    QSaveFile f(dokDir + QStringLiteral("dok%1.bin").arg(dokNom(dok)));
    if (dokDir.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(dok) != dok.size() || !commitWhole(f)) {
        SysLog::logErrT(tr("Документ для ОФД не сохранён в файле") + QStringLiteral(": ") + f.errorString());
        return ErrOfdNotSaved;
    }
    return ErrOfdSaved;
}

int FrMerkurFn::getDokFromFile(QByteArray *dok)
{
    dok->clear();
    if (dokDir.isEmpty())
        return ErrOfdNoFile;
    QDir dir(dokDir);
    const QStringList files = dir.entryList({QStringLiteral("dok*.bin")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return ErrOfdNoFile;
    QFile f(dir.filePath(files.first()));
    if (!f.open(QIODevice::ReadOnly))
        return ErrOfdNotRead;
    *dok = f.readAll();
    return 0;
}

void FrMerkurFn::delDokFile()
{
    // Also the unfinished copy a power cut left behind.
    if (dokDir.isEmpty())
        return;
    QDir dir(dokDir);
    for (const QString &f : dir.entryList({QStringLiteral("dok*.bin"), QStringLiteral("dok*.bin.*")}, QDir::Files))
        dir.remove(f);
}

int FrMerkurFn::getKvitFromOFD(QByteArray *kvit)
{
    kvit->clear();
    Z7Time t;
    t.start();
    bool ok = false;
    *kvit = ofdTcp.rcv(ofdRcvTmt, &ok, true, true, &ofdTcpCancel, true);
    if (!ok || kvit->isEmpty()) {
        lastMsg(1, QStringLiteral("Меркурий-119: ОФД %1").arg(ofdTcp.getLastError()));
        return ErrOfdRcv;
    }
    // The receipt may come in several segments: the rest is taken until the
    // server pauses or closes the connection, within the same wait.
    while (t.elapsed() < ofdRcvTmt * 1000) {
        bool more = false;
        const QByteArray part = ofdTcp.rcv(kOfdPauseSec, &more, false, true, &ofdTcpCancel, false);
        if (ofdTcpCancel) {
            lastMsg(1, QStringLiteral("Меркурий-119: ОФД %1").arg(ofdTcp.getLastError()));
            kvit->clear();
            return ErrOfdRcv;
        }
        if (part.isEmpty())
            break;
        kvit->append(part);
    }
    if (dbg)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getKvitFromOFD len:") << kvit->size();
    return 0;
}

int FrMerkurFn::putKvitToKKT(const QByteArray &kvit)
{
    const int rc = cmd.writeMessage(0, kvit, 20000);
    if (rc != 0)
        return rc;
    return getStatInfObm();
}

// ---- manual exchange, connection tests, texts ----

int FrMerkurFn::ioOFD()
{
    msgAcc.clear();
    ofdSuspended = true;
    ofdCancelReq = false;
    ofdLastRc = 0;
    if (ofdBusy) {
        tmrOfdStop();
        return ErrOfdBusy;
    }
    while (obmCount > 0 || (obmStat & 0x04)) {
        if (rptWinShown)
            rptWin->setState(ioOfdOst());
        const bool ran = ofdTick(true);
        if (ofdLastRc != 0)
            return ofdLastRc;
        if (ofdCancelReq)
            break;
        if (!ran)
            // A pass without an exchange: nothing waits any more, or the
            // server is still out of reach (which is no success).
            return ofdMode == 0 ? 0 : ErrOfdOff;
    }
    return 0;
}

void FrMerkurFn::slOtmena()
{
    tmrOfdStop();
    ofdCancelReq = true;
    ofdTcpCancel = true;
}

QString FrMerkurFn::ioOfdOst() const
{
    return tr("Обмен с ОФД. Осталось %1 ФД.").arg(obmCount);
}

void FrMerkurFn::slIoOfdOstCon(int rest)
{
    if (rptWinShown)
        rptWin->setState(ioOfdOst() + QLatin1Char('\n') + tr("Соединение %1").arg(rest));
}

void FrMerkurFn::slIoOfdOstRcv(int rest)
{
    if (rptWinShown)
        rptWin->setState(ioOfdOst() + QLatin1Char('\n') + tr("Ожидание ответа %1").arg(rest));
}

QString FrMerkurFn::dbgIoOFD() const
{
    QString t = QStringLiteral("ОФД:%1.").arg(obmCount);
    if (obmStat & 0x02)
        t += QStringLiteral(" Есть сообщение для передачи в ОФД.");
    if (obmStat & 0x04)
        t += QStringLiteral(" Ожидание ответного сообщения(квитанции) от ОФД.");
    return t;
}

void FrMerkurFn::slDbgIoOFD()
{
    ofdLastRc = 0;
    ofdBusy = true;
    tmrOfdStop();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::slDbgIoOFD:");
    const int limit = FrMerk119FnCmd::scaled(10000);
    Z7Time t;
    t.start();
    while (t.elapsed() < limit) {
        WaitNoLoop w(qMin(50, qMax(1, limit - t.elapsed())));
        w.step(true);
    }
    ofdBusy = false;
    if (!ofdSuspended)
        tmrOfdStart(kOfdNextMs);
}

int FrMerkurFn::testIoOFD()
{
    if (ofdMode != 0 && ofdMode != 2)
        return ErrOfdOff;
    const int rc = initTcpPort();
    if (rc == 0)
        termTcpPort();
    return rc;
}

int FrMerkurFn::testOFD()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::testOFD:") << ofdMode << ofdAdr << ofdPort
                       << ofdRcvTmt << ofdConnTmt;
    const int rc = initTcpPort();
    termTcpPort();
    return rc;
}

int FrMerkurFn::testOFDserver()
{
    if (ofdAdr.isEmpty() || ofdPort == 0)
        return ErrNoOfdAdr;
    return testOFD();
}

// ---- progress window ----

void FrMerkurFn::setRptExecWin(QWidget *parent)
{
    delRptExecWin();
    rptWin = openOperationProgress(parent, QString(), [this]() { slOtmena(); });
    rptWinShown = rptWin != nullptr;
}

void FrMerkurFn::delRptExecWin()
{
    delete rptWin;
    rptWin = nullptr;
    rptWinShown = false;
}
