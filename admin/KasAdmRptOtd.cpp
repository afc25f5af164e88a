// KasAdmRpt: the department and group reports of a shift (goods lines added
// up by the department or group of the goods), the department report of
// the last closed shift and the group table of the current shift.

#include "admin/KasAdmRpt.h"

#include "admin/RptAccum.h"
#include "admin/RptTable.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

namespace {

// Has to be true before a scan: addLines takes the field from spravtov without checking either of
// them.
bool hasGoodsField(bool grp)
{
    return spravtov && (grp ? spravtov->grpFld : spravtov->otdelFld);
}

} // namespace

// Growth of the list tells a new entry from a found one, so the name is looked up in the directory
// once per department. The reference points into m_otd; use it before another department is added,
// since growth may move the entries.
KasAdmRpt::OtdEntry &KasAdmRpt::poiskOtd(int nom)
{
    const int n = m_otd.size();
    OtdEntry &e = rptAccumEntry(&m_otd, nom);
    if (m_otd.size() != n && spravtov)
        e.name = spravtov->getOtdNazvanie(nom);
    return e;
}

KasAdmRpt::OtdEntry &KasAdmRpt::poiskGrp(int nom)
{
    const int n = m_grp.size();
    OtdEntry &e = rptAccumEntry(&m_grp, nom);
    if (m_grp.size() != n && spravtov)
        e.name = spravtov->getGrpNazvanie(nom);
    return e;
}

// One receipt's goods lines into the department (or group) entries of the
// receipt's kind; a line's sum is after its discounts and its share of a
// bonus discount.
static void addLines(KasAdmRpt *adm, JrnCurCh *chek, int kind, const QByteArray &doc, bool grp)
{
    chek->clearServ();
    chek->putChek(doc, false);
    if (chek->recsPut() == 0)
        return;
    // The receipt kind becomes an index into cnt and sum: chekPRD gives 0, and the last kind
    // scanned, chekVPKP, must not pass 3, as setOtdRegs reads four slots.
    const int k = kind - KasAdmRpt::chekPRD;
    BinFldDsr *const field = grp ? spravtov->grpFld : spravtov->otdelFld;
    // Keeps the entry of the previous goods line, so neighbouring lines with the same number skip
    // the search: numbers 3, 3, 5 cost two lookups. The pointer stays good because the list can
    // grow only in the lookup that replaces it.
    KasAdmRpt::OtdEntry *e = nullptr;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        // Runs before getSumSKDBONTOV, which takes no line number of its own.
        chek->examineLine(i);
        QByteArray goods = jrn->getTovFromRec(r);
        const int nom = TabDsr::intFromRec(&goods, field);
        if (!e || e->key != nom)
            e = grp ? &adm->poiskGrp(nom) : &adm->poiskOtd(nom);
        ++e->cnt[k];
        e->sum[k] += chek->trSumTov(&r, nullptr, chek->getSumSKDBONTOV());
    }
}

void KasAdmRpt::rptChekOtd(int kind, const QByteArray &doc)
{
    addLines(this, m_chek, kind, doc, false);
}

void KasAdmRpt::rptChekGrp(int kind, const QByteArray &doc)
{
    addLines(this, m_chek, kind, doc, true);
}

// Fills m_grp or m_otd from the journal and leaves the other list alone. A nonzero result means
// the scan broke off, and the list then holds only the receipts read up to that point.
int KasAdmRpt::scanOtdGrp(const ParaZI &shift, bool grp)
{
    if (grp)
        m_grp.clear();
    else
        m_otd.clear();
    setRptExecWin(m_rptParent);
    if (m_execWin)
        m_execWin->setTitle(m_rptTitle);
    // scanJrn reads this flag after its first receipt and takes false for a cancel by the
    // operator, so it must be set before the call. scanJrn clears it again and closes the progress
    // window.
    m_flRptRun = true;
    const int rc = scanJrn(shift, rptZMsg(), {chekPRD, chekVPRD, chekPKP, chekVPKP},
                           [this, grp](int kind, const QByteArray &doc, int) {
                               // Purchases are read but not added by group.
                               if (grp && (kind == chekPRD || kind == chekVPRD))
                                   rptChekGrp(kind, doc);
                               else if (!grp && kind >= chekPRD && kind <= chekVPKP)
                                   rptChekOtd(kind, doc);
                               // Zero lets scanJrn go on; a nonzero value would end the scan and
                               // become its result.
                               return 0;
                           });
    if (m_chek)
        m_chek->clear();
    return rc;
}

