// The ATOL driver's check of the receipt's marking codes and its goods lines,
// from receipts built with the real journal model, against the scripted
// library.
#include "Fptr10Double.h"
#include "journal/ReceiptTestUtil.h"
#include "platform/windows/atol/FrAtolDrv.h"

#include "tables/BinTabDsr.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// The codes differ, so a result or a code attached to the wrong goods line is noticed.
const char kMark1[] = "010460000000001721AAAAAAA";
const char kMark2[] = "010460000000002421BBBBBBB";

// The register's answers to the status polls, one per poll: 0 not finished,
// else finished with that check result; polls past the script are not finished.
struct MarkLib : Fptr10Double {
    QList<int> polls;
    // Prepares the answer for this one poll and then lets the base class log and answer the call.
    // As 0 means not finished, a finished check with result 0 cannot be scripted.
    int libfptr_get_marking_code_validation_status(Handle h) override
    {
        const int r = polls.isEmpty() ? 0 : polls.takeFirst();
        answers[QStringLiteral("get_marking_code_validation_status")] = {{65850, r != 0}, {2106, r}};
        return Fptr10Double::libfptr_get_marking_code_validation_status(h);
    }
};

// The receipt fixture supplies the journal, the goods and the receipt; this class adds the
// register's side. Tests call testMrks or the registration methods directly and look at the call
// log and at the parameters last set.
class AtolTov : public ReceiptTest
{
protected:
    MarkLib lib;
    FrAtolDrv fr;

    void SetUp() override
    {
        // The base set-up has to run first, since the lines below change objects that it prepares.
        ReceiptTest::SetUp();
        // The department field stands for the goods' payment-object field.
        m.sprav.dop5Fld = m.sprav.otdelFld;
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        // The check of marks is tied to this setting. With "-" testMrks does nothing, so the tests
        // below need it on.
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("контроль марочной продукции"), QStringLiteral("+")));
        fr.curChek = &chek;
        // The format is given by number: 2 is FFD 1.05, 3 is 1.1 and 4 is 1.2. Marks are checked
        // under 4 only.
        fr.ffdVersion = 4;
        fr.mrkPollMs = 1;
        fr.opt1260 = false;
    }
    QByteArray mark(const char *code) { return j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll, QString::fromLatin1(code)); }
    // Header, marked A, plain B, marked A.
    void twoMarked()
    {
        // Records are numbered from zero: header 0, goods A 1, its mark 2, goods B 3, goods A 4,
        // its mark 5. A mark follows the goods it belongs to. These numbers are what the tests
        // pass to the registration methods, and the marked goods are 1 and 4.
        chek.clear();
        ASSERT_GE(chek.putRec(header()), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
        ASSERT_GE(chek.putRec(mark(kMark1)), 0);
        ASSERT_GE(chek.putRec(tov(goodsB, 1000, 3000)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
        ASSERT_GE(chek.putRec(mark(kMark2)), 0);
    }
};

// Either condition alone stops the check. The receipt has two marked lines in both cases, so an
// empty log is owed to the format or to the setting.
TEST_F(AtolTov, NoCheckWithoutFfd12OrMarkedGoods)
{
    twoMarked();
    fr.ffdVersion = 3;
    EXPECT_EQ(fr.testMrks(), 0);
    fr.ffdVersion = 4;
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("контроль марочной продукции"), QStringLiteral("-")));
    EXPECT_EQ(fr.testMrks(), 0);
    EXPECT_TRUE(lib.calls.isEmpty()) << lib.callLog().toStdString();
    EXPECT_TRUE(fr.mrkIdx.isEmpty());
}

