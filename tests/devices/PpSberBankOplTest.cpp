// Sberbank payments, refunds, emergency cancellations, slips and reports
// against the scripted terminal, and a till killed while it pays.
#include "SberFixture.h"

#include "journal/FrTypeSmnBeznalRpt.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <unistd.h>

using namespace z7test;

namespace {

const QString Slip = QStringLiteral("ОПЛАТА\r\nСумма (Руб):\r\n589.99\r\nОДОБРЕНО");

// A record of that kind with the text, put into the receipt as it stands.
void put(JrnCurCh *ch, const char *kind, const QString &text = QString())
{
    ASSERT_GE(ch->putRec(jrn->creTXT(QString::fromLatin1(kind), text)), 0);
}

} // namespace

TEST_F(SberFix, SaleAndReturns)
{
    ASSERT_TRUE(start());
    for (int i = 0; i < 3; ++i)
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0);
    pp.oplTerm();
    EXPECT_EQ(sberTags(peer.requests.at(0)), QByteArray("01 02 03 04 3e 5f0a"));
    EXPECT_EQ(msgId(peer.requests.at(0)), QByteArray("PUR"));
    EXPECT_EQ(sberVal(peer.requests.at(0), "02"), QByteArray("00"));

    EXPECT_EQ(pp.opl(1000, rcpt(3), true, nullptr), 0);
    pp.oplTerm();
    EXPECT_EQ(msgId(peer.requests.at(1)), QByteArray("REF"));
    EXPECT_EQ(sberTags(peer.requests.at(1)), QByteArray("01 02 03 04 3e 5f0a"));

    // A return from an earlier receipt refunds the desk's amount with the
    // earlier payment's reference number.
    JrnCurCh *ret = rcpt(3);
    put(ret, "REPORT", QStringLiteral("начало"));
    put(ret, "VCREKV");
    put(ret, "VCRRN", QStringLiteral("000011112222"));
    ASSERT_GE(ret->putRec(jrn->creSum2Rec(QStringLiteral("VCOPL"), 0, QString(), 58999)), 0);
    EXPECT_EQ(pp.opl(30000, ret, true, nullptr), 0);
    pp.oplTerm();
    const QByteArray ref = peer.requests.at(2);
    EXPECT_EQ(msgId(ref), QByteArray("REF"));
    EXPECT_EQ(sberVal(ref, "04"), QByteArray("30000"));
    EXPECT_EQ(sberVal(ref, "18"), QByteArray("000011112222"));
    EXPECT_EQ(sberTags(ref), QByteArray("01 02 03 04 3e 18 5f0a"));

    // More than the card paid: refused before anything is sent.
    EXPECT_EQ(pp.opl(60000, ret, true, nullptr), 1);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Сумма возврата больше оплаты картой по чеку."));
    EXPECT_EQ(peer.requests.size(), 3);
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
}

TEST_F(SberFix, DepartmentOfTwoLegalEntities)
{
    opt(QStringLiteral("два юридических лица"), QStringLiteral("+"));
    opt(QStringLiteral("отдел для основного ФР"), QStringLiteral("3"));
    opt(QStringLiteral("отдел для дополнительного ФР"), QStringLiteral("5"));
    ASSERT_TRUE(start());
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(100, rcpt(2), true, nullptr), 0);
    pp.oplTerm();
    EXPECT_EQ(pp.opl(100, rcpt(2), false, nullptr), 0);
    const QByteArray main = peer.requests.at(0);
    EXPECT_TRUE(main.endsWith(QByteArray::fromHex("5f0a04") + sberVal(main, "5f0a") + QByteArray::fromHex("5f020103")))
        << main.toHex().constData();
    EXPECT_EQ(sberVal(peer.requests.at(1), "5f02").toHex(), QByteArray("05"));
    // A cancellation without a reference number names the department too.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
    pp.rrn.clear();
    pp.lastOper.rrn.clear();
    EXPECT_EQ(pp.avarOtm(rcpt(2), false, nullptr, false), 1);
    EXPECT_EQ(sberTags(peer.requests.at(2)), QByteArray("01 02 03 04 5f02 5f0a"));
}

