// Goods entry at the desk: typed and scanned codes become goods lines of the
// open receipt, with the search order, stock, sale time, sum limit, free
// price, department, corrections of the current line, tare and grouping.

#include "ScriptFr.h"
#include "TovDeskTest.h"

#include "common/MoneyArith.h"
#include "directories/SpravWgtBar.h"
#include "discount/SkNo.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

#include <QDebug>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <QWidget>

namespace {

using namespace z7test;

// The fixture adds nothing to TovDeskTest and only gives the suite its own name. GoogleTest builds
// a fresh fixture object for each test, so goods, options and receipts are set up again in every
// body.
class TellorTovTest : public TovDeskTest
{
};

TEST_F(TellorTovTest, SumsOfATypedQuantity)
{
    // A goods row is code, barcode, name, price, and optionally department, stock, and start and
    // end of the sale time. The price of 5000000.00 is chosen for the limit: one piece makes
    // 500000000 and passes, two make 1000000000 and are refused.
    setGoods({{"1", "", "Гвозди", "1.01"}, {"2", "", "Шурупы", "0.99"}, {"3", "", "Станок", "5000000.00"}});
    const struct {
        const char *keys;
        int kolvo, summa;
        const char *error;
    } cases[] = {
        {"0.5 UMNOG 1 TOVAR", 500, 51, ""},
        {"0.335 UMNOG 2 TOVAR", 335, 33, ""},
        {"1 TOVAR", 1000, 101, ""},
        {"2 UMNOG 3 TOVAR", 0, 0, "Регистрация товара / Сумма превышает максимально допустимую."},
        {"1 UMNOG 3 TOVAR", 1000, 500000000, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        newReceipt();
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(err(), QString::fromUtf8(c.error));
        const QList<Line> l = lines_();
        // An empty error text marks a sale that must succeed. A refused first line must also leave
        // the receipt unopened, hence chekStat 0.
        if (*c.error) {
            EXPECT_TRUE(l.isEmpty());
            EXPECT_EQ(desk->chekStat, 0);
            continue;
        }
        // ASSERT rather than EXPECT, because l[0] below would index an empty list if nothing had
        // been sold.
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].kolvo, c.kolvo);
        EXPECT_EQ(l[0].summa, c.summa);
        EXPECT_EQ(desk->chekStat, 1);
        EXPECT_EQ(desk->chekTip, 2);
    }
}

TEST_F(TellorTovTest, SearchOrdersAndSameBarcode)
{
    // Codes 11 and 12 share one barcode on purpose, for the scan at the end of the test.
    setGoods({{"10", "4600000000017", "Молоко", "62.50"}, {"11", "4600000000024", "Кефир", "70.00"},
              {"12", "4600000000024", "Кефир 2", "71.00"}});
    // The order is a list of keys separated by semicolons, and only the named keys are searched:
    // with "код" alone a barcode is not found. An unknown word matches nothing, not even the plain
    // code 10. An empty name means that the search must fail.
    const struct {
        const char *order;
        const char *code;
        const char *name;
    } cases[] = {
        {"код;штрихкод", "4600000000017", "Молоко"},
        {"код", "4600000000017", ""},
        {"штрихкод;код", "10", "Молоко"},
        {"неизвестно", "10", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        newReceipt();
        desk->poiskTovKey = QString::fromUtf8(c.order);
        desk->vvTovCode = c.code;
        desk->vvKolvo = 0;
        // koHandle returns 0 for the failed searches as well, so the return value does not tell a
        // sale from a refusal. The outcome has to be read from err(), lastErrCode and the lines.
        ASSERT_EQ(desk->koHandle(QStringLiteral("TOV")), 0);
        const QList<Line> l = lines_();
        if (*c.name) {
            ASSERT_EQ(l.size(), 1);
            EXPECT_EQ(l[0].name, QString::fromUtf8(c.name));
        } else {
            EXPECT_TRUE(l.isEmpty());
            EXPECT_EQ(err(), QStringLiteral("Поиск товара / Товар <%1> не найден").arg(QString::fromUtf8(c.code)));
            EXPECT_EQ(desk->lastErrCode, 2);
        }
    }
    // Two goods under one barcode, "разные цены" "-": the first is sold.
    newReceipt();
    scan("4600000000024");
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].name, QStringLiteral("Кефир"));
    EXPECT_EQ(lines_()[0].summa, 7000);
}