TEST_F(AtolTov, EachMarkIsCheckedInReceiptOrderAndKeepsItsResult)
{
    twoMarked();
    // At most four polls for each code. The first uses three; the script is then empty, so the
    // second gets four unfinished answers and runs out of polls.
    fr.mrkPolls = 4;
    // The first code is finished at the third poll with result 15; the
    // second never within the polls.
    lib.polls = {0, 0, 15};
    EXPECT_EQ(fr.testMrks(), 0);
    // The lists run side by side: entry i of mrkIdx is the number of the goods record, of mrkMarks
    // its code, of mrkRez its result. A check that never finished still takes its place, with 999,
    // and does not make testMrks fail.
    EXPECT_EQ(fr.mrkIdx, (QList<int>{1, 4}));
    EXPECT_EQ(fr.mrkMarks, (QStringList{QString::fromLatin1(kMark1), QString::fromLatin1(kMark2)}));
    ASSERT_EQ(fr.mrkRez.size(), 2);
    EXPECT_EQ(fr.mrkRez.at(0), 15);
    EXPECT_EQ(fr.mrkRez.at(1), 999);
    const QString log = lib.callLog();
    // What an earlier receipt left in the library is cancelled and cleared once, before the first
    // code. Each code then goes through begin, polls and accept, and the next begin waits until
    // the one before is accepted.
    EXPECT_TRUE(log.startsWith(QStringLiteral("cancel_marking_code_validation\nclear_marking_code_validation_result\n"
                                              "begin_marking_code_validation [65760=\"%1\" 65826=256 65845=false "
                                              "65846=1 65852=0]\nget_marking_code_validation_status\n"
                                              "get_marking_code_validation_status\nget_marking_code_validation_status\n"
                                              "accept_marking_code\nbegin_marking_code_validation [65760=\"%2\"")
                                   .arg(QString::fromLatin1(kMark1), QString::fromLatin1(kMark2))))
        << log.toStdString();
    // When the polls run out, the check still in progress is cancelled first and the code accepted
    // after that. The order matters to the driver: a failed cancel stops it before the accept.
    EXPECT_TRUE(log.endsWith(QStringLiteral("get_marking_code_validation_status\nget_marking_code_validation_status\n"
                                            "get_marking_code_validation_status\nget_marking_code_validation_status\n"
                                            "cancel_marking_code_validation\n"
                                            "accept_marking_code\n")))
        << log.toStdString();
}

TEST_F(AtolTov, AMarkWhoseCheckCannotBeginKeeps999AndTheNextKeepsItsOwn)
{
    twoMarked();
    // The first code is never polled, so the single scripted answer is left for the second. Had
    // its place been skipped, 15 would stand first and go with the wrong goods.
    lib.fail(QStringLiteral("begin_marking_code_validation"), 401, QStringLiteral("нет"));
    lib.polls = {15};
    EXPECT_EQ(fr.testMrks(), 0);
    EXPECT_EQ(fr.mrkRez, (QList<int>{999, 15}));

    // Goods lines carry the result of their own mark.
    lib.calls.clear();
    // The later line is registered first. The result is found by the number of the goods record,
    // so the order of registration plays no part.
    EXPECT_EQ(fr.novRegTovar12(4, false, true, QString()), 0);
    EXPECT_EQ(lib.lastSet.value(2106).toInt(), 15);
    EXPECT_EQ(lib.lastSet.value(65760).toString(), QString::fromLatin1(kMark2));
    EXPECT_EQ(fr.novRegTovar12(1, false, true, QString()), 0);
    EXPECT_EQ(lib.lastSet.value(2106).toInt(), 999);
    EXPECT_TRUE(lib.calls.last().contains(QStringLiteral("65826=0 65846=1 65852=0")))
        << lib.calls.last().toStdString();
}

// testMrk takes the position in the mark lists, not a record number. Both codes are entered by
// hand, which leaves out the clean-up and the search for goods that testMrks does.
TEST_F(AtolTov, ACodeWhoseCancelFailsAfterTheTimeOutKeeps999)
{
    fr.mrkPolls = 2;
    fr.mrkIdx = {1, 4};
    fr.mrkMarks = QStringList{QString::fromLatin1(kMark1), QString::fromLatin1(kMark2)};
    // With no polls scripted, two unfinished answers use up the limit and the driver tries to
    // cancel. Its failure is returned as 402, the code is not accepted, and 999 stays in its place
    // for the next call to build on.
    lib.fail(QStringLiteral("cancel_marking_code_validation"), 402, QStringLiteral("Нет связи"));
    EXPECT_EQ(fr.testMrk(0), 402);
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("accept_marking_code")));
    lib.polls = {15};
    EXPECT_EQ(fr.testMrk(1), 0);
    EXPECT_EQ(fr.mrkRez, (QList<int>{999, 15}));
}

