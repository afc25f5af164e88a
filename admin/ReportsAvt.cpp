// The reports around the shift close: the automatic reports before the
// registers close (their records between "DOPRPTBEG" and "DOPRPTEND") and
// after the shift journal closed, a close that waits for a report going on
// in another component, the reports of the components by name, and the
// discount system's part of the X report.

#include "admin/Reports.h"

#include "admin/KasAdmRpt.h"
#include "common/DopReportSource.h"
#include "common/Globals.h"
#include "egais/EgaisDocums.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "journal/JrnFromLog.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <algorithm>
#include <functional>

namespace {

// Type given to the "DOPRPTBEG" and "DOPRPTEND" records; ReportsJrn.cpp has its own constant of
// the same value for the Z records, so a change here does not reach them.
const int tipNefisk = 6;
const int dopChekRecs = 5000;

QString kDir()
{
    return QStringLiteral("Доп. компоненты/");
}

QString tabPered()
{
    return QStringLiteral("Авт. отчёты перед Закрытием смены");
}

QString tabPosle()
{
    return QStringLiteral("Авт. отчёты после Закрытия смены");
}

// An empty name stands for "no such table": tabRows turns it into 0 rows and resetTab then has
// nothing to rewrite.
QString tabFile(const QString &tab)
{
    return sysAdm ? sysAdm->getBinFileName(kDir(), tab) : QString();
}

// The count is 0 without a file name or without fileKesh. avtReport relies on this: it uses
// fileKesh unchecked inside a loop that 0 rows never enter.
int tabRows(const QString &tab)
{
    const QString fn = tabFile(tab);
    return fn.isEmpty() || !fileKesh ? 0 : fileKesh->getRowsOfFile(fn, false);
}

} // namespace

// dopChek is a receipt apart from rptChek, so the records of the automatic reports do not mix with
// those of the shift report itself.
bool Reports::dopChekReady()
{
    return chekReady(&dopStore, &dopChek, dopChekRecs, QStringLiteral("Reports pjccdr"));
}

// Only the two automatic tables are rewritten, and a table without a file or rows counts as done.
// For the periodic table the call by name succeeds and the other direction gives 1; an unknown
// table name gives 0.
TypeErrText_ Reports::resetTab(const QString &tab, bool byName)
{
    if (tab == tabPered() || tab == tabPosle()) {
        const QString fn = tabFile(tab);
        if (!fn.isEmpty() && tabRows(tab) > 0 && !(byName ? setRptOpoN(fn) : setRptNpoO(fn)))
            return TypeErrText_(1, tr("Таблица <%1>: названия отчётов не записаны.").arg(tab));
        return TypeErrText_();
    }
    if (tab == QStringLiteral("Периодические отчёты"))
        return byName ? TypeErrText_() : TypeErrText_(1, tr("Нет периодических отчётов"));
    return TypeErrText_();
}

int Reports::cntAvtZperedReport()
{
    return tabRows(tabPered());
}

int Reports::cntAvtZposleReport()
{
    return tabRows(tabPosle());
}

// The position lives in idxPered, not in a local, so a second call during the same close goes on
// with the next row.
TypeErrText_ Reports::avtZperedReport(JrnCurCh *chek)
{
    return avtReport(tabPered(), &idxPered, chek);
}

TypeErrText_ Reports::avtZposleReport()
{
    return avtReport(tabPosle(), &idxPosle, nullptr);
}

// Runs the rows from *idx to the end through dopReport and joins their texts line by line. With
// three rows, if the second goes on in its component, the method returns rcRptCont with *idx at 2,
// and the next call runs only the third.
TypeErrText_ Reports::avtReport(const QString &tab, int *idx, JrnCurCh *chek)
{
    const QString fn = tabFile(tab);
    const int n = tabRows(tab);
    const int user = userNom;
    TypeErrText_ run;
    while (*idx < n) {
        const QString fmt = QString::fromLatin1(fmtPlain);
        QString name = fileKesh->getReprFromFile(fn, *idx, QStringLiteral("отчёт"), fmt).trimmed();
        // A choice no longer offered leaves the name kept in the row.
        if (name.isEmpty())
            name = fileKesh->getReprFromFile(fn, *idx, QStringLiteral("название"), fmt).trimmed();
        // Counted before the run: a row that goes on is finished by its component and must not be
        // started again at the resume.
        ++*idx;
        const TypeErrText_ r = dopReport(name, user, chek, zParent);
        if (r.code == rcRptCont)
            return TypeErrText_(rcRptCont, QString());
        if (!r.text.isEmpty())
            run.text += (run.text.isEmpty() ? QString() : QStringLiteral("\n")) + r.text;
        // Whatever code a row gives, the sum is 1, and the loop goes on so that one failed report
        // does not hold back the rest.
        if (r.code != 0)
            run.code = 1;
    }
    return run;
}

