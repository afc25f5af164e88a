// The Korvex discount system's three engines (alternative discounts,
// promotions, promo codes), the cashback accrual while alternative
// discounts are on, and the named functions and directory loads that
// reach the engines.

#include "discount/SkKorvex.h"

#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "discount/SkdAct.h"
#include "discount/SkdAlt.h"
#include "discount/SkdDesk.h"
#include "discount/SkdPromo.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {
const QString LinkName = QStringLiteral("Tellor Korvex");
}

int SkKorvex::initAltSkd()
{
    delete skdAlt;
    skdAlt = new SkdAlt();
    return skdAlt->init(LinkName, tmpDir, dbgSkd);
}

int SkKorvex::initActSkd()
{
    delete skdAct;
    skdAct = new SkdAct();
    return skdAct->init(LinkName, tmpDir, dbgSkd);
}

int SkKorvex::initPromoSkd()
{
    delete skdPromo;
    skdPromo = new SkdPromo();
    return skdPromo->init(LinkName, tmpDir, pduskorvex && pduskorvex->isPromoProtokol());
}

int SkKorvex::vichAltSkdOnly()
{
    if (!altOn || !skdAlt || !curChek)
        return 0;
    const int rc = skdAlt->vichSkd(curChek);
    if (rc != 0)
        return rc + errBaseAlt;
    curChek->tovReport();
    curChek->outCurChek(-1);
    return 0;
}

void SkKorvex::udalAltSkdOnly()
{
    if (!altOn || !skdAlt || !curChek)
        return;
    skdAlt->udalSkd(curChek);
    curChek->tovReport();
    curChek->outCurChek(-1);
}

int SkKorvex::testBonForAltSkd()
{
    if (!altOn || !skdAlt)
        return 0;
    const int rc = skdAlt->testBonSkd(curChek);
    return rc != 0 ? rc + errBaseAlt : 0;
}

QString SkKorvex::textAltSkd(JrnCurCh *chek, const QString &tag, QByteArray &rec)
{
    return altOn && skdAlt ? skdAlt->textSkd(chek, tag, rec) : QString();
}

QString SkKorvex::dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec)
{
    if (altOn && tag.startsWith(QLatin1String("$$$ALT")))
        return textAltSkd(receipt, tag, rec);
    if (!jrn)
        return QString();
    const int op = jrn->getOper(&rec);
    if (op != jrn->kopBK && op != jrn->kopGMBK)
        return QString();
    if (tag == QLatin1String("$$$SKD1"))
        return tr("Чек:%1").arg(TabDsr::int64ToStr(TabDsr::intFromRec(&rec, jrn->dkDop2), BinFldDsr::SUMMA, QString()));
    if (tag == QLatin1String("$$$SKD2"))
        return TabDsr::int64ToStr(TabDsr::intFromRec(&rec, jrn->dkDop1), BinFldDsr::SUMMA, QString());
    return QString();
}

int SkKorvex::vichBonForAltSkd()
{
    if (!altOn || !curChek)
        return 0;
    const int rc = vichBonSkdOnly();
    if (rc != 0)
        return rc;
    skdPiPiToChek();
    return vichBonCashback();
}

int SkKorvex::vichBonCashback()
{
    if (!skdAlt || !curChek)
        return 0;
    bool changed = false;
    const int rc = skdAlt->vichBonCashback(curChek, &changed);
    if (rc != 0)
        return rc + errBaseAlt;
    return vichBonCashbackForAlt();
}

int SkKorvex::bonKoefTov(QByteArray *rec)
{
    if (!jrn || !rec || !fldTovSkd1)
        return 0;
    QByteArray g = jrn->getTovFromRec(*rec);
    return TabDsr::intFromRec(&g, fldTovSkd1);
}

int SkKorvex::vichBonCashbackForAlt()
{
    if (!curChek || !jrn)
        return 0;
    Jrn &j = *jrn;
    curChek->tovReport();
    const int kind = curChek->dkKind;
    // A local bonus card earns on sales only, as its per-goods accrual does;
    // the bonus service takes a return's bonus value itself.
    if (kind != 1 && kind != 6)
        return 0;
    const bool earns = kind == 6 || curChek->chekType == 2;
    const int p = curChek->dkProc;
    int sum = 0;
    for (int i = 0; earns && i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (j.getOper(&r) != j.kopTOV)
            continue;
        curChek->examineLine(i);
        if (curChek->getFlagCASHBACK()) {
            sum += curChek->getSummCASHBACK();
            continue;
        }
        const int k = bonKoefTov(&r);
        if (p == 0 || k == 0)
            continue;
        sum += procOfSum(curChek->trSumTov(&r, nullptr, curChek->getSumSKDBONTOV()), umnogRazd(k, p, 100));
    }
    curChek->chgKrtParm(sumOkr(sum), j.dkDop2);
    curChek->tovReport();
    curChek->outCurChek(-1);
    bonTextToChek();
    return 0;
}

void SkKorvex::bonTextToChek()
{
    if (!curChek || !jrn || textmBonus == 0)
        return;
    // An accrual line of an earlier run goes first, so the receipt never
    // shows a figure that no longer holds.
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) == jrn->kopTEXTM && TabDsr::intFromRec(&r, jrn->txtmTip) == textmBonus) {
            remOne(i);
            break;
        }
    }
    if (curChek->dkDop2 != 0)
        putChekRec(jrn->creTXTM(QStringLiteral("TEXTM"), textmBonus,
                                tr("Бонусов к начислению: %1")
                                    .arg(TabDsr::int64ToStr(curChek->dkDop2, BinFldDsr::SUMMA, QString()))));
    curChek->tovReport();
}

