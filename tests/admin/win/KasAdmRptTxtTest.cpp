// The journal conversions of the administrator: binary, text and operation
// forms of a shift journal, text journals from logs, code pages, the bank
// slip check and the goods of a department.

#include "AdmRptTestUtil.h"

#include "common/TextStream.h"
#include "discount/SkNo.h"
#include "exchange/korvex/DusKorvex.h"
#include "marking/KtnPrd.h"
#include "support/DebugCapture.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <functional>
#include <string>


namespace z7test {
namespace {

// The back-office link recording the journals it is asked to unload.
class RecKorvex : public DusKorvex
{
public:
    // The name is recorded before the outcome is decided, so a journal that fails is still in the
    // list. The "M:" prefix tells the marking unload from the plain one.
    int put(const char *kind, const QString &name)
    {
        asked << QLatin1String(kind) + name;
        if (name != failing)
            return 0;
        lastMsgClear();
        lastMsg(1, QStringLiteral("не выгружен ") + name);
        return 1;
    }
    int luPutOneSmenJrn(const QString &name) override { return put("", name); }
    int luPutOneSmenJrnMarki(const QString &name) override { return put("M:", name); }
    QStringList asked;
    QString failing;
};

// The marking rules that take one goods barcode for marked goods.
class MarkedGoods : public KtnPrd
{
public:
    // Searches the raw bytes of the goods record for the barcode and leaves both int outputs
    // untouched.
    bool ifTovKTN(QByteArray *tov, int *, int *) override { return tov->contains("4600000000017"); }
};

// Journals are built here from binary records by the program's own record makers, and the text
// forms are obtained by running the conversions or recToReadable on them.
class KasAdmRptTxtTest : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this test the
        // option below would be written through objects that may not be set up.
        if (HasFatalFailure())
            return;
        opt(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    }
    void opt(const QString &name, const QString &value)
    {
        ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, name, value)) << name.toStdString();
    }
    // A receipt paid in cash with change, or by card.
    QByteArray sale(int nom, int type, int cash, int card)
    {
        // Cash is tendered with 500 over the sum: sale(1, 2, 10000, 0) gives a NAL record of 10500
        // with 500 change. With a card sum the payment is an OPL2 record of exactly that sum.
        QByteArray r = kas("CHEKNACH", type, nom) + tov(goodsA, 1000, cash + card) + s1("ITOG", cash + card);
        if (cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), cash + 500, QStringLiteral("SDACHANAL"), 500);
        if (card)
            r += s1("OPL2", card);
        return r + kas("CHEKKON", type, nom);
    }
    // A shift of sales, a return, X and Z and a deferred receipt.
    QByteArray shift()
    {
        // CreJrn comes first because its record is the "Конф.журнала" line which the text form
        // must begin with.
        return j().CreJrn() + sale(1, 2, 10000, 0) + sale(2, 2, 0, 6250) + sale(3, 3, 6250, 0) + report(12, 22500, 22500, 10000)
               + kas("SUPNACH", 2, 4) + tov(goodsB, 1000, 3000) + s1("ITOG", 3000) + kas("SUPKON", 2, 4)
               + report(13, 22500, 22500, 10000);
    }
    QString text(const QString &name, const char *codec = "UTF-8")
    {
        return QTextCodec::codecForName(codec)->toUnicode(readBytes(dat(name)));
    }
    // Hidden files are listed as well, so a temporary file left behind would show up. The register
    // simulator's own file is dropped and the rest sorted, to compare without regard to the order
    // of the folder.
    QStringList files()
    {
        QStringList l = QDir(work.path() + QStringLiteral("/dat")).entryList(QDir::Files | QDir::Hidden);
        l.removeAll(QStringLiteral("frsimul1.nvr"));
        l.sort();
        return l;
    }
};

// The bool conversions answer true for failure, hence ASSERT_FALSE for a run that must succeed.
// The int ones, such as rptLogToTxt, answer 0 for success.
TEST_F(KasAdmRptTxtTest, BinaryTextBinaryRoundTripKeepsTheOldJournal)
{
    const QByteArray bin = shift();
    journal(bin, QStringLiteral("01050005.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("01050005.jrn"))) << adm.getLastMsg().toStdString();
    const QString txt = text(QStringLiteral("01050005.jrn.txt"));
    EXPECT_TRUE(txt.startsWith(QStringLiteral("Конф.журнала;"))) << txt.toStdString();
    // One text line for each binary record, the configuration record included.
    EXPECT_EQ(txt.count(QStringLiteral("\r\n")), bin.size() / j().recLen);

    // The text goes back into the very same records; the old journal stays.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("01050005.jrn")), "old"));
    // The target's name is the text's name without ".txt". The journal holding "old" is moved to
    // ".bak"; on the second run that name is taken, so the journal just made goes to ".bak1" and
    // neither earlier version is lost.
    ASSERT_FALSE(adm.rptTextToBin(QStringLiteral("01050005.jrn.txt"))) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("01050005.jrn"))), bin);
    EXPECT_EQ(readBytes(dat(QStringLiteral("01050005.jrn.bak"))), QByteArray("old"));
    ASSERT_FALSE(adm.rptTextToBin(QStringLiteral("01050005.jrn.txt")));
    EXPECT_EQ(readBytes(dat(QStringLiteral("01050005.jrn.bak1"))), bin);

    // With the separator option empty the text is read on spaces.
    opt(QStringLiteral("разделитель для текстового журнала"), QString());
    // A plain set of records whose readable form can be split on spaces again, with a two-sum
    // record (10500 and 500) to show that both sums find their fields.
    QByteArray plain = j().CreJrn() + s1("ITOG", 10000) + j().creSum2Rec(QStringLiteral("NAL"), 10500, QStringLiteral("SDACHANAL"), 500)
                       + s1("OPL2", 2500);
    QString spaced;
    for (int at = 0; at < plain.size(); at += j().recLen) {
        QByteArray rec = plain.mid(at, j().recLen);
        // The text is made here with a space as separator, since it is the reading of it that is
        // being tried.
        spaced += j().recToReadable(rec, QStringLiteral(" ")) + QStringLiteral("\r\n");
    }
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("sp.jrn.txt")), spaced.toUtf8()));
    ASSERT_FALSE(adm.rptTextToBin(QStringLiteral("sp.jrn.txt"))) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("sp.jrn"))), plain) << spaced.toStdString();

    // FIXED: a line of no known operation reads as a reset record (code 0,
    // no fields), as the readers of the last receipt take it; such lines are
    // written as reset records, not counted as lines not converted.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("bad.jrn.txt")), (txt + QStringLiteral("мусор\r\nещё мусор\r\n")).toUtf8()));
    // The text being read was written with semicolons, so the option has to be set back before
    // this conversion.
    opt(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    ASSERT_FALSE(adm.rptTextToBin(QStringLiteral("bad.jrn.txt")));
    // The two unknown lines add two records of zero bytes after the unchanged journal.
    EXPECT_EQ(readBytes(dat(QStringLiteral("bad.jrn"))), bin + QByteArray(2 * j().recLen, '\0'));
    EXPECT_FALSE(adm.getLastMsg().contains(QStringLiteral("Не преобразовано строк"))) << adm.getLastMsg().toStdString();
    EXPECT_FALSE(adm.isRunning());
}

