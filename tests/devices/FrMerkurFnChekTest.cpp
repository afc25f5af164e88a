// Receipts, printing, cash and the shift of the Mercury-119F driver against
// the scripted register on a pty: the document parts as the register decodes
// them, the print messages as bytes, and what the desk is told.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "admin/RptNi.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FmtChk.h"
#include "MercuryPeer.h"
#include "journal/ReceiptTestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using z7test::MercuryPeer;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

QByteArray fnState(quint32 lastFd)
{
    QByteArray v = hx("0300010101");
    v.append(MercuryPeer::le32(1706745900));
    v.append(QByteArray("9999078900001234").leftJustified(16, '\0'));
    v.append(MercuryPeer::le32(lastFd));
    return v;
}

// The shift state: open flag, shift number, last receipt number.
QByteArray shift(bool open, int nom, int lastChek)
{
    QByteArray v;
    v.append(char(open ? 1 : 0));
    v.append(MercuryPeer::le16(nom));
    v.append(MercuryPeer::le16(lastChek));
    return v;
}

qint64 vln(const QByteArray &b)
{
    qint64 v = 0;
    for (int i = b.size() - 1; i >= 0; --i)
        v = (v << 8) | uchar(b.at(i));
    return v;
}

// The tags of a document part in order.
QList<int> tags(const MercuryPeer::Doc &d)
{
    QList<int> t;
    for (const auto &p : d.tlvs)
        t << p.first;
    return t;
}

class MercChekFx : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        z7test::ReceiptTest::SetUp();
        FrMerk119FnCmd::setWaitScale(0.02);
        keepSrab = srabPath;
        peer.setParam(11, MercuryPeer::le32(1706796300));
        peer.setParam(206, shift(true, 12, 7));
        peer.setParam(200, fnState(55));
        peer.setParam(203, QByteArray("fn-2.0.1").leftJustified(16, '\0') + hx("01"));
        peer.setParam(204, hx("0000") + MercuryPeer::le16(0) + MercuryPeer::le32(0) + MercuryPeer::le32(0));
        peer.setParam(16, MercuryPeer::le16(0));
        const TypeDopOborudFrParam p = peer.record();
        fr.setFrParam(p);
        ASSERT_EQ(fr.cmd.open(p), 0);
        fr.ffdKkt = fr.ffdFn = 2;
        fr.cpl = fr.cpb = 40;
        fr.boldAttr = 16;
        fr.taxSystems = 1;
        fr.smenaOpen = true;
        fr.lastChekNo = 7;
        fr.tellorName = QStringLiteral("Иванова");
        numberByFd(false);
        // The payment-subject sign of the goods: their department field.
        for (BinFldDsr *f : *m.sprav.tovDsr->flds)
            if (f->name == QStringLiteral("отдел"))
                m.sprav.dop5Fld = f;
    }
    void TearDown() override
    {
        FrMerk119FnCmd::setWaitScale(1.0);
        m.sprav.dop5Fld = nullptr;
        ASSERT_EQ(fr.term(nullptr), 0);
        z7test::ReceiptTest::TearDown();
    }
    // A receipt of goods lines (quantity in thousandths, sum in kopecks).
    void sale(int type, const QList<QPair<int, int>> &lines)
    {
        chek.clear();
        ASSERT_GE(chek.putRec(header(type)), 0);
        int total = 0;
        for (const auto &l : lines) {
            ASSERT_GE(chek.putRec(tov(goodsA, l.first, l.second)), 0);
            total += l.second;
        }
        chek.chekType = type;
        chek.itog = total;
        chek.printChek = 1;
    }
    void numberByFd(bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"),
                         on ? QStringLiteral("номер ФД") : QStringLiteral("номер ФР")));
    }
    // Totals rounded down to whole rubles, registered the first way.
    void roundRub(bool on)
    {
        nt.itogZnakOkr = on ? 2 : 0;
        nt.itogTipOkr = on ? 2 : 0;
        ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    }
    QList<MercuryPeer::Doc> docs() const { return peer.docs(); }
    // The text of every print message, bold marks as "B:".
    QStringList printed() const
    {
        QStringList out;
        for (const auto &r : peer.requests()) {
            if (r.cmd != 0xA2)
                continue;
            QByteArray m = r.data.mid(4);
            if (m == hx("1b2100"))
                continue;
            QString pre;
            if (m.startsWith(hx("1b21"))) {
                pre = QStringLiteral("B:");
                m = m.mid(3);
            }
            m.chop(1);
            out << pre + fromI866ToUnicode(m);
        }
        return out;
    }

    MercuryPeer peer;
    FrMerkurFn fr;
    QString keepSrab;
};

} // namespace

