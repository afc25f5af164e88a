// Draught beer from the kegs connected to taps: the keg of a goods code, the
// sale within a keg's remainder, over it or from two kegs, the return into a
// keg, storno, returns by receipt and cancellation of keg lines, the keg
// enquiry panel and the disconnection of emptied kegs. The keg table is the
// back-office link's; every line of a keg sale carries a "KEGLINK" record
// with the sale's link number and the mark of the keg it came from.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

#include <QLabel>

namespace {

// Without pktnprd every option reads as not set. A caller that negates the result then takes its
// branch, as the returns do when they test the "-" value for the keg's remainder.
bool kegOpt(const char *option, const char *value)
{
    return pktnprd && pktnprd->ifKegPrdOpt(QString::fromUtf8(option), QString::fromUtf8(value));
}

QString litres(int q)
{
    return TabDsr::int64ToStr(q, 5, QStringLiteral("0,r,m"));
}

// The journal's goods part is cut to the directory's record length so that the directory's own
// field functions can read it. Without a directory it is returned uncut.
QByteArray lineGoodsOf(const QByteArray &line)
{
    const QByteArray g = jrn->getTovFromRec(line);
    return spravtov && spravtov->recLen > 0 ? g.left(spravtov->recLen) : g;
}

// The code is in the local 8-bit encoding that the keg table is searched with; messages must turn
// it back with fromLocal8Bit.
QByteArray codeOf(const QByteArray &goods)
{
    return spravtov ? spravtov->kodFromRecord(goods).trimmed().toLocal8Bit() : QByteArray();
}

// "dd.MM.yy" with the years of this century.
QDate srokDate(const QString &text)
{
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yy"));
    // Qt reads a two-digit year as one of the 1900s: "05.03.25" comes out as 1925 and becomes 2025
    // here. An invalid date passes through, and callers take it as no date at all.
    if (d.isValid() && d.year() < 2000)
        d = d.addYears(100);
    return d;
}

// The sub-record of the goods line at n with that operation: its flag and
// text; false when the line has none.
bool lineSub(JrnCurCh *c, int n, int op, int *flag, QString *text)
{
    Jrn &j = *jrn;
    // The sub-records follow their goods line directly, so the first record of another kind ends
    // the search. Without that stop the next line's mark or link could be taken for this one's.
    // The first match wins, and either output may be null.
    for (int i = n + 1; i < c->getRecCount(); ++i) {
        QByteArray r = c->getRec(i);
        const int k = j.getOper(&r);
        if (!j.isTovSubKop(k))
            break;
        if (k != op)
            continue;
        if (flag)
            *flag = TabDsr::intFromRec(&r, j.egmFlag);
        if (text)
            *text = TabDsr::stringFromRec(&r, j.egmText, QString()).trimmed();
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Finding the keg
// ---------------------------------------------------------------------------

int Tellor::findKeg(const QByteArray &code, const QString &marka)
{
    // Gives 0 with the keg's fields set, 1 when there is none. kegOst and the strings keep their
    // earlier values on failure, so the result must be tested before they are used.
    kegVol = kegOst2 = kegVol2 = 0;
    kegNom = -1;
    if (!pduskorvex)
        return 1;
    int row = -1;
    kegKolvo = 0;
    kegMarka.clear();
    pduskorvex->findKegpiv(code, &row, &kegKolvo, &kegMarka);
    if (kegMarka.isEmpty())
        return 1;
    // A given mark has to be that of the first keg found for the code; otherwise the search counts
    // as failed and kegNom stays -1.
    if (!marka.isEmpty() && marka != kegMarka)
        return 1;
    kegNom = row;
    kegOst = pduskorvex->getOstKegpiv(row);
    kegVol = pduskorvex->getVolKegpiv(row);
    kegAddStr = pduskorvex->getAddKegpiv(row);
    kegSrokStr = pduskorvex->getSrokKegpiv(row);
    // With more than one keg the rest are walked through, each overwriting the one before. With
    // two kegs the second ends up in kegNom2; with three it is the last, which is why koPrdKtnKeg
    // refuses more than two.
    if (kegKolvo != 1) {
        kegNom2 = -1;
        int next = row;
        int cnt = 0;
        QString m;
        while (!pduskorvex->findNextKegpiv(code, &next, &cnt, &m).isEmpty()) {
            kegNom2 = next;
            kegOst2 = pduskorvex->getOstKegpiv(next);
            kegVol2 = pduskorvex->getVolKegpiv(next);
            kegAdd2 = pduskorvex->getAddKegpiv(next);
            kegSrok2 = pduskorvex->getSrokKegpiv(next);
        }
    }
    return 0;
}

int Tellor::findKegMarka(const QString &marka)
{
    // Gives the keg's row, or a negative number when the mark is not connected. This differs from
    // findKeg, where 0 is the success, and on failure the fields of the earlier search are left as
    // they were.
    const int row = pduskorvex ? pduskorvex->findKegpivMarka(marka) : -1;
    if (row < 0)
        return row;
    // The mark names this one keg: its own dates count, and no other keg of
    // the goods (one found by an earlier search) stands in as its second.
    kegNom = row;
    kegOst = pduskorvex->getOstKegpiv(row);
    kegVol = pduskorvex->getVolKegpiv(row);
    kegAddStr = pduskorvex->getAddKegpiv(row);
    kegSrokStr = pduskorvex->getSrokKegpiv(row);
    kegKolvo = 1;
    kegNom2 = -1;
    kegOst2 = kegVol2 = 0;
    kegAdd2.clear();
    kegSrok2.clear();
    return row;
}

// ---------------------------------------------------------------------------
// Sale
// ---------------------------------------------------------------------------

int Tellor::koPrdKtnKegParm(int rej)
{
    // Settles quantity, price and sum and builds kegTovLine from them. It may change vvKolvo,
    // curTovCena and curTovRec, so anything that compares the quantity with a keg must come after
    // it.
    curTovSumma = 0;
    const int unit = kolvoScale();
    if (pktnprd && pktnprd->ifKegPrdVol()) {
        curTovSumma = vvKolvo == unit ? curTovCena : cenaUMNkolvo(curTovCena, vvKolvo);
    } else {
        // With sale by volume switched off the quantity must be exactly one unit, meaning one
        // piece or one portion. An operation other than a sale or a return is refused without a
        // message.
        if (vvKolvo != unit) {
            if (rej == 0)
                outError(1, QStringLiteral("Продажа пива из кеги"), QStringLiteral("Продажа по объёму запрещена"));
            else if (rej == 1)
                outError(1, QStringLiteral("Возврат пива из кеги"), QStringLiteral("Возврат по объёму запрещён"));
            return 1;
        }
        if (vibTovNdx >= 0 && vibTovNdx < tovKolvoList.size() && tovKolvoList.at(vibTovNdx) > 0
            && tovKolvoList.at(vibTovNdx) != unit) {
            // A portion: its quantity in litres and the price of a litre.
            const int portion = tovKolvoList.at(vibTovNdx);
            // For a half-litre portion priced at 100 the quantity becomes 0.5, the litre price 100
            // / 0.5 = 200 and the sum 200 * 0.5 = 100, so the customer pays the same while the keg
            // is counted in litres.
            vvKolvo = kolvoUMNkolvo(portion, vvKolvo);
            curTovCena = sumDIVkolvo(curTovCena, portion);
            // The line is built from curTovRec, so the litre price must go into the record as
            // well, or the line's goods part would still show the portion's price.
            spravtov->cenaToRecord(&curTovRec, curTovCena);
            curTovSumma = cenaUMNkolvo(curTovCena, vvKolvo);
        } else {
            curTovSumma = curTovCena;
        }
    }
    // Built last, from the final quantity, sum and goods record; a later change of those variables
    // does not reach this line.
    kegTovLine = jrn->creTovRec(QStringLiteral("TOV"), vvKolvo, curTovSumma, curTovRec);
    return 0;
}

namespace {

// The keg's tag 1265 goes with its line whole or not at all: one that does
// not fit the journal's record of it or its TLV 1260 gives no record, and
// leaves the mark unconfirmed as a check would (214), unless the keg has an
// error of its own. *rec: the record to put, empty for none.
int kegTag1265(int keg, int errCode, QByteArray *rec)
{
    const QString tag = pduskorvex->getTeg1265Kegpiv(keg);
    if (KtnPrd::tag1265Fits(tag)) {
        *rec = jrn->creTXT(QStringLiteral("TOVKTN1265"), tag);
        return errCode;
    }
    SysLoad::logErrT(QStringLiteral("Tellor: реквизит 1265 кеги %1 не помещается в чек").arg(keg));
    rec->clear();
    // A keg without an error gets 214, while one already at 5 keeps 5. Either way the code is not
    // zero, and the caller then writes the mark as a TOVKTNINV record.
    return errCode != 0 ? errCode : 214;
}

// The receipt is open for the keg operation; a new receipt starts the keg
// link numbers again.
bool kegChekOpen(Tellor &d, int rej)
{
    if (d.chekStat == 1)
        return true;
    // Must come before the caller raises kegCnt: the first keg sale of a new receipt then gets
    // link 1, and an open receipt goes on counting.
    d.kegCnt = 0;
    return d.tovBegChek(rej == 1 ? 1 : 0);
}

// The receipt is drawn with the new line's record current (the table counts
// records, the desk its rows), and the desk's row is the one drawn current.
void showNewLine(Tellor &d, int rec)
{
    d.pjcc->outCurChek(rec);
    d.curRow = d.pjcc->getCurRow();
}

} // namespace

int Tellor::koPrdKtnKeg(int rej, const QByteArray &extra, bool *flag)
{
    // Gives 0 when a line was sold, 1 when it was refused or failed and 3 when the enquiry panel
    // was opened. After a keg enquiry no sale is allowed while flKegOpr is set.
    if (flKegOpr) {
        outError(1, QStringLiteral("Регистрация маркированного товара"),
                 QStringLiteral("После справки по кегам продажа товара запрещена."));
        return 1;
    }
    kegTovName = spravtov->nameFromRecord(curTovRec);
    curTovCena = spravtov->cenaFromRecord(curTovRec);
    const QByteArray code = codeOf(curTovRec);
    if (!pduskorvex) {
        outError(1, QStringLiteral("Продажа напитка из кеги"), QStringLiteral("Доп. учётная система не Tellor Korvex"));
        return 1;
    }
    // Goods of this kind are not looked up among the kegs at all; a sale of them goes straight to
    // the plain line below.
    const bool nmk = ktnVid == jrn->getTvlTip(QStringLiteral("NMKKEG"));
    bool found = false;
    if (nmk)
        found = false;
    else if (!ktnMarka.isEmpty())
        found = findKegMarka(QString::fromLatin1(ktnMarka)) >= 0;
    else
        found = findKeg(code, QString()) == 0;
    const QString codeText = QString::fromLocal8Bit(code);
    // A sale without a keg gives a plain goods line: no mark, no KEGLINK record and no change in
    // the keg table. A later storno therefore treats it as ordinary goods.
    if (!found && rej == 0) {
        // The settings are tried in order: sell as unmarked without a word, refuse, or ask. When
        // none of the three is set the sale also goes on unasked.
        if (!nmk && pktnprd && !pktnprd->ifNoKegPrdNemark()) {
            const QString text = QStringLiteral("Кега с кодом %1 не подключена").arg(codeText);
            if (pktnprd->ifNoKegPrdError()) {
                outError(1, QStringLiteral("Продажа из кеги"), text);
                return 1;
            }
            if (pktnprd->ifNoKegPrdZapros()
                && errCase(QStringLiteral("Продажа из кеги"), text + QStringLiteral("\r\nПродать как немаркированное?"),
                           QStringLiteral("Да"), QStringLiteral("Нет"), true, parentWid)
                       != 1) {
                outError(1, QStringLiteral("Продажа из кеги"), text);
                return 1;
            }
        }
        if (koPrdKtnKegParm(rej) != 0)
            return 1;
        if (!kegChekOpen(*this, rej))
            return 1;
        outTovParm(vvKolvo, curTovCena, curTovSumma, kegTovName);
        // The copy is taken before the line goes in, because tovSaveOrUndo needs the receipt as it
        // was if the save fails.
        const QByteArray before = pjcc->getChek();
        const int n = pjcc->putRec(kegTovLine);
        if (n < 0)
            return 1;
        if (!extra.isEmpty())
            pjcc->insRecIfMis(n, extra);
        if (!tovSaveOrUndo(before))
            return 1;
        lastRecNum = n;
        dpRec = kegTovLine;
        showNewLine(*this, n);
        return 0;
    }
    // An enquiry by mark ends here with the panel and the code 3; nothing is put into the receipt
    // and no remainder changes.
    if (rej == 2 && ktnVid == jrn->getTvlTip(QStringLiteral("KTNKEG"))) {
        if (!found) {
            outError(1, QStringLiteral("Продажа из кеги"),
                     QStringLiteral("Кега с маркой %1 не подключена").arg(QString::fromLatin1(ktnMarka)));
            return 1;
        }
        sprkegOtkr(kegTovName, kegKolvo, kegVol, kegOst, kegOst2, kegAddStr, kegSrokStr);
        return 3;
    }
    if (rej == 2 || !found)
        return 1;  // an enquiry of keg goods without a mark sells nothing
    // Only two kegs can be held at once, kegNom and kegNom2, so with a third the desk could not
    // tell which keg to take from.
    if (kegKolvo > 2) {
        outError(1, QStringLiteral("Продажа из кеги"),
                 QStringLiteral("Кег с таким кодом больше двух: код %1, кегов %2").arg(codeText).arg(kegKolvo));
        return 1;
    }
    if (koPrdKtnKegParm(rej) != 0)
        return 1;
    // A quantity equal to the remainder still counts as within it: with 2 litres left, 2 go
    // through koPrdKtnKeg1 and anything more through koPrdKtnKeg2.
    return kegOst >= vvKolvo ? koPrdKtnKeg1(rej, extra, flag) : koPrdKtnKeg2(rej, extra, flag);
}

int Tellor::koPrdKtnKeg1(int rej, const QByteArray &extra, bool *flag)
{
    if (!kegChekOpen(*this, rej))
        return 1;
    // Raised only after the receipt is open, since opening a new one sets the counter back to
    // zero.
    ++kegCnt;
    ktnMarka = pduskorvex->getMarkaKegpiv(kegNom).toLocal8Bit();
    curTovSumma = NastrTerm::genOkr(curTovSumma);
    outTovParm(vvKolvo, curTovCena, curTovSumma, kegTovName);
    return koPrdKtnKegErr(rej, extra, flag, pduskorvex->getErrCodeKegpiv(kegNom));
}

int Tellor::koPrdKtnKegErr(int rej, const QByteArray &extra, bool *flag, int errCode)
{
    // Works on the keg in kegNom, kegOst and kegSrokStr and on kegTovLine, all set beforehand. The
    // keg's remainder is written first, then the line is gathered aside, added and saved; a
    // failure after the first step writes kegOst back.
    Q_UNUSED(rej)
    Q_UNUSED(flag)
    Jrn &j = *jrn;
    const QDate srok = srokDate(kegSrokStr);
    const bool expired = srok.isValid() && srok < tovClock().date();
    // The setting refuses an expired keg only when the keg has no error of its own; with one, the
    // sale goes on and carries that error.
    if (errCode == 0 && expired && kegOpt("истёк срок годности", "выдать ошибку")) {
        outError(1, QStringLiteral("Продажа из кеги"), QStringLiteral("Истёк срок годности."));
        return 1;
    }
    // May be negative when more is sold than the keg holds. With 300 left and 500 sold the line
    // records -200 while the keg table gets 0; kegLineTook later uses the -200 to give back only
    // 300.
    const int ost = kegOst - vvKolvo;
    j.putPlanOstToRec(ost, &kegTovLine);
    // Beer the keg table does not count as gone would be sold again.
    if (pduskorvex->setOstKegpiv(kegNom, qMax(0, ost)) != 0) {
        SysLoad::logErrT(QStringLiteral("Tellor::koPrdKtnKegErr: остаток кеги %1 не записан").arg(kegNom));
        outError(1, QStringLiteral("Продажа из кеги"), QStringLiteral("Остаток кеги не записан."));
        return 1;
    }
    // The line and all that belongs to it are gathered in the working receipt first, so a mark
    // that cannot be written leaves the real receipt untouched.
    pjcctmp->clear();
    chekPut(pjcctmp, kegTovLine);
    QByteArray tag;
    // A tag that does not fit can turn a zero code into 214 here, so this must come before the
    // choice of the mark's record below.
    errCode = kegTag1265(kegNom, errCode, &tag);
    if (!tag.isEmpty())
        chekPut(pjcctmp, tag);
    const QString marka = QString::fromLatin1(ktnMarka);
    QByteArray inv;
    // The mark goes in by one of three ways: as TOVKTNINV with the error code, as TOVKTNINV with
    // an added expiry record, or as an ordinary mark through putKtnMarka.
    if (errCode != 0) {
        inv = j.creEGAIST(QStringLiteral("TOVKTNINV"), errCode, marka);
        chekPut(pjcctmp, inv);
    } else if (expired) {
        inv = j.creEGAIST(QStringLiteral("TOVKTNINV"), j.getTvlTip(QStringLiteral("KTNALL")), marka);
        chekPut(pjcctmp, inv);
        chekPut(pjcctmp, j.creEGAIST(QStringLiteral("DOPKTNERR"), 108, QStringLiteral("Истёк срок годности")));
    } else if (pktnprd && pktnprd->putKtnMarka(pjcctmp, ktnMarka, ktnTip) < 0) {
        // A marked line never goes without its mark: the keg keeps its beer.
        pjcctmp->clear();
        if (pduskorvex->setOstKegpiv(kegNom, kegOst) != 0)
            SysLoad::logErrT(QStringLiteral("Tellor::koPrdKtnKegErr: остаток кеги %1 не возвращён").arg(kegNom));
        outError(1, QStringLiteral("Продажа из кеги"), QStringLiteral("Марка не записана в чек"));
        return 1;
    }
    // Written for every keg line, whichever way the mark went in. Storno and cancellation find the
    // keg by this mark, and both lines of one sale by the number.
    chekPut(pjcctmp, j.creEGAIST(QStringLiteral("KEGLINK"), kegCnt, marka));
    const QByteArray before = pjcc->getChek();
    // The count before the append is the record number of the new goods line, since that line is
    // the first record of the working receipt.
    const int first = pjcc->getRecCount();
    chekAppend(pjcc, pjcctmp->getChek(), false);
    if (!extra.isEmpty())
        pjcc->insRecIfMis(first, extra);
    pjcctmp->clear();
    ktnMarka.clear();
    if (!tovSaveOrUndo(before)) {
        // The line is taken back: so is what it took from the keg.
        if (pduskorvex->setOstKegpiv(kegNom, kegOst) != 0)
            SysLoad::logErrT(QStringLiteral("Tellor::koPrdKtnKegErr: остаток кеги %1 не возвращён").arg(kegNom));
        return 1;
    }
    lastRecNum = first;
    // Stays empty when the mark went in without an error, as no TOVKTNINV record was made.
    dpRec = inv;
    showNewLine(*this, first);
    return 0;
}

int Tellor::koPrdKtnKeg2(int rej, const QByteArray &extra, bool *flag)
{
    const QString title = QStringLiteral("Продажа пива из кеги");
    // Called when the keg holds less than was asked. The settings decide between one line over the
    // remainder, a marked and an unmarked part, a second keg, or a refusal.
    if (!kegChekOpen(*this, rej))
        return 1;
    // Raised once for the whole sale, so both parts carry the same link and storno takes them back
    // together. A refusal further down only leaves a gap, which is harmless because links are
    // compared for equality.
    ++kegCnt;
    ktnMarka = pduskorvex->getMarkaKegpiv(kegNom).toLocal8Bit();
    const int asked = vvKolvo;
    // With 500 asked and 300 in the keg the excess is 200; it is above zero because the caller
    // comes here only when the remainder is too small.
    const int excess = asked - kegOst;
    const int unit = kolvoScale();
    // One keg line of a part of the quantity.
    const auto part = [&](int q, int err) {
        vvKolvo = q;
        curTovSumma = q == unit ? curTovCena : cenaUMNkolvo(curTovCena, q);
        kegTovLine = jrn->creTovRec(QStringLiteral("TOV"), q, curTovSumma, curTovRec);
        outTovParm(q, curTovCena, curTovSumma, kegTovName);
        // koPrdKtnKegErr clears the mark after a line, and the second part from the same keg still
        // needs it, so it is put back afterwards.
        const QByteArray m = ktnMarka;
        const int rc = koPrdKtnKegErr(rej, extra, flag, err);
        ktnMarka = m;
        return rc;
    };
    const QString tooMuch = QStringLiteral("Запрошено %1 литра. Остаток в кеге %2").arg(litres(asked), litres(kegOst));
    int rc = 1;
    if (pktnprd && pktnprd->ifKegOstNemark()) {
        // The whole quantity goes as one line with error code 1. The line prepared by
        // koPrdKtnKegParm is used as it is, so no part is worked out.
        rc = koPrdKtnKegErr(rej, extra, flag, 1);
    } else if (pktnprd && pktnprd->ifKegOstZapros()) {
        const QString q = QStringLiteral("В кеге осталось всего %1 литра.\r\nЗапрошено %2 литра.\r\n")
                              .arg(litres(kegOst), litres(asked))
            + QStringLiteral("Превышение %1 литра.\r\n").arg(litres(excess))
            + QStringLiteral("Продать пиво сверх остатка как немаркированное?");
        if (errCase(title, q, QStringLiteral("Да"), QStringLiteral("Нет"), true, parentWid) != 1) {
            outError(1, title, tooMuch);
        } else {
            // The part within the remainder goes with code 0 and the excess with code 2. If the
            // second fails the first stays sold, and the result 1 reports the sale as incomplete.
            rc = part(kegOst, 0);
            if (rc == 0) {
                // The table was lowered by the first part but this field was not. Set to zero, it
                // makes the excess line record -200 for 200 sold, so a storno returns nothing to
                // the keg for it.
                kegOst = 0;
                rc = part(excess, 2);
            }
        }
    } else if (kegOpt("продажа больше остатка", "продажа из двух кег при превышении остатка")) {
        // The first keg is emptied before the second is touched. A keg already at zero gives no
        // line, and the whole quantity is then asked of the second.
        const int sold = kegOst;
        if (sold > 0) {
            rc = part(sold, 0);
            if (rc != 0) {
                ktnMarka.clear();
                return rc;
            }
            // Only one keg is connected: what it held stays sold, and the result 1 comes with a
            // message telling how much to sell from a new keg.
            if (kegKolvo != 2) {
                outError(0, title,
                         QStringLiteral("Запрошено %1 литра. Продано %2 литров").arg(litres(asked), litres(sold))
                             + QStringLiteral("\r\nПодключите новую кегу и допродайте из неё %1 литров.").arg(litres(excess)));
                ktnMarka.clear();
                return 1;
            }
        } else if (kegKolvo != 2) {
            outError(0, title,
                     QStringLiteral("Запрошено %1 литра. Кега с нулевым остатком").arg(litres(asked))
                         + QStringLiteral("\r\nПодключите новую кегу и продайте из неё %1 литров.").arg(litres(excess)));
            ktnMarka.clear();
            return 1;
        }
        // The row, remainder, date and mark must change together, because koPrdKtnKegErr reads
        // them all from these fields. A row from one keg with another's remainder would spoil the
        // table.
        kegNom = kegNom2;
        kegOst = kegOst2;
        kegSrokStr = kegSrok2;
        ktnMarka = pduskorvex->getMarkaKegpiv(kegNom).toLocal8Bit();
        // The second keg must cover the whole excess. With 300 and 100 in the kegs and 500 asked,
        // 300 are sold and nothing is taken from the second, as 100 is below 200.
        if (kegOst < excess) {
            outError(1, title,
                     QStringLiteral("Вторая кега. Запрошено %1 литра. Остаток в кеге %2").arg(litres(excess), litres(kegOst))
                         + QStringLiteral("\r\nПодключите новую кегу и допродайте из неё %1 литров.").arg(litres(excess)));
            rc = 1;
        } else {
            rc = part(excess, 0);
        }
    } else {
        // No setting allows going over the remainder, so no line is added and the keg keeps its
        // beer.
        outError(1, title, tooMuch);
    }
    ktnMarka.clear();
    return rc;
}

// ---------------------------------------------------------------------------
// Return
// ---------------------------------------------------------------------------

int Tellor::koVzvKtnKeg(int rej, const QByteArray &extra)
{
    if (flKegOpr) {
        outError(1, QStringLiteral("Регистрация маркированного товара"),
                 QStringLiteral("После справки по кегам возврат товара запрещена."));
        return 1;
    }
    kegTovName = spravtov->nameFromRecord(curTovRec);
    curTovCena = spravtov->cenaFromRecord(curTovRec);
    const QByteArray code = codeOf(curTovRec);
    if (!pduskorvex) {
        outError(1, QStringLiteral("Возврат пива из кеги"), QStringLiteral("Доп. учётная система не Tellor Korvex"));
        return 1;
    }
    // The keg is sought by the goods code alone. Not finding one is no error here: the return then
    // goes as a plain line and changes no remainder.
    const bool found = findKeg(code, QString()) == 0;
    if (koPrdKtnKegParm(rej) != 0)
        return 1;
    // Whether the keg gets the beer back and whether the line is marked are separate choices: with
    // a keg found, a return entered as unmarked can still raise the remainder.
    const bool addOst = found && kegOpt("при возврате изменять остаток кеги", "+");
    const bool plain = !found || kegOpt("возврат пива", "возвратить как немаркированный");
    if (!kegChekOpen(*this, rej))
        return 1;
    outTovParm(vvKolvo, curTovCena, curTovSumma, kegTovName);
    // The keg takes the beer back before the line goes in, as a sale takes
    // it out: a remainder the keg table refuses returns nothing, and a line
    // that does not go in gives the beer up again.
    const int keg = kegNom;
    const int was = kegOst;
    if (addOst && pduskorvex->setOstKegpiv(keg, was + vvKolvo) != 0) {
        SysLoad::logErrT(QStringLiteral("Tellor::koVzvKtnKeg: остаток кеги %1 не записан").arg(keg));
        outError(1, QStringLiteral("Возврат пива из кеги"), QStringLiteral("Остаток кеги не записан."));
        return 1;
    }
    // The way out of every failure after the remainder was raised. It writes the old value back
    // only if this return had changed it, and gives 1 in any case.
    const auto refuse = [&]() {
        if (addOst && pduskorvex->setOstKegpiv(keg, was) != 0)
            SysLoad::logErrT(QStringLiteral("Tellor::koVzvKtnKeg: остаток кеги %1 не возвращён").arg(keg));
        return 1;
    };
    Jrn &j = *jrn;
    const QByteArray before = pjcc->getChek();
    int first = -1;
    QByteArray inv;
    if (plain) {
        first = pjcc->putRec(kegTovLine);
        dpRec = kegTovLine;
    } else {
        // A marked return gets the keg's mark but no KEGLINK record, which is why its storno and
        // cancellation go through kegVzvTakeBack.
        ktnMarka = pduskorvex->getMarkaKegpiv(kegNom).toLocal8Bit();
        pjcctmp->clear();
        chekPut(pjcctmp, kegTovLine);
        QByteArray tag;
        const int err = kegTag1265(kegNom, pduskorvex->getErrCodeKegpiv(kegNom), &tag);
        if (!tag.isEmpty())
            chekPut(pjcctmp, tag);
        if (err != 0) {
            inv = j.creEGAIST(QStringLiteral("TOVKTNINV"), err, QString::fromLatin1(ktnMarka));
            chekPut(pjcctmp, inv);
        } else if (pktnprd && pktnprd->putKtnMarka(pjcctmp, ktnMarka, ktnTip) < 0) {
            // A marked line never goes without its mark.
            pjcctmp->clear();
            ktnMarka.clear();
            outError(1, QStringLiteral("Возврат пива из кеги"), QStringLiteral("Марка не записана в чек"));
            return refuse();
        }
        first = pjcc->getRecCount();
        chekAppend(pjcc, pjcctmp->getChek(), false);
        pjcctmp->clear();
        ktnMarka.clear();
        dpRec = inv;
    }
    // A plain line that was not accepted leaves the receipt unchanged, so only the keg has to be
    // put right.
    if (first < 0)
        return refuse();
    if (!extra.isEmpty())
        pjcc->insRecIfMis(first, extra);
    if (!tovSaveOrUndo(before))
        return refuse();
    lastRecNum = first;
    showNewLine(*this, first);
    return 0;
}

// ---------------------------------------------------------------------------
// Storno, returns by receipt and cancellation
// ---------------------------------------------------------------------------

int Tellor::findLinkKeg(int link)
{
    // Gives the record number of the first goods line with that link, or -1 when no line of the
    // open receipt carries it.
    Jrn &j = *jrn;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        if (j.getOper(&r) != j.kopTOV)
            continue;
        int f = -1;
        if (lineSub(pjcc, i, j.kopKEGLINK, &f, nullptr) && f == link)
            return i;
    }
    return -1;
}

QList<int> Tellor::kegLinkLines(int n)
{
    Jrn &j = *jrn;
    // The line itself comes first, so a line without a link still gives a list of one.
    QList<int> res{n};
    int link = -1;
    if (!lineSub(pjcc, n, j.kopKEGLINK, &link, nullptr))
        return res;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        if (i == n)
            continue;
        QByteArray r = pjcc->getRec(i);
        // A line already taken back under the storno operation is passed over here, so it cannot
        // be returned to its keg a second time.
        if (j.getOper(&r) != j.kopTOV)
            continue;
        int f = -1;
        if (lineSub(pjcc, i, j.kopKEGLINK, &f, nullptr) && f == link) {
            res << i;
            // One sale makes two lines at most, so the search ends with the first partner found.
            break;
        }
    }
    return res;
}

int Tellor::kegLineTook(int n, int *row)
{
    // A zero or a negative row means there is nothing to give back: the line has no link, took
    // nothing, or its keg is no longer in the table. Callers must test both.
    Jrn &j = *jrn;
    *row = -1;
    QString marka;
    if (!pduskorvex || !lineSub(pjcc, n, j.kopKEGLINK, nullptr, &marka))
        return 0;
    *row = pduskorvex->findKegpivMarka(marka);
    QByteArray line = pjcc->getRec(n);
    const int q = TabDsr::intFromRec(&line, j.tovKolvo);
    // A line of 500 with -200 recorded took 300 from its keg, while one with 100 still left took
    // the full 500. When the journal has no such field the whole quantity counts.
    const int plan = j.jtPlanOst ? TabDsr::intFromRec(&line, j.jtPlanOst) : 0;
    // The keg gave the quantity, less what the sale took beyond its remainder.
    return q + qMin(plan, 0);
}

void Tellor::koStrLastKtnKegProc(int row, bool storno)
{
    if (!pduskorvex) {
        outError(1, QStringLiteral("Продажа пива из кеги"), QStringLiteral("Доп. учётная система не Tellor Korvex"));
        return;
    }
    int n = pjcc->getCurRecNum(row);
    if (n < 0 && pjcc->getCntRow() == 0)
        n = row;  // a receipt drawn in no table: rows are record numbers
    bool ok = false;
    QByteArray line = n >= 0 ? pjcc->getRec(n, &ok) : QByteArray();
    Jrn &j = *jrn;
    if (!ok || j.getOper(&line) != j.kopTOV)
        return;
    vvKolvo = TabDsr::intFromRec(&line, j.tovKolvo);
    curTovRec = lineGoodsOf(line);
    if (!lineSub(pjcc, n, j.kopKEGLINK, nullptr, nullptr)) {
        // No keg gave this line; a returned line takes back what it added.
        if (chekTip == 3)
            kegVzvTakeBack(n);
        // Comes after kegVzvTakeBack, which still has to read the returned line from the receipt
        // that this call changes.
        koStrLastTovProc(n);
        return;
    }
    // Every line of the keg link goes back to the keg it came from; the
    // lines are taken from the end so that the record numbers stay valid.
    // The kegs take the beer back first and the receipt, once on the disk,
    // drops the lines: a remainder the keg table refuses or a receipt the
    // disk does not take leaves kegs and receipt as they were, so the beer
    // is never counted both in a keg and in the receipt.
    const QString title = QStringLiteral("Сторно текущей позиции.");
    QList<int> lines = kegLinkLines(n);
    std::sort(lines.begin(), lines.end(), std::greater<int>());
    QList<QPair<int, int>> given;  // keg row, its remainder before
    const auto takeBack = [&]() {
        // Undone from the last change to the first, so a keg that was changed twice ends with the
        // remainder it had at the start.
        for (int k = given.size() - 1; k >= 0; --k)
            if (pduskorvex->setOstKegpiv(given[k].first, given[k].second) != 0)
                SysLoad::logErrT(QStringLiteral("Tellor::koStrLastKtnKegProc: остаток кеги %1 не возвращён")
                                     .arg(given[k].first));
    };
    for (int i : lines) {
        int keg = -1;
        const int took = kegLineTook(i, &keg);
        if (keg < 0 || took == 0)
            continue;
        // Read from the table at this moment and not from kegOst, since other sales may have
        // changed the keg after this line was made.
        const int was = pduskorvex->getOstKegpiv(keg);
        if (pduskorvex->setOstKegpiv(keg, was + took) != 0) {
            SysLoad::logErrT(QStringLiteral("Tellor::koStrLastKtnKegProc: остаток кеги %1 не записан").arg(keg));
            takeBack();
            outError(1, title, QStringLiteral("Остаток кеги не записан."));
            return;
        }
        given << qMakePair(keg, was);
    }
    const QByteArray before = pjcc->getChek();
    // With storno set the goods line stays in the receipt under another operation code; otherwise
    // it is removed together with its mark's records.
    for (int i : lines) {
        if (storno)
            chekSetKop(pjcc, j.kopSTRTOVINF, i);
        else
            pjcc->remRecWithKtn(i);
    }
    pjcc->outCurChek(-1);
    // A failed write is not yet a refusal: when the file does hold the change, the storno stands
    // and the cashier is only warned. Undoing it then would leave the kegs and the file at odds.
    if (!pjcc->toFile() && heldUndurably(pjcc, title)) {
        // the file holds the storno: the kegs and the receipt keep it
        outError(1, title, QStringLiteral("Чек не сохранён на диске. При сбое питания сторно может быть потеряно."));
    } else if (pjcc->lastSave() != SaveOutcome::Saved) {
        SysLoad::logErrT(QStringLiteral("Tellor::koStrLastKtnKegProc: открытый чек не сохранён в /dat/curchek.jrn, сторно снято"));
        // The receipt goes back to its copy and the kegs to their old remainders together;
        // restoring just one of them would count the beer twice or lose it.
        chekReplace(pjcc, before, true);
        pjcc->outCurChek(-1);
        curRow = pjcc->getCurRow();
        outPoditog(pjcc);
        takeBack();
        outError(1, title, QStringLiteral("Чек не сохранён на диске. Сторно не выполнено."));
        return;
    }
    if (chekTip == 3)
        vcItgOpl();
}

int Tellor::koVcVzvAllKeg(QByteArray rec, int row)
{
    // Here 1 is the success and 0 the failure, the reverse of the sale methods. The line counts as
    // returned even when its keg is no longer connected.
    if (!begVcVzvChek())
        return 0;
    flPkp = flPrd = flVzv = false;
    Jrn &j = *jrn;
    // Two of the discount kinds are replaced before the line goes into the return. Only this copy
    // of the record changes, not the receipt being viewed.
    const int tip = TabDsr::intFromRec(&rec, j.tovSkdTip);
    if (tip == j.kopSKDPITOV)
        TabDsr::intToRec(j.kopSKDTOV, &rec, j.tovSkdTip);
    else if (tip == j.kopNBKPITOV)
        TabDsr::intToRec(j.kopNBKTOV, &rec, j.tovSkdTip);
    if (!koVcVzvAllOneRec(rec))
        return 0;
    const int subCnt = pvcjcc->getSubkopCnt(row);
    const QString ktn = pvcjcc->getKTN(), inv = pvcjcc->getKTNINV(), err = pvcjcc->getKTNERR(),
                  t1265 = pvcjcc->getKTN1265();
    const int fKtn = pvcjcc->getFlagKTN(), fInv = pvcjcc->getFlagKTNINV(), fDop = pvcjcc->getFlagKTNDOP();
    const int bonus = pvcjcc->getSumSKDBONTOV();
    // A bonus on the line brings its parameter record along; when no such record is found the
    // return goes on without it.
    if (subCnt > 0 && bonus > 0) {
        const int at = pvcjcc->findKopSubTov(row, j.kopSKDTOVPARM);
        if (at >= 0) {
            QByteArray b = pvcjcc->getRec(at);
            if (!koVcVzvAllOneRec(b))
                return 0;
        }
    }
    const QString marka = !inv.isEmpty() ? inv : ktn;
    QByteArray goods = lineGoodsOf(rec);
    // The goods line is already in the return at this point. Without a matching keg it stays
    // there, with no mark records and no change of any remainder.
    if (findKeg(codeOf(goods), marka) != 0)
        return 1;
    if (!kegOpt("возврат пива", "возвратить как немаркированный") && !marka.isEmpty()) {
        // The records belong to the goods line just added, which is the last one in the current
        // receipt.
        const int line = pjcc->findLastRecKop(j.kopTOV);
        QList<QByteArray> subs;
        if (!inv.isEmpty())
            subs << j.creEGAIST(QStringLiteral("TOVKTNINV"), fInv, inv);
        else
            subs << j.creEGAIST(QStringLiteral("TOVKTN"), fKtn, ktn);
        if (!t1265.isEmpty())
            subs << j.creTXT(QStringLiteral("TOVKTN1265"), t1265);
        if (fDop != 0 || !err.isEmpty())
            subs << j.creEGAIST(QStringLiteral("DOPKTNERR"), fDop, err);
        // They are added in list order: the mark, its tag, then its error. A missing goods line or
        // a failed insertion ends the method with 0.
        for (const QByteArray &r : subs)
            if (line < 0 || pjcc->insRecAfterSubkop(line, r, -1) < 0)
                return 0;
    }
    vvKolvo = TabDsr::intFromRec(&rec, j.tovKolvo);
    // The quantity is added to the remainder findKeg has just read. A failed write is only logged,
    // and the return stands.
    if (!kegOpt("при возврате изменять остаток кеги", "-"))
        setKegOst(kegNom, kegOst + vvKolvo);
    return 1;
}

void Tellor::koOtmKegChek()
{
    if (!pduskorvex || !pjcc)
        return;
    Jrn &j = *jrn;
    // The receipt's own type goes first; the desk's type is used only when the receipt has none
    // yet.
    const int type = pjcc->chekType ? pjcc->chekType : chekType;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        // Lines taken back by storno no longer have this operation, so their beer, already
        // returned to the keg, is not added again.
        if (j.getOper(&r) != j.kopTOV)
            continue;
        if (type == 2) {
            // A sale gives back what each line took, to the keg it came from.
            int keg = -1;
            const int took = kegLineTook(i, &keg);
            // The remainder is read anew for each line, because two lines may come from one keg
            // and the second must build on the first one's result.
            if (keg >= 0 && took != 0)
                setKegOst(keg, pduskorvex->getOstKegpiv(keg) + took);
            continue;
        }
        // A return takes back what it added to the keg.
        kegVzvTakeBack(i);
    }
}

