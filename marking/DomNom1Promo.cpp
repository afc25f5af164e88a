// The outside mark-check service at the desk's receipts: the receipt hooks
// and the promo code asked for at the total, over one HTTP POST at a time.

#include "marking/DomNom1.h"

#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "journal/JrnCurCh.h"
#include "marking/CdnOnlTest.h"
#include "net/Http.h"

#include <QDebug>
#include <QNetworkRequest>
#include <QUrl>

void DomNom1::begCheck()
{
    newChek = true;
}

void DomNom1::chekRpt(JrnCurCh *chek)
{
    if (!chek)
        return;
    chek->itgRegs();
    if (chek->chekType != 2)
        return;
    localPoisk = false;
    newChek = false;
}

void DomNom1::slOtvetHttp(int code)
{
    otvCode = code;
    otvText = http ? QString::fromUtf8(http->ansRequest()) : QString();
    otvStatus = http ? http->httpStatus() : 0;
    answered = true;
    if (dbg)
        qDebug() << "DomNom1::slOtvetHttp:" << reqTag << otvText << code;
    if (http)
        http->delReply();
}

int DomNom1::post(const QString &body)
{
    if (!http) {
        http = new Http(QStringLiteral("DomNom1_"), this);
        http->setDbgProt(dbg);
        connect(http, &Http::readyRequest, this, &DomNom1::slOtvetHttp);
    }
    reqTag = QString::number(++reqCount);
    if (dbg)
        qDebug() << "DomNom1::post:" << url << url.section(QLatin1Char('/'), 2, 2);
    answered = false;
    otvCode = 0;
    otvText.clear();
    const QByteArray data = body.toUtf8();
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", url.section(QLatin1Char('/'), 2, 2).toUtf8());
    req.setRawHeader("Content-type", "json; charset=UTF-8");
    req.setRawHeader("Content-Length", QByteArray::number(data.size()));
    http->processRequest(Http::Post, req, data, reqTag);
    WaitNoLoop wait(100);
    for (int i = 0; i < timeoutSec * 10 && !answered; ++i)
        wait.step(true);
    const int rc = http->abortIfTmt(&answered) ? 1 : 0;
    // An answer with an HTTP error status keeps the status as its code.
    const bool isHttp = otvCode != 0 && otvStatus >= 400;
    return CdnOnlTest::judgeAnswer(rc, isHttp ? otvStatus : otvCode, isHttp, otvText,
                                   {QStringLiteral("CDN. ") + reqTag, reqTag, reqTag}, true,
                                   [this](int level, const QString &t) { addMsg(level, t); }, nullptr);
}

int DomNom1::getPromo(const QString &summa, const QString &chekNom, const QString &kkm, QString *promo)
{
    if (refused()) {
        if (promo)
            promo->clear();
        return 1;
    }
    // Without a service address there is nobody to ask.
    if (url.isEmpty()) {
        if (promo)
            promo->clear();
        addMsg(1, QStringLiteral("Не задан URL сервера"));
        return 1;
    }
    const QString body = QStringLiteral("{\"token\":\"%1\", \"kkm\":%2, \"summ\":\"%3\", \"cheque\":\"%4\", \"action\":\"%5\" }")
                             .arg(token, kkm, summa, chekNom, QStringLiteral("getpromo"));
    const int rc = post(body);
    if (promo)
        promo->clear();
    if (rc != 0)
        return 1;
    // Only an OK reply carries a code: "OK", leading blanks aside, then a blank
    // or the end; a refusal that merely holds the letters gives none.
    const QString reply = otvText.trimmed();
    if (!reply.startsWith(QLatin1String("OK")) || (reply.size() > 2 && !reply.at(2).isSpace()))
        return 1;
    const QString code = reply.mid(2).trimmed();
    if (code.isEmpty())
        return 1;
    if (promo)
        *promo = code;
    return 0;
}
