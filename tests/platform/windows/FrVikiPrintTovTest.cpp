// The VikiPrint driver's goods positions from receipts built with the real
// journal model, against the scripted library: the twelve arguments, the
// payment object, the tax and department mapping, and the industry
// requisite of a marked position.
#include "PiritDouble.h"
#include "VikiEnv.h"
#include "journal/ReceiptTestUtil.h"
#include "fiscal/FrHelpers.h"
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include "support/Steps.h"

using namespace z7test;

namespace {

class VikiTov : public ReceiptTest
{
protected:
    // `lib` stands above `fr`, so the scripted library is built before the driver and destroyed
    // after it.
    PiritDouble lib;
    FrVikiPrint fr;

    void SetUp() override
    {
        // The base comes first: the descriptions, the settings and the receipt used below are its
        // members.
        ReceiptTest::SetUp();
        taxTables(0);
        // The goods' payment object is read from their tax field here, so
        // that one value of the fixture drives both.
        for (BinFldDsr *f : *m.sprav.tovDsr->flds)
            if (f->name == QStringLiteral("налог"))
                m.sprav.dop5Fld = f;
        // The table behind sfp(): the settings for the 5 %, 7 % and 22 % rates are read from its
        // row 0.
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        fr.curChek = &chek;
        fr.ffdVersion = 2;
    }
    void TearDown() override
    {
        // The pointer leads into the goods description and is not owned here, so it is cleared
        // before the base takes its parts down.
        m.sprav.dop5Fld = nullptr;
        ReceiptTest::TearDown();
    }
    void sfp(const QString &name, bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, name, on ? QStringLiteral("+") : QStringLiteral("-")));
    }
    QByteArray goods(const QString &tax, const QString &otdel)
    {
        return m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000022")},
                        {QStringLiteral("код"), QStringLiteral("300")},
                        {QStringLiteral("название"), QStringLiteral("Пиво светлое")},
                        {QStringLiteral("цена"), QStringLiteral("95.50")},
                        {QStringLiteral("отдел"), otdel},
                        {QStringLiteral("налог"), tax}});
    }
    // A receipt of one position of 1.000 at 95.50, answered by regTovar.
    int one(const QString &tax, const QString &otdel, bool alk = false, int kind = 0)
    {
        // Record 0 is the header and record 1 the position. In regTovar() the first argument is
        // that record's index, the second the number of the position; sell() below passes 1 and 2,
        // and its error text says №2.
        chek.clear();
        Z7_STEP(chek.putRec(header()) >= 0);
        Z7_STEP(chek.putRec(tov(goods(tax, otdel), 1000, 9550)) >= 0);
        lib.calls.clear();
        return fr.regTovar(1, 1, alk, kind, QString());
    }
};

TEST_F(VikiTov, ThePositionCarriesItsTwelveArguments)
{
    EXPECT_EQ(one(QStringLiteral("1"), QStringLiteral("3"), true), 0);
    // Payment object 1 of an alcohol line goes as 31; 1.000 and 95.50 as reals.
    ASSERT_EQ(lib.calls.size(), 1);
    EXPECT_EQ(lib.calls.at(0), QStringLiteral("libAddPositionLarge(\"Пиво светлое\", \"4600000000022\", 1.000, 95.500, "
                                              "1, 1, 3, 0, 0.000, 4, 31, \"%1\")")
                                   .arg(m.sprav.nameTag2108FromRecord(goods(QStringLiteral("1"), QStringLiteral("3")))));
    // The register's refusal is the result; the line is not sent again.
    lib.codes[QStringLiteral("libAddPositionLarge")] = 14;
    EXPECT_EQ(one(QStringLiteral("1"), QStringLiteral("3")), 14);
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPositionLarge")).size(), 1);
}