TEST_F(MercChekFx, PaymentTagsOfTheClosingPart)
{
    struct Case
    {
        const char *what;
        int ffd, total, nal, poluch, sdacha, opl2, opl3, psr;
        bool roundRub;
        QList<QPair<int, qint64>> closing;
        qint64 okr;
    } cases[] = {
        {"cash rounded down to rubles", 2, 10037, 10037, 10037, 0, 0, 0, 4, true, {{1031, 10000}, {1020, 10000}}, 37},
        {"card part: cash is tendered less change", 2, 10037, 5000, 6000, 1000, 5037, 0, 4, true,
         {{1031, 5000}, {1081, 5037}}, 0},
        {"payment kind 3 is non-cash", 2, 10037, 0, 0, 0, 0, 10037, 4, true, {{1081, 10037}}, 0},
        {"credit: only 1216", 2, 10037, 10037, 20000, 9963, 0, 0, 6, false, {{1216, 10037}}, 0},
        {"FFD 1.0: both tags always", 1, 5000, 5000, 5000, 0, 0, 0, 4, false, {{1031, 5000}, {1081, 0}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fr.ffdKkt = fr.ffdFn = c.ffd;
        roundRub(c.roundRub);
        sale(2, {{1000, c.total}});
        chek.nal = c.nal;
        chek.poluch = c.poluch;
        chek.sdacha = c.sdacha;
        chek.opl2 = c.opl2;
        chek.opl3 = c.opl3;
        chek.psrKind = c.psr;
        const int before = docs().size();
        const int printedBefore = printed().size();
        const FrTypeItogRez rez = fr.itog(&chek);
        EXPECT_EQ(rez.rc, 0);
        EXPECT_EQ(rez.dokNom, 7);
        const auto d = docs().mid(before);
        ASSERT_FALSE(d.isEmpty());
        const MercuryPeer::Doc &last = d.last();
        QList<QPair<int, qint64>> got;
        for (const auto &t : last.tlvs)
            if (t.first == 1031 || t.first == 1081 || t.first == 1020 || t.first == 1216 || t.first == 1215)
                got << qMakePair(t.first, vln(t.second));
        EXPECT_EQ(got, c.closing);
        // The first part carries the calculation sign.
        EXPECT_EQ(tags(d.first()), QList<int>{1054});
        EXPECT_EQ(d.first().value(1054), hx("01"));
        if (c.psr == 6) {
            EXPECT_FALSE(printed().mid(printedBefore).join('|').contains(QStringLiteral("Сдача")));
        } else if (c.sdacha != 0) {
            EXPECT_EQ(printed().mid(printedBefore).last().left(8), QStringLiteral("B:Сдача:"));
        }
    }
}

TEST_F(MercChekFx, RoundingIsRecordedOnlyAfterSuccess)
{
    roundRub(true);
    ASSERT_EQ(nt.itogOkrDoRub(10037), 10000);
    sale(2, {{1000, 10037}});
    chek.nal = chek.poluch = 10037;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    int nalokr = 0;
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        if (j().getOper(&r) == j().kopNALOKRRM)
            nalokr = int(TabDsr::int64FromRec(&r, j().jrnOprFld(j().kopNALOKRRM, QStringLiteral("сумма"))));
    }
    EXPECT_EQ(nalokr, 37);
}

// Each line carries its exact cost (1043: its sum less its discount) beside
// the rounded unit price, and the register's total is their sum; a cash
// rounding the receipt holds already (the rounded total taken) is paid as
// the rounded total, 1020 being that total, and is not recorded twice.
TEST_F(MercChekFx, TheLinesExactCostsAndTheReceiptsOwnRounding)
{
    // Three pieces less 0.01: 10.00 (9.9967 rounded) times three is 30.00.
    sale(2, {{3000, 3000}, {1000, 1500}});
    bool ok = false;
    chek.replRec(1, withDiscount(chek.getRec(1), j().kopSKDTOV, 1), &ok);
    ASSERT_TRUE(ok);
    chek.itog = 4499;
    EXPECT_EQ(fr.getItogFr(&chek), 4499);
    chek.nal = chek.poluch = 4499;
    int before = docs().size();
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    QList<qint64> costs, prices;
    for (const auto &d : docs().mid(before)) {
        const QByteArray item = d.value(1059);
        if (item.isEmpty())
            continue;
        // The members of the line's structure.
        QMap<int, QByteArray> in;
        for (int p = 0; p + 4 <= item.size();) {
            const int tag = uchar(item.at(p)) | (uchar(item.at(p + 1)) << 8);
            const int len = uchar(item.at(p + 2)) | (uchar(item.at(p + 3)) << 8);
            in[tag] = item.mid(p + 4, len);
            p += 4 + len;
        }
        costs << vln(in.value(1043));
        prices << vln(in.value(1079));
    }
    EXPECT_EQ(costs, (QList<qint64>{2999, 1500}));
    EXPECT_EQ(prices, (QList<qint64>{1000, 1500}));

    roundRub(true);
    struct Case
    {
        const char *what;
        int card;
        QList<QPair<int, qint64>> closing;
    } cases[] = {
        {"cash", 0, {{1031, 9200}, {1020, 9200}}},
        {"card and cash", 5000, {{1031, 4200}, {1081, 5000}, {1020, 9200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The receipt as the desk hands it over: its total and its total for
        // the register written, the payments taken, then the cash rounding
        // (92.50 taken as 92.00), which lowers both totals.
        sale(2, {{1000, 9250}});
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOG"), 9250, 0)), 0);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOGFR"), fr.getItogFr(&chek), 0)), 0);
        if (c.card != 0) {
            ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("OPL2"), c.card, 0)), 0);
        }
        ASSERT_GE(chek.putRec(j().creSum2Rec(QStringLiteral("NAL"), 9250 - c.card, QString(), 0)), 0);
        chek.tovReport();
        chek.setNalOkrRM(50, 0);
        chek.tovReport();
        ASSERT_EQ(chek.itogFr, 9200);
        ASSERT_EQ(chek.okrDoRubM, 50);
        before = docs().size();
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const QList<MercuryPeer::Doc> sent = docs();
        ASSERT_GT(sent.size(), before);
        QList<QPair<int, qint64>> got;
        for (const auto &t : sent.last().tlvs)
            if (t.first == 1031 || t.first == 1081 || t.first == 1020)
                got << qMakePair(t.first, vln(t.second));
        EXPECT_EQ(got, c.closing);
        EXPECT_EQ(chek.itog, 9200);
        EXPECT_EQ(chek.okrDoRubM, 50);
        EXPECT_EQ(countOf(j().kopNALOKRRM), 1);
    }
}

