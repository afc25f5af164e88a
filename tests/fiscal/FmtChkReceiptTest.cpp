// Receipts printed through templates from the records of an open receipt:
// the goods pass, list and loop lines, receipt types, copies, denominations,
// the extra blocks, the customer display and the control tape.
#include "../journal/ReceiptTestUtil.h"
#include "FiscalTestData.h"
#include "RecFr.h"

#include "fiscal/FmtChk.h"
#include "support/TestFiles.h"

#include <functional>
#include "settings/XmlParser.h"

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace z7test;

namespace {

// A register with a serial number, an INN and an open shift.
class ShopFr : public RecFr
{
public:
    // The registers are built over the addresses of the fields, so a test that assigns smena
    // changes what a template reads next; DisplayLinesFollowWhatTheyShow depends on this. Other
    // names go on to RecFr.
    TypeReg getReg(QString name, bool *ok) override
    {
        if (name == QStringLiteral("зав.номер"))
            return creRegString(name, &zn);
        if (name == QStringLiteral("инн"))
            return creRegString(name, &inn);
        if (name == QStringLiteral("тек.смена"))
            return creRegInteger(name, &smena);
        return RecFr::getReg(name, ok);
    }
    // With 1 the receipt is opened by an openChek call. With 0 that call is left out, but
    // closeChek is still made, as DocumentsOpenAndCloseAsTheRegisterAllows checks.
    int enOpenChek() override { return enOpen; }

    QString zn = QStringLiteral("0000000001");
    QString inn = QStringLiteral("7700000000");
    int smena = 5;
    int enOpen = 1;
};

// Joins the open receipt of ReceiptTest with a FmtChk for the thermal printer. The templates must
// be in m.reg before init, which picks them by device name, and setCurChek must follow before
// anything is printed from the receipt.
class FmtReceipt : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // The template tags in the model's own description registry.
        XmlParser vocabulary;
        for (const char *res : {":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml", ":/data/usr/kontrol.xml",
                                 ":/data/usr/fmttovskd.xml", ":/data/usr/frfmtusr.xml",
                                 ":/data/usr/frfmtusrdop.xml", ":/data/usr/dpfmtusr.xml.dp4"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        // Tax rows: the row of each tax number holds its rate and name; the
        // lines' taxes come from their goods.
        taxTables(0);
        ASSERT_EQ(fc.init(&fr, QStringLiteral("термопринтер")), 1);
        fc.setCurChek(&chek);
    }
    // A sale of two milk and one bread, paid 200.00 in cash.
    void twoItems(int type = 2)
    {
        ASSERT_GE(chek.putNewRec(header(type)), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsA, 2000, 12500), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 15500, 0)), 0);
        ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 20000, QString(), 0)), 0);
    }

    ShopFr fr;
    FmtChk fc;
};

// Takes ownership of the list and deletes it, so pass the result of a call directly and do not use
// the pointer again. The "B:" prefix for a line with an attribute matches the form the recorded
// lines have in fr.lines.
QStringList lines(QList<TypeFrDpStr> *l)
{
    QStringList out;
    for (const TypeFrDpStr &s : *l)
        out << (s.attr ? QStringLiteral("B:") : QString()) + s.text;
    delete l;
    return out;
}

} // namespace

TEST_F(FmtReceipt, TwoItemSaleReadsAsAReceipt)
{
    twoItems();
    EXPECT_EQ(fc.printTovItogom(), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openChek 2 0", "closeChek"}));
    // Empty lines of the expected file are dropped before the comparison, so a blank receipt line
    // has to stand there with its spaces.
    const QStringList want = z7test::readText(fiscalTestData(QStringLiteral("fiscal_receipt/prod_chek.txt")))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (fr.lines != want)
        qWarning().noquote() << fr.lines.join(QLatin1Char('\n'));
    EXPECT_EQ(fr.lines, want);
    // The counter is back at 0 after the document, so the next receipt from the same FmtChk starts
    // from the same value.
    EXPECT_EQ(fc.regTovNom, 0);
}

// In these cases 601 comes from the FmtChk that found no templates, and 602 from one that has
// templates but turns down the type of the receipt. The denominations answer 1 without a template.
// Blocks that are additions to a receipt answer 0, since their absence is no failure.
TEST_F(FmtReceipt, ResultCodesPerOperation)
{
    FmtChk fiskReg;   // the register's own templates: no purchase receipt
    ASSERT_EQ(fiskReg.init(&fr, QStringLiteral("фиск.регистратор")), 1);
    fiskReg.setCurChek(&chek);
    FmtChk none;
    ASSERT_EQ(none.init(&fr, QStringLiteral("нет такого")), 1);
    none.setCurChek(&chek);
    struct Case {
        const char *what;
        int type;
        // The lambdas capture by reference and run later in the loop, when the receipt already has
        // the header of the case's type.
        std::function<int()> op;
        int rc;
    };
    const QList<Case> cases = {
        {"receipt of type 6", 6, [&] { return fc.printTovItogom(); }, 602},
        {"purchase without its template", 4, [&] { return none.printTovItogom(); }, 601},
        {"text of a purchase", 4, [&] { return fc.toStrTovItogom(); }, 602},
        {"repeat copy of a purchase", 4, [&] { return fc.printPovtChek(); }, 602},
        {"repeat copy without its head", 2, [&] { return fiskReg.printPovtChek(); }, 0},
        {"sale with a refund's tail", 3, [&] { return fc.printSupNalChek(); }, 602},
        {"goods receipt without template", 2, [&] { return none.printTovChek(); }, 601},
        {"bill without template", 2, [&] { return none.printSchetChek(); }, 601},
        {"copy without template", 2, [&] { return none.printTovNfc(2, QString()); }, 601},
        {"denominations without template", 7, [&] { return none.printVnViDk(); }, 1},
        {"sub-receipt without template", 2, [&] { return none.printSubChek(QByteArray()); }, 0},
        {"extra goods block without template", 2, [&] { return none.printDopTov(QByteArray(), 1); }, 0},
        {"back-office text without the link", 2, [&] { return fc.printDusText(QByteArray()); }, 0},
    };
    for (const Case &c : cases) {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(c.type)), 0);
        fr.docs.clear();
        EXPECT_EQ(c.op(), c.rc) << c.what;
        // A refusal must come before a document is opened. A result of 0 is not checked this way,
        // because such an operation may have printed a document.
        if (c.rc != 0) {
            EXPECT_TRUE(fr.docs.isEmpty()) << c.what;
        }
    }
}