// Which text of the answer becomes the slip, and its two copies.
TEST_F(SberFix, SlipCopies)
{
    const QString two = QStringLiteral("A1\r\nA2\r\n\r\n\r\n\r\nB1\r\nB2");
    const struct {
        const char *name;
        const char *drop;
        QByteArray items;
        QStringList lines;
    } cases[] = {
        {"second dropped", "+", sberItem("9c", ibm866(two)), {"A1", "A2"}},
        {"second kept", "-", sberItem("9c", ibm866(two)), {"A1", "A2", "B1", "B2"}},
        {"two empty lines", "+", sberItem("9c", ibm866(QStringLiteral("A1\r\n\r\n\r\nA2"))), {"A1", "A2"}},
        {"empty receipt, PDS", "+", sberItem("9c", "") + sberItem("9e", ibm866(QStringLiteral("P1\r\nP2"))), {"P1", "P2"}},
        {"second PDS", "-", sberItem("9f0e", ibm866(QStringLiteral("Q1"))), {"Q1"}},
        {"no slip", "-", QByteArray(), {}},
    };
    ASSERT_TRUE(start());
    for (const auto &c : cases) {
        opt(QStringLiteral("удалять второй чек"), QString::fromLatin1(c.drop));
        const QByteArray items = c.items;
        peer.answer([items](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y") + items); });
        JrnCurCh *ch = rcpt(2);
        slipFr.printed.clear();
        EXPECT_EQ(pp.vzvRrn(ch, true, 100, QStringLiteral("000011112222"), true, nullptr), 0) << c.name;
        EXPECT_EQ(recs(ch, QStringLiteral("BANKCHEK")), c.lines) << c.name;
        EXPECT_EQ(slipFr.printed, c.lines + c.lines) << c.name;
    }
    // The refunds by reference number were VOI with Client RRN, no marker.
    const QByteArray voi = peer.requests.last();
    EXPECT_EQ(msgId(voi), QByteArray("VOI"));
    EXPECT_EQ(sberVal(voi, "18"), QByteArray("000011112222"));
    EXPECT_EQ(sberVal(voi, "04"), QByteArray("100"));
    EXPECT_FALSE(sberVal(voi, "03").isEmpty());
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
}

// FIXED: a refund by number the terminal answered for another amount left
// no slip and no reference number in the receipt, and a marker by which the
// next payment first cancelled the driver's latest operation.
TEST_F(SberFix, ARefundByNumberMadeForAnotherAmountIsKeptAsMade)
{
    ASSERT_TRUE(start());
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip, "111122223333"); });
    ASSERT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0);
    pp.oplTerm();
    peer.answer([](const QByteArray &r) {
        return sberAnswer(r, sberItem("9b", "00") + sberItem("98", "444455556666")
                                 + sberItem("9c", ibm866(QStringLiteral("ВОЗВРАТ\r\n50.00"))),
                          "5000");
    });
    JrnCurCh *refund = rcpt(3);
    slipFr.printed.clear();
    ASSERT_EQ(pp.vzvRrn(refund, true, 10000, QStringLiteral("000011112222"), true, nullptr), 3);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Несовпадение сумм. Требуется 100.00. Оплачено 50.00.")))
        << pp.getLastMsg().toStdString();
    EXPECT_EQ(pp.sumOper, 5000);
    EXPECT_EQ(recs(refund, QStringLiteral("BANKCHEK")), (QStringList{"ВОЗВРАТ", "50.00"}));
    EXPECT_EQ(recs(refund, QStringLiteral("RRN")), QStringList{"444455556666"});
    EXPECT_EQ(slipFr.printed, (QStringList{"ВОЗВРАТ", "50.00", "ВОЗВРАТ", "50.00"}));
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    // The next payment goes to the terminal alone: nothing is cancelled first.
    const int sent = peer.requests.size();
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    fastWaits();
    EXPECT_EQ(pp.opl(1000, rcpt(2), true, nullptr), 0);
    pp.tcp->setClock(NetWatch::Source());
    ASSERT_EQ(peer.requests.size(), sent + 1);
    EXPECT_EQ(msgId(peer.requests.last()), QByteArray("PUR"));
}

TEST_F(SberFix, EmergencyCancellation)
{
    ASSERT_TRUE(start());
    // Nothing paid, nothing pending: 1 without a request.
    JrnCurCh *none = rcpt(2);
    EXPECT_EQ(pp.avarOtm(none, true, nullptr, true), 1);
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(slipFr.printed.isEmpty());

    // Approved and confirmed with oplTerm, then the desk fails: cancelled
    // by its ERN, amount and reference number.
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip, "777788889999"); });
    JrnCurCh *ch = rcpt(2);
    ASSERT_EQ(pp.opl(58999, ch, true, nullptr), 0);
    pp.oplTerm();
    peer.answer([](const QByteArray &r) {
        return sberAnswer(r, sberItem("a1", "Y") + sberItem("98", "777788889999")
                                 + sberItem("9c", ibm866(QStringLiteral("ОТМЕНА"))));
    });
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 1);
    const QByteArray voi = peer.requests.at(1);
    EXPECT_EQ(msgId(voi), QByteArray("VOI"));
    EXPECT_EQ(sberVal(voi, "03"), sberVal(peer.requests.at(0), "03"));
    EXPECT_EQ(sberVal(voi, "04"), QByteArray("58999"));
    EXPECT_EQ(sberVal(voi, "18"), QByteArray("777788889999"));
    EXPECT_EQ(recs(ch, QStringLiteral("BANKAVR")), QStringList{"ОТМЕНА"});
    EXPECT_EQ(recs(ch, QStringLiteral("RRNAVR")), QStringList{"777788889999"});
    EXPECT_EQ(slipFr.printed, (QStringList{"ОТМЕНА", "ОТМЕНА"}));
    // Done once: a second call has nothing left to cancel.
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 1);
    EXPECT_EQ(peer.requests.size(), 2);

    // Approved for another amount: cancelled for the amount approved.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(Slip)), "50000"); });
    JrnCurCh *part = rcpt(2);
    ASSERT_EQ(pp.opl(58999, part, true, nullptr), 3);
    EXPECT_FALSE(recs(part, QStringLiteral("BANKCHEK")).isEmpty());
    pp.oplTerm();
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
    EXPECT_EQ(pp.avarOtm(part, true, nullptr, false), 1);
    EXPECT_EQ(sberVal(peer.requests.last(), "04"), QByteArray("50000"));

    // A refused cancellation of a pending file: 0, the file stays, the
    // slip still printed twice.
    peer.silence();
    fastWaits();
    JrnCurCh *lost = rcpt(2);
    ASSERT_EQ(pp.opl(1000, lost, true, nullptr), 6);
    pp.tcp->setClock(NetWatch::Source());
    slipFr.printed.clear();
    peer.answer([](const QByteArray &r) {
        return sberAnswer(r, sberItem("a1", "N") + sberItem("9b", "05") + sberItem("9c", ibm866(QStringLiteral("ОТКАЗ"))));
    });
    EXPECT_EQ(pp.avarOtm(lost, true, nullptr, true), 0);
    EXPECT_EQ(files(QStringLiteral("dat")).size(), 1);
    EXPECT_EQ(slipFr.printed, (QStringList{"ОТКАЗ", "ОТКАЗ"}));
    EXPECT_TRUE(sberVal(peer.requests.last(), "18").isNull());

    // The receipt's own card payment and reference number, in another run.
    PpSberBank other;
    other.ppName = QStringLiteral("Пинпад");
    ASSERT_TRUE(other.init(parm));
    other.delErn();
    JrnCurCh *paid = rcpt(2);
    put(paid, "RRN", QStringLiteral("555566667777"));
    paid->opl2 = 12345;
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
    EXPECT_EQ(other.avarOtm(paid, true, nullptr, false), 1);
    EXPECT_EQ(sberVal(peer.requests.last(), "18"), QByteArray("555566667777"));
    EXPECT_EQ(sberVal(peer.requests.last(), "04"), QByteArray("12345"));

    // The same, paid by the card under another non-cash kind: that payment
    // is cancelled too, never taken for nothing to cancel.
    JrnCurCh *paid3 = rcpt(2);
    put(paid3, "RRN", QStringLiteral("555566668888"));
    paid3->opl3 = 23456;
    const int sent = peer.requests.size();
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
    EXPECT_EQ(other.avarOtm(paid3, true, nullptr, false), 1);
    ASSERT_EQ(peer.requests.size(), sent + 1);
    EXPECT_EQ(sberVal(peer.requests.last(), "18"), QByteArray("555566668888"));
    EXPECT_EQ(sberVal(peer.requests.last(), "04"), QByteArray("23456"));
}

