// What a register refuses is not done at the desk: a receipt whose closing
// the register refused stays open with the register's message, a cash-in or
// a payout it refused is not journalled, over register doubles on the real
// shift journal. What the shift journal refuses is not passed over either.

#include "CashDeskTest.h"

#include "support/FailingFs.h"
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
        if (c.open) {
            ASSERT_NO_FATAL_FAILURE(receipt(10000));
        }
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

// The shift journal cannot be written (a folder stands in its place): a
// cancellation it did not take leaves the receipt open as it was, and a
// cash-in the register took is told to the cashier as not journalled.
TEST_F(TellorRefusalTest, WhatTheJournalRefusesIsNotPassedOver)
{
    const QString pkm = dat(QStringLiteral("pkm.jrn"));
    ASSERT_NO_FATAL_FAILURE(receipt(10000));
    const QByteArray open = desk->pjcc->getChek();
    {
        z7test::FailingPath fail(pkm, z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        type(QStringLiteral("OTMCHEK"));
    }
    EXPECT_EQ(err(), QStringLiteral("Отмена чека. / Отмена не записана в журнал. Чек не отменён."));
    EXPECT_EQ(desk->pjcc->getChek(), open);
    EXPECT_EQ(desk->chekStat, 1);
    EXPECT_FALSE(journal().contains(QStringLiteral("OTMKON")));
    // With the journal back the cancellation goes through once.
    clearError();
    type(QStringLiteral("OTMCHEK"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(journal().count(QStringLiteral("OTMKON")), 1);

    clearError();
    {
        z7test::FailingPath fail(pkm, z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        type(QStringLiteral("500.00 VNES"));
    }
    EXPECT_EQ(osn.vnesSums, QList<int>{50000});
    EXPECT_EQ(err(), QStringLiteral("Внесение / Внесение 500.00 выполнено на ФР, но не записано в журнал смены. "
                                    "Сверьте итоги журнала и ФР."));
    EXPECT_FALSE(journal().contains(QStringLiteral("RAZMEN")));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// A register error at a receipt's opening or at a correction that the
// journal refuses waits in the open receipt as any register error does,
// showing no receipt open, and goes to the journal before the next receipt.
TEST_F(TellorRefusalTest, ARegisterErrorTheJournalRefusedWaitsForTheNextReceipt)
{
    struct Case {
        const char *name;
        int *rc;                     // the register's answer
        std::function<void()> meet;  // what meets it
    };
    const Case cases[] = {
        {"a receipt left open on the register not cancelled", &osn.otmenaRc,
         [this] {
             osn.st.chekState = 1;
             lastFrStat = osn.st;
             EXPECT_EQ(desk->begPrdChek(0), 0);
         }},
        {"a correction", &osn.korrRc, [this] { type(QStringLiteral("100.00 KORRPRIH")); }},
    };
    ASSERT_NO_FATAL_FAILURE(vibor(QStringLiteral("только основной")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        *c.rc = 5;
        {
            z7test::FailingPath fail(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(fail.ready());
            c.meet();
        }
        *c.rc = 0;
        EXPECT_EQ(err(), QStringLiteral("ФР Дубль / ошибка 5"));
        EXPECT_EQ(kinds(desk->pjcc), QStringList{QStringLiteral("FRERR")}) << "the error waits for the journal";
        desk->koCancel(QString());
        EXPECT_EQ(desk->chekStat, 0) << "no receipt shown open";
        const int logged = journal().count(QStringLiteral("FRERR"));
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(journal().count(QStringLiteral("FRERR")), logged + 1);
        EXPECT_EQ(kinds(desk->pjcc).value(0), QStringLiteral("CHEKNACH"));
        EXPECT_EQ(desk->pjcc->findRecKop(j().kopFRERR), -1);
        desk->pjcc->clear();
        desk->getJccStat();
    }
}

// Register errors the journal refused, waiting alone in the open receipt,
// are no receipt to pay, register, mark for print or cancel as empty: each
// is told the receipt is closed (or does nothing), the register gets no
// receipt and the errors wait as they were. A document number opens a
// receipt of its own, the errors journalled ahead of it.
TEST_F(TellorRefusalTest, RegisterErrorsWaitingAloneAreNoReceiptToPayOrRegister)
{
    const QByteArray frerr = j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"));
    opt(QStringLiteral("авт. отмена нулевого чека"), QStringLiteral("+"));
    // The commands as the self-service screen and the outside command
    // interface hand them to the desk, past the keyboard's lists.
    const struct {
        const char *cmd;      // empty: the upkeep after a command
        const char *refusal;  // the text told, empty: none
    } cases[] = {
        {"NAL", "Чек закрыт."},
        {"OPL2", "Чек закрыт."},
        {"SUMOPL2", "Чек закрыт."},
        {"USTCHEKNPRINT", "Выполнение операции невозможно"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(*c.cmd ? c.cmd : "the cancellation of an empty receipt");
        desk->pjcc->clear();
        ASSERT_GE(desk->pjcc->putRec(frerr), 0);
        desk->getJccStat();
        clearError();
        const QStringList logged = journal();
        const int calls = osn.itogCalls;
        desk->vvSumma = 10000;
        if (*c.cmd)
            static_cast<void>(desk->koHandle(QString::fromLatin1(c.cmd))); // what it did is read below
        else
            desk->koOtmNulChek();
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.refusal));
        EXPECT_EQ(osn.itogCalls, calls) << "no receipt registered";
        EXPECT_EQ(kinds(desk->pjcc), QStringList{QStringLiteral("FRERR")}) << "the error waits as it was";
        EXPECT_EQ(journal(), logged) << "nothing cancelled or registered";
        EXPECT_EQ(desk->chekStat, 0);
    }
    clearError();
    const int logged = journal().count(QStringLiteral("FRERR"));
    desk->vvNomer = 5;
    ASSERT_EQ(desk->koDokNomChek(), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(journal().count(QStringLiteral("FRERR")), logged + 1);
    const QStringList open = kinds(desk->pjcc);
    EXPECT_EQ(open.value(0), QStringLiteral("CHEKNACH"));
    EXPECT_FALSE(open.contains(QStringLiteral("FRERR"))) << open.join(' ').toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("DOKNOM"))) << open.join(' ').toStdString();
}

// A declaration whose cancellation the journal refused stays open as it was,
// and the next cancel journals it once.
TEST_F(TellorRefusalTest, ACancelledDocumentTheJournalRefusedStaysOpen)
{
    type(QStringLiteral("DEKL 2 UMNOG 100.00 ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    const QByteArray open = desk->pjcc->getChek();
    ASSERT_FALSE(open.isEmpty());
    {
        z7test::FailingPath fail(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        type(QStringLiteral("OTMCHEK"));
    }
    EXPECT_EQ(err(), QStringLiteral("Отмена чека. / Отмена не записана в журнал. Чек не отменён."));
    EXPECT_EQ(desk->pjcc->getChek(), open) << "the document stays as it was";
    EXPECT_TRUE(journal().isEmpty());
    clearError();
    type(QStringLiteral("OTMCHEK"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(journal(), (QStringList{"OTMNACH", "KUPNOM", "OTMKON"}));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

} // namespace
