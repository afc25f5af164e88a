// KasAdmRpt: "КА: Отчёты по сменам", the table of every shift journal on
// the terminal, the shift reports run from it by key or from the list, and
// the shift totals and wording every shift report uses.

#include "admin/KasAdmRpt.h"

#include "admin/RptTable.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <memory>

namespace {

// Gives "05-03-24 09:07" for 5 March 2024, 9:07. An invalid date and time both format to nothing,
// leaving a lone space, which is why smenOtch skips those fields.
QString dtText(const QDate &d, const QTime &t)
{
    return d.toString(QStringLiteral("dd-MM-yy")) + QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm"));
}

QString sumText(qint64 v)
{
    return TabDsr::int64ToStr(v, 4, QString());
}

// Returns 0 when there is no register or it gives no value, so 0 means "not known" to the callers.
// The value pointer is read as an int.
int curSmena()
{
    bool flag = false;
    if (!fiscReg)
        return 0;
    const TypeReg r = fiscReg->getReg(QStringLiteral("тек.смена"), &flag);
    return r.value ? *static_cast<int *>(r.value) : 0;
}

// The parent window as the object the other components take; a widget's
// QObject part is its first base, so the address is the same (the model
// never sees the widget's class).
QObject *asObject(QWidget *w)
{
    return reinterpret_cast<QObject *>(w);
}

} // namespace

// Builds a work file with one fixed-length record per shift, shows it as a table and runs reports
// from it until the window closes. The totals read on the way stay in m_smnRpts, where getSmnRpt
// finds them without reading the journal again.
int KasAdmRpt::smenOtch(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::smenOtch: %1").arg(reinterpret_cast<quintptr>(parent), 0, 16));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_rptName = name;
    m_rptParent = parent;
    m_smnRpts.clear();
    const QString fn = workFile(QStringLiteral("Отчёты по сменам"));
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Отчёты по сменам")) : nullptr;
    if (!dsr)
        return rptError(tr("Нет описателя файла - <%1>.").arg(fn));
    m_smenList.clear();
    addTekJrn(&m_smenList);
    creJrnList(QStringLiteral(".jrn"), &m_smenList);
    if (m_smenList.isEmpty() || !jrnsmen)
        return rptError(tr("Нет журналов"));
    QFile::remove(fn);
    QFile out(fn);
    if (!out.open(QIODevice::WriteOnly))
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    for (const ParaZI &zi : qAsConst(m_smenList)) {
        FrTypeSmnRpt r = jrnsmen->getSmnRpt(zi);
        SysLog::logText(QStringLiteral("KasAdmRpt::smenOtch zrez: %1 %2 %3 %4")
                            .arg(zi.z).arg(zi.i).arg(r.rc).arg(r.dopInt[0]));
        // A shift that fails to read still gets its row, with a zero sum. Its rc is kept in
        // m_smnRpts, so getSmnRpt later refuses reports on that shift while the others stay
        // usable.
        if (r.rc != 0) {
            SysLog::logText(QStringLiteral("KasAdmRpt::smenOtch zerr:"));
            lastMsg(1, tr("Ошибка преобразования смены %1, индекс %2.").arg(zi.z).arg(zi.i));
            r.dopInt[0] = 0;
        }
        m_smnRpts << r;
        QStringList sl{QString::number(zi.z), QString::number(zi.i), dtText(r.firstDate, r.firstTime),
                       dtText(r.lastDate, r.lastTime), sumText(r.dopInt[0])};
        // The main register comes first: the order of this list decides which of the last two
        // columns each pair of sums lands in.
        for (bool main : {true, false}) {
            const FrTypeSmenaItogi it = jrnsmen->getSmenaItogi(zi, 2, main);
            sl << QStringLiteral("%1/%2").arg(sumText(it.sums[0]), sumText(it.sums[1]));
        }
        SysLog::logText(QStringLiteral("KasAdmRpt::smenOtch sl: %1").arg(sl.join(QLatin1Char('|'))));
        // A shift whose journal gave no document has no begin or end: those
        // fields keep their empty value rather than failing the table.
        QByteArray rec = dsr->dfltRec;
        bool ok = true;
        // Texts and fields are matched by position. The shift number and index must stay in fields
        // 0 and 1, since slSmenOtch reads them back from there.
        for (int i = 0; i < sl.size() && i < dsr->flds->size(); ++i) {
            if ((i == 2 && r.firstDate.isNull()) || (i == 3 && r.lastDate.isNull()))
                continue;
            ok = ok && TabDsr::reprToRec(sl.at(i), &rec, dsr->flds->at(i), false);
        }
        if (!ok) {
            SysLog::logText(QStringLiteral("KasAdmRpt::smenOtch err:"));
            return rptError(tr("Ошибка преобразования."));
        }
        if (out.write(rec) != rec.size())
            return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    }
    // The rows go to the disk here: a table cut at the close would leave
    // shifts out, and a file the disk took nothing of is no "Нет журналов".
    if (!out.flush())
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    const bool empty = out.size() == 0;
    out.close();
    if (empty)
        return rptError(tr("Нет журналов"));
    RptTable::Setup setup;
    setup.dsr = dsr;
    setup.file = fn;
    setup.title = tr("Отчёты по сменам");
    setup.screen = QStringLiteral("Отчёты по сменам");
    RptTable *tab = openTable(parent, setup, [this](const QString &pk, int row) { slSmenOtch(pk, row); }, nullptr,
                              tr("Нет товаров"));
    if (!tab)
        return 1;
    // Set only while the window runs, so that a report started by a key can bring it forward and
    // show errors in it. It is cleared before the delete, so nothing reaches a destroyed table.
    m_smenTab = tab;
    static_cast<void>(tab->exec(0, 0)); // a view: how it was left changes nothing
    SysLog::logText(QStringLiteral("KasAdmRpt::/smenOtch:"));
    m_smenTab = nullptr;
    delete tab;
    // The window ends by its own exit key ("ВЫХОД", F10, Escape).
    slSmenOtch(QStringLiteral("VIHOD"), -1);
    return 0;
}

