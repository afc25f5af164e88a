// A receipt split over two software registers, keyed as the cashier does:
// the goods of section 2 on the second register, the rest on the main one.
// Each part's cash, change and rounding are set side by side in the shift
// journal, on each register's tape and in its registers, and on the screen;
// the second register refusing its part leaves it waiting, registered after
// a restart; a cash sale and a deferred cash receipt over both are rounded
// part by part, or carry the rounding record on one part, and a return over
// both pays what the registers refund; the closing window shows the whole
// receipt.

#include "CardDeskTest.h"
#include "SimSaleDeskTest.h"

#include "journal/JrnSmen.h"
#include "support/CutDisk.h"

#include <QScopeGuard>

namespace {

// The second register: refuses its receipts with a code while `refuse` is set.
struct RefusingFr : z7test::FileFrSim {
    int refuse = 0;
    int printChek(JrnCurCh *chek) override { return refuse ? refuse : z7test::FileFrSim::printChek(chek); }
};

QString money(qint64 v)
{
    return QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
}

// A line of the tape's 32 characters (16 in the double width of the total):
// the label, then "=" and the amount at the right.
QString tapeLine(const QString &label, qint64 v, int width = 32)
{
    const QString m = QLatin1Char('=') + money(v);
    return label + QString(width - label.size() - m.size(), QLatin1Char(' ')) + m;
}

// A receipt of the shift journal: its register, total, cash received and
// change, net cash, rounding.
struct Part {
    int fr = -1, type = 0;
    qint64 itog = -1, poluch = 0, sdacha = 0, okr = 0;
};

class TellorSplitSimTest : public z7test::SimSaleDeskTest
{
protected:
    void SetUp() override
    {
        z7test::SimSaleDeskTest::SetUp();
        if (HasFatalFailure())
            return;
        TypeDopOborudFrParam p;
        p.isMain = false;
        dfr.clock = fr.clock;
        ASSERT_LE(dfr.init(p), 1);
        dopfiscReg = &dfr;
        savedDopOk = flDopFrOk;
        flDopFrOk = true;
        QFile::remove(dfr.tapePath());
        dopOtd = QList<int>{2};
        nt.otdelDopFr = &dopOtd;
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2")));
        vibor(QStringLiteral("основной+дополнительный"));
        lastFrStat = fr.stat(QStringLiteral("test"));
        doplastFrStat = dfr.stat(QStringLiteral("test"));
    }
    void TearDown() override
    {
        nt.otdelDopFr = nullptr;
        dopfiscReg = nullptr;
        flDopFrOk = savedDopOk;
        z7test::SimSaleDeskTest::TearDown();
    }
    // A sale of one line on each register: goods A on the main, goods B on the second.
    void split(int osnSum, int dopSum)
    {
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, osnSum)), 0);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, dopSum)), 0);
        desk->pjcc->tovReport();
        desk->getJccStat();
    }
    // The sale receipts of the shift journal, in order.
    QList<Part> parts()
    {
        QList<Part> r;
        for (QByteArray x : journalRecs()) {
            const QString k = kind(x);
            if (k == QLatin1String("CHEKNACH") || k == QLatin1String("SUPNALNACH")) {
                Part p;
                p.fr = TabDsr::intFromRec(&x, j().kiFr);
                p.type = TabDsr::intFromRec(&x, j().kiChekType);
                r << p;
            } else if (r.isEmpty()) {
                continue;
            } else if (k == QLatin1String("ITOG")) {
                r.last().itog = TabDsr::int64FromRec(&x, j().s1Summa);
            } else if (k == QLatin1String("NAL")) {
                r.last().poluch += TabDsr::int64FromRec(&x, j().s2Summa);
                r.last().sdacha += TabDsr::int64FromRec(&x, j().s2Summa2);
            } else if (k == QLatin1String("NALOKRRM")) {
                r.last().okr += TabDsr::int64FromRec(&x, j().s1Summa);
            }
        }
        return r;
    }
    // A power cut: both registers, the shift journal and the desk started
    // again on the folder, the receipts left in registration settled.
    void restart()
    {
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_EQ(fr.init(p), 0);
        p.isMain = false;
        ASSERT_EQ(dfr.init(p), 0);
        ASSERT_TRUE(js.init());
        ASSERT_NO_FATAL_FAILURE(makeDesk());
        lastFrStat = fr.stat(QStringLiteral("test"));
        doplastFrStat = dfr.stat(QStringLiteral("test"));
        desk->pjcc->clear();
        desk->vvdRegBack();
        desk->otmRegBack();
        if (restartHook)
            restartHook();
        desk->testChekPriOtkr(0);
        desk->testChekPriOtkr(1);
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
        desk->pjcc->tovReport();
        desk->chekStat = 1;
        desk->chekType = desk->chekTip = desk->pjcc->chekType;
        desk->getJccStat();
    }
    // "OPL3" typed and the power cut as the journal gets what the main
    // register counted (since `osnBefore`); the restart's first write meets
    // a full disk, so that the opening cannot journal it.
    void payCutAtTheJournalRestartOnAFullDisk(const FrSimRegs &osnBefore)
    {
        z7test::CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        bool cut = false;
        disk.onChange = [&](int n) {
            if (!cut && fr.r.kolprd != osnBefore.kolprd && disk.changes().last().startsWith(QStringLiteral("write dat/pkm.jrn "))) {
                cut = true;
                disk.cutAt(n, z7test::Tear::Before);
            }
        };
        disk.count();
        type(QStringLiteral("OPL3"));
        disk.onChange = nullptr;
        ASSERT_TRUE(cut) << "registered and sent to the journal";
        disk.powerOff();
        restartHook = [&] { disk.fullAtNextWrite(); };
        ASSERT_NO_FATAL_FAILURE(restart());
        restartHook = nullptr;
    }
    // Whether the open receipt's file holds a goods line of the sum `sum`.
    bool lineOnDisk(qint64 sum)
    {
        JCCRepr repr;
        JrnCurCh onDisk;
        if (!onDisk.init(j().recLen, 100, &repr, QStringLiteral("test"), 0)
            || !onDisk.load(dat(QStringLiteral("curchek.jrn"))))
            return false;
        for (int i = 0; i < onDisk.getRecCount(); ++i) {
            QByteArray x = onDisk.getRec(i);
            if (kind(x) == QLatin1String("TOV") && TabDsr::int64FromRec(&x, j().tovSumma) == sum)
                return true;
        }
        return false;
    }
    QString dopTape() const { return QString::fromUtf8(z7test::readBytes(dfr.tapePath())); }
    QString osnTape() const { return QString::fromUtf8(z7test::readBytes(fr.tapePath())); }
    // What a part took: its total, cash received and change, rounding.
    struct Want {
        qint64 itog, poluch, sdacha, okr;
    };
    // A receipt paid `paid` over both registers: the closing window shows
    // it due what its parts are due, and the two parts the journal got
    // since `recsBefore` (left in `got`) and each register's tape have what
    // `want` gives.
    void expectPaidParts(int recsBefore, qint64 paid, const Want (&want)[2], QList<Part> *got)
    {
        const qint64 due = want[0].itog + want[1].itog;
        ASSERT_TRUE(desk->win3.widget && desk->win3.widget->isVisible());
        EXPECT_EQ(desk->w3.w[0]->text(), money(due));
        EXPECT_EQ(desk->w3.w[1]->text(), money(paid));
        EXPECT_EQ(desk->w3.edit->text(), money(paid - due));
        *got = parts().mid(recsBefore);
        ASSERT_EQ(got->size(), 2);
        const QString tapes[] = {osnTape(), dopTape()};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const Want &w = want[i];
            const Part &g = got->at(i);
            EXPECT_EQ(g.fr, i);
            EXPECT_EQ((QList<qint64>{g.itog, g.poluch, g.sdacha, g.okr}), (QList<qint64>{w.itog, w.poluch, w.sdacha, w.okr}));
            const QString &t = tapes[i];
            EXPECT_TRUE(t.contains(tapeLine(QStringLiteral("ИТОГ"), w.itog, 16))) << t.toStdString();
            EXPECT_TRUE(t.contains(tapeLine(QStringLiteral("ПОЛУЧЕНО"), w.poluch))) << t.toStdString();
            EXPECT_EQ(t.contains(QStringLiteral("СДАЧА")), w.sdacha != 0) << t.toStdString();
            if (w.sdacha != 0) {
                EXPECT_TRUE(t.contains(tapeLine(QStringLiteral("СДАЧА"), w.sdacha))) << t.toStdString();
            }
        }
    }

    // A cash sale of `osnSum` on the main register and `dopSum` on the
    // second, paid by `keys`: registered, paid as expectPaidParts has it,
    // each tape with a rounding line where its part has a rounding, each
    // register's cash what its part was due.
    void expectCashSplit(int osnSum, int dopSum, const char *keys, qint64 paid, const Want (&want)[2])
    {
        const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
        const int recsBefore = parts().size();
        QFile::remove(fr.tapePath());
        QFile::remove(dfr.tapePath());
        ASSERT_NO_FATAL_FAILURE(split(osnSum, dopSum));
        type(QString::fromLatin1(keys));
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        QList<Part> got;
        ASSERT_NO_FATAL_FAILURE(expectPaidParts(recsBefore, paid, want, &got));
        const QString tapes[] = {osnTape(), dopTape()};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tapes[i].contains(QStringLiteral("ОКРУГЛЕНИЕ")), want[i].okr != 0) << tapes[i].toStdString();
        }
        EXPECT_EQ(fr.r.sumprdnal - osnBefore.sumprdnal, want[0].itog);
        EXPECT_EQ(dfr.r.sumprdnal - dopBefore.sumprdnal, want[1].itog);
        desk->koCancel(QString());
    }

    RefusingFr dfr;
    std::function<void()> restartHook;  // called as the restart settles the receipts left in registration
    QList<int> dopOtd;
    bool savedDopOk = false;
};

