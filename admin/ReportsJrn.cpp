// The close of the shift journal after the registers closed their shifts:
// the shift reports of the other components, the Z records a journal lacks
// after a close cut short, and the shift close of the additional register
// alone.

#include "admin/Reports.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeDokRez.h"
#include "fiscal/Sverka.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/KoefOpl.h"
#include "tables/TabDsr.h"

namespace {

// The type of the Z records written here. It lies outside the range 2 to 5 that lastDopChek
// accepts.
const int tipNefisk = 6;

} // namespace

// A code of 0 with an empty text leaves no log line; a failure is logged even when its text is
// empty.
TypeErrText_ Reports::setError(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(text);
    else if (!text.isEmpty())
        SysLog::logText(text);
    return TypeErrText_(code, text);
}

// Steps through the "ZOTCH" records from the start of the journal. False also covers a missing
// journal and a read that failed, since any non-zero answer of nextRecKop ends the search.
bool Reports::zGetZOTCH(int fr)
{
    SysLog::logText(QStringLiteral("Reports::zGetZOTCH: %1").arg(fr));
    if (!jrnsmen || !jrn)
        return false;
    int pos = 0;
    QByteArray rec;
    while (true) {
        const int rc = jrnsmen->nextRecKop(&pos, jrn->kopZOTCH, &rec);
        SysLog::logText(QStringLiteral("Reports::zGetZOTCH rc u: %1 %2").arg(rc).arg(pos));
        if (rc != 0)
            return false;
        // Both registers write to the same journal, so a record of the other one is passed over
        // and the search goes on from pos.
        if (jrn->getChekFr(rec) == fr) {
            SysLog::logText(QStringLiteral("Reports::zGetZOTCH u: %1 %2").arg(pos).arg(fr));
            return true;
        }
    }
}

// Closes the journal first and only then runs the components' shift reports, all with the same
// shift number. Callers must have filled lastFrStat, or doplastFrStat when avarOsn is false,
// because the number comes from there.
TypeErrText_ Reports::zJrnReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(parent);
    SysLog::logText(QStringLiteral("Reports::zJrnReport: %1").arg(kasNom));
    m_flZrptOk = true;
    setUserRekv(kasNom);
    const FrTypeStat &st = avarOsn ? lastFrStat : doplastFrStat;
    // A journal of a shift the register has closed is that shift's, even
    // when the register has opened the next one since.
    const int z = st.shiftState != 0 && !(avarOsn && jrnOfClosedShift(st)) ? st.lastShift + 1 : st.lastShift;
    const JrnSmenRez jr = jrnsmen ? jrnsmen->closeSmen(z) : JrnSmenRez{1, tr("Нет журнала.")};
    SysLog::logText(QStringLiteral("Reports::zJrnReport close: %1 %2 %3").arg(z).arg(jr.code).arg(jr.text));
    if (jr.code != 0) {
        addZmsg(tr("Журнал не закрыт.\n") + jr.text);
        m_flZrptOk = false;
        // The components do not run for a journal that stayed open, so their shift reports wait
        // for a close that succeeds.
        return setError(1, zmsg);
    }
    if (!jr.text.isEmpty())
        addZmsg(jr.text);
    // Each component's shift report runs whatever the others answered.
    const ParaZI shift(z, 0);
    if (spravtov && !spravtov->smenTovRpt(shift)) {
        addZmsg(spravtov->errorString());
        m_flZrptOk = false;
    }
    // A failed report leaves its line and the close's result 1.
    const auto run = [this, &shift](auto *comp) {
        if (comp && comp->smenRpt(shift) != 0) {
            addZmsg(comp->getLastMsg());
            m_flZrptOk = false;
        }
    };
    if (skidka) {
        const int rc = skidka->smenRpt(shift);
        if (rc != 0) {
            addZmsg(skidka->getErrText(rc));
            m_flZrptOk = false;
        }
    }
    run(pktnprd);
    run(pduskorvex);
    run(pduszelmar);
    run(pdusdarizad);
    // Each close starts the table at its first row; the previous run left the index where it
    // stopped.
    idxPosle = 0;
    const TypeErrText_ posle = avtZposleReport();
    if (!posle.text.isEmpty())
        addZmsg(posle.text);
    // zmsg also holds the lines added earlier in the same close, so the caller gets the whole
    // story in one text.
    return setError(m_flZrptOk ? 0 : 1, zmsg);
}