void Tellor::kegVzvTakeBack(int n)
{
    Jrn &j = *jrn;
    // With the setting at "-" a return leaves the kegs alone, so there is nothing to take back.
    if (!pduskorvex || kegOpt("при возврате изменять остаток кеги", "-"))
        return;
    QByteArray r = pjcc->getRec(n);
    QByteArray g = lineGoodsOf(r);
    int a = 0, kind = -1;
    // A returned line has no KEGLINK record to tell it by, so the kind of the goods decides. A
    // kind that was filled in counts even when ifTovKTN itself says no.
    const bool kegGoods = pktnprd && (pktnprd->ifTovKTN(&g, &a, &kind) || kind >= 0)
        && (kind == j.getTvlTip(QStringLiteral("KTNKEG")) || kind == j.getTvlTip(QStringLiteral("NMKKEG"))
            || kind == j.getTvlTip(QStringLiteral("VNUKEG")));
    if (!kegGoods)
        return;
    pjcc->examineLine(n);
    const QString marka = pjcc->getKTNmarka();
    // A marked return names its keg exactly; one entered as unmarked is traced by the goods code
    // to the first keg found, as koVzvKtnKeg did.
    const bool found = marka.isEmpty() ? findKeg(codeOf(g), QString()) == 0 : findKegMarka(marka) >= 0;
    if (!found)
        return;
    const int q = TabDsr::intFromRec(&r, j.tovKolvo);
    // Some of the returned beer may have been sold since: with 200 in the keg and a line of 300
    // the remainder stops at 0 instead of going negative.
    setKegOst(kegNom, qMax(0, kegOst - q));
}

