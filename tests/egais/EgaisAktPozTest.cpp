// The act positions window's commands on quantities and its input line,
// through a scripted table window.
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

using namespace z7test;

namespace {

// Feeds string commands to the act positions code and checks the stored record, the window's
// labels and errors, and the input line together. The fixture prepares one waybill and hands its
// own table double to prih; commands take their operand from the "Vvod" line and leave results in
// the position file or the double. Steps inside a test depend on order, since each starts from the
// quantities and text left before it. The last test works through glob on a table file of its own.
class EgaisAktPozTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies use prih
        // without checking it.
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        ASSERT_EQ(prih->prihAkti(), 0);
        glob.setCurTTN(0);
        prih->curPrhFn = sub(QStringLiteral("ttn20190315123"), QStringLiteral("prh.bin"));
        prih->aktPozTable = &tab;
    }
    void key(const char *k) { prih->slPrihAktPri(QLatin1String(k), 0); }
    // An absent key gives a null QString, which Qt compares equal to an empty one, so an untouched
    // line and a cleared line look the same.
    QString vvod() const { return tab.lines.value(QStringLiteral("Vvod")); }
    EgaisTableDouble tab;
};

} // namespace

TEST_F(EgaisAktPozTest, QuantityTypedAndRestored)
{
    for (const char *k : {"1", "2"})
        key(k);
    EXPECT_EQ(vvod(), QStringLiteral("12"));
    key("IZMKOL");
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("факт.кол-во")), QStringLiteral("12.000"));
    // The document's quantity is 6, as OTMKOL shows below, so the difference is 6 - 12 = -6.000: a
    // surplus is negative.
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("расх.кол-во")), QStringLiteral("-6.000"));
    EXPECT_EQ(tab.labels.value(QStringLiteral("LbVvod")), QStringLiteral("Поз:1, марок:0, факт.кол-во:12.000"));
    EXPECT_TRUE(prih->kolIzm);
    EXPECT_EQ(vvod(), QString());

    tab.lines[QStringLiteral("Vvod")] = QStringLiteral("abc");
    key("IZMKOL");
    EXPECT_EQ(tab.errors, QStringList{QStringLiteral("<abc> не количество")});
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("факт.кол-во")), QStringLiteral("12.000"));
    // Here refused text is cleared from the line, unlike vvodIzmKol below, which keeps it.
    EXPECT_EQ(vvod(), QString());

    // a quantity below zero goes into no act
    tab.errors.clear();
    tab.lines[QStringLiteral("Vvod")] = QStringLiteral("-3");
    key("IZMKOL");
    EXPECT_EQ(tab.errors, QStringList{QStringLiteral("Количество <-3> меньше нуля, не записано.")});
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("факт.кол-во")), QStringLiteral("12.000"));
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("расх.кол-во")), QStringLiteral("-6.000"));

    key("OTMKOL");
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("факт.кол-во")), QStringLiteral("6.000"));
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("расх.кол-во")), QStringLiteral("0.000"));
    EXPECT_EQ(tab.labels.value(QStringLiteral("LbVvod")), QStringLiteral("Поз:1, марок:0, факт.кол-во:6.000"));

    // A position without marks: no check window, the reason in the error line.
    tab.errors.clear();
    key("PROVMARKI");
    EXPECT_EQ(tab.errors, QStringList{QStringLiteral("Для позиции 1 нет марок")});
}

TEST_F(EgaisAktPozTest, InputLine)
{
    // The rows build one line, so their order matters: "00", ".", "7" and '5' add up to "00.75".
    // With code -1 the name decides; '5' comes by its code alone. Input that is not taken leaves
    // the line as it was.
    const struct {
        int code;
        const char *name;
        bool taken;
        const char *line;
    } cases[] = {{-1, "00", true, "00"}, {-1, "PERIOD", true, "00."}, {-1, "7", true, "00.7"},
                 {-1, "IZMKOL", false, "00.7"}, {'5', "", true, "00.75"}, {10, "", false, "00.75"}};
    for (const auto &c : cases) {
        EXPECT_EQ(prih->addCharDecP(c.code, QLatin1String(c.name)), c.taken) << c.name;
        EXPECT_EQ(vvod(), QLatin1String(c.line)) << c.name;
    }
    prih->aktPozTable = nullptr;
    EXPECT_FALSE(prih->addCharDecP(-1, QStringLiteral("1")));
}

TEST_F(EgaisAktPozTest, QuantityOfATableRowFromTheLine)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Справочник алкоголя и пива"));
    ASSERT_TRUE(dsr);
    const QString fn = glob.prhDir + QStringLiteral("zal.bin");
    ASSERT_GE(fk.setFileAttr(fn, dsr, false, false, true), 0);
    // The default record has to exist before the next line can set the quantity in row 0.
    ASSERT_TRUE(fk.setFile(fn, dsr->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("кол-во"), QStringLiteral("2.5")));
    glob.vvodFromKol(fn, 0, &tab);
    EXPECT_EQ(vvod(), QStringLiteral("2.5"));
    EXPECT_EQ(tab.focus, QStringLiteral("Vvod"));

    // FIXED: a text that is no quantity was cleared without a word; it is
    // told and stays in the line for correction.
    const struct {
        const char *typed;
        bool changed;
        // All rows share one record: the first three must leave 2.500, and only "3" changes it.
        // Empty input is no error and moves the focus on to TabWid.
        const char *kol, *left, *focus, *error;
    } cases[] = {{"abc", false, "2.500", "abc", "Vvod", "<abc> не количество"},
                 {"", false, "2.500", "", "TabWid", nullptr},
                 {"-2", false, "2.500", "-2", "Vvod", "Количество <-2> меньше нуля, не записано."},
                 {"3", true, "3.000", "", "TabWid", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        tab.lines[QStringLiteral("Vvod")] = QLatin1String(c.typed);
        // Cleared so that the focus checked below was set by this call, not by the previous row.
        tab.focus.clear();
        tab.errors.clear();
        bool changed = false;
        glob.vvodIzmKol(fn, 0, &tab, &changed);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(fk.getReprFromFile(fn, 0, QStringLiteral("кол-во"), QString::fromLatin1(fmtPlain)).trimmed(),
                  QLatin1String(c.kol));
        EXPECT_EQ(vvod(), QLatin1String(c.left));
        EXPECT_EQ(tab.focus, QLatin1String(c.focus));
        EXPECT_EQ(tab.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
    }
}
