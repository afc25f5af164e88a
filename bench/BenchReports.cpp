// The control tape of the shift, the X and the Z report on the software
// register over a shift journal of many receipts (the control tape through
// its template into its text file, shown in a viewer that stands aside), through the reports service as the administrator runs them
// (the register's report, the reconciliation of the journal's totals with
// the register's, the report records, and for the Z the close of the shift
// journal). The reference is one plain read of the same journal file record
// by record. The target is absolute: each report within 200 ms.

#include "bench/Bench.h"

#include "admin/KasAdmRpt.h"
#include "admin/RptTable.h"
#include "admin/Reports.h"
#include "admin/RptViewer.h"
#include "common/Globals.h"
#include "devices/FrSimPrn.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/KoefOpl.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

// Limit for the control tape and the four printed reports; the X and the Z take theirs from the
// arguments of reports().
constexpr double kTargetMs = 200.0;

// Loads one layout from the program's built-in resources into tabDsr. On false the reason stays in
// tabDsr, where the caller reads it with getErrText().
bool parse(const char* res)
{
    QFile f(QString::fromLatin1(res));
    return tabDsr->xmlFileParser(&f) == 0;
}

// Milliseconds of one plain read of the journal, record by record.
double plainRead(const QString& path, int recLen)
{
    // The clock starts before the open, so opening and loading the file count too. The loop then
    // touches the first byte of each whole record and skips a partial tail: with recLen 100 and
    // 250 bytes it reads at 0 and 100 and stops, as 200 + 100 is past the end.
    QElapsedTimer t;
    t.start();
    QFile f(path);
    long long sum = 0;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray all = f.readAll();
        for (int i = 0; i + recLen <= all.size(); i += recLen)
            sum += static_cast<unsigned char>(all.at(i));
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // A sum of unsigned bytes is never -1, so nothing is printed; the test gives the loop's result
    // a use, without which the loop could be dropped as dead code.
    if (sum == -1)
        std::printf(" ");
    return ms;
}

// The software register as the start-up makes it for a thermal printer:
// its tape is a file of the work folder.
class BenchFr : public FrSimPrn
{
public:
    BenchFr()
    {
        drvNameText = QStringLiteral("Симулятор");
        frNameText = QStringLiteral("Симулятор");
        prnType = QStringLiteral("термопринтер");
        filePrefix = QStringLiteral("frsimul1");
    }
};

// The viewer of the control tape: the benchmark shows nothing.
class BenchViewer : public RptViewer
{
public:
    void error(const QString &) override {}
    QWidget *window() const override { return nullptr; }
    // The viewer owns itself: it has to be made with new, as the maker in reports() does, and must
    // not be touched after this call.
    void release() override { delete this; }
};

// The goods list: it prints at once and ends.
class BenchTable : public RptTable
{
public:
    explicit BenchTable(std::function<void(const QString &, int)> k) : onKey(std::move(k)) {}
    // Calls the key handler from inside exec, with no event loop, so the report's printing has run
    // by the time exec returns and falls within the measured time.
    int exec(int, int) override
    {
        onKey(QStringLiteral("PRINT"), 0);
        return 0;
    }
    void error(int, const QString &) override {}
    void sendPk(const QString &) override {}
    void activate() override {}
    QString input() const override { return QString(); }
    void setInput(const QString &) override {}
    void setLabel(const QString &) override {}
    QString caption(int) const override { return QString(); }
    void moveTo(int) override {}
    void setResetKeyName(const QString &) override {}
    std::function<void(const QString &, int)> onKey;
};

} // namespace