// FIXED: a cancellation the terminal approved for another amount than the
// card paid: approved with "Y" it was taken as whole; answered "00" it left a
// marker by which the next operation cancelled the payment once more.
TEST_F(SberFix, ACancellationApprovedForAnotherAmountIsNotTakenAsWholeNorAskedAgain)
{
    const struct {
        const char *name;
        QByteArray approval;
        bool confirmed;  // oplTerm before the cancellation: the driver's last operation, no marker
    } cases[] = {
        {"Y, by the marker", sberItem("a1", "Y"), false},
        {"Y, by the last operation", sberItem("a1", "Y"), true},
        {"00, by the marker", sberItem("9b", "00"), false},
        {"00, by the last operation", sberItem("9b", "00"), true},
    };
    ASSERT_TRUE(start());
    for (const auto &c : cases) {
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip, "777788889999"); });
        JrnCurCh *ch = rcpt(2);
        ASSERT_EQ(pp.opl(58999, ch, true, nullptr), 0) << c.name;
        ch->opl2 = 58999;
        if (c.confirmed)
            pp.oplTerm();
        const QByteArray approval = c.approval;
        peer.answer([approval](const QByteArray &r) {
            return sberAnswer(r, approval + sberItem("9c", ibm866(QStringLiteral("ОТМЕНА\r\n500.00"))), "50000");
        });
        EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 0) << c.name;
        ASSERT_EQ(msgId(peer.requests.last()), QByteArray("VOI")) << c.name;
        EXPECT_EQ(sberVal(peer.requests.last(), "04"), QByteArray("58999")) << c.name;
        const QString msg = pp.getLastMsg();
        EXPECT_TRUE(msg.contains(QStringLiteral("Аварийная отмена. Несовпадение сумм. Требуется 589.99. Оплачено 500.00.")))
            << c.name << " " << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("Терминал отменил операцию не на сумму оплаты картой.")))
            << c.name << " " << msg.toStdString();
        // What the terminal did is in the receipt; no marker is left.
        EXPECT_EQ(recs(ch, QStringLiteral("BANKAVR")), (QStringList{"ОТМЕНА", "500.00"})) << c.name;
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty()) << c.name;
        // Asked again for the receipt, the driver has nothing left to
        // cancel; the next payment goes to the terminal alone.
        const int sent = peer.requests.size();
        EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 1) << c.name;
        EXPECT_EQ(peer.requests.size(), sent) << c.name;
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
        ASSERT_EQ(pp.opl(1000, rcpt(2), true, nullptr), 0) << c.name;
        ASSERT_EQ(peer.requests.size(), sent + 1) << c.name;
        EXPECT_EQ(msgId(peer.requests.last()), QByteArray("PUR")) << c.name;
        pp.oplTerm();
    }
}

