// Gifts of the bonus service: the buyer presents a gift code, the discount
// system redeems it and names the goods, the desk sells them and discounts
// the line down to 1.00.

#include "desk/Tellor.h"

#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {
const QString kTitle = QStringLiteral("Подарок по бонусной карте");
}

// Borrows the mark entry to read a gift code. Mode 9 makes pkHandle treat the keys as a mark, and
// it is set for this one call: both saved values go back before the result is judged. An entry
// that succeeds with an empty ktnMarka counts as a refusal.
bool Tellor::dezGiftMarka(const QString &prefix)
{
    const bool dbg = flDbg;
    const int regim = kasRegim;
    flDbg = true;
    kasRegim = 9;
    const bool got = getKtnTovMarka(prefix + QStringLiteral(": ОТСКАНИРУЙТЕ ИЛИ ВВЕДИТЕ КОД ПОДАРКА"));
    flDbg = dbg;
    kasRegim = regim;
    return got && !ktnMarka.isEmpty();
}

int Tellor::koDezGift()
{
    // A trial call without a receipt or a code, made before the buyer's code is asked for; a
    // non-zero answer ends the command.
    if (!skidka || skidka->dopFunc(nullptr, this, QStringLiteral("GetMeBack"), QString()) != 0) {
        outError(1, kTitle, QStringLiteral("бонусная карта не используется"));
        return 0;
    }
    if (!dezGiftMarka(QStringLiteral("GetMeBack"))) {
        outError(1, kTitle, QStringLiteral("Отказ от ввода кода подарка"));
        return 0;
    }
    QByteArray code = ktnMarka;
    // The code ends at its first zero byte; what follows is not passed on.
    const int z = code.indexOf('\0');
    if (z >= 0)
        code.truncate(z);
    const int a = skidka->dopFunc(pjcc, this, QStringLiteral("GetMeBack:получение подарка"), QString::fromLocal8Bit(code));
    if (a != 0) {
        outError(a, kTitle, skidka->getErrText(a));
        return 0;
    }
    // The goods are sold by code, so the barcode is emptied first.
    vvTovCode = dezKodPdk.toLocal8Bit();
    vvBarcode.clear();
    const int sold = koTov(false, false);
    const int r = pjcc->getCurRecNum(curRow);
    if (sold != 0 || lastErrCode != 0)
        return 0;
    const int cena = spravtov->cenaFromRecord(jrn->getTovFromRec(pjcc->getRec(lastRecNum)));
    if (cena <= 99)
        return 0;  // a gift below 1.00 keeps its price
    bool ok = false;
    QByteArray rec = pjcc->getRec(r, &ok);
    // The row is read back and must be a goods record before discount fields are written into it.
    if (!ok || jrn->getOper(&rec) != jrn->kopTOV) {
        outError(1, kTitle, QStringLiteral("Ошибка регистрации"));
        return 0;
    }
    TabDsr::intToRec(jrn->getKop(QStringLiteral("SKDTOV")), &rec, jrn->tovSkdTip);
    TabDsr::intToRec(0, &rec, jrn->tovSkdProc);
    // Sums are in hundredths: a price of 25000 gets a discount of 24900, which leaves 100. The
    // percent is zeroed, so the line carries a sum alone.
    TabDsr::int64ToRec(cena - 100, &rec, jrn->tovSkdSumma);
    pjcc->replRecM(r, rec, &ok);
    pjcc->tovReport(nullptr, true);
    pjcc->outCurChek(-1);
    return 0;
}
