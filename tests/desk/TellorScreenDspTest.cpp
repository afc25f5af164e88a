// The hot-key block cut to one key row and placed apart by the function-key
// options, and what the buyer sees of a payment: the closing and the payment
// windows of the desk with the same lines on a customer display, the return
// payment window after a card part, and the line under the receipt cursor.

#include "CashDeskTest.h"

#include "devices/display/DplPok.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace z7test;

namespace {

// A customer display that keeps what the desk gave it.
class PayDp : public DplPok
{
public:
    struct Wid {
        int kind;
        QStringList captions;
        QList<int> amounts;
    };
    void widOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                 const QString &c4, int a4) override
    {
        wids << Wid{kind, {c1, c2, c3, c4}, {a1, a2, a3, a4}};
    }
    void widZakr() override { ++closed; }
    void chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum) override
    {
        posRecs << rec;
        posCheks << chek;
        posNums << recNum;
    }
    QList<Wid> wids;
    int closed = 0;
    QList<QByteArray> posRecs;
    QList<JrnCurCh *> posCheks;
    QList<int> posNums;
};

class HotKeysTest : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        useFunctionKeys();
    }
    void fkOpt(const char *name, const QString &v)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnFkOpt, 0, QString::fromUtf8(name), v));
    }
};

class DisplayTest : public CashDeskTest
{
protected:
    void SetUp() override
    {
        CashDeskTest::SetUp();
        saved = dplPok;
        dplPok = &dp;
        desk->oplName2 = QStringLiteral("КАРТОЙ");
        desk->oplName3 = QStringLiteral("БОНУСАМИ");
        nt.beznalOpl = QList<int>{2, 3};
    }
    void TearDown() override
    {
        dplPok = saved;
        CashDeskTest::TearDown();
    }
    // The amount window shown, by its kind (0 for none), and its captions and
    // amounts line by line.
    int shownKind() const
    {
        const QList<QPair<int, const Widget *>> wins{{2, &desk->win2}, {21, &desk->win21}, {3, &desk->win3},
                                                     {4, &desk->win4}};
        for (const auto &w : wins)
            if (w.second->widget && w.second->widget->isVisible())
                return w.first;
        return 0;
    }
    QStringList shownLines() const
    {
        const int kind = shownKind();
        const Tellor::ValWin &v = kind == 2 ? desk->w2 : kind == 21 ? desk->w21 : kind == 3 ? desk->w3 : desk->w4;
        const int n = kind == 21 ? 2 : kind;
        QStringList r;
        for (int i = 0; i < n; ++i)
            r << v.lb[i]->text() << (i + 1 < n ? v.w[i]->text() : v.edit->text());
        return r;
    }
    void payment(const char *kop, int summa) { ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QString::fromLatin1(kop), summa, 0)), 0); }
    void cash(int summa, int sdacha)
    {
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), summa, QStringLiteral("SDACHANAL"), sdacha)), 0);
    }
    // Cash ("NAL", no change), a card kind, or a settlement ("PSROPL" and
    // its method), in order.
    void pay(const QList<QPair<const char *, int>> &pays)
    {
        for (const auto &p : pays) {
            const QLatin1String k(p.first);
            if (k == QLatin1String("NAL"))
                cash(p.second, 0);
            else if (k.startsWith(QLatin1String("PSROPL")))
                ASSERT_GE(desk->pjcc->putRec(j().crePsr(QStringLiteral("PSROPL"), k.back().unicode() - '0', p.second)), 0);
            else
                payment(p.first, p.second);
        }
    }
    // A receipt of 1000.00 at its total with the payments made.
    void partPaid(const QList<QPair<const char *, int>> &pays)
    {
        fresh();
        receipt(100000);
        desk->putItog(-1);
        pay(pays);
    }
    void fresh()
    {
        desk->pjcc->clear();
        desk->getJccStat();
        desk->wid234Zakr();
        dp.wids.clear();
    }

    PayDp dp;
    DplPok *saved = nullptr;
};

} // namespace

