// The list of the shift's receipts with the choice of one to view, and the
// cash a delivery receipt moves out of or into the drawer.

#include "CashDeskTest.h"

#include "admin/KasAdmRpt.h"
#include "admin/RptTable.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/TabFileUtils.h"
#include "support/FailingFs.h"

#include <QFile>

namespace {

// The receipts table of the test: it shows the rows of the work file and
// views the row the test chose (PROSM), or is left (-1).
class ChoosingTable : public RptTable
{
public:
    ChoosingTable(std::function<void(const QString &, int)> k, int r) : key(std::move(k)), row(r) {}
    int exec(int, int) override
    {
        if (row >= 0)
            key(QStringLiteral("PROSM"), row);
        return code;
    }
    void error(int, const QString &) override {}
    void sendPk(const QString &pk) override { code = pk == QLatin1String("SOHRAN") ? 1 : code; }
    void activate() override {}
    QString input() const override { return QString(); }
    void setInput(const QString &) override {}
    void setLabel(const QString &) override {}
    QString caption(int) const override { return QString(); }
    void moveTo(int) override {}
    void setResetKeyName(const QString &) override {}
    std::function<void(const QString &, int)> key;
    int row;
    int code = 0;
};

class TellorSmenProsmTest : public z7test::CashDeskTest
{
protected:
    void SetUp() override
    {
        CashDeskTest::SetUp();
        savedRpt = kasadmrpt;
        savedMaker = RptTable::maker;
        savedKorvex = pduskorvex;
        kasadmrpt = &kar;
        QFile d(QStringLiteral(":/data/tab/kadmwork.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&d), 0);
        ASSERT_TRUE(kar.init());
        QObject::connect(&kar, &KasAdmRpt::sgChekOpr, desk.get(), &Tellor::slRegChekOpr);
        RptTable::maker = [this](QWidget *, const RptTable::Setup &setup, std::function<void(const QString &, int)> k,
                                 std::function<void(const QString &, int)>, int *result) -> RptTable * {
            shownTitle = setup.title;
            shown.clear();
            QFile f(setup.file);
            const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            for (int at = 0; at + setup.dsr->recLen <= all.size(); at += setup.dsr->recLen) {
                QStringList l;
                for (BinFldDsr *fld : *setup.dsr->flds)
                    l << reprFromRecSep(all.mid(at, setup.dsr->recLen), fld, QString()).trimmed();
                shown << l.join(QLatin1Char(' '));
            }
            *result = shown.isEmpty() ? 2 : 0;
            return shown.isEmpty() ? nullptr : new ChoosingTable(k, answer);
        };
    }
    void TearDown() override
    {
        kasadmrpt = savedRpt;
        RptTable::maker = savedMaker;
        pduskorvex = savedKorvex;
        CashDeskTest::TearDown();
    }
    void sold(int summa, int kind = 0)
    {
        receipt(summa, kind);
        type(QStringLiteral("ITOG"));
        ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    }

    KasAdmRpt kar;
    DusKorvex kv;
    int answer = -1;
    QString shownTitle;
    QStringList shown;

private:
    KasAdmRpt *savedRpt = nullptr;
    RptTable::Maker savedMaker;
    DusKorvex *savedKorvex = nullptr;
};

TEST_F(TellorSmenProsmTest, TheShiftsReceiptsAndTheOneChosen)
{
    // Nothing in the shift: said so, no list.
    ASSERT_EQ(desk->koSmenProsmChek(), 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Отчёт по чекам текущей смены"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет чеков")) << desk->lastErrText.toStdString();
    EXPECT_TRUE(shown.isEmpty());
    clearError();

    sold(100000);
    sold(25050);
    sold(30000, 1);
    // Left without a choice: no view, no message.
    ASSERT_EQ(desk->koSmenProsmChek(), 0);
    EXPECT_EQ(shownTitle, QStringLiteral("Отчёт по чекам текущей смены"));
    // The receipts and the register's totals row.
    ASSERT_EQ(shown.size(), 4) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral(" ПРД ")));
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("1000.00"))) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("250.50"))) << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(2).contains(QStringLiteral(" ВПРД ")));
    EXPECT_TRUE(shown.at(2).contains(QStringLiteral("300.00"))) << shown.at(2).toStdString();
    EXPECT_TRUE(shown.at(3).contains(QStringLiteral(" ХОТЧ ")));
    EXPECT_TRUE(shown.at(3).contains(QStringLiteral("950.50"))) << shown.at(3).toStdString();
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_FALSE(desk->smenProsmBusy);

    // The second receipt chosen: it stands in the receipt view.
    answer = 1;
    ASSERT_EQ(desk->koSmenProsmChek(), 0);
    EXPECT_EQ(desk->kasRegim, 4);
    ASSERT_NE(desk->pvcjcc, nullptr);
    EXPECT_TRUE(kinds(desk->pvcjcc).contains(QStringLiteral("TOV")));
    desk->pvcjcc->tovReport();
    EXPECT_EQ(desk->pvcjcc->itog, 25050);
    EXPECT_FALSE(desk->smenProsmBusy);
    desk->koCancel(QString());
    desk->kasRegim = 1;

    // A receipt open at the desk: the choice is not viewed.
    receipt(500);
    ASSERT_EQ(desk->koSmenProsmChek(), 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек открыт."));
    EXPECT_EQ(desk->kasRegim, 1);
}