// The caller owns the returned table and deletes it. On null the reason is already reported: wrc 2
// gives the caller's own text, 1 the general one, and another code, say 5, is shown as a number.
// Since wrc starts at 1, an unset maker gives the general text too.
RptTable *KasAdmRpt::openTable(QWidget *parent, const RptTable::Setup &setup,
                               std::function<void(const QString &, int)> onKey,
                               std::function<void(const QString &, int)> onSection, const QString &empty)
{
    int wrc = 1;
    RptTable *tab = RptTable::maker ? RptTable::maker(parent, setup, std::move(onKey), std::move(onSection), &wrc) : nullptr;
    if (!tab) {
        if (wrc == 2)
            rptFail(empty);
        else if (wrc == 1)
            rptFail(tr("Ошибки открытия окна"));
        else
            rptFail(tr("Ошибка открытия окна %1").arg(wrc));
    }
    return tab;
}

// Handles a key pressed on a table row. "VIHOD" announces the end and returns before row is used,
// so the -1 passed by smenOtch is harmless; other keys first recover the shift from the work file.
void KasAdmRpt::slSmenOtch(QString pk, int row)
{
    if (pk == QLatin1String("VIHOD")) {
        TypeErrRpt rez;
        rez.text2 = m_rptName;
        emit snEndRpt(rez);
        return;
    }
    m_smenRow = row;
    const QString fn = workFile(QStringLiteral("Отчёты по сменам"));
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Отчёты по сменам")) : nullptr;
    QFile f(fn);
    // Records have equal length, so row 3 with a recLen of 40 starts at byte 120. The product is
    // taken in 64 bits to keep large files from overflowing it.
    if (!dsr || !f.open(QIODevice::ReadOnly) || !f.seek(qint64(row) * dsr->recLen))
        return;
    QByteArray rec = f.read(dsr->recLen);
    // Seeking past the end of a file can succeed, so it is the short read that catches a row with
    // no record.
    if (rec.size() != dsr->recLen)
        return;
    m_smenZi = ParaZI(int(TabDsr::int64FromRec(&rec, dsr->flds->at(0))),
                      int(TabDsr::int64FromRec(&rec, dsr->flds->at(1))));
    m_flSubRpt = true;
    smenOtchPk(pk, m_smenZi);
}

