// The outside mark-check service at the desk's receipts: the receipt hooks
// and the promo code asked for at the total, over one HTTP POST at a time.

#include "marking/DomNom1.h"

#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "journal/JrnCurCh.h"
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
    chek->itgReport();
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
    if (http->abortIfTmt(&answered)) {
        addMsg(1, QStringLiteral("CDN. ") + reqTag + QStringLiteral(" Нет связи с сервером. Проверьте настройки."));
        return 1;
    }
    if (otvCode == 111) {
        addMsg(111, reqTag + QStringLiteral(" Нет связи с сервером. Сервер не работает или неверные настройки."));
        return 1;
    }
    // The server's error status, as the answer's status line or as an
    // error page's text.
    const int at = otvText.indexOf(QStringLiteral("HTTP ERROR"));
    QString st = otvStatus >= 400 ? QString::number(otvStatus) : QString();
    if (st.isEmpty() && at >= 0)
        st = otvText.mid(at + 11, 3);
    if (otvCode != 0 && st.isEmpty()) {
        addMsg(otvCode, reqTag + QLatin1Char(' ') + otvText);
        return 1;
    }
    if (!st.isEmpty()) {
        const int status = st.toInt();
        if (status == 400)
            addMsg(400, reqTag + QStringLiteral(" Ошибка формата запроса"));
        else if (status == 409)
            addMsg(409, reqTag + QStringLiteral(" Задание с таким uuid уже есть на сервере"));
        else
            addMsg(status == 0 ? 1 : status, reqTag + QStringLiteral(" Ошибка запроса к серверу %1").arg(st));
        return 1;
    }
    return 0;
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
    const int ok = otvText.indexOf(QStringLiteral("OK"));
    if (ok < 0)
        return 1;
    const QString code = otvText.mid(ok + 2).trimmed();
    if (code.isEmpty())
        return 1;
    if (promo)
        *promo = code;
    return 0;
}