// FIXED: a refund by number approved with "Y" for another amount was taken
// as made for the amount asked, and the desk booked that amount.
TEST_F(SberFix, ARefundByNumberApprovedForAnotherAmountTellsTheAmount)
{
    ASSERT_TRUE(start());
    peer.answer([](const QByteArray &r) {
        return sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(QStringLiteral("ВОЗВРАТ\r\n50.00"))), "5000");
    });
    JrnCurCh *refund = rcpt(3);
    EXPECT_EQ(pp.vzvRrn(refund, true, 10000, QStringLiteral("000011112222"), false, nullptr), 3);
    EXPECT_EQ(pp.sumOper, 5000);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Несовпадение сумм. Требуется 100.00. Оплачено 50.00.")))
        << pp.getLastMsg().toStdString();
    EXPECT_EQ(recs(refund, QStringLiteral("BANKCHEK")), (QStringList{"ВОЗВРАТ", "50.00"}));
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
}

// FIXED: a receipt holding the terminal's slip or a card payment that names
// no operation (an answer without its reference number, a payment the desk
// did not record) was taken for one with nothing to cancel, and the desk
// took its card part as reversed.
TEST_F(SberFix, ACardPartThatCannotBeNamedIsNotTakenAsCancelled)
{
    const QString unknown = QStringLiteral("Операция по карте не опознана");
    const struct {
        const char *name;
        QStringList kinds;  // text records of the receipt, in order
        int paid;
        int rc;
        bool sent;
    } cases[] = {
        {"slip without reference number", {"BANKCHEK"}, 58999, 0, false},
        {"reference number, no payment", {"BANKCHEK", "RRN"}, 0, 0, false},
        {"payment alone", {}, 58999, 0, false},
        {"nothing made", {}, 0, 1, false},
        {"already cancelled", {"BANKCHEK", "RRN", "BANKAVR"}, 58999, 1, false},
        {"named", {"BANKCHEK", "RRN"}, 58999, 1, true},
    };
    ASSERT_TRUE(start());
    // A payment whose answer carried no reference number, then a restart:
    // the new run holds neither marker nor last operation.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(Slip))); });
    JrnCurCh *paid = rcpt(2);
    ASSERT_EQ(pp.opl(58999, paid, true, nullptr), 0);
    pp.oplTerm();
    ASSERT_TRUE(recs(paid, QStringLiteral("RRN")).isEmpty());
    paid->opl2 = 58999;
    PpSberBank other;
    other.ppName = QStringLiteral("Пинпад");
    ASSERT_TRUE(other.init(parm));
    int sent = peer.requests.size();
    EXPECT_EQ(other.avarOtm(paid, true, nullptr, false), 0);
    EXPECT_TRUE(other.getLastMsg().contains(unknown)) << other.getLastMsg().toStdString();
    EXPECT_EQ(peer.requests.size(), sent);

    for (const auto &c : cases) {
        JrnCurCh *ch = rcpt(2);
        for (const QString &k : c.kinds)
            put(ch, k.toLatin1().constData(), k == QLatin1String("RRN") ? QStringLiteral("555566667777") : k);
        ch->opl2 = c.paid;
        if (c.sent)
            peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
        sent = peer.requests.size();
        EXPECT_EQ(other.avarOtm(ch, true, nullptr, false), c.rc) << c.name;
        EXPECT_EQ(peer.requests.size(), sent + (c.sent ? 1 : 0)) << c.name;
        EXPECT_EQ(other.getLastMsg().contains(unknown), c.rc == 0) << c.name << " " << other.getLastMsg().toStdString();
    }
}

// FIXED: an approved amount that was no number, below zero or past an int
// became 0 or wrapped, and the cancellation asked for that amount
TEST_F(SberFix, AnApprovedAmountNotReadIsCancelledForTheAmountAsked)
{
    struct Case {
        const char *approved;
        const char *cancelled;  // the cancellation's amount
        const char *msg;        // what the last message says was paid
        bool cut = false;       // the amount ends the message, declared 6 bytes long
    } cases[] = {
        {"2147483647", "2147483647", "Оплачено 21474836.47."},
        {"abc", "58999", "Оплачено 'abc' - сумма не прочитана."},
        {"-500", "58999", "Оплачено '-500' - сумма не прочитана."},
        {"2147483648", "58999", "Оплачено '2147483648' - сумма не прочитана."},
        {"99999999999999999999", "58999", "Оплачено '99999999999999999999' - сумма не прочитана."},
        {"5 00", "58999", "Оплачено '5 00' - сумма не прочитана."},
        // FIXED: the first digits of an amount cut short were taken as what
        // was paid, and the cancellation asked for them.
        {"12", "58999", "Оплачено '12' - сумма не прочитана.", true},
    };
    ASSERT_TRUE(start());
    for (const Case &c : cases) {
        const QByteArray approved(c.approved);
        const bool cut = c.cut;
        const auto approval = [approved, cut](const QByteArray &r) {
            if (!cut)
                return sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(Slip)), approved);
            const QByteArray items = sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(Slip)), "-").mid(4);
            return sberFrame(items + QByteArray::fromHex("8406") + approved);
        };
        peer.answer(approval);
        JrnCurCh *ch = rcpt(2);
        ASSERT_EQ(pp.opl(58999, ch, true, nullptr), 3) << c.approved;
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Несовпадение сумм. Требуется 589.99. ")
                                             + QString::fromUtf8(c.msg)))
            << c.approved << " " << pp.getLastMsg().toStdString();
        const QString marker = files(QStringLiteral("dat")).value(0);
        EXPECT_EQ(marker.mid(8, 12), QString::fromLatin1(c.cancelled).rightJustified(12, QLatin1Char('0')))
            << c.approved;
        // Cancelled by the marker, and once more approved, by the operation
        // the desk confirmed before it failed.
        for (const bool confirmed : {false, true}) {
            if (confirmed) {
                peer.answer(approval);
                ASSERT_EQ(pp.opl(58999, ch, true, nullptr), 3) << c.approved;
                pp.oplTerm();
            }
            peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
            EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 1) << c.approved << confirmed;
            EXPECT_EQ(msgId(peer.requests.last()), QByteArray("VOI")) << c.approved << confirmed;
            EXPECT_EQ(sberVal(peer.requests.last(), "04"), QByteArray(c.cancelled)) << c.approved << confirmed;
        }
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty()) << c.approved;
    }
}

