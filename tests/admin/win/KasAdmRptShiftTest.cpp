// The shift reports printed on the software register from fixture journals:
// goods and the sales file, financial, cash and non-cash with the slip
// copies, hourly, by cashier, by department and group; and the register's
// refusals.

#include "AdmRptTestUtil.h"

#include "directories/SpravTov.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/JrnNames.h"
#include "admin/RptNi.h"

#include "admin/win/RptTableWin.h"
#include "support/FsyncLog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace z7test;

namespace {

// Builds shift journals record by record, runs a report over them and compares the lines the
// simulated register received. Sums are in kopecks, and journal() supplies the shift that
// ParaZI(0, 0) reads. The helpers doc, sale and signIn make the records, and matching picks the
// printed lines with their padding removed. The derived fixtures replace the stock list and the
// table window by scripted ones, so that a report with windows runs without an operator. The
// makers and the bank check are static hooks shared by the whole program, which is why the
// fixtures save them and put them back.
class KasAdmRptShift : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        // The printing reports find their layouts in the register's parsed templates, so these are
        // loaded before a test body runs. A resource that does not parse fails here under its own
        // name.
        for (const char *res : {":/data/sys/tovrptfmt.xml", ":/data/usr/finrpt.xml", ":/data/usr/nalrpt.xml",
                                ":/data/usr/beznalrpt.xml", ":/data/usr/chasrpt.xml", ":/data/usr/kasrpt.xml",
                                ":/data/usr/otdrpt.xml", ":/data/usr/grprpt.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        savedCheks = KasAdmRpt::bankRptCheks;
        savedTable = RptTable::maker;
        // With no table maker the goods report cannot open its window: rptTov makes its work file
        // and total, then answers 1 with a message about the window. The tests of this fixture
        // rely on that; those that need a window install a maker of their own.
        RptTable::maker = nullptr;
        goodsA2 = goodsA;
        // The same article as goodsA with the price field alone overwritten by 70.00, which gives
        // one goods code at two prices.
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("70.00"), &goodsA2, m.sprav.tovDsr, QStringLiteral("цена")));
    }
    void TearDown() override
    {
        KasAdmRpt::bankRptCheks = savedCheks;
        RptTable::maker = savedTable;
        AdmRptTest::TearDown();
    }
    // A document of the kind at hh:mm by cashier kas with the lines
    // (goods, quantity in thousandths, sum) and the payments (cash, card,
    // fast payment).
    QByteArray doc(int type, int nom, QTime t, QList<std::tuple<QByteArray, int, int>> lines, int cash, int card = 0,
                   int kasNom = 3, int sbp = 0, int opl3 = 0)
    {
        // The opening and the closing record share this head, so number, kind and cashier agree at
        // both ends. The date is fixed, even for receipts meant to follow midnight; the time and
        // the place in the journal are what differ.
        const auto head = [&](const char *op) {
            return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), kasNom, nom, type, 0,
                                    QDate(2026, 12, 16), t, KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
        };
        QByteArray r = head("CHEKNACH");
        for (const auto &l : lines)
            r += tov(std::get<0>(l), std::get<1>(l), std::get<2>(l));
        // The total is the sum of the payments, not of the goods lines, so the caller must pass
        // amounts that agree. A payment of zero gets no record at all.
        r += s1("ITOG", cash + card + sbp + opl3);
        if (cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), cash, QString(), 0);
        if (card)
            r += s1("OPL2", card);
        if (sbp)
            r += s1("OPL4", sbp);
        if (opl3)
            r += s1("OPL3", opl3);
        return r + head("CHEKKON");
    }
    QByteArray sale(int nom, QTime t, int sum, int type = 2, int kasNom = 3)
    {
        return doc(type, nom, t, {{goodsA, 1000, sum}}, sum, 0, kasNom);
    }
    // The time is the same for each sign-in; its place among the journal's records decides which
    // receipts come after it.
    QByteArray signIn(int kasNom, const QString &fio, int nom)
    {
        return j().creKasIdfRec(QStringLiteral("KASREG"), QStringLiteral("01"), kasNom, nom, 0, 0, QDate(2026, 12, 16),
                                QTime(8, 0), KoefOpl(), 5, fio, 1, 0);
    }
    QString printed() { return sim.lines.join(QLatin1Char('\n')); }
    // simplified() folds the column padding into single spaces, so expectations do not depend on
    // the paper width. The part is searched anywhere in the line: "ПРОДАЖ " also finds the line
    // "ВОЗВР.ПРОДАЖ 1 =30.00".
    QStringList matching(const QString &part)
    {
        QStringList r;
        for (const QString &l : qAsConst(sim.lines))
            if (l.contains(part))
                r << l.simplified();
        return r;
    }
    QString salRep() { return dat(QStringLiteral("sales%1.rep").arg(kkKKMnom())); }

    QByteArray goodsA2;
    std::function<int(FrTypeSmnBeznalRpt *)> savedCheks;
    RptTable::Maker savedTable;
};

} // namespace

