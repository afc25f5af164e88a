// The software register's print file: line forms, markup of blocks, header
// and advertising lines, the document frame, mark checks and the QR code.
#include "FrSimTestUtil.h"

using namespace z7test;

namespace {

// Runs each test on a started register whose print file is empty, then compares that file line by
// line. The member fr is destroyed before the base class deletes the receipts it made, so a
// receipt pointer left in fr.curChek does not outlive its receipt while fr exists.
class FrSimPrint : public FrSimEnv {
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        // A new register answers 1 and 0 is accepted too; a higher code stops the test.
        ASSERT_LE(start(&fr), 1);
        // Whatever the start printed is dropped here, or it would stand before the lines a test
        // expects. With no file the removal just fails, and its result is ignored.
        QFile::remove(fr.tapePath());
    }
    // Each printed line ends with CR LF, so the split leaves an empty string after the last one,
    // which is removed. An empty text thus gives an empty list.
    QStringList tape() const
    {
        QStringList l = QString::fromUtf8(readBytes(fr.tapePath())).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    // Row i takes texts[i], and an empty string still takes up a row, so callers can place gaps
    // between lines.
    void rows(const QString &fn, const QStringList &texts)
    {
        ASSERT_EQ(kesh.creFileDflt(fn), 0);
        for (int i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(kesh.setReprToFile(fn, i, QStringLiteral("строка"), texts.at(i)));
    }
    FileFrSim fr;
};

} // namespace

TEST_F(FrSimPrint, LineFormsAndMarkup)
{
    const QString forty(40, QLatin1Char('x'));
    struct Case { QString text; bool block; QString line; };
    // Each expected line names its form and width, then the text between bars. The 40 characters
    // are cut to 32, not wrapped. The bold centred word of 4 gets (16 - 4) / 2 = 6 blanks on each
    // side. The split pair gets 32 - 6 - 6 = 20 blanks between its halves. In the last case 20 +
    // 12 already fill 32 columns, so the mark stays as plain text and its 2 characters push out
    // the last two of the right half.
    const QList<Case> cases = {
        {forty, false, QStringLiteral("pl0_32|") + QString(32, QLatin1Char('x')) + QLatin1Char('|')},
        {QStringLiteral("%ж%цСЛОВ"), true, QStringLiteral("pl1_16|      СЛОВ      |")},
        {QStringLiteral("ЛЕВОЕ1%пПРАВО1"), true, QStringLiteral("pl0_32|ЛЕВОЕ1                    ПРАВО1|")},
        {QString(20, QLatin1Char('a')) + QStringLiteral("%п") + QString(12, QLatin1Char('b')), true,
         QStringLiteral("pl0_32|") + QString(20, QLatin1Char('a')) + QStringLiteral("%п") + QString(10, QLatin1Char('b'))
             + QLatin1Char('|')},
    };
    for (const Case &c : cases) {
        QFile::remove(fr.tapePath());
        if (c.block)
            ASSERT_EQ(fr.printStr(c.text, 1), 0);
        else
            ASSERT_EQ(fr.printLine(c.text, 1), 0);
        EXPECT_EQ(tape(), QStringList{c.line}) << c.text.toStdString();
    }
    QFile::remove(fr.tapePath());
    // A bold text longer than the bold width is a normal line.
    ASSERT_EQ(fr.printBold(QString(20, QLatin1Char('z')), 1), 0);
    EXPECT_EQ(tape(), QStringList{QStringLiteral("pl0_32|") + QString(20, QLatin1Char('z')) + QLatin1Char('|')});
    QFile::remove(fr.tapePath());
    // The margin of 2 goes before each printed line, while the empty first line and the line of
    // blanks in this block print nothing.
    fr.levOtstup = 2;
    ASSERT_EQ(fr.printStr(QStringLiteral("\r\nА\n  \nБ"), 1), 0);
    EXPECT_EQ(tape(), (QStringList{QStringLiteral("pl0_32|  А|"), QStringLiteral("pl0_32|  Б|")}));
}

TEST_F(FrSimPrint, CloseFeedsBeforeTheCutWhatTheAdvertisingLeaves)
{
    // Three lines, one of them bold: four lines of height.
    rows(fr.reklFn, {QStringLiteral("%жЖИРНАЯ"), QString(), QStringLiteral("ОДНА"), QStringLiteral("ДВЕ"), QString(),
                     QString()});
    rows(fr.zagFn, {QStringLiteral("ШАПКА")});
    EXPECT_EQ(fr.linesRekl(), 4);
    // The advertising is 4 lines high, so 5 - 4 = 1 blank line is fed before the cut.
    fr.progonDo = 5;
    fr.progonPosle = 0;
    fr.otrezkaType = 1;
    // With the header left to the opening, its text must be missing after the cut, although the
    // header file has a row.
    fr.zagPriOtkr = true;
    ASSERT_EQ(fr.closeChek(), 0);
    EXPECT_EQ(tape(), (QStringList{QStringLiteral("pl1_16|ЖИРНАЯ|"), QStringLiteral("pl0_32|ОДНА|"),
                                   QStringLiteral("pl0_32|ДВЕ|"), QStringLiteral("pl0_32|  |"),
                                   QStringLiteral("--- полная отрезка ---")}));
    // The header of the next document comes at once unless printed at opening.
    QFile::remove(fr.tapePath());
    fr.zagPriOtkr = false;
    fr.otrezkaType = 0;
    ASSERT_EQ(fr.closeChek(), 0);
    EXPECT_EQ(tape().last(), QStringLiteral("pl0_32|ШАПКА|"));
    EXPECT_TRUE(fr.zagPrinted);
}

// A slip printed as a free document and closed by closeAnyDoc (as a bank
// terminal's slips are) leaves no document open: the next receipt found
// one open and cancelled it, "Чек отменён" on the paper.
TEST_F(FrSimPrint, ADocumentClosedAsAnyIsClosed)
{
    // Both ways of closing run on the same register, so the second pass also needs the first to
    // have left it ready to open a document.
    for (const bool closeAny : {true, false}) {
        SCOPED_TRACE(closeAny);
        ASSERT_EQ(fr.openNfcChek(6), 0);
        EXPECT_EQ(fr.stat(QStringLiteral("test")).chekState, 1);
        ASSERT_EQ(fr.printLine(QStringLiteral("СЛИП"), 1), 0);
        ASSERT_EQ(closeAny ? fr.closeAnyDoc() : fr.closeNfcChek(), 0);
        EXPECT_EQ(fr.stat(QStringLiteral("test")).chekState, 0);
        EXPECT_EQ(fr.r.chekType, 2);
    }
}

TEST_F(FrSimPrint, ShiftOpenedByTheFirstDocument)
{
    fr.smnPoPervDok = true;
    // The call answers 0 yet the shift stays closed: it just keeps the cashier's number and name,
    // which the first receipt then uses to open the shift and print the cashier line.
    EXPECT_EQ(fr.smenaOtkr(5, QStringLiteral("Петров"), false), 0);
    EXPECT_EQ(fr.r.smenaStat, 0);
    EXPECT_EQ(fr.tellorNom, 5);
    ASSERT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 0);
    EXPECT_EQ(fr.r.smenaStat, 1);
    EXPECT_TRUE(tape().contains(QStringLiteral("pl0_32|Кассир 5 Петров|")));
}

