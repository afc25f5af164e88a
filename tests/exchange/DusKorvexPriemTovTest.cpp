// Goods receipt by invoice: the start-up, the invoice list rebuilt from the
// goods files, the invoice and goods windows played by scripted windows and
// request windows, and the unload into the exchange folder.
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"

#include <QTemporaryDir>
#include "KorvexEnv.h"
#include "KorvexTabWinDouble.h"

#include "common/Globals.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"

#include <QDir>
#include <QFileInfo>

using namespace z7test;

namespace {

// run() hands this name to execReport. The refusal text checked when the start-up has failed
// repeats the part after the prefix.
const QString Report = QStringLiteral("Vrx: Приём товара по накладной");

// A test sets the windows' scripts and the lists `answers` and `yes` first, then calls run(). The
// checks written inside a script execute while run() is still going, so a window that does not
// open would skip them silently. That is why tests also look at wins.opened, the list or the
// folder afterwards.
class KorvexPrh : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // asked for here before the globals are swapped.
        if (HasFatalFailure())
            return;
        keptNastr = nastrterm;
        // This value starts the name of the unload files: counterparty 77 with invoice 12 gives
        // 01-77-12.prh. The expected files and names in the tests rely on it.
        nt.nomKkm2 = QStringLiteral("01");
        nastrterm = &nt;
        // Stands in for the window that asks for a line of text. 0 means a text was entered, 1
        // that the window was left without one. What was asked is noted even when the answer is a
        // cancel.
        keptTnze = DusKorvex::setTnzeWinHook([this](const QString& caption, const QString& prompt, QString* text) {
            asked << caption + QLatin1Char('|') + prompt;
            if (answers.isEmpty())
                return 1;
            const QString a = answers.takeFirst();
            // A null string in `answers` plays a cancel, while QStringLiteral("") is empty but not
            // null and goes on as entered text. The refusal table needs both: the first gives "Не
            // введён номер", the second "Недопустимый номер накладной <>."
            if (a.isNull())
                return 1;
            *text = a;
            return 0;
        });
        keptZapr = DusKorvex::setZaprWinHook([this](const QString& title, const QString& text) {
            questions << title + QLatin1Char('|') + text;
            // The condition groups as (empty or taken value) ? 0 : 1, so 0 is yes, and a question
            // with no scripted answer left is answered yes. A test that expects a refusal has to
            // put false into `yes`.
            return yes.isEmpty() || yes.takeFirst() ? 0 : 1;
        });
        ASSERT_TRUE(dk.priemTovOk) << "the built-in tables start the flow";
        // Goods 11 and 12 have their own barcodes. The line starting with # gives goods 12 a
        // second barcode under another name, and the lines starting with ] are counterparties as
        // code, barcode, name. Code 7_7 holds an underscore on purpose: an invoice for it must be
        // refused.
        ASSERT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR PROD\n#\n"
                                            "11;4600000000011;x;Хлеб;30.00;1,5;0;2;0;0;1;0;0;0;0;7;1\n"
                                            "12;4600000000012;x;Молоко;65.00;1,5;0;2;0;0;1;0;0;0;0;7;1\n"
                                            "#12;4600000000029;;Упак молока;130.00;;;;;2\n"
                                            "]77;4600000000077;ООО Ромашка\n"
                                            "]55;4600000000055;ИП Сидоров\n"
                                            "]7_7;4600000000707;ООО Подчерк\n")))
            << errText().toStdString();
    }
    void TearDown() override
    {
        // The hooks capture this fixture and nastrterm points at its member nt, so they are put
        // back before the fixture is destroyed. Otherwise the next user would call into a dead
        // object.
        DusKorvex::setTnzeWinHook(keptTnze);
        DusKorvex::setZaprWinHook(keptZapr);
        nastrterm = keptNastr;
        KorvexEnv::TearDown();
    }
    QString dir() const { return sobmPath + QStringLiteral("/priem"); }
    QString at(const QString& name) const { return dir() + QLatin1Char('/') + name; }
    // A goods file of the exchange folder with lines "code;barcode;name;quantity".
    void goodsFile(const QString& name, const QStringList& lines, const QDate& date = QDate(2024, 3, 1))
    {
        const QString path = at(name);
        ASSERT_GE(fk.setFileAttrIfNew(path, dk.prhTovDsr, false, true, true), 0);
        ASSERT_GE(fk.setFileDsr(path, dk.prhTovDsr), 0);
        // The file is emptied first, so a second call with the same name replaces the goods
        // instead of adding to them. The rebuild test uses this to go from two lines to one.
        ASSERT_TRUE(fk.setFile(path, QByteArray()));
        for (const QString& l : lines) {
            const QStringList f = l.split(QLatin1Char(';'));
            ASSERT_TRUE(fk.dobRec(path, dk.prhTovDsr->dfltRec));
            // The record just added is the last one, and rows count from 0: with three records the
            // new one is row 2.
            const int r = fk.getRowsOfFile(path, false) - 1;
            // value(i) gives an empty string past the end of the line, so a short line leaves its
            // last fields blank. "11;;Хлеб;1" fills all four and has no barcode.
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(fk.setReprToFile(path, r, dk.prhTovDsr->flds->at(i), f.value(i)));
        }
        // The time is set after the last record is written, since a later write would move it. The
        // list takes the invoice date from it: 1 March 2024 becomes 01.03.24. ReadWrite opens the
        // file without cutting its contents.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    // A row reads code;barcode;name;number;date;count of goods lines, as in 77;4600000000077;ООО
    // Ромашка;12;01.03.24;2. The section() calls in the tests count these fields from 0, so 3 is
    // the number and 4 the date.
    QStringList list() { return rowList(dk.prhNaklFn); }
    // Returns 1 when the start-up has failed or a window does not open. A key refused inside a
    // window still ends in 0, so such refusals are read from the window's messages.
    int run() { return dk.execReport(Report, nullptr, nullptr); }

    NastrTerm nt;
    NastrTerm* keptNastr = nullptr;
    DusKorvex::TnzeWinHook keptTnze;
    DusKorvex::ZaprWinHook keptZapr;
    // `answers` is used up from the front, while `asked` and `questions` keep growing as
    // "title|text" and are not cleared by run(). A test that checks a second round clears them
    // itself.
    QStringList answers, asked, questions;
    QList<bool> yes;
    ScriptTabWins wins;
};

