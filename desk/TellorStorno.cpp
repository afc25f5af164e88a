// Storno: an operation taken back out of the open receipt before it is
// registered. The receipt is a list of journal records, so a storno is an
// edit of that list: the record goes and, for goods, an information record
// "STRTOVINF" with the quantity and sum taken back is added in its place.
// Storno of the current line goes by the record's operation; storno of goods
// named by code, barcode or scan lowers the line of those goods.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QLabel>

namespace {

const char kStorno[] = "сторно";
const char kStornoUp[] = "СТОРНО";
const char kRuchSkd[] = "ручная скидка";
const char kRuchSkdUp[] = "ОТМЕНА РУЧНОЙ СКИДКИ";
const char kStrTek[] = "Сторно текущей позиции.";

int skdType(JrnCurCh *chek)
{
    return skidka ? skidka->getSkdType(chek) : 0;
}

// The goods record of a goods line in the goods table's own form.
QByteArray lineGoods(const QByteArray &line)
{
    const QByteArray g = jrn->getTovFromRec(line);
    return spravtov && spravtov->recLen > 0 ? g.left(spravtov->recLen) : g;
}

} // namespace

int Tellor::koStrLastOpr(int n)
{
    SysLoad::logText(QStringLiteral("Tellor::koStrLastOpr: %1").arg(n));
    if (lastErrCode != 0 || !pjcc || !jrn)
        return 0;
    clrInputX();
    flSprDk = flKegOpr = false;
    srcVvoda = 3;
    sprZakr();
    if (koTestStrLastOpr(n) != 0 || lastErrCode != 0 || lastRecNum < 0)
        return 0;
    int beg = 0, end = 0;
    if (pjcc->isPosInAct(lastRecNum, &beg, &end))
        return strSkdAct(lastRecNum, beg, end);
    const int rc = koStrLastOprProc(lastRecNum);
    flStrVvd = flKegOpr = false;
    outChekStat();
    if (rc != 0 || lastErrCode != 0)
        return 0;
    // The discounts follow the receipt as it is now.
    const int row = curRow;
    const bool otkaz = avtOtkaz;
    if (!isRuchSkdNbkPI())
        udalSkdAll();
    if (vichSkdAvt() != 0) {
        setCurChekRow(row);
        return 0;
    }
    koPiChek();
    avtOtkaz = otkaz;
    setCurChekRow(row);
    outDpChek();
    dpRec = kopSbros;
    koOtmNulChek();
    return 0;
}

int Tellor::skdStrBonOpl(int n)
{
    const bool was = skdBonStorno;
    skdBonStorno = true;
    const int rc = koStrLastOpr(n);
    skdBonStorno = was;
    return rc;
}

int Tellor::koTestStrLastOpr(int n)
{
    flPi = false;
    lastRecNum = -1;
    if (chekStat == 0 || pjcc->getRecCount() == 0) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (pjcc->findRecKop(jrn->kopSUPFLAG) >= 0) {
        outError(1, QStringLiteral("Чек спец.усл.прод."), QStringLiteral("Редактирование запрещено"));
        return 1;
    }
    if (pjcc->findRecKop(jrn->kopVCREKV) > 0) {
        outError(1, QStringLiteral("Возврат по чеку продажи."), QStringLiteral("Редактирование запрещено"));
        return 1;
    }
    int rec = n;
    if (rec == -1) {
        rec = pjcc->getCurRecNum(curRow);
        // A receipt drawn in no table: the line entered last is the current one.
        if (rec < 0 && pjcc->getCntRow() == 0)
            rec = lastRecNum;
    }
    bool ok = false;
    if (rec >= 0 && rec < pjcc->getRecCount())
        pjcc->getRec(rec, &ok);
    if (!ok) {
        outVonError(1, QString::fromUtf8(kStrTek));
        return 1;
    }
    lastRecNum = rec;
    return 0;
}