TEST_F(KasAdmRptShift, GoodsReportKeepsTwoPricesAndTotalsTheReceipts)
{
    // With this setting the goods report keeps a line for each price of an article; without it the
    // two sales of goodsA could not be told apart in the printout.
    m.sprav.raznCeny = true;
    const int attr = m.sprav.uchetAttrMode;
    // goodsA is sold once at 62.50 and once at 70.00. goodsB is sold for 60.00 and returned in the
    // same quantity, so it nets to nothing and must vanish. The last document is a purchase and
    // adds nothing to the total of 122.50 + 70.00 - 60.00 = 132.50.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 6250}, {goodsB, 2000, 6000}}, 12250)
            + doc(2, 2, QTime(9, 5), {{goodsA2, 1000, 7000}}, 7000)
            + doc(3, 3, QTime(9, 10), {{goodsB, 2000, 6000}}, 6000)
            + doc(4, 4, QTime(9, 20), {{goodsB, 1000, 100}}, 100));
    // No list window here: the report stops there with the file made.
    EXPECT_EQ(adm.rptTov(ParaZI(0, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки инициализации окна поиска"));
    EXPECT_EQ(QFileInfo(dat(QStringLiteral("tovrpt.bin"))).size() % 2, 0);
    EXPECT_EQ(adm.rptSumma(), 12250 + 7000 - 6000);
    sim.lines.clear();
    // Prints from the work file and total that rptTov has just left, so it must follow that call
    // although the call answered 1.
    ASSERT_EQ(adm.printRptTov(), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Арт ")).size(), 2) << printed().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Всего на сумму")), QStringList{QStringLiteral("Всего на сумму =132.50")});
    EXPECT_TRUE(printed().contains(QStringLiteral("1.Арт 00000100_Молоко"))) << printed().toStdString();
    EXPECT_TRUE(printed().contains(QStringLiteral("2.Арт 00000100_Молоко")));
    EXPECT_FALSE(printed().contains(QStringLiteral("Хлеб")));
    EXPECT_EQ(sim.closes, 1);

    // The sales file: one line for the code over both prices, the returned
    // goods gone, UTF-8 with CR LF; the directory's attribute as it was.
    QStringList steps;
    {
        FsyncLog log;
        ASSERT_EQ(adm.rptSal(ParaZI(0, 0)), 0);
        steps = log.steps();
    }
    // on the disk before it takes the name of the copy it replaces
    EXPECT_TRUE(FsyncLog::replacedDurably(steps, salRep())) << steps.join(QLatin1Char(' ')).toStdString();
    // The two prices merge under code 100: 1.000 + 1.000 pieces and 62.50 + 70.00 give 2.000 and
    // 132.50.
    EXPECT_EQ(readBytes(salRep()), QByteArray("$$$BEG\r\n100;2.000;132.50\r\n$$$END\r\n"));
    EXPECT_TRUE(m.sprav.raznCeny);
    EXPECT_EQ(m.sprav.uchetAttrMode, attr);
    EXPECT_FALSE(QFileInfo::exists(salRep() + QStringLiteral(".new")));

    // The goods report of an older closed shift, and of the current one,
    // leave the back office's file to the sales report.
    journal(doc(2, 1, QTime(9, 0), {{goodsB, 1000, 3000}}, 3000), QStringLiteral("01000003.jrn"));
    for (const ParaZI &shift : {ParaZI(3, 0), ParaZI(0, 0)}) {
        EXPECT_EQ(adm.rptTov(shift), 1);
        EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки инициализации окна поиска"));
        EXPECT_EQ(readBytes(salRep()), QByteArray("$$$BEG\r\n100;2.000;132.50\r\n$$$END\r\n"));
    }

    // A full disk while the copy is written: the previous copy stands whole.
    const QByteArray before = readBytes(salRep());
    {
        // The whole copy takes 34 bytes, so a limit of 10 stops it inside the goods line. Both
        // ways to the file are tried: the conversion alone, then the complete report. Either may
        // fail, but neither may touch the copy already there.
        FileSizeLimit limit(10);
        EXPECT_NE(adm.textSal(dat(QStringLiteral("sales%1.bin").arg(kkKKMnom())), salRep()), 0);
        EXPECT_NE(adm.rptSal(ParaZI(0, 0)), 0);
    }
    EXPECT_EQ(readBytes(salRep()), before);
    // The setting must survive the failed run as well; left switched off, it would merge the
    // prices in the next goods report.
    EXPECT_TRUE(m.sprav.raznCeny);
}

// The work file's records wait in its buffer: a disk that fills when they go
// out at its close cuts it to whole records, which must not pass for the
// shift's goods.
TEST_F(KasAdmRptShift, GoodsReportCutAtItsCloseIsAnError)
{
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 6250}, {goodsB, 2000, 6000}}, 12250));
    ASSERT_EQ(adm.rptSal(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    const QByteArray before = readBytes(salRep());
    ASSERT_TRUE(before.contains("100;1.000;62.50")) << before.constData();
    // The two lists run in parallel, the name's index giving its table. An unknown name gives
    // index -1, for which value() returns a null pointer, caught by the check below.
    const BinTabDsr *dsr = j().jrnRecTabs.value(j().jrnRecNames.indexOf(QStringLiteral("j_tovrpt")));
    ASSERT_NE(dsr, nullptr);
    ASSERT_GT(dsr->recLen, before.size()); // the copy itself fits under the limit
    {
        // Two articles were sold, so the work file needs two records and the limit leaves room for
        // exactly one. The cut falls on a record boundary: the file's length alone looks correct,
        // and the failed write is the one sign that goods are lacking.
        FileSizeLimit limit(quint64(dsr->recLen));
        EXPECT_EQ(adm.rptSal(ParaZI(0, 0)), 1);
        EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("Ошибка записи товарного отчёта"))) << adm.getLastMsg().toStdString();
        EXPECT_EQ(adm.rptTov(ParaZI(0, 0)), 1);
        EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("Ошибка записи товарного отчёта"))) << adm.getLastMsg().toStdString();
    }
    EXPECT_EQ(readBytes(salRep()), before);
}

TEST_F(KasAdmRptShift, GoodsReportWithNothingSold)
{
    // In the first shift a sale and an equal return cancel out. The second has a purchase and a
    // returned purchase but no sale, so it has nothing to report either, although its documents do
    // not balance.
    const QList<QByteArray> shifts{
        doc(2, 1, QTime(9, 0), {{goodsA, 1000, 6250}}, 6250) + doc(3, 2, QTime(9, 5), {{goodsA, 1000, 6250}}, 6250),
        doc(4, 1, QTime(9, 0), {{goodsA, 1000, 6250}}, 6250) + doc(5, 2, QTime(9, 5), {{goodsB, 1000, 100}}, 100)};
    for (const QByteArray &shift : shifts) {
        SCOPED_TRACE(shifts.indexOf(shift));
        journal(shift);
        EXPECT_EQ(adm.rptTov(ParaZI(0, 0)), 1);
        EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет проданных товаров"));
        EXPECT_EQ(adm.rptSal(ParaZI(0, 0)), 1);
    }
}

