// The desk's scan path: from a barcode to the goods record and the fields
// the desk shows of it, through the same goods-directory calls the desk makes
// (SpravTov::findAllBarCode over the cached goods file and its index, then
// the name and the price of the record), one scan at a time, in a work folder
// of a million goods; the reference is the same look-up in an indexed SQLite
// table. The target is absolute: a scan within 20 ms.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "support/TestFiles.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

constexpr int kScans = 400;
constexpr double kTargetMs = 20.0;

} // namespace

bool deskScan(int n)
{
    std::printf("-- the desk's scan path, %d goods\n", n);
    std::fflush(stdout);
    BinTabDsr* dsr = goodsLayout();
    const QByteArray goods = makeGoods(n);
    SpravTov st;
    openGoods(&st, goods);
    QElapsedTimer t;
    t.start();
    for (BinFldDsr* f : {st.barcodeFld, st.kodFld})
        step(fileKesh->indexField(st.tovFn, f), "an index of the goods file");
    std::printf("   indexes built at start in %.1f ms\n", t.nsecsElapsed() / 1e6);

    sqlite3* db = nullptr;
    const QByteArray dbPath = QFile::encodeName(srabPath + QStringLiteral("/scan.sqlite"));
    QFile::remove(QString::fromLocal8Bit(dbPath));
    sqlite3_open(dbPath.constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; CREATE TABLE goods(barcode TEXT, rec BLOB);"
                     "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO goods VALUES(?,?)", -1, &ins, nullptr);
    for (int i = 0; i < n; ++i) {
        const QByteArray bar = goodsBarcode(i).toLatin1();
        sqlite3_bind_text(ins, 1, bar.constData(), bar.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(ins, 2, goods.constData() + qint64(i) * dsr->recLen, dsr->recLen, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT; CREATE INDEX goods_bar ON goods(barcode);", nullptr, nullptr, nullptr);
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM goods WHERE barcode=? ORDER BY rowid", -1, &sel, nullptr);

    QRandomGenerator rnd(n);
    std::vector<double> ours, ref;
    long long sink = 0;
    for (int i = 0; i < kScans; ++i) {
        const QByteArray bar = goodsBarcode(int(rnd.bounded(n))).toLatin1();
        t.restart();
        int cnt = 0;
        const QByteArray recs = st.findAllBarCode(bar, nullptr, &cnt);
        const QByteArray first = recs.left(st.recLen);
        sink += st.nameFromRecord(first).size() + st.cenaFromRecord(first) + cnt;
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        sqlite3_bind_text(sel, 1, bar.constData(), bar.size(), SQLITE_STATIC);
        QByteArray r;
        while (sqlite3_step(sel) == SQLITE_ROW)
            r.append(static_cast<const char*>(sqlite3_column_blob(sel, 0)), sqlite3_column_bytes(sel, 0));
        sqlite3_reset(sel);
        sink += r.size();
        ref.push_back(t.nsecsElapsed() / 1e6);
    }
    // The same look-ups in the running program: the desk writes its receipt
    // files into the goods file's folder at every line, so a notice of the
    // folder waits at every look-up. The bare look-up comes after the same
    // write into a folder no notice is asked of, so that both find the
    // caches as a write leaves them and the ratio is the notices' alone;
    // each looks up a barcode of its own, not looked up just before.
    std::vector<double> beside, bare;
    {
        const QString side = srabPath + QStringLiteral("/dat/curchek.jrn");
        step(QDir().mkpath(srabPath + QStringLiteral("/elsewhere/apart")), "a folder outside the goods' folder");
        const QString apart = srabPath + QStringLiteral("/elsewhere/apart/curchek.jrn");
        for (int i = 0; i < kScans; ++i) {
            int cnt = 0;
            const QByteArray bar = goodsBarcode(int(rnd.bounded(n))).toLatin1();
            step(z7test::writeBytes(apart, bar), "a receipt's file written");
            t.restart();
            sink += st.findAllBarCode(bar, nullptr, &cnt).size() + cnt;
            bare.push_back(t.nsecsElapsed() / 1e6);
            const QByteArray next = goodsBarcode(int(rnd.bounded(n))).toLatin1();
            step(z7test::writeBytes(side, next), "a receipt's file written");
            t.restart();
            sink += st.findAllBarCode(next, nullptr, &cnt).size() + cnt;
            beside.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    const double bs = median(beside), br = median(bare);
    const bool besideMet = bs <= 2 * br;
    std::printf("%-46s ours %8.4f ms  bare %8.4f ms  ratio %5.2f  (target <= 2) %s\n",
                "look-up beside the receipt's writes", bs, br, br > 0 ? bs / br : 0, besideMet ? "ok" : "MISSED");
    sqlite3_finalize(sel);
    sqlite3_close(db);
    if (sink == 42)
        std::printf(" ");
    const double o = median(ours), f = median(ref), worst = *std::max_element(ours.begin(), ours.end());
    const bool met = o <= kTargetMs && besideMet;
    std::printf("%-46s ours %8.3f ms/scan (worst %.3f)  ref %8.3f ms/scan  (target <= %.0f ms) %s\n",
                "scan to goods record, by barcode", o, worst, f, kTargetMs, met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}

} // namespace bench