TEST_F(VikiTov, PaymentObjectTaxAndDepartmentMapping)
{
    // The goods' tax field is also their payment object, so one number drives two sent values: "7"
    // goes as object 7, and as tax 3 with the 5/7 % setting off but as tax 7 with it on. "11" is
    // tax 4 with 22 % on and 3 with it off. The -1 entries are not compared.
    struct Case {
        const char *tax, *otdel;
        bool alk, nds57, nds22;
        int rc, sentTax, sentOtdel, sentPpr;
    } cases[] = {
        {"0", "1", false, false, false, 212, -1, -1, -1},  // no payment object: nothing sent
        {"4", "1", true, false, false, 0, 4, 1, 4},        // 4 with the alcohol flag stays 4
        {"1", "16", false, false, false, 0, 1, 1, 1},      // department 16 goes as 1
        {"1", "0", false, false, false, 0, 1, 1, 1},       // and 0 as 1
        {"1", "15", false, false, false, 0, 1, 15, 1},
        {"7", "2", false, false, false, 0, 3, 2, 7},       // 5/7 % off: not taxed
        {"7", "2", false, true, false, 0, 7, 2, 7},
        {"10", "2", false, false, true, 0, 0, 2, 10},      // 22 % on: the register's 20 % rows
        {"11", "2", false, false, true, 0, 4, 2, 11},
        {"11", "2", false, false, false, 0, 3, 2, 11},
    };
    for (const Case &c : cases) {
        // Both settings are written in each pass, so a "+" of one row does not reach the next.
        sfp(QStringLiteral("НДС 5% и 7%"), c.nds57);
        sfp(QStringLiteral("НДС 22%"), c.nds22);
        EXPECT_EQ(one(QString::fromLatin1(c.tax), QString::fromLatin1(c.otdel), c.alk), c.rc) << c.tax << " " << c.otdel;
        if (c.rc != 0) {
            EXPECT_TRUE(lib.calls.isEmpty()) << c.tax;
            continue;
        }
        ASSERT_EQ(lib.calls.size(), 1) << c.tax;
        // Counted from 0, argument 4 is the tax, 6 the department and 10 the payment object.
        // Splitting at ", " keeps these places because the name and the barcode before them have
        // no comma.
        const QStringList a = lib.calls.at(0).split(QStringLiteral(", "));
        ASSERT_GE(a.size(), 12);
        EXPECT_EQ(a.at(4).toInt(), c.sentTax) << c.tax << " " << c.otdel;
        EXPECT_EQ(a.at(6).toInt(), c.sentOtdel) << c.tax << " " << c.otdel;
        EXPECT_EQ(a.at(10).toInt(), c.sentPpr) << c.tax << " " << c.otdel;
    }
}

TEST_F(VikiTov, MarkedPositionsAndTheIndustryRequisite)
{
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("1"), QStringLiteral("1")), 1000, 9550)), 0);
    // The text record follows the position it belongs to, and its value is what must come out as
    // the last argument of the industry requisite.
    ASSERT_GE(chek.putRec(j().creTXT(QStringLiteral("TOVKTN1265"), QStringLiteral("mode=1&id=abc"))), 0);
    // The alcohol flag is false here, so the 31 sent instead of object 1 comes from the marking
    // kind; without a kind the same goods went as 1.
    chek.examineLine(1);
    // FFD 1.05: no marking step even for a marked line.
    EXPECT_EQ(fr.regTovar(1, 1, false, ktn.flAll, QStringLiteral("0104600000000022")), 0);
    ASSERT_EQ(lib.calls.size(), 1);
    EXPECT_TRUE(lib.calls.at(0).startsWith(QStringLiteral("libAddPositionLarge(")));
    EXPECT_TRUE(lib.calls.at(0).contains(QStringLiteral(", 31, "))) << lib.calls.at(0).toStdString();
    // The requisite goes only with the 1260 setting and a tag-1265 value.
    lib.calls.clear();
    ktn.tag1260 = false;
    EXPECT_EQ(fr.setDopRekvForTov(1, QString()), 0);
    EXPECT_TRUE(lib.calls.isEmpty());
    ktn.tag1260 = true;
    EXPECT_EQ(fr.setDopRekvForTov(1, QString()), 0);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("libSetExtraRequisiteEx(\"\", \"mdlp\", \"\", \"\", \"\", \"\", \"\", "
                                                    "\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"030\", \"21112023\", "
                                                    "\"1944\", \"mode=1&id=abc\")")});
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("1"), QStringLiteral("1")), 1000, 9550)), 0);
    // The same position without its text record: the 1260 setting is still on, but with no value
    // to send the method returns 0 and calls nothing.
    chek.examineLine(1);
    lib.calls.clear();
    EXPECT_EQ(fr.setDopRekvForTov(1, QString()), 0);
    EXPECT_TRUE(lib.calls.isEmpty());
    // FFD 1.2: the register checks the mark first; one that cannot check
    // it sells the line unmarked.
    fr.ffdVersion = 4;
    // No answer to the mark check is scripted, so it does not succeed. The sale goes on with two
    // calls, the check and the position, and no libAddMarkCode between them.
    EXPECT_EQ(fr.regTovar(1, 1, false, ktn.flAll, QStringLiteral("0104600000000022")), 0);
    ASSERT_EQ(lib.calls.size(), 2);
    EXPECT_TRUE(lib.calls.at(0).startsWith(QStringLiteral("libMarkCodeValidation(")));
    ktn.tag1260 = false;
}