int Tellor::koStrLastOprProc(int n)
{
    bool ok = false;
    QByteArray rec = pjcc->getRec(n, &ok);
    if (!ok)
        return 0;
    Jrn &j = *jrn;
    const int op = j.getOper(&rec);
    SysLoad::logText(QStringLiteral("Tellor::koStrLastOprProc: %1 %2").arg(n).arg(j.getStrKop(op)));
    const QString storno = QString::fromUtf8(kStorno);
    const QString stornoUp = QString::fromUtf8(kStornoUp);
    const auto cleanUp = [this]() {
        curRow = -1;
        if (lblTekTovar)
            lblTekTovar->clear();
        dpRec = kopSbros;
    };
    const auto remove = [this, n, &cleanUp]() {
        pjcc->remRec(n);
        cleanUp();
        tovSaveChek();
    };

    if (op == j.kopDOSTNOM) {
        // The back office's delivery storno puts the goods back at their
        // own prices.
        if (pduskorvex) {
            pduskorvex->stornoDost(pjcc);
            tovSaveChek();
        }
        if (lblTekTovar)
            lblTekTovar->clear();
        curRow = -1;
        return 0;
    }
    if (op == j.kopADRPOK) {
        if (!avtOper(storno, stornoUp))
            return 0;
        pjcc->remRec(n);
        if (lblTekTovar)
            lblTekTovar->clear();
        curRow = -1;
        tovSaveChek();
        return 0;
    }
    if (op == j.kopNAL) {
        if (avtOper(storno, stornoUp))
            koStrNalIfNoBeznal();
        return 0;
    }
    // A receipt whose registration began goes on at its total first.
    if (pjccHas(QStringLiteral("ITOG")) && pjccHas(QStringLiteral("CHEKREGNACH"))) {
        if (koItog(QStringLiteral("koStrLastOprProc:"), false, true) != 0 || lastErrCode != 0 || chekStat == 0)
            return 0;
        n = qMin(n, pjcc->getRecCount() - 1);
        rec = pjcc->getRec(n, &ok);
        if (!ok || j.getOper(&rec) != op)
            return 0;
    }
    if (op == j.kopOPL2) {
        if (vzvRrnMade()) {
            outError(1, QString::fromUtf8(kStrTek),
                     QStringLiteral("Возврат на карту по номеру ссылки выполнен терминалом и не отменяется"));
            return 0;
        }
        if (!avtOper(storno, stornoUp))
            return 0;
        // A payment the terminal made is reversed there, flagged or found in
        // the receipt (one brought back after a restart).
        if (otmLastOprKreKrt(flOplKrt || isOprKreKrt(), true, true)) {
            flOplKrt = false;
            tovSaveChek();
        }
        return 0;
    }
    if (pjccHasBezNal()) {
        outVonError(1, QString::fromUtf8(kStrTek) + QStringLiteral(" Есть безналичная оплата"));
        return 0;
    }
    if (op == j.kopTOV)
        return koStrTovProc(n);
    if (op == j.kopSKDPI || op == j.kopNBKPI) {
        if (skdType(pjcc) != 1) {
            outVonError(1, QStringLiteral("Сторно автоматической скидки."));
            return 0;
        }
        if (!avtOper(QString::fromUtf8(kRuchSkd), QString::fromUtf8(kRuchSkdUp)))
            return 0;
        if (skidka)
            skidka->udalSkdItg(pjcc);
        dpRec = kopSbros;
        tovSaveChek();
        return 0;
    }
    if (op == j.kopDK || op == j.kopBK || op == j.kopBCO || op == j.kopK11B || op == j.kopGMBK
        || op == j.kopINNPOK || op == j.kopNAMPOK || op == j.kopOPLBON || op == j.kopRRNOTM) {
        if (!avtOper(storno, stornoUp))
            return 0;
        pjcc->remRec(n);
        if (op == j.kopOPLBON)
            koStrItog();
        cleanUp();
        // A receipt between the discount system's two steps is none the
        // cashier had: after a power cut it would come back without the
        // bonus payment.
        if (!(op == j.kopOPLBON && skdBonStorno))
            tovSaveChek();
        return 0;
    }
    if (op == j.kopDOKNOM || op == j.kopSUBCHEK || op == j.getKop(QStringLiteral("DOPPRNPRINT"))) {
        if (avtOper(storno, stornoUp))
            remove();
        return 0;
    }
    if (op == j.kopCHEKPRINT) {
        remove();
        return 0;
    }
    if (op == j.kopITOG) {
        if (avtOper(storno, stornoUp))
            koStrItogIfNoOpl();
        return 0;
    }
    if (op == j.kopPSROPL) {
        if (!avtOper(storno, stornoUp))
            return 0;
        remove();
        koStrItogIfNoOpl();
        return 0;
    }
    return 0;
}

