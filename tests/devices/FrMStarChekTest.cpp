// Receipts, marking checks, cash, corrections, the shift and the readings of
// the M-STAR driver against the scripted register on a pty: the register
// traffic of each operation and what the desk is told.
#include "devices/mstar/FrMStar.h"

#include "common/CodePages.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTypeFdRekv.h"
#include "journal/ReceiptTestUtil.h"
#include "settings/XmlParser.h"
#include "MStarPeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using z7test::MStarPeer;

namespace {

class MStarChekFx : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        z7test::ReceiptTest::SetUp();
        FrMerk119FnCmd::setWaitScale(0.1);  // short waits, still long enough for a busy machine
        peer.setRegistered();
        peer.setAnswer(0xCF, {"1", "2", "050324", "1200", "1", "2", "3", "4", "5"});
        peer.setAnswer(0xCE, {"1"});
        peer.setAnswer(0xCC, {"1", "0"});
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        taxTables(0);
        TypeDopOborudFrParam p = peer.param(peer.serial());
        QString report;
        ASSERT_EQ(fr.test(p, &report), 0) << report.toStdString();
        fr.flFN = true;
        fr.cmd.fnFlag = true;
        fr.taxSystems = 1;
        fr.cpl = 42;
        fr.cpb = 23;
        ASSERT_EQ(fr.getOpl(), 0);
        ASSERT_EQ(fr.setTellor(3, QStringLiteral("Иванова"), true), 0);
        // The payment subject of the goods: their department field.
        for (BinFldDsr *f : *m.sprav.tovDsr->flds)
            if (f->name == QStringLiteral("отдел"))
                m.sprav.dop5Fld = f;
    }
    void TearDown() override
    {
        m.sprav.dop5Fld = nullptr;
        ASSERT_EQ(fr.term(nullptr), 0);
        FrMerk119FnCmd::setWaitScale(1.0);
        Rs232::clearPortsGiven();
        z7test::ReceiptTest::TearDown();
    }
    // A receipt of goods lines of goods A (quantity in thousandths, sum).
    void sale(int type, const QList<QByteArray> &goods, int total)
    {
        chek.clear();
        ASSERT_GE(chek.putRec(header(type)), 0);
        for (const QByteArray &g : goods)
            ASSERT_GE(chek.putRec(tov(g, 1000, total / goods.size())), 0);
        chek.chekType = type;
        chek.itog = chek.itogFr = total;
        chek.nal = chek.poluch = total;
        chek.printChek = 1;
    }
    void mark(const QByteArray &code, int kind) { ASSERT_GE(ktn.putKtnMarka(&chek, code, kind), 0); }
    QList<MStarPeer::Req> reqs(int cmd, int from = 0) const
    {
        QList<MStarPeer::Req> out;
        const auto all = peer.requests();
        for (int i = from; i < all.size(); ++i)
            if (all.at(i).cmd == cmd)
                out << all.at(i);
        return out;
    }
    int mark0() const { return peer.requests().size(); }
    static QByteArray cp(const QString &s) { return fromUnicode(CpIbm866, s); }

    MStarPeer peer;
    FrMStar fr;
};

const QByteArray kMarkA = "010460000000001721AAAAAAAAAAAAA";
const QByteArray kMarkB = "010460000000002421BBBBBBBBBBBBB";

} // namespace

TEST_F(MStarChekFx, MarkedLinesAreCheckedAfterTheOpeningAndBeforeTheGoods)
{
    // Without FFD 1.2 no marking command goes out.
    fr.ffd12 = false;
    sale(2, {goodsA, goodsB, goodsA}, 30000);
    chek.clear();
    ASSERT_GE(chek.putRec(header(2)), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
    mark(kMarkA, ktn.flObu);
    ASSERT_GE(chek.putRec(tov(goodsB, 1000, 10000)), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
    mark(kMarkB, ktn.flObu);
    int from = mark0();
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    for (int c : {0xCC, 0xCD, 0xCF, 0xCE, 0xD1})
        EXPECT_TRUE(reqs(c, from).isEmpty()) << c;

    fr.ffd12 = true;
    from = mark0();
    const FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.dokNom, 157);
    QList<int> c = peer.cmds(from);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.first(), 0xD1);
    const int open = c.indexOf(0x30);
    ASSERT_GE(open, 0);
    EXPECT_EQ(c.mid(open, 11), (QList<int>{0x30, 0xCC, 0xCD, 0xCF, 0xCE, 0xCC, 0xCD, 0xCF, 0xCE, 0x36, 0x42}));
    const auto cc = reqs(0xCC, from);
    ASSERT_EQ(cc.size(), 2);
    EXPECT_EQ(cc.at(0).fields, (QList<QByteArray>{kMarkA, "0"}));
    EXPECT_EQ(cc.at(1).fields.value(0), kMarkB);
    EXPECT_EQ(reqs(0xCD, from).first().fields, (QList<QByteArray>{"0", "1"}));
    EXPECT_EQ(reqs(0xCE, from).first().fields, (QList<QByteArray>{"1"}));
    // The goods line of a marked line carries the product code of its mark.
    const auto goods = reqs(0x42, from);
    ASSERT_EQ(goods.size(), 3);
    EXPECT_EQ(goods.at(0).fields.value(7), ktn.markaToKodTovara(QString::fromLatin1(kMarkA), false, false).toLatin1());
    EXPECT_EQ(goods.at(1).fields.value(7), QByteArray("4600000000024"));
    // Table 2 is written 64 after the receipt.
    EXPECT_EQ(peer.cell(2, 0), QByteArray("64"));
}