// Common path of both shift reports: the shift is found, the goods field checked, the journal
// added up and the totals printed. Returns 0 or 1, with the reason for a failure in fLastMsg.
int KasAdmRpt::rptOtdGrp(const ParaZI &shift, bool grp)
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (!getSmnRpt(shift))
        return 1;
    m_rptTitle = (grp ? tr("Отчёт по группам %1") : tr("Отчёт по отделам %1")).arg(rptZMsg());
    if (!hasGoodsField(grp))
        return rptError(grp ? tr("%1. В справочнике товаров нет поля <группа>.").arg(m_rptTitle)
                            : tr("%1. В справочнике товаров нет поля <отдел>.").arg(m_rptTitle));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (scanOtdGrp(shift, grp) != 0)
        return rptError(QString());
    return printRptOtdGrp(grp);
}

int KasAdmRpt::rptOtd(const ParaZI &shift)
{
    return rptOtdGrp(shift, false);
}

int KasAdmRpt::rptGrp(const ParaZI &shift)
{
    return rptOtdGrp(shift, true);
}

int KasAdmRpt::printRptOtd()
{
    return printRptOtdGrp(false);
}

int KasAdmRpt::printRptGrp()
{
    return printRptOtdGrp(true);
}

// Copies one entry into the members that the print registers point at, so it must run before the
// section that prints this entry.
void KasAdmRpt::setOtdRegs(const OtdEntry &e)
{
    m_regNomText = QString::number(e.key);
    m_regNazv = e.name;
    for (int i = 0; i < 4; ++i) {
        m_regCnt[i] = e.cnt[i];
        m_regSum[i] = e.sum[i];
    }
}

int KasAdmRpt::printRptOtdGrp(bool grp)
{
    const QList<OtdEntry> &list = grp ? m_grp : m_otd;
    // Refused before printRpt, so no empty document is opened on the register.
    if (list.isEmpty())
        return rptError(grp ? tr("Нет групп.") : tr("Нет отделов."));
    QList<TypeReg> regs;
    regsSmnRpt(&regs);
    // The group table of the current shift prints the register's shift.
    if (grp && m_grpCurShift && fiscReg) {
        bool flag = false;
        const TypeReg r = fiscReg->getReg(QStringLiteral("тек.смена"), &flag);
        // A register without a value prints as shift 0.
        m_smenNomText = QString::number(r.value ? *static_cast<int *>(r.value) : 0);
    }
    regs << creRegString(QStringLiteral("название"), &m_regNazv) << creRegString(QStringLiteral("номер"), &m_regNomText);
    regsCounts(&regs);
    return printRpt(grp ? QStringLiteral("отчёт по группам") : QStringLiteral("отчёт по отделам"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        // Section 2 goes before each entry and once more after the last: two departments give
        // sections 1, 2, 10, 2, 10, 2. After a refusal the loop runs on without printing, and the
        // first code is returned.
        for (const OtdEntry &e : list) {
            if (rc == 0)
                rc = printLines(QByteArray(), 2);
            setOtdRegs(e);
            if (rc == 0)
                rc = printLines(QByteArray(), 10);
        }
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    });
}

int KasAdmRpt::rptOtdPoSmene(QWidget *parent)
{
    m_rptParent = parent;
    const ParaZI shift(lastFrStat.lastShift, 0);
    // Cleared because the flag belongs to the window of the current shift, and this report prints
    // a closed one.
    m_grpCurShift = false;
    m_smnRpts.clear();
    if (!getSmnRpt(shift))
        return 1;
    m_rptTitle = tr("Отчёт по отделам %1").arg(rptZMsg());
    if (!hasGoodsField(false))
        return rptError(tr("В справочнике товаров нет отдела"));
    fLastMsg.clear();
    if (scanOtdGrp(shift, false) != 0)
        return rptError(QString());
    return printRptOtdGrp(false) == 0 ? 0 : 1;
}

