// The keg side of the check object: the keg connection table read at
// start-up, the CONNECT_TAP document sent to the marking authority's
// document interface and judged, and the options the keg dialog reads.

#include "CdnEnv.h"

#include "marking/KtnPrd.h"
#include "support/DebugLog.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using z7test::CdnEnv;

namespace {

class KegSide : public CdnEnv
{
protected:
    void SetUp() override
    {
        CdnEnv::SetUp();
        QString err;
        ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/ktnkeg.xml"), &err)) << err.toStdString();
    }
    QString kegTable(const QMap<QString, QString> &values)
    {
        return table(QStringLiteral("Кеги пива:подключение"), values);
    }
    QMap<QString, QString> kegSettings(const QString &mode, const QString &url)
    {
        return {{QStringLiteral("режим уведомления"), mode},
                {QStringLiteral("продуктивный URL"), url},
                {QStringLiteral("token"), QStringLiteral("keg-bearer-7")},
                {QStringLiteral("таймаут(мс)"), QStringLiteral("3000")}};
    }
    static QString doc() { return QStringLiteral("{\"kegs\":[{\"cis\":\"0104600000000505215abc\x1d\x39\x33xyz\"}],\"кран\":\"№1\"}"); }
};

TEST_F(KegSide, TheDocumentGoesBase64InTheExactBodyWithTheBearerToken)
{
    nettest::Responder r;
    r.answer = z7test::jsonAnswer("{\"id\":\"ok\"}");
    const QString fn = kegTable(kegSettings(QStringLiteral("продуктивный"), base(r)));
    auto c = make(0);
    ASSERT_EQ(c->initKeg(), 0);
    EXPECT_TRUE(c->isKegPodkl());
    EXPECT_EQ(c->kegDocIntReg, 3);
    EXPECT_EQ(c->kegDocStrReg, QStringLiteral("продуктивный"));
    // The token's table is the owner's only.
    EXPECT_EQ(QFileInfo(srabPath + fn).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    z7test::DebugLog log;
    ASSERT_EQ(c->podklKegMarka(doc()), 0);
    ASSERT_EQ(r.requests.size(), 1);
    EXPECT_TRUE(r.request.startsWith("POST /api/v4/true-api/lk/documents/create?pg=beer HTTP/1.1"))
        << r.request.left(80).toStdString();
    EXPECT_EQ(z7test::headerValue(r.request, "Authorization"), QByteArray("Bearer keg-bearer-7"));
    const QByteArray body = z7test::bodyOf(r.request);
    const QByteArray b64 = doc().toUtf8().toBase64();
    EXPECT_EQ(body, "{ \"document_format\":\"MANUAL\",\"product_document\":\"" + b64 + "\",\"type\":\"CONNECT_TAP\"}");
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(o.value(QStringLiteral("product_document")).toString().toLatin1())),
              doc());
    // The token never stands in the log.
    EXPECT_FALSE(log.has(QStringLiteral("keg-bearer-7")));
}

