// Shift reports and leaving the desk: the X report, the Z report and the end
// of a report that went on in its own window, the cashier's leaving and
// break, the register-number prompt, a register's shift total and the clock
// check when a receipt starts.

#include "desk/Tellor.h"

#include "admin/Reports.h"
#include "admin/win/RptList.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/Waiting.h"
#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "ui/KasWin.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdlib>
#include <limits>

namespace {

const int tipNefisk = 6;
const int clockLimitSec = 60;

bool dopInUse()
{
    return dopfiscReg && nastrterm && nastrterm->viborFr() != 0;
}

} // namespace

void Tellor::leaveDesk()
{
    if (rptList)
        rptList->closeWin();
    kasRegim = 0;
    focusGuard = false;
    kasActive = false;
    focusWatch.stop();
    pwidScMc = nullptr;
}

int Tellor::shiftRptCheck(const QString &title)
{
    if (!testChekZakr(title) || !testDJa(title))
        return 1;
    bool out = false;
    if (reports && reports->ifPerRptExit(&out, rptList, false))
        return -1;
    if (!reports) {
        outError(1, title, QStringLiteral("Отчёты не загружены."));
        return 1;
    }
    pbarOtkr(title);
    return 0;
}

int Tellor::koXreport()
{
    const QString title = QStringLiteral("Отчёт без гашения");
    const int check = shiftRptCheck(title);
    if (check != 0)
        return check > 0 ? check : 0;
    const TypeErrText_ rez = reports->xReport(kasNom, kasWin);
    pbarZakr();
    if (rptList)
        rptList->closeWin();
    kasRegim = 1;
    // Shown even when done: the cashier reads what the registers answered.
    outError(rez.code, title, rez.text, QString());
    return rez.code;
}

int Tellor::koZreport()
{
    const QString title = QStringLiteral("Закрытие смены");
    const int check = shiftRptCheck(title);
    if (check != 0)
        return check > 0 ? check : 0;
    const TypeErrText_ rez = reports->zReport(kasNom, kasWin);
    if (rez.code == rcRptCont) {
        zRptPending = true;
        kasRegim = 2;
        return 0;
    }
    pbarZakr();
    // Done or failed, the shift report ends the cashier's work at the desk.
    leaveDesk();
    emit snKasZakr(rez.code, rez.text, true);
    return rez.code;
}

void Tellor::slEndRpt(TypeErrRpt rez)
{
    SysLoad::logText(QStringLiteral("Tellor::slEndRpt: %1 %2 %3 %4 %5")
                         .arg(rez.code).arg(rez.text, rez.text2).arg(kasRegim).arg(zRptPending));
    if (!kasActive)
        return;
    if (rez.code == rcRptCont) {
        kasRegim = 2;
        return;
    }
    if (kasRegim == 2 && zRptPending) {
        zRptPending = false;
        pbarZakr();
        if (flKasReboot || rebootPending) {
            flKasReboot = rebootPending = false;
            koKasReboot();
            return;
        }
        leaveDesk();
        emit snKasZakr(rez.code, rez.text, true);
        return;
    }
    if (rptList)
        rptList->closeWin();
    kasRegim = 1;
    if (rebootPending && chekStat == 0) {
        // A restart asked while the report ran.
        rebootPending = false;
        koKasReboot();
        return;
    }
    if (rez.code == 0 && rez.text.isEmpty())
        return;
    outError(rez.code, rez.text2, rez.text, QString());
}

int Tellor::koKasZakr()
{
    return kasLeave(false);
}

int Tellor::koKasPereriv()
{
    return kasLeave(true);
}

