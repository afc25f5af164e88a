/*
 * Runs MDownloadFunction against small HTTP and HTTPS servers living in the same thread. A test
 * gives the peer a handler, starts a download into a temporary folder and spins an event loop
 * until downloadFinished, since client and server both need that loop to make progress. The checks
 * then cover the result code and text, the requests the peer recorded and the files left in the
 * folder. A download that fails must leave the former target as it was and no temporary file
 * beside it.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/TestFiles.h"

#include "MDownloadFunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// One request as the peer saw it.
struct Request
{
    QByteArray path;
    QByteArray head; // request line and headers
};

// An HTTP peer on a loopback address, plain or with the self-signed
// certificate of the fixtures; each request is answered by the handler,
// which writes to the socket (or leaves it waiting).
class HttpPeer : public QTcpServer
{
public:
    explicit HttpPeer(const QHostAddress &address = QHostAddress::LocalHost, bool tls = false)
        : tls(tls)
    {
        if (tls) {
            cert = QSslCertificate(z7test::fixture("http_tls", "cert.pem"), QSsl::Pem);
            key = QSslKey(z7test::fixture("http_tls", "key.pem"), QSsl::Rsa, QSsl::Pem);
        }
        // Port 0 lets the system pick a free one, so url() has to ask for the port after this
        // call.
        listen(address, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("%1://%2:%3%4")
            .arg(tls ? "https" : "http", serverAddress().toString())
            .arg(serverPort())
            .arg(path);
    }
    // Extra headers must each end with their own line break, because Content-Length is appended
    // straight after them. The connection is closed after one answer, so a redirection arrives as
    // a new connection.
    static QByteArray answer(int code, const QByteArray &reason, const QByteArray &body,
                             const QByteArray &headers = QByteArray())
    {
        return "HTTP/1.1 " + QByteArray::number(code) + " " + reason + "\r\n" + headers
               + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static void reply(QTcpSocket *s, const QByteArray &bytes)
    {
        s->write(bytes);
        // Pending bytes are still sent before the socket closes, so the write needs no waiting.
        s->disconnectFromHost();
    }

    // Left empty, it makes the peer accept and record requests but never answer them.
    std::function<void(QTcpSocket *, const Request &)> handler;
    QList<Request> requests;
    bool tls;
    QSslCertificate cert;
    QSslKey key;

protected:
    // Replaces the server's own handling of connections, so nothing is queued as pending. The
    // sockets are children of the server and are freed with it at the latest.
    void incomingConnection(qintptr fd) override
    {
        QTcpSocket *s;
        if (tls) {
            auto *ssl = new QSslSocket(this);
            ssl->setSocketDescriptor(fd);
            // The certificate and the key must be in place before encryption starts, as the
            // handshake uses them.
            ssl->setLocalCertificate(cert);
            ssl->setPrivateKey(key);
            ssl->startServerEncryption();
            s = ssl;
        } else {
            s = new QTcpSocket(this);
            s->setSocketDescriptor(fd);
        }
        // Shared with the lambda below, so the buffer lives as long as the connection that fills
        // it.
        auto buf = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buf]() {
            *buf += s->readAll();
            // A request may arrive in pieces; nothing is handled until the blank line that ends
            // its headers is there.
            const int end = buf->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            r.head = buf->left(end);
            // The second word of the request line: GET /a HTTP/1.1 gives /a. A malformed line
            // gives an empty path.
            r.path = r.head.split(' ').value(1);
            buf->clear();
            requests << r;
            if (handler)
                handler(s, r);
        });
    }
};

// A download of one test: the target in a temporary folder.
struct Download : public ::testing::Test
{
    QString target() const { return dir.path() + "/update.bin"; }
    // The files of the folder: a failed download leaves no temporary file.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // Runs the download to its end.
    void run(const QString &address)
    {
        d.saveFileName = target();
        // The members are destroyed in reverse order of declaration, so the download goes before
        // the peer and the folder it uses.
        QEventLoop loop;
        QObject::connect(&d, &MDownloadFunction::downloadFinished, &loop, &QEventLoop::quit);
        // A guard against hanging: after ten seconds the loop ends, and the check of fFinished
        // below fails the test.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        d.startDownloadFile(QUrl(address));
        // A download refused at once has already signalled its end, and a quit sent before exec()
        // is lost; without this test the loop would sit out the ten seconds.
        if (!d.fFinished)
            loop.exec();
        // In a helper this assertion leaves only run() itself; the calling test goes on.
        ASSERT_TRUE(d.fFinished);
    }

    QTemporaryDir dir;
    HttpPeer peer;
    MDownloadFunction d;
};

} // namespace

TEST_F(Download, FileIsWrittenAndRedirectionsFollowed)
{
    peer.handler = [](QTcpSocket *s, const Request &r) {
        if (r.path == "/a")
            HttpPeer::reply(s, HttpPeer::answer(302, "Found", "", "Location: /b\r\n"));
        else if (r.path == "/b")
            HttpPeer::reply(s, HttpPeer::answer(301, "Moved", "", "Location: /files/update.bin\r\n"));
        else
            HttpPeer::reply(s, HttpPeer::answer(200, "OK", "NEW DATA"));
    };
    // Keeps the last count reported, which must be the 8 bytes of the final body.
    qint64 progress = 0;
    QObject::connect(&d, &MDownloadFunction::dataReadProgress, [&progress](qint64 read, qint64) { progress = read; });
    run(peer.url("/a"));
    EXPECT_EQ(d.resultCode, 0);
    EXPECT_EQ(d.resultText, QString("Download success"));
    EXPECT_EQ(z7test::readBytes(target()), QByteArray("NEW DATA"));
    EXPECT_EQ(progress, 8);
    // One request for /a, one for /b and one for the file itself.
    EXPECT_EQ(peer.requests.size(), 3);
    EXPECT_EQ(files(), QStringList{"update.bin"});
}

TEST_F(Download, FailuresLeaveTheOldFileAndNoTemporaryOne)
{
    z7test::writeBytes(target(), "GOOD OLD FILE");
    struct Case
    {
        const char *path;
        bool follow;
        int code;
        const char *text;
    };
    // In the case of /dir/ the handler sends nothing, so that failure has to come from the address
    // alone and not from an answer.
    const Case cases[] = {
        {"/missing.bin", true, -5, "(code: 404)."},
        {"/moved.bin", false, -6, "(code: 302)."},
        {"/dir/", true, -6, "Bad file name in URL"},
        // a redirection off the web: the server does not choose a local file
        {"/local.bin", true, -6, "(code: 302)."},
        {"/r0", true, -6, "(code: 302)."}, // the eleventh redirection
    };
    // The file exists and can be read, so the old content surviving in the target shows that the
    // redirection to it was refused and not merely failed.
    const QString secret = dir.path() + "/secret.txt";
    ASSERT_TRUE(z7test::writeBytes(secret, "NOT FOR THE SERVER"));
    peer.handler = [secret](QTcpSocket *s, const Request &r) {
        if (r.path == "/missing.bin") {
            HttpPeer::reply(s, HttpPeer::answer(404, "Not Found", "nothing here"));
        } else if (r.path == "/moved.bin") {
            HttpPeer::reply(s, HttpPeer::answer(302, "Found", "", "Location: /update.bin\r\n"));
        } else if (r.path == "/local.bin") {
            HttpPeer::reply(s, HttpPeer::answer(302, "Found", "",
                                                "Location: " + QUrl::fromLocalFile(secret).toEncoded() + "\r\n"));
        } else if (r.path.startsWith("/r")) {
            // Each numbered path leads to the next, /r0 to /r1 and so on without end, so only the
            // limit of the client stops the chain.
            const int n = r.path.mid(2).toInt();
            HttpPeer::reply(s, HttpPeer::answer(302, "Found", "", "Location: /r" + QByteArray::number(n + 1) + "\r\n"));
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        d.fFollowRedirects = c.follow;
        // Cleared for each case, so the count after the loop belongs to the last one.
        peer.requests.clear();
        run(peer.url(c.path));
        EXPECT_EQ(d.resultCode, c.code);
        EXPECT_TRUE(d.resultText.endsWith(c.text)) << qPrintable(d.resultText);
        EXPECT_EQ(z7test::readBytes(target()), QByteArray("GOOD OLD FILE"));
        EXPECT_EQ(files(), (QStringList{"secret.txt", "update.bin"}));
    }
    // /r0 to /r10 are asked for; the answer to /r10 is the eleventh redirection and is not
    // followed.
    EXPECT_EQ(peer.requests.size(), 11);

    d.saveFileName = dir.path() + "/no/such/folder/update.bin";
    d.startDownloadFile(QUrl(peer.url("/update.bin")));
    // The result is read without running an event loop: a target that cannot be created is
    // reported before startDownloadFile returns.
    EXPECT_EQ(d.resultCode, -4);
    EXPECT_TRUE(d.resultText.startsWith("Unable to save the file")) << qPrintable(d.resultText);
}

TEST_F(Download, TenRedirectionsAreFollowed)
{
    peer.handler = [](QTcpSocket *s, const Request &r) {
        // The other side of the limit: /r0 to /r9 redirect and /r10 delivers the file, ten
        // redirections in all.
        const int n = r.path.mid(2).toInt();
        if (n < 10)
            HttpPeer::reply(s, HttpPeer::answer(307, "Temporary", "", "Location: /r" + QByteArray::number(n + 1) + "\r\n"));
        else
            HttpPeer::reply(s, HttpPeer::answer(200, "OK", "after ten"));
    };
    run(peer.url("/r0"));
    EXPECT_EQ(d.resultCode, 0);
    EXPECT_EQ(z7test::readBytes(target()), QByteArray("after ten"));
}

TEST_F(Download, CredentialsGoOnlyToTheAddressFirstAsked)
{
    // A second loopback address counts as another host, although it is the same machine.
    HttpPeer other(QHostAddress("127.0.0.2"));
    ASSERT_TRUE(other.isListening());
    const QByteArray basic = "Authorization: Basic " + QByteArray("till:s3cret").toBase64();
    // Builds a handler that gives out the body only to a request carrying the expected header and
    // otherwise asks for credentials.
    const auto guarded = [basic](const QByteArray &body) {
        return [basic, body](QTcpSocket *s, const Request &r) {
            if (r.head.contains(basic))
                HttpPeer::reply(s, HttpPeer::answer(200, "OK", body));
            else
                HttpPeer::reply(s, HttpPeer::answer(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"till\"\r\n"));
        };
    };
    peer.handler = [&](QTcpSocket *s, const Request &r) {
        if (r.path == "/away.bin")
            HttpPeer::reply(s, HttpPeer::answer(302, "Found", "", "Location: " + other.url("/update.bin").toLatin1() + "\r\n"));
        else
            guarded("PRIVATE")(s, r);
    };
    other.handler = guarded("ELSEWHERE");
    d.userName = "till";
    d.password = "s3cret";
    run(peer.url("/update.bin"));
    EXPECT_EQ(d.resultCode, 0) << qPrintable(d.resultText);
    EXPECT_EQ(z7test::readBytes(target()), QByteArray("PRIVATE"));
    // The first request goes without credentials and is answered with 401; only the second one
    // carries them.
    ASSERT_EQ(peer.requests.size(), 2);
    EXPECT_TRUE(peer.requests.at(1).head.contains(basic));

    run(peer.url("/away.bin"));
    // The other host also asks for credentials, gets none and so its 401 ends the download as an
    // error.
    EXPECT_EQ(d.resultCode, -5) << qPrintable(d.resultText);
    ASSERT_FALSE(other.requests.isEmpty());
    for (const Request &r : other.requests)
        EXPECT_FALSE(r.head.contains("Authorization")) << r.head.constData();
    EXPECT_EQ(z7test::readBytes(target()), QByteArray("PRIVATE"));
}

TEST_F(Download, CancelInTheMiddleLeavesNoPartialFile)
{
    // Announces 100000 bytes, sends 1000 and keeps the connection open, so the download cannot
    // finish by itself.
    peer.handler = [](QTcpSocket *s, const Request &) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1000, 'x'));
    };
    d.saveFileName = target();
    d.startDownloadFile(QUrl(peer.url("/update.bin")));
    // The reply has to exist already, as the cancellation is tied to its signal. The queued
    // connection lets the handlers running directly on that signal finish before the cancel takes
    // place.
    ASSERT_NE(d.reply, nullptr);
    // cancelled once a part of the body is written
    QObject::connect(d.reply, &QIODevice::readyRead, &d, &MDownloadFunction::cancelDownload, Qt::QueuedConnection);
    QEventLoop loop;
    QObject::connect(&d, &MDownloadFunction::downloadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(d.fFinished);
    EXPECT_EQ(d.resultCode, -1);
    EXPECT_EQ(d.resultText, QString("Download canceled."));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Download, SilentServerMeetsTheLimit)
{
    // The limit is static and shared by all downloads, so it is set back right after the call,
    // before the checks.
    MDownloadFunction::limitMs = 300;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(MDownloadFunction::downloadFile(QUrl(peer.url("/update.bin")), target()));
    MDownloadFunction::limitMs = 60000;
    EXPECT_LT(t.elapsed(), 5000);
    // Lets events left over from the abandoned download run before the folder is examined.
    QCoreApplication::processEvents();
    EXPECT_TRUE(files().isEmpty());

    peer.handler = [](QTcpSocket *s, const Request &) { HttpPeer::reply(s, HttpPeer::answer(200, "OK", "quick")); };
    // The peer answers from this same thread, so the call must keep processing events while it
    // waits.
    EXPECT_TRUE(MDownloadFunction::downloadFile(QUrl(peer.url("/update.bin")), target()));
    EXPECT_EQ(z7test::readBytes(target()), QByteArray("quick"));
}

TEST_F(Download, HttpsChecksTheServer)
{
    // Nobody vouches for the self-signed certificate under the default settings, so the first run
    // must fail before any content is stored.
    HttpPeer tls(QHostAddress::LocalHost, true);
    ASSERT_FALSE(tls.cert.isNull());
    tls.handler = [](QTcpSocket *s, const Request &) { HttpPeer::reply(s, HttpPeer::answer(200, "OK", "UNTRUSTED")); };
    z7test::DebugCapture log;
    run(tls.url("/update.bin"));
    EXPECT_EQ(d.resultCode, -2);
    EXPECT_TRUE(d.resultText.startsWith("One or more SSL errors has occurred: ")) << qPrintable(d.resultText);
    EXPECT_TRUE(log.contains("One or more SSL errors has occurred: "));
    EXPECT_TRUE(files().isEmpty());

    // a trusted server may not send the download on to plain HTTP
    QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(tls.cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    tls.handler = [this](QTcpSocket *s, const Request &r) {
        if (r.path == "/update.bin")
            HttpPeer::reply(s, HttpPeer::answer(200, "OK", "TRUSTED"));
        else
            HttpPeer::reply(s, HttpPeer::answer(302, "Found", "", "Location: " + peer.url("/update.bin").toLatin1() + "\r\n"));
    };
    MDownloadFunction trusted;
    d.saveFileName = target();
    {
        QEventLoop loop;
        QObject::connect(&trusted, &MDownloadFunction::downloadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        trusted.saveFileName = target();
        trusted.startDownloadFile(QUrl(tls.url("/update.bin")));
        loop.exec();
    }
    // Saved because the next download on the same object overwrites the result.
    const int good = trusted.resultCode;
    {
        QEventLoop loop;
        QObject::connect(&trusted, &MDownloadFunction::downloadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        trusted.startDownloadFile(QUrl(tls.url("/down.bin")));
        loop.exec();
    }
    QSslConfiguration::setDefaultConfiguration(saved);
    EXPECT_EQ(good, 0) << "the trusted server serves the file";
    EXPECT_EQ(trusted.resultCode, -6) << qPrintable(trusted.resultText);
    // The plain peer was never contacted: the redirection was refused, not followed and then
    // dropped.
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_EQ(z7test::readBytes(target()), QByteArray("TRUSTED"));
}
