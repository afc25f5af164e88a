// The Korvex unload lines: the golden bytes of each kind and the order of
// the lines of whole receipts.
#include "journal/ReceiptTestUtil.h"

#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexRep.h"
#include "support/FsyncLog.h"
#include "support/TestFiles.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFileInfo>

using namespace z7test;

namespace {

// Fixture for the unload lines. Records built by the journal go into rep, and its text piles up in
// rep.out, so a test that compares the whole text clears it between cases. The tests check two
// levels: the line functions, which return a tail and a kind, and putOneChek, which walks a whole
// receipt and numbers its lines through a counter owned by the caller.
class KorvexRep : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp would
        // come back here and go on. This check stops it before rep.init runs on a half-built
        // journal.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(rep.init(0));
    }
    // Opening record shared by most tests. Its fixed values come back in the expected lines: "01",
    // register 3, receipt 17, and shift 5, which leads the tail of the report lines. A null-like
    // opening, such as a bad date, is made by patching the bytes afterwards.
    QByteArray head(int type, const QDate &date = QDate(2024, 3, 5), const QTime &time = QTime(14, 7, 31))
    {
        return j().creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 3, 17, type, 0, date, time, KoefOpl(), 5,
                                QStringLiteral("Кассир"), 1, 0);
    }
    // Closing record with the same identity as head(). The operation is a parameter because a
    // completed receipt ends in CHEKKON and a cancelled one in OTMKON; the type should match the
    // one given to head().
    QByteArray end(const char *op, int type)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, 17, type, 0, QDate(2024, 3, 5),
                                QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    // Goods of code 100 at 45.50: two units for 91.00.
    QByteArray goods2(const char *op = "TOV")
    {
        QByteArray g = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000017")},
                                {QStringLiteral("код"), QStringLiteral("100")},
                                {QStringLiteral("название"), QStringLiteral("Сок")},
                                {QStringLiteral("цена"), QStringLiteral("45.50")},
                                {QStringLiteral("отдел"), QStringLiteral("2")}});
        // Quantity is in thousandths and the sum in hundredths: 2000 prints as 2.000 and 9100 as
        // 91.00, which is 2 x 45.50.
        return j().creTovRec(QString::fromLatin1(op), 2000, 9100, g);
    }
    QString line(int kind, const QString &tail) const
    {
        // The leading 1 is the line number, so this fits only a line written while the counter
        // stood at 1. The receipt number 17 comes before the register 3, the reverse of their
        // order in creKasIdfRec. The tail is substituted last, so a percent sign in it could not
        // be taken for a placeholder.
        return QStringLiteral("1;05.03.2024;14:07:31;%1;01;17;3;%2\r\n").arg(kind).arg(tail);
    }
    QStringList kinds(const QString &text) const
    {
        QStringList k;
        // Counting from zero, field 3 is the kind, after number, date and time. Skipping empty
        // parts drops the piece that follows the final line break.
        for (const QString &l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            k << l.section(QLatin1Char(';'), 3, 3);
        return k;
    }
    DusKorvexRep rep;
};

