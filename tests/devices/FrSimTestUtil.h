#ifndef Z7_TESTS_DEVICES_FRSIMTESTUTIL_H
#define Z7_TESTS_DEVICES_FRSIMTESTUTIL_H

// A software register in a temporary work folder with the built-in
// descriptions, templates, error texts and fiscal-report texts laid out as
// the start-up lays them out, a journal model for its receipts and a clock
// the test moves.

#include "devices/FrSimPrn.h"
#include "devices/FrSimul.h"
#include "devices/FrSimulTape.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include "support/Steps.h"

namespace z7test {

inline bool frSimDescriptionsLoaded()
{
    static const bool ok = [] {
        ensureSysadmVocabulary();
        bool good = true;
        for (const char *res : {":/data/tab/kjrn.xml", ":/data/tab/jrnnums.xml", ":/data/tab/jrnrecs.xml",
                                 ":/data/tab/jrnrdb.xml", ":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml",
                                 ":/data/usr/trprfmtusr.xml", ":/data/tab/knastrkkt.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0)
                good = false;
        }
        return good;
    }();
    return ok;
}

// The journal model lays the goods lines out by the goods record in force:
// a goods directory of the test layout (tests/data/jrn_goods) stands in
// while it starts.
inline Jrn *frSimJournal()
{
    static Jrn *model = [] {
        QFile layout(fixturePath(QStringLiteral("jrn_goods"), QStringLiteral("goods.xml")));
        Z7_STEP(tabDsr->xmlFileParser(&layout) == 0);
        auto *goods = new SpravTov;
        goods->tovDsr = tabDsr->getBinTabDsr(QStringLiteral("ЖурналТест/Товары"));
        Z7_STEP(goods->tovDsr);
        goods->recLen = goods->tovDsr ? goods->tovDsr->recLen : 0;
        SpravTov *const kept = spravtov;
        spravtov = goods;
        Jrn *m = new Jrn;
        Z7_STEP(m->init());
        spravtov = kept;
        return m;
    }();
    return model;
}

// The register's error table and fiscal-report templates copied into a work
// folder, writable as an installation leaves them.
inline void copyFrSimWorkFiles(const QString &work)
{
    for (const char *d : {"err", "sys"})
        QDir().mkpath(work + QLatin1Char('/') + QString::fromLatin1(d));
    for (const char *f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
        const QString to = work + QLatin1Char('/') + QString::fromLatin1(f);
        QFile::copy(QStringLiteral(":/data/") + QString::fromLatin1(f), to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

// The software register as a receipt-printer driver names it.
class FileFrSim : public FrSimPrn
{
public:
    FileFrSim()
    {
        drvNameText = QStringLiteral("Симулятор");
        frNameText = QStringLiteral("Симулятор");
        prnType = QStringLiteral("термопринтер");
        filePrefix = QStringLiteral("frsimul1");
    }
};

// A register whose printer is a list of lines; only the NVRAM and the
// fiscal-memory files are written.
class MemFrSim : public FileFrSim
{
public:
    int printLine(QString text, int) override { return put(text); }
    int printBold(QString text, int) override { return put(QStringLiteral("B:") + text); }
    int otrezka(bool) override { return put(QStringLiteral("--cut--")); }
    QStringList lines;
    int failAt = -1;      // the number of the line that fails
    int failRc = 14;

private:
    int put(const QString &t)
    {
        if (lines.size() == failAt)
            return failRc;
        lines << t;
        return 0;
    }
};

// A receipt tape of a test: the paper field is a text.
class FakeTape : public FrSimulTape
{
public:
    void setTitle(const QString &t) override { title = t; }
    QString paperText() const override { return paper; }
    void setPaperText(const QString &t) override { paper = t; }
    void appendLine(const QString &l) override { lines << l; }
    void showTape() override { shown = true; }
    void dispose() override {}
    QString title, paper;
    QStringList lines;
    bool shown = false;
};

class FrSimEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frSimDescriptionsLoaded());
        keepJrn = jrn;
        jrn = frSimJournal();
        ASSERT_GT(jrn->recLen, 0);
        g.keep(enFrDbg);
        enFrDbg = false;
        fileKesh = &kesh;
        sysAdm = &adm;
        dpSumma = 2;
        for (const char *d : {"prm", "dat"})
            QDir().mkpath(g.path(QString::fromLatin1(d)));
        copyFrSimWorkFiles(g.path(QString()));
        clockNow = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    }
    void TearDown() override { jrn = keepJrn; }

    // Sets up a register as the factory does, with the test's clock.
    int start(FrSimPrn *fr, bool main = true)
    {
        fr->clock = [this] { return clockNow; };
        TypeDopOborudFrParam p;
        p.isMain = main;
        return fr->init(p);
    }

    // A receipt of the given kind and payments (kopecks).
    JrnCurCh *receipt(int kind, int total, int cash, int tendered, int card = 0, int other = 0, int fourth = 0)
    {
        auto *c = new JrnCurCh;
        auto *s = new JCCRepr(c);
        Z7_STEP(c->init(jrn->recLen, 100, s, QStringLiteral("test"), 0));
        c->chekType = kind;
        c->itog = total;
        c->nal = cash;
        c->poluch = tendered;
        c->opl2 = card;
        c->opl3 = other;
        c->opl4 = fourth;
        c->printChek = 1;
        owned.append(c);
        return c;
    }

    QString dat(const QString &name) const { return g.path(QStringLiteral("dat/") + name); }

    GlobalsGuard g;
    FileKesh kesh;
    SysAdm adm;
    QDateTime clockNow;
    Jrn *keepJrn = nullptr;
    QList<JrnCurCh *> owned;

public:
    ~FrSimEnv() override { qDeleteAll(owned); }
};

} // namespace z7test

#endif
