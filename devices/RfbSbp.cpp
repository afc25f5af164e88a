/*
 * Registers a dynamic QR code with the bank and asks whether it was paid, through blocking HTTP
 * exchanges. sbpOpl posts the order through getQr and reads the reply in rplGetQr; getPay and
 * waitEndPay then query the code kept in qrId. Requests meet in exchange, which waits in short
 * steps until slOtvet has stored the reply in lastReply and lastCode. init must come first, since
 * it makes the Http object and sets the base URL. getErrText builds its text from the fields the
 * last exchange left, so it belongs right after the failed call.
 */
#include "devices/RfbSbp.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <QCoreApplication>

#include "common/EscapeLookup.h"
#include "common/QtJson.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "devices/MGenerateQRCode.h"
#include "net/Http.h"

const char *const RfbSbp::TestUrl = "https://test.ecom.raiffeisen.ru/";
const char *const RfbSbp::ProdUrl = "https://e-commerce.raiffeisen.ru/";

RfbSbp::RfbSbp(QObject *parent)
    : QObject(parent), qr(new MGenerateQRCode(this))
{
}

RfbSbp::~RfbSbp() = default;

// Can be called again: the old Http object is deleted, and baseUrl and replySteps go back to their
// defaults, so a test's own values have to be set afterwards. The trace leaves the key out.
int RfbSbp::init(const QString &merchantId, const QString &k, bool t, int level)
{
    merchant = merchantId;
    key = k;
    test = t;
    msgLevel = level;
    dbg = level > 0;
    baseUrl = QString::fromLatin1(test ? TestUrl : ProdUrl);
    if (dbg)
        qDebug() << "RfbSbp::init" << merchant << (test ? "true" : "false") << msgLevel;
    replySteps = 600;
    delete http;
    http = new Http(QStringLiteral("СПБ RaifPay"), this);
    connect(http, &Http::readyRequest, this, &RfbSbp::slOtvet);
    http->setDbgProt(dbg);
    return 0;
}

QString RfbSbp::host() const
{
    return baseUrl.section(QLatin1Char('/'), 2, 2);
}

QString RfbSbp::setItem(const QString &k, const QString &value, const QString &sep)
{
    // The value is escaped, the key is not. The three texts go in by one arg call, so a "%1"
    // inside the value is left alone; chained calls would replace it.
    return QStringLiteral("\"%1\":\"%2\"%3").arg(k, stringToJsonString(value), sep);
}

QString RfbSbp::creUUID()
{
    QString u = QUuid::createUuid().toString();
    u.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return u;
}

QString RfbSbp::creExpirationDate(int hours, int minutes)
{
    QDateTime now = QDateTime::currentDateTime();
    const QDateTime at = now.addSecs(hours * 3600 + minutes * 60);
    // The offset is that of the target moment, which may lie past a clock change. For -12600
    // seconds a is 210 minutes and the text ends in -03:30.
    const int off = at.offsetFromUtc();
    const int a = qAbs(off) / 60;
    const QString offText = QStringLiteral("%1%2:%3")
                                .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(a / 60, 2, 10, QLatin1Char('0'))
                                .arg(a % 60, 2, 10, QLatin1Char('0'));
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + offText;
}

bool RfbSbp::isQrId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return form.match(id).hasMatch();
}

qint64 RfbSbp::toSumRub(const QString &amount)
{
    QString t = amount.trimmed();
    // Only an optional minus, digits and at most two decimals, with one digit at least.
    static const QRegularExpression form(QStringLiteral("^-?[0-9]*(\\.[0-9]{0,2})?$"));
    qint64 n = -1;
    if (form.match(t).hasMatch() && t.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
        // The text is padded to two decimals and the point dropped, so no floating point is
        // involved: "7" becomes 7.00 and then 700, "5." gives 500, "12.5" gives 1250.
        if (!t.contains(QLatin1Char('.')))
            t += QStringLiteral(".00");
        else if (t.endsWith(QLatin1Char('.')))
            t += QStringLiteral("00");
        else if (t.indexOf(QLatin1Char('.')) == t.size() - 2)
            t += QLatin1Char('0');
        bool ok = false;
        n = QString(t).remove(QLatin1Char('.')).toLongLong(&ok);
        // toLongLong fails on a number beyond 64 bits; a negative amount is refused as well, which
        // keeps -1 free as the error value.
        if (!ok || n < 0)
            n = -1;
    }
    qDebug() << "RfbSbp::toSumRub:" << amount << t << n;
    return n;
}

QByteArray RfbSbp::getQrBmpPayLoad(int scale)
{
    return qr->getGeneratedQRCode(payload, scale);
}

// text goes to the bank and summa is what getPay compares the bank's answer with, so both must
// name the same amount.
int RfbSbp::sbpOpl(const QString &text, qint64 summa)
{
    if (dbg)
        qDebug() << "RfbSbp::sbpOpl:" << text << summa;
    sumKop = summa;
    sumText = text;
    // An earlier payment's status and reply are dropped before the new code is registered, so they
    // cannot be taken for its own.
    paymentStatus.clear();
    jsonPay.clear();
    const int rc = getQr();
    return rc != 0 ? rc : rplGetQr();
}