TEST_F(KasAdmRptTxtTest, FullDiskLeavesTheOldJournalAndTheOpenJournalIsRefused)
{
    const QByteArray bin = shift();
    journal(bin, QStringLiteral("01050005.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("01050005.jrn")));
    // Two records are enough to tell the old journal from a converted one, which would hold the
    // whole shift.
    const QByteArray old = bin.left(j().recLen * 2);
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("01050005.jrn")), old));

    // No file of this process may grow past a few records: the disk is full.
    bool failed = false;
    {
        // Three records fit and the shift has more, so the write starts and then fails partway.
        z7test::FileSizeLimit full(quint64(j().recLen * 3));
        failed = adm.rptTextToBin(QStringLiteral("01050005.jrn.txt"));
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("Ошибка записи журнала /dat/01050005.jrn.txt, строка ")))
        << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("01050005.jrn"))), old);
    // The full listing shows that a failed run leaves neither a half-written file nor a ".bak" of
    // a journal that was not replaced.
    EXPECT_EQ(files(), QStringList({QStringLiteral("01050005.jrn"), QStringLiteral("01050005.jrn.txt")}));

    // The journal the desk writes is never replaced.
    ASSERT_TRUE(QFile::copy(dat(QStringLiteral("01050005.jrn.txt")), dat(QStringLiteral("pkm.jrn.txt"))));
    journal(old);
    EXPECT_TRUE(adm.rptTextToBin(QStringLiteral("pkm.jrn.txt")));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Журнал текущей смены не заменяется - /dat/pkm.jrn"));
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), old);
}

// A journal or a log that fails to read midway is converted into no file:
// the conversion fails with the read error and what its file held stays.
TEST_F(KasAdmRptTxtTest, ASourceThatReadsShortGivesNoFile)
{
    const QByteArray bin = shift();
    journal(bin, QStringLiteral("01050005.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("01050005.jrn"))) << adm.getLastMsg().toStdString();
    // The first case overwrites 01050005.jrn.txt with "prev", so the cases that read a text
    // journal use this copy.
    ASSERT_TRUE(QFile::copy(dat(QStringLiteral("01050005.jrn.txt")), dat(QStringLiteral("t.jrn.txt"))));
    // Journal lines and a mark line together let one log serve the text, goods and mark
    // conversions.
    const QByteArray log = "12:00:01 JrnSmen: 01050005:Товар;сумма=1\n"
                           "12:00:02 KtnPrd::markaToBarCode: 0104600000000017\n"
                           "12:00:03 JrnSmen: 01050005:Товар;сумма=2;отдел=3\n"
                           "12:00:04 JrnSmen: 01050005:Итог;сумма=1\n";
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("prog.log")), log));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("X.jrn.log")), log));
    const int rec = j().recLen;
    // Each cut lies past the start of the file, so some input is read before the error. A cut of
    // two records and 5 bytes falls inside the third record. The first log line takes 51 bytes in
    // UTF-8, so a cut at 60 falls inside the second.
    const struct {
        const char *source, *target;
        quint64 cut;
        // Wraps the two return conventions, bool true and a code other than 0, into one meaning of
        // failure.
        std::function<bool()> failed;
    } cases[] = {
        {"01050005.jrn", "01050005.jrn.txt", quint64(rec * 2 + 5), [&] { return adm.rptBinToTxt(QStringLiteral("01050005.jrn")); }},
        {"01050005.jrn", "01050005.opr", quint64(rec * 2 + 5), [&] { return adm.rptBinToOpr(QStringLiteral("01050005.jrn")); }},
        {"prog.log", "prog.jrn.txt", 60, [&] { return adm.rptLogToTxt(QStringLiteral("prog.log")) != 0; }},
        {"X.jrn.log", "X.jrn.txt", 60, [&] { return adm.rptLogToTxt(QStringLiteral("X.jrn.log")) != 0; }},
        {"t.jrn.txt", "t.tov.txt", 100, [&] { return adm.rptJrnToTovOtd(QStringLiteral("t.jrn.txt")); }},
        {"prog.log", "prog.tov.txt", 60, [&] { return adm.rptLogToTovOtd(QStringLiteral("prog.log")) != 0; }},
        {"prog.log", "prog.mrk.txt", 60, [&] { return adm.rptLogToMrk(QStringLiteral("prog.log")); }},
        {"t.jrn.txt", "t.sum.txt", 100, [&] { return adm.rptBankTst(QStringLiteral("t.jrn.txt")) != 0; }},
        {"t.jrn.txt", "t.jrn", 100, [&] { return adm.rptTextToBin(QStringLiteral("t.jrn.txt")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        ASSERT_TRUE(writeBytes(dat(QString::fromLatin1(c.target)), "prev"));
        bool failed = false;
        {
            // The fault covers the source during the call alone; the target is checked after it
            // has been lifted.
            FileReadFails bad(dat(QString::fromLatin1(c.source)), c.cut);
            ASSERT_TRUE(bad.ready());
            failed = c.failed();
        }
        EXPECT_TRUE(failed);
        EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("Ошибка чтения "))) << adm.getLastMsg().toStdString();
        // The text journal made from a journal's log sets the earlier one aside first.
        const QString target = dat(QString::fromLatin1(c.target));
        if (QString::fromLatin1(c.source).endsWith(QStringLiteral(".jrn.log")))
            EXPECT_FALSE(QFileInfo::exists(target));
        else
            EXPECT_EQ(readBytes(target), QByteArray("prev"));
    }
}

TEST_F(KasAdmRptTxtTest, OprIsWindows1251WithCrLfAndNoConfigurationLine)
{
    const QByteArray bin = j().CreJrn() + rcpt(1, 2, 10000, 0);
    journal(bin, QStringLiteral("01050005.jrn"));
    ASSERT_FALSE(adm.rptBinToOpr(QStringLiteral("01050005.jrn"))) << adm.getLastMsg().toStdString();
    const QByteArray opr = readBytes(dat(QStringLiteral("01050005.opr")));
    QString expect;
    for (int at = 0; at < bin.size(); at += j().recLen) {
        QByteArray rec = bin.mid(at, j().recLen);
        // The expected text comes from recToOpr record by record, so this test is about the file
        // around it: encoding, line ends and the configuration record that gives no line.
        expect += j().recToOpr(rec);
    }
    EXPECT_EQ(opr, QTextCodec::codecForName("Windows-1251")->fromUnicode(expect));
    const QList<QByteArray> lines = opr.split('\n');
    // Five lines and the empty piece after the last line feed make six. The loop below stops one
    // short because that piece has no carriage return.
    EXPECT_EQ(lines.size(), 6);  // begin, goods, total, cash, end; no configuration line
    for (int n = 0; n + 1 < lines.size(); ++n)
        EXPECT_TRUE(lines[n].endsWith('\r')) << n;
    EXPECT_TRUE(opr.contains(QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral("Молоко"))));
}