TEST_F(FrSimPrint, MarkChecksFromTheMarksDirectory)
{
    int pauses = 0;
    // Counts the pauses through a reference to a local variable, so the hook must not be called
    // after this test body ends.
    fr.ktnPause = [&pauses] { ++pauses; };
    int status = -1;
    QString msg;
    EXPECT_EQ(fr.testKtn(nullptr, QStringLiteral("0104600000000017"), status, msg), 0);
    EXPECT_EQ(msg, QStringLiteral("Проверка марки товара при вводе отсутствует"));
    ASSERT_EQ(kesh.creFileDflt(fr.ktnFn), 0);
    ASSERT_TRUE(kesh.setReprToFile(fr.ktnFn, 0, QStringLiteral("эмуляция проверки марки в ОИСМ"), QStringLiteral("+")));
    EXPECT_EQ(fr.testKtn(nullptr, QStringLiteral("X"), status, msg), 1);
    EXPECT_EQ(msg, QStringLiteral("Пустой справочник марок"));
    ASSERT_EQ(kesh.dobavRecDflt(fr.mrkFn, 2), 0);
    ASSERT_TRUE(kesh.setReprToFile(fr.mrkFn, 0, QStringLiteral("марка"), QStringLiteral("0104600000000017215abc")));
    ASSERT_TRUE(kesh.setReprToFile(fr.mrkFn, 0, QStringLiteral("результат проверки"), QStringLiteral("+")));
    // The same mark stands in both rows but only row 0 is given a result here; the check below
    // expects that row's "+" to decide.
    ASSERT_TRUE(kesh.setReprToFile(fr.mrkFn, 1, QStringLiteral("марка"), QStringLiteral("0104600000000017215abc")));
    // The scanned text carries a trailing GS character that the directory's mark lacks, and must
    // still match.
    EXPECT_EQ(fr.testKtn(nullptr, QStringLiteral("0104600000000017215abc\x1d"), status, msg), 0);
    EXPECT_EQ(msg, QStringLiteral("Марка подтверждена"));
    EXPECT_EQ(fr.testKtn(nullptr, QStringLiteral("нет такой"), status, msg), 1);
    EXPECT_EQ(msg, QStringLiteral("Марка не найдена"));
    EXPECT_EQ(status, 1);
    // Four checks were made but three pauses are expected, so one more pause in the call with
    // checking switched off would show here.
    EXPECT_EQ(pauses, 3);
}