void Tellor::setKegOst(int keg, int ost)
{
    // A failure is only logged and the caller is not told. Where a refused remainder must stop the
    // operation, setOstKegpiv is called directly.
    if (pduskorvex && pduskorvex->setOstKegpiv(keg, ost) != 0)
        SysLoad::logErrT(QStringLiteral("Tellor: остаток кеги %1 (%2) не записан").arg(keg).arg(ost));
}

// ---------------------------------------------------------------------------
// The keg enquiry panel and the emptied kegs
// ---------------------------------------------------------------------------

void Tellor::sprkegOtkr(const QString &name, int kegov, int vol, int ost, int ost2, const QString &add,
                        const QString &srok)
{
    if (!sprkegWid.widget)
        return;
    const auto set = [](QLabel *l, const QString &t) {
        if (l)
            l->setText(t);
    };
    set(kegVolume, QStringLiteral("%1 л.").arg(litres(vol)));
    set(kegKegov, QString::number(kegov));
    set(kegNazv, name);
    set(kegOstatok, QStringLiteral("%1 л.").arg(litres(ost)));
    set(kegSrok, srok);
    set(kegAdd, add);
    // For a single keg the second remainder is hidden and its text replaced, so a figure from an
    // earlier enquiry cannot show up again.
    if (kegov < 2) {
        if (kegLbOstatok2)
            kegLbOstatok2->hide();
        if (kegOstatok2) {
            kegOstatok2->hide();
            kegOstatok2->setText(QStringLiteral("---"));
        }
    } else {
        if (kegLbOstatok2)
            kegLbOstatok2->show();
        if (kegOstatok2) {
            kegOstatok2->show();
            kegOstatok2->setText(QStringLiteral("%1 л.").arg(litres(ost2)));
        }
    }
    sprkegWid.widget->show();
    sprkegWid.widget->raise();
}

