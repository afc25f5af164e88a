// The online check of a mark at the chosen host, with retries over the
// hosts, and the requisites of its reply (tag 1265, the expiry date).
#include "marking/CdnOnlTest.h"

#include "common/SysLog.h"
#include "common/EscapeLookup.h"
#include "common/QtJson.h"
#include "common/Z7Time.h"
#include "fiscal/FiscalTlv.h"
#include "marking/KtnPrd.h"
#include "net/Http.h"
#include "tables/FileKesh.h"

#include <QDebug>

int CdnOnlTest::checkCdnMarka(const QString &marka, const QString &fnNumber)
{
    reqId.clear();
    reqTs.clear();
    oflVersion.clear();
    oflInst.clear();
    codeLast = 0;
    msgLast.clear();
    clearExpire();
    markaNoGs = KtnPrd::delGS(marka);
    fnPadded = fnNumber.isEmpty() ? QString() : (QStringLiteral("0000000000000000") + fnNumber).right(16);
    // A check switched off (settings, or the server's emergency answer)
    // sends nothing.
    if (!flOnlTest) {
        lastMsg(301, cdnCheckErrToStr(301));
        return 301;
    }
    QString body = QStringLiteral("{ \"codes\":[ \"%1\" ] }").arg(stringToJsonString(marka));
    if (!fnPadded.isEmpty())
        body = QStringLiteral("{ \"codes\":[ \"%1\" ], \"fiscalDriveNumber\": \"%2\" }")
                   .arg(stringToJsonString(marka), fnPadded);
    const int rc = checkCdnMarkaLoop(body);
    qDebug() << "CdnOnlTest::checkCdnMarka rc:" << rc << codeLast << msgLast;
    return rc;
}

// At most three attempts. A failed exchange and a 429 are repeated once at
// the same host, then the host is blocked and the next one asked; a 401 ends
// the check; a second 5xx answer naming the cross-border service ("5000")
// ends it with 310.
int CdnOnlTest::checkCdnMarkaLoop(const QString &body)
{
    bool repeat = false;
    int met5000 = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int r = checkCdnMarkaProc(body);
        // The server's emergency answer switches the online check off: no
        // other host is asked either.
        if (r < ErrBound || r == 213)
            return r;
        const int status = onl.isHttp ? onl.code : 0;
        if (status == 401) {
            lastMsg(221, QStringLiteral("Неверный аутентификационный токен"));
            return 221;
        }
        if (status >= 500 && onl.text.contains(QStringLiteral("5000")) && ++met5000 >= 2) {
            lastMsg(310, QStringLiteral("Сервис трансграничной проверки кодов недоступен"));
            return 310;
        }
        if (repeat || !(r == 309 || status == 429 || status >= 500)) {
            blkCdnHealthMin();
            if (getCdnHealthMinFromFile() != 0)
                return 201;
            repeat = false;
            continue;
        }
        repeat = true;
    }
    return 311;
}

int CdnOnlTest::checkCdnMarkaProc(const QString &body)
{
    reqId.clear();
    reqTs.clear();
    msgLast.clear();
    det309.clear();
    Z7Time watch;
    watch.start();
    int rc;
    int ms = 0;
    if (flCdnEml) {
        rc = koEmlGetCdnRpl();
    } else {
        rc = cdnPost(chkUrl, body, Http::Post, checkTmt);
        ms = watch.elapsed();
    }
    rc = cdnTestRpl(rc);
    expire = now().addDays(1);
    if (rc != 0) {
        codeLast = 309;
        det309 = msgLast;
        return 309;
    }
    if (hostRow >= 0 && fileKesh && ms > fileKesh->getIntFromFile(hostsFn, hostRow, QStringLiteral("макс.время проверки(мс)")))
        // a statistic of the host: the check itself goes on
        if (!fileKesh->setIntToFile(hostsFn, hostRow, QStringLiteral("макс.время проверки(мс)"), ms))
            SysLog::logErrT(QStringLiteral("Марочные товары. CDN. Время проверки не записано в <%1>.").arg(hostsFn));
    getCdnRplRekv(onl.text);
    if (rCodeInt == 203) {
        det213 = QStringLiteral("Аварийная ситуация на сервере. Online проверка отключена. %1: %2").arg(rCodeInt).arg(rDescr);
        lastMsg(213, det213);
        flOnlTest = false;
        return 213;
    }
    // A code that is no int (a text, a fraction, past the int) is no 0
    // either: read as 0 it would confirm the mark.
    if (rCodeBad || rCodeInt != 0) {
        det211 = QStringLiteral("Ошибка сервера при проверке марки. %1: %2")
                     .arg(rCodeBad ? rCode : QString::number(rCodeInt), rDescr);
        lastMsg(211, det211);
        return 211;
    }
    if (rCis.isEmpty()) {
        lastMsg(212, QStringLiteral("При проверке марки нет марки в ответе "));
        return 212;
    }
    if (rBlocked) {
        lastMsg(OnlBlocked, cdnCheckErrToStr(OnlBlocked));
        return OnlBlocked;
    }
    // Without a verdict the reply confirms nothing.
    if (rNoVerdict) {
        det211 = QStringLiteral("Ошибка сервера при проверке марки. Нет кода проверки в ответе: <%1>").arg(rErrorCode);
        lastMsg(211, det211);
        return 211;
    }
    if (rErrInt != 0)
        lastMsg(rErrInt, cdnCheckErrToStr(rErrInt));
    return rErrInt;
}

