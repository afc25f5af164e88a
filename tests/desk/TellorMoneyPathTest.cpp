// The money of combined paths on the software register, keyed as the
// cashier keys them: cash in parts, the cash rounding of both variants,
// returns by receipt of every payment kind, in parts and again. The
// screen, the tape, the shift journal and the register are read side by
// side against sums worked out by hand.

#include "SimSaleDeskTest.h"

#include "../journal/JrnFileKinds.h"
#include "support/CutDisk.h"
#include "support/FailingFs.h"

#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "admin/win/RptList.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/JrnSmen.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

class TellorMoneyPathTest : public z7test::SimSaleDeskTest
{
protected:
    void SetUp() override
    {
        SimSaleDeskTest::SetUp();
        // A third goods item the scanner finds: a loaf at 45.00.
        goodsC = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000031")},
                          {QStringLiteral("код"), QStringLiteral("300")},
                          {QStringLiteral("название"), QStringLiteral("Батон")},
                          {QStringLiteral("цена"), QStringLiteral("45.00")},
                          {QStringLiteral("отдел"), QStringLiteral("1")},
                          {QStringLiteral("налог"), QStringLiteral("1")}});
        const int len = m.sprav.tovDsr->recLen;
        ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA.left(len) + goodsB.left(len) + goodsC.left(len)));
    }
    // Goods under a rouble: matches at 0.60, code 500.
    QByteArray matchesGoods()
    {
        return m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000055")},
                        {QStringLiteral("код"), QStringLiteral("500")},
                        {QStringLiteral("название"), QStringLiteral("Спички")},
                        {QStringLiteral("цена"), QStringLiteral("0.60")},
                        {QStringLiteral("отдел"), QStringLiteral("1")},
                        {QStringLiteral("налог"), QStringLiteral("1")}});
    }
    // Cash rounded down to whole roubles, registered in the variant named.
    void rounding(const char *variant)
    {
        nt.itogZnakOkr = 2;
        nt.itogTipOkr = 2;
        ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                                     QString::fromUtf8(variant)));
    }
    // One printed line of the tape: the caption and "=amount" at the right
    // of the line's width (a bold line is half as wide); a discount line
    // has no "=".
    static QString tapeLine(const QString &caption, const QString &amount, int width = 32, bool eq = true)
    {
        const QString v = (eq ? QStringLiteral("=") : QString()) + amount;
        return caption + QString(qMax(1, width - int(caption.size() + v.size())), QLatin1Char(' ')) + v;
    }
    static QString money(qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); }
    QString tape() const { return z7test::readText(fr.tapePath()); }
    void expectOnTape(const QStringList &lines)
    {
        const QString t = tape();
        for (const QString &l : lines)
            EXPECT_TRUE(t.contains(QLatin1Char('|') + l + QLatin1Char('|')))
                << "no line \"" << l.toStdString() << "\" on the tape:\n" << t.toStdString();
    }
    // What the closing window the desk shows reads: each line's caption and
    // amount, " / " between the lines.
    std::string shownWindow() const
    {
        const struct {
            const Widget &win;
            const Tellor::ValWin &v;
            int rows;
        } wins[] = {{desk->win2, desk->w2, 2}, {desk->win21, desk->w21, 2}, {desk->win3, desk->w3, 3},
                    {desk->win4, desk->w4, 4}};
        for (const auto &x : wins) {
            if (!x.win.widget || !x.win.widget->isVisible())
                continue;
            QStringList lines;
            for (int i = 0; i < x.rows; ++i) {
                const QLabel *l = i < x.rows - 1 ? x.v.w[i] : nullptr;
                lines << (x.v.lb[i] ? x.v.lb[i]->text() : QString()) + QLatin1Char(' ')
                             + (l ? l->text() : x.v.edit ? x.v.edit->text() : QString());
            }
            return lines.join(QStringLiteral(" / ")).toStdString();
        }
        return "(no closing window)";
    }
    // The shift journal's totals of the main register, read anew.
    void journalTotals()
    {
        ASSERT_EQ(js.itgReport(ParaZI(0, 0), true), 0);
    }
    // The journal's receipts: the totals of the ITOG records and the cash
    // of the NAL records (received less change), each signed by its kind.
    QPair<qint64, qint64> journalReceipts()
    {
        qint64 total = 0, cash = 0;
        int sign = 1;
        for (QByteArray x : journalRecs()) {
            const QString k = kind(x);
            if (k == QLatin1String("CHEKNACH")) {
                // Sales and their returns; a cash in or out is no receipt.
                const int type = TabDsr::intFromRec(&x, j().kiChekType);
                sign = type == 3 ? -1 : type == 2 ? 1 : 0;
            }
            else if (k == QLatin1String("ITOG"))
                total += sign * TabDsr::int64FromRec(&x, j().s1Summa);
            else if (k == QLatin1String("NAL"))
                cash += sign * (TabDsr::int64FromRec(&x, j().s2Summa) - TabDsr::int64FromRec(&x, j().s2Summa2));
        }
        return qMakePair(total, cash);
    }
    // The reconciliation of a cashier's sign-in agrees.
    void reconciles()
    {
        EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 1) << err().toStdString();
        EXPECT_FALSE(desk->totalsMismatch);
        clearError();
    }

    // The number of the last sale in the shift journal.
    int lastSale()
    {
        int nom = -1;
        for (QByteArray x : journalRecs(QStringLiteral("CHEKNACH")))
            if (TabDsr::intFromRec(&x, j().kiChekType) == 2)
                nom = TabDsr::intFromRec(&x, j().kiChekNom);
        return nom;
    }
    // The sums of the payment records of the last receipt in the journal
    // (a sale's, a return's or a deferred cash receipt's): cash (received less change) and the kinds 2 to 4.
    QList<qint64> lastPayments()
    {
        QList<qint64> p{0, 0, 0, 0};
        for (QByteArray x : journalRecs()) {
            const QString k = kind(x);
            if (k == QLatin1String("CHEKNACH") || k == QLatin1String("SUPNALNACH"))
                p = QList<qint64>{0, 0, 0, 0};
            else if (k == QLatin1String("NAL"))
                p[0] += TabDsr::int64FromRec(&x, j().s2Summa) - TabDsr::int64FromRec(&x, j().s2Summa2);
            else if (k.startsWith(QLatin1String("OPL")) && k.size() == 4 && k.at(3) >= QLatin1Char('2')
                     && k.at(3) <= QLatin1Char('4'))
                p[k.at(3).digitValue() - 1] = TabDsr::int64FromRec(&x, j().s1Summa);
        }
        return p;
    }
    // The records of the last receipt in the journal of a kind, by amount
    // (a deferred cash receipt is a receipt of its own).
    QList<qint64> lastOf(const QString &k)
    {
        QList<qint64> r;
        for (QByteArray x : journalRecs()) {
            const QString o = kind(x);
            if (o == QLatin1String("CHEKNACH") || o == QLatin1String("SUPNALNACH"))
                r.clear();
            else if (o == k)
                r << TabDsr::int64FromRec(&x, k == QLatin1String("NAL")      ? j().s2Summa
                                              : k == QLatin1String("PSROPL") ? j().psrSumma
                                                                             : j().s1Summa);
        }
        return r;
    }
    // The return by receipt of the whole sale, paid as the view splits it.
    void returnWhole(int nom)
    {
        type(QString::number(nom) + QStringLiteral(" VOZVRAT"));
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
        type(QStringLiteral("ITOG"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_FALSE(desk->vcMode);
        type(QStringLiteral("ITOG"));
    }
    // The return view's cursor on the source line of the price, as the
    // cashier puts it there.
    void pickLine(qint64 cena)
    {
        for (int row = 0; row < desk->pvcjcc->getCntRow(); ++row) {
            QByteArray x = desk->pvcjcc->getRec(desk->pvcjcc->getCurRecNum(row));
            if (kind(x) == QLatin1String("TOV") && TabDsr::int64FromRec(&x, j().jtCena) == cena) {
                desk->slVcCurChek(row, 0);
                return;
            }
        }
        FAIL() << "no line at " << cena;
    }
    // A return by receipt of lines of it: (price, pieces) each, then paid.
    void returnLines(int nom, const QList<QPair<qint64, int>> &parts)
    {
        type(QString::number(nom) + QStringLiteral(" VOZVRAT"));
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
        for (const auto &p : parts) {
            ASSERT_NO_FATAL_FAILURE(pickLine(p.first));
            type(QString::number(p.second) + QStringLiteral(" UMNOG VOZVRAT"));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        }
        type(QStringLiteral("SBROS"));
        ASSERT_FALSE(desk->vcMode);
        type(QStringLiteral("ITOG"));
    }
    // A sale of the milk paid by the keys (a settlement key after them when
    // given), then the view of its return by receipt; the sale's number.
    void milkSoldThenItsReturnView(const char *pay, const char *settle, int *sale)
    {
        scan("4600000000017");
        type(QString::fromLatin1(pay));
        if (settle && *settle) {
            EXPECT_EQ(desk->koHandle(QString::fromLatin1(settle)), 0);
        }
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        *sale = lastSale();
        desk->koCancel(QStringLiteral("test"));
        type(QString::number(*sale) + QStringLiteral(" VOZVRAT"));
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
    }
    // The last return registered once since `before`, refunding the cash
    // and the kinds 2 to 4 of `refund` out of the drawer and by kind 2; the
    // sign-in agrees; the desk at rest again.
    void refundedOnce(const FrSimRegs &before, const QList<qint64> &refund)
    {
        EXPECT_EQ(lastPayments(), refund);
        EXPECT_EQ(fr.r.kolvprd - before.kolvprd, 1);
        EXPECT_EQ(fr.r.sumvprdnal - before.sumvprdnal, refund[0]);
        EXPECT_EQ(fr.r.sumvprdopl2 - before.sumvprdopl2, refund[1]);
        EXPECT_EQ(before.sumkasnal - fr.r.sumkasnal, refund[0]) << "the drawer";
        reconciles();
        desk->koCancel(QStringLiteral("test"));
    }
    // A sale of the goods scanned, paid in cash; its number.
    void sellInCash(const QList<QByteArray> &codes, int *nom)
    {
        for (const QByteArray &code : codes)
            scan(code);
        type(QStringLiteral("ITOG"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        *nom = lastSale();
        desk->koCancel(QStringLiteral("test"));
    }
    // A sale of 92.50, 50.00 in cash and 42.50 by card; its number.
    void sellMixed(int *nom)
    {
        scan("4600000000017");
        scan("4600000000024");
        type(QStringLiteral("50 ITOG OPL2"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        *nom = lastSale();
    }
    // Cash put into the drawer, so that a refund in cash would find it.
    void cashIn(const char *amount)
    {
        type(QString::fromLatin1(amount) + QStringLiteral(" VNES"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->koCancel(QStringLiteral("test"));
    }

    // The start over the folder: the register (unless, a device of its own,
    // it kept its state), the journal, what was left in registration settled
    // as the opening settles it (a cash in or out, then the receipt of the
    // main register); journalled runs between the journal's start and the
    // desk's opening.
    void startAgain(bool registerAnew = true, const std::function<void()> &journalled = nullptr)
    {
        TypeDopOborudFrParam p;
        p.isMain = true;
        if (registerAnew) {
            ASSERT_EQ(fr.init(p), 0);
        }
        ASSERT_TRUE(js.init());
        if (journalled) {
            ASSERT_NO_FATAL_FAILURE(journalled());
        }
        lastFrStat = fr.stat(QStringLiteral("test"));
        desk->pjcc->clear();
        desk->chekStat = 0;
        clearError();
        desk->regBackAtOpening();
    }

    // A first receipt, paid in cash: it opens the shift's journal and puts
    // cash in the drawer.
    void firstReceipt()
    {
        scan("4600000000024");
        type(QStringLiteral("ITOG"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        desk->koCancel(QStringLiteral("test"));
    }
    // The power goes, and the desk's memory with it; the disk stays. The till
    // starts again over the folder (startAgain), the open receipt back as the
    // opening brings it, or read from its file alone, as a start that only
    // loads it does.
    void powerCut(bool opening, bool registerAnew = true)
    {
        ASSERT_NO_FATAL_FAILURE(makeDesk());
        ASSERT_NO_FATAL_FAILURE(startAgain(registerAnew));
        if (opening) {
            desk->otkrChekBack();
            return;
        }
        ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
        desk->chekStat = 1;
        desk->chekType = desk->chekTip = desk->pjcc->chekType;
    }

    // Milk and bread scanned into a receipt of 92.50 over a journal longer
    // than any file of one receipt, its text copies made anew: a disk of
    // the journal's size and a byte takes those and refuses only the
    // journal's next receipt. The journal's path.
    QString beforeAFullJournalDisk()
    {
        for (int i = 0; i < 3; ++i) {
            type(QStringLiteral("200 TOVAR ITOG"));
            Z7_STEP_OR(desk->pjcc->getRecCount() == 0, QString());
            desk->koCancel(QStringLiteral("test"));
        }
        const QString journal = work.path() + QStringLiteral("/dat/pkm.jrn");
        Z7_STEP_OR(QFile::exists(journal), QString());
        for (const QString &f : {QStringLiteral("/dat/pkm.jrn.log"), QStringLiteral("/dat/pkm.jrn.txt")})
            Z7_STEP_OR(QFile::remove(work.path() + f), QString());
        QFile::remove(fr.tapePath());
        scan("4600000000017");
        scan("4600000000024");
        return journal;
    }

    QByteArray goodsC;
};

// Cash handed over in parts is all received: the last part takes the
// change, and the screen, the tape, the journal and the register count
// every part. Cash and a card in parts stay as they were.
TEST_F(TellorMoneyPathTest, CashInPartsCountsEveryPart)
{
    struct Case {
        const char *name, *goods, *pay;
        int total, nal, opl2, received, change;
        const char *shownTotal;
    };
    const Case cases[] = {
        {"45.00 as 20 + 30", "4600000000031", "20 ITOG 30 ITOG", 4500, 4500, 0, 5000, 500, "45.00"},
        {"92.50 as 50 + 50", "4600000000017 4600000000024", "50 ITOG 50 ITOG", 9250, 9250, 0, 10000, 750, "92.50"},
        {"45.00 as 20 + 20 + 5", "4600000000031", "20 ITOG 20 ITOG 5 ITOG", 4500, 4500, 0, 4500, 0, "45.00"},
        {"92.50 as cash 50, card the rest", "4600000000017 4600000000024", "50 ITOG OPL2", 9250, 5000, 4250, 5000,
         0, "92.50"},
    };
    qint64 total = 0, cash = 0, card = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fr.tapePath());
        const FrSimRegs before = fr.r;
        for (const QString &code : QString::fromLatin1(c.goods).split(QLatin1Char(' ')))
            scan(code.toLatin1());
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        total += c.total;
        cash += c.nal;
        card += c.opl2;
        // The screen and the tape.
        if (c.opl2 == 0) {
            EXPECT_EQ(shownWindow(), (QStringLiteral("ИТОГО ") + QString::fromLatin1(c.shownTotal)
                                      + QStringLiteral(" / НАЛИЧНЫЕ ") + money(c.received) + QStringLiteral(" / СДАЧА ")
                                      + money(c.change))
                                         .toStdString());
        }
        QStringList lines{tapeLine(QStringLiteral("ИТОГ"), c.shownTotal, 16),
                          tapeLine(QStringLiteral("НАЛИЧНЫМИ"), money(c.nal)),
                          tapeLine(QStringLiteral("ПОЛУЧЕНО"), money(c.received))};
        if (c.opl2)
            lines << tapeLine(QStringLiteral("БЕЗНАЛИЧНЫМИ"), money(c.opl2));
        if (c.change)
            lines << tapeLine(QStringLiteral("СДАЧА"), money(c.change));
        expectOnTape(lines);
        // The register.
        EXPECT_EQ(fr.r.sumprd - before.sumprd, c.total);
        EXPECT_EQ(fr.r.sumprdnal - before.sumprdnal, c.nal);
        EXPECT_EQ(fr.r.sumnal - before.sumnal, c.nal);
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, c.nal);
        EXPECT_EQ(fr.r.sumopl2 - before.sumopl2, c.opl2);
        desk->koCancel(QStringLiteral("test"));
    }
    // The journal: its receipts and its shift totals, as the register.
    const QPair<qint64, qint64> j = journalReceipts();
    EXPECT_EQ(j.first, total);
    EXPECT_EQ(j.second, cash);
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.itgPrd.total, total);
    EXPECT_EQ(js.itgPrd.nal, cash);
    EXPECT_EQ(js.itgPrd.opl2, card);
    EXPECT_EQ(fr.r.sumnal, cash);
    reconciles();
}

// A sale is refunded by the kind that paid it, kind 3 as well as 2 and 4,
// and a mixed one by its cash and its kind: no cash leaves the drawer for a
// sale that brought none.
TEST_F(TellorMoneyPathTest, AReturnByReceiptRefundsByTheKindThatPaid)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    struct Case {
        const char *name, *pay;
        qint64 nal, opl2, opl3, opl4;
    };
    const Case cases[] = {
        {"kind 2", "OPL2", 0, 9250, 0, 0},
        {"kind 3", "OPL3", 0, 0, 9250, 0},
        {"kind 4", "OPL4", 0, 0, 0, 9250},
        {"cash and kind 3", "50 ITOG OPL3", 5000, 0, 4250, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scan("4600000000017");
        scan("4600000000024");
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "sold";
        ASSERT_EQ(lastPayments(), (QList<qint64>{c.nal, c.opl2, c.opl3, c.opl4}));
        const FrSimRegs before = fr.r;
        ASSERT_NO_FATAL_FAILURE(returnWhole(lastSale()));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "returned";
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.nal, c.opl2, c.opl3, c.opl4}));
        EXPECT_EQ(fr.r.sumvprd - before.sumvprd, 9250);
        EXPECT_EQ(fr.r.sumvprdnal - before.sumvprdnal, c.nal);
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, -c.nal) << "the drawer";
        EXPECT_EQ(fr.r.sumvprdopl2 - before.sumvprdopl2, c.opl2);
        EXPECT_EQ(fr.r.sumvprdopl3 - before.sumvprdopl3, c.opl3);
        EXPECT_EQ(fr.r.sumvprdopl4 - before.sumvprdopl4, c.opl4);
        desk->koCancel(QStringLiteral("test"));
    }
    EXPECT_EQ(fr.r.sumkasnal, 50000);
    reconciles();
}

// A first part paid by kind 3 or 4 with its amount is paid: the payment
// window shows the rest without it, and the rest in cash (exact, handed
// over, in two parts) leaves the part out, in a sale and in a return alike,
// as it leaves out a first part in cash. The journal, the tape and the
// register take the same cash. A card after the part is a second non-cash
// payment, refused as after a card part; the rest is then paid in cash.
TEST_F(TellorMoneyPathTest, AFirstPartByKind3Or4IsLeftOutOfTheRest)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    struct Case {
        const char *name;
        bool vozvrat;
        const char *part, *rest;
        const char *refused;  // what the rest's keys are refused with, then paid in cash
        qint64 paid;  // by the first part
        qint64 nal, received, change, opl2, opl3, opl4;
    };
    // One bread at 30.00.
    const Case cases[] = {
        {"kind 3, the rest in cash", false, "0.01 OPL3", "ITOG", nullptr, 1, 2999, 2999, 0, 0, 1, 0},
        {"kind 4, the rest in cash", false, "0.01 OPL4", "ITOG", nullptr, 1, 2999, 2999, 0, 0, 0, 1},
        {"kind 3, 50.00 handed over", false, "10 OPL3", "50 ITOG", nullptr, 1000, 2000, 5000, 3000, 0, 1000, 0},
        {"kind 4, the rest in two parts", false, "0.01 OPL4", "10 ITOG 20 ITOG", nullptr, 1, 2999, 3000, 1, 0, 0, 1},
        {"kind 3, then a card", false, "0.01 OPL3", "OPL2", "Закрытие чека. / Безналичная оплата уже есть", 1, 2999,
         2999, 0, 0, 1, 0},
        {"kind 3, the rest typed as the key pays it", false, "0.01 OPL3", "29.99 ITOG", nullptr, 1, 2999, 2999, 0, 0, 1, 0},
        {"a return, kind 3 then cash", true, "0.01 OPL3", "ITOG", nullptr, 1, 2999, 2999, 0, 0, 1, 0},
        {"a return, kind 4 then cash", true, "12.50 OPL4", "ITOG", nullptr, 1250, 1750, 1750, 0, 0, 0, 1250},
        {"a return, cash in two parts", true, "10 ITOG", "ITOG", nullptr, 1000, 3000, 3000, 0, 0, 0, 0},
    };
    qint64 sold = 0, soldNal = 0, back = 0, backNal = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fr.tapePath());
        const FrSimRegs before = fr.r;
        if (c.vozvrat) {
            type(QStringLiteral("VOZVRAT"));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        }
        scan("4600000000024");
        type(QString::fromLatin1(c.part));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "closed by its first part";
        EXPECT_EQ(desk->pjcc->itog - desk->summaOplat(), 3000 - c.paid);
        EXPECT_NE(shownWindow().find(money(3000 - c.paid).toStdString()), std::string::npos)
            << "the rest shown: " << shownWindow();
        type(QString::fromLatin1(c.rest));
        if (c.refused) {
            EXPECT_EQ(err(), QString::fromUtf8(c.refused));
            clearError();
            // The key shows the rest again first, then pays it.
            type(QStringLiteral("ITOG"));
            EXPECT_NE(shownWindow().find(money(3000 - c.paid).toStdString()), std::string::npos)
                << "the rest shown: " << shownWindow();
            type(QStringLiteral("ITOG"));
        }
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        // The journal.
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.nal, c.opl2, c.opl3, c.opl4}));
        // The tape.
        if (c.nal) {
            QStringList lines{tapeLine(QStringLiteral("НАЛИЧНЫМИ"), money(c.nal))};
            if (!c.vozvrat)
                lines << tapeLine(QStringLiteral("ПОЛУЧЕНО"), money(c.received));
            if (c.change)
                lines << tapeLine(QStringLiteral("СДАЧА"), money(c.change));
            expectOnTape(lines);
        }
        EXPECT_EQ(tape().contains(QStringLiteral("СДАЧА")), c.change != 0);
        // The register.
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, (c.vozvrat ? -1 : 1) * c.nal) << "the drawer";
        using Reg = qint64 FrSimRegs::*;
        const Reg prd[] = {&FrSimRegs::sumprd, &FrSimRegs::sumprdnal, &FrSimRegs::sumprdopl2, &FrSimRegs::sumprdopl3,
                           &FrSimRegs::sumprdopl4};
        const Reg vprd[] = {&FrSimRegs::sumvprd, &FrSimRegs::sumvprdnal, &FrSimRegs::sumvprdopl2,
                            &FrSimRegs::sumvprdopl3, &FrSimRegs::sumvprdopl4};
        const qint64 want[] = {3000, c.nal, c.opl2, c.opl3, c.opl4};
        for (int i = 0; i < 5; ++i) {
            const Reg r = c.vozvrat ? vprd[i] : prd[i];
            EXPECT_EQ(fr.r.*r - before.*r, want[i]) << "the register's sum " << i;
        }
        (c.vozvrat ? back : sold) += 3000;
        (c.vozvrat ? backNal : soldNal) += c.nal;
        desk->koCancel(QStringLiteral("test"));
    }
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.itgPrd.total, sold);
    EXPECT_EQ(js.itgPrd.nal, soldNal);
    EXPECT_EQ(js.itgVprd.total, back);
    EXPECT_EQ(js.itgVprd.nal, backNal);
    EXPECT_EQ(fr.r.sumkasnal, 50000 + soldNal - backNal);
    reconciles();
}

