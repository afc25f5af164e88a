#ifndef Z7_DEVICES_RFBSBP_H
#define Z7_DEVICES_RFBSBP_H

#include <QByteArray>
#include <QObject>
#include <QString>

class Http;
class MGenerateQRCode;

// The client of the bank's SBP QR API (RaifPay) over HTTPS with JSON:
// registers a dynamic QR code for a sum and asks for the payment of the
// registered code. Results: 0 success; 2 the registration was answered with
// an error; 4 no connection or no reply in time; 5 the exchange was ended
// by another; 6 the payment query was answered with an error; 7 a wrong
// member of the registration reply; 8 declined; 9 not paid (yet), or a
// reply about another payment; 3 the registered code's identity is none the
// bank gives, so the payment query is not sent.
class RfbSbp : public QObject
{
    Q_OBJECT
public:
    RfbSbp(QObject *parent = nullptr);
    ~RfbSbp() override;

    [[nodiscard]] int init(const QString &merchantId, const QString &key, bool test, int msgLevel);
    // Registers a QR code for the sum (text "123.45" and kopecks).
    [[nodiscard]] int sbpOpl(const QString &sumText, qint64 summa);
    // One payment query of the registered QR code.
    [[nodiscard]] int getPay();
    // Queries every five seconds while the payment is not made.
    [[nodiscard]] int waitEndPay();
    // The code registered before a restart, to be asked about again: its
    // identity, sum and payload (empty when not known); the last payment
    // reply forgotten.
    void restore(const QString &id, qint64 summa, const QString &load);

    QString getPayLoad() const { return payload; }
    QString getQrUrl() const { return qrUrl; }
    QString getQrId() const { return qrId; }
    QByteArray getQrBmpPayLoad(int scale);
    QString getPaymentStatus() const { return paymentStatus; }
    QString getJsonPay() const { return jsonPay; }
    QString getErrText(int code);
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return lastMsgText; }

    [[nodiscard]] int post(const QString &body, const QString &path);
    [[nodiscard]] int get(const QString &path, const QString &key);
    [[nodiscard]] int getQr();
    [[nodiscard]] int rplGetQr();
    static QString creUUID();
    // The local time plus hours and minutes, with the terminal's own UTC
    // offset: "yyyy-MM-ddTHH:mm:ss+hh:mm".
    static QString creExpirationDate(int hours, int minutes);
    // Kopecks of an amount text, in 64 bits; -1 when it is no amount of at
    // most two decimals or does not fit.
    [[nodiscard]] static qint64 toSumRub(const QString &amount);
    static QString setItem(const QString &key, const QString &value, const QString &sep);
    // Whether a text is a code's identity of the bank's form: 1 to 64 Latin
    // letters, digits, "-" and "_". The identity is a peer's word that goes
    // into the payment query's path, where "/", "?", "#", "%" or ".." would
    // name another resource of the bank's.
    static bool isQrId(const QString &id);

    // The bank's endpoints; tests put a loopback base URL here after init.
    static const char *const TestUrl;
    static const char *const ProdUrl;
    QString baseUrl;
    // The wait for a reply in steps of 100 ms (60 s).
    int replySteps = 600;
    // One second of the five between the queries of waitEndPay.
    int pollStepMs = 1000;
    // The registered QR code (restored by the owner after a restart).
    QString qrId;
    QString order;
    qint64 sumKop = 0;

public slots:
    void slOtvet(int code);

private:
    [[nodiscard]] int exchange(bool isPost, const QString &body, const QString &path, const QString &key);
    QString host() const;

    QString merchant, key;
    bool test = false, dbg = false;
    int msgLevel = 0;
    QString sumText, expiration;
    QString qrStatus, qrExpirationDate, payload, qrUrl, subscriptionId, rplQr;
    QString paymentStatus, payMerchant, payQrId, jsonPay;
    qint64 payAmount = 0;
    QString lastReply, badField, lastMsgText;
    int lastCode = 0, lastHttpStatus = 0;
    bool answered = false, inProgress = false;
    Http *http = nullptr;
    MGenerateQRCode *qr;
};

#endif