TEST_F(KorvexPrh, StartUpKeepsRecentUnloadsAndFailsWithoutItsFolder)
{
    EXPECT_EQ(dk.prhDir, dir());
    EXPECT_EQ(dk.prhDateFmt, QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(dk.prhKeepDays, 5);
    EXPECT_TRUE(dk.servSet.contains(QLatin1Char(']')));
    EXPECT_EQ(rows(dk.prhKgtFn),
              QStringLiteral("77;4600000000077;ООО Ромашка|55;4600000000055;ИП Сидоров|7_7;4600000000707;ООО Подчерк"))
        << "counterparty lines of the load reach their directory";
    // With 5 days to keep, old.pro at 7 days goes and new.pro at 2 days stays. old.prh at 9 days
    // is past the limit too but has the other extension: it may still be waiting for the back
    // office.
    for (const auto& c : {std::make_pair("old.pro", 7), std::make_pair("new.pro", 2), std::make_pair("old.prh", 9)}) {
        ASSERT_TRUE(writeBytes(at(QString::fromLatin1(c.first)), "x"));
        QFile f(at(QString::fromLatin1(c.first)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-c.second), QFileDevice::FileModificationTime));
    }
    // The result is true on failure, so false here means the start-up went through.
    EXPECT_FALSE(dk.priemTovRptInit());
    EXPECT_FALSE(QFileInfo::exists(at("old.pro")));
    EXPECT_TRUE(QFileInfo::exists(at("new.pro")));
    EXPECT_TRUE(QFileInfo::exists(at("old.prh"))) << "only unloaded files expire";

    // no exchange folder can be made: the flow stays unavailable
    ASSERT_TRUE(writeBytes(wd.path(QStringLiteral("/plain")), "x"));
    // The exchange folder now names a plain file, and no subfolder can be made under a file. dir()
    // and at() follow sobmPath, so from here on they point under that file as well.
    sobmPath = wd.path(QStringLiteral("/plain"));
    EXPECT_TRUE(dk.priemTovRptInit());
    // The test calls the start-up directly and lowers the flag by hand. With it down, run() must
    // stop with the message before a window is opened.
    dk.priemTovOk = false;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Приём товара по накладной: ошибки инициализации."));
    EXPECT_TRUE(wins.opened.isEmpty());
}

TEST_F(KorvexPrh, TheListIsRebuiltFromTheGoodsFiles)
{
    goodsFile(QStringLiteral("77_12.prh.bin"), {QStringLiteral("11;4600000000011;Хлеб;2"), QStringLiteral("12;;Молоко;1")});
    // Code 88 is not in the counterparty directory. Its row must still appear, with the number and
    // date known from the file and the barcode and name left blank.
    goodsFile(QStringLiteral("88_3.prh.bin"), {QStringLiteral("11;;Хлеб;1")}, QDate(2024, 2, 28));
    // a row whose goods file is gone
    ASSERT_TRUE(fk.dobRec(dk.prhNaklFn, dk.prhNaklDsr->dfltRec));
    // Counterparty 55 is in the directory, so it is the missing 55_9.prh.bin alone that takes this
    // row off the list.
    ASSERT_TRUE(fk.setReprToFile(dk.prhNaklFn, 0, QStringLiteral("код"), QStringLiteral("55")));
    ASSERT_TRUE(fk.setReprToFile(dk.prhNaklFn, 0, QStringLiteral("номер"), QStringLiteral("9")));
    EXPECT_EQ(dk.priemTovCreNakl(), 0);
    // Traced for the first row: 77_12.prh.bin splits into code 77 and number 12, the directory
    // gives the barcode and name, the file time the date, and its two records the count 2.
    EXPECT_EQ(list(), (QStringList{QStringLiteral("77;4600000000077;ООО Ромашка;12;01.03.24;2"),
                                   QStringLiteral("88;;;3;28.02.24;1")}))
        << "an unknown counterparty keeps its goods and its row";
    EXPECT_TRUE(QFileInfo::exists(at("88_3.prh.bin")));

    // a known row only gets its count
    goodsFile(QStringLiteral("77_12.prh.bin"), {QStringLiteral("11;;Хлеб;2")});
    ASSERT_EQ(dk.priemTovCreNakl(), 0);
    EXPECT_EQ(list().value(0), QStringLiteral("77;4600000000077;ООО Ромашка;12;01.03.24;1"));

    ASSERT_TRUE(QFile::remove(at("77_12.prh.bin")));
    ASSERT_TRUE(QFile::remove(at("88_3.prh.bin")));
    ASSERT_EQ(dk.priemTovCreNakl(), 0);
    EXPECT_TRUE(list().isEmpty());
    // The size is checked besides the rows: an emptied list must leave no blank record behind in
    // its file.
    EXPECT_EQ(QFileInfo(dk.prhNaklFn).size(), 0);
}