// What earlier returns by a receipt took back counts: the rest of a line
// and of the receipt can be returned, never more; the refunds by cash and
// by card add up to what the sale was paid by each.
TEST_F(TellorMoneyPathTest, AReceiptIsNotReturnedTwice)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    int mixed = -1;
    ASSERT_NO_FATAL_FAILURE(sellMixed(&mixed));
    // Three loaves, 135.00 in cash.
    type(QStringLiteral("3 UMNOG 300 TOVAR ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const int loaves = lastSale();
    const FrSimRegs start = fr.r;

    // The bread of the mixed sale: 30.00 of 92.50, split as the sale was
    // paid (30.00 x 50.00 / 92.50 = 16.22 in cash, the rest by card).
    ASSERT_NO_FATAL_FAILURE(returnLines(mixed, {{3000, 1}}));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{1622, 1378, 0, 0}));
    // The whole receipt once more: only the milk is left, and it takes the
    // rest of each kind (50.00 - 16.22 and 42.50 - 13.78).
    ASSERT_NO_FATAL_FAILURE(returnWhole(mixed));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{3378, 2872, 0, 0}));
    // And again: nothing is left of it.
    clearError();
    type(QString::number(mixed) + QStringLiteral(" VOZVRAT"));
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Товары этого чека уже возвращены.");
    EXPECT_FALSE(desk->vcMode);
    desk->koCancel(QStringLiteral("test"));

    // One loaf, then three (more than are left), then the rest of the line,
    // then nothing.
    ASSERT_NO_FATAL_FAILURE(returnLines(loaves, {{4500, 1}}));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{4500, 0, 0, 0}));
    type(QString::number(loaves) + QStringLiteral(" VOZVRAT"));
    ASSERT_TRUE(desk->vcMode);
    ASSERT_NO_FATAL_FAILURE(pickLine(4500));
    type(QStringLiteral("3 UMNOG VOZVRAT"));
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / В чеке нет такого количества.");
    clearError();
    type(QStringLiteral("VOZVRAT"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    type(QStringLiteral("VOZVRAT"));
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / В чеке нет такого количества.") << "the line is all back";
    clearError();
    type(QStringLiteral("SBROS"));
    ASSERT_FALSE(desk->vcMode);
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{9000, 0, 0, 0}));
    type(QString::number(loaves) + QStringLiteral(" VOZVRAT"));
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Товары этого чека уже возвращены.");
    desk->koCancel(QStringLiteral("test"));

    // The register refunded each sale once, by the kinds that paid it.
    EXPECT_EQ(fr.r.sumvprd - start.sumvprd, 9250 + 13500);
    EXPECT_EQ(fr.r.sumvprdnal - start.sumvprdnal, 5000 + 13500);
    EXPECT_EQ(fr.r.sumvprdopl2 - start.sumvprdopl2, 4250);
    EXPECT_EQ(fr.r.kolvprd - start.kolvprd, 4);
    EXPECT_EQ(fr.r.sumkasnal, 50000 + 5000 + 13500 - 5000 - 13500);
    reconciles();
}

// A return from the receipt viewer counts the earlier returns by the
// receipt as a return by its number does: a sale returned in part gives back
// only the rest, by the kinds that paid it, and then nothing.
TEST_F(TellorMoneyPathTest, TheReceiptViewerReturnsOnlyWhatEarlierReturnsLeft)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    int mixed = -1;
    ASSERT_NO_FATAL_FAILURE(sellMixed(&mixed));
    const FrSimRegs start = fr.r;
    ASSERT_NO_FATAL_FAILURE(returnLines(mixed, {{3000, 1}}));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{1622, 1378, 0, 0}));
    const auto viewed = [&]() {
        ASSERT_EQ(js.getChek(mixed, 2, true), 0);
        ASSERT_NE(js.workChek, nullptr);
        desk->slRegChekOpr(js.workChek->getChek(), QStringLiteral("prosm"));
        desk->koRegChekOpr();
        ASSERT_EQ(desk->kasRegim, 4) << err().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(viewed());
    ASSERT_EQ(desk->koPrChRegVzvChek(), 0) << err().toStdString();
    ASSERT_TRUE(desk->vcMode);
    type(QStringLiteral("ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_FALSE(desk->vcMode);
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{3378, 2872, 0, 0})) << "the milk, by the rest of each kind";
    desk->koCancel(QStringLiteral("test"));
    clearError();
    ASSERT_NO_FATAL_FAILURE(viewed());
    EXPECT_EQ(desk->koPrChRegVzvChek(), 1);
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Товары этого чека уже возвращены.");
    EXPECT_FALSE(desk->vcMode);
    desk->koCancel(QStringLiteral("test"));
    EXPECT_EQ(fr.r.sumvprd - start.sumvprd, 9250);
    EXPECT_EQ(fr.r.sumvprdnal - start.sumvprdnal, 5000);
    EXPECT_EQ(fr.r.sumvprdopl2 - start.sumvprdopl2, 4250);
    reconciles();
}