TEST_F(KasAdmRptTxtTest, CodePageOfATextJournal)
{
    const QString first = QStringLiteral("Конф.журнала;длина=256\r\nТовар;сумма=1\r\n");
    // The expected codes are 1 for Windows-1251, 2 for IBM866, 3 for UTF-8 and 4 for KOI8-R. The
    // first four rows begin with the configuration line and are recognised from their bytes
    // against a differing option. The fifth has no such line, so the option decides: 4, although
    // its bytes are UTF-8.
    struct Case {
        const char *codec;
        QString line;
        const char *option;
        int expect;
    } cases[] = {
        {"Windows-1251", first, "UTF8", 1},
        {"KOI8-R", first, "UTF8", 4},
        {"IBM866", first, "UTF8", 2},
        {"UTF-8", first, "WIN1251", 3},
        {"UTF-8", QStringLiteral("Товар;сумма=1\r\n"), "KOI8-R", 4},
        {"UTF-8", QStringLiteral("Товар;сумма=1\r\n"), "", 3},
    };
    for (const Case &c : cases) {
        opt(QStringLiteral("кодировка для текстового журнала"), QString::fromLatin1(c.option));
        const QString fn = dat(QStringLiteral("cp.jrn.txt"));
        ASSERT_TRUE(writeBytes(fn, QTextCodec::codecForName(c.codec)->fromUnicode(c.line)));
        EXPECT_EQ(adm.getJrnTxtCodec(fn), c.expect) << c.codec << " " << c.option;
    }
}

TEST_F(KasAdmRptTxtTest, TextJournalsFromLogs)
{
    // Only what follows the JrnSmen prefix is taken. The second line has no prefix and is dropped
    // although it names goods; the third has the prefix with nothing after it and becomes an empty
    // line.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("prog.log")),
                           "12:00:01 JrnSmen: 01050005:Товар;сумма=1\n"
                           "12:00:02 other line Товар;сумма=2\n"
                           "12:00:03 JrnSmen: 01050005:\n"
                           "12:00:04 JrnSmen: 01050005:Итог;сумма=1\n"));
    EXPECT_EQ(adm.rptLogToTxt(QStringLiteral("prog.log")), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(text(QStringLiteral("prog.jrn.txt")), QStringLiteral("Товар;сумма=1\r\n\r\nИтог;сумма=1\r\n"));

    // A journal's own log is filtered differently: the "Чек записан" marks and empty lines go,
    // while "Чек не записан" stays in the text because it tells of a receipt not stored.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("X.jrn.log")),
                           "Товар;сумма=1\n---;Чек записан;1\n\nТовар;сумма=2\n---;Чек не записан;2\n"));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("X.jrn.txt")), "first"));
    EXPECT_EQ(adm.rptLogToTxt(QStringLiteral("X.jrn.log")), 0) << adm.getLastMsg().toStdString();
    const QString rebuilt = QStringLiteral("Товар;сумма=1\r\nТовар;сумма=2\r\n---;Чек не записан;2\r\n");
    EXPECT_EQ(text(QStringLiteral("X.jrn.txt")), rebuilt);
    EXPECT_EQ(text(QStringLiteral("X.jrn.old.txt")), QStringLiteral("first"));
    // A second run keeps both earlier versions.
    EXPECT_EQ(adm.rptLogToTxt(QStringLiteral("X.jrn.log")), 0);
    EXPECT_EQ(text(QStringLiteral("X.jrn.old.txt")), QStringLiteral("first"));
    EXPECT_EQ(text(QStringLiteral("X.jrn.old1.txt")), rebuilt);
    EXPECT_EQ(text(QStringLiteral("X.jrn.txt")), rebuilt);
}

