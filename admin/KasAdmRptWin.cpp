// The administrator's entries that run a window of another service and
// journal what the window did through the own receipt.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

std::function<KasAdmRpt::ViplataRez(JrnCurCh *, QWidget *, bool *)> KasAdmRpt::viplataWin;
std::function<KasAdmRpt::NalRptRez(JrnCurCh *, QWidget *, bool *)> KasAdmRpt::nalRptWin;
std::function<KasAdmRpt::RegSotrRez(JrnCurCh *, QWidget *, bool *)> KasAdmRpt::regSotrWin;
std::function<QList<KasAdmRpt::VvodKasRow>(const QString &, QWidget *, bool *, bool *)> KasAdmRpt::vvodKasWin;
std::function<int(QWidget *, bool *)> KasAdmRpt::docFromFnWin;
std::function<int()> KasAdmRpt::chekStat;

namespace {

const char *initErr = "Ошибка инициализации";

} // namespace

void KasAdmRpt::begEntry(const QString &name, QWidget *parent)
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_rptName = name;
    m_rptParent = parent;
}

int KasAdmRpt::rptViplata(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    bool built = false;
    m_chek->clear();
    const ViplataRez r = viplataWin ? viplataWin(m_chek, parent, &built) : ViplataRez();
    SysLog::logText(QStringLiteral("KasAdmRpt::rptViplata ok: %1").arg(built));
    if (!built)
        return rptError(tr(initErr));
    SysLog::logText(QStringLiteral("KasAdmRpt::rptViplata: %1").arg(r.rc));
    // The window journals each payout the moment the register made it.
    SysLog::logText(QStringLiteral("KasAdmRpt::rptViplata paid: %1 %2 %3 %4")
                        .arg(r.osn).arg(r.sumOsn).arg(r.dop).arg(r.sumDop));
    return r.rc;
}

int KasAdmRpt::rptNalRpt(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    bool built = false;
    m_chek->clear();
    const NalRptRez r = nalRptWin ? nalRptWin(m_chek, parent, &built) : NalRptRez();
    SysLog::logText(QStringLiteral("KasAdmRpt::rptNalRpt: %1").arg(built));
    if (!built)
        return rptError(tr(initErr));
    SysLog::logText(QStringLiteral("KasAdmRpt::rptNalRpt rc: %1").arg(r.rc));
    // The window has made the payouts and journalled each "INKASS": here
    // their receipts, without a further register operation.
    const auto payouts = [this, &r]() {
        int rc = 0;
        if (!nastrterm || !nastrterm->getBoolOption(QStringLiteral("выплата на сумму наличных при отчёте по наличным")))
            return rc;
        if (r.nal0 > 0)
            rc = chekViplNalProc(r.nal0, true, -1, false);
        if (r.nal1 > 0) {
            const int rc1 = chekViplNalProc(r.nal1, false, -1, false);
            if (rc == 0)
                rc = rc1;
        }
        return rc;
    };
    if (r.rc != 0) {
        // A window left after a payout (the other register refused its
        // part): the register has paid, so the shift keeps its receipt.
        static_cast<void>(payouts()); // a receipt not journalled is in the last message; the window's result stays
        return r.rc;
    }
    if (r.entered && !chekRptNal(r.nal))
        lastMsg(1, tr("Отчёт по наличным не записан в журнал."));
    return payouts();
}

int KasAdmRpt::rptRegSotr(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    if (uprgRegim != 1 && uprgRegim != 2)
        return rptError(tr("Регистрация сотрудника. Только из режима касира/администратора"));
    if (chekStat && chekStat() != 0)
        return rptError(tr("Регистрация сотрудника. Только при закрытом чеке"));
    bool built = false;
    m_chek->clear();
    const RegSotrRez r = regSotrWin ? regSotrWin(m_chek, parent, &built) : RegSotrRez();
    SysLog::logText(QStringLiteral("KasAdmRpt::rptRegSotr: %1").arg(built));
    if (!built)
        return rptError(tr(initErr));
    SysLog::logText(QStringLiteral("KasAdmRpt::rptRegSotr rc: %1").arg(r.rc));
    if (r.rc != 0)
        return r.rc;
    if (!closedShiftJournalClosed())
        return rptError(QString());  // told in the last message
    m_chek->clear();
    const bool put = m_chek->putNewRec(creKasIdfRec(QStringLiteral("DOPRPTBEG"), chekDOPRPT, true)) >= 0
                     && m_chek->putNewRec(jrn->crePDCREKV(QStringLiteral("REGSOTR"), r.nom, r.fio, r.prava, 0, 0)) >= 0
                     && m_chek->putNewRec(creKasIdfRec(QStringLiteral("DOPRPTEND"), chekDOPRPT, true)) >= 0;
    if (!put || !m_chek->unload()) {
        m_chek->clear();
        return rptError(tr("Регистрация сотрудника не записана в журнал."));
    }
    return 0;
}

int KasAdmRpt::rptDocFromFN(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    bool built = false;
    const int rc = docFromFnWin ? docFromFnWin(parent, &built) : 1;
    SysLog::logText(QStringLiteral("KasAdmRpt::rptDocFromFN: %1 %2").arg(built).arg(rc));
    if (!built)
        return rptError(tr(initErr));
    return rc;
}

int KasAdmRpt::rptVvodTellor(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    QList<VvodKasRow> rows;
    bool full = false;
    int cnt = 0;
    // The shop closes its shift only with its cashiers listed: the window
    // comes back until its table is full.
    do {
        bool built = false;
        rows = vvodKasWin ? vvodKasWin(m_workDir, parent, &built, &full) : QList<VvodKasRow>();
        if (!built)
            return rptError(tr(initErr));
        ++cnt;
    } while (rows.isEmpty() || !full);
    SysLog::logText(QStringLiteral("KasAdmRpt::rptVvodTellor cnt: %1 %2").arg(cnt).arg(rows.size()));
    if (!closedShiftJournalClosed())
        return rptError(QString());  // told in the last message
    m_chek->clear();
    bool put = m_chek->putNewRec(creKasIdfRec(QStringLiteral("CHEKNACH"), chekVVODKAS, true)) >= 0;
    for (const VvodKasRow &r : rows)
        put = put && m_chek->putNewRec(jrn->crePDCREKV(QStringLiteral("PDCCHK"), r.kod, r.text, r.p1, 0, 0)) >= 0;
    put = put && m_chek->putNewRec(creKasIdfRec(QStringLiteral("CHEKKON"), chekVVODKAS, true)) >= 0;
    if (!put || !m_chek->unload()) {
        m_chek->clear();
        return rptError(tr("Кассиры смены не записаны в журнал."));
    }
    return 0;
}

int KasAdmRpt::rptZakrSmenMag(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptZakrSmenMag: %1").arg(name));
    const int rc = rptVvodTellor(tr("Ввод кассиров"), parent);
    if (rc != 0)
        return rc;
    return rptNalRpt(tr("Отчёт по наличным"), parent);
}