// A sale rounded to whole roubles and returned piece by piece gives back
// what was paid: the rounding is carried to the sale's lines and a return
// by receipt is not rounded again.
TEST_F(TellorMoneyPathTest, ARoundedSaleReturnedInPiecesGivesBackWhatWasPaid)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    // Three milks, 187.50: paid 187.00, the register rounds 0.50 off.
    type(QStringLiteral("3 UMNOG 100 TOVAR ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{18700, 0, 0, 0}));
    const int sale = lastSale();
    const FrSimRegs start = fr.r;
    // 187.00 x 1/3 = 62.33, twice; the last piece takes what is left.
    for (const qint64 refund : {6233, 6233, 6234}) {
        SCOPED_TRACE(refund);
        QFile::remove(fr.tapePath());
        ASSERT_NO_FATAL_FAILURE(returnLines(sale, {{6250, 1}}));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        EXPECT_EQ(lastPayments(), (QList<qint64>{refund, 0, 0, 0}));
        EXPECT_EQ(shownWindow(),
                  (QStringLiteral("ИТОГО ") + money(refund) + QStringLiteral(" / НАЛИЧНЫЕ: К ВЫДАЧЕ ") + money(refund))
                      .toStdString());
        expectOnTape({tapeLine(QStringLiteral("ИТОГ"), money(refund), 16),
                      tapeLine(QStringLiteral("НАЛИЧНЫМИ"), money(refund))});
    }
    EXPECT_EQ(fr.r.sumvprd - start.sumvprd, 18700);
    EXPECT_EQ(fr.r.sumkasnal, start.sumkasnal - 18700);
    EXPECT_EQ(journalReceipts().first, 0) << "sold and returned";
    reconciles();
}

// A sale paid a kopeck in cash and the rest by card, returned by receipt
// under the cash rounding, the power cut with the return's lines chosen: the
// desk started again refunds the kopeck in cash and the card what it paid,
// as it does without the cut, not the kopeck by the card too.
TEST_F(TellorMoneyPathTest, AReturnBackAfterACutRefundsTheCardNoMoreThanItPaid)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    scan("4600000000017");
    type(QStringLiteral("0.01 ITOG OPL2"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    ASSERT_EQ(lastPayments(), (QList<qint64>{1, 6249, 0, 0}));
    const int sale = lastSale();
    desk->koCancel(QStringLiteral("test"));
    type(QString::number(sale) + QStringLiteral(" VOZVRAT ITOG"));
    ASSERT_FALSE(desk->vcMode) << err().toStdString();
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    // The start after the cut: the desk anew, the open receipt from the disk.
    ASSERT_NO_FATAL_FAILURE(makeDesk());
    ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    desk->chekStat = 1;
    desk->chekType = desk->chekTip = desk->pjcc->chekType;
    const FrSimRegs before = fr.r;
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{1, 6249, 0, 0}));
    EXPECT_EQ(fr.r.sumvprd - before.sumvprd, 6250);
    EXPECT_EQ(fr.r.sumvprdopl2 - before.sumvprdopl2, 6249);
    EXPECT_EQ(before.sumkasnal - fr.r.sumkasnal, 1);
    reconciles();
}

// A sale rounded under the first variant and returned in parts, with the
// setting changed between the parts, gives back what was paid: its
// rounding stays on the lines it was taken from, the milk, not spread over
// the loaves by the variant in force at the second return.
TEST_F(TellorMoneyPathTest, ARoundedSaleReturnedInPartsAcrossAChangeOfTheVariantGivesBackWhatWasPaid)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    // Milk 62.50 and two loaves 90.00: 152.50, paid 152.00.
    type(QStringLiteral("100 TOVAR 2 UMNOG 300 TOVAR ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    ASSERT_EQ(lastPayments(), (QList<qint64>{15200, 0, 0, 0}));
    const int sale = lastSale();
    const FrSimRegs start = fr.r;
    ASSERT_NO_FATAL_FAILURE(returnLines(sale, {{6250, 1}}));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{6200, 0, 0, 0}));
    for (const char *variant : {"второй", "первый"}) {
        SCOPED_TRACE(variant);
        ASSERT_NO_FATAL_FAILURE(rounding(variant));
        ASSERT_NO_FATAL_FAILURE(returnLines(sale, {{4500, 1}}));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        EXPECT_EQ(lastPayments(), (QList<qint64>{4500, 0, 0, 0}));
    }
    EXPECT_EQ(fr.r.sumvprd - start.sumvprd, 15200);
    EXPECT_EQ(fr.r.sumkasnal, start.sumkasnal - 15200);
    reconciles();
}

// A sale rounded under the first variant, the power cut as the journal
// gets what the register took, is journalled at the start from the
// register's copy, whose text has no place for how its rounding is spread:
// it keeps the way it was rounded, and a loaf returned after the setting
// changed gives back what it was paid, the rounding staying on the milk.
TEST_F(TellorMoneyPathTest, ARoundedSaleJournalledFromItsCopyAfterACutIsReturnedAsItWasPaid)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    const FrSimRegs before = fr.r;
    // Milk 62.50 and two loaves 90.00: 152.50, paid 152.00.
    type(QStringLiteral("100 TOVAR 2 UMNOG 300 TOVAR"));
    {
        z7test::CutDisk disk(dat(QString()));
        ASSERT_TRUE(disk.ready());
        bool cut = false;
        disk.onChange = [&](int n) {
            if (!cut && fr.r.kolprd != before.kolprd && disk.changes().last().startsWith(QStringLiteral("write pkm.jrn "))) {
                cut = true;
                disk.cutAt(n, z7test::Tear::Before);
            }
        };
        disk.count();
        type(QStringLiteral("ITOG"));
        disk.onChange = nullptr;
        ASSERT_TRUE(cut) << "registered and sent to the journal";
        disk.powerOff();
    }
    clearError();
    ASSERT_NO_FATAL_FAILURE(powerCut(true, false));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    ASSERT_EQ(fr.r.kolprd - before.kolprd, 1);
    ASSERT_EQ(lastPayments(), (QList<qint64>{15200, 0, 0, 0})) << "journalled at the start";
    const int sale = lastSale();
    ASSERT_NO_FATAL_FAILURE(rounding("второй"));
    ASSERT_NO_FATAL_FAILURE(returnLines(sale, {{4500, 1}}));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{4500, 0, 0, 0}));
    reconciles();
}

// The cash rounding under either variant is one record, the receipt's
// NALOKRRM, that lowers the total on the screen, on the tape, in the
// journal and in the register alike: the register rounds a cash receipt
// under the first variant, the desk takes the rounded total under both.
TEST_F(TellorMoneyPathTest, TheCashRoundingIsOneRecordUnderEitherVariant)
{
    struct Case {
        const char *name, *variant, *pay;
        qint64 total, okr, received, change;
    };
    const Case cases[] = {
        {"first, the total in cash", "первый", "ITOG", 9200, 50, 9200, 0},
        {"first, 92.00 taken", "первый", "92 ITOG", 9200, 50, 9200, 0},
        {"first, 100.00 taken", "первый", "100 ITOG", 9200, 50, 10000, 800},
        {"first, 50 + 50", "первый", "50 ITOG 50 ITOG", 9200, 50, 10000, 800},
        // Typed to the total itself, or between it and the rounded total:
        // handed over, the change on the rounded total.
        {"first, 92.50 taken", "первый", "92.50 ITOG", 9200, 50, 9250, 50},
        {"first, 92.30 taken", "первый", "92.30 ITOG", 9200, 50, 9230, 30},
        {"first, 50 + 42.50", "первый", "50 ITOG 42.50 ITOG", 9200, 50, 9250, 50},
        {"second, 92.00 taken", "второй", "92 ITOG", 9200, 50, 9200, 0},
        {"second, 50 + 42", "второй", "50 ITOG 42 ITOG", 9200, 50, 9200, 0},
        {"second, 100.00 taken", "второй", "100 ITOG", 9250, 0, 10000, 750},
        {"second, the total in cash", "второй", "ITOG", 9250, 0, 9250, 0},
    };
    qint64 sold = 0, okr = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(rounding(c.variant));
        QFile::remove(fr.tapePath());
        const FrSimRegs before = fr.r;
        scan("4600000000017");
        scan("4600000000024");
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        sold += c.total;
        okr += c.okr;
        const QString total = money(c.total);
        EXPECT_EQ(shownWindow(), (QStringLiteral("ИТОГО ") + total + QStringLiteral(" / НАЛИЧНЫЕ ") + money(c.received)
                                  + QStringLiteral(" / СДАЧА ") + money(c.change))
                                     .toStdString());
        QStringList lines{tapeLine(QStringLiteral("ИТОГ"), total, 16), tapeLine(QStringLiteral("НАЛИЧНЫМИ"), total),
                          tapeLine(QStringLiteral("ПОЛУЧЕНО"), money(c.received))};
        if (c.okr)
            lines << tapeLine(QStringLiteral("ОКРУГЛЕНИЕ"), money(-c.okr), 32, false);
        if (c.change)
            lines << tapeLine(QStringLiteral("СДАЧА"), money(c.change));
        expectOnTape(lines);
        EXPECT_EQ(tape().contains(QStringLiteral("ОКРУГЛЕНИЕ")), c.okr != 0);
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{c.total});
        EXPECT_EQ(lastOf(QStringLiteral("ITOGFR")), QList<qint64>{c.total});
        EXPECT_EQ(lastOf(QStringLiteral("NALOKRRM")), c.okr ? QList<qint64>{c.okr} : QList<qint64>{});
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.total, 0, 0, 0}));
        EXPECT_EQ(fr.r.sumprd - before.sumprd, c.total);
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, c.total);
        desk->koCancel(QStringLiteral("test"));
    }
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.itgPrd.total, sold);
    EXPECT_EQ(js.itgPrd.nal, sold);
    EXPECT_EQ(js.itgPrd.okr, okr);
    EXPECT_EQ(fr.r.sumnal, sold);
    reconciles();

    // The rounded sale of the second variant comes back line by line as it
    // was paid: the 0.50 goes 0.34 to the milk (50 x 62.50 / 92.50) and the
    // rest to the bread.
    const int sale = [&] {
        int nom = -1, n = 0;
        for (QByteArray x : journalRecs(QStringLiteral("CHEKNACH")))
            if (++n == 8)
                nom = TabDsr::intFromRec(&x, j().kiChekNom);
        return nom;
    }();
    for (const QPair<qint64, qint64> &part : {qMakePair<qint64, qint64>(6250, 6216), qMakePair<qint64, qint64>(3000, 2984)}) {
        SCOPED_TRACE(part.first);
        ASSERT_NO_FATAL_FAILURE(returnLines(sale, {{part.first, 1}}));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        EXPECT_EQ(lastPayments(), (QList<qint64>{part.second, 0, 0, 0}));
    }
    EXPECT_EQ(fr.r.sumvprd, 9200);
    reconciles();
}

// A deferred cash receipt under the cash rounding takes the rounded total,
// and its rounding is the receipt's NALOKRRM record, as a cash sale's is:
// the printed document, the closing window, the journal and the
// administrator's total of such receipts read the same total. A receipt
// under a rouble, which the rounding would take to nothing, is due whole.
// The register registers none of them.
TEST_F(TellorMoneyPathTest, ARoundedDeferredCashReceiptPrintsTheTotalItTook)
{
    const QByteArray matches = matchesGoods();
    const int len = m.sprav.tovDsr->recLen;
    ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA.left(len) + goodsB.left(len) + matches.left(len)));
    struct Case {
        const char *name, *variant, *goods, *pay;
        qint64 lines, due, received;
    };
    // Milk 62.50 and bread 30.00 by the scanner, or the matches at 0.60.
    const Case cases[] = {
        {"first, 100.00 taken", "первый", "4600000000017 4600000000024", "100 SUPNALFR", 9250, 9200, 10000},
        {"first, 92.00 taken", "первый", "4600000000017 4600000000024", "92 SUPNALFR", 9250, 9200, 9200},
        {"second, 100.00 taken", "второй", "4600000000017 4600000000024", "100 SUPNALFR", 9250, 9200, 10000},
        {"under a rouble, 5.00 taken", "первый", "4600000000055", "5 SUPNALFR", 60, 60, 500},
        {"under a rouble, 0.60 taken", "второй", "4600000000055", "0.60 SUPNALFR", 60, 60, 60},
    };
    const FrSimRegs start = fr.r;
    qint64 taken = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(rounding(c.variant));
        QFile::remove(fr.tapePath());
        for (const QString &code : QString::fromLatin1(c.goods).split(QLatin1Char(' ')))
            scan(code.toLatin1());
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->itog, c.lines) << "the lines entered";
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "printed and journalled";
        ASSERT_EQ(desk->chekType, 20);
        taken += c.due;
        const qint64 okr = c.lines - c.due, change = c.received - c.due;
        EXPECT_EQ(shownWindow(), (QStringLiteral("ИТОГО ") + money(c.due) + QStringLiteral(" / НАЛИЧНЫЕ ")
                                  + money(c.received) + QStringLiteral(" / СДАЧА ") + money(change))
                                     .toStdString());
        expectOnTape({tapeLine(QStringLiteral("ИТОГ"), money(c.due), 16)});
        if (okr != 0) {
            EXPECT_FALSE(tape().contains(QLatin1Char('=') + money(c.lines) + QLatin1Char('|')))
                << "the lines' sum as a total:\n" << tape().toStdString();
        }
        EXPECT_EQ(tape().contains(QStringLiteral("ОКРУГЛЕНИЕ")), okr != 0) << tape().toStdString();
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{c.due});
        EXPECT_EQ(lastOf(QStringLiteral("NALOKRRM")), okr ? QList<qint64>{okr} : QList<qint64>{});
        EXPECT_EQ(lastOf(QStringLiteral("NAL")), QList<qint64>{c.received});
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.due, 0, 0, 0}));
        desk->koCancel(QStringLiteral("test"));
    }
    KasAdmRpt adm;
    ASSERT_TRUE(adm.init());
    ASSERT_EQ(adm.rptSupNal(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(adm.supNalSum(), taken);
    EXPECT_EQ(adm.supNalLast(), int(std::size(cases)));
    EXPECT_EQ(fr.r.lastChek, start.lastChek) << "registered nowhere";
    EXPECT_EQ(fr.r.sumprd, start.sumprd);
    EXPECT_EQ(fr.r.sumkasnal, start.sumkasnal);
    reconciles();
}

// A receipt paid by a prepayment is not cash-rounded under the first
// variant: the prepayment covers the total to the kopeck, alone or with a
// cash part paid exactly, so nothing of it is rounded off and no change or
// negative cash comes out of the drawer.
TEST_F(TellorMoneyPathTest, APrepaidReceiptIsNotCashRounded)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    struct Case {
        const char *name, *pay;
        qint64 prepaid, cash;
    };
    const Case cases[] = {
        {"the whole prepaid", "PSROPL2", 9250, 0},
        {"50.00 in cash, the rest prepaid", "50 ITOG PSROPL2", 4250, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fr.tapePath());
        const FrSimRegs before = fr.r;
        scan("4600000000017");
        scan("4600000000024");
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_FALSE(tape().contains(QStringLiteral("ОКРУГЛЕНИЕ"))) << tape().toStdString();
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{9250});
        EXPECT_EQ(lastOf(QStringLiteral("NALOKRRM")), QList<qint64>{});
        EXPECT_EQ(lastOf(QStringLiteral("PSROPL")), QList<qint64>{c.prepaid});
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.cash, 0, 0, 0}));
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, c.cash);
        desk->koCancel(QStringLiteral("test"));
    }
}

