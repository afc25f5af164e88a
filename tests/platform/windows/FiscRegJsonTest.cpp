// The JSON receipt builder of the register base: receipts built with the real
// journal model, written into a temporary exchange folder from the built-in
// templates and parsed back.
#include "journal/ReceiptTestUtil.h"

#include "fiscal/FrNo.h"
#include "support/DebugCapture.h"
#include "support/HostileFolder.h"
#include "support/Steps.h"
#include "common/ForeignGround.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// The marking test uses this text twice: it goes into the receipt as a record and is expected back
// as the base64 of the same bytes.
const char kMark1[] = "010460000000001721AAAAAAA";

// Ties one FrNo to the receipt of the base fixture. A test fills chek through start() and
// putRec(), sets the payment fields on it by hand, runs build() and reads the written file back
// with doc(). The parts meet through shared state alone: the records in chek, and the paths, the
// stamp and the cashier's name in fr.
class JsonChek : public ReceiptTest
{
protected:
    FrNo fr;

    void SetUp() override
    {
        ReceiptTest::SetUp();
        m.sprav.dop5Fld = m.sprav.otdelFld;   // the department field holds the payment object
        taxTables(0);
        const QString obr = work.path() + QStringLiteral("/jsonuf/");
        QDir().mkpath(obr);
        // The templates are copied out of the resources into real files, so that a test can take
        // one away and see how the builder answers.
        QDirIterator it(QStringLiteral(":/data/jsonuf"));
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), obr + it.fileName());
            // Files copied from Qt resources come out read-only, so the owner's write right is
            // given back to the copies.
            QFile::setPermissions(obr + it.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        }
        // Both folder paths end with a slash, because file names are appended to them as they are.
        fr.jsonObrPath = obr;
        fr.jsonChekPath = work.path() + QStringLiteral("/log/fratoluf/");
        fr.jsFrIndex = 0;
        // These three fill the keyword lists that turn the numbers of a goods line into the words
        // of the JSON document, so they have to run before the first receipt is built.
        fr.initSpsRaschUF();
        fr.initPprUF();
        fr.initSnoUF();
        fr.jsTaxationType = QStringLiteral("osn");
        fr.tellorName = QStringLiteral("Кассир");
        // The stamp gives the receipt its file name: this one makes chek26-12-19-09-00-00.json.
        // Held fixed, it lets the tests expect exact names.
        fr.jsStampAt = QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0));
        fr.jsChek = &chek;
    }
    // The price stays at 115.00 whatever the test. The payment object ppr travels in the
    // department field, which SetUp() made its source, so 4 comes out both as department 4 and as
    // the keyword "service". Tax 1, the default, comes out as "vat20".
    QByteArray goods(const QString &name, int ppr, int nalog = 1)
    {
        return m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000031")},
                        {QStringLiteral("код"), QStringLiteral("300")},
                        {QStringLiteral("название"), name},
                        {QStringLiteral("цена"), QStringLiteral("115.00")},
                        {QStringLiteral("отдел"), QString::number(ppr)},
                        {QStringLiteral("налог"), QString::number(nalog)}});
    }
    // Begins a new receipt. The header becomes record 0, so the first goods line put after it is
    // record 1. The type is set on chek as well as in the header, since build() opens the document
    // by chek.chekType. An ASSERT here ends this helper and not the calling test.
    void start(int type = 2)
    {
        chek.clear();
        ASSERT_GE(chek.putRec(header(type)), 0);
        chek.chekType = type;
        chek.printChek = 1;
    }
    // Every goods line through the builder, then the closing; the result of
    // the first refused line or of the closing.
    int build()
    {
        // A failed opening answers -1, which differs from the success value 0 and from the refusal
        // codes the tests expect, such as 1221, 289 and 1232.
        Z7_STEP_OR(fr.openChekUF(chek.chekType, 0) == 0, -1);
        for (int i = 0; i < chek.getRecCount(); ++i) {
            // The header and any other record that is not a goods line are passed over; only
            // kopTOV records go to the builder.
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) != j().kopTOV)
                continue;
            // The flags handed over in the next call describe the line examined last, so this has
            // to come first for each line.
            chek.examineLine(i);
            // A refused line leaves at once, without the closing that writes the document. That is
            // why a refusal leaves no file behind.
            const int rc = fr.novRegTovar(i, chek.getFlagKRA(), chek.getFlagKTN(), chek.getKTN());
            if (rc != 0)
                return rc;
        }
        return fr.closeChekUF();
    }
    // Without a name it reads the document written last. A file that cannot be opened or parsed is
    // reported and gives an empty object, so the value checks after it fail too instead of
    // stopping the run.
    QJsonObject doc(const QString &file = QString())
    {
        QFile f(file.isEmpty() ? fr.jsLastFile : file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
        return d.object();
    }
    // No name filter is set, so a leftover .tmp file would show up here and break the tests that
    // expect an exact list. A folder that does not exist gives an empty list.
    QStringList written() const { return QDir(fr.jsonChekPath).entryList(QDir::Files, QDir::Name); }
};