TEST_F(FmtReceipt, DocumentsOpenAndCloseAsTheRegisterAllows)
{
    twoItems();
    fr.enOpen = 0;
    EXPECT_EQ(fc.printTovItogom(), 0);
    EXPECT_EQ(fr.docs, QStringList{"closeChek"});

    // A failing line stops the receipt with the register's answer.
    fr.docs.clear();
    fr.lines.clear();
    fr.enOpen = 1;
    // The register's code 77 comes back unchanged. Seven lines are on record and closeChek is
    // missing, so the printing does not close a document whose line failed.
    fr.failAt = 7;
    EXPECT_EQ(fc.printTovItogom(), 77);
    EXPECT_EQ(fr.lines.size(), 7);
    EXPECT_EQ(fr.docs, QStringList{"openChek 2 0"});

    // The text form of the receipt holds the same lines.
    fr.failAt = -1;
    fr.lines.clear();
    // The text form uses the same templates but collects the lines for getStrChek, each ended by a
    // line break. The register must receive nothing, and flStr must be false again afterwards, or
    // later printing would not be back in its normal mode.
    EXPECT_EQ(fc.toStrTovItogom(), 0);
    EXPECT_FALSE(fc.flStr);
    EXPECT_TRUE(fr.lines.isEmpty());
    EXPECT_TRUE(fc.getStrChek().contains(QStringLiteral("  2 x 62.50              =125.00\n")));
}