// Under the first variant a cash receipt of less than a rouble, which the
// desk rounds before it writes the receipt's copy, is due whole: cutting it
// to whole roubles would leave nothing, so it is not rounded, and a first
// cash part of it does not close it.
TEST_F(TellorMoneyPathTest, ACashReceiptUnderARoubleIsDueWholeUnderTheFirstVariant)
{
    const QByteArray matches = matchesGoods();
    const int len = m.sprav.tovDsr->recLen;
    ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA.left(len) + matches.left(len)));
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    struct Case {
        const char *name, *pay;
        qint64 received, change;
    };
    const Case cases[] = {
        {"the total in cash", "ITOG", 60, 0},
        {"5.00 taken", "5 ITOG", 500, 440},
        {"0.01, then the rest", "0.01 ITOG ITOG", 60, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fr.tapePath());
        const FrSimRegs before = fr.r;
        type(QStringLiteral("500 TOVAR"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        const QStringList keys = QString::fromLatin1(c.pay).split(QLatin1Char(' '));
        if (keys.size() > 2) {
            // The first part leaves the rest due: nothing registered yet.
            type(keys.mid(0, 2).join(QLatin1Char(' ')));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            ASSERT_GT(desk->pjcc->getRecCount(), 0) << "a part of the total closes the receipt";
            EXPECT_EQ(fr.r.kolprd, before.kolprd);
            type(keys.mid(2).join(QLatin1Char(' ')));
        } else {
            type(QString::fromLatin1(c.pay));
        }
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(shownWindow(), (QStringLiteral("ИТОГО 0.60 / НАЛИЧНЫЕ ") + money(c.received)
                                  + QStringLiteral(" / СДАЧА ") + money(c.change))
                                     .toStdString());
        expectOnTape({tapeLine(QStringLiteral("ИТОГ"), QStringLiteral("0.60"), 16),
                      tapeLine(QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("0.60"))});
        EXPECT_FALSE(tape().contains(QStringLiteral("ОКРУГЛЕНИЕ")));
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{60});
        EXPECT_EQ(lastOf(QStringLiteral("NALOKRRM")), QList<qint64>{});
        EXPECT_EQ(lastPayments(), (QList<qint64>{60, 0, 0, 0}));
        EXPECT_EQ(fr.r.sumprd - before.sumprd, 60);
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, 60);
        desk->koCancel(QStringLiteral("test"));
    }
    reconciles();
}

// The journal's disk is full as a cash receipt closes: the register has
// taken it, the cashier is told "Чек не записан в журнал", and at the retry
// the receipt is journalled once and the closing window shows the change.
TEST_F(TellorMoneyPathTest, AReceiptRetriedAfterAFullJournalDiskShowsTheChange)
{
    const QString journal = beforeAFullJournalDisk();
    ASSERT_FALSE(journal.isEmpty()) << err().toStdString();
    const int sales = journalRecs(QStringLiteral("CHEKKON")).size();
    const FrSimRegs before = fr.r;
    {
        z7test::FileSizeLimit full(quint64(QFileInfo(journal).size()) + 1);
        type(QStringLiteral("100 ITOG"));
    }
    ASSERT_EQ(err().toStdString(), "Закрытие чека на осн. ФР / Чек не записан в журнал");
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
    EXPECT_EQ(fr.r.kolprd, before.kolprd + 1) << "the register has it";
    clearError();
    type(QStringLiteral("ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), sales + 1);
    EXPECT_EQ(fr.r.kolprd, before.kolprd + 1) << "registered once";
    EXPECT_EQ(lastPayments(), (QList<qint64>{9250, 0, 0, 0}));
    // Told that the register has it, and shown what to give back.
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
    EXPECT_EQ(shownWindow(), "ИТОГО 92.50 / НАЛИЧНЫЕ 100.00 / СДАЧА 7.50");
    reconciles();
}

// FIXED: a deferred cash receipt printed and refused by the journal stayed
// open as printed, and its retry at the total printed it again at the
// register as a numbered document of its own and journalled it under a
// sale's header: the deferred cash receipt itself was never journalled. The
// retry journals it now, printed once, registered nowhere, the closing
// window showing the change.
TEST_F(TellorMoneyPathTest, ADeferredCashReceiptRetriedAfterAFullJournalDiskIsJournalledOnce)
{
    const QString journal = beforeAFullJournalDisk();
    ASSERT_FALSE(journal.isEmpty()) << err().toStdString();
    const FrSimRegs before = fr.r;
    {
        z7test::FileSizeLimit full(quint64(QFileInfo(journal).size()) + 1);
        type(QStringLiteral("100 SUPNALFR"));
    }
    ASSERT_TRUE(err().endsWith(QStringLiteral(" / Чек не записан в журнал"))) << err().toStdString();
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
    const int printed = int(tape().count(QStringLiteral("ИТОГ")));
    ASSERT_GT(printed, 0);
    clearError();
    type(QStringLiteral("ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(journalRecs(QStringLiteral("SUPNALNACH")).size(), 1);
    EXPECT_EQ(journalRecs(QStringLiteral("SUPNALKON")).size(), 1);
    EXPECT_EQ(fr.r.lastChek, before.lastChek) << "registered nowhere";
    EXPECT_EQ(fr.r.sumprd, before.sumprd);
    EXPECT_EQ(tape().count(QStringLiteral("ИТОГ")), printed) << "printed once";
    EXPECT_EQ(lastPayments(), (QList<qint64>{9250, 0, 0, 0}));
    EXPECT_EQ(shownWindow(), "ИТОГО 92.50 / НАЛИЧНЫЕ 100.00 / СДАЧА 7.50");
    reconciles();
}

// The register rounds a cash receipt, then the paper runs out and the
// cashier stops: the receipt stays open with its rounding, and paid again
// it registers once at the rounded total, not rounded a second time.
TEST_F(TellorMoneyPathTest, ARoundedReceiptRetriedAfterPaperOutIsRoundedOnce)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    enFrDbg = true;
    const QString hook = dat(QStringLiteral("frsimprn1.dbg"));
    ASSERT_TRUE(z7test::writeBytes(hook, "14\n"));
    fr.askRetry = [](const QString &, const QString &) { return false; };
    scan("4600000000017");
    scan("4600000000024");
    const FrSimRegs before = fr.r;
    type(QStringLiteral("ITOG"));
    ASSERT_FALSE(err().isEmpty()) << "the paper out is told";
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
    EXPECT_EQ(fr.r.sumprd, before.sumprd);
    ASSERT_TRUE(QFile::remove(hook));
    clearError();
    type(QStringLiteral("ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{9200});
    EXPECT_EQ(lastOf(QStringLiteral("NALOKRRM")), QList<qint64>{50});
    EXPECT_EQ(lastPayments(), (QList<qint64>{9200, 0, 0, 0}));
    EXPECT_EQ(fr.r.sumprd - before.sumprd, 9200);
    reconciles();
}

// The power goes as the journal takes a cash receipt that the register has
// rounded (the first variant) and registered: the till started again over
// what the disk holds journals the receipt as the register took it, rounding
// and all.
TEST_F(TellorMoneyPathTest, ARoundedReceiptCutInItsJournalWriteComesBackRounded)
{
    ASSERT_NO_FATAL_FAILURE(rounding("первый"));
    ASSERT_NO_FATAL_FAILURE(firstReceipt());
    scan("4600000000017");
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const FrSimRegs before = fr.r;
    {
        z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), 0);
        ASSERT_TRUE(cut.ready());
        type(QStringLiteral("ITOG"));
        ASSERT_TRUE(cut.stopped());
    }
    ASSERT_EQ(fr.r.sumprd - before.sumprd, 6200) << "the register took it";
    ASSERT_NO_FATAL_FAILURE(startAgain());
    clearError();
    EXPECT_EQ(fr.r.sumprd - before.sumprd, 6200);
    EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{6200});
    EXPECT_EQ(lastOf(QStringLiteral("NALOKRRM")), QList<qint64>{50});
    EXPECT_EQ(lastPayments(), (QList<qint64>{6200, 0, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.itgPrd.total, fr.r.sumprd);
    reconciles();
}

// The power goes as the journal takes a cash sale the register has
// registered, the disk stopping after the receipt's first records (whole,
// or with a torn piece of the next) so that nothing more reaches it: the
// till started again over what the disk holds journals the sale once, as
// the register counted it and under the cashier who sold it, whoever signs
// in after the cut, and its return gives back what was paid once.
TEST_F(TellorMoneyPathTest, ASaleCutAfterItsFirstJournalRecordIsJournalledAndReturnedOnce)
{
    ASSERT_NO_FATAL_FAILURE(firstReceipt());
    const int len = j().recLen;
    const struct {
        int at;
        bool anotherCashier;   // another cashier signs in after the cut
    } cases[] = {{len, false}, {len + 14, false}, {2 * len, true}, {len + 14, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.anotherCashier ? "another cashier after the cut" : "the same cashier");
        desk->kasNom = desk->lastKasNom = 1;
        desk->kasFio = QStringLiteral("Петрова");
        scan("4600000000017");
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
        const FrSimRegs before = fr.r;
        {
            z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), quint64(c.at));
            ASSERT_TRUE(cut.ready());
            type(QStringLiteral("ITOG"));
            ASSERT_TRUE(cut.stopped());
        }
        if (c.anotherCashier) {
            desk->kasNom = desk->lastKasNom = 3;
            desk->kasFio = QStringLiteral("Иванова");
        }
        const qint64 took = fr.r.sumprd - before.sumprd;
        ASSERT_GT(took, 0) << "the register took it";
        ASSERT_NO_FATAL_FAILURE(startAgain());
        clearError();
        const int nom = lastSale();
        int ends = 0;
        for (QByteArray x : journalRecs(QStringLiteral("CHEKKON")))
            if (TabDsr::intFromRec(&x, j().kiChekType) == 2 && TabDsr::intFromRec(&x, j().kiChekNom) == nom)
                ++ends;
        EXPECT_EQ(ends, 1) << "the sale in the journal once";
        for (const QString &k : {QStringLiteral("CHEKNACH"), QStringLiteral("CHEKKON")})
            for (QByteArray x : journalRecs(k))
                if (TabDsr::intFromRec(&x, j().kiChekType) == 2 && TabDsr::intFromRec(&x, j().kiChekNom) == nom) {
                    EXPECT_EQ(TabDsr::intFromRec(&x, j().kiKasNom), 1) << k.toStdString();
                    EXPECT_EQ(TabDsr::stringFromRec(&x, j().kiFio, QString()).toStdString(), "Петрова")
                        << k.toStdString();
                }
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{took});
        EXPECT_EQ(lastPayments(), (QList<qint64>{took, 0, 0, 0}));
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.itgPrd.total, fr.r.sumprd);
        EXPECT_EQ(js.itgPrd.cnt, fr.r.kolprd);
        reconciles();
        // Its return gives back what was paid, once.
        ASSERT_NO_FATAL_FAILURE(returnWhole(nom));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        EXPECT_EQ(fr.r.sumvprd - before.sumvprd, took);
        EXPECT_EQ(lastPayments(), (QList<qint64>{took, 0, 0, 0}));
        clearError();
        type(QString::number(nom) + QStringLiteral(" VOZVRAT"));
        EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Товары этого чека уже возвращены.");
        EXPECT_FALSE(desk->vcMode);
        desk->koCancel(QStringLiteral("test"));
        clearError();
        EXPECT_EQ(fr.r.sumvprd - before.sumvprd, took);
        if (HasFailure())
            break;
    }
}

// The power goes as the journal takes a 62.50 cash sale the register has
// registered, the disk stopping after its first record (or in its second);
// after the start, before the cashier's desk opens and finishes the sale,
// the journal takes another record first: the administrator's sign-in, a
// register error's text. The sale is journalled once: returned by its
// number it offers its one line of 62.50, and the return gives back 62.50,
// journalled so.
TEST_F(TellorMoneyPathTest, ASaleCutShortIsJournalledOnceWhateverTheJournalTakesFirstAfterTheStart)
{
    ASSERT_NO_FATAL_FAILURE(firstReceipt());
    const quint64 len = quint64(j().recLen);
    const struct {
        const char *what;
        QByteArray rec;
    } firsts[] = {
        {"the administrator's sign-in", desk->creKasIdfRec(QStringLiteral("ADMREG"), 0, 6, true)},
        {"a register error's text", j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 1 ФР"))},
    };
    for (const auto &c : firsts) {
        for (const quint64 at : {len, len + 14}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(at);
            scan("4600000000017");
            ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
            const FrSimRegs before = fr.r;
            {
                z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), at);
                ASSERT_TRUE(cut.ready());
                type(QStringLiteral("ITOG"));
                ASSERT_TRUE(cut.stopped());
            }
            ASSERT_EQ(fr.r.sumprd - before.sumprd, 6250) << "the register took it";
            ASSERT_NO_FATAL_FAILURE(startAgain(true, [&] { ASSERT_TRUE(js.putRec(c.rec)); }));
            clearError();
            const int nom = lastSale();
            int starts = 0;
            for (QByteArray x : journalRecs(QStringLiteral("CHEKNACH")))
                if (TabDsr::intFromRec(&x, j().kiChekType) == 2 && TabDsr::intFromRec(&x, j().kiChekNom) == nom)
                    ++starts;
            EXPECT_EQ(starts, 1) << "the sale in the journal once";
            ASSERT_NO_FATAL_FAILURE(journalTotals());
            EXPECT_EQ(js.itgPrd.total, fr.r.sumprd);
            EXPECT_EQ(js.itgPrd.cnt, fr.r.kolprd);
            reconciles();
            type(QString::number(nom) + QStringLiteral(" VOZVRAT"));
            ASSERT_TRUE(desk->vcMode) << err().toStdString();
            QList<qint64> offered;
            for (int i = 0; i < desk->pvcjcc->getRecCount(); ++i) {
                QByteArray x = desk->pvcjcc->getRec(i);
                if (kind(x) == QLatin1String("TOV"))
                    offered << j().novSumma(&x, 0);
            }
            EXPECT_EQ(offered, QList<qint64>{6250}) << "the return view offers the sale's one line";
            type(QStringLiteral("ITOG"));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            ASSERT_FALSE(desk->vcMode);
            type(QStringLiteral("ITOG"));
            ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
            EXPECT_EQ(fr.r.sumvprd - before.sumvprd, 6250);
            EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{6250});
            ASSERT_NO_FATAL_FAILURE(journalTotals());
            EXPECT_EQ(js.itgVprd.total, fr.r.sumvprd);
            clearError();
            if (HasFailure())
                return;
        }
    }
}