// The marking module with its setting "марка не подтверждена ФР".
struct OptKtn : KtnPrd {
    // What the driver finds under this one setting; other names still go to KtnPrd, so its
    // behaviour stays real apart from the option under test.
    QString notConfirmed;
    QString getOpt(const QString &name) const override
    {
        return name == QStringLiteral("марка не подтверждена ФР") ? notConfirmed : KtnPrd::getOpt(name);
    }
};

// Adds to the goods fixture a marking module with a settable option, FFD 1.2 and a recorded
// operator's window. validation() scripts what the register says about a mark, sell() sells one
// marked position, and names() and `asked` show what followed.
class VikiMrk : public VikiTov
{
protected:
    OptKtn okt;
    FrErrCaseHook keptHook;
    QStringList asked;
    // The button returned by the hook: 1 is "Да", 2 is "Нет".
    int answer = 0;
    void SetUp() override
    {
        VikiTov::SetUp();
        startUnbound(okt);
        pktnprd = &okt;
        // Kept by hand because the lambda captures this fixture; TearDown() puts the old hook back
        // before the base is taken down.
        keptHook = frErrCaseHook;
        frErrCaseHook = [this](const QString &title, const QString &text, const QString &a, const QString &b,
                               QWidget *) {
            asked << title << text << a << b;
            return answer;
        };
        fr.ffdVersion = 4;
    }
    void TearDown() override
    {
        frErrCaseHook = keptHook;
        VikiTov::TearDown();
    }
    // In the check's answer field 0 is the code, field 1 the 2106 result and field 2 the second
    // value the driver judges by. Six fields are needed for both to be taken; the four-field
    // answer below is ignored.
    void validation(int r2106, int oicm)
    {
        lib.answers[QStringLiteral("libMarkCodeValidation")] =
            PiritDouble::ok({QStringLiteral("0"), QString::number(r2106), QString::number(oicm), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("0")});
        lib.answers[QStringLiteral("libConfirmMarkCode")] = PiritDouble::ok({QStringLiteral("0"), QString::number(r2106)});
    }
    // The second position of a receipt, marked with the code.
    int sell(const QString &code)
    {
        // The receipt is rebuilt on each call, so records added by the previous sale do not reach
        // the next decision.
        chek.clear();
        Z7_STEP(chek.putRec(header()) >= 0);
        Z7_STEP(chek.putRec(tov(goods(QStringLiteral("1"), QStringLiteral("1")), 1000, 9550)) >= 0);
        Z7_STEP(chek.putRec(j().creEGAIST(QStringLiteral("TOVKTN"), okt.flAll, code)) >= 0);
        lib.calls.clear();
        asked.clear();
        return fr.regTovar(1, 2, false, okt.flAll, code);
    }
    // The calls by name only.
    QStringList names() const
    {
        // Cuts each call at its opening bracket, so that the order of the steps can be compared
        // apart from their arguments.
        QStringList r;
        for (const QString &c : lib.calls)
            r << c.left(c.indexOf(QLatin1Char('(')));
        return r;
    }
};

