// Service receipts of cash movements and cash reports: the register is
// asked first, and the journal holds only what the register did.

#include "admin/KasAdmRpt.h"

#include "admin/Reports.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/LastTellor.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

QByteArray KasAdmRpt::creKasIdfRec(const QString &kind, int chekType, bool main)
{
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    const QString kkm = nastrterm ? nastrterm->nomKkm : QStringLiteral("00");
    return jrn->creKasIdfRec(kind, kkm, lastTellor.nom, st.lastChek + 1, chekType, 0, st.date, st.time,
                             KoefOpl(1, 0, 0, 0), st.lastShift + 1, lastTellor.fio, lastTellor.prava, main ? 0 : 1);
}

bool KasAdmRpt::closedShiftJournalClosed()
{
    // A journal of a shift the register closed (its Z cut short before the
    // journal had it) is closed first: the record goes to the next shift's.
    const TypeErrText_ closed = reports ? reports->closeJrnOfClosedShift(lastTellor.nom) : TypeErrText_();
    if (closed.code == 0)
        return true;
    lastMsg(1, closed.text);
    return false;
}

bool KasAdmRpt::chekRptNal(int summa)
{
    if (!m_chek || !jrn || !closedShiftJournalClosed())
        return false;
    m_chek->clear();
    // A record the receipt refuses leaves the journal without the receipt.
    const bool ok = m_chek->putNewRec(creKasIdfRec(QStringLiteral("CHEKNACH"), chekRPTNAL, true)) >= 0
                    && m_chek->putNewRec(jrn->creSum1Rec(QStringLiteral("RPTNAL"), summa, 0)) >= 0
                    && m_chek->putNewRec(creKasIdfRec(QStringLiteral("CHEKKON"), chekRPTNAL, true)) >= 0;
    if (!ok) {
        m_chek->clear();
        return false;
    }
    return m_chek->unload();
}

bool KasAdmRpt::chekViplNalFr(int summa, int dokNom, int chekType, bool main)
{
    m_chek->clear();
    bool ok = m_chek->putRec(creKasIdfRec(QStringLiteral("CHEKNACH"), chekType, main)) >= 0;
    if (dokNom != -1)
        ok = m_chek->putRec(jrn->creDokNom(QStringLiteral("DOSTCHEK"), dokNom)) >= 0 && ok;
    ok = m_chek->putRec(jrn->creKupRec(summa, kolvoScale(), summa)) >= 0 && ok;
    ok = m_chek->putRec(jrn->creSum1Rec(QStringLiteral("ITOG"), summa, 0)) >= 0 && ok;
    ok = m_chek->putRec(jrn->creSum1Rec(QStringLiteral("ITOGFR"), summa, 0)) >= 0 && ok;
    return ok;
}

bool KasAdmRpt::chekViplNalUnload(int chekType, bool main, const QByteArray &money)
{
    // The headers carry the register's numbers after the operation.
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (reg) {
        const FrTypeStat st = reg->stat(QStringLiteral("KasAdmRpt::chekViplNalUnload"));
        if (st.rc == 0)
            (main ? lastFrStat : doplastFrStat) = st;
    }
    m_chek->replRec(0, creKasIdfRec(QStringLiteral("CHEKNACH"), chekType, main));
    if (m_chek->putRec(creKasIdfRec(QStringLiteral("CHEKKON"), chekType, main)) < 0)
        return false;
    if (money.isEmpty())
        return m_chek->unload();
    // The money record the journal refused goes ahead of its document in
    // one write: the journal has both or neither.
    if (!m_chek->unloadRec(money + m_chek->getChek()))
        return false;
    m_chek->clear();
    return true;
}

int KasAdmRpt::chekNalProc(int summa, bool main, int dokNom, bool flag, bool vipl)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const QString kind = main ? QStringLiteral("ФР") : QStringLiteral("Доп. ФР");
    const int chekType = vipl ? chekVPL : chekVNS;
    if (!m_chek || !jrn)
        return 1;
    // The register's money record, while the journal has not taken it.
    QByteArray money;
    if (flag && !reg) {
        lastMsg(1, tr("%1. Нет регистратора.").arg(kind));
        return 1;
    }
    if (!closedShiftJournalClosed())
        return 1;
    if (flag) {
        int rc = vipl ? reg->testVipl(summa) : 0;
        if (rc == 0)
            rc = (vipl ? reg->vipl(summa, m_chek) : reg->vnes(summa, m_chek)).rc;
        SysLog::logText(QStringLiteral("KasAdmRpt::chekNalProc: %1 %2 %3 %4 %5")
                            .arg(chekType).arg(main).arg(summa).arg(dokNom).arg(rc));
        if (rc != 0) {
            // Nothing moved: nothing is journalled.
            lastMsg(1, kind + QStringLiteral(". ") + reg->getErrText(rc));
            return rc;
        }
        fNalMoved = true;
        money = jrn->creSum1Rec(vipl ? QStringLiteral("INKASS") : QStringLiteral("RAZMEN"), summa, main ? 0 : 1);
        if (m_chek->unloadRec(money))
            money.clear();   // journalled; else it goes with the document
    }
    if (!chekViplNalFr(summa, dokNom, chekType, main)) {
        if (!money.isEmpty() && !m_chek->unloadRec(money))
            lastMsg(1, tr("Запись о движении наличных не записана в журнал."));
        lastMsg(1, tr("Чек движения наличных не составлен: запись не принята."));
        return 1;
    }
    int rc = 0;
    if (nastrterm && nastrterm->getBoolOption(QStringLiteral("чек расшифровки при внесении/выплате суммой"))) {
        rc = reg ? reg->dekl(m_chek).rc : 1;
        if (rc != 0)
            lastMsg(1, tr("Чек расшифровки не напечатан.") + (reg ? QStringLiteral(" ") + reg->getErrText(rc) : QString()));
    }
    // The movement the register made is journalled even without its
    // breakdown document.
    if (!chekViplNalUnload(chekType, main, money)) {
        if (!money.isEmpty())
            lastMsg(1, tr("Запись о движении наличных не записана в журнал."));
        lastMsg(1, tr("Чек движения наличных не записан в журнал."));
        if (rc == 0)
            rc = 1;
    }
    return rc;
}

int KasAdmRpt::chekViplNalProc(int summa, bool main, int dokNom, bool flag)
{
    return chekNalProc(summa, main, dokNom, flag, true);
}

int KasAdmRpt::chekVnesNalProc(int summa, bool main, int dokNom, bool flag)
{
    return chekNalProc(summa, main, dokNom, flag, false);
}

int KasAdmRpt::chekViplNal(JrnCurCh *chek, int summa, bool main, int chekNom, bool flag, int kind)
{
    fLastMsg.clear();
    fNalMoved = false;
    JrnCurCh *own = m_chek;
    if (chek)
        m_chek = chek;
    const int rc = kind == chekVPL ? chekViplNalProc(summa, main, chekNom, flag)
                                   : chekVnesNalProc(summa, main, chekNom, flag);
    m_chek = own;
    if (chek)
        chek->clear();
    return rc;
}
