// One sale-ban rule of the Korvex link against the start date and time of a
// receipt and the alcohol kind of the goods.
#include "KorvexEnv.h"

#include "common/MoneyArith.h"

#include "egais/EgaisTellor.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/ParaZI.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

using namespace z7test;

namespace {

// Drives the alcohol, beer, sale-ban and quantity checks of dk, mostly by writing table files
// directly and in one test by running whole load texts. The two helpers build binary records by
// converting text into named fields, and records joined end to end make up a table's file. Several
// tests swap a process-wide value such as begChekClock, pegaiskas or isNetZapr; these outlive the
// fixture, so each is kept first and put back afterwards.
class KorvexAlk : public KorvexEnv
{
protected:
    // A rule in force for kinds 100..300, every day, all day, unless the
    // fields given say otherwise.
    QByteArray rule(const QList<QPair<const char *, const char *>> &fields)
    {
        // Starting from the default record leaves fields that no caller names, such as the dates
        // and weekdays, at the table's own defaults.
        QByteArray r = dk.zpaDsr->dfltRec;
        // 00:00 to 00:00 stands for the whole day, not for an empty span: the "all day" case is
        // banned at 12:00.
        const QList<QPair<const char *, const char *>> base{{"код правила", "1"},  {"использовать правило", "1"},
                                                            {"алк.код от", "100"}, {"алк.код до", "300"},
                                                            {"время от", "00:00"}, {"время до", "00:00"}};
        // The caller's fields come after the base ones and overwrite them: with "использовать
        // правило" given as "2", the record gets 1 first and then 2. EXPECT is used because a
        // gtest ASSERT cannot stand in a function that returns a value.
        for (const auto &f : base + fields)
            EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(f.second), &r, dk.zpaDsr, QString::fromUtf8(f.first))) << f.first;
        return r;
    }
    // One record holds one attribute of one goods, so a goods with a kind, a volume, a strength
    // and a type takes four records under the same code.
    QByteArray attr(const char *code, const char *a, const char *value)
    {
        QByteArray r = dk.alkDsr->dfltRec;
        EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(code), &r, dk.alkDsr, QStringLiteral("код товара")));
        EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(a), &r, dk.alkDsr, QStringLiteral("атрибут")));
        EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(value), &r, dk.alkDsr, QStringLiteral("значение")));
        return r;
    }
};

// The date, time and kind are passed straight to testAlkVremProd1, so neither the rule table on
// disk nor begChekClock plays a part here.
TEST_F(KorvexAlk, OneRuleAgainstDateTimeAndKind)
{
    // rule() dereferences this pointer, so the test has to stop here if the table description was
    // not loaded.
    ASSERT_NE(dk.zpaDsr, nullptr);
    // The end date is not part of the ban: with these fields noon on 1 March is banned, while noon
    // on 29 February and noon on 2 March are not.
    const QList<QPair<const char *, const char *>> dates{{"дата от", "01-03-24"}, {"дата до", "02-03-24"}};
    // A start later than the end makes the span run over midnight, so 23:30 and 07:59 are inside
    // and 08:01 is outside.
    const QList<QPair<const char *, const char *>> night{{"время от", "23:00"}, {"время до", "08:00"}};
    const struct {
        const char *name;
        QList<QPair<const char *, const char *>> fields;
        // The upper bound of the kinds belongs to the rule: 300 is banned under 100..300, and 99
        // falls just below it.
        int kind;
        // Weekdays count from Monday as 1 to Sunday as 7. A range may wrap round the week: 7 to 1
        // bans Monday the 4th but not Tuesday the 5th.
        QDate date; // 4 March 2024 is a Monday
        const char *time;
        bool ban;
    } cases[] = {
        {"all day", {}, 200, QDate(2024, 3, 4), "12:00", true},
        {"kind below", {}, 99, QDate(2024, 3, 4), "12:00", false},
        {"kind at the top", {}, 300, QDate(2024, 3, 4), "12:00", true},
        {"not in force", {{"использовать правило", "2"}}, 200, QDate(2024, 3, 4), "12:00", false},
        {"first day", dates, 200, QDate(2024, 3, 1), "12:00", true},
        {"day before", dates, 200, QDate(2024, 2, 29), "12:00", false},
        {"the day after the last", dates, 200, QDate(2024, 3, 2), "12:00", false},
        {"night 23:30", night, 200, QDate(2024, 3, 4), "23:30", true},
        {"night 07:59", night, 200, QDate(2024, 3, 4), "07:59", true},
        {"night 08:01", night, 200, QDate(2024, 3, 4), "08:01", false},
        {"weekend on Saturday", {{"день недели от", "6"}, {"день недели до", "7"}}, 200, QDate(2024, 3, 9), "12:00", true},
        {"weekend on Monday", {{"день недели от", "6"}, {"день недели до", "7"}}, 200, QDate(2024, 3, 4), "12:00", false},
        {"Sunday to Monday on Monday", {{"день недели от", "7"}, {"день недели до", "1"}}, 200, QDate(2024, 3, 4), "12:00", true},
        {"Sunday to Monday on Tuesday", {{"день недели от", "7"}, {"день недели до", "1"}}, 200, QDate(2024, 3, 5), "12:00", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dk.testAlkVremProd1(rule(c.fields), c.kind, c.date, QTime::fromString(QString::fromLatin1(c.time), "HH:mm")),
                  c.ban);
    }
}