TEST_F(TellorSmenProsmTest, DeliveryCashMovements)
{
    const int before = journal().count(QStringLiteral("INKASS"));
    // No back-office link, or its option off, or no delivery number: nothing.
    desk->chekDostViplNal(50000, true, 7, 12);
    pduskorvex = &kv;
    desk->chekDostViplNal(50000, true, 7, 12);
    kv.dostVipl = true;
    desk->chekDostViplNal(50000, true, -1, 12);
    EXPECT_TRUE(osn.viplSums.isEmpty());
    EXPECT_EQ(kv.getDostSmenLast(), 0);

    // A sale's amount leaves the main register's drawer.
    desk->chekDostViplNal(50000, true, 7, 12);
    EXPECT_EQ(osn.viplSums, (QList<int>{50000}));
    EXPECT_EQ(kv.getDostSmenLast(), 7);
    const QList<QPair<int, int>> out = sums(journalRecs(), QStringLiteral("INKASS"));
    ASSERT_EQ(out.size(), before + 1);
    EXPECT_EQ(out.last(), qMakePair(50000, 0));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // Without the detail receipt the payout receipt is journalled at once.
    EXPECT_EQ(journal().mid(journal().size() - 7),
              (QStringList{"INKASS", "CHEKNACH", "DOSTCHEK", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}));

    // A return's amount comes back into the additional register.
    ASSERT_TRUE(desk->chekDostVnesNal(20000, false, 8, 13));
    EXPECT_EQ(dop.vnesSums, (QList<int>{20000}));
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("RAZMEN")).last(), qMakePair(20000, 1));
    EXPECT_EQ(kv.getDostSmenLast(), 8);

    // With the detail receipt asked: printed with the delivery reference and
    // journalled from its header to its end.
    opt(QStringLiteral("чек расшифровки при внесении/выплате суммой"), QStringLiteral("+"));
    desk->chekDostViplNal(15000, true, 10, 15);
    EXPECT_EQ(osn.deklCalls, 1);
    EXPECT_EQ(osn.viplSums.last(), 15000);
    const QStringList all = journal();
    ASSERT_GE(all.size(), 7);
    EXPECT_EQ(all.mid(all.size() - 7),
              (QStringList{"INKASS", "CHEKNACH", "DOSTCHEK", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}))
        << all.join(QLatin1Char(' ')).toStdString();
    const QList<QByteArray> recs = journalRecs();
    EXPECT_EQ(field(recs.at(recs.size() - 5), j().dokNomer), 15);
    EXPECT_EQ(field(recs.last(), j().kiChekNom), osn.st.lastChek + 1);
    EXPECT_EQ(field(recs.last(), j().kiChekType), 8);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);

    // A register that refuses: no record, its error shown.
    osn.viplRc = 3;
    desk->chekDostViplNal(10000, true, 9, 14);
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("INKASS")).size(), before + 2);
    EXPECT_NE(desk->lastErrCode, 0);
}

// The cash document borrows the open receipt's store: the register errors
// waiting alone there go to the journal ahead of it. While the journal
// refuses them the drawer is left as it is and the cashier is told; the
// errors wait on.
TEST_F(TellorSmenProsmTest, DeliveryCashJournalsTheRegisterErrorsWaitingFirst)
{
    pduskorvex = &kv;
    kv.dostVipl = true;
    for (const bool journalBack : {false, true}) {
        SCOPED_TRACE(journalBack ? "journal back" : "journal refusing");
        desk->pjcc->clear();
        ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
        const int logged = journal().count(QStringLiteral("FRERR"));
        if (!journalBack) {
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            // FIXED: the errors were dropped with the store emptied, and the
            // register paid out a sum the journal then refused.
            desk->chekDostViplNal(50000, true, 7, 12);
            EXPECT_TRUE(osn.viplSums.isEmpty());
            EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Выплата по чеку доставки"));
            EXPECT_EQ(desk->lastErrText,
                      QStringLiteral("Ошибки ФР не записаны в журнал смены.\nВыполнение операции невозможно"));
            EXPECT_EQ(kinds(desk->pjcc), QStringList{"FRERR"}) << "the error waits on";
            continue;
        }
        desk->chekDostViplNal(50000, true, 7, 12);
        EXPECT_EQ(osn.viplSums, (QList<int>{50000}));
        const QStringList all = journal();
        EXPECT_EQ(all.count(QStringLiteral("FRERR")), logged + 1);
        EXPECT_LT(all.lastIndexOf(QStringLiteral("FRERR")), all.lastIndexOf(QStringLiteral("INKASS")));
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
}

} // namespace
