/*
 * Runs the free-lunch and bonus reports of a shift, the shift close and the receipt hook against a
 * fake cash register and a fake report viewer. The fixture points the program's globals at its own
 * register, exchange folder and viewer, then builds the discount system a second time so that its
 * init() reads the lunch option just written. The tests put receipts into a shift journal, call a
 * report, and compare the text found on disk, in the register's lines or in the viewer. TearDown
 * puts the globals back before the base class takes its own part down.
 */
#include "common/ForeignGround.h"
#include "support/FailingFs.h"
#include "support/HostileFolder.h"
#include "SkZelmarTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "admin/RptViewer.h"
#include "common/TypeErrText.h"
#include "fiscal/FrNo.h"

#include <QDir>
#include <QTemporaryDir>

using z7test::SkZelmarTest;

namespace {

// What the register printed in its non-fiscal documents.
class PrintingFr : public FrNo
{
public:
    // The opening marker takes index 0 of lines, so the text lines of a document count from 1.
    int openNfcChek(int type) override
    {
        lines << QStringLiteral("<%1>").arg(type);
        return 0;
    }
    int printLine(QString text, int) override
    {
        // Compares the count so far, marker included: with failAt 2 the list holds "<6>" and
        // "one", so "two" is refused. A refused line is not stored, so the count stays at 2 and a
        // further line would be refused too. The default -1 matches no size.
        if (lines.size() == failAt)
            return failRc;
        lines << text;
        return 0;
    }
    int closeNfcChek() override
    {
        // Stored before closeRc is returned, so a test can see that the close was called even when
        // it reports a failure.
        lines << QStringLiteral("</>");
        return closeRc;
    }
    QStringList lines;
    int failAt = -1; // the line that the register refuses
    int failRc = 14;
    int closeRc = 0;
};

// Stands in for a report window. The fixture's maker creates it with new and keeps no pointer, so
// release() has to delete it, and nothing may use the object after that call.
class NoViewer : public RptViewer
{
public:
    void error(const QString &) override {}
    QWidget *window() const override { return nullptr; }
    void release() override { delete this; }
};

class SkZelmarSmen : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function; without this check the
        // lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        savedObm = sobmPath;
        sobmPath = obm.path();
        savedFr = fiscReg;
        fiscReg = &fr;
        savedAdm = kasadmrpt;
        // No report object at first; the test that shows a report in the viewer installs its own.
        kasadmrpt = nullptr;
        savedMaker = RptViewer::maker;
        // The viewer reads its file when it opens.
        RptViewer::maker = [this](QWidget *, const QString &file, const QString &title, std::function<void()>,
                                  std::function<void()>, int *) -> RptViewer * {
            // The content is copied at once, joined to the title by "|", so the comparison does
            // not depend on the file still being there later.
            shown << title + QLatin1Char('|') + z7test::readText(file);
            return new NoViewer;
        };
        openShiftJournal(map);
        ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}}), 0);
        // The start above has made the option files, so record 0 exists to be changed. The object
        // already running has done its init(), so a new one is built below to take the option in.
        ASSERT_TRUE(fk.setReprToFile(z->opt11obedFn, 0, QStringLiteral("состояние скидки"), QStringLiteral("используется")));
        z.reset(new SkZelmar);
        ASSERT_EQ(z->init(), 0);
        ASSERT_TRUE(z->is11obed);
    }
    void TearDown() override
    {
        RptViewer::maker = savedMaker;
        kasadmrpt = savedAdm;
        fiscReg = savedFr;
        sobmPath = savedObm;
        SkZelmarTest::TearDown();
    }
    // The date and time are fixed so that expected texts can be literal: the bonus report shows
    // them as "16-12-26 10:05:07".
    QByteArray kas(const char *op, int type, int nom)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, 5, 7), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    // Writes the whole receipt with one putRec: the opening record, the inner records and the
    // closing record, both ends with the same type and number. An empty inner gives a receipt
    // without a card.
    void receipt(int type, int nom, const QByteArray &inner)
    {
        ASSERT_TRUE(js.putRec(kas("CHEKNACH", type, nom) + inner + kas("CHEKKON", type, nom)));
    }
    // dop1 is the card's accumulation before the receipt and dop2 what the receipt adds: 3 and 1
    // come out in the card report as 3, 1 and 4.
    QByteArray lunchCard(const char *card, int dop1, int dop2)
    {
        return j().creDK(QStringLiteral("K11B"), QByteArray(card), 0, dop1, dop2, 0, QString());
    }
    // The eleventh-lunch directory from "number,value" pairs.
    void lunchDirectory(const QList<QPair<int, int>> &cards)
    {
        QByteArray all;
        for (const auto &c : cards) {
            // Begins with the layout's default record, so fields not set here hold their defaults.
            QByteArray r = z->k11bDsr->dfltRec;
            TabDsr::intToRec(c.first, &r, z->fldK11bNom);
            TabDsr::intToRec(c.second, &r, z->fldK11bCel);
            all += r;
        }
        ASSERT_TRUE(FileKesh::writeAll(all, work.path() + z->k11bFn, true));
    }
    int lunchValue(int card)
    {
        // A file that cannot be read counts as empty and so gives -1, the same answer as for a
        // card that is not listed.
        const QByteArray all = FileKesh::readAll(work.path() + z->k11bFn, true).value_or(QByteArray());
        // Stops before a tail shorter than one record, so mid() yields whole records here.
        for (int at = 0; at + z->k11bRecLen <= all.size(); at += z->k11bRecLen) {
            QByteArray r = all.mid(at, z->k11bRecLen);
            if (TabDsr::intFromRec(&r, z->fldK11bNom) == card)
                return TabDsr::intFromRec(&r, z->fldK11bCel);
        }
        return -1;
    }
    QTemporaryDir obm;
    QString savedObm;
    PrintingFr fr;
    FiscReg *savedFr = nullptr;
    KasAdmRpt *savedAdm = nullptr;
    RptViewer::Maker savedMaker;
    QStringList shown;
};

} // namespace