TEST_F(KorvexRep, GoodsLinesOfSalesReturnsAndStorno)
{
    const struct {
        const char *name;
        int type;
        bool storno;
        int kind;
        const char *tail;
    } cases[] = {{"sale", 2, false, 11, "100;2;45.50;2.000;91.00;"},
                 {"return", 3, false, 13, "100;2;45.50;-2.000;-91.00;"},
                 {"storno in a sale", 2, true, 12, "100;2;45.50;-2.000;-91.00;"},
                 {"storno in a return", 3, true, 12, "100;2;45.50;2.000;91.00;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rep.out.clear();
        // Has to come before constPart: the date, time, register and receipt number at the start
        // of the line are taken from this opening record. The -1 stands for having no fiscal
        // document number.
        rep.setConstPart(head(c.type), -1);
        QByteArray r = goods2(c.storno ? "STRTOVINF" : "TOV");
        int kind = 0;
        // Neither function writes to rep.out. They return the tail and set the kind, and constPart
        // below joins both to the constant fields.
        const QString tail = c.storno ? rep.rptStrTovRec(r, &kind, c.type) : rep.rptTovRec(r, &kind, c.type, false);
        EXPECT_EQ(kind, c.kind);
        qint64 n = 1;
        rep.constPart(&n, kind, tail);
        // One line was written, so the caller's counter moves from 1 to 2.
        EXPECT_EQ(n, 2);
        EXPECT_EQ(rep.out, line(c.kind, QString::fromUtf8(c.tail))) << rep.out.toStdString();
    }
    // The barcode is not part of these tails, yet rep keeps it from the goods record after the
    // line is made.
    EXPECT_EQ(rep.lastBarcode, QStringLiteral("4600000000017"));
}

TEST_F(KorvexRep, ConstantPartDateTimeAndNumber)
{
    // an opening record without a valid date is written with today's date
    QByteArray bad = head(2);
    // Exactly as many zero bytes go in as the date field holds. A different length would shift the
    // fields behind it, and the time and numbers checked below would be read from wrong offsets.
    bad.replace(j().kiDate->offset, j().kiDate->len, QByteArray(j().kiDate->len, '\0'));
    rep.setConstPart(bad, -1);
    EXPECT_EQ(rep.sDate, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(rep.sTime, QStringLiteral("14:07:31"));
    EXPECT_EQ(rep.sChekNom, QStringLiteral("17"));
    EXPECT_EQ(rep.sKkm, QStringLiteral("01"));
    EXPECT_EQ(rep.sKas, QStringLiteral("3"));
    // the fiscal document number only when the receipt number is asked to be it
    const struct {
        const char *option;
        int fd;
        const char *nom;
    } cases[] = {{"номер ФР", 41, "17"}, {"номер ФД", 41, "41"}, {"номер ФД", -1, "17"}};
    // With 41 passed, the first option still gives 17 and the second gives 41. With -1 the second
    // option has nothing to use and falls back to the receipt number, 17.
    for (const auto &c : cases) {
        // Stored before setConstPart, because the choice between the two numbers is made in that
        // call.
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QString::fromUtf8(c.option)));
        rep.setConstPart(head(2), c.fd);
        EXPECT_EQ(rep.sChekNom, QString::fromUtf8(c.nom)) << c.option << c.fd;
    }
}

TEST_F(KorvexRep, HeaderAndReportNumber)
{
    nt.nomKkm = QStringLiteral("123");
    EXPECT_EQ(DusKorvexRep::header(5), QStringLiteral("#\r\n123\r\n5\r\n"));
    // A register number that is not numeric is written as 1 in the header, not copied as text.
    nt.nomKkm = QStringLiteral("x");
    EXPECT_EQ(DusKorvexRep::header(5), QStringLiteral("#\r\n1\r\n5\r\n"));
    EXPECT_EQ(DusKorvexRep::nextReportNo(41), 42);
    // The number wraps from 32767 to 1, so neither 32768 nor 0 heads a report.
    EXPECT_EQ(DusKorvexRep::nextReportNo(32767), 1);

    // The number stored is on the disk, the table and then its folder
    // synced, before it heads a report: a power cut never gives it to
    // another one.
    QFile f(QStringLiteral(":/data/tab/kdusvrx.xml"));
    // The table description has to be registered first, otherwise getBinTabDsr below has nothing
    // to find under that name.
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    DusKorvex dk;
    dk.obmFn = QStringLiteral("/prm/dusvrx_obm.bin");
    BinTabDsr *dsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Обмен"));
    ASSERT_NE(dsr, nullptr);
    // The description is attached to the file name before the default record is written, so that
    // the field can later be found by its name in that file.
    ASSERT_GE(fk.setFileAttr(dk.obmFn, dsr), 0);
    ASSERT_TRUE(fk.setFile(dk.obmFn, dsr->dfltRec));
    // The sync log is searched for this exact path, so links are resolved here. Qt returns an
    // empty string when the file does not exist, which the next assertion catches.
    const QString obm = QFileInfo(fk.getFullName(dk.obmFn)).canonicalFilePath();
    ASSERT_FALSE(obm.isEmpty());
    // storeReportNo is static and gets only the number; it reaches the exchange table, and its
    // file name obmFn, through this global pointer.
    pduskorvex = &dk;
    QStringList synced;
    {
        // The log lives in its own block so that it covers storeReportNo alone and not the table
        // setup above. Its result is copied out before the log is destroyed.
        FsyncLog log;
        DusKorvexRep::storeReportNo(42);
        synced = log.synced();
    }
    EXPECT_EQ(fk.getIntFromFile(dk.obmFn, 0, QStringLiteral("номер отчёта")), 42);
    EXPECT_TRUE(dk.getLastMsg().isEmpty()) << dk.getLastMsg().toStdString();
    const int at = synced.indexOf(obm);
    ASSERT_GE(at, 0) << synced.join(' ').toStdString();
    // Only entries after the table's own sync are searched. A folder sync that came earlier would
    // not prove the required order.
    EXPECT_TRUE(synced.mid(at + 1).contains(QFileInfo(obm).path())) << synced.join(' ').toStdString();
    // The undo file must be gone once the number is stored.
    EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(obm)));
}

