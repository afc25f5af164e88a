// Typed getters of the terminal settings: their defaults without tables, the
// built-in defaults, edits seen at the next read (another program's saves
// too), the two-register choices, the stock and 18+ options over a goods
// layout, and the registration variant of the total rounding.
#include "NastrTermTestUtil.h"

#include "directories/SpravTov.h"
#include "support/Steps.h"

using namespace z7test;

namespace {

// Runs NastrTerm over table files in a private work folder and compares its typed getters with the
// texts written there. setOpt and setDvaFr write row 0 of two tables through the shared cache, and
// a getter called next has to show the new text. The rounding position and kind and the list of
// 18+ departments are different: they change only when resetTab is called. The goods tests add a
// SpravTov of their own behind the global spravtov, because the stock and 18+ answers also depend
// on the goods layout and record. The last test needs no tables and checks the parsing of the
// marking text alone.
class NastrTermOptionsTest : public NastrTermEnv {
protected:
    // The field name comes as UTF-8 bytes and is converted here; the row is left at 0, the default
    // of set. The result of the write is passed on, so callers wrap it in ASSERT_TRUE and a write
    // that did not take place is not mistaken for a wrong getter.
    bool setOpt(const char *field, const QString &text)
    {
        return set(QStringLiteral("Опции"), QString::fromUtf8(field), text);
    }
    bool setDvaFr(const char *field, const QString &text)
    {
        return set(QStringLiteral("Опции для двух ФР"), QString::fromUtf8(field), text);
    }
};

// The answers without a table are not uniform, so each getter is pinned by itself: the register,
// check and pinpad choices give 2, the drawer gives 1, several numeric options give -1 and others
// 0. Among the yes/no options prdPriOtrOst is true, so an unknown stock table does not forbid a
// sale.
TEST_F(NastrTermOptionsTest, DefaultsWithoutTables)
{
    NastrTerm nt;  // init not run: no table is known
    EXPECT_EQ(nt.viborFr(), 2);
    EXPECT_EQ(nt.viborCdn(), 2);
    EXPECT_EQ(nt.viborPp(), 2);
    EXPECT_EQ(nt.viborDJa(), 1);
    EXPECT_EQ(nt.delay18plus(), -1);
    EXPECT_EQ(nt.whenPred18plus(), -1);
    EXPECT_EQ(nt.maxSumOtkrCen(), -1);
    EXPECT_EQ(nt.getTag2108Dflt(), 0);
    EXPECT_EQ(nt.getIntOption(QStringLiteral("протокол")), 0);
    // The same field answers 0 as an int and -1 as a 64-bit number, so a caller that moves from
    // one getter to the other must change its test for "not set" too.
    EXPECT_EQ(nt.getInt64Option(QStringLiteral("протокол")), -1);
    EXPECT_TRUE(nt.getOption(QStringLiteral("поиск товара")).isEmpty());
    EXPECT_FALSE(nt.printTovNazv());
    EXPECT_FALSE(nt.prdVSpkp());
    EXPECT_FALSE(nt.regTovPoKol());
    EXPECT_FALSE(nt.testDJa());
    EXPECT_FALSE(nt.getSfpMag());
    EXPECT_FALSE(nt.isKtn());
    EXPECT_FALSE(nt.uchetOst());
    EXPECT_TRUE(nt.prdPriOtrOst());
    EXPECT_FALSE(nt.ostPriVzv());
    EXPECT_FALSE(nt.sprPriOst());
    EXPECT_EQ(nt.regChekaItogom(), 1);
    EXPECT_EQ(nt.itogOkrDoRub(12345), 12345);
    EXPECT_EQ(nt.getUtcInt(0), -1);
    EXPECT_EQ(nt.getBonOpl(), 0);
    EXPECT_EQ(nt.getSbpOpl(), 0);
}

TEST_F(NastrTermOptionsTest, BuiltInDefaultsAfterInit)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    EXPECT_EQ(nt.poiskTov(), nt.poiskKod);
    EXPECT_TRUE(nt.printTovNazv());
    EXPECT_TRUE(nt.vvodKmdTxt());
    EXPECT_TRUE(nt.regTovPoKol());
    EXPECT_TRUE(nt.cenaVSotdel());
    EXPECT_TRUE(nt.prdVSpkp());
    EXPECT_TRUE(nt.vichSkdPoPi());
    EXPECT_FALSE(nt.printRegChek());
    EXPECT_FALSE(nt.obzVvodSummi());
    EXPECT_FALSE(nt.otkrDjaNal());
    EXPECT_TRUE(nt.getBoolOption(QStringLiteral("запрос подтверждения при оплате безналичными")));
    EXPECT_EQ(nt.getIntOption(QStringLiteral("таймаут подтверждения при входе в режим продаж(сек.)")), 10);
    EXPECT_EQ(nt.getTovNazvDflt(), QStringLiteral("Товар"));
    EXPECT_EQ(nt.getTag2108Dflt(), 0);
    // With the table present the built-in default 3 replaces the -1 of the test above; in the same
    // way the next two getters now give 0. A negative value thus tells a missing table from a
    // default.
    EXPECT_EQ(nt.delay18plus(), 3);
    EXPECT_EQ(nt.whenPred18plus(), 0);
    EXPECT_EQ(nt.maxSumOtkrCen(), 0);
    // The register choice is 0 once its table exists, against 2 without one, while the drawer
    // choice below is 1 in both states.
    EXPECT_EQ(nt.viborFr(), 0);
    EXPECT_EQ(nt.viborDJa(), 1);
    EXPECT_EQ(nt.getDvaFrOpt(QStringLiteral("оплата наличными")), QStringLiteral("выбранный ФР"));
    EXPECT_TRUE(nt.getSfpMag());
    EXPECT_FALSE(nt.getSfpBar());
    EXPECT_FALSE(nt.isEgaisPrd());
    EXPECT_EQ(nt.getOgc(QStringLiteral("список отложенных чеков")), QStringLiteral("меню"));
    EXPECT_EQ(nt.getChekForOPL2(), QStringLiteral("БЕЗНАЛИЧНЫЕ"));
    EXPECT_EQ(nt.getChekForOPL4(), QStringLiteral("СБП"));
    EXPECT_EQ(nt.getPointSizeFor1(), 0);
    EXPECT_EQ(nt.getPointSizeFor0(), 0);
}