// The card report, the card list and the free-lunch report of a shift.
TEST_F(SkZelmarSmen, LunchReportsOfAShift)
{
    QByteArray none;
    // With no card records the report is still written, as its heading alone.
    ASSERT_EQ(z->jrndkToTxt(none, dat(QStringLiteral("empty.txt"))), 0);
    EXPECT_EQ(z7test::readText(dat(QStringLiteral("empty.txt"))),
              QStringLiteral("Смена 0.\r\n11 обед бесплатно.\r\nОтчёт пл картам.\r\nКАРТА       БЫЛО  В ЧЕКЕ  СТАЛО\r\n"));

    // The sum is in kopecks and the quantity in thousandths: 25000 and 2000 become "на сумму
    // 250.00" and 2 free lunches in the last report below. The card 1000000123 shows as 000000123
    // in the card report and as 123 in the card list.
    receipt(2, 10, lunchCard("1000000123", 3, 1) + j().creSumKolRec(QStringLiteral("SKD11OBED"), 25000, 2000));
    receipt(2, 11, QByteArray());
    // Neither this receipt of type 3 nor the next one, whose card number has letters, leaves a
    // line in the card report.
    receipt(3, 12, lunchCard("555", 1, 1));
    receipt(2, 13, lunchCard("12ab", 1, 1));
    ASSERT_EQ(z->smenRpt11obedDK(ParaZI(), false), 0);
    EXPECT_EQ(z7test::readText(work.path() + z->rpt11bTxtFn),
              QStringLiteral("Смена 0.\r\n11 обед бесплатно.\r\nОтчёт пл картам.\r\nКАРТА       БЫЛО  В ЧЕКЕ  СТАЛО\r\n"
                             "000000123      3      1      4\r\n"));
    EXPECT_EQ(z7test::readText(work.path() + z->rpt11bKrtFn), QStringLiteral("123,1\r\n"));

    EXPECT_EQ(z->execSmenReport(QStringLiteral("Vrx: Печать суммы оплат бонусами"), ParaZI(), nullptr), -4);
    KasAdmRpt adm;
    kasadmrpt = &adm;
    EXPECT_EQ(z->execSmenReport(QStringLiteral("11 обед бесплатно: Отчёт по бесплатным обедам"), ParaZI(), nullptr),
              rcRptCont);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0), QStringLiteral("11 обед бесплатно: Отчёт по бесплатным обедам|Смена 0.\r\n"
                                          "11 обед бесплатно.\r\nОтчёт по бесплатным обедам.\r\n"
                                          "Бесплатных обедов 2\r\n   на сумму 250.00.\r\n"));
}

// A report or a card list the disk does not take whole is refused, not
// printed or handed to the back office cut.
TEST_F(SkZelmarSmen, AReportTheDiskCutsIsRefused)
{
    QByteArray none;
    // Built before the limit is set; the limit then lasts to the end of the test, so both calls
    // below write under it.
    QByteArray cards = lunchCard("1000000123", 3, 1);
    z7test::FileSizeLimit full(4);
    EXPECT_EQ(z->jrndkToTxt(none, dat(QStringLiteral("report.txt"))), 49);
    EXPECT_EQ(z->smndkToTxt(cards, dat(QStringLiteral("cards.txt"))), 49);
}