void Tellor::sprkegZakr()
{
    if (sprkegWid.widget)
        sprkegWid.widget->hide();
}

void Tellor::delKegOst0()
{
    if (!pduskorvex)
        return;
    Jrn &j = *jrn;
    // Each pass disconnects what delKegOst0 reports and journals it under its own pair of
    // brackets. The loop ends when nothing is left to disconnect or when the journal refuses.
    for (;;) {
        pjcctmp2->clear();
        chekPut(pjcctmp2, creKasIdfRec(QStringLiteral("DOPRPTBEG"), nomChekFr, 6, true));
        // The directory as it stands before the keg goes: a disconnection the
        // journal refuses puts the keg back, for the next pass to journal.
        pduskorvex->kegpivLoad();
        // Copied after the reload and before the call that changes the list; taken later, it would
        // already lack the keg.
        const QList<DusKorvex::Kegpiv> kegs = pduskorvex->kegpiv;
        if (pduskorvex->delKegOst0(pjcctmp2) == 0)
            break;
        // The opening bracket is one record by itself, so only a pass that added something is
        // closed and unloaded.
        if (pjcctmp2->getRecCount() > 1) {
            QByteArray first = pjcctmp2->getRec(0);
            // The type is read from the opening record so that both brackets agree.
            chekPut(pjcctmp2, creKasIdfRec(QStringLiteral("DOPRPTEND"), nomChekFr, j.getChekType(first), true));
            if (!pjcctmp2->unload()) {
                SysLoad::logErrT(QStringLiteral("Tellor::delKegOst0: отключение кеги не записано в журнал, кега остаётся подключённой"));
                pduskorvex->kegpiv = kegs;
                if (!pduskorvex->kegpivSave()) {
                    SysLoad::logErrT(QStringLiteral("Tellor::delKegOst0: кега не возвращена в справочник кег. %1")
                                         .arg(pduskorvex->getLastMsg()));
                    // Neither the journal nor the directory holds the disconnection now, so its
                    // records are written to the log, where they can still be read.
                    for (int i = 0; i < pjcctmp2->getRecCount(); ++i) {
                        QByteArray r = pjcctmp2->getRec(i);
                        SysLoad::logErrT(QStringLiteral("Tellor::delKegOst0:   %1").arg(j.recToReadable(r, QStringLiteral(";"))));
                    }
                    outError(1, QStringLiteral("Отключение кеги"),
                             QStringLiteral("Отключение кеги не записано в журнал смены, и кега не возвращена в справочник кег. "
                                            "Проверьте диск."));
                }
                // Another pass would find the same keg put back and fail again without end, so the
                // rest waits for the next call.
                break;
            }
        }
    }
    pjcctmp2->clear();
}