TEST_F(VikiMrk, TheRegistersDecisionOnAMark)
{
    const QString code = QStringLiteral("0104600000000022215abc");
    const QString v = QStringLiteral("libMarkCodeValidation"), c1 = QStringLiteral("libConfirmMarkCode"),
                  add = QStringLiteral("libAddMarkCode"), pos = QStringLiteral("libAddPositionLarge");
    // Both values decide: 15 is accepted with 1 but refused with 2. An accepted mark is confirmed
    // with 1 and added before the position. For a refused one the setting counts: selling it
    // unmarked confirms with 0 and skips libAddMarkCode, while 238 ends everything right after the
    // check. An empty setting works like "выдать ошибку".
    struct Case {
        int r2106, oicm;
        const char *opt;
        int answer;
        int rc;
        QStringList calls;
        const char *confirm;
    } cases[] = {
        {15, 1, "", 0, 0, {v, c1, add, pos}, "libConfirmMarkCode(1)"},
        {5, 0, "", 0, 0, {v, c1, add, pos}, "libConfirmMarkCode(1)"},
        {15, 2, "", 0, 238, {v}, nullptr},
        {7, 0, "выдать ошибку", 0, 238, {v}, nullptr},
        {7, 0, "продать как немаркированный", 0, 0, {v, c1, pos}, "libConfirmMarkCode(0)"},
        {7, 0, "запросить разрешения у кассира", 1, 0, {v, c1, pos}, "libConfirmMarkCode(0)"},
        {7, 0, "запросить разрешения у кассира", 2, 238, {v}, nullptr},
    };
    for (const Case &k : cases) {
        validation(k.r2106, k.oicm);
        okt.notConfirmed = QString::fromUtf8(k.opt);
        answer = k.answer;
        EXPECT_EQ(sell(code), k.rc) << k.r2106 << " " << k.oicm << " " << k.opt;
        EXPECT_EQ(names(), k.calls) << lib.callLog().toStdString();
        if (k.confirm) {
            EXPECT_TRUE(lib.calls.contains(QString::fromLatin1(k.confirm))) << lib.callLog().toStdString();
        }
        // The text names the position by the second argument of regTovar(), hence №2 although the
        // receipt holds a single one.
        if (k.rc == 238) {
            EXPECT_EQ(fr.getErrText(238), QStringLiteral("ФР не подтвердил марку. Товар №2, Пиво светлое"));
        }
        // The window may open just for this setting; its two lines per button and text are
        // compared whole, with number, name and barcode.
        const bool ask = QString::fromUtf8(k.opt) == QStringLiteral("запросить разрешения у кассира");
        EXPECT_EQ(asked.isEmpty(), !ask) << k.opt;
        if (ask) {
            EXPECT_EQ(asked, (QStringList{QStringLiteral("Маркированный товар"),
                                          QStringLiteral("ФР не подтвердил марку.: товар №2 Пиво светлое 4600000000022"
                                                         "\r\nПродать как немаркированный?"),
                                          QStringLiteral("Да"), QStringLiteral("Нет")}));
        }
    }
    // The accepted code goes to the register with its unit and result.
    validation(15, 1);
    sell(code);
    expectVikiGolden("mark_accepted.log", lib.callLog());
    // 27 characters follow the call's name: the bracket and the quote (2), the code (22), and the
    // quote, comma and blank after it (3).
    EXPECT_EQ(lib.calls.filter(add).value(0).left(add.size() + 27),
              QStringLiteral("libAddMarkCode(\"%1\", 1, ").arg(code).left(add.size() + 27));
    // The last argument is the 2106 result, 15 as validation() scripted it.
    EXPECT_TRUE(lib.calls.filter(add).value(0).endsWith(QStringLiteral(", 15)"))) << lib.callLog().toStdString();
}

