// Which reports exist: the five report tables of the additional components
// and the choices of their field "отчёт" (the mandatory reports, the desk's
// receipt-view reports and the names every present component announces),
// the preparation after the sign-in, the progress window of a long report
// and the periodic-report hooks, which offer none.

#include "admin/Reports.h"

#include "admin/KasAdmRpt.h"
#include "common/DopReportSource.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisDocums.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnFromLog.h"
#include "settings/NastrTerm.h"
#include "tables/FieldHelpers.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>

namespace {

// The trailing slash lets a table name be appended directly: kDir() + "Просмотр чека" gives "Доп.
// компоненты/Просмотр чека".
QString kDir()
{
    return QStringLiteral("Доп. компоненты/");
}

// testDopKompRpts checks these names, while the dk... methods spell the same names again in their
// own literals, so a renamed table has to be changed in both places.
const char *const kTables[] = {"Отчёты кассира", "Просмотр чека", "Отчёты администратора",
                               "Авт. отчёты перед Закрытием смены", "Авт. отчёты после Закрытия смены"};

// The item names of a mandatory relation; false (logged) when it is missing
// or empty.
bool mandatory(const QString &relName, QStringList *items)
{
    // A null tabDsr is treated like a missing relation. Names are appended only after both checks,
    // so a false result leaves *items as it was.
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr;
    if (!rel || !rel->rel) {
        SysLog::logNoTab(relName);
        return false;
    }
    if (rel->rel->isEmpty()) {
        SysLog::logErrT(QStringLiteral("Reports: Таблица <%1> пустая").arg(relName));
        return false;
    }
    int i = 0;
    for (const RelItem &ri : *rel->rel) {
        qDebug() << "Reports::dkKasReports i:" << i++ << ri.n;
        *items << ri.n;
    }
    return true;
}

bool setItems(const QString &tab, QStringList *items)
{
    // False stands for two cases: no description for the table, or setEnumItems not accepting the
    // list. Nothing is logged here; testDopKompRpts reports a missing description.
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(kDir() + tab) : nullptr;
    return dsr && setEnumItems(dsr, QStringLiteral("отчёт"), items);
}

} // namespace

Reports::Reports(bool *ok, QObject *parent) : Reports(parent)
{
    SysLog::logText(QStringLiteral("Reports::Reports:"));
    SysLog::logText(tr("Отчёты: кассира, просмотра чека, администратора, автоматические и периодические"));
    // Set to false first so that the early return below already reports failure; the last line
    // raises it only when both checks passed. ok may be null.
    if (ok)
        *ok = false;
    // The second receipt is sized by the journal's own limit; without a journal, or with a limit
    // of 0 or less, it gets 5000.
    const int dopRecs = jrn && jrn->maxChekRecs > 0 ? jrn->maxChekRecs : 5000;
    if (!chekReady(&rptStore, &rptChek, 50, QStringLiteral("Reports"))
        || !chekReady(&dopStore, &dopChek, dopRecs, QStringLiteral("Reports pjccdr"))) {
        SysLog::logErrT(tr("Ошибки инициализации текущего чека"));
        return;
    }
    // Both calls run before either result is tested, so the lists are still built and their errors
    // logged when a table is missing.
    const bool tabs = testDopKompRpts();
    const bool lists = dkReports();
    if (tabs && lists)
        SysLog::logText(tr("Отчёты: без ошибок"));
    SysLog::logText(QStringLiteral("Reports::/Reports: ----------------------------------------------------------"
                                   " %1 %2")
                        .arg(tabs)
                        .arg(lists));
    if (ok)
        *ok = tabs && lists;
}

bool Reports::testDopKompRpts()
{
    SysLog::logText(QStringLiteral("Reports::testDopKompRpts:"));
    bool ok = true;
    for (const char *t : kTables) {
        const QString tab = QString::fromUtf8(t);
        SysLog::logText(kDir() + tab);
        if (!tabDsr || !tabDsr->getBinTabDsr(kDir() + tab)) {
            SysLog::logNoKfg(kDir() + tab);
            ok = false;
            // One missing description gives one complaint, so the file check is skipped; the loop
            // goes on so that a single start logs each faulty table. A null sysAdm below counts as
            // a missing file.
            continue;
        }
        if (!sysAdm || sysAdm->getBinFileName(kDir(), tab).isEmpty()) {
            SysLog::logNoTab(kDir() + tab);
            ok = false;
        }
    }
    return ok;
}