// FIXED: an item the message's end cut short was taken as read: the first
// digits of a reference number went into the receipt, and a refund by them
// would reach no operation; the last line of a slip kept the first digits
// of a card number or an authorisation code.
TEST_F(SberFix, AnItemCutShortByTheMessagesEndIsNotTakenAsRead)
{
    const QString slip2 = QStringLiteral("ОПЛАТА\r\nКарта ****1234\r\nКод авторизации 654321");
    struct Case {
        const char *name;
        QByteArray tail;        // the last item of the answer, as on the wire
        QStringList slip;       // the slip lines in the receipt
        QString rrn;            // the reference number in the receipt; empty: none
    };
    const Case cases[] = {
        {"whole", sberItem("9c", ibm866(slip2)) + sberItem("98", "123456789012"),
         {QStringLiteral("ОПЛАТА"), QStringLiteral("Карта ****1234"), QStringLiteral("Код авторизации 654321")},
         QStringLiteral("123456789012")},
        {"reference number cut short", sberItem("9c", ibm866(slip2)) + QByteArray::fromHex("980c") + "1234",
         {QStringLiteral("ОПЛАТА"), QStringLiteral("Карта ****1234"), QStringLiteral("Код авторизации 654321")},
         QString()},
        {"slip cut in its last line",
         sberItem("98", "123456789012") + QByteArray::fromHex("9c81") + char(ibm866(slip2).size())
             + ibm866(slip2).left(ibm866(slip2).size() - 4),
         {QStringLiteral("ОПЛАТА"), QStringLiteral("Карта ****1234")}, QStringLiteral("123456789012")},
        {"slip cut in its first line",
         sberItem("98", "123456789012") + QByteArray::fromHex("9c81") + char(ibm866(slip2).size()) + ibm866(slip2).left(3),
         {}, QStringLiteral("123456789012")},
    };
    ASSERT_TRUE(start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SysLog::loadMsgList.clear();
        const QByteArray tail = c.tail;
        peer.answer([tail](const QByteArray &r) {
            return sberFrame(sberAnswer(r, sberItem("a1", "Y") + sberItem("9b", "00")).mid(4) + tail);
        });
        JrnCurCh *ch = rcpt(2);
        ASSERT_EQ(pp.opl(58999, ch, true, nullptr), 0) << pp.getLastMsg().toStdString();
        EXPECT_EQ(recs(ch, QStringLiteral("BANKCHEK")), c.slip);
        EXPECT_EQ(recs(ch, QStringLiteral("RRN")), c.rrn.isEmpty() ? QStringList() : QStringList{c.rrn});
        EXPECT_EQ(logged(QStringLiteral("обрезан")), QLatin1String(c.name) != QLatin1String("whole"));
        // The emergency cancellation names the reference number only when
        // the answer gave it whole.
        peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
        EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 1);
        EXPECT_EQ(sberVal(peer.requests.last(), "18"), c.rrn.toLatin1());
    }
}

// FIXED: a response code the message's end cut short was judged as an
// unknown code, a refusal: the marker of a payment the terminal may have
// made was deleted, and no cancellation came before the next operation.
TEST_F(SberFix, AResponseCodeCutShortLeavesTheResultUnknown)
{
    struct Case {
        const char *name;
        QByteArray tail;   // the last item of the answer, as on the wire
    };
    const Case cases[] = {
        {"code cut in its value", QByteArray::fromHex("9b02") + "0"},
        {"code cut before its value", QByteArray::fromHex("9b02")},
        {"approval flag cut before its value", QByteArray::fromHex("a101")},
    };
    ASSERT_TRUE(start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tail = c.tail;
        peer.answer([tail](const QByteArray &r) {
            return sberFrame(sberAnswer(r, sberItem("a0", win1251(QStringLiteral("ОДОБРЕНО")))).mid(4) + tail);
        });
        ASSERT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 6) << pp.getLastMsg().toStdString();
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Пинпад. Продажа. Код ответа терминала не прочитан")))
            << pp.getLastMsg().toStdString();
        EXPECT_TRUE(pp.getLastMsg().contains(
            QStringLiteral("Результат операции на терминале неизвестен. Если она прошла, её отменят перед следующей")))
            << pp.getLastMsg().toStdString();
        ASSERT_EQ(files(QStringLiteral("dat")).size(), 1) << "the marker stays for the cancellation";
        // The next payment cancels the operation first, for its amount.
        peer.requests.clear();
        peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
        ASSERT_EQ(pp.opl(100, rcpt(2), true, nullptr), 0) << pp.getLastMsg().toStdString();
        ASSERT_EQ(peer.requests.size(), 2);
        EXPECT_EQ(msgId(peer.requests.at(0)), QByteArray("VOI"));
        EXPECT_EQ(sberVal(peer.requests.at(0), "04"), QByteArray("58999"));
        EXPECT_EQ(msgId(peer.requests.at(1)), QByteArray("PUR"));
        pp.oplTerm();
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    }
}