TEST_F(VikiMrk, AnUnansweredCheckSellsUnmarked)
{
    // A failing validation call: unmarked, nothing asked, no confirmation.
    okt.notConfirmed = QStringLiteral("запросить разрешения у кассира");
    lib.answers[QStringLiteral("libMarkCodeValidation")] = PiritDouble::failed(14);
    EXPECT_EQ(sell(QStringLiteral("0104600000000022215abc")), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("libMarkCodeValidation"), QStringLiteral("libAddPositionLarge")}));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(ops().contains(j().kopTOVKTNINV)) << "the mark kept as an invalid marking";
    // Four fields with code 0: the previous results decide (accepted here).
    fr.mrk2106 = 15;
    fr.mrkOicm = 0;
    lib.answers[QStringLiteral("libMarkCodeValidation")] =
        PiritDouble::ok({QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("0")});
    lib.answers[QStringLiteral("libConfirmMarkCode")] = PiritDouble::ok({QStringLiteral("0"), QStringLiteral("15")});
    EXPECT_EQ(sell(QStringLiteral("0104600000000022215abc")), 0);
    EXPECT_TRUE(lib.calls.contains(QStringLiteral("libConfirmMarkCode(1)"))) << lib.callLog().toStdString();
    // Two group separators go as two "$1d".
    EXPECT_EQ(FrVikiPrint::mrkForLib(QStringLiteral("0104600000000022\x1d" "91ab\x1d" "92cd")),
              QByteArray("0104600000000022$1d91ab$1d92cd"));
}

// A close answer of nine fields: FD 58, sign 3456789012, receipt 12.
QStringList closeFields()
{
    // Counted from 0, field 3 is the fiscal document, 4 its sign, 6 the receipt number, 7 the date
    // and 8 the time.
    return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("58"),
            QStringLiteral("3456789012"), QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("191226"),
            QStringLiteral("103105")};
}

// Runs whole receipts through itog(). The register is scripted to accept all steps, so a test
// spoils just the one it is about; sale() prepares the receipt and empties the call log.
class VikiItog : public VikiTov
{
protected:
    void SetUp() override
    {
        VikiTov::SetUp();
        nl.systBits = {1, 2, 4, 8, 16, 32};
        fr.flFN = true;
        fr.taxSystems = 1;
        // The last document is 57, so a receipt is opened with 58.
        fr.lastFdNom = 57;
        fr.tellorName = QStringLiteral("Кассир");
        // Names are counted from 0: index 3 belongs to payment kind 4.
        fr.oplNames[3] = QStringLiteral("Сертификат");
        lib.answers[QStringLiteral("libCloseDocument")] = PiritDouble::ok(closeFields());
        lib.answers[QStringLiteral("libGetReceiptData:1")] = PiritDouble::ok({QStringLiteral("1"), QStringLiteral("500.00")});
        QStringList last = closeFields();
        // The read-back has one field more than the close answer: field 9, the document number 59.
        // It differs from the 58 of the close, so a test can tell which of the two was stored.
        last << QStringLiteral("59");
        lib.answers[QStringLiteral("libGetReceiptData:2")] = PiritDouble::ok(last);
    }
    // 500.00 of goods, with the payments given.
    void sale(int nal, int poluch, int opl2, int opl4)
    {
        // chek.clear() also means that what a test adds, such as buyer data, opl3 or further
        // records, must be set after sale(). The totals are put in by hand to fit the one
        // position.
        chek.clear();
        ASSERT_GE(chek.putRec(header()), 0);
        ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("1"), QStringLiteral("1")), 1000, 50000)), 0);
        chek.chekType = 2;
        chek.itog = 50000;
        chek.nal = nal;
        chek.poluch = poluch;
        chek.opl2 = opl2;
        chek.opl4 = opl4;
        chek.predopl = 0;
        lib.calls.clear();
    }
};

TEST_F(VikiItog, ACashSaleStepByStep)
{
    // 500.00 to pay and 1000.00 received.
    sale(50000, 100000, 0, 0);
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 12);
    EXPECT_EQ(fr.lastDokNom, 12);
    // 59 comes from the read-back and replaces the 58 of the close answer.
    EXPECT_EQ(fr.lastFdNom, 59);
    EXPECT_FALSE(fr.chekOpen);
    EXPECT_FALSE(fr.fiscDoc);
    expectVikiGolden("itog_cash.log", lib.callLog());
}