TEST_F(MStarChekFx, PollsOfTheMarkingSystem)
{
    fr.ffd12 = true;
    chek.clear();
    ASSERT_GE(chek.putRec(header(2)), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
    mark(kMarkA, ktn.flObu);
    chek.chekType = 2;
    chek.itog = chek.itogFr = chek.nal = chek.poluch = 10000;
    chek.printChek = 1;
    fr.oismPauseMs = 5000; // 50 ms at the tests' wait scale

    // The answer comes at the third poll: three pauses, three polls.
    peer.queueAnswer(0xCF, {"0"});
    peer.queueAnswer(0xCF, {"0"});
    int from = mark0();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_EQ(reqs(0xCF, from).size(), 3);

    // No answer in ten polls: 133 does not stop the receipt, CEh still goes.
    fr.oismPauseMs = 100;
    for (int i = 0; i < 10; ++i)
        peer.queueAnswer(0xCF, {"0"});
    from = mark0();
    EXPECT_EQ(fr.testMrkInOISM(), 133);
    EXPECT_EQ(reqs(0xCF, from).size(), 10);
    for (int i = 0; i < 10; ++i)
        peer.queueAnswer(0xCF, {"0"});
    from = mark0();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(reqs(0xCF, from).size(), 10);
    EXPECT_EQ(reqs(0xCE, from).size(), 1);
    EXPECT_EQ(reqs(0x42, from).size(), 1);

    // A refused poll gives 133 at once; a refused CCh stops nothing.
    peer.fail(0xCF, 5, {});
    peer.fail(0xCC, 5, {});
    from = mark0();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(reqs(0xCF, from).size(), 1);
    EXPECT_EQ(reqs(0xCE, from).size(), 1);

    // A refused CEh ends the receipt with the register's code.
    peer.fail(0xCE, 9, {});
    from = mark0();
    EXPECT_EQ(fr.itog(&chek).rc, 9);
    EXPECT_TRUE(reqs(0x42, from).isEmpty());
    EXPECT_EQ(peer.cell(2, 0), QByteArray("64"));
}

TEST_F(MStarChekFx, IndustryRequisiteAndTheEntryCheck)
{
    const int from = mark0();
    ASSERT_EQ(fr.setAttr1260(QStringLiteral("abc")), 0);
    const auto r = reqs(0xD0, from);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().fields, (QList<QByteArray>{"1260", "1262\x1b" "030\x1b" "1263\x1b" "21.11.2023\x1b"
                                                           "1264\x1b" "1944\x1b" "1265\x1b" "abc"}));
    int status = 0;
    QString msg;
    EXPECT_EQ(fr.testKtn(&chek, QStringLiteral("x"), status, msg), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(msg, QStringLiteral("Проверка марки товара при вводе не реализована"));
}

TEST_F(MStarChekFx, PaymentsOfTheReceipt)
{
    struct Case
    {
        const char *what;
        int total, nal, poluch, opl2, opl3, opl4, beznalRow;
        QList<QList<QByteArray>> pays;
        int rc;
        bool name4;
    } cases[] = {
        {"cash tendered above the total", 10000, 10000, 15000, 0, 0, 0, 1, {{"0", "150.00", ""}}, 0, false},
        {"cash and card", 10000, 3000, 3000, 7000, 0, 0, 1, {{"0", "30.00", ""}, {"1", "70.00", ""}}, 0, false},
        {"card without a non-cash row", 10000, 3000, 3000, 7000, 0, 0, -1, {{"0", "30.00", ""}}, 117, false},
        {"kind 3 is non-cash", 10000, 0, 0, 0, 10000, 0, 1, {{"1", "100.00", ""}}, 0, false},
        {"kind 4 prints its name first", 10000, 0, 0, 0, 0, 10000, 1, {{"1", "100.00", ""}}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sale(2, {goodsA}, c.total);
        chek.nal = c.nal;
        chek.poluch = c.poluch;
        chek.opl2 = c.opl2;
        chek.opl3 = c.opl3;
        chek.opl4 = c.opl4;
        fr.beznalRow = c.beznalRow;
        const int from = mark0();
        EXPECT_EQ(fr.itog(&chek).rc, c.rc);
        QList<QList<QByteArray>> pays;
        for (const auto &r : reqs(0x47, from))
            pays << r.fields;
        EXPECT_EQ(pays, c.pays);
        const auto lines = reqs(0x40, from);
        EXPECT_EQ(!lines.isEmpty() && lines.last().fields.value(0) == QByteArray("Opl3"), c.name4);
        EXPECT_EQ(peer.cmds(from).contains(0x31), c.rc == 0);
        if (c.rc == 0) {
            EXPECT_EQ(peer.cmds(from).mid(peer.cmds(from).indexOf(0x31)), (QList<int>{0x31, 0xB0, 0x12}));
        }
    }
    fr.beznalRow = 1;
}

// The register takes no rounding: a receipt whose cash rounding lowered its
// total (92.50 taken as 92.00) is refused before the opening, nothing of it
// sent; only the receipt parameters are written back as after every receipt.
TEST_F(MStarChekFx, ACashRoundingIsRefusedBeforeTheOpening)
{
    sale(2, {goodsA}, 9250);
    ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0)), 0);
    chek.okrDoRubM = 50;
    chek.itog = 9200;
    chek.nal = chek.poluch = 9200;
    const int from = mark0();
    EXPECT_EQ(fr.itog(&chek).rc, FrMStarCmd::ErrNoOkr);
    EXPECT_EQ(peer.cmds(from), QList<int>{0x12});
}