TEST_F(KasAdmRptShift, FinancialCashAndNonCashReports)
{
    // One sale of 100.00 is paid in cash and one of 50.00 by card. Kind 7 pays money into the
    // drawer and kind 8 takes it out; with the cancelled 30.00 they have their own counters and
    // stay out of the revenue of 150.00.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 10000}}, 10000) + doc(2, 2, QTime(9, 5), {{goodsB, 1000, 5000}}, 0, 5000)
            + otm(3, 3000) + vnvp(4, 7, 2000) + vnvp(5, 8, 500));
    ASSERT_EQ(adm.rptFin(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("ПРОДАЖА")), QStringList{QStringLiteral("ПРОДАЖА 2 =150.00")});
    // Blocks without operations are left out, unlike the cancel, deposit and payout counters,
    // which print even at zero.
    EXPECT_TRUE(matching(QStringLiteral("ВОЗВР.")).isEmpty());
    EXPECT_EQ(matching(QStringLiteral("ОТМЕН")), QStringList{QStringLiteral("ОТМЕН 1 =30.00")});
    EXPECT_EQ(matching(QStringLiteral("ВНЕСЕНИЙ")), QStringList{QStringLiteral("ВНЕСЕНИЙ 1 =20.00")});
    EXPECT_EQ(matching(QStringLiteral("ВЫПЛАТ")), QStringList{QStringLiteral("ВЫПЛАТ 1 =5.00")});
    EXPECT_TRUE(matching(QStringLiteral("СКИДОК")).isEmpty());
    EXPECT_EQ(matching(QStringLiteral("ВЫРУЧКА")), QStringList{QStringLiteral("ВЫРУЧКА =150.00")});
    // The cash part of the sales, then the cash revenue.
    EXPECT_EQ(matching(QStringLiteral("НАЛИЧНЫЕ")),
              (QStringList{QStringLiteral("НАЛИЧНЫЕ =100.00"), QStringLiteral("НАЛИЧНЫЕ =100.00")}));
    EXPECT_TRUE(matching(QStringLiteral("ОКРУГЛ")).isEmpty());

    // An empty shift still prints the three counters at zero.
    journal(QByteArray());
    sim.lines.clear();
    ASSERT_EQ(adm.rptFin(ParaZI(0, 0)), 0);
    EXPECT_EQ(matching(QStringLiteral("ВНЕСЕНИЙ")), QStringList{QStringLiteral("ВНЕСЕНИЙ 0 =0.00")});

    // The cash report: neither counters nor revenue.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 10000}}, 10000) + vnvp(4, 7, 2000));
    sim.lines.clear();
    ASSERT_EQ(adm.rptNalOkrugl(ParaZI(0, 0)), 0);
    // One line here against two in the financial report, which repeats the cash under the revenue.
    // The deposit of 20.00 does not raise it.
    EXPECT_EQ(matching(QStringLiteral("НАЛИЧНЫЕ")), QStringList{QStringLiteral("НАЛИЧНЫЕ =100.00")});
    EXPECT_TRUE(matching(QStringLiteral("ВНЕСЕНИЙ")).isEmpty());
    EXPECT_TRUE(matching(QStringLiteral("ВЫРУЧКА")).isEmpty());
    EXPECT_TRUE(matching(QStringLiteral("ПРОДАЖА")).isEmpty());
    // From the administrator's list, with the totals computed afresh.
    sim.lines.clear();
    // The report is chosen by its exact name in the list, which reaches the same printout as the
    // direct call.
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Отчёт по наличным текущей смены"), nullptr), 0);
    EXPECT_EQ(matching(QStringLiteral("НАЛИЧНЫЕ")).size(), 1);
}

// A sale paid partly by kind 3 has that part in the financial report's
// block, beside its cash and its fast payments of kind 4.
TEST_F(KasAdmRptShift, TheFinancialReportShowsAKind3Part)
{
    // 30.00 paid 20.00 in cash, 5.00 by kind 4 and 5.00 by kind 3.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 3000}}, 2000, 0, 3, 500, 500));
    ASSERT_EQ(adm.rptFin(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("ПРОДАЖА")), QStringList{QStringLiteral("ПРОДАЖА 1 =30.00")});
    // doc writes the kind 4 record before the kind 3 one, yet the printout goes by kind number.
    // 20.00 + 5.00 + 5.00 makes up the sale's 30.00.
    EXPECT_EQ(matching(QStringLiteral("ОПЛАТА")),
              (QStringList{QStringLiteral("ОПЛАТА3 =5.00"), QStringLiteral("ОПЛАТА4 =5.00")}))
        << printed().toStdString();
    EXPECT_EQ(matching(QStringLiteral("ВЫРУЧКА")), QStringList{QStringLiteral("ВЫРУЧКА =30.00")});
}

// Cash rounded down to whole roubles: the cash revenue after rounding is
// that of the receipts' cash parts rounded, in the financial and the cash
// reports alike.
TEST_F(KasAdmRptShift, TheCashAfterRoundingIsTheRoundedCashOfTheReceipts)
{
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    // Rounding works on each receipt: 187.50 becomes 187.00, 92.50 becomes 92.00 and the return
    // stays 30.00, giving 249.00. Rounding the finished total of 250.00 would change nothing, so
    // the odd kopecks are what tell the two apart. The card sale of 50.50 has no cash part and
    // must not be rounded in.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 18750}}, 18750) + doc(2, 2, QTime(9, 5), {{goodsB, 1000, 9250}}, 9250)
            + doc(3, 3, QTime(9, 10), {{goodsB, 1000, 3000}}, 3000)
            + doc(2, 4, QTime(9, 15), {{goodsA, 1000, 5050}}, 0, 5050));
    const struct {
        const char *name;
        std::function<int()> run;
    } reports[] = {{"financial", [this] { return adm.rptFin(ParaZI(0, 0)); }},
                   {"cash", [this] { return adm.rptNalOkrugl(ParaZI(0, 0)); }}};
    for (const auto &report : reports) {
        SCOPED_TRACE(report.name);
        sim.lines.clear();
        ASSERT_EQ(report.run(), 0) << adm.getLastMsg().toStdString();
        // 187.00 + 92.00 - 30.00; the cash itself 187.50 + 92.50 - 30.00.
        EXPECT_EQ(matching(QStringLiteral("ОКРУГЛ")), QStringList{QStringLiteral("НАЛИЧНЫЕ С УЧЁТОМ ОКРУГЛ =249.00")})
            << printed().toStdString();
        EXPECT_TRUE(matching(QStringLiteral("НАЛИЧНЫЕ")).contains(QStringLiteral("НАЛИЧНЫЕ =250.00")))
            << printed().toStdString();
    }
}

