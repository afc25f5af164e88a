// Reconciliation of the shift journal with the registers: the whole shift
// when the desk opens, one operation kind when a cancellation must learn
// whether a register took a receipt.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "fiscal/Sverka.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

namespace {

const int tipNefisk = 6;

bool dopInUse()
{
    return dopfiscReg && nastrterm && nastrterm->viborFr() != 0;
}

QString journalError()
{
    return QStringLiteral("Ошибка журнала.\nСделайте Закрытие смены.");
}

} // namespace

bool Tellor::unloadSverka(const QString &title)
{
    if (pjcc->unload())
        return true;
    // The records of the reconciliation never stay as an open receipt.
    SysLoad::logErrT(QStringLiteral("Tellor: записи сверки не записаны в журнал смены (%1)").arg(title));
    pjcc->clear();
    return false;
}

int Tellor::kasSverka(const QString &title)
{
    SysLoad::logText(QStringLiteral("Tellor::kasSverka: %1").arg(title));
    if (!fiscReg || !pjcc || !jrn)
        return 0;
    lastFrStat = fiscReg->stat(QStringLiteral("Tellor::kasSverka:"));
    if (lastFrStat.rc != 0) {
        outFrError(lastFrStat.rc, true);
        return 0;
    }
    const bool dop = dopInUse();
    if (dop) {
        doplastFrStat = dopfiscReg->stat(QStringLiteral("Tellor::kasSverka:"));
        if (doplastFrStat.rc != 0) {
            outFrError(doplastFrStat.rc, false);
            return 0;
        }
    }
    for (int i = 0; i < (dop ? 2 : 1); ++i) {
        const bool main = i == 0;
        pjcc->clear();
        setFrParmForChek(main);
        // A failure is recorded with the parameters of the register that failed.
        const QByteArray xzserr = creKasIdfRec(QStringLiteral("XZSERR"), chekNomFr, tipNefisk, main);
        chekPut(pjcc, creKasIdfRec(QStringLiteral("SVERKAN"), chekNomFr, tipNefisk, main));
        const TypeSverkaRez rez = sverkaSmen(pjcc, true, main);
        if (rez.rc == 3) {
            chekPut(pjcc, xzserr);
            const bool journalled = unloadSverka(title);
            outFrError(rez.errCode, main);
            if (!journalled)
                outError(1, title, QStringLiteral("Сверка итогов не записана в журнал смены."));
            return 0;
        }
        chekPut(pjcc, creKasIdfRec(QStringLiteral("SVERKA"), chekNomFr, tipNefisk, main));
        if (!unloadSverka(title)) {
            outError(1, title, QStringLiteral("Сверка итогов не записана в журнал смены."));
            return 0;
        }
        if (rez.rc == 1)
            return rashItogov(title, main ? QStringLiteral("ФР") : QStringLiteral("Доп.ФР"));
        if (rez.rc == 2) {
            outError(1, title, journalError());
            demandZ();
            return 0;
        }
    }
    // Every register's shift that disagreed has been closed by a Z and the
    // new shift agrees: receipts are taken again.
    const auto closed = [this](const FrTypeStat &st, int i) { return !mismatchOpen[i] || st.lastShift != mismatchZ[i]; };
    if (totalsMismatch && closed(lastFrStat, 0) && (!dop || closed(doplastFrStat, 1))) {
        SysLoad::logText(QStringLiteral("Tellor::kasSverka: итоги совпадают после закрытия смены"));
        totalsMismatch = false;
    }
    return 1;
}

void Tellor::demandZ()
{
    if (!totalsMismatch) {
        mismatchZ[0] = lastFrStat.lastShift;
        mismatchZ[1] = doplastFrStat.lastShift;
        mismatchOpen[0] = lastFrStat.shiftState != 0;
        mismatchOpen[1] = doplastFrStat.shiftState != 0;
    }
    totalsMismatch = true;
}

int Tellor::kasSverkaOper(int type, const QString &title)
{
    SysLoad::logText(QStringLiteral("Tellor::kasSverkaOper: %1 %2").arg(type).arg(title));
    if (!pjcc || !jrn)
        return 0;
    const bool had = pjcc->getRecCount() > 0;
    const QByteArray saved = had ? pjcc->getChek() : QByteArray();
    TypeSverkaRez rez;
    bool main = true;
    bool lost = false;
    for (int i = 0; i < 2; ++i) {
        main = i == 0;
        if (!main && !dopInUse())
            break;
        pjcc->clear();
        setFrParmForChek(main);
        chekPut(pjcc, creKasIdfRec(QStringLiteral("SVERKAN"), chekNomFr, tipNefisk, main));
        bool flag = false;
        rez = sverkaOper(type, pjcc, false, main, &flag);
        if (rez.rc == 1) {
            chekPut(pjcc, creKasIdfRec(QStringLiteral("SVERKA"), chekNomFr, tipNefisk, main));
            lost = !unloadSverka(title);
        }
        pjcc->clear();
        if (rez.rc != 0)
            break;
    }
    if (had)
        chekAppend(pjcc, saved, true);
    switch (rez.rc) {
    case 2:
        outError(1, title, journalError());
        demandZ();
        return 2;
    case 3:
        outFrError(rez.errCode, main);
        return 3;
    case 1:
        if (lost)
            outError(1, title, QStringLiteral("Сверка итогов не записана в журнал смены."));
        return rashItogov(title, main ? QStringLiteral("ФР") : QStringLiteral("Доп.ФР")) == 1 ? 0 : 1;
    default:
        return 0;
    }
}