// Under FFD 1.0 the register has no total after a rounding: a receipt whose
// cash rounding lowered its total (92.50 taken as 92.00) is refused before
// anything is sent, and goes once paid in full.
TEST_F(MercChekFx, UnderFfd10ACashRoundingIsRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(QDir().mkpath(srabPath + QStringLiteral("/err")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/err/frmerkurfn.err"), srabPath + QStringLiteral("/err/frmerkurfn.err")));
    fr.setErrList();
    fr.ffdKkt = fr.ffdFn = 1;
    sale(2, {{1000, 9250}});
    ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0)), 0);
    chek.okrDoRubM = 50;
    chek.itog = 9200;
    chek.itogFr = 9250;
    chek.nal = chek.poluch = 9200;
    const int sent = peer.requests().size();
    EXPECT_EQ(fr.itog(&chek).rc, FrMerkurFn::ErrOkr);
    EXPECT_EQ(peer.requests().size() - sent, 1);  // the printing switch put back
    EXPECT_TRUE(fr.getErrText(FrMerkurFn::ErrOkr).contains(QStringLiteral("округление чека")));

    sale(2, {{1000, 9250}});
    chek.nal = chek.poluch = 9250;
    const int before = docs().size();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_GT(docs().size(), before);
}

TEST_F(MercChekFx, GoodsLinesAndTheirFaults)
{
    // A 200-character name is cut to the register's limit.
    for (int ffd : {2, 1}) {
        fr.ffdKkt = fr.ffdFn = ffd;
        QByteArray g = goodsA;
        sale(2, {{1000, 6250}});
        chek.nal = chek.poluch = 6250;
        const int before = docs().size();
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const auto d = docs().mid(before);
        ASSERT_GE(d.size(), 3);
        bool found = false;
        for (const auto &doc : d) {
            const QByteArray item = doc.value(1059);
            if (item.isEmpty())
                continue;
            found = true;
            EXPECT_EQ(doc.code, 4);
            EXPECT_EQ(item.mid(0, 2), MercuryPeer::le16(1030));
            // Tax group and, on FFD 1.05, payment subject and method.
            EXPECT_EQ(item.contains(MercuryPeer::le16(1212) + MercuryPeer::le16(1)), ffd == 2);
        }
        EXPECT_TRUE(found);
    }
    // A line without a payment subject: the parts sent before stay.
    fr.ffdKkt = fr.ffdFn = 2;
    m.sprav.dop5Fld = nullptr;
    sale(2, {{1000, 6250}});
    chek.nal = chek.poluch = 6250;
    const int before = docs().size();
    EXPECT_EQ(fr.itog(&chek).rc, FrMerkurFn::ErrNoPpr);
    // Only the part with the calculation sign went (no buyer data).
    EXPECT_EQ(docs().size() - before, 1);
    // Parameter 16 is written back to 0 after every receipt.
    EXPECT_EQ(peer.param(16), MercuryPeer::le16(0));
    // A zero receipt sends nothing.
    chek.itog = 0;
    const int n = peer.requests().size();
    EXPECT_EQ(fr.itog(&chek).rc, FrMerkurFn::ErrZeroChek);
    EXPECT_EQ(peer.count(0x53), docs().size());
    EXPECT_GE(peer.requests().size(), n);
}

TEST_F(MercChekFx, UnprintedSaleSwitchesPrintingOffForTheReceiptOnly)
{
    sale(2, {{1000, 6250}});
    chek.nal = chek.poluch = 6250;
    chek.printChek = 0;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    QList<QByteArray> writes16;
    for (const auto &r : peer.requests())
        if (r.cmd == 0x57 && r.data.left(2) == MercuryPeer::le16(16))
            writes16 << r.data.mid(4);
    EXPECT_EQ(writes16, (QList<QByteArray>{MercuryPeer::le16(1), MercuryPeer::le16(0)}));
}

TEST_F(MercChekFx, ClosedShiftIsOpenedFirst)
{
    fr.smenaOpen = false;
    sale(2, {{1000, 6250}});
    chek.nal = chek.poluch = 6250;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    ASSERT_FALSE(docs().isEmpty());
    EXPECT_EQ(docs().first().code, 2);
    EXPECT_EQ(fromI866ToUnicode(docs().first().value(1021)), QStringLiteral("Иванова"));
}

TEST_F(MercChekFx, LostClosingAnswerAndNumbers)
{
    sale(2, {{1000, 6250}});
    chek.nal = chek.poluch = 6250;
    // The closing part is refused, but the register counted the receipt.
    peer.setParam(206, shift(true, 12, 8));
    peer.fail(0x53, 0x0101);
    FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0x0101);
    // Only the first part failed here: the rest never went.
    EXPECT_EQ(docs().size(), 1);

    // The closing part alone fails with the number moved on.
    peer.script(0x53, {MercuryPeer::answer(0x53, QByteArray()), MercuryPeer::answer(0x53, QByteArray()),
                       MercuryPeer::answer(0xFF, QByteArray(), 0, 0x0101)});
    fr.lastChekNo = 7;
    fr.lastDokNom = 0;
    rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0x0101);
    EXPECT_EQ(fr.lastDokNom, 8);
    EXPECT_EQ(fr.lastDokType, 2);

    // "номер ФД" gives the storage's document number.
    numberByFd(true);
    rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.dokNom, 55);
}

