#ifndef Z7_TESTS_ADMIN_WIN_ADMRPTTESTUTIL_H
#define Z7_TESTS_ADMIN_WIN_ADMRPTTESTUTIL_H

// The administrator object over the real shift journal in a temporary work
// folder, the software register "Симулятор" printing into a list of lines,
// the built-in templates and screens, its windows offscreen.

#include "../ReportsTestUtil.h"
#include "../../devices/FrSimTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "common/OperationProgress.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"
#include "tables/TabFileUtils.h"

#include <QDir>

namespace z7test {

// The software register whose non-fiscal document may be refused at its
// open or its close.
class AdmSimFr : public MemFrSim
{
public:
    int openNfcChek(int type) override
    {
        ++opens;
        return openRc ? openRc : MemFrSim::openNfcChek(type);
    }
    int closeNfcChek() override
    {
        ++closes;
        return closeRc ? closeRc : MemFrSim::closeNfcChek();
    }
    int otmena(JrnCurCh *) override
    {
        ++otmenas;
        return 0;
    }
    int openRc = 0, closeRc = 0, opens = 0, closes = 0, otmenas = 0;
};

// The progress states shown; onState may act on one (the Cancel key).
class ProgressLog : public OperationProgress
{
public:
    explicit ProgressLog(QStringList *s, std::function<void(const QString &)> *on) : states(s), onState(on) {}
    void setTitle(const QString &t) override { states->append(QStringLiteral("T:") + t); }
    void setState(const QString &t) override
    {
        states->append(t);
        if (*onState)
            (*onState)(t);
    }
    QStringList *states;
    std::function<void(const QString &)> *onState;
};

class AdmRptTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        for (const char *res : {":/data/tab/kadmwork.xml", ":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml",
                                ":/data/usr/trprfmtusr.xml", ":/data/usr/kontrol.xml", ":/data/sys/style.xml",
                                ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml", ":/data/sys/helpklav.xml",
                                ":/data/sys/stdkbd.xml.std", ":/data/sys/poisktxt.xml", ":/data/sys/poisktxtview.xml", ":/data/sys/rptexec.xml",
                                ":/data/sys/rptlist.xml", ":/data/sys/kadmscr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        SysLoad::setRaznConst();
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        copyFrSimWorkFiles(work.path());
        sim.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(12, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(sim.init(p), 1);
        fiscReg = &sim;
        savedHook = setOperationProgressHook([this](QWidget *, const QString &title, std::function<void()> cancel) {
            states << QStringLiteral("T:") + title;
            cancelKey = cancel;
            return new ProgressLog(&states, &onState);
        });
        ASSERT_TRUE(adm.init());
    }
    void TearDown() override
    {
        setOperationProgressHook(savedHook);
        ReportsTest::TearDown();
    }
    // A report file of n numbered lines.
    QString textFile(int n)
    {
        QByteArray b;
        for (int i = 1; i <= n; ++i)
            b += "строка " + QByteArray::number(i) + "\r\n";
        const QString fn = dat(QStringLiteral("report.txt"));
        EXPECT_TRUE(writeBytes(fn, b));
        return fn;
    }
    // Journal documents built with the record builders.
    QByteArray kas(const char *op, int type, int nom, int fr = 0, int z = 5, int minute = 0, int kasNom = 3)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), kasNom, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, minute ? minute : nom % 60, 0), KoefOpl(), z, QStringLiteral("Кассир"), 1, fr);
    }
    QByteArray s1(const char *op, int summa) { return j().creSum1Rec(QString::fromLatin1(op), summa, 0); }
    QByteArray rcpt(int nom, int type, int cash, int card, int fr = 0, int minute = 0)
    {
        const int total = cash + card;
        QByteArray r = kas("CHEKNACH", type, nom, fr, 5, minute) + tov(goodsA, 1000, total) + s1("ITOG", total);
        if (cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), cash, QString(), 0);
        if (card)
            r += s1("OPL2", card);
        return r + kas("CHEKKON", type, nom, fr, 5, minute);
    }
    QByteArray otm(int nom, int total)
    {
        return kas("OTMNACH", 2, nom) + tov(goodsB, 1000, total) + s1("ITOG", total) + kas("OTMKON", 2, nom);
    }
    // A cash-in (7) or payout (8) by cashier kasNom.
    QByteArray vnvp(int nom, int type, int summa, int kasNom = 3)
    {
        return kas("CHEKNACH", type, nom, 0, 5, 0, kasNom) + s1("ITOG", summa) + kas("CHEKKON", type, nom, 0, 5, 0, kasNom);
    }
    // An X (12), Z (13) or reconciliation (18) report with the register's
    // and the journal's sale totals and the cash in the drawer (-1 none).
    QByteArray report(int kind, int frSale, int jrnSale, int kasNal, int fr = 0)
    {
        const char *beg = kind == 13 ? "ZOTCHN" : kind == 12 ? "XOTCHN" : "SVERKAN";
        const char *end = kind == 13 ? "ZOTCH" : kind == 12 ? "XOTCH" : "SVERKA";
        QByteArray r = kas(beg, 0, 0, fr, 7);
        r += j().creSum4Rec(QStringLiteral("PRDFR"), frSale, 0, 0, 0, fr);
        r += j().creSum4Rec(QStringLiteral("PRDJR"), jrnSale, 0, 0, 0, fr);
        if (kasNal >= 0)
            r += s1("KASNAL", kasNal);
        return r + kas(end, 0, 0, fr, 7);
    }
    // The rows of a work table, the fields of the numbers given (all when
    // none) as the table shows them, the field hidden shown as "t".
    QStringList workRows(const QString &table, QList<int> fields = {}, int hidden = -1)
    {
        BinTabDsr *dsr = tabDsr->getBinTabDsr(table);
        const QByteArray all = readBytes(adm.workFile(table));
        if (fields.isEmpty())
            for (int n = 0; n < dsr->flds->size(); ++n)
                fields << n;
        QStringList r;
        for (int at = 0; at + dsr->recLen <= all.size(); at += dsr->recLen) {
            const QByteArray rec = all.mid(at, dsr->recLen);
            QStringList f;
            for (int n : fields)
                f << (n == hidden ? QStringLiteral("t") : reprFromRecSep(rec, dsr->flds->at(n), QString()).trimmed());
            r << f.join(QLatin1Char(' '));
        }
        return r;
    }
    void journal(const QByteArray &recs, const QString &name = QStringLiteral("pkm.jrn"))
    {
        ASSERT_TRUE(writeBytes(dat(name), recs));
    }

    ScreenSize screen{1280, 800};
    KasAdmRpt adm;
    AdmSimFr sim;
    QStringList states;
    std::function<void(const QString &)> onState;
    std::function<void()> cancelKey;
    OperationProgressHook savedHook;
};

} // namespace z7test

#endif
