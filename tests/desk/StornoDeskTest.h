#ifndef Z7_TESTS_DESK_STORNODESKTEST_H
#define Z7_TESTS_DESK_STORNODESKTEST_H

// The desk on two register doubles over the real shift journal of a
// temporary folder, with goods in the directory, the rights table at its
// built-in defaults, a discount system whose kind the test sets, and a bank
// terminal that reverses a card payment or not as the test says.
#include "PayDeskTest.h"

#include "directories/SpravKas.h"
#include "discount/SkNo.h"
#include "journal/JrnSmen.h"
#include "tables/SysAdm.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace z7test {

class KrtTellor : public Tellor
{
public:
    bool krtOk = true;
    int krtCalls = 0;
    bool otmLastOprKreKrt(bool cancel, bool emergency, bool strikeOut) override
    {
        Q_UNUSED(emergency)
        ++krtCalls;
        const bool done = !cancel || krtOk;
        if (done && strikeOut)
            koStrBeznal();
        return done;
    }
    bool egaisFails = false;
    bool otmEgaisKvitTov(JrnCurCh *) override { return egaisFails; }
};

class TestSkidka : public SkNo
{
public:
    int type = 0;
    int udal = 0;
    int getSkdType(JrnCurCh *) override { return type; }
    void udalSkdItg(JrnCurCh *c) override
    {
        ++udal;
        c->remAllKop(jrn->kopSKDPI);
        c->remAllKop(jrn->kopNBKPI);
    }
};

class StornoDeskTest : public PayDeskTest
{
protected:
    void SetUp() override
    {
        savedSysAdm = sysAdm;
        savedKas = spravkas;
        savedSkidka = skidka;
        ASSERT_NO_FATAL_FAILURE(PayDeskTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(sa));
        // The rights at their defaults: every right belongs to the cashier.
        ASSERT_NO_FATAL_FAILURE(defaultRights(sk, QStringLiteral("/prm/prds.bin")));
        spravkas = &sk;
        skidka = &skd;
        ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA + goodsB + kettle));
        newDesk();
    }
    void TearDown() override
    {
        sysAdm = savedSysAdm;
        spravkas = savedKas;
        skidka = savedSkidka;
        PayDeskTest::TearDown();
    }
    // A desk as the program opens it, with the panels of the input row.
    void newDesk()
    {
        kd = new KrtTellor();
        desk.reset(kd);
        ASSERT_TRUE(desk->init(&parent));
        for (const char *n : {"Chek", "Smena", "Tellor", "Status", "Kolvo", "Poditog", "TekTovar"})
            (new QLabel(desk->kasWin))->setObjectName(QString::fromLatin1(n));
        (new QLineEdit(desk->kasWin))->setObjectName(QStringLiteral("Vvod"));
        desk->kiFindPanels();
        desk->textEdit = nullptr;
        desk->poiskTovKey = QStringLiteral("код;штрихкод");
        atDesk();
    }
    void right(const QString &name, const QString &role) { ASSERT_TRUE(fk.setReprToFile(sk.prdsFn, 0, name, role)); }
    void opt(const QString &fld, const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, fld, v)); }
    void jrnOpt(const QString &fld, const QString &v) { ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, fld, v)); }
    // A receipt opened on the register double with its goods lines.
    void open(const QList<QByteArray> &lines, int kind = 0)
    {
        ASSERT_NE(desk->begPrdChek(kind), 0) << desk->lastErrText.toStdString();
        for (const QByteArray &l : lines)
            ASSERT_GE(desk->pjcc->putRec(l), 0);
        desk->pjcc->tovReport();
    }
    // A paid receipt registered on the main register and written to the
    // shift journal under the number the test gives it (a purchase is paid
    // by card: the register double has no cash to pay out).
    void registered(int nom, int type, const QList<QByteArray> &lines, int nal, int opl2)
    {
        osn.st.lastChek = osn.st.lastFd = nom - 1;
        lastFrStat = osn.st;
        desk->pkpChosen = type == 4;
        open(lines);
        desk->pkpChosen = false;
        desk->putItog(-1);
        if (nal) {
            ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), nal, QStringLiteral("SDACHANAL"), 0)), 0);
        }
        if (opl2) {
            ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), opl2, 0)), 0);
        }
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), false, false), 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << kinds(desk->pjcc).join(QLatin1Char(' ')).toStdString() << desk->lastErrText.toStdString();
    }
    QString err() const
    {
        return desk->lastErrTitle.isEmpty() && desk->lastErrText.isEmpty()
                   ? QString()
                   : desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText;
    }
    void reset()
    {
        desk->koCancel(QStringLiteral("test"));
    }

    QByteArray kettle = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000031")},
                                 {QStringLiteral("код"), QStringLiteral("300")},
                                 {QStringLiteral("название"), QStringLiteral("Чайник")},
                                 {QStringLiteral("цена"), QStringLiteral("250.00")},
                                 {QStringLiteral("отдел"), QStringLiteral("1")},
                                 {QStringLiteral("налог"), QStringLiteral("1")}});
    SysAdm sa;
    SpravKas sk;
    TestSkidka skd;
    KrtTellor *kd = nullptr;
    SysAdm *savedSysAdm = nullptr;
    SpravKas *savedKas = nullptr;
    Skidka *savedSkidka = nullptr;
};

} // namespace z7test

#endif