TEST_F(MStarChekFx, ReceiptPrintingSwitchAndOpening)
{
    // An unprinted sale switches printing off before the opening.
    sale(2, {goodsA}, 6250);
    chek.printChek = 0;
    int from = mark0();
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    auto writes = reqs(0x12, from);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes.at(0).fields, (QList<QByteArray>{"2", "0", "65"}));
    EXPECT_EQ(writes.at(1).fields, (QList<QByteArray>{"2", "0", "64"}));
    EXPECT_LT(peer.cmds(from).indexOf(0x12), peer.cmds(from).indexOf(0x30));
    // The opening: document type, 1, the cashier, an empty field.
    EXPECT_EQ(reqs(0x30, from).first().fields, (QList<QByteArray>{"2", "1", cp(QStringLiteral("Иванова")), ""}));

    // A purchase return without paper leaves table 2 alone before opening.
    sale(5, {goodsA}, 6250);
    chek.printChek = 0;
    from = mark0();
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    writes = reqs(0x12, from);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.at(0).fields.value(2), QByteArray("64"));
    EXPECT_EQ(reqs(0x30, from).first().fields.value(0), QByteArray("7"));
    // One registered system: no BFh.
    EXPECT_EQ(peer.count(0xBF), 0);

    // A register without FN that refuses the opening: 109.
    fr.cmd.fnFlag = false;
    peer.fail(0x30, 5, {});
    EXPECT_EQ(fr.openChek(2, 0), 109);
    fr.cmd.fnFlag = true;
    peer.fail(0x30, 5, {});
    EXPECT_EQ(fr.openChek(2, 0), 5);
}

