// The shift mark report: a fabricated shift journal into the withdrawn and
// invalid marks files, byte for byte, in both formats.
#include "journal/ReceiptTestUtil.h"

#include "fiscal/FrHelpers.h"
#include "fiscal/FrNo.h"
#include "support/KillChild.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using z7test::ReceiptTest;

// Writes a made-up shift journal, runs the mark report over it and compares the resulting files
// with exact bytes. The fixture puts two registers with different INNs into the global pointers,
// and small builders put receipts together from records, so a test controls the register, time and
// marks of each one. The report format is taken from mrkRpt, which also decides the file endings.
// The last two tests belong together: one runs as a child process that keeps rewriting a report in
// a shared directory, the other starts it, has it killed and counts the lines left behind.
const char kDirVar[] = "Z7_KTNSMEN_POWERCUT_DIR";

// A register that tells its INN.
class InnFr : public FrNo
{
public:
    explicit InnFr(const QString &inn) : inn(inn) {}
    // The leading 0 is the result code that goes with the INN; the reports below show this INN in
    // their lines.
    QPair<int, QString> getINN() override { return qMakePair(0, inn); }
    QString inn;
};

class KtnSmen : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // The cash desk number is the start of the file names: desk 01 and shift 4 give 01000004.
        nt.nomKkm2 = QStringLiteral("01");
        nt.nomKkm = QStringLiteral("01");
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        fiscReg = &main;
        dopfiscReg = &dop;
    }
    void TearDown() override
    {
        // Put back before the base class cleans up, since main and dop are members of this fixture
        // and end with it.
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        ReceiptTest::TearDown();
    }
    QByteArray kas(const char *op, int type, int nom, int fr = 0)
    {
        // The receipt number doubles as the minute, so receipt 1 is stamped 10:01:00, the time
        // seen in the invalid marks file. It has to stay below 60 to be a valid time.
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, nom, 0), KoefOpl(), 4, QStringLiteral("Кассир"), 1, fr);
    }
    QByteArray egm(const char *op, int flag, const QString &t) { return j().creEGAIST(QString::fromLatin1(op), flag, t); }
    // A receipt is an opening record, its lines, a total and a closing record; opening and closing
    // carry the same number, type and register.
    QByteArray rcpt(int nom, int type, int fr, const QByteArray &lines)
    {
        return kas("CHEKNACH", type, nom, fr) + lines + j().creSum1Rec(QStringLiteral("ITOG"), 100, 0)
               + kas("CHEKKON", type, nom, fr);
    }
    void journal(const QByteArray &recs) { ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("01000004.jrn")), recs)); }
    QByteArray file(const char *ending) const
    {
        QFile f(dat(QStringLiteral("01000004.mrk") + QString::fromLatin1(ending)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    InnFr main{QStringLiteral("7700000001")}, dop{QStringLiteral("7700000002")};
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    // Shift number 4 with index 0, matching the journal name written by journal().
    const ParaZI shift{4, 0};
};

TEST_F(KtnSmen, WithdrawnAndInvalidMarksOfAShift)
{
    // The literal is split after \x1d because a hex escape takes in all hex digits that follow,
    // and 93ab would become part of it.
    const QString m1 = QStringLiteral("0104600000000017215AAA\x1d" "93ab");
    const QString m2 = QStringLiteral("0104600000000024215BBB");
    const QString m3 = QStringLiteral("0104600000000017215CCC");
    const QString m4 = QStringLiteral("0104600000000024215DDD");
    // The last argument of rcpt picks the register: the first two receipts belong to the main one,
    // the third to the additional one, whose INN must appear in its line.
    journal(rcpt(1, 2, 0, tov(goodsA, 1000, 50) + egm("TOVKTN", ktn.flAll, m1) + tov(goodsB, 1000, 50)
                               + egm("TOVKTN", ktn.flAll, m2) + tov(goodsB, 1000, 50)
                               + egm("TOVKTNINV", 105, m4) + egm("DOPKTNERR", 105, QStringLiteral("ФР \"не\" подтвердил")))
            // a receipt without marks after one with them adds nothing
            + rcpt(5, 2, 0, tov(goodsA, 1000, 50) + tov(goodsB, 2000, 100))
            + rcpt(2, 3, 1, tov(goodsA, 1000, 50) + egm("TOVKTN", ktn.flAll, m3)));

    ktn.mrkRpt = QStringLiteral("в формате txt");
    ASSERT_EQ(ktn.smenRpt(shift), 0) << ktn.getLastMsg().toStdString();
    EXPECT_EQ(file(".out.txt"), QByteArray("7700000001;\"0104600000000017215AAA\\u001d93ab\";100;4600000000017;\r\n"
                                           "7700000001;\"0104600000000024215BBB\";200;4600000000024;\r\n"
                                           "7700000002;\"0104600000000017215CCC\";100;4600000000017;\r\n"));
    // Quotes inside the refusal text stay as they are in the text form, while the JSON form below
    // puts a backslash before each.
    EXPECT_EQ(file(".inv.txt"), QString("105;7700000001;\"0104600000000024215DDD\";200;4600000000024;"
                                        "ФР \"не\" подтвердил;16.12.2026;10:01:00;\r\n").toUtf8());

    ktn.mrkRpt = QStringLiteral("в формате json");
    // Started by its report name this time, the way a report list would do it; the name has to
    // match exactly, and an unknown one returns 4.
    ASSERT_EQ(ktn.execSmenReport(QStringLiteral("Vrx: Отчёт по маркам"), shift, nullptr), 0);
    EXPECT_TRUE(file(".out.json").startsWith("{\"cis\":\"0104600000000017215AAA\\u001d93ab\", \"inn\":\"7700000001\", "
                                             "\"code\":\"100\",\"barcode\":\"4600000000017\" }\r\n"));
    // One line for each of the three sold marks; the rejected mark goes to the other file.
    EXPECT_EQ(file(".out.json").count("\r\n"), 3);
    EXPECT_EQ(file(".inv.json"), QString("{\"cis\":\"0104600000000024215DDD\", \"inn\":\"7700000001\", \"code\":\"200\","
                                         "\"barcode\":\"4600000000024\", \"errcode\":105, \"errtext\":\"ФР \\\"не\\\" "
                                         "подтвердил\", \"date\":\"16.12.2026;10:01:00\" }\r\n").toUtf8());
    QStringList list{QStringLiteral("Другой")};
    ktn.getSmenReports(&list);
    // Called twice to show that the name is added once and that entries already in the list are
    // kept.
    ktn.getSmenReports(&list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Другой"), QStringLiteral("Vrx: Отчёт по маркам")}));
    EXPECT_EQ(ktn.execSmenReport(QStringLiteral("Другой"), shift, nullptr), 4);
}

// A refusal text that came in several lines (a service's message with CR LF
// inside, a register's with LF and a tab) stays one record of the text form.
TEST_F(KtnSmen, AMessageOfSeveralLinesStaysOneRecord)
{
    journal(rcpt(3, 2, 0, tov(goodsB, 1000, 50) + egm("TOVKTNINV", 110, QStringLiteral("0104600000000024215EEE"))
                              + egm("DOPKTNERR", 110, QStringLiteral("Нет связи с сервером.\r\nКМ не найден"))
                              + tov(goodsA, 1000, 50) + egm("TOVKTNINV", 13, QStringLiteral("0104600000000017215FFF"))
                              + egm("DOPKTNERR", 13, QStringLiteral("5:\tсбой\nповторите"))));
    ktn.mrkRpt = QStringLiteral("в формате txt");
    ASSERT_EQ(ktn.smenRpt(shift), 0) << ktn.getLastMsg().toStdString();
    // Each control character becomes one blank: CR LF leaves two of them after "сервером.", the
    // tab and the lone LF one each. The line end is thus found only at the end of a record.
    EXPECT_EQ(file(".inv.txt").toStdString(), "110;7700000001;\"0104600000000024215EEE\";200;4600000000024;"
                                              "Нет связи с сервером.  КМ не найден;16.12.2026;10:03:00;\r\n"
                                              "13;7700000001;\"0104600000000017215FFF\";100;4600000000017;"
                                              "5: сбой повторите;16.12.2026;10:03:00;\r\n");
}

TEST_F(KtnSmen, EmptyShiftsMissingJournalsAndNoReport)
{
    ktn.mrkRpt = QStringLiteral("отсутствуют");
    journal(rcpt(1, 2, 0, tov(goodsA, 1000, 50)));
    ktn.lastMsg(0, QStringLiteral("прежнее"));
    // With reports switched off the call succeeds, writes no file and leaves the earlier message
    // in place.
    EXPECT_EQ(ktn.smenRpt(shift), 0);
    EXPECT_EQ(file(".out.txt"), QByteArray("<none>"));
    EXPECT_EQ(ktn.getLastMsg(), QStringLiteral("прежнее"));

    ktn.mrkRpt = QStringLiteral("в формате txt");
    EXPECT_EQ(ktn.smenRpt(shift), 0);
    // A shift without marks still produces both files, empty, so its report differs from one that
    // was never made.
    EXPECT_EQ(file(".out.txt"), QByteArray());
    EXPECT_EQ(file(".inv.txt"), QByteArray());

    EXPECT_EQ(ktn.smenRpt(ParaZI(9, 0)), 1);
    // The earlier message is no longer in front of this one: once a report really runs, the
    // message store starts anew.
    EXPECT_EQ(ktn.getLastMsg(), QStringLiteral("Выгрузка журнала неправильных марок, не открыт журнал смены 9, индекс 0."));
    // without the outside service the write-off body has four members
    EXPECT_EQ(ktn.bodyForPostOut(QStringLiteral("M"), QStringLiteral("7700000001")),
              QStringLiteral("{\"kkm\":01, \"cis\":\"M\", \"inn\":\"7700000001\", \"action\":\"out\" }"));
}

// The child of the power-cut test: writes the report of a long shift again
// and again until it is killed.
TEST_F(KtnSmen, ChildWritesForever)
{
    const QString shared = qEnvironmentVariable(kDirVar);
    // In an ordinary run the variable is not set, and without this skip the endless loop below
    // would never return.
    if (shared.isEmpty())
        GTEST_SKIP() << "run by AReportIsNeverLeftHalfWritten";
    QByteArray all;
    // Each of the 3000 receipts has one sold mark, so a whole report has 3000 lines. n % 59 + 1
    // keeps the receipt number within 1 to 59, as it is used as the minute.
    for (int n = 1; n <= 3000; ++n)
        all += rcpt(n % 59 + 1, 2, 0, tov(goodsA, 1000, 50) + egm("TOVKTN", ktn.flAll, QStringLiteral("01046000000000172150%1").arg(n)));
    ASSERT_TRUE(z7test::useSharedDat(work.path(), shared));
    journal(all);
    ktn.mrkRpt = QStringLiteral("в формате txt");
    // The kills fall among the rewrites of a report already whole, however
    // slow the machine is at the first one.
    ASSERT_EQ(ktn.smenRpt(shift), 0);
    // Written only after the first report has succeeded, so the parent can tell from this file
    // that a whole report exists.
    z7test::writeBytes(shared + QStringLiteral("/progress"), "S\n");
    for (;;)
        static_cast<void>(ktn.smenRpt(shift)); // the parent kills the child at a random moment of its runs
}

TEST_F(KtnSmen, AReportIsNeverLeftHalfWritten)
{
    const int trials = z7test::killTrials("Z7_KTNSMEN_POWERCUT_TRIALS", 3);
    int found = 0;
    for (int t = 0; t < trials; ++t) {
        // A new directory for each trial, so a report left by an earlier child cannot be counted
        // again.
        QTemporaryDir dir;
        // The delay grows with the trial, 1000000, 1700000 and 2400000 for the first three, to
        // spread the kills over different moments of a rewrite.
        z7test::killChildLater(QStringLiteral("KtnSmen.ChildWritesForever"), kDirVar, dir.path(),
                               dir.path() + QStringLiteral("/progress"), 1000000 + 700000 * t);
        QFile f(dir.path() + QStringLiteral("/dat/01000004.mrk.out.txt"));
        if (!f.open(QIODevice::ReadOnly))
            continue;   // killed before the first report was whole
        ++found;
        const QByteArray b = f.readAll();
        // Must equal the number of receipts the child puts into its journal; a report cut short
        // would have fewer line ends.
        EXPECT_EQ(b.count("\r\n"), 3000) << "trial " << t;
        EXPECT_TRUE(b.endsWith("\r\n"));
    }
    // Without this check the test would pass even if each trial had been skipped for lack of a
    // file.
    EXPECT_GT(found, 0) << "no report was ever written";
}

} // namespace