TEST_F(TellorTovTest, UnknownCodeLeavesTheReceipt)
{
    setGoods({{"10", "4600000000017", "Молоко", "62.50"}});
    scan("4600000000017");
    ASSERT_EQ(lines_().size(), 1);
    // The receipt's whole contents are kept and compared after the failed search, so a stray
    // record or changed field would show even if the list of goods lines looked the same.
    const QByteArray before = desk->pjcc->getChek();
    type(QStringLiteral("999 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Поиск товара / Товар <999> не найден"));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(desk->lastErrCode, 2);
    ASSERT_NE(desk->errWin.message, nullptr);
    // The window puts a line break between title and text, where err() gives the same two parts
    // joined by " / ".
    EXPECT_EQ(desk->errWin.message->text().toStdString(), "Поиск товара\r\nТовар <999> не найден");
}

// The stock is 5 and is checked against what the receipt already holds, not against the new entry
// alone. 3 is accepted, 3 more would make 6 and is refused, 2 more makes exactly 5 and is
// accepted.
TEST_F(TellorTovTest, StockAndMerging)
{
    setGoods({{"10", "", "Сыр", "100.00", "1", "5"}});
    // Both options matter: the first turns stock keeping on, the second forbids selling into a
    // negative stock.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOst, 0, QStringLiteral("учёт остатков"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnOst, 0, QStringLiteral("продажа при отриц. остатке"), QStringLiteral("-")));
    type(QStringLiteral("3 UMNOG 10 TOVAR"));
    ASSERT_EQ(err(), QString());
    type(QStringLiteral("3 UMNOG 10 TOVAR"));
    // The low-stock window shows what is left after the receipt's 3.
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Мало товара."));
    ASSERT_TRUE(desk->ostOstatok);
    EXPECT_EQ(desk->ostOstatok->text().toStdString(), "2.000");
    EXPECT_EQ(desk->ostNazv->text().toStdString(), "Сыр");
    EXPECT_FALSE(desk->ostWin.widget->isHidden());
    // The low-stock window is closed before going on. The refused entry must have left the line at
    // its earlier 3.000.
    desk->ostZakr();
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 3000);
    reset();
    type(QStringLiteral("2 UMNOG 10 TOVAR"));
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 5000);
    // The line's quantity beyond the stock is refused too.
    desk->vvKolvo = 6000;
    // KOLLASTTOV takes vvKolvo as the line's new total, so 6.000 is compared with the stock of 5
    // and the line keeps 5.000.
    ASSERT_EQ(desk->koHandle(QStringLiteral("KOLLASTTOV")), 0);
    EXPECT_EQ(desk->lastErrText.toStdString(), "Мало товара.");
    EXPECT_EQ(lines_()[0].kolvo, 5000);
}

