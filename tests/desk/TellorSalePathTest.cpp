// The money of the sale path on the software register: each payment kind
// of the desk in the register's registers, returns by receipt in parts,
// the storno of a receipt's lines.

#include "SimSaleDeskTest.h"

#include "../ui/UiTestUtil.h"

#include "common/MoneyArith.h"
#include "support/CutDisk.h"
#include "support/FailingFs.h"
#include "support/SelfChild.h"
#include "ui/MLabel.h"

#include <QTableWidget>

#include <gtest/gtest-spi.h>

namespace {

class TellorSalePathTest : public z7test::SimSaleDeskTest
{
protected:
    void sale()
    {
        scan("4600000000017");
        scan("4600000000024");
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->itog, 9250);
    }
};

// A disk full from the start: the set-up of the desk on the software
// register stops at its first step that fails, with its reason, and no
// fixture after it goes on in a world half made (the register started
// without its table cache, and the program crashed). Run in a child: a
// crash there is this test's failure, not the program's end.
TEST(TellorSalePathSetUp, AFullDiskStopsTheSetUpAtItsFirstFailure)
{
    if (!z7test::inChild()) {
        QByteArray out;
        EXPECT_TRUE(z7test::runInChild(&out)) << out.right(4000).toStdString();
        return;
    }
    struct Sale : TellorSalePathTest {
        void TestBody() override {}
        void setUp() { SetUp(); }
        void tearDown() { TearDown(); }
    };
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        const z7test::FileSizeLimit full(0);
        Sale s;
        s.setUp();
        s.tearDown();
    }
    ASSERT_GE(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
}