// The shift close hands the directory and the card list to the back office
// without overwriting, prints the report and removes its working files.
TEST_F(SkZelmarSmen, ShiftCloseHandsTheCardsOver)
{
    lunchDirectory({{123, 4}});
    receipt(2, 10, lunchCard("000000123", 3, 1));
    QDir().mkpath(obm.path() + QStringLiteral("/11obed"));
    // A file already lying under the name of the card list, with content that can be told from a
    // new list.
    const QString known = obm.path() + QStringLiteral("/11obed/pkm.smn.krt.txt");
    {
        QFile f(known);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    EXPECT_EQ(z->smenRpt(ParaZI()), 0);
    EXPECT_TRUE(QFile::exists(obm.path() + QStringLiteral("/11obed/pkm.skdzlm.11b")))
        << QDir(obm.path() + QStringLiteral("/11obed")).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(z7test::readText(known), QStringLiteral("old\r\n"));
    // Must stop the test on an empty list, since first() and last() below need at least one
    // element.
    ASSERT_FALSE(fr.lines.isEmpty());
    EXPECT_EQ(fr.lines.first(), QStringLiteral("<6>"));
    EXPECT_TRUE(fr.lines.contains(QStringLiteral("000000123      3      1      4")));
    EXPECT_EQ(fr.lines.last(), QStringLiteral("</>"));
    EXPECT_FALSE(QFile::exists(work.path() + z->rpt11bTxtFn));
    EXPECT_FALSE(QFile::exists(work.path() + z->rpt11bKrtFn));
}

// The text report printed: the first line the register refuses, or a
// failed close, is the answer; the document is closed either way.
TEST_F(SkZelmarSmen, TextReportAnswersTheRegister)
{
    const QString file = work.path() + QStringLiteral("/dat/report.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\nthree\n");
    }
    // With failAt 2 the register takes "one" and refuses "two", so one line is printed and the
    // answer is 14. With closeRc 7 alone three lines are printed and the answer is 7. When both
    // fail, the 14 of the earlier failure wins.
    const struct {
        int failAt, closeRc, rc;
        int printed;
    } cases[] = {{-1, 0, 0, 3}, {2, 0, 14, 1}, {-1, 7, 7, 3}, {2, 7, 14, 1}};
    for (const auto &c : cases) {
        // Gives each case its own number in a failure message: -100, 200, -93 and 207.
        SCOPED_TRACE(c.failAt * 100 + c.closeRc);
        fr.lines.clear();
        fr.failAt = c.failAt;
        fr.closeRc = c.closeRc;
        EXPECT_EQ(z->printTxt(file), c.rc);
        // The two extra entries are the opening and closing markers.
        ASSERT_EQ(fr.lines.size(), c.printed + 2);
        EXPECT_EQ(fr.lines.last(), QStringLiteral("</>"));
    }
    fr.failAt = -1;
    fr.closeRc = 0;

    // A file that fails to read after its first line: that line printed,
    // the document closed, 51 for the report, not 0 for a whole one.
    fr.lines.clear();
    // The limit of 4 covers "one" and its line feed, so the failure comes when the second line is
    // read.
    z7test::FileReadFails cut(file, 4);
    ASSERT_TRUE(cut.ready());
    EXPECT_EQ(z->printTxt(file), 51);
    EXPECT_EQ(fr.lines, (QStringList{QStringLiteral("<6>"), QStringLiteral("one"), QStringLiteral("</>")}));
}