TEST_F(TellorTovTest, SaleWindowGoesByTheReceiptStart)
{
    withSaleWindow();
    // Goods 20 have a window that runs over midnight, 22:00 to 06:00, so the end is smaller than
    // the start and a plain "start <= now <= end" test would reject every hour. Goods 21 have an
    // ordinary day window.
    setGoods({{"20", "", "Пиво", "80.00", "1", "0", "22:00", "06:00"}, {"21", "", "Вино", "500.00", "1", "0", "08:00", "22:00"}});
    const struct {
        const char *at;
        const char *code;
        bool sold;
    } cases[] = {{"23:30", "20", true}, {"05:00", "20", true}, {"12:00", "20", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        newReceipt();
        // The clock is set before the goods are typed, since this entry starts the receipt and its
        // start time decides whether the goods may be sold.
        clockNow = QDateTime(QDate(2026, 12, 17), QTime::fromString(QString::fromLatin1(c.at), QStringLiteral("hh:mm")));
        type(QStringLiteral("20 TOVAR"));
        EXPECT_EQ(lines_().size(), c.sold ? 1 : 0);
        if (!c.sold) {
            EXPECT_EQ(err(), QStringLiteral("Продажа. / Время продажи товара Пиво истекло."));
            EXPECT_EQ(desk->chekStat, 0);
        }
    }
    // Refused in an open receipt: the attempt stays in it as "VREMPRODERR"
    // with the receipt's start and the attempt's time.
    newReceipt();
    // Goods 21 open the receipt at 12:00, inside their window. The attempt with goods 20 follows
    // at 12:07, so the two times in the record can be told apart.
    clockNow = QDateTime(QDate(2026, 12, 17), QTime(12, 0));
    type(QStringLiteral("21 TOVAR"));
    clockNow = QDateTime(QDate(2026, 12, 17), QTime(12, 7));
    type(QStringLiteral("20 TOVAR"));
    EXPECT_EQ(err().toStdString(), "Продажа. / Время продажи товара Пиво истекло.");
    // The refused attempt is the last record of the receipt. Times are stored as hours x 100 +
    // minutes, so 12:00 is 1200 in tovSkdTip and 12:07 is 1207 in tovSkdProc. These fields have
    // this meaning in a VREMPRODERR record; in a goods line tovSkdTip is not a time.
    QByteArray last = desk->pjcc->getRec(desk->pjcc->getRecCount() - 1);
    EXPECT_EQ(j().getOper(&last), j().getKop(QStringLiteral("VREMPRODERR")));
    EXPECT_EQ(TabDsr::intFromRec(&last, j().tovSkdTip), 1200);
    EXPECT_EQ(TabDsr::intFromRec(&last, j().tovSkdProc), 1207);
    // The VREMPRODERR record must not count as a goods line: only goods 21 are listed.
    EXPECT_EQ(lines_().size(), 1);
    // A receipt started 21:59 still sells the day goods after 22:00.
    newReceipt();
    clockNow = QDateTime(QDate(2026, 12, 17), QTime(21, 59));
    type(QStringLiteral("21 TOVAR"));
    clockNow = QDateTime(QDate(2026, 12, 17), QTime(22, 5));
    type(QStringLiteral("2 UMNOG 21 TOVAR"));
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 3000);
    // Merged at the goods' own price.
    EXPECT_EQ(lines_()[0].summa, 150000);
    // tovReport() is run before itog is read, so the total checked is the one worked out from the
    // merged line: 3 x 500.00 = 150000.
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 150000);
}

// A typed sum does not overwrite the line's sum of 2 x 50.00 = 10000. The difference is kept
// beside it as a positive amount, and the operation type gives its direction: 9000 makes a
// discount (SKDTOV) of 1000, 11000 a surcharge (NBKTOV) of 1000, and 10000 leaves no correction.
TEST_F(TellorTovTest, SumCorrectionOfTheCurrentLine)
{
    setGoods({{"30", "", "Чай", "50.00"}, {"31", "", "Кофе", "7.00"}});
    const struct {
        int summa;
        const char *tip;
        int skd;
    } cases[] = {{9000, "SKDTOV", 1000}, {11000, "NBKTOV", 1000}, {10000, "", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summa);
        newReceipt();
        type(QStringLiteral("2 UMNOG 30 TOVAR"));
        ASSERT_EQ(err(), QString());
        desk->vvKolvo = 7000;  // the last quantity typed belongs elsewhere
        desk->vvSumma = c.summa;
        ASSERT_EQ(desk->koHandle(QStringLiteral("KOKORRSUM")), 0);
        EXPECT_EQ(err(), QString());
        const QList<Line> l = lines_();
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].summa, 10000);
        // An empty tip stands for no correction, which the line shows as type 0.
        EXPECT_EQ(l[0].skdTip, *c.tip ? j().getKop(QString::fromLatin1(c.tip)) : 0);
        EXPECT_EQ(l[0].skdSumma, c.skd);
    }
}

// Entry leaves four separate lines here, even for the two neighbouring entries of goods 40.
// grupChek() then joins equal goods wherever they stand: 1 + 1 + 2 = 4.000 for 80.00.
TEST_F(TellorTovTest, GroupingEqualLines)
{
    setGoods({{"40", "", "Булка", "20.00"}, {"41", "", "Сок", "90.00"}});
    byQuantity(false);
    type(QStringLiteral("40 TOVAR"));
    type(QStringLiteral("41 TOVAR"));
    type(QStringLiteral("40 TOVAR"));
    type(QStringLiteral("2 UMNOG 40 TOVAR"));
    ASSERT_EQ(lines_().size(), 4);
    EXPECT_TRUE(desk->grupChek());
    const QList<Line> l = lines_();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].kolvo, 4000);
    EXPECT_EQ(l[0].summa, 8000);
    // The joined line takes the place of the first of its entries, so goods 41 come second.
    EXPECT_EQ(l[1].name, QStringLiteral("Сок"));
    // The result tells whether anything was joined; a second run finds no equal lines and returns
    // false.
    EXPECT_FALSE(desk->grupChek());
}

