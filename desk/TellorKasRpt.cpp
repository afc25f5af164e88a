// The two configurable report lists of the desk: the cashier's operations
// ("Отчёты кассира") and the reports of the receipt view ("Просмотр чека"),
// loaded from their tables at start-up and after each edit; the receipt-view
// reports and the reports of additional components with their journal
// bracket records.

#include "desk/Tellor.h"

#include "admin/Reports.h"
#include "admin/win/RptList.h"
#include "app/SysLoad.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/RelItem.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/KasWin.h"

namespace {

const QString kDir = QStringLiteral("Доп. компоненты/");
const QString kKasTab = QStringLiteral("Отчёты кассира");
const QString kPrChTab = QStringLiteral("Просмотр чека");
const QString kKasRel = QStringLiteral("Отчёты кассира/Обязательные отчёты");
const int tipNefisk = 6;

// An empty result stands for no file name, whether sysAdm is absent or gives none; every caller
// tests it before touching the file.
QString tabFile(const QString &tab)
{
    return sysAdm ? sysAdm->getBinFileName(kDir, tab) : QString();
}

// Both name fields brought into line, then the rows with a role and a name
// not seen before, in table order.
void readList(const QString &fn, bool byName, QStringList *names, QStringList *prava)
{
    // A table whose fields could not be brought into line is read as it is.
    if (!(byName ? setRptOpoN(fn) : setRptNpoO(fn)))
        SysLoad::logErrT(QStringLiteral("Tellor: поля названий отчётов не согласованы в %1").arg(fn));
    // The lists are emptied even when the row count turns out to be zero, so an empty table leaves
    // no names from an earlier load.
    names->clear();
    prava->clear();
    const QString fmt = QString::fromLatin1(fmtPlain);
    const int rows = fileKesh->getRowsOfFile(fn, false);
    for (int r = 0; r < rows; ++r) {
        const QString name = fileKesh->getReprFromFile(fn, r, QStringLiteral("название"), fmt).trimmed();
        const QString role = fileKesh->getReprFromFile(fn, r, QStringLiteral("права"), fmt).trimmed();
        // A row switched off with "-" is skipped before its name is remembered, so a later row of
        // the same name with a real role still counts. Rows A/1, A/2, B/-, B/3 give the names A, B
        // and the roles 1, 3.
        if (name.isEmpty() || role == QLatin1String("-") || role.isEmpty() || names->contains(name))
            continue;
        // Both lists grow together: the role at an index belongs to the name at that index, and
        // koPrChRegExec relies on this for the rights check.
        names->append(name);
        prava->append(role);
    }
}

} // namespace

void Tellor::setPrChRpt(QStringList *names)
{
    Reports::prChRptNames(names);
}

// The two pointers serve only to empty the lists. The filling is done by resetTab, which picks the
// member lists by the table's name, so a caller must pass the pair that belongs to tab.
void Tellor::loadRptTab(const QString &tab, QStringList *names, QStringList *prava)
{
    const QString full = kDir + tab;
    SysLoad::logText(full);
    // Emptied before the checks, so a missing descriptor or file name leaves no reports on offer
    // rather than the previous ones.
    names->clear();
    prava->clear();
    if (!tabDsr || !tabDsr->getBinTabDsr(full)) {
        SysLoad::logNoKfg(full);
        return;
    }
    if (tabFile(tab).isEmpty()) {
        SysLoad::logTabNoFile(full);
        return;
    }
    const TypeErrText_ rez = resetTab(tab, true);
    if (rez.code == 0)
        SysLoad::logText(full + QStringLiteral(" без ошибок"));
    else
        SysLoad::logErrT(rez.text);
}

// A list that could not be built is only logged; the table is still loaded, so the reports already
// in it stay available.
void Tellor::setKasReports()
{
    if (reports && !reports->dkKasReports())
        SysLoad::logErrT(QStringLiteral("Tellor::setKasReports: список отчётов кассира не построен"));
    loadRptTab(kKasTab, &pkasrptnames, &pkasrptprava);
}

void Tellor::setPrChReports()
{
    if (reports) {
        QStringList names;
        setPrChRpt(&names);
        if (!reports->dkPrChReports(names))
            SysLoad::logErrT(QStringLiteral("Tellor::setPrChReports: список отчётов просмотра чека не построен"));
    }
    loadRptTab(kPrChTab, &pprchrptnames, &pprchrptprava);
}

// A name that is neither of the two tables changes nothing and gives the same empty result as a
// success.
TypeErrText_ Tellor::resetTab(const QString &tab, bool byName)
{
    if (tab == kKasTab)
        return resetTabKas(byName);
    if (tab == kPrChTab)
        return resetTabPrCh(byName);
    return TypeErrText_();
}