// A cash receipt paid 570.00 for 500.00 (300.00 on the main register,
// 200.00 on the second): the change goes with the main part. Both parts
// registered at once, or the second refused and registered after a
// restart: the journal keeps what each part took and the change given,
// as each register's tape and registers and the screen have them.
TEST_F(TellorSplitSimTest, ASplitCashReceiptKeepsEachPartsCashAndTheChange)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the second part refused, registered after a restart" : "both parts registered");
        const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
        const int recsBefore = parts().size();
        QFile::remove(fr.tapePath());
        QFile::remove(dfr.tapePath());
        ASSERT_NO_FATAL_FAILURE(split(30000, 20000));
        dfr.refuse = refused ? 6 : 0;
        type(QStringLiteral("570.00 ITOG"));
        dfr.refuse = 0;
        if (refused) {
            ASSERT_NE(err(), QString()) << "the second register's refusal is not told";
            ASSERT_GT(desk->pjcc->getRecCount(), 0);
            clearError();
            desk->koCancel(QString());
            ASSERT_NO_FATAL_FAILURE(restart());
            desk->pjcc->tovReport();
            ASSERT_EQ(desk->pjcc->itog, 20000);
            type(QStringLiteral("ITOG"));
        } else {
            // The change window of the whole receipt.
            ASSERT_TRUE(desk->win3.widget && desk->win3.widget->isVisible());
            EXPECT_EQ(desk->w3.w[0]->text(), QStringLiteral("500.00"));
            EXPECT_EQ(desk->w3.w[1]->text(), QStringLiteral("570.00"));
            EXPECT_EQ(desk->w3.edit->text(), QStringLiteral("70.00"));
        }
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getRecCount(), 0);
        const QList<Part> got = parts().mid(recsBefore);
        ASSERT_EQ(got.size(), 2);
        const struct {
            int fr;
            qint64 itog, poluch, sdacha;
        } want[] = {{0, 30000, 37000, 7000}, {1, 20000, 20000, 0}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].fr, want[i].fr);
            EXPECT_EQ(got[i].itog, want[i].itog);
            EXPECT_EQ(got[i].poluch, want[i].poluch);
            EXPECT_EQ(got[i].sdacha, want[i].sdacha);
        }
        EXPECT_EQ(fr.r.sumprdnal - osnBefore.sumprdnal, 30000);
        EXPECT_EQ(dfr.r.sumprdnal - dopBefore.sumprdnal, 20000);
        EXPECT_EQ(fr.r.sumkasnal - osnBefore.sumkasnal, 30000);
        const QString osn = osnTape(), dop = dopTape();
        for (const char *line : {"ИТОГ     =300.00", "НАЛИЧНЫМИ                =300.00", "ПОЛУЧЕНО                 =370.00",
                                 "СДАЧА                     =70.00"})
            EXPECT_TRUE(osn.contains(QString::fromUtf8(line))) << line << "\n" << osn.toStdString();
        for (const char *line : {"ИТОГ     =200.00", "НАЛИЧНЫМИ                =200.00", "ПОЛУЧЕНО                 =200.00"})
            EXPECT_TRUE(dop.contains(QString::fromUtf8(line))) << line << "\n" << dop.toStdString();
        EXPECT_FALSE(dop.contains(QStringLiteral("СДАЧА"))) << dop.toStdString();
        desk->koCancel(QString());
    }
    // The shift's cash by register, as the journal reads it, is each drawer's.
    ASSERT_EQ(js.itgReport(ParaZI(0, 0), true), 0);
    EXPECT_EQ(js.itgPrd.nal, 60000);
    ASSERT_EQ(js.itgReport(ParaZI(0, 0), false), 0);
    EXPECT_EQ(js.itgPrd.nal, 40000);
}