// Runs the report a key stands for. An unknown code does nothing, while a known one returns the
// focus to the table and shows its failure there; without an open table the text just stays in
// fLastMsg.
void KasAdmRpt::smenOtchPk(const QString &code, const ParaZI &shift)
{
    using Rpt = int (KasAdmRpt::*)(const ParaZI &);
    static const QList<QPair<QString, Rpt>> table = {
        {QStringLiteral("TOVRPT"), &KasAdmRpt::rptTov},         {QStringLiteral("FINRPT"), &KasAdmRpt::rptFin},
        {QStringLiteral("CHASRPT"), &KasAdmRpt::rptChas},       {QStringLiteral("KASRPT"), &KasAdmRpt::rptKas},
        {QStringLiteral("OTDRPT"), &KasAdmRpt::rptOtd},         {QStringLiteral("GRPRPT"), &KasAdmRpt::rptGrp},
        {QStringLiteral("KLRPT"), &KasAdmRpt::rptKontr},        {QStringLiteral("NALRPT"), &KasAdmRpt::rptNalOkrugl},
        {QStringLiteral("BEZNALRPT"), &KasAdmRpt::rptBeznal}, {QStringLiteral("SALRPT"), &KasAdmRpt::rptSal}};
    int rc = 0;
    bool ran = false;
    if (code == QLatin1String("MENU")) {
        rc = rptMenu();
        ran = true;
    } else {
        // The loop does not stop at a match, so codes must stay distinct: a repeated code would
        // run both reports.
        for (const auto &e : table) {
            if (e.first == code) {
                rc = (this->*e.second)(shift);
                ran = true;
            }
        }
    }
    if (rc == 4)
        fLastMsg = tr("Нет такого отчёта");
    if (ran && m_smenTab) {
        m_smenTab->activate();
        if (rc != 0)
            m_smenTab->error(rc, fLastMsg);
    }
}

int KasAdmRpt::rptMenu()
{
    if (!chooseRow) {
        lastMsg(1, tr("Ошибка открытия окна 'Отчёты по сменам'"));
        return 3;
    }
    // A negative row means nothing was chosen and is no error. The chosen report shows its own
    // failure, so 0 is returned here and smenOtchPk does not show it twice.
    const int row = chooseRow(tr("Отчёты по сменам"), smenRpts, asObject(m_rptParent));
    if (row >= 0)
        slSmnRptExec(row);
    return 0;
}

void KasAdmRpt::slSmnRptExec(int row)
{
    if (row < 0 || row >= smenRpts.size())
        return;
    // The codes pair by position with the first names in smenRpts. With 3 codes and 5 names, rows
    // 0 to 2 run by code, and rows 3 and 4 are offered by name to the other components.
    if (row < smenRptCodes.size()) {
        smenOtchPk(smenRptCodes.at(row), m_smenZi);
        return;
    }
    if (!getSmnRpt(m_smenZi))
        return;
    const QString name = smenRpts.at(row);
    int rc = skidka ? skidka->execSmenReport(name, m_smenZi, asObject(m_rptParent)) : 4;
    QString text;
    // Code 4 means "not my report" and passes the name on. A missing skidka also counts as 4, so
    // the second component still gets its turn.
    if (rc == 4 && pduskorvex) {
        rc = pduskorvex->execSmenReport(name, m_smenZi, asObject(m_rptParent));
        if (rc != 0 && rc != 4)
            text = pduskorvex->getLastMsg();
    } else if (rc != 0 && rc != 4) {
        // skidka cannot be null here, because its absence would have given 4.
        text = skidka->getErrText(rc);
    }
    if (rc == 4)
        text = tr("Нет такого отчёта");
    if (rc != 0) {
        fLastMsg = text;
        if (m_smenTab)
            m_smenTab->error(rc, text);
    }
}

