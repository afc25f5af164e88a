// FrAtolUF: the receipt flow with the real journal model into a temporary
// exchange folder, the text items of its printing and the non-fiscal
// document, and the operations it refuses.
#include "JsonUFEnv.h"

#include "directories/SpravKas.h"
#include "tables/BinTabDsr.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

TEST_F(AtolUF, SaleBecomesOneDocumentUnderTheRegisteredSystem)
{
    // The folder is named after the driver's file prefix, which keeps the documents of different
    // drivers apart.
    EXPECT_EQ(fr.jsonChekPath, obm.path() + QStringLiteral("/log/fratoluf/"));
    EXPECT_EQ(fr.lastFdNom, 123);
    sale(6250);
    const FrTypeItogRez r = fr.itog(&chek);
    ASSERT_EQ(r.rc, 0);
    // The document number in the result is the fixed 123 the driver held before the sale, and a
    // sale paid exactly gives no change. The receipt names no system, so the only registered one,
    // 1, is used and written as "osn".
    EXPECT_EQ(r.dokNom, 123);
    EXPECT_EQ(r.sdacha, 0);
    const QJsonObject o = lastDoc();
    EXPECT_EQ(o.value(QStringLiteral("taxationType")).toString(), QStringLiteral("osn"));
    EXPECT_EQ(o.value(QStringLiteral("items")).toArray().size(), 1);
    EXPECT_EQ(written().size(), 1);
}

TEST_F(AtolUF, TaxationSystemOfTheReceipt)
{
    // Several systems registered and none in the receipt; then one the
    // register does not have.
    fr.taxSystems = 1 | 2;
    sale(100);
    EXPECT_EQ(fr.itog(&chek).rc, FrAtolUF::RcNoSno);
    // The system is checked before the document is written, so a refused receipt leaves no file
    // behind.
    EXPECT_TRUE(written().isEmpty());
    ASSERT_EQ(nl.setOption(0, QStringLiteral("выбор cистемы налогообложения"), QString()), 1);
    sale(100);
    // 4 lies outside the registered 1 | 2 and is refused, while 2 in the next receipt lies inside
    // and goes out as "usnIncome".
    ASSERT_GE(chek.putRec(j().creSnoRec(QStringLiteral("SNO"), 4, 0)), 0);
    EXPECT_EQ(fr.itog(&chek).rc, FrAtolUF::RcSnoNotReg);
    EXPECT_TRUE(written().isEmpty());
    sale(100);
    ASSERT_GE(chek.putRec(j().creSnoRec(QStringLiteral("SNO"), 2, 0)), 0);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(lastDoc().value(QStringLiteral("taxationType")).toString(), QStringLiteral("usnIncome"));
}