TEST_F(HotKeysTest, OneRowKeepsTheLowerHalfAndFloatingKeysArePlacedApart)
{
    struct Case {
        const char *rows, *razm;
        int height;
        int top, keptHeight;
        bool sep;
    };
    const QList<Case> cases{
        {"1", "постоянное", 121, 560, 60, false},
        {"1", "всплывающее", 168, 584, 84, true},
        {"2", "всплывающее", 121, 500, 121, true},
        {"2", "постоянное", 168, 500, 168, false},
        {"1", "постоянное", 1, 500, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rows) + " " + c.razm + " " + std::to_string(c.height));
        fkOpt("рядов", QString::fromLatin1(c.rows));
        fkOpt("размещение", QString::fromUtf8(c.razm));
        QWidget *block = new QWidget(desk->kasWin);
        block->setGeometry(10, 500, 836, c.height);
        desk->gorKlavWid = Widget{block, QStringLiteral("widget"), nullptr};
        desk->gorKlavInit();
        EXPECT_EQ(block->geometry(), QRect(10, c.top, 836, c.keptHeight));
        EXPECT_EQ(desk->gorKlavSep, c.sep);
        delete block;
    }
    // Without a hot-key block nothing is placed apart.
    desk->gorKlavWid = Widget();
    desk->gorKlavInit();
    EXPECT_FALSE(desk->gorKlavSep);
}

TEST_F(HotKeysTest, TheDeskBuildsOneRowOfHotKeys)
{
    QFile f(testDataPath(QStringLiteral("desk_fk/fkkbd.xml")));
    ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    fkOpt("рядов", QStringLiteral("1"));
    fkOpt("размещение", QStringLiteral("всплывающее"));
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(&parent));
    ASSERT_TRUE(desk->gorKlavWid.widget && desk->gorKbd);
    // The same block as described, for its uncut place.
    KbdWid kw;
    QList<PbKeyDescr> keys;
    const Widget whole = kw.kbdWidget(QStringLiteral("Кассир/Осн.окно/Горяч.клавиши"), QStringLiteral("Whole"),
                                      desk->kasWin, 900, &keys, true);
    ASSERT_TRUE(whole.widget);
    const QRect g = whole.widget->geometry();
    EXPECT_EQ(desk->gorKlavWid.widget->geometry(), QRect(g.x(), g.y() + g.height() / 2, g.width(), g.height() / 2));
    EXPECT_TRUE(desk->gorKlavSep);
    // The first key row stands whole in what is left.
    QPushButton *fk01 = desk->gorKbd->getPBKXY(desk->gorKbd->pkkToKXY(QStringLiteral("FK01"), desk->gorKeyBase));
    ASSERT_TRUE(fk01);
    EXPECT_LE(fk01->y() + fk01->height(), desk->gorKlavWid.widget->height());
    for (PbKeyDescr &d : keys)
        delete d.pkList;
    delete whole.widget;
}