TEST_F(KorvexPrh, ANewInvoiceAsksNumberAndDate)
{
    wins.scripts[QStringLiteral("Накладные")] = [this](ScriptTabWin& w) {
        EXPECT_EQ(w.setup.title, QStringLiteral("Приём товара/Накладные"));
        EXPECT_EQ(w.setup.klav, QStringLiteral("Доп. учётная системаTellor KorvexПриёмТовараНакладные"));
        EXPECT_TRUE(w.selBlk);
        // on-screen digits go into the input line
        for (const char* k : {"4", "6", "0", "00", "00", "00", "00", "7", "7"})
            w.press(QString::fromLatin1(k));
        // The presses 4, 6, 0 give three digits, four times 00 eight more, and 7, 7 the last two:
        // 13 in all, the barcode of counterparty 77.
        EXPECT_EQ(w.input, QStringLiteral("4600000000077"));
        // The number is asked first and the date second, and the answers are taken in that order.
        answers = QStringList{QStringLiteral("12"), QStringLiteral("01.03.24")};
        w.press(QStringLiteral("ENTER"));
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Накладная от ООО Ромашка|Номер накладной"),
                                      QStringLiteral("Накладная от ООО Ромашка|Дата накладной")}));
        EXPECT_TRUE(w.msgs.isEmpty()) << w.lastMsg().toStdString();
        EXPECT_EQ(w.recNum, 0);
        EXPECT_TRUE(w.input.isEmpty());
        // The goods file is made together with the row, before there are goods. Without it the
        // next rebuild would drop the new invoice from the list.
        EXPECT_TRUE(QFileInfo::exists(at("77_12.prh.bin")));

        // refusals: nothing is added
        struct Case
        {
            // `key` is the text in the input line and `answers` what the request windows return. A
            // case may give fewer answers than there are questions: "../x" comes without a date,
            // yet the expected message is about the number, so a bad number is reported ahead of a
            // missing date.
            const char* key;
            QStringList answers;
            const char* msg;
            int kind;
        } const cases[] = {
            {"999", {}, "Контрагент <999> не найден", 1},
            {"77", {QString()}, "Не введён номер", 1},
            {"77", {QStringLiteral("13"), QString()}, "Не введёна дата", 1},
            {"77", {QStringLiteral("13"), QStringLiteral("32.13.24")}, "Неверный формат даты", 1},
            {"77", {QStringLiteral("../x")}, "Недопустимый номер накладной <../x>.", 1},
            {"77", {QStringLiteral("a:b")}, "Недопустимый номер накладной <a:b>.", 1},
            {"77", {QStringLiteral("")}, "Недопустимый номер накладной <>.", 1},
            // the list rebuild reads the code up to the first '_'
            {"4600000000707", {QStringLiteral("5")}, "Недопустимый номер накладной <7_7>.", 1},
        };
        // The number becomes part of a file name, which is why separators such as / and : are
        // refused. For code 7_7 and number 5 the file would be 7_7_5.prh.bin, and the rebuild
        // would read it back as code 7 with number 7_5.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.msg);
            answers = c.answers;
            // ITOG starts a new invoice just as ENTER does above.
            w.press(QStringLiteral("ITOG"), 0, QString::fromLatin1(c.key));
            EXPECT_EQ(w.lastMsg(), QString::fromUtf8(c.msg));
            EXPECT_EQ(w.lastKind(), c.kind);
        }
        // Both places are checked, since a refusal that left a row without a file, or a file
        // without a row, would change the list at its next rebuild.
        EXPECT_EQ(list().size(), 1);
        EXPECT_EQ(QDir(dir()).entryList({QStringLiteral("*.prh.bin")}, QDir::Files),
                  QStringList{QStringLiteral("77_12.prh.bin")});

        // the date of a row: any six characters
        w.press(QStringLiteral("DATE"), 0, QStringLiteral("010324"));
        // The text is stored as typed, without dots, so the row shows 010324 where the invoice was
        // made with 01.03.24.
        EXPECT_EQ(list().value(0).section(QLatin1Char(';'), 4, 4), QStringLiteral("010324"));
        // Four characters are too few. The message is the one for a new invoice's bad date, but
        // here its kind is 0 and not 1.
        w.press(QStringLiteral("DATE"), 0, QStringLiteral("0103"));
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Неверный формат даты"));
        EXPECT_EQ(w.lastKind(), 0);
        // A new number for an existing row is held to the same rule as one for a new invoice, and
        // the row keeps 12.
        w.press(QStringLiteral("NOMER"), 0, QStringLiteral("..\\y"));
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Недопустимый номер накладной <..\\y>."));
        EXPECT_EQ(list().value(0).section(QLatin1Char(';'), 3, 3), QStringLiteral("12"));
    };
    EXPECT_EQ(run(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(wins.opened, QStringList{QStringLiteral("Приём товара/Накладные")});
    EXPECT_EQ(list(), QStringList{QStringLiteral("77;4600000000077;ООО Ромашка;12;010324;0")});
}

// A counterparty without a barcode is no answer to an empty input line.
TEST_F(KorvexPrh, AnEmptyLineFindsNoCounterparty)
{
    // The added row has a code and a name but a blank barcode, which a plain comparison would find
    // equal to an empty key.
    ASSERT_TRUE(fk.dobRec(dk.prhKgtFn, dk.prhKgtDsr->dfltRec));
    const int r = fk.getRowsOfFile(dk.prhKgtFn, false) - 1;
    ASSERT_TRUE(fk.setReprToFile(dk.prhKgtFn, r, QStringLiteral("код"), QStringLiteral("66")));
    ASSERT_TRUE(fk.setReprToFile(dk.prhKgtFn, r, QStringLiteral("наименование"), QStringLiteral("ООО Без штрихкода")));
    // The search returns 0 and sets the row when it finds something. Otherwise it returns 1 and
    // leaves the variable alone, which the -1 makes visible.
    int row = -1;
    EXPECT_EQ(dk.priemTovKgtFind(QString(), &row), 1);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(dk.priemTovKgtFind(QStringLiteral("66"), &row), 0);
    EXPECT_EQ(row, r);
    wins.scripts[QStringLiteral("Накладные")] = [this](ScriptTabWin& w) {
        // The answers are ready so that a wrong match would go through and add an invoice, instead
        // of being hidden by a cancelled question.
        answers = QStringList{QStringLiteral("5"), QStringLiteral("01.03.24")};
        // Two spaces count as an empty line: the message shows <> with nothing between the
        // brackets.
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("  "));
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Контрагент <> не найден"));
        EXPECT_TRUE(asked.isEmpty());
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(list().isEmpty());
}

TEST_F(KorvexPrh, TheGoodsWindowAddsLinesAndTakesQuantities)
{
    goodsFile(QStringLiteral("77_12.prh.bin"), {});
    // PRMTOV opens the goods window for row 0, so the second script plays while the first one is
    // still running.
    wins.scripts[QStringLiteral("Накладные")] = [](ScriptTabWin& w) { w.press(QStringLiteral("PRMTOV"), 0); };
    wins.scripts[QStringLiteral("Товары")] = [this](ScriptTabWin& w) {
        const QString goods = at("77_12.prh.bin");
        auto lines = [this, goods] { return rowList(goods); };
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("4600000000011"));
        // a key found only through the units of measure adds its goods
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("4600000000029"));
        // The second line mixes two sources: the code 12 of the goods, but the barcode that was
        // typed and the name of its unit, "Упак молока". A new line starts with quantity 0.000.
        EXPECT_EQ(lines(), (QStringList{QStringLiteral("11;4600000000011;Хлеб;0.000"),
                                        QStringLiteral("12;4600000000029;Упак молока;0.000")}));
        EXPECT_EQ(w.recNum, 1);
        EXPECT_TRUE(questions.isEmpty());

        // unknown keys: added on yes by their length, refused on no
        yes = {true, true, false};
        // Twenty digits are taken as a barcode and land in the second field, five digits as a code
        // in the first. The third unknown key meets the false in `yes` and adds nothing.
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("12345678901234567890"));
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("12345"));
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("99999"));
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Товар <99999> не найден"));
        EXPECT_EQ(questions.value(0), QStringLiteral("Приём товара по накладной.|Товар 12345678901234567890 не найден.\r\n"
                                                     "Добавить в список товаров?"));
        EXPECT_EQ(lines().mid(2), (QStringList{QStringLiteral(";12345678901234567890;;0.000"),
                                               QStringLiteral("12345;;;0.000")}));

        // a key already listed: no adds nothing, yes a second line
        questions.clear();
        yes = {false, true};
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("11"));
        // Even on no, the cursor goes to the line that already holds the key.
        EXPECT_EQ(w.recNum, 0);
        EXPECT_EQ(lines().size(), 4);
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("11"));
        // Two known goods, two unknown ones and this repeat make five lines. The repeat is the
        // last, row 4, which UDAL removes further down.
        EXPECT_EQ(lines().size(), 5);
        EXPECT_EQ(questions.value(0).section(QLatin1Char('|'), 1), QStringLiteral("Товар 11 уже есть.\r\nДобавить в список товаров?"));

        // A decimal comma is refused and the quantity stays as it was; the point in 1.5 is
        // accepted.
        w.press(QStringLiteral("KOLVO"), 0, QStringLiteral("1,5"));
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Ошибка ввода количества <1,5>."));
        w.press(QStringLiteral("KOLVO"), 0, QStringLiteral("1.5"));
        // Entering 1.5 and then 2 must leave 2.000. Adding them up would give 3.500.
        w.press(QStringLiteral("KOLVO"), 0, QStringLiteral("2"));
        EXPECT_EQ(lines().value(0), QStringLiteral("11;4600000000011;Хлеб;2.000")) << "replaced, not added";
        w.press(QStringLiteral("SETNAME"), 0, QStringLiteral("Батон"));
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Изменение имени товара не реализовано."));
        w.press(QStringLiteral("UDAL"), 4);
        EXPECT_EQ(lines().size(), 4);
    };
    EXPECT_EQ(run(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(wins.opened.value(1), QStringLiteral("Накл. № 12 от 01.03.24, ООО Ромашка"));
    // The invoice row has taken over the count of the goods window: five lines less the deleted
    // one.
    EXPECT_EQ(list(), QStringList{QStringLiteral("77;4600000000077;ООО Ромашка;12;01.03.24;4")});
}

TEST_F(KorvexPrh, DeletingOneOfTwoRowsKeepsTheSharedGoodsFile)
{
    goodsFile(QStringLiteral("77_12.prh.bin"), {QStringLiteral("11;;Хлеб;1")});
    wins.scripts[QStringLiteral("Накладные")] = [this](ScriptTabWin& w) {
        // The date is the one difference from the invoice already listed. The file name holds just
        // code and number, so both rows stand for 77_12.prh.bin.
        answers = QStringList{QStringLiteral("12"), QStringLiteral("02.03.24")};
        w.press(QStringLiteral("ENTER"), 0, QStringLiteral("77"));
        ASSERT_EQ(list().size(), 2);
        w.press(QStringLiteral("UDAL"), 1);
        EXPECT_TRUE(QFileInfo::exists(at("77_12.prh.bin"))) << "the other row still names it";
        // Adding the second row has not emptied the file it found, and deleting that row has not
        // touched its goods line.
        EXPECT_EQ(rowList(at("77_12.prh.bin")).size(), 1);
        // No other row names the file now, so it goes together with the last one.
        w.press(QStringLiteral("UDAL"), 0);
        EXPECT_FALSE(QFileInfo::exists(at("77_12.prh.bin")));
        EXPECT_TRUE(list().isEmpty());
    };
    EXPECT_EQ(run(), 0);
}

// A new number takes the goods file with it: after reopening one invoice
// of the new number with its goods remains. A number whose goods file is
// already there is refused, and the row stays as it was.
TEST_F(KorvexPrh, RenumberingAnInvoiceKeepsItsGoods)
{
    goodsFile(QStringLiteral("77_12.prh.bin"), {QStringLiteral("11;;Хлеб;2"), QStringLiteral("12;;Молоко;1")});
    goodsFile(QStringLiteral("77_14.prh.bin"), {QStringLiteral("11;;Хлеб;5")});
    const struct {
        const char *nom;
        const char *msg; // empty: taken
        const char *shown;
    } cases[] = {{"13", "", "13"}, {"14", "Накладная 14 уже есть: номер не изменён.", "13"}};
    wins.scripts[QStringLiteral("Накладные")] = [&](ScriptTabWin& w) {
        // The keys below act on row 0, so it is first made sure that this is invoice 12 and not
        // 14.
        ASSERT_EQ(list().value(0), QStringLiteral("77;4600000000077;ООО Ромашка;12;01.03.24;2"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.nom);
            w.press(QStringLiteral("NOMER"), 0, QString::fromLatin1(c.nom));
            // An empty `msg` is tested by its first character. The text is compared at its end,
            // since something may stand in front of it.
            if (*c.msg) {
                EXPECT_TRUE(w.lastMsg().endsWith(QString::fromUtf8(c.msg))) << w.lastMsg().toStdString();
            }
            EXPECT_EQ(list().value(0).section(QLatin1Char(';'), 3, 3), QString::fromLatin1(c.shown));
        }
    };
    EXPECT_EQ(run(), 0) << dk.getLastMsg().toStdString();
    // Exactly two files may remain: 77_12 has become 77_13, and the refused change to 14 has left
    // both files in place.
    EXPECT_EQ(QDir(dir()).entryList({QStringLiteral("*.prh.bin")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("77_13.prh.bin"), QStringLiteral("77_14.prh.bin")}));
    // reopened: the list rebuilt from the goods files
    EXPECT_EQ(dk.priemTovCreNakl(), 0);
    // The date is still 01.03.24 although the rebuild reads it from the file time, so the new
    // number has not renewed that time.
    EXPECT_EQ(list(), (QStringList{QStringLiteral("77;4600000000077;ООО Ромашка;13;01.03.24;2"),
                                   QStringLiteral("77;4600000000077;ООО Ромашка;14;01.03.24;1")}));
    EXPECT_EQ(rowList(at("77_13.prh.bin")).value(1).section(QLatin1Char(';'), 2, 2), QStringLiteral("Молоко"));
    EXPECT_EQ(rowList(at("77_14.prh.bin")).size(), 1) << "the other invoice's goods are untouched";
}

// An invoice whose unload file of its number holds its very bytes went (or
// may have gone) to the back office: a new number would send it twice, and
// it is refused. Another invoice's file of that name does not stop it.
TEST_F(KorvexPrh, AnInvoiceUnloadedUnderItsNumberKeepsIt)
{
    // These bytes are the unload of the goods written in the loop below, for counterparty 77 and
    // the desk number set in SetUp. A change to one of them needs a new expected file, or the
    // first two cases stop matching.
    const QByteArray mine = readBytes(korvexCase(QStringLiteral("../korvex_prh/01-77-12.prh")));
    ASSERT_FALSE(mine.isEmpty());
    const struct {
        const char *file;
        QByteArray bytes;
        const char *msg; // empty: taken
    } cases[] = {
        {"01-77-12.prh", mine, "Накладная 12 уже выгружена (файл <01-77-12.prh>): номер не изменён."},
        {"01-77-12.pro", mine, "Накладная 12 уже выгружена (файл <01-77-12.pro>): номер не изменён."},
        {"01-77-12.prh", "77;4600000000077;ООО Ромашка;12;01.02.24;\r\n11;;Хлеб;9.000;\r\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The unload file of the case before would decide the next one, so it is removed. A
        // pattern has to match the whole name, so *.prh leaves goods files such as 77_12.prh.bin
        // alone.
        for (const QString &f : QDir(dir()).entryList({QStringLiteral("*.prh"), QStringLiteral("*.pro")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(at(f)));
        goodsFile(QStringLiteral("77_12.prh.bin"),
                  {QStringLiteral("11;4600000000011;Хлеб;2"), QStringLiteral(";12345678901234567890;;1.5")});
        ASSERT_TRUE(writeBytes(at(QString::fromLatin1(c.file)), c.bytes));
        QString msg;
        // The script holds this round's `msg` by reference. It is replaced in each round and must
        // not be played after the round has ended.
        wins.scripts[QStringLiteral("Накладные")] = [&](ScriptTabWin &w) {
            w.press(QStringLiteral("NOMER"), 0, QStringLiteral("13"));
            msg = w.msgs.isEmpty() ? QString() : w.lastMsg();
        };
        EXPECT_EQ(run(), 0) << dk.getLastMsg().toStdString();
        EXPECT_EQ(msg.toStdString(), std::string(c.msg));
        // A refused change keeps number 12 in the row and in the goods file's name; an accepted
        // one moves both to 13.
        const QString nom = *c.msg ? QStringLiteral("12") : QStringLiteral("13");
        EXPECT_EQ(list().value(0).section(QLatin1Char(';'), 3, 3), nom);
        EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("77_%1.prh.bin").arg(nom))));
        EXPECT_EQ(readBytes(at(QString::fromLatin1(c.file))), c.bytes) << "the unload file is untouched";
    }
}

TEST_F(KorvexPrh, AnUnloadToTheFolderLeavesTheFileForTheBackOffice)
{
    goodsFile(QStringLiteral("77_12.prh.bin"),
              {QStringLiteral("11;4600000000011;Хлеб;2"), QStringLiteral(";12345678901234567890;;1.5")});
    goodsFile(QStringLiteral("55_1.prh.bin"), {});
    wins.scripts[QStringLiteral("Накладные")] = [this](ScriptTabWin& w) {
        // Invoice 55 stands first, and the row numbers of the two VIGRUZ keys depend on it: row 0
        // has no goods, row 1 has two lines.
        ASSERT_EQ(list().value(0).left(2), QStringLiteral("55"));
        w.press(QStringLiteral("VIGRUZ"), 0);
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Товарная часть накладной не заполнена"));
        EXPECT_EQ(w.lastKind(), 1);
        EXPECT_EQ(list().size(), 2);
        w.press(QStringLiteral("VIGRUZ"), 1);
        // The one message is still the refusal of the empty invoice, so the second unload has
        // added none.
        EXPECT_EQ(w.msgs.size(), 1) << w.lastMsg().toStdString();
        EXPECT_EQ(list().size(), 1);
    };
    EXPECT_EQ(run(), 0);
    // In the folder mode the .prh itself stays as the result. Neither the working name ending in
    // .part nor a .pro, which the FTP unload leaves, may be there.
    EXPECT_EQ(readBytes(at("01-77-12.prh")), readBytes(korvexCase(QStringLiteral("../korvex_prh/01-77-12.prh"))));
    EXPECT_FALSE(QFileInfo::exists(at("77_12.prh.bin")));
    EXPECT_FALSE(QFileInfo::exists(at("01-77-12.prh.part")));
    EXPECT_FALSE(QFileInfo::exists(at("01-77-12.pro")));

    // "VIGRUZ" in the goods window closes it and unloads the invoice
    goodsFile(QStringLiteral("55_1.prh.bin"), {QStringLiteral("12;;Молоко;3")});
    wins.scripts[QStringLiteral("Накладные")] = [](ScriptTabWin& w) { w.press(QStringLiteral("PRMTOV"), 0); };
    wins.scripts[QStringLiteral("Товары")] = [](ScriptTabWin& w) {
        w.press(QStringLiteral("VIGRUZ"), 0);
        // The goods window is told to close by a VIHOD key sent to itself, and the unload itself
        // shows in the file checked after run().
        EXPECT_EQ(w.sent, QStringList{QStringLiteral("VIHOD")});
    };
    EXPECT_EQ(run(), 0);
    // The file is in code page 1251: one line for the invoice, then one for each of its goods,
    // quantities with three decimals and lines ended by CR LF.
    EXPECT_EQ(fromCp1251(readBytes(at("01-55-1.prh"))),
              QStringLiteral("55;4600000000055;ИП Сидоров;1;01.03.24;\r\n12;;Молоко;3.000;\r\n"));
    EXPECT_TRUE(list().isEmpty());

    // a second invoice of that name while the first still waits: kept
    goodsFile(QStringLiteral("55_1.prh.bin"), {QStringLiteral("11;;Хлеб;1")});
    wins.scripts[QStringLiteral("Накладные")] = [](ScriptTabWin& w) {
        w.press(QStringLiteral("VIGRUZ"), 0);
        EXPECT_EQ(w.lastMsg(), QStringLiteral("Выгрузка товаров: в папке обмена другой файл <01-55-1.prh>."));
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(list().size(), 1);
    // The waiting file holds milk and the new invoice bread, so finding "Молоко" shows that the
    // first was not overwritten.
    EXPECT_TRUE(fromCp1251(readBytes(at("01-55-1.prh"))).contains(QStringLiteral("Молоко")));
}

TEST_F(KorvexPrh, AWindowThatDoesNotOpenIsReported)
{
    // Code 7 is shown in the message, while 1 gives the general text without a number.
    wins.failCode = 7;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Ошибка открытия окна 7"));
    wins.failCode = 1;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Ошибки открытия окна"));
}

} // namespace

#include "common/NetObmen.h"
#include "net/Obmen.h"
#include "net/FtpServerProc.h"

namespace {

// The unload over FTP against a server on the loopback.
class KorvexPrhFtp : public KorvexPrh
{
protected:
    void SetUp() override
    {
        KorvexPrh::SetUp();
        if (HasFatalFailure())
            return;
        static bool loaded = false;
        // The flag is static, so the table description is parsed once for the tests of one
        // process. It is raised after the parse has succeeded, so a failed one is tried again.
        if (!loaded) {
            QFile f(QStringLiteral(":/data/tab/kobmen.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        sa.setKeshFileAttr();
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("priem")));
        // The global pointer is lent to this fixture's own transport and returned in TearDown,
        // before that member is destroyed.
        savedObmen = obmen;
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        startServer(QString());
        dk.prhUnldType = QStringLiteral("FTP");
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
        // The same goods as in the expected file 01-77-12.prh, which golden() reads. The uploaded
        // bytes are compared with it whole.
        goodsFile(QStringLiteral("77_12.prh.bin"),
                  {QStringLiteral("11;4600000000011;Хлеб;2"), QStringLiteral(";12345678901234567890;;1.5")});
        wins.scripts[QStringLiteral("Накладные")] = [this](ScriptTabWin& w) {
            w.press(QStringLiteral("VIGRUZ"), 0);
            // The message and its kind are copied while the window is open, for checks after
            // run(). An empty `shown` means the unload had nothing to report.
            kind = w.lastKind();
            shown = w.lastMsg();
        };
    }
    void TearDown() override
    {
        obmen = savedObmen;
        KorvexPrh::TearDown();
    }
    void startServer(const QString& perm)
    {
        // The server is started anew for other permissions or replies. Its port is then written
        // into the settings below, so a restart has to go through this method.
        server.kill();
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"), perm))
            << server.error.toStdString();
        const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
        // One attempt with a one-second limit keeps the test with a stopped server short.
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("попыток установки связи"), QStringLiteral("1")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:01")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        transport.resetTab(QStringLiteral("Параметры FTP"));
        transport.slFtpAbort(QStringLiteral("test"));
    }
    QString onServer(const char* name) const { return root.path() + QStringLiteral("/priem/") + QString::fromLatin1(name); }
    QByteArray golden() const { return readBytes(korvexCase(QStringLiteral("../korvex_prh/01-77-12.prh"))); }
    // The invoice is still there to be sent again.
    void expectKept()
    {
        EXPECT_EQ(list().size(), 1);
        EXPECT_EQ(rowList(at("77_12.prh.bin")).size(), 2);
        EXPECT_FALSE(QFileInfo::exists(at("01-77-12.pro")));
        // A slot still held under the unload's name would turn away the next exchange as busy, and
        // the promised second try with it.
        EXPECT_FALSE(ftpNetObmenFl && ftpNetObmenName == QStringLiteral("DusKorvex::ftpPriemTovUnld"));
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the server
    // that works in it.
    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    Obmen* savedObmen = nullptr;
    QStringList labels;
    int kind = -1;
    QString shown;
};

TEST_F(KorvexPrhFtp, AnInvoiceIsUploadedWholeAndKeptAsUnloaded)
{
    // A .pro of the same name from an earlier unload must not stop the new one; it is replaced.
    ASSERT_TRUE(writeBytes(at("01-77-12.pro"), "an earlier unload"));
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_EQ(readBytes(onServer("01-77-12.prh")), golden());
    EXPECT_FALSE(QFileInfo::exists(onServer("01-77-12.prh.part")));
    // After an upload the local copy is named .pro, not .prh. It is then no longer waiting to be
    // sent, and the start-up may remove it once it is old enough.
    EXPECT_EQ(readBytes(at("01-77-12.pro")), golden());
    EXPECT_FALSE(QFileInfo::exists(at("01-77-12.prh")));
    EXPECT_FALSE(QFileInfo::exists(at("77_12.prh.bin")));
    EXPECT_TRUE(list().isEmpty());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:FTP.ВТ"), QStringLiteral("-Vrx:FTP.ВТ")}));
    EXPECT_FALSE(ftpNetObmenFl);
}

TEST_F(KorvexPrhFtp, TheSameFileOnTheServerCountsAsSentAnotherIsLeftAlone)
{
    // The name on the server is taken by other contents. Overwriting would lose that invoice, so
    // the unload fails with kind 1 and both sides stay as they were.
    ASSERT_TRUE(writeBytes(onServer("01-77-12.prh"), "77;другая накладная;\r\n"));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown, QStringLiteral("Выгрузка товаров: на сервере другой файл <01-77-12.prh>."));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(readBytes(onServer("01-77-12.prh")), QByteArray("77;другая накладная;\r\n"));
    expectKept();

    // The very same bytes under that name mean the invoice has already arrived. This is told with
    // kind 0, and the invoice leaves the list as after a normal upload.
    ASSERT_TRUE(writeBytes(onServer("01-77-12.prh"), golden()));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown, QStringLiteral("Выгрузка товаров: файл уже был выгружен <01-77-12.prh>."));
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(list().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at("77_12.prh.bin")));
    EXPECT_EQ(readBytes(at("01-77-12.pro")), golden());
}

// A server that refuses LIST of a name it lacks with 450 instead of an
// empty listing: the invoice is not on it and goes up.
TEST_F(KorvexPrhFtp, AServerRefusingTheListingOfAMissingNameGetsTheInvoice)
{
    // SetUp has already started a server, so the reply is set first and the server then started
    // again with it.
    server.listMissingReply = QStringLiteral("450");
    startServer(QString());
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_EQ(readBytes(onServer("01-77-12.prh")), golden());
    EXPECT_TRUE(list().isEmpty());
}

TEST_F(KorvexPrhFtp, AFailedUploadKeepsTheInvoiceForTheNextTry)
{
    // The one FTP slot is taken under another name. The unload must give up before it begins,
    // hence no labels, and the slot is released under the name that took it.
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("другой обмен")));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown, QStringLiteral("Выгрузка товаров: идёт обмен по ФТП. Повторите позже."));
    EXPECT_TRUE(labels.isEmpty());
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("другой обмен")));
    expectKept();

    // the file reaches the server but cannot take its name
    startServer(QStringLiteral("elradmw"));
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Выгрузка товаров: ошибка записи файла <%1>.").arg(at("77_12.prh.bin"))))
        << shown.toStdString();
    // The folder on the server must be empty: the upload's working file has to be gone as well,
    // not just the final name.
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/priem")).entryList(QDir::Files), QStringList())
        << "no file and no half file under the server's name";
    expectKept();

    server.kill();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Выгрузка товаров: ошибк."))) << shown.toStdString();
    expectKept();

    // The same invoice, untouched by three failures, now goes up whole, over a server with a new
    // port.
    startServer(QString());
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_EQ(readBytes(onServer("01-77-12.prh")), golden());
    EXPECT_TRUE(list().isEmpty());
}

} // namespace