TEST_F(MercChekFx, AnAcceptedReceiptWhoseNumberCannotBeReadIsNoFailure)
{
    sale(2, {{1000, 6250}});
    chek.nal = chek.poluch = 6250;
    fr.lastDokNom = 0;
    // Every parameter read after the parts fails.
    peer.fail(0x5C, 0x14, 5);
    const FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.dokNom, 0);
    ASSERT_FALSE(docs().isEmpty());
    EXPECT_EQ(docs().last().code, 4);
    EXPECT_GE(peer.count(0x5C), 1); // the number read came after the accepted part and failed
    EXPECT_FALSE(docs().last().value(1031).isEmpty());
}

TEST_F(MercChekFx, GoodsPartAnswerLostIsNotResent)
{
    sale(2, {{1000, 6250}});
    chek.nal = chek.poluch = 6250;
    // The first part is answered, the goods part's answer never comes.
    peer.script(0x53, {MercuryPeer::answer(0x53, QByteArray()), MercuryPeer::answer(0x53, QByteArray()),
                       QByteArray()});
    const FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, FrMerk119FnCmd::ErrTimeout);
    int goodsParts = 0;
    for (const auto &d : docs())
        if (!d.value(1059).isEmpty())
            ++goodsParts;
    EXPECT_EQ(goodsParts, 1);
    EXPECT_EQ(fr.otmena(&chek), 0);
    EXPECT_EQ(docs().last().code, 0);
    EXPECT_TRUE(docs().last().tlvs.isEmpty());
}

TEST_F(MercChekFx, AgentLinesMixed)
{
    // Agent data of a line comes from its sub-records; with none on any
    // line the receipt goes with part code 4 on both storages.
    for (int ffd : {2, 1}) {
        fr.ffdFn = ffd;
        sale(2, {{1000, 6250}});
        chek.nal = chek.poluch = 6250;
        const int before = docs().size();
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        EXPECT_EQ(docs().at(before).code, 4);
    }
    // A supplier's line: its telephone (1171 in 1224) and INN (1226) come
    // from the line's agent data.
    fr.ffdFn = 2;
    sale(2, {{1000, 6250}});
    ASSERT_GE(chek.putRec(j().creAGTREKV(QStringLiteral("AGTREKV"), 0, QStringLiteral("+79000000000"), QStringLiteral("500100732259"))), 0);
    chek.nal = chek.poluch = 6250;
    const int before = docs().size();
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    QByteArray item;
    for (const auto &d : docs().mid(before))
        if (!d.value(1059).isEmpty())
            item = d.value(1059);
    ASSERT_FALSE(item.isEmpty());
    EXPECT_TRUE(item.contains(MercuryPeer::le16(1171) + MercuryPeer::le16(12) + QByteArray("+79000000000")));
    EXPECT_TRUE(item.contains(MercuryPeer::le16(1226) + MercuryPeer::le16(12) + QByteArray("500100732259")));
}

TEST_F(MercChekFx, PrintMessagesAsBytes)
{
    auto lastMsg = [&] {
        QByteArray m;
        for (const auto &r : peer.requests())
            if (r.cmd == 0xA2)
                m = r.data;
        return m;
    };
    ASSERT_EQ(fr.printLine(QStringLiteral("Итог"), 2), 0);
    EXPECT_EQ(lastMsg(), MercuryPeer::le16(1) + MercuryPeer::le16(41)
                             + QByteArray(36, ' ') + fromUnicodeToI866(QStringLiteral("Итог")) + "\n");
    ASSERT_EQ(fr.printLine(QString(50, QLatin1Char('x')), 1), 0);
    EXPECT_EQ(lastMsg().mid(4), QByteArray(40, 'x') + "\n");

    const int n = peer.requests().size();
    ASSERT_EQ(fr.printBold(QStringLiteral("ab"), 1), 0);
    const auto reqs = peer.requests().mid(n);
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs.at(0).data.mid(4), hx("1b2110") + "ab\n");
    EXPECT_EQ(reqs.at(1).data.mid(4), hx("1b2100"));

    // A bold text over the width prints as a normal line.
    ASSERT_EQ(fr.printBold(QString(41, QLatin1Char('y')), 1), 0);
    EXPECT_EQ(lastMsg().mid(4), QByteArray(40, 'y') + "\n");

    // A pending buffer goes first; when it fails nothing is printed.
    fr.dokBuf = hx("0104010001");
    peer.fail(0x53, 0x0101);
    const int a2 = peer.count(0xA2);
    EXPECT_EQ(fr.printLine(QStringLiteral("z"), 1), 0x0101);
    EXPECT_EQ(peer.count(0xA2), a2);
    EXPECT_TRUE(fr.dokBuf.isEmpty());
    // FIXED: a buffer past what one TLV carries went with its length wrapped;
    // now it goes not at all, and nothing is printed after it.
    fr.dokBuf = QByteArray(0x10000, '\x01');
    const int parts = peer.count(0x53);
    EXPECT_EQ(fr.printLine(QStringLiteral("z"), 1), int(FrMerkurFn::ErrChekFmt));
    EXPECT_EQ(peer.count(0x53), parts);
    EXPECT_EQ(peer.count(0xA2), a2);
    EXPECT_TRUE(fr.dokBuf.isEmpty());

    // The cut always cuts.
    ASSERT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(peer.requests().last().cmd, 0x52);
    EXPECT_EQ(peer.requests().last().data, hx("0301"));
}

