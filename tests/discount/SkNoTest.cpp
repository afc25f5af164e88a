/*
 * Checks the discount system that gives no discounts: its fixed answers, and the one call that
 * does real work, typeAvt, which decodes a barcode through the global weight-barcode table. The
 * first test needs no tables and passes null pointers freely. The second builds a small table by
 * hand, asks it directly and through typeAvt, and compares the two answers.
 */
#include <gtest/gtest.h>

#include "directories/SpravWgtBar.h"
#include "discount/SkNo.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include "support/GlobalsGuard.h"

#include <QFile>

// The empty system: every operation's neutral answer.
TEST(SkNo, AnswersEveryOperationNeutrally)
{
    SkNo no;
    EXPECT_EQ(no.init(), 0);
    EXPECT_EQ(no.name(), QStringLiteral("Нет скидок"));
    // Zero, a negative code and 100 itself give the system's own text. Codes above 100 can belong
    // to the barcode table: 105 - 100 = 5, so its text must equal the table's text for 5.
    for (int code : {0, -3, 1, 4, 100})
        EXPECT_EQ(no.getErrText(code), QStringLiteral("Нет скидок и дисконтных карт")) << code;
    EXPECT_EQ(no.getErrText(103), QStringLiteral("Недопустимый источник ввода"));
    EXPECT_EQ(no.getErrText(105), SpravWgtBar::getErrText(5));

    const TypeTestDkRez dk = no.testDK(TypeWDrez(), nullptr, nullptr);
    EXPECT_EQ(dk.code, 1);
    EXPECT_TRUE(dk.card.isEmpty());
    EXPECT_EQ(dk.kind, 0);
    // typeDisc takes the code as goods and hands barcode and source back unchanged, even for a
    // prefix 22 code, which typeAvt in the next test reads as a weight.
    const TypeWDrez wd = no.typeDisc("2200001012345", 2, nullptr, nullptr);
    EXPECT_EQ(wd.rc, 0);
    EXPECT_EQ(wd.type, QStringLiteral("товар"));
    EXPECT_EQ(wd.barcode, QByteArray("2200001012345"));
    EXPECT_EQ(wd.srcin, 2);

    // Requests for a promo code, a search or a gift answer 1, while the queue size, the queue
    // sending and the delivery reversal answer 0, so a caller going through these steps meets no
    // error.
    const struct {
        const char *function;
        int rc;
    } funcs[] = {{"Промокод", 1},
                 {"Акции:поиск", 1},
                 {"GetMeBack", 1},
                 {"GetMeBack:получение подарка", 1},
                 {"Подарок", 1},
                 {"GetMeBack:размер очереди транзакций", 0},
                 {"GetMeBack:отправка очереди транзакций", 0},
                 {"Сторно доставки", 0}};
    for (const auto &f : funcs)
        EXPECT_EQ(no.dopFunc(nullptr, nullptr, QString::fromUtf8(f.function), QString()), f.rc) << f.function;

    // A table changed and saved is no missing table.
    EXPECT_EQ(no.tabChangeMsg(QStringLiteral("X")), QStringLiteral("Таблица X изменена."));
    // Resetting an unknown table succeeds with an empty text, whereas tabProg answers 1 and names
    // the table.
    EXPECT_EQ(no.resetTab(QStringLiteral("X")), SkdTabRez(0, QString()));
    EXPECT_EQ(no.tabProg(QStringLiteral("X")), SkdTabRez(1, QStringLiteral("Нет таблицы <X>.")));
    EXPECT_EQ(no.execReport(QStringLiteral("ЖН: Новая бонусная карта"), nullptr), 4);
    EXPECT_EQ(no.execSmenReport(QStringLiteral("ЖН: Отчёт по бонусам"), ParaZI(), nullptr), 4);
    QStringList reports;
    no.getReports(&reports);
    no.getSmenReports(&reports);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(no.odk(), 0);
    QByteArray goods("x");
    EXPECT_EQ(no.getTovPokol(goods), 1);
    EXPECT_EQ(no.getSkdType(nullptr), 0);
    // The receipt is null here and below: these answers must come without reading it.
    EXPECT_EQ(no.vichAvtSkd(nullptr, nullptr, false), 0);
    EXPECT_EQ(no.vichRuchSkd(nullptr, 1000, -1, -1, -1), 0);
    EXPECT_EQ(no.xRpt(), 0);
    EXPECT_EQ(no.smenRpt(ParaZI()), 0);
    EXPECT_EQ(no.chekRpt(nullptr), 0);
    EXPECT_EQ(no.virtOpl(nullptr, 3, 100, nullptr), 0);
    EXPECT_EQ(no.dopSprav(QStringLiteral("altskd"), QStringLiteral("open"), QString(), 0), 0);
    QByteArray rec;
    EXPECT_TRUE(no.dkText(nullptr, QStringLiteral("$$$SKD"), rec).isEmpty());
}

