// Which goods are marked and how, and the start of the marking module over
// its built-in tables.
#include "KtnEnv.h"

#include "directories/KtnMarks.h"
#include "journal/JrnModelTestUtil.h"

#include <QFileInfo>

namespace {

using z7test::KtnEnv;

// Checks how goods records are classified as marked, with a kind and a subkind, and how the module
// starts from its option tables. Options are addressed by their row names, such as the constants
// here, and written into the option file; most tests then call init again, because the department
// lists are taken over at that point. Goods are recognised either by a department number or by a
// bracketed sign text, depending on the option and on whether the sign text is in use. Later tests
// cover queries from neighbouring modules, the rewritten error table, tracing bits and a start
// that fails.
const QString kPriz = QStringLiteral("признак марочной продукции");
const QString kAll = QStringLiteral("любые маркированные товары:номера отделов/знач. поля");
const QString kVzv = QStringLiteral("возврат маркированных товаров:номера отделов/знач. поля");
const QString kKeg = QStringLiteral("пиво кеги:номера отделов/знач. поля");
const QString kPiv = QStringLiteral("бутылочное пиво:номера отделов/знач. поля");
const QString kOtdel = QStringLiteral("поле 'отдел' в справ.товаров");
const QString kDop8 = QStringLiteral("поле 'доп_8' в справ.товаров");

using KtnRules = KtnEnv;

TEST_F(KtnRules, DepartmentValuesClassifyGoodsAtASaleAndAtAReturn)
{
    ASSERT_TRUE(start({{kPriz, kOtdel}, {kKeg, QStringLiteral("40")}, {kPiv, QStringLiteral("40,41")}}));
    // If flAll were 0, a kind that was never written would pass for it, since the variables below
    // start at 0.
    ASSERT_NE(k.flAll, 0);
    struct Case {
        int dept;
        bool marked;
        int kind, sub;
    };
    const auto check = [this](const QList<Case> &cases, const char *phase) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(phase) + " " + std::to_string(c.dept));
            QByteArray g = dept(c.dept);
            // Both start at 0 and not at -1, so the -1 expected for unmarked goods shows that the
            // call wrote its outputs.
            int kind = 0, sub = 0;
            EXPECT_EQ(k.ifTovKTN(&g, &kind, &sub), c.marked);
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(sub, c.sub);
        }
    };
    // The tobacco value with otdAll empty; a value in both beer lists is bottled beer.
    check({{30000, true, k.flAll, k.flTbk}, {5, false, -1, -1}, {40, true, k.flAll, k.flPiv},
           {41, true, k.flAll, k.flPiv}},
          "sale");

    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, kAll, QStringLiteral("50")));
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, kVzv, QStringLiteral("60")));
    // The lists are read from the option file by init; without it the new 50 and 60 would not
    // count.
    ASSERT_TRUE(k.init());
    // 50 comes from the list of all marked goods and has no narrower subkind. 60 is listed for
    // returns only, so a sale does not treat it as marked.
    check({{50, true, k.flAll, k.flAll}, {60, false, -1, -1}, {30000, true, k.flAll, k.flTbk}}, "otdAll");

    // At a return the tobacco value alone does not mark goods; otdVzv takes otdAll's place.
    for (const Case &c : QList<Case>{{30000, false, -1, -1}, {60, true, k.flAll, k.flAll}, {50, false, -1, -1},
                                     {40, true, k.flAll, k.flPiv}}) {
        SCOPED_TRACE(c.dept);
        QByteArray g = dept(c.dept);
        int kind = 0, sub = 0;
        // Starts as the opposite of the expected value, so that a call leaving it untouched would
        // fail the check.
        bool unmarked = true;
        EXPECT_EQ(k.ifVzvTovKTNstd(&g, &kind, &sub, &unmarked), c.marked);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(sub, c.sub);
        EXPECT_FALSE(unmarked);   // "выдать ошибку" by default
    }
}

