// The alternative discounts on the open receipt: alternative prices,
// percent on goods Y for goods X, cashback, their removal and texts.

#include "discount/SkdAlt.h"

#include "common/MoneyArith.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <memory>

namespace {

const QString Fmt = QStringLiteral("0,r, ");

// n counts from 1, as the rule's fields are numbered, so field 5 is index 4 of the list. A missing
// or unreadable field gives 0.
int fieldOf(const QStringList &f, int n, int type)
{
    bool ok = false;
    const int v = TabDsr::strToInt(f.value(n - 1).trimmed(), type, &ok);
    return ok ? v : 0;
}

// The index of the k-th goods line of the receipt, -1 when there is none.
int goodsLineAt(JrnCurCh *chek, int k)
{
    const int cnt = chek->getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = chek->getRec(i);
        // The && keeps k from counting down on records that are not goods. With k = 1 the first
        // goods line lowers it to 0 and the second one is returned.
        if (jrn->getOper(&r) == jrn->kopTOV && k-- == 0)
            return i;
    }
    return -1;
}

bool isKeg(QByteArray *goods)
{
    if (!pktnprd)
        return false;
    int kind = -1, sub = -1;
    static_cast<void>(pktnprd->ifTovKTN(goods, &kind, &sub)); // a look-up: only the sub-kind is read
    if (sub <= 0)
        return false;
    for (const char *t : {"KTNKEG", "NMKKEG", "VNUKEG"})
        if (sub == jrn->getTvlTip(QString::fromLatin1(t)))
            return true;
    return false;
}

} // namespace

// Reads curChek, so a public operation must have set it to the receipt first.
bool SkdAlt::isGoodsLine(int n)
{
    QByteArray r = curChek->getRec(n);
    return jrn->getOper(&r) == jrn->kopTOV;
}

// An empty barcode or code on the line never counts as a match, so a rule with an empty code
// matches nothing. byBarcode is written only for a goods line; the caller must set it beforehand.
bool SkdAlt::lineMatches(int n, const QString &code, bool *byBarcode)
{
    QByteArray r = curChek->getRec(n);
    if (jrn->getOper(&r) != jrn->kopTOV)
        return false;
    const QString bar = TabDsr::reprFromRec(&r, jrn->jtBarcode, Fmt).trimmed();
    const QString kod = TabDsr::reprFromRec(&r, jrn->jtKod, Fmt).trimmed();
    const QString c = code.trimmed();
    if (byBarcode)
        *byBarcode = !bar.isEmpty() && bar == c;
    return (!bar.isEmpty() && bar == c) || (!kod.isEmpty() && kod == c);
}

// Positions used from the result, counted from 0: 0 kind, 1 bonus-card sign, 2 goods X, 3 quantity
// of X needed, 4 price, 6 goods Y, 9 percent. The fields are trimmed because vichSkd and the
// matching compare them as plain text.
QStringList SkdAlt::ruleFields(int row)
{
    QByteArray rec = fileKesh->getRec(skdFn, row);
    int err = -1;
    std::unique_ptr<QStringList> l(TabDsr::recToStrList(skdDsr, &rec, &err, Fmt));
    QStringList out;
    for (const QString &s : *l)
        out << s.trimmed();
    return out;
}

// This record marks the line as handled by a rule. udalSkd and textSkd split its text at
// semicolons and read the kind, the bonus sign and the price by position, so the order of the
// fields must stay that of the rule.
QByteArray SkdAlt::creJrnAlt(const QStringList &fields)
{
    QStringList f = fields;
    return jrn->creTxtAlt(QStringLiteral("SKDALT"), &f);
}

// examineLine comes first because the bonus discount is asked for without a line number, as that
// of the line last examined.
int SkdAlt::netOf(int n)
{
    curChek->examineLine(n);
    QByteArray r = curChek->getRec(n);
    return curChek->trSumTov(&r, nullptr, curChek->getSumSKDBONTOV());
}