// A 92.50 sale paid by each kind lands once in the register's per-kind
// registers; nothing non-cash is taken for cash and rounded.
TEST_F(TellorSalePathTest, EveryPaymentKindReachesTheRegistersOnce)
{
    // Cash rounded down to whole rubles: a non-cash receipt must not be.
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    struct Case {
        const char *name, *keys;
        int nal, opl2, opl3, opl4;
    };
    const Case cases[] = {
        {"card", "OPL2", 0, 9250, 0, 0},
        {"kind 3", "OPL3", 0, 0, 9250, 0},
        {"kind 4", "OPL4", 0, 0, 0, 9250},
        {"cash then kind 4", "50 ITOG OPL4", 5000, 0, 0, 4250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FrSimRegs before = fr.r;
        ASSERT_NO_FATAL_FAILURE(sale());
        type(QString::fromLatin1(c.keys));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        const FrSimRegs &a = fr.r;
        EXPECT_EQ(a.sumprd - before.sumprd, 9250);
        EXPECT_EQ(a.sumnal - before.sumnal, c.nal);
        EXPECT_EQ(a.sumprdnal - before.sumprdnal, c.nal);
        EXPECT_EQ(a.sumopl2 - before.sumopl2, c.opl2);
        EXPECT_EQ(a.sumprdopl2 - before.sumprdopl2, c.opl2);
        EXPECT_EQ(a.sumopl3 - before.sumopl3, c.opl3);
        EXPECT_EQ(a.sumprdopl3 - before.sumprdopl3, c.opl3);
        EXPECT_EQ(a.kolprdopl3 - before.kolprdopl3, c.opl3 ? 1 : 0);
        EXPECT_EQ(a.sumopl4 - before.sumopl4, c.opl4);
        EXPECT_EQ(a.sumprdopl4 - before.sumprdopl4, c.opl4);
        EXPECT_EQ(a.kolprdopl4 - before.kolprdopl4, c.opl4 ? 1 : 0);
        desk->koCancel(QStringLiteral("test"));
        clearError();
    }
    // The register as a whole: what was taken is what the grand total gets.
    EXPECT_EQ(qint64(fr.r.sumnal) + fr.r.sumopl2 + fr.r.sumopl3 + fr.r.sumopl4, 4 * 9250);
}

// FIXED: a sale of 0.00 (a thousandth of goods at 1.00) closed by a
// non-cash key was registered with no total record, so the journal had no
// total for a receipt the register counted. Whatever key closes it, the
// journal keeps its total of 0.00 and no payment, and the register counts
// one sale of nothing.
TEST_F(TellorSalePathTest, ASaleOfNothingKeepsItsTotalWhateverKeyClosesIt)
{
    const auto f = [](const char *name, const char *value) {
        return qMakePair(QString::fromUtf8(name), QString::fromUtf8(value));
    };
    const QByteArray cheap = m.goods({f("штрихкод", "4600000000031"), f("код", "300"), f("название", "Пакет"),
                                      f("цена", "1.00"), f("отдел", "1"), f("налог", "1")});
    ASSERT_NO_FATAL_FAILURE(goodsFile(cheap.left(m.sprav.tovDsr->recLen)));
    for (const char *pay : {"ITOG", "OPL2", "OPL3", "OPL4"}) {
        SCOPED_TRACE(pay);
        const FrSimRegs before = fr.r;
        type(QStringLiteral("0.001 UMNOG"));
        scan("4600000000031");
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->itog, 0);
        ASSERT_EQ(desk->pjcc->cntTov, 1);
        type(QString::fromLatin1(pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        // The last receipt of the journal: its one total, no money.
        QList<int> totals;
        int paid = 0;
        for (QByteArray x : journalRecs()) {
            const QString k = kind(x);
            if (k == QLatin1String("CHEKNACH")) {
                totals.clear();
                paid = 0;
            } else if (k == QLatin1String("ITOG")) {
                totals << field(x, j().s1Summa);
            } else if (k == QLatin1String("NAL")) {
                paid += field(x, j().s2Summa) - field(x, j().s2Summa2);
            } else if (k.startsWith(QLatin1String("OPL"))) {
                paid += field(x, j().s1Summa);
            }
        }
        EXPECT_EQ(totals, QList<int>{0});
        EXPECT_EQ(paid, 0);
        EXPECT_EQ(fr.r.kolprd, before.kolprd + 1);
        EXPECT_EQ(fr.r.sumprd, before.sumprd);
        desk->koCancel(QStringLiteral("test"));
        clearError();
    }
    // The shift journal counts the four receipts at nothing.
    ASSERT_EQ(js.itgReport(ParaZI(0, 0), true), 0);
    EXPECT_EQ(js.itgPrd.total, 0);
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), 4);
}

// The receipt's copy for the register cannot be written (a full disk, its
// name taken): the register is not asked, the cashier is told, and once
// the copy can be written the receipt registers once.
TEST_F(TellorSalePathTest, NoRegistrationWithoutTheReceiptsCopy)
{
    const QString copy = work.path() + QStringLiteral("/dat/lastchek0.jrn.log");
    for (bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "the copy's name taken");
        ASSERT_NO_FATAL_FAILURE(sale());
        const FrSimRegs before = fr.r;
        if (fullDisk) {
            z7test::FileSizeLimit limit(1000);
            type(QStringLiteral("100.00 ITOG"));
        } else {
            QDir().mkpath(copy + QStringLiteral("/x"));
            type(QStringLiteral("100.00 ITOG"));
        }
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Копия чека не сохранена на диске. Регистрация невозможна"));
        EXPECT_EQ(fr.r.lastChek, before.lastChek);
        EXPECT_EQ(fr.r.sumprd, before.sumprd);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
        QDir(copy).removeRecursively();
        clearError();
        type(QStringLiteral("ITOG"));
        EXPECT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(fr.r.lastChek, before.lastChek + 1);
        EXPECT_EQ(fr.r.sumprd, before.sumprd + 9250);
        desk->koCancel(QStringLiteral("test"));
        clearError();
    }
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), 2);
}

