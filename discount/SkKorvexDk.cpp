// Korvex card recognition: a code is tried as a fixed-discount card (by its
// number range), a card of the discount-card directory, a bonus-service
// card and a local bonus card, in that order; anything else is goods. Also
// the named extra functions of the desk and the back-office link.

#include "discount/SkKorvex.h"

#include "common/SysLog.h"
#include "discount/SkdAct.h"
#include "discount/SkdDesk.h"
#include "discount/SkdPromo.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

namespace {

// Decides whether an entered code is goods or a card, and answers the named functions of the desk.
// typeDisc first takes the code for goods, lets testDK look it up, and turns the kind and code of
// the answer into a result. Kind 5 means goods; kinds 0, 1 and 6 with code 0 are accepted cards.
// lastTest and dezKrtReady hold a service card just found, so that a following testDK call needn't
// ask the service again. A receipt passed to testDK or dopFunc stays in curChek for later calls
// that bring none.
const QString Fmt = QStringLiteral("0,r, ");

// Cuts the code at its first zero byte and trims it, so a padded buffer compares equal to the
// plain number from a table.
QString codeText(const QByteArray &code)
{
    const int z = code.indexOf('\0');
    return QString::fromLatin1(z >= 0 ? code.left(z) : code).trimmed();
}

TypeWDrez goodsResult(const QByteArray &code, int source)
{
    TypeWDrez w;
    w.rc = 0;
    w.type = QStringLiteral("товар");
    w.barcode = code;
    w.srcin = source;
    return w;
}

} // namespace

TypeWDrez SkKorvex::typeAvt(QByteArray code, int source)
{
    return goodsResult(code, source);
}

int SkKorvex::getTovPokol(QByteArray &)
{
    return nastrterm && nastrterm->regTovPoKol() ? 1 : 0;
}

TypeWDrez SkKorvex::typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *d)
{
    // testDK returns early for fixed and directory cards, before its own reset of this flag.
    // Without this line a service card found for an earlier code could still count as ready.
    dezKrtReady = false;
    TypeWDrez w = goodsResult(code, source);
    const TypeTestDkRez t = testDK(w, receipt, d);
    // For kind 5 the test's code is ignored: "not found" (8) simply means goods, with rc 0.
    if (t.kind == 5)
        return w;
    // The card may differ from what was entered: the service can answer a telephone number with
    // the card number.
    w.barcode = t.card;
    w.srcin = t.source;
    if (t.code == 0 && t.kind == 0) {
        w.type = QStringLiteral("дисконтная карта");
        w.wgtdop = 0;
    } else if (t.code == 0 && t.kind == 1) {
        w.type = QStringLiteral("бонусная карта");
        w.wgtdop = t.value1;
    } else if (t.code == 0 && t.kind == 6) {
        w.type = QStringLiteral("бонусная карта DEZ");
        w.wgtdop = t.value1;
    } else {
        w.rc = t.code;
        w.type = QStringLiteral("карта");
        w.wgtdop = t.value1;
        // Some refusals carry no card, such as 46 when the service isn't initialised; the entered
        // code is then shown instead.
        if (w.barcode.isEmpty())
            w.barcode = code;
    }
    return w;
}

// Finds the first row whose range holds the beginning of the number, both bounds included. With
// bounds 2200 and 2299, number 22501234 is compared as 2250 and fits, while 23001234 gives 2300
// and doesn't. Code 9 means no table or no rows, 8 no fitting row.
TypeTestDkRez SkKorvex::testFixDK(const QByteArray &card)
{
    TypeTestDkRez t;
    const int rows = fileKesh && !fixSkdFn.isEmpty() ? fileKesh->getRowsOfFile(fixSkdFn, false) : 0;
    if (rows <= 0) {
        t.code = 9;
        return t;
    }
    const QString nom = codeText(card);
    for (int r = 0; r < rows; ++r) {
        const QString from = fileKesh->getReprFromFile(fixSkdFn, r, fldFixPrefOt, Fmt).trimmed();
        const QString to = fileKesh->getReprFromFile(fixSkdFn, r, fldFixPrefDo, Fmt).trimmed();
        // The bounds are compared as text over their own length, so a number shorter than either
        // bound can't be judged and the row is passed over.
        if (from.isEmpty() || to.isEmpty() || nom.size() < from.size() || nom.size() < to.size())
            continue;
        if (nom.left(from.size()) < from || nom.left(to.size()) > to)
            continue;
        t.code = 0;
        t.kind = 0;
        t.card = card;
        t.percent = fileKesh->getIntFromFile(fixSkdFn, r, fldFixProc);
        // The text is left in the object, not in the result. testDK returns on a match before it
        // clears skdText, so the text outlives the call.
        skdText = fileKesh->getReprFromFile(fixSkdFn, r, fldFixText, Fmt).trimmed();
        return t;
    }
    t.code = 8;
    return t;
}

