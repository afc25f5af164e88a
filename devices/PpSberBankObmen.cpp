// The exchange of one Sberbank operation: the request sent, the answers read
// (status messages followed), the answer matched to the request and judged.
#include "devices/PpSberBank.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <limits>

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "net/Tcp.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

namespace {

QString money(qint64 kop)
{
    return TabDsr::int64ToStr(kop, BinFldDsr::SUMMA, QString());
}

// The amount an answer approved, in kopecks: decimal digits only, within what
// an operation's amount holds, and all of them: an item the message's end cut
// short holds only the first digits of the amount.
bool approvedAmount(const TypeTLV &item, qint64 *kop)
{
    const QByteArray &value = item.value;
    if (value.isEmpty() || PpSberBank::cutShort(item))
        return false;
    for (const char c : value)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    *kop = value.toLongLong(&ok);
    return ok && *kop <= std::numeric_limits<int>::max();
}

} // namespace

void PpSberBank::startOutRpl()
{
    outMsg.clear();
    rcvBuf.clear();
    rqReqId.clear();
    emulQueue.clear();
    // No answer item of an earlier exchange may pass for this one's.
    ansList.clear();
    for (TypeTLV *t : {&anMsgId, &anEcr, &anErn, &anRrn, &anReqId, &anAmount, &anResp, &anApprove, &anPds1, &anPds2,
                       &anReceipt, &anHost, &anTimeout, &anStatId, &anStatText})
        t->clear();
    hasStatText = false;
    pds1.clear();
    pds2.clear();
    receipt.clear();
    hostResp.clear();
}

bool PpSberBank::getNextOutRpl(int n)
{
    ++numObmen;
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral(" PpSberBank::getNextOutRpl l:") << n << rcvBuf.size();
    for (;;) {
        while (rcvBuf.size() >= 2) {
            const int l = (uchar(rcvBuf.at(0)) << 8) | uchar(rcvBuf.at(1));
            if (rcvBuf.size() < l + 2)
                break;
            const QByteArray msg = rcvBuf.left(l + 2);
            rcvBuf.remove(0, l + 2);
            ansList.clear();
            if (l == 0)
                return true;
            if (protocol == 1) {
                parseAnswer(msg, 2);
                return true;
            }
            if (l == 1)
                return false;
            if (msg.mid(2, 2) == QByteArray("\x97\xF2", 2)) {
                parseAnswer(msg, 4);
                return true;
            }
            // A message without the answer marker is only logged.
            parseAnswer(msg, 2);
            getOutTags();
            if (tlvvToStr(anMsgId) == QLatin1String("INF") && tlvvToStr(anStatId).toInt() == 7)
                qDebug() << logPrefix + QStringLiteral(" PpSberBank::getNextOutRpl otlv !97F2 avtonom:")
                         << tlvvToStr(anMsgId) << 7 << tlvvToStr(anStatText);
            ansList.clear();
        }
        bool ok = false;
        QByteArray got;
        if (emul) {
            Z7Time t;
            t.start();
            while (t.elapsed() < emulWaitMs && !flOtmena) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(5);
            }
            ok = !emulQueue.isEmpty() && !flOtmena;
            if (ok)
                got = emulQueue.takeFirst();
        } else {
            got = tcp->rcv(tmtAns, &ok, true, false, &flOtmena, false);
            if (!ok && !flOtmena)
                got += tcp->rcv(tmtAns, &ok, true, false, &flOtmena, false);
        }
        rcvBuf.append(got);
        if (!ok || flOtmena)
            return false;
    }
}

int PpSberBank::getNextOutRplWithMsg(int n, const QString &t)
{
    const bool got = getNextOutRpl(n);
    if (flOtmena && !got) {
        lastMsg(1, QStringLiteral("%1. Отмена оператором. Статус %2.").arg(t, tlvvToStr(anStatId)));
        return 5;
    }
    if (got)
        return 0;
    flOtmena = true;
    lastMsg(1, QStringLiteral("%1. Таймаут. Статус %2.").arg(t, tlvvToStr(anStatId)));
    return 6;
}