TEST_F(FmtReceipt, CopiesBillsAndRepeats)
{
    twoItems();
    // The first argument selects the form of the copy. Form 2 has the copy heading and the goods
    // but no total; form 1, printed below, lists the receipt numbers and has the total.
    EXPECT_EQ(fc.printTovNfc(2, QStringLiteral("10, 11")), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openNfcChek 6", "closeNfcChek"}));
    EXPECT_TRUE(fr.lines.contains(QStringLiteral("B:   КОПИЯ ЧЕКА   ")));
    EXPECT_TRUE(fr.lines.contains(QStringLiteral("  1 x 30.00               =30.00")));
    EXPECT_FALSE(fr.lines.contains(QStringLiteral("B:ИТОГ     =155.00")));

    // The recorded lines pile up over calls. Without this the searches below could find a line of
    // the previous copy.
    fr.lines.clear();
    EXPECT_EQ(fc.printTovNfc(1, QStringLiteral("10, 11")), 0);
    EXPECT_TRUE(fr.lines.contains(QStringLiteral("Чеки") + QString(22, ' ') + QStringLiteral("10, 11")));
    EXPECT_TRUE(fr.lines.contains(QStringLiteral("B:ИТОГ     =155.00")));

    fr.lines.clear();
    fr.docs.clear();
    EXPECT_EQ(fc.printPovtChek(), 0);
    // The repeat opens a non-fiscal document with number 2, which is also the type of this
    // receipt, while the copies above opened with 6.
    EXPECT_EQ(fr.docs, (QStringList{"openNfcChek 2", "closeNfcChek"}));
    ASSERT_GE(fr.lines.size(), 3);
    EXPECT_EQ(fr.lines.first(), QStringLiteral("B:ПОВТОРНЫЙ ДОКУМЕНТ"));
    EXPECT_EQ(fr.lines.last(), QStringLiteral("B:     КОПИЯ      "));
    // The change is computed from the records: 200.00 paid less 155.00.
    EXPECT_TRUE(fr.lines.contains(QStringLiteral("СДАЧА                     =45.00")));
}

TEST_F(FmtReceipt, ExciseAndMarkedLines)
{
    // The payment-object attribute of the goods is read from the department
    // field here: milk (department 1) is goods, bread (2) is not.
    m.sprav.dop5Fld = TabDsr::getBinFldDsr(QStringLiteral("отдел"), m.sprav.tovDsr->flds);
    twoItems();
    // Sub-records are stored right after their goods line and move the records behind it. The milk
    // at index 1 gets both an excise record and a marking record.
    chek.insRecIfTovSubkopMis(1, j().creEGAISM(QStringLiteral("EGAISM3"), QStringLiteral("ALCO")));
    chek.insRecIfTovSubkopMis(1, j().creEGAIST(QStringLiteral("TOVKTN"), 5, QStringLiteral("MARKA")));
    // Finds the bread behind the milk and its sub-records. With two of them under the milk at
    // index 1, the bread is at 1 + 1 + 2 = 4 instead of its usual 2.
    const int bread = chek.findRecKop(j().kopTOV) + 1 + chek.getSubkopCnt(1);
    chek.insRecIfTovSubkopMis(bread, j().creEGAIST(QStringLiteral("TOVKTN"), 5, QStringLiteral("MARKB")));
    EXPECT_EQ(fc.toStrTovItogom(), 0);
    const QStringList text = fc.getStrChek().split(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("  [M] ПОДАКЦИЗНЫЙ  ПОЛНЫЙ РАСЧЁТ"))) << text.join('|').toStdString();
    // The bread has a TOVKTN record as well, yet its line shows no [M], because its department is
    // not read as goods. Just the settlement text remains, in the same column as on the milk's
    // line.
    EXPECT_TRUE(text.contains(QStringLiteral("                   ПОЛНЫЙ РАСЧЁТ")));

    // The register's extra block of a goods line prints the same attributes.
    FmtChk fiskReg;
    ASSERT_EQ(fiskReg.init(&fr, QStringLiteral("фиск.регистратор")), 1);
    fiskReg.setCurChek(&chek);
    EXPECT_EQ(fiskReg.printDopTov(chek.getRec(1), 1), 0);
    // The exact comparison also shows that toStrTovItogom sent nothing to the register, since
    // fr.lines was not cleared after it.
    EXPECT_EQ(fr.lines, QStringList{QStringLiteral("  [M] ПОДАКЦИЗНЫЙ") + QString(15, ' ')});
}

TEST_F(FmtReceipt, DiscountSubRecordOfAGoodsLine)
{
    twoItems();
    // The three numbers are the percent, the discount and the bonus, in hundredths: 10.00 %, 12.50
    // and 3.00. The discount is 10 % of the milk's 125.00.
    chek.insRecIfTovSubkopMis(1, j().creStp(QStringLiteral("SKDTOVPARM"), QStringLiteral("SKDTOV"), 1000, 1250, 300));
    FmtChk fiskReg;
    ASSERT_EQ(fiskReg.init(&fr, QStringLiteral("фиск.регистратор")), 1);
    fiskReg.setCurChek(&chek);
    EXPECT_EQ(fiskReg.printDopTov(chek.getRec(1), 1), 0);
    EXPECT_EQ(fr.lines, QStringList{QStringLiteral("  скидка") + QString(18, ' ') + QStringLiteral("-12.50")});
    // No cursor is set by hand here: printDopTov has left the milk as the current record, and
    // these values are read from it. The sale amount is 125.00 less the discount of 12.50, or
    // 112.50; the bonus of 3.00 is not taken off.
    EXPECT_EQ(fiskReg.piToInt(QStringLiteral("сумма_продажи_бб")), 12500 - 1250);
    EXPECT_EQ(fiskReg.piToInt(QStringLiteral("сумма_бонуса")), 300);
    EXPECT_EQ(fiskReg.piToStr(QStringLiteral("процент_скидки%0,l,m")), QStringLiteral("10"));

    // The bread line has no sub-record; a line read as another operation never has one.
    fr.lines.clear();
    EXPECT_EQ(fiskReg.printDopTov(chek.getRec(4), 4), 0);
    EXPECT_TRUE(fr.lines.isEmpty());
    // The cursor is set to the milk, which does have a discount sub-record, but the operation is
    // given as kopSTRTOV. The search must fail because of the operation, not because the record is
    // missing.
    fiskReg.curNdx = 1;
    fiskReg.curRec = chek.getRec(1);
    fiskReg.setKopRec(j().kopSTRTOV);
    EXPECT_FALSE(fiskReg.findStp());
}