TEST_F(MStarChekFx, GoodsLineFields)
{
    const auto goods = [&](const QString &name, const QString &otdel, const QString &nalog) {
        return m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000031")},
                        {QStringLiteral("код"), QStringLiteral("300")},
                        {QStringLiteral("название"), name},
                        {QStringLiteral("цена"), QStringLiteral("10.00")},
                        {QStringLiteral("отдел"), otdel},
                        {QStringLiteral("налог"), nalog}});
    };
    struct Case
    {
        const char *what;
        QString name, otdel, nalog;
        int markKind;
        QByteArray tax, section, subject;
        bool alco = false;
    };
    // The goods layout keeps 30 characters: the register's limit is made
    // smaller to show the cut.
    fr.maxNameLen = 20;
    const QString longName = QString(25, QLatin1Char('N'));
    const QList<Case> cases = {
        {"name over the limit", longName, "1", "1", 0, "0", "1", "1"},
        {"tax 2 is row 1", "A", "1", "2", 0, "1", "1", "1"},
        {"tax 8 without VAT 22 %", "A", "1", "8", 0, "5", "1", "1"},
        {"tax 7", "A", "1", "7", 0, "1", "1", "1"},
        {"tax 10", "A", "1", "10", 0, "1", "1", "1"},
        {"department 16", "A", "16", "1", 0, "0", "", "16"},
        {"KTNALL mark", "A", "1", "1", ktn.flAll, "0", "1", "31"},
        {"other mark", "A", "1", "1", ktn.flObu, "0", "1", "1"},
        {"alcohol line", "A", "1", "1", 0, "0", "1", "31", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sale(2, {goods(c.name, c.otdel, c.nalog)}, 1000);
        if (c.markKind)
            mark(kMarkA, c.markKind);
        if (c.alco) {
            ASSERT_GE(chek.putRec(j().creEGAISM(QStringLiteral("EGAISM3"), QStringLiteral("ALCO"))), 0);
        }
        const int from = mark0();
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const auto g = reqs(0x42, from);
        ASSERT_EQ(g.size(), 1);
        const auto &f = g.first().fields;
        ASSERT_GE(f.size(), 17);
        EXPECT_EQ(f.at(0), c.name.left(20).toLatin1());
        EXPECT_EQ(f.at(2), QByteArray("1.000"));
        EXPECT_EQ(f.at(3), QByteArray("10.00"));
        EXPECT_EQ(f.at(4), c.tax);
        EXPECT_EQ(f.at(6), c.section);
        EXPECT_EQ(f.at(9), QByteArray("4"));
        EXPECT_EQ(f.at(10), c.subject);
        EXPECT_EQ(f.at(14), QByteArray("0.00"));
    }
    // Subject 0: 112 after 36h, no 42h.
    sale(2, {goods(QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("1"))}, 1000);
    const int from = mark0();
    EXPECT_EQ(fr.itog(&chek).rc, 112);
    EXPECT_EQ(reqs(0x36, from).size(), 1);
    EXPECT_TRUE(reqs(0x42, from).isEmpty());
}

// A goods name from the directory that holds the protocol's own bytes (the
// field separator, the end of the request, the composite separator) never
// moves the fields after it nor ends the request: the register gets the
// quantity and the price in their places and the receipt is registered.
TEST_F(MStarChekFx, FramingBytesInAGoodsNameKeepTheFieldsInPlace)
{
    const struct
    {
        const char *what;
        QString name;
    } cases[] = {
        // The code page writes DEL as the field separator's byte.
        {"field separator", QStringLiteral("A") + QChar(0x7F) + QStringLiteral("5")},
        {"end of request", QStringLiteral("A") + QChar(0x03) + QStringLiteral("5")},
        {"start of request", QStringLiteral("A") + QChar(0x02) + QStringLiteral("5")},
        {"composite separator", QStringLiteral("A") + QChar(0x1B) + QStringLiteral("5")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray g = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000031")},
                                      {QStringLiteral("код"), QStringLiteral("300")},
                                      {QStringLiteral("название"), c.name},
                                      {QStringLiteral("цена"), QStringLiteral("10.00")},
                                      {QStringLiteral("отдел"), QStringLiteral("1")},
                                      {QStringLiteral("налог"), QStringLiteral("1")}});
        sale(2, {g}, 1000);
        const int from = mark0();
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const auto lines = reqs(0x42, from);
        ASSERT_EQ(lines.size(), 1);
        const auto &f = lines.first().fields;
        ASSERT_GE(f.size(), 17);
        EXPECT_EQ(f.at(0), QByteArray("A 5"));
        EXPECT_EQ(f.at(1), QByteArray());
        EXPECT_EQ(f.at(2), QByteArray("1.000"));
        EXPECT_EQ(f.at(3), QByteArray("10.00"));
    }
}

