// The mark records of a receipt: written after their goods line, found
// again, and collected for the shift mark reports.
#include "journal/ReceiptTestUtil.h"

#include "marking/DomNom1.h"
#include "support/DebugCapture.h"
#include "tables/BinFldDsr.h"

#include <QStringList>

namespace {

using z7test::ReceiptTest;

// Checks how marks are stored in a receipt as records behind their goods line, how they are looked
// up again, and how they are gathered for reporting. The fixture's helpers read a record back by
// its number, so a test notes the number of a goods line and then inspects the records right after
// it. A sold mark gives one or more mark records, a rejected one gives a mark record and an error
// text record. The collecting tests load whole receipts as bytes and let outFromChek fill lists
// held by ktn. Receipt and mark object are shared within a test, so each expected number depends
// on what was appended before.
const char GS = 0x1D;
// 31 characters with a group separator.
const QByteArray kMark = QByteArray("010460000000001721ABCDEF") + GS + "93dGVz";

class KtnRecords : public ReceiptTest
{
protected:
    int op(int n)
    {
        // The record is copied into a named local because getOper takes a pointer; the temporary
        // returned by getRec has no address to pass.
        QByteArray r = chek.getRec(n);
        return j().getOper(&r);
    }
    int flag(int n)
    {
        QByteArray r = chek.getRec(n);
        return TabDsr::intFromRec(&r, j().egmFlag);
    }
    // Returns the stored bytes undecoded, so a control byte such as the group separator can be
    // compared exactly; text() gives the same field as a decoded string.
    QByteArray rawText(int n)
    {
        QByteArray r = chek.getRec(n);
        return TabDsr::textFromRec(&r, j().egmText);
    }
    QString text(int n)
    {
        QByteArray r = chek.getRec(n);
        return TabDsr::stringFromRec(&r, j().egmText, QString());
    }
    // Returns the record number of the new goods line; the tests count from it, with the mark
    // expected at that number plus one.
    int line(const QByteArray &goods)
    {
        return chek.putNewRec(tov(goods, 1000, 100), nullptr, false, false);
    }
};

TEST_F(KtnRecords, AMarkIsKeptWithItsLineAndFoundAgain)
{
    const int tvlLen = j().tvlText->len;
    // The short mark must fit one record, otherwise the a + 1 checks below would be looking at a
    // chain.
    ASSERT_GT(tvlLen, kMark.size());
    ASSERT_GE(chek.putNewRec(header()), 0);
    const int a = line(goodsA);
    EXPECT_EQ(ktn.putKtnMarka(&chek, kMark, ktn.flAll), a + 1);
    EXPECT_EQ(op(a + 1), j().kopTOVKTN);
    EXPECT_EQ(flag(a + 1), ktn.flAll);
    EXPECT_EQ(rawText(a + 1), kMark) << "the group separator stays the byte 0x1D";

    // A mark longer than the j_tvl text field goes to a chain.
    const QByteArray longMark = "01046000000000172" + QByteArray(tvlLen + 10, 'x');
    // The long mark has 17 + tvlLen + 10 characters, 27 more than one text field holds, so it
    // takes two records: b + 1 and b + 2. With the goods line at b the count becomes b + 3.
    const int b = line(goodsB);
    EXPECT_EQ(ktn.putKtnMarka(&chek, longMark, ktn.flAll), b + 1);
    ASSERT_EQ(chek.getRecCount(), b + 3);
    EXPECT_EQ(op(b + 1), j().kopTOVTVL);
    QByteArray last = chek.getRec(b + 2);
    // A zero in tvlProd marks the last piece of a chain; a reader goes on to the next record while
    // it says that more follows.
    EXPECT_EQ(TabDsr::intFromRec(&last, j().tvlProd), 0);

    // Both ways of reading are covered: a null buffer leaves the lookup to the receipt object, the
    // other pass hands in a copy of the receipt's bytes. Deleting the null pointer does nothing.
    for (QByteArray *buf : {static_cast<QByteArray *>(nullptr), new QByteArray(chek.getChek())}) {
        EXPECT_EQ(ktn.getKtnMarka(&chek, a, buf), QString::fromLatin1(kMark));
        EXPECT_EQ(ktn.getKtnMarka(&chek, b, buf), QString::fromLatin1(longMark));
        delete buf;
    }
    EXPECT_EQ(ktn.findKtnMarka(&chek, kMark), a + 1);
    EXPECT_EQ(ktn.findKtnMarka(&chek, longMark), b + 1);
    // This is the beginning of both stored marks, yet it is not found: the whole mark has to
    // match, not a prefix.
    EXPECT_EQ(ktn.findKtnMarka(&chek, "0104600000000017"), -1);
    // findKtnMarka answers with the number of the mark record, the Tov searches with the number of
    // the goods line that owns it.
    EXPECT_EQ(ktn.findTovKtnMarka(&chek, kMark), a);
    // Whatever follows a zero byte in the searched mark is ignored. The byte is built with an
    // explicit length because a plain C string would end at it.
    EXPECT_EQ(ktn.findTovValidKtnMarka(&chek, longMark + QByteArray(1, '\0') + "rest"), b);
    // The search begins after the given line, so starting from a skips the only match, while
    // starting from the header at 0 reaches it.
    EXPECT_EQ(ktn.findNextTovValidKtnMarka(a, &chek, kMark), -1);
    EXPECT_EQ(ktn.findNextTovValidKtnMarka(0, &chek, kMark), a);

    // Internal accounting: the mark is the line's own, not a sale mark.
    const int c = line(goodsA);
    ASSERT_GE(ktn.putKtnMarka(&chek, "0104600000000017219876543210", ktn.flVnuKeg), 0);
    // The line has to be examined first; the two getters below report on the line examined last.
    chek.examineLine(c);
    EXPECT_EQ(chek.getFlagKTN(), 0);
    EXPECT_EQ(chek.getKTN2(), QStringLiteral("0104600000000017219876543210"));
    EXPECT_EQ(ktn.findTovValidKtnMarka(&chek, "0104600000000017219876543210"), -1);
}

// At the receipt's record limit a long mark's chain is cut after its first
// piece, which says more follows: read so, the line's mark would run on into
// the next line's. Such a mark is refused; one whose chain ends is placed.
TEST_F(KtnRecords, ALongMarkCutAtTheRecordLimitIsRefused)
{
    const int tvlLen = j().tvlText->len;
    const QByteArray longMark = "01046000000000172" + QByteArray(tvlLen + 10, 'x');
    struct Case {
        const char *where;
        int limit;
        bool placed;
    };
    // The header is record 0 and the goods line record 1, so the two pieces would be records 2 and
    // 3. A limit of 2 stops after the first piece, a limit of 3 is reached just as the chain ends.
    const Case cases[] = {
        {"the first piece reaches the limit", 2, false},
        {"the last piece reaches the limit", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // The receipt is set up anew for each case, since the limit is given to init; clear then
        // makes the numbering start from 0 again.
        ASSERT_TRUE(chek.init(j().recLen, c.limit, &store, QStringLiteral("test"), 0));
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int a = line(goodsA);
        // The limits in the table hold only if the goods line is record 1.
        ASSERT_EQ(a, 1);
        const int n = ktn.putKtnMarka(&chek, longMark, ktn.flAll);
        if (c.placed) {
            EXPECT_EQ(n, a + 1);
            // Reading the mark back whole shows that both pieces are there and that the chain
            // stops at its own end.
            EXPECT_EQ(ktn.getKtnMarka(&chek, a, nullptr), QString::fromLatin1(longMark));
        } else {
            EXPECT_LT(n, 0);
        }
    }
}

TEST_F(KtnRecords, ARejectedMarkCarriesTheCodeOfItsFailure)
{
    // The code 7 stored here is what the "ГИС МТ" row below expects: that refusal takes the code
    // of the last message, while the other rows get fixed codes from 101 to 110.
    ktn.lastMsg(7, QStringLiteral("ГИС МТ: марка выбыла"));
    // The code follows from how the text begins, not from numbers inside it: the first row
    // contains a 3 and still gives 105. A text with no known beginning gets 110 and is stored with
    // "Неизвестная ошибка. " in front.
    const struct {
        const char *err;
        int code;
        const char *stored;
    } cases[] = {
        {"ФР не подтвердил марку. 3 Неверный код", 105, "ФР не подтвердил марку. 3 Неверный код"},
        {"ГИС МТ не подтвердил марку. Выбыла", 7, "ГИС МТ не подтвердил марку. Выбыла"},
        {"Истёк срок реализации. 01.12.2026", 108, "Истёк срок реализации. 01.12.2026"},
        {"Расширенный контроль марочной продукции. Нет связи", 106, "Расширенный контроль марочной продукции. Нет связи"},
        {"Возврат как немаркированного", 107, "Возврат как немаркированного"},
        {"Отказ от ввода марки", 101, "Отказ от ввода марки"},
        {"Проверка по ТСПИоТ.", 109, "Проверка по ТСПИоТ."},
        {"Неправильные реквизиты 1162 в марке", 102, "Неправильные реквизиты 1162 в марке"},
        {"Сбой", 110, "Неизвестная ошибка. Сбой"},
    };
    ASSERT_GE(chek.putNewRec(header()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        // The count before the call is the number of the next record, so the goods line lands on
        // n, the mark on n + 1 and the error text on n + 2, which is also the returned number.
        const int n = chek.getRecCount();
        EXPECT_EQ(ktn.putInvKtnMarka(&chek, tov(goodsA, 1000, 100), kMark, QString::fromUtf8(c.err)), n + 2);
        EXPECT_EQ(op(n), j().kopTOV);
        EXPECT_EQ(op(n + 1), j().kopTOVKTNINV);
        EXPECT_EQ(flag(n + 1), c.code);
        EXPECT_EQ(rawText(n + 1), kMark);
        EXPECT_EQ(op(n + 2), j().kopDOPKTNERR);
        EXPECT_EQ(flag(n + 2), c.code);
        EXPECT_EQ(text(n + 2), QString::fromUtf8(c.stored));
    }
    // Without the check's own code a refusal never reads as confirmed.
    KtnPrd fresh;
    QString refused = QStringLiteral("ГИС МТ не подтвердил марку. Выбыла");
    // A new object has no message code to take over, so the answer falls back to 110, and the text
    // stays as it was without the unknown-error prefix.
    EXPECT_EQ(fresh.invKtnCode(&refused), 110);
    EXPECT_EQ(refused, QStringLiteral("ГИС МТ не подтвердил марку. Выбыла"));
    // An inventory mark is found as the line's mark, never as a valid one.
    EXPECT_EQ(ktn.findTovKtnMarka(&chek, kMark), 1);
    EXPECT_EQ(ktn.findTovValidKtnMarka(&chek, kMark), -1);
    // The loop stored the same mark nine times; the searches return the first one, the line at 1
    // and its mark at 2.
    EXPECT_EQ(ktn.findKtnMarka(&chek, kMark), 2);

    // The outside service's code is kept as it is.
    const int n = chek.getRecCount();
    EXPECT_EQ(ktn.putDomInvKtnMarka(&chek, tov(goodsB, 1000, 100), kMark, 21, QStringLiteral("Марка выбыла")), n + 2);
    EXPECT_EQ(flag(n + 1), 21);
    EXPECT_EQ(text(n + 2), QStringLiteral("Марка выбыла"));

    // A sold mark turned into a rejected one.
    const int a = line(goodsA);
    ASSERT_GE(ktn.putKtnMarka(&chek, "0104600000000017215XYZ", ktn.flAll), 0);
    // The mark record changes its operation in place and keeps its text, and the error record
    // follows it. A result equal to the line number itself means that nothing was converted.
    EXPECT_EQ(ktn.replKtnToInvKtn(&chek, a, 104, QStringLiteral("Несовпадение штрихкода в марке с товаром")), a + 1);
    EXPECT_EQ(op(a + 1), j().kopTOVKTNINV);
    EXPECT_EQ(text(a + 1), QStringLiteral("0104600000000017215XYZ"));
    EXPECT_EQ(op(a + 2), j().kopDOPKTNERR);
    EXPECT_EQ(flag(a + 2), 104);
    EXPECT_EQ(ktn.replKtnToInvKtn(&chek, a, 104, QStringLiteral("x")), a) << "no sold mark left";
}

TEST_F(KtnRecords, TheMarksOfAReceiptAreCollectedForTheShiftReport)
{
    nt.nomKkm = QStringLiteral("01");
    const QByteArray m1 = "0104600000000017215AAAAAAAAAAAA";
    const QByteArray m2 = "0104600000000024215BBBBBBBBBBBB";
    const QByteArray m3 = "0104600000000017215CCCCCCCCCCCC";
    const auto egm = [this](const char *op, int flag, const QString &t) {
        return j().creEGAIST(QString::fromLatin1(op), flag, t);
    };
    // Three goods lines, one for each outcome: a sold mark, a rejected mark with its error text,
    // and an internal-accounting mark that repeats m2.
    const QByteArray first = header() + tov(goodsA, 1000, 100) + egm("TOVKTN", ktn.flAll, QString::fromLatin1(m1)) + tov(goodsB, 1000, 100)
                             + egm("TOVKTNINV", 105, QString::fromLatin1(m2)) + egm("DOPKTNERR", 105, QStringLiteral("ФР не подтвердил марку. 3"))
                             + tov(goodsB, 1000, 100) + egm("TOVKTN", ktn.flVnuKeg, QString::fromLatin1(m2));
    const QByteArray second = header() + tov(goodsA, 1000, 100) + egm("TOVKTN", ktn.flAll, QString::fromLatin1(m3));

    chek.putChek(first, true);
    ktn.outFromChek(false, &chek);
    EXPECT_TRUE(ktn.outMarka.isEmpty()) << "without bodies the sold marks are not listed";
    // The inv lists run in parallel: the same index in each of them describes one rejected mark,
    // here with its code, text, goods code and receipt time.
    EXPECT_EQ(ktn.invMarka, QStringList{QString::fromLatin1(m2)});
    EXPECT_EQ(ktn.invCode, QStringList{QStringLiteral("105")});
    EXPECT_EQ(ktn.invText, QStringList{QStringLiteral("ФР не подтвердил марку. 3")});
    EXPECT_EQ(ktn.invKod, QStringList{QStringLiteral("200")});
    EXPECT_EQ(ktn.invDate, QStringList{QStringLiteral("16.12.2026;10:00:00")});

    ktn.outFromChek(true, &chek);
    EXPECT_EQ(ktn.outMarka, QStringList{QString::fromLatin1(m1)}) << "the internal-accounting mark is no sale";
    EXPECT_EQ(ktn.outBarcode, QStringList{QStringLiteral("4600000000017")});
    EXPECT_EQ(ktn.outBody, QStringList{QStringLiteral("{\"kkm\":01, \"cis\":\"%1\", \"inn\":\"\", \"action\":\"out\" }")
                                           .arg(QString::fromLatin1(m1))});

    chek.clear();
    chek.putChek(second, true);
    ktn.outFromChek(true, &chek);
    // The lists are rebuilt by each call: m1 and the rejected m2 of the previous receipt are gone.
    EXPECT_EQ(ktn.outMarka, QStringList{QString::fromLatin1(m3)});
    EXPECT_TRUE(ktn.invMarka.isEmpty());
    EXPECT_EQ(ktn.outBody.size(), 1);

    // A line whose mark the register refused is listed with the code of
    // that refusal, never with 0.
    chek.clear();
    // There is no rejected-mark record here, only the register's error record. Its flag 7 is not
    // used; the listed code is 105, the same that putInvKtnMarka gives to a text with this
    // beginning.
    chek.putChek(header() + tov(goodsA, 1000, 100) + egm("FRKTNERR", 7, QStringLiteral("ФР не подтвердил марку. код 0x7")),
                 true);
    ktn.outFromChek(false, &chek);
    EXPECT_EQ(ktn.invCode, QStringList{QStringLiteral("105")});
    EXPECT_EQ(ktn.invText, QStringList{QStringLiteral("ФР не подтвердил марку. код 0x7")});
}

TEST_F(KtnRecords, TheTraceOfTheBodiesHoldsNoToken)
{
    DomNom1 dn;
    dn.token = QStringLiteral("SECRET-7f3a");
    DomNom1 *saved = pdomnom1;
    // The global now points to a local object, so it has to be put back before this test returns.
    pdomnom1 = &dn;
    nt.nomKkm = QStringLiteral("01");
    const QByteArray m = QByteArray("0104600000000017215AAAA") + GS + "93dGVz";
    chek.putChek(header() + tov(goodsA, 1000, 100) + j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll,
                                                                    QString::fromLatin1(m)),
                 true);
    // Turns on the trace of the bodies; without it the check that the token is absent would hold
    // for an empty log.
    ktn.setDbgParm(2);
    QStringList log;
    {
        z7test::DebugCapture trace;
        ktn.outFromChek(true, &chek);
        log = trace.lines();
    }
    // Restored before the next ASSERT, because a failed ASSERT leaves the function at once and
    // would leave the global pointing at a destroyed object.
    pdomnom1 = saved;
    ASSERT_EQ(ktn.outBody.size(), 1);
    EXPECT_EQ(ktn.outBody.at(0), QStringLiteral("{\"token\":\"SECRET-7f3a\", \"kkm\":01, "
                                                "\"cis\":\"0104600000000017215AAAA\\u001d93dGVz\", \"inn\":\"\", "
                                                "\"action\":\"out\" }"));
    const QString all = log.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("KtnPrd::outFromChek body:")));
    EXPECT_TRUE(all.contains(QStringLiteral("****")));
    EXPECT_FALSE(all.contains(QStringLiteral("SECRET-7f3a"))) << all.toStdString();
}

// getLastMsg joins the messages with CR LF in the order they came, while the text and the code are
// those of the latest message alone.
TEST_F(KtnRecords, TheMessageStoreAccumulates)
{
    ktn.lastMsg(0, QStringLiteral("Первое"));
    ktn.lastMsg(3, QStringLiteral("Второе"));
    EXPECT_EQ(ktn.getLastMsg(), QStringLiteral("Первое\r\nВторое"));
    EXPECT_EQ(ktn.getLastText(), QStringLiteral("Второе"));
    EXPECT_EQ(ktn.getLastCode(), 3);
}

} // namespace