// A fast payment (payment 4) prints under payment 4's name in the blocks of
// the financial and the cashier reports, never as payment 3.
TEST_F(KasAdmRptShift, FastPaymentsPrintUnderTheirOwnName)
{
    sim.oplName3 = QStringLiteral("КРЕДИТ");
    sim.oplName4 = QStringLiteral("СБП");
    // The sale of 100.00 is 60.00 in cash and 40.00 by payment 4; the return of 15.00 is wholly by
    // payment 4. The name is therefore expected twice, once in the sales block and once in the
    // returns block, and the revenue is 85.00. The sign-in is there for the cashier report, which
    // has nobody to list without one.
    journal(signIn(3, QStringLiteral("Иванова"), 1)
            + doc(2, 2, QTime(9, 0), {{goodsA, 1000, 10000}}, 6000, 0, 3, 4000)
            + doc(3, 3, QTime(9, 5), {{goodsB, 1000, 1500}}, 0, 0, 3, 1500));
    const struct {
        const char *name;
        std::function<int()> run;
    } reports[] = {{"financial", [this] { return adm.rptFin(ParaZI(0, 0)); }},
                   {"cashier", [this] { return adm.rptKas(ParaZI(0, 0)); }}};
    for (const auto &report : reports) {
        SCOPED_TRACE(report.name);
        const auto &run = report.run;
        sim.lines.clear();
        ASSERT_EQ(run(), 0) << adm.getLastMsg().toStdString();
        EXPECT_EQ(matching(QStringLiteral("СБП")), (QStringList{QStringLiteral("СБП =40.00"), QStringLiteral("СБП =15.00")}))
            << printed().toStdString();
        EXPECT_TRUE(matching(QStringLiteral("КРЕДИТ")).isEmpty()) << printed().toStdString();
        EXPECT_EQ(matching(QStringLiteral("ВЫРУЧКА")), QStringList{QStringLiteral("ВЫРУЧКА =85.00")});
    }
}