// The rules of the table at the receipt's start, each goods tested with its
// own kind: a beer looked up after a strong alcohol of kind 200 is not
// banned by a rule for 200.
TEST_F(KorvexAlk, TheTableAgainstTheGoodsAsked)
{
    const auto kept = DusKorvex::begChekClock;
    // Monday at 23:30 falls inside the 23:00 to 08:00 rule written below.
    DusKorvex::begChekClock = [] { return QDateTime(QDate(2024, 3, 4), QTime(23, 30)); };
    // An empty rule table has an answer of its own, 2, distinct from 1 for banned and 0 for rules
    // that do not apply.
    ASSERT_TRUE(fk.setFile(dk.zpaFn, QByteArray()));
    // The goods records carry only a code; the kind has to be found through the attribute table.
    QByteArray vodka = goods({{"код", QStringLiteral("4")}});
    QByteArray beer = goods({{"код", QStringLiteral("5")}});
    EXPECT_EQ(dk.testAlkVremProd(&vodka), 2) << "no rules";
    // Attribute 22 holds the kind that the rules compare, so code 4 is of kind 200. Code 5 has
    // only attribute 24 and therefore no kind of its own.
    ASSERT_TRUE(fk.setFile(dk.alkFn, attr("4", "22", "200") + attr("4", "24", "0") + attr("5", "24", "1")));
    // The first rule is switched off and must not count; only the second, for exactly kind 200 at
    // night, can ban anything.
    ASSERT_TRUE(fk.setFile(dk.zpaFn, rule({{"алк.код от", "0"}, {"алк.код до", "99"}, {"использовать правило", "2"}})
                                         + rule({{"алк.код от", "200"}, {"алк.код до", "200"}, {"время от", "23:00"},
                                                 {"время до", "08:00"}})));
    // The attributes are held in memory, and setFile writes the file behind that copy, so it must
    // be read again before the questions.
    dk.reloadAlk();
    EXPECT_EQ(dk.testAlkVremProd(&vodka), 1);
    // The order matters: asking for the beer right after the vodka would give 1 if the kind 200 of
    // the previous call were still in use.
    EXPECT_EQ(dk.testAlkVremProd(&beer), 0);
    // At noon the same rule is present but out of its hours, so the answer is 0 and not the 2 of
    // an empty table.
    DusKorvex::begChekClock = [] { return QDateTime(QDate(2024, 3, 4), QTime(12, 0)); };
    EXPECT_EQ(dk.testAlkVremProd(&vodka), 0);
    DusKorvex::begChekClock = kept;
}