TEST_F(AtolUF, TextItemsOfThePrintBuffer)
{
    // The widths are fixed here because the inputs below are measured against them: 60 characters
    // exceed 48, and 25 bold ones exceed 24 by one.
    fr.cpl = 48;
    fr.cpb = 24;
    ASSERT_EQ(fr.openNfcChek(1), 0);
    const QString t60 = QString(60, QLatin1Char('x'));
    ASSERT_EQ(fr.printLine(t60, 0), 0);
    ASSERT_EQ(fr.printBold(QString(25, QLatin1Char('b')), 132), 0);
    ASSERT_EQ(fr.printBold(QStringLiteral("Итог"), 2), 0);
    ASSERT_EQ(fr.printLine(QStringLiteral("\"q\""), 1), 0);
    // The line list keeps all 60 characters; the cut to 48 is made only in the text item.
    EXPECT_EQ(fr.nfcLines.value(0), t60);
    ASSERT_EQ(fr.closeNfcChek(), 0);
    EXPECT_TRUE(fr.printBuf.startsWith(QStringLiteral("{ \"type\"")));
    // Four items need three separators, with none after the last, or the document would not parse
    // as JSON.
    EXPECT_EQ(fr.printBuf.count(QStringLiteral(",\r\n")), 3);
    QJsonParseError e;
    const QJsonObject doc = QJsonDocument::fromJson(fr.nfcItems.toUtf8(), &e).object();
    ASSERT_EQ(e.error, QJsonParseError::NoError) << fr.nfcItems.toStdString();
    EXPECT_EQ(doc.value(QStringLiteral("type")).toString(), QStringLiteral("nonFiscal"));
    const QJsonArray items = doc.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).toObject().value(QStringLiteral("text")).toString(), QString(48, QLatin1Char('x')));
    EXPECT_EQ(items.at(0).toObject().value(QStringLiteral("alignment")).toString(), QStringLiteral("left"));
    // The second argument picks the alignment: 0 gave left, 132 gives center and 2 gives right.
    EXPECT_EQ(items.at(1).toObject().value(QStringLiteral("alignment")).toString(), QStringLiteral("center"));
    // 25 bold characters do not fit into 24 double-width places, so the item is sent without
    // doubleWidth. The four letters of the next bold line fit and keep it.
    EXPECT_FALSE(items.at(1).toObject().contains(QStringLiteral("doubleWidth")));
    EXPECT_EQ(items.at(2).toObject().value(QStringLiteral("alignment")).toString(), QStringLiteral("right"));
    EXPECT_TRUE(items.at(2).toObject().value(QStringLiteral("doubleWidth")).toBool());
    // The quotes come back intact after parsing, so they were escaped when the item was built.
    EXPECT_EQ(items.at(3).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("\"q\""));
    EXPECT_FALSE(fr.nfcOpen);
}

TEST_F(AtolUF, CopyOfAStoredReceiptNamesItsDocument)
{
    chek.fdNom = 77;
    // The copy runs first on purpose: the plain receipt after it must not contain document 77,
    // which also shows that nothing of the previous non-fiscal document is carried over.
    for (bool copy : {true, false}) {
        ASSERT_EQ(fr.openNfcChek(1), 0);
        if (copy)
            fr.povtChek(&chek);
        else
            fr.tovChek(&chek);
        ASSERT_EQ(fr.closeNfcChek(), 0);
        EXPECT_EQ(fr.nfcItems.contains(QStringLiteral("НОМЕР ФД 77")), copy) << fr.nfcItems.toStdString();
    }
}

TEST_F(AtolUF, RefusedOperations)
{
    EXPECT_EQ(fr.vnes(100, &chek).rc, 1230);
    EXPECT_EQ(fr.getErrText(1230), QStringLiteral("Ошибка при внесении наличных"));
    EXPECT_EQ(fr.vipl(100, &chek).rc, 1231);
    EXPECT_EQ(fr.getErrText(1231), QStringLiteral("Ошибка при выплате наличных"));
    // Both kinds of correction share one refusal code.
    EXPECT_EQ(fr.korr10(0, 100, QString(), 0).rc, 1233);
    EXPECT_EQ(fr.korr105(QString(), 0).rc, 1233);
    EXPECT_EQ(fr.dekl(&chek).rc, 1);
    EXPECT_EQ(fr.getSmenaItogi(0, nullptr).rc, -1);
    // The X report is accepted with 0, unlike its neighbours here.
    EXPECT_EQ(fr.xRpt(&chek).rc, 0);
    // The refusals above leave no trace in the state, which still reports rc 0 and no error flags.
    const FrTypeStat s = fr.stat(QStringLiteral("t"));
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.fnPresent, 1);
    EXPECT_EQ(s.errFlags, 0);
    EXPECT_EQ(fr.getErr24chasa(), 68);
}