TEST_F(KtnRules, TheSignTextNamesKindsErrorModesAndReturns)
{
    // Has to be set before start, which chooses between the sign text and the department. The
    // option written below names the department, yet the sign text wins.
    m.sprav.useMp = true;
    ASSERT_TRUE(start({{kPriz, kOtdel}}));
    EXPECT_EQ(k.priz, k.prizDop8);
    // The brackets are required: "МРК" without them is no sign at all. "[КЕГ]" without МРК is not
    // marked but still reports the unmarked-keg subkind. A digit after МРК is the error mode, 3
    // stands in when it is left out, and goods that are not marked get the caller's default 7
    // back.
    const struct {
        const char *text;
        bool marked;
        int kind, sub;   // 0 flAll, 1 flTbk, 2 flKeg, 3 flPiv, 4 flNmkKeg, 5 flVnuKeg, -1 none
        int mpErr;       // with the default 7
        bool vzvUnmarked;
    } cases[] = {
        {"[МРК,КЕГ,МУЧ0]", true, 5, 2, 3, false},
        {"[МРК,КЕГ]", true, 0, 2, 3, false},
        {"[КЕГ]", false, -1, 4, 7, false},
        {"МРК", false, -1, -1, 7, false},
        {"[МРК,ТБК]", true, 0, 1, 3, false},
        {"[МРК,БТЛ]", true, 0, 3, 3, false},
        {"[МРК1]", true, 0, 0, 1, false},
        {"[МРК2,ВЗВ0]", true, 0, 0, 2, true},
    };
    // The table holds positions in this array instead of the codes, because the codes are members
    // of the module object; -1 is passed through as "none".
    const int codes[] = {k.flAll, k.flTbk, k.flKeg, k.flPiv, k.flNmkKeg, k.flVnuKeg};
    const auto code = [&](int i) { return i < 0 ? -1 : codes[i]; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray g = sign(QString::fromUtf8(c.text));
        int kind = 0, sub = 0;
        EXPECT_EQ(k.ifTovKTN(&g, &kind, &sub), c.marked);
        EXPECT_EQ(kind, code(c.kind));
        EXPECT_EQ(sub, code(c.sub));
        EXPECT_EQ(k.getMpErr(&g, 7), c.mpErr);
        // Preset to the opposite of the expected answer, so the comparison fails unless the call
        // sets it.
        bool unmarked = !c.vzvUnmarked;
        EXPECT_EQ(k.ifVzvTovKTNstd(&g, &kind, &sub, &unmarked), c.marked);
        EXPECT_EQ(unmarked, c.vzvUnmarked);
        if (c.marked) {
            // The first row shows the difference: with МУЧ0 its kind is flVnuKeg at a sale and
            // flAll at a return.
            EXPECT_EQ(kind, k.flAll) << "a return is of marked goods, internal accounting too";
        }
    }
    QByteArray keg = sign(QStringLiteral("[МРК,КЕГ,КПЧЗ2,МУЧ0]"));
    // The value is the digit written right after the key, here КПЧЗ2 gives 2.
    EXPECT_EQ(k.getTovKPCZ(&keg), 2);
    EXPECT_EQ(k.getTovMUC(&keg), 0);
    int v = -1;
    EXPECT_TRUE(k.isMPriznak(&keg, QStringLiteral("КПЧЗ"), &v));
    // ПЧЗ occurs inside КПЧЗ2, so a plain substring search would wrongly find it.
    EXPECT_FALSE(k.isMPriznak(&keg, QStringLiteral("ПЧЗ"), &v)) << "a key matches at the start of an item";
}