// Selects the shift for the report that follows, and must succeed before regsSmnRpt or rptZMsg()
// is used. On false the number, index and suffix still belong to the shift chosen before, so the
// caller must stop.
bool KasAdmRpt::getSmnRpt(const ParaZI &shift)
{
    // The shift in use names the report's title and head whether its totals
    // come from the table or from its journal (a report run without the
    // table would print the shift chosen before).
    const auto inUse = [this, &shift]() {
        // With current shift 57, a request for shift 0 stores number 57, index 0 and the suffix; a
        // request for shift 12, index 2 stores those numbers and clears the suffix.
        if (shift.z < 1) {
            m_smenSuffix = QStringLiteral("(тек.)");
            m_smenNom = curSmena();
            m_smenNdx = 0;
        } else {
            m_smenSuffix.clear();
            m_smenNom = shift.z;
            m_smenNdx = shift.i;
        }
    };
    for (const FrTypeSmnRpt &r : qAsConst(m_smnRpts)) {
        if (r.z == shift.z && r.index == shift.i) {
            // Totals of a damaged journal are part of a shift: its reports
            // fail as they do when the shift is read without the table.
            if (r.rc != 0) {
                rptFail(tr("Ошибка журнала."));
                return false;
            }
            m_smnRpt = r;
            inUse();
            return true;
        }
    }
    m_smnRpt = jrnsmen ? jrnsmen->getSmnRpt(shift) : FrTypeSmnRpt();
    if (!jrnsmen || m_smnRpt.rc != 0) {
        rptFail(tr("Ошибка журнала."));
        return false;
    }
    inUse();
    return true;
}

void KasAdmRpt::regsSmnRpt(QList<TypeReg> *regs)
{
    const int cur = curSmena();
    m_smenNomText = QString::number(m_smenNom);
    if (m_smenNom == cur)
        m_smenNomText += QStringLiteral("(тек.)");
    SysLog::logText(QStringLiteral("KasAdmRpt::regsSmnRpt: %1 %2").arg(m_smenNom).arg(cur));
    *regs << creRegString(QStringLiteral("смена"), &m_smenNomText);
    // Copied into members because the registers hold addresses, and locals would be gone by the
    // time the report reads them.
    m_begDate = m_smnRpt.firstDate;
    m_begTime = m_smnRpt.firstTime;
    m_endDate = m_smnRpt.lastDate;
    m_endTime = m_smnRpt.lastTime;
    TypeReg bt{QStringLiteral("нач.смены_время"), &m_begTime, 15};
    TypeReg et{QStringLiteral("кон.смены_время"), &m_endTime, 15};
    *regs << creRegDate(QStringLiteral("нач.смены_дата"), &m_begDate) << bt
          << creRegDate(QStringLiteral("кон.смены_дата"), &m_endDate) << et;
    SysLog::logText(QStringLiteral("KasAdmRpt::/regsSmnRpt:"));
}

QString KasAdmRpt::rptZMsg() const
{
    return rptZMsg(ParaZI(m_smenNom, m_smenNdx)) + m_smenSuffix;
}

QString KasAdmRpt::rptZMsg(const ParaZI &shift) const
{
    // Index 0 is left out of the text: shift 12 gives "смены 12", and with index 2 "смены 12,
    // индекс 2".
    if (shift.i != 0)
        return tr("смены %1, индекс %2").arg(shift.z).arg(shift.i);
    return tr("смены %1").arg(shift.z);
}

QString KasAdmRpt::getSmenNom(const ParaZI &shift) const
{
    if (shift.z == 0)
        return QString::number(curSmena()) + QStringLiteral("(тек.)");
    return QString::number(shift.z);
}