TEST_F(MStarChekFx, LinesCancelAndClose)
{
    // A bold line too long for a bold line prints as a normal one; a service
    // document is opened first.
    int from = mark0();
    ASSERT_EQ(fr.printBold(QString(30, QLatin1Char('x')), 1), 0);
    ASSERT_EQ(fr.printBold(QStringLiteral("short"), 1), 0);
    EXPECT_EQ(reqs(0x30, from).size(), 1);
    EXPECT_EQ(reqs(0x30, from).first().fields.value(0), QByteArray("1"));
    const auto l = reqs(0x40, from);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.at(0).fields.value(1), QByteArray("0"));
    EXPECT_EQ(l.at(1).fields.value(1), QByteArray("32"));
    EXPECT_EQ(fr.closeAnyDoc(), 0);
    EXPECT_EQ(peer.docs().last(), 1);
    EXPECT_EQ(peer.openDoc(), -1);
    // With no document open nothing is sent and none is left open.
    from = mark0();
    EXPECT_EQ(fr.closeAnyDoc(), 0);
    EXPECT_TRUE(peer.cmds(from).isEmpty());
    EXPECT_EQ(peer.openDoc(), -1);

    // Nothing open in the register: no cancel.
    peer.setAnswer(0x05, {"20", "0"});
    from = mark0();
    EXPECT_EQ(fr.otmena(&chek), 0);
    EXPECT_EQ(peer.count(0x32), 0);
    peer.setAnswer(0x05, {"20", "18"});
    EXPECT_EQ(fr.otmena(&chek), 0);
    EXPECT_EQ(peer.count(0x32), 1);
    // Flags that are no number are no state: the cancel is not skipped as
    // for no document open, and the register is not taken as one without FN.
    for (const QList<QByteArray> &bad : {QList<QByteArray>{"2O", "18"}, QList<QByteArray>{"20", "1B"}}) {
        peer.setAnswer(0x05, bad);
        EXPECT_EQ(fr.otmena(&chek), int(FrMStarCmd::ErrNumber)) << bad.at(0).constData() << bad.at(1).constData();
        EXPECT_EQ(fr.cmd.getFlagStat(), int(FrMStarCmd::ErrNumber)) << bad.at(0).constData();
    }
    EXPECT_EQ(peer.count(0x32), 1);
    peer.setAnswer(0x05, {"20", "0"});
}

TEST_F(MStarChekFx, ShiftOpeningAndReports)
{
    // The shift opening waits 60 s; the next command the configured time-out.
    peer.fault(0x54, MStarPeer::Silence);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(fr.smenaOtkr(1, QStringLiteral("Иванова"), true), 103);
    EXPECT_GE(t.elapsed(), 550);
    peer.fault(0x05, MStarPeer::Silence);
    t.restart();
    EXPECT_EQ(fr.cmd.getFlagStat(), 103);
    EXPECT_LT(t.elapsed(), 400);
    EXPECT_EQ(fr.cmd.cmdTmt, 2000);

    // Z on a closed shift: 131, nothing sent after the status.
    peer.setAnswer(0x05, {"16", "0"});
    int from = mark0();
    EXPECT_EQ(fr.zRpt(&chek).rc, 131);
    EXPECT_EQ(peer.count(0x21), 0);
    peer.setAnswer(0x05, {"20", "0"});
    chek.fio = QStringLiteral("Петров");
    from = mark0();
    FrTypeDokRez z = fr.zRpt(&chek);
    EXPECT_EQ(z.rc, 0);
    EXPECT_EQ(z.dokNom, 157);
    QList<int> c = peer.cmds(from);
    EXPECT_EQ(c.mid(c.indexOf(0x21)), (QList<int>{0x21, 0xB0}));
    EXPECT_EQ(reqs(0x21, from).first().fields.value(0), cp(QStringLiteral("Петров")));
    // From the table programmes: the cashier last set.
    from = mark0();
    EXPECT_EQ(fr.zRpt(nullptr).rc, 0);
    EXPECT_EQ(reqs(0x21, from).first().fields.value(0), cp(QStringLiteral("Иванова")));
    // FIXED: without FN a refused Z is the register's refusal too, so the
    // desk keeps its shift open; only the FN status reading is ignored.
    fr.flFN = false;
    peer.fail(0x21, 5, {});
    from = mark0();
    EXPECT_EQ(fr.zRpt(&chek).rc, 5);
    EXPECT_EQ(peer.cmds(from).mid(peer.cmds(from).indexOf(0x21)), QList<int>{0x21});
    peer.fail(0xB0, 109, {});
    EXPECT_EQ(fr.zRpt(&chek).rc, 0);
    fr.flFN = true;

    from = mark0();
    FrTypeDokRez x = fr.xRpt(&chek);
    EXPECT_EQ(x.rc, 0);
    EXPECT_EQ(x.fdNom, 157);
    EXPECT_EQ(x.fiscalSign, 0);
    EXPECT_EQ(peer.cmds(from), (QList<int>{0x20, 0xB0}));
}