// The invoice folder of the exchange folder made hostile: the start-up's
// list, the clean-up of old unloads and the list rebuilt from the goods files
// reach nothing outside (a link at the list's name is never emptied).
TEST_F(KorvexPrh, HostileInvoiceFolder)
{
    // This setting is global and is cleared again after the check, so that later tests do not run
    // with this folder.
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    z7test::HostileFolder h({sobmPath}, outside.path());
    z7test::HostileFolder::Op op{QStringLiteral("приём товара по накладной: список накладных"),
             [&] {
                 // The preparation builds the whole state again, folder included, so that it does
                 // not depend on what an earlier run left.
                 QDir().mkpath(dir());
                 goodsFile(QStringLiteral("77_12.prh.bin"), {QStringLiteral("11;4600000000011;Хлеб;2")});
                 writeBytes(at("old.pro"), "x");
                 QFile f(at("old.pro"));
                 if (f.open(QIODevice::ReadWrite))
                     static_cast<void>(f.setFileTime(QDateTime::currentDateTime().addDays(-9),
                                                     QFileDevice::FileModificationTime)); // judged by the run
             },
             [&] {
                 // The start-up comes first, with false as its success, and must remove the
                 // nine-day-old .pro. The rebuild then has to list the one goods file.
                 return !dk.priemTovRptInit() && dk.priemTovCreNakl() == 0 && list().size() == 1
                        && !QFileInfo::exists(at("old.pro"));
             }};
    // the goods files and the list are tables of the exchange folder: the
    // table cache logs why it refused one, the list's message names it
    op.bound = ForeignLimit::kTable;
    op.reads = QStringList{QStringLiteral("priem/*.bin")};
    op.told = [&] { return dk.getMsgText(); };
    op.toldInLog = true;
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    // Without this check the test could pass by not reaching the list at all: the list's file must
    // be among those that were made hostile.
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:priem/dusvrx_priemtovnakl.bin"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