// A deferred cash receipt over two registers under the rounding of totals:
// each part is rounded on its own, as each register rounds its part of a
// cash sale, and the receipt is due what its parts are due. The screen,
// each register's document and the journal's two parts agree.
TEST_F(TellorSplitSimTest, ADeferredCashReceiptOverTwoRegistersRoundsEachPart)
{
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    struct Case {
        const char *name;
        int osnSum, dopSum, paid;
        Want want[2];
    };
    const QList<Case> cases{
        {"both parts rounded, their kopecks above a rouble", 30060, 20060, 60000,
         {{30000, 40000, 10000, 60}, {20000, 20000, 0, 60}}},
        {"paid what the parts are due", 30060, 20060, 50000, {{30000, 30000, 0, 60}, {20000, 20000, 0, 60}}},
        {"the main part alone rounded", 30050, 20000, 50100, {{30000, 30100, 100, 50}, {20000, 20000, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int recsBefore = parts().size();
        QFile::remove(fr.tapePath());
        QFile::remove(dfr.tapePath());
        ASSERT_NO_FATAL_FAILURE(split(c.osnSum, c.dopSum));
        desk->vvSumma = c.paid;
        ASSERT_EQ(desk->koSumSupNalFr(), 0) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0);
        QList<Part> got;
        ASSERT_NO_FATAL_FAILURE(expectPaidParts(recsBefore, c.paid, c.want, &got));
        const QString tapes[] = {osnTape(), dopTape()};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].type, 20);
            EXPECT_EQ(tapes[i].contains(QStringLiteral("ОКРУГЛЕНИЕ")), c.want[i].okr != 0) << tapes[i].toStdString();
        }
        desk->koCancel(QString());
    }
}

