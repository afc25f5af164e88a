// The SmartSale serial driver's link: the port, sending frames and
// acknowledgements, receiving frames within a time-out with the progress
// ticks and the cancel key, and one request/answer exchange.
#include "platform/windows/smartsale/PpSmartSale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/Rs232.h"

namespace {
// Exchanges frames with the terminal over a serial port. obmenCom drains what an earlier request
// left, sends the new request and takes frames until one carries the expected operation,
// acknowledging them as they come; evaluate then judges that frame. rcvCom gathers bytes until
// testRcvMsg reports a frame, and rcvAnswer cuts out its payload for parseFlds. While waiting it
// runs the event loop, so the cancel key can set flOtmena in the middle of an exchange. startLink
// has to open the port first, or sending fails.
const char ACK = 0x06;
const char EOT = 0x04;
} // namespace

bool PpSmartSale::startLink()
{
    return initSerPort(comPort, comSpeed) == 0;
}

// Closes the port before opening it again, so it can be called repeatedly. Returns 0 or 10.
int PpSmartSale::initSerPort(const QString &port, int speed)
{
    if (dbgExch)
        qDebug().noquote() << head() + QStringLiteral("initSerPort:") << port << speed;
    portName = port;
    // Stays false until the open succeeds; sndBlk and rcvCom check it and do not touch a closed
    // port.
    portOpen = false;
    const QString text = QStringLiteral("SmartSale: %1, %2. ").arg(port).arg(speed);
    com->close();
    if (!com->open(port, speed, 0, 0, dbgExch, 8)) {
        SysLog::logErrTP(text, QStringLiteral("Ошибка открытия порта."));
        lastMsg(10, text + QStringLiteral("Ошибка открытия порта."));
        return 10;
    }
    portOpen = true;
    if (dbgExch)
        qDebug().noquote() << head() + QStringLiteral("/initSerPort ok:");
    return 0;
}

// Succeeds only if the whole block was taken. A partial write and a closed port, where n is -1,
// both end as error 11.
int PpSmartSale::sndBlk(const QByteArray &bytes)
{
    const int n = portOpen ? com->write(bytes) : -1;
    if (dbgExch)
        qDebug().noquote() << head() + QStringLiteral("sndBlk:") << n << bytes.size() << hex(bytes);
    if (n != bytes.size())
        return setErr(11);
    return 0;
}

int PpSmartSale::sndByte(char b)
{
    return sndBlk(QByteArray(1, b));
}

// Drops received bytes first, so that the remains of an earlier frame are not read as the start of
// this request's answer.
int PpSmartSale::sndCmd()
{
    rcvAll.clear();
    setSndpack();
    return sndBlk(sndPack);
}

// Sends ACK three times and then EOT, one byte at a time, and stops at the first byte that cannot
// be sent.
int PpSmartSale::sndAnswer()
{
    for (char b : {ACK, ACK, ACK, EOT})
        if (const int r = sndByte(b))
            return r;
    return 0;
}

// Waits up to tmt ms for a frame. Returns 0 or 29 as testRcvMsg decides, 12 when the time runs out
// and 31 on the cancel key.
int PpSmartSale::rcvCom(int tmt)
{
    // A second frame that came in the same read as the one before is
    // already here.
    if (!rcvAll.isEmpty()) {
        const int r = testRcvMsg(QByteArray());
        if (r == 0 || r == 29)
            return r;
    }
    Z7Time t;
    t.start();
    int prevTick = -1;
    while (t.elapsed() < tmt) {
        const qint64 avail = portOpen ? com->bytesAvailable() : 0;
        if (avail > 0) {
            // One read takes at most 65000 bytes; anything beyond that waits for the next pass.
            QByteArray part(int(qMin<qint64>(avail, 65000)), '\0');
            const int n = com->read(part.data(), part.size());
            if (n > 0) {
                part.truncate(n);
                if (dbgExch)
                    qDebug().noquote() << head() + QStringLiteral("rcvCom:") << hex(part);
                // Any other code means the frame is not complete yet, so the loop goes on
                // collecting.
                const int r = testRcvMsg(part);
                if (r == 0 || r == 29)
                    return r;
            }
        }
        // Numbers the progress steps so that the signal goes out once per step: with tickMs 1000,
        // 2500 ms is step 2. The lower bound of 1 prevents a division by zero, and prevTick starts
        // at -1 so that step 0 is signalled too.
        const int tick = t.elapsed() / qMax(1, tickMs);
        if (tick != prevTick) {
            prevTick = tick;
            emit sgWaitRcv(tmt - t.elapsed());
        }
        // Tested after the read, so a frame completed in the same pass is returned and not lost to
        // the cancel key.
        if (flOtmena)
            return 31;
        QCoreApplication::processEvents();
        // Sleeps only when nothing was waiting, which keeps the loop from using a full processor
        // core without slowing down a long answer.
        if (avail <= 0)
            QThread::msleep(2);
    }
    if (dbgExch)
        qDebug().noquote() << head() + QStringLiteral("/rcvBuf rc l buf:") << 12 << rcvAll.size() << hex(rcvAll);
    return 12;
}

// The payload is the frame without its first three and last two bytes: 10 bytes leave 5. Below 6
// bytes nothing would remain, so the payload is empty, as it is after a time-out.
int PpSmartSale::rcvAnswer(int tmt)
{
    rcvPack.clear();
    const int r = rcvCom(tmt);
    answerPayload = rcvPack.size() >= 6 ? rcvPack.mid(3, rcvPack.size() - 5) : QByteArray();
    return r != 0 ? setErr(r) : 0;
}