// Applies the rules in table order. A line that already carries a SKDALT record is passed over as
// goods X, so of several price rules for the same goods the first one wins. Call udalSkd first to
// work the rules out afresh; otherwise lines priced earlier keep their price.
int SkdAlt::vichSkd(JrnCurCh *chek)
{
    curChek = chek;
    errParm.clear();
    if (!chek || !fileKesh || skdFn.isEmpty())
        return 0;
    const int rows = fileKesh->getRowsOfFile(skdFn, false);
    if (rows < 1)
        return 0;
    const bool bonusCard = chek->dkKind == 1 || chek->dkKind == 6;
    for (int row = 0; row < rows; ++row) {
        const QStringList f = ruleFields(row);
        // A rule with the bonus sign 1 needs a receipt whose dkKind is 1 or 6; rules without it
        // apply to any receipt.
        if (f.value(1) == QLatin1String("1") && !bonusCard)
            continue;
        const int kind = f.value(0).toInt();
        if (!kindsReal.contains(kind))
            continue;
        if (kindsTov.contains(kind))
            testSkdForTovs(f);
        else if (kindsGrp.contains(kind))
            static_cast<void>(testSkdForGrps(f)); // group rules are not served (10): the rule is skipped
    }
    if (flProtocol)
        qDebug() << "SkdAlt::vichSkd:" << chek->getRecCount();
    return 0;
}

// Finds the lines of goods X that a rule may start from. Lines with a discount of type kopSKDTOV
// or kopNBKTOV, and goods that testTbkTov accepts, are left out.
void SkdAlt::testSkdForTovs(const QStringList &fields)
{
    const QString x = fields.value(2);
    const int kind = fields.value(0).toInt();
    // Goods lines by their order: records put under a line move the lines
    // after it, never their order, so each line is handled once.
    for (int k = 0;; ++k) {
        const int i = goodsLineAt(curChek, k);
        if (i < 0)
            break;
        QByteArray r = curChek->getRec(i);
        QByteArray goods = jrn->getTovFromRec(r);
        if (pktnprd && pktnprd->testTbkTov(&goods))
            continue;
        const int t = TabDsr::intFromRec(&r, jrn->tovSkdTip);
        if (t != 0 && (t == jrn->kopSKDTOV || t == jrn->kopNBKTOV))
            continue;
        bool byBarcode = false;
        if (!lineMatches(i, x, &byBarcode))
            continue;
        // The flag getter takes no line number and answers for the line examined just before.
        // Without this test a second price rule would take the first rule's price for the line's
        // own and save it as the old one.
        curChek->examineLine(i);
        if (curChek->getFlagSKDALT())
            continue;
        if (kind == 1 && byBarcode && isKeg(&goods)) {
            // The rule's price is for the volume sold.
            const int kolvo = TabDsr::intFromRec(&r, jrn->tovKolvo);
            // A price of 3000 for a quantity of 30 gives 100 per unit. This holds only for a match
            // by barcode; a keg matched by its code takes the rule's price as it stands.
            const int unit = sumDIVkolvo(fieldOf(fields, 5, BinFldDsr::SUMMA), kolvo, roundHalfUp);
            QStringList f = fields;
            // The unit price replaces field 5 in a copy of the rule, so both the line and its
            // SKDALT record carry it, and textSkd later compares two prices per unit.
            f[4] = TabDsr::int64ToStr(unit, BinFldDsr::SUMMA, Fmt).trimmed();
            vichSkd1ForTov(i, f);
            continue;
        }
        if (kind == 1)
            vichSkd1ForTov(i, fields);
        else if (kind == 2)
            vichSkd2ForTov(i, fields);
    }
}

// Replaces the price and works the amount out anew from price and quantity. The old price is read
// before it is overwritten and goes into the ALTCENA record, from which udalSkd restores the line.
void SkdAlt::vichSkd1ForTov(int n, const QStringList &fields)
{
    QByteArray r = curChek->getRec(n);
    const int oldPrice = TabDsr::intFromRec(&r, jrn->jtCena);
    const int newPrice = fieldOf(fields, 5, BinFldDsr::SUMMA);
    const int kolvo = TabDsr::intFromRec(&r, jrn->tovKolvo);
    TabDsr::int64ToRec(cenaUMNkolvo(newPrice, kolvo, nullptr, roundHalfUp), &r, jrn->tovSumma);
    TabDsr::int64ToRec(newPrice, &r, jrn->jtCena);
    // The line is replaced before the records are put under it; they go below row n, so n stays
    // valid for both insertions.
    curChek->replRecM(n, r);
    curChek->insRecIfTovSubkopMis(n, jrn->creSum2Rec(QStringLiteral("ALTCENA"), oldPrice, QString(), newPrice));
    curChek->insRecIfTovSubkopMis(n, creJrnAlt(fields));
    if (flProtocol)
        qDebug() << "SkdAlt::vichSkd1ForTov:" << n << oldPrice << newPrice;
}