TEST_F(KasAdmRptTxtTest, WrongKindsAndUnknownCodes)
{
    // Each code is paired with a file name of a kind it does not accept. The files do not exist,
    // so the refusal must come from the name, before anything is opened.
    struct Case {
        const char *code, *file, *msg;
    } cases[] = {
        {"TVBRPT", "a.jrn", "Файл не текстовый журнал - a.jrn"},
        {"BVORPT", "a.jrn.txt", "Файл не двоичный журнал - a.jrn.txt"},
        {"BVTXT", "a.jrn.txt", "Файл не двоичный журнал - a.jrn.txt"},
        {"LVTRPT", "rep1.txt", "Файл не протокол - rep1.txt"},
        {"TSTRPT", "a.jrn", "Файл не текстовый журнал - a.jrn"},
        {"LOGTOTOVOTDRPT", "a.jrn", "Файл не протокол - a.jrn"},
        {"JRNTOTOVOTDRPT", "a.log", "Файл не журнал - a.log"},
        {"HELPKLAV", "a.jrn", "Отчёт не реализован."},
    };
    for (const Case &c : cases) {
        const int rc = adm.txtOtchRun(QString::fromLatin1(c.code), QString::fromUtf8(c.file));
        // An unknown code answers 4 and a wrong kind of file 1. The QByteArray makes this a
        // comparison of text, where two const char pointers would compare addresses.
        EXPECT_EQ(rc, QByteArray(c.code) == "HELPKLAV" ? 4 : 1) << c.code;
        EXPECT_EQ(adm.getLastMsg(), QString::fromUtf8(c.msg)) << c.code;
        EXPECT_FALSE(adm.isRunning());
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(KasAdmRptTxtTest, BankSlipCheck)
{
    auto slip = [this](const QString &line) { return j().creTXT(QStringLiteral("BANKCHEK"), line); };
    // A slip before the first receipt counts for the main register.
    QByteArray recs = j().CreJrn() + slip(QStringLiteral("ЧЕК: 0001  ОПЛАТА              Visa"))
                      + slip(QStringLiteral("СУММА (RUB) 1'234.50")) + s1("OPL2", 123450)
                      + slip(QStringLiteral("Сумма: 1234.50")) + slip(QStringLiteral("RRN: 111"));
    // The slip says 10.00 while the payment record says 20.00, which must be flagged. The RRN line
    // stands twice, as on a slip with two copies, and must be counted once.
    recs += kas("CHEKNACH", 2, 2) + slip(QStringLiteral("ЧЕК: 0002  ОПЛАТА              Visa"))
            + slip(QStringLiteral("СУММА (RUB) 10.00")) + slip(QStringLiteral("Сумма: 10.00")) + slip(QStringLiteral("RRN: 222"))
            + slip(QStringLiteral("RRN: 222")) + s1("OPL2", 2000) + kas("CHEKKON", 2, 2);
    // A card payment without a slip, and a slip on the additional register
    // whose receipt number skips.
    recs += kas("CHEKNACH", 2, 3) + s1("OPL2", 500) + kas("CHEKKON", 2, 3);
    // The last argument of kas puts the receipt on the additional register, so its slip goes into
    // the "1" files.
    recs += kas("CHEKNACH", 2, 9, 1) + slip(QStringLiteral("ЧЕК: 0009  ОПЛАТА              Mir"))
            + slip(QStringLiteral("СУММА (RUB) 5.00")) + slip(QStringLiteral("Сумма: 5.00")) + slip(QStringLiteral("RRN: 333"))
            + s1("OPL2", 500) + kas("CHEKKON", 2, 9, 1);
    journal(recs, QStringLiteral("b.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("b.jrn")));
    ASSERT_EQ(adm.rptBankTst(QStringLiteral("b.jrn.txt")), 0) << adm.getLastMsg().toStdString();
    const QStringList sch0 = text(QStringLiteral("b.sch0.txt")).split(QStringLiteral("\r\n"));
    // Two slip lines, the total and the empty piece after the last line end. Receipt 3, paid by
    // card without a slip, gives no line.
    ASSERT_EQ(sch0.size(), 4) << sch0.join('|').toStdString();
    EXPECT_TRUE(sch0[0].startsWith(QStringLiteral("0001 1234.50 1234.50 1234.50 1234.50 "))) << sch0[0].toStdString();
    EXPECT_TRUE(sch0[0].endsWith(QStringLiteral("  "))) << sch0[0].toStdString();
    // Slip sum, payment sum and the two running totals: 1234.50 + 10.00 = 1244.50 by slips and
    // 1234.50 + 20.00 = 1254.50 by payments. The differing sums earn the closing "!", and the
    // total line below carries the slip side.
    EXPECT_TRUE(sch0[1].startsWith(QStringLiteral("0002 10.00 20.00 1244.50 1254.50 "))) << sch0[1].toStdString();
    EXPECT_TRUE(sch0[1].endsWith(QStringLiteral(" !"))) << sch0[1].toStdString();
    EXPECT_EQ(sch0[2], QStringLiteral("1244.50"));
    const QStringList sch1 = text(QStringLiteral("b.sch1.txt")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(sch1.size(), 3) << sch1.join('|').toStdString();
    EXPECT_TRUE(sch1[0].startsWith(QStringLiteral("0009 5.00 5.00 5.00 5.00 ")));
    EXPECT_EQ(sch1[1], QStringLiteral("5.00"));
    const QStringList sum = text(QStringLiteral("b.sum.txt")).split(QStringLiteral("\r\n"));
    // This file covers both registers in one sequence with sums in hundredths: 123450, then 123450
    // + 1000 = 124450. The "!" at the end marks a slip number that does not follow the one before:
    // 2 follows 1 and is unmarked, 9 after 2 is marked.
    ASSERT_EQ(sum.size(), 4) << sum.join('|').toStdString();  // RRN 222 once
    EXPECT_TRUE(sum[0].startsWith(QStringLiteral("123450 123450 111 "))) << sum[0].toStdString();
    EXPECT_TRUE(sum[0].endsWith(QStringLiteral(" 1 !")));  // 1 does not follow -1
    EXPECT_TRUE(sum[1].startsWith(QStringLiteral("1000 124450 222 "))) << sum[1].toStdString();
    EXPECT_TRUE(sum[1].endsWith(QStringLiteral(" 2")));
    EXPECT_TRUE(sum[2].endsWith(QStringLiteral(" 9 !")));
    // Four slip lines before the first receipt and five in receipt 2 make nine. The repeated RRN
    // line is kept here, as this file holds the slips themselves.
    EXPECT_EQ(text(QStringLiteral("b.bch0.txt")).count(QStringLiteral("\r\n")), 9);
    EXPECT_EQ(text(QStringLiteral("b.bch1.txt")).count(QStringLiteral("\r\n")), 4);

    // No slips: empty slip and RRN files, the total lines only.
    journal(j().CreJrn() + rcpt(1, 2, 0, 500), QStringLiteral("n.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("n.jrn")));
    ASSERT_EQ(adm.rptBankTst(QStringLiteral("n.jrn.txt")), 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("n.bch0.txt"))), QByteArray());
    EXPECT_EQ(readBytes(dat(QStringLiteral("n.sum.txt"))), QByteArray());
    EXPECT_EQ(readBytes(dat(QStringLiteral("n.sch0.txt"))), QByteArray("0.00\r\n"));
    EXPECT_EQ(readBytes(dat(QStringLiteral("n.sch1.txt"))), QByteArray("0.00\r\n"));
}

// A result file the disk cannot take leaves every result file of the check
// as the earlier run left it, never some of this run beside some of the
// last: the check fails with its message.
TEST_F(KasAdmRptTxtTest, AResultSetTheDiskCannotTakeReplacesNoneOfItsFiles)
{
    auto slip = [this](const QString &line) { return j().creTXT(QStringLiteral("BANKCHEK"), line); };
    // One receipt with agreeing sums on the main register. The additional register then has no
    // slips and its files are the short ones.
    journal(j().CreJrn() + kas("CHEKNACH", 2, 2) + slip(QStringLiteral("ЧЕК: 0002  ОПЛАТА              Visa"))
                + slip(QStringLiteral("СУММА (RUB) 10.00")) + slip(QStringLiteral("Сумма: 10.00"))
                + slip(QStringLiteral("RRN: 222")) + s1("OPL2", 1000) + kas("CHEKKON", 2, 2),
            QStringLiteral("f.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("f.jrn")));
    const QStringList names{"f.bch0.txt", "f.bch1.txt", "f.sum.txt", "f.sch0.txt", "f.sch1.txt"};
    for (const QString &n : names)
        ASSERT_TRUE(writeBytes(dat(n), "old"));
    {
        // room for the short files ("0.00" of the additional register, no
        // slips of it), not for the slips of the main one
        z7test::FileSizeLimit full(20);
        // "0.00" with its line end takes 6 bytes and fits into 20, while a single slip line is
        // already longer. Files that could be written must therefore wait until the whole set is
        // known to be good.
        EXPECT_EQ(adm.rptBankTst(QStringLiteral("f.jrn.txt")), 1);
    }
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка записи файлов проверки журнала f.jrn.txt"));
    for (const QString &n : names)
        EXPECT_EQ(readBytes(dat(n)), QByteArray("old")) << n.toStdString();
    // with room the set is written whole
    ASSERT_EQ(adm.rptBankTst(QStringLiteral("f.jrn.txt")), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("f.sch1.txt"))), QByteArray("0.00\r\n"));
    EXPECT_TRUE(text(QStringLiteral("f.sch0.txt")).startsWith(QStringLiteral("0002 10.00 10.00 ")));
}

TEST_F(KasAdmRptTxtTest, TextJournalCheck)
{
    auto fd = [this](int n) {
        return j().creFDREKV(QStringLiteral("FDREKV"), n, QDate(2026, 12, 16), QTime(10, 0), QStringLiteral("1"), 1);
    };
    // Goods, total, register total and payments are separate arguments so that they can be made to
    // disagree. A fdNom of 0 leaves the fiscal document record out, and end = false leaves the
    // receipt open.
    auto receipt = [&](int nom, int type, int goods, int itog, int itogfr, int cash, int card, int fdNom, bool end = true) {
        QByteArray r = kas("CHEKNACH", type, nom) + tov(goodsA, 1000, goods) + s1("ITOG", itog) + s1("ITOGFR", itogfr);
        if (cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), cash, QStringLiteral("SDACHANAL"), 0);
        if (card)
            r += s1("OPL2", card);
        if (fdNom)
            r += fd(fdNom);
        return end ? r + kas("CHEKKON", type, nom) : r;
    };
    // Five receipts are begun and four carry a fiscal document (101, 102, 104, 105), which is
    // where "fisc:5 fd:4" in the expected files comes from.
    QByteArray recs = j().CreJrn() + receipt(1, 2, 1000, 1000, 1000, 1000, 0, 101)
                      + receipt(2, 2, 1000, 1000, 1000, 1000, 0, 102, false)  // never ended
                      + receipt(3, 2, 1000, 2000, 1900, 0, 1500, 104)        // FD skips, totals disagree
                      + receipt(3, 2, 1000, 1000, 1000, 1000, 0, 0)          // repeated number, no FD
                      + receipt(4, 3, 500, 500, 500, 500, 0, 105);           // a return
    journal(recs, QStringLiteral("t.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("t.jrn")));
    ASSERT_EQ(adm.txtOtchRun(QStringLiteral("TSTRPT"), QStringLiteral("t.jrn.txt")), 0) << adm.getLastMsg().toStdString();
    // The second number on a line counts receipts begun. Receipt 3 arrives while 2 is still open,
    // hence "no endcheck" before it, and the repeated number 3 does not follow 3, hence "errfisc".
    // The summary then reports 5 against 4.
    EXPECT_EQ(text(QStringLiteral("t.tst0.txt")),
              // FIXED: receipt 2 follows receipt 1, so no "errfisc" before it.
              QStringLiteral("1 fisc 1\r\n"
                             "2 fisc 2\r\n"
                             "-------------------- no endcheck\r\n3 fisc 3\r\n"
                             "--------------------\r\n--------------------errfisc\r\n3 fisc 4\r\n"
                             "4 fisc 5\r\n"
                             "fisc:5 fd:4\r\n-------------------- fisc != fd:5 4\r\ndefectOPL2:0\r\n"))
        << text(QStringLiteral("t.tst0.txt")).toStdString();
    const QStringList chk = text(QStringLiteral("t.chk0.txt")).split(QStringLiteral("\r\n"));
    // Heading, receipt 1, receipt 3 with its two disagreement lines, the repeated 3, receipt 4,
    // four summary lines and the empty tail. Receipt 2 was not ended and has no row.
    ASSERT_EQ(chk.size(), 12) << chk.join('\n').toStdString();
    EXPECT_TRUE(chk[0].startsWith(QStringLiteral("Chek      itog")));
    EXPECT_EQ(chk[1], QStringLiteral("     1   10.00   10.00   10.00    0.00    0.00    0.00   10.00    0.00    0.00    0.00     101       1 "));
    // The number compared against is 101 and not 102: the document of the receipt that never ended
    // is not taken as the previous one.
    EXPECT_TRUE(chk[2].endsWith(QStringLiteral("     104       3 ! Wrong FDNOM: 101 104 3 !"))) << chk[2].toStdString();
    EXPECT_EQ(chk[3], QStringLiteral("ITOG != ITOGFR ----------------------  20.00  19.00"));
    EXPECT_EQ(chk[4], QStringLiteral("OPL2 != ITOG ----------------------  15.00  20.00"));
    EXPECT_TRUE(chk[5].endsWith(QStringLiteral("! FDNOM missing"))) << chk[5].toStdString();
    // The return lowers the running cash, not the register's sale totals.
    EXPECT_TRUE(chk[6].startsWith(QStringLiteral("     4    5.00    5.00    5.00    0.00    0.00    0.00   15.00")))
        << chk[6].toStdString();
    EXPECT_EQ(chk.mid(7), (QStringList{"fisc:5 fd:4", "defectOPL2:0", "supOPL NAL:0 BN:0 BANK:0",
                                       "Fr0:   20.00   15.00    0.00    0.00", ""}))
        << chk.join('\n').toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("t.tst1.txt"))), QByteArray());
    const QStringList chk1 = text(QStringLiteral("t.chk1.txt")).split(QStringLiteral("\r\n"));
    // With nothing on the additional register its file is the heading, the zero totals and the
    // empty tail.
    EXPECT_EQ(chk1.size(), 3);
    EXPECT_EQ(chk1.value(1), QStringLiteral("Fr1:    0.00    0.00    0.00    0.00"));
    const QStringList khk1 = text(QStringLiteral("t.khk1.txt")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(khk1.size(), 3);
    EXPECT_TRUE(text(QStringLiteral("t.khk0.txt")).contains(QStringLiteral("supOPL NAL:0 BN:0 BANK:0\r\nFr0:")));

    // A journal that starts at receipt 5: receipt 6 follows it without "errfisc".
    journal(j().CreJrn() + receipt(5, 2, 1000, 1000, 1000, 1000, 0, 201) + receipt(6, 2, 1000, 1000, 1000, 1000, 0, 202),
            QStringLiteral("s.jrn"));
    ASSERT_FALSE(adm.rptBinToTxt(QStringLiteral("s.jrn")));
    ASSERT_EQ(adm.txtOtchRun(QStringLiteral("TSTRPT"), QStringLiteral("s.jrn.txt")), 0) << adm.getLastMsg().toStdString();
    EXPECT_TRUE(text(QStringLiteral("s.tst0.txt")).startsWith(QStringLiteral("5 fisc 1\r\n6 fisc 2\r\n")))
        << text(QStringLiteral("s.tst0.txt")).toStdString();
}

// A log of several whose file cannot be written: the others are written,
// the result is a failure and the message names that log alone.
TEST_F(KasAdmRptTxtTest, ALogThatFailsInTheMiddleOfAFolderIsNamed)
{
    // The same mark in three logs: the failing one stands in the middle, so both a log before it
    // and one after it show that the run went on.
    for (const char *n : {"a.log", "b.log", "c.log"})
        ASSERT_TRUE(writeBytes(dat(QString::fromLatin1(n)), "KtnPrd::markaToBarCode: 0104600000000024\n"));
    int rc = 0;
    {
        // A folder under the name of the marks file keeps that one output from being written,
        // while the log itself stays readable.
        z7test::FailingPath failing(dat(QStringLiteral("b.mrk.txt")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(failing.ready());
        rc = adm.rptMrkTovFromLogToMrk(QStringLiteral("."));
    }
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("Не обработаны протоколы: ./b.log ("))) << adm.getLastMsg().toStdString();
    EXPECT_FALSE(adm.getLastMsg().contains(QStringLiteral("a.log"))) << adm.getLastMsg().toStdString();
    EXPECT_FALSE(adm.getLastMsg().contains(QStringLiteral("c.log"))) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("a.mrk.txt"))), QByteArray("0104600000000024\r\n"));
    EXPECT_EQ(readBytes(dat(QStringLiteral("c.mrk.txt"))), QByteArray("0104600000000024\r\n"));
    // The goods file of the same log is made all the same; failing to write its marks does not
    // skip the second conversion.
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("b.tov.txt"))));
}

