// What a register refuses is not done at the desk: a receipt whose closing
// the register refused stays open with the register's message, a cash-in or
// a payout it refused is not journalled, over register doubles on the real
// shift journal.

#include "CashDeskTest.h"

#include "ui/MLabel.h"

namespace {

class TellorRefusalTest : public z7test::CashDeskTest
{
protected:
    QString err() const
    {
        return desk->lastErrCode ? desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText : QString();
    }
    // What the cashier sees in the error window.
    QString shown() const { return desk->errWin.message ? desk->errWin.message->text() : QString(); }
};

TEST_F(TellorRefusalTest, WhatTheRegisterRefusesIsNotDone)
{
    struct Case {
        const char *name;
        int *rc;            // the register's answer to the document
        const char *keys;   // what the cashier types
        const char *record; // the journal's record of the document done
        bool open;          // a receipt waits at the desk
    };
    const Case cases[] = {
        {"receipt paid in cash", &osn.itogRc, "ITOG", "CHEKKON", true},
        {"cash-in", &osn.vnesRc, "500.00 VNES", "RAZMEN", false},
        {"payout", &osn.viplRc, "500.00 VIPL", "INKASS", false},
    };
    osn.nal = 1000000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        if (c.open)
            ASSERT_NO_FATAL_FAILURE(receipt(10000));
        const int done = journal().count(QString::fromLatin1(c.record));
        *c.rc = 12;
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(err(), QStringLiteral("ФР Дубль / ошибка 12"));
        EXPECT_TRUE(shown().contains(QStringLiteral("ошибка 12"))) << shown().toStdString();
        EXPECT_EQ(journal().count(QString::fromLatin1(c.record)), done) << "not journalled as done";
        if (c.open) {
            EXPECT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
            EXPECT_EQ(desk->chekStat, 1);
        } else {
            EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no document left at the desk";
        }
        // Once the register takes it, it is done once.
        *c.rc = 0;
        clearError();
        type(QString::fromLatin1(c.open ? "ITOG" : c.keys));
        EXPECT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(journal().count(QString::fromLatin1(c.record)), done + 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
    EXPECT_EQ(osn.vnesSums, QList<int>{50000});
    EXPECT_EQ(osn.viplSums, QList<int>{50000});
}

} // namespace
