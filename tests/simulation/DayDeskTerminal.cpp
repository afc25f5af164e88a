// The bank terminal's day close in the simulated day: the administrator has
// put the terminal's reconciliation into the cashier's report menu, and the
// cashier runs it there; its slip prints on the register.

#include "DayDesk.h"

#include "support/FailingFs.h"

#include "common/DopReportSource.h"
#include "devices/simulators/PpSimul.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace sim {

namespace {

const QString dayClose = QStringLiteral("PS: Сверка");

} // namespace

// The day closed once from the menu. A slip the register refused (its print
// file a full device) is told; printed, it shows the day's count and sum.
// Either way the shift journal has one record more of a closed terminal day,
// holding the payments of the day once, and the terminal's next day starts
// from nothing.
QString DayDesk::closeTermDay(bool refused)
{
    const int closesBefore = journalRecs(QStringLiteral("BANKSMNZAKR")).size();
    QFile::remove(fr.tapePath());
    clearError();
    const QString what = refused ? QStringLiteral("the terminal's day close whose slip the register refused")
                                 : QStringLiteral("the terminal's day close");
    {
        std::unique_ptr<z7test::FailingPath> paper;
        if (refused) {
            paper.reset(new z7test::FailingPath(fr.tapePath(), z7test::FsFailure::FlushFails));
            if (!paper->ready())
                return QStringLiteral("the register's print file cannot be made to fail");
            keys.last() += QStringLiteral(" [the register refuses the slip]");
        }
        const QString e = choose(dayClose);
        if (!e.isEmpty())
            return e;
    }
    if (refused) {
        if (!err().contains(QStringLiteral("Отчёт не напечатан")))
            faults << what + QStringLiteral(" is not told: ") + (err().isEmpty() ? QStringLiteral("(nothing)") : err());
    } else {
        if (!err().isEmpty())
            faults << what + QStringLiteral(" is refused: ") + err();
        // Printed whole: the caption, blanks and the figure, within the
        // register's line.
        const QString t = tape();
        const QString count = QStringLiteral("КОЛИЧЕСТВО: +%1").arg(L.termCount);
        const QString sum = QStringLiteral("СУММА  ОБЩ\\.: +%1").arg(QRegularExpression::escape(Ledger::money(L.termSum)));
        for (const QString &l : {count, sum})
            if (!QRegularExpression(QStringLiteral("\\|") + l + QStringLiteral("\\|")).match(t).hasMatch())
                faults << what + QStringLiteral(": the slip has no line \"%1\"").arg(l);
    }
    clearError();
    QList<QByteArray> closes = journalRecs(QStringLiteral("BANKSMNZAKR"));
    same(&faults, what + QStringLiteral(": the closed days in the shift journal"), closes.size(), closesBefore + 1);
    if (closes.size() > closesBefore) {
        QByteArray &last = closes.last();
        same(&faults, what + QStringLiteral(": the payments of the closed day"),
             QStringLiteral("%1 for %2")
                 .arg(TabDsr::intFromRec(&last, j().psrSposob))
                 .arg(Ledger::money(TabDsr::int64FromRec(&last, j().psrSumma))),
             QStringLiteral("%1 for %2").arg(L.termCount).arg(Ledger::money(L.termSum)));
    }
    // The terminal's new day.
    L.termCount = 0;
    L.termSum = 0;
    return QString();
}

// The terminal's day closed from the cashier's report menu, its slip refused
// by the register when b is odd and then closed again with the register
// printing: that close finds a day of nothing.
QString DayDesk::termClose(const Step &s)
{
    if (!term) {
        const QString e = terminalUp();
        if (!e.isEmpty())
            return e;
    }
    // As the start-up lists the report sources: the main terminal's.
    Pinpad *const keptPad = pinpad;
    pinpad = term.get();
    term->rptIndex = 5;
    const DopReportSources keptSources = setDopReportSources([] { return QList<DopReportSource *>{pinpad}; });
    desk->ppLinkOk = desk->testKreKrt(true);
    desk->setFrForPp();
    // The administrator's row of the menu table.
    if (!desk->pkasrptnames.contains(dayClose)) {
        desk->pkasrptnames << dayClose;
        desk->pkasrptprava << QStringLiteral("Админ");
    }
    const bool refused = s.b % 2;
    QString e = closeTermDay(refused);
    if (e.isEmpty() && faults.isEmpty() && refused)
        e = closeTermDay(false);
    static_cast<void>(setDopReportSources(keptSources)); // the function set here, back as it was
    pinpad = keptPad;
    desk->ppLinkOk = desk->testKreKrt(true);
    desk->koCancel(QStringLiteral("test"));
    return e;
}

} // namespace sim