// Every write here is followed directly by a read on the same object, with no init or resetTab
// between them, so a getter that held on to its value from init would fail.
TEST_F(NastrTermOptionsTest, EditIsSeenAtNextReadWithoutResetTab)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    ASSERT_TRUE(setDvaFr("выбор ФР", QStringLiteral("только дополнительный")));
    EXPECT_EQ(nt.viborFr(), 1);
    ASSERT_TRUE(setOpt("поиск товара", QStringLiteral("штрихкод;код")));
    EXPECT_EQ(nt.poiskTov(), nt.poiskShtrihkodKod);
    ASSERT_TRUE(setOpt("печать чека", QStringLiteral("+")));
    EXPECT_TRUE(nt.printRegChek());
    // 70000 does not fit in 16 bits (the limit is 65535 even unsigned), so both getters are shown
    // to carry the value without cutting it.
    ASSERT_TRUE(setOpt("протокол", QStringLiteral("70000")));
    EXPECT_EQ(nt.getInt64Option(QStringLiteral("протокол")), 70000);
    EXPECT_EQ(nt.getIntOption(QStringLiteral("протокол")), 70000);
    const QString utc = nastrFile(QStringLiteral("Часовой пояс"));
    // The time zone file is made here with its defaults, and the getter then gives 3; the argument
    // 0 matches neither that value nor the 7 written afterwards.
    ASSERT_EQ(fk.creFileDflt(utc), 0);
    EXPECT_EQ(nt.getUtcInt(0), 3);
    ASSERT_TRUE(set(QStringLiteral("Часовой пояс"), QStringLiteral("часовой пояс"), QStringLiteral("7")));
    EXPECT_EQ(nt.getUtcInt(0), 7);
    // The global chasForUtc has to agree with the getter after the edit, since code that reads the
    // global does not pass through NastrTerm.
    EXPECT_EQ(chasForUtc, 7);
    // The text is in whole units with two decimals and the getter answers in hundredths: 150.25
    // becomes 15025.
    ASSERT_TRUE(setOpt("макс. сумма по открытой цене", QStringLiteral("150.25")));
    EXPECT_EQ(nt.maxSumOtkrCen(), 15025);
    ASSERT_TRUE(set(QStringLiteral("Сфера приложения"), QStringLiteral("сфера приложения"),
                    QStringLiteral("общепит")));
    EXPECT_TRUE(nt.getSfpBar());
    ASSERT_TRUE(set(QStringLiteral("Сфера приложения"), QStringLiteral("НДС 22%"), QStringLiteral("+")));
    EXPECT_TRUE(nt.isNds22());
    ASSERT_TRUE(set(QStringLiteral("Отложенные чеки"), QStringLiteral("кассиры"), QStringLiteral("несколько кассиров")));
    EXPECT_EQ(nt.getOgc(QStringLiteral("кассиры")), QStringLiteral("несколько кассиров"));
    ASSERT_TRUE(setOpt("регистрация товара", QStringLiteral("по операции")));
    EXPECT_FALSE(nt.regTovPoKol());
}