// A cash sale over two registers under the rounding of cash receipts down to
// whole roubles: each register rounds its own part, so the receipt is due
// what its parts are due, though their kopecks add up past a rouble
// (300.60 + 200.60 is due 500.00, not 501.00). By the cash key, paid exactly
// or with change, the screen's due and change, each tape, each register's
// cash and the journal's parts agree. A part under a rouble is not rounded:
// the closing window shows it due to the kopeck (30.36), not the whole
// receipt rounded (30.00).
TEST_F(TellorSplitSimTest, ASplitCashSaleIsDueWhatItsRoundedPartsAreDue)
{
    struct Case {
        const char *name, *keys;
        int osnSum, dopSum;
        qint64 paid;
        Want want[2];
    };
    const Case cases[] = {
        {"the cash key", "ITOG", 30060, 20060, 50000, {{30000, 30000, 0, 60}, {20000, 20000, 0, 60}}},
        {"paid what the parts are due", "500.00 ITOG", 30060, 20060, 50000, {{30000, 30000, 0, 60}, {20000, 20000, 0, 60}}},
        {"paid with change", "600.00 ITOG", 30060, 20060, 60000, {{30000, 40000, 10000, 60}, {20000, 20000, 0, 60}}},
        {"paid with change below the rounding", "500.50 ITOG", 30060, 20060, 50050,
         {{30000, 30050, 50, 60}, {20000, 20000, 0, 60}}},
        {"the additional part under a rouble", "ITOG", 3000, 36, 3036, {{3000, 3000, 0, 0}, {36, 36, 0, 0}}},
        {"the main part rounded, the additional under a rouble", "ITOG", 3050, 36, 3036,
         {{3000, 3000, 0, 50}, {36, 36, 0, 0}}},
    };
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(expectCashSplit(c.osnSum, c.dopSum, c.keys, c.paid, c.want));
    }
}