TEST_F(TellorTovTest, FreePriceAndDepartment)
{
    setGoods({{"50", "", "Без цены", "0.00"}, {"51", "", "Без отдела", "10.00", "0"}});
    // The limit is 500.00, so 60000 hundredths is refused without writing a line and 40000 is sold
    // as typed.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("макс. сумма по открытой цене"), QStringLiteral("500.00")));
    desk->vvSumma = 60000;
    ASSERT_EQ(desk->koHandle(QStringLiteral("CENA")), 0);
    EXPECT_EQ(err(), QStringLiteral("Открытая цена / Сумма превышает максимальную."));
    EXPECT_TRUE(lines_().isEmpty());
    reset();
    desk->vvSumma = 40000;
    ASSERT_EQ(desk->koHandle(QStringLiteral("CENA")), 0);
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].summa, 40000);

    // One option value refuses the goods and the other lets them through. Goods 50 lack only a
    // price, and goods 51 have a price but department 0, so the error text shows which of the two
    // checks stopped the sale.
    const struct {
        const char *option;
        const char *value;
        const char *code;
        const char *error;
    } modes[] = {
        {"нулевая цена товара", "запрет операции", "50", "Регистрация товара / Нулевая цена товара"},
        {"нулевая цена товара", "выполнение операции", "50", ""},
        {"нулевой отдел товара", "выполнение операции", "51", ""},
        {"нулевой отдел товара", "запрет операции", "51", "Нулевой отдел товара запрещён. / Выполнение операции невозможно"},
    };
    for (const auto &c : modes) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        newReceipt();
        opt(QString::fromUtf8(c.option), QString::fromUtf8(c.value));
        type(QString::fromLatin1(c.code) + QStringLiteral(" TOVAR"));
        EXPECT_EQ(err(), QString::fromUtf8(c.error));
        EXPECT_EQ(lines_().size(), *c.error ? 0 : 1);
    }
}

// MINTARTOV uses vvKolvo as the tare and sells the scale's weight less that tare: 1.500 - 0.200 =
// 1.300, which at 100.00 makes 13000.
TEST_F(TellorTovTest, TareAndQuantityOfTheLine)
{
    setGoods({{"60", "", "Яблоки", "100.00"}, {"61", "", "Груши", "50.00"}});
    scale.ves = 1500;
    type(QStringLiteral("0.2 UMNOG"));
    desk->vvKolvo = 200;
    desk->vvTovCode = "60";
    ASSERT_EQ(desk->koHandle(QStringLiteral("MINTARTOV")), 0);
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 1300);
    EXPECT_EQ(lines_()[0].summa, 13000);
    // No weight above the tare sells nothing: the typed tare is no quantity.
    const struct {
        int ves;
        const char *error;
    } refused[] = {
        {1500, "Весы / Вес тары не меньше веса товара."},
        {-1, "Весы / Нет связи с весами"},
        {10000000, "Весы / Слишком большой вес"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.ves);
        newReceipt();
        scale.ves = c.ves;
        desk->vvKolvo = 1500;
        desk->vvTovCode = "60";
        ASSERT_EQ(desk->koHandle(QStringLiteral("MINTARTOV")), 0);
        EXPECT_EQ(err(), QString::fromUtf8(c.error));
        EXPECT_TRUE(lines_().isEmpty());
    }
    // The quantity of the current line.
    newReceipt();
    type(QStringLiteral("60 TOVAR"));
    // The typed 3.000 replaces the line's 1.000 instead of being added to it, so the sum becomes
    // 30000.
    desk->vvKolvo = 3000;
    ASSERT_EQ(desk->koHandle(QStringLiteral("KOLLASTTOV")), 0);
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 3000);
    EXPECT_EQ(lines_()[0].summa, 30000);
    // LASTTOV adds one more unit of the line's goods, from 3.000 to 4.000.
    ASSERT_EQ(desk->koHandle(QStringLiteral("LASTTOV")), 0);
    EXPECT_EQ(lines_()[0].kolvo, 4000);

    // Keys pressed while the scale weighs are not taken: the tared goods
    // alone are sold.
    newReceipt();
    scale.ves = 1500;
    // The callback types a complete sale of goods 61 while the weight is being read. If those keys
    // were accepted, a second line would appear or the tare and code already entered could be
    // overwritten.
    scale.during = [this]() { type(QStringLiteral("61 TOVAR")); };
    desk->vvKolvo = 200;
    desk->vvTovCode = "60";
    ASSERT_EQ(desk->koHandle(QStringLiteral("MINTARTOV")), 0);
    scale.during = nullptr;
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].name, QStringLiteral("Яблоки"));
    EXPECT_EQ(lines_()[0].kolvo, 1300);
    // The desk drops what comes right after a wait; that moment passes.
    QThread::msleep(200);
}