// The power goes as a 62.50 sale is registered, the disk stopping in the
// register's tape (the register never takes it; the receipt waits on the
// disk marked in registration) or in the shift journal (the register has
// it). Before the desk opens the administrator makes a cash-in or a payout
// on the register, which takes the number the sale was to get, or the one
// after it. The opening knows the sale by what the register counted of
// sales: one it took is journalled once under the number it got (the
// journal refusing it then, it stays in registration and the next total
// journals it without a second registration); one it never took is open
// again with its line and is registered by the total. The journal and the
// register agree.
TEST_F(TellorMoneyPathTest, ASaleCutInItsRegistrationIsKnownWhateverCashDocumentTheRegisterMadeSince)
{
    ASSERT_NO_FATAL_FAILURE(firstReceipt());
    const quint64 len = quint64(j().recLen);
    const struct {
        const char *file;     // where the disk stops
        quint64 at;
        bool payout;          // the administrator's document between
        bool journalRefuses;  // the journal takes nothing as the desk opens
    } cases[] = {
        {"tape", 12, false, false},
        {"tape", 12, true, false},
        {"pkm.jrn", len, false, false},
        {"pkm.jrn", len + 14, true, false},
        {"pkm.jrn", len, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.payout ? "a payout between" : "a cash-in between");
        SCOPED_TRACE(c.journalRefuses ? "the journal refuses it at the opening" : "");
        scan("4600000000017");
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
        const FrSimRegs before = fr.r;
        const bool tape = QLatin1String(c.file) == QLatin1String("tape");
        {
            z7test::DiskStopsMidWrite cut(tape ? fr.tapePath() : dat(QString::fromLatin1(c.file)), c.at);
            ASSERT_TRUE(cut.ready());
            type(QStringLiteral("ITOG"));
            ASSERT_TRUE(cut.stopped());
        }
        ASSERT_EQ(fr.r.kolprd - before.kolprd, tape ? 0 : 1) << "the register took it or not";
        const int nom = before.lastChek + 1;   // the number the sale was to get
        ASSERT_NO_FATAL_FAILURE(makeDesk());
        std::unique_ptr<z7test::FileStopsMidWrite> full;
        ASSERT_NO_FATAL_FAILURE(startAgain(true, [&] {
            KasAdmRpt adm;
            ASSERT_TRUE(adm.init());
            ASSERT_EQ(adm.chekViplNal(nullptr, c.payout ? 500 : 1000, true, -1, true,
                                      c.payout ? KasAdmRpt::chekVPL : KasAdmRpt::chekVNS),
                      0)
                << adm.getLastMsg().toStdString();
            ASSERT_EQ(fr.r.lastChek, before.lastChek + (tape ? 1 : 2)) << "the document took a number";
            if (c.journalRefuses) {
                full.reset(new z7test::FileStopsMidWrite(dat(QStringLiteral("pkm.jrn")), 0));
                ASSERT_TRUE(full->ready());
            }
        }));
        full.reset();
        const auto journalled = [&](int n) {
            int ends = 0;
            for (QByteArray x : journalRecs(QStringLiteral("CHEKKON")))
                if (TabDsr::intFromRec(&x, j().kiChekType) == 2 && TabDsr::intFromRec(&x, j().kiChekNom) == n)
                    ++ends;
            return ends;
        };
        EXPECT_EQ(journalled(nom), tape || c.journalRefuses ? 0 : 1) << "journalled as the register counted it";
        EXPECT_EQ(journalled(nom + 1), 0) << "nothing journalled under the cash document's number";
        desk->otkrChekBack();
        if (tape || c.journalRefuses) {
            // Open again: with its line, and in registration while the
            // register has it.
            QStringList k = kinds(desk->pjcc);
            EXPECT_EQ(k.count(QStringLiteral("TOV")), 1);
            EXPECT_EQ(k.contains(QStringLiteral("CHEKREGNACH")), c.journalRefuses);
            clearError();
            const FrSimRegs atTotal = fr.r;
            type(QStringLiteral("ITOG"));
            ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
            EXPECT_EQ(fr.r.kolprd - atTotal.kolprd, tape ? 1 : 0) << "registered once";
            EXPECT_EQ(journalled(c.journalRefuses ? nom : nom + 1), 1);
        } else {
            EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "nothing open";
        }
        EXPECT_EQ(fr.r.kolprd - before.kolprd, 1);
        clearError();
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.itgPrd.total, fr.r.sumprd);
        EXPECT_EQ(js.itgPrd.cnt, fr.r.kolprd);
        reconciles();
        desk->koCancel(QStringLiteral("test"));
        if (HasFailure())
            break;
    }
}

// The power goes as a cash-in or a payout is registered, the disk stopping
// at a byte of the shift journal (the register has taken the money) or of
// the register's tape (it has not, the document marked in the open receipt's
// file); between the start and the opening another cashier signs in, or the
// administrator makes a cash-in of his own (which takes the register's next
// document number and goes to the journal behind the records of the cut).
// The till started again over what the disk holds journals the operation
// once, its money and its document, as the register counted it, or tells
// the cashier it was not done: the journal's cash-ins and payouts, the shift
// report's and the register's agree, and nothing is left open.
TEST_F(TellorMoneyPathTest, ACashInOrPayoutCutBeforeTheJournalHasItIsSettledAtTheStart)
{
    // A first cash-in of the same amount opens the shift's journal and the
    // register's tape.
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    KasAdmRpt adm;
    ASSERT_TRUE(adm.init());
    const quint64 len = quint64(j().recLen);
    const QString done = QStringLiteral("Внесение 100.00 выполнено на ФР до перезапуска кассы и записано в журнал смены.");
    const QString paid = QStringLiteral("Выплата 30.00 выполнена на ФР до перезапуска кассы и записана в журнал смены.");
    const QString notDone = QStringLiteral("Внесение 100.00 не выполнено на ФР. Выполните его снова.");
    enum Between { Nothing, SignIn, AdminCashIn };
    const struct {
        bool in;
        const char *file;  // where the disk stops
        quint64 at;
        Between between;
        QString told;      // the notice at the start
    } cases[] = {
        {true, "pkm.jrn", 0, Nothing, done},
        {true, "pkm.jrn", 0, AdminCashIn, done},
        {true, "pkm.jrn", 14, SignIn, done},
        {true, "pkm.jrn", len, SignIn, done},
        {true, "pkm.jrn", 2 * len + 14, Nothing, done},
        {true, "pkm.jrn", 2 * len + 14, SignIn, done},
        {true, "tape", 0, Nothing, notDone},
        {true, "tape", 0, AdminCashIn, notDone},
        {false, "pkm.jrn", 0, AdminCashIn, paid},
        {false, "pkm.jrn", len, SignIn, paid},
        {false, "pkm.jrn", 3 * len, SignIn, paid},
        {false, "tape", 12, AdminCashIn, QStringLiteral("Выплата 30.00 не выполнена на ФР. Выполните её снова.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in ? "cash-in" : "payout");
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.between);
        const FrSimRegs before = fr.r;
        {
            const bool tape = QLatin1String(c.file) == QLatin1String("tape");
            z7test::DiskStopsMidWrite cut(tape ? fr.tapePath() : dat(QString::fromLatin1(c.file)), c.at);
            ASSERT_TRUE(cut.ready());
            type(c.in ? QStringLiteral("100.00 VNES") : QStringLiteral("30.00 VIPL"));
            ASSERT_TRUE(cut.stopped());
        }
        const bool journal = QLatin1String(c.file) == QLatin1String("pkm.jrn");
        const qint64 took = c.in ? fr.r.sumvnes - before.sumvnes : fr.r.sumvipl - before.sumvipl;
        ASSERT_EQ(took, journal ? (c.in ? 10000 : 3000) : 0) << "the register took it or not";
        ASSERT_NO_FATAL_FAILURE(startAgain(true, [&] {
            const FrTypeStat st = fr.stat(QStringLiteral("test"));
            if (c.between == SignIn) {
                ASSERT_TRUE(js.putRec(j().creKasIdfRec(QStringLiteral("KASREG"), QStringLiteral("01"), 4, st.lastChek, 6,
                                                       1, st.date, st.time, KoefOpl(1, 0, 0, 0), st.lastShift + 1,
                                                       QStringLiteral("Петрова"), 1, 0)));
            } else if (c.between == AdminCashIn) {
                ASSERT_EQ(adm.chekViplNal(nullptr, 1000, true, -1, true, KasAdmRpt::chekVNS), 0) << adm.getLastMsg().toStdString();
            }
        }));
        EXPECT_EQ(desk->lastErrText.toStdString(), c.told.toStdString());
        EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))), QByteArray()) << "nothing left open";
        clearError();
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.vnTotal, fr.r.sumvnes);
        EXPECT_EQ(js.vnCnt, fr.r.kolvnes);
        EXPECT_EQ(js.vpTotal, fr.r.sumvipl);
        EXPECT_EQ(js.vpCnt, fr.r.kolvipl);
        const FrTypeSmnRpt smn = js.getSmnRpt(ParaZI());
        ASSERT_EQ(smn.rc, 0);
        EXPECT_EQ(smn.reg[3].count, fr.r.kolvnes);
        EXPECT_EQ(smn.reg[3].total, fr.r.sumvnes);
        EXPECT_EQ(smn.reg[4].count, fr.r.kolvipl);
        EXPECT_EQ(smn.reg[4].total, fr.r.sumvipl);
        reconciles();
        if (HasFailure())
            break;
    }
}

// A cash-in cut short before the register took it, and the start cannot
// clear its mark from the open receipt's file (the disk refuses the file's
// writes): the cashier is told it was not done, and the opening takes the
// mark for no open receipt: the next cash-in goes through.
TEST_F(TellorMoneyPathTest, ACashInsMarkTheDiskKeepsIsNoOpenReceipt)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    {
        z7test::DiskStopsMidWrite cut(fr.tapePath(), 0);
        ASSERT_TRUE(cut.ready());
        type(QStringLiteral("100.00 VNES"));
        ASSERT_TRUE(cut.stopped());
    }
    {
        z7test::FailingPath fail(dat(QStringLiteral("curchek.jrn.z7save")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        ASSERT_NO_FATAL_FAILURE(startAgain());
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Внесение 100.00 не выполнено на ФР. Выполните его снова."));
        EXPECT_FALSE(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))).isEmpty()) << "the mark stays on the disk";
        desk->otkrChekBack();
    }
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no receipt open";
    clearError();
    const qint64 in = fr.r.sumvnes;
    ASSERT_NO_FATAL_FAILURE(cashIn("50.00"));
    EXPECT_EQ(fr.r.sumvnes, in + 5000);
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.vnTotal, fr.r.sumvnes);
    reconciles();
}

// The disk fails the money record's write of a cash-in or payout (torn off
// its record, its cut back refused too) and goes on: the record is written
// again, and the journal's cash in and out are the register's, nothing told.
TEST_F(TellorMoneyPathTest, AMoneyRecordTheDiskFailedOnceIsWrittenAgain)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    for (const char *keys : {"100.00 VNES", "30.00 VIPL"}) {
        SCOPED_TRACE(keys);
        // The change of the money record: the first write of the journal.
        int k = 0;
        {
            z7test::CutDisk disk(dat(QString()));
            ASSERT_TRUE(disk.ready());
            disk.count();
            type(QString::fromLatin1(keys));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            desk->koCancel(QStringLiteral("test"));
            k = disk.changes().indexOf(QStringLiteral("write pkm.jrn 86")) + 1;
        }
        ASSERT_GT(k, 0);
        {
            z7test::CutDisk disk(dat(QString()));
            ASSERT_TRUE(disk.ready());
            disk.count();
            disk.cutAt(k, z7test::Tear::TornOn);
            type(QString::fromLatin1(keys));
            ASSERT_TRUE(disk.stopped());
            EXPECT_TRUE(err().isEmpty()) << err().toStdString();
            desk->koCancel(QStringLiteral("test"));
        }
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.vnTotal, fr.r.sumvnes);
        EXPECT_EQ(js.vpTotal, fr.r.sumvipl);
        reconciles();
    }
}

// A cash-in the register took before the power went, and the journal
// refuses its money at the start: the cashier is told, the opening tries
// it once more (the journal taking it then, or refusing still), takes its
// mark for no receipt, and the next document journals it first.
TEST_F(TellorMoneyPathTest, ACashInTheJournalRefusesAtTheStartGoesInBeforeTheNextDocument)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    const QString refused =
        QStringLiteral("Внесение 100.00 выполнено на ФР, но не записано в журнал смены. Сверьте итоги журнала и ФР.");
    const QString done = QStringLiteral("Внесение 100.00 выполнено на ФР до перезапуска кассы и записано в журнал смены.");
    for (const bool openingRefused : {true, false}) {
        SCOPED_TRACE(openingRefused ? "the opening refused as well" : "the opening takes it");
        const qint64 before = fr.r.sumvnes;
        {
            z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), 0);
            ASSERT_TRUE(cut.ready());
            type(QStringLiteral("100.00 VNES"));
            ASSERT_TRUE(cut.stopped());
        }
        ASSERT_EQ(fr.r.sumvnes, before + 10000) << "the register took it";
        {
            z7test::FileStopsMidWrite stop(dat(QStringLiteral("pkm.jrn")), 0);
            ASSERT_TRUE(stop.ready());
            ASSERT_NO_FATAL_FAILURE(startAgain());
            EXPECT_EQ(desk->lastErrText, refused);
            if (openingRefused)
                desk->otkrChekBack();
        }
        if (!openingRefused)
            desk->otkrChekBack();
        EXPECT_EQ(desk->lastErrText, openingRefused ? refused : done);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no receipt open";
        clearError();
        ASSERT_NO_FATAL_FAILURE(cashIn("50.00"));
        EXPECT_EQ(fr.r.sumvnes, before + 15000);
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.vnTotal, fr.r.sumvnes);
        EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))), QByteArray()) << "nothing left open";
    }
    reconciles();
}

// The power goes as a receipt not yet at the register is cancelled: before
// the journal has the cancellation (the receipt is open again, to be
// cancelled again), or after it, before the open receipt's file is cleared
// (the receipt is gone, told), also when the start's own clearing of the
// file fails (the opening takes the file for no receipt). The journal
// counts one cancellation either way.
TEST_F(TellorMoneyPathTest, AReceiptCancelledAsThePowerGoesIsCancelledOnce)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    const struct {
        const char *file;   // where the disk stops
        bool startKeepsFile; // the start's clearing of the file fails
        bool reopened;
    } cases[] = {
        {"pkm.jrn", false, true},
        {"pkm.jrn.txt", false, false},
        {"pkm.jrn.txt", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.startKeepsFile);
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        const qint64 cnt = js.otmCnt, total = js.otmTotal;
        scan("4600000000017");
        scan("4600000000024");
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        {
            z7test::DiskStopsMidWrite cut(dat(QString::fromLatin1(c.file)), 0);
            ASSERT_TRUE(cut.ready());
            type(QStringLiteral("OTMCHEK"));
            ASSERT_TRUE(cut.stopped());
        }
        {
            std::unique_ptr<z7test::FailingPath> fail;
            if (c.startKeepsFile) {
                fail = std::make_unique<z7test::FailingPath>(dat(QStringLiteral("curchek.jrn.z7save")),
                                                             z7test::FsFailure::FolderInPlace);
                ASSERT_TRUE(fail->ready());
            }
            ASSERT_NO_FATAL_FAILURE(powerCut(true));
        }
        if (c.reopened) {
            EXPECT_EQ(err(), QString());
            ASSERT_EQ(desk->pjcc->itog, 9250) << "open again as before its cancellation";
            type(QStringLiteral("OTMCHEK"));
        } else {
            EXPECT_EQ(err().toStdString(), "Отмена чека. / Чек отменён до перезапуска кассы и записан в журнал смены.");
        }
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no receipt open";
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.otmCnt, cnt + 1);
        EXPECT_EQ(js.otmTotal, total + 9250);
        clearError();
        desk->koCancel(QStringLiteral("test"));
        // the till takes the next receipt
        scan("4600000000031");
        type(QStringLiteral("ITOG"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    }
    reconciles();
}