// Adds up the current shift by group, writes one record per group to a work file and shows that
// file in a table window. The totals also stay in m_grp, because the window's print key prints
// from there and not from the file.
int KasAdmRpt::rptGrpPoSmene(QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptGrpPoSmene:"));
    m_rptParent = parent;
    if (!hasGoodsField(true))
        return rptError(tr("В справочнике товаров нет группы"));
    const ParaZI shift(0, 0);
    m_smnRpts.clear();
    if (!getSmnRpt(shift))
        return 1;
    m_rptTitle = tr("Отчёт по группам %1").arg(rptZMsg());
    fLastMsg.clear();
    const int rc = scanOtdGrp(shift, true);
    SysLog::logText(QStringLiteral("KasAdmRpt::rptGrpPoSmene scan: %1").arg(rc));
    if (rc != 0)
        return rptError(QString());
    // No sale lines: the window is not opened.
    if (m_grp.isEmpty())
        return rptError(tr("Нет чеков"));
    const QString fn = workFile(QStringLiteral("Отчёт по группам"));
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Отчёт по группам")) : nullptr;
    if (!dsr || !fileKesh)
        return rptError(tr("Нет описателя файла - <%1>.").arg(fn));
    // Empties the file left by an earlier run; dobRec below appends, so old groups would otherwise
    // be listed with the new ones.
    if (fileKesh->resetFile(fn) < 0)
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    for (const OtdEntry &e : qAsConst(m_grp)) {
        QByteArray rec = dsr->dfltRec;
        // The sum shown is kind 0 less kind 1, sales less returns: 1500 sold and 200 returned give
        // 1300. The texts go into the record by position, so number, name and sum must be the
        // first three fields of the description. A description with fewer fields drops the rest.
        const QStringList texts{QString::number(e.key), e.name, TabDsr::int64ToStr(e.sum[0] - e.sum[1], BinFldDsr::SUMMA, QString())};
        for (int i = 0; i < texts.size() && i < dsr->flds->size(); ++i)
            if (!TabDsr::reprToRec(texts.at(i), &rec, dsr->flds->at(i), false))
                return rptError(tr("Группа %1: ошибка преобразования.").arg(e.key));
        if (!fileKesh->dobRec(fn, rec))
            return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    }
    // Holds only while the window is open: a print started from it then takes the shift number
    // from the register.
    m_grpCurShift = true;
    const int drc = displRptGrp(parent);
    m_grpCurShift = false;
    return drc == 0 ? 0 : 1;
}

int KasAdmRpt::displRptGrp(QWidget *parent)
{
    m_rptParent = parent;
    RptTable::Setup setup;
    setup.dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Отчёт по группам")) : nullptr;
    setup.file = workFile(QStringLiteral("Отчёт по группам"));
    setup.title = tr("Отчёт по группам текущей смены");
    setup.screen = QStringLiteral("Отчёт по группам");
    setup.select = false;
    RptTable *tab = openTable(parent, setup, [this](const QString &pk, int row) { slGrpOtch(pk, row); }, nullptr,
                              tr("Нет чеков"));
    // On this path no window was shown and snEndRpt is not emitted; the caller learns of it from
    // the return code alone.
    if (!tab)
        return 1;
    m_grpTab = tab;
    static_cast<void>(tab->exec(0, 0)); // a view: how it was left changes nothing
    m_grpTab = nullptr;
    delete tab;
    // A failed print has already been shown in the window by slGrpOtch, so its message must not
    // pass for the result of the report.
    fLastMsg.clear();
    // The window ends by its own exit key ("ВЫХОД", F10, Escape).
    slGrpOtch(QStringLiteral("VIHOD"), -1);
    return 0;
}

// Handles two keys and ignores others. VIHOD is called by displRptGrp after the window is gone and
// ends the report; PRINT comes while the window is open and leaves it open, with an error shown in
// it.
void KasAdmRpt::slGrpOtch(QString pk, int row)
{
    Q_UNUSED(row);
    if (pk == QLatin1String("VIHOD")) {
        TypeErrRpt rez;
        rez.text2 = m_rptName;
        emit snEndRpt(rez);
    } else if (pk == QLatin1String("PRINT")) {
        const int rc = printRptGrp();
        if (rc != 0 && m_grpTab)
            m_grpTab->error(rc, fLastMsg);
    }
}