// An error returned from here leaves the member lists untouched, because readList runs only at the
// end. Through loadRptTab they are already empty by then; a direct call keeps the earlier reports.
TypeErrText_ Tellor::resetTabKas(bool byName)
{
    const QString full = kDir + kKasTab;
    const QString fn = tabFile(kKasTab);
    if (fn.isEmpty() || !fileKesh)
        return TypeErrText_(1, QStringLiteral("Нет имени файла для таблицы <%1>.").arg(full));
    BinTabDsr *dsr = fileKesh->getFileDsr(fn);
    if (!dsr)
        return TypeErrText_(1, QStringLiteral("Нет описателя таблицы <%1>.").arg(full));
    // The list of obligatory reports must exist and hold items even when the table already has
    // rows and needs no filling.
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(kKasRel) : nullptr;
    if (!rel)
        return TypeErrText_(1, QStringLiteral("Нет таблицы <%1>.").arg(kKasRel));
    if (rel->rel->isEmpty())
        return TypeErrText_(1, QStringLiteral("Таблица <%1> пустая.").arg(kKasRel));
    if (fileKesh->getRowsOfFile(fn, false) <= 0) {
        // Every record is built before the file is written: a row that does
        // not convert leaves the table as it was.
        const QString err = QStringLiteral("Ошибка создания файла <%1>.").arg(full);
        QByteArray content;
        for (const RelItem &ri : *rel->rel) {
            int at = -1, errType = 0;
            // The record takes its values in the order of the table's fields, with the item's name
            // given twice, first and last. The returned record is owned here and deleted below.
            QByteArray *rec = TabDsr::strListToRec(dsr, QStringList{ri.n, ri.v, ri.n}, &at, false, &errType, false);
            // The length is checked too because the records are joined without separators: one
            // short record would shift all the rows behind it.
            const bool good = rec && at == -1 && rec->size() == dsr->recLen;
            if (good)
                content += *rec;
            delete rec;
            if (!good)
                return TypeErrText_(1, err);
        }
        if (!fileKesh->setFile(fn, content))
            return TypeErrText_(1, err);
    }
    readList(fn, byName, &pkasrptnames, &pkasrptprava);
    return TypeErrText_();
}

// Unlike the cashier's table, this one is never filled from a list of obligatory reports. An empty
// table succeeds with empty lists, and koPrChReg then tells the cashier there are no reports.
TypeErrText_ Tellor::resetTabPrCh(bool byName)
{
    const QString full = kDir + kPrChTab;
    const QString fn = tabFile(kPrChTab);
    if (fn.isEmpty() || !fileKesh)
        return TypeErrText_(1, QStringLiteral("Нет имени файла для таблицы <%1>.").arg(full));
    if (!fileKesh->getFileDsr(fn))
        return TypeErrText_(1, QStringLiteral("Нет описателя таблицы <%1>.").arg(full));
    readList(fn, byName, &pprchrptnames, &pprchrptprava);
    return TypeErrText_();
}

int Tellor::koPrChReg()
{
    if (pprchrptnames.isEmpty() || !rptList) {
        kasRegim = 1;
        outError(1, kPrChTab, QStringLiteral("Нет отчётов"));
        return 1;
    }
    kasRegim = 4;
    rptList->setLstWinItems(kPrChTab, pprchrptnames, 0);
    return 0;
}

// The row is an index into pprchrptnames as shown by koPrChReg, so the lists must not be reloaded
// between the two calls.
int Tellor::koPrChRegExec(int row)
{
    const auto closeList = [this]() {
        kasRegim = 1;
        if (rptList)
            rptList->closeWin();
    };
    // A row outside the list counts as leaving it without a choice, not as an error.
    if (row < 0 || row >= pprchrptnames.size()) {
        closeList();
        koCancel(QString());
        return 0;
    }
    const QString name = pprchrptnames.at(row);
    // A refused right returns before closeList, so the list stays open and another report can be
    // chosen.
    if (!regRight(name, pprchrptprava.value(row)))
        return 1;
    closeList();
    int rc = 0;
    // Stays true only for the three receipt prints, after which the view is left. A return, the
    // extra printer and a name not known here leave the view as it is.
    bool print = true;
    if (name == QStringLiteral("Товарный чек"))
        rc = koPrintTovPovtChek(true, viewChekMain, false);
    else if (name == QStringLiteral("Повторный чек"))
        rc = koPrintTovPovtChek(false, viewChekMain, false);
    else if (name == QStringLiteral("Банковский чек"))
        koPrintBankChek();
    else {
        print = false;
        if (name == QStringLiteral("Возврат по чеку"))
            rc = koPrChRegVzvChek();
        else if (name == QStringLiteral("Печать на доп.принтере"))
            rc = rptDopPrnChek();
    }
    // The bank receipt gives no result code, so lastErrCode is what shows a failed print here;
    // after a failure the receipt stays in view for another try.
    if (print && lastErrCode == 0)
        koCancel(QString());
    return rc;
}