TEST_F(SberFix, Reports)
{
    pp.ppName = QStringLiteral("Доп. пинпад");
    pp.rptPrefix = QStringLiteral("Доп.");
    opt(QStringLiteral("удалять второй чек"), QStringLiteral("-"), QStringLiteral("Доп. пинпад"));
    ASSERT_TRUE(start());
    slipFr.chekNom = 42;
    // The day's total reaches the record whole, past what an int holds too.
    const struct {
        const char *text;
        qint64 kop;
    } totals[] = {{"1 500.00", 150000}, {"25 000 000.00", 2500000000LL}};
    JrnCurCh *ch = nullptr;
    for (const auto &t : totals) {
        const QString line = QStringLiteral("на сумму: ") + QString::fromUtf8(t.text);
        const QString sverka = QStringLiteral("СВЕРКА ИТОГОВ\r\nВсего операций: 12\r\n") + line;
        peer.answer([&](const QByteArray &r) { return sberOk(r, sverka, "000000000042"); });
        slipFr.printed.clear();
        const int sent = peer.requests.size();
        ch = rcpt(1);
        EXPECT_EQ(pp.execReport(QStringLiteral("Доп.SB: Сверка"), ch, nullptr), 0) << t.text;
        ASSERT_EQ(peer.requests.size(), sent + 1) << t.text;
        const QByteArray srv = peer.requests.last();
        EXPECT_EQ(msgId(srv), QByteArray("SRV"));
        EXPECT_EQ(sberVal(srv, "03"), QByteArray("42"));
        EXPECT_EQ(sberVal(srv, "1a"), QByteArray("2"));
        EXPECT_EQ(sberTags(srv), QByteArray("01 02 03 1a 5f0a"));
        QStringList kinds;
        for (int i = 0; i < ch->getRecCount(); ++i) {
            QByteArray r = ch->getRec(i);
            for (const char *k : {"REPORT", "BANKCHEK", "RRN", "BANKSMNZAKR", "RPTRC"})
                if (jrn->getOper(&r) == jrn->getKop(QString::fromLatin1(k)))
                    kinds << QString::fromLatin1(k);
            if (jrn->getOper(&r) == jrn->getKop(QStringLiteral("BANKSMNZAKR"))) {
                EXPECT_EQ(TabDsr::intFromRec(&r, jrn->psrSposob), 12);
                EXPECT_EQ(TabDsr::int64FromRec(&r, jrn->psrSumma), t.kop) << t.text;
            }
        }
        EXPECT_EQ(kinds, (QStringList{"REPORT", "BANKCHEK", "BANKCHEK", "BANKCHEK", "RRN", "BANKSMNZAKR", "RPTRC"}));
        EXPECT_EQ(recs(ch, QStringLiteral("REPORT")), QStringList{"SS: Сверка"});
        EXPECT_EQ(slipFr.printed, (QStringList{"open 6", "СВЕРКА ИТОГОВ", "Всего операций: 12", line, "close"}));
    }

    // The short report: the slip printed, no record.
    slipFr.printed.clear();
    peer.answer([](const QByteArray &r) { return sberOk(r, QStringLiteral("КРАТКИЙ ОТЧЁТ")); });
    JrnCurCh *ch2 = rcpt(1);
    EXPECT_EQ(pp.execReport(QStringLiteral("Доп.SB: Краткий отчёт"), ch2, nullptr), 0);
    ASSERT_EQ(peer.requests.size(), 3);
    EXPECT_EQ(sberVal(peer.requests.last(), "1a"), QByteArray("6"));
    EXPECT_EQ(ch2->getRecCount(), 0);
    EXPECT_EQ(slipFr.printed, (QStringList{"open 6", "КРАТКИЙ ОТЧЁТ", "close"}));

    // The removal of an unfinished operation: no traffic, the file archived.
    pp.ern = 17091718;
    pp.sumOper = 100;
    ASSERT_TRUE(pp.putErn());
    const QString f = files(QStringLiteral("dat")).value(0);
    EXPECT_EQ(pp.execReport(QStringLiteral("Доп.SB: Аварийная отмена неоконченной операции"), nullptr, nullptr), 0);
    EXPECT_EQ(peer.requests.size(), 3);
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    EXPECT_EQ(files(QStringLiteral("ern")), QStringList{f});
    EXPECT_EQ(pp.execReport(QStringLiteral("SB: Сверка"), ch, nullptr), 4);
}