// A cash sale over two registers under the rounding of totals registered
// by a rounding record (the second variant): the rounding the buyer was
// spared goes with one part, the main one unless its total cannot hold it,
// so that each register takes its part in full and the parts come to what
// was paid. The screen's due and change, each tape, each register's cash
// and the journal's parts agree.
TEST_F(TellorSplitSimTest, ASplitCashSaleCarriesItsRoundingRecordOnOnePart)
{
    struct Case {
        const char *name, *keys;
        int osnSum, dopSum;
        qint64 paid;
        Want want[2];
    };
    const Case cases[] = {
        {"paid the rounded total", "501.00 ITOG", 30060, 20060, 50100, {{30040, 30040, 0, 20}, {20060, 20060, 0, 0}}},
        {"paid between the rounded total and the total", "501.10 ITOG", 30060, 20060, 50110,
         {{30050, 30050, 0, 10}, {20060, 20060, 0, 0}}},
        {"paid with change", "600.00 ITOG", 30060, 20060, 60000, {{30060, 39940, 9880, 0}, {20060, 20060, 0, 0}}},
        {"the cash key", "ITOG", 30060, 20060, 50120, {{30060, 30060, 0, 0}, {20060, 20060, 0, 0}}},
        {"the main part below the rounding", "200.00 ITOG", 10, 20030, 20000, {{10, 10, 0, 0}, {19990, 19990, 0, 40}}},
    };
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("второй")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(expectCashSplit(c.osnSum, c.dopSum, c.keys, c.paid, c.want));
    }
}

// A return over two registers paid by the amount typed: the amount the
// registers refund is the whole refund, each register rounding its own part
// under the rounding of cash receipts down to roubles (300.60 + 200.60 is
// refunded 500.00, not 501.00), to the kopeck under the rounding record.
// Each part is registered in full, and the journal's parts are what each
// register refunded.
TEST_F(TellorSplitSimTest, ASplitReturnPaidByTheAmountTypedIsWhatTheRegistersRefund)
{
    struct Case {
        const char *variant, *keys;
        Want want[2];
    };
    const Case cases[] = {
        {"первый", "500.00 ITOG", {{30000, 30000, 0, 60}, {20000, 20000, 0, 60}}},
        {"второй", "501.00 ITOG", {{30060, 30060, 0, 0}, {20060, 20060, 0, 0}}},
    };
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                                     QString::fromUtf8(c.variant)));
        // Cash in each drawer to refund from.
        fr.r.sumkasnal += 100000;
        dfr.r.sumkasnal += 100000;
        const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
        const int recsBefore = parts().size();
        ASSERT_NE(desk->begPrdChek(1), 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->chekType, 3);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 30060)), 0);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 20060)), 0);
        desk->pjcc->tovReport();
        desk->getJccStat();
        type(QString::fromLatin1(c.keys));
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        const QList<Part> got = parts().mid(recsBefore);
        ASSERT_EQ(got.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const Want &w = c.want[i];
            EXPECT_EQ(got[i].fr, i);
            EXPECT_EQ((QList<qint64>{got[i].itog, got[i].poluch, got[i].sdacha, got[i].okr}),
                      (QList<qint64>{w.itog, w.poluch, w.sdacha, w.okr}));
        }
        EXPECT_EQ(fr.r.sumvprdnal - osnBefore.sumvprdnal, c.want[0].itog);
        EXPECT_EQ(dfr.r.sumvprdnal - dopBefore.sumvprdnal, c.want[1].itog);
        EXPECT_EQ(osnBefore.sumkasnal - fr.r.sumkasnal, c.want[0].itog);
        EXPECT_EQ(dopBefore.sumkasnal - dfr.r.sumkasnal, c.want[1].itog);
        desk->koCancel(QString());
    }
}

// After a cash receipt over two registers the closing window shows the
// whole receipt paid to the kopeck (500.35), not the part the second
// register closed last (200.05), which the rounding of totals to ten
// kopecks would round.
TEST_F(TellorSplitSimTest, TheClosingWindowOfASplitCashSaleShowsTheWholeReceipt)
{
    nt.itogZnakOkr = 1;
    nt.itogTipOkr = 2;
    ASSERT_NO_FATAL_FAILURE(split(30030, 20005));
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    ASSERT_EQ(parts().size(), 2);
    ASSERT_TRUE(desk->win3.widget && desk->win3.widget->isVisible());
    EXPECT_EQ(desk->w3.w[0]->text(), QStringLiteral("500.35"));
    EXPECT_EQ(desk->w3.w[1]->text(), QStringLiteral("500.35"));
    EXPECT_EQ(desk->w3.edit->text(), QStringLiteral("0.00"));
}

} // namespace