int Tellor::koPrChRegVzvChek()
{
    const QString title = QStringLiteral("Возврат по чеку.");
    if (!pvcjcc)
        return 1;
    chekHeader(pvcjcc);
    if (pvcjcc->chekType != 2) {
        outError(1, title, QStringLiteral("Не чек продажи. Возврат по чеку запрещён"));
        return 1;
    }
    // As by the receipt's number: one non-cash kind at most, and only what
    // earlier returns left of it.
    if (!vcReturnable())
        return 1;
    kasRegim = 1;
    setVcVzvChek();
    slSetFocus();
    return 0;
}

// value() gives an empty name for a row outside the list, which then goes through the ordinary
// report path.
int Tellor::kasDopReport(int row)
{
    return kasDopReportName(pkasrptnames.value(row), 0);
}

// Returns the report's code, but 0 when ifPerRptExit ends the call or the report goes on in its
// own mode. The journal records are gathered in pjcctmp2 and unloaded together, so that receipt
// must be free for use here.
int Tellor::kasDopReportName(const QString &name, int quiet)
{
    bool out = false;
    if (reports && reports->ifPerRptExit(&out, rptList, false))
        return 0;
    setFrParmForChek(true);
    int nom = chekNomFr;
    if (jrnsmen && jrnsmen->getOption(QStringLiteral("нумерация отменённых чеков"), QString())
                       == QStringLiteral("порядковый номер в смене")) {
        nom = jrnsmen->getNextOtmChekNom();
        // A stored zero means that no number has been used yet. With the option at 1 the first
        // document gets 1 and 2 is stored; the next call takes 2 and stores 3.
        if (nom == 0)
            nom = jrnsmen->getOption(QStringLiteral("номер первого отменённого чека в смене"), QStringLiteral("1"))
                      .toInt();
        // The next number is stored before the report runs. A report that fails afterwards leaves
        // a gap in the numbering, never a repeated number.
        if (!jrnsmen->setNextOtmChekNom(nom + 1)) {
            // Two documents must never share a number.
            outError(1, QStringLiteral("Отчёт"), QStringLiteral("Номер документа не записан. Отчёт не выполнен.\r\n")
                                                     + jrnsmen->getLastMsg());
            return 1;
        }
    }
    // This result stands when the working receipt, the journal or the reports object is absent, so
    // the cashier still gets a message.
    TypeErrText_ rez(4, QStringLiteral("Отчёт <%1> не найден.").arg(name));
    JrnCurCh *c = pjcctmp2;
    if (c && jrn) {
        c->clear();
        chekPut(c, creKasIdfRec(QStringLiteral("DOPRPTBEG"), nom, tipNefisk, true));
        if (reports)
            rez = reports->dopReport(name, kasNom, c, kasWin);
        // The opening bracket alone makes one record. A report that added nothing is therefore not
        // closed or unloaded, and the journal gets no empty pair.
        if (c->getRecCount() > 1) {
            chekPut(c, creKasIdfRec(QStringLiteral("DOPRPTEND"), nom, tipNefisk, true));
            if (!c->unload()) {
                SysLoad::logErrT(QStringLiteral("Tellor::kasDopReportName: отчёт %1 не записан в журнал").arg(name));
                // An error of the report itself is kept; the journal's failure replaces only a
                // success.
                if (rez.code == 0)
                    rez = TypeErrText_(1, QStringLiteral("Отчёт выполнен, но не записан в журнал смены."));
            }
        }
        c->clear();
    }
    // The report is still in progress: the list stays open and the caller sees 0, not the internal
    // code.
    if (rez.code == rcRptCont) {
        kasRegim = 2;
        return 0;
    }
    kasRegim = 1;
    if (rptList)
        rptList->closeWin();
    pwidScMc = kasWin;
    slSetFocus();
    if (rez.code != 0) {
        outError(rez.code, name, rez.text);
    } else if (rez.text.isEmpty()) {
        // A pending reboot waits until a report ends without error or text and the current receipt
        // has no records, so it never interrupts a receipt being entered.
        if ((flKasReboot || rebootPending) && (!pjcc || pjcc->getRecCount() == 0)) {
            flKasReboot = rebootPending = false;
            koKasReboot();
        }
    } else if (!quiet) {
        // quiet holds back only the text of a successful report; errors are shown whatever its
        // value.
        outError(0, name, rez.text);
    }
    return rez.code;
}