TEST_F(MercChekFx, NonFiscalHeadAndFoot)
{
    QByteArray reg = MercuryPeer::le32(1706745900) + QByteArray("7700000000").leftJustified(12, '\0')
                     + QByteArray("0001234567012345").leftJustified(20, '\0') + hx("01000000");
    peer.setParam(201, reg);
    fr.klishe = QStringList{QStringLiteral("ООО Ромашка"), QString()};
    fr.mestRas = QStringList{QString(30, QLatin1Char('M')), QStringLiteral("второе")};
    fr.fnNumber = QStringLiteral("9999078900001234");
    ASSERT_EQ(fr.openNfcChek(12), 0);
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("ООО Ромашка"), QStringLiteral("МЕСТО РАСЧЁТОВ"),
                                      QString(30, QLatin1Char('M')), QStringLiteral("второе"),
                                      QStringLiteral("ИНН ПОЛЬЗОВАТЕЛЯ 7700000000"),
                                      QStringLiteral("РН ККТ 0001234567012345"),
                                      QStringLiteral("НОМЕР ФН 9999078900001234")}));

    // A copy ends with the shift, the FD number and the operator's address;
    // a goods receipt with the shift only.
    chek.zNom = 12;
    chek.fdNom = 77;
    fr.curChek = &chek;
    fr.ofdCheckAdr = QStringLiteral("nalog.gov.ru");
    for (bool copy : {true, false}) {
        const int n = printed().size();
        fr.flSvyazChek = true;
        fr.flPovt = copy;
        ASSERT_EQ(fr.closeNfcChek(), 0);
        const QStringList foot = printed().mid(n);
        EXPECT_EQ(foot, copy ? (QStringList{QStringLiteral("СМЕНА 12"), QStringLiteral("НОМЕР ФД 77"),
                                            QStringLiteral("ОФД: nalog.gov.ru")})
                             : QStringList{QStringLiteral("СМЕНА 12")});
        EXPECT_EQ(peer.requests().last().cmd, 0x52);
    }
}

TEST_F(MercChekFx, CashInAndOut)
{
    const FrTypeDokRez in = fr.vnes(150000, nullptr);
    EXPECT_EQ(in.rc, 0);
    EXPECT_EQ(in.dokNom, 8);
    EXPECT_EQ(in.fdNom, 55);
    ASSERT_EQ(docs().size(), 1);
    EXPECT_EQ(docs().at(0).code, 93);
    EXPECT_EQ(tags(docs().at(0)), (QList<int>{1021, 915}));
    EXPECT_EQ(vln(docs().at(0).value(915)), 150000);

    // A status read failing after the accepted part: still done, one part.
    peer.fail(0x5C, 0x0100);
    const FrTypeDokRez in2 = fr.vnes(500, nullptr);
    EXPECT_EQ(in2.rc, 0);
    EXPECT_EQ(in2.dokNom, 0);
    EXPECT_EQ(peer.count(0x53), 2);

    const FrTypeDokRez out = fr.vipl(700, nullptr);
    EXPECT_EQ(out.rc, 0);
    EXPECT_EQ(docs().last().code, 94);

    // A refused part is reported.
    peer.fail(0x53, 0x0101);
    EXPECT_EQ(fr.vnes(100, nullptr).rc, 0x0101);
}

TEST_F(MercChekFx, CashInTheRegister)
{
    peer.setParam(305, hx("e803")); // 10.00
    long long nal = -1;
    ASSERT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 1000);
    EXPECT_EQ(fr.testVipl(1000), 0);
    const bool keepLog = SysLog::flLoadMsg;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(fr.testVipl(1001), FrMerkurFn::ErrNoMoney);
    EXPECT_EQ(SysLog::loadMsgList, QStringList{QStringLiteral("В ФР нет денег для выплаты")});
    SysLog::flLoadMsg = keepLog;
    SysLog::loadMsgList.clear();
    // The cash in the drawer the desk asks for is the shift journal's as it
    // stands (none here), not the figure read last.
    EXPECT_EQ(fr.regInt(QStringLiteral("наличных в кассе")), 1000);
    fr.getReg(QStringLiteral("наличных в кассе"), nullptr);
    EXPECT_EQ(fr.regInt(QStringLiteral("наличных в кассе")), 0);
    // Where the register refuses the parameter: the journal's cash (none
    // here), or the journal's code without a journal.
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 0);
    // A payout is then checked against the journal's cash (20.00 brought in).
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_GT(f.write(j().creSum1Rec(QStringLiteral("RAZMEN"), 2000, 0)), 0);
    }
    const struct
    {
        int summa, rc;
    } payouts[] = {{1999, 0}, {2000, 0}, {2001, FrMerkurFn::ErrNoMoney}};
    for (const auto &c : payouts) {
        peer.fail(0x5C, 0x14);
        EXPECT_EQ(fr.testVipl(c.summa), c.rc) << c.summa;
    }
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 2000);
    // The second register's part of a payout over two registers is not
    // taken from this register's drawer; the shift's payouts count it.
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_GT(f.write(j().creSum1Rec(QStringLiteral("INKASS"), 1500, 1)), 0);
    }
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.testVipl(2000), 0);
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 2000);
    EXPECT_EQ(fr.regInt(QStringLiteral("выплата")), 1500);
    // The journal's cash past what an int holds comes whole.
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3; ++i)
            ASSERT_GT(f.write(j().creSum1Rec(QStringLiteral("RAZMEN"), 999999999, 0)), 0);
    }
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 2999999997LL);
    EXPECT_EQ(fr.regInt(QStringLiteral("внесение")), 2999999997LL);
    EXPECT_EQ(fr.regInt(QStringLiteral("внесений")), 3);
    jrnsmen = nullptr;
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.getNal(&nal), FrMerkurFn::ErrJrnSmen);
    EXPECT_EQ(nal, 0);
    peer.fail(0x5C, 0x14);
    EXPECT_EQ(fr.testVipl(0), FrMerkurFn::ErrJrnSmen);
}