// Uses jrn unchecked, so it may be called only once jrn is known to exist. Date and time come from
// lastFrStat even for fr 1, and the terminal number is "00" without nastrterm.
QByteArray Reports::avarRec(const QString &oper, int nom, int zNom, int fr)
{
    return jrn->creKasIdfRec(oper, nastrterm ? nastrterm->nomKkm : QStringLiteral("00"), userNom, nom, tipNefisk, 0,
                             lastFrStat.date, lastFrStat.time, KoefOpl(1, 0, 0, 0), zNom, userFio, userPrava, fr);
}

// The loop has no early exit, so the last matching record wins. The caller sets the starting
// values, which remain when the additional register has no receipt of types 2 to 5 in the journal.
void Reports::lastDopChek(int *nom, int *z)
{
    int pos = 0;
    QByteArray rec;
    while (jrnsmen->nextRecKop(&pos, jrn->kopCHEKKON, &rec) == 0) {
        const int type = jrn->getChekType(rec);
        if (jrn->getChekFr(rec) == 1 && type >= 2 && type <= 5) {
            *nom = jrn->getChekNom(rec);
            *z = static_cast<int>(TabDsr::int64FromRec(&rec, jrn->kiZNom));
        }
    }
}

// Looks up which registers lack a "ZOTCH", writes the missing pairs of records one register at a
// time, and closes the journal only if all of them were stored. A register that has its record is
// left alone, so a repeated call does not double it.
TypeErrText_ Reports::avarJrnZrpt(int kasNom)
{
    const bool osnZ = zGetZOTCH(0);
    const bool dopZ = zGetZOTCH(1);
    SysLog::logText(QStringLiteral("Reports::avarJrnZrpt usrn osn dop: %1 %2 %3").arg(kasNom).arg(osnZ).arg(dopZ));
    setUserRekv(kasNom);
    // Inside a close the register's lines stay in the messages.
    if (stage < 1)
        zmsg.clear();
    // Without a journal of the shift there is nothing to mend: records
    // written now would start a journal of their own.
    if (jrn && jrnsmen && jrnsmen->smenaOpened() && rptChekReady()) {
        // A journal that cannot take the Z records it lacks is not closed.
        QStringList lost;
        if (!osnZ && avarOsn) {
            rptChek->clear();
            // Both records of the pair carry the number after the last receipt: 201 when lastChek
            // is 200. The shift is lastShift without an addition, since the register has already
            // closed it.
            const int nom = lastFrStat.lastChek + 1;
            bool put = rptChek->putRec(avarRec(QStringLiteral("ZOTCHN"), nom, lastFrStat.lastShift, 0)) >= 0;
            sverkaJrnSmen(rptChek, true, true);
            put = rptChek->putRec(avarRec(QStringLiteral("ZOTCH"), nom, lastFrStat.lastShift, 0)) >= 0 && put;
            // The failure is only noted here, so the additional register still gets its turn and
            // the message can name both.
            if (!put || !rptChek->unload())
                lost << tr("ФР");
            rptChek->clear();
        }
        if (!dopZ && avarDop && testSmenDopFr(false, rptChek, userNom, userFio, userPrava)) {
            rptChek->clear();
            // The journal is the source for the additional register: a last receipt 57 of shift 12
            // gives records numbered 58 in shift 12. Without one they get number 1 and the main
            // register's last shift.
            int nom = 0, z = lastFrStat.lastShift;
            lastDopChek(&nom, &z);
            ++nom;
            bool put = rptChek->putRec(avarRec(QStringLiteral("ZOTCHN"), nom, z, 1)) >= 0;
            sverkaJrnSmen(rptChek, true, false);
            put = rptChek->putRec(avarRec(QStringLiteral("ZOTCH"), nom, z, 1)) >= 0 && put;
            if (!put || !rptChek->unload())
                lost << tr("Доп.ФР");
            rptChek->clear();
        }
        // Closing now would leave a finished journal without its Z records, so the method stops
        // while they can still be added by a later call.
        if (!lost.isEmpty()) {
            addZmsg(tr("Журнал не закрыт: записи закрытия смены не записаны (%1).").arg(lost.join(QStringLiteral(", "))));
            m_flZrptOk = false;
            return setError(1, zmsg);
        }
    }
    const TypeErrText_ rez = zJrnReport(kasNom, nullptr);
    SysLog::logText(QStringLiteral("Reports::/avarJrnZrpt: %1 %2").arg(rez.code).arg(rez.text));
    SysLog::logText(QStringLiteral("------------------------"));
    return rez;
}