bool Reports::dkReports()
{
    SysLog::logText(QStringLiteral("Reports::dkReports:"));
    QStringList prch;
    prChRptNames(&prch);
    // Each result goes into its own flag, so one failed list doesn't keep the later ones from
    // being built.
    const bool kas = dkKasReports();
    const bool pr = dkPrChReports(prch);
    const bool adm = dkAdmReports();
    const bool pered = dkAvtZperedReports();
    const bool posle = dkAvtZposleReports();
    SysLog::logText(QStringLiteral("Reports::/dkReports: ---------------------------------------------------------------"
                                   " %1 %2 %3 %4 %5")
                        .arg(kas)
                        .arg(pr)
                        .arg(adm)
                        .arg(pered)
                        .arg(posle));
    // Only kas and adm can make this false: dkPrChReports and dkAvtZReports return true whatever
    // setItems answers.
    return kas && pr && adm && pered && posle;
}

bool Reports::dkKasReports()
{
    SysLog::logText(kDir() + QStringLiteral("Отчёты кассира"));
    QStringList items;
    // Without the mandatory names the method ends early: no component is asked and kasRptItems
    // keeps its former content.
    if (!mandatory(tr("Отчёты кассира/Обязательные отчёты"), &items))
        return false;
    // The mandatory names are already in the list here, and setDopRpt sorts the whole of it, so
    // they end up among the components' names and not on top.
    setDopRpt(&items);
    kasRptItems = items;
    return setItems(QStringLiteral("Отчёты кассира"), &kasRptItems);
}

void Reports::prChRptNames(QStringList *names)
{
    *names << tr("Товарный чек") << tr("Повторный чек") << tr("Банковский чек") << tr("Возврат по чеку")
           << tr("Печать на доп.принтере");
}

bool Reports::dkPrChReports(const QStringList &names)
{
    SysLog::logText(kDir() + QStringLiteral("Просмотр чека"));
    // These names do not pass through setDopRpt here, so they keep the order of prChRptNames and
    // are not added to allRpt.
    prChRptItems = names;
    setItems(QStringLiteral("Просмотр чека"), &prChRptItems);
    return true;
}

bool Reports::dkAdmReports()
{
    SysLog::logText(kDir() + QStringLiteral("Отчёты администратора"));
    QStringList items;
    if (!mandatory(tr("Отчёты администратора/Обязательные отчёты"), &items))
        return false;
    // The emergency closing on the additional register is offered only when there is such a
    // register.
    if (dopfiscReg)
        items << tr("Аварийное Закрытие смены на доп.ФР");
    // Fixed names have to go in before setDopRpt, which removes duplicates, sorts and copies the
    // list to allRpt; a name added afterwards would miss all three.
    items << tr("Налоговый инспектор") << tr("Операции с ЭКЛЗ") << tr("Аварийное Закрытие журнала");
    setDopRpt(&items);
    admRptItems = items;
    return setItems(QStringLiteral("Отчёты администратора"), &admRptItems);
}

bool Reports::dkAvtZperedReports()
{
    return dkAvtZReports(QStringLiteral("Авт. отчёты перед Закрытием смены"));
}

bool Reports::dkAvtZposleReports()
{
    return dkAvtZReports(QStringLiteral("Авт. отчёты после Закрытия смены"));
}

bool Reports::dkAvtZReports(const QString &tab)
{
    // dkReports asks for the table before the closing first, and that call collects the names.
    // setDopRpt leaves at least "Тест ОФД" in the list, which is how the second call can tell that
    // it is already filled.
    SysLog::logText(kDir() + tab);
    // One list serves both tables: the names any component runs.
    if (avtRptItems.isEmpty())
        setDopRpt(&avtRptItems);
    setItems(tab, &avtRptItems);
    return true;
}

