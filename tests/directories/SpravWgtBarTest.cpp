// The weight-barcode and card table: recognition of codes by its rows and
// the rows' back-office text files.
#include "SpravKasTestUtil.h"

using namespace z7test;

namespace {

// init() fails without the global tabDsr and sysAdm, so the base set-up comes before it. The tests
// then share the one opened table wb.
class SpravWgtBarTest : public DirEnv {
protected:
    void SetUp() override
    {
        DirEnv::SetUp();
        ASSERT_TRUE(wb.init());
        ASSERT_FALSE(wb.wtbFn.isEmpty());
    }
    QString fixture(const QString &name) const { return testData(name); }
    // Replaces the table by rows "длина;префикс;раскладка;доп.параметр;к;с;к".
    void setRows(const QString &rows)
    {
        ASSERT_TRUE(wb.clear());
        for (const QString &row : rows.split(QStringLiteral("&"), Qt::SkipEmptyParts)) {
            // Empty fields are kept by this split, so "8;;8A;0;+;+;+" still gives seven parts,
            // with an empty prefix. Empty rows are skipped by the outer split, so an empty text
            // leaves the table empty.
            const QStringList f = row.trimmed().split(QLatin1Char(';'));
            // A fatal assertion leaves only this helper; the calling test goes on with the rows
            // added so far.
            ASSERT_EQ(f.size(), 7) << row.toStdString();
            const auto plus = [](const QString &t) { return t == QLatin1String("+"); };
            const SpravWgtBar::DobRecRez r =
                wb.dobRec(f[0].toInt(), f[1], f[2], f[3].toInt(), plus(f[4]), plus(f[5]), plus(f[6]));
            ASSERT_EQ(r.code, 0) << r.msg.toStdString();
        }
    }