TEST_F(FmtReceipt, TaxValuesReadTheRowOfTheirNumber)
{
    twoItems();
    // A value of the current line needs all three parts of the cursor: the record, its index in
    // the receipt and its operation.
    fc.curRec = chek.getRec(1);
    fc.curNdx = 1;
    fc.setKopRec(j().kopTOV);
    // The rate is in hundredths of a percent, so 2000 is 20 %. The tax is contained in the price:
    // 12500 * 20 / 120 = 2083.33, kept as 2083.
    EXPECT_EQ(fc.stavkaOfNlg(), 2000);
    EXPECT_EQ(fc.nazvOfNlg(), QStringLiteral("НДС 20%"));
    EXPECT_EQ(fc.sumOfNlg(), 2083);
    EXPECT_EQ(fc.piToStr(QStringLiteral("налог_название")), QStringLiteral("НДС 20%"));
    // With no current operation, the values below are found by the path itself: "налоги/2/..."
    // names its tax row, and "чек/..." reads the receipt.
    fc.setKopRec(-1);
    EXPECT_EQ(fc.piToStr(QStringLiteral("налоги/2/название")), QStringLiteral("НДС 10%"));
    EXPECT_EQ(fc.piToStr(QStringLiteral("налоги/2/ставка%0,l,m")), QStringLiteral("10"));
    EXPECT_EQ(fc.piToStr(QStringLiteral("налоги/12/ставка%0,l,m")), QStringLiteral("20"));
    // Number 0 has no row: the rate is 0 and the name is empty, with no error.
    EXPECT_EQ(fc.stavkaOfNlg(0), 0);
    EXPECT_EQ(fc.nazvOfNlg(0), QString());
    EXPECT_EQ(fc.piToStr(QStringLiteral("чек/чекном")), QStringLiteral("000010"));
    EXPECT_EQ(fc.piToStr(QStringLiteral("чек/итог")), QStringLiteral("155.00"));
    EXPECT_EQ(fc.piToInt(QStringLiteral("коп/TOV")), j().kopTOV);
    // A name that matches no value comes back as its own text.
    EXPECT_EQ(fc.piToStr(QStringLiteral("x")), QStringLiteral("x"));
}

// The VAT of a line is on what the line costs: its sum less a discount,
// plus a surcharge, less the bonus its sub-record takes off.
TEST_F(FmtReceipt, TaxOfADiscountedOrSurchargedLine)
{
    struct Case
    {
        const char *what, *type;
        int skd, bonus, tax;
    };
    // At 20 % the tax is one sixth of what the line costs, rounded to the nearest hundredth: 11500
    // / 6 = 1916.67 gives 1917, while 12500 / 6 = 2083.33 gives 2083. The surcharge adds before
    // the division: 13500 / 6 = 2250.
    const Case cases[] = {
        {"none", nullptr, 0, 0, 2083},              // 125.00 at 20/120
        {"discount", "SKDTOV", 1000, 0, 1917},      // 115.00
        {"surcharge", "NBKTOV", 1000, 0, 2250},     // 135.00
        {"subtotal surcharge", "NBKPITOV", 1000, 0, 2250},
        {"bonus", nullptr, 0, 500, 2000},           // 120.00
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        QByteArray line = tov(goodsA, 2000, 12500);
        // A discount or surcharge is written into the goods record itself, so this has to be done
        // before the record is put into the receipt. The bonus is a sub-record and can be inserted
        // only once its goods line is there.
        if (c.type) {
            TabDsr::intToRec(j().getKop(QString::fromLatin1(c.type)), &line, j().tovSkdTip);
            TabDsr::intToRec(c.skd, &line, j().tovSkdSumma);
        }
        ASSERT_GE(chek.putNewRec(header(2)), 0);
        ASSERT_GE(chek.putNewRec(line, nullptr, false), 0);
        if (c.bonus) {
            ASSERT_FALSE(chek.insRecIfTovSubkopMis(1, j().creStp(QStringLiteral("SKDTOVPARM"),
                                                                 QStringLiteral("SKDBONTOV"), 0, 0, c.bonus))
                             .isEmpty());
        }
        chek.tovReport();
        fc.curRec = chek.getRec(1);
        fc.curNdx = 1;
        fc.setKopRec(j().kopTOV);
        EXPECT_EQ(fc.sumOfNlg(), c.tax) << "receipt total " << chek.itog;
    }
}