// A report whose slip the register does not print, or whose terminal does
// not answer, is a failed report with the reason in the last message; a
// refund whose two copies do not print stands, and the cashier is told.
TEST_F(SberFix, FailedReportPrintsAndSilentTerminalsReachTheCaller)
{
    ASSERT_TRUE(start());
    const QString sverka = QStringLiteral("СВЕРКА ИТОГОВ\r\nВсего операций: 12\r\nна сумму: 1 500.00");
    const struct {
        const char *rpt;
        bool totals;  // the day close keeps its totals in the receipt
    } cases[] = {{"SB: Сверка", true}, {"SB: Краткий отчёт", false}, {"SB: Полный отчёт", false}};
    slipFr.lineRc = 14;
    for (const auto &c : cases) {
        peer.answer([&](const QByteArray &r) { return sberOk(r, sverka, "000000000042"); });
        JrnCurCh *ch = rcpt(1);
        EXPECT_EQ(pp.execReport(QString::fromUtf8(c.rpt), ch, nullptr), 1) << c.rpt;
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Чек терминала не напечатан: Нет бумаги")))
            << c.rpt << " " << pp.getLastMsg().toStdString();
        EXPECT_EQ(recs(ch, QStringLiteral("REPORT")).size(), c.totals ? 1 : 0) << c.rpt;
    }
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(QStringLiteral("ВОЗВРАТ")))); });
    JrnCurCh *refund = rcpt(3);
    EXPECT_EQ(pp.vzvRrn(refund, true, 100, QStringLiteral("000011112222"), true, nullptr), 0);
    EXPECT_EQ(recs(refund, QStringLiteral("BANKCHEK")), QStringList{QStringLiteral("ВОЗВРАТ")});
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Чек терминала не напечатан: Нет бумаги")));

    // The terminal stops answering: no report, nothing printed.
    slipFr.lineRc = 0;
    slipFr.printed.clear();
    fastWaits();
    for (const auto &c : cases) {
        peer.silence();
        EXPECT_EQ(pp.execReport(QString::fromUtf8(c.rpt), rcpt(1), nullptr), 1) << c.rpt;
    }
    pp.tcp->setClock(NetWatch::Source());
    EXPECT_TRUE(slipFr.printed.isEmpty());
}

// FIXED: a report answered "00" with an amount (the day's total the
// terminal names) was held to the amount of the last payment's request and
// came back as approved for another amount: the report was taken as failed.
// A report is held to no amount; a payment still is.
TEST_F(SberFix, AReportAnsweredWithAnAmountIsDone)
{
    ASSERT_TRUE(start());
    const QString sverka = QStringLiteral("СВЕРКА ИТОГОВ\r\nВсего операций: 12\r\nна сумму: 1 500.00");
    const struct {
        const char *name;
        bool paidBefore;  // a payment of 589.99 before the report: its request's amount stands
    } cases[] = {{"first operation", false}, {"after a payment", true}};
    for (const auto &c : cases) {
        if (c.paidBefore) {
            peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
            ASSERT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0) << c.name;
            pp.oplTerm();
        }
        for (const char *rpt : {"SB: Сверка", "SB: Краткий отчёт", "SB: Полный отчёт"}) {
            peer.answer([&](const QByteArray &r) {
                return sberAnswer(r, sberItem("9b", "00") + sberItem("9c", ibm866(sverka)), "150000");
            });
            JrnCurCh *ch = rcpt(1);
            EXPECT_EQ(pp.execReport(QString::fromUtf8(rpt), ch, nullptr), 0)
                << c.name << " " << rpt << " " << pp.getLastMsg().toStdString();
            EXPECT_FALSE(pp.getLastMsg().contains(QStringLiteral("Несовпадение сумм"))) << c.name << " " << rpt;
            EXPECT_EQ(msgId(peer.requests.last()), QByteArray("SRV")) << c.name << " " << rpt;
        }
    }
    // A payment answered "00" for another amount is no payment of the amount asked.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00") + sberItem("9c", ibm866(Slip)), "50000"); });
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 3);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Несовпадение сумм. Требуется 589.99. Оплачено 500.00.")))
        << pp.getLastMsg().toStdString();
}

TEST(PpSberBankSlips, ReadersOfTheShiftSlips)
{
    const auto slip = [](const char *nom, const char *sum) {
        return QStringList{"ПАО СБЕРБАНК", "18.12.26 10:15 ЧЕК " + QString::fromLatin1(nom), "VISA",
                           "Карта:", "Сумма (Руб):", QString::fromLatin1(sum), "ОДОБРЕНО"};
    };
    FrTypeSmnBeznalRpt rpt;
    for (const auto &s : {slip("0005", "1 234.56"), slip("0006", "10.00"), slip("0008", "0.50")}) {
        FrTypeBankChek c;
        c.lines = s;
        rpt.cheks << c;
    }
    PpSberBank pp;
    EXPECT_EQ(pp.rptCheks(&rpt), 0);
    EXPECT_EQ(rpt.messages, QStringList{"Нарушение нумерации чеков: 6 8"});
    EXPECT_EQ(rpt.cheks.at(0).int2, 123456);
    EXPECT_EQ(rpt.cheks.at(2).int2, 50);
    EXPECT_EQ(pp.slipDatTim, QStringLiteral("18.12.26 10:15"));
    EXPECT_EQ(PpSberBank::rptKarta(slip("1", "1")), QStringLiteral("VISA"));
    EXPECT_EQ(PpSberBank::rptKarta({"Карта: 1234", "x"}), QString());
    EXPECT_EQ(PpSberBank::rptSumma({"a", "Сумма (Руб):"}), QString());
    EXPECT_TRUE(PpSberBank::rptOdobreno(slip("1", "1")));
    EXPECT_EQ(PpSberBank::summa(QStringLiteral("1 234.56")), 123456);
    EXPECT_EQ(PpSberBank::summa(QStringLiteral("150")), 150);
    EXPECT_EQ(PpSberBank::summa(QStringLiteral("—")), 0);
}