// A shift past what an int holds: the financial, hourly and cashier reports
// print every kopeck of it.
TEST_F(KasAdmRptShift, ReportsOfAShiftAboveTheIntRange)
{
    // One receipt still fits an int, while three make 2999999997 kopecks against the int maximum
    // of 2147483647. An overflow can thus come from the adding up alone, not from reading a
    // record.
    const int big = 999999999;   // 9,999,999.99
    journal(signIn(3, QStringLiteral("Иванова"), 1) + sale(2, QTime(9, 0), big) + sale(3, QTime(9, 5), big)
            + sale(4, QTime(9, 10), big));
    ASSERT_EQ(adm.rptFin(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("ПРОДАЖА")), QStringList{QStringLiteral("ПРОДАЖА 3 =29999999.97")})
        << printed().toStdString();
    EXPECT_EQ(matching(QStringLiteral("ВЫРУЧКА")), QStringList{QStringLiteral("ВЫРУЧКА =29999999.97")});
    sim.lines.clear();
    ASSERT_EQ(adm.rptChas(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_TRUE(printed().contains(QStringLiteral("29999999.97"))) << printed().toStdString();
    sim.lines.clear();
    ASSERT_EQ(adm.rptKas(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("ВЫРУЧКА")), QStringList{QStringLiteral("ВЫРУЧКА =29999999.97")})
        << printed().toStdString();
    // The goods report's total of the same shift.
    EXPECT_EQ(adm.rptTov(ParaZI(0, 0)), 1);
    // The cast comes before the multiplication; three times big computed as int would itself
    // overflow.
    EXPECT_EQ(adm.rptSumma(), 3 * qint64(big));
    sim.lines.clear();
    ASSERT_EQ(adm.printRptTov(), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Всего на сумму")), QStringList{QStringLiteral("Всего на сумму =29999999.97")})
        << printed().toStdString();
    EXPECT_EQ(matching(QStringLiteral("=29999999.97")).size(), 2) << printed().toStdString();   // the article's line too
}

TEST_F(KasAdmRptShift, NonCashReportWithItsMessagesAndTheSlipCopies)
{
    // Bank receipts: one with slip lines, one without, one with lines.
    QByteArray withSlip = doc(2, 1, QTime(9, 0), {{goodsA, 1000, 5000}}, 0, 5000);
    QByteArray bare = doc(2, 2, QTime(9, 5), {{goodsA, 1000, 3000}}, 0, 3000);
    QByteArray second = doc(2, 3, QTime(9, 10), {{goodsA, 1000, 2000}}, 0, 2000);
    const int recLen = j().recLen;
    // A journal record has a fixed length and doc ends with CHEKKON, so inserting one record
    // length before the end puts the slip text inside its receipt. Appended after CHEKKON it would
    // lie between two documents.
    const auto addSlip = [&](QByteArray *d, const QString &text) {
        d->insert(d->size() - recLen, j().creTXT(QStringLiteral("BANKCHEK"), text));
    };
    addSlip(&withSlip, QStringLiteral("ОПЛАТА 50.00"));
    addSlip(&second, QStringLiteral("ОПЛАТА 20.00"));
    journal(withSlip + bare + second);
    // The terminal's check adds its messages and answers rc.
    const QStringList messages{QStringLiteral("Сверка итогов не выполнена"), QStringLiteral("Нет связи")};
    int rc = 0;
    // The hook refers to the locals by reference, so changing rc later in the test changes its
    // answer without installing it again. TearDown replaces it, since it must not be called once
    // these locals are gone.
    KasAdmRpt::bankRptCheks = [&](FrTypeSmnBeznalRpt *r) {
        r->messages << messages;
        return rc;
    };
    ASSERT_EQ(adm.rptBeznal(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    const QStringList lines = sim.lines;
    // The heading has a separator line before it, the two messages in the order they were added
    // after it, and a closing separator.
    const int at = lines.indexOf(QStringLiteral("Сообщения об ошибках"));
    ASSERT_GT(at, 0) << printed().toStdString();
    EXPECT_EQ(lines.mid(at + 1, 2), messages);
    EXPECT_TRUE(lines.at(at + 3).startsWith(QStringLiteral("---")));
    EXPECT_TRUE(lines.at(at - 1).startsWith(QStringLiteral("---")));
    // 50.00 + 30.00 + 20.00: the receipt without a slip still counts in the report's total.
    EXPECT_EQ(matching(QStringLiteral("=100.00")).size(), 2) << printed().toStdString();
    EXPECT_TRUE(matching(QStringLiteral("ВЫРУЧКА")).isEmpty()) << printed().toStdString();
    // The search also hits "БЕЗНАЛИЧНЫЕ", which contains the word; that being the sole hit shows
    // that no cash line was printed.
    EXPECT_EQ(matching(QStringLiteral("НАЛИЧНЫЕ")), QStringList{QStringLiteral("БЕЗНАЛИЧНЫЕ")});
    const QString slip = QString::fromUtf8(readBytes(adm.workDir() + QStringLiteral("/slip.txt")));
    // The running total follows the receipts that have slip text: 50.00, then 70.00. The 30.00 of
    // the bare receipt is not in it, so it ends below the report's 100.00.
    EXPECT_EQ(slip, QStringLiteral("ОПЛАТА 50.00\r\n--------------------------------- нарастающий итог: 50.00 \r\n"
                                   "ОПЛАТА 20.00\r\n--------------------------------- нарастающий итог: 70.00 \r\n"
                                   "Сообщения --------------------------------- \r\n"
                                   "Сверка итогов не выполнена\r\nНет связи\r\n--------------------------------- \r\n"));

    // A terminal that refuses the check: no slip file, the report printed.
    QFile::remove(adm.workDir() + QStringLiteral("/slip.txt"));
    rc = 1;
    EXPECT_EQ(adm.rptBeznal(ParaZI(0, 0)), 0);
    EXPECT_FALSE(QFileInfo::exists(adm.workDir() + QStringLiteral("/slip.txt")));
}

TEST_F(KasAdmRptShift, HourlyReportPrintsTheHoursWithoutOperations)
{
    struct Case {
        QList<QTime> times;
        QStringList hours;  // "Время" lines, "-" after an hour without operations
    };
    // Hours run from the first receipt's to the last one's and wrap at midnight: 22:00 to 01:00
    // gives four hours, the middle two without operations. A receipt at 11:00 exactly opens the
    // hour 11:00. Since the heads carry one date, the wrap has to come from the order of the
    // receipts.
    const QList<Case> cases{
        {{QTime(9, 5), QTime(9, 55)}, {QStringLiteral("09:00")}},
        {{QTime(9, 5), QTime(11, 0)}, {QStringLiteral("09:00"), QStringLiteral("10:00-"), QStringLiteral("11:00")}},
        {{QTime(22, 0), QTime(1, 0)},
         {QStringLiteral("22:00"), QStringLiteral("23:00-"), QStringLiteral("00:00-"), QStringLiteral("01:00")}},
        {{QTime(23, 10), QTime(0, 20)}, {QStringLiteral("23:00"), QStringLiteral("00:00")}},
    };
    for (const Case &c : cases) {
        QByteArray recs;
        int nom = 1;
        for (const QTime &t : c.times)
            recs += sale(nom++, t, 1000);
        journal(recs);
        sim.lines.clear();
        ASSERT_EQ(adm.rptChas(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
        QStringList got;
        for (int i = 0; i < sim.lines.size(); ++i) {
            const QString l = sim.lines.at(i).simplified();
            if (!l.startsWith(QStringLiteral("Время")))
                continue;
            // An hour without operations is known by the line after its "Время" line. The index is
            // checked first because the hour may be the last line printed.
            const bool none = i + 1 < sim.lines.size() && sim.lines.at(i + 1).contains(QStringLiteral("НЕТ ОПЕРАЦИЙ"));
            // Six characters are the word "Время" and the space that simplified() leaves after it.
            got << l.mid(6) + (none ? QStringLiteral("-") : QString());
        }
        EXPECT_EQ(got, c.hours) << printed().toStdString();
    }
    // sim.lines still holds the last case alone, in which two neighbouring hours have one sale
    // each.
    EXPECT_EQ(matching(QStringLiteral("ПРОДАЖ ")).size(), 2);

    // Deposits and payouts do not make an hour, so a shift with nothing else has no hours to list.
    journal(vnvp(1, 7, 2000) + vnvp(2, 8, 500));
    EXPECT_EQ(adm.rptChas(ParaZI(0, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет списка часов."));
}

// The receipts and cash documents go to the cashier signed in before them;
// one whose head names a cashier of the shift signed in earlier (finished
// by the till after a power cut, behind the next cashier's sign-in) is that
// cashier's; one that names a cashier not signed in to the shift stays with
// the one signed in before it.
TEST_F(KasAdmRptShift, CashierReportBlocksBySignIn)
{
    // Cashier 7 gets 50.00, then 4.00 from the receipt behind cashier 8's sign-in, then 20.00:
    // 74.00. Cashier 8 has 10.00 sold and 30.00 returned: -20.00. The sales made with the default
    // cashier 3 name somebody not signed in and follow the preceding sign-in. The opening 11.11
    // has no sign-in before it and belongs to no one.
    journal(sale(1, QTime(8, 30), 1111) + signIn(7, QStringLiteral("Иванова"), 2) + sale(3, QTime(9, 0), 5000)
            + signIn(8, QStringLiteral("Петров"), 4) + sale(10, QTime(8, 50), 400, 2, 7) + vnvp(11, 8, 300, 7)
            + vnvp(12, 7, 150, 7) + sale(5, QTime(9, 30), 1000, 2, 8)
            + doc(3, 6, QTime(9, 40), {{goodsA, 1000, 3000}}, 3000) + signIn(7, QStringLiteral("Иванова А."), 7)
            + sale(8, QTime(10, 0), 2000) + vnvp(9, 7, 700));
    ASSERT_EQ(adm.rptKas(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    // Cashier 7 signs in twice but has one block, under the name given at the later sign-in.
    ASSERT_EQ(adm.kasList().size(), 2) << printed().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Кассир №")),
              (QStringList{QStringLiteral("Кассир №7 Иванова А."), QStringLiteral("Кассир №8 Петров")}));
    EXPECT_EQ(matching(QStringLiteral("ВЫРУЧКА")),
              (QStringList{QStringLiteral("ВЫРУЧКА =74.00"), QStringLiteral("ВЫРУЧКА =-20.00")}));
    EXPECT_FALSE(printed().contains(QStringLiteral("11.11")));
    // The 1.50 is recorded behind cashier 8's sign-in but names cashier 7, and with the later 7.00
    // it makes 8.50. The payout of 3.00 moves to cashier 7 in the same way.
    EXPECT_EQ(matching(QStringLiteral("ВНЕСЕНИЙ")),
              (QStringList{QStringLiteral("ВНЕСЕНИЙ 2 =8.50"), QStringLiteral("ВНЕСЕНИЙ 0 =0.00")}));
    EXPECT_EQ(matching(QStringLiteral("ВЫПЛАТ")),
              (QStringList{QStringLiteral("ВЫПЛАТ 1 =3.00"), QStringLiteral("ВЫПЛАТ 0 =0.00")}));

    journal(sale(1, QTime(8, 30), 1111));
    EXPECT_EQ(adm.rptKas(ParaZI(0, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет кассиров."));
}

TEST_F(KasAdmRptShift, DepartmentAndGroupReports)
{
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 6250}, {goodsB, 1000, 3000}, {goodsA, 2000, 12500}}, 21750)
            + doc(3, 2, QTime(9, 5), {{goodsB, 1000, 3000}}, 3000));
    ASSERT_EQ(adm.rptOtd(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Отдел №")).size(), 2);
    // The count is of goods lines, not receipts: goodsA stands twice in the one sale, 62.50 +
    // 125.00 = 187.50. The return appears because the searched part also occurs in its line.
    EXPECT_EQ(matching(QStringLiteral("ПРОДАЖ ")),
              (QStringList{QStringLiteral("ПРОДАЖ 2 =187.50"), QStringLiteral("ПРОДАЖ 1 =30.00"),
                           QStringLiteral("ВОЗВР.ПРОДАЖ 1 =30.00")}));
    EXPECT_EQ(matching(QStringLiteral("ВОЗВР.ПРОДАЖ")), QStringList{QStringLiteral("ВОЗВР.ПРОДАЖ 1 =30.00")});

    // Purchases only: a department report, but no groups (the department
    // field stands in for the group here).
    journal(doc(4, 1, QTime(9, 0), {{goodsA, 1000, 100}}, 100));
    sim.lines.clear();
    EXPECT_EQ(adm.rptOtd(ParaZI(0, 0)), 0);
    EXPECT_EQ(matching(QStringLiteral("ПОКУПОК")), QStringList{QStringLiteral("ПОКУПОК 1 =1.00")});
    // The group field is not set yet, which is refused before any counting. With the field set
    // below, the purchase alone still yields no group, and the windowed variant finds no receipts.
    EXPECT_EQ(adm.rptGrp(ParaZI(0, 0)), 1);
    EXPECT_TRUE(adm.getLastMsg().endsWith(QStringLiteral("В справочнике товаров нет поля <группа>.")));
    m.sprav.grpFld = m.sprav.otdelFld;
    EXPECT_EQ(adm.rptGrp(ParaZI(0, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет групп."));
    EXPECT_EQ(adm.rptGrpPoSmene(nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет чеков"));

    // Without the department field there is nothing to group by. The message is compared at both
    // ends because the shift's own text stands between them.
    m.sprav.otdelFld = nullptr;
    EXPECT_EQ(adm.rptOtd(ParaZI(0, 0)), 1);
    EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("Отчёт по отделам смены"))) << adm.getLastMsg().toStdString();
    EXPECT_TRUE(adm.getLastMsg().endsWith(QStringLiteral(". В справочнике товаров нет поля <отдел>.")));
}

TEST_F(KasAdmRptShift, ARefusingRegisterEndsTheReportWithTheDocumentClosed)
{
    journal(sale(1, QTime(9, 0), 1000));
    using Run = std::function<int()>;
    const QList<Run> reports{[this] { return adm.rptFin(ParaZI(0, 0)); },
                             [this] { return adm.rptChas(ParaZI(0, 0)); },
                             [this] { return adm.rptOtd(ParaZI(0, 0)); }};
    for (const Run &run : reports) {
        sim.openRc = 1;
        // The counters are cleared for each report, so that a close or cancel left by the previous
        // one cannot satisfy the checks. A refused open must leave closes at 0, as there is no
        // document to end.
        sim.opens = sim.closes = sim.otmenas = 0;
        EXPECT_EQ(run(), 1);
        EXPECT_FALSE(adm.getLastMsg().isEmpty());
        EXPECT_EQ(sim.closes, 0);
        sim.openRc = 0;
        sim.closeRc = 1;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(adm.getLastMsg(), sim.getErrText(1));
        EXPECT_EQ(sim.otmenas, 0);
        // The close is allowed again before the section is made to fail, so the cancel counted
        // below follows from the refused section and not from closeRc.
        sim.closeRc = 0;
        // A section refused: its text, and the document closed still (the
        // register that goes on refusing has it cancelled).
        sim.lines.clear();
        sim.failAt = 3;
        sim.closes = 0;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(adm.getLastMsg(), sim.getErrText(sim.failRc));
        EXPECT_EQ(sim.closes, 1);
        EXPECT_EQ(sim.otmenas, 1);
        sim.failAt = -1;
    }
}

TEST_F(KasAdmRptShift, TheFinancialPrintoutAsGoldenText)
{
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 10000}}, 10000) + doc(2, 2, QTime(9, 5), {{goodsB, 1000, 5000}}, 0, 5000)
            + doc(3, 3, QTime(9, 10), {{goodsB, 1000, 1000}}, 1000) + otm(4, 3000) + vnvp(5, 7, 2000));
    ASSERT_EQ(adm.rptFin(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    // The report thanks no buyer: the advert ends receipts only.
    EXPECT_FALSE(sim.lines.contains(QStringLiteral("       Спасибо за покупку       "))) << sim.lines.join('\n').toStdString();
    const QString golden = QString::fromUtf8(fixture(QStringLiteral("adm_fin"), QStringLiteral("finrpt.txt")));
    // Takes as many lines as the golden text has, its last one being without a line end. What the
    // register prints after them is not compared.
    const QString text = sim.lines.mid(0, golden.count(QLatin1Char('\n')) + 1).join(QStringLiteral("\n"));
    // The golden text was read before this write, so the comparison below still uses the old one.
    if (qEnvironmentVariableIsSet("Z7_WRITE_GOLDEN"))
        writeBytes(fixturePath(QStringLiteral("adm_fin"), QStringLiteral("finrpt.txt")), text.toUtf8());
    EXPECT_EQ(text, golden);
}

namespace {

// The stock list as the operator uses it: the rows chosen in turn (-1
// leaves), the error shown at each showing.
class ScriptList : public RptNiList
{
public:
    explicit ScriptList(QList<int> r, QStringList *e) : rows(std::move(r)), errors(e) {}
    // Hands out the scripted rows in order and answers -1 once they are used up, so a script need
    // not end with a leaving choice. Recording the text at each showing, empty ones too, also
    // tells how often the list was shown.
    int exec(const QString &, const QStringList &, int, int, const QString &errText) override
    {
        errors->append(errText);
        return rows.isEmpty() ? -1 : rows.takeFirst();
    }
    void hide() override {}
    QList<int> rows;
    QStringList *errors;
};

// A table window that presses its keys in turn and leaves.
class ScriptTable : public RptTable
{
public:
    // Returns only after the whole key list has gone to the handler, as a modal window would after
    // the operator leaves. onKey must be set beforehand: the maker below does it.
    int exec(int, int) override
    {
        for (const QString &k : keys)
            onKey(k, 0);
        return 0;
    }
    void error(int code, const QString &text) override { errors->append(QStringLiteral("%1 %2").arg(code).arg(text)); }
    void sendPk(const QString &) override {}
    void activate() override {}
    QString input() const override { return QString(); }
    void setInput(const QString &) override {}
    void setLabel(const QString &) override {}
    QString caption(int) const override { return QString(); }
    void moveTo(int) override {}
    void setResetKeyName(const QString &) override {}
    QStringList keys;
    std::function<void(const QString &, int)> onKey;
    QStringList *errors = nullptr;
};

class KasAdmRptOst : public KasAdmRptShift
{
protected:
    void SetUp() override
    {
        // The base part comes first because it clears RptTable::maker, which is set again below.
        // The base TearDown restores that maker, so this fixture gives back the list maker alone.
        KasAdmRptShift::SetUp();
        QFile f(QStringLiteral(":/data/sys/ostrpt.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
        savedList = RptNi::listMaker;
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        QByteArray goods;
        int n = 0;
        // One negative stock, two zero and two positive, the smallest being a single thousandth
        // either side of zero. A filter that rounded to whole units would count them as zero.
        for (const char *ost : {"-0.001", "0", "0.001", "5", "0"})
            goods += m.goods({{QStringLiteral("код"), QString::number(++n)},
                              {QStringLiteral("название"), QStringLiteral("Товар %1").arg(n)},
                              {QStringLiteral("план.остаток"), QString::fromLatin1(ost)}});
        ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.dbt")), goods));
        RptNi::listMaker = [](QWidget *, bool *ok) -> RptNiList * {
            *ok = true;
            return new ScriptList(script, &listErrors);
        };
        RptTable::maker = [this](QWidget *, const RptTable::Setup &s, std::function<void(const QString &, int)> onKey,
                                 std::function<void(const QString &, int)>, int *result) -> RptTable * {
            // Notes the number of records in the file and the window's title at each opening,
            // including those refused for an empty file.
            shownFiles << QString::number(QFileInfo(s.file).size() / m.sprav.tovDsr->recLen) + QLatin1Char(' ') + s.title;
            // No window for an empty file: the null pointer with result 2 is what the stock report
            // turns into "Нет товаров".
            if (QFileInfo(s.file).size() == 0) {
                *result = 2;
                return nullptr;
            }
            auto *t = new ScriptTable;
            t->keys = tableKeys;
            t->onKey = onKey;
            t->errors = &tableErrors;
            *result = 0;
            return t;
        };
    }
    void TearDown() override
    {
        RptNi::listMaker = savedList;
        KasAdmRptShift::TearDown();
    }
    // Static because listMaker is a plain function pointer, so the lambda given to it can capture
    // nothing. They keep their contents from one test to the next; a test has to set the script
    // and clear the errors it compares.
    static QList<int> script;
    static QStringList listErrors;
    QStringList tableKeys, tableErrors, shownFiles;
    RptNiList *(*savedList)(QWidget *, bool *) = nullptr;
};

QList<int> KasAdmRptOst::script;
QStringList KasAdmRptOst::listErrors;

} // namespace

TEST_F(KasAdmRptOst, TheStockListFiltersShowsAndPrints)
{
    listErrors.clear();
    // Rows 1, 2 and 3 are the negative, zero and positive stocks and row 0 the whole directory.
    // Printing twice with a key between shows that the window stays usable after a printout.
    script = {1, 2, 3, 0};
    tableKeys = QStringList{QStringLiteral("PRINT"), QStringLiteral("VVERH"), QStringLiteral("PRINT")};
    QSignalSpy end(&adm, &KasAdmRpt::snEndRpt);
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Отчёты по остаткам"), nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(shownFiles, (QStringList{QStringLiteral("1 Отрицательные остатки"), QStringLiteral("2 Нулевые остатки"),
                                       QStringLiteral("2 Положительные остатки"), QStringLiteral("5 Все остатки")}));
    ASSERT_EQ(end.count(), 1);
    EXPECT_EQ(end.at(0).at(0).value<TypeErrRpt>().code, 0);
    EXPECT_TRUE(tableErrors.isEmpty()) << tableErrors.join('|').toStdString();
    // Each printing numbers the goods from 1: the last two printed the whole
    // directory.
    const QStringList numbered = matching(QStringLiteral("Товар "));
    ASSERT_GE(numbered.size(), 10) << printed().toStdString();
    // The last ten rows are the two printings of the five goods. Row 1 standing at both -10 and -5
    // shows the numbering starting afresh; the figure after the point is the goods code.
    EXPECT_EQ(numbered.mid(numbered.size() - 10, 2),
              (QStringList{QStringLiteral("1.1 Товар 1"), QStringLiteral("2.2 Товар 2")}));
    EXPECT_EQ(numbered.mid(numbered.size() - 5, 1), QStringList{QStringLiteral("1.1 Товар 1")});
    EXPECT_EQ(sim.opens, sim.closes);

    // An empty selection says so in the list, which stays for the next
    // choice.
    writeBytes(dat(QStringLiteral("pkm.dbt")), m.goods({{QStringLiteral("код"), QStringLiteral("9")}}));
    listErrors.clear();
    script = {1};
    EXPECT_EQ(adm.rptOstatki(nullptr), 0);
    // The list is shown twice: first with no error, then with the reason. The script is used up by
    // then, so the second showing leaves and the report ends with 0.
    EXPECT_EQ(listErrors, (QStringList{QString(), QStringLiteral("Нет товаров")}));

    // Goods without a stock field are refused at once.
    m.sprav.ostatokFld = nullptr;
    EXPECT_EQ(adm.rptOstatki(nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("В справочнике товаров нет поля <план.остаток>."));
}

TEST_F(KasAdmRptOst, TheGroupWindowOfTheCurrentShiftPrintsWithTheRegistersShift)
{
    QFile f(QStringLiteral(":/data/sys/grprptscr.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
    // The department field stands in for the group, so goodsA and goodsB fall into groups 1 and 2.
    m.sprav.grpFld = m.sprav.otdelFld;
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 6250}, {goodsB, 1000, 3000}}, 9250));
    tableKeys = QStringList{QStringLiteral("PRINT")};
    QSignalSpy end(&adm, &KasAdmRpt::snEndRpt);
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Отчёт по группам текущей смены"), nullptr), 0)
        << adm.getLastMsg().toStdString();
    EXPECT_EQ(shownFiles.size(), 1);
    EXPECT_EQ(workRows(QStringLiteral("Отчёт по группам")),
              (QStringList{QStringLiteral("1 Группа 1 62.50"), QStringLiteral("2 Группа 2 30.00")}));
    const TypeReg cur = sim.getReg(QStringLiteral("тек.смена"), nullptr);
    // The printed shift number has to be the one the register reports, since ParaZI carries no
    // number for the current shift.
    EXPECT_EQ(matching(QStringLiteral("Смена")), QStringList{QStringLiteral("B:Смена %1").arg(*static_cast<int *>(cur.value))});
    EXPECT_EQ(matching(QStringLiteral("Группа №")).size(), 2);
    EXPECT_EQ(end.count(), 1);

    // FIXED: "Выручка" is the sales less the returns: 100.00 sold and 30.00
    // returned in group 1 show 70.00.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 10000}}, 10000) + doc(3, 2, QTime(9, 5), {{goodsA, 1000, 3000}}, 3000));
    // Leaves without printing: this part checks the rows of the work file, not the paper.
    tableKeys = QStringList{QStringLiteral("VIHOD")};
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Отчёт по группам текущей смены"), nullptr), 0)
        << adm.getLastMsg().toStdString();
    EXPECT_EQ(workRows(QStringLiteral("Отчёт по группам")), QStringList{QStringLiteral("1 Группа 1 70.00")});
}

TEST_F(KasAdmRptOst, TheReportWindowsOffscreen)
{
    for (const char *res : {":/data/sys/grprptscr.xml", ":/data/sys/tovrptscr.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res;
    }
    // Puts the real window in place of the scripted maker of SetUp; TearDown returns the saved
    // one.
    RptTableWin::install();
    QStringList seen;
    // Acts as the operator in the open window: takes the picture, notes the visible buttons that
    // have a caption, checks that they are at least 60 high, and presses the print key last,
    // because in the goods list that key also closes the window.
    const auto look = [&seen](QWidget *w, const QString &shot, Qt::Key print) {
        shoot(w, shot);
        QStringList keys;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && !b->text().isEmpty()) {
                keys << b->text();
                EXPECT_GE(b->height(), 60) << b->text().toStdString();
            }
        seen << keys.join(QLatin1Char(','));
        QTest::keyClick(w, print);
    };
    // The goods list: F4 prints and leaves.
    journal(doc(2, 1, QTime(9, 0), {{goodsA, 1000, 6250}, {goodsB, 2000, 6000}}, 12250));
    // The answer is arranged before the report is started, as the modal window holds the call
    // until somebody closes it.
    answerModal([&](QWidget *w) { look(w, QStringLiteral("tovrpt"), Qt::Key_F4); });
    EXPECT_EQ(adm.rptTov(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Всего на сумму")), QStringList{QStringLiteral("Всего на сумму =122.50")});

    // The groups of the shift: F2 prints, F10 leaves.
    m.sprav.grpFld = m.sprav.otdelFld;
    sim.lines.clear();
    answerModal([&](QWidget *w) {
        look(w, QStringLiteral("grprpt"), Qt::Key_F2);
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(adm.rptGrpPoSmene(nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(matching(QStringLiteral("Группа №")).size(), 2);

    // A stock report: F4 prints, F10 goes back to the list.
    script = {3};
    sim.lines.clear();
    answerModal([&](QWidget *w) {
        look(w, QStringLiteral("ostrpt"), Qt::Key_F4);
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(adm.rptOstatki(nullptr), 0);
    EXPECT_EQ(matching(QStringLiteral("Товар ")).size(), 2) << printed().toStdString();
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen.value(0).contains(QStringLiteral("ПЕЧАТЬ"))) << seen.join('|').toStdString();
}

namespace {

// "КА: Функциональные клавиши" over the built-in menu.
class KasAdmRptFk : public KasAdmRptOst
{
protected:
    void SetUp() override
    {
        // The stock fixture is taken over for its scripted list; the menu resource is added after
        // it, since its set-up prepares the register that parses the file.
        KasAdmRptOst::SetUp();
        QFile f(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
    }
};

} // namespace

TEST_F(KasAdmRptFk, TheOnlyLineNamesATableTheMenuHasNot)
{
    listErrors.clear();
    script = {0};
    QSignalSpy end(&adm, &KasAdmRpt::snEndRpt);
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Функциональные клавиши"), nullptr), 0);
    // The choice fails, yet the list comes back with the reason instead of ending the report. The
    // used-up script then leaves it, so the result and the end signal both carry 0.
    EXPECT_EQ(listErrors, (QStringList{QString(), QStringLiteral("Нет имени файла для таблицы <Настройки ККТ/Опции для "
                                                                 "быстрых товаров>")}));
    ASSERT_EQ(end.count(), 1);
    EXPECT_EQ(end.at(0).at(0).value<TypeErrRpt>().code, 0);
}