void RfbSbp::restore(const QString &id, qint64 summa, const QString &load)
{
    qrId = id;
    sumKop = summa;
    payload = load;
    paymentStatus.clear();
    jsonPay.clear();
}

int RfbSbp::getQr()
{
    if (dbg)
        qDebug() << "RfbSbp::getQr:" << sumText;
    // A new order id on each call: a repeated registration makes a separate order, not a second
    // try of the same one. The expiry asked for is one hour ahead.
    order = creUUID();
    expiration = creExpirationDate(1, 0);
    const QString body = QLatin1Char('{') + setItem(QStringLiteral("qrType"), QStringLiteral("QRDynamic"), QStringLiteral(","))
                         + setItem(QStringLiteral("order"), order, QStringLiteral(","))
                         + setItem(QStringLiteral("amount"), sumText, QStringLiteral(","))
                         + setItem(QStringLiteral("sbpMerchantId"), merchant, QStringLiteral(","))
                         + setItem(QStringLiteral("qrExpirationDate"), expiration, QStringLiteral(" ")) + QLatin1Char('}');
    const int rc = post(body, QStringLiteral("api/sbp/v2/qrs"));
    if (rc == 0)
        rplQr = lastReply;
    return rc;
}

int RfbSbp::rplGetQr()
{
    if (dbg)
        qDebug() << "RfbSbp::rplGetQr:" << rplQr;
    bool ok = false;
    const QVariantMap m = QtJson::parse(rplQr, ok);
    if (dbg)
        qDebug() << "RfbSbp::rplGetQr ok:" << ok;
    qrId = jsonGetStrRpl(m, QStringLiteral("qrId"));
    qrStatus = jsonGetStrRpl(m, QStringLiteral("qrStatus"));
    qrExpirationDate = jsonGetStrRpl(m, QStringLiteral("qrExpirationDate"));
    payload = jsonGetStrRpl(m, QStringLiteral("payload"));
    qrUrl = jsonGetStrRpl(m, QStringLiteral("qrUrl"));
    subscriptionId = jsonGetStrRpl(m, QStringLiteral("subscriptionId"));
    if (dbg)
        qDebug() << "RfbSbp::rplGetQr rpl:" << qrId << qrStatus << qrExpirationDate << payload << qrUrl
                 << subscriptionId;
    // A code the payment query could not name as itself is never shown.
    if (!isQrId(qrId))
        badField = QStringLiteral("qrId");
    else if (qrStatus != QLatin1String("NEW"))
        badField = QStringLiteral("qrStatus");
    else if (payload.isEmpty())
        badField = QStringLiteral("payload");
    else if (qrUrl.isEmpty())
        badField = QStringLiteral("qrUrl");
    else
        return 0;
    // badField names the first member that failed, for getErrText. qrId and payload already hold
    // the refused reply, so callers must go by the result.
    return 7;
}

int RfbSbp::getPay()
{
    // An identity read back from the disk is checked as the bank's answer
    // was: the query names that code or goes nowhere. None at all (no code
    // registered since the start) asks about none, and is no payment.
    if (!qrId.isEmpty() && !isQrId(qrId)) {
        paymentStatus.clear();
        jsonPay.clear();
        return 3;
    }
    const int rc = get(QStringLiteral("api/sbp/v1/qr/%1/payment-info").arg(qrId), key);
    if (rc != 0)
        return rc;
    jsonPay = lastReply;
    bool ok = false;
    const QVariantMap m = QtJson::parse(jsonPay, ok);
    if (dbg)
        qDebug() << "RfbSbp::getPay ok:" << ok;
    paymentStatus = jsonGetStrRpl(m, QStringLiteral("paymentStatus"));
    payMerchant = jsonGetStrRpl(m, QStringLiteral("sbpMerchantId"));
    payAmount = toSumRub(m.value(QStringLiteral("amount")).toString());
    payQrId = jsonGetStrRpl(m, QStringLiteral("qrId"));
    if (dbg)
        qDebug() << "RfbSbp::getPay paymentStatus:" << paymentStatus;
    // The status counts only when merchant, code and sum are those of this payment; without this a
    // SUCCESS for another payment would close the receipt. A mismatch is 9, so waitEndPay goes on
    // asking.
    if (payMerchant != merchant || payQrId != qrId || payAmount != sumKop || qrId.isEmpty())
        return 9;
    if (paymentStatus == QLatin1String("SUCCESS"))
        return 0;
    if (paymentStatus == QLatin1String("DECLINED")) {
        if (dbg)
            qDebug() << "RfbSbp::getPay reply pay:" << jsonPay;
        return 8;
    }
    return 9;
}