TEST_F(KasAdmRptTxtTest, MarksAndGoodsFromTheLogsOfAFolder)
{
    // The literal is split after \x1d because the digits that follow are hexadecimal too and would
    // be read as part of the escape. That separator byte has to come through to the marks file
    // unchanged.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("a.log")),
                           "10:00 KtnPrd::markaToBarCode: 0104600000000017215abc\x1d" "91EE06\n"
                           "10:01 other\n"
                           "10:02 JrnSmen: 01050005;Товар;сумма=1;отдел=3;штрихкод=4600000000017\n"));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("b.log")), "10:00 nothing here\n"));
    ASSERT_TRUE(QDir(work.path() + QStringLiteral("/dat")).mkpath(QStringLiteral("old")));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("old/c.log")), "KtnPrd::markaToBarCode: 0104600000000024\n"));
    // "." stands for the data folder itself.
    EXPECT_EQ(adm.rptMrkTovFromLogToMrk(QStringLiteral(".")), 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("a.mrk.txt"))), QByteArray("0104600000000017215abc\x1d" "91EE06\r\n"));
    // A log without marks still gets its file, an empty one.
    EXPECT_EQ(readBytes(dat(QStringLiteral("b.mrk.txt"))), QByteArray());
    // The barcode is put in front and the line is cut to start at the goods operation, without the
    // log's time and journal name.
    EXPECT_EQ(text(QStringLiteral("a.tov.txt")), QStringLiteral("4600000000017 Товар;сумма=1;отдел=3;штрихкод=4600000000017\r\n"));
    // The folder is not searched downwards: a log in "old" is converted when that folder is named
    // itself.
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("old/c.mrk.txt"))));
    EXPECT_EQ(adm.rptMrkTovFromLogToMrk(QStringLiteral("old")), 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("old/c.mrk.txt"))), QByteArray("0104600000000024\r\n"));
    // A folder with no logs to find, here one that does not exist, is no failure.
    EXPECT_EQ(adm.rptMrkTovFromLogToMrk(QStringLiteral("none")), 0);
    EXPECT_TRUE(adm.rptLogToMrk(QStringLiteral("a.jrn")));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Файл не протокол - a.jrn"));

    // The folder window: its key writes the marks of the selected folder;
    // the conversion keys do nothing here.
    QFile::remove(dat(QStringLiteral("old/c.mrk.txt")));
    QSignalSpy end(&adm, &KasAdmRpt::snEndRpt);
    // Set up before execReport, which returns once the keys given here have closed the window.
    answerModal([&](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_Down);  // "old" after "." and ".."
        QTest::keyClick(w, Qt::Key_F8, Qt::ControlModifier);
        const auto savedChoose = KasAdmRpt::chooseRow;
        // Answers the list of operations with its first entry in place of a dialog. Together with
        // the check that old/c.jrn.txt is absent this shows that a choice made there converts
        // nothing for row 2, the "old" folder.
        KasAdmRpt::chooseRow = [](const QString &, const QStringList &, QObject *) { return 0; };
        adm.slMrkFromLog(QStringLiteral("MENU"), 2);
        KasAdmRpt::chooseRow = savedChoose;
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Маркированные товары из протоколов"), nullptr), 0)
        << adm.getLastMsg().toStdString();
    EXPECT_EQ(workRows(QStringLiteral("Преобразование журналов смен")), (QStringList{".", "..", "old"}));
    EXPECT_EQ(readBytes(dat(QStringLiteral("old/c.mrk.txt"))), QByteArray("0104600000000024\r\n"));
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("old/c.jrn.txt"))));
    EXPECT_EQ(end.count(), 1);
}