int Tellor::koStrTovProc(int n)
{
    bool ok = false;
    QByteArray rec = pjcc->getRec(n, &ok);
    if (!ok) {
        outVonError(1, QString::fromUtf8(kStrTek));
        return 0;
    }
    Jrn &j = *jrn;
    const int tip = TabDsr::intFromRec(&rec, j.tovSkdTip);
    if ((tip == j.kopSKDTOV || tip == j.kopNBKTOV) && skdType(pjcc) == 1) {
        // Only the manual discount of the line is taken back.
        if (!avtOper(QString::fromUtf8(kRuchSkd), QString::fromUtf8(kRuchSkdUp)))
            return 0;
        TabDsr::intToRec(0, &rec, j.tovSkdTip);
        TabDsr::intToRec(0, &rec, j.tovSkdProc);
        TabDsr::intToRec(0, &rec, j.tovSkdSumma);
        pjcc->replRec(n, rec, &ok);
        itgOpl();
        tovSaveChek();
        return 0;
    }
    if (!avtOper(QString::fromUtf8(kStorno), QString::fromUtf8(kStornoUp)))
        return 0;
    vvKolvo = TabDsr::intFromRec(&rec, j.tovKolvo);
    QByteArray g = lineGoods(rec);
    int a = 0, kind = -1;
    const bool marked = pktnprd && pktnprd->ifTovKTN(&g, &a, &kind);
    // The keg storno takes the line's table row; a receipt drawn in no table
    // has no rows, and its record number stands for the row there.
    const int row = pjcc->getCntRow() == 0 ? n : pjcc->getCurTovRowOnRecNum(n);
    if (!marked) {
        koStrLastTovProc(n);
        return 0;
    }
    if (kind == j.getTvlTip(QStringLiteral("KTNKEG"))) {
        koStrLastKtnKegProc(row, false);
        return 0;
    }
    koStrLastKtnTovProc(n);  // the goods line's record number
    return 0;
}

void Tellor::koStrLastTovProc(int n)
{
    bool ok = false;
    QByteArray rec = pjcc->getRec(n, &ok);
    if (!ok)
        return;
    Jrn &j = *jrn;
    const QByteArray g = lineGoods(rec);
    const QString name = spravtov ? spravtov->nameFromRecord(g) : QString();
    const int cena = spravtov ? spravtov->cenaFromRecord(g) : 0;
    const int summa = cenaUMNkolvo(cena, vvKolvo);
    if (egaisKasOk && egaisKvitTov(pjcc)) {
        outVonError(1, QString::fromUtf8(kStrTek));
        return;
    }
    pjcc->remRec(n);
    // The buyer's display shows the line taken back as such, with the
    // subtotal left.
    const QByteArray inf = j.creTovRec(QStringLiteral("STRTOVINF"), vvKolvo, summa, j.getTovFromRec(rec));
    chekPut(pjcc, inf);
    pjcc->outCurChek(-1);
    tovSaveChek();
    if (getStat(QStringLiteral("koStrLastTovProc")) != 0)
        return;
    const int s = nastrterm ? nastrterm->genOkr(summa) : summa;
    if (chekTip == 3) {
        vcItgOpl();
        outTovParm(vvKolvo, cena, s, name);
    } else {
        itgOpl();
        outTovParm(-vvKolvo, cena, -s, name);
    }
    dpRec = inf;
}

int Tellor::koStrTov(bool kol)
{
    if (nastrterm && !nastrterm->regTovPoKol()) {
        outVonError(1, QStringLiteral("Регистрация по операции."));
        flStrVvd = false;
        return 0;
    }
    const int rc = koStrPrdTov(kol);
    flStrVvd = false;
    return rc;
}