// A payout over two registers: the main register pays what its drawer
// holds, the second the rest. The journal's cash in the drawer of each
// register is then that register's drawer, before and after more cash
// comes in; the shift's payouts are both parts.
TEST_F(TellorSplitSimTest, APayoutOverTwoRegistersLeavesEachJournalDrawerItsRegisters)
{
    const qint64 osnBefore = fr.r.sumkasnal, dopBefore = dfr.r.sumkasnal;
    const auto drawers = [&](const char *when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(js.itgReport(ParaZI(0, 0), true), 0);
        EXPECT_EQ(js.itgKasNal, fr.r.sumkasnal - osnBefore);
        EXPECT_EQ(js.vpTotal, 40000);
        ASSERT_EQ(js.itgReport(ParaZI(0, 0), false), 0);
        EXPECT_EQ(js.itgKasNal, dfr.r.sumkasnal - dopBefore);
        EXPECT_EQ(js.vpTotal, 40000);
    };
    ASSERT_NO_FATAL_FAILURE(split(30000, 20000));
    type(QStringLiteral("500.00 ITOG"));
    ASSERT_EQ(err(), QString());
    desk->koCancel(QString());
    type(QStringLiteral("400.00 VIPL"));
    ASSERT_EQ(err(), QString());
    desk->koCancel(QString());
    ASSERT_EQ(fr.r.sumkasnal - osnBefore, 0) << "the main drawer pays what it holds";
    ASSERT_EQ(dfr.r.sumkasnal - dopBefore, 10000) << "the second drawer pays the rest";
    ASSERT_NO_FATAL_FAILURE(drawers("after the payout"));
    ASSERT_NO_FATAL_FAILURE(split(5000, 2000));
    type(QStringLiteral("70.00 ITOG"));
    ASSERT_EQ(err(), QString());
    desk->koCancel(QString());
    ASSERT_EQ(fr.r.sumkasnal - osnBefore, 5000);
    ASSERT_NO_FATAL_FAILURE(drawers("after a sale"));
}

// A receipt over two registers paid whole by kind 3, the power cut as the
// journal takes the main part the register took, and the journal refusing
// it again at the opening (a full disk): the open receipt's file keeps the
// whole receipt, the additional part's line in it, and the total after
// journals the main part once, from what the register took, and registers
// the additional part.
TEST_F(TellorSplitSimTest, ASplitMainPartTheJournalRefusesAtTheOpeningKeepsTheWholeReceipt)
{
    const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
    const int recsBefore = parts().size();
    ASSERT_NO_FATAL_FAILURE(split(6000, 8750));
    ASSERT_TRUE(desk->pjcc->toFile());
    ASSERT_NO_FATAL_FAILURE(payCutAtTheJournalRestartOnAFullDisk(osnBefore));
    ASSERT_EQ(fr.r.kolprd - osnBefore.kolprd, 1);
    ASSERT_EQ(parts().size(), recsBefore) << "the journal refused the main part";
    bool dopLine = false;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray x = desk->pjcc->getRec(i);
        dopLine = dopLine || (kind(x) == QLatin1String("TOV") && TabDsr::int64FromRec(&x, j().tovSumma) == 8750);
    }
    ASSERT_TRUE(dopLine) << "the additional part kept on the disk";
    desk->lastErrCode = 0;
    desk->lastErrText.clear();
    type(QStringLiteral("OPL3"));
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    const QList<Part> got = parts().mid(recsBefore);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ((QList<qint64>{got[0].fr, got[0].itog, got[1].fr, got[1].itog}), (QList<qint64>{0, 6000, 1, 8750}));
    EXPECT_EQ(fr.r.kolprd - osnBefore.kolprd, 1);
    EXPECT_EQ(dfr.r.kolprd - dopBefore.kolprd, 1);
    EXPECT_EQ(fr.r.sumprdopl3 - osnBefore.sumprdopl3, 6000);
    EXPECT_EQ(dfr.r.sumprdopl3 - dopBefore.sumprdopl3, 8750);
    desk->koCancel(QString());
}