QString PpSberBank::slipText(const TypeTLV &t) const
{
    QString text = tlvvToStr(t);
    if (!cutShort(t))
        return text;
    // The message ended inside the slip: its last line holds only the first
    // characters of what was printed there (a card number, an authorisation
    // code), so only the lines that came whole are kept.
    const int end = text.lastIndexOf(QStringLiteral("\r\n"));
    text.truncate(qMax(0, end));
    SysLog::logErrT(logPrefix + QStringLiteral(" Чек терминала в ответе обрезан (тег %1: %2 байт из %3), неполная строка "
                                               "отброшена.")
                                    .arg(QString::fromLatin1(t.tag.toHex()))
                                    .arg(t.value.size())
                                    .arg(t.length));
    return text;
}

void PpSberBank::getOutTags()
{
    for (TypeTLV *t : {&anMsgId, &anEcr, &anErn, &anRrn, &anReqId, &anAmount, &anResp, &anApprove, &anPds1, &anPds2,
                       &anReceipt, &anHost, &anTimeout, &anStatId})
        getTLV(t);
    hasStatText = getTLV(&anStatText) != 0;
    if (cutShort(anRrn)) {
        // The first digits of a reference number name no operation: a refund
        // or a cancellation by them would go astray. The answer gives none.
        SysLog::logErrT(logPrefix + QStringLiteral(" Номер ссылки (RRN) в ответе обрезан: '%1' из %2 знаков - не принят.")
                                        .arg(QString::fromLatin1(anRrn.value))
                                        .arg(anRrn.length));
        anRrn.clear();
    }
    pds1 = slipText(anPds1);
    pds2 = slipText(anPds2);
    receipt = slipText(anReceipt);
    hostResp = tlvvToStr(anHost);
    if (dbgTag) {
        dbgListTLV(QStringLiteral("answer"), ansList, false);
        qDebug() << logPrefix + QStringLiteral(" PpSberBank::getOutTags:") << hasStatText << pds1.size()
                 << pds2.size() << receipt.size() << hostResp;
    }
}

int PpSberBank::testTagMS(const TypeTLV &ans, const TypeTLV &req)
{
    if (ans.length == 0 && ans.value.isEmpty()) {
        SysLog::logErrT(logPrefix + QStringLiteral(" Нет обязательного тега %1").arg(ans.name));
        return 1;
    }
    if (ans.value != req.value) {
        SysLog::logErrT(logPrefix + QStringLiteral(" Несовпадение тегов %1 %2 %3")
                                        .arg(ans.name, tlvvToStr(req), tlvvToStr(ans)));
        return 1;
    }
    return 0;
}

int PpSberBank::testOutTagMS()
{
    if (testTagMS(anMsgId, rqMsgId) || testTagMS(anEcr, rqEcr) || testTagMS(anErn, rqErn))
        return 1;
    return testTagMS(anReqId, rqReqId);
}

int PpSberBank::testIntTagO(const TypeTLV &ans, const TypeTLV &req)
{
    if (ans.length == 0 && ans.value.isEmpty())
        return 0;
    bool okReq = false, okAns = false;
    const qint64 r = QString::fromLatin1(req.value).toLongLong(&okReq);
    const qint64 a = QString::fromLatin1(ans.value).toLongLong(&okAns);
    // A value cut short by the message's end is no number of the answer's.
    okAns = okAns && !cutShort(ans);
    const QString mismatch = logPrefix + QStringLiteral(" Несовпадение тегов %1 %2 %3")
                                             .arg(ans.name, tlvvToStr(req), tlvvToStr(ans));
    if (!okReq) {
        SysLog::logErrT(logPrefix + QStringLiteral(" Запрос. Тег не число %1 %2").arg(req.name, tlvvToStr(req)));
        SysLog::logErrT(mismatch);
        return 1;
    }
    if (!okAns) {
        SysLog::logErrT(logPrefix + QStringLiteral(" Ответ. Тег не число %1 %2").arg(ans.name, tlvvToStr(ans)));
        SysLog::logErrT(mismatch);
        return 1;
    }
    if (r != a) {
        SysLog::logErrT(mismatch);
        return 1;
    }
    return 0;
}