// An option already read is read anew once its table was written, and the
// others with it.
TEST_F(NastrTermOptionsTest, OptionReadBeforeAnEditFollowsIt)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    const QString search = QStringLiteral("поиск товара");
    // These two asserts also do work: they make the getters read the options before the first
    // edit, which is the state the test is about. Without them the later reads could be first
    // reads and prove nothing.
    ASSERT_EQ(nt.poiskTov(), nt.poiskKod);
    ASSERT_TRUE(nt.regTovPoKol());
    ASSERT_TRUE(setOpt("поиск товара", nt.poiskShtrihkodKod));
    EXPECT_EQ(nt.poiskTov(), nt.poiskShtrihkodKod);
    EXPECT_TRUE(nt.regTovPoKol());
    ASSERT_TRUE(setOpt("регистрация товара", QStringLiteral("по операции")));
    EXPECT_FALSE(nt.regTovPoKol());
    // The search text written earlier must survive the edit of another field of the same record,
    // both in the file and in what the getter returns.
    EXPECT_EQ(nt.getOption(search), nt.poiskShtrihkodKod);
    ASSERT_TRUE(setOpt("поиск товара", nt.poiskKod));
    EXPECT_EQ(nt.poiskTov(), nt.poiskKod);
    EXPECT_FALSE(nt.regTovPoKol());
}

// Options already read follow "Опции" saved by another program behind the
// cache: a new file renamed over it, or its record rewritten in place (as a
// copy from a USB stick writes it) of the same size and time, so that only
// the content tells. Each case saves the file twice.
TEST_F(NastrTermOptionsTest, KeptOptionsFollowTheFileSavedByAnotherProgram)
{
    // Each case pairs a label for SCOPED_TRACE with the function that puts the new bytes on disk,
    // so that both ways of saving go through the same steps.
    const struct {
        const char *what;
        bool (*save)(const QString &, const QByteArray &);
    } cases[] = {{"a new file renamed over it", renameNewOver}, {"rewritten in place", rewriteInPlace}};
    const QString fn = nastrFile(QStringLiteral("Опции"));
    BinTabDsr *dsr = nastrDsr(QStringLiteral("Опции"));
    ASSERT_NE(dsr, nullptr);
    const QString path = srabPath + fn;
    // One moment 100 seconds ahead is computed once and set on the file after each save. The file
    // time is therefore equal before and after, and a comparison of times finds no change.
    const time_t ahead = time(nullptr) + 100;  // held over every save
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NastrTerm nt;
        ASSERT_TRUE(nt.init());
        // The file outlives a pass of the loop, so each case first writes its own starting values
        // and does not rely on what the case before it left.
        ASSERT_TRUE(setOpt("поиск товара", nt.poiskKod));
        ASSERT_TRUE(setOpt("регистрация товара", QStringLiteral("по количеству")));
        ASSERT_TRUE(setFileTime(path, ahead));
        afterNotices();
        ASSERT_TRUE(fk.getFile(fn));  // the file taken again with its new time
        // Reading both options here fills what NastrTerm keeps, from the file with its fixed time;
        // the saves below must make exactly these values out of date.
        ASSERT_EQ(nt.poiskTov(), nt.poiskKod);
        ASSERT_TRUE(nt.regTovPoKol());
        // The first save turns both options away from the starting values and the second turns
        // them back. Each save differs from the one before in both fields, so an answer left over
        // from the previous state fails whichever save was missed.
        const struct {
            QString search;
            const char *registration;
            bool byCount;
        } saves[] = {{nt.poiskShtrihkodKod, "по операции", false}, {nt.poiskKod, "по количеству", true}};
        for (const auto &s : saves) {
            // read past the cache, so that the options kept stay its last look
            QByteArray rec = readBytes(path);
            // The file must hold exactly one record of the layout's length, because the two texts
            // are written into these bytes by field and the size has to stay the same.
            ASSERT_EQ(rec.size(), dsr->recLen);
            ASSERT_TRUE(TabDsr::reprToRec(s.search, &rec, dsr, QStringLiteral("поиск товара")));
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(s.registration), &rec, dsr,
                                          QStringLiteral("регистрация товара")));
            ASSERT_TRUE(c.save(path, rec));
            // The save itself may move the file time, so the fixed one is put back before the
            // getters are asked.
            ASSERT_TRUE(setFileTime(path, ahead));
            afterNotices();
            EXPECT_EQ(nt.poiskTov(), s.search) << s.registration;
            EXPECT_EQ(nt.regTovPoKol(), s.byCount) << s.registration;
        }
    }
}