// Strong alcohol, beer and the parameter text by the attributes of the table:
// 24 "0" strong, "1" beer, none neither; "ИспользоватьУТМ" off silences the
// strong-alcohol questions and leaves beer answering.
TEST_F(KorvexAlk, AttributesDecideAlcoholAndBeer)
{
    EgaisTellor eg;
    eg.kontrPiv = true;
    EgaisTellor *keptEg = pegaiskas;
    // The global now points at a local object, so it must be set back before this test returns.
    pegaiskas = &eg;
    ASSERT_TRUE(fk.setFile(dk.alkFn, attr("4", "22", "200") + attr("4", "23", "0.700") + attr("4", "27", "40.00")
                                         + attr("4", "24", "0") + attr("5", "24", "1") + attr("6", "23", "0.500")));
    dk.reloadAlk();
    dk.useUtm = QStringLiteral("1");
    // The parameter text is the code followed by attributes 22, 23, 27 and 24, where a missing one
    // leaves its separator: code 5 gives "5;;;;1;". Code 6 has a volume but no attribute 24, so
    // even its volume comes back empty, just as for code 7, which has no rows.
    const struct {
        const char *code;
        bool alk, piv;
        const char *parm, *vol;
    } cases[] = {
        {"4", true, false, "4;200;0.700;40.00;0;", "0.700"},
        {"5", false, true, "5;;;;1;", ""},
        {"6", false, false, "", ""},
        {"7", false, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        QByteArray g = goods({{"код", QString::fromLatin1(c.code)}});
        EXPECT_EQ(dk.ifAlk(&g), c.alk);
        EXPECT_EQ(dk.ifPiv(&g), c.piv);
        // Both flags start as the opposite of what is expected, so a flag that ifAlkPiv failed to
        // write would show up.
        bool alk = !c.alk, piv = !c.piv;
        dk.ifAlkPiv(&g, &alk, &piv);
        EXPECT_EQ(alk, c.alk);
        EXPECT_EQ(piv, c.piv);
        EXPECT_EQ(dk.getAlkParm(QString::fromLatin1(c.code), &g), QString::fromLatin1(c.parm));
        // The code is passed with a space on either side and must still be found.
        EXPECT_EQ(dk.getAlkVol(QStringLiteral(" %1 ").arg(QString::fromLatin1(c.code)), &g), QString::fromLatin1(c.vol));
    }
    dk.useUtm = QStringLiteral("0");
    QByteArray vodka = goods({{"код", QStringLiteral("4")}}), beer = goods({{"код", QStringLiteral("5")}});
    // With useUtm at "0" ifAlkPiv clears both flags, even for the beer, whereas ifPiv asked alone
    // still says yes. Starting from true proves that the flags are really cleared.
    bool alk = true, piv = true;
    dk.ifAlkPiv(&beer, &alk, &piv);
    EXPECT_FALSE(dk.ifAlk(&vodka));
    EXPECT_FALSE(alk);
    EXPECT_FALSE(piv);
    EXPECT_TRUE(dk.ifPiv(&beer));
    eg.kontrPiv = false;
    EXPECT_FALSE(dk.ifPiv(&beer)) << "beer control off";
    pegaiskas = keptEg;
    // completeness: code 4 has all four, code 5 lacks three
    EXPECT_FALSE(dk.testAllAlkAttr());
    // No reloadAlk is needed between these table changes and testAllAlkAttr: its answer follows
    // the file just written.
    ASSERT_TRUE(fk.setFile(dk.alkFn, attr("4", "22", "200") + attr("9", "24", "0") + attr("4", "23", "0.700")
                                         + attr("4", "27", "40.00") + attr("4", "24", "0")));
    EXPECT_FALSE(dk.testAllAlkAttr()) << "code 9 lacks 22, 23 and 27";
    // the code lacking one attribute is named in the log
    static QStringList logged;
    // The list is static so that a lambda without captures can reach it; it therefore outlives a
    // run of the test and has to be emptied first.
    logged.clear();
    const auto keptHook = SysLog::logLineHook;
    SysLog::logLineHook = [] { logged << SysLog::lastLogText; };
    ASSERT_TRUE(fk.setFile(dk.alkFn, attr("4", "22", "200") + attr("4", "23", "0.700") + attr("4", "27", "40.00")
                                         + attr("4", "24", "0") + attr("8", "22", "200") + attr("8", "23", "0.500")
                                         + attr("8", "24", "0")));
    EXPECT_FALSE(dk.testAllAlkAttr());
    SysLog::logLineHook = keptHook;
    // Comparing with a list of one line also proves that the complete code 4 is not reported. The
    // empty value after "27=" marks what code 8 lacks.
    EXPECT_EQ(logged.filter(QStringLiteral("DusKorvex::testAllAlkAttr err:")),
              QStringList{QStringLiteral("DusKorvex::testAllAlkAttr err: 8 24=0 22=200 23=0.500 27=")});
    ASSERT_TRUE(fk.setFile(dk.alkFn, attr("4", "22", "200") + attr("4", "23", "0.700") + attr("4", "27", "40.00")
                                         + attr("4", "24", "0")));
    EXPECT_TRUE(dk.testAllAlkAttr());
    ASSERT_TRUE(fk.setFile(dk.alkFn, QByteArray()));
    EXPECT_TRUE(dk.testAllAlkAttr()) << "an empty table is complete";
}

// The attribute and sale-ban loads: a clear without lines empties the
// table, the same attributes twice leave it as after the first, the rules
// merge by their code in every mode, a bad rule line fails the load.
TEST_F(KorvexAlk, AttributeAndSaleBanLoads)
{
    // These loads go through the load file's text, unlike the tests above that write the table
    // directly.
    const QString attrs = QStringLiteral("<goods_attr id=\"4\" attr_id=\"22\">200</goods_attr>\n"
                                         "<goods_attr id=\"4\" attr_id=\"24\">0</goods_attr>\n");
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n") + attrs)) << errText().toStdString();
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n<goods_attr id=\"5\" attr_id=\"24\">1</goods_attr>\n")));
    // The raw bytes are kept so that the repeated load below is compared record for record, not
    // just by the columns that rows() shows.
    const QByteArray first = readBytes(fk.getFullName(dk.alkFn));
    EXPECT_EQ(rows(dk.alkFn), QStringLiteral("4;22;200|4;24;0|5;24;1"));
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$ADD\n#\n") + attrs)) << errText().toStdString();
    EXPECT_EQ(readBytes(fk.getFullName(dk.alkFn)), first);
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n<goods_attr id=\"4\" attr_id=\"22\">300</goods_attr>\n")));
    EXPECT_EQ(rows(dk.alkFn), QStringLiteral("4;22;300|4;24;0|5;24;1")) << "replaced in place";
    QByteArray vodka = goods({{"код", QStringLiteral("4")}});
    dk.useUtm = QStringLiteral("1");
    EXPECT_TRUE(dk.ifAlk(&vodka)) << "the in-memory copy follows the load";
    // Only 22 and 24 were loaded for code 4, so the places of 23 and 27 stay empty.
    EXPECT_EQ(dk.getAlkParm(QStringLiteral("4"), &vodka), QStringLiteral("4;300;;;0;"));
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV\n#\n")));
    // Two separators mean that all three rows are still there.
    EXPECT_EQ(rows(dk.alkFn).count(QLatin1Char('|')), 2) << "NO_TOV keeps the table";
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR\n#\n"))) << errText().toStdString();
    EXPECT_EQ(rows(dk.alkFn), QString());
    EXPECT_FALSE(dk.ifAlk(&vodka));

    // Inside this test the lambda hides the fixture's rule(): it returns a line of the load file,
    // not a binary record. Times are written with a dot here, as in 23.00.
    const auto rule = [](int code, const char *name) {
        return QStringLiteral("`b%1;%2;1;0;999;;;23.00;08.00;0;\n").arg(code).arg(QString::fromUtf8(name));
    };
    // Rule 3 is sent before rule 1, yet the table comes out in the order of the codes.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n") + rule(3, "Три") + rule(1, "Один"))) << errText().toStdString();
    EXPECT_EQ(rowList(dk.zpaFn).join(QLatin1Char(',')).count(QStringLiteral(";1;0;999;")), 2);
    const auto names = [&] {
        QStringList out;
        for (const QString &r : rowList(dk.zpaFn))
            out << r.section(QLatin1Char(';'), 0, 1);
        return out.join(QLatin1Char('|'));
    };
    EXPECT_EQ(names(), QStringLiteral("1;Один|3;Три"));
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$ADD\n#\n") + rule(2, "Два") + rule(3, "Три-бис")));
    EXPECT_EQ(names(), QStringLiteral("1;Один|2;Два|3;Три-бис"));
    // DEL removes just the rule whose code is in the load; rules 1 and 3 stay.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$DEL\n#\n") + rule(2, "Два")));
    EXPECT_EQ(names(), QStringLiteral("1;Один|3;Три-бис"));
    // The code "x" is not a number, and the error names field 1 for it. The good rule 4 after it
    // does not save the load.
    EXPECT_FALSE(loadText(QStringLiteral("##@@&&\n#\n`bx;Плохо;1;0;999;;;25.00;08.00;0;\n") + rule(4, "Четыре")));
    EXPECT_TRUE(errText().contains(QStringLiteral("Справочник алкоголя.\r\nx;Плохо;"))) << errText().toStdString();
    EXPECT_TRUE(errText().contains(QStringLiteral("Ошибка редукции поле 1"))) << errText().toStdString();
}