TEST_F(VikiItog, PaymentKindsAndTheBuyer)
{
    // Kind 4 alone: its name inside the receipt and one non-cash payment.
    sale(0, 0, 0, 50000);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    expectVikiGolden("itog_opl4.log", lib.callLog());
    sale(0, 0, 0, 50000);
    // 70 characters are cut to the 64 expected below. The name uses a Cyrillic letter, which takes
    // more than one byte in UTF-8, so the cut is shown to count characters.
    chek.innPok = QString(70, QLatin1Char('7'));
    chek.nazvPok = QString(70, QChar(0x0416));
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPayment")),
              QStringList{QStringLiteral("libAddPayment(1, 50000, \"\")")});
    EXPECT_EQ(lib.calls.filter(QStringLiteral("Сертификат")).size(), 1);
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libSetBuyer")),
              (QStringList{QStringLiteral("libSetBuyerInn(\"%1\")").arg(QString(64, QLatin1Char('7'))),
                           QStringLiteral("libSetBuyerName(\"%1\")").arg(QString(64, QChar(0x0416)))}));
    // Cash and card together: each sent once, in that order.
    sale(20000, 20000, 30000, 0);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPayment")),
              (QStringList{QStringLiteral("libAddPayment(0, 20000, \"\")"),
                           QStringLiteral("libAddPayment(1, 30000, \"\")")}));
    // Kind 3 is non-cash too: paid, beside the cash, with the non-cash payment.
    sale(20000, 20000, 0, 0);
    // sale() has no argument for kind 3, so it is added here: 200.00 in cash and 300.00 of kind 3
    // make up the 500.00.
    chek.opl3 = 30000;
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPayment")),
              (QStringList{QStringLiteral("libAddPayment(0, 20000, \"\")"),
                           QStringLiteral("libAddPayment(1, 30000, \"\")")}));
}

TEST_F(VikiItog, ARefusedBuyerRequisiteIsReadLikeTheReceiptsOtherCalls)
{
    // FIXED: the buyer calls' codes were passed on raw: a lost link stayed
    // 1008 and the extended text of codes 1 and 3 was never asked
    lib.answers[QStringLiteral("libGetExErrorInfo")] = PiritDouble::ok({QStringLiteral("1"), QStringLiteral("3"),
                                                                        QStringLiteral("Неверный ИНН")});
    // Code 1008 becomes 201 without a further request; codes 1 and 3 stay as they are, but the
    // extended error is asked for. In each case the sale ends before the subtotal.
    const struct {
        const char *call;
        int code, rc;
        bool extended;
    } cases[] = {
        {"libSetBuyerAddress", 1008, 201, false},
        {"libSetBuyerInn", 3, 3, true},
        {"libSetBuyerName", 1, 1, true},
    };
    for (const auto &c : cases) {
        sale(50000, 50000, 0, 0);
        // All three requisites are filled, so the call that is to be refused is reached in each
        // pass.
        chek.adrPok = QStringLiteral("buyer@shop.ru");
        chek.innPok = QStringLiteral("7707083893");
        chek.nazvPok = QStringLiteral("ООО Ромашка");
        // Drops the refusal of the pass before, which would otherwise stop the sale at the wrong
        // call.
        lib.codes.clear();
        lib.codes[QString::fromLatin1(c.call)] = c.code;
        EXPECT_EQ(fr.itog(&chek).rc, c.rc) << c.call;
        EXPECT_EQ(lib.calls.contains(QStringLiteral("libGetExErrorInfo(1)")), c.extended) << c.call;
        EXPECT_EQ(lib.count(QStringLiteral("libSubTotal")), 0) << c.call;
    }
}

