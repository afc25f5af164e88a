// The promo code asked of the outside mark-check service, and the receipt
// hooks that start and end its local search.

#include "PromoServer.h"

#include "support/ClosedPort.h"
#include "support/GlobalsGuard.h"

#include "marking/DomNom1.h"

#include <gtest/gtest.h>

namespace {

// Runs a new server and a new client for each reply, so a request count or a code left from one
// case cannot reach the next.
TEST(DomNom1Promo, TheServicesReplyGivesTheCodeOrNone)
{
    z7test::GlobalsGuard guard;
    const struct {
        const char *reply;
        int rc;
        // The code expected without the blanks around it: "OK 12345 " gives "12345", and "
        // OK\t77" gives "77", so leading blanks and a tab are accepted too.
        const char *promo;
    } cases[] = {
        {"OK 12345 ", 0, "12345"},
        {"OK", 1, ""},
        {"Нет акции", 1, ""},
        {"HTTP ERROR 404 Not Found", 1, ""},
        // A refusal that holds the letters "OK" is no OK reply.
        {"TOKEN EXPIRED", 1, ""},
        {"OKAY 5", 1, ""},
        {"NOT OK 5", 1, ""},
        {"  OK\t77", 0, "77"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        z7test::PromoServer srv{QByteArray(c.reply)};
        DomNom1 dom;
        dom.url = srv.url();
        dom.token = QStringLiteral("abc");
        dom.timeoutSec = 5;
        // Starts non-empty so that a refused reply has to clear it: with rc 1 the expected code is
        // "", and an untouched "old" would fail.
        QString promo = QStringLiteral("old");
        EXPECT_EQ(dom.getPromo(QStringLiteral("15.00"), QStringLiteral("42"), QStringLiteral("07"), &promo), c.rc);
        EXPECT_EQ(promo, QString::fromUtf8(c.promo));
        // Must stop the test here, as at(0) below needs a recorded body.
        ASSERT_EQ(srv.bodies.size(), 1);
        // Compared as bytes, not parsed: kkm goes unquoted with its leading zero, and 07 is no
        // valid JSON number.
        EXPECT_EQ(srv.bodies.at(0), QByteArrayLiteral("{\"token\":\"abc\", \"kkm\":07, \"summ\":\"15.00\", "
                                                      "\"cheque\":\"42\", \"action\":\"getpromo\" }"));
    }
}

// The service's error statuses, as the answer's status line gives them.
TEST(DomNom1Promo, ErrorStatusesOfTheService)
{
    z7test::GlobalsGuard guard;
    const struct {
        const char *status;
        const char *text;
    } cases[] = {
        {"400 Bad Request", " Ошибка формата запроса"},
        {"409 Conflict", " Задание с таким uuid уже есть на сервере"},
        {"500 Internal Server Error", " Ошибка запроса к серверу 500"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // This body would give a code under a good status, so the refusal below can come only from
        // the status line.
        z7test::PromoServer srv{QByteArray("OK 12345")};
        srv.status = c.status;
        DomNom1 dom;
        dom.url = srv.url();
        dom.timeoutSec = 5;
        QString promo;
        EXPECT_EQ(dom.getPromo(QStringLiteral("15.00"), QStringLiteral("42"), QStringLiteral("07"), &promo), 1);
        EXPECT_TRUE(promo.isEmpty());
        // The message is the return code 1 followed directly by the text, which starts with its
        // own blank.
        EXPECT_EQ(dom.getLastMsg(), QStringLiteral("1") + QString::fromUtf8(c.text)) << dom.getLastMsg().toStdString();
    }
}

TEST(DomNom1Promo, ANoisyOrSilentServiceGivesNoCode)
{
    z7test::GlobalsGuard guard;
    // One client serves both calls: the first runs before url is set, the second after.
    DomNom1 dom;
    QString promo;
    // No address: nobody is asked.
    EXPECT_EQ(dom.getPromo(QStringLiteral("1.00"), QStringLiteral("1"), QStringLiteral("01"), &promo), 1);
    // Nobody listening.
    const z7test::ClosedPort probe;
    // With port 0 the address below would not stand for a closed port.
    ASSERT_NE(probe.port(), 0);
    const quint16 port = probe.port();
    dom.url = QStringLiteral("http://127.0.0.1:%1/p").arg(port);
    dom.timeoutSec = 2;
    EXPECT_EQ(dom.getPromo(QStringLiteral("1.00"), QStringLiteral("1"), QStringLiteral("01"), &promo), 1);
    EXPECT_TRUE(promo.isEmpty());
    EXPECT_TRUE(dom.getLastMsg().contains(QStringLiteral("Нет связи с сервером"))) << dom.getLastMsg().toStdString();
}

} // namespace
