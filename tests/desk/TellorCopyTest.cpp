// Copies and views of registered receipts, the print flag of the open
// receipt, the subtotal key and the cancellation of a cash document.

#include <QTimer>

#include "CashDeskTest.h"

#include <QLabel>

namespace {

// Types key sequences at the desk and reads the outcome from the register's call counters, the
// journal's record kinds and the desk's last error. Cases that need a registered receipt total one
// with ITOG, then take its number from the last journal record and type it before a copy or view
// key. A refusal is cleared with SBROS before the next key is typed. Counters run on within a
// test, so a later expectation includes the earlier copies.
class TellorCopyTest : public z7test::CashDeskTest
{
protected:
    // One cash sale of 1000.00 registered on the main register.
    void sold()
    {
        // Amounts are in kopecks: 100000 is 1000.00.
        receipt(100000);
        // With no amount typed before it, ITOG takes the whole total in cash.
        type(QStringLiteral("ITOG"));
        // A fatal assertion here leaves only sold(); the calling test runs on with no registered
        // sale.
        ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    }
};

TEST_F(TellorCopyTest, AutomaticCopiesAfterTheTotal)
{
    // The description and the file name are set first because table() takes both, and the rows can
    // be written only after that.
    nt.dsrAvtPrn = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Автоматическая печать чеков"));
    nt.fnAvtPrn = QStringLiteral("/prm/nastr.apc");
    table(nt.fnAvtPrn, nt.dsrAvtPrn);
    nt.initApc();
    // Row 0 applies to sales alone and asks for two duplicates and one goods receipt.
    ASSERT_TRUE(fk.setReprToFile(nt.fnAvtPrn, 0, QStringLiteral("тип чека"), QStringLiteral("продажа")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnAvtPrn, 0, QStringLiteral("повторных чеков"), QStringLiteral("2")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnAvtPrn, 0, QStringLiteral("товарных чеков"), QStringLiteral("1")));
    sold();
    EXPECT_EQ(osn.povtCalls, 2);
    EXPECT_EQ(osn.tovCalls, 1);
    // One NFSKCHEK record for each copy: 2 duplicates + 1 goods receipt = 3.
    EXPECT_EQ(journal().count(QStringLiteral("NFSKCHEK")), 3);
    // A return is no sale: no copies.
    receipt(100000, 1);
    type(QStringLiteral("ITOG"));
    // Still the 2 of the sale above; a copy of the return would make it 3.
    EXPECT_EQ(osn.povtCalls, 2);
}

TEST_F(TellorCopyTest, ViewAndReprintByNumber)
{
    sold();
    // Read straight after the sale, while its closing record is still the journal's last.
    const QString nom = QString::number(field(journalRecs().last(), j().kiChekNom));
    type(nom + QStringLiteral(" PROSMCHEK"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->kasRegim, 4);
    ASSERT_NE(desk->viewChek, nullptr);
    EXPECT_TRUE(kinds(desk->viewChek).contains(QStringLiteral("TOV")));
    // The duplicate from the view leaves it.
    type(QStringLiteral("POVTCHEK"));
    // Typed without a number, the key takes the receipt being viewed; with a number, as below, it
    // looks the receipt up from the ordinary mode.
    EXPECT_EQ(osn.povtCalls, 1);
    EXPECT_EQ(desk->kasRegim, 1);
    type(nom + QStringLiteral(" POVTCHEK"));
    EXPECT_EQ(osn.povtCalls, 2);
    // A goods receipt finds no sale of that number.
    type(QStringLiteral("99 TOVCHEK"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек не найден."));
    EXPECT_EQ(osn.tovCalls, 0);
}

TEST_F(TellorCopyTest, PrintFlagOfTheOpenReceipt)
{
    // No receipt is open yet, so there is nothing to carry the flag and the key is refused.
    type(QStringLiteral("CHEKNPRINT"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек закрыт."));
    type(QStringLiteral("SBROS"));
    receipt(100000);
    // An unprinted receipt asks the buyer's address: left each time.
    QTimer leave;
    // Fires while type() is still working through its keys. The mode check keeps SBROS from being
    // sent at any moment when the address is not being asked.
    QObject::connect(&leave, &QTimer::timeout, [this] {
        if (desk->kasRegim == 6)
            key(QStringLiteral("SBROS"));
    });
    leave.start(10);
    type(QStringLiteral("CHEKNPRINT CHEKWPRINT CHEKNPRINT"));
    leave.stop();
    QList<int> flags;
    for (const QByteArray &r : recsOf(desk->pjcc))
        if (kind(r) == QLatin1String("CHEKPRINT"))
            flags << field(r, j().dokNomer);
    // Three flag keys leave a single record holding the last choice: a new flag replaces the old
    // one and is not added to it.
    EXPECT_EQ(flags, QList<int>{0});
}

TEST_F(TellorCopyTest, SubtotalShowsTheTotalToPay)
{
    receipt(100000);
    type(QStringLiteral("PODITOG"));
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_TRUE(desk->win2.widget && desk->win2.widget->isVisible());
    EXPECT_EQ(desk->w2.lb[0]->text(), QStringLiteral("ИТОГО"));
    EXPECT_EQ(desk->w2.w[0]->text(), QStringLiteral("1000.00"));
    // The subtotal is remembered as the last operation and flagged, while the receipt stays open
    // and unpaid.
    EXPECT_EQ(kind(desk->lastOprRec), QStringLiteral("PI"));
    EXPECT_TRUE(desk->flPi);
}

TEST_F(TellorCopyTest, CancelledDeclarationRunsFromOtmnachToOtmkon)
{
    // Two banknotes of 100.00 make one KUPNOM line.
    type(QStringLiteral("DEKL 2 UMNOG 100.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->koDeklOtmChek(), 0);
    // The cancelled document is journalled with its line, but between OTMNACH and OTMKON, so it
    // cannot be taken for a completed one.
    EXPECT_EQ(journal(), (QStringList{"OTMNACH", "KUPNOM", "OTMKON"}));
    // The cancellation is told through the error text although the call itself returned 0.
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек отменён"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->curOpers, kasprdopers);
    EXPECT_EQ(osn.deklCalls, 0);
}

TEST_F(TellorCopyTest, BanknoteLineOverTheLimitIsRefused)
{
    // 2 x 9000000.00 = 18000000.00; the line is refused before any KUPNOM record is made.
    type(QStringLiteral("DEKL 2 UMNOG 9000000.00 ITOG"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Сумма превышает максимально допустимую."));
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("KUPNOM")));
}

TEST_F(TellorCopyTest, RemovingTheLastLineLeavesAnEmptyEntry)
{
    // With this option on, a document left without lines is dropped by itself.
    opt(QStringLiteral("авт. отмена нулевого чека"), QStringLiteral("+"));
    type(QStringLiteral("DEKL 100.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    ASSERT_EQ(kinds(desk->pjcc), (QStringList{"CHEKNACH", "KUPNOM"}));
    ASSERT_EQ(desk->koDeklStrLastPos(), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->curOpers, kasprdopers);
    // Nothing reaches the journal, unlike the explicit cancellation, which leaves its OTMNACH to
    // OTMKON block.
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(TellorCopyTest, DuplicateByNumberAlsoFindsAReturnAndTheAdditionalKeyOnlyItsRegister)
{
    receipt(100000, 1);
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    const QString nom = QString::number(field(journalRecs().last(), j().kiChekNom));
    // The goods receipt key looks among sales only, so the return's number is not found, while the
    // duplicate key below finds it.
    type(nom + QStringLiteral(" TOVCHEK"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек не найден."));
    type(QStringLiteral("SBROS ") + nom + QStringLiteral(" POVTCHEK"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.povtCalls, 1);
    // Two registers: the "D" key searches the additional register alone.
    vibor(QStringLiteral("основной+дополнительный"));
    type(nom + QStringLiteral(" POVTCHEKD"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек не найден."));
    // The sum over both registers stays at the 1 duplicate made before, so the refused key printed
    // on neither.
    EXPECT_EQ(osn.povtCalls + dop.povtCalls, 1);
}

} // namespace