TEST_F(KasAdmRptTxtTest, BackOfficeUnloadsAndTheReportCheck)
{
    const QString table = QStringLiteral("Преобразование журналов смен");
    // Writes the window's work table directly, so the operations that run over the listed files
    // can be tried without a window. Each row starts from the table's default record and gets the
    // name in its first field.
    auto list = [&](const QStringList &names) {
        QByteArray all;
        BinTabDsr *dsr = tabDsr->getBinTabDsr(table);
        for (const QString &n : names) {
            QByteArray rec = dsr->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(n, &rec, dsr->flds->at(0), false));
            all += rec;
        }
        ASSERT_TRUE(writeBytes(adm.workFile(table), all));
    };
    // An empty list answers 0 even without the back-office system. With rows, the absence of that
    // system is reported although neither of the two names is a binary journal.
    list({});
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("VSEBVKORVEX"), QString()), 0);
    list({QStringLiteral("01050005.jrn.txt"), QStringLiteral("z7.log")});
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("VSEBVKORVEX"), QString()), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Доп. учётная система не Tellor Korvex"));
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("BVKORVEX"), QStringLiteral("01050005.jrn")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Доп. учётная система не Tellor Korvex"));

    RecKorvex kv;
    pduskorvex = &kv;
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("VSEBVKORVEX"), QString()), 0);
    // With the system present the same list succeeds with nothing asked, since neither a text
    // journal nor a log is to be unloaded.
    EXPECT_TRUE(kv.asked.isEmpty());
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("BVKORVEX"), QStringLiteral("01050005.jrn.txt")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Файл не двоичный журнал - 01050005.jrn.txt"));

    // One failing journal does not stop the others; the current journal
    // and names of another form are left out.
    list({QStringLiteral("01050005.jrn"), QStringLiteral("01050006.jrn"), QStringLiteral("pkm.jrn"),
          QStringLiteral("01050007.jrn")});
    // The failing journal stands in the middle of the list, so the request for 01050007.jrn proves
    // that the run continued; the answer is 1 all the same.
    kv.failing = QStringLiteral("01050006.jrn");
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("VSEBVMARKI"), QString()), 1);
    EXPECT_EQ(kv.asked, (QStringList{"M:01050005.jrn", "M:01050006.jrn", "M:01050007.jrn"}));
    EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("не выгружен 01050006.jrn"))) << adm.getLastMsg().toStdString();
    kv.asked.clear();
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("BVKORVEX"), QStringLiteral("01050005.jrn")), 0);
    EXPECT_EQ(kv.asked, QStringList{"01050005.jrn"});
    pduskorvex = nullptr;

    // The report check: receipts added up, what disagrees in the log.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("rep1.txt")),
                           "1;2;3;11;5;1;7;8;0;0.00;0;10.00\n"      // goods 10.00
                           "1;2;3;40;5;1;7;8;0;0.00;1;5.00\n"       // cash 5.00, replaced by
                           "1;2;3;40;5;1;7;8;0;1.00;1;11.00\n"      // cash 10.00 (11 less 1)
                           "1;2;3;54;5;1;7;8;0;0.00;0;10.00\n"
                           "1;2;3;12;5;1;7;8;0;0.00;0\n"            // 11 fields: ignored
                           "1;2;3;55;5;1;7;8;0;0.00;0;10.00\n"      // receipt 1 agrees
                           "1;2;3;11;5;2;7;8;0;0.00;0;7.00\n"
                           "1;2;3;40;5;2;7;8;0;0.00;2;8.00\n"
                           "1;2;3;55;5;2;7;8;0;0.00;0;9.00\n"));   // neither agrees
    list({QStringLiteral("rep1.txt")});
    // Created before the run, because the findings of this check go to the debug output and not
    // into a file.
    DebugCapture log;
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("TSTREP"), QString()), 0);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отчёт по Файлу rep1.txt завершён"));
    QStringList mine;
    // Keeps the lines of this check without those naming a receipt, and cuts off the prefix, 21
    // characters with its space.
    for (const QString &l : DebugCapture::lines())
        if (l.contains(QStringLiteral("KasAdmRpt::rptTstRep ")) && !l.contains(QStringLiteral("cheknom")))
            mine << l.mid(l.indexOf(QStringLiteral("KasAdmRpt::rptTstRep ")) + 21);
    // Receipt 1 agrees: goods, payment and total are 1000. Receipt 2 adds goods 700, payment 800
    // and total 900, so the sums become 1700, 1800 and 1900, and both the payments and the goods
    // are reported as differing from the total.
    EXPECT_EQ(mine, (QStringList{"opl: 1000 0 0 0", "tov: 1000 0", "itg: 1000 1000 0 0 0 1000",
                                 "opl: 0 800 0 0", "tov: 700 0", "itg: 1900 1000 800 0 0 900",
                                 "!oplitg---------------------: 1900 1800", "!tovitg---------------------: 1900 1700",
                                 "itogi: 1700 0 1900 1000 800 0 1000 0"}))
        << mine.join('\n').toStdString();
}