// A receipt over two registers paid whole by kind 3, no terminal in it, or
// by card at the terminal, each part charged there on its own: as its main
// part is paid and registered, and until the second register has its part,
// the open receipt's file keeps the additional part's line, so that a power
// cut at any change of the key never leaves the receipt its main part alone,
// the goods of the second register lost. Both parts are registered, paid by
// the kind.
TEST_F(TellorSplitSimTest, ASplitReceiptKeepsItsAdditionalPartOnTheDiskAsItsMainPartIsPaid)
{
    const struct {
        const char *key;
        bool atTerminal;
    } cases[] = {{"OPL3", false}, {"OPL2", true}};
    z7test::ScriptPinpad pp;
    Pinpad *const savedPp = pinpad;
    const auto restorePp = qScopeGuard([savedPp] { pinpad = savedPp; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        pinpad = c.atTerminal ? &pp : nullptr;
        static_cast<void>(desk->testKreKrt(true));  // the terminal's link: its calls are read below
        pp.calls.clear();
        const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
        ASSERT_NO_FATAL_FAILURE(split(6000, 8750));
        ASSERT_TRUE(desk->pjcc->toFile());
        // The additional part's line in the open receipt's file, as it stands.
        const auto dopOnDisk = [&] { return lineOnDisk(8750); };
        ASSERT_TRUE(dopOnDisk());
        QList<int> without;  // the changes before which the file had it not
        {
            z7test::CutDisk disk(work.path());
            ASSERT_TRUE(disk.ready());
            disk.onChange = [&](int n) {
                if (dfr.r.kolprd == dopBefore.kolprd && !dopOnDisk())
                    without << n;
            };
            disk.count();
            type(QString::fromLatin1(c.key));
            disk.onChange = nullptr;
        }
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(without, QList<int>());
        const int kind = c.atTerminal ? 2 : 3;
        EXPECT_EQ((kind == 2 ? fr.r.sumprdopl2 - osnBefore.sumprdopl2 : fr.r.sumprdopl3 - osnBefore.sumprdopl3), 6000);
        EXPECT_EQ((kind == 2 ? dfr.r.sumprdopl2 - dopBefore.sumprdopl2 : dfr.r.sumprdopl3 - dopBefore.sumprdopl3), 8750);
        EXPECT_EQ(pp.calls, c.atTerminal ? (QStringList{"opl 6000 1", "oplTerm", "opl 8750 0", "oplTerm"}) : QStringList());
        desk->koCancel(QString());
    }
}

// A receipt over two registers paid by card whose main part's registration
// fails, the terminal refusing to cancel the charge: the main part stays
// open, paid, the open receipt's file keeps the whole receipt (the
// additional part's line in it), and the main part's next total registers
// it and leaves the additional part open, paid then by card on its own.
TEST_F(TellorSplitSimTest, ACardSplitMainPartLeftOpenPaidLeavesItsAdditionalPartToPay)
{
    z7test::ScriptPinpad pp;
    pp.otmOk = false;
    Pinpad *const savedPp = pinpad;
    const bool savedDbg = enFrDbg;
    const auto restore = qScopeGuard([savedPp, savedDbg] {
        pinpad = savedPp;
        enFrDbg = savedDbg;
    });
    pinpad = &pp;
    static_cast<void>(desk->testKreKrt(true));  // the terminal's link: its calls are read below
    const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
    ASSERT_NO_FATAL_FAILURE(split(6000, 8750));
    // The register refuses the main part (the fault hook of the software register).
    enFrDbg = true;
    ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("frsimprn1.dbg")), "30\n"));
    type(QStringLiteral("OPL2"));
    ASSERT_NE(err(), QString()) << "the refusal is told";
    ASSERT_TRUE(QFile::remove(dat(QStringLiteral("frsimprn1.dbg"))));
    desk->pjcc->tovReport();
    EXPECT_EQ((QList<qint64>{desk->pjcc->itog, desk->pjcc->opl2}), (QList<qint64>{6000, 6000})) << "the main part, paid";
    EXPECT_TRUE(lineOnDisk(8750)) << "the whole receipt on the disk";
    EXPECT_EQ(fr.r.kolprd, osnBefore.kolprd);
    clearError();
    type(QStringLiteral("OPL2"));
    ASSERT_EQ(err(), QString());
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->itog, 8750) << "the additional part open";
    EXPECT_EQ(fr.r.sumprdopl2 - osnBefore.sumprdopl2, 6000);
    EXPECT_TRUE(lineOnDisk(8750));
    type(QStringLiteral("OPL2"));
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(dfr.r.sumprdopl2 - dopBefore.sumprdopl2, 8750);
    EXPECT_EQ(pp.calls, (QStringList{"opl 6000 1", "oplTerm", "avarOtm 1 1", "opl 8750 0", "oplTerm"}));
    desk->koCancel(QString());
}