// A goods line the disk does not take: the cashier is told at once.
TEST_F(TellorSalePathTest, AGoodsLineNotSavedIsReported)
{
    scan("4600000000017");
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    {
        z7test::FileSizeLimit limit(100);
        scan("4600000000024");
    }
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Регистрация товара"));
    EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("Чек не сохранён на диске."))) << err().toStdString();
    // What the cashier sees.
    ASSERT_NE(desk->errWin.message, nullptr);
    EXPECT_TRUE(desk->errWin.message->text().contains(QStringLiteral("Чек не сохранён на диске.")));
    shootWidget(desk->kasWin->window(), QStringLiteral("goods-line-not-saved"));
}

// A goods line the disk does not take is refused: the receipt at the desk
// and in its file stays as it was before the line, and the line goes in
// once the disk takes it. (A link to /dev/full is left out: the receipt's
// safe save follows links, and as root it would replace the device.)
TEST_F(TellorSalePathTest, AGoodsLineTheDiskDoesNotTakeIsRefused)
{
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    scan("4600000000017");
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    for (z7test::FsFailure how : {z7test::FsFailure::FolderInPlace, z7test::FsFailure::DiskFull}) {
        SCOPED_TRACE(z7test::fsFailureName(how));
        const QByteArray before = desk->pjcc->getChek();
        desk->pjcc->tovReport();
        const int total = desk->pjcc->itog;
        ASSERT_EQ(z7test::readBytes(cur), before);
        {
            z7test::FailingPath fail(cur, how);
            ASSERT_TRUE(fail.ready());
            scan("4600000000024");
        }
        EXPECT_EQ(err(), QStringLiteral("Регистрация товара / Чек не сохранён на диске. Строка не зарегистрирована."));
        ASSERT_NE(desk->errWin.message, nullptr);
        EXPECT_TRUE(desk->errWin.message->text().contains(QStringLiteral("Строка не зарегистрирована.")));
        EXPECT_EQ(desk->pjcc->getChek(), before);
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, total);
        EXPECT_EQ(z7test::readBytes(cur), before);
        // The disk takes it again: so does the receipt.
        desk->koCancel(QStringLiteral("test"));
        scan("4600000000024");
        EXPECT_TRUE(err().isEmpty()) << err().toStdString();
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, total + 3000);
        EXPECT_EQ(z7test::readBytes(cur), desk->pjcc->getChek());
    }
}

// A change the desk would take back when the file is not saved, whose new
// file took the name but whose folder's sync failed: the file holds it, so
// the desk keeps it too (the cashier told a power cut may lose it), and
// what the desk holds is what the file holds.
TEST_F(TellorSalePathTest, AChangeWhoseNameTheDiskMayLoseStaysAsTheFileHoldsIt)
{
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    const QString dat = work.path() + QStringLiteral("/dat");
    // The receipt goes on from one case to the next.
    struct Case {
        const char *what;
        const char *scan;  // the change: a line scanned, or the keys
        const char *keys;
        const char *told;
    };
    const Case cases[] = {
        {"the first goods line", "4600000000017", "",
         "Регистрация товара / Чек не сохранён на диске. При сбое питания строка может быть потеряна."},
        {"a part paid in cash", nullptr, "50.00 ITOG",
         "Оплата наличными / Чек не сохранён на диске. При сбое питания оплата может быть потеряна."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = desk->pjcc->getChek();
        {
            z7test::SyncOfFile folder(dat, true);
            ASSERT_TRUE(folder.ready());
            if (c.scan)
                scan(c.scan);
            else
                type(QString::fromUtf8(c.keys));
            EXPECT_GE(folder.began(), 1);
        }
        EXPECT_EQ(err(), QString::fromUtf8(c.told));
        EXPECT_NE(desk->pjcc->getChek(), before);
        EXPECT_EQ(z7test::readBytes(cur), desk->pjcc->getChek());
        desk->koCancel(QStringLiteral("test"));
        clearError();
    }
}

// A goods line whose append does not reach the disk at its sync (the table
// drawn before it) is refused as a line the disk did not take: the receipt,
// its table and its file as before the line.
TEST_F(TellorSalePathTest, AGoodsLineWhoseSyncFailsIsRefused)
{
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    scan("4600000000017");
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    const QByteArray before = desk->pjcc->getChek();
    const int rows = desk->pjcc->getCntRow();
    ASSERT_EQ(z7test::readBytes(cur), before);
    {
        z7test::SyncOfFile sync(cur, true);
        ASSERT_TRUE(sync.ready());
        scan("4600000000024");
        EXPECT_EQ(sync.began(), 1);
    }
    EXPECT_EQ(err(), QStringLiteral("Регистрация товара / Чек не сохранён на диске. Строка не зарегистрирована."));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(desk->pjcc->getCntRow(), rows);
    EXPECT_EQ(desk->tabChek->currentRow(), rows - 1);
    EXPECT_EQ(z7test::readBytes(cur), before);
    desk->koCancel(QStringLiteral("test"));
    scan("4600000000024");
    EXPECT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getCntRow(), rows + 1);
    EXPECT_EQ(desk->tabChek->currentRow(), rows);
    EXPECT_EQ(z7test::readBytes(cur), desk->pjcc->getChek());
}