// A shift whose card slips add up past four bytes: every slip's amount and
// the terminal's total to the kopeck.
TEST(PpSberBankSlips, ShiftTotalPastFourBytes)
{
    const struct
    {
        const char *nom, *sum;
        qint64 kop;
    } cases[] = {{"0001", "9 999 999.99", 999999999},
                 {"0002", "9 999 999.99", 999999999},
                 {"0003", "0.00", 0},
                 {"0004", "1 474 836.50", 147483650}};
    FrTypeSmnBeznalRpt rpt;
    for (const auto &c : cases) {
        FrTypeBankChek b;
        b.lines = QStringList{"ПАО СБЕРБАНК", "31.12.26 23:59 ЧЕК " + QString::fromLatin1(c.nom), "VISA", "Карта:",
                              "Сумма (Руб):", QString::fromLatin1(c.sum), "ОДОБРЕНО"};
        rpt.cheks << b;
    }
    PpSberBank pp;
    ASSERT_EQ(pp.rptCheks(&rpt), 0);
    ASSERT_EQ(rpt.cheks.size(), int(std::size(cases)));
    for (int i = 0; i < rpt.cheks.size(); ++i)
        EXPECT_EQ(rpt.cheks.at(i).int2, cases[i].kop) << cases[i].sum;
    EXPECT_EQ(rpt.int6, Q_INT64_C(2147483648));
    EXPECT_EQ(rpt.int7, 3);
    EXPECT_TRUE(rpt.messages.isEmpty()) << rpt.messages.join(QLatin1Char('|')).toStdString();
}

// Run by PowerCutLeavesATrace in a child: pays over and over against the
// parent's terminal in the parent's work folder, confirming and "closing"
// each receipt as the desk does, until it is killed.
TEST_F(SberFix, DISABLED_PowerCutChild)
{
    const QList<QByteArray> arg = qgetenv("Z7_SBER_POWERCUT").split(';');
    ASSERT_EQ(arg.size(), 2);
    parm.ipPort = arg.at(0).toInt();
    srabPath = QString::fromLocal8Bit(arg.at(1));
    // The receipt a killed run left open is taken up first, as the desk
    // does at its start.
    const auto closeReceipt = [] {
        QFile cur(srabPath + QStringLiteral("/dat/curchek.jrn"));
        if (!cur.open(QIODevice::ReadOnly))
            return;
        QFile closed(srabPath + QStringLiteral("/dat/closed.jrn"));
        closed.open(QIODevice::Append);
        closed.write(cur.readAll());
    };
    closeReceipt();
    ASSERT_TRUE(start());
    for (int i = 0; i < 500; ++i) {
        JrnCurCh *ch = rcpt(2);
        const int rc = pp.opl(100 + i, ch, true, nullptr);
        if (rc == 0) {
            // The desk confirms, then closes the receipt into its journal.
            pp.oplTerm();
            closeReceipt();
        }
    }
    ::_exit(3);
}

// A till killed at random moments while it pays: every request the terminal
// got has its marker file (in "dat" or in the archive) or its slip on disk.
TEST_F(SberFix, PowerCutLeavesATrace)
{
    // The slip names the operation by its marker file's name.
    const auto key = [](const QByteArray &r) {
        return QString::fromLatin1(sberVal(r, "03").rightJustified(8, '0') + sberVal(r, "04").rightJustified(12, '0')
                                   + sberVal(r, "5f0a").toHex());
    };
    for (int i = 0; i < 2000; ++i)
        peer.reply([key](const QByteArray &r) {
            const QString slip = QStringLiteral("ОПЛАТА\r\nERN %1").arg(key(r));
            return QList<SberChunk>{{sberOk(r, slip), int(QRandomGenerator::global()->bounded(20))}};
        });
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("Z7_SBER_POWERCUT"), QStringLiteral("%1;%2").arg(peer.port()).arg(g.workDir()));
        // A killed child leaves its own temporary folder: it goes with ours.
        QDir().mkpath(g.path(QStringLiteral("tmp")));
        env.insert(QStringLiteral("TMPDIR"), g.path(QStringLiteral("tmp")));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SberFix.DISABLED_PowerCutChild")});
        ASSERT_TRUE(child.waitForStarted());
        const int before = peer.requests.size();
        const int killAt = 150 + int(QRandomGenerator::global()->bounded(400));
        QElapsedTimer t;
        t.start();
        // Killed a moment after the first payments reached the terminal.
        while (child.state() != QProcess::NotRunning && t.elapsed() < 20000
               && (peer.requests.size() == before || t.elapsed() < killAt)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        child.kill();
        child.waitForFinished(5000);
        EXPECT_GT(peer.requests.size(), before) << child.readAllStandardOutput().right(2000).constData();
    }
    QByteArray disk;
    for (const char *f : {"dat/curchek.jrn", "dat/closed.jrn"}) {
        QFile in(g.path(QString::fromLatin1(f)));
        if (in.open(QIODevice::ReadOnly))
            disk += in.readAll();
    }
    const QStringList markers = files(QStringLiteral("dat")) + files(QStringLiteral("ern"));
    int traced = 0;
    for (const QByteArray &req : peer.requests) {
        if (msgId(req) != "PUR")
            continue;
        const QString k = key(req);
        const bool marker = markers.contains(k + QStringLiteral(".ern.bin"));
        const bool slip = disk.contains(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ERN ") + k));
        EXPECT_TRUE(marker || slip) << k.toStdString();
        traced += marker || slip;
    }
    EXPECT_GT(traced, 0);
}
