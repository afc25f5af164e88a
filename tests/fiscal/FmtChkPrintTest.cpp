// Whole documents printed through the built-in templates of the receipt
// printers: cash in and out, X and Z reports, fiscal reports, the control
// tape of a cash document.
#include "FiscalTestData.h"
#include "RecFr.h"

#include "fiscal/FmtChk.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <gtest/gtest.h>

namespace {

// The templates are parsed once per process: the lambda fills a function-local static, and later
// calls just return the stored result. A resource that fails is logged and the loop goes on, so
// one run reports each bad file.
bool builtInLoaded()
{
    static const bool ok = [] {
        z7test::ensureSysadmVocabulary();
        bool good = true;
        for (const char *res : {":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml", ":/data/usr/kontrol.xml",
                                 ":/data/usr/fmttovskd.xml", ":/data/usr/frfmtusr.xml", ":/data/usr/frfmtusrdop.xml",
                                 ":/data/usr/dpfmtusr.xml.dp4", ":/data/usr/dpfmtusr.xml.dp2",
                                 ":/data/usr/dpfmtusr.xml.scr2_2"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0) {
                qWarning() << res << tabDsr->getErrText();
                good = false;
            }
        }
        return good;
    }();
    return ok;
}

// A failed ASSERT in SetUp keeps the test body from running, so a test never prints from templates
// that did not load. The device and the FmtChk are new for each test; the parsed templates stay in
// the shared tabDsr.
class FmtPrintEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(builtInLoaded());
        // A result of 1 does not prove that templates were found: init gives the same answer for
        // an unknown device name in MissingTemplatesAnswerOne.
        ASSERT_EQ(fc.init(&fr, QStringLiteral("термопринтер")), 1);
    }
    // Declared before fc, so it is destroyed after the object that was given its address.
    RecFr fr;
    FmtChk fc;
};

// Fills the gap so that the line is w characters wide. "СУММА" and "1500.00" at width 16 take 5 +
// 7 characters and get 4 blanks between them. The two texts together must not be longer than w.
QString padded(const QString &l, const QString &r, int w = 32, QChar f = QLatin1Char(' '))
{
    return l + QString(w - l.size() - r.size(), f) + r;
}

} // namespace

