#ifndef Z7_TESTS_DESK_CASHDESKTEST_H
#define Z7_TESTS_DESK_CASHDESKTEST_H

// The desk over the real shift journal with two register doubles that also
// take cash in and out, print detail receipts, corrections and copies, and
// a rights table; keys go in as the cashier types them.

#include "DeskTestUtil.h"
#include "ScriptFr.h"

#include "directories/SpravKas.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeDokRez.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/SysAdm.h"

#include <QFile>

// A register double whose cash, deposits, payouts, detail receipts,
// corrections and copies are scripted and counted.
class CashFr : public ScriptFr
{
public:
    long long nal = 0;
    int nalRc = 0, viplRc = 0, vnesRc = 0, deklRc = 0, korrRc = 0, copyRc = 0;
    QList<int> vnesSums, viplSums, korrSums;
    int deklCalls = 0, povtCalls = 0, tovCalls = 0;

    int getNal(long long *v) override
    {
        *v = nal;
        return nalRc;
    }
    int testVipl(int summa) override { return summa > 0 && nal >= 0 && viplRc == 0 ? 0 : viplRc; }
    FrTypeDokRez vnes(int summa, JrnCurCh *) override { return doc(vnesRc, &vnesSums, summa); }
    FrTypeDokRez vipl(int summa, JrnCurCh *) override { return doc(viplRc, &viplSums, summa); }
    // The shift's cash-ins (7) and payouts (8) as the register counted them,
    // told when totalsRc is 0.
    int totalsRc = -1;
    FrTypeSmenaItogi getSmenaItogi(int type, bool *) override
    {
        FrTypeSmenaItogi t;
        t.type = type;
        t.rc = totalsRc;
        const QList<int> &sums = type == 7 ? vnesSums : viplSums;
        for (int s : sums)
            t.total += s;
        t.count = sums.size();
        return t;
    }
    FrTypeDokRez dekl(JrnCurCh *) override
    {
        ++deklCalls;
        return doc(deklRc, nullptr, 0);
    }
    FrTypeDokRez korr10(int, int summa, QString, int) override { return doc(korrRc, &korrSums, summa); }
    QPair<int, int> povtChek(JrnCurCh *) override
    {
        ++povtCalls;
        return qMakePair(copyRc, 0);
    }
    QPair<int, int> tovChek(JrnCurCh *) override
    {
        ++tovCalls;
        return qMakePair(copyRc, 0);
    }
    int djaOtkr(FrTypeDja *) override { return 0; }

private:
    FrTypeDokRez doc(int rc, QList<int> *sums, int summa)
    {
        FrTypeDokRez r;
        r.rc = rc;
        if (rc == 0) {
            ++st.lastFd;
            r.dokNom = st.lastFd;
            if (sums)
                *sums << summa;
        }
        return r;
    }
};

namespace z7test {

class CashDeskTest : public DeskTest
{
protected:
    void SetUp() override
    {
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        savedStat = lastFrStat;
        savedDopStat = doplastFrStat;
        savedSysAdm = sysAdm;
        savedKas = spravkas;
        fiscReg = &osn;
        dopfiscReg = &dop;
        ASSERT_NO_FATAL_FAILURE(DeskTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(sa));
        // The rights table: every operation the cashier's by default.
        ASSERT_NO_FATAL_FAILURE(defaultRights(kas, QStringLiteral("/prm/prpolz.dop")));
        spravkas = &kas;
        ASSERT_NO_FATAL_FAILURE(makeDesk());
        lastFrStat = osn.st;
        doplastFrStat = dop.st;
        lines.clear();
    }
    // A desk made anew, its panels found and the cashier at it.
    void makeDesk()
    {
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        for (const char *n : {"Chek", "Smena", "Tellor", "Status", "Kolvo", "Poditog", "TekTovar"})
            (new QLabel(desk->kasWin))->setObjectName(QString::fromLatin1(n));
        (new QLineEdit(desk->kasWin))->setObjectName(QStringLiteral("Vvod"));
        desk->kiFindPanels();
        // Shown, so that its windows are visible as the cashier sees them.
        desk->kasWin->show();
        desk->textEdit = nullptr;
        desk->kasRegim = 1;
        desk->kasActive = true;
        desk->kasNom = desk->lastKasNom = 3;
        desk->kasFio = QStringLiteral("Иванова");
        desk->kasPrava = 1;
        desk->oplName1 = QStringLiteral("НАЛИЧНЫЕ");
    }
    void TearDown() override
    {
        DeskTest::TearDown();
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        lastFrStat = savedStat;
        doplastFrStat = savedDopStat;
        sysAdm = savedSysAdm;
        spravkas = savedKas;
    }

    void right(const QString &name, const QString &role) { ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, name, role)); }
    void vibor(const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), v)); }
    void opt(const QString &name, const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, name, v)); }

    // A sale (or a return) of one line of the amount, as the goods entry leaves it.
    void receipt(int summa, int kind = 0)
    {
        ASSERT_NE(desk->begPrdChek(kind), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, summa)), 0);
        desk->pjcc->tovReport();
        desk->getJccStat();
    }
    void clearError()
    {
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        desk->lastErrTitle.clear();
    }

    QString kind(QByteArray r) { return j().getStrKop(j().getOper(&r)); }
    QStringList kinds(JrnCurCh *c)
    {
        QStringList r;
        for (int i = 0; i < c->getRecCount(); ++i)
            r << kind(c->getRec(i));
        return r;
    }
    static int field(QByteArray r, BinFldDsr *f) { return static_cast<int>(TabDsr::int64FromRec(&r, f)); }
    // The records of one kind: (amount, second value) of the j_sum1/j_sum2 layouts.
    QList<QPair<int, int>> sums(const QList<QByteArray> &recs, const QString &k)
    {
        QList<QPair<int, int>> r;
        for (const QByteArray &x : recs) {
            if (kind(x) != k)
                continue;
            if (k == QLatin1String("NAL"))
                r << qMakePair(field(x, j().s2Summa), field(x, j().s2Summa2));
            else if (k == QLatin1String("PSROPL") || k == QLatin1String("PSRPLT"))
                r << qMakePair(field(x, j().psrSposob), field(x, j().psrSumma));
            else
                r << qMakePair(field(x, j().s1Summa), field(x, j().s1Fr));
        }
        return r;
    }
    QList<QByteArray> recsOf(JrnCurCh *c)
    {
        QList<QByteArray> r;
        for (int i = 0; i < c->getRecCount(); ++i)
            r << c->getRec(i);
        return r;
    }

    CashFr osn, dop;
    SpravKas kas;

private:
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    FrTypeStat savedStat, savedDopStat;
    SysAdm *savedSysAdm = nullptr;
    SpravKas *savedKas = nullptr;
};

} // namespace z7test

#endif