// The receipt file is read back by a second, independent JrnCurCh while the receipt is still open,
// which is what recovery after a break depends on.
TEST_F(TellorTovTest, TheOpenReceiptSurvivesInItsFile)
{
    setGoods({{"70", "", "Соль", "15.00"}});
    type(QStringLiteral("70 TOVAR"));
    type(QStringLiteral("2 UMNOG 70 TOVAR"));
    ASSERT_EQ(err(), QString());
    // The store is declared before the journal that receives its address, so it is destroyed after
    // it.
    JCCRepr store;
    JrnCurCh again;
    ASSERT_TRUE(again.init(m.model.recLen, 1000, &store, QStringLiteral("again"), 0));
    ASSERT_TRUE(again.load(work.path() + QStringLiteral("/dat/curchek.jrn")));
    EXPECT_EQ(again.getChek(), desk->pjcc->getChek());
    // The counter is needed because the quantity check in the loop would pass unnoticed if no
    // goods record were found. One record of 3.000 shows that the second entry changed the saved
    // line and did not append another.
    int tov = 0;
    for (int i = 0; i < again.getRecCount(); ++i) {
        QByteArray x = again.getRec(i);
        if (j().getOper(&x) == j().kopTOV) {
            ++tov;
            EXPECT_EQ(TabDsr::intFromRec(&x, j().tovKolvo), 3000);
        }
    }
    EXPECT_EQ(tov, 1);
}

