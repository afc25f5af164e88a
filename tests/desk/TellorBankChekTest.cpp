// Bank slips of a card payment printed on the register double: the first
// copy during the payment, the further copies after the registration, the
// options read from the card settings, and a print error the cashier gives up.

#include "CardDeskTest.h"

#include "ui/DlgErrWin.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class TellorBankChekTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::CardDeskTest::SetUp();
        pinpad = &pp;
    }
    int slips() const { return prn.printed.count(QStringLiteral("ОПЛАТА 100000")); }
};

TEST_F(TellorBankChekTest, CopiesDuringThePaymentAndAfterTheRegistration)
{
    krt(QStringLiteral("количество банковских чеков"), QStringLiteral("3"));
    krt(QStringLiteral("банковский чек в чек ФР"), QStringLiteral("-"));
    krt(QStringLiteral("подтверждение при печати"), QStringLiteral("+"));
    // Each bank-slip window is answered with the total key; its copy number noted.
    QStringList windows;
    QTimer itog;
    QObject::connect(&itog, &QTimer::timeout, [&] {
        if (desk && desk->kasRegim == 5 && !desk->txtInpDone) {
            windows << (desk->infText ? desk->infText->text() : QStringLiteral("?"));
            static_cast<void>(desk->infItog()); // closes the window; the case reads the windows seen
        }
    });
    itog.start(10);
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    itog.stop();
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    EXPECT_EQ(windows, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(slips(), 3);
    EXPECT_EQ(desk->bcCopies, 2) << "two copies after the registration";
}

// The slip is printed once: a slip that goes into the receipt (so without a
// settings row) is the register's to print with the receipt, the desk prints
// none of it on its own.
TEST_F(TellorBankChekTest, ASlipIntoTheReceiptIsNotPrintedAlone)
{
    for (const bool row : {false, true}) {
        SCOPED_TRACE(row ? "in the receipt" : "no row");
        if (row) {
            ASSERT_TRUE(fk.setFile(nt.fnKreKrt, nt.dsrKreKrt->dfltRec));
            krt(QStringLiteral("банковский чек в чек ФР"), QStringLiteral("+"));
        } else {
            ASSERT_TRUE(fk.setFile(nt.fnKreKrt, QByteArray()));
        }
        prn.printed.clear();
        prn.itogCalls = 0;
        sale(100000);
        ASSERT_EQ(desk->koBezNal(2), 0);
        EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
        EXPECT_EQ(slips(), 0);
        EXPECT_TRUE(prn.printed.isEmpty()) << prn.printed.join('|').toStdString();
        EXPECT_EQ(desk->bcCopies, 0);
        EXPECT_TRUE(journal().contains(QStringLiteral("BANKCHEK")));
    }
}

// Printed on its own: the first copy, with non-fiscal on, opens its document.
TEST_F(TellorBankChekTest, NonFiscalSlipsOpenTheirDocument)
{
    krt(QStringLiteral("нефискальный чек"), QStringLiteral("+"));
    krt(QStringLiteral("банковский чек в чек ФР"), QStringLiteral("-"));
    krt(QStringLiteral("количество банковских чеков"), QStringLiteral("1"));
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(prn.printed, (QStringList{"open 6", "ОПЛАТА 100000", "close"}));
}

TEST_F(TellorBankChekTest, APrintErrorRepeatsUntilGivenUpAndThePaymentStands)
{
    krt(QStringLiteral("банковский чек в чек ФР"), QStringLiteral("-"));
    krt(QStringLiteral("количество банковских чеков"), QStringLiteral("1"));
    prn.printFails = 100;
    QStringList questions;
    z7test::answerQuestion([&](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_TRUE(d);
        questions << d->lbTitle->text();
        z7test::answerQuestion([&](QWidget *w2) {
            auto *d2 = qobject_cast<DlgErrWin *>(w2);
            ASSERT_TRUE(d2);
            questions << d2->lbTitle->text();
            EXPECT_EQ(d2->pbCancel->text(), QStringLiteral("Нет"));
            d2->pbCancel->click();
        });
        EXPECT_EQ(d->pbOK->text(), QStringLiteral("Да"));
        d->pbOK->click();
    });
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(questions, (QStringList{"Оплата по крединой карте", "Оплата по крединой карте"}));
    EXPECT_EQ(prn.printFails, 98) << "the first try and one repeat";
    EXPECT_EQ(prn.itogCalls, 1) << "the payment stands";
    EXPECT_TRUE(journal().contains(QStringLiteral("OPL2")));
}

// A copy the register refuses once the receipt is registered is told to the
// cashier, and its error goes to the shift journal after the receipt: the
// open receipt stays empty, so the next sale opens with its own start.
TEST_F(TellorBankChekTest, ACopyRefusedAfterTheReceiptLeavesNoReceiptOpen)
{
    krt(QStringLiteral("банковский чек в чек ФР"), QStringLiteral("-"));
    krt(QStringLiteral("количество банковских чеков"), QStringLiteral("2"));
    int prints = 0;
    prn.onPrint = [&] {
        if (++prints == 2)
            prn.printFails = 1;
    };
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    ASSERT_EQ(prn.itogCalls, 1);
    EXPECT_EQ(slips(), 1) << "the first copy, with the payment";
    EXPECT_EQ(desk->lastErrCode, 5);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ФР Дубль"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->chekStat, 0) << "no receipt shown open";
    const QStringList logged = journal();
    ASSERT_GE(logged.size(), 2);
    EXPECT_EQ(logged.mid(logged.size() - 2), (QStringList{"CHEKKON", "FRERR"}));
    desk->koCancel(QString());
    EXPECT_EQ(desk->jrnChekZakr(QStringLiteral("Закрытие смены")), 1) << desk->lastErrText.toStdString();
    // The next first line opens its receipt.
    ASSERT_TRUE(desk->tovBegChek(0)) << desk->lastErrText.toStdString();
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(kinds(desk->pjcc).first(), QStringLiteral("CHEKNACH"));
    EXPECT_EQ(desk->pjcc->findRecKop(j().kopFRERR), -1);
}

// A card sale the journal took as the power went, before its further bank
// slip (its register's copy still on the disk): the start prints it, once;
// cut after the copy went, not again.
TEST_F(TellorBankChekTest, TheFurtherSlipOfASaleCutAfterItsJournalWriteIsPrintedOnceAtTheStart)
{
    krt(QStringLiteral("банковский чек в чек ФР"), QStringLiteral("-"));
    krt(QStringLiteral("количество банковских чеков"), QStringLiteral("2"));
    for (const bool copyGone : {false, true}) {
        SCOPED_TRACE(copyGone ? "cut after its copy went" : "cut after its journal write");
        ASSERT_NO_FATAL_FAILURE(sale(100000));
        ASSERT_TRUE(z7test::cutAtTheCopysRemoval(dat(QString()), copyGone, [this] {
            static_cast<void>(desk->koBezNal(2));  // the power goes in it
        }));
        ASSERT_EQ(prn.itogCalls, copyGone ? 2 : 1) << "registered";
        prn.printed.clear();  // what the run did past the cut, taken back
        ASSERT_NO_FATAL_FAILURE(newDesk());
        ASSERT_TRUE(jrnsmen->init());
        lastFrStat = prn.st;
        desk->testChekPriOtkr(0);
        EXPECT_EQ(slips(), copyGone ? 0 : 1) << prn.printed.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        if (HasFailure())
            break;
    }
}

TEST_F(TellorBankChekTest, TheCommandsOutsideTheReceiptView)
{
    const struct {
        const char *word;
        const char *title;
        const char *text;
    } cases[] = {
        {"BANKCHEK", "Банк. чек по журналу.", "Операция запрещена."},
        {"LASTPPCHEK", "Последний чек по пинпаду.", "Функция запрещена."},
        {"NOMPPCHEK", "Повторный чек по пинпаду.", "Функция запрещена."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        desk->koCancel(QString());
        EXPECT_NE(desk->koHandle(QString::fromLatin1(c.word)), 0);   // refused
        EXPECT_EQ(desk->lastErrTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(pp.calls.isEmpty());
}

} // namespace