// The receipt hook raises a card's accumulation only upwards.
TEST_F(SkZelmarSmen, ReceiptHookRaisesTheAccumulation)
{
    lunchDirectory({{100, 4}, {200, 3}});
    // Card 300 is not in the directory: 56, and nothing is added. Card 100 already has 4, and an
    // equal value is no raise: 57. Card 200 goes from 3 to 4 with answer 0.
    struct Case {
        int card, nak, rc, after;
    } cases[] = {{300, 9, 56, -1}, {100, 4, 57, 4}, {200, 4, 0, 4}};
    for (const Case &c : cases) {
        EXPECT_EQ(z->replNakIfLt(c.card, c.nak), c.rc) << c.card;
        EXPECT_EQ(lunchValue(c.card), c.after) << c.card;
    }
    // A receipt adding 1 to 3 for a card already at 4.
    lunchDirectory({{123, 4}});
    // The receipt would bring the card to 3 + 1 = 4, which is not above the 4 in the directory, so
    // the hook answers 59. The text of 59 names this card, so it is read after the call.
    ASSERT_TRUE(chek.putNewRec(lunchCard("000000123", 3, 1)) >= 0);
    EXPECT_EQ(z->chekRpt(&chek), 59);
    EXPECT_EQ(z->getErrText(59), z->getErrText(57) + QStringLiteral(". Карта 123, накопление 4"));
    // A card field that is no number changes nothing.
    chek.clear();
    ASSERT_TRUE(chek.putNewRec(header()) >= 0);
    // Taken as a number, 9 + 9 would be above the 4 stored for card 123; the directory is read
    // again below to show that it stayed.
    ASSERT_TRUE(chek.putNewRec(lunchCard("12-45", 9, 9)) >= 0);
    EXPECT_EQ(z->chekRpt(&chek), 0);
    EXPECT_EQ(lunchValue(123), 4);
}

// The bonus report of the current shift: one line per bonus-card receipt;
// with clean-up the earlier reports of the shift go.
TEST_F(SkZelmarSmen, BonusReportOfTheShift)
{
    // The amounts are in kopecks: 1500 on the card record and 500 paid by bonuses become "15.00"
    // and "5.00", followed by the receipt number 10. The next receipt has no bonus card and gives
    // no line.
    receipt(2, 10, j().creDK(QStringLiteral("BK"), "777001", 0, 0, 1500, 0, QString())
                       + j().creSum1Rec(QStringLiteral("OPLBON"), 500, 0));
    receipt(2, 11, QByteArray());
    const QString dat = work.path() + QStringLiteral("/dat");
    const QString earlier = dat + QStringLiteral("/010126.101010.pkm.bon.txt");
    // Lists the folder anew at each call, so it can be used before and after a run.
    const auto reports = [&dat]() { return QDir(dat).entryList({QStringLiteral("*.pkm.bon.txt")}, QDir::Files); };
    ASSERT_TRUE(FileKesh::writeAll("x", earlier, true));
    ASSERT_EQ(z->smenRptBon(ParaZI(), false), 0);
    EXPECT_EQ(reports().size(), 2);
    QStringList files = reports();
    // The new report's name is not known beforehand, so it is found as the one left when the
    // earlier name is taken out.
    files.removeAll(QStringLiteral("010126.101010.pkm.bon.txt"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(z7test::readText(dat + QLatin1Char('/') + files.first()),
              QStringLiteral("777001;15.00;5.00;10;16-12-26 10:05:07;\r\n"));
    // Leaves only the earlier file in place, so the single report counted after the second run is
    // the one that run wrote.
    ASSERT_TRUE(QFile::remove(dat + QLatin1Char('/') + files.first()));
    ASSERT_EQ(z->smenRptBon(ParaZI(), true), 0);
    EXPECT_EQ(reports().size(), 1);
    EXPECT_FALSE(QFile::exists(earlier));
}

// The eleventh-lunch folder of the exchange folder made hostile: the shift's
// copies and the clean-up of old files reach nothing outside.
TEST_F(SkZelmarSmen, HostileLunchFolder)
{
    lunchDirectory({{123, 4}});
    receipt(2, 10, lunchCard("000000123", 3, 1));
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    z7test::HostileFolder h({obm.path()}, outside.path());
    const QString dir = obm.path() + QStringLiteral("/11obed/");
    // The first function prepares the folder and the second runs the close and judges it: answer
    // 0, the directory copy present as a file, and the old card list gone.
    h.check({QStringLiteral("11 обед бесплатно: копии смены и очистка"),
             [&] {
                 QDir().mkpath(dir);
                 QFile f(dir + QStringLiteral("12345d.smn.krt.txt"));
                 if (f.open(QIODevice::WriteOnly) && f.write("x") == 1) {
                     f.close();
                     // The file is closed and opened again before its time is set back 40 days, so
                     // the pending write is flushed first and cannot make the file look new again.
                     if (f.open(QIODevice::ReadOnly))
                         static_cast<void>(f.setFileTime(QDateTime::currentDateTime().addDays(-40),
                                                         QFileDevice::FileModificationTime)); // judged by the run
                 }
             },
             [&] {
                 return z->smenRpt(ParaZI()) == 0 && QFileInfo(dir + QStringLiteral("pkm.skdzlm.11b")).isFile()
                        && !QFileInfo::exists(dir + QStringLiteral("12345d.smn.krt.txt"));
             }});
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
