// A power cut inside a Z over two registers: the disk stops at a byte of
// the shift journal, of the main register's memory or fiscal memory, or of
// the second register's, and every later write is lost. The main register
// closes first, so a cut in the journal's write falls between the two
// closes. After the start each register and the journal are set against the
// ledger, and the Z again closes what the cut left open.

#include "DayDesk.h"

#include "support/FailingFs.h"

#include <QFile>
#include <QFileInfo>

namespace sim {

QString DayDesk::zCutTwo(const Step &s)
{
    QString e = secondUp();
    if (!e.isEmpty())
        return e;
    if (!L.active())
        return report(true);
    const QString files[] = {dat(QStringLiteral("pkm.jrn")), fr.nvramPath(), fr.fpPath(), dfr->nvramPath(),
                             dfr->fpPath()};
    // A fiscal memory is made at its register's first Z: before it, the
    // cut is in the journal.
    QString file = files[s.a % 5];
    if (!QFile::exists(file))
        file = files[0];
    const quint64 at = quint64(s.b % 400);
    const int mainZ = fr.r.lastZ, dopZ = dfr->r.lastZ;
    // The register states the uncut run of the step counted before the Z.
    const size_t counted = cut && cut->counting && cut->count ? cut->count->registers.size() : 0;
    bool stopped = false;
    {
        z7test::DiskStopsMidWrite stop(file, at);
        if (stop.ready()) {
            e = choose(QStringLiteral("Закрытие смены"));
            if (!e.isEmpty())
                return e;
            stopped = stop.stopped();
        }
    }
    // The states the Z passed through with the main shift closed and the
    // second's open, left before the power went (the second register's
    // close, then lost with its memory, came after them), hold the main
    // shift closed, as the ledger has it once the start finds it so.
    countMainClosedFirst(counted);
    e = restart();
    if (!e.isEmpty())
        return e;
    clearError();
    const bool mainClosed = fr.r.lastZ != mainZ, dopClosed = dfr->r.lastZ != dopZ;
    keys.last() += QStringLiteral(" [power cut%1 at byte %2 of %3%4: %5]")
                       .arg(stopped ? QString() : QStringLiteral(" after"))
                       .arg(at)
                       .arg(file == dfr->nvramPath() || file == dfr->fpPath() ? QStringLiteral("the second's ")
                                                                            : QString())
                       .arg(QFileInfo(file).fileName())
                       .arg(mainClosed ? (dopClosed ? QStringLiteral("both closed")
                                                    : QStringLiteral("the main register closed"))
                                       : (dopClosed ? QStringLiteral("the second register closed")
                                                    : QStringLiteral("neither closed")));
    if (dopClosed && !mainClosed)
        faults << QStringLiteral("the second register closed its shift before the main one");
    if (!faults.isEmpty())
        return QString();
    e = afterCutZ(mainClosed, dopClosed);
    // A disk that failed the main register's memory and went on refused its
    // close: the Z again closes both shifts at once.
    if (e.isEmpty() && !mainClosed)
        countWentOnState();
    if (!e.isEmpty() || !mainClosed)
        return e;
    if (!faults.isEmpty() || dopClosed || dfr->stat(QStringLiteral("test")).shiftState == 0)
        return QString();
    // A disk that failed the second register's fiscal memory or memory and
    // went on refused its close alone: the Z again after the sign-in closes
    // it, with the main register's shift opened for it, empty.
    e = finishSecondZ();
    if (e.isEmpty())
        countWentOnState();
    return e;
}

// The main register's shift closed by the cut Z, the second's still open:
// the shift journal follows the main register and is closed with it, so
// the second register's open shift has its receipts in the journal's shift
// before. The sign-in finds the second register's totals apart from the
// journal's, says so and takes no receipt; the Z again closes the second
// register's shift, and the main register's, opened for it, empty. The
// reconciliation forgives a difference of less than a rouble in each kind
// of operation: a second register's shift holding only kopecks of sales and
// of returns agrees with the journal's empty shift, and the sign-in goes on
// without a word.
QString DayDesk::finishSecondZ()
{
    keys.last() += QStringLiteral(" [sign-in]");
    const bool apart = qAbs(L.dop.total) >= 100 || qAbs(L.dopVprd.total) >= 100;
    same(&faults, QStringLiteral("the sign-in's reconciliation with the second register's shift open"),
         desk->kasSverka(QStringLiteral("Регистрация кассира.")), apart ? 0 : 1);
    if (apart && !err().contains(QStringLiteral("Несовпадение итогов.")))
        faults << QStringLiteral("the sign-in does not tell the second register's totals apart: ") + err();
    if (!apart && !err().isEmpty())
        faults << QStringLiteral("the sign-in tells kopecks of the second register's shift apart: ") + err();
    if (desk->totalsMismatch != apart)
        faults << (apart ? QStringLiteral("the second register's totals apart do not stop the sales")
                         : QStringLiteral("kopecks of the second register's shift stop the sales"));
    desk->koCancel(QStringLiteral("test"));
    clearError();
    if (!faults.isEmpty())
        return QString();
    // The second register's shift as it was; its receipts in the journal's
    // shift before.
    same(&faults, QStringLiteral("the second register's sales after the cut"), qint64(dfr->r.sumprd), L.dop.total);
    same(&faults, QStringLiteral("the second register's returns after the cut"), qint64(dfr->r.sumvprd),
         L.dopVprd.total);
    same(&faults, QStringLiteral("the second register's drawer after the cut"), qint64(dfr->r.sumkasnal), L.dopDrawer);
    if (!faults.isEmpty())
        return QString();
    // The ledger keeps the second register's shift until the Z closes it:
    // a cut before that finds it open at the register, as the ledger has it.
    const int dopZ = dfr->r.lastZ;
    dopInShiftBefore = true;
    const QString e = report(true);
    dopInShiftBefore = false;
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    same(&faults, QStringLiteral("the second register's shifts closed by the Z again"), dfr->r.lastZ, dopZ + 1);
    checkFiscalMemory(QStringLiteral("the Z again after the cut"));
    return QString();
}

} // namespace sim