// Enters the close at the member stage, so it can be called again after a wait. Stage 1 runs the
// automatic reports and may leave with rcRptCont; stage 2 closes the registers; then the stage
// returns to -1. Texts gather in zmsg and failures in zOk across the calls.
TypeErrText_ Reports::zReportProd()
{
    SysLog::logText(QStringLiteral("Reports::zReportProd: %1 %2 %3").arg(stage).arg(zmsg).arg(zOk));
    if (jrnsmen)
        jrnsmen->isOpen(QStringLiteral("Reports::zReportProd"));
    if (stage < 1)
        return TypeErrText_();
    if (stage == 1) {
        // The automatic reports before the close, their records in a group
        // of their own; none written leaves no group.
        const FrParm p = setFrParmForChek(true);
        TypeErrText_ r;
        if (dopChekReady()) {
            dopChek->clear();
            // The opening record goes in first, before it is known whether a report will add
            // anything. After a wait this block runs again, so the remaining rows get a group of
            // their own.
            bool put = dopChek->putRec(kasRec(QStringLiteral("DOPRPTBEG"), p.chekNom, tipNefisk, p.zNom, true)) >= 0;
            r = avtZperedReport(dopChek);
            // The opening record counts as one, so only a count of 2 or more means that a report
            // wrote something. Otherwise the clear below drops the lone opening record.
            if (dopChek->getRecCount() > 1) {
                // putRec stands before "&& put" so that the closing record is tried even when the
                // opening one failed. Its number is one higher: with chekNom 120 the group opens
                // as 120 and closes as 121.
                put = dopChek->putRec(kasRec(QStringLiteral("DOPRPTEND"), p.chekNom + 1, tipNefisk, p.zNom, true)) >= 0
                      && put;
                // A group with a record missing is not unloaded at all. The loss is told and
                // clears zOk, but the shift close goes on.
                if (!put || !dopChek->unload()) {
                    addZmsg(tr("Записи автоматических отчётов перед закрытием смены не записаны в журнал смены."));
                    zOk = false;
                }
            }
            dopChek->clear();
        } else {
            // Without a working receipt the reports still run; they get a null receipt and no
            // group is written.
            r = avtZperedReport(nullptr);
        }
        if (!r.text.isEmpty())
            addZmsg(r.text);
        // The stage stays 1 here, which is what lets slEndDopRpt resume the close when the
        // component reports its end.
        if (r.code == rcRptCont)
            return TypeErrText_(rcRptCont, r.text);
        if (r.code != 0)
            zOk = false;
        // From here a further call skips the automatic reports and goes straight to the registers.
        stage = 2;
    }
    const TypeErrText_ rez = zRegisters();
    stage = -1;
    return rez;
}

// Sorts an end signal by two members. With compIndex -1 no component holds a report and the signal
// is dropped; with no close waiting it is passed on as it is; from stage 1 on it resumes the
// close, and the result of the close is sent in its place.
void Reports::slEndDopRpt(TypeErrRpt rez)
{
    SysLog::logText(QStringLiteral("Reports::slEndDopRpt: %1 %2 %3 %4 %5")
                        .arg(compIndex)
                        .arg(rez.code)
                        .arg(rez.text, rez.text2)
                        .arg(stage));
    if (compIndex == -1)
        return;
    if (stage < 1) {
        emit snEndRpt(rez);
        return;
    }
    const TypeErrText_ r = zReportProd();
    SysLog::logText(QStringLiteral("Reports::slEndDopRpt zrpt: %1 %2 %3").arg(r.code).arg(r.text).arg(stage));
    // The shift is closed whatever the counter's write did (logged).
    if (r.code == 0 && jrnsmen && !jrnsmen->setNextOtmChekNom(0))
        SysLog::logErrT(QStringLiteral("Reports::slEndDopRpt: номер отменённых чеков не сброшен"));
    TypeErrRpt end;
    end.code = r.code;
    end.text = r.text;
    // The second text names the shift close, since the receiver would otherwise get the name of
    // the component's report that ended.
    end.text2 = tr("Закрытие смены");
    emit snEndRpt(end);
}

