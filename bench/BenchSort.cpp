// Sorting goods records (SortMerge by a key field and in the goods order)
// against std::stable_sort of the same fixed-length records by the same key.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

constexpr int kRounds = 7;

template <int L>
void stableSortRecs(QByteArray* recs, int off, int len)
{
    struct R {
        char b[L];
    };
    R* p = reinterpret_cast<R*>(recs->data());
    const size_t n = size_t(recs->size()) / L;
    std::stable_sort(p, p + n, [off, len](const R& a, const R& b) {
        return std::memcmp(a.b + off, b.b + off, size_t(len)) < 0;
    });
}

bool refSort(QByteArray* recs, int recLen, int off, int len)
{
    switch (recLen) {
#define Z7_CASE(L)                            \
    case L:                                   \
        stableSortRecs<L>(recs, off, len);    \
        return true;
        Z7_CASE(32) Z7_CASE(33) Z7_CASE(34) Z7_CASE(35) Z7_CASE(36) Z7_CASE(37) Z7_CASE(38) Z7_CASE(39)
        Z7_CASE(40) Z7_CASE(41) Z7_CASE(42) Z7_CASE(43) Z7_CASE(44) Z7_CASE(45) Z7_CASE(46) Z7_CASE(47)
        Z7_CASE(48)
#undef Z7_CASE
    default:
        return false;
    }
}

} // namespace

void sorts(const QList<int>& sizes)
{
    BinTabDsr* dsr = goodsLayout();
    BinFldDsr* kod = TabDsr::getTabFld(dsr, QStringLiteral("код"));
    SpravTov st;
    st.tovDsr = dsr;
    st.recLen = dsr->recLen;
    st.barcodeFld = TabDsr::getTabFld(dsr, QStringLiteral("штрихкод"));
    st.kodFld = kod;
    st.cenaFld = TabDsr::getTabFld(dsr, QStringLiteral("цена"));
    st.uchetAttrMode = 1;
    SpravTov* oldSt = spravtov;
    spravtov = &st;
    for (int n : sizes) {
        std::printf("-- sorts, %d goods (%d bytes a record)\n", n, dsr->recLen);
        std::fflush(stdout);
        QByteArray input = makeGoods(n);
        // Shuffled whole records.
        QRandomGenerator rnd(7);
        QByteArray tmp(dsr->recLen, 0);
        for (int i = n - 1; i > 0; --i) {
            const int j = int(rnd.bounded(i + 1));
            char* a = input.data() + qint64(i) * dsr->recLen;
            char* b = input.data() + qint64(j) * dsr->recLen;
            std::memcpy(tmp.data(), a, dsr->recLen);
            std::memcpy(a, b, dsr->recLen);
            std::memcpy(b, tmp.constData(), dsr->recLen);
        }
        SortMerge sm(int(qMin<qint64>(qint64(input.size()) * 5 / 2 + 1024, 0x7ff00000)));
        QByteArray work;
        auto prepare = [&](int) { work = input; work.detach(); };
        bool ok = true;
        long long sink = 0;
        for (int goodsOrder = 0; goodsOrder < 2; ++goodsOrder) {
            auto ours = [&](int) {
                QByteArray* out = goodsOrder ? sm.stSort(&work, &ok, dsr) : sm.stSort(&work, &ok, dsr, kod);
                sink += out ? out->size() : 0;
            };
            auto ref = [&](int) {
                if (!refSort(&work, dsr->recLen, kod->offset, kod->len))
                    std::printf("   no reference sort for this record length\n");
                sink += work.size();
            };
            const Result r = compare(kRounds, ours, ref, prepare);
            report(QStringLiteral("sort by %1, %2 goods").arg(goodsOrder ? "the goods key" : "a key field").arg(n), r,
                   1.5);
            if (!ok)
                std::printf("   the sort failed: %s\n", sm.errorString().toUtf8().constData());
        }
        // The start's check of the goods file: a file in the goods order
        // without duplicates, against one plain read of it.
        {
            QByteArray ordered = makeGoods(n);
            QByteArray* out = sm.stSort(&ordered, &ok, dsr);
            st.tovFn = QStringLiteral("/dat/sorted.dbt");
            st.ostatokFld = TabDsr::getTabFld(dsr, QStringLiteral("план.остаток"));
            {
                QFile f(srabPath + st.tovFn);
                f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                f.write(out ? *out : ordered);
            }
            // The summing of duplicates leaves one record of each key; the
            // file is written as the start leaves it, then measured.
            if (!st.sortTovFile())
                std::printf("   the check failed\n");
            const Result r = compare(
                kRounds, [&](int) { sink += st.sortTovFile() ? 1 : 0; },
                [&](int) {
                    QFile f(srabPath + st.tovFn);
                    sink += f.open(QIODevice::ReadOnly) ? f.readAll().size() : 0;
                });
            // Held at the size of the target; a smaller file's plain read is
            // too short a reference to hold it to.
            const QString name = QStringLiteral("start's check of an ordered goods file, %1 goods").arg(n);
            if (n >= 1000000)
                report(name, r, 2.0);
            else
                reportAim(name, r, 2.0);
            QFile::remove(srabPath + st.tovFn);
        }
        if (sink == 42)
            std::printf(" ");
    }
    spravtov = oldSt;
}

} // namespace bench