TEST_F(VikiItog, OnlyTheFirstDocumentNumberIsPrinted)
{
    sale(50000, 50000, 0, 0);
    // Two number records, 7 and 8, in this order; one bold line with №7 is expected.
    ASSERT_GE(chek.putRec(j().creDokNom(QStringLiteral("DOKNOM"), 7)), 0);
    ASSERT_GE(chek.putRec(j().creDokNom(QStringLiteral("DOKNOM"), 8)), 0);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    const QStringList bold = lib.calls.filter(QStringLiteral("libPrintRequsit(0, 49, "));
    ASSERT_EQ(bold.size(), 1) << lib.callLog().toStdString();
    EXPECT_TRUE(bold.at(0).contains(QStringLiteral("№7"))) << bold.at(0).toStdString();
    // It stands before the first position.
    EXPECT_LT(lib.calls.indexOf(bold.at(0)), lib.calls.indexOf(QRegularExpression(QStringLiteral("libAddPositionLarge.*"))));
}

TEST_F(VikiItog, BankSlipLinesGoInsideTheReceiptBeforeTheSubtotal)
{
    // Without a bank-receipt option row the desk puts the slip in the receipt.
    sale(0, 0, 50000, 0);
    ASSERT_GE(chek.putRec(j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОДОБРЕНО 123456"))), 0);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    const QString slip = QStringLiteral("libPrintRequsit(0, 1, \"ОДОБРЕНО 123456\", \"\", \"\", \"\")");
    // The count comes before the comparison of places: indexOf() gives -1 for a missing line, and
    // -1 would pass as "before the subtotal".
    EXPECT_EQ(lib.calls.count(slip), 1) << lib.callLog().toStdString();
    EXPECT_LT(lib.calls.indexOf(slip), lib.calls.indexOf(QStringLiteral("libSubTotal()")));
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPayment")), QStringList{QStringLiteral("libAddPayment(1, 50000, \"\")")});
    // A card row of the bank-receipt options with "банковский чек в чек ФР"
    // off: the slip stays out of the receipt, the payment is the same.
    nt.dsrKreKrt = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Оплата по кредитной карте"));
    nt.fnKreKrt = QStringLiteral("/prm/nastr.krekrt");
    table(nt.fnKreKrt, nt.dsrKreKrt);
    // Read in after the table exists; the setting itself is changed in the file afterwards.
    nt.initKreKrt();
    ASSERT_TRUE(fk.setReprToFile(nt.fnKreKrt, 0, QStringLiteral("банковский чек в чек ФР"), QStringLiteral("-")));
    // Starts as true, so the false checked below must have been written by getKreKrtOpt(). This
    // proves the premise before the sale is judged.
    bool inChek = true;
    ASSERT_TRUE(nt.getKreKrtOpt(2, 2, nullptr, nullptr, nullptr, &inChek));
    ASSERT_FALSE(inChek);
    sale(0, 0, 50000, 0);
    ASSERT_GE(chek.putRec(j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОДОБРЕНО 123456"))), 0);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_TRUE(lib.calls.filter(QStringLiteral("ОДОБРЕНО")).isEmpty()) << lib.callLog().toStdString();
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPayment")), QStringList{QStringLiteral("libAddPayment(1, 50000, \"\")")});
}

TEST_F(VikiItog, AmountsReachTheRegisterInKopecksAndThePriceInRoubles)
{
    // 123.45 of goods paid with 200.01 in cash.
    chek.clear();
    // Built by hand because sale() fixes the price at 500.00. 12345 kopecks reach the position as
    // 123.450, while the check of the sum gets 12345.
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(tov(goods(QStringLiteral("1"), QStringLiteral("1")), 1000, 12345)), 0);
    chek.chekType = 2;
    chek.itog = 12345;
    chek.nal = 12345;
    chek.poluch = 20001;
    chek.opl2 = chek.opl4 = chek.predopl = 0;
    lib.calls.clear();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_TRUE(lib.calls.filter(QStringLiteral("libAddPositionLarge")).value(0).contains(QStringLiteral(", 1.000, 123.450, ")))
        << lib.callLog().toStdString();
    // The payment is the 200.01 received, not the 123.45 due.
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libAddPayment")), QStringList{QStringLiteral("libAddPayment(0, 20001, \"\")")});
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libCompareSum")), QStringList{QStringLiteral("libCompareSum(12345)")});
}

