/*
 * Sends requests through Http to loopback peers and checks the status and answer that come back
 * with readyRequest. Call starts one request, runs the event loop until its handler has stored the
 * result or the wait is over, and then calls abortIfTmt. The peers live in the same thread as the
 * client, so both sides advance only while that loop runs. Among them are a scripted responder, a
 * closed port and a TLS server. The last test sends nothing and looks at the log and at generated
 * strings.
 */
#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "net/Http.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QUrl>

using namespace nettest;

namespace {

// One request the way the service clients make it: start, wait for the
// flag in 100 ms steps up to waitMs, then abortIfTmt.
struct Call {
    // The handler holds this, so the Call has to exist whenever http may emit. The tests declare
    // it after its Http.
    explicit Call(Http &h) : http(h)
    {
        QObject::connect(&http, &Http::readyRequest, [this](int st) {
            status = st;
            // The answer is copied out before delReply lets the reply go.
            answer = http.ansRequest();
            done = true;
            http.delReply();
        });
    }
    // done is not reset here, so a Call serves one request: on a second run the wait would end at
    // once with the old result.
    bool run(int method, const QUrl &url, const QByteArray &body, int waitMs = 3000)
    {
        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        http.processRequest(method, req, body, "t");
        spin([this]() { return done; }, waitMs);
        return http.abortIfTmt(&done);
    }
    Http &http;
    bool done = false;
    // Stays -1 when no signal came, which tells that apart from 0 for success.
    int status = -1;
    QByteArray answer;
};

} // namespace

TEST(HttpTest, AnswersByStatusConvention)
{
    // status is what readyRequest should carry: 0 for a 200, otherwise Qt's network error number
    // and not the HTTP code, so a 409 arrives as 206.
    struct Case { int code; QByteArray reason; QByteArray body; int status; };
    const Case cases[] = {
        {200, "OK", "", 0},
        {200, "OK", "{\"ok\":1}", 0},
        {400, "Bad Request", "bad field", int(QNetworkReply::ProtocolInvalidOperationError)},
        {409, "Conflict", "HTTP ERROR 409 duplicate", int(QNetworkReply::ContentConflictError)},
    };
    for (const Case &c : cases) {
        Responder r;
        r.answer = httpAnswer(c.code, c.reason, c.body);
        Http http("jrn");
        Call call(http);
        EXPECT_FALSE(call.run(Http::Post, r.url("/put"), "line1\nline2"));
        ASSERT_TRUE(call.done) << c.code;
        EXPECT_EQ(call.status, c.status) << c.code;
        EXPECT_TRUE(r.request.startsWith("POST /put HTTP/1.1"));
        EXPECT_TRUE(r.request.endsWith("line1\nline2"));
        if (c.code == 200) {
            // An empty body with 200 is handed on as "***", any other body unchanged.
            EXPECT_EQ(call.answer, c.body.isEmpty() ? QByteArray("***") : c.body);
        } else {
            // the error text, then the server's body
            EXPECT_TRUE(call.answer.endsWith(c.body)) << call.answer.constData();
            // Being longer than the body proves that text stands before it: "bad field" has 9
            // bytes, so the answer needs at least 10.
            EXPECT_GT(call.answer.size(), c.body.size());
        }
    }
}

TEST(HttpTest, RefusedPortGives111)
{
    Http http("x");
    Call call(http);
    QUrl url(closedUrl() + "/");
    EXPECT_FALSE(call.run(Http::Get, url, QByteArray()));
    // 111 also comes back for an aborted request and a failed TLS handshake in the tests below, so
    // it does not tell the causes apart.
    EXPECT_EQ(call.status, 111);
    EXPECT_FALSE(call.answer.isEmpty());
}

TEST(HttpTest, SilentServerEndedByAbortIfTmt)
{
    Responder r; // never answers
    Http http("x");
    Call call(http);
    QElapsedTimer t;
    t.start();
    // The wait gives up after 200 ms and abortIfTmt then ends the request. The limit of 1400
    // leaves 1200 ms for that.
    call.run(Http::Post, r.url(), "data", 200);
    EXPECT_LT(t.elapsed(), 1400);
    EXPECT_TRUE(call.done) << "the abort ends the request";
    EXPECT_EQ(call.status, 111);

    // a flag already set costs nothing and aborts nothing
    bool answered = true;
    t.restart();
    EXPECT_FALSE(http.abortIfTmt(&answered));
    EXPECT_LT(t.elapsed(), 50);
}

namespace {

// TLS server with the self-signed certificate of the fixtures.
class TlsServer : public QTcpServer
{
public:
    // Port 0 lets the system choose a free one. A fixture that cannot be read leaves a null
    // certificate, which the test asserts against first.
    TlsServer()
    {
        QFile c(dataDir() + "/http_tls/cert.pem");
        QFile k(dataDir() + "/http_tls/key.pem");
        c.open(QIODevice::ReadOnly);
        k.open(QIODevice::ReadOnly);
        cert = QSslCertificate(c.readAll(), QSsl::Pem);
        key = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }
    QSslCertificate cert;
    QSslKey key;

protected:
    // Overridden because the base class would create a plain socket. Certificate and key must be
    // set before encryption starts. readyRead brings decrypted data, so "secret" is written only
    // after a finished handshake, that is, to a client that accepted the certificate.
    void incomingConnection(qintptr fd) override
    {
        auto *s = new QSslSocket(this);
        s->setSocketDescriptor(fd);
        s->setLocalCertificate(cert);
        s->setPrivateKey(key);
        QObject::connect(s, &QSslSocket::readyRead, [s]() {
            s->readAll();
            s->write(httpAnswer(200, "OK", "secret"));
        });
        s->startServerEncryption();
    }
};

} // namespace

TEST(HttpTest, HttpsWithSelfSignedCertificateFails)
{
    TlsServer tls;
    ASSERT_FALSE(tls.cert.isNull());
    LogCapture log;
    Http http("sbp");
    Call call(http);
    EXPECT_FALSE(call.run(Http::Get, QUrl(QString("https://127.0.0.1:%1/").arg(tls.serverPort())), QByteArray()));
    EXPECT_EQ(call.status, 111);
    EXPECT_NE(call.answer, QByteArray("secret"));
    // The logged name joins "sbp" from the constructor with the "t" that run passes along.
    EXPECT_TRUE(log.has("Http::sslErrors: \"sbpt\"")) << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(log.has("One or more SSL errors has occurred: "));
}

TEST(HttpTest, ProxyPasswordIsNotLoggedAndRandomStrings)
{
    // Installed before Http is made, so messages from its constructor and from setProxy are caught
    // as well.
    LogCapture log;
    Http http("p");
    http.setProxy("127.0.0.1", closedPort(), "user", "pr0xyPass");
    http.setDbgProt(false);
    EXPECT_FALSE(log.lines().join('\n').contains("pr0xyPass"));
    // Finding a line that must be there shows the capture works, which gives the missing password
    // its meaning.
    EXPECT_TRUE(log.has("Http::setDbg: \"p\" false"));
    const QString s = http.genRandStr(30);
    EXPECT_EQ(s.size(), 30);
    EXPECT_FALSE(s.contains('0'));
    EXPECT_TRUE(QRegExp("[1-9A-F]+").exactMatch(s));
}