TEST_F(KtnRules, TobaccoPriceAndBeerUnderControl)
{
    ASSERT_TRUE(start({{kPriz, kOtdel}, {kKeg, QStringLiteral("40")}, {kPiv, QStringLiteral("41")}}));
    // With the options above, 30000 is tobacco, 40 a keg and 41 bottled beer, while 5 is in no
    // list.
    QByteArray tbk = dept(30000), keg = dept(40), btl = dept(41), other = dept(5);
    EXPECT_FALSE(k.testTbkTov(&tbk));
    // No init follows this write on purpose: the next check shows that the price option takes
    // effect without it.
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, QStringLiteral("табачная продукция:цена"),
                     QStringLiteral("максимальная розничная цена(МРЦ)")));
    EXPECT_TRUE(k.testTbkTov(&tbk)) << "read at each call";
    EXPECT_FALSE(k.testTbkTov(&keg));

    EXPECT_EQ(k.ifPivKTNSUP(&keg), 0) << "no EGAIS";
    EgaisTellor eg;
    pegaiskas = &eg;
    eg.kontrPivItem = 2;  // "только для операции 'вскрытие тары'"
    EXPECT_EQ(eg.getKontrPiv(), 2);
    // A keg returns the control mode itself, here 2, whereas bottled beer under the same mode
    // returns 1. With the mode at 0 the keg is not controlled either.
    EXPECT_EQ(k.ifPivKTNSUP(&keg), 2);
    EXPECT_EQ(k.ifPivKTNSUP(&btl), 1);
    EXPECT_EQ(k.ifPivKTNSUP(&other), 0);
    eg.kontrPivItem = 0;
    EXPECT_EQ(k.ifPivKTNSUP(&keg), 0);

    EXPECT_EQ(KtnPrd::kegDocRegToStr(3), QStringLiteral("продуктивный"));
    // A number without a mode name yields "отсутствует", the text the object also returns while it
    // has no check channel.
    EXPECT_EQ(KtnPrd::kegDocRegToStr(7), QStringLiteral("отсутствует"));
    EXPECT_EQ(k.getKegDocStrReg(), QStringLiteral("отсутствует")) << "no check channel yet";
    EXPECT_FALSE(k.ifKegOtklOstEq0());
}

// The floors below the module ask it through the hook every module installs:
// the goods directory sells a keg weighed by the fraction flag in litres,
// and without a module no goods are kegs.
TEST_F(KtnRules, TheGoodsDirectoryAsksTheModuleInUse)
{
    ASSERT_TRUE(start({{kPriz, kOtdel}, {kKeg, QStringLiteral("40")}, {kPiv, QStringLiteral("41")}}));
    // The directory reads the fraction flag through this field, so it has to be set before the tag
    // is asked for.
    m.sprav.drobnFld = TabDsr::getTabFld(m.sprav.tovDsr, QStringLiteral("дробн.кол-во"));
    ASSERT_TRUE(m.sprav.drobnFld);
    const QString fraction = QStringLiteral("дробн.кол-во");
    // Both records carry the fraction flag and differ only in department, so the different tags
    // come from the module's answer about kegs.
    const QByteArray keg = goods({{QStringLiteral("отдел"), QStringLiteral("40")}, {fraction, QStringLiteral("1")}});
    const QByteArray btl = goods({{QStringLiteral("отдел"), QStringLiteral("41")}, {fraction, QStringLiteral("1")}});
    EXPECT_EQ(KtnMarks::current(), &k);
    EXPECT_EQ(m.sprav.tag2108FromRecord(keg), 41);
    EXPECT_EQ(m.sprav.tag2108FromRecord(btl), 11);
    // The hook follows the global pointer at the time of the call: the same keg record now gets
    // the tag of ordinary fractional goods.
    pktnprd = nullptr;
    EXPECT_EQ(KtnMarks::current(), nullptr);
    EXPECT_EQ(m.sprav.tag2108FromRecord(keg), 11);
}