TEST_F(TellorTovTest, WeightBarcodes)
{
    const QString descr = work.path() + QStringLiteral("/kbarcard.xml");
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/tab/kbarcard.xml"), descr));
    // The table description has to be parsed before getBinTabDsr can look the table up by name and
    // before the field pointers below can be filled.
    QFile in(descr);
    ASSERT_EQ(tabDsr->xmlFileParser(&in), 0);
    SpravWgtBar wb;
    wb.wtbDsr = tabDsr->getBinTabDsr(QStringLiteral("Штрихкоды и карты"));
    ASSERT_NE(wb.wtbDsr, nullptr);
    const auto f = [&wb](const char *n) { return TabDsr::getTabFld(wb.wtbDsr, QString::fromUtf8(n)); };
    wb.fldDlina = f("длина");
    wb.fldPref = f("префикс");
    wb.fldRaskl = f("раскладка");
    wb.fldDop = f("доп.параметр");
    wb.fldKart = f("картридер");
    wb.fldScan = f("сканер");
    wb.fldKlav = f("клавиатура");
    wb.plusNdx = 1;
    wb.wtbFn = QStringLiteral("/prm/wtb.dbt");
    table(wb.wtbFn, wb.wtbDsr);
    ASSERT_TRUE(wb.clear());
    // Prefix 22: a code and a weight; 23: a code alone; 99: a card.
    ASSERT_EQ(wb.dobRec(13, QStringLiteral("22"), QStringLiteral("7A5W1S"), 0, true, true, true).code, 0);
    // The prefix is part of the code: 2300001000001 is looked up as goods 2300001, and the rest
    // gives no weight.
    ASSERT_EQ(wb.dobRec(13, QStringLiteral("23"), QStringLiteral("7A1S"), 0, true, true, true).code, 0);
    ASSERT_EQ(wb.dobRec(13, QStringLiteral("99"), QStringLiteral("D5S8A"), 7, true, true, true).code, 0);
    SpravWgtBar *saved = spravwgtbar;
    // The global now points to a local object, and so does skidka inside the loop. The checks from
    // here to the restoring lines are EXPECTs, because a failed ASSERT would leave the test with
    // both globals pointing to destroyed objects.
    spravwgtbar = &wb;
    setGoods({{"2200001", "", "Сыр весовой", "100.00"}, {"2300001", "", "Конфеты", "100.00"}});
    // A barcode with a weight forbids a typed quantity, and one without a weight demands it.
    // 2200001012345 splits into goods 2200001, weight 01234 and one digit left out, so 1.234 is
    // sold.
    const struct {
        const char *kolvo;  // typed before the scan
        const char *code;
        const char *error;
        // Expected quantity in thousandths; 0 means that no line may appear.
        int sold;
        bool emptySystem = false;
    } cases[] = {
        {"", "2200001012345", "", 1234},
        {"2", "2200001012345", "Регистрация товара / Запрещён ввод веса", 0},
        {"", "2300001000001", "Регистрация товара / Требуется ввод веса", 0},
        {"2", "2300001000001", "", 2000},
        // without a discount system the desk's table knows the card layout:
        // a card after a quantity is an input error
        {"2", "9900012345678", "Ввод / Ошибка ввода", 0},
        // the empty discount system takes no cards: unknown goods
        {"2", "9900012345678", "Поиск товара / Товар <9900012345678> не найден", 0, true},
    };
    SkNo none;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kolvo) + " x " + c.code + (c.emptySystem ? " (empty discount system)" : ""));
        // A null skidka means no discount system, while an SkNo object is a system that takes no
        // cards. The same card scan ends in a different error for the two.
        skidka = c.emptySystem ? &none : nullptr;
        newReceipt();
        key(QStringLiteral("SBROS"));
        if (*c.kolvo)
            type(QString::fromLatin1(c.kolvo) + QStringLiteral(" UMNOG"));
        scan(c.code);
        EXPECT_EQ(err().toStdString(), c.error);
        const QList<Line> l = lines_();
        EXPECT_EQ(l.size(), c.sold ? 1 : 0);
        // The list is tested for emptiness here instead of by an ASSERT, so that a failure still
        // reaches the restoring lines.
        if (c.sold && !l.isEmpty()) {
            EXPECT_EQ(l[0].kolvo, c.sold);
            // At 100.00 a unit, a thousandth costs 10 hundredths: 1234 gives 12340.
            EXPECT_EQ(l[0].summa, c.sold * 10);
        }
    }
    skidka = nullptr;
    spravwgtbar = saved;
}

TEST_F(TellorTovTest, ChoiceListOfOneCode)
{
    setGoods({{"80", "", "Хлеб белый", "30.00"}, {"80", "", "Хлеб чёрный", "35.00"}});
    // The keys are arranged before the code is typed, because the list opens and is answered while
    // type() is still running. Down and Return pick the second record, priced 35.00.
    answerList(desk.get(), {Qt::Key_Down, Qt::Key_Return});
    type(QStringLiteral("80 TOVAR"));
    EXPECT_EQ(err().toStdString(), "");
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].summa, 3500);
    // The list must give the keyboard and the desk's mode back once a choice is made, or the next
    // entry would not be taken.
    EXPECT_FALSE(desk->keyLock);
    EXPECT_EQ(desk->kasRegim, 1);
    // Leaving the list sells nothing and shows nothing.
    newReceipt();
    answerList(desk.get(), {Qt::Key_Escape});
    type(QStringLiteral("80 TOVAR"));
    EXPECT_EQ(err().toStdString(), "");
    EXPECT_TRUE(lines_().isEmpty());
    // "первый товар": no list, the first record in file order.
    ASSERT_TRUE(fk.setReprToFile(m.sprav.optFn, 0, QStringLiteral("одинаковые коды"), QStringLiteral("первый товар")));
    type(QStringLiteral("80 TOVAR"));
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].summa, 3000);
}

