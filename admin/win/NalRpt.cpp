/*
 * Runs the counted-cash dialog and, if the option is set, pays that cash out of the registers.
 * install() hands KasAdmRpt a function that builds the dialog, runs it and collects the amounts.
 * Keys reach pkHandle(), which passes them to pkHandleProc(): "NAL" or "ENTER" stores the typed
 * amount, "SOHRAN" settles it through itogVipl() and payOut() and then emits enter() to end
 * exec(). The paid parts and osnPaid outlive a failed attempt, so a later "SOHRAN" carries on from
 * there.
 */
#include "admin/win/NalRpt.h"

#include "admin/KasAdmRpt.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QLabel>
#include <QLineEdit>

namespace {

QString money(qint64 v)
{
    return QStringLiteral("=") + TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

// This is the name the setting is looked up by, not text for the screen; a changed letter would
// make payOption() ask for another option.
const char *payOpt = "выплата на сумму наличных при отчёте по наличным";

} // namespace

NalRpt::NalRpt(bool *ok, JrnCurCh *c, QWidget *parent) : OperDlg(QStringLiteral("NalRpt"), QStringLiteral("SOHRAN")), jcc(c)
{
    const bool built = setParent(parent);
    if (ok)
        *ok = built;
    SysLog::logText(QStringLiteral("NalRpt::/NalRpt: %1").arg(built));
}

void NalRpt::install()
{
    KasAdmRpt::nalRptWin = [](JrnCurCh *chek, QWidget *parent, bool *built) {
        KasAdmRpt::NalRptRez r;
        NalRpt d(built, chek, parent);
        // The flag is read through the pointer, so the caller must pass a real one; a dialog that
        // was not built gives the default result.
        if (!*built)
            return r;
        r.rc = d.exec();
        // The amounts are read whatever exec() returned, because a part may have been paid before
        // the operator cancelled.
        r.nal = d.getNal(&r.entered);
        r.nal0 = d.getNal0();
        r.nal1 = d.getNal1();
        return r;
    };
}

bool NalRpt::setParent(QWidget *parent)
{
    Screen s;
    s.title = QStringLiteral("Отчёт по наличным");
    s.winName = QStringLiteral("NalRptWin");
    s.widName = QStringLiteral("ViplWin");
    // The order matters: build() puts the first name into lbValue1 and the second into lbValue2,
    // which are taken over below.
    s.values = QStringList{QStringLiteral("SumNal"), QStringLiteral("SumDja")};
    s.enterKey = true;
    s.scMc = true;
    if (!build(s, parent))
        return false;
    lbSumNal = lbValue1;
    lbSumDja = lbValue2;
    nalOsn = nalDop = nalDja = 0;
    // A register that cannot be read makes the whole construction fail, though the fields are
    // still brought to their starting values first.
    const int rc = setDja();
    flNal = false;
    nal = 0;
    setNal();
    return rc == 0;
}

int NalRpt::getNal(bool *entered) const
{
    if (entered)
        *entered = flNal;
    return nal;
}

bool NalRpt::payOption() const
{
    return nastrterm && nastrterm->getBoolOption(QString::fromUtf8(payOpt));
}

int NalRpt::setDja()
{
    SysLog::logText(QStringLiteral("NalRpt::setDja:"));
    errText.clear();
    long long v = 0;
    // A missing main register counts as error 1, the same path as a refused reading.
    int rc = fiscReg ? fiscReg->getNal(&v) : 1;
    if (rc != 0) {
        outFrError(rc, true);
        return rc;
    }
    nalOsn = nalDja = v;
    nalDop = 0;
    // The additional register counts only when the settings select it and it exists. With 5000 on
    // the main one and 1200 here, nalDja becomes 6200; if this reading fails, the label keeps its
    // former text.
    if (nastrterm && nastrterm->viborFr() != 0 && dopfiscReg) {
        v = 0;
        rc = dopfiscReg->getNal(&v);
        if (rc != 0) {
            outFrError(rc, false);
            return rc;
        }
        nalDop = v;
        nalDja = nalOsn + nalDop;
    }
    setLabel(lbSumDja, money(nalDja));
    return 0;
}

void NalRpt::setNal()
{
    setLabel(lbSumNal, money(nal));
}

void NalRpt::pkHandle(InPsKey key)
{
    // A register that lets the event loop run while it works must not see
    // a second key.
    if (busy)
        return;
    busy = true;
    pkHandleProc(key);
    busy = false;
}

void NalRpt::pkHandleProc(const InPsKey &key)
{
    const QString &pk = key.pk;
    SysLog::logText(QStringLiteral("NalRpt::pkHandle: ") + pk);
    if (errVisible())
        closeErr();
    if (pk == QLatin1String("SBROS")) {
        vvodClear();
        return;
    }
    // Digits, "00" and the period end here as typed text; the commands below see only what
    // typeKey() did not take.
    if (addChar(key))
        return;
    if (pk == QLatin1String("SOHRAN")) {
        // The flag, not the amount, tells whether something was entered, so a counted sum of zero
        // is accepted.
        if (!flNal) {
            error(tr("Сумма наличных не введена"));
            return;
        }
        // Without the option nothing is paid and the dialog just closes with the amount. On a
        // refusal it stays open with the register's text, and the parts already paid are
        // remembered.
        if (payOption() && itogVipl() != 0) {
            error(errText);
            return;
        }
        // A payout stands without its journal record: the operator is told
        // before the dialog closes; the next "ДАЛЕЕ" pays nothing again.
        if (unjournalled) {
            unjournalled = false;
            error(tr("Выплата сделана, но не записана в журнал смены"));
            return;
        }
        emit enter();
    } else if (pk == QLatin1String("NAL") || pk == QLatin1String("ENTER")) {
        bool ok = false;
        const int v = TabDsr::strToInt(leVvod->text(), BinFldDsr::SUMMA, &ok);
        if (!ok) {
            error(tr("Введённое число не сумма"));
        } else if (payOption() && v > nalDja) {
            // The upper limit holds only when the money is to be paid out; otherwise the counted
            // cash may exceed what the registers report.
            error(tr("Введённая сумма больше суммы в денежном ящике"));
        } else if (v < nal0 + nal1) {
            // Part of the cash has been paid out already.
            error(tr("Введённая сумма меньше уже выплаченной"));
        } else {
            vvodClear();
            nal = v;
            setNal();
            flNal = true;
        }
    }
}

int NalRpt::payOut(int amount, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    // Both conditions are checked before the register is asked to pay, so a failure here moves no
    // money.
    if (!reg || !closedShiftJournalClosed())
        return 1;
    int rc = reg->testVipl(amount);
    if (rc == 0)
        rc = reg->vipl(amount, jcc).rc;
    if (rc != 0) {
        outFrError(rc, main);
        return rc;
    }
    // A failed record still ends in 0, because the register has already paid: an error code would
    // keep the caller from noting the part, and the next attempt would pay it again.
    if (!jcc || !jrn || !jcc->unloadRec(jrn->creSum1Rec(QStringLiteral("INKASS"), amount, main ? 0 : 1))) {
        SysLog::logErrT(tr("Запись о выплате не записана в журнал."));
        unjournalled = true;
    }
    return 0;
}

int NalRpt::itogVipl()
{
    SysLog::logText(QStringLiteral("NalRpt::itogVipl: %1 %2 %3").arg(nal).arg(nal0).arg(nal1));
    // There is nothing to do for a zero amount or when the parts paid already make up the whole.
    if (nal == 0 || nal0 + nal1 == nal)
        return 0;
    // The payout goes on with the drawer shut: the cashier opens it by key.
    const int dja = djaOtkr(nullptr);
    if (dja != 0)
        SysLog::logErrT(tr("Денежный ящик не открыт, код %1.").arg(dja));
    if (!osnPaid) {
        // The main register gives as much as it holds: for 6000 with 5000 there, part is 5000 and
        // 1000 is left for the additional one. The minimum is taken in 64 bits and is at most nal,
        // so it fits an int.
        const int part = nalOsn > 0 ? int(qMin<qint64>(nal, nalOsn)) : 0;
        if (part > 0) {
            const int rc = payOut(part, true);
            if (rc != 0)
                return rc;
            nal0 = part;
        }
        // Set only after the main payout succeeded or was not needed. From then on a retry skips
        // this branch.
        osnPaid = true;
    } else {
        // A retry after the additional register refused: its cash is read
        // again, the main register's part stays as paid.
        const int rc = setDja();
        if (rc != 0)
            return rc;
    }
    // Whatever is unpaid goes to the additional register. If it refused 1000 of 6000, the retry
    // again finds 6000 - 5000 - 0 = 1000; a larger amount entered meanwhile adds its difference
    // here.
    const int rest = nal - nal0 - nal1;
    if (rest != 0) {
        const int rc = payOut(rest, false);
        if (rc != 0)
            return rc;
        nal1 += rest;
    }
    return 0;
}