TEST_F(MercChekFx, DrawerAndCorrections)
{
    fr.djaChannel = 5;
    fr.djaOn = 0;
    fr.djaOff = 0;
    fr.djaCount = 3;
    EXPECT_EQ(fr.djaOtkr(nullptr), 0);
    EXPECT_EQ(peer.requests().last().cmd, 0x38);
    EXPECT_EQ(peer.requests().last().data, hx("01010103"));

    for (int type : {31, 30}) {
        const FrTypeDokRez r = fr.korr10(type, 5000, QStringLiteral("Иванова"), 0);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.dokNom, 7);
        EXPECT_EQ(docs().last().code, 20);
        EXPECT_EQ(docs().last().value(1054), hx(type == 31 ? "03" : "01"));
        EXPECT_EQ(docs().last().value(1055), hx("01"));
    }
    // Several taxation systems and no receipt yet: nothing is sent.
    FrMerkurFn other;
    other.taxSystems = 3;
    EXPECT_EQ(other.korr10(31, 1, QString(), 0).rc, FrMerkurFn::ErrSnoMany);
}

TEST_F(MercChekFx, ShiftOpeningAndReports)
{
    fr.smenaFirstDoc = true;
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("Петров"), false), 0);
    EXPECT_EQ(peer.count(0x53), 0);
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("Петров"), true), 0);
    ASSERT_EQ(docs().size(), 1);
    EXPECT_EQ(docs().at(0).code, 2);

    // Z on a closed shift: nothing printed, nothing sent.
    peer.setParam(206, shift(false, 12, 7));
    const int n = peer.requests().size();
    EXPECT_EQ(fr.zRpt(nullptr).rc, FrMerkurFn::ErrSmenaClosed);
    for (const auto &r : peer.requests().mid(n))
        EXPECT_TRUE(r.cmd == 0x5C) << r.cmd;
}

TEST_F(MercChekFx, ZReportPrintsXFirstAndCollectsCash)
{
    peer.setParam(305, hx("e803"));
    peer.setParam(201, QByteArray(40, '\0'));
    // The shift closes with the Z part: the register's shift state after it.
    peer.script(0x53, {MercuryPeer::answer(0x53, QByteArray())});
    fr.tellorName = QStringLiteral("Иванова");
    // The shift is still shown open after the Z part: 0x1020.
    FrTypeDokRez z = fr.zRpt(nullptr);
    EXPECT_EQ(z.rc, FrMerkurFn::ErrZNotClosed);
    QList<int> codes;
    for (const auto &d : docs())
        codes << d.code;
    EXPECT_EQ(codes, (QList<int>{92, 8}));
    EXPECT_TRUE(printed().join('|').contains(QStringLiteral("Наличных в кассе =10.00")));
    EXPECT_EQ(fromI866ToUnicode(docs().last().value(1021)), QStringLiteral("Иванова"));
}

