// Goods look-ups by barcode and code (SpravTov::findAllBarCode and
// findAllTovCode over the cached goods file and its index) against an
// indexed SQLite table of the same records.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

constexpr int kBatch = 2000;  // look-ups in one round
constexpr int kRounds = 15;
constexpr int kGrowthRounds = 31;

struct Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* byBar = nullptr;
    sqlite3_stmt* byKod = nullptr;
    ~Db()
    {
        sqlite3_finalize(byBar);
        sqlite3_finalize(byKod);
        sqlite3_close(db);
    }
};

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        sqlite3_free(err);
    }
}

// The SQLite table: barcode and code as text and integer, the whole record
// as a blob, an index on each key; a file in the work folder.
void fillDb(Db* d, const QString& path, const QByteArray& goods, int n, BinTabDsr* dsr)
{
    QFile::remove(path);
    sqlite3_open(QFile::encodeName(path).constData(), &d->db);
    exec(d->db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    exec(d->db, "CREATE TABLE goods(barcode TEXT, code INTEGER, rec BLOB)");
    exec(d->db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(d->db, "INSERT INTO goods VALUES(?,?,?)", -1, &ins, nullptr);
    for (int i = 0; i < n; ++i) {
        const QByteArray bar = goodsBarcode(i).toLatin1();
        sqlite3_bind_text(ins, 1, bar.constData(), bar.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, i + 1);
        sqlite3_bind_blob(ins, 3, goods.constData() + qint64(i) * dsr->recLen, dsr->recLen, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(d->db, "COMMIT");
    exec(d->db, "CREATE INDEX goods_bar ON goods(barcode); CREATE INDEX goods_code ON goods(code);");
    sqlite3_prepare_v2(d->db, "SELECT rec FROM goods WHERE barcode=? ORDER BY rowid", -1, &d->byBar, nullptr);
    sqlite3_prepare_v2(d->db, "SELECT rec FROM goods WHERE code=? ORDER BY rowid", -1, &d->byKod, nullptr);
}

// All records of one key, joined, as the goods directory answers.
QByteArray query(sqlite3_stmt* st, int* count)
{
    QByteArray res;
    *count = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        res.append(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        ++*count;
    }
    sqlite3_reset(st);
    return res;
}

// The same look-ups by barcode against a std::unordered_map of the keys to
// their rows, answering the joined records as the directory does: what an
// index in memory costs at least.
void mapReference(SpravTov& st, const QByteArray& goods, int n, BinTabDsr* dsr)
{
    BinFldDsr* bar = TabDsr::getTabFld(dsr, QStringLiteral("штрихкод"));
    std::unordered_map<std::string, std::vector<int>> map;
    map.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const char* p = goods.constData() + qint64(i) * dsr->recLen + bar->offset;
        map[std::string(p, size_t(bar->len))].push_back(i);
    }
    QRandomGenerator rnd(n + 1);
    QVector<QByteArray> bars(kBatch), keys(kBatch);
    long long sink = 0;
    for (bool hit : {true, false}) {
        auto pick = [&](int) {
            for (int i = 0; i < kBatch; ++i) {
                const int k = int(rnd.bounded(n));
                bars[i] = hit ? goodsBarcode(k).toLatin1() : QByteArray("47") + goodsBarcode(k).toLatin1().mid(2);
                keys[i] = TabDsr::reprToByteArray(QString::fromLatin1(bars[i]), bar);
            }
        };
        auto ours = [&](int) {
            int c = 0;
            for (int i = 0; i < kBatch; ++i)
                sink += st.findAllBarCode(bars[i], nullptr, &c).size() + c;
        };
        auto ref = [&](int) {
            for (int i = 0; i < kBatch; ++i) {
                QByteArray res;
                auto it = map.find(std::string(keys[i].constData(), size_t(keys[i].size())));
                if (it != map.end()) {
                    for (int r : it->second)
                        res.append(goods.constData() + qint64(r) * dsr->recLen, dsr->recLen);
                }
                sink += res.size();
            }
        };
        reportAim(QStringLiteral("against unordered_map, %1, %2 goods").arg(hit ? "hits" : "misses").arg(n),
                  compare(kRounds, ours, ref, pick), 5.0, QStringLiteral("look-up"), kBatch);
    }
    if (sink == 42)
        std::printf(" ");
}

// Writes the goods as the work folder's file fn and registers it with the
// cache, the directory's fields set; the cache keeps what it held.
void openGoodsAs(SpravTov* st, const QByteArray& goods, const QString& fn)
{
    BinTabDsr* dsr = goodsLayout();
    {
        QFile f(srabPath + fn);
        step(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(goods) == goods.size(),
             "the goods file written");
    }
    step(fileKesh->setFileAttr(fn, dsr, false, true, false) >= 0, "the goods file registered");
    st->tovFn = fn;
    st->tovDsr = dsr;
    st->recLen = dsr->recLen;
    st->barcodeFld = TabDsr::getTabFld(dsr, QStringLiteral("штрихкод"));
    st->kodFld = TabDsr::getTabFld(dsr, QStringLiteral("код"));
    st->nameFld = TabDsr::getTabFld(dsr, QStringLiteral("название"));
    st->cenaFld = TabDsr::getTabFld(dsr, QStringLiteral("цена"));
}

// The growth of the look-up by barcode (hits) from the smaller goods to the
// larger: both held by the cache at once, each under a file of its own, and
// timed in turn, round by round, over fresh random keys; the median of the
// rounds' ratios, larger over smaller. The machine's speed drifts over a run
// by a fifth and more: sizes timed seconds apart would carry that drift.
// Each round follows one of the other size, so that neither finds the
// caches warm from a round of its own.
double lookupGrowth(const QByteArray& smaller, const QByteArray& larger)
{
    const int recLen = goodsLayout()->recLen;
    fileKesh->init();
    SpravTov small, big;
    openGoodsAs(&small, smaller, QStringLiteral("/dat/pkm.dbt"));
    openGoodsAs(&big, larger, QStringLiteral("/dat/pkmbig.dbt"));
    const int ns = smaller.size() / recLen, nb = larger.size() / recLen;
    int c = 0;
    // the copies read and their indexes built before the first round
    step(!small.findAllBarCode(goodsBarcode(0).toLatin1(), nullptr, &c).isEmpty()
             && !big.findAllBarCode(goodsBarcode(0).toLatin1(), nullptr, &c).isEmpty(),
         "the goods found in both files");
    QRandomGenerator rnd(ns + nb);
    QVector<QByteArray> bars(kBatch);
    long long sink = 0;
    QElapsedTimer t;
    auto timed = [&](SpravTov& st, int n) {
        for (int i = 0; i < kBatch; ++i)
            bars[i] = goodsBarcode(int(rnd.bounded(n))).toLatin1();
        t.start();
        for (int i = 0; i < kBatch; ++i)
            sink += st.findAllBarCode(bars[i], nullptr, &c).size() + c;
        return double(t.nsecsElapsed());
    };
    std::vector<double> smallNs, bigNs, ratios;
    // a first pair not counted
    static_cast<void>(timed(small, ns)); // a warm-up pair: its times are not counted
    static_cast<void>(timed(big, nb)); // a warm-up pair: its times are not counted
    for (int r = 0; r < kGrowthRounds; ++r) {
        const double s = timed(small, ns);
        const double b = timed(big, nb);
        smallNs.push_back(s);
        bigNs.push_back(b);
        ratios.push_back(s > 0 ? b / s : 0);
    }
    if (sink == 42)
        std::printf(" ");
    std::printf("   look-up by barcode, hits, in turn: %d goods %.2f us, %d goods %.2f us\n", nb,
                median(bigNs) / kBatch / 1000.0, ns, median(smallNs) / kBatch / 1000.0);
    return median(ratios);
}

} // namespace

void openGoods(SpravTov* st, const QByteArray& goods)
{
    fileKesh->init();
    openGoodsAs(st, goods, QStringLiteral("/dat/pkm.dbt"));
}

bool lookups(const QList<int>& sizes)
{
    BinTabDsr* dsr = goodsLayout();
    QByteArray smallest, largest;
    for (int n : sizes) {
        std::printf("-- goods look-ups, %d goods\n", n);
        std::fflush(stdout);
        const QByteArray goods = makeGoods(n);
        if (smallest.isEmpty())
            smallest = goods;
        largest = goods;
        SpravTov st;
        openGoods(&st, goods);
        QElapsedTimer t;
        t.start();
        int cnt = 0;
        st.findAllBarCode("0", nullptr, &cnt);
        st.findAllTovCode("0", nullptr, &cnt);
        std::printf("   indexes built in %.1f ms\n", t.nsecsElapsed() / 1e6);

        // The search of a file without its cache (findBinFile, a barcode
        // that is not there: the whole file read) against a plain read of
        // the file in blocks.
        {
            const QString file = srabPath + st.tovFn;
            const QByteArray miss = QByteArray("47") + goodsBarcode(1).toLatin1().mid(2);
            long long bytes = 0;
            // A round is a few hundred microseconds at 200,000 goods: enough
            // of them for the median to hold from run to run.
            const Result r = compare(
                41,
                [&](int) {
                    QFile f(file);
                    int c = 0, row = -1;
                    bytes += findBinFile(&f, dsr->recLen, miss, st.barcodeFld, nullptr, &c, &row, 0, rez_firstrec,
                                         cmp_beg, nullptr)
                                 .size()
                             + c;
                },
                [&](int) {
                    QFile f(file);
                    if (!f.open(QIODevice::ReadOnly))
                        return;
                    static char buf[1 << 16];
                    for (qint64 got; (got = f.read(buf, sizeof buf)) > 0;)
                        bytes += got;
                });
            report(QStringLiteral("findBinFile over the file, %1 goods").arg(n), r, 2.0);
            if (bytes == 42)
                std::printf(" ");
        }

        Db db;
        fillDb(&db, srabPath + QStringLiteral("/goods.sqlite"), goods, n, dsr);

        QRandomGenerator rnd(n);
        QVector<QByteArray> bars(kBatch), kods(kBatch);
        long long sink = 0;
        for (int kind = 0; kind < 4; ++kind) {
            const bool byBar = kind < 2;
            const bool hit = kind % 2 == 0;
            auto pick = [&](int) {
                for (int i = 0; i < kBatch; ++i) {
                    const int k = int(rnd.bounded(n));
                    bars[i] = hit ? goodsBarcode(k).toLatin1() : QByteArray("47") + goodsBarcode(k).toLatin1().mid(2);
                    kods[i] = QByteArray::number(hit ? k + 1 : n + 1 + k);
                }
            };
            auto ours = [&](int) {
                int c = 0;
                for (int i = 0; i < kBatch; ++i) {
                    const QByteArray r = byBar ? st.findAllBarCode(bars[i], nullptr, &c)
                                               : st.findAllTovCode(kods[i], nullptr, &c);
                    sink += c + r.size();
                }
            };
            auto ref = [&](int) {
                int c = 0;
                for (int i = 0; i < kBatch; ++i) {
                    if (byBar)
                        sqlite3_bind_text(db.byBar, 1, bars[i].constData(), bars[i].size(), SQLITE_STATIC);
                    else
                        sqlite3_bind_int(db.byKod, 1, kods[i].toInt());
                    const QByteArray r = query(byBar ? db.byBar : db.byKod, &c);
                    sink += c + r.size();
                }
            };
            const Result r = compare(kRounds, ours, ref, pick);
            report(QStringLiteral("look-up by %1, %2, %3 goods")
                       .arg(byBar ? "barcode" : "code", hit ? "hits" : "misses")
                       .arg(n),
                   r, 1.0, QStringLiteral("look-up"), kBatch);
        }
        // The answers agree (the index is checked against the scan by the
        // tests; here the records of a few keys, found and not found).
        for (int k : {0, 48, 49, n / 2, n - 1}) {
            int a = 0, b = 0;
            const QByteArray bar = goodsBarcode(k).toLatin1();
            const QByteArray x = st.findAllBarCode(bar, nullptr, &a);
            sqlite3_bind_text(db.byBar, 1, bar.constData(), bar.size(), SQLITE_STATIC);
            const QByteArray y = query(db.byBar, &b);
            const QByteArray u = st.findAllTovCode(QByteArray::number(k + 1), nullptr, &a);
            sqlite3_bind_int(db.byKod, 1, k + 1);
            const QByteArray v = query(db.byKod, &b);
            if (x != y || x.isEmpty() || u != v || u.isEmpty())
                std::printf("   MISMATCH at %d\n", k);
        }
        mapReference(st, goods, n, dsr);
        if (sink == 42)
            std::printf(" ");
    }
    if (sizes.size() >= 2) {
        const double growth = lookupGrowth(smallest, largest);
        const bool met = growth <= 1.2;
        // One verdict line in every run, met or not: the median of runs
        // judges a line by the runs it appears in.
        std::printf("%-46s %.2f (target <= 1.2) %s\n", "look-up time, largest against smallest", growth,
                    met ? "ok" : "MISSED");
        return met;
    }
    return true;
}

} // namespace bench