TEST_F(FrSimPrint, ReceiptQrCode)
{
    fr.fnNumber = QStringLiteral("9999078900001234");
    JrnCurCh *chek = receipt(2, 12345, 12345, 12345);
    fr.curChek = chek;
    // The document being opened takes the next number, 41 + 1 = 42, which the QR text carries as
    // i.
    fr.r.lastChek = 41;
    ASSERT_EQ(fr.openChek(2, 0), 0);
    // Starts non-empty so that the check below proves the operation cleared it.
    QString answer = QStringLiteral("x");
    ASSERT_EQ(fr.specOper(QStringLiteral("qr"), &answer), 0);
    EXPECT_TRUE(answer.isEmpty());
    // The time comes from the test clock without seconds, and the sum is 12345 kopecks written as
    // 123.45.
    EXPECT_EQ(fr.qrText, QStringLiteral("t=20261217T1000&s=123.45&fn=9999078900001234&i=42&fp=3000000042&n=1"));
    EXPECT_TRUE(tape().contains(QStringLiteral("pl1_16|qr-код 30х30 мм.|")));
}

TEST_F(FrSimPrint, DateAndTimeThroughTheClockSetter)
{
    ASSERT_EQ(fr.tabToFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(kesh.getReprFromFile(fr.dtpFn, 0, QStringLiteral("Дата"), QStringLiteral("0,r, ")), QStringLiteral("17-12-26"));
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 10);   // no setter installed
    QDate d;
    QTime t;
    FrSimPrn::setClockHook = [&](const QDate &date, const QTime &time) { d = date; t = time; return true; };
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 0);
    // The hook is static, shared by all registers, and refers to the locals d and t; left set, it
    // would be called by later tests after those are gone.
    FrSimPrn::setClockHook = nullptr;
    // The setter gets the full year 2026, though the field's text above shows just 26.
    EXPECT_EQ(d, QDate(2026, 12, 17));
    EXPECT_EQ(t, QTime(10, 0));
}