// The rule is worked out over the whole receipt, not over the line that started it: goods Y must
// be present and all lines of X together must reach the needed quantity. Two lines of 1 satisfy a
// rule that needs 2. When X stands on several lines the rule runs once for each; the discount
// comes out the same, as it is taken from the line's full amount.
void SkdAlt::vichSkd2ForTov(int n, const QStringList &fields)
{
    Q_UNUSED(n)
    const QString y = fields.value(6);
    if (!testTov(y))
        return;
    const int have = getKolvoTov(fields.value(2));
    const int need = fieldOf(fields, 4, BinFldDsr::KOLICH);
    if (have < need)
        return;
    const int percent = fieldOf(fields, 10, BinFldDsr::PROCENT);
    // The bonus sign decides the form of the benefit: cashback records when it is not zero, a
    // discount in the goods line otherwise.
    if (fields.value(1).toInt() != 0)
        bonProcOnTov(y, percent, fields);
    else
        skdProcOnTov(y, percent, fields);
}

bool SkdAlt::testTov(const QString &code)
{
    const int cnt = curChek->getRecCount();
    for (int i = 0; i < cnt; ++i)
        if (lineMatches(i, code))
            return true;
    return false;
}

int SkdAlt::getKolvoTov(const QString &code)
{
    int sum = 0;
    const int cnt = curChek->getRecCount();
    for (int i = 0; i < cnt; ++i) {
        if (!lineMatches(i, code))
            continue;
        QByteArray r = curChek->getRec(i);
        int q = TabDsr::intFromRec(&r, jrn->tovKolvo);
        curChek->examineLine(i);
        // A line sold in another unit is counted in the basic one: 2 packs of 6 add 12, not 2.
        if (curChek->getFlagEDIZMTOV())
            q = kolvoUMNkolvo(q, curChek->getKolvoEDIZMTOV());
        sum += q;
    }
    return sum;
}

// Writes the discount's type, percent and sum into each line of goods Y. The line's amount stays
// undiscounted, and textSkd subtracts the discount from it. With an amount of 50000 and a percent
// of 1000, that is 10.00, the discount is 5000.
void SkdAlt::skdProcOnTov(const QString &code, int percent, const QStringList &fields)
{
    // The count is read again at each turn because the records inserted below make the receipt
    // longer. Those records are not goods, so lineMatches passes over them.
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        if (!lineMatches(i, code))
            continue;
        QByteArray r = curChek->getRec(i);
        if (pktnprd) {
            QByteArray goods = jrn->getTovFromRec(r);
            if (pktnprd->testTbkTov(&goods))
                continue;
        }
        const int sum = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
        TabDsr::intToRec(jrn->kopSKDTOV, &r, jrn->tovSkdTip);
        TabDsr::int64ToRec(percent, &r, jrn->tovSkdProc);
        TabDsr::int64ToRec(procOfSum(sum, percent), &r, jrn->tovSkdSumma);
        curChek->replRecM(i, r);
        curChek->insRecIfTovSubkopMis(i, creJrnAlt(fields));
    }
}

void SkdAlt::bonProcOnTov(const QString &code, int percent, const QStringList &fields)
{
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        if (!lineMatches(i, code))
            continue;
        QByteArray r = curChek->getRec(i);
        if (pktnprd) {
            QByteArray goods = jrn->getTovFromRec(r);
            if (pktnprd->testTbkTov(&goods))
                continue;
        }
        // Cashback is taken from what is left to pay after the line's discounts, while the line
        // itself is not changed: the bonus lives only in its CASHBACK record.
        const int bonus = procOfSum(netOf(i), percent);
        curChek->insrplRecIfTovSubkopMis(i, jrn->creStp(QStringLiteral("CASHBACK"), QString(), percent, 0, bonus));
        curChek->insrplRecIfTovSubkopMis(i, creJrnAlt(fields));
    }
}