TEST_F(KasAdmRptTxtTest, MarkedGoodsWithoutAMarkInTheShiftJournals)
{
    // No shift journal is in the data folder yet. The name passed in does not select a file: the
    // later run succeeds with the same "x.jrn", working on the journals found in the folder.
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("JRNMRKTOVTST"), QStringLiteral("x.jrn")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет файлов для проверки."));
    MarkedGoods marked;
    // The check asks this object which goods need a mark; it takes goodsA and not goodsB.
    pktnprd = &marked;
    const QByteArray edizm = j().creTovRec(QStringLiteral("EDIZMTOV"), 6000, 0, goodsA);
    const QByteArray mark = j().creEGAIST(QStringLiteral("TOVKTN"), 1, QStringLiteral("0104600000000017215abc"));
    auto doc = [&](int nom, const QByteArray &body) { return kas("CHEKNACH", 2, nom) + body + kas("CHEKKON", 2, nom); };
    journal(j().CreJrn() + doc(1, tov(goodsA, 1000, 6250) + edizm)  // listed with its unit record
                + doc(2, tov(goodsA, 1000, 6250) + mark)              // has its mark
                + doc(3, tov(goodsB, 1000, 3000))                     // not marked goods
                + doc(4, tov(goodsA, 1000, 6250)),                    // no record at all
            QStringLiteral("01050005.jrn"));
    // Its name has seven digits where a shift journal has eight. Its receipt would be reported if
    // the file were read.
    journal(j().CreJrn() + doc(1, tov(goodsA, 1000, 6250)), QStringLiteral("1050006.jrn"));  // not a shift name
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("JRNMRKTOVTST"), QStringLiteral("x.jrn")), 0) << adm.getLastMsg().toStdString();
    const QStringList lines = text(QStringLiteral("jrnmrktovtst.txt")).split(QStringLiteral("\r\n"));
    // The journal's heading, receipt 1 with its unit record, receipt 4, the closing rule and the
    // empty tail. Receipt 2 has its mark and receipt 3 is not marked goods, so neither appears.
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("01050005.jrn -------------------------------"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("16:12:26 10:01:00: Товар;"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("   "))) << lines[2].toStdString();
    // Exactly three spaces of indent set the unit record under its goods line.
    EXPECT_FALSE(lines[2].startsWith(QStringLiteral("    ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("16:12:26 10:04:00: Товар;"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("------------ ------------------------------- "));
}

TEST_F(KasAdmRptTxtTest, GoodsOfDepartmentThree)
{
    // The rows try the department field as a whole: 31 begins with 3, and "подотдел=3" ends like
    // the field sought, yet neither may match. The last row has the department after the barcode,
    // so the order of fields must not matter. The 17-digit barcode is cut to its first 13 digits
    // in front of the line.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("g.jrn.txt")),
                           "Товар;сумма=1;отдел=3;штрихкод=4600000000017;цена=1\n"
                           "Товар;сумма=2;отдел=1;штрихкод=4600000000024\n"
                           "Товар;сумма=3;отдел=3;штрихкод=46000000000319999\n"
                           "Товар;сумма=4;отдел=31\n"
                           "Товар;сумма=5;подотдел=3;штрихкод=4600000000055\n"
                           "Товар;сумма=6;штрихкод=4600000000062;отдел=3\n"));
    EXPECT_FALSE(adm.rptJrnToTovOtd(QStringLiteral("g.jrn.txt"))) << adm.getLastMsg().toStdString();
    // FIXED: department 31 and a field "подотдел=3" are not department 3.
    EXPECT_EQ(text(QStringLiteral("g.tov.txt")),
              QStringLiteral("4600000000017 Товар;сумма=1;отдел=3;штрихкод=4600000000017;цена=1\r\n"
                             "4600000000031 Товар;сумма=3;отдел=3;штрихкод=46000000000319999\r\n"
                             "4600000000062 Товар;сумма=6;штрихкод=4600000000062;отдел=3\r\n"))
        << text(QStringLiteral("g.tov.txt")).toStdString();
    // Of these lines the first alone qualifies: the second has no JrnSmen prefix, the third is
    // department 30 and the fourth names a different field.
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("g.log")),
                           "10:00 JrnSmen: 01050005;Товар;сумма=1;отдел=3;штрихкод=4600000000017\n"
                           "10:01 Товар;сумма=5;отдел=3;штрихкод=4600000000048\n"
                           "10:02 JrnSmen: 01050005;Товар;сумма=7;отдел=30;штрихкод=4600000000079\n"
                           "10:03 JrnSmen: 01050005;Товар;сумма=8;подотдел=3\n"));
    EXPECT_EQ(adm.rptLogToTovOtd(QStringLiteral("g.log")), 0);
    // Both sources give the name g.tov.txt, so the result of the log replaces the one made from
    // the text journal.
    EXPECT_EQ(text(QStringLiteral("g.tov.txt")),
              QStringLiteral("4600000000017 Товар;сумма=1;отдел=3;штрихкод=4600000000017\r\n"));
}

// A list of files the disk does not take whole is told as such: never
// shown with files left out, nor answered "Нет требуемых файлов".
TEST_F(KasAdmRptTxtTest, AListTheDiskCutsIsAWriteError)
{
    int made = 0;
    const RptTable::Maker savedMaker = RptTable::maker;
    // Counts requests for a window and opens none, so a list shown by mistake is noticed without
    // leaving the test waiting on a dialog.
    RptTable::maker = [&](QWidget *, const RptTable::Setup &, std::function<void(const QString &, int)>,
                          std::function<void(const QString &, int)>, int *rc) -> RptTable * {
        ++made;
        *rc = 1;
        return nullptr;
    };
    for (const char *f : {"01050003.jrn.txt", "z7.log", "rep7.txt"})
        ASSERT_TRUE(writeBytes(dat(QString::fromLatin1(f)), "Конф.журнала\r\n"));
    const QString table = QStringLiteral("Преобразование журналов смен");
    BinTabDsr *dsr = tabDsr->getBinTabDsr(table);
    ASSERT_NE(dsr, nullptr);
    // With no room the first row already fails. With room for one record the first of the three
    // files is stored and the next fails, which is the case where a shortened list could pass for
    // a whole one.
    for (const quint64 room : {quint64(0), quint64(dsr->recLen)}) {
        SCOPED_TRACE(room);
        {
            FileSizeLimit full(room);
            EXPECT_EQ(adm.execReport(QStringLiteral("КА: Преобразование журналов смен"), nullptr), 1);
        }
        // The message may have several lines; the last one is the reason compared here.
        EXPECT_EQ(adm.getLastMsg().section(QStringLiteral("\r\n"), -1).toStdString(),
                  QStringLiteral("Не открыт рабочий файл для записи - <%1>.").arg(adm.workFile(table)).toStdString());
    }
    EXPECT_EQ(made, 0);
    RptTable::maker = savedMaker;
}