TEST_F(AtolUF, AdditionalRegisterKeepsItsKeyAcrossStartUps)
{
    FrAtolUF dop;
    TypeDopOborudFrParam p;
    p.isMain = false;
    // The second start must not put "dop" in front of a prefix that already has it, giving
    // "dopdopfratoluf". test() is held to the same rule, as it takes the same parameters.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(dop.init(p), 0) << run;
        EXPECT_EQ(dop.tabPrefix, QStringLiteral("Доп. ФР/")) << run;
        EXPECT_EQ(dop.filePrefix, QStringLiteral("dopfratoluf")) << run;
        EXPECT_EQ(dop.test(p, nullptr), 0) << run;
        EXPECT_EQ(dop.filePrefix, QStringLiteral("dopfratoluf")) << run;
    }
    EXPECT_EQ(fr.filePrefix, QStringLiteral("fratoluf"));
}

TEST_F(AtolUF, TheOperatorsInnAndALineWithoutDepartment)
{
    // The cashiers' requisites: cashier 5 has an INN, cashier 6 none.
    QFile x(QStringLiteral(":/data/tab/kprpolpr.xml"));
    // The description has to be registered before getBinTabDsr can find it. The directory object
    // is then filled by hand, field by field, in place of its own start-up.
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
    SpravKas kas;
    kas.rekvDsr = m.reg->getBinTabDsr(QStringLiteral("Права и пользователи/Реквизиты для ОФД"));
    ASSERT_TRUE(kas.rekvDsr);
    kas.fldRekvNomer = TabDsr::getTabFld(kas.rekvDsr, QStringLiteral("номер"));
    kas.fldRekvInn = TabDsr::getTabFld(kas.rekvDsr, QStringLiteral("ИНН"));
    kas.fldRekvFio = TabDsr::getTabFld(kas.rekvDsr, QStringLiteral("ФИО"));
    kas.rekvFn = QStringLiteral("/prm/kasrekv.bin");
    table(kas.rekvFn, kas.rekvDsr);
    QByteArray file;
    for (const QStringList &row : {QStringList{"5", "Петров П.", "500100732259"}, QStringList{"6", "Сидорова", ""}}) {
        int err = 0;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(kas.rekvDsr, row, &err, true, nullptr, false));
        // err starts at 0 and must turn negative, which is how strListToRec reports that every
        // value was accepted. The returned record belongs to the caller, hence the unique_ptr.
        ASSERT_TRUE(rec && err < 0);
        file += *rec;
    }
    ASSERT_TRUE(fk.setFile(kas.rekvFn, file));
    SpravKas *keptKas = spravkas;
    // The global now points to a local object, so the earlier pointer is put back after the loop.
    spravkas = &kas;
    for (int nom : {5, 6}) {
        fr.tellorNom = nom;
        sale(100);
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const QJsonObject op = lastDoc().value(QStringLiteral("operator")).toObject();
        // The name comes from the receipt and not from the table, so it is the same for both
        // cashiers; only the INN is looked up by tellorNom.
        EXPECT_EQ(op.value(QStringLiteral("name")).toString(), QStringLiteral("Кассир")) << nom;
        EXPECT_EQ(op.value(QStringLiteral("vatin")).toString(), nom == 5 ? QStringLiteral("500100732259") : QString())
            << nom;
        // toString() gives an empty string both for an absent key and for an empty value, so this
        // check is what proves the key is left out for cashier 6.
        EXPECT_EQ(op.contains(QStringLiteral("vatin")), nom == 5);
    }
    spravkas = keptKas;
    // A journal without a department field sends department 0.
    BinFldDsr *keptOtdel = jrn->jtOtdel;
    jrn->jtOtdel = nullptr;
    sale(100);
    // The code is kept in a variable so that the journal's field is restored before the ASSERT can
    // end the test.
    const int rc = fr.itog(&chek).rc;
    jrn->jtOtdel = keptOtdel;
    ASSERT_EQ(rc, 0);
    const QJsonObject item = lastDoc().value(QStringLiteral("items")).toArray().at(0).toObject();
    // The default of -1 tells a missing department from one sent as 0.
    EXPECT_EQ(item.value(QStringLiteral("department")).toInt(-1), 0);
}

} // namespace
