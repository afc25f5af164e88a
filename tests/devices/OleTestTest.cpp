// The OLE component's test client against a UDP peer on 127.0.0.1: the
// console lines and their codes, the request datagrams, which replies count,
// the request id and the socket's own address.
#include "devices/service/OleTest.h"

#include "exchange/ObmenTestUtil.h"

#include <QCoreApplication>
#include <QTextCodec>
#include <QUdpSocket>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The component: it records each request and answers as the case says.
struct Component {
    QUdpSocket sock;
    QList<QByteArray> got;
    std::function<void(const QByteArray &, const QHostAddress &, quint16)> answer;
    Component()
    {
        sock.bind(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&sock, &QUdpSocket::readyRead, [this] {
            while (sock.hasPendingDatagrams()) {
                QByteArray d(int(sock.pendingDatagramSize()), '\0');
                QHostAddress from;
                quint16 port = 0;
                sock.readDatagram(d.data(), d.size(), &from, &port);
                got << d;
                if (answer)
                    answer(d, from, port);
            }
        });
    }
    quint16 port() const { return sock.localPort(); }
    // Replies "V", the request's id, code 0 and the version text.
    void version(const QByteArray &text)
    {
        answer = [this, text](const QByteArray &d, const QHostAddress &from, quint16 port) {
            sock.writeDatagram(QByteArray(1, d.at(0)) + d.at(1) + '\0' + text, from, port);
        };
    }
};

class Ole : public ::testing::Test
{
protected:
    z7test::ObmenWorld world;
    Component peer;
    std::unique_ptr<OleTest> ole;

    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
        const QString t = world.table(QStringLiteral("Настройки ОЛЕ-компоненты"));
        ASSERT_FALSE(t.isEmpty());
        ASSERT_EQ(world.fk.creFileDflt(t), 0);
        ASSERT_TRUE(world.set(QStringLiteral("Настройки ОЛЕ-компоненты"), QStringLiteral("порт для UDP"),
                              QString::number(peer.port())));
        ole.reset(new OleTest(QStringLiteral("oletest.log")));
        ole->waitMs = 300;
    }
    int line(const QString &l) { return ole->cmd(l); }
};