int PpSberBank::ttkRepl(const QString &t, bool checkAmount, bool dropErnOnRefusal, bool b4IsError)
{
    anStatId.set(QByteArray("999"));
    ansCount = 0;
    int wait = tmtAns;
    const auto refusal = [&]() {
        if (dropErnOnRefusal)
            delErn();
        return 2;
    };
    const auto mismatch = [&]() {
        const qint64 req = QString::fromLatin1(rqAmount.value).toLongLong();
        qint64 paid = 0;
        if (!approvedAmount(anAmount, &paid)) {
            // Approved, but for what the answer does not say: the marker keeps
            // the amount asked, the one the cancellation can name.
            lastMsg(2, QStringLiteral("%1. Несовпадение сумм. Требуется %2. Оплачено '%3' - сумма не прочитана.")
                           .arg(t, money(req), QString::fromLatin1(anAmount.value.left(24))));
            return 3;
        }
        lastMsg(2, QStringLiteral("%1. Несовпадение сумм. Требуется %2. Оплачено %3.").arg(t, money(req), money(paid)));
        sumOper = int(paid);
        // Only the payment's own marker takes the amount paid: a cancellation
        // the terminal has carried out leaves nothing to cancel once more,
        // and a report names no operation of its own.
        if (dropErnOnRefusal) {
            delErn();
            static_cast<void>(putErn()); // logs its failure; the desk cancels a 3 at once, by the last operation
        }
        return 3;
    };
    for (;;) {
        if (const int rc = getNextOutRplWithMsg(wait, t))
            return rc;
        ++ansCount;
        getOutTags();
        if (hasStatText && !anStatText.value.isEmpty() && win)
            progress(QStringLiteral("%1.%2").arg(ansCount).arg(tlvvToStr(anStatText)));
        const QString msgId = tlvvToStr(anMsgId);
        if (msgId == QLatin1String("INF")) {
            bool ok = false;
            const int tmt = tlvvToStr(anTimeout).toInt(&ok);
            if (ok && tmt != 0) {
                wait = tmt;
                continue;
            }
            lastMsg(2, QStringLiteral("%1. Операция прекращена. Статус %2. %3")
                           .arg(t, tlvvToStr(anStatId), tlvvToStr(anStatText)));
            return 2;
        }
        if (testOutTagMS() != 0)
            continue;
        const QString resp = tlvvToStr(anResp);
        if (anApprove.length == 1 && anApprove.value.size() == 1) {
            if (anApprove.value.at(0) == 'Y') {
                if (!checkAmount || testIntTagO(anAmount, rqAmount) == 0)
                    return 0;
                return mismatch();
            }
            if (!b4IsError && resp == QLatin1String("B4"))
                return 0;
            if (checkAmount)
                static_cast<void>(testIntTagO(anAmount, rqAmount)); // logs a mismatch; the refusal stands
            lastMsg(2, QStringLiteral("%1. Транзакция отклонена - %2").arg(t, hostResp));
            return refusal();
        }
        // The code the message's end cut short (or an approval flag cut short
        // with no code before it) was not read: the terminal may have charged
        // the card, so the result is unknown, as on a time-out, and the
        // marker stays for the cancellation.
        if (cutShort(anResp) || (cutShort(anApprove) && anResp.value.isEmpty())) {
            lastMsg(1, QStringLiteral("%1. Код ответа терминала не прочитан: ответ обрезан.").arg(t));
            return 6;
        }
        if (resp == QLatin1String("FE")) {
            lastMsg(2, QStringLiteral("%1. Нет одного из обязательных тегов").arg(t));
            return refusal();
        }
        if (resp == QLatin1String("B4")) {
            if (!b4IsError)
                return 0;
            lastMsg(2, QStringLiteral("%1. Неправильный номер кассового документа").arg(t));
            return refusal();
        }
        if (resp == QLatin1String("00")) {
            // A report's answer names no amount of a request: only a
            // payment, refund or cancellation is held to the amount asked.
            if (!checkAmount || testIntTagO(anAmount, rqAmount) == 0)
                return 0;
            return mismatch();
        }
        lastMsg(2, QStringLiteral("%1. Неизвестная ошибка %2").arg(t, resp));
        return refusal();
    }
}

int PpSberBank::exchange(const QString &t, bool checkAmount, bool dropErnOnRefusal, bool b4IsError)
{
    if (!creInpMsg()) {
        closeOperLink();
        lastMsg(1, QStringLiteral("%1. Ошибка формирования запроса.").arg(t));
        return 1;
    }
    if (emul) {
        emulQueue = emulBlocks();
    } else if (!tcp->snd(outMsg, 60)) {
        // The terminal has not got the request: there is no answer to wait for.
        lastMsg(1, QStringLiteral("%1. Ошибка передачи запроса: %2.").arg(t, tcp->getLastError()));
        linkUp = false;   // the next operation tests the link first
        closeOperLink();
        return 1;
    }
    const int rc = ttkRepl(t, checkAmount, dropErnOnRefusal, b4IsError);
    closeOperLink();
    return rc;
}