    SpravWgtBar wb;
};

// A start without the table's description or without its file is told,
// not taken for a start with the table.
TEST_F(SpravWgtBarTest, AStartWithoutTheTableFails)
{
    // Both globals are put back before the result is checked, so the second pass misses only the
    // file map and later tests find them whole.
    TabDsr *const keptDsr = tabDsr;
    SysAdm *const keptMap = sysAdm;
    for (const bool noDescription : {true, false}) {
        SCOPED_TRACE(noDescription ? "no description" : "no file in the map");
        if (noDescription)
            tabDsr = nullptr;
        else
            sysAdm = nullptr;
        // A table of its own, because SetUp() has already opened wb.
        SpravWgtBar none;
        const bool up = none.init();
        tabDsr = keptDsr;
        sysAdm = keptMap;
        EXPECT_FALSE(up);
    }
}

TEST_F(SpravWgtBarTest, CodesAreRecognisedByTheTable)
{
    QFile f(fixture(QStringLiteral("wgtbar_types/cases.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    // Qt 5 would otherwise decode by the locale, and the type names compared below could be
    // misread.
    in.setCodec("UTF-8");
    int cases = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The eight columns are the table rows, the code, the two further arguments of
        // typeDiscWgt(), then the expected rc, type, barcode and wgtdop. Empty columns are kept,
        // so an expected empty text still counts.
        QStringList c = line.split(QLatin1Char('|'));
        ASSERT_EQ(c.size(), 8) << line.toStdString();
        for (QString &s : c)
            s = s.trimmed();
        // The table is rebuilt for each line, so no case depends on the rows of another.
        setRows(c[0]);
        const TypeWDrez r = wb.typeDiscWgt(c[1].toLatin1(), c[2].toInt(), c[3] == QLatin1String("1"));
        const std::string what = line.toStdString();
        EXPECT_EQ(r.rc, c[4].toInt()) << what;
        EXPECT_EQ(r.type, c[5]) << what;
        EXPECT_EQ(QString::fromLatin1(r.barcode), c[6]) << what;
        EXPECT_EQ(r.wgtdop, c[7].toInt()) << what;
        EXPECT_EQ(r.srcin, 0) << what;
        if (r.rc == 0 && !r.barcode.isEmpty()) {
            EXPECT_TRUE(c[1].startsWith(QString::fromLatin1(r.pref))) << what;
        }
        ++cases;
    }
    // Keeps a shortened fixture from passing unnoticed; a case added to the file needs this number
    // raised.
    EXPECT_EQ(cases, 22);
}

TEST_F(SpravWgtBarTest, LayoutItemsCheckDigitsAndTexts)
{
    // An item is an optional number and a letter. "7A5W" read from 0 gives 7 and 'A' and moves the
    // position to 2, from where 5 and 'W' are read. A bare "e" counts as one and comes back in
    // upper case. No letter, an empty layout or a number too big for int gives -1.
    const struct {
        const char *layout;
        int at;
        int count;
        char letter;
        int next;
    } items[] = {{"7A5W", 0, 7, 'A', 2}, {"7A5W", 2, 5, 'W', 4}, {"e", 0, 1, 'E', 1},
                 {"12", 0, -1, 0, 0},     {"", 0, -1, 0, 0},     {"99999999999A", 0, -1, 0, 0}};
    for (const auto &c : items) {
        int pos = c.at;
        char letter = 0;
        EXPECT_EQ(SpravWgtBar::convWgtNC(QString::fromLatin1(c.layout), &pos, &letter), c.count) << c.layout;
        if (c.count > 0) {
            EXPECT_EQ(letter, c.letter) << c.layout;
            EXPECT_EQ(pos, c.next) << c.layout;
        }
    }
    // Digits are weighted 1 and 3 in turn: 20 + 3 * 23 = 89, and 1 is missing to 90.
    EXPECT_EQ(SpravWgtBar::ean13E("400638133393"), '1');
    EXPECT_EQ(SpravWgtBar::ean13E("460000000001"), '5');
    // Eleven digits, or a letter among the twelve, give '0' instead of a calculated digit.
    EXPECT_EQ(SpravWgtBar::ean13E("46000000000"), '0');
    EXPECT_EQ(SpravWgtBar::ean13E("46000000000x"), '0');
    EXPECT_EQ(SpravWgtBar::getErrText(3), QStringLiteral("Недопустимый источник ввода"));
    EXPECT_EQ(SpravWgtBar::getErrText(9), QStringLiteral("Ошибка 9"));

    // A parameter the field cannot hold makes no row.
    const SpravWgtBar::DobRecRez bad = wb.dobRec(13, QStringLiteral("22"), QStringLiteral("7A"), 70000,
                                                 true, true, true);
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.msg, QStringLiteral("Ошибка поля <3>"));
    QByteArray code("2200001012345");
    // The code has the refused row's length and prefix, so finding nothing shows that no part of
    // the row was stored.
    EXPECT_EQ(wb.find(&code), -1);
}

TEST_F(SpravWgtBarTest, RowsAreLoadedFromTextFiles)
{
    const QString dst = wd.path(QStringLiteral("/tmp.wtb"));
    const QString err = wd.path(QStringLiteral("/tmpwtb.err"));
    // False here does not mean an empty result: the rejected lines are reported in err while three
    // good records are still written to dst.
    EXPECT_FALSE(wb.redukcWtb(fixture(QStringLiteral("wgtbar_reduction/barcode.txt")), dst, err, 1, ';'));
    EXPECT_EQ(readBytes(err), readBytes(fixture(QStringLiteral("wgtbar_reduction/expected.err"))));
    ASSERT_EQ(readBytes(dst).size(), 3 * wb.wtbDsr->recLen);

    setRows(QStringLiteral("8;;8A;0;+;+;+"));
    const QByteArray before = readBytes(wd.path(wb.wtbFn));
    // The copy must be taken before rows are added, since restoreSprWtb() goes back to it.
    ASSERT_TRUE(wb.saveSprWtb());
    EXPECT_TRUE(wb.addSprWtb(dst));
    EXPECT_EQ(readBytes(wd.path(wb.wtbFn)), before + readBytes(dst));
    EXPECT_TRUE(wb.restoreSprWtb());
    EXPECT_EQ(readBytes(wd.path(wb.wtbFn)), before);

    EXPECT_TRUE(wb.newSprWtb(dst));
    EXPECT_EQ(wb.typeDiscWgt("9912345678901", 1, false).type, QStringLiteral("карта"));
    // The same code that is a card from source 1 is refused from source 2 with 3, the inadmissible
    // input source.
    EXPECT_EQ(wb.typeDiscWgt("9912345678901", 2, false).rc, 3);
    EXPECT_EQ(wb.typeDiscWgt("22222222", 3, false).type, QStringLiteral("вес"));

    writeBytes(wd.path(QStringLiteral("/empty.wtb")), QByteArray());
    EXPECT_FALSE(wb.newSprWtb(wd.path(QStringLiteral("/empty.wtb"))));
    // The empty file was refused before the table was touched: the rows loaded from dst are still
    // there.
    EXPECT_EQ(readBytes(wd.path(wb.wtbFn)), readBytes(dst));

    EXPECT_FALSE(wb.redukcWtb(wd.path(QStringLiteral("/nope.txt")), dst, err, 1, ';'));
    // The whole file equals this one message, so the report of the first call has been replaced,
    // not added to.
    EXPECT_EQ(QString::fromUtf8(readBytes(err)),
              QStringLiteral("Нет файла src: ") + wd.path(QStringLiteral("/nope.txt")) + QStringLiteral(".\r\n"));
}

} // namespace