// A goods line whose sync the disk fails, and the cut back of its append
// too, before it goes on: the line was written, so the file is written
// again as the receipt was before it. The receipt the desk opens after a
// restart holds no line the cashier was told is not registered.
TEST_F(TellorSalePathTest, AGoodsLineRefusedAfterItsWriteLeavesNoneOfItInTheFile)
{
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    scan("4600000000017");
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    const QByteArray before = desk->pjcc->getChek();
    ASSERT_EQ(z7test::readBytes(cur), before);
    {
        z7test::CutDisk disk(work.path() + QStringLiteral("/dat"));
        ASSERT_TRUE(disk.ready());
        // The disk fails the sync of the line's append.
        disk.onChange = [&disk](int k) {
            if (disk.changes().constLast() == QLatin1String("sync curchek.jrn"))
                disk.cutAt(k, z7test::Tear::TornOn);
        };
        disk.count();
        scan("4600000000024");
        ASSERT_TRUE(disk.stopped());
        EXPECT_TRUE(disk.changes().startsWith(QStringLiteral("write curchek.jrn 86"))) << disk.changes().join(", ").toStdString();
    }
    EXPECT_EQ(err(), QStringLiteral("Регистрация товара / Чек не сохранён на диске. Строка не зарегистрирована."));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(z7test::readBytes(cur), before);
    // The line typed again goes in at the desk and in the file alike.
    desk->koCancel(QStringLiteral("test"));
    scan("4600000000024");
    EXPECT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getCntRow(), 2);
    EXPECT_EQ(z7test::readBytes(cur), desk->pjcc->getChek());
}

// The open receipt's file cannot be written when the receipt is paid: the
// register is not asked, the receipt stays open, and it registers once the
// file can be written.
TEST_F(TellorSalePathTest, AReceiptWhoseFileCannotBeWrittenIsNotRegistered)
{
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    ASSERT_NO_FATAL_FAILURE(sale());
    const FrSimRegs before = fr.r;
    const int closed = journalRecs(QStringLiteral("CHEKKON")).size();
    {
        z7test::FailingPath fail(cur, z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        type(QStringLiteral("100.00 ITOG"));
    }
    EXPECT_EQ(err(), QStringLiteral("Регистрация чека / Чек не сохранён на диске. Регистрация невозможна"));
    EXPECT_EQ(fr.r.lastChek, before.lastChek);
    EXPECT_EQ(fr.r.sumprd, before.sumprd);
    EXPECT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), closed);
    clearError();
    type(QStringLiteral("ITOG"));
    EXPECT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(fr.r.lastChek, before.lastChek + 1);
    EXPECT_EQ(fr.r.sumprd, before.sumprd + 9250);
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), closed + 1);
}