int Tellor::koStrPrdTov(bool kol)
{
    Jrn &j = *jrn;
    if (chekStat == 0 || pjcc->getRecCount() == 0) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return 0;
    }
    flPi = false;
    if (egaisKasOk && egaisKvitTov(pjcc)) {
        outError(1, QStringLiteral("Регистрация товара"),
                 QStringLiteral("Получена квитанция ЕГАИС для крепкого алкоголя. Сторнирование запрещено."));
        return 0;
    }
    if (!avtOper(QString::fromUtf8(kStorno), QString::fromUtf8(kStornoUp)))
        return 0;
    const int q = kol ? vvKolvo : kolvoScale();
    if (vvTovCode.isEmpty() && markaToBarCode()) {
        if (lastErrCode != 0)
            return 0;
        vvTovCode.clear();
    } else {
        ktnMarka.clear();
    }
    int ost = 0, cnt = 0;
    QByteArray recs;
    if (!vvTovCode.isEmpty()) {
        recs = koViborTovCode(&ost, &cnt, QStringLiteral("koStrPrdTov"));
    } else if (spravtov && vvBarcode.size() > spravtov->kodMaxLen) {
        recs = koViborBarCode(&ost, &cnt, QStringLiteral("koStrPrdTov"));
    } else {
        vvTovCode = vvBarcode;
        recs = koViborTovCode(&ost, &cnt, QStringLiteral("koStrPrdTov"));
    }
    if (cnt > 0 && recs.isEmpty())
        return 0;  // the choice was left empty
    if (cnt <= 0 || recs.isEmpty()) {
        const QByteArray code = vvTovCode.isEmpty() ? vvBarcode : vvTovCode;
        outError(2, QStringLiteral("Поиск товара"), QStringLiteral("Товар <%1> не найден").arg(QString::fromLocal8Bit(code)));
        return 0;
    }
    QByteArray g = spravtov && spravtov->recLen > 0 ? recs.left(spravtov->recLen) : recs;
    int cena = spravtov->cenaFromRecord(g);
    // Goods without a price in the directory were sold at the price typed for
    // their line: they are taken back at it.
    if (cena == 0) {
        const int typed = pjcc->getTovCena(j.creTovRec(QStringLiteral("TOV"), 0, 0, g));
        if (typed > 0) {
            cena = typed;
            spravtov->cenaToRecord(&g, cena);
        }
    }
    int summa = cena;
    if (kol) {
        bool ok = true;
        summa = cenaUMNkolvo(cena, vvKolvo, &ok);
        if (!ok) {
            outError(1, QStringLiteral("Сторно."), QStringLiteral("Сумма превышает максимально допустимую."));
            return 0;
        }
    } else {
        vvKolvo = kolvoScale();
    }
    const QString name = spravtov->nameFromRecord(g);
    int a = 0, kind = -1;
    const bool alk = egaisKasOk && ifAlkEgais(&g);
    const bool marked = pktnprd && pktnprd->ifTovKTN(&g, &a, &kind);
    bool ok = false;
    if (alk) {
        if (q != kolvoScale()) {
            outError(1, QStringLiteral("Не один товар"), QStringLiteral("Ошибка сторнирования алкоголя"));
            return 0;
        }
        if (!egaisTovMarka(name))
            return 0;
        const int n = findEgaisMarka(pjcc, egaisMarka);
        if (n < 0) {
            outError(1, QStringLiteral("Товара с такой маркой нет"), QStringLiteral("Ошибка сторнирования алкоголя"));
            return 0;
        }
        curRow = pjcc->getCurRow();
        pjcc->remRec(n);
        chekPut(pjcc, j.creTovRec(QStringLiteral("STRTOVINF"), q, summa, g));
    } else if (marked && kind == j.getTvlTip(QStringLiteral("KTNKEG"))) {
        outError(1, QStringLiteral("Сторнирование товара"), QStringLiteral("Ошибка: разрешено только сторно текущей позиции."));
        return 0;
    } else if (marked) {
        koStrKtnTov(g);
        return 0;
    } else {
        curRow = -1;
        const int n = pjcc->putNewRec(j.creTovRec(QStringLiteral("TOV"), -q, -summa, g), &ok, true, false);
        if (n < 0 || !ok) {
            outError(1, QStringLiteral("Сторно."), QStringLiteral("Нет достаточного количества"));
            return 0;
        }
        curRow = pjcc->getCurRow();
        chekPut(pjcc, j.creTovRec(QStringLiteral("STRTOVINF"), q, summa, g));
    }
    pjcc->outCurChek(-1);
    tovSaveChek();
    const QByteArray inf = j.creTovRec(QStringLiteral("STRTOVINF"), q, summa, g);
    if (getStat(QStringLiteral("koStrPrdTov")) != 0)
        return 0;
    if (chekTip == 3) {
        vcItgOpl();
        outTovParm(q, cena, summa, name);
    } else {
        itgOpl();
        outTovParm(-q, cena, -summa, name);
    }
    dpRec = inf;
    return 0;
}