// Registers the taxes under both values of the setting and reads the registered rows from the
// debug output. Just rows 1 and 5 follow the setting; rows 11 and 12 carry 22% either way.
TEST_F(JsonChek, VatRegistrationFollowsTheVat22Setting)
{
    // The description and the file name are set before table() is called with them, and the loop
    // then writes the setting into row 0 of that same file.
    nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
    nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
    table(nt.fnSfp, nt.dsrSfp);
    for (bool nds22 : {false, true}) {
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("НДС 22%"), nds22 ? QStringLiteral("+") : QStringLiteral("-")));
        const QString v1 = nds22 ? QStringLiteral("2200 НДС 22%") : QStringLiteral("2000 НДС 20%");
        const QString v5 = nds22 ? QStringLiteral("2200 НДС 22/122%") : QStringLiteral("2000 НДС 20/120%");
        // Each row is the tax number, the rate in hundredths of a percent and the name, so 500 is
        // 5%. The rows are compared by position, which makes the order of registration part of the
        // check: 5 and 6 come before 3.
        const QStringList want = {QStringLiteral("1 ") + v1,
                                  QStringLiteral("2 1000 НДС 10%"),
                                  QStringLiteral("5 ") + v5,
                                  QStringLiteral("6 1000 НДС 10/110%"),
                                  QStringLiteral("3 0 НДС 0%"),
                                  QStringLiteral("4 0 НДС не облагается"),
                                  QStringLiteral("7 500 НДС 5%"),
                                  QStringLiteral("8 700 НДС 7%"),
                                  QStringLiteral("9 500 НДС 5/105%"),
                                  QStringLiteral("10 700 НДС 7/107%"),
                                  QStringLiteral("11 2200 НДС 22%"),
                                  QStringLiteral("12 2200 НДС 22/122%"),
                                  QStringLiteral("0 0 НДС по умолчанию")};
        // The capture has to stand before setNalogiUF() runs, because the rows are taken from what
        // that call prints.
        DebugCapture cap;
        EXPECT_EQ(fr.setNalogiUF(), 0);
        QStringList got;
        // The prefix up to and including the space after the 0 is 20 characters long, so mid(20)
        // leaves the text beginning with the tax number.
        for (const QString &l : DebugCapture::lines())
            if (l.startsWith(QStringLiteral("Nalogi::setNalog: 0 ")))
                got << l.mid(20);
        ASSERT_EQ(got.size(), want.size()) << nds22;
        // The space and the quote added to the expected text mark the end of the name, so a longer
        // name cannot pass for a shorter one.
        for (int k = 0; k < want.size(); ++k)
            EXPECT_TRUE(got.at(k).startsWith(want.at(k) + QStringLiteral(" \"")))
                << nds22 << " " << got.at(k).toStdString();
    }
    // The keywords stay by tax number whatever the setting.
    ASSERT_EQ(fr.jsVats.size(), 13);
    // Number 0 has no keyword, and a goods line whose tax leads to it is refused with 1221. The
    // loop above ended with the setting on, yet number 1 still reads "vat20".
    EXPECT_EQ(fr.jsVats.at(0), QString());
    EXPECT_EQ(fr.jsVats.at(1), QStringLiteral("vat20"));
    EXPECT_EQ(fr.jsVats.at(5), QStringLiteral("vat120"));
    EXPECT_EQ(fr.jsVats.at(11), QStringLiteral("vat22"));
    EXPECT_EQ(fr.jsVats.at(12), QStringLiteral("vat122"));
    // A second call must fill the lists anew and not append to them: 13 stays 13.
    fr.initSnoUF();
    EXPECT_EQ(fr.jsVats.size(), 13);
    EXPECT_EQ(fr.jsTaxationTypes.size(), 6);
}

