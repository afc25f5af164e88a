// The X and Z reports' growing part: the shift's totals read from the shift
// journal (the reconciliation of the journal with the register asks them for
// sales, sale returns, purchases and purchase returns), over a shift of
// receipts built with the journal's own record builders, one receipt added
// before each round as a sale between two reports adds it. The reference
// reads the journal once: the whole file and a sum over its records. The
// target is absolute: a report within 200 ms over a shift of 2,000 receipts.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "fiscal/FrTypeSmenaItogi.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/KoefOpl.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

namespace {

constexpr int kRounds = 15;
constexpr double kTargetMs = 200.0;

// The built-in descriptions the journal reads, parsed as the start-up parses
// them: from files of the work folder.
bool journalDescriptions()
{
    const QString dir = srabPath + QStringLiteral("/tab");
    QDir().mkpath(dir);
    for (const char* n : {"kjrn.xml", "jrnnums.xml", "jrnrecs.xml", "jrnrdb.xml", "knastrkkt.xml", "kjrnopt.xml",
                          "knalogi.xml"}) {
        const QString name = QString::fromLatin1(n);
        QFile::remove(dir + QLatin1Char('/') + name);
        if (!QFile::copy(QStringLiteral(":/data/tab/") + name, dir + QLatin1Char('/') + name))
            return false;
        QFile f(dir + QLatin1Char('/') + name);
        if (tabDsr->xmlFileParser(&f) != 0)
            return false;
    }
    return true;
}

} // namespace

bool reportTotals(int receipts)
{
    std::printf("-- X and Z reports: the shift's totals from its journal, %d receipts\n", receipts);
    std::fflush(stdout);
    if (!journalDescriptions()) {
        std::printf("   the journal descriptions are missing\n");
        return false;
    }
    SpravTov st;
    openGoods(&st, makeGoods(10));
    SpravTov* savedSprav = spravtov;
    spravtov = &st;
    st.kfgToKstJrnInit();
    NastrTerm nt;
    nt.nomKkm2 = QStringLiteral("01");
    NastrTerm* savedNastr = nastrterm;
    nastrterm = &nt;
    Jrn model;
    Jrn* savedJrn = jrn;
    jrn = &model;
    JrnSmen js;
    JrnSmen* savedSmen = jrnsmen;
    jrnsmen = &js;
    bool met = false;
    if (!model.init()) {
        std::printf("   the journal model did not start\n");
    } else {
        QDir().mkpath(srabPath + QStringLiteral("/prm"));
        js.optFn = QStringLiteral("/prm/jrnopt.bin");
        BinTabDsr* opt = tabDsr->getBinTabDsr(QStringLiteral("Журналы смен/Опции"));
        if (opt) {
            fileKesh->setFileAttr(js.optFn, opt, true, true);
            fileKesh->setFile(js.optFn, opt->dfltRec);
        }
        const QByteArray goods = makeGoods(1);
        const QDate day(2026, 12, 16);
        // A receipt as the desk journals it: header, goods line, total,
        // payment, end; every fourth a card payment, every tenth a return.
        auto receipt = [&](int nom) {
            const int type = nom % 10 == 0 ? 3 : 2;
            const int sum = 1000 + nom % 977;
            const QTime at(8 + nom / 3600 % 12, nom / 60 % 60, nom % 60);
            auto kas = [&](const char* op) {
                return model.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, day, at,
                                          KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
            };
            QByteArray r = kas("CHEKNACH") + model.creTovRec(QStringLiteral("TOV"), 1000, sum, goods)
                           + model.creSum1Rec(QStringLiteral("ITOG"), sum, 0);
            r += nom % 4 == 0 ? model.creSum1Rec(QStringLiteral("OPL2"), sum, 0)
                              : model.creSum2Rec(QStringLiteral("NAL"), sum, QString(), 0);
            return r + kas("CHEKKON");
        };
        const QString path = srabPath + QStringLiteral("/dat/pkm.jrn");
        QByteArray all;
        for (int i = 1; i <= receipts; ++i)
            all += receipt(i);
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(all);
        }
        const int recLen = model.recLen;
        std::vector<double> ours, ref;
        QElapsedTimer t;
        long long sink = 0;
        int nom = receipts;
        for (int round = 0; round <= kRounds; ++round) {
            {
                // A sale between two reports.
                QFile f(path);
                f.open(QIODevice::Append);
                f.write(receipt(++nom));
            }
            t.start();
            for (int kind : {2, 3, 4, 5}) {
                const FrTypeSmenaItogi it = js.getSmenaItogi(kind, true);
                sink += it.total + it.rc;
            }
            const double o = t.nsecsElapsed() / 1e6;
            t.restart();
            {
                QFile f(path);
                f.open(QIODevice::ReadOnly);
                const QByteArray b = f.readAll();
                for (int at = 0; recLen > 0 && at + recLen <= b.size(); at += recLen) {
                    qint32 v;
                    std::memcpy(&v, b.constData() + at + recLen - 4, 4);
                    sink += v;
                }
            }
            const double f = t.nsecsElapsed() / 1e6;
            if (round > 0) {  // the first round warms up
                ours.push_back(o);
                ref.push_back(f);
            }
        }
        if (sink == 42)
            std::printf(" ");
        const FrTypeSmenaItogi sales = js.getSmenaItogi(2, true);
        const double o = median(ours), f = median(ref);
        met = o <= kTargetMs && sales.rc == 0 && sales.count > 0;
        std::printf("%-46s ours %8.3f ms/report  ref %8.3f ms/report  (target <= %.0f ms) %s\n",
                    "shift totals of an X or Z report", o, f, kTargetMs, met ? "ok" : "MISSED");
        std::printf("   %d sales in the totals, %d records in the journal\n", sales.count,
                    recLen > 0 ? int(QFileInfo(path).size() / recLen) : 0);
    }
    std::fflush(stdout);
    jrnsmen = savedSmen;
    jrn = savedJrn;
    nastrterm = savedNastr;
    spravtov = savedSprav;
    return met;
}

} // namespace bench