// Starts from "goods" and changes that only when a lookup says otherwise. Where a card is refused
// because the receipt already has one (31) or has a delivery (91), 31 goes first.
TypeTestDkRez SkKorvex::testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *d)
{
    if (receipt)
        curChek = receipt;
    const bool dost = curChek && curChek->dostNom >= 0;
    const bool hasCard = curChek && curChek->dkPos >= 0;
    TypeTestDkRez t;
    t.code = 0;
    t.kind = 5;

    // the bonus-service card the recognition has just found
    if (code.type == QStringLiteral("бонусная карта DEZ") && dezKrtReady) {
        if (!dost)
            return lastTest;
        t.code = 91;
        return t;
    }

    if (isFixSkd()) {
        TypeTestDkRez f = testFixDK(code.barcode);
        if (f.code == 0) {
            if (hasCard || dost) {
                f.code = hasCard ? 31 : 91;
                return f;
            }
            f.source = code.srcin;
            f.text2.clear();
            return f;
        }
        t.kind = f.kind;
    }

    // A directory card is the record of the whole code: a goods code typed
    // at the desk is never taken for the beginning of a card number.
    skdText.clear();
    const QString nom = codeText(code.barcode);
    // A missing table, a missing number field or an empty code gives zero rows, and the search is
    // skipped.
    const int rows = fileKesh && !dknFn.isEmpty() && fldDknNom && !nom.isEmpty()
                         ? fileKesh->getRowsOfFile(dknFn, false)
                         : 0;
    for (int r = 0; r < rows; ++r) {
        if (fileKesh->getReprFromFile(dknFn, r, fldDknNom, Fmt).trimmed() != nom)
            continue;
        if (hasCard || dost) {
            t.code = hasCard ? 31 : 91;
            return t;
        }
        t.code = 0;
        t.kind = 0;
        t.card = code.barcode;
        t.percent = 0;
        t.source = code.srcin;
        const QString text = fileKesh->getReprFromFile(dknFn, r, fldDknText, Fmt).trimmed();
        t.text2 = text.isEmpty() ? tr("Дисконтная карта") : text;
        return t;
    }

    // no desk input while a card is looked up (the bonus service may take a while)
    const bool locked = d && d->skdKeyLock();
    if (d)
        d->setSkdKeyLock(true);
    dezKrtReady = false;
    // Nine characters are a card number, ten a telephone, and that only with dezByPhone. A code of
    // 13 is never sent to the service and goes to the local bonus cards if they are on.
    const bool candidate = nom.size() == 9 || (nom.size() == 10 && dezByPhone);
    if (isDez() && candidate) {
        if (!isDezRc()) {
            t.code = 46;
            t.kind = 6;
        } else {
            // lastTest keeps the service's own answer; the refusal for a delivery changes only the
            // copy in t and leaves dezKrtReady off.
            lastTest = testDezDK(code.barcode, code.srcin);
            t = lastTest;
            if (t.code == 0) {
                if (dost)
                    t.code = 91;
                else
                    dezKrtReady = true;
            }
        }
    } else if (isBon()) {
        t = testBonDK(code.barcode, code.srcin);
        if (t.code == 0 && dost)
            t.code = 91;
    } else {
        t.code = 8;
        t.kind = 5;
    }
    if (d)
        d->setSkdKeyLock(locked);
    return t;
}

// The meaning of the number depends on the function's name: a status for some, a period in seconds
// or a queue size for others. A null receipt or desk leaves the one remembered earlier.
int SkKorvex::dopFunc(JrnCurCh *receipt, SkdDesk *d, const QString &function, const QString &arg)
{
    if (receipt)
        curChek = receipt;
    if (d)
        desk = d;
    if (function == QStringLiteral("GetMeBack")) {
        if (!isDez())
            return 73;
        return isDezRc() ? 0 : 46;
    }
    if (function == QStringLiteral("GetMeBack:период отправки очереди транзакций(сек)"))
        return dezPeriod;
    if (function == QStringLiteral("GetMeBack:отправка очереди транзакций"))
        return setAllDezBonus();
    if (function == QStringLiteral("GetMeBack:размер очереди транзакций"))
        return isDez() && isDezRc() ? getDezCount() : 0;
    if (function == QStringLiteral("GetMeBack:получение подарка")
        || function == QStringLiteral("GetMeBack:отладка")) {
        // A service that is switched off answers 0 here, while one that is on but failed to
        // initialise answers 146.
        if (!isDez())
            return 0;
        if (!isDezRc())
            return 146;
        // the file answer of the service only in the program's test mode
        const bool debug = function == QStringLiteral("GetMeBack:отладка") && SysLog::flTestMode;
        return dezGift(receipt, d, arg, debug);
    }
    if (function == QStringLiteral("Акции:поиск")) {
        // Here, as for the promo code below, 1 covers both "not available" and "nothing found"; 0
        // means a hit.
        if (!actOn || !skdAct || !d)
            return 1;
        return skdAct->ifSkd(&d->skdActRekv()) ? 0 : 1;
    }
    if (function == QStringLiteral("Доставка"))
        return dostavka(receipt);
    if (function == QStringLiteral("Сторно доставки")) {
        stornoDost(receipt);
        return 0;
    }
    if (function == QStringLiteral("Промокод")) {
        if (!promoOn || !skdPromo || !receipt)
            return 1;
        return skdPromo->ifPromo(receipt->itog) ? 0 : 1;
    }
    // An unknown name gives 0, the same as success, so a new function needs its own branch above.
    return 0;
}