TEST_F(MStarChekFx, CashInOutAndThePayoutCheck)
{
    int from = mark0();
    FrTypeDokRez r = fr.vnes(100000, &chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 157);
    EXPECT_EQ(peer.cmds(from), (QList<int>{0x30, 0x48, 0x31, 0xB0}));
    EXPECT_EQ(reqs(0x30, from).first().fields.value(0), QByteArray("4"));
    EXPECT_EQ(reqs(0x48, from).first().fields, (QList<QByteArray>{"", "1000.00"}));
    EXPECT_EQ(reqs(0x31, from).first().fields, (QList<QByteArray>{"0"}));

    // The FN status fails after the accepted close: done, counted once.
    peer.fail(0xB0, 1, {});
    const int docs = peer.docs().size();
    r = fr.vipl(5000, &chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 0);
    EXPECT_EQ(peer.docs().size(), docs + 1);
    EXPECT_EQ(peer.docs().last(), 5);
    // A refused amount leaves the document open and is the result.
    peer.fail(0x48, 4, {});
    from = mark0();
    EXPECT_EQ(fr.vnes(100, &chek).rc, 4);
    EXPECT_EQ(peer.count(0x31), reqs(0x31).size());
    EXPECT_TRUE(reqs(0x31, from).isEmpty());

    peer.setInfo(7, {"7", "500.00"});
    EXPECT_EQ(fr.testVipl(50000), 0);
    EXPECT_EQ(fr.testVipl(50001), 111);
    long long nal = 0;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 50000);
    // A drawer past an int's 21 474 836.47 reads whole.
    peer.setInfo(7, {"7", "30000000.00"});
    EXPECT_EQ(fr.testVipl(2147483647), 0);
    ASSERT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 3000000000LL);
    peer.setInfo(7, {"7", "x"});
    EXPECT_EQ(fr.testVipl(1), 120);
    // A drawer that does not read is no amount: the reconciliation writes
    // no cash for it rather than an empty drawer.
    bool flag = true;
    const TypeReg unread = fr.getReg(QStringLiteral("наличных в кассе"), &flag);
    EXPECT_EQ(unread.name, QStringLiteral("наличных в кассе"));
    EXPECT_EQ(unread.value, nullptr);
    EXPECT_FALSE(flag);

    // The drawer: 80h.
    peer.fail(0x80, 3, {});
    // FIXED: the register's refusal reaches the caller.
    EXPECT_EQ(fr.djaOtkr(nullptr), 3);
    EXPECT_EQ(peer.count(0x80), 1);
}

TEST_F(MStarChekFx, CorrectionReceiptFfd105)
{
    QFile x(QStringLiteral(":/data/tab/kaschekkorr.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
    BinTabDsr *dsr = m.reg->getBinTabDsr(QStringLiteral("Чек коррекции ФФД 1.05"));
    ASSERT_NE(dsr, nullptr);
    const QString form = QStringLiteral("/prm/korr.bin");
    table(form, dsr);
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Признак расчета"), QStringLiteral("коррекция расхода")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Сумма по чеку электронными"), QStringLiteral("50.00")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Сумма расчёта по ставке 0%"), QStringLiteral("50.00")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Наименование основания"), QStringLiteral("Предписание")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Номер документа основания"), QStringLiteral("77")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Дата документа основания"), QStringLiteral("01.02.24")));
    int from = mark0();
    const FrTypeDokRez r = fr.korr105(form, 1);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 157);
    EXPECT_EQ(fr.lastDokType, 31);
    EXPECT_EQ(peer.cmds(from), (QList<int>{0x30, 0xB9, 0x31, 0xB0}));
    EXPECT_EQ(reqs(0x30, from).first().fields.value(0), QByteArray("8"));
    EXPECT_EQ(reqs(0xB9, from).first().fields,
              (QList<QByteArray>{"3", "0.00", "50.00", "0.00", "0.00", "0.00", "4", "0", cp(QStringLiteral("Предписание")),
                                 "010224", "77"}));

    // Amounts only in "Сумма НДС 18%": tax row 0; an income correction: sign 1.
    table(form, dsr);
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Признак расчета"), QStringLiteral("коррекция прихода")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Сумма НДС 18%"), QStringLiteral("9.00")));
    from = mark0();
    ASSERT_EQ(fr.korr105(form, 1).rc, 0);
    const auto f = reqs(0xB9, from).first().fields;
    EXPECT_EQ(f.value(0), QByteArray("1"));
    EXPECT_EQ(f.value(6), QByteArray("0"));

    // The operations this register does not provide send nothing.
    from = mark0();
    EXPECT_EQ(fr.korr10(0, 100, QStringLiteral("x"), 1).rc, 134);
    EXPECT_EQ(fr.getItogiReg(nullptr), 134);
    EXPECT_EQ(fr.execRptReg(nullptr), 134);
    EXPECT_EQ(fr.execRptPere(nullptr), 134);
    EXPECT_EQ(fr.rptNomDok(1, 1), 134);
    EXPECT_EQ(fr.rptArhFN(1), 134);
    EXPECT_EQ(fr.fiscRptSmen(QString(), 1, 2, true), 0);
    EXPECT_EQ(peer.requests().size(), from);
}