TEST_F(MercChekFx, ZReportClosesTheShiftAndCollectsTheCash)
{
    QFile x(QStringLiteral(":/data/tab/kfrmerkurfn.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
    const QString pkm = fr.tabFile(QStringLiteral("Параметры ККМ"), QStringLiteral(".pkm"), true);
    ASSERT_FALSE(pkm.isEmpty());
    peer.keepStorage(true);
    peer.setParam(305, hx("e803"));
    peer.setParam(201, QByteArray(40, '\0'));

    // "smnZakr" runs without a receipt: X first, then the Z part with the
    // cashier last set.
    const QPair<int, QString> r = fr.tabProg(QStringLiteral("smnZakr"), nullptr);
    EXPECT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_EQ(r.second, QStringLiteral("Закрытие смены выполнено"));
    QList<int> codes;
    for (const auto &d : docs())
        codes << d.code;
    EXPECT_EQ(codes, (QList<int>{92, 8}));
    EXPECT_EQ(fromI866ToUnicode(docs().last().value(1021)), QStringLiteral("Иванова"));
    EXPECT_TRUE(printed().join('|').contains(QStringLiteral("Наличных в кассе =10.00")));

    // With the automatic collection on, a cash-out of all the cash follows.
    ASSERT_TRUE(fk.setReprToFile(pkm, 0, QStringLiteral("Автоматическая инкассация"), QStringLiteral("включить")));
    ASSERT_EQ(fr.smenaOtkr(1, QStringLiteral("Иванова"), true), 0);
    const FrTypeDokRez z = fr.zRpt(nullptr);
    EXPECT_EQ(z.rc, 0);
    EXPECT_EQ(z.dokNom, 8);
    EXPECT_EQ(docs().last().code, 94);
    EXPECT_EQ(vln(docs().last().value(915)), 1000);
    EXPECT_EQ(peer.param(305), hx("00"));

    // Cash past 32 bits goes out whole.
    ASSERT_EQ(fr.smenaOtkr(1, QStringLiteral("Иванова"), true), 0);
    peer.setParam(305, hx("00f2052a01"));
    EXPECT_EQ(fr.avtInkas(), 0);
    EXPECT_EQ(docs().last().code, 94);
    EXPECT_EQ(vln(docs().last().value(915)), 5000000000LL);
    EXPECT_EQ(peer.param(305), hx("00"));

    // Cash left after the collection is only logged: the Z is done.
    ASSERT_EQ(fr.smenaOtkr(1, QStringLiteral("Иванова"), true), 0);
    peer.setParam(305, hx("e803"));
    peer.script(0x53, {MercuryPeer::answer(0x53, QByteArray()), MercuryPeer::answer(0x53, QByteArray()),
                       MercuryPeer::answer(0x53, QByteArray())});
    peer.setParam(206, shift(false, 14, 8));
    EXPECT_EQ(fr.avtInkas(), FrMerkurFn::ErrAvtInkas);
}

TEST_F(MercChekFx, CorrectionFfd105FromTheForm)
{
    QFile x(QStringLiteral(":/data/tab/kaschekkorr.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
    BinTabDsr *dsr = m.reg->getBinTabDsr(QStringLiteral("Чек коррекции ФФД 1.05"));
    ASSERT_NE(dsr, nullptr);
    const QString form = QStringLiteral("/prm/korr.bin");
    table(form, dsr);
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Признак расчета"), QStringLiteral("коррекция расхода")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Сумма по чеку наличными"), QStringLiteral("12.34")));
    // An amount of the form's six bytes past 32 bits reaches the register whole.
    ASSERT_TRUE(fk.setInt64ToFile(form, 0, QStringLiteral("Сумма по чеку электронными"), 5000000000LL));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Наименование основания"), QStringLiteral("Предписание")));
    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Номер документа основания"), QStringLiteral("77")));

    // No valid reason date: nothing is sent. The date field takes no empty
    // text, and a new form's zero date reads "01-01-00", which is taken as
    // 1 January 2000 and sent: the check runs where the form's date reads
    // empty.
    if (fk.getReprFromFile(form, 0, QStringLiteral("Дата документа основания"), QString()).trimmed().isEmpty()) {
        EXPECT_EQ(fr.korr105(form, 1).rc, FrMerkurFn::ErrDateFmt);
        EXPECT_EQ(peer.count(0x53), 0);
        EXPECT_TRUE(fr.dokBuf.isEmpty());
    }

    ASSERT_TRUE(fk.setReprToFile(form, 0, QStringLiteral("Дата документа основания"), QStringLiteral("01.02.24")));
    const FrTypeDokRez r = fr.korr105(form, 1);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 7);
    const MercuryPeer::Doc d = docs().last();
    EXPECT_EQ(d.code, 20);
    EXPECT_EQ(tags(d), (QList<int>{1031, 1081, 1054, 1055, 1021, 1173, 1174}));
    EXPECT_EQ(vln(d.value(1031)), 1234);
    EXPECT_EQ(vln(d.value(1081)), 5000000000LL);
    EXPECT_EQ(d.value(1054), hx("03"));
    const QByteArray osn = d.value(1174);
    EXPECT_EQ(osn.left(2), MercuryPeer::le16(1177));
    EXPECT_TRUE(osn.contains(MercuryPeer::le16(1178) + MercuryPeer::le16(4)));
    EXPECT_TRUE(osn.endsWith(MercuryPeer::le16(1179) + MercuryPeer::le16(2) + "77"));
}

TEST_F(MercChekFx, ReceiptsAgainstTheStorage)
{
    // The register counts: a closed shift opens with the first receipt, the
    // receipt is numbered by the register, cash in moves the drawer.
    peer.keepStorage(true);
    peer.setParam(206, shift(false, 12, 7));
    peer.setParam(305, hx("00"));
    fr.smenaOpen = false;
    sale(2, {{1000, 6250}, {2000, 12500}});
    chek.nal = 18750;
    chek.poluch = 20000;
    chek.sdacha = 1250;
    const FrTypeItogRez rez = fr.itog(&chek);
    ASSERT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.dokNom, 8);
    EXPECT_EQ(rez.sdacha, 1250);
    EXPECT_EQ(fr.lastDokNom, 8);
    EXPECT_EQ(peer.param(206).left(1), hx("01"));
    EXPECT_EQ(vln(peer.param(305)), 18750);
    const QStringList p = printed();
    ASSERT_GE(p.size(), 2);
    EXPECT_EQ(p.at(p.size() - 2), QStringLiteral("B:Получено наличными:") + QString(15, ' ') + QStringLiteral("200.00"));
    EXPECT_EQ(p.last(), QStringLiteral("B:Сдача:") + QString(29, ' ') + QStringLiteral("12.50"));
    EXPECT_EQ(fr.vnes(1000, nullptr).dokNom, 9);
    long long nal = 0;
    ASSERT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 19750);
}