TEST_F(KtnRules, StartReadsTheOptionsAndRewritesTheErrorTable)
{
    // The sign text in use moves the option to "доп_8".
    m.sprav.useMp = true;
    ASSERT_TRUE(start({{kPriz, QStringLiteral("поле 'группа' в справ.товаров")}}));
    EXPECT_EQ(k.priz, k.prizDop8);
    // Start does not only use the sign text, it also writes the corrected choice back into the
    // option file.
    EXPECT_EQ(opt(kPriz), kDop8);
    EXPECT_EQ(k.fldKtn, m.sprav.mpFld);

    // "доп_8" without the sign text reads the department.
    m.sprav.useMp = false;
    // The file still says "доп_8" from the first start, which is how this second pass reaches the
    // fallback to the department field.
    ASSERT_TRUE(k.init());
    EXPECT_EQ(k.priz, k.prizOtd);
    EXPECT_EQ(k.fldKtn, m.sprav.otdelFld);

    // Comma lists: empty items are skipped, a bad one is dropped and logged.
    z7test::LogCapture log;
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, kKeg, QStringLiteral("5,,7")));
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, kAll, QStringLiteral("5,x,7")));
    ASSERT_TRUE(k.init());
    EXPECT_EQ(*k.otdAll, (QList<int>{5, 7}));
    EXPECT_EQ(*k.otdKeg, (QList<int>{5, 7}));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Марочные изделия/Опции продажи: Поле <любые маркированные "
                                                    "товары:номера отделов/знач. поля> содержит ошибки. <5,7>")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(opt(kAll), QStringLiteral("5,x,7")) << "the option itself stays";
    QList<int> l;
    // The result tells the two kinds of bad list apart: "5,,7" counts as correct, "5,x,7" does
    // not, though both produce 5 and 7.
    EXPECT_TRUE(k.setOtdList(&l, kKeg));
    EXPECT_FALSE(k.setOtdList(&l, kAll));

    // The industry requisite (1260) goes into receipts only with "+".
    for (const auto &v : {std::make_pair("+", true), std::make_pair("-", false)}) {
        ASSERT_TRUE(fk.setReprToFile(k.optFn, 0,
                                     QStringLiteral("добавление в чек отраслевого реквизита предмета расчета ФД (1260)"),
                                     QString::fromLatin1(v.first)));
        ASSERT_TRUE(k.init());
        EXPECT_EQ(k.tag1260, v.second) << v.first;
    }

    // The error table: ten rows written anew, and its XML copy.
    ASSERT_TRUE(fk.setIntToFile(k.errFn, 0, QStringLiteral("код"), 999));
    ASSERT_TRUE(k.init());
    ASSERT_EQ(fk.getRowsOfFile(k.errFn), 10);
    for (int i = 0; i < 10; ++i) {
        // Row i holds code 101 + i, so the rows run from 101 to 110.
        EXPECT_EQ(fk.getIntFromFile(k.errFn, i, QStringLiteral("код")), 101 + i);
        // The file holds the texts trimmed, whereas errTexts keeps the trailing space, which
        // separates the text from what is appended to it.
        EXPECT_EQ(fk.getReprFromFile(k.errFn, i, QStringLiteral("текст"), QString::fromLatin1(fmtPlain)),
                  k.errTexts.at(i).trimmed());
    }
    EXPECT_EQ(k.errTexts.at(4), QStringLiteral("Проверка ФР: "));
    EXPECT_EQ(k.errTexts.at(9), QStringLiteral("Неизвестная ошибка. "));
    EXPECT_TRUE(QFileInfo::exists(g.path(QStringLiteral("prmxml/ktn_errmsg.bin.xml"))));
    EXPECT_EQ(k.mrkRpt, QStringLiteral("в формате json"));
    EXPECT_EQ(k.mrcRadix, 80);
}

TEST_F(KtnRules, MessageLevelBitsOnlySwitchTracingOn)
{
    // 6 is 2 + 4, so the lowest bit is missing and dbgProt stays off. The later 0 clears nothing,
    // and 1 adds dbgProt.
    k.setDbgParm(6);
    EXPECT_FALSE(k.dbgProt);
    EXPECT_TRUE(k.dbgOut);
    EXPECT_TRUE(k.dbgSmen);
    k.setDbgParm(0);
    EXPECT_TRUE(k.dbgOut);
    EXPECT_TRUE(k.dbgSmen);
    k.setDbgParm(1);
    EXPECT_TRUE(k.dbgProt);
}

class KtnNoKegTable : public KtnEnv
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the setting is in place
    // when the environment is prepared.
    KtnNoKegTable() { withKeg = false; }
};

// A missing keg table makes start return false, but the options read by then remain usable, and
// the keg queries answer false instead of reporting an error that has no data behind it.
TEST_F(KtnNoKegTable, StartFailsAndNoKegQueryHolds)
{
    EXPECT_FALSE(start());
    EXPECT_TRUE(k.kegFn.isEmpty());
    EXPECT_FALSE(k.ifNoKegPrdError());
    EXPECT_FALSE(k.ifKegOstError());
    EXPECT_FALSE(k.ifKegPrdCmprChekToJrn());
    EXPECT_FALSE(k.optFn.isEmpty()) << "the options that could be read are in force";
}

} // namespace