// A sale of two goods paid in cash: each goods line, then the payment, then
// the end lines; a cancelled receipt of payments only writes nothing.
TEST_F(KorvexRep, ReceiptLinesFollowTheRecords)
{
    // The totals agree with the goods: two records of 9100 make 18200, printed as 182.00 in the
    // payment and end lines.
    const QByteArray sale = head(2) + goods2() + goods2() + j().creSum1Rec(QStringLiteral("ITOG"), 18200, 0)
                            + j().creSum2Rec(QStringLiteral("NAL"), 18200, QString(), 0) + end("CHEKKON", 2);
    // putOneChek takes a pointer to a modifiable receipt, so it is given a copy and the built one
    // stays constant.
    QByteArray chek = sale;
    qint64 n = 1;
    rep.out.clear();
    rep.putOneChek(&chek, 2, &n);
    EXPECT_EQ(kinds(rep.out), (QStringList{"11", "11", "40", "54", "55"})) << rep.out.toStdString();
    const QStringList lines = rep.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral(";40;01;17;3;;;0.00;1;182.00;"))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral(";54;01;17;3;;0;;;182.00;"))) << lines.at(3).toStdString();
    EXPECT_TRUE(lines.at(4).endsWith(QStringLiteral(";55;01;17;3;;;;;182.00;"))) << lines.at(4).toStdString();
    // Five lines were written starting from 1, so the counter is left at 6, the number of the next
    // line. It is not reset for the receipts that follow.
    EXPECT_EQ(n, 6);

    // the same receipt returned: signs on the goods, the payment and the end
    QByteArray ret = head(3) + goods2() + j().creSum1Rec(QStringLiteral("ITOG"), 9100, 0)
                     + j().creSum2Rec(QStringLiteral("NAL"), 9100, QString(), 0) + end("CHEKKON", 3);
    rep.out.clear();
    rep.putOneChek(&ret, 3, &n);
    // Only the goods kind differs from the sale, 13 for 11; the payment and end lines keep 40, 54
    // and 55.
    EXPECT_EQ(kinds(rep.out), (QStringList{"13", "40", "54", "55"})) << rep.out.toStdString();
    EXPECT_TRUE(rep.out.contains(QStringLiteral(";-91.00;\r\n"))) << rep.out.toStdString();

    QByteArray otm = head(2) + j().creSum2Rec(QStringLiteral("NAL"), 100, QString(), 0) + end("OTMKON", 2);
    // The records were built as type 2. The type inside them is changed to 10 so that it agrees
    // with the type handed to putOneChek.
    j().putChekType(10, &otm);
    rep.out.clear();
    rep.putOneChek(&otm, 10, &n);
    EXPECT_TRUE(rep.out.isEmpty()) << rep.out.toStdString();
}

// A receipt with a discount card: the discount line is 17 with the card's
// percentage (15 when the card gives none), then the card line 70.
TEST_F(KorvexRep, CardReceiptLines)
{
    // The card's percentage is in hundredths: 500 is 5.00 percent, and 0 is a card that gives
    // none.
    for (int proc : {500, 0}) {
        SCOPED_TRACE(proc);
        QByteArray g = goods2();
        // The goods record is patched in place with a discount of 455, which is 5 percent of 9100.
        // The receipt total below is therefore 9100 - 455 = 8645.
        TabDsr::intToRec(j().kopSKDPITOV, &g, j().tovSkdTip);
        TabDsr::intToRec(500, &g, j().tovSkdProc);
        TabDsr::intToRec(455, &g, j().tovSkdSumma);
        QByteArray chek = head(2) + j().creDK(QStringLiteral("DK"), QByteArray("7770001"), proc, 0, 0, 0, QString()) + g
                          + j().creSum1Rec(QStringLiteral("ITOG"), 8645, 0)
                          + j().creSum2Rec(QStringLiteral("NAL"), 8645, QString(), 0) + end("CHEKKON", 2);
        qint64 n = 1;
        rep.out.clear();
        rep.putOneChek(&chek, 2, &n);
        const QStringList lines = rep.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 3) << rep.out.toStdString();
        // Seven constant fields, 0 to 6, stand before the tail, so the tail starts at field 7.
        const QString skd = lines.at(1).section(QLatin1Char(';'), 7);
        if (proc > 0) {
            EXPECT_EQ(lines.at(1).section(QLatin1Char(';'), 3, 3), QStringLiteral("17")) << rep.out.toStdString();
            EXPECT_EQ(skd, QStringLiteral("100;2;;4.55;5.00;"));
        } else {
            EXPECT_EQ(lines.at(1).section(QLatin1Char(';'), 3, 3), QStringLiteral("15")) << rep.out.toStdString();
            // Without a card percentage the last value repeats the sum 4.55, although the goods
            // record still carries 500 as its own percentage.
            EXPECT_EQ(skd, QStringLiteral("100;2;;4.55;4.55;"));
        }
        EXPECT_EQ(lines.at(2).section(QLatin1Char(';'), 3, 3), QStringLiteral("70"));
        // The card line is the same in both runs: it shows 5.00 even when the card record holds 0.
        EXPECT_EQ(lines.at(2).section(QLatin1Char(';'), 7), QStringLiteral("7770001;3;91.00;5.00;4.55;"));
    }
}