// The buyer is shown the total and the change the register registers: a
// rounding that nothing registers (here upwards) is not shown as paid.
TEST_F(DisplayTest, CashWithChangeShowsTheRegisteredTotalToTheBuyer)
{
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 0;
    receipt(73456);
    type(QStringLiteral("1000.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(osn.itogCalls, 1);
    EXPECT_EQ(shownKind(), 3);
    EXPECT_EQ(shownLines(), (QStringList{"ИТОГО", "734.56", "НАЛИЧНЫЕ", "1000.00", "СДАЧА", "265.44"}));
    ASSERT_FALSE(dp.wids.isEmpty());
    const PayDp::Wid &w = dp.wids.last();
    EXPECT_EQ(w.kind, 3);
    EXPECT_EQ(w.captions, (QStringList{"ИТОГО", "НАЛИЧНЫЕ", "СДАЧА", ""}));
    EXPECT_EQ(w.amounts, (QList<int>{73456, 100000, 26544, 0}));
    // The dispatcher then shows the receipt's last operation to the buyer.
    ASSERT_FALSE(dp.posNums.isEmpty());
    EXPECT_EQ(dp.posNums.last(), -1);
    EXPECT_EQ(dp.posCheks.last(), desk->pjcc);
}

TEST_F(DisplayTest, ClosingWindowsAsATableOfReceipts)
{
    struct Case {
        const char *name;
        int kind;  // receipt kind of begPrdChek
        int total;
        QList<QPair<const char *, int>> pays;  // "NAL" (cash, no change) or a card kind
        int window;
        QStringList lines;
        QList<int> amounts;  // the display's four amounts
    };
    const QList<Case> cases{
        {"return in cash and by card", 1, 100000, {{"NAL", 70000}, {"OPL2", 30000}}, 3,
         {"ИТОГО", "1000.00", "НАЛИЧНЫЕ: К ВЫДАЧЕ", "700.00", "КАРТОЙ: ВОЗВРАТ", "300.00"}, {100000, 70000, 30000, 0}},
        {"return in cash", 1, 100000, {{"NAL", 100000}}, 21, {"ИТОГО", "1000.00", "НАЛИЧНЫЕ: К ВЫДАЧЕ", "1000.00"},
         {100000, 100000, 0, 0}},
        {"return by card", 1, 100000, {{"OPL2", 100000}}, 21, {"ИТОГО", "1000.00", "КАРТОЙ: ВОЗВРАТ", "1000.00"},
         {100000, 100000, 0, 0}},
        {"sale by card", 0, 50000, {{"OPL2", 50000}}, 2, {"ИТОГО", "500.00", "КАРТОЙ", "500.00"}, {50000, 50000, 0, 0}},
        {"sale by card and cash", 0, 100000, {{"OPL2", 30000}, {"NAL", 70000}}, 4,
         {"ИТОГО", "1000.00", "КАРТОЙ", "300.00", "НАЛИЧНЫЕ", "700.00", "СДАЧА", "0.00"}, {100000, 30000, 70000, 0}},
        {"three payment kinds", 0, 100000, {{"OPL2", 30000}, {"OPL3", 20000}, {"NAL", 50000}}, 0, {}, {}},
        // A return's part settled back on credit or against a prepayment is
        // named so, never a rest to pay.
        {"return of a credit", 1, 100000, {{"PSROPL6", 100000}}, 21, {"ИТОГО", "1000.00", "КРЕДИТ: ВОЗВРАТ", "1000.00"},
         {100000, 100000, 0, 0}},
        {"return of a prepaid sale", 1, 100000, {{"PSROPL1", 100000}}, 21,
         {"ИТОГО", "1000.00", "ПРЕДОПЛАТА: ВОЗВРАТ", "1000.00"}, {100000, 100000, 0, 0}},
        {"return of a sale prepaid after a cash part", 1, 100000, {{"NAL", 20000}, {"PSROPL2", 80000}}, 3,
         {"ИТОГО", "1000.00", "НАЛИЧНЫЕ: К ВЫДАЧЕ", "200.00", "ПРЕДОПЛАТА: ВОЗВРАТ", "800.00"}, {100000, 20000, 80000, 0}},
        {"return by card, cash and a prepayment", 1, 100000, {{"NAL", 20000}, {"OPL2", 30000}, {"PSROPL2", 50000}}, 4,
         {"ИТОГО", "1000.00", "НАЛИЧНЫЕ: К ВЫДАЧЕ", "200.00", "КАРТОЙ: ВОЗВРАТ", "300.00", "ПРЕДОПЛАТА: ВОЗВРАТ", "500.00"},
         {100000, 20000, 30000, 50000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        receipt(c.total, c.kind);
        desk->putItog(-1);
        pay(c.pays);
        desk->ozcOtkr();
        EXPECT_EQ(shownKind(), c.window);
        if (c.window == 0) {
            EXPECT_TRUE(dp.wids.isEmpty()) << "nothing on the display either";
            continue;
        }
        EXPECT_EQ(shownLines(), c.lines);
        ASSERT_EQ(dp.wids.size(), 1);
        EXPECT_EQ(dp.wids.at(0).kind, c.window);
        QStringList captions;
        for (int i = 0; i < c.lines.size(); i += 2)
            captions << c.lines.at(i);
        while (captions.size() < 4)
            captions << QString();
        EXPECT_EQ(dp.wids.at(0).captions, captions);
        EXPECT_EQ(dp.wids.at(0).amounts, c.amounts);
    }
    // Closing the amount windows closes the display's too.
    const int closed = dp.closed;
    desk->wid234Zakr();
    EXPECT_EQ(dp.closed, closed + 1);
}

// A part of another kind, then the cash handed over: the closing window
// takes the place of the payment window, whose rest would read as still to
// pay.
TEST_F(DisplayTest, TheClosingWindowTakesThePlaceOfThePaymentWindow)
{
    ASSERT_NO_FATAL_FAILURE(opt(QStringLiteral("запрос подтверждения при оплате безналичными"), QStringLiteral("-")));
    receipt(100000);
    type(QStringLiteral("300.00 OPL3"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(shownKind(), 3) << "the payment window with the rest";
    type(QStringLiteral("800.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(osn.itogCalls, 1);
    EXPECT_FALSE(desk->win3.widget->isVisible()) << "the payment window is closed";
    EXPECT_EQ(shownKind(), 4);
    EXPECT_EQ(shownLines(),
              (QStringList{"ИТОГО", "1000.00", "БОНУСАМИ", "300.00", "НАЛИЧНЫЕ", "800.00", "СДАЧА", "100.00"}));
}

TEST_F(DisplayTest, PaymentWindowShowsTheBuyerTheTotalAndTheRest)
{
    struct Case {
        const char *name;
        QList<QPair<const char *, int>> pays;
        int window;
        QStringList shown;  // captions of the desk window, the input line last
        QStringList captions;
        QList<int> amounts;
    };
    const QList<Case> cases{
        {"cash part", {{"NAL", 60000}}, 3, {"НАЛИЧНЫЕ", "ОСТАТОК", "ПОЛУЧЕНО"},
         {"ИТОГО", "НАЛИЧНЫЕ", "ОСТАТОК", ""}, {100000, 60000, 40000, 0}},
        {"card part", {{"OPL2", 30000}}, 3, {"КАРТОЙ", "ОСТАТОК", "ПОЛУЧЕНО"}, {"ИТОГО", "КАРТОЙ", "ОСТАТОК", ""},
         {100000, 30000, 70000, 0}},
        {"card and cash", {{"OPL2", 30000}, {"NAL", 20000}}, 4, {"КАРТОЙ", "НАЛИЧНЫЕ", "ОСТАТОК", "ПОЛУЧЕНО"},
         {"ИТОГО", "КАРТОЙ", "НАЛИЧНЫЕ", "ОСТАТОК"}, {100000, 30000, 20000, 50000}},
        {"two cards", {{"OPL2", 30000}, {"OPL3", 20000}}, 4, {"КАРТОЙ", "БОНУСАМИ", "ОСТАТОК", "ПОЛУЧЕНО"},
         {"ИТОГО", "КАРТОЙ", "БОНУСАМИ", "ОСТАТОК"}, {100000, 30000, 20000, 50000}},
        {"three payment kinds", {{"OPL2", 30000}, {"OPL3", 20000}, {"NAL", 10000}}, 0, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        partPaid(c.pays);
        const int closed = dp.closed;
        desk->ndoOtkr();
        EXPECT_EQ(dp.closed, closed + 1) << "the earlier window is closed first";
        EXPECT_EQ(shownKind(), c.window);
        if (c.window == 0) {
            EXPECT_TRUE(dp.wids.isEmpty());
            continue;
        }
        QStringList captions;
        const QStringList lines = shownLines();
        for (int i = 0; i < lines.size(); i += 2)
            captions << lines.at(i);
        EXPECT_EQ(captions, c.shown);
        ASSERT_EQ(dp.wids.size(), 1);
        EXPECT_EQ(dp.wids.at(0).kind, c.window);
        EXPECT_EQ(dp.wids.at(0).captions, c.captions);
        EXPECT_EQ(dp.wids.at(0).amounts, c.amounts);
    }
}

TEST_F(DisplayTest, PaymentWindowShowsEveryPaymentTheRestLeavesOut)
{
    // Kind 3 is not among the card kinds here: it is paid all the same, so
    // the window shows it beside the others, and the lines add up to the
    // rest the next payment key takes.
    nt.beznalOpl = QList<int>{2};
    struct Case {
        const char *name;
        QList<QPair<const char *, int>> pays;
        QStringList shown;
        const char *rest;  // what the window shows left to pay
        QList<int> amounts;
    };
    const QList<Case> cases{
        {"kind 3 and cash", {{"OPL3", 20000}, {"NAL", 20000}}, {"БОНУСАМИ", "НАЛИЧНЫЕ", "ОСТАТОК", "ПОЛУЧЕНО"}, "600.00",
         {100000, 20000, 20000, 60000}},
        {"card and kind 3", {{"OPL2", 30000}, {"OPL3", 20000}}, {"КАРТОЙ", "БОНУСАМИ", "ОСТАТОК", "ПОЛУЧЕНО"}, "500.00",
         {100000, 30000, 20000, 50000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        partPaid(c.pays);
        desk->ndoOtkr();
        ASSERT_EQ(shownKind(), 4);
        const QStringList lines = shownLines();
        QStringList captions;
        for (int i = 0; i < lines.size(); i += 2)
            captions << lines.at(i);
        EXPECT_EQ(captions, c.shown);
        EXPECT_EQ(lines.at(5), QString::fromLatin1(c.rest));
        EXPECT_EQ(100000 - desk->summaOplat(), c.amounts.at(3));
        ASSERT_EQ(dp.wids.size(), 1);
        EXPECT_EQ(dp.wids.at(0).amounts, c.amounts);
    }
}

TEST_F(DisplayTest, ReturnPaymentWindowAfterACardPart)
{
    receipt(100000, 1);
    desk->putItog(-1);
    payment("OPL2", 30000);
    desk->vzvNdoOtkr();
    EXPECT_EQ(shownKind(), 3);
    EXPECT_EQ(shownLines(), (QStringList{"ИТОГО", "1000.00", "КАРТОЙ: ВОЗВРАТ", "300.00", "ОСТАТОК:", "700.00"}));
    ASSERT_EQ(dp.wids.size(), 1);
    EXPECT_EQ(dp.wids.at(0).amounts, (QList<int>{100000, 30000, 70000, 0}));
    // The rest goes out in cash with the total key.
    type(QStringLiteral("ITOG"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 1);
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("NAL")), (QList<QPair<int, int>>{{70000, 0}}));
}

TEST_F(DisplayTest, TheLineUnderTheCursorGoesToTheDisplay)
{
    receipt(12500);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 3000)), 0);
    desk->pjcc->outCurChek(-1);
    desk->slCurChekHome();
    ASSERT_FALSE(dp.posNums.isEmpty());
    const int n = dp.posNums.last();
    EXPECT_EQ(n, desk->pjcc->getCurRecNum(0));
    EXPECT_EQ(dp.posRecs.last(), desk->pjcc->getRec(n));
    EXPECT_EQ(dp.posCheks.last(), desk->pjcc);
    desk->slCurChekEnd();
    EXPECT_EQ(dp.posNums.last(), desk->pjcc->getCurRecNum(1));
}