// Returns the bare code without setErr, because a time-out is the usual result here and must not
// be recorded as an error.
int PpSmartSale::rcvClear(int tmt)
{
    rcvPack.clear();
    const int r = rcvCom(tmt);
    if (dbgExch) {
        qDebug().noquote() << head() + QStringLiteral("rcvClear rcvpack:") << hex(rcvPack);
        qDebug().noquote() << head() + QStringLiteral("rcvClear rcvall:") << hex(rcvAll);
    }
    return r;
}

// Writes a late answer to an earlier request to the log, with its slip. It borrows the members of
// a normal answer and empties them at the end, so that nothing of it mixes with the next one.
void PpSmartSale::logStray()
{
    parseFlds(rcvPack.size() >= 6 ? rcvPack.mid(3, rcvPack.size() - 5) : QByteArray());
    bool found = false;
    const QString oper = answerFld(25, &found);
    const QString trans = answerFld(26, &found);
    const QString status = answerFld(39, &found);
    SysLog::logErrT(logPrefix
                    + QStringLiteral(" SmartSale: ответ на прежний запрос: операция %1, транзакция %2, статус %3.")
                          .arg(oper, trans, status));
    fld90 = fld(90, &found);
    if (!fld90.isEmpty() && getChekDataSubFlds() == 0) {
        getSlipChek();
        for (const QString &line : slipLines)
            SysLog::logErrT(logPrefix + QStringLiteral(" SmartSale: ") + line);
    }
    flds.clear();
    subFlds.clear();
    slipLines.clear();
}

// Returns evaluate's result for a final answer, 1 when the cashier cancelled and 2 when no final
// answer came; rc then holds the reason.
int PpSmartSale::obmenCom(bool testTrans, bool user, bool testStatus)
{
    // The unique connection keeps slWait from being called twice per tick if the signal is already
    // connected.
    if (isShown())
        connect(this, &PpSmartSale::sgWaitRcv, this, &PpSmartSale::slWait, Qt::UniqueConnection);
    const int drained = rcvClear(drainMs);
    // A stray frame is answered so that the terminal lets it go; an answer
    // that did not go out shows in the exchange that follows.
    if (drained == 0 && rcvPack.size() > 4) {
        if (sndAnswer() != 0)
            qDebug().noquote() << head() + QStringLiteral("obmenCom stray answer not sent");
        logStray();
    }
    if (dbgProt)
        qDebug().noquote() << head() + QStringLiteral("obmenCom rcc:") << drained;
    // Cancelled before the request went out: nothing reached the terminal.
    if (drained == 31) {
        disconnect(this, &PpSmartSale::sgWaitRcv, this, &PpSmartSale::slWait);
        delRptExecWin();
        rc = 31;
        lastMsg(31, QStringLiteral("Операция отменена кассиром"));
        return 1;
    }
    // Cleared after the draining, which may have parsed a late frame into these same members.
    lastMsgText.clear();
    subFlds.clear();
    slipLines.clear();
    flds.clear();
    // If sending fails, rc is not 0, the loop below is skipped and the method ends with 2.
    rc = sndCmd();
    bool final = false;
    const bool ack21 = rc == 0 && option(QStringLiteral("ответ ACK на операцию 21"), QStringLiteral("-")) == QLatin1String("+");
    // Codes 24 and 29 concern a single frame and do not end the exchange; another frame is
    // awaited. Each pass starts a new full wait, so the time-out applies to each frame and not to
    // the whole operation.
    while (rc == 0 || rc == 24 || rc == 29) {
        rc = rcvAnswer(answerTmtMs());
        if (rc == 12)
            break;
        parseFlds(answerPayload);
        if (dbgProt)
            qDebug().noquote() << head() + QStringLiteral("obmen rc rca:") << rc;
        if (dbgProt || dbgFlds)
            dbgPrintFlds(head() + QStringLiteral("obmenCom rcvpack:"), flds);
        if (rc == 0) {
            int err = 0;
            const int oper = getAnswerOper(&err);
            rc = err;
            // The frame came whole: its acknowledgement going astray makes the
            // terminal send it again, which the loop takes as it comes.
            if (err == 0 && oper == 21) {
                if (ack21 && sndByte(ACK) != 0)
                    qDebug().noquote() << head() + QStringLiteral("obmenCom ACK not sent");
            } else if (sndAnswer() != 0) {
                qDebug().noquote() << head() + QStringLiteral("obmenCom answer not sent");
            }
            if (dbgProt)
                qDebug().noquote() << head() + QStringLiteral("obmenCom rcvoper:") << oper;
            // Other operations are intermediate: for a sale, expOper 1, a frame with 21 keeps the
            // loop going and one with 1 ends it. A refund sent as 4 may also be answered with 29.
            if (err == 0 && (oper == expOper || (expOper == 4 && oper == 29))) {
                final = true;
                break;
            }
        }
        // Reached only after the frame was checked above, so a final answer has already left the
        // loop by then.
        if (flOtmena)
            break;
        QCoreApplication::processEvents();
    }
    if (dbgProt)
        qDebug().noquote() << head() + QStringLiteral("obmenCom end:") << rc << flOtmena;
    disconnect(this, &PpSmartSale::sgWaitRcv, this, &PpSmartSale::slWait);
    delRptExecWin();
    // A final answer that came is judged, whatever key was pressed meanwhile:
    // an approval is never taken for a cancellation.
    if (final)
        return evaluate(testTrans, user, testStatus);
    // The request had gone out before the key was pressed, so the outcome at the terminal is not
    // known here; hence the second message.
    if (flOtmena) {
        rc = 31;
        lastMsg(31, QStringLiteral("Операция отменена кассиром"));
        lastMsg(31, QStringLiteral("Проверьте результат операции на пинпаде, прежде чем проводить её снова."));
        return 1;
    }
    return 2;
}