TEST_F(KasAdmRptTxtTest, TheWindowListsTheFilesAndItsKeysRunTheConversions)
{
    const QString name = QStringLiteral("КА: Преобразование журналов смен");
    int made = 0;
    const RptTable::Maker savedMaker = RptTable::maker;
    // Counts the windows asked for and then passes everything on to the real maker, because this
    // test presses keys in a real window.
    RptTable::maker = [&](QWidget *p, const RptTable::Setup &st, std::function<void(const QString &, int)> k,
                          std::function<void(const QString &, int)> sec, int *rc) {
        ++made;
        return savedMaker(p, st, std::move(k), std::move(sec), rc);
    };
    // Nothing to offer: no window.
    EXPECT_EQ(adm.execReport(name, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет требуемых файлов"));
    EXPECT_EQ(made, 0);

    journal(j().CreJrn() + sale(1, 2, 10000, 0), QStringLiteral("01050005.jrn"));
    journal(j().CreJrn(), QStringLiteral("01050004.jrn"));
    // Three names of the kinds the window offers, and notes.txt, which must be left out of its
    // list.
    for (const char *f : {"01050003.jrn.txt", "z7.log", "rep7.txt", "notes.txt"})
        ASSERT_TRUE(writeBytes(dat(QString::fromLatin1(f)), "Конф.журнала\r\n"));
    QSignalSpy end(&adm, &KasAdmRpt::snEndRpt);
    QStringList shown;
    // Collects the text of the visible labels, so a message is found without depending on which
    // label shows it.
    auto errorLine = [&](QWidget *w) {
        QStringList l;
        for (QLabel *lb : w->findChildren<QLabel *>())
            if (lb->isVisible() && !lb->text().isEmpty())
                l << lb->text();
        return l.join('|');
    };
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("txtotch"));
        // The row matters for the checks further down: binary journals come first in order of
        // name, so one step down from 01050004.jrn reaches 01050005.jrn.
        QTest::keyClick(w, Qt::Key_Down);  // 01050005.jrn
        QTest::keyClick(w, Qt::Key_F8, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_F7);  // a binary journal is no text journal
        shown << errorLine(w);
        QTest::keyClick(w, Qt::Key_Escape);  // the error line goes
        QTest::keyClick(w, Qt::Key_F8);  // deferred receipts need a text journal too
        shown << errorLine(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier);  // and go no way back
        shown << errorLine(w);
        // The last error line is still showing here. Windows left in that state get F10 twice in
        // these tests, while one press ends those that show no error.
        QTest::keyClick(w, Qt::Key_F10);
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(adm.execReport(name, nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(made, 1);
    // Grouped by kind: binary journals, text journals, logs, reports. 01050005.jrn.txt is not
    // among them because it was made by a key after the list had been written.
    EXPECT_EQ(workRows(QStringLiteral("Преобразование журналов смен")),
              (QStringList{"01050004.jrn", "01050005.jrn", "01050003.jrn.txt", "z7.log", "rep7.txt"}));
    EXPECT_TRUE(text(QStringLiteral("01050005.jrn.txt")).startsWith(QStringLiteral("Конф.журнала;")));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Файл не текстовый журнал - 01050005.jrn"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Файл не текстовый журнал - 01050005.jrn"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[2].contains(QStringLiteral("Отчёт не реализован - 01050005.jrn"))) << shown[2].toStdString();
    ASSERT_EQ(end.count(), 1);
    EXPECT_EQ(end.at(0).at(0).value<TypeErrRpt>().text2, name);
    RptTable::maker = savedMaker;
}


// The discount system's side of the card directory window: it records the
// file chosen when a conversion runs and fails the one it is told to.
class DknSkidka : public SkNo
{
public:
    QStringList runs;
    QString failCode;
    int execReport(const QString &name, QObject *) override
    {
        // The file is read from kasadmrpt at the moment of the call, so a window that did not set
        // it for the current row would be recorded with the wrong name.
        runs << name + QLatin1Char(' ') + QFileInfo(kasadmrpt ? kasadmrpt->zlmDknFile : QString()).fileName();
        // A code other than 0 makes the caller ask getErrText for the reason.
        return name == failCode ? 59 : 0;
    }
    QString getErrText(int code) override { return code == 59 ? QStringLiteral("Нет описания структуры") : QString(); }
};

TEST_F(KasAdmRptTxtTest, CardDirectoryWindowConvertsTheFileOfTheRow)
{
    DknSkidka sk;
    Skidka *savedSk = skidka;
    skidka = &sk;
    KasAdmRpt *savedAdm = kasadmrpt;
    // The fake reads the chosen file through this global, so it must be the object whose window is
    // being tested; otherwise the recorded names would not follow the rows. Both globals are put
    // back at the end.
    kasadmrpt = &adm;
    const QString a = dat(QStringLiteral("a.dkn")), b = dat(QStringLiteral("b.11b"));
    // Nothing to offer: no window.
    EXPECT_EQ(adm.zlmDknToTxt({}, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет требуемых файлов"));

    // The third conversion is the one to fail, so the two before it show that the window works
    // normally first.
    sk.failCode = QStringLiteral("DKNOMPROCKOD");
    QString title, err;
    bool openAfterErr = false;
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("dkntotxt"));
        // The heading is found by its object name, which keeps it apart from the other labels of
        // the window.
        for (QLabel *lb : w->findChildren<QLabel *>(QStringLiteral("Zagolovok")))
            title = lb->text();
        QTest::keyClick(w, Qt::Key_F3);    // row 0: number and integer
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_F4);    // row 1: number and percent
        QTest::keyClick(w, Qt::Key_F7);    // refused: the window stays with the reason
        // The error line carries the number of the failure as well as its reason, so the number is
        // used to find the label and the reason is checked afterwards.
        for (QLabel *lb : w->findChildren<QLabel *>())
            if (lb->isVisible() && lb->text().contains(QStringLiteral("59")))
                err = lb->text();
        // Must be read before F10, while the window could still have been closed by the failure
        // alone.
        openAfterErr = w->isVisible();
        QTest::keyClick(w, Qt::Key_F10);
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(adm.zlmDknToTxt({a, b}, nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(title, QStringLiteral("ЖН: Справочник карт в текст"));
    EXPECT_EQ(sk.runs, (QStringList{QStringLiteral("DKNOMINT a.dkn"), QStringLiteral("DKNOMPROC b.11b"),
                                    QStringLiteral("DKNOMPROCKOD b.11b")}));
    EXPECT_TRUE(err.contains(QStringLiteral("Нет описания структуры"))) << err.toStdString();
    EXPECT_TRUE(openAfterErr);
    // The card window uses the same work table as the journal conversions and lists names without
    // their folders, in the order given.
    EXPECT_EQ(workRows(QStringLiteral("Преобразование журналов смен")), (QStringList{"a.dkn", "b.11b"}));
    skidka = savedSk;
    kasadmrpt = savedAdm;
}

} // namespace
} // namespace z7test