// With lastShift 41, a journal of shift 41 or 40 gives true and one of 42 gives false. When
// journalShift is 0 or less, the register's current state decides instead.
bool Reports::jrnOfClosedShift(const FrTypeStat &st)
{
    if (!jrnsmen || !jrnsmen->smenaOpened())
        return false;
    const int z = jrnsmen->journalShift();
    return z > 0 ? z <= st.lastShift : st.shiftState == 0;
}

TypeErrText_ Reports::closeJrnOfClosedShift(int kasNom)
{
    if (!fiscReg || !jrnsmen || !jrnsmen->smenaOpened())
        return TypeErrText_();
    const FrTypeStat st = fiscReg->stat(QStringLiteral("Reports::closeJrnOfClosedShift"));
    // A register that does not answer refuses the document itself.
    if (st.rc != 0 || !jrnOfClosedShift(st))
        return TypeErrText_();
    SysLog::logText(QStringLiteral("Reports::closeJrnOfClosedShift: %1 %2").arg(jrnsmen->journalShift()).arg(st.lastShift));
    // avarRec and zJrnReport read the shared status, not a parameter, so the fresh one must be in
    // place before the close starts.
    lastFrStat = st;
    const TypeErrText_ rez = avarJrnZrpt(kasNom);
    // The journal is asked again instead of trusting rez.code: that code is 1 also when the
    // journal closed but a component's report failed, and such a failure must not block new
    // records.
    if (jrnOfClosedShift(st))
        return setError(1, tr("Журнал закрытой смены %1 не закрыт.").arg(st.lastShift)
                               + (rez.text.isEmpty() ? QString() : QStringLiteral("\n") + rez.text));
    return TypeErrText_(0, rez.text);
}

// Writes "ZOTCHN" before the register closes and "ZOTCH" after it, then hands over to zJrnReport.
// Without an additional register there is nothing to close and the result is 0.
TypeErrText_ Reports::zDopReport(int kasNom, QWidget *parent)
{
    SysLog::logText(QStringLiteral("Reports::zDopReport: %1").arg(kasNom));
    if (!dopfiscReg)
        return TypeErrText_();
    setUserRekv(kasNom);
    zmsg.clear();
    doplastFrStat = dopfiscReg->stat(QStringLiteral("Reports::zDopReport:"));
    if (doplastFrStat.rc != 0)
        return setFrError(doplastFrStat.rc, false);
    if (doplastFrStat.shiftState == 0)
        return setError(1, tr("Доп.ФР: Смена не открыта"));
    if (!rptChekReady())
        return setError(1, tr("Нет журнала."));
    rptChek->clear();
    FrParm p = setFrParmForChek(false);
    // Taken before the close, while lastShift is still the previous shift: 41 gives 42. Both
    // records use this value, so they name the same shift.
    const int zNom = doplastFrStat.lastShift + 1;
    bool put = rptChek->putRec(kasRec(QStringLiteral("ZOTCHN"), p.chekNom + 1, tipNefisk, zNom, false)) >= 0;
    sverkaSmen(rptChek, true, false);
    const FrTypeDokRez r = dopfiscReg->zRpt(rptChek);
    if (r.rc != 0) {
        // The receipt is unloaded even though the close failed, so that the attempt stays in the
        // journal; the register's error is returned either way.
        const bool journalled = put && rptChek->unload();
        rptChek->clear();
        TypeErrText_ e = setFrError(r.rc, false);
        if (!journalled)
            e.text += QLatin1Char('\n') + tr("Запись об ошибке закрытия смены не записана в журнал смены.");
        return e;
    }
    // The register's figures are read again because the close has changed them. If the fiscal data
    // could not be had, the document number from the close's own answer takes the place of
    // chekNom.
    p = setFrParmForChek(false);
    put = rptChek->putRec(kasRec(QStringLiteral("ZOTCH"), p.fdOk ? p.chekNom : r.dokNom, tipNefisk, zNom, false)) >= 0
          && put;
    const bool journalled = put && rptChek->unload();
    rptChek->clear();
    zmsg = tr("Доп.ФР: %1. Закрытие смены выполнено.").arg(dopfiscReg->frName());
    // Without its Z record the journal is not closed; the emergency close
    // of the journal writes the record later.
    if (!journalled) {
        addZmsg(tr("Журнал не закрыт: запись закрытия смены не записана в журнал смены."));
        return setError(1, zmsg);
    }
    return zJrnReport(kasNom, parent);
}