// Needs no receipt, so it runs on a bare FrNo. A missing template must give an empty string.
TEST(JsonTables, FixedStateErrorSlotAndMissingTemplate)
{
    FrNo fr;
    QTemporaryDir d;
    fr.jsonObrPath = d.path() + QStringLiteral("/");
    EXPECT_EQ(fr.getJsonObr(QStringLiteral("nope.txt")), QString());
    fr.fnDateTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    // Two rounds show that the answer is the same each time and that fnDateTime keeps the value
    // set beforehand.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(fr.getStatFN(), 0);
        EXPECT_EQ(fr.fnNumber, QStringLiteral("999999999999"));
        EXPECT_EQ(fr.lastFdNom, 123);
        EXPECT_EQ(fr.fnPhase + fr.fnCurDoc + fr.fnDocData + fr.fnShift + fr.fnFlags, 0);
        EXPECT_EQ(fr.fnDateTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }
    // setError2() returns the code it was given, and there is one slot: after the second call 289
    // and "b" have replaced 1221 and "a".
    EXPECT_EQ(fr.setError2(QStringLiteral("x"), 1221, QStringLiteral("a")), 1221);
    EXPECT_EQ(fr.setError2(QStringLiteral("y"), 289, QStringLiteral("b")), 289);
    EXPECT_EQ(fr.err2Code, 289);
    EXPECT_EQ(fr.err2Text, QStringLiteral("b"));
    fr.initSpsRaschUF();
    fr.initPprUF();
    EXPECT_EQ(fr.jsPaymentMethods.size(), 7);
    EXPECT_EQ(fr.jsPaymentObjects.size(), 33);
    // A position in this list is not the goods' own value. Position 32 holds
    // "commodityWithMarking", while goods of value 32 come out as "commodityWithoutMarking" in the
    // payment object test.
    EXPECT_EQ(fr.jsPaymentObjects.at(27), QStringLiteral("commodity"));
    EXPECT_EQ(fr.jsPaymentObjects.at(32), QStringLiteral("commodityWithMarking"));
}