// Brings the stored cashback into line with the current net amounts, using the percent kept in
// each CASHBACK record instead of the rule. Records whose bonus is still right are not rewritten,
// and *changed becomes true only when one was.
int SkdAlt::vichBonCashback(JrnCurCh *chek, bool *changed)
{
    curChek = chek;
    if (changed)
        *changed = false;
    if (!chek)
        return 0;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        // The order of the tests matters: getSubkopCnt is given the line, while the flag getter
        // after it takes none.
        if (!isGoodsLine(i) || chek->getSubkopCnt(i) < 1 || !chek->getFlagCASHBACK())
            continue;
        const int percent = chek->getProcCASHBACK();
        const int stored = chek->getSummCASHBACK();
        const int at = chek->getNdxCASHBACK();
        const int bonus = procOfSum(netOf(i), percent);
        if (bonus == stored || at < 0)
            continue;
        if (changed)
            *changed = true;
        QByteArray c = chek->getRec(at);
        TabDsr::int64ToRec(bonus, &c, jrn->stpBonus);
        chek->replRecM(at, c);
    }
    return 0;
}

// Undoes the rules from what they left in the receipt, not from the rules table, so a rule changed
// since then is still reversed with its own values. The loop only replaces records in place, which
// keeps the indexes valid.
void SkdAlt::udalSkd(JrnCurCh *chek)
{
    curChek = chek;
    errParm.clear();
    if (!chek || !fileKesh || skdFn.isEmpty() || fileKesh->getRowsOfFile(skdFn, false) < 1)
        return;
    chek->remAllKop(jrn->kopCASHBACK);
    for (int i = 0; i < chek->getRecCount(); ++i) {
        if (!isGoodsLine(i) || chek->getSubkopCnt(i) < 1 || !chek->getFlagSKDALT())
            continue;
        QByteArray r = chek->getRec(i);
        bool touched = false;
        if (chek->getFlagALTCENA()) {
            const int old = chek->getAltOldCena();
            const int kolvo = TabDsr::intFromRec(&r, jrn->tovKolvo);
            TabDsr::int64ToRec(old, &r, jrn->jtCena);
            // Uses the same multiplication and rounding as vichSkd1ForTov, so that price and
            // amount agree again after the old price returns.
            TabDsr::int64ToRec(cenaUMNkolvo(old, kolvo, nullptr, roundHalfUp), &r, jrn->tovSumma);
            touched = true;
        }
        // The discount a kind-2 rule put on the line goes with the rule.
        const int at = chek->findSubkop(i, jrn->kopSKDALT);
        if (at >= 0) {
            QByteArray a = chek->getRec(at);
            const QStringList f = TabDsr::stringFromRec(&a, jrn->txtText, Fmt).split(QLatin1Char(';'));
            const int t = TabDsr::intFromRec(&r, jrn->tovSkdTip);
            // Clears the discount only if the record names a kind-2 rule without the bonus sign
            // and the line's discount type is still kopSKDTOV. A discount of another type stays.
            if (f.value(0).trimmed() == QLatin1String("2") && f.value(1).trimmed().toInt() == 0 && t == jrn->kopSKDTOV) {
                TabDsr::intToRec(0, &r, jrn->tovSkdTip);
                TabDsr::int64ToRec(0, &r, jrn->tovSkdProc);
                TabDsr::int64ToRec(0, &r, jrn->tovSkdSumma);
                touched = true;
            }
        }
        if (touched)
            chek->replRecM(i, r);
    }
    // These go last: the loop above needs ALTCENA for the old price and SKDALT to tell which
    // discounts came from a rule.
    chek->remAllKop(jrn->kopALTCENA);
    chek->remAllKop(jrn->kopSKDALT);
}