// The VAT on the receipt: each line's tax and the receipt's tax of each VAT
// entry, as the register's options find them for the lines (the goods' tax
// group, the register's default for a goods of none, or the default for
// every line), and the tax totals of the receipt once the journal keeps
// them, each line's tax printed once.
TEST_F(FmtReceipt, VatLinesOfTheReceipt)
{
    struct Case
    {
        const char *what, *source, *dflt, *journal;
        QStringList lines;
        int all;  // the receipt's whole VAT ("чек/налог")
    };
    // Each amount is worked out from its own line: 12500 * 20 / 120 = 2083, 3000 * 10 / 110 = 273
    // and 12200 * 22 / 122 = 2200. Together they make the 4556 expected for the whole receipt. The
    // third good has no tax group and takes the default of 22 %.
    const QStringList byGoods{"  НДС 20%                 =20.83", "  НДС 10%                  =2.73",
                              "  НДС 22%                 =22.00", "в т.ч. НДС 20%            =20.83",
                              "в т.ч. НДС 10%             =2.73", "в т.ч. НДС 22%            =22.00"};
    // The first two cases expect the same lines, so storing taxes in the journal must not print
    // them a second time. With 10 % for all three goods the taxes are 1136 + 273 + 1109 = 2518,
    // and they share one total line.
    const Case cases[] = {
        {"by the goods", "справочник товаров", "НДС 22%", "не записывать", byGoods, 4556},
        {"the journal keeps the taxes", "справочник товаров", "НДС 22%", "записывать все", byGoods, 4556},
        {"the default for every line", "значение по умолчанию", "НДС 10%", "не записывать",
         {"  НДС 10%                 =11.36", "  НДС 10%                  =2.73", "  НДС 10%                 =11.09",
          "в т.ч. НДС 10%            =25.18"},
         2518},
        {"no tax at all", "значение по умолчанию", "НДС не облагается", "записывать ненулевые", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The options are set before the receipt is filled again, so the new lines are taxed by
        // the settings of this case.
        ASSERT_EQ(nl.setOption(0, QStringLiteral("налог с товара"), QString::fromUtf8(c.source)), 1);
        ASSERT_EQ(nl.setOption(0, QStringLiteral("значение поля 'налог' по умолчанию"), QString::fromUtf8(c.dflt)), 1);
        taxOption(QString::fromUtf8(c.journal));
        chek.clear();
        // milk of VAT 20 %, bread of 10 %, a good of no tax group
        ASSERT_GE(chek.putNewRec(header(2)), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsA, 2000, 12500), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(tov(freePrice, 1000, 12200), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 27700, 0)), 0);
        ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 27700, QString(), 0)), 0);
        // The tax report runs after the last record is in and before printing, so that it covers
        // the whole receipt.
        chek.nlgAddReport(true);
        fr.lines.clear();
        ASSERT_EQ(fc.printTovItogom(), 0);
        QStringList vat;
        // "НДС не облагается" would pass this filter too, so the empty list of the last case shows
        // that nothing at all is printed for untaxed goods.
        for (const QString &l : fr.lines)
            if (l.contains(QStringLiteral("НДС")))
                vat << l;
        EXPECT_EQ(vat, c.lines) << fr.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(chek.nlgItog, c.all);
    }
}

TEST_F(FmtReceipt, OperationLinesFollowTheReceipt)
{
    twoItems();
    ASSERT_GE(chek.putNewRec(j().creTXT(QStringLiteral("TEXT"), QStringLiteral("первая"))), 0);
    ASSERT_GE(chek.putNewRec(j().creTXT(QStringLiteral("TEXT"), QStringLiteral("вторая"))), 0);
    // Runs formStr on a template line built in the test and catches its output. outList points at
    // a local list and must be reset before the lambda returns, or fc would keep a pointer to a
    // destroyed list. Trimming removes the padding to the line width.
    const auto form = [&](QList<RelItem> items, bool listMode) {
        QList<TypeFrDpStr> out;
        fc.outList = &out;
        fc.formStr(&items, listMode, true, false);
        fc.outList = nullptr;
        QStringList t;
        for (const TypeFrDpStr &s : out)
            t << s.text.trimmed();
        return t;
    };
    // In list mode "kop" searches the whole receipt. With "loop" the line is repeated for each
    // matching record; without it, just the first one is shown.
    EXPECT_EQ(form({{"kop", "TEXT"}, {"loop", ""}, {"pi", "текст"}}, true), (QStringList{"первая", "вторая"}));
    EXPECT_EQ(form({{"kop", "TEXT"}, {"pi", "текст"}}, true), QStringList{"первая"});
    EXPECT_EQ(form({{"kop", "BANKCHEK"}, {"loop", ""}, {"pi", "текст"}}, true), QStringList());
    // An unknown operation suppresses the whole line, even its constant text, just as an operation
    // with no records does.
    EXPECT_EQ(form({{"kop", "НЕТ_ТАКОЙ"}, {"ti", "x"}}, true), QStringList());
    // Per record: only lines of the record's own operation.
    fc.curRec = chek.getRec(1);
    fc.setKopRec(j().kopTOV);
    EXPECT_EQ(form({{"kop", "TEXT"}, {"ti", "x"}}, false), QStringList());
    // Outside list mode "kop" is a condition on the current record: TEXT is skipped although the
    // receipt has such records, while TOV matches the milk. A line without "kop" is printed
    // unconditionally.
    EXPECT_EQ(form({{"kop", "TOV"}, {"pi", "товар/название"}}, false), QStringList{"Молоко"});
    EXPECT_EQ(form({{"ti", "x"}}, false), QStringList{"x"});
    EXPECT_EQ(fc.curKop, -1);
    // beg moves the cursor and prints nothing.
    EXPECT_EQ(form({{"beg", "NAL"}, {"ti", "x"}}, true), QStringList());
    EXPECT_EQ(fc.curKop, j().kopNAL);
    // NAL is at index 4, behind the header, two goods lines and ITOG; the two TEXT records come
    // after it.
    EXPECT_EQ(fc.curNdx, 4);
}