TEST_F(AtolTov, GoodsLinesSendTheirRequisites)
{
    // No check has run, so the mark lists are empty and goods 1 has no entry in them. The measure
    // is set already, the code is not, and the registration is never called.
    twoMarked();
    // A marked line whose mark was never kept: 1217 before any marking value.
    EXPECT_EQ(fr.novRegTovar12(1, false, true, QString()), 1217);
    EXPECT_TRUE(lib.calls.isEmpty());
    EXPECT_TRUE(lib.lastSet.contains(2108));
    EXPECT_FALSE(lib.lastSet.contains(65760));

    // FFD 1.05 sends no measure, 1.1 does; method 4 without a code 11.
    struct Case { int ffd; bool measure; };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        // Cleared for each case, so that contains() tells about this line and not about values
        // left by an earlier one.
        lib.lastSet.clear();
        lib.calls.clear();
        fr.ffdVersion = c.ffd;
        EXPECT_EQ(fr.novRegTovar(3, false, false, QString()), 0);
        EXPECT_EQ(lib.lastSet.contains(2108), c.measure) << c.ffd;
        EXPECT_EQ(lib.lastSet.value(1214).toInt(), 4);
        EXPECT_EQ(lib.lastSet.value(1212).toInt(), 2);   // goods B: department 2
        EXPECT_FALSE(lib.lastSet.contains(1229));
        EXPECT_EQ(lib.calls.size(), 1);
        EXPECT_TRUE(lib.calls.first().startsWith(QStringLiteral("registration"))) << lib.calls.first().toStdString();
    }
    // Excise goods under FFD 1.2 carry 1229 = 0.
    lib.lastSet.clear();
    fr.ffdVersion = 4;
    EXPECT_EQ(fr.novRegTovar(3, false, false, QString()), 0);
    // A value that was never set also converts to 0.0, so this check means something only together
    // with the next one.
    EXPECT_EQ(lib.lastSet.value(1229).toDouble(), 0.0);
    EXPECT_TRUE(lib.lastSet.contains(1229));

    // Goods without a payment object: 1212 and no library call.
    lib.calls.clear();
    // In this fixture the department field supplies the payment object, so department 0 means that
    // none was set. The line is refused before anything reaches the library.
    const QByteArray noPpr = m.goods({{QStringLiteral("код"), QStringLiteral("300")},
                                     {QStringLiteral("название"), QStringLiteral("Без признака")},
                                     {QStringLiteral("отдел"), QStringLiteral("0")}});
    const int n = chek.putRec(tov(noPpr, 1000, 100));
    EXPECT_EQ(fr.novRegTovar(n, false, false, QString()), 1212);
    EXPECT_EQ(fr.getErrText(1212), QStringLiteral("Не установлен признак предмета расчёта"));
    EXPECT_TRUE(lib.calls.isEmpty());
}

// Both registrations hand the line's exact sum (its sum less its discount)
// beside the rounded unit price: three pieces of 10.00 less 0.01 are 29.99,
// not 10.00 times three.
TEST_F(AtolTov, TheLinesExactSumGoesWithItsPriceUnderEveryFormat)
{
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    // Quantities are in thousandths and sums in hundredths: 3000 is three pieces, the other 3000
    // is 30.00, and the discount is 0.01. The sum left is 29.99; a third of it is 9.9967, which
    // rounds to 10.00.
    const int n = chek.putRec(withDiscount(tov(goodsA, 3000, 3000), j().kopSKDTOV, 1));
    for (const int ffd : {2, 3, 4}) {
        SCOPED_TRACE(ffd);
        fr.ffdVersion = ffd;
        lib.lastSet.clear();
        // FFD 1.2 has its own registration method, while 1.05 and 1.1 share the other. All three
        // must send the same price and sum.
        ASSERT_EQ(ffd == 4 ? fr.novRegTovar12(n, false, false, QString()) : fr.novRegTovar(n, false, false, QString()), 0);
        EXPECT_DOUBLE_EQ(lib.lastSet.value(65632).toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(lib.lastSet.value(65634).toDouble(), 29.99);
    }
}

TEST_F(AtolTov, PaymentMethod11SendsObject10AndMethod1)
{
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
    ASSERT_GE(chek.putRec(j().crePsr(QStringLiteral("PSROPL"), 11, 6250)), 0);
    // The payment record comes after the goods, but it affects how they are registered. Passing
    // the receipt through putChek brings psrKind to 11, and the next line makes sure of it before
    // the goods line is sent.
    chek.putChek(chek.getChek(), true);
    ASSERT_EQ(chek.psrKind, 11);
    EXPECT_EQ(fr.novRegTovar(1, false, false, QString()), 0);
    // Kind 11 overrides what the goods would give by themselves: object 10 in place of the one on
    // their card, and method 1 in place of the usual 4.
    EXPECT_EQ(lib.lastSet.value(1212).toInt(), 10);
    EXPECT_EQ(lib.lastSet.value(1214).toInt(), 1);
}

TEST_F(AtolTov, AgentLinesAndThe1260RequisiteCarryTheirBytes)
{
    // All the records after the goods belong to that one line: its mark, the text for requisite
    // 1260 and the agent's details.
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
    ASSERT_GE(chek.putRec(mark(kMark1)), 0);
    ASSERT_GE(chek.putRec(j().creTXT(QStringLiteral("TOVKTN1265"), QStringLiteral("mode=1&id=abc"))), 0);
    ASSERT_GE(chek.putRec(j().creAGTREKV(QStringLiteral("AGTREKV"), 5, QStringLiteral("+79001234567"),
                               QStringLiteral("7701234567"))), 0);
    fr.opt1260 = true;
    // The three lists are filled by hand as if the check had run, since without an entry for goods
    // 1 the line would be refused with 1217.
    fr.mrkIdx = {1};
    fr.mrkMarks = QStringList{QString::fromLatin1(kMark1)};
    fr.mrkRez = {15};
    EXPECT_EQ(fr.novRegTovar12(1, false, true, QString()), 0);
    EXPECT_EQ(lib.lastSet.value(1260).toByteArray(), ktn.tlv1260(QStringLiteral("mode=1&id=abc")));
    // Two empty arrays would also be equal, so the comparison above needs this check beside it.
    EXPECT_FALSE(lib.lastSet.value(1260).toByteArray().isEmpty());
    for (int tag : {1222, 1224, 1226})
        EXPECT_TRUE(lib.lastSet.contains(tag)) << tag;

    // FIXED: a text too long for its TLV (no TLV 1260 formed) was sent as
    // an empty requisite and the line registered; now the line is refused.
    struct TooLong : KtnPrd
    {
        QByteArray tlv1260(const QString &) override { return QByteArray(); }
    };
    // Static, because the source is a function without captures and can reach only an object that
    // is not a local of the call.
    static TooLong tooLong;
    // The source is shared by the whole program. install hands back the former one, which is put
    // back at the end so that later tests do not get the failing form.
    const KtnMarks::Source before = KtnMarks::install([]() -> KtnMarks * { return &tooLong; });
    lib.lastSet.clear();
    lib.calls.clear();
    EXPECT_EQ(fr.novRegTovar12(1, false, true, QString()), int(FrAtolDrv::RcMarks));
    EXPECT_EQ(fr.getErrText(FrAtolDrv::RcMarks), QStringLiteral("Отраслевой реквизит 1260 марки не помещается в чек"));
    EXPECT_FALSE(lib.lastSet.contains(1260));
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("registration")));
    KtnMarks::install(before);
}

} // namespace