bool SkdAlt::isAltSkd(JrnCurCh *chek)
{
    curChek = chek;
    if (!chek)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i)
        if (isGoodsLine(i) && chek->getSubkopCnt(i) > 0 && chek->getFlagSKDALT())
            return true;
    return false;
}

int SkdAlt::testBonSkd(JrnCurCh *chek)
{
    Q_UNUSED(chek)
    return 0;
}

// A bonus payment may not stand together with an alternative discount. When the payment is not
// zero and a line carries a rule, the payment record is removed and 9 is returned, for which
// getErrText has the text; otherwise the receipt is left as it is.
int SkdAlt::vichBonSkd(JrnCurCh *chek)
{
    curChek = chek;
    if (!chek)
        return 0;
    QByteArray opl;
    const int at = chek->findRecKop(jrn->kopOPLBON, nullptr);
    if (at < 0)
        return 0;
    opl = chek->getRec(at);
    const bool paid = TabDsr::int64FromRec(&opl, jrn->s1Summa) != 0;
    if (paid && isAltSkd(chek)) {
        chek->remRec(at);
        return 9;
    }
    return 0;
}

// Gives the benefit per unit for a goods record, as text. An empty string means there is nothing
// to show: another kind of request, not a goods line, no rule on the line or no discount in it.
QString SkdAlt::textSkd(JrnCurCh *chek, const QString &text, QByteArray &rec)
{
    curChek = chek;
    if (!chek || !text.startsWith(QLatin1String("$$$ALT")) || jrn->getOper(&rec) != jrn->kopTOV)
        return QString();
    const int pos = chek->getLastRecNum(rec);
    const int at = pos >= 0 ? chek->findSubkop(pos, jrn->kopSKDALT) : -1;
    if (at < 0)
        return QString();
    bool ok = false;
    QByteArray a = chek->getRec(at, &ok);
    if (!ok)
        return QString();
    const QStringList f = TabDsr::stringFromRec(&a, jrn->txtText, Fmt).split(QLatin1Char(';'));
    const int kind = f.value(0).trimmed().toInt();
    if (kind != 1 && kind != 2)
        return QString();
    const int price = TabDsr::intFromRec(&rec, jrn->jtCena);
    if (kind == 1) {
        // The line already carries the rule's price; its own price is kept
        // in the line's ALTCENA record.
        chek->examineLine(pos);
        // With an own price of 12000 and a rule price of 10000 the text shows 2000. Without an
        // ALTCENA record the line's present price stands for its own.
        const int own = chek->getFlagALTCENA() ? chek->getAltOldCena() : price;
        return TabDsr::int64ToStr(own - fieldOf(f, 5, BinFldDsr::SUMMA), BinFldDsr::SUMMA, Fmt).trimmed();
    }
    // Kind 2 leaves the price and writes the line's discount: the view
    // shows it per unit, the price less the line's discounted price.
    const qint64 skd = TabDsr::int64FromRec(&rec, jrn->tovSkdSumma);
    const qint64 kolvo = TabDsr::int64FromRec(&rec, jrn->tovKolvo);
    // The test of the quantity also guards the division below against zero.
    if (TabDsr::intFromRec(&rec, jrn->tovSkdTip) != jrn->kopSKDTOV || skd <= 0 || kolvo <= 0)
        return QString();
    const qint64 net = TabDsr::int64FromRec(&rec, jrn->tovSumma) - skd;
    // Quantities are in thousandths, hence the 1000, and half the divisor is added to round to the
    // nearest. An amount of 30000 less 3000 for a quantity of 3000 gives 27001500 / 3000 = 9000;
    // with a price of 10000 the text shows 1000. The 64-bit type is needed because the product can
    // outgrow an int.
    const qint64 netPrice = (net * 1000 + kolvo / 2) / kolvo;
    return TabDsr::int64ToStr(price - netPrice, BinFldDsr::SUMMA, Fmt).trimmed();
}

// Gives 10 for any rule, the code whose text says that group discounts are not served; vichSkd
// ignores it and goes on to the next rule.
int SkdAlt::testSkdForGrps(const QStringList &fields)
{
    Q_UNUSED(fields)
    return 10;
}