// One line paid in cash with more than its price. Sums are in hundredths and quantities in
// thousandths, so 11500 becomes 115.0 and 1000 becomes 1.0. The change is 20000 - 11500 = 8500.
TEST_F(JsonChek, CashSaleWithChange)
{
    start();
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Сыр"), 4), 1000, 11500)), 0);
    chek.itog = 11500;
    chek.poluch = 20000;
    chek.nal = 11500;
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(fr.sdacha, 8500);
    EXPECT_EQ(written(), QStringList{QStringLiteral("chek26-12-19-09-00-00.json")});
    const QJsonObject o = doc();
    EXPECT_EQ(o.value(QStringLiteral("type")).toString(), QStringLiteral("sell"));
    EXPECT_EQ(o.value(QStringLiteral("timeZone")).toInt(), 2);
    EXPECT_EQ(o.value(QStringLiteral("taxationType")).toString(), QStringLiteral("osn"));
    EXPECT_FALSE(o.value(QStringLiteral("electronically")).toBool());
    const QJsonArray pays = o.value(QStringLiteral("payments")).toArray();
    ASSERT_EQ(pays.size(), 1);
    EXPECT_EQ(pays.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("cash"));
    // The document carries the money received, 200.00, and not the 115.00 due.
    EXPECT_DOUBLE_EQ(pays.at(0).toObject().value(QStringLiteral("sum")).toDouble(), 200.0);
    const QJsonArray items = o.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject it = items.at(0).toObject();
    EXPECT_EQ(it.value(QStringLiteral("name")).toString(), QStringLiteral("Сыр"));
    EXPECT_DOUBLE_EQ(it.value(QStringLiteral("price")).toDouble(), 115.0);
    EXPECT_DOUBLE_EQ(it.value(QStringLiteral("amount")).toDouble(), 115.0);
    EXPECT_DOUBLE_EQ(it.value(QStringLiteral("quantity")).toDouble(), 1.0);
    EXPECT_EQ(it.value(QStringLiteral("department")).toInt(), 4);
    EXPECT_EQ(it.value(QStringLiteral("paymentMethod")).toString(), QStringLiteral("fullPayment"));
    EXPECT_EQ(it.value(QStringLiteral("paymentObject")).toString(), QStringLiteral("service"));
    EXPECT_EQ(it.value(QStringLiteral("tax")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("vat20"));
    EXPECT_EQ(o.value(QStringLiteral("operator")).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Кассир"));
    // The test gives the cashier a name and nothing else, so the key has to be absent, not present
    // and empty.
    EXPECT_FALSE(o.value(QStringLiteral("operator")).toObject().contains(QStringLiteral("vatin")));
}

// How the sums on the receipt become entries of the payments array. Cash gives one entry, and the
// non-cash kinds 2, 3 and 4 are added into a single "electronically" entry.
TEST_F(JsonChek, PaymentsByReceipt)
{
    struct Case {
        int psr, poluch, opl2, opl4;
        QStringList types;
        QList<double> sums;
        int opl3 = 0;  // kind 3 is non-cash as kinds 2 and 4
    };
    // In the fourth row 500 + 1000 gives one entry of 15.0 and no cash entry, since a zero sum is
    // left out; with no sums at all the array is empty. With psrKind 3 there is a single "prepaid"
    // entry of 115.0, the receipt's total, although 200.00 was received.
    const Case cases[] = {
        {4, 10000, 1500, 0, {QStringLiteral("cash"), QStringLiteral("electronically")}, {100.0, 15.0}},
        {4, 4000, 0, 0, {QStringLiteral("cash"), QStringLiteral("electronically")}, {40.0, 75.0}, 7500},
        {4, 0, 0, 0, {}, {}},
        {4, 0, 500, 1000, {QStringLiteral("electronically")}, {15.0}},
        {3, 20000, 0, 0, {QStringLiteral("prepaid")}, {115.0}},
    };
    for (const Case &c : cases) {
        start();
        ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Сыр"), 4), 1000, 11500)), 0);
        chek.itog = 11500;
        chek.psrKind = c.psr;
        chek.poluch = c.poluch;
        chek.nal = c.poluch;
        chek.opl2 = c.opl2;
        chek.opl4 = c.opl4;
        chek.opl3 = c.opl3;
        // One second more gives each receipt a name of its own, without the suffix that a repeated
        // stamp brings.
        fr.jsStampAt = fr.jsStampAt.addSecs(1);
        ASSERT_EQ(build(), 0);
        const QJsonObject o = doc();
        const QJsonArray pays = o.value(QStringLiteral("payments")).toArray();
        ASSERT_EQ(pays.size(), c.types.size()) << c.psr << c.poluch;
        for (int k = 0; k < pays.size(); ++k) {
            EXPECT_EQ(pays.at(k).toObject().value(QStringLiteral("type")).toString(), c.types.at(k));
            EXPECT_DOUBLE_EQ(pays.at(k).toObject().value(QStringLiteral("sum")).toDouble(), c.sums.at(k));
        }
        if (c.psr == 3) {
            EXPECT_EQ(o.value(QStringLiteral("items")).toArray().at(0).toObject().value(QStringLiteral("paymentMethod")),
                      QStringLiteral("advance"));
        }
    }
}

TEST_F(JsonChek, PaymentMethodObjectTypeAndElectronicFlag)
{
    // Payment object by the goods' value, without a marking code.
    const QList<QPair<int, QString>> objects = {{31, QStringLiteral("excise")},
                                                {33, QStringLiteral("commodity")},
                                                {30, QStringLiteral("exciseWithoutMarking")},
                                                {32, QStringLiteral("commodityWithoutMarking")},
                                                {34, QStringLiteral("commodity")},
                                                {3, QStringLiteral("job")}};
    // Values 33 and 34 both give "commodity" as long as no marking code is attached; with a code,
    // 33 becomes "commodityWithMarking", as the marking test shows.
    for (const auto &c : objects) {
        start();
        ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), c.first), 1000, 100)), 0);
        // Such a kind does not refuse the receipt: the line is written with "fullPrepayment".
        chek.psrKind = 9;   // outside 1 to 7
        fr.jsStampAt = fr.jsStampAt.addSecs(1);
        ASSERT_EQ(build(), 0);
        const QJsonObject it = doc().value(QStringLiteral("items")).toArray().at(0).toObject();
        EXPECT_EQ(it.value(QStringLiteral("paymentObject")).toString(), c.second) << c.first;
        EXPECT_EQ(it.value(QStringLiteral("paymentMethod")).toString(), QStringLiteral("fullPrepayment"));
    }
    // Receipt type keyword and the electronic-only flag.
    struct T {
        int type, print;
        QString kw;
        bool el;
    };
    // The flag is true when nothing is printed, but for types 2 and 4 alone; the returns, 3 and 5,
    // stay false even with print 0. Type 7 has no keyword, and its receipt is still written, with
    // an empty type.
    const T types[] = {{2, 0, QStringLiteral("sell"), true},       {3, 0, QStringLiteral("sellReturn"), false},
                       {4, 0, QStringLiteral("buy"), true},        {5, 0, QStringLiteral("buyReturn"), false},
                       {2, 1, QStringLiteral("sell"), false},      {7, 0, QString(), false}};
    for (const T &t : types) {
        start(t.type);
        chek.printChek = t.print;
        ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), 4), 1000, 100)), 0);
        fr.jsStampAt = fr.jsStampAt.addSecs(1);
        ASSERT_EQ(build(), 0);
        const QJsonObject o = doc();
        EXPECT_EQ(o.value(QStringLiteral("type")).toString(), t.kw) << t.type;
        EXPECT_EQ(o.value(QStringLiteral("electronically")).toBool(), t.el) << t.type << t.print;
    }
}