TEST_F(MStarChekFx, ShiftTotalsAndReadings)
{
    peer.setReg(5, {"5", "12", "2", "3", "4", "6", "5", "1"});
    peer.setReg(3, {"3", "100.00", "50.00"});
    peer.setReg(6, {"6", "0.00", "700.00", "300.00"});
    FrTypeSmenaItogi s = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.count, 12);
    EXPECT_EQ(s.sums[0], 10000);
    EXPECT_EQ(s.sums[1], 5000);
    EXPECT_EQ(s.total, 15000);
    s = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.total, 70000);
    EXPECT_EQ(s.sums[0], 70000);
    EXPECT_EQ(fr.getSmenaItogi(8, nullptr).total, 30000);
    // A shift's takings past an int's 21 474 836.47 read whole.
    peer.setReg(3, {"3", "25000000.00", "22000000.01"});
    s = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.sums[0], 2500000000LL);
    EXPECT_EQ(s.sums[1], 2200000001LL);
    EXPECT_EQ(s.total, 4700000001LL);
    const int from = mark0();
    s = fr.getSmenaItogi(-1, nullptr);
    EXPECT_EQ(s.type, -1);
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(peer.requests().size(), from);

    peer.setAnswer(0xC1, {"157", "3735928559"});
    FrTypeFdRekv rekv;
    EXPECT_EQ(fr.getLastFdRekv(&rekv), 1);
    EXPECT_EQ(rekv.rc, 0);
    EXPECT_EQ(rekv.fdNumber, 157);
    EXPECT_EQ(rekv.fiscalSign, 3735928559LL);
    peer.fail(0xB0, 2, {});
    FrTypeFdRekv bad;
    EXPECT_EQ(fr.getLastFdRekv(&bad), 0);
    EXPECT_EQ(bad.rc, 2);

    ASSERT_EQ(fr.getCurZNom(), 0);
    EXPECT_EQ(fr.curSmena, 41);
    EXPECT_EQ(fr.lastSmena, 42);
    EXPECT_EQ(fr.getErr24chasa(), 108);

    // A shift or receipt number that is no number fails the reading and
    // keeps the numbers of before.
    ASSERT_EQ(fr.getNextChekNom(), 0);
    ASSERT_EQ(fr.chekNom, 7);
    for (const QByteArray &bad : {QByteArray("4l"), QByteArray("99999999999")}) {
        peer.setReg(1, {"1", bad});
        peer.setReg(2, {"2", bad});
        EXPECT_EQ(fr.getCurZNom(), int(FrMStarCmd::ErrNumber)) << bad.constData();
        EXPECT_EQ(fr.getNextChekNom(), int(FrMStarCmd::ErrNumber)) << bad.constData();
        EXPECT_EQ(fr.curSmena, 41) << bad.constData();
        EXPECT_EQ(fr.lastSmena, 42) << bad.constData();
        EXPECT_EQ(fr.chekNom, 7) << bad.constData();
        EXPECT_EQ(fr.lastChekNom, 6) << bad.constData();
    }
    peer.setReg(1, {"1", "41"});
    peer.setReg(2, {"2", "7"});
}

// Each operation that talks to the register, refused by it with its texts
// or with the register gone silent, answers the failure; a refusal's code
// gives the register's own text.
TEST_F(MStarChekFx, EveryDeviceOperationReportsTheRefusalAndTheSilentLine)
{
    struct Case {
        const char *what;
        int cmd;  // the command the register refuses
        std::function<int(FrMStar &)> op;
    } cases[] = {
        {"открытие документа", 0x30, [](FrMStar &f) { return f.openNfcChek(1); }},
        {"строка", 0x40, [](FrMStar &f) { return f.printLine(QStringLiteral("Хлеб"), 1); }},
        {"жирная строка", 0x40, [](FrMStar &f) { return f.printBold(QStringLiteral("Итог"), 1); }},
        {"прогон", 0x40, [](FrMStar &f) { return f.progon(); }},
        {"закрытие документа", 0x31, [](FrMStar &f) { return f.closeNfcChek(); }},
        {"денежный ящик", 0x80, [](FrMStar &f) { return f.djaOtkr(nullptr); }},
        {"запись таблицы", 0x12, [](FrMStar &f) { return f.cmd.putTableInt(2, 0, 64); }},
    };
    for (const Case &c : cases) {
        fr.docOpen = true;
        peer.fail(c.cmd, 0x0A, {cp(QStringLiteral("Нет бумаги"))});
        const int rc = c.op(fr);
        EXPECT_EQ(rc, 0x0A) << c.what;
        EXPECT_TRUE(fr.getErrText(rc).contains(QStringLiteral("Нет бумаги"))) << c.what << " "
                                                                              << fr.getErrText(rc).toStdString();

        fr.docOpen = true;
        peer.fault(c.cmd, MStarPeer::Silence, 1);
        EXPECT_NE(c.op(fr), 0) << c.what;
    }
}