void CdnOnlTest::getCdnRplRekv(const QString &reply)
{
    bool ok = false;
    const QVariantMap m = QtJson::parse(reply, ok);
    rBlocked = true;
    bool codeOk = true;
    rCodeInt = jsonGetIntRpl(m, QStringLiteral("code"), &codeOk);
    rCodeBad = !codeOk;
    rCode = jsonGetStrRpl(m, QStringLiteral("code"));
    rDescr = jsonGetStrRpl(m, QStringLiteral("description"));
    reqId = jsonGetStrRpl(m, QStringLiteral("reqId"));
    reqTs = jsonGetStrRpl(m, QStringLiteral("reqTimestamp"));
    rExpire.clear();
    rErrorCode.clear();
    rCis.clear();
    rErrInt = 0;
    rNoVerdict = false;
    const QVariantList codes = jsonGetListRpl(m, QStringLiteral("codes"));
    if (codes.isEmpty())
        return;
    const QVariantMap c = codes.first().toMap();
    rCis = jsonGetStrRpl(c, QStringLiteral("cis"));
    rErrorCode = jsonGetStrRpl(c, QStringLiteral("errorCode"));
    bool num = false;
    rErrInt = rErrorCode.toInt(&num);
    // A first element without a numeric "errorCode" carries no verdict; -1
    // stands for none found.
    rNoVerdict = !num;
    if (!num || rErrInt == -1)
        rErrInt = 0;
    rBlocked = jsonGetBoolRpl(c, QStringLiteral("isBlocked"));
    rExpire = jsonGetStrRpl(c, QStringLiteral("expireDate"));
    rMrp = jsonGetStrRpl(c, QStringLiteral("mrp"));
    rSmp = jsonGetStrRpl(c, QStringLiteral("smp"));
    if (!rExpire.isEmpty()) {
        const QDateTime d = QDateTime::fromString(rExpire.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (d.isValid())
            expire = d;
        else
            rExpire.clear();
    }
    if (dbgProt)
        qDebug() << "CdnOnlTest::getCdnRplRekv:" << rCodeInt << reqId << reqTs << rCis << rErrorCode << rBlocked
                 << rExpire << rMrp << rSmp;
}

QString CdnOnlTest::getTag1265() const
{
    if (reqId.isEmpty() || reqTs.isEmpty())
        return QString();
    QString t = QStringLiteral("UUID=%1&Time=%2").arg(reqId, reqTs);
    if (!oflInst.isEmpty() && !oflVersion.isEmpty())
        t += QStringLiteral("&Inst=%1&Ver=%2").arg(oflInst, oflVersion);
    return t;
}

void CdnOnlTest::clearExpire()
{
    rExpire.clear();
    expire = now().addDays(1);
}

QDateTime CdnOnlTest::getExpireDate(bool *valid) const
{
    if (valid)
        *valid = !rExpire.isEmpty();
    return expire;
}

QByteArray CdnOnlTest::tlv1260(const QString &tag1265) const
{
    return KtnPrd::tlv1260Of(KtnPrd::tlv1260Value(tag1265));
}