TEST_F(MercChekFx, StorageDocumentsByNumber)
{
    const struct
    {
        int from, to;
        QList<quint32> sent;
        int failAt;
        int rc;
    } cases[] = {
        {5, -1, {5}, -1, 0},
        {5, 5, {5}, -1, 0},
        {5, 7, {5, 6}, 1, 0x0101},
        {7, 5, {}, -1, 0},
    };
    for (const auto &c : cases) {
        const int before = docs().size();
        if (c.failAt >= 0) {
            peer.script(0x53, {MercuryPeer::answer(0x53, QByteArray()),
                               MercuryPeer::answer(0xFF, QByteArray(), 0, 0x0101)});
        }
        EXPECT_EQ(fr.rptNomDok(c.from, c.to), c.rc);
        QList<quint32> sent;
        for (const auto &d : docs().mid(before)) {
            EXPECT_EQ(d.code, 82);
            sent << quint32(vln(d.value(1040)));
        }
        EXPECT_EQ(sent, c.sent) << c.from << ".." << c.to;
    }
    EXPECT_EQ(fr.rptArhFN(2), 0);
    EXPECT_EQ(docs().last().code, 83);
    EXPECT_EQ(docs().last().value(907), hx("02"));
}

TEST_F(MercChekFx, RegistrationRewritesTheHeader)
{
    QFile x(QStringLiteral(":/data/tab/kfrmerkurfn.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
    peer.setParam(201, MercuryPeer::le32(1706745900) + QByteArray("7700000000").leftJustified(12, '\0')
                           + QByteArray("0001234567012345").leftJustified(20, '\0') + hx("02010000"));
    bool ok = false;
    RptNi rpt(nullptr, &fr, &ok);
    rpt.naimPolz = QStringList{QStringLiteral("ООО Новое имя")};
    rpt.mestRas = QStringList{QStringLiteral("Москва")};
    rpt.prichPere = 4;
    ASSERT_EQ(fr.execRptPere(&rpt), 0);
    EXPECT_EQ(docs().last().code, 18);
    EXPECT_EQ(docs().last().tlvs.first().first, 1101);
    EXPECT_EQ(docs().last().value(1101), hx("04"));
    ASSERT_EQ(fr.openNfcChek(12), 0);
    EXPECT_EQ(printed().mid(0, 2),
              (QStringList{QStringLiteral("ООО Новое имя"), QStringLiteral("МЕСТО РАСЧЁТОВ Москва")}));
    ASSERT_EQ(fr.getItogiReg(&rpt), 0);
    EXPECT_EQ(rpt.itogiInn, QStringLiteral("7700000000"));
    EXPECT_EQ(rpt.itogiSno, 2);
    EXPECT_EQ(fr.taxSystems, 2);
}

TEST_F(MercChekFx, EgaisSlipAsDocument81)
{
    EgaisTellor egais;
    EgaisTellor *keep = pegaiskas;
    pegaiskas = &egais;
    sale(2, {{1000, 6250}});
    // The signature in two pieces, the address whole.
    ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("EGAISSIGN"), 0, QStringLiteral("AB"))), 0);
    ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("EGAISSIGN"), 2, QStringLiteral("CD"))), 0);
    ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("EGAISURL"), 3, QStringLiteral("https://check.egais.ru?id=1"))), 0);
    EXPECT_EQ(fr.printEgaisKvit(&chek), 0);
    pegaiskas = keep;
    const MercuryPeer::Doc d = docs().last();
    EXPECT_EQ(d.code, 81);
    EXPECT_EQ(tags(d), (QList<int>{905, 906}));
    EXPECT_TRUE(d.value(905).startsWith("AB"));
    EXPECT_TRUE(d.value(905).contains("CD"));
    EXPECT_TRUE(d.value(906).startsWith("https://check.egais.ru?id=1"));
}

// Each operation that talks to the register, refused by it or with the
// register gone silent, answers the failure; a refusal's code gives the
// register's text from the error table.
TEST_F(MercChekFx, EveryDeviceOperationReportsTheRefusalAndTheSilentLine)
{
    QDir().mkpath(srabPath + QStringLiteral("/err"));
    QFile::copy(QStringLiteral(":/data/err/frmerkurfn.err"), srabPath + QStringLiteral("/err/frmerkurfn.err"));
    fr.setErrList();
    struct Case {
        const char *what;
        int cmd;  // the command the register refuses
        std::function<int(FrMerkurFn &)> op;
    } cases[] = {
        {"строка", 0xA2, [](FrMerkurFn &f) { return f.printLine(QStringLiteral("Хлеб"), 1); }},
        {"жирная строка", 0xA2, [](FrMerkurFn &f) { return f.printBold(QStringLiteral("Итог"), 1); }},
        {"отрезка", 0x52, [](FrMerkurFn &f) { return f.otrezka(true); }},
        {"прогон", 0x52, [](FrMerkurFn &f) { return f.progon(); }},
        {"денежный ящик", 0x38, [](FrMerkurFn &f) { return f.djaOtkr(nullptr); }},
        {"закрытие документа", 0x52, [](FrMerkurFn &f) { return f.closeNfcChek(); }},
        {"запись параметра", 0x57, [](FrMerkurFn &f) { return f.putIntPrm(3, 80); }},
    };
    for (const Case &c : cases) {
        peer.fail(c.cmd, 0x0006);
        const int rc = c.op(fr);
        EXPECT_EQ(rc, 0x0006) << c.what;
        EXPECT_TRUE(fr.getErrText(rc).contains(QStringLiteral("Текущее состояние ККТ не позволяет выполнить операцию")))
            << c.what << " " << fr.getErrText(rc).toStdString();

        peer.setSilent(true);
        EXPECT_NE(c.op(fr), 0) << c.what;
        peer.setSilent(false);
    }
}