// The temporary choice goes before the table field "выбор ФР", which stays at "только основной"
// (0) all through the test, so a 1 or 2 from viborFr can come only from setTempFr.
TEST_F(NastrTermOptionsTest, TemporaryRegisterChoiceOverridesTheField)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    ASSERT_TRUE(setDvaFr("выбор ФР", QStringLiteral("только основной")));
    EXPECT_FALSE(nt.testTempFr());
    nt.setTempFr(QStringLiteral("только дополнительный"));
    EXPECT_TRUE(nt.testTempFr());
    EXPECT_EQ(nt.viborFr(), 1);
    // A text that is neither of the single-register choices gives 2; it does not fall back to the
    // 0 of the table field.
    nt.setTempFr(QStringLiteral("что-то иное"));
    EXPECT_EQ(nt.viborFr(), 2);
    nt.resetTempFr();
    EXPECT_EQ(nt.viborFr(), 0);
    nt.setTempFr(QStringLiteral("только дополнительный"));
    ASSERT_TRUE(nt.init());  // init clears the temporary choice
    EXPECT_FALSE(nt.testTempFr());
    EXPECT_EQ(nt.vibToRptFr(0), QStringLiteral("Два ФР: Только основной"));
    EXPECT_EQ(nt.vibToRptFr(1), QStringLiteral("Два ФР: Только дополнительный"));
    // The number 7 is no register choice and gets the wording for both registers, in line with the
    // 2 that viborFr gives for an unknown text.
    EXPECT_EQ(nt.vibToRptFr(7), QStringLiteral("Два ФР: Основной+дополнительный"));
}

TEST_F(NastrTermOptionsTest, TwoRegisterChoicesByText)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    // The getter is kept as a pointer to member, so one loop can write a text and ask the matching
    // getter. The drawer, check and pinpad choices share a scheme: 0 for the main device, 1 for
    // the additional one, 2 for the third way.
    const struct {
        const char *field;
        const char *text;
        int (NastrTerm::*getter)() const;
        int expected;
    } cases[] = {
        {"подключение ден. ящика", "основной ФР", &NastrTerm::viborDJa, 0},
        {"подключение ден. ящика", "дополнительный ФР", &NastrTerm::viborDJa, 1},
        {"подключение ден. ящика", "встроенный разъём для ДЯ", &NastrTerm::viborDJa, 2},
        {"выбор проверки марочного товара в режиме online", "основная проверка", &NastrTerm::viborCdn, 0},
        {"выбор проверки марочного товара в режиме online", "дополнительная проверка", &NastrTerm::viborCdn, 1},
        {"выбор проверки марочного товара в режиме online", "проверка по выбранному ФР", &NastrTerm::viborCdn, 2},
        {"выбор пинпада", "основной пинпад", &NastrTerm::viborPp, 0},
        {"выбор пинпада", "дополнительный пинпад", &NastrTerm::viborPp, 1},
        {"выбор пинпада", "по выбранному ФР", &NastrTerm::viborPp, 2},
        {"выбор ФР", "основной+дополнительный", &NastrTerm::viborFr, 2},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(setDvaFr(c.field, QString::fromUtf8(c.text))) << c.text;
        // The parentheses around nt.*c.getter are required, because a call binds tighter than the
        // .* operator.
        EXPECT_EQ((nt.*c.getter)(), c.expected) << c.field << " = " << c.text;
    }
    ASSERT_TRUE(setDvaFr("проверка доступности денежного ящика", QStringLiteral("+")));
    EXPECT_TRUE(nt.testDJa());

    // A drawer field whose stored item is out of the list reads as an empty text: 1.
    const QString fn = nastrFile(QStringLiteral("Опции для двух ФР"));
    ASSERT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("подключение ден. ящика"), 9));
    EXPECT_EQ(nt.viborDJa(), 1);
}