// Two receipts alike cancelled in a row (a cancelled receipt takes no
// number, the second's end record is the first's to the letter): the power
// goes as the second's copy for the register is made, before the journal
// has its cancellation. The first's cancellation, the journal's last, is not
// the second's: the second is open again, to be cancelled again, and the
// journal counts both.
TEST_F(TellorMoneyPathTest, TheSecondOfTwoAlikeCancellationsCutBeforeTheJournalIsOpenAgain)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    const qint64 cnt = js.otmCnt, total = js.otmTotal;
    scan("4600000000017");
    type(QStringLiteral("OTMCHEK"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    clearError();
    desk->koCancel(QStringLiteral("test"));
    scan("4600000000017");
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    {
        z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), 0);
        ASSERT_TRUE(cut.ready());
        type(QStringLiteral("OTMCHEK"));
        ASSERT_TRUE(cut.stopped());
    }
    ASSERT_NO_FATAL_FAILURE(powerCut(true));
    EXPECT_EQ(err().toStdString(), "");
    ASSERT_EQ(desk->pjcc->itog, 6250) << "open again as before its cancellation";
    type(QStringLiteral("OTMCHEK"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no receipt open";
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.otmCnt, cnt + 2);
    EXPECT_EQ(js.otmTotal, total + 12500);
    clearError();
    desk->koCancel(QStringLiteral("test"));
    reconciles();
}

// The disk fails the journal's sync of a cancellation, and its cut back
// too, and goes on: the cashier is told it is not cancelled, the journal
// holding it whole until its next write. Cancelled again in that run, or
// the power going first (the start goes by what the journal holds), the
// journal counts one cancellation.
TEST_F(TellorMoneyPathTest, ACancellationTheDiskFailedToSyncIsCancelledOnce)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
    int k = 0;
    {
        scan("4600000000017");
        z7test::CutDisk disk(dat(QString()));
        ASSERT_TRUE(disk.ready());
        disk.count();
        type(QStringLiteral("OTMCHEK"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        k = disk.changes().indexOf(QStringLiteral("sync pkm.jrn")) + 1;
    }
    ASSERT_GT(k, 0);
    for (const bool powerGoes : {false, true}) {
        SCOPED_TRACE(powerGoes ? "the power goes" : "cancelled again");
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        const qint64 cnt = js.otmCnt, total = js.otmTotal;
        scan("4600000000017");
        {
            z7test::CutDisk disk(dat(QString()));
            ASSERT_TRUE(disk.ready());
            disk.count();
            disk.cutAt(k, z7test::Tear::TornOn);
            type(QStringLiteral("OTMCHEK"));
            ASSERT_TRUE(disk.stopped());
        }
        EXPECT_EQ(err(), QStringLiteral("Отмена чека. / Отмена не записана в журнал. Чек не отменён."));
        ASSERT_EQ(desk->pjcc->itog, 6250) << "open as it was";
        clearError();
        if (powerGoes) {
            ASSERT_NO_FATAL_FAILURE(powerCut(true));
            EXPECT_EQ(err(), QStringLiteral("Отмена чека. / Чек отменён до перезапуска кассы и записан в журнал смены."));
        } else {
            type(QStringLiteral("OTMCHEK"));
            EXPECT_EQ(err(), QString());
        }
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no receipt open";
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.otmCnt, cnt + 1);
        EXPECT_EQ(js.otmTotal, total + 6250);
        clearError();
        desk->koCancel(QStringLiteral("test"));
    }
    reconciles();
}

// An earlier return by the receipt cannot be known while a closed shift's
// journal cannot be read: the return is refused and says which journal.
TEST_F(TellorMoneyPathTest, AReturnIsRefusedWhileAJournalCannotBeRead)
{
    scan("4600000000017");
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const QString torn = dat(QStringLiteral("01000004.jrn"));
    ASSERT_TRUE(z7test::writeBytes(torn, QByteArray(7, 'x')));
    type(QString::number(lastSale()) + QStringLiteral(" VOZVRAT"));
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Журнал смены 01000004.jrn не прочитан: прежние возвраты по чеку "
                                   "неизвестны. Возврат по чеку невозможен.");
    EXPECT_FALSE(desk->vcMode);
    desk->koCancel(QStringLiteral("test"));
    ASSERT_TRUE(QFile::remove(torn));
    ASSERT_NO_FATAL_FAILURE(returnWhole(lastSale()));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
}

// The same desk with the reports service of the cashier's menu: the X and
// Z reports as the cashier chooses them.
class TellorShiftMoneyTest : public TellorMoneyPathTest
{
protected:
    void SetUp() override
    {
        savedReports = reports;
        reports = &rpt;
        TellorMoneyPathTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kasrpt.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        sa.setKeshFileAttr();
        ASSERT_NO_FATAL_FAILURE(deskAgain());
    }
    // The desk made again with its report menu (described at the set-up),
    // the cashier signed in.
    void deskAgain()
    {
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        for (const char *n : {"Chek", "Smena", "Tellor", "Status", "Kolvo", "Poditog", "TekTovar"})
            (new QLabel(desk->kasWin))->setObjectName(QString::fromLatin1(n));
        (new QLineEdit(desk->kasWin))->setObjectName(QStringLiteral("Vvod"));
        desk->kiFindPanels();
        desk->kasWin->show();
        desk->textEdit = nullptr;
        desk->kasPrava = 1;
        desk->kasPravaStr = QStringLiteral("Админ");
        desk->oplName1 = QStringLiteral("НАЛИЧНЫЕ");
        signIn();
    }
    void TearDown() override
    {
        TellorMoneyPathTest::TearDown();
        reports = savedReports;
    }
    // The cashier at the desk, the register's status read.
    void signIn()
    {
        desk->kasRegim = 1;
        desk->kasActive = true;
        desk->kasNom = desk->lastKasNom = 3;
        desk->kasFio = QStringLiteral("Иванова");
        lastFrStat = fr.stat(QStringLiteral("test"));
    }
    void choose(const QString &entry)
    {
        ASSERT_EQ(desk->koReg(), 0) << desk->lastErrText.toStdString();
        const int row = desk->pkasrptnames.indexOf(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        emit desk->rptList->enter(row);
    }

    Reports rpt;

private:
    Reports *savedReports = nullptr;
};

// A whole shift, every sum worked out by hand: cash-in 1000.00; four sales
// (45.00 in cash as 20 + 30, 92.50 in cash as 50 + 50, 152.50 by card,
// 62.50 as 50.00 cash and 12.50 card); the bread of the second sale
// returned by receipt (30.00 cash); a payout of 200.00; the X report; the
// Z report. Then the next shift: a sale of 62.50 for 100.00, and the rest
// of the second sale returned by its receipt of the closed shift.
TEST_F(TellorShiftMoneyTest, AShiftAddsUpByHandOnEveryCount)
{
    const auto plain = [](const char *caption, const char *value) {
        return tapeLine(QString::fromUtf8(caption), QString::fromUtf8(value), 32, false);
    };
    type(QStringLiteral("1000.00 VNES"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    desk->koCancel(QStringLiteral("test"));

    struct Sale {
        const char *name, *goods, *pay;
        qint64 total, nal, opl2, received, change;
        const char *window;
    };
    const Sale sales[] = {
        {"45.00 as 20 + 30", "S4600000000031", "20 ITOG 30 ITOG", 4500, 4500, 0, 5000, 500,
         "ИТОГО 45.00 / НАЛИЧНЫЕ 50.00 / СДАЧА 5.00"},
        {"92.50 as 50 + 50", "S4600000000017 S4600000000024", "50 ITOG 50 ITOG", 9250, 9250, 0, 10000, 750,
         "ИТОГО 92.50 / НАЛИЧНЫЕ 100.00 / СДАЧА 7.50"},
        {"152.50 by card", "2 UMNOG 300 TOVAR S4600000000017", "OPL2", 15250, 0, 15250, 0, 0, nullptr},
        {"62.50 as cash and card", "S4600000000017", "50 ITOG OPL2", 6250, 5000, 1250, 5000, 0, nullptr},
    };
    QList<int> numbers;
    for (const Sale &c : sales) {
        SCOPED_TRACE(c.name);
        QFile::remove(fr.tapePath());
        for (const QString &w : QString::fromLatin1(c.goods).split(QLatin1Char(' '))) {
            if (w.startsWith(QLatin1Char('S')))
                scan(w.mid(1).toLatin1());
            else
                type(w);
        }
        type(QString::fromLatin1(c.pay));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        numbers << lastSale();
        if (c.window) {
            EXPECT_EQ(shownWindow(), std::string(c.window));
        }
        QStringList lines{tapeLine(QStringLiteral("ИТОГ"), money(c.total), 16)};
        if (c.nal)
            lines << tapeLine(QStringLiteral("НАЛИЧНЫМИ"), money(c.nal))
                  << tapeLine(QStringLiteral("ПОЛУЧЕНО"), money(c.received));
        if (c.opl2)
            lines << tapeLine(QStringLiteral("БЕЗНАЛИЧНЫМИ"), money(c.opl2));
        if (c.change)
            lines << tapeLine(QStringLiteral("СДАЧА"), money(c.change));
        expectOnTape(lines);
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{c.total});
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.nal, c.opl2, 0, 0}));
        desk->koCancel(QStringLiteral("test"));
    }

    // The bread of the second sale comes back in cash, as it was paid.
    QFile::remove(fr.tapePath());
    ASSERT_NO_FATAL_FAILURE(returnLines(numbers.at(1), {{3000, 1}}));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(shownWindow(), std::string("ИТОГО 30.00 / НАЛИЧНЫЕ: К ВЫДАЧЕ 30.00"));
    expectOnTape({QStringLiteral("ВОЗВРАТ ПРИХОДА"), tapeLine(QStringLiteral("ИТОГ"), QStringLiteral("30.00"), 16),
                  tapeLine(QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("30.00"))});
    EXPECT_EQ(lastPayments(), (QList<qint64>{3000, 0, 0, 0}));
    desk->koCancel(QStringLiteral("test"));

    type(QStringLiteral("200.00 VIPL"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    desk->koCancel(QStringLiteral("test"));

    // By hand: sales 45.00 + 92.50 + 152.50 + 62.50 = 352.50, of them cash
    // 45.00 + 92.50 + 50.00 = 187.50 and card 152.50 + 12.50 = 165.00; the
    // return 30.00 in cash; the drawer 1000.00 + 187.50 - 30.00 - 200.00 =
    // 957.50; the revenue 352.50 - 30.00 = 322.50.
    const QStringList report{plain("ПРОДАЖ", "4"),
                             plain("ПРИХОД", "352.50"),
                             plain("  НАЛИЧНЫЕ", "187.50"),
                             plain("  БЕЗНАЛИЧНЫМИ", "165.00"),
                             plain("ВОЗВРАТОВ ПРИХОДА", "1"),
                             plain("ВОЗВРАТ ПРИХОДА", "30.00"),
                             plain("  НАЛИЧНЫЕ", "30.00"),
                             plain("ВНЕСЕНИЙ", "1"),
                             plain("ВНЕСЕНО", "1000.00"),
                             plain("ВЫПЛАТ", "1"),
                             plain("ВЫПЛАЧЕНО", "200.00"),
                             plain("НАЛИЧНЫХ В КАССЕ", "957.50"),
                             tapeLine(QStringLiteral("ВЫРУЧКА"), QStringLiteral("322.50"), 16, false)};
    // The journal.
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.itgPrd.total, 35250);
    EXPECT_EQ(js.itgPrd.nal, 18750);
    EXPECT_EQ(js.itgPrd.opl2, 16500);
    EXPECT_EQ(js.itgPrd.cnt, 4);
    EXPECT_EQ(js.itgVprd.total, 3000);
    EXPECT_EQ(js.itgVprd.nal, 3000);
    EXPECT_EQ(js.itgVprd.cnt, 1);
    EXPECT_EQ(js.vnTotal, 100000);
    EXPECT_EQ(js.vpTotal, 20000);
    EXPECT_EQ(js.itgKasNal, 95750);
    // The administrator's shift report of the same journal.
    const FrTypeSmnRpt smn = js.getSmnRpt(ParaZI());
    ASSERT_EQ(smn.rc, 0);
    EXPECT_EQ(smn.oper[0].total, 35250);
    EXPECT_EQ(smn.oper[1].total, 3000);
    EXPECT_EQ(smn.reg[3].count, 1);
    EXPECT_EQ(smn.reg[3].total, 100000);
    EXPECT_EQ(smn.reg[4].count, 1);
    EXPECT_EQ(smn.reg[4].total, 20000);
    EXPECT_EQ(smn.dopInt[0], 32250);
    // The register.
    EXPECT_EQ(fr.r.sumprd, 35250);
    EXPECT_EQ(fr.r.kolprd, 4);
    EXPECT_EQ(fr.r.sumprdnal, 18750);
    EXPECT_EQ(fr.r.sumprdopl2, 16500);
    EXPECT_EQ(fr.r.sumvprd, 3000);
    EXPECT_EQ(fr.r.sumvprdnal, 3000);
    EXPECT_EQ(fr.r.sumnal, 15750);
    EXPECT_EQ(fr.r.sumopl2, 16500);
    EXPECT_EQ(fr.r.sumvnes, 100000);
    EXPECT_EQ(fr.r.sumvipl, 20000);
    EXPECT_EQ(fr.r.sumkasnal, 95750);
    reconciles();
    // The X report prints them and closes nothing.
    QFile::remove(fr.tapePath());
    choose(QStringLiteral("Отчёт без гашения"));
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    expectOnTape(QStringList{QStringLiteral("ОТЧЁТ БЕЗ ГАШЕНИЯ")} + report);
    EXPECT_EQ(fr.r.sumprd, 35250);
    desk->koCancel(QStringLiteral("test"));

    // The Z report prints the same, keeps the shift in the fiscal memory and
    // closes the shift on the register and in the journal.
    QFile::remove(fr.tapePath());
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    choose(QStringLiteral("Закрытие смены"));
    ASSERT_EQ(spy.count(), 1);
    ASSERT_EQ(spy.at(0).at(0).toInt(), 0) << spy.at(0).at(1).toString().toStdString();
    expectOnTape(QStringList{QStringLiteral("ОТЧЁТ О ЗАКРЫТИИ СМЕНЫ")} + report);
    const int closed = fr.r.lastZ;
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(fr.fiscRptSmen(QString(), closed, closed, false), 0);
    EXPECT_EQ(fr.foPrd, 35250);
    EXPECT_EQ(fr.foVprd, 3000);
    EXPECT_EQ(fr.r.sumprd, 0);
    EXPECT_EQ(fr.r.sumvprd, 0);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    const qint64 drawer = fr.r.sumkasnal;

    // The next shift: the sign-in agrees, a sale of 62.50 for 100.00.
    signIn();
    reconciles();
    QFile::remove(fr.tapePath());
    scan("4600000000017");
    type(QStringLiteral("100 ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(shownWindow(), std::string("ИТОГО 62.50 / НАЛИЧНЫЕ 100.00 / СДАЧА 37.50"));
    expectOnTape({tapeLine(QStringLiteral("ИТОГ"), QStringLiteral("62.50"), 16),
                  tapeLine(QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("62.50")),
                  tapeLine(QStringLiteral("ПОЛУЧЕНО"), QStringLiteral("100.00")),
                  tapeLine(QStringLiteral("СДАЧА"), QStringLiteral("37.50"))});
    desk->koCancel(QStringLiteral("test"));
    // The second sale of the closed shift, whole once more: the journal of
    // the closed shift holds its bread's return, only the milk comes back,
    // with the 62.50 of cash it has left; a third time there is nothing.
    ASSERT_NO_FATAL_FAILURE(returnWhole(numbers.at(1)));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastPayments(), (QList<qint64>{6250, 0, 0, 0}));
    type(QString::number(numbers.at(1)) + QStringLiteral(" VOZVRAT"));
    EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Товары этого чека уже возвращены.");
    desk->koCancel(QStringLiteral("test"));
    EXPECT_EQ(fr.r.lastZ, closed);
    EXPECT_EQ(fr.r.sumprd, 6250);
    EXPECT_EQ(fr.r.sumvprd, 6250);
    EXPECT_EQ(fr.r.sumkasnal, drawer);
    ASSERT_NO_FATAL_FAILURE(journalTotals());
    EXPECT_EQ(js.itgPrd.total, 6250);
    EXPECT_EQ(js.itgVprd.total, 6250);
    reconciles();
}

// The power goes in the shift close after the register's Z, before the
// journal has its Z records (the disk stops at the journal's next byte);
// after the start the administrator makes a cash-in or a payout before the
// cashier opens the desk. The journal of the closed shift is closed first,
// as the Z closes it, with the figures of the register's Z; the
// administrator's document goes to the next shift's journal, in which the
// cashier's sign-in agrees with the register.
TEST_F(TellorShiftMoneyTest, ACashDocumentAfterAZCutShortGoesToTheNextShiftsJournal)
{
    for (const bool payout : {false, true}) {
        SCOPED_TRACE(payout ? "a payout between" : "a cash-in between");
        ASSERT_NO_FATAL_FAILURE(cashIn("100.00"));
        ASSERT_NO_FATAL_FAILURE(firstReceipt());
        const FrSimRegs shift = fr.r;
        const int z = fr.r.lastZ + 1;
        {
            z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), 0);
            ASSERT_TRUE(cut.ready());
            choose(QStringLiteral("Закрытие смены"));
            ASSERT_TRUE(cut.stopped());
        }
        ASSERT_EQ(fr.r.lastZ, z) << "the register closed its shift";
        ASSERT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
        ASSERT_NO_FATAL_FAILURE(deskAgain());
        ASSERT_NO_FATAL_FAILURE(startAgain(true, [&] {
            KasAdmRpt adm;
            ASSERT_TRUE(adm.init());
            ASSERT_EQ(adm.chekViplNal(nullptr, payout ? 500 : 1000, true, -1, true,
                                      payout ? KasAdmRpt::chekVPL : KasAdmRpt::chekVNS),
                      0)
                << adm.getLastMsg().toStdString();
        }));
        // The closed shift's journal, with one Z and the shift's figures.
        const QString closed = dat(QStringLiteral("01%1.jrn").arg(z, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(z7test::jrnFileKinds(closed, j()).count(QStringLiteral("ZOTCH")), 1) << closed.toStdString();
        ASSERT_EQ(js.itgReport(ParaZI(z, 0), true), 0);
        EXPECT_EQ(js.vnTotal, shift.sumvnes);
        EXPECT_EQ(js.vpTotal, shift.sumvipl);
        EXPECT_EQ(js.itgPrd.total, shift.sumprd);
        // The next shift's journal holds the administrator's document alone.
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.vnTotal, fr.r.sumvnes);
        EXPECT_EQ(js.vpTotal, fr.r.sumvipl);
        EXPECT_EQ(fr.r.sumvnes + fr.r.sumvipl, 1000 - (payout ? 500 : 0));
        EXPECT_EQ(js.itgPrd.total, 0);
        signIn();
        reconciles();
        if (HasFailure())
            break;
    }
}

} // namespace