// Offers rptName to one component after another. The answer 4 means "not mine" and moves on to the
// next; every other answer, errors included, ends the search.
TypeErrText_ Reports::execDopReports(JrnCurCh *chek, QWidget *parent)
{
    SysLog::logText(QStringLiteral("Reports::execDopReports: %1").arg(rptName));
    // The register's own test, whoever else announces the name.
    if (rptName == QStringLiteral("Тест ОФД")) {
        // No component runs this test, so an end signal arriving later must not be taken for its
        // end.
        compIndex = -1;
        return testOFDreport(parent);
    }
    // The components in their running order; the first that takes the name
    // runs it. The bank terminals and the SBP payment are the sources of the
    // start-up, in their places by their index.
    struct Comp {
        int index;
        std::function<int()> run;
        std::function<QString()> msg;
        bool net;
    };
    // The lambdas hold the arguments by reference, so the list must not outlive this call. Absent
    // components are left out here, which is why the lambdas need no null checks.
    QList<Comp> comps;
    if (pduskorvex)
        comps << Comp{compKorvex, [&] { return pduskorvex->execReport(rptName, chek, parent); },
                      [] { return pduskorvex->getLastMsg(); }, false};
    if (pduszelmar)
        comps << Comp{compZelmar, [&] { return pduszelmar->execReport(rptName, parent); },
                      [] { return pduszelmar->getLastMsg(); }, false};
    if (nastrterm)
        comps << Comp{compNastrTerm, [&] { return nastrterm->execReport(rptName, parent); },
                      [] { return nastrterm->getLastMsg(); }, false};
    if (kasadmrpt)
        comps << Comp{compKasAdmRpt, [&] { return kasadmrpt->execReport(rptName, parent); },
                      [] { return kasadmrpt->getLastMsg(); }, false};
    // compDarizad: the Darizad link's reports join here once the link has
    // them.
    if (pjrnfromlog)
        comps << Comp{compJrnFromLog, [&] { return pjrnfromlog->execReport(rptName, parent); },
                      [] { return pjrnfromlog->getLastMsg(); }, false};
    if (pegaisdocs)
        comps << Comp{compEgais, [&] { return pegaisdocs->execReport(rptName, parent); },
                      [] { return pegaisdocs->getLastMsg(); }, false};
    // src is captured by value: the lambdas run after this loop has ended, when a reference to the
    // loop variable would be dangling.
    for (DopReportSource *src : dopReportSources())
        comps << Comp{src->rptIndex, [&, src] { return src->execReport(rptName, chek, parent); },
                      [src] { return src->getLastMsg(); }, src->isBankTerminal()};
    // The sources were appended last and find their places here: one with index 5 moves between
    // compKasAdmRpt (4) and compJrnFromLog (7). Equal indexes keep the order in which they were
    // added.
    std::stable_sort(comps.begin(), comps.end(), [](const Comp &a, const Comp &b) { return a.index < b.index; });
    for (const Comp &c : comps) {
        // Set before the run and left standing when the component takes the name, because
        // slEndDopRpt recognises a report under way by it.
        compIndex = c.index;
        // No background exchange starts while a bank terminal talks to its
        // host.
        const bool savedNet = isNetZapr;
        if (c.net)
            isNetZapr = true;
        const int answer = c.run();
        // The former value is put back rather than false, so a flag already raised before this run
        // stays raised.
        if (c.net)
            isNetZapr = savedNet;
        if (c.index == compKorvex)
            SysLog::logText(QStringLiteral("Reports::execdopReport korvex: %1 %2 %3").arg(answer).arg(rptName, c.msg()));
        if (answer != 4)
            return setRptError(rptName, answer, c.msg());
    }
    compIndex = -1;
    return setRptError(rptName, 4, QString());
}

// Turns a component's answer into a result: 2 to 5 become code 1 with a text that starts with the
// report name, while other codes pass through with the component's own message.
TypeErrText_ Reports::setRptError(const QString &name, int answer, const QString &msg)
{
    SysLog::logText(QStringLiteral("Reports::setRptError: %1 %2 %3").arg(name).arg(answer).arg(msg));
    const QString pre = name + QStringLiteral(". ");
    TypeErrText_ rez;
    switch (answer) {
    case 2:
        rez = TypeErrText_(1, pre + tr("Идёт периодический отчёт, подождите и повторите снова"));
        break;
    case 3:
        rez = TypeErrText_(1, pre + tr("Выполнение отчёта невозможно. %1").arg(msg));
        break;
    // The name decides the text: one that contains "SB:" or another of these marks tells of a
    // pinpad that is not installed, any other that there is no such report.
    case 4: {
        bool pinpad = false;
        for (const char *mark : {"SB:", "SS:", "EFT:", "PA:", "PS:"})
            pinpad = pinpad || name.contains(QLatin1String(mark));
        rez = TypeErrText_(1, pre + (pinpad ? tr("Пинпад не установлен") : tr("Нет такого отчёта")));
        break;
    }
    case 5:
        rez = TypeErrText_(1, pre + tr("Отменён оператором"));
        break;
    default:
        // A report still going on has no outcome yet, so it leaves before the logging below and
        // carries no text.
        if (answer == rcRptCont)
            return TypeErrText_(rcRptCont, QString());
        rez = TypeErrText_(answer, msg);
    }
    if (rez.code != 0)
        SysLog::logErrT(rez.text);
    else
        SysLog::logText(rez.text);
    return rez;
}

// Nothing is returned: a failure shows only as a line in zmsg and does not stop the X report.
void Reports::skdXRpt()
{
    if (!skidka)
        return;
    const int rc = skidka->xRpt();
    if (rc != 0)
        addZmsg(skidka->getErrText(rc));
}