TEST_F(JsonChek, RefusedLinesWriteNoFile)
{
    // Neither tax nor payment object: the tax is refused first. Tax row 3
    // stands registered under number 0, which has no keyword.
    ASSERT_TRUE(fk.setIntToFile(nl.nlgTabFn[0], 3, QStringLiteral("значение поля 'налог' для ФР"), 0));
    start();
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), 0, 3), 1000, 100)), 0);
    EXPECT_EQ(build(), 1221);
    EXPECT_EQ(fr.err2Text, QStringLiteral("Ошибка налога с товара"));
    start();
    // Tax row 1 keeps its keyword, so this line passes the tax check and stops at payment object
    // 0.
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), 0, 1), 1000, 100)), 0);
    EXPECT_EQ(build(), 289);
    EXPECT_EQ(fr.err2Text, QStringLiteral("Не установлен признак предмета расчёта"));
    EXPECT_TRUE(written().isEmpty());
}

// Quotes, a backslash and an ampersand must survive the JSON text. Two names also look like
// template fields: if a name were put in before the price or the amount, the later replacement
// would change the name as well.
TEST_F(JsonChek, HostileTextsComeBackAsTyped)
{
    const QStringList names = {QStringLiteral("Молоко \"Весёлый\" \\ 1 л & Co"), QStringLiteral("%price"),
                               QStringLiteral("a%amountb")};
    start();
    for (const QString &n : names)
        ASSERT_GE(chek.putRec(tov(goods(n, 4), 1000, 11500)), 0);
    fr.tellorName = QStringLiteral("Иванов \"И\"");
    ASSERT_EQ(build(), 0);
    const QJsonObject o = doc();
    const QJsonArray items = o.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const QJsonObject it = items.at(k).toObject();
        EXPECT_EQ(it.value(QStringLiteral("name")).toString(), names.at(k));
        EXPECT_DOUBLE_EQ(it.value(QStringLiteral("price")).toDouble(), 115.0);
        EXPECT_DOUBLE_EQ(it.value(QStringLiteral("amount")).toDouble(), 115.0);
        // The count of keys shows that no text broke out of its string and added a field of its
        // own.
        EXPECT_EQ(it.keys().size(), 10);
    }
    EXPECT_EQ(o.value(QStringLiteral("operator")).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Иванов \"И\""));
    EXPECT_EQ(o.keys().size(), 10);
}