// A part paid by kind 3 or 4 holds the receipt at its total as a card part
// does: the storno of the total leaves the total, the storno of a line is
// refused, and the rest is paid in cash; the journal, the tape and the
// register take the part once and the drawer only the rest. Back at its
// goods, a receipt lost a line below the part and paid the difference out
// of the drawer.
TEST_F(TellorMoneyPathTest, APartByKind3Or4HoldsTheTotal)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    const auto recOf = [this](const char *k, int nth = 0) {
        int n = -1;
        const QStringList ks = kinds(desk->pjcc);
        for (int i = 0; i <= nth; ++i)
            n = ks.indexOf(QString::fromLatin1(k), n + 1);
        return n;
    };
    struct Case {
        const char *name, *part;
        int kind;
    };
    const Case cases[] = {{"kind 3", "50 OPL3", 3}, {"kind 4", "50 OPL4", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fr.tapePath());
        const FrSimRegs before = fr.r;
        // Bread 30.00 and a loaf 45.00; 50.00 by the kind.
        scan("4600000000024");
        scan("4600000000031");
        type(QString::fromLatin1(c.part));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        type(QStringLiteral("SBROS"));
        ASSERT_GE(recOf("ITOG"), 0);
        desk->koStrLastOpr(recOf("ITOG"));
        EXPECT_GE(recOf("ITOG"), 0) << "the total stays over the part";
        clearError();
        desk->koStrLastOpr(recOf("TOV", 1));
        EXPECT_EQ(err().toStdString(), "Сторно текущей позиции. Есть безналичная оплата / Выполнение операции невозможно");
        clearError();
        EXPECT_EQ(recOf("STRTOVINF"), -1) << "the loaf stays";
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->itog, 7500);
        type(QStringLiteral("ITOG"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        type(QStringLiteral("ITOG"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        QList<qint64> paid{2500, 0, 0, 0};
        paid[c.kind - 1] = 5000;
        EXPECT_EQ(lastPayments(), paid);
        expectOnTape({tapeLine(QStringLiteral("ИТОГ"), QStringLiteral("75.00"), 16),
                      tapeLine(QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("25.00"))});
        EXPECT_EQ(fr.r.sumprd - before.sumprd, 7500);
        EXPECT_EQ(fr.r.sumprdnal - before.sumprdnal, 2500);
        EXPECT_EQ(fr.r.sumprdopl3 - before.sumprdopl3, c.kind == 3 ? 5000 : 0);
        EXPECT_EQ(fr.r.sumprdopl4 - before.sumprdopl4, c.kind == 4 ? 5000 : 0);
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, 2500) << "the drawer";
        desk->koCancel(QStringLiteral("test"));
    }
    EXPECT_EQ(fr.r.sumkasnal, 50000 + 2 * 2500);
    reconciles();
}

// A return by receipt whose line is chosen when the power goes, before its
// view is left: the till started again refunds what the sale was paid by,
// once, whether the opening takes the return back to its view (left by the
// reset key, then paid) or the receipt is paid straight from its file, by
// whichever payment key. The register refunds what the journal holds, and
// the next sign-in agrees.
TEST_F(TellorMoneyPathTest, AReturnCutBeforeItsPaymentRefundsWhatTheSalePaid)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    const struct {
        const char *name, *pay;
        bool opening;  // back as the opening brings it, or from its file alone
        const char *keys;
        QList<qint64> refund;  // cash, the kinds 2 to 4
    } cases[] = {
        {"cash, back in its view", "ITOG", true, "SBROS ITOG", {6250, 0, 0, 0}},
        {"cash, paid from its file", "ITOG", false, "ITOG", {6250, 0, 0, 0}},
        {"cash, the card key from its file", "ITOG", false, "OPL2", {6250, 0, 0, 0}},
        {"card, back in its view", "OPL2", true, "SBROS ITOG", {0, 6250, 0, 0}},
        {"card, paid from its file", "OPL2", false, "ITOG", {0, 6250, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int sale = 0;
        ASSERT_NO_FATAL_FAILURE(milkSoldThenItsReturnView(c.pay, "", &sale));
        const FrSimRegs before = fr.r;
        ASSERT_NO_FATAL_FAILURE(pickLine(6250));
        type(QStringLiteral("VOZVRAT"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_TRUE(desk->vcMode);
        ASSERT_NO_FATAL_FAILURE(powerCut(c.opening));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(desk->vcMode, c.opening) << "the return's view again";
        type(QString::fromLatin1(c.keys));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "refunded";
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{6250});
        EXPECT_EQ(fr.r.sumvprd - before.sumvprd, 6250);
        refundedOnce(before, c.refund);
        if (HasFailure())
            break;
    }
    // The shift's journal unread when such a return is paid: its sale is
    // not known, and nothing is refunded until it reads again.
    int sale = 0;
    ASSERT_NO_FATAL_FAILURE(sellInCash({"4600000000017"}, &sale));
    type(QString::number(sale) + QStringLiteral(" VOZVRAT"));
    ASSERT_NO_FATAL_FAILURE(pickLine(6250));
    type(QStringLiteral("VOZVRAT"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_NO_FATAL_FAILURE(powerCut(false));
    const FrSimRegs before = fr.r;
    {
        z7test::FileReadFails bad(dat(QStringLiteral("pkm.jrn")), 0);
        ASSERT_TRUE(bad.ready());
        type(QStringLiteral("ITOG"));
    }
    EXPECT_EQ(err().toStdString(), QStringLiteral("Возврат по чеку. / Чек %1, по которому сделан возврат, не найден: журнал "
                                                  "смены pkm.jrn не прочитан. Оплатить возврат нельзя, отмените его.")
                                       .arg(sale)
                                       .toStdString());
    EXPECT_GT(desk->pjcc->getRecCount(), 0) << "the return stays open";
    EXPECT_EQ(fr.r.lastChek, before.lastChek) << "nothing registered";
    clearError();
    type(QStringLiteral("ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(lastPayments(), (QList<qint64>{6250, 0, 0, 0}));
    reconciles();
}

// A return by receipt whose file holds its total but no refund record, as
// a write of the total alone would leave it, is refunded at its next
// payment key what its sale paid, by the kind that paid it, as a return
// that left its view is: never registered with nothing paid back.
TEST_F(TellorMoneyPathTest, AReturnAtItsTotalWithNoRefundRecordIsRefundedWhatTheSalePaid)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    const struct {
        const char *pay;
        QList<qint64> refund;  // cash, the kinds 2 to 4
    } cases[] = {{"ITOG", {6250, 0, 0, 0}}, {"OPL2", {0, 6250, 0, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pay);
        int sale = 0;
        ASSERT_NO_FATAL_FAILURE(milkSoldThenItsReturnView(c.pay, "", &sale));
        const FrSimRegs before = fr.r;
        ASSERT_NO_FATAL_FAILURE(pickLine(6250));
        type(QStringLiteral("VOZVRAT SBROS"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_FALSE(desk->vcMode);
        // Its refund's records taken out of its file, its total kept.
        for (const char *k : {"NAL", "OPL2"})
            for (int n; (n = desk->pjcc->findRecKop(j().getKop(QString::fromLatin1(k)))) >= 0;)
                ASSERT_FALSE(desk->pjcc->remRec(n).isEmpty());
        ASSERT_GE(desk->pjcc->findRecKop(j().kopITOG), 0);
        ASSERT_TRUE(desk->pjcc->toFile());
        ASSERT_NO_FATAL_FAILURE(powerCut(true));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_FALSE(desk->vcMode);
        type(QStringLiteral("ITOG"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "refunded";
        refundedOnce(before, c.refund);
        if (HasFailure())
            break;
    }
}

// An amount typed to pay a return by receipt is refused by either key: its
// refund is the split its sale allows, told as its view was left, never a
// card or cash part beside it (a sale paid by kind 3 leaves neither in its
// split, a sale on credit nothing but what it settled). The payment key
// then refunds that split, the drawer giving out no cash the sale took none of.
TEST_F(TellorMoneyPathTest, AnAmountTypedForAReturnByReceiptIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    const struct {
        const char *name, *pay, *settle;
        QList<qint64> refund;  // cash, the kinds 2 to 4
    } cases[] = {
        {"kind 3", "OPL3", "", {0, 0, 6250, 0}},
        {"on credit", "", "PSROPL6", {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        for (const char *typed : {"10 OPL2", "10 ITOG"}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(typed);
            int sale = 0;
            ASSERT_NO_FATAL_FAILURE(milkSoldThenItsReturnView(c.pay, c.settle, &sale));
            const FrSimRegs before = fr.r;
            type(QStringLiteral("ITOG"));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            ASSERT_FALSE(desk->vcMode);
            type(QString::fromLatin1(typed));
            EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Чек возврата. Ввод суммы запрещён.");
            ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the return stays open";
            clearError();
            type(QStringLiteral("ITOG"));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
            ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "refunded";
            EXPECT_EQ(lastPayments(), c.refund);
            EXPECT_EQ(fr.r.kolvprd - before.kolvprd, 1);
            EXPECT_EQ(fr.r.sumvprdopl2 - before.sumvprdopl2, 0);
            EXPECT_EQ(fr.r.sumvprdopl3 - before.sumvprdopl3, c.refund[2]);
            EXPECT_EQ(before.sumkasnal - fr.r.sumkasnal, 0) << "the drawer";
            reconciles();
            desk->koCancel(QStringLiteral("test"));
            if (HasFailure())
                return;
        }
    }
}

// A sale of 0.00 paid with cash handed over keeps none of it: all of it is
// change, shown on the closing window as the tape prints it and the
// journal keeps it.
TEST_F(TellorMoneyPathTest, ASaleOfNothingPaidWithCashShowsTheChangeOwed)
{
    const int len = m.sprav.tovDsr->recLen;
    ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA.left(len) + goodsB.left(len) + goodsC.left(len) + matchesGoods().left(len)));
    const FrSimRegs before = fr.r;
    type(QStringLiteral("0.001 UMNOG 500 TOVAR"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->itog, 0);
    type(QStringLiteral("100 ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(shownWindow(), "ИТОГО 0.00 / НАЛИЧНЫЕ 100.00 / СДАЧА 100.00");
    expectOnTape({tapeLine(QStringLiteral("СДАЧА"), money(10000))});
    const QList<QPair<int, int>> nal = sums(journalRecs(), QStringLiteral("NAL"));
    ASSERT_FALSE(nal.isEmpty());
    EXPECT_EQ(nal.last(), qMakePair(10000, 10000)) << "received, the change";
    EXPECT_EQ(fr.r.kolprd - before.kolprd, 1);
    EXPECT_EQ(fr.r.sumkasnal, before.sumkasnal) << "the drawer keeps nothing of it";
}

// A return by receipt whose first line the full disk refuses holds its
// sale's records alone, on the disk too, as a line torn by the power leaves
// it: in its view, then or after the power goes, the view left with
// nothing chosen takes the return off the desk and its file, and nothing is
// refunded or registered, where the payment key registered a refund of
// nothing. The till takes the next receipt.
TEST_F(TellorMoneyPathTest, AReturnThatLostItsOnlyLineIsNotRegistered)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    int sale = 0;
    ASSERT_NO_FATAL_FAILURE(sellInCash({"4600000000017"}, &sale));
    const struct {
        const char *name;
        bool power;  // the power goes after the refusal
        const char *keys;
    } cases[] = {{"the cashier goes on", false, "SBROS SBROS"}, {"the power goes", true, "SBROS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FrSimRegs before = fr.r;
        const int journalled = journalRecs().size();
        type(QString::number(sale) + QStringLiteral(" VOZVRAT"));
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
        ASSERT_NO_FATAL_FAILURE(pickLine(6250));
        {
            // Room for the sale's records of the return, not for its line.
            z7test::FileSizeLimit full(quint64(3 * j().recLen + j().recLen / 2));
            type(QStringLiteral("VOZVRAT"));
        }
        EXPECT_EQ(err().toStdString(), "Регистрация товара / Чек не сохранён на диске. Строка не зарегистрирована.");
        EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))).size(), 3 * j().recLen);
        if (c.power) {
            ASSERT_NO_FATAL_FAILURE(powerCut(true));
            ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        }
        ASSERT_TRUE(desk->vcMode) << "in the return's view";
        ASSERT_GT(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(desk->pjcc->findRecKop(j().kopTOV), -1) << "no line";
        type(QString::fromLatin1(c.keys));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_FALSE(desk->vcMode);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the return is off the desk";
        EXPECT_EQ(desk->chekStat, 0);
        EXPECT_TRUE(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))).isEmpty()) << "and off its file";
        type(QStringLiteral("ITOG"));
        clearError();
        EXPECT_EQ(fr.r.lastChek, before.lastChek) << "nothing registered";
        EXPECT_EQ(fr.r.kolvprd, before.kolvprd);
        EXPECT_EQ(journalRecs().size(), journalled) << "nothing journalled";
        scan("4600000000024");
        type(QStringLiteral("ITOG"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        EXPECT_EQ(fr.r.sumprd - before.sumprd, 3000) << "the next receipt";
        reconciles();
        desk->koCancel(QStringLiteral("test"));
    }
}

// A whole return goes to the disk whole, its lines with its refund: a disk
// with room for the sale's records and a line but not for the rest keeps
// nothing of the return, never a part of its lines in a view that refuses
// the whole return after the power goes; the cashier is told, and after
// the power goes the whole sale is returned again, its refund once.
TEST_F(TellorMoneyPathTest, AWholeReturnReachesTheDiskWhole)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    int sale = 0;
    ASSERT_NO_FATAL_FAILURE(sellInCash({"4600000000017", "4600000000024"}, &sale));
    const FrSimRegs before = fr.r;
    type(QString::number(sale) + QStringLiteral(" VOZVRAT"));
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    {
        z7test::FileSizeLimit full(quint64(4 * j().recLen + j().recLen / 2));
        type(QStringLiteral("ITOG"));
    }
    EXPECT_NE(err().indexOf(QStringLiteral("Чек не сохранён на диске")), -1) << err().toStdString();
    EXPECT_TRUE(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))).isEmpty()) << "nothing of the return";
    ASSERT_NO_FATAL_FAILURE(powerCut(true));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_FALSE(desk->vcMode);
    clearError();
    ASSERT_NO_FATAL_FAILURE(returnWhole(sale));
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{9250});
    EXPECT_EQ(lastPayments(), (QList<qint64>{9250, 0, 0, 0}));
    EXPECT_EQ(fr.r.kolvprd - before.kolvprd, 1);
    EXPECT_EQ(fr.r.sumvprd - before.sumvprd, 9250);
    reconciles();
}

// Cash handed over in part is on the disk with its receipt: the power gone
// and the till started again, the receipt comes back with the part and the
// window of the rest, and the rest handed over closes it with its change,
// or the prepayment key settles the rest as it does right after the part.
// A part the disk does not take is not taken, and the cashier is told.
TEST_F(TellorMoneyPathTest, ACashPartComesBackAfterACut)
{
    scan("4600000000031");
    type(QStringLiteral("20 ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    const FrSimRegs before = fr.r;
    ASSERT_NO_FATAL_FAILURE(powerCut(true));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->summaOplat(), 2000) << "the part is back";
    EXPECT_NE(shownWindow().find("НАЛИЧНЫЕ 20.00 / ОСТАТОК 25.00"), std::string::npos) << shownWindow();
    type(QStringLiteral("30 ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(shownWindow(), "ИТОГО 45.00 / НАЛИЧНЫЕ 50.00 / СДАЧА 5.00");
    EXPECT_EQ(lastPayments(), (QList<qint64>{4500, 0, 0, 0}));
    EXPECT_EQ(fr.r.sumprd - before.sumprd, 4500);
    EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, 4500) << "the drawer";
    expectOnTape({tapeLine(QStringLiteral("ПОЛУЧЕНО"), QStringLiteral("50.00")),
                  tapeLine(QStringLiteral("СДАЧА"), QStringLiteral("5.00"))});
    desk->koCancel(QStringLiteral("test"));

    scan("4600000000031");
    type(QStringLiteral("20 ITOG"));
    ASSERT_NO_FATAL_FAILURE(powerCut(true));
    type(QStringLiteral("PSROPL2"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(lastPayments(), (QList<qint64>{2000, 0, 0, 0}));
    EXPECT_EQ(lastOf(QStringLiteral("PSROPL")), QList<qint64>{2500});
    EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, 6500) << "the drawer";
    desk->koCancel(QStringLiteral("test"));

    scan("4600000000031");
    {
        z7test::FailingPath fail(dat(QStringLiteral("curchek.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        type(QStringLiteral("20 ITOG"));
    }
    EXPECT_EQ(err(), QStringLiteral("Оплата наличными / Чек не сохранён на диске. Оплата не принята."));
    EXPECT_EQ(desk->summaOplat(), 0) << "the part is not taken";
    clearError();
    type(QStringLiteral("45 ITOG"));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(lastPayments(), (QList<qint64>{4500, 0, 0, 0}));
    EXPECT_EQ(fr.r.sumprd - before.sumprd, 2 * 4500 + 2000);
    reconciles();
}

// A receipt cancelled after a part of it was paid tells the cashier what to
// hand back to the buyer: the cash taken, a kind no terminal reverses.
TEST_F(TellorMoneyPathTest, ACancelAfterAPartTellsWhatToHandBack)
{
    desk->oplName3 = QStringLiteral("СЕРТИФИКАТ");
    const QString cash = QStringLiteral("Верните покупателю наличные 20.00");
    const QString kind3 = QStringLiteral("Верните покупателю оплату «СЕРТИФИКАТ» 10.00");
    const struct {
        const char *name, *part;
        QStringList told;  // after "Чек отменён"
    } cases[] = {
        {"cash", "20 ITOG", {cash}},
        {"kind 3", "10 OPL3", {kind3}},
        {"kind 3 and cash", "10 OPL3 20 ITOG", {cash, kind3}},
        {"nothing paid", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scan("4600000000031");
        type(QString::fromLatin1(c.part));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "a part, not the whole";
        type(QStringLiteral("OTMCHEK"));
        EXPECT_EQ((desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText).toStdString(),
                  (QStringList{QStringLiteral("Отмена чека. / Чек отменён")} + c.told).join(QStringLiteral("\r\n")).toStdString());
        EXPECT_EQ(desk->lastErrCode, c.told.isEmpty() ? 0 : 1) << "an action of the cashier is an error to clear";
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "cancelled";
        clearError();
        desk->koCancel(QStringLiteral("test"));
    }
}

// A sale settled on credit, or against a prepayment, took no cash for that
// part: returned by its receipt it gives back in cash only the cash it took,
// the rest settled as the sale was. The drawer keeps its money, and the
// register and the journal agree.
TEST_F(TellorMoneyPathTest, ASaleOnCreditOrPrepaidGivesBackNoCashItDidNotTake)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    const struct {
        const char *name, *part, *settle;
        qint64 nal;
        QList<QPair<int, int>> settled;  // the return's PSROPL: method, amount
    } cases[] = {
        {"on credit", "", "PSROPL6", 0, {{6, 6250}}},
        {"prepaid whole", "", "PSROPL2", 0, {{1, 6250}}},
        {"prepaid, a part in cash", "20 ITOG", "PSROPL2", 2000, {{2, 4250}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scan("4600000000017");
        type(QString::fromLatin1(c.part));
        EXPECT_EQ(desk->koHandle(QString::fromLatin1(c.settle)), 0);
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        const int sale = lastSale();
        desk->koCancel(QStringLiteral("test"));
        const FrSimRegs before = fr.r;
        ASSERT_NO_FATAL_FAILURE(returnWhole(sale));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "returned";
        EXPECT_EQ(lastOf(QStringLiteral("ITOG")), QList<qint64>{6250});
        EXPECT_EQ(lastPayments(), (QList<qint64>{c.nal, 0, 0, 0}));
        QList<QByteArray> ret;
        for (const QByteArray &x : journalRecs())
            (kind(x) == QLatin1String("CHEKNACH") ? ret = {x} : ret << x);
        EXPECT_EQ(sums(ret, QStringLiteral("PSROPL")), c.settled);
        EXPECT_EQ(fr.r.kolvprd - before.kolvprd, 1);
        EXPECT_EQ(fr.r.sumvprdnal - before.sumvprdnal, c.nal);
        EXPECT_EQ(before.sumkasnal - fr.r.sumkasnal, c.nal) << "the drawer";
        reconciles();
        desk->koCancel(QStringLiteral("test"));
    }
}

// A receipt the register holds open, its paper run out and the cashier
// stopping, is cancelled on the register as in the journal: the register
// counts the cancellation and its X report shows it, also when the desk was
// cut and started again meanwhile and the register, a device of its own,
// kept the receipt open. The cash taken for it is to go back to the buyer.
TEST_F(TellorMoneyPathTest, AReceiptTheRegisterHoldsOpenIsCancelledThere)
{
    enFrDbg = true;
    const QString hook = dat(QStringLiteral("frsimprn1.dbg"));
    fr.askRetry = [](const QString &, const QString &) { return false; };
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the desk cut and started again" : "no cut");
        scan("4600000000017");
        scan("4600000000024");
        ASSERT_TRUE(z7test::writeBytes(hook, "14\n"));
        type(QStringLiteral("ITOG"));
        ASSERT_FALSE(err().isEmpty()) << "the paper out is told";
        ASSERT_TRUE(QFile::remove(hook));
        ASSERT_EQ(fr.r.chekStat, 1) << "the register holds it open";
        const FrSimRegs before = fr.r;
        if (cut) {
            ASSERT_NO_FATAL_FAILURE(powerCut(true, false));
        }
        clearError();
        ASSERT_GT(desk->pjcc->getRecCount(), 0);
        type(QStringLiteral("OTMCHEK"));
        EXPECT_EQ(err().toStdString(), "Отмена чека. / Чек отменён\r\nВерните покупателю наличные 92.50");
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "cancelled";
        EXPECT_EQ(fr.r.chekStat, 0) << "not open on the register";
        EXPECT_EQ(fr.r.kolotm - before.kolotm, 1);
        EXPECT_EQ(fr.r.sumotm - before.sumotm, 9250);
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.otmCnt, fr.r.kolotm);
        EXPECT_EQ(js.otmTotal, fr.r.sumotm);
        clearError();
        desk->koCancel(QStringLiteral("test"));
    }
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(desk->pjcc).rc, 0);
    expectOnTape({tapeLine(QStringLiteral("ОТМЕН"), QString::number(fr.r.kolotm), 32, false),
                  tapeLine(QStringLiteral("ОТМЕНЕНО"), money(fr.r.sumotm), 32, false)});
    reconciles();
}

// A receipt the register holds open whose cancel the register refused (the
// journal took it as cancelled, the cashier told so) is cancelled there by
// the next cancel the desk asks of the register: as a new receipt opens,
// before a cash-in, or as the cashier cancels the receipt left open. The
// register is given the receipt the journal took, so that it counts the
// cancellation the journal counts, once.
TEST_F(TellorMoneyPathTest, AReceiptTheRegisterKeptOpenAfterItsCancelIsCountedByTheNextCancel)
{
    ASSERT_NO_FATAL_FAILURE(cashIn("500.00"));
    enFrDbg = true;
    const QString hook = dat(QStringLiteral("frsimprn1.dbg"));
    fr.askRetry = [](const QString &, const QString &) { return false; };
    const struct {
        const char *name;
        std::function<void()> next;
    } cases[] = {
        {"a new receipt", [this] { scan("4600000000024"); }},
        {"a cash-in", [this] { type(QStringLiteral("10 VNES")); }},
        {"the cashier's cancel of the receipt left open",
         [this] { EXPECT_EQ(desk->closeChekIfOtkr(QStringLiteral("Отменить незакрытый чек")), 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scan("4600000000017");
        scan("4600000000024");
        ASSERT_TRUE(z7test::writeBytes(hook, "14\n"));
        type(QStringLiteral("ITOG"));
        ASSERT_FALSE(err().isEmpty()) << "the paper out is told";
        ASSERT_TRUE(QFile::remove(hook));
        ASSERT_EQ(fr.r.chekStat, 1) << "the register holds it open";
        const FrSimRegs before = fr.r;
        clearError();
        {
            // The register's memory refuses the cancel's save, once.
            z7test::CutDisk disk(dat(QString()));
            ASSERT_TRUE(disk.ready());
            bool refused = false;
            disk.onChange = [&](int n) {
                const QString change = disk.changes().last();
                if (!refused && change.startsWith(QStringLiteral("write ")) && change.contains(QStringLiteral(".nvr"))) {
                    refused = true;
                    disk.cutAt(n, z7test::Tear::TornOn);
                }
            };
            disk.count();
            type(QStringLiteral("OTMCHEK"));
            disk.onChange = nullptr;
            ASSERT_TRUE(refused && disk.stopped()) << "the register's memory refused";
        }
        EXPECT_TRUE(err().contains(QStringLiteral("Чек отменён по журналу. ФР. Чек не отменён."))) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "cancelled in the journal";
        ASSERT_EQ(fr.r.chekStat, 1) << "still open on the register";
        clearError();
        c.next();
        EXPECT_EQ(fr.r.kolotm - before.kolotm, 1);
        EXPECT_EQ(fr.r.sumotm - before.sumotm, 9250);
        ASSERT_NO_FATAL_FAILURE(journalTotals());
        EXPECT_EQ(js.otmCnt, fr.r.kolotm);
        EXPECT_EQ(js.otmTotal, fr.r.sumotm);
        if (desk->pjcc->getRecCount() > 0)
            type(QStringLiteral("ITOG"));
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        clearError();
        desk->koCancel(QStringLiteral("test"));
        if (HasFailure())
            break;
    }
    reconciles();
}