TEST_F(FmtReceipt, DenominationBlocksAreNumbered)
{
    ASSERT_GE(chek.putNewRec(header(7)), 0);
    // The arguments are the sum, the quantity in thousandths and the face value in hundredths: 10
    // notes of 500.00 make 5000.00. The last record has neither quantity nor face value, so its
    // block shows the bare sum of 12.34, but it still takes the next number.
    ASSERT_GE(chek.putNewRec(j().creKupRec(500000, 10000, 50000), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creKupRec(100000, 10000, 10000), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creKupRec(5000, 50000, 100), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creKupRec(1234, 0, 0), nullptr, false), 0);
    EXPECT_EQ(fc.printVnViDk(), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openNfcChek 7", "closeNfcChek"}));
    QStringList numbered;
    for (const QString &l : fr.lines)
        if (l.size() > 1 && l.at(0).isDigit() && l.at(1) == QLatin1Char('.'))
            numbered << l;
    EXPECT_EQ(numbered, (QStringList{"1. 500.00 x 10" + QString(10, ' ') + "=5000.00",
                                     "2. 100.00 x 10" + QString(10, ' ') + "=1000.00",
                                     "3. 1.00 x 50" + QString(14, ' ') + "=50.00",
                                     "4. сумма" + QString(18, ' ') + "=12.34"}));
    EXPECT_EQ(fr.lines.first(), QStringLiteral("B:    ВНЕСЕНИЕ    "));
}

TEST_F(FmtReceipt, DisplayLinesOfARecord)
{
    twoItems();
    FmtChk dp;
    // The display needs initDp alone: this FmtChk was never given a register through init.
    ASSERT_TRUE(dp.initDp(20, false));
    const QStringList tovLines = lines(dp.formDpRazdel(chek.getRec(1), &chek, 20));
    ASSERT_EQ(tovLines.size(), 4);
    EXPECT_EQ(tovLines.at(0), QStringLiteral("Молоко") + QString(14, ' '));
    EXPECT_EQ(tovLines.at(1), QStringLiteral("2*62.50") + QString(6, ' ') + QStringLiteral("=125.00"));
    EXPECT_EQ(tovLines.at(2), QStringLiteral("Продажа") + QString(13, ' '));
    // The subtotal comes from the receipt passed in, not from the record shown: the milk costs
    // 125.00, but both goods make 155.00.
    EXPECT_EQ(tovLines.at(3), QStringLiteral("Подитог") + QString(7, ' ') + QStringLiteral("155.00"));
    // An operation the display template does not name shows nothing.
    EXPECT_TRUE(lines(dp.formDpRazdel(j().creKopRec(QStringLiteral("SVERKA")), &chek, 20)).isEmpty());
}

TEST_F(FmtReceipt, ControlTapeOfAReceipt)
{
    twoItems();
    const QStringList tape = lines(fc.formChekTovRazdel(&chek));
    // The first line of the tape is left out of the comparison. An empty line closes the entry, as
    // on the tape of a cash document.
    EXPECT_EQ(tape.mid(1), (QStringList{"Молоко", "  2 x 62.50              =125.00", "Хлеб",
                                        "  1 x 30.00               =30.00",
                                        "ИТОГ" + QString(22, ' ') + "155.00", QString()}));
    EXPECT_FALSE(fc.flStr);
    EXPECT_TRUE(fr.lines.isEmpty());
    chek.clear();
    ASSERT_GE(chek.putNewRec(header(4)), 0);
    // A purchase gives an empty list rather than a null pointer, and lines() relies on that.
    EXPECT_TRUE(lines(fc.formChekTovRazdel(&chek)).isEmpty());
}

TEST_F(FmtReceipt, BackOfficeTextLines)
{
    DusKorvex korvex;
    pduskorvex = &korvex;
    // Only a back-office record with a text prints here. The PDCCHK record has an empty text, and
    // the TEXT record has a text but belongs to another operation; both are passed over with 0,
    // not an error.
    EXPECT_EQ(fc.printDusText(j().crePDCREKV(QStringLiteral("PDCPOS"), 1, QStringLiteral("Бонусов: 12"), 0, 0, 0)), 0);
    EXPECT_EQ(fc.printDusText(j().crePDCREKV(QStringLiteral("PDCCHK"), 1, QString(), 0, 0, 0)), 0);
    EXPECT_EQ(fc.printDusText(j().creTXT(QStringLiteral("TEXT"), QStringLiteral("нет"))), 0);
    EXPECT_EQ(fr.lines, QStringList{QStringLiteral("Бонусов: 12")});

    korvex.dostChekText = QStringLiteral("  Доставка  ");
    korvex.dostLineFormat = QStringLiteral(" курьер ");
    // fc was set up before these texts existed, so dopInit has to run again to bring them into the
    // registers. It also strips the spaces around them.
    fc.dopInit();
    EXPECT_EQ(fc.piToStr(QStringLiteral("регистр/достчектекст")), QStringLiteral("Доставка"));
    EXPECT_EQ(fc.piToStr(QStringLiteral("регистр/досткастекст")), QStringLiteral("курьер"));
}

TEST_F(FmtReceipt, ConditionsOnAGoodsLine)
{
    twoItems();
    fc.curRec = chek.getRec(1);
    fc.curNdx = 1;
    fc.setKopRec(j().kopTOV);
    // Values are compared in the units a receipt shows, not as stored: a quantity of 2000 counts
    // as 2, and a sum of 12500 as 125.00. The limits are chosen tight: .ge. is tried on an equal
    // value, and a tax of 20.83 against 20.84.
    const QList<QPair<QString, bool>> cases = {
        {"сумма_скидки!=0", false},
        {"сумма_скидки==0", true},
        {"количество==2", true},
        {"количество.gt.1.5", true},
        {"сумма.ge.125.00", true},
        {"тип_скидки==5", false},
        {"налог_номер==1", true},
        {"налог_сумма.lt.20.84", true},
        {"регистр/товном==0", true},
        {"чек/итог!=0", false},   // as a number a goods line reads no receipt registers
    };
    for (const auto &c : cases)
        EXPECT_EQ(fc.poperv(c.first), c.second) << c.first.toStdString();
}

TEST_F(FmtReceipt, TwoLineDisplayShowsAmountsAtTheRight)
{
    // SetUp has already loaded the four-line template under this name, so it is taken out before
    // the two-line one is read. removeXmlObj hands the object over to the caller, hence the
    // delete.
    delete m.reg->removeXmlObj(QStringLiteral("дисплей покупателя/формат"));
    QFile dp2(QStringLiteral(":/data/usr/dpfmtusr.xml.dp2"));
    ASSERT_EQ(m.reg->xmlFileParser(&dp2), 0) << m.reg->getErrText().toStdString();
    twoItems();
    FmtChk dp;
    ASSERT_TRUE(dp.initDp(20, false));
    EXPECT_EQ(lines(dp.formDpRazdel(chek.getRec(1), &chek, 20)),
              (QStringList{"Молоко" + QString(8, ' ') + "125.00", "Подитог" + QString(7, ' ') + "155.00"}));
    // the cash record as the desk writes it, with the change
    const QByteArray cash = j().creSum2Rec(QStringLiteral("NAL"), 20000, QStringLiteral("SDACHANAL"), 4500);
    EXPECT_EQ(lines(dp.formDpRazdel(cash, &chek, 20)),
              (QStringList{"Наличные" + QString(6, ' ') + "200.00", "Сдача" + QString(10, ' ') + "45.00"}));
    // This text fills the 20 columns exactly. value(0) yields an empty string for an empty list,
    // so a missing line would fail the comparison instead of reading out of range.
    EXPECT_EQ(lines(dp.formDpRazdel(j().creKopRec(QStringLiteral("ADRPOK")), &chek, 20)).value(0),
              QStringLiteral("Адр./Тел. покупателя"));
    EXPECT_TRUE(lines(dp.formDpRazdel(j().creKopRec(QStringLiteral("SVERKA")), &chek, 20)).isEmpty());
}

// The same record shown again shows the same lines, and one that differs in
// anything the lines show (the record, the receipt's total, the width, the
// template) shows that; a value of the register is read anew at each line
// shown.
TEST_F(FmtReceipt, DisplayLinesFollowWhatTheyShow)
{
    twoItems();
    FmtChk dp;
    ASSERT_TRUE(dp.initDp(20, false));
    const QByteArray milk = chek.getRec(1);
    const QStringList shown = lines(dp.formDpRazdel(milk, &chek, 20));
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(3), QStringLiteral("Подитог") + QString(7, ' ') + QStringLiteral("155.00"));
    EXPECT_EQ(lines(dp.formDpRazdel(milk, &chek, 20)), shown);

    // another quantity of the same goods
    QByteArray three = milk;
    // The quantity changes but the line's sum stays 125.00. The display must still show 62.50, so
    // the unit price is not worked out again as 125.00 / 3.
    TabDsr::intToRec(3000, &three, j().tovKolvo);
    EXPECT_EQ(lines(dp.formDpRazdel(three, &chek, 20)).value(1).left(7), QStringLiteral("3*62.50"));
    // the receipt's total grown under the same line
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    // The second bread adds 30.00 to 155.00. The ITOG record still says 155.00, so the subtotal
    // follows the goods and not that record.
    EXPECT_EQ(lines(dp.formDpRazdel(milk, &chek, 20)).value(3),
              QStringLiteral("Подитог") + QString(7, ' ') + QStringLiteral("185.00"));
    // a wider display
    EXPECT_EQ(lines(dp.formDpRazdel(milk, &chek, 24)).value(3),
              QStringLiteral("Подитог") + QString(11, ' ') + QStringLiteral("185.00"));

    // A template of the register's value.
    delete m.reg->removeXmlObj(QStringLiteral("дисплей покупателя/формат"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dp.xml"));
    ASSERT_TRUE(z7test::writeBytes(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                                                        "<chd n=\"дисплей покупателя/формат\">\n"
                                                        "  <str n=\"TOV\"><ti>Смена</ti><right/><pi>фр/тек.смена</pi></str>\n"
                                                        "</chd>\n</docs>\n")
                                             .toUtf8()));
    QFile tpl(path);
    ASSERT_EQ(m.reg->xmlFileParser(&tpl), 0) << m.reg->getErrText().toStdString();
    FmtChk fromFr;
    ASSERT_EQ(fromFr.init(&fr, QStringLiteral("термопринтер")), 1);
    ASSERT_TRUE(fromFr.initDp(20, false));
    // The repeated 5 covers an unchanged value, and the 6 must show although record, receipt and
    // template are the same, so lines with a register value may not be reused. Shift 0 prints as
    // "0", not as a blank.
    for (const int smena : {5, 5, 6, 0}) {
        fr.smena = smena;
        EXPECT_EQ(lines(fromFr.formDpRazdel(milk, &chek, 20)),
                  QStringList{"Смена" + QString(14, ' ') + QString::number(smena)});
    }
    // the template read again (no register here: the value is empty)
    ASSERT_TRUE(dp.initDp(20, false));
    EXPECT_EQ(lines(dp.formDpRazdel(milk, &chek, 20)), QStringList{"Смена" + QString(15, ' ')});
}

// A goods name that leaves no room for its amount on the 20-column line is
// shown whole on a line of its own, the amount right-aligned on the next; a
// name that fits keeps one line with its amount.
TEST_F(FmtReceipt, TwoLineDisplayShowsALongGoodsNameWhole)
{
    delete m.reg->removeXmlObj(QStringLiteral("дисплей покупателя/формат"));
    QFile dp2(QStringLiteral(":/data/usr/dpfmtusr.xml.dp2"));
    ASSERT_EQ(m.reg->xmlFileParser(&dp2), 0) << m.reg->getErrText().toStdString();
    // A name shares the row with its amount if at least one blank fits between them. "Хлеб
    // пшеничный" needs 14 + 1 + 5 = 20 and fits. "Молоко 3,2% 1 л" has 15 characters and would
    // touch the amount, so it moves to its own row, as does the 16-character kefir. A name on its
    // own row is not padded.
    const struct {
        const char *name;
        QStringList shown;
    } cases[] = {
        {"Кефир 2,5% 0,9 л", {"Кефир 2,5% 0,9 л", QString(15, ' ') + "95.00", "Подитог" + QString(8, ' ') + "95.00"}},
        {"Молоко 3,2% 1 л", {"Молоко 3,2% 1 л", QString(15, ' ') + "95.00", "Подитог" + QString(8, ' ') + "95.00"}},
        {"Хлеб пшеничный", {"Хлеб пшеничный 95.00", "Подитог" + QString(8, ' ') + "95.00"}},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        const QByteArray goods = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000077")},
                                          {QStringLiteral("код"), QStringLiteral("7")},
                                          {QStringLiteral("название"), name},
                                          {QStringLiteral("цена"), QStringLiteral("95.00")},
                                          {QStringLiteral("налог"), QStringLiteral("1")}});
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(2)), 0);
        ASSERT_GE(chek.putNewRec(tov(goods, 1000, 9500), nullptr, false), 0);
        FmtChk dp;
        ASSERT_TRUE(dp.initDp(20, false));
        const QStringList shown = lines(dp.formDpRazdel(chek.getRec(1), &chek, 20));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(FmtReceipt, UserDisplayFileWithGluedAttributesLoads)
{
    delete m.reg->removeXmlObj(QStringLiteral("дисплей покупателя/формат"));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("dpfmtusr.xml.dp2")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // There is no space between the n and centr attributes, which strict XML does not allow. The
    // parser must still accept the file and keep both attributes.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<chd n=\"дисплей покупателя/формат\">\n"
            "  <str n=\"CHEKNACH\"centr=\"\"><ti>Добрый день</ti></str>\n</chd>\n</docs>\n");
    // Closing writes the buffered text to disk and leaves the file free for the parser, which gets
    // the same QFile.
    f.close();
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    twoItems();
    FmtChk dp;
    ASSERT_TRUE(dp.initDp(20, false));
    // Centring 11 characters in 20 leaves 9 blanks: 4 go to the left and the odd one to the right,
    // which makes 5 there.
    EXPECT_EQ(lines(dp.formDpRazdel(j().creKopRec(QStringLiteral("CHEKNACH")), &chek, 20)),
              QStringList{QStringLiteral("    Добрый день     ")});
}