// Adds to what the list already holds. A component whose pointer is null contributes nothing, and
// the sort at the end makes the result independent of the order in which the components are asked.
void Reports::setDopRpt(QStringList *list)
{
    if (nastrterm)
        nastrterm->getReports(list);
    if (kasadmrpt)
        kasadmrpt->getReports(list);
    if (pduskorvex)
        pduskorvex->getReports(list);
    if (pduszelmar)
        pduszelmar->getReports(list);
    // The Darizad link announces its reports once its link is built.
    const QList<DopReportSource *> sources = dopReportSources();
    for (DopReportSource *src : sources)
        if (src->isBankTerminal())
            src->getReports(list);
    if (pjrnfromlog)
        pjrnfromlog->getReports(list);
    if (pegaisdocs)
        pegaisdocs->getReports(list);
    for (DopReportSource *src : sources)
        if (!src->isBankTerminal())
            src->getReports(list);
    *list << tr("Тест ОФД");
    // Two components may announce the same name, or repeat a mandatory one; the field should offer
    // it once. For example "Тест ОФД", "А", "Тест ОФД" becomes "А", "Тест ОФД".
    list->removeDuplicates();
    list->sort();
    // allRpt grows with each call and is not cleared of duplicates here: "Тест ОФД" goes in once
    // per call.
    allRpt << *list;
}

bool Reports::initAvtoriz(QWidget *parent)
{
    Q_UNUSED(parent);
    SysLog::logText(QStringLiteral("Reports::initAvtoriz:"));
    m_error.clear();
    for (const QString &t : {tr("Авт. отчёты перед Закрытием смены"), tr("Авт. отчёты после Закрытия смены")}) {
        // A table that cannot be reset ends the preparation before any signal is connected, with
        // the reason left in m_error.
        const TypeErrText_ rez = resetTab(t, true);
        if (rez.code != 0) {
            m_error = rez.text;
            return false;
        }
    }
    // The components whose reports may go on end them here; the Darizad
    // link and the bank terminals end theirs at once.
    if (pduskorvex)
        connect(pduskorvex, &DusKorvex::snEndRpt, this, &Reports::slEndDopRpt, Qt::UniqueConnection);
    // UniqueConnection matters when the sign-in is repeated: a plain second connect would make
    // slEndDopRpt run twice for one finished report.
    if (pduszelmar)
        connect(pduszelmar, &DusZelmar::snEndRpt, this, &Reports::slEndDopRpt, Qt::UniqueConnection);
    if (pegaisdocs)
        connect(pegaisdocs, &EgaisDocums::snEndRpt, this, &Reports::slEndDopRpt, Qt::UniqueConnection);
    if (kasadmrpt) {
        // The outcome of init is only logged, here and for pjrnfromlog; a failure does not stop
        // the sign-in.
        const bool r = kasadmrpt->init();
        SysLog::logText(QStringLiteral("Reports::initAvtoriz kasadmrpt init: %1").arg(r));
        connect(kasadmrpt, &KasAdmRpt::snEndRpt, this, &Reports::slEndDopRpt, Qt::UniqueConnection);
    }
    if (pjrnfromlog) {
        const bool r = pjrnfromlog->init();
        SysLog::logText(QStringLiteral("Reports::initAvtoriz pjrnfromlog init: %1").arg(r));
    }
    stage = -1;
    SysLog::logText(QStringLiteral("Reports::initAvtoriz perrpt:"));
    if (startThreadPerRpt)
        startThreadPerRpt(QString());
    return true;
}

void Reports::setPerRpt(QStringList *list)
{
    Q_UNUSED(list);
}

bool Reports::term(QWidget *parent)
{
    SysLog::logText(QStringLiteral("Reports::term: %1").arg(quintptr(parent), 0, 16));
    closeRptExecWin();
    return true;
}

void Reports::setRptExecWin(QWidget *parent)
{
    // The former window goes first, otherwise its pointer would be overwritten below and the
    // window could no longer be deleted.
    closeRptExecWin();
    // Raised before the window opens, because the callback may lower it from then on; raising it
    // afterwards could wipe out a cancel.
    execWinFlags[1] = true;
    execWin = openOperationProgress(parent, tr("Состояние отчёта"), [this] { slOtmena(); });
    execWinFlags[0] = execWin != nullptr;
    if (execWin)
        SysLog::logText(QStringLiteral("Reports::/setRptExecWin"));
}

void Reports::closeRptExecWin()
{
    // Deleting null does nothing, so the method may be called with no window open. execWinFlags[1]
    // is left alone, so a cancel can still be read after the window has closed.
    delete execWin;
    execWin = nullptr;
    execWinFlags[0] = false;
}

void Reports::slOtmena()
{
    SysLog::logText(QStringLiteral("Reports::slOtmena:"));
    // Cancelling neither closes the window nor stops anything by itself; it only lowers the flag
    // that setRptExecWin raised.
    execWinFlags[1] = false;
}