// The same marked line is built with and without a permission text. The steps of build() are
// written out here because the marking code goes to novRegTovar() as a fourth argument, which
// build() does not pass.
TEST_F(JsonChek, MarkedLineCarriesImcAndIndustryInfo)
{
    for (const QString &attr : {QStringLiteral("mode=1&id=abc"), QString()}) {
        start();
        ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), 33), 1000, 100)), 0);
        // The marking record follows the goods line it belongs to, and the text record after it
        // supplies industryAttribute.
        ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll, QString::fromLatin1(kMark1))), 0);
        if (!attr.isEmpty()) {
            ASSERT_GE(chek.putRec(j().creTXT(QStringLiteral("TOVKTN1265"), attr)), 0);
        }
        ktn.tag1260 = true;
        fr.jsStampAt = fr.jsStampAt.addSecs(1);
        ASSERT_EQ(fr.openChekUF(2, 0), 0);
        // Record 0 is the header, so the goods line is record 1 both here and in novRegTovar().
        chek.examineLine(1);
        ASSERT_TRUE(chek.getFlagKTN());
        ASSERT_EQ(fr.novRegTovar(1, false, 1, QString::fromLatin1(kMark1)), 0);
        ASSERT_EQ(fr.closeChekUF(), 0);
        const QJsonObject it = doc().value(QStringLiteral("items")).toArray().at(0).toObject();
        EXPECT_EQ(it.value(QStringLiteral("paymentObject")).toString(), QStringLiteral("commodityWithMarking"));
        EXPECT_EQ(it.value(QStringLiteral("imcParams")).toObject().value(QStringLiteral("imc")).toString(),
                  QString::fromLatin1(QByteArray(kMark1).toBase64()));
        const QStringList keys = it.keys();
        // With tag1260 on but no text given, the whole industryInfo key is missing instead of
        // standing empty.
        if (attr.isEmpty()) {
            EXPECT_FALSE(keys.contains(QStringLiteral("industryInfo")));
            continue;
        }
        const QJsonObject ii = it.value(QStringLiteral("industryInfo")).toArray().at(0).toObject();
        EXPECT_EQ(ii.value(QStringLiteral("date")).toString(), QStringLiteral("2023.11.21"));
        EXPECT_EQ(ii.value(QStringLiteral("fois")).toString(), QStringLiteral("030"));
        EXPECT_EQ(ii.value(QStringLiteral("number")).toString(), QStringLiteral("1944"));
        EXPECT_EQ(ii.value(QStringLiteral("industryAttribute")).toString(), attr);
    }
}