TEST_F(TellorTovTest, ZeroPriceAskedOnceAndTakenFromTheLine)
{
    setGoods({{"90", "", "Зелень", "0.00"}});
    opt(QStringLiteral("нулевая цена товара"), QStringLiteral("ввод цены"));
    int asked = 0;
    // type() does not return while the price is being asked for, so the answer comes from a timer
    // that fires during that wait. If no input is pending, txtInpDone is set and the answer is
    // neither counted nor sent.
    const auto answer = [this, &asked](int price) {
        QTimer::singleShot(10, [this, &asked, price]() {
            if (desk->txtInpDone)
                return;
            ++asked;
            desk->vvSumma = price;
            ASSERT_EQ(desk->koHandle(QStringLiteral("CENATOV")), 0);
        });
    };
    // Asking for a price must leave the desk with the same operation list as before, so the
    // pointer is compared afterwards.
    QList<NArray *> *sales = desk->curOpers;
    answer(4500);
    type(QStringLiteral("90 TOVAR"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(desk->curOpers, sales);
    // This answer must stay unused: the second piece takes 45.00 from the existing line, giving 2
    // x 45.00 = 9000 and not a line at 99.00.
    answer(9900);
    type(QStringLiteral("90 TOVAR"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(err().toStdString(), "");
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 2000);
    EXPECT_EQ(lines_()[0].summa, 9000);
    // Lets the second timer run out while the test still stands, since its callback holds a
    // reference to the local counter.
    QTest::qWait(30);
}

// A price the cashier types (a free-price sale, or goods without a price
// under "ввод цены") is an open price: the right "открытая цена" refuses or
// allows it before anything is asked or written.
TEST_F(TellorTovTest, OpenPriceAsksItsRight)
{
    setGoods({{"91", "", "Укроп", "0.00"}});
    opt(QStringLiteral("нулевая цена товара"), QStringLiteral("ввод цены"));
    // The right names who may use an open price. It is tried with the matching kasPrava value, and
    // "-" refuses both values.
    const struct {
        const char *right;
        int kasPrava;
        const char *error;
    } cases[] = {
        {"Кассир", 1, ""},
        {"Админ", 2, ""},
        {"-", 1, "открытая цена / Операция запрещена"},
        {"-", 2, "открытая цена / Операция запрещена"},
    };
    for (const auto &c : cases) {
        // Both ways to an open price are tried: typed directly with CENA, or asked for because the
        // goods have none. They end in the same sum, 4500.
        for (bool freePrice : {true, false}) {
            SCOPED_TRACE(std::string(c.right) + (freePrice ? " free price" : " zero price"));
            newReceipt();
            ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, QStringLiteral("открытая цена"), QString::fromUtf8(c.right)));
            desk->kasPrava = c.kasPrava;
            bool asked = false;
            if (!freePrice)
                QTimer::singleShot(10, [this, &asked]() {
                    if (desk->txtInpDone)
                        return;
                    asked = true;
                    desk->vvSumma = 4500;
                    ASSERT_EQ(desk->koHandle(QStringLiteral("CENATOV")), 0);
                });
            type(QLatin1String(freePrice ? "45.00 CENA" : "91 TOVAR"));
            EXPECT_EQ(err().toStdString(), c.error);
            const bool sold = !*c.error;
            EXPECT_EQ(lines_().size(), sold ? 1 : 0);
            if (sold) {
                EXPECT_EQ(lines_()[0].summa, 4500);
            }
            if (!freePrice) {
                // A refusal has to come before the question, so a forbidden price must never be
                // asked for.
                EXPECT_EQ(asked, sold);
            }
            // The timer's callback refers to a variable of this loop pass, so the pass waits
            // longer than the timer's 10 ms before ending.
            QTest::qWait(20);
        }
    }
}

TEST_F(TellorTovTest, EnquiryAndLastGoods)
{
    setGoods({{"95", "", "Масло", "150.00"}});
    // "LASTTOV" with no line in the receipt.
    ASSERT_EQ(desk->koHandle(QStringLiteral("LASTTOV")), 0);
    EXPECT_EQ(err().toStdString(), "Изменение количества товара. / Выполнение операции невозможно");
    reset();
    // An enquiry shows the goods and writes nothing; with no receipt open it
    // reads the register's state first.
    ScriptFr fr;
    FiscReg *savedFr = fiscReg;
    fiscReg = &fr;
    type(QStringLiteral("SPRAVKA 95 TOVAR"));
    // The register is put back before the checks, so that a failure cannot leave the global
    // pointing to the local one.
    fiscReg = savedFr;
    // A single entry shows that the state was read once, and from koPrd.
    EXPECT_EQ(fr.statCallers, QStringList{QStringLiteral("koPrd")});
    EXPECT_EQ(err().toStdString(), "");
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // The enquiry's result is kept in sprTovRec, outside the receipt, with its own operation type
    // and the price as its sum.
    EXPECT_EQ(j().getOper(&desk->sprTovRec), j().getKop(QStringLiteral("SPRTOV")));
    EXPECT_EQ(TabDsr::intFromRec(&desk->sprTovRec, j().tovSumma), 15000);
    // Refused with a return receipt open.
    type(QStringLiteral("95 TOVAR"));
    // The receipt just opened by a sale is turned into a return by setting its type directly.
    desk->chekTip = 3;
    type(QStringLiteral("SPRAVKA 95 TOVAR"));
    EXPECT_EQ(err().toStdString(), "Чек возврата. / Справка запрещена.");
}

// The two calls report failure differently: prdTov returns -1, prdTovT returns 1 and, on success,
// 0. prdTov needs an open receipt, while prdTovT opens one of the given type.
TEST_F(TellorTovTest, GiftAndExternalLines)
{
    setGoods({{"96", "", "Подарок", "10.00"}});
    const QByteArray gift = rec({"96", "", "Подарок", "10.00"});
    EXPECT_EQ(desk->prdTov(gift, 1000, QByteArray(), QString(), true), -1);
    EXPECT_EQ(err().toStdString(), "Регистрация товара / Чек не открыт");
    reset();
    // An external receipt of type 6 is refused, a sale receipt opened.
    EXPECT_EQ(desk->prdTovT(gift, 1000, 6), 1);
    EXPECT_EQ(err().toStdString(), "Внешний чек / Недопустимый тип чека");
    reset();
    EXPECT_EQ(desk->prdTovT(gift, 2000, 2), 0);
    EXPECT_EQ(desk->chekTip, 2);
    // The gift of 1.000 joins the 2.000 already sold, giving 3.000 for 30.00. Its text goes into a
    // TOVTEXT record of its own and does not split the line.
    const int n = desk->prdTov(gift, 1000, QByteArray(), QStringLiteral("от магазина"), true);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 3000);
    EXPECT_EQ(lines_()[0].summa, 3000);
    QByteArray t = desk->pjcc->getRec(2);
    EXPECT_EQ(j().getOper(&t), j().getKop(QStringLiteral("TOVTEXT")));
}