namespace {

TEST_F(AtolTov, TheGoodsDiscountGoesWithItsOptionAndTheTestItemRegisters)
{
    QFile f(QStringLiteral(":/data/tab/kfratoldrv.xml"));
    // The option table's descriptor comes from this resource, so it has to be parsed before
    // getBinTabDsr is asked for it.
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
    fr.optFile = QStringLiteral("/prm/fratoldrv.opt");
    table(fr.optFile, m.reg->getBinTabDsr(QStringLiteral("ФР/АТОЛ_DRV-ФР/Опции")));
    ASSERT_TRUE(fk.setReprToFile(fr.optFile, 0, QStringLiteral("Печать суммы скидки с товара средствами ФР"), QStringLiteral("+")));
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    QByteArray line1;
    // The option is on in both cases, so the kind of discount alone decides: SKDTOV sends its sum
    // in 65562, SKDPI does not.
    const struct { const char *kind; bool sent; } cases[] = {{"SKDTOV", true}, {"SKDPI", false}};
    for (const auto &c : cases) {
        QByteArray line = tov(goodsA, 1000, 6250);
        TabDsr::intToRec(j().getKop(QString::fromLatin1(c.kind)), &line, j().tovSkdTip);
        TabDsr::intToRec(500, &line, j().tovSkdSumma);
        const int n = chek.putRec(line);
        if (line1.isEmpty())
            line1 = line;
        lib.lastSet.clear();
        EXPECT_EQ(fr.novRegTovar(n, false, false, QString()), 0);
        EXPECT_EQ(lib.lastSet.contains(65562), c.sent) << c.kind;
    }
    // The tax type is the one the tax tables give the goods' VAT.
    taxTables(0);
    lib.lastSet.clear();
    EXPECT_EQ(fr.novRegTovar(1, false, false, QString()), 0);
    // The expected type is worked out by the tax tables from the same line, so the driver must
    // pass it on unchanged. The next check rules out a zero, which is also what a value never set
    // would give.
    EXPECT_EQ(lib.lastSet.value(65569).toInt(), nl.getTovNalog(0, &line1, false));
    EXPECT_NE(lib.lastSet.value(65569).toInt(), 0);
    lib.calls.clear();
    // The test item needs no receipt line and no goods card: its name, payment object 1 and method
    // 4 come from the driver itself, and it goes out in one call.
    EXPECT_EQ(fr.testRegTovar(1000), 0);
    ASSERT_EQ(lib.calls.size(), 1);
    EXPECT_TRUE(lib.calls.first().contains(QStringLiteral("65631=\"Тестовый товар\""))) << lib.calls.first().toStdString();
    EXPECT_TRUE(lib.calls.first().contains(QStringLiteral("1212=1 1214=4"))) << lib.calls.first().toStdString();
}

} // namespace