// The getter gives the code of the measure and not the position of its text in a list: "кг" gives
// 11 and "л" gives 41. The text is read at each call, so no resetTab is needed between the passes.
TEST_F(NastrTermOptionsTest, MeasureCodeOfThe2108Default)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    const char *const field = "значение реквизита 'мера количества предмета расчета' (2108) по умолчанию";
    for (const auto &c : {std::make_pair("шт.", 0), std::make_pair("кг", 11), std::make_pair("л", 41)}) {
        ASSERT_TRUE(setOpt(field, QString::fromUtf8(c.first)));
        EXPECT_EQ(nt.getTag2108Dflt(), c.second) << c.first;
    }
}

TEST_F(NastrTermOptionsTest, TotalRoundingFromTheTable)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    const QString okr = QStringLiteral("Округление");
    ASSERT_TRUE(set(okr, QStringLiteral("итог:знак округления"), QStringLiteral("2")));
    ASSERT_TRUE(set(okr, QStringLiteral("итог:тип округления"), QStringLiteral("1-9->0")));
    ASSERT_TRUE(set(okr, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    // The kept values change only through resetTab.
    EXPECT_EQ(nt.itogOkr(12399), 12399);
    EXPECT_EQ(nt.resetTab(okr).code, 0);
    // The position text "2" becomes 2 and the kind text "1-9->0" becomes kind 2, which always
    // cuts. So 12399 gives 12300, and the part cut off is 99.
    EXPECT_EQ(nt.itogZnakOkr, 2);
    EXPECT_EQ(nt.itogTipOkr, 2);
    EXPECT_EQ(nt.itogOkr(12399), 12300);
    EXPECT_EQ(nt.rezOkr(12399), 99);
    EXPECT_EQ(nt.itogOkrDoRub(12399), 12300);
    // Unlike the position and the kind, the registration variant takes effect at once: with
    // "второй" the same sum comes back as 12399 with no resetTab in between.
    ASSERT_TRUE(set(okr, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("второй")));
    EXPECT_EQ(nt.itogOkrDoRub(12399), 12399);
    // Kind 0 in the first variant: unchanged.
    ASSERT_TRUE(set(okr, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    // This text stands for kind 0, rounding by the tens digit. itogOkr then turns 12355 into
    // 12400, while itogOkrDoRub leaves 12399 alone even in the first variant.
    ASSERT_TRUE(set(okr, QStringLiteral("итог:тип округления"), QStringLiteral("1-4->0,5-9->10")));
    nt.resetTab(okr);
    EXPECT_EQ(nt.itogOkrDoRub(12399), 12399);
    EXPECT_EQ(nt.itogOkr(12355), 12400);
}

// Goods layouts for the stock and 18+ options, with the goods option table.
struct Goods {
    bool ok = true;
    Goods()
    {
        // The folder is static, so it lasts beyond the constructor that writes the description
        // file into it.
        static QTemporaryDir dir;
        // Two goods layouts are described, one with the planned stock and the text field "доп_8"
        // and one with the code only, so that a test can take the stock field away by changing a
        // pointer. The third description is the goods option table.
        ok = parseDescr(dir.path(), QStringLiteral("nastrtov.xml"), QStringLiteral(
            "<td n=\"Тест настроек/Товары полные/Конфигурация полей\" rows=\"0\">\r\n"
            "  <fd n=\"код\" t=\"INTEGER\"/>\r\n"
            "  <fd n=\"отдел\" t=\"INTEGER\" l=\"2\"/>\r\n"
            "  <fd n=\"план.остаток\" t=\"KOLICH\"/>\r\n"
            "  <fd n=\"доп_8\" t=\"TEXT\" l=\"40\" c=\"UTF8\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Тест настроек/Товары без остатка/Конфигурация полей\" rows=\"0\">\r\n"
            "  <fd n=\"код\" t=\"INTEGER\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Товары/Опции/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"использовать поле 'мпризнак'\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\r\n"
            "</td>"));
    }
};

class NastrTermGoodsTest : public NastrTermOptionsTest {
protected:
    // The descriptions are read once, at the first test of this class. The base SetUp must come
    // before nt.init, because it installs the cache and the table map that init works with, and
    // spravtov is set before init as well. tovDsr, recLen and mpFld are all taken from the full
    // layout so that they agree with the records of goodsRec.
    void SetUp() override
    {
        static Goods goods;
        ASSERT_TRUE(goods.ok);
        NastrTermOptionsTest::SetUp();
        oldSprav = spravtov;
        spravtov = &st;
        full = tabDsr->getBinTabDsr(QStringLiteral("Тест настроек/Товары полные"));
        bare = tabDsr->getBinTabDsr(QStringLiteral("Тест настроек/Товары без остатка"));
        ASSERT_TRUE(full && bare);
        st.tovDsr = full;
        st.recLen = full->recLen;
        st.mpFld = TabDsr::getTabFld(full, QStringLiteral("доп_8"));
        ASSERT_TRUE(nt.init());
    }
    void TearDown() override
    {
        // The global must stop pointing at st here, since st is a member and is destroyed with the
        // test object.
        spravtov = oldSprav;
        NastrTermOptionsTest::TearDown();
    }
    // Starts from the default record of the full layout and fills in only the department and the
    // marking text, the two fields the 18+ warning is decided by.
    QByteArray goodsRec(int otdel, const QString &mp)
    {
        QByteArray rec = full->dfltRec;
        Z7_STEP(TabDsr::reprToRec(QString::number(otdel), &rec, full, QStringLiteral("отдел")));
        Z7_STEP(TabDsr::reprToRec(mp, &rec, full, QStringLiteral("доп_8")));
        return rec;
    }
    // The stock file is created with its defaults only when it is missing, so several calls in a
    // row add up: a later call keeps the fields that earlier ones have set.
    bool setOst(const char *field, const char *text)
    {
        const QString fn = nastrFile(QStringLiteral("Остатки"));
        if (!fk.isFileExists(fn)) {
            Z7_STEP(fk.creFileDflt(fn) == 0);
        }
        return set(QStringLiteral("Остатки"), QString::fromUtf8(field), QString::fromUtf8(text));
    }

    SpravTov st;
    SpravTov *oldSprav = nullptr;
    BinTabDsr *full = nullptr;
    BinTabDsr *bare = nullptr;
    NastrTerm nt;
};

TEST_F(NastrTermGoodsTest, StockOptionsNeedThePlannedStockField)
{
    // Defaults of the stock table: accounting off.
    ASSERT_TRUE(setOst("остаток в справке", "+"));
    EXPECT_FALSE(nt.uchetOst());
    EXPECT_TRUE(nt.prdPriOtrOst());
    EXPECT_FALSE(nt.ostPriVzv());
    EXPECT_FALSE(nt.sprPriOst());

    ASSERT_TRUE(setOst("учёт остатков", "+"));
    ASSERT_TRUE(setOst("продажа при отриц. остатке", "-"));
    ASSERT_TRUE(setOst("остаток при возврате", "добавлять"));
    EXPECT_TRUE(nt.uchetOst());
    EXPECT_FALSE(nt.prdPriOtrOst());
    EXPECT_TRUE(nt.ostPriVzv());
    EXPECT_TRUE(nt.sprPriOst());
    ASSERT_TRUE(setOst("остаток при возврате", "не изменять"));
    EXPECT_FALSE(nt.ostPriVzv());

    // Without the field in the goods layout there is no stock accounting.
    st.tovDsr = bare;
    // The table still says that accounting is on; only the layout has changed. The getters answer
    // as they do with accounting off, so a sale with negative stock is allowed again.
    EXPECT_FALSE(nt.uchetOst());
    EXPECT_TRUE(nt.prdPriOtrOst());
    EXPECT_FALSE(nt.sprPriOst());
    spravtov = nullptr;
    EXPECT_FALSE(nt.uchetOst());
    EXPECT_TRUE(nt.prdPriOtrOst());
}

TEST_F(NastrTermGoodsTest, WarningByDepartmentList)
{
    QByteArray rec3 = goodsRec(3, QString());
    QByteArray rec5 = goodsRec(5, QString());
    // Switch on, empty department list: never.
    ASSERT_TRUE(setOpt("предупреждение 18+", QStringLiteral("+")));
    EXPECT_FALSE(nt.pred18plus(&rec3));
    EXPECT_FALSE(nt.pred18plus(&rec5));

    ASSERT_TRUE(setOpt("отделы для предупреждения 18+", QStringLiteral("3,4")));
    EXPECT_FALSE(nt.pred18plus(&rec3));  // the list is taken by resetTab
    nt.resetTab(QStringLiteral("Опции"));
    EXPECT_TRUE(nt.pred18plus(&rec3));
    EXPECT_FALSE(nt.pred18plus(&rec5));

    // The switch itself is read at each call and works without resetTab, although the department
    // list taken earlier still holds 3.
    ASSERT_TRUE(setOpt("предупреждение 18+", QStringLiteral("-")));
    EXPECT_FALSE(nt.pred18plus(&rec3));
}

TEST_F(NastrTermGoodsTest, WarningByMarkingAttribute)
{
    // The goods directory uses its marking-attribute field ("доп_8") when
    // its option "использовать поле 'мпризнак'" is on.
    st.useMp = true;
    ASSERT_TRUE(setOpt("предупреждение 18+", QStringLiteral("+")));
    ASSERT_TRUE(setOpt("отделы для предупреждения 18+", QStringLiteral("3")));
    nt.resetTab(QStringLiteral("Опции"));

    // The two records are crossed on purpose: this one has "18+" in its text but a department
    // outside the list, and the other has listed department 3 but no "18+". Each must change its
    // answer when useMp is switched, so a mix of the two rules cannot pass.
    QByteArray adult = goodsRec(5, QStringLiteral("[ВОДА,18+ПИВО]"));
    QByteArray plain = goodsRec(3, QStringLiteral("[ВОДА]"));
    EXPECT_TRUE(nt.pred18plus(&adult));
    // With the attribute in use the department list is not consulted.
    EXPECT_FALSE(nt.pred18plus(&plain));

    // Option off: back to the department list.
    st.useMp = false;
    EXPECT_FALSE(nt.pred18plus(&adult));
    EXPECT_TRUE(nt.pred18plus(&plain));
}

TEST(NastrTermMarkingTextTest, EntriesOfABracketedList)
{
    // An entry has to start with the sought text right after the bracket or comma, so "[ВОДА,
    // 18+]" fails because of its space, while spaces outside the brackets do no harm. The number
    // comes from what follows: nothing gives 3, "2" gives 2, and a word such as "ПИВО" gives 0.
    const struct {
        const char *text;
        bool found;
        int number;
    } cases[] = {{"[18+]", true, 3},          {" [ВОДА,18+ПИВО] ", true, 0},
                 {"[ВОДА,18+2]", true, 2},     {"[ВОДА, 18+]", false, 0},
                 {"[ВОДА]", false, 0},         {"18+", false, 0},
                 {"[18]", false, 0},           {"[]", false, 0},
                 {"", false, 0}};
    for (const auto &c : cases) {
        int number = -1;
        EXPECT_EQ(SpravTov::mpFromText(QString::fromUtf8(c.text), QStringLiteral("18+"), &number), c.found)
            << c.text;
        // The number is compared only for a found entry; the zeros in the other cases are fillers
        // and promise nothing about the output.
        if (c.found) {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
}

} // namespace