// A unit of measure stands for its position: no seller line after it; a
// seller right after the goods gets one. A bonus payment takes code 3.
TEST_F(KorvexRep, UnitSellerAndBonusPayment)
{
    const QByteArray g = goods2();
    // The unit record is made from the goods part of the goods record, which is how the unit line
    // comes to have the barcode. 6000 prints as 6.000.
    QByteArray unit = j().creTovRec(QStringLiteral("EDIZMTOV"), 6000, 0, j().getTovFromRec(g));
    const QByteArray seller = j().crePDCREKV(QStringLiteral("PDCPOS"), 5, QStringLiteral("Иванова"), 0, 0, 0);
    // OPLBON takes the place of the cash record NAL. The payment line then shows 3 where the cash
    // sale above has 1.
    const QByteArray tail = j().creSum1Rec(QStringLiteral("ITOG"), 9100, 0)
                            + j().creSum1Rec(QStringLiteral("OPLBON"), 9100, 0) + end("CHEKKON", 2);
    const struct {
        const char *name;
        QByteArray body;
        QStringList kinds;
    } cases[] = {{"unit then seller", g + unit + seller, {"11", "24", "40", "54", "55"}},
                 {"seller", g + seller, {"11", "90", "40", "54", "55"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray chek = head(2) + c.body + tail;
        qint64 n = 1;
        rep.out.clear();
        rep.putOneChek(&chek, 2, &n);
        EXPECT_EQ(kinds(rep.out), c.kinds) << rep.out.toStdString();
        const QStringList lines = rep.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Guards the indexing below: one goods line, one unit or seller line, then 40, 54 and 55.
        // In the first case it also shows that the seller after the unit added nothing.
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines.at(2).section(QLatin1Char(';'), 7), QStringLiteral(";;0.00;3;91.00;"));
        // The unit line begins with the barcode, not with the goods code 100; the seller line
        // begins with the seller's code 5.
        if (c.kinds.at(1) == QStringLiteral("24"))
            EXPECT_EQ(lines.at(1).section(QLatin1Char(';'), 7), QStringLiteral("4600000000017;2;;6.000;"));
        else
            EXPECT_EQ(lines.at(1).section(QLatin1Char(';'), 7), QStringLiteral("5;2;;;;"));
    }
}

// A keg connected: goods, rest, organisation, best-before date as
// "yyyy-MM-dd" and "0" without a notification record; disconnected: kind 320
// and the date as "dd.MM.yyyy". The INN is the journal field's own text
// (twelve digits).
TEST_F(KorvexRep, KegLines)
{
    const QByteArray g = goods2();
    // The INN is given with ten digits; the expected lines show it with two zeros in front,
    // 007701234567.
    const QByteArray org = j().creREKVORG(QStringLiteral("REKVORG"), QStringLiteral("7701234567"), QStringLiteral("770101001"));
    const QByteArray mark = j().creEGAIST(QStringLiteral("TOVKTN"), 0, QStringLiteral("KEGMARK"));
    const struct {
        int type;
        const char *op;
        int kind;
        const char *tail;
    } cases[] = {{40, "KEGOPRADD", 321, "100;1;0.00;30.000;0.00;4600000000017;007701234567;770101001;2024-03-31;0;KEGMARK;"},
                 {41, "KEGOPRDEL", 320, "100;0;0.00;30.000;0.00;4600000000017;007701234567;770101001;31.03.2024;0;KEGMARK;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.op);
        // Of the two volumes passed only the rest, 30.000, reaches the line; 50.000 does not
        // appear. The date 31-03-24 is read as day, month, year and becomes 2024-03-31 or
        // 31.03.2024.
        QByteArray chek = head(c.type) + g
                          + j().creKEGOPR(QString::fromLatin1(c.op), QStringLiteral("100"), QStringLiteral("50.000"),
                                          QStringLiteral("30.000"), QStringLiteral("31-03-24"))
                          + org + mark;
        qint64 n = 1;
        rep.out.clear();
        rep.putOneChek(&chek, c.type, &n);
        // The whole output is compared, so the goods, organisation and mark records must only fill
        // fields of the one keg line and write no lines of their own.
        EXPECT_EQ(rep.out, line(c.kind, QString::fromUtf8(c.tail))) << rep.out.toStdString();
    }
}

// The X report: revenue from the register's reconciliation records, the
// cash from its cash record, else the revenue; register "1".
TEST_F(KorvexRep, XReportLine)
{
    const QByteArray open = j().creKasIdfRec(QStringLiteral("XOTCHN"), QStringLiteral("01"), 3, 17, 12, 0, QDate(2024, 3, 5),
                                             QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    const QByteArray close = j().creKasIdfRec(QStringLiteral("XOTCH"), QStringLiteral("01"), 3, 17, 12, 0, QDate(2024, 3, 5),
                                              QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    // Revenue is sales less returns: 10000 + 2000 - 1000 = 11000, printed as 110.00.
    const QByteArray sales = j().creSum4Rec(QStringLiteral("PRDFR"), 10000, 2000, 0, 0, 0)
                             + j().creSum4Rec(QStringLiteral("VPRDFR"), 1000, 0, 0, 0, 0);
    const struct {
        const char *name;
        QByteArray cash;
        const char *tail;
    } cases[] = {{"with cash", j().creSum1Rec(QStringLiteral("KASNAL"), 7000, 0), "5;1;70.00;;110.00;"},
                 {"without", QByteArray(), "5;1;110.00;;110.00;"}};
    // The tail holds shift 5, register 1, the cash and the revenue. With KASNAL the cash is 70.00;
    // without it the revenue 110.00 fills both places.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray rpt = open + sales + c.cash + close;
        qint64 n = 1;
        rep.out.clear();
        rep.putOneChek(&rpt, 12, &n);
        EXPECT_EQ(rep.out, line(60, QString::fromUtf8(c.tail))) << rep.out.toStdString();
    }
}

// A Z report without its cash amount takes the drawer (and, with no
// reconciliation records, the revenue) from the shift journal: on a day of
// two registers each register's report carries its own register's figures.
TEST_F(KorvexRep, ZReportWithoutCashTakesItsOwnRegistersDrawer)
{
    // The last argument picks the register: 0 is the main one, printed as 1 in the report tail,
    // and 1 is the additional one, printed as 2.
    const auto kas = [this](const char *op, int type, int nom, int fr) {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2024, 3, 5),
                                QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, fr);
    };
    // The goods record keeps its 91.00 whatever sum is passed. The expected revenue of 100.00 and
    // 30.00 follows the total and payment records, not the goods.
    const auto cashSale = [&](int nom, int sum, int fr) {
        return kas("CHEKNACH", 2, nom, fr) + goods2() + j().creSum1Rec(QStringLiteral("ITOG"), sum, 0)
               + j().creSum2Rec(QStringLiteral("NAL"), sum, QString(), 0) + kas("CHEKKON", 2, nom, fr);
    };
    // main: 100.00 sold and 20.00 cashed in; additional: 30.00 sold, 5.00 paid out
    const QByteArray shift = cashSale(1, 10000, 0) + cashSale(2, 3000, 1) + j().creSum1Rec(QStringLiteral("RAZMEN"), 2000, 0)
                             + j().creSum1Rec(QStringLiteral("INKASS"), 500, 1);
    // Shift 5 is the one named in the report records, so the journal must lie under that shift's
    // file name for the report to find it.
    const QString file = srabPath + js.getJrnSmenRabFn(ParaZI(5, 0));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath())) << file.toStdString();
    ASSERT_TRUE(writeBytes(file, shift)) << file.toStdString();
    // The drawer comes from the journal: 100.00 + 20.00 = 120.00 for the main register, 30.00 -
    // 5.00 = 25.00 for the additional one. The reconciliation sums, 110.00 and 35.00, differ from
    // the journal's 100.00 and 30.00, so each tail shows which source gave the revenue.
    const struct {
        const char *name;
        int fr;
        QByteArray sverka;
        const char *tail;
    } cases[] = {
        {"main, revenue of the register", 0, j().creSum4Rec(QStringLiteral("PRDFR"), 11000, 0, 0, 0, 0), "5;1;120.00;;110.00;"},
        {"main, revenue of the journal", 0, QByteArray(), "5;1;120.00;;100.00;"},
        {"additional, revenue of the register", 1, j().creSum4Rec(QStringLiteral("PRDFR"), 3500, 0, 0, 0, 0),
         "5;2;25.00;;35.00;"},
        {"additional, revenue of the journal", 1, QByteArray(), "5;2;25.00;;30.00;"},
    };
    // asked in both orders, so that no register's answer is left over for the other's
    for (const bool reversed : {false, true}) {
        for (int i = 0; i < 4; ++i) {
            const auto &c = cases[reversed ? 3 - i : i];
            SCOPED_TRACE(c.name);
            // There is no KASNAL record, which is what sends the report to the shift journal. An
            // empty sverka makes it take the revenue from there as well.
            QByteArray rpt = kas("ZOTCHN", 13, 17, c.fr) + c.sverka + kas("ZOTCH", 13, 17, c.fr);
            qint64 n = 1;
            rep.out.clear();
            rep.putOneChek(&rpt, 13, &n);
            const QStringList lines = rep.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 1) << rep.out.toStdString();
            EXPECT_EQ(lines.at(0).section(QLatin1Char(';'), 3, 3), QStringLiteral("61")) << rep.out.toStdString();
            EXPECT_EQ(lines.at(0).section(QLatin1Char(';'), 7), QString::fromUtf8(c.tail))
                << rep.out.toStdString();
        }
    }
}