// A gift or external line whose price times quantity is beyond what a line
// can hold is refused, never sold for a sum of 0.
TEST_F(TellorTovTest, GiftAndExternalLineBeyondTheLimit)
{
    setGoods({{"97", "", "Станок", "5000000.00"}});
    const QByteArray dear = rec({"97", "", "Станок", "5000000.00"});
    EXPECT_EQ(desk->prdTovT(dear, 2000, 2), 1);
    EXPECT_EQ(err().toStdString(), "Регистрация товара / Сумма превышает максимально допустимую.");
    EXPECT_TRUE(lines_().isEmpty());
    reset();
    // One piece makes exactly 500000000 and is accepted, which also opens the receipt that prdTov
    // needs. The refused gift must then leave this line as it was.
    ASSERT_EQ(desk->prdTovT(dear, 1000, 2), 0);
    EXPECT_EQ(desk->prdTov(dear, 2000, QByteArray(), QString(), true), -1);
    EXPECT_EQ(err().toStdString(), "Регистрация товара / Сумма превышает максимально допустимую.");
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].kolvo, 1000);
    EXPECT_EQ(lines_()[0].summa, 500000000);
}

} // namespace

// Readable failures of Russian texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so the function has to live in the
// namespace of QString and not in the unnamed one above. The macros name that namespace if Qt was
// built with one and are empty otherwise.
QT_END_NAMESPACE