TEST_F(KegSide, ModesAndFailures)
{
    // "отладочный" sends nothing and answers 0.
    nettest::Responder r;
    r.answer = z7test::jsonAnswer("{}");
    kegTable(kegSettings(QStringLiteral("отладочный"), base(r)));
    auto c = make(0);
    ASSERT_EQ(c->initKeg(), 0);
    EXPECT_EQ(c->kegDocIntReg, 4);
    EXPECT_EQ(c->podklKegMarka(doc()), 0);
    EXPECT_TRUE(r.requests.isEmpty());

    // An error page with status 400 in the body.
    nettest::Responder bad;
    bad.answer = z7test::jsonAnswer("<html>HTTP ERROR 400 Bad Request</html>");
    kegTable(kegSettings(QStringLiteral("продуктивный"), base(bad)));
    c = make(0);
    ASSERT_EQ(c->initKeg(), 0);
    EXPECT_EQ(c->podklKegMarka(doc()), 1);
    EXPECT_EQ(c->getLastText(), QStringLiteral("KEG. 1 Ошибка формата запроса"));

    // "тестовый" with an empty test URL: off, even with a production URL.
    kegTable({{QStringLiteral("режим уведомления"), QStringLiteral("тестовый")},
              {QStringLiteral("тестовый URL"), QString()},
              {QStringLiteral("продуктивный URL"), base(bad)},
              {QStringLiteral("token"), QStringLiteral("t")}});
    c = make(0);
    EXPECT_EQ(c->initKeg(), 301);
    EXPECT_FALSE(c->isKegPodkl());
    // Nothing goes out with the side off: the program error, result 1.
    EXPECT_EQ(c->podklKegMarka(doc()), 1);
    EXPECT_EQ(c->getLastText(), QStringLiteral("KEG. 1 Ошибка программы. Нет url."));
    EXPECT_EQ(bad.requests.size(), 1);

    // No token: off as well; channel 1 has no keg table at all.
    kegTable(kegSettings(QStringLiteral("продуктивный"), base(bad)));
    ASSERT_TRUE(fk.setReprToFile(c->kegPodklFn, 0, QStringLiteral("token"), QString()));
    EXPECT_EQ(make(0)->initKeg(), 301);
    auto c1 = make(1);
    EXPECT_EQ(c1->initKeg(), 301);
    EXPECT_TRUE(c1->kegPodklFn.isEmpty());
    EXPECT_FALSE(c1->ifKegPodklOpt(QStringLiteral("истёк срок годности"), QStringLiteral("выдать ошибку")));
}

TEST_F(KegSide, AnOptionIsTrueOnlyForTheValueChosen)
{
    const QString opt = QStringLiteral("истёк срок годности");
    kegTable({{opt, QStringLiteral("выдать ошибку")}});
    auto c = make(0);
    ASSERT_EQ(c->initKeg(), 301) << "no URL and no token: the connection is off, its options are read";
    EXPECT_FALSE(c->ifKegPodklOpt(opt, QStringLiteral("подключить")));
    EXPECT_TRUE(c->ifKegPodklOpt(opt, QStringLiteral("выдать ошибку")));
    ASSERT_TRUE(fk.setReprToFile(c->kegPodklFn, 0, opt, QStringLiteral("подключить")));
    EXPECT_TRUE(c->ifKegPodklOpt(opt, QStringLiteral("подключить")));
    EXPECT_FALSE(c->ifKegPodklOpt(opt, QStringLiteral("подключ")));
}

} // namespace

namespace {

// The marking module passes the document to the selected channel; a failure
// comes back with the channel's reason.
TEST_F(KegSide, TheMarkingModuleSendsThroughTheSelectedChannel)
{
    nettest::Responder r;
    r.queue << z7test::jsonAnswer("{}") << z7test::jsonAnswer("HTTP ERROR 409 Conflict");
    kegTable(kegSettings(QStringLiteral("продуктивный"), base(r)));
    KtnPrd k;
    k.setCdn(0);
    EXPECT_EQ(k.podklKegMarka(doc()).code, 301);   // no channel object
    auto *c = new CdnOnlTest(0, &k);
    ASSERT_EQ(c->initKeg(), 0);
    k.cdnOnl0 = c;
    EXPECT_EQ(k.getKegDocIntReg(), 3);
    EXPECT_EQ(k.getKegDocStrReg(), QStringLiteral("продуктивный"));
    const TypeKtnRez ok = k.podklKegMarka(doc());
    EXPECT_EQ(ok.code, 0);
    EXPECT_TRUE(ok.text.isEmpty());
    const TypeKtnRez bad = k.podklKegMarka(doc());
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.text, QStringLiteral("KEG. 2 Задание с таким uuid уже есть на сервере"));
    EXPECT_EQ(r.requests.size(), 2);
    k.setCdn(1);   // channel 1 has no object here
    EXPECT_EQ(k.podklKegMarka(doc()).code, 301);
    EXPECT_EQ(r.requests.size(), 2);
}

} // namespace