int Tellor::kasLeave(bool pereriv)
{
    const QString title = pereriv ? QStringLiteral("Перерыв кассира") : QStringLiteral("Закрытие кассира");
    const QString tag = pereriv ? QStringLiteral("koKasPereriv") : QStringLiteral("koKasZakr");
    pbarOtkr(title);
    const int rc = getStat(tag, QString());
    pbarZakr();
    // A receipt open at the desk keeps the cashier there whatever the
    // register answered: leaving would journal half a receipt. The register
    // errors just noted in the current receipt are no receipt.
    if (holdsReceipt(pjcc) || (rc == 0 && chekStat == 1)) {
        outError(1, title, QStringLiteral("Чек открыт.\nВыполнение операции невозможно"));
        return 1;
    }
    if (rc == 0 && !testDJa(title))
        return 1;
    // The register errors go to the journal as they stand; the leaving
    // record follows alone, through a scratch receipt. Errors the journal
    // refuses keep the cashier at the desk with them, for the next try.
    if (!frErrorsToJournal(title))
        return 1;
    setFrParmForChek(true);
    JrnCurCh *c = pjcctmp ? pjcctmp : pjcc;
    if (c && jrn) {
        c->clear();
        chekPut(c, creKasIdfRec(pereriv ? QStringLiteral("KASPERNACH") : QStringLiteral("KASZKR"), chekNomFr,
                               tipNefisk, true));
        const bool written = c->unload();
        c->clear();
        // A leaving or a break the journal refuses keeps the cashier at
        // the desk, for the next try: the shift would not show it.
        if (!written) {
            SysLoad::logErrT(QStringLiteral("%1: запись не попала в журнал смены.").arg(title));
            outError(1, title, QStringLiteral("Запись не попала в журнал смены.\nВыполнение операции невозможно"));
            return 1;
        }
    }
    QString text;
    if (rc != 0 && fiscReg)
        text = QStringLiteral("Ошибка ФР %1: %2").arg(fiscReg->frName(), fiscReg->getErrText(rc));
    koCancel(QString());
    leaveDesk();
    if (pereriv)
        emit snKasPerer(rc, text, kasNom);
    else
        emit snKasZakr(rc, text, false);
    return 0;
}

bool Tellor::getNomerFr(const QString &title)
{
    vvNomer = -1;
    avtAdmPrompt(QStringLiteral("%1. ВВЕДИТЕ НОМЕР ФР:\n1 - ОСНОВНОЙ, 2 - ДОПОЛНИТЕЛЬНЫЙ").arg(title), QLineEdit::Normal);
    QList<NArray *> *saved = curOpers;
    curOpers = kasnomfroper;
    txtInpRez = 0;
    txtInpDone = false;
    waitEvent(&txtInpDone);
    curOpers = saved;
    avtAdmZakr();
    return txtInpRez == 0;
}

int Tellor::getSmenSum(int kind, int fr)
{
    FiscReg *reg = nullptr;
    if (fr == 0)
        reg = fiscReg;
    else if (fr == 1 && dopInUse())
        reg = dopfiscReg;
    if (!reg)
        return -1;
    bool flag = false;
    const FrTypeSmenaItogi it = reg->getSmenaItogi(kind, &flag);
    if (it.rc != 0)
        return -1;
    // A total no int carries is refused, not cut to 32 bits.
    if (it.total > std::numeric_limits<int>::max() || it.total < std::numeric_limits<int>::min()) {
        SysLoad::logErrT(QStringLiteral("Итог смены ФР %1 вне допустимого диапазона.").arg(it.total));
        return -1;
    }
    return int(it.total);
}

bool Tellor::bcSynch(const QString &oper, const QString &title)
{
    if (getStat(oper, title) != 0)
        return false;
    const bool dop = dopInUse();
    const FrTypeStat &st = dop ? doplastFrStat : lastFrStat;
    begChekDate = st.date;
    begChekTime = st.time;
    if (!dop && fiscReg) {
        static const QStringList soft{QStringLiteral("Симулятор"), QStringLiteral("Симулятор2"),
                                      QStringLiteral("Встроенный ЧП"), QStringLiteral("ЧП на базе Доп.ФР")};
        const QDateTime frMoment(st.date, st.time);
        if (!soft.contains(fiscReg->drvName()) && frMoment.isValid()
            && std::llabs(frMoment.secsTo(QDateTime::currentDateTime())) > clockLimitSec) {
            SysLoad::logText(QStringLiteral("Tellor::bcSynch: время ФР %1").arg(frMoment.toString(Qt::ISODate)));
            if (termProc && !termProc->setDateTime(st.date, st.time))
                SysLoad::logErrT(QStringLiteral("Tellor::bcSynch: время кассы не установлено по ФР"));
        }
    }
    return true;
}