TEST_F(FmtPrintEnv, CashInPrintsItsTypeAndAmount)
{
    // The amount is in hundredths: 150000 prints as 1500.00. Lines marked "B:" hold 16 characters,
    // half of the 32 of a plain line.
    EXPECT_EQ(fc.printVnVi(7, 150000), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openNfcChek 7", "closeNfcChek"}));
    ASSERT_GE(fr.lines.size(), 4);
    EXPECT_EQ(fr.lines.first(), QStringLiteral("B:    ВНЕСЕНИЕ    "));
    EXPECT_TRUE(fr.lines.contains(padded(QStringLiteral("Документ №"), QStringLiteral("000042"))));
    EXPECT_EQ(fr.lines.last(), QStringLiteral("B:") + padded(QStringLiteral("СУММА"), QStringLiteral("1500.00"), 16));
}

TEST_F(FmtPrintEnv, ReportsOpenTheirDocuments)
{
    EXPECT_EQ(fc.printXrpt(false, true), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openChek 13 0", "closeChek"}));
    fr.docs.clear();
    EXPECT_EQ(fc.printXrpt(true, false), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openNfcChek 12", "closeNfcChek"}));
    EXPECT_TRUE(fr.lines.contains(padded(QStringLiteral("НАЛИЧНЫХ В КАССЕ"), QString())));
    fr.docs.clear();
    EXPECT_EQ(fc.printFrpt(false, true), 0);
    EXPECT_EQ(fc.printXrptM199(), 0);
    // The list was not cleared between the two calls, so it holds both documents in order: 6 from
    // printFrpt, then 12 from printXrptM199.
    EXPECT_EQ(fr.docs, (QStringList{"openNfcChek 6", "closeNfcChek", "openNfcChek 12", "closeNfcChek"}));

    // A failed opening stops the document before any line.
    fr.docs.clear();
    fr.lines.clear();
    fr.docRc = 9;
    EXPECT_EQ(fc.printXrpt(false, false), 9);
    EXPECT_TRUE(fr.lines.isEmpty());
}

// Without templates the three documents answer 1 before the register opens anything, while the
// heading and the ending answer 0: a missing optional block is no error.
TEST_F(FmtPrintEnv, MissingTemplatesAnswerOne)
{
    FmtChk other;
    ASSERT_EQ(other.init(&fr, QStringLiteral("нет такого")), 1);
    EXPECT_EQ(other.printVnVi(7, 100), 1);
    EXPECT_EQ(other.printXrpt(true, true), 1);
    EXPECT_EQ(other.printFrpt(false, false), 1);
    EXPECT_EQ(other.printZagolovok(), 0);
    EXPECT_EQ(other.printOkonchanie(), 0);
    EXPECT_TRUE(fr.docs.isEmpty());
}

TEST_F(FmtPrintEnv, ControlTapeOfACashDocument)
{
    // The caller owns the returned list and deletes it. The amount line is followed by a rule of
    // 32 dashes and an empty line that ends the entry.
    QList<TypeFrDpStr> *lines = fc.formVnViRazdel(8, 5000);
    QStringList t;
    for (const TypeFrDpStr &s : *lines)
        t << s.text;
    delete lines;
    EXPECT_EQ(t, (QStringList{padded(QStringLiteral("ВЫПЛАТА"), QStringLiteral("50.00")), QString(32, '-'),
                              QString()}));
    // The text mode must be off again after the call, and nothing may have gone to the register.
    EXPECT_FALSE(fc.flStr);
    EXPECT_TRUE(fr.lines.isEmpty());
}

TEST_F(FmtPrintEnv, BuiltInTemplatesOfBothDeviceKinds)
{
    // Four kinds have no template for the thermal printer. Two of them, DopPechTovar and
    // DopPechSkdPI, do exist for the fiscal register, as checked further down.
    for (int k = 0; k < FmtChk::KindCount; ++k) {
        const bool expected = k != FmtChk::Zagolovok && k != FmtChk::DopPechTovar && k != FmtChk::DopPechSkdPI
                              && k != FmtChk::FPolny;
        EXPECT_EQ(fc.tabs[k] != nullptr, expected) << FmtChk::kindName(k).toStdString();
    }
    EXPECT_TRUE(fc.hasXM199 && fc.hasKontrProd && fc.hasKontrVzvProd && fc.hasKontrVnVp);
    QStringList names;
    // Name and field count go into one string, so a moved, added or dropped section fails the
    // comparison as well as a changed count.
    for (FmtRazdel *r : fc.formats[FmtChk::ProdChek])
        names << QStringLiteral("%1:%2").arg(r->name).arg(r->flds.size());
    // FIXED: the thermal receipt prints a receipt discount once, at its goods:
    // its "скидка чека" keeps the rounding line alone. Its VAT lines, one a
    // VAT entry, come from the base.
    EXPECT_EQ(names, (QStringList{"начало:8", "середина:15", "конец:1", "дисконтная карта:1", "доп. штрихкод:1",
                                  "скидка чека:1", "надбавка чека:1", "/товары:1", "налоги:12", "итоги:12",
                                  "окончание:9"}));
    QStringList kontr;
    for (FmtRazdel *r : fc.fmtKontrProd)
        kontr << QStringLiteral("%1:%2").arg(r->name).arg(r->flds.size());
    EXPECT_EQ(kontr, (QStringList{"начало:1", "середина:2", "конец:1"}));

    FmtChk reg;
    ASSERT_EQ(reg.init(&fr, QStringLiteral("фиск.регистратор")), 1);
    for (int k : {FmtChk::ProdChek, FmtChk::VzvProdChek, FmtChk::DopPechTovar, FmtChk::DopPechSkdPI,
                  FmtChk::VnViChek, FmtChk::VnViDkChek, FmtChk::XZPolny, FmtChk::Schet})
        EXPECT_NE(reg.tabs[k], nullptr) << FmtChk::kindName(k).toStdString();
    EXPECT_NE(tabDsr->findXmlTabVal(QStringLiteral("дисплей покупателя/формат")), nullptr);
}

TEST_F(FmtPrintEnv, DisplayTemplateSetsTheDisplayWidth)
{
    FmtChk dp;
    EXPECT_TRUE(dp.initDp(20, false));
    EXPECT_EQ(dp.cpl, 20);
    EXPECT_EQ(dp.cpb, 20);
    ASSERT_FALSE(dp.fmtDp.isEmpty());
    EXPECT_EQ(dp.fmtDp.first()->name, QStringLiteral("TOV"));
    EXPECT_NE(getRegFrom(&dp.regs, QStringLiteral("досткастекст")).value, nullptr);
    QList<TypeFrDpStr> *lines = dp.formRazdel(dp.fmtDp.at(3), false, false);
    // the reset of a receipt on four lines: the subtotal, then three blanks
    EXPECT_EQ(dp.fmtDp.at(3)->name, QStringLiteral("SBROS"));
    ASSERT_EQ(lines->size(), 4);
    EXPECT_TRUE(lines->first().text.startsWith(QStringLiteral("Подитог"))) << lines->first().text.toStdString();
    EXPECT_EQ(lines->first().text.size(), 20);
    // A blank row is still 20 spaces, not an empty string.
    EXPECT_EQ(lines->at(3).text, QString(20, QLatin1Char(' ')));
    delete lines;
}
