// The rest of what the total and the registration hand on: the promo code
// asked for at the total, the journal forms of a receipt summed by keg
// marks, the delivery cash of a delivery receipt, and the back offices told
// of a registered receipt.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "fiscal/Skidka.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "fiscal/FrHelpers.h"

void Tellor::itogPromo()
{
    if (!pdomnom1 || !pjcc || pjcc->getRecCount() == 0)
        return;
    chekHeader(pjcc);
    const int total = pjcc->itog;
    const int dop = skidka ? skidka->dopFunc(pjcc, this, QStringLiteral("Промокод"), QString()) : 1;
    if (dop != 0)
        return;
    QString promo;
    const int rc = pdomnom1->getPromo(TabDsr::int64ToStr(total, 4, QString()), QString::number(pjcc->chekNom),
                                      kkKKMnom(), &promo);
    SysLoad::logText(QStringLiteral("Tellor::itogPromo: %1 %2").arg(rc).arg(promo));
    if (rc == 0)
        chekPut(pjcc, jrn->creTXT(QStringLiteral("PROMOKOD"), promo));
}

void Tellor::itogCmprJrn()
{
    // Which form the journal keeps as the receipt, and whether the other
    // one goes there too, typed 52.
    const bool cmprToJrn = pktnprd && pktnprd->ifKegPrdCmprChekToJrn();
    const bool oneToJrn = pktnprd && pktnprd->ifKegPrdCmprOneToJrn();
    if (!oneToJrn) {
        chekReplace(pjcctmp, (cmprToJrn ? pmjcc : pjcc)->getChek(), false);
        setChekCmprMrk(pjcctmp);
        if (!pjcctmp->unload())
            pjcctmp->clear();
    }
    if (!cmprToJrn) {
        chekReplace(pjcc, pmjcc->getChek(), true);
    }
}

void Tellor::itogDostVnes(bool main)
{
    chekHeader(pjcc);
    if (pjcc->dostNom < 0 || pjcc->chekType != 3)
        return;
    // The cash-in receipt is built in the open receipt's store: the receipt
    // waits in the journal's spare one meanwhile.
    const int total = pjcc->itog, dostNom = pjcc->dostNom, chekNom = pjcc->chekNom;
    // A receipt refused after its cash-in (the payout check) comes back as
    // a first attempt: its cash is in the drawer already. The start record
    // keeps its date and time over every attempt.
    QByteArray nach = pjcc->getRec(0);
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(main ? 0 : 1)
                            .arg(TabDsr::reprFromRec(&nach, jrn->kiDate, QString()),
                                 TabDsr::reprFromRec(&nach, jrn->kiTime, QString()))
                            .arg(total);
    if (key == dostVnesDone) {
        SysLoad::logText(QStringLiteral("Tellor::itogDostVnes: внесение уже сделано %1").arg(key));
        return;
    }
    if (!jrn->chekToTmp(pjcc)) {
        SysLoad::logErrT(QStringLiteral("Tellor::itogDostVnes: чек не скопирован"));
        return;
    }
    const QByteArray image = pjcc->getChek();
    const bool moved = chekDostVnesNal(total, main, dostNom, chekNom);
    // What the cash-in left in the borrowed store is the register's error
    // the journal refused: it joins the receipt, which journals it.
    const QByteArray left = pjcc->getRecCount() > 0 ? pjcc->getChek() : QByteArray();
    // The receipt comes back whole, from the copy kept here when the
    // journal's scratch receipt does not give it.
    if (!jrn->chekFromTmp(pjcc)) {
        SysLoad::logErrT(QStringLiteral("Tellor::itogDostVnes: чек не восстановлен из копии журнала"));
        chekReplace(pjcc, image, true);
    }
    if (!left.isEmpty())
        chekAppend(pjcc, left, false);
    if (moved)
        dostVnesDone = key;
    // The cash-in moved the register's document number: what a repeated
    // attempt compares with starts after it, or the receipt would be taken
    // for registered.
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return;
    const FrTypeStat st = reg->stat(QStringLiteral("itogDostVnes"));
    if (st.rc != 0)
        return;
    (main ? lastFrStat : doplastFrStat) = st;
    RegStart &rs = main ? regStartOsn : regStartDop;
    rs.lastChek = st.lastChek;
    rs.fd = FrTypeFdRekv();
    rs.fdOk = takeFdRekv(reg, &rs.fd);
}

void Tellor::afterItogLinks(JrnCurCh *chek, bool main)
{
    chekHeader(chek);
    if (chek->chekType == 2) {
        const int total = chek->itog, dostNom = chek->dostNom, chekNom = chek->chekNom;
        chekDostViplNal(total, main, dostNom, chekNom);
    }
    if (pdusdarizad) {
        const QPair<int, QString> r = pdusdarizad->putchek(chek, kasWin);
        if (r.first != 0 || !r.second.isEmpty())
            outError(r.first, QStringLiteral("ГЛМ: обработка чека."), r.second);
    }
    if (pduskorvex)
        pduskorvex->chekRpt(chek);
}
