// Manual and automatic discounts at the desk. The discount system computes
// and writes the discounts; the desk asks it on the cashier's keys (by
// percent, sum or discount number, for the current goods line or the whole
// receipt) and after the operations that change the receipt.

#include "desk/Tellor.h"

#include "app/AvtMain.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

namespace {

int skdType(JrnCurCh *chek)
{
    return skidka ? skidka->getSkdType(chek) : 0;
}

} // namespace

QByteArray Tellor::skdFindBarCode(const QByteArray &barcode, int *count)
{
    int place = 0;
    int found = 0;
    const QByteArray rec = spravtov ? spravtov->findBarCode(barcode, &place, &found, rez_firstrec) : QByteArray();
    if (count)
        *count = found;
    return rec;
}

// The receipt's start as the login window took it from the register.
QDate Tellor::skdBegChekDate() const
{
    return sysload && sysload->avtMain ? sysload->avtMain->getBegChekDate() : QDate();
}

QTime Tellor::skdBegChekTime() const
{
    return sysload && sysload->avtMain ? sysload->avtMain->getBegChekTime() : QTime();
}

// The three manual-discount keys: which value goes to the discount system
// (0 percent, 1 sum, 2 discount number) and the word for a zero value.
static int ruchSkd(Tellor &d, int which)
{
    // The target is read before the authorization, whose own prompt resets
    // the refusal flag.
    const bool toReceipt = d.avtOtkaz;
    if (!d.avtOper(QStringLiteral("ручная скидка"), QStringLiteral("РУЧНАЯ СКИДКА")))
        return 0;
    d.avtOtkaz = toReceipt;
    int rec = -1;
    if (!toReceipt) {
        rec = d.pjcc->getCurRecNum(d.curRow);
        if (rec < 0) {
            d.outError(1, QStringLiteral("Ручная скидка с товара"), QStringLiteral("Нет выбранного товара."));
            return 0;
        }
    }
    static const char *const zero[] = {"Нулевой процент.", "Нулевая сумма.", "Нулевой номер скидки."};
    const int value = which == 0 ? d.vvProcent : which == 1 ? d.vvSumma : d.vvNomer;
    if (value <= 0) {
        d.outError(1, QStringLiteral("Ручная скидка"), QString::fromUtf8(zero[which]));
        return 0;
    }
    if (!skidka) {
        d.outError(1, QStringLiteral("Ручная скидка"), QStringLiteral("Система скидок не установлена."));
        return 0;
    }
    const int rc = skidka->vichRuchSkd(d.pjcc, which == 0 ? value : -1, which == 1 ? value : -1,
                                       which == 2 ? value : -1, rec);
    if (rc != 0)
        d.outError(1, QStringLiteral("Ручная скидка"), skidka->getErrText(rc));
    d.pjcc->outCurChek(rec);
    d.outPoditog();
    // The receipt as the discount system left it stays on the disk: after a
    // power cut it comes back with the discount the screen shows.
    d.saveChekOrTell(QStringLiteral("Ручная скидка"));
    return 0;
}

int Tellor::koRuchSkdProc()
{
    return ruchSkd(*this, 0);
}

int Tellor::koRuchSkdSumma()
{
    return ruchSkd(*this, 1);
}

int Tellor::koRuchSkdTab()
{
    return ruchSkd(*this, 2);
}

int Tellor::vichSkdAvt()
{
    if (skdType(pjcc) != 2)
        return 0;
    int rc;
    if (!nastrterm || nastrterm->vichSkdPoPi()) {
        rc = skidka->vichAvtSkd(pjcc, this, !flPi);
        curRow = -1;
    } else {
        rc = skidka->vichAvtSkd(pjcc, this, false);
    }
    if (rc == -1)
        return -1;
    if (rc != 0) {
        outError(rc, QStringLiteral("Автоматическая скидка"), skidka->getErrText(rc));
        return 1;
    }
    return 0;
}

void Tellor::udalSkdAvt()
{
    if (skdType(pjcc) != 2)
        return;
    skidka->udalSkdItg(pjcc);
    curRow = -1;
}

bool Tellor::isRuchSkdTov(int kop, const QString &cmd) const
{
    return jrn && kop == jrn->kopTOV && !avtOtkaz && skdSuffixes.contains(cmd);
}

// Removing all discounts of the receipt: the discount system drops the
// receipt-wide ones and recalculates; the cursor stands on no row.
void Tellor::udalSkdAll()
{
    if (skidka && pjcc)
        skidka->udalSkdItg(pjcc);
    curRow = -1;
}

// Whether the line under the cursor is a subtotal discount or surcharge that
// the cashier may take off by hand (manual discounts only).
bool Tellor::isRuchSkdNbkPI()
{
    if (skdType(pjcc) != 1 || !pjcc || !jrn)
        return false;
    const int n = pjcc->getCurRecNum(curRow);
    QByteArray rec = n >= 0 ? pjcc->getRec(n) : QByteArray();
    if (rec.isEmpty())
        return false;
    const int kop = jrn->getOper(&rec);
    return kop == jrn->getKop(QStringLiteral("SKDPI")) || kop == jrn->getKop(QStringLiteral("NBKPI"));
}