// The first query comes after five steps of pollStepMs, not at once. Any result but 9 ends the
// loop, a lost connection (4) too.
int RfbSbp::waitEndPay()
{
    int rc;
    int sec = 0;
    do {
        for (int i = 0; i < 5; ++i) {
            WaitNoLoop w(pollStepMs);
            w.step(true);
        }
        sec += 5;
        qDebug() << "RfSbp::waitEndPay sec:" << sec;
        rc = getPay();
    } while (rc == 9);
    return rc;
}

int RfbSbp::post(const QString &body, const QString &path)
{
    if (dbg)
        qDebug() << "RfSbp::post parm method:" << body << path;
    lastMsgText.clear();
    return exchange(true, body, path, QString());
}

int RfbSbp::get(const QString &path, const QString &k)
{
    if (dbg)
        qDebug() << "RfbSbp::get method auth:" << path;
    return exchange(false, QString(), path, k);
}

int RfbSbp::exchange(bool isPost, const QString &body, const QString &path, const QString &k)
{
    inProgress = true;
    answered = false;
    lastHttpStatus = 0;
    QNetworkRequest req(QUrl(baseUrl + path));
    const QByteArray bytes = body.toUtf8();
    req.setRawHeader("Host", host().toUtf8());
    req.setRawHeader("Content-type", "application/json; charset=utf-8");
    if (isPost)
        req.setRawHeader("Content-Length", QByteArray::number(bytes.size()));
    if (!isPost && !k.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + k.toLocal8Bit());
    http->processRequest(isPost ? Http::Post : Http::Get, req, isPost ? bytes : QByteArray(), QString());
    // slOtvet sets answered during these steps. With replySteps at 600 the wait is 600 x 100 ms, a
    // minute.
    for (int i = 0; i < replySteps && !answered; ++i) {
        WaitNoLoop w(100);
        w.step(true);
    }
    if (!answered) {
        http->abort();
        if (inProgress) {
            inProgress = false;
            return 4;
        }
        return 5;
    }
    // inProgress is cleared only in this method, so false here means that another exchange ran
    // inside the wait above and finished. lastReply may then be its answer, not ours, hence 5.
    if (!inProgress)
        return 5;
    const char *tag = isPost ? "RfSbp::post" : "RfbSbp::get";
    if (dbg)
        qDebug() << tag << "err:" << lastCode << lastReply;
    inProgress = false;
    if (lastCode == 111)
        return 4;
    if (lastCode != 0)
        return isPost ? 2 : 6;
    if (dbg)
        qDebug() << tag << "otvet:" << lastCode << lastReply;
    // An error can also come as text with code 0. "HTTP ERROR" is 10 characters and a space
    // follows, so the status starts at 11: "HTTP ERROR 404" gives 404.
    const int at = lastReply.indexOf(QStringLiteral("HTTP ERROR"));
    if (at >= 0) {
        lastHttpStatus = lastReply.mid(at + 11, 3).toInt();
        return isPost ? 2 : 6;
    }
    return 0;
}

void RfbSbp::slOtvet(int code)
{
    // Reply, code and status are taken from http before delReply; answered is what lets the loop
    // in exchange go on.
    lastReply = QString::fromUtf8(http->ansRequest());
    lastCode = code;
    if (http->httpStatus() > 0)
        lastHttpStatus = http->httpStatus();
    answered = true;
    http->delReply();
}

// Not a plain lookup: through lastMsg each call writes to the log and adds a line to lastMsgText,
// so call it once for a result.
QString RfbSbp::getErrText(int code)
{
    QString text;
    switch (code) {
    case 2:
    case 6:
        // lastReply goes in last because chained arg calls search the text already put in: a "%2"
        // inside the reply would otherwise be replaced.
        text = QStringLiteral("%1. Ошибка запроса к серверу %2. %3.")
                   .arg(code == 2 ? QStringLiteral("POST") : QStringLiteral("GET"))
                   .arg(lastHttpStatus > 0 ? lastHttpStatus : lastCode)
                   .arg(lastReply);
        break;
    case 3:
        text = QStringLiteral("Идентификатор QR-кода не похож на выданный банком. Запрос оплаты не отправлен.");
        break;
    case 4:
        text = QStringLiteral("Нет связи с сервером. Проверьте настройки обмена.");
        break;
    case 5:
        text = QStringLiteral("Обмен отменён оператором.");
        break;
    case 7:
        text = QStringLiteral("Регистрация QR. Ошибка поля %1.").arg(badField);
        break;
    case 8:
        text = QStringLiteral("Платёж отклонен");
        break;
    case 9:
        // No answer about the payment at all (a wait of 0 seconds).
        text = paymentStatus.isEmpty() && jsonPay.isEmpty() ? QStringLiteral("Оплата не подтверждена банком.")
                                                            : QStringLiteral("Статус %1.").arg(paymentStatus);
        break;
    default:
        text = QStringLiteral("Ошибка при оплате по СБП №%1").arg(code);
        break;
    }
    lastMsg(code, text);
    return text;
}

void RfbSbp::lastMsg(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(QStringLiteral("RfbSbp. ") + text);
    else
        SysLog::logText(QStringLiteral("RfbSbp. ") + text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}