// Totals beyond what a receipt holds (a receipt made elsewhere, brought back
// from its file) are neither paid nor registered.
TEST_F(TellorSalePathTest, AReceiptWithoutWholeTotalsIsNotPaid)
{
    ASSERT_NO_FATAL_FAILURE(sale());
    // A line at the largest sum a receipt holds: with the others the total goes beyond it.
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, static_cast<int>(JrnCurCh::maxChekSum))), 0);
    desk->pjcc->tovReport();
    ASSERT_FALSE(desk->pjcc->totalsOk());
    const FrSimRegs before = fr.r;
    for (const char *keys : {"ITOG", "OPL2"}) {
        SCOPED_TRACE(keys);
        clearError();
        const int recs = desk->pjcc->getRecCount();
        type(QString::fromLatin1(keys));
        EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("Сумма чека превышает максимально допустимую")))
            << err().toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), recs) << "nothing paid";
        EXPECT_EQ(fr.r.lastChek, before.lastChek);
    }
    clearError();
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("Сумма чека превышает максимально допустимую")));
    EXPECT_EQ(fr.r.lastChek, before.lastChek);
}

// A whole shift on the software register: a sale of each payment kind, a
// storno of a receipt's last line, a return by receipt in two parts. The
// register's registers, its X and Z reports and fiscal memory, the shift
// journal's totals and the sum of the receipts agree to the kopeck.
TEST_F(TellorSalePathTest, AShiftAgreesToTheKopeck)
{
    struct Sale {
        const char *name, *goods, *pay;
        int total, nal, opl2, opl3, opl4;
    };
    const Sale sales[] = {
        {"cash", "100 TOVAR 200 TOVAR", "100.00 ITOG", 9250, 9250, 0, 0, 0},
        {"card", "100 TOVAR 200 TOVAR", "OPL2", 9250, 0, 9250, 0, 0},
        {"kind 3", "100 TOVAR 200 TOVAR", "OPL3", 9250, 0, 0, 9250, 0},
        {"kind 4", "100 TOVAR 200 TOVAR", "OPL4", 9250, 0, 0, 0, 9250},
        {"cash and kind 4", "100 TOVAR 200 TOVAR", "50 ITOG OPL4", 9250, 5000, 0, 0, 4250},
        {"storno of the last line", "100 TOVAR 200 TOVAR STORNO 200 TOVAR", "100.00 ITOG", 6250, 6250, 0, 0, 0},
        {"two pieces for the return", "2 UMNOG 100 TOVAR", "200.00 ITOG", 12500, 12500, 0, 0, 0},
    };
    int nal = 0, opl2 = 0, opl3 = 0, opl4 = 0, prd = 0;
    for (const Sale &c : sales) {
        SCOPED_TRACE(c.name);
        type(QString::fromLatin1(c.goods));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        desk->koCancel(QStringLiteral("test"));
        prd += c.total;
        nal += c.nal;
        opl2 += c.opl2;
        opl3 += c.opl3;
        opl4 += c.opl4;
    }
    // The last receipt's two pieces come back one at a time, in cash.
    const QList<QByteArray> heads = journalRecs(QStringLiteral("CHEKNACH"));
    QByteArray last = heads.last();
    desk->vvNomer = TabDsr::intFromRec(&last, j().kiChekNom);
    ASSERT_EQ(desk->koHandle(QStringLiteral("NOMVZVCHEK")), 0);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    for (int part = 0; part < 2; ++part) {
        desk->vcCurRow = -1;
        for (int row = 0; row < desk->pvcjcc->getCntRow(); ++row) {
            QByteArray x = desk->pvcjcc->getRec(desk->pvcjcc->getCurRecNum(row));
            if (j().getOper(&x) == j().kopTOV)
                desk->vcCurRow = row;
        }
        ASSERT_GE(desk->vcCurRow, 0);
        desk->vvKolvo = 1000;
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    }
    EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("TOV")), 2) << "two return lines";
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    type(QStringLiteral("ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "the return registered";
    const int vprd = 12500;
    nal -= vprd;

    // The receipts of the journal, sales less returns.
    int receipts = 0, type = 0;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH"))
            type = TabDsr::intFromRec(&x, j().kiChekType);
        else if (k == QLatin1String("ITOG"))
            receipts += (type == 3 ? -1 : 1) * field(x, j().s1Summa);
    }
    EXPECT_EQ(receipts, prd - vprd);
    // The shift journal's totals.
    ASSERT_EQ(js.itgReport(ParaZI(0, 0), true), 0);
    EXPECT_EQ(js.itgPrd.total, prd);
    EXPECT_EQ(js.itgVprd.total, vprd);
    EXPECT_EQ(js.itgPrd.nal - js.itgVprd.nal, nal);
    EXPECT_EQ(js.itgPrd.opl2, opl2);
    EXPECT_EQ(js.itgPrd.opl3, opl3);
    EXPECT_EQ(js.itgPrd.opl4, opl4);
    // The register's registers.
    EXPECT_EQ(fr.r.sumprd, prd);
    EXPECT_EQ(fr.r.sumvprd, vprd);
    EXPECT_EQ(fr.r.sumnal, nal);
    EXPECT_EQ(fr.r.sumopl2, opl2);
    EXPECT_EQ(fr.r.sumopl3, opl3);
    EXPECT_EQ(fr.r.sumopl4, opl4);
    EXPECT_EQ(fr.r.kolprd, 7);
    EXPECT_EQ(fr.r.kolvprd, 1);
    // Its X and Z reports print them; the Z keeps them in the fiscal memory
    // and in the grand total.
    const auto money = [](int v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); };
    const qint64 grand = fr.r.itgsum;
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(desk->pjcc).rc, 0);
    const QString x = z7test::readText(fr.tapePath());
    for (int v : {prd, vprd, prd - vprd})
        EXPECT_TRUE(x.contains(money(v))) << v << "\n" << x.toStdString();
    ASSERT_EQ(fr.zRpt(desk->pjcc).rc, 0);
    EXPECT_EQ(fr.r.itgsum, grand + nal + opl2 + opl3 + opl4);
    ASSERT_EQ(fr.fiscRptSmen(QString(), fr.r.lastZ, fr.r.lastZ, false), 0);
    EXPECT_EQ(fr.foPrd, prd);
    EXPECT_EQ(fr.foVprd, vprd);
}