namespace {

// The whole receipt over two registers back after a cut in its main part's
// card payment, its mark unanswered, the terminal not cancelling it: which
// part the card may have paid is the cashier's to see at the terminal. The
// receipt stays unpaid and whole, neither register nor the terminal asked,
// the cashier told; the card key pressed again then pays both parts once.
TEST_F(TellorSplitSimTest, ACardSplitSaleBackAfterACutInItsPaymentIsLeftUnpaidTheCashierTold)
{
    z7test::ScriptPinpad pp;
    pp.otmOk = false;
    Pinpad *const savedPp = pinpad;
    const auto restorePp = qScopeGuard([savedPp] { pinpad = savedPp; });
    pinpad = &pp;
    const FrSimRegs osnBefore = fr.r, dopBefore = dfr.r;
    ASSERT_NO_FATAL_FAILURE(split(6000, 8750));
    // The disk as a cut leaves it once the terminal was asked for the main part.
    ASSERT_TRUE(desk->markTerminalAsked(6000, QStringLiteral("test")));
    ASSERT_NO_FATAL_FAILURE(restart());
    static_cast<void>(desk->testKreKrt(true));  // the terminal's link: its calls are read below
    pp.calls.clear();
    type(QStringLiteral("OPL2"));
    EXPECT_TRUE(err().contains(QStringLiteral("могла пройти до сбоя питания"))) << err().toStdString();
    EXPECT_TRUE(err().contains(QStringLiteral("Чек не оплачен"))) << err().toStdString();
    EXPECT_TRUE(pp.calls.filter(QStringLiteral("opl ")).isEmpty()) << pp.calls.join(QStringLiteral(", ")).toStdString();
    desk->pjcc->tovReport();
    EXPECT_EQ((QList<qint64>{desk->pjcc->itog, desk->pjcc->opl2}), (QList<qint64>{14750, 0})) << "whole, unpaid";
    EXPECT_TRUE(lineOnDisk(8750));
    EXPECT_EQ((QList<int>{fr.r.kolprd, dfr.r.kolprd}), (QList<int>{osnBefore.kolprd, dopBefore.kolprd}));
    clearError();
    pp.calls.clear();
    type(QStringLiteral("OPL2"));
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(fr.r.sumprdopl2 - osnBefore.sumprdopl2, 6000);
    EXPECT_EQ(dfr.r.sumprdopl2 - dopBefore.sumprdopl2, 8750);
    EXPECT_EQ(pp.calls.filter(QStringLiteral("opl ")), (QStringList{"opl 6000 1", "opl 8750 0"}));
}

} // namespace

// A return over two registers whose second part the second register
// refuses for want of cash: the copy written for it goes (nothing was
// sent), and the rest is cancelled. A copy of such a part left on the disk
// (as the earlier code left it) must not touch a sale on the main register
// cut as the journal got it, whose journal write at the opening meets a
// full disk: the receipt stays on the disk in registration at the main
// register through the second register's check, and its next total
// journals what the register took, never registers it again.
TEST_F(TellorSplitSimTest, AReceiptInRegistrationAtTheMainRegisterStaysSoThroughTheSecondRegistersCheck)
{
    fr.r.sumkasnal += 100000;
    dfr.r.sumkasnal = 0;
    ASSERT_NE(desk->begPrdChek(1), 0) << desk->lastErrText.toStdString();
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 3000)), 0);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 8750)), 0);
    desk->pjcc->tovReport();
    desk->getJccStat();
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(err(), QStringLiteral("Доп. ФР Симулятор / Ошибка 12 В ФР нет денег для выплаты"));
    clearError();
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->itog, 8750) << "the second part left open";
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("lastchek1.jrn.log")))) << "the copy of a part never sent";
    ASSERT_TRUE(js.chekToLog(desk->pjcc, 2, 1));
    desk->chekStat = 1;  // as the keys of the receipt leave it
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "cancelled: " << err().toStdString();
    clearError();
    ASSERT_TRUE(QFile::exists(dat(QStringLiteral("lastchek1.jrn.log"))));

    const FrSimRegs osnBefore = fr.r;
    const int recsBefore = parts().size();
    ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6000)), 0);
    desk->pjcc->tovReport();
    desk->getJccStat();
    ASSERT_TRUE(desk->pjcc->toFile());
    ASSERT_NO_FATAL_FAILURE(payCutAtTheJournalRestartOnAFullDisk(osnBefore));
    ASSERT_EQ(fr.r.kolprd - osnBefore.kolprd, 1);
    ASSERT_EQ(parts().size(), recsBefore) << "the journal refused the receipt at the opening";
    EXPECT_GE(desk->pjcc->findRecKop(j().kopCHEKREGNACH), 0) << "in registration on the disk";
    clearError();
    type(QStringLiteral("OPL3"));
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "journalled";
    const QList<Part> got = parts().mid(recsBefore);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ((QList<qint64>{got[0].fr, got[0].itog}), (QList<qint64>{0, 6000}));
    EXPECT_EQ(fr.r.kolprd - osnBefore.kolprd, 1) << "registered once";
    EXPECT_EQ(fr.r.sumprdopl3 - osnBefore.sumprdopl3, 6000);
    desk->koCancel(QString());
}