// Sets up the journal, goods and register as locals behind the program's global pointers, writes a
// shift of the given size and times the reports on it. A target of zero or less means no time
// limit, though the report must still succeed. The two out pointers may be null and are written
// only if the set-up went through. False means a failed set-up, a failed report or a missed
// target.
bool reports(int receipts, bool printedToo, double xTargetMs, double zTargetMs, double *xMsOut, double *zMsOut)
{
    std::printf("-- the shift reports, the X and the Z report, software register, %d receipts in the shift journal\n", receipts);
    std::fflush(stdout);
    for (const char* res : {":/data/sys/sysadm.xml", ":/data/tab/kjrn.xml", ":/data/tab/jrnnums.xml",
                            ":/data/tab/jrnrecs.xml", ":/data/tab/jrnrdb.xml", ":/data/tab/kfrsimprn.xml",
                            ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml", ":/data/tab/knastrkkt.xml",
                            ":/data/tab/kjrnopt.xml", ":/data/usr/kontrol.xml",
                            ":/data/tab/kadmwork.xml", ":/data/usr/finrpt.xml", ":/data/sys/tovrptfmt.xml",
                            ":/data/usr/chasrpt.xml", ":/data/usr/kasrpt.xml"})
        if (!parse(res)) {
            std::printf("   %s: %s\n", res, tabDsr->getErrText().toUtf8().constData());
            return false;
        }
    // The folders come first, because QFile::copy does not create them.
    for (const char* d : {"err", "sys", "prm"})
        QDir().mkpath(srabPath + QLatin1Char('/') + QString::fromLatin1(d));
    for (const char* f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
        const QString to = srabPath + QLatin1Char('/') + QString::fromLatin1(f);
        // QFile::copy does not overwrite, so a file left by an earlier run stays as it is. A copy
        // out of the resources comes out read-only, hence the permissions set next.
        QFile::copy(QStringLiteral(":/data/") + QString::fromLatin1(f), to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    SysAdm adm;
    sysAdm = &adm;
    adm.setKeshFileAttr();
    SpravTov goods;
    goods.tovDsr = goodsLayout();
    goods.recLen = goods.tovDsr->recLen;
    // The field positions are looked up by name in the layout, so they follow it if its fields
    // move.
    goods.barcodeFld = TabDsr::getTabFld(goods.tovDsr, QStringLiteral("штрихкод"));
    goods.kodFld = TabDsr::getTabFld(goods.tovDsr, QStringLiteral("код"));
    goods.cenaFld = TabDsr::getTabFld(goods.tovDsr, QStringLiteral("цена"));
    spravtov = &goods;
    Jrn model;
    if (!model.init()) {
        std::printf("   the journal model did not start\n");
        return false;
    }
    jrn = &model;
    JrnSmen js;
    jrnsmen = &js;
    if (!js.init()) {
        std::printf("   the shift journal did not start\n");
        return false;
    }
    BenchFr fr;
    TypeDopOborudFrParam p;
    p.isMain = true;
    // The result is judged below together with the shift's opening: 0 and 1 are accepted, anything
    // above 1 is a failure.
    const int started = fr.init(p);
    fiscReg = &fr;
    lastFrStat = fr.stat(QStringLiteral("bench"));
    int opened = 0;
    // A shift is opened only if the register reports none; otherwise opened stays 0 and passes the
    // check.
    if (lastFrStat.shiftState == 0)
        opened = fr.smenaOtkr(1, QStringLiteral("Кассир"), true);
    // Asked again because the opening may have changed the state: the shift number, date and time
    // of the journal records are taken from this second answer.
    lastFrStat = fr.stat(QStringLiteral("bench"));
    if (started > 1 || opened != 0 || lastFrStat.rc != 0) {
        std::printf("   the software register did not start: %d %d %d\n", started, opened, lastFrStat.rc);
        return false;
    }
    // The records built below carry this same number, lastShift + 1; the two have to be changed
    // together.
    js.setCurZ(lastFrStat.lastShift + 1);

    // The shift's receipts: a header, two goods lines, the total, cash and
    // the end, written in blocks as the desk writes them.
    const QByteArray item = makeGoods(2);
    // makeGoods(2) gives two goods records back to back: the first line takes the bytes from 0,
    // the second those from tovLen.
    const int tovLen = goods.tovDsr->recLen;
    // Reads lastFrStat at each call, so all the records get the same date, time and shift as long
    // as no new stat comes in between.
    auto kas = [&](const char* oper, int type, int nom) {
        return model.creKasIdfRec(QString::fromLatin1(oper), QStringLiteral("01"), 1, nom, type, 0, lastFrStat.date,
                                  lastFrStat.time, KoefOpl(1, 0, 0, 0), lastFrStat.lastShift + 1,
                                  QStringLiteral("Кассир"), 1, 0);
    };
    QByteArray all = model.CreJrn() + kas("SMNOTKR", 6, 1) + kas("KASREG", 0, 1);
    // The amounts must agree within a receipt: 6250 + 3000 = 9250, which is both the total and the
    // cash. Receipts are numbered from 1, with the same number in the header and the end record.
    for (int i = 0; i < receipts; ++i)
        all += kas("CHEKNACH", 2, i + 1) + model.creTovRec(QStringLiteral("TOV"), 1000, 6250, item.left(tovLen))
               + model.creTovRec(QStringLiteral("TOV"), 2000, 3000, item.mid(tovLen, tovLen))
               + model.creSum1Rec(QStringLiteral("ITOG"), 9250, 0)
               + model.creSum2Rec(QStringLiteral("NAL"), 9250, QString(), 0) + kas("CHEKKON", 2, i + 1);
    const QString path = srabPath + QStringLiteral("/dat/pkm.jrn");
    QFile::remove(path);
    {
        // The inner block closes the file, so that everything is written out before the journal
        // and the plain read open it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(all);
    }
    // The journal was first initialised before this file was put in its place, so it is
    // initialised again to take up the new contents.
    if (!js.init()) {
        std::printf("   the shift journal did not open\n");
        return false;
    }
    const double plain = plainRead(path, model.recLen);

    // The control tape first: the reports change the journal.
    KasAdmRpt kar;
    if (!kar.init()) {
        std::printf("   the reports did not start\n");
        return false;
    }
    const RptViewer::Maker savedViewer = RptViewer::maker;
    RptViewer::maker = [](QWidget *, const QString &, const QString &, std::function<void()>, std::function<void()>,
                          int *) -> RptViewer * { return new BenchViewer; };
    QElapsedTimer t;
    // Both start as true, so that leaving out these reports does not fail the final result.
    bool klMet = true, printedMet = true;
    if (printedToo) {
    t.start();
    const int kl = kar.rptKontr(ParaZI(0, 0));
    const double klMs = t.nsecsElapsed() / 1e6;
    // Read again right after the report, so the reference covers the journal as the report left
    // it.
    const double plainKl = plainRead(path, model.recLen);
    RptViewer::maker = savedViewer;
    klMet = kl == 0 && klMs <= kTargetMs;
    // The floor of 0.001 ms keeps the ratio from dividing by zero.
    std::printf("%-46s ours %8.1f ms  plain read %8.3f ms  ratio %7.1f  (target <= %.0f ms) %s\n",
                "control tape", klMs, std::max(0.001, plainKl), klMs / std::max(0.001, plainKl), kTargetMs,
                klMet ? "ok" : "MISSED");
    if (kl != 0)
        std::printf("   control tape: %s\n", kar.getLastMsg().toUtf8().constData());

    // The printed shift reports; the goods list prints at once.
    const RptTable::Maker savedTable = RptTable::maker;
    RptTable::maker = [](QWidget *, const RptTable::Setup &, std::function<void(const QString &, int)> onKey,
                         std::function<void(const QString &, int)>, int *result) -> RptTable * {
        *result = 0;
        // Only the key handler is passed on; the result is set to 0 beforehand, as this table
        // never writes it.
        return new BenchTable(onKey);
    };
    const QList<QPair<const char *, int (KasAdmRpt::*)(const ParaZI &)>> printed{
        {"financial report", &KasAdmRpt::rptFin},
        {"goods report", &KasAdmRpt::rptTov},
        {"hourly report", &KasAdmRpt::rptChas},
        {"cashier report", &KasAdmRpt::rptKas}};
    // A failed or slow report does not stop the loop, but printedMet then stays false whatever the
    // later ones do.
    for (const auto &r : printed) {
        t.restart();
        const int rc = (kar.*r.second)(ParaZI(0, 0));
        const double ms = t.nsecsElapsed() / 1e6;
        const double ref = std::max(0.001, plainRead(path, model.recLen));
        const bool met = rc == 0 && ms <= kTargetMs;
        printedMet = printedMet && met;
        std::printf("%-46s ours %8.1f ms  plain read %8.3f ms  ratio %7.1f  (target <= %.0f ms) %s\n", r.first, ms,
                    ref, ms / ref, kTargetMs, met ? "ok" : "MISSED");
        if (rc != 0)
            std::printf("   %s: %s\n", r.first, kar.getLastMsg().toUtf8().constData());
    }
    RptTable::maker = savedTable;
    }

    Reports rpt;
    t.restart();
    // The X has to run before the Z, which closes the shift journal that both are measured on.
    const TypeErrText_ x = rpt.xReport(1, nullptr);
    const double xMs = t.nsecsElapsed() / 1e6;
    const double plainX = plainRead(path, model.recLen);
    t.restart();
    const TypeErrText_ z = rpt.zReport(1, nullptr);
    const double zMs = t.nsecsElapsed() / 1e6;
    // The faster of the reads before the reports and after the X is the reference for both: 3.2
    // and 2.1 ms give 2.1. None is taken after the Z, when the journal has been closed.
    const double ref = std::max(0.001, std::min(plain, plainX));
    // With a target of 60, a report of 72 ms misses; with a target of 0 the same report passes if
    // its code is 0.
    const bool xMet = x.code == 0 && (xTargetMs <= 0 || xMs <= xTargetMs);
    const bool zMet = z.code == 0 && (zTargetMs <= 0 || zMs <= zTargetMs);
    // Here ms is the target, not the time measured. Without a target only an error code can fail
    // the report, hence the word FAILED instead of MISSED.
    const auto target = [](double ms, bool met) {
        return ms <= 0 ? QByteArray(met ? "(no target of its own)" : "FAILED")
                       : QByteArray("(target <= ") + QByteArray::number(ms, 'f', 1) + " ms) " + (met ? "ok" : "MISSED");
    };
    std::printf("%-46s ours %8.1f ms  plain read %8.3f ms  ratio %7.1f  %s\n", "X report", xMs, ref, xMs / ref,
                target(xTargetMs, xMet).constData());
    std::printf("%-46s ours %8.1f ms  plain read %8.3f ms  ratio %7.1f  %s\n", "Z report with the journal's close",
                zMs, ref, zMs / ref, target(zTargetMs, zMet).constData());
    if (xMsOut)
        *xMsOut = xMs;
    if (zMsOut)
        *zMsOut = zMs;
    // Milliseconds to microseconds, shared among the receipts: 40 ms over 4,000 receipts is 10 us
    // each.
    std::printf("   per receipt: X %.1f us, Z %.1f us\n", xMs * 1e3 / receipts, zMs * 1e3 / receipts);
    if (x.code != 0 || z.code != 0)
        std::printf("   X: %d %s\n   Z: %d %s\n", x.code, x.text.toUtf8().constData(), z.code,
                    z.text.toUtf8().constData());
    std::fflush(stdout);
    // The globals point at locals of this function, so they are cleared before those go out of
    // scope.
    fiscReg = nullptr;
    jrnsmen = nullptr;
    jrn = nullptr;
    spravtov = nullptr;
    sysAdm = nullptr;
    return klMet && printedMet && xMet && zMet;
}

} // namespace bench