// A purchase or a purchase return chosen by its key is that receipt's kind
// alone: once it is paid, or cancelled, or the key reset before a line, the
// next lines open a sale, which the register counts as a sale and pays into
// the drawer.
TEST_F(TellorSalePathTest, AKindChosenByKeyHoldsForItsReceiptAlone)
{
    type(QStringLiteral("500 VNES"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    desk->koCancel(QStringLiteral("test"));
    struct Case {
        const char *name, *key, *close;
        int type;
    };
    const Case cases[] = {
        {"a purchase paid out", "POKUPKA", "ITOG", 4},
        {"a purchase return", "VZVPOKUPKA", "ITOG", 5},
        {"a purchase cancelled", "POKUPKA", "OTMCHEK", 4},
        {"a purchase key reset", "POKUPKA", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        type(QString::fromLatin1(c.key));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        if (c.close) {
            scan("4600000000017");
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            ASSERT_EQ(desk->pjcc->chekType, c.type);
            type(QString::fromLatin1(c.close));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "closed";
        } else {
            type(QStringLiteral("SBROS"));
        }
        // The next goods scanned straight after, the closing window still up.
        const FrSimRegs before = fr.r;
        scan("4600000000017");
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(desk->pjcc->chekType, 2);
        type(QStringLiteral("ITOG"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(fr.r.kolprd - before.kolprd, 1);
        EXPECT_EQ(fr.r.kolpok - before.kolpok, 0);
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, 6250);
        desk->koCancel(QStringLiteral("test"));
    }
}

} // namespace