// Covers a cash-in receipt, where 50000 becomes 500.00 under kind 50, and the mark line, which has
// a layout of its own.
TEST_F(KorvexRep, CashInAndOutAndMarks)
{
    QByteArray vns = head(7) + j().creSum1Rec(QStringLiteral("ITOG"), 50000, 0);
    qint64 n = 1;
    rep.putOneChek(&vns, 7, &n);
    EXPECT_EQ(rep.out, line(50, QStringLiteral(";1;;;500.00;")));
    rep.out.clear();
    rep.setConstPart(head(2), -1);
    // Unlike the goods functions, this one appends to rep.out by itself. Its line has only date,
    // time, goods code and mark, without a line number or kind; called with true, it puts "--- "
    // before the mark.
    rep.rptAlkMarka(QStringLiteral("MARK"), QStringLiteral("100"), true);
    EXPECT_EQ(rep.out, QStringLiteral("05.03.2024;14:07:31;100;--- MARK;\r\n"));
}

// The remaining line kinds against their golden tails: a markup, a card on a
// subtotal discount, the seller of the receipt, the small receipts (service,
// employee registration, cash report, cashier registration) and a Z report
// that carries its own cash.
TEST_F(KorvexRep, MoreKindsGoldenLines)
{
    // Goods with a markup of 250, that is 2.50. The expected tail repeats the sum in its last
    // value, as the discount line does for a card without a percentage.
    QByteArray nbk = goods2();
    TabDsr::intToRec(j().kopNBKTOV, &nbk, j().tovSkdTip);
    TabDsr::intToRec(250, &nbk, j().tovSkdSumma);
    // Used with a discount on the subtotal. The card line then has 0.000 in the percentage place,
    // although both the card and the discount record hold 500.
    const QByteArray card = j().creDK(QStringLiteral("DK"), QByteArray("7770001"), 500, 0, 0, 0, QString());
    const QByteArray pdc = j().crePDCREKV(QStringLiteral("PDCCHK"), 7, QStringLiteral("Петрова"), 2, 0, 0);
    const QByteArray pay = j().creSum1Rec(QStringLiteral("ITOG"), 9100, 0)
                           + j().creSum2Rec(QStringLiteral("NAL"), 9100, QString(), 0) + end("CHEKKON", 2);
    const QByteArray zOpen = j().creKasIdfRec(QStringLiteral("ZOTCHN"), QStringLiteral("01"), 3, 17, 13, 0,
                                              QDate(2024, 3, 5), QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    const QByteArray zClose = j().creKasIdfRec(QStringLiteral("ZOTCH"), QStringLiteral("01"), 3, 17, 13, 0,
                                               QDate(2024, 3, 5), QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    const QByteArray kasreg = j().creKasIdfRec(QStringLiteral("KASREG"), QStringLiteral("01"), 3, 17, 14, 0,
                                               QDate(2024, 3, 5), QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    const struct {
        const char *name;
        int type;
        QByteArray chek;
        int kind;
        const char *tail;
    } cases[] = {
        {"markup", 2, head(2) + nbk + pay, 16, "100;2;;2.50;2.50;"},
        {"card on subtotal", 2,
         head(2) + card + goods2() + j().creSkdNbkPiRec(QStringLiteral("SKDPI"), 9100, QStringLiteral("SKDPIPI"), 500, 455, QString())
             + pay,
         71, "7770001;3;91.00;0.000;4.55;"},
        {"receipt seller", 2, head(2) + goods2() + pdc + pay, 91, "7;2;;;;"},
        {"service receipt", 24, head(24) + pdc + end("CHEKKON", 24), 91, "7;2;;;;"},
        {"employee", 42, head(42) + j().crePDCREKV(QStringLiteral("REGSOTR"), 12, QStringLiteral("Сидоров"), 1, 0, 0), 92,
         "12;Сидоров;;;;"},
        {"cash report", 25, head(25) + j().creSum1Rec(QStringLiteral("RPTNAL"), 123456, 0) + end("CHEKKON", 25), 151,
         ";;;;1234.56;"},
        {"cashier registration", 14, kasreg, 155, "3;;;;;"},
        {"Z report with cash", 13,
         zOpen + j().creSum4Rec(QStringLiteral("PRDFR"), 10000, 2000, 0, 0, 0) + j().creSum1Rec(QStringLiteral("KASNAL"), 7000, 0)
             + zClose,
         61, "5;1;70.00;;120.00;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray chek = c.chek;
        qint64 n = 1;
        rep.out.clear();
        rep.putOneChek(&chek, c.type, &n);
        // the line of the kind, whatever its number in the receipt
        const QString want = line(c.kind, QString::fromUtf8(c.tail)).chopped(2).section(QLatin1Char(';'), 1);
        // Both sides lose their line number, since the wanted line may stand anywhere in the
        // receipt. The wanted one also loses its line break, which the split has already removed
        // from the others.
        QStringList got;
        for (const QString &l : rep.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            got << l.section(QLatin1Char(';'), 1);
        // Only the presence of the line is checked: a markup receipt, for example, also writes
        // goods, payment and end lines.
        EXPECT_TRUE(got.contains(want)) << rep.out.toStdString();
    }
    // a cancelled gift: code, department, price, quantity and sum
    rep.out.clear();
    rep.setConstPart(head(2), -1);
    QByteArray g = goods2();
    int kind = 0;
    const QString tail = rep.rptOtmPdrkRec(g, &kind);
    EXPECT_EQ(kind, 400);
    EXPECT_EQ(tail, QStringLiteral("100;2;45.50;2.000;91.00;"));
}

// The price-entry goods writes kinds 1, 3 and 2 with its code empty; the
// barcode option adds the barcode to goods, unit and mark lines (and
// leaves it empty on a price-entry line).
TEST_F(KorvexRep, PriceEntryAndBarcodeOption)
{
    QFile f(QStringLiteral(":/data/tab/kdusvrx.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    DusKorvex dk;
    dk.optFn = QStringLiteral("/prm/dusvrx_opt.bin");
    // The option table must exist before the loop, where each case writes its barcode option into
    // it.
    table(dk.optFn, m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Опции")));
    // The line functions are not given dk; they reach the option through this global.
    pduskorvex = &dk;
    const struct {
        const char *name;
        bool cena;
        bool barcode;
        int type;
        bool storno;
        int kind;
        const char *tail;
    } cases[] = {{"price entry sold", true, false, 2, false, 1, ";2;45.50;2.000;91.00;"},
                 {"price entry returned", true, false, 3, false, 3, ";2;45.50;-2.000;-91.00;"},
                 {"price entry storno", true, false, 3, true, 2, ";2;45.50;2.000;91.00;"},
                 {"barcode", false, true, 2, false, 11, "100;2;45.50;2.000;91.00;4600000000017;"},
                 {"barcode, price entry", true, true, 2, false, 1, ";2;45.50;2.000;91.00;;"}};
    // Price entry replaces kinds 11, 13 and 12 with 1, 3 and 2 and empties the code, while the
    // signs stay as for ordinary goods: a storno in a return is again positive.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the code to 100, the code of the test goods, makes them the price-entry goods; 0
        // turns that off. The barcode below is the same in every case, so it does not decide the
        // kind by itself.
        m.sprav.cenaKod = c.cena ? 100 : 0;
        m.sprav.cenaBarcode = QStringLiteral("4600000000017");
        // Written in both states, so that a case does not inherit the option from the one before
        // it.
        ASSERT_TRUE(fk.setReprToFile(dk.optFn, 0, QStringLiteral("ПисатьШтрихкодВТранзакции"),
                                     c.barcode ? QStringLiteral("1") : QStringLiteral("0")));
        rep.out.clear();
        rep.setConstPart(head(c.type), -1);
        QByteArray r = goods2(c.storno ? "STRTOVINF" : "TOV");
        int kind = 0;
        const QString tail = c.storno ? rep.rptStrTovRec(r, &kind, c.type) : rep.rptTovRec(r, &kind, c.type, false);
        EXPECT_EQ(kind, c.kind);
        // In the last case the option still adds its field, but empty, so the tail ends in two
        // semicolons.
        EXPECT_EQ(tail, QString::fromUtf8(c.tail));
    }
    // with the option: the unit line repeats the barcode, the mark line
    // carries the goods line's
    m.sprav.cenaKod = 0;
    // The last table case left the barcode option on, and the unit and mark checks below depend on
    // that.
    QByteArray unit = j().creTovRec(QStringLiteral("EDIZMTOV"), 6000, 0, j().getTovFromRec(goods2()));
    int kind = 0;
    // The barcode appears twice: once as the unit line's usual first field and once as the field
    // added by the option.
    EXPECT_EQ(rep.rptEdIsmRec(unit, &kind), QStringLiteral("4600000000017;2;;6.000;;4600000000017;"));
    EXPECT_EQ(rep.rptTovMarka(QStringLiteral("MARK"), &kind, QStringLiteral("4600000000017"), 260),
              QStringLiteral("MARK;0;0.00;0.000;0.00;4600000000017;"));
    // The kind passed as the last argument, 260, is handed back through the pointer.
    EXPECT_EQ(kind, 260);
    // dk is a local object, so the global is cleared before it goes out of scope.
    pduskorvex = nullptr;
}

// The reserve copy of one document: its lines and stamp, the stream of the
// unload left alone; a Z report starts the counter again.
TEST_F(KorvexRep, DocumentForHttp)
{
    rep.out = QStringLiteral("kept");
    QByteArray sale = head(2) + goods2() + j().creSum1Rec(QStringLiteral("ITOG"), 9100, 0)
                      + j().creSum2Rec(QStringLiteral("NAL"), 9100, QString(), 0) + end("CHEKKON", 2);
    QString stamp;
    // Starting from 7 shows that numbering continues from the caller's counter: goods, payment and
    // two end lines take 7 to 10 and leave 11.
    qint64 n = 7;
    const QString lines = rep.putChekForHttp(&sale, &stamp, &n);
    EXPECT_TRUE(lines.startsWith(QStringLiteral("7;05.03.2024;14:07:31;11;"))) << lines.toStdString();
    // The stamp is the opening record's date and time as two-digit year, month, day, hour, minute
    // and second.
    EXPECT_EQ(stamp, QStringLiteral("240305140731"));
    EXPECT_EQ(n, 11);
    EXPECT_EQ(rep.out, QStringLiteral("kept"));
    QByteArray z = j().creKasIdfRec(QStringLiteral("ZOTCHN"), QStringLiteral("01"), 3, 17, 13, 0, QDate(2024, 3, 5),
                                    QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0)
                   + j().creSum4Rec(QStringLiteral("PRDFR"), 10000, 0, 0, 0, 0) + j().creSum1Rec(QStringLiteral("KASNAL"), 7000, 0)
                   + j().creKasIdfRec(QStringLiteral("ZOTCH"), QStringLiteral("01"), 3, 17, 13, 0, QDate(2024, 3, 5),
                                      QTime(14, 7, 31), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    // The Z line itself still gets number 11; the counter goes back to 1 only after it is written.
    // A null stamp pointer is accepted when the caller has no use for the stamp.
    EXPECT_EQ(rep.putChekForHttp(&z, nullptr, &n), QStringLiteral("11;05.03.2024;14:07:31;61;01;17;3;5;1;70.00;;100.00;\r\n"));
    EXPECT_EQ(n, 1);
}

} // namespace