TEST_F(JsonChek, EachDocumentItsOwnWholeFile)
{
    start();
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), 4), 1000, 100)), 0);
    QStringList seen;
    // The hook runs when the document is written but not yet renamed. At that moment the folder
    // holds just the .tmp name, so whoever looks for .json files does not meet a half-written one.
    fr.jsBeforeRename = [&](const QString &) { seen = written(); };
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("chek26-12-19-09-00-00.json.tmp")});
    // The stamp has not moved, so the second document gets the suffix -2 and leaves the first in
    // place. In the sorted list it comes first, because '-' sorts before '.'.
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(written(), (QStringList{QStringLiteral("chek26-12-19-09-00-00-2.json"),
                                      QStringLiteral("chek26-12-19-09-00-00.json")}));
    // One item in each file shows that opening a document starts afresh and does not carry over
    // the lines of the one before.
    for (const QString &f : written())
        EXPECT_EQ(doc(fr.jsonChekPath + f).value(QStringLiteral("items")).toArray().size(), 1);
}

// The receipt folder lies in the exchange folder: made hostile, a receipt is
// written anew there and renamed over nothing, never through a link, and
// nothing planted holds it.
TEST_F(JsonChek, HostileReceiptFolder)
{
    QTemporaryDir obmen;
    ASSERT_TRUE(obmen.isValid());
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // The exchange folder is set through a static call and outlives this test, so the old one is
    // kept and put back at the end.
    const QString oldExchange = ForeignGround::exchangeFolder();
    ForeignGround::setExchangeFolder(obmen.path());
    fr.jsonChekPath = obmen.path() + QStringLiteral("/log/fratoluf/");
    HostileFolder h({obmen.path()}, outside.path());
    h.check({QStringLiteral("чек JSON в папке обмена"), [&] { QDir().mkpath(fr.jsonChekPath); },
             [&] {
                 // start() clears the receipt, so the action can be repeated. It succeeds only if
                 // the folder ends up holding exactly the one expected name, with no suffix and no
                 // .tmp left.
                 start();
                 Z7_STEP_OR(chek.putRec(tov(goods(QStringLiteral("Т"), 4), 1000, 100)) >= 0, false);
                 return build() == 0 && written() == QStringList{QStringLiteral("chek26-12-19-09-00-00.json")};
             }});
    ForeignGround::setExchangeFolder(oldExchange);
    // An empty list of failures would prove nothing if the temporary file's path had not been
    // tried, so that is checked first.
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:log/fratoluf/chek26-12-19-09-00-00.json.tmp")))
        << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// Two causes, one code: the template cannot be read, then the folder cannot be used. The lines
// themselves are accepted, and the failure comes from the closing.
TEST_F(JsonChek, DocumentNotHandedOverAnswers1232)
{
    start();
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("Т"), 4), 1000, 100)), 0);
    // An unreadable receipt template.
    QFile::remove(fr.jsonObrPath + QStringLiteral("cheknototal.txt"));
    EXPECT_EQ(build(), 1232);
    EXPECT_TRUE(fr.err2Text.startsWith(QStringLiteral("Ошибка записи файла чека "))) << fr.err2Text.toStdString();
    EXPECT_TRUE(written().isEmpty());
    // A folder that cannot be written: a plain file stands in its place.
    QFile::copy(QStringLiteral(":/data/jsonuf/cheknototal.txt"), fr.jsonObrPath + QStringLiteral("cheknototal.txt"));
    // The template is back in place, so the second failure can come only from the folder. No
    // directory can be made where a plain file stands.
    QFile blocker(work.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fr.jsonChekPath = work.path() + QStringLiteral("/blocked/");
    EXPECT_EQ(build(), 1232);
    // The message names the final file, not the .tmp one.
    EXPECT_EQ(fr.err2Text, QStringLiteral("Ошибка записи файла чека %1chek26-12-19-09-00-00.json").arg(fr.jsonChekPath));
}

} // namespace