// The small hooks: a fraction only for fractional goods while the control
// is on, the network ban and its retry interval, a shift opening that
// starts the delivery numbers again.
TEST_F(KorvexAlk, FractionNetBanAndShiftOpening)
{
    // the layout's "налог" stands for the fractional flag here
    BinFldDsr *keptDrobn = st.drobnFld;
    st.drobnFld = TabDsr::getTabFld(st.tovDsr, QStringLiteral("налог"));
    // The checks below depend on this field, so a layout without it ends the test here.
    ASSERT_TRUE(st.drobnFld);
    QByteArray whole = goods({{"код", QStringLiteral("1")}, {"налог", QStringLiteral("0")}});
    QByteArray frac = goods({{"код", QStringLiteral("2")}, {"налог", QStringLiteral("1")}});
    // Quantities are scaled integers: with three decimals 2000 is 2 and 1500 is 1.5. Only the
    // whole-unit goods with the control on refuses 1.5.
    const struct {
        const char *kontr;
        qint64 kol;
        bool wholeOk, fracOk;
    } cases[] = {{"1", 2000, true, true}, {"1", 1500, false, true}, {"0", 1500, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kol);
        ASSERT_TRUE(fk.setReprToFile(dk.optFn, 0, QStringLiteral("Контроль продажи дробного количества"),
                                     QString::fromLatin1(c.kontr)));
        EXPECT_EQ(dk.testDrobnKol(c.kol, &whole), c.wholeOk);
        EXPECT_EQ(dk.testDrobnKol(c.kol, &frac), c.fracOk);
    }

    // whole by the quantity scale in force: two and four decimals
    const KolvoScaleSource keptSource = kolvoScaleSource;
    const int keptDp = dpKolvo;
    // With no scale source set, the dpKolvo assigned in the loop decides how a quantity is read.
    kolvoScaleSource = nullptr;
    ASSERT_TRUE(fk.setReprToFile(dk.optFn, 0, QStringLiteral("Контроль продажи дробного количества"), QStringLiteral("1")));
    // A quantity is whole when it divides by ten to the power of the decimals: 200 at two decimals
    // is 2, while 5000 at four is 0.5 and is refused.
    const struct {
        int decimals;
        qint64 kol;
        bool wholeOk;
    } scales[] = {{2, 200, true}, {2, 150, false}, {3, 2000, true}, {3, 500, false}, {4, 20000, true}, {4, 5000, false}};
    for (const auto &c : scales) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.kol);
        dpKolvo = c.decimals;
        EXPECT_EQ(dk.testDrobnKol(c.kol, &whole), c.wholeOk);
        EXPECT_TRUE(dk.testDrobnKol(c.kol, &frac));
    }
    dpKolvo = keptDp;
    kolvoScaleSource = keptSource;
    st.drobnFld = keptDrobn;

    const bool keptBan = isNetZapr;
    // The interval starts at 5, unlike the 60 written under a ban, so both an untouched and a
    // changed value can be recognised.
    int sec = 5;
    isNetZapr = false;
    EXPECT_FALSE(dk.ifNetZapret(&sec, QStringLiteral("Lds")));
    EXPECT_EQ(sec, 5) << "untouched while the ban is clear";
    isNetZapr = true;
    EXPECT_TRUE(dk.ifNetZapret(&sec, QStringLiteral("Lds")));
    EXPECT_EQ(sec, 60);
    isNetZapr = keptBan;

    // A number other than zero is stored first, so the 0 read back can only come from the shift
    // opening.
    dk.putDostSmenLast(7);
    dk.smenOtkr(ParaZI());
    EXPECT_EQ(dk.getDostSmenLast(), 0);
}

} // namespace