TEST_F(VikiItog, AShortCloseAnswerKeepsThePreviousDocumentsRequisites)
{
    // The register closes with five fields and the read-back fails: the
    // receipt number is field 0, FD, sign, date and time stay as they were.
    fr.lastChekSign = 111;
    fr.lastChekDate = QDate(2026, 12, 18);
    fr.lastChekTime = QTime(9, 0, 0);
    sale(50000, 50000, 0, 0);
    // `once` serves the next call ahead of the lasting answer from SetUp(). The short form has the
    // receipt number in field 0, 13 here, where the long one has it in field 6.
    lib.once[QStringLiteral("libCloseDocument")] = {PiritDouble::ok(
        {QStringLiteral("13"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")})};
    lib.once[QStringLiteral("libGetReceiptData:2")] = {PiritDouble::failed(1008)};
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 13);
    EXPECT_EQ(fr.lastChekNom, 13);
    EXPECT_EQ(fr.lastFdNom, 57);
    EXPECT_EQ(fr.lastChekSign, 111);
    EXPECT_EQ(fr.lastChekDate, QDate(2026, 12, 18));
    EXPECT_EQ(fr.lastChekTime, QTime(9, 0, 0));
    EXPECT_FALSE(fr.chekOpen);
    EXPECT_FALSE(fr.fiscDoc);
}

TEST_F(VikiItog, TheReceiptsTaxationSystemOnARegisterOfSeveral)
{
    // 1 | 4 registers the systems 1 and 4. With several registered, the receipt's own bit is
    // passed on as the last argument. Bit 2 is not among them: 237, before anything is sent.
    fr.taxSystems = 1 | 4;
    struct Case {
        int bit, rc;
        QStringList calls;
    } cases[] = {{4, 0, {QStringLiteral("libOpenDocumentEx(2, 1, \"Кассир\", 58, 4)")}}, {2, 237, {}}};
    for (const Case &c : cases) {
        sale(50000, 50000, 0, 0);
        ASSERT_GE(chek.putRec(j().creSnoRec(QStringLiteral("SNO"), c.bit, 0)), 0);
        EXPECT_EQ(fr.openChek(2, 0), c.rc) << c.bit;
        EXPECT_EQ(lib.calls, c.calls) << c.bit;
        // An opened receipt would stay marked as open, so both flags are reset for the next pass.
        fr.chekOpen = fr.fiscDoc = false;
    }
}

TEST_F(VikiItog, AFailedStepEndsTheSaleThere)
{
    // The steps in the order a sale takes them. Each is refused once, and the refused call must be
    // the last in the log: no later step runs, and code 14 asks for no extended error.
    const char *steps[] = {"libOpenDocument", "libAddPositionLarge", "libSubTotal", "libAddPayment", "libCompareSum",
                           "libCloseDocument"};
    for (const char *step : steps) {
        const QString key = QString::fromLatin1(step);
        sale(50000, 50000, 0, 0);
        // The close returns fields, so its failure is scripted as an answer; the other steps
        // return a bare code.
        if (key == QLatin1String("libCloseDocument"))
            lib.once[key] = {PiritDouble::failed(14)};
        else
            lib.codesOnce[key] = {14};
        const FrTypeItogRez r = fr.itog(&chek);
        EXPECT_EQ(r.rc, 14) << step;
        ASSERT_FALSE(lib.calls.isEmpty());
        EXPECT_TRUE(lib.calls.last().startsWith(key + QLatin1Char('('))) << step << " " << lib.callLog().toStdString();
        // Both flags must be down after a failure at any of these steps, or the driver would take
        // the abandoned receipt for an open one.
        EXPECT_FALSE(fr.chekOpen) << step;
        EXPECT_FALSE(fr.fiscDoc) << step;
    }
    // A read-back that fails after the register closed the receipt leaves
    // the sale standing.
    sale(50000, 50000, 0, 0);
    // The money is already registered at this point, so 1008 must not become the result: a failed
    // sale would invite a second receipt. The close is sent once.
    lib.once[QStringLiteral("libGetReceiptData:2")] = {PiritDouble::failed(1008)};
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(lib.calls.filter(QStringLiteral("libCloseDocument")).size(), 1);
}

} // namespace