// typeAvt hands the weight-barcode table's refusals on raised by 100, so
// that getErrText gives the table's own text.
TEST(SkNo, TypeAvtRaisesTheBarcodeTableErrors)
{
    z7test::GlobalsGuard g;
    TabDsr reg;
    TabDsr *savedTab = tabDsr;
    // Set before the description is parsed and put back at the end, since reg lives only as long
    // as this test.
    tabDsr = &reg;
    QFile f(QStringLiteral(":/data/tab/kbarcard.xml"));
    ASSERT_EQ(reg.xmlFileParser(&f), 0);
    FileKesh fk;
    FileKesh *savedKesh = fileKesh;
    fileKesh = &fk;
    // The table object is filled in by hand: description, field pointers looked up by name, and
    // file name. dobRec and typeDiscWgt work on these.
    SpravWgtBar wb;
    wb.wtbDsr = reg.getBinTabDsr(QStringLiteral("Штрихкоды и карты"));
    ASSERT_NE(wb.wtbDsr, nullptr);
    const auto fld = [&wb](const char *n) { return TabDsr::getTabFld(wb.wtbDsr, QString::fromUtf8(n)); };
    wb.fldDlina = fld("длина");
    wb.fldPref = fld("префикс");
    wb.fldRaskl = fld("раскладка");
    wb.fldDop = fld("доп.параметр");
    wb.fldKart = fld("картридер");
    wb.fldScan = fld("сканер");
    wb.fldKlav = fld("клавиатура");
    wb.plusNdx = 1;
    wb.wtbFn = QStringLiteral("/prm/wtb.dbt");
    ASSERT_GE(fk.setFileAttr(wb.wtbFn, wb.wtbDsr, true, true), 0);
    // The file starts empty, so the two rows added below are the only ones a code can match.
    ASSERT_TRUE(fk.setFile(wb.wtbFn, QByteArray()));
    // prefix 22 with a weight, scanner only; prefix 29 with a layout letter
    // the table does not know
    ASSERT_EQ(wb.dobRec(13, QStringLiteral("22"), QStringLiteral("7A5W1S"), 0, false, true, false).code, 0);
    // In both layouts the counts 7, 5 and 1 add up to the code length 13, so the length is no
    // reason for a refusal.
    ASSERT_EQ(wb.dobRec(13, QStringLiteral("29"), QStringLiteral("7A5Q1S"), 0, true, true, true).code, 0);
    SpravWgtBar *saved = spravwgtbar;
    // typeAvt takes no table argument; it reaches this one through the global pointer.
    spravwgtbar = &wb;

    SkNo no;
    // The two refusals have different causes. Source 3 is not the scanner, the only input the row
    // for 22 allows; the row for 29 allows all three inputs, so that code gets as far as the
    // unknown letter Q.
    const struct {
        const char *code;
        int source;
    } cases[] = {{"2200001012345", 3}, {"2900001012345", 2}};
    for (const auto &c : cases) {
        const TypeWDrez direct = wb.typeDiscWgt(c.code, c.source, false);
        // A direct answer of 0 would mean no refusal, and there would be no raised code to
        // compare.
        ASSERT_NE(direct.rc, 0) << c.code;
        const TypeWDrez r = no.typeAvt(c.code, c.source);
        EXPECT_EQ(r.rc, direct.rc + 100) << c.code;
        EXPECT_EQ(no.getErrText(r.rc), SpravWgtBar::getErrText(direct.rc)) << c.code;
    }
    // a weighed code from the scanner is decoded
    const TypeWDrez w = no.typeAvt("2200001012345", 2);
    // Source 2 is the scanner, so the very code refused above is accepted, and 0 must come through
    // without the added 100.
    EXPECT_EQ(w.rc, 0);
    EXPECT_EQ(w.type, QStringLiteral("вес"));

    // The three globals point at objects of this test, so each gets its earlier value back before
    // those objects are destroyed.
    spravwgtbar = saved;
    fileKesh = savedKesh;
    tabDsr = savedTab;
}