// The EGAIS slip of a receipt comes from the desk part in use: its shop,
// INN and KPP over the register's number and shift, the QR code of the url,
// then the url and the signature, in a service document of its own. Without
// a desk part the receipt has no slip; with the QR code switched off in the
// driver's table nothing is sent.
TEST_F(MStarChekFx, TheEgaisSlipComesFromTheDeskPartInUse)
{
    const XmlParser vocabulary;  // the template tags of the table descriptions
    QFile slip(QStringLiteral(":/data/usr/egaiskvit.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&slip), 0) << m.reg->getErrText().toStdString();
    QFile layouts(QStringLiteral(":/data/tab/kfrmstar.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&layouts), 0) << m.reg->getErrText().toStdString();
    const QString qrTable = QStringLiteral("Параметры QR-кода");
    ASSERT_NE(fr.tabLayout(qrTable), nullptr);
    table(fr.tabFileName(qrTable), fr.tabLayout(qrTable));
    fr.serialNumber = QStringLiteral("00106712345678");
    fr.fmtChk->setCp(fr.cpl, fr.cpb);  // as the driver's start sets it
    sale(2, {goodsA}, 10000);
    ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("EGAISURL"), 3, QStringLiteral("https://check.egais.ru?id=1"))), 0);
    ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("EGAISSIGN"), 3, QStringLiteral("5151AB"))), 0);

    EgaisTellor desk;
    struct Keep
    {
        EgaisTellor *was = pegaiskas;
        ~Keep() { pegaiskas = was; }
    } keep;
    desk.ownForm = QStringLiteral("ООО");
    desk.shopName = QStringLiteral("Магазин");
    desk.inn = QStringLiteral("7701234567");
    desk.kpp = QStringLiteral("770101001");
    const auto slipOf = [this](EgaisTellor *part, int *rc) {
        pegaiskas = part;
        const int from = mark0();
        *rc = fr.printEgaisKvit(&chek);
        QStringList out;
        for (const MStarPeer::Req &r : peer.requests().mid(from)) {
            if (r.cmd == 0x40)
                out << toUnicode(CpIbm866, r.fields.value(0)).trimmed();
            else if (r.cmd == 0x55)
                out << QStringLiteral("QR ") + QString::fromLatin1(r.fields.value(3));
            else if (r.cmd == 0x30 || r.cmd == 0x31)
                out << QStringLiteral("cmd %1").arg(r.cmd, 2, 16, QLatin1Char('0'));
        }
        return out;
    };

    int rc = -1;
    const QStringList withDesk = slipOf(&desk, &rc);
    EXPECT_EQ(rc, 0);
    const QString all = withDesk.join(QLatin1Char('\n'));
    ASSERT_FALSE(withDesk.isEmpty());
    EXPECT_EQ(withDesk.first(), QStringLiteral("cmd 30"));
    EXPECT_EQ(withDesk.last(), QStringLiteral("cmd 31"));
    EXPECT_TRUE(all.contains(QStringLiteral("ООО Магазин"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ИНН:7701234567"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("КПП:770101001"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("КАССА:345678"))) << all.toStdString();
    const int qr = withDesk.indexOf(QStringLiteral("QR https://check.egais.ru?id=1"));
    const int url = withDesk.indexOf(QStringLiteral("https://check.egais.ru?id=1"));
    const int sign = withDesk.indexOf(QStringLiteral("5151AB"));
    EXPECT_GT(qr, withDesk.indexOf(QStringLiteral("ИНН:7701234567"), 0)) << all.toStdString();
    EXPECT_GT(url, qr) << all.toStdString();
    EXPECT_GT(sign, url) << all.toStdString();
    EXPECT_EQ(peer.openDoc(), -1);

    // No desk part: the service document opens and closes empty.
    EXPECT_EQ(slipOf(nullptr, &rc).join(QLatin1Char('|')), QStringLiteral("cmd 30|cmd 31"));
    EXPECT_EQ(rc, 0);

    // The QR code switched off: the driver refuses before the register.
    ASSERT_TRUE(fk.setReprToFile(fr.tabFileName(qrTable), 0, QStringLiteral("Печать QR-кода"), QStringLiteral("-")));
    EXPECT_TRUE(slipOf(&desk, &rc).isEmpty());
    EXPECT_EQ(rc, int(FrMStarCmd::ErrEgais));
}