TEST_F(Ole, ConsoleLinesAndTheirCodes)
{
    struct Case {
        const char *line;
        int rc;
        const char *msg;
    } cases[] = {
        {"ole", 64, "Ошибка: ole - нет команды"},
        {"ole ver x", 65, "Ошибка: ver - нет такой команды"},
        {"ole repldb", 65, "Ошибка: repldb - нет такой команды"},
        {"ole  ver", 65, "Ошибка:  - нет такой команды"},
        {"ole stop", 65, "Ошибка: stop - нет такой команды"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line(QString::fromUtf8(c.line)), c.rc) << c.line;
        EXPECT_EQ(ole->getLastMsg(), QString::fromUtf8(c.msg)) << c.line;
    }
    // "init" with a further word still starts the client; it listens on the
    // loopback address only for the default peer.
    EXPECT_EQ(line(QStringLiteral("ole init extra")), 0);
    EXPECT_EQ(ole->peer, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(ole->peerPort, peer.port());
    EXPECT_EQ(ole->socket.localAddress(), QHostAddress(QHostAddress::LocalHost));
    // The component holds its port: the client takes another, never shares it.
    EXPECT_NE(ole->socket.localPort(), peer.port());
    EXPECT_TRUE(peer.got.isEmpty());
}

TEST_F(Ole, RequestsAndTheReplyThatCounts)
{
    ASSERT_EQ(line(QStringLiteral("ole init")), 0);
    peer.version("1.2.3");
    EXPECT_EQ(line(QStringLiteral("ole ver")), 0);
    EXPECT_EQ(ole->getLastMsg(), QStringLiteral("1.2.3"));
    ASSERT_EQ(peer.got.size(), 1);
    EXPECT_EQ(peer.got.at(0), QByteArray::fromHex("5601"));
    // "repldb": 'P', id, 0, the text in Windows-1251, 0, 0; no answer text.
    peer.version(QByteArray());
    EXPECT_EQ(line(QStringLiteral("ole repldb Привет")), 0);
    EXPECT_EQ(peer.got.last(), QByteArray::fromHex("500200") + QTextCodec::codecForName("Windows-1251")->fromUnicode(
                                                                    QStringLiteral("Привет"))
                                   + QByteArray(2, '\0'));
    EXPECT_EQ(ole->getLastMsg(), QString());
    // FIXED: no reply in time answered 0, and "ver" showed the reply before;
    // now a request left unanswered says so. Replies that do not count:
    // another sender port, another id, another letter, too short; and none.
    QUdpSocket stranger;
    stranger.bind(QHostAddress(QHostAddress::LocalHost), 0);
    struct Case {
        const char *what;
        std::function<void(const QByteArray &, const QHostAddress &, quint16)> answer;
    } cases[] = {
        {"other port",
         [&](const QByteArray &d, const QHostAddress &a, quint16 p) {
             stranger.writeDatagram(QByteArray(1, 'V') + d.at(1) + '\0' + "9.9", a, p);
         }},
        {"other id",
         [&](const QByteArray &d, const QHostAddress &a, quint16 p) {
             peer.sock.writeDatagram(QByteArray(1, 'V') + char(d.at(1) + 1) + '\0' + "9.9", a, p);
         }},
        {"other letter",
         [&](const QByteArray &d, const QHostAddress &a, quint16 p) {
             peer.sock.writeDatagram(QByteArray(1, d.at(0) == 'V' ? 'P' : 'V') + d.at(1) + '\0' + "9.9", a, p);
         }},
        {"two bytes",
         [&](const QByteArray &d, const QHostAddress &a, quint16 p) {
             peer.sock.writeDatagram(QByteArray(1, 'V') + d.at(1), a, p);
         }},
        {"silence", nullptr},
    };
    for (const Case &c : cases) {
        for (const char *command : {"ole ver", "ole repldb x"}) {
            peer.version("1.2.3");
            ASSERT_EQ(line(QStringLiteral("ole ver")), 0);
            peer.answer = c.answer;
            EXPECT_EQ(line(QString::fromLatin1(command)), 66) << c.what << " " << command;
            EXPECT_FALSE(ole->replied) << c.what;
            EXPECT_TRUE(ole->reply.isEmpty()) << c.what;
            EXPECT_TRUE(ole->getLastMsg().startsWith(QStringLiteral("Ошибка: нет ответа ОЛЕ-компоненты")))
                << c.what << " " << ole->getLastMsg().toStdString();
        }
    }
    // A reply of exactly three bytes counts, with an empty text.
    peer.answer = [&](const QByteArray &d, const QHostAddress &a, quint16 p) {
        peer.sock.writeDatagram(QByteArray(1, 'V') + d.at(1) + '\0', a, p);
    };
    EXPECT_EQ(line(QStringLiteral("ole ver")), 0);
    EXPECT_TRUE(ole->replied);
    EXPECT_EQ(ole->getLastMsg(), QString());
}

TEST_F(Ole, TheIdWrapsAndTheAddressSetting)
{
    ASSERT_EQ(line(QStringLiteral("ole init")), 0);
    ole->waitMs = 0;
    ole->counter = 254;
    line(QStringLiteral("ole ver"));
    line(QStringLiteral("ole ver"));
    QCoreApplication::processEvents();
    for (int i = 0; i < 50 && peer.got.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(peer.got.size(), 2);
    EXPECT_EQ(peer.got.at(0), QByteArray::fromHex("56FF"));
    EXPECT_EQ(peer.got.at(1), QByteArray::fromHex("5600"));
    // An entry that is no IPv4 address leaves the default and is logged;
    // another host is heard on every address.
    struct Case {
        const char *entry;
        const char *peerWanted;
        bool anyAddress;
    } cases[] = {{"ole.example", "127.0.0.1", false}, {"10.0.0.5", "10.0.0.5", true}};
    for (const Case &c : cases) {
        ASSERT_TRUE(world.set(QStringLiteral("Настройки ОЛЕ-компоненты"), QStringLiteral("адрес ОЛЕ-компоненты"),
                              QString::fromLatin1(c.entry)));
        SysLog::loadMsgList.clear();
        OleTest o(QStringLiteral("oletest.log"));
        EXPECT_EQ(o.init(), 0);
        EXPECT_EQ(o.peer, QHostAddress(QString::fromLatin1(c.peerWanted))) << c.entry;
        EXPECT_EQ(o.socket.localAddress() == QHostAddress(QHostAddress::AnyIPv4), c.anyAddress) << c.entry;
        EXPECT_EQ(SysLog::loadMsgList.filter(QStringLiteral("адрес ОЛЕ-компоненты")).size(), c.anyAddress ? 0 : 1)
            << c.entry;
    }
}

} // namespace
