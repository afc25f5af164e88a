// The open receipt read for one consumer: reconciliation totals, keg
// fields, bank texts, the goods report, merging two lines of the same goods,
// the split between two fiscal registers, the readable text and debug prints.

#include "journal/JrnCurCh.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/TextFiles.h"
#include "directories/SpravTov.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnEgais.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>

// These methods walk a receipt record by record, ask the journal for each operation code, and
// either fill members of JrnCurCh or return selected records as bytes. Records with code 0 are
// passed over, so an operation code that is itself 0 cannot match them. Several loops put the
// record in the shared curRec before handing it to a helper, and trChekNach must have taken the
// header before chekDate or chekType is used. Reports reset their main results first, and a
// repeated operation usually overwrites the earlier value. The static width defined here chooses
// between full and shortened debug prints.
int JrnCurCh::dbgShortWidth = 0;

// Collects reconciliation totals from the records in buf. A record of one of the eight sum
// operations replaces its slot in sverka, so the last one of a kind wins.
void JrnCurCh::xzsReport(QByteArray *buf)
{
    Jrn &j = *jrn;
    for (TypeSum4 &s : sverka)
        s = TypeSum4();
    // Minus one marks "no such record met", which keeps a missing cash record apart from a cash
    // sum of 0. Without this reset the values of the previous receipt would show through.
    kasNal = -1;
    fdNom = -1;
    fnNom.clear();
    // The position in this table is the index in sverka: a record with kopVPRDFR, at position 2,
    // fills sverka[2]. Reordering the entries would silently move totals into other slots.
    const int amountOps[8] = {j.kopPRDFR, j.kopPRDJR, j.kopVPRDFR, j.kopVPRDJR,
                              j.kopPKPFR, j.kopPKPJR, j.kopVPKPFR, j.kopVPKPJR};
    const QList<int> kolOps = {j.kopPRDKOLJR, j.kopPKPKOLJR, j.kopVPRDKOLJR, j.kopVPKPKOLJR};
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        curRec = recAt(i, buf);
        const int op = j.getOper(&curRec);
        if (op == 0)
            continue;
        if (j.isKasIdfKop(op)) {
            trChekNach(&curRec);
        } else if (op == j.kopFDREKV) {
            trFDREKV();
        } else if (op == j.kopKASNAL) {
            // The count operations carry no sum for sverka, so they are kept away from the table
            // search below.
            kasNal = static_cast<int>(TabDsr::int64FromRec(&curRec, j.s1Summa));
        } else if (!kolOps.contains(op)) {
            for (int k = 0; k < 8; ++k) {
                if (op == amountOps[k]) {
                    sverka[k] = j.getSum4(curRec);
                    break;
                }
            }
        }
    }
}

// Gathers keg operation data into text members for later use. The document mode and code start as
// "0", so a receipt without a kopKEGADDDOC record still yields numbers as text.
void JrnCurCh::kegReport(QByteArray *buf)
{
    Jrn &j = *jrn;
    kegDateIso.clear();
    kegDate.clear();
    kegChekType.clear();
    kegInn.clear();
    kegKpp.clear();
    kegMarkJson.clear();
    kegDocMode = QStringLiteral("0");
    kegDocCode = QStringLiteral("0");
    kegDocText.clear();
    lnFlagKTN = 0;
    lnKTN.clear();
    // The lambda reads curRec at the moment of the call, so it gives the right field only after
    // the loop has loaded the record.
    const auto text = [this](BinFldDsr *f) { return TabDsr::reprFromRec(&curRec, f, QString()).trimmed(); };
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        curRec = recAt(i, buf);
        const int op = j.getOper(&curRec);
        if (op == 0)
            continue;
        if (j.isKasIdfKop(op)) {
            trChekNach(&curRec);
            // Both date forms come from chekDate, hence the header record has to go through
            // trChekNach first.
            kegDateIso = chekDate.toString(QStringLiteral("yyyy-MM-dd"));
            kegDate = chekDate.toString(QStringLiteral("dd.MM.yyyy"));
            kegChekType = QString::number(chekType);
        } else if (op == j.kopREKVORG) {
            kegInn = text(j.roInn);
            kegKpp = text(j.roKpp);
        } else if (op == j.kopKEGOPRADD || op == j.kopKEGOPRDEL) {
            kegCode = text(j.kegKod);
            kegAdd = op == j.kopKEGOPRADD;
            const QString srok = text(j.kegSrok);
            // Formats are tried in turn. "2025-03-05" fails the first pattern, passes the second
            // and gives kegBestBefore "05.03.2025". Text that getDate_ddMMyy refuses as well
            // becomes today's date.
            QDate d = QDate::fromString(srok, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                d = QDate::fromString(srok, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) {
                bool ok = false;
                d = getDate_ddMMyy(srok, &ok);
                if (!ok)
                    d = QDate::currentDate();
            }
            kegBestBeforeIso = d.toString(QStringLiteral("yyyy-MM-dd"));
            kegBestBefore = d.toString(QStringLiteral("dd.MM.yyyy"));
            kegVolume = text(j.kegObem);
            kegRest = text(j.kegOstatok);
        } else if (op == j.kopKEGADDDOC) {
            kegDocMode = text(j.kadRezhim);
            kegDocCode = text(j.kadKod);
            kegDocText = text(j.kadText);
        } else if (op == j.kopTOVKTN) {
            lnFlagKTN = TabDsr::intFromRec(&curRec, j.egmFlag);
            lnKTN = TabDsr::stringFromRec(&curRec, j.egmText, QString());
        } else if (op == j.kopTESTKTNFR) {
            lnTestKtnFr = TabDsr::intFromRec(&curRec, j.dokNomer);
        }
    }
    // Converted once after the loop, when lnKTN holds the text of the last kopTOVKTN record, or is
    // empty if there was none.
    kegMarkJson = stringToJsonString(lnKTN);
    qDebug() << "JrnCurCh::kegReport:" << kegDate << kegChekType << kegInn << kegKpp << kegCode << kegAdd
             << kegBestBefore << kegVolume << kegRest;
    qDebug() << "JrnCurCh::kegReport doc:" << kegDocMode << kegDocCode << kegDocText;
}

// Reads the stored receipt itself, not a buffer. Bank texts are appended in record order, while
// opl2 and opl4 keep the last record's sum or 0. The result is the number of records in the
// receipt, not of bank texts found.
int JrnCurCh::beznalReport()
{
    Jrn &j = *jrn;
    bankTexts.clear();
    opl2 = opl4 = 0;
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int op = j.getOper(&r);
        if (op == 0)
            continue;
        if (op == j.kopBANKCHEK)
            bankTexts.append(TabDsr::stringFromRec(&r, j.jrnOprFld(op, QStringLiteral("текст")), QString()));
        else if (op == j.kopOPL2)
            opl2 = static_cast<int>(TabDsr::int64FromRec(&r, j.s1Summa));
        else if (op == j.kopOPL4)
            opl4 = static_cast<int>(TabDsr::int64FromRec(&r, j.s1Summa));
    }
    return cnt;
}

// Returns the first record of operation op whose field reads as value, or an empty array if the
// field is unknown or nothing matches. Only the stored side is trimmed: stored " 12 " equals "12",
// but a value passed with outer spaces never matches.
QByteArray JrnCurCh::kopValReport(int op, const QString &field, const QString &value, QByteArray *buf)
{
    BinFldDsr *f = jrn->jrnOprFld(op, field);
    if (!f)
        return QByteArray();
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        if (jrn->getOper(&r) == op && TabDsr::reprFromRec(&r, f, QString()).trimmed() == value)
            return r;
    }
    return QByteArray();
}

QByteArray JrnCurCh::chekToTovRpt(QByteArray *buf)
{
    Jrn &j = *jrn;
    // With a buffer, its own header decides the receipt type. Without one, chekType stays as
    // earlier calls left it.
    if (buf) {
        QByteArray head = recAt(0, buf);
        trChekNach(&head);
    }
    if (chekType != 2 && chekType != 3)
        return QByteArray();
    const bool prod = chekType == 2;
    QByteArray out;
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        if (!isTovLine(r))
            continue;
        // getSumSKDBONTOV takes no line number, so the line must be examined just before its bonus
        // sum is asked for.
        examineLine(i, buf);
        out += j.tovToTovRpt(r, getSumSKDBONTOV(), prod);
    }
    return out;
}

// Merges the goods line next into cur and returns the result. Each argument is a goods record
// followed by its sub-records; only the first record of next is added in, apart from the bonus
// sum. If either first record is empty, cur comes back unchanged.
QByteArray JrnCurCh::sumCheks(QByteArray cur, QByteArray next)
{
    Jrn &j = *jrn;
    sumChekCur = cur;
    sumChekNext = next;
    sumChekCntCur = getChekRecCount(&cur);
    sumChekCntNext = getChekRecCount(&next);
    if (flCmprDbg) {
        qDebug() << "JrnCurCh::sumCheks:" << sumChekCntCur << sumChekCntNext;
        dbgPrintChek(&cur, QStringLiteral("curtovchek"));
        dbgPrintChek(&next, QStringLiteral("nexttovchek"));
    }
    QByteArray a = recAt(0, &cur);
    QByteArray b = recAt(0, &next);
    if (a.isEmpty() || b.isEmpty())
        return cur;
    QByteArray goodsA = j.getTovFromRec(a);
    // The price is taken from the current line alone: from the goods record when the directory has
    // a price field, otherwise from the journal's own price field.
    sumChekCena = spravtov && spravtov->cenaFld ? TabDsr::intFromRec(&goodsA, spravtov->cenaFld)
                                                : j.getIntFromJrnTov(a, QStringLiteral("цена"));
    sumChekKolNext = TabDsr::intFromRec(&b, j.tovKolvo);
    sumChekSumNext = static_cast<int>(TabDsr::int64FromRec(&b, j.tovSumma));
    const int kol = TabDsr::intFromRec(&a, j.tovKolvo) + sumChekKolNext;
    // The sum is computed anew from the price and the joint quantity instead of adding the two
    // stored sums, so that price, quantity and sum agree in the merged line.
    const int sum = cenaUMNkolvo(sumChekCena, kol, nullptr, 0);
    TabDsr::int64ToRec(sum, &a, j.tovSumma);
    TabDsr::intToRec(kol, &a, j.tovKolvo);
    // The planned remainder comes from the later line and replaces the one in cur; it is 0 when
    // the directory keeps no remainder.
    const int ost = spravtov && spravtov->ostatokFld ? j.getIntFromJrnTov(b, QStringLiteral("план.остаток")) : 0;
    j.putPlanOstToRec(ost, &a);
    qDebug() << "JrnCurCh::sumCheks sum kol ost:" << sum << kol << ost;
    const int skdB = TabDsr::intFromRec(&b, j.tovSkdTip);
    // The test for 0 keeps a line without a discount out, even if kopSKDTOV were 0. Goods
    // discounts of 50 in cur and 30 in next give 80; with none in cur the result is 30. The
    // percentage is cleared, leaving the amount as the only figure.
    if (skdB != 0 && skdB == j.kopSKDTOV) {
        const int skdA = TabDsr::intFromRec(&a, j.tovSkdTip);
        int d = static_cast<int>(TabDsr::int64FromRec(&b, j.tovSkdSumma));
        if (skdA == j.kopSKDTOV)
            d += static_cast<int>(TabDsr::int64FromRec(&a, j.tovSkdSumma));
        TabDsr::intToRec(j.kopSKDTOV, &a, j.tovSkdTip);
        TabDsr::intToRec(0, &a, j.tovSkdProc);
        TabDsr::int64ToRec(d, &a, j.tovSkdSumma);
    }
    // The edited copy must go back into cur before tovReport reads it. Replacing just recLen bytes
    // leaves the sub-records behind it untouched.
    cur.replace(0, recLen, a);
    tovReport(&cur);
    // Each bonus sum has to be fetched before tovReport runs on the other line. With 20 and 15,
    // addSkdBonOpl gets 35, and its result 0 is logged.
    const int bonCur = getSumSKDBONTOV();
    tovReport(&next);
    const int bonNext = getSumSKDBONTOV();
    if (bonNext >= 1 && bonCur != 0) {
        if (addSkdBonOpl(bonCur + bonNext, &cur) == 0)
            TabLog::logErrT(QStringLiteral("JrnCurCh::sumCheks: %1: no bonus discount record for %2 in the merged line")
                                .arg(name)
                                .arg(bonCur + bonNext));
    } else if (bonNext >= 1 && flCmprDbg)
        qDebug() << "JrnCurCh::sumCheks bons err:" << bonCur << bonNext;
    return cur;
}

// Tests whether a goods field of the record, such as department or group, is in the list. Callers
// first check that the field exists and that the record is a goods line.
bool JrnCurCh::goodsIn(QByteArray &rec, BinFldDsr *goodsFld, const QList<int> &list)
{
    QByteArray goods = jrn->getTovFromRec(rec);
    return list.contains(TabDsr::intFromRec(&goods, goodsFld));
}

// Reads the departments of the additional register from a comma-separated setting. Pieces that are
// not numbers are dropped: "3, 5,x" gives 3 and 5. Without terminal settings the list is empty.
QList<int> JrnCurCh::dopFrOtdels()
{
    QList<int> dopOtd;
    if (nastrterm) {
        for (const QString &s : nastrterm->getDvaFrOpt(QStringLiteral("отделы для доп. ФР"))
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = s.trimmed().toInt(&ok);
            if (ok)
                dopOtd.append(n);
        }
    }
    return dopOtd;
}

// Picks the records for one register: the additional one if dop is true, otherwise the main one.
// The header at index 0 is left out, and operations not named below are dropped. With an empty
// department list, all goods go to the main register.
QByteArray JrnCurCh::filtrOtd(bool dop, QByteArray *buf)
{
    Jrn &j = *jrn;
    QByteArray out;
    BinFldDsr *otdFld = spravtov ? spravtov->otdelFld : nullptr;
    const int cnt = countOf(buf);
    if (!otdFld || cnt < 2)
        return out;
    const QList<int> dopOtd = dopFrOtdels();
    const QList<int> bankOps = {j.kopBANKCHEK, j.kopBANKOTM, j.kopBANKAVR, j.kopSBPCHEK,
                                j.kopRRN,      j.kopRRNAVR,  j.kopRRNOTM};
    const JrnEgais *egais = JrnEgais::current();
    // Without an EGAIS object, register 1, the main one, takes these operations.
    const int kraFr = egais ? egais->frForKra() : 1;
    for (int i = 1; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int op = j.getOper(&r);
        if (op == 0)
            continue;
        if (isTovLine(r)) {
            const int sub = getSubkopCnt(i, buf);
            if (goodsIn(r, otdFld, dopOtd) == dop) {
                for (int k = 0; k <= sub; ++k)
                    out += recAt(i + k, buf);
            }
            // Sub-records travel with their goods line and must not be judged by themselves. For a
            // line at index 4 with two of them, 4 to 6 are copied or skipped together, and the
            // loop goes on at 7.
            i += sub;
        } else if (!dop && bankOps.contains(op)) {
            // Bank records go to the main register's part only.
            out += r;
        } else if (JrnEgais::kopForKra(op) && (kraFr == 1) != dop) {
            // The comparison is true when the register matches the part being built: 1 with dop
            // false, any other number with dop true.
            out += r;
        }
    }
    return out;
}

// Keeps goods lines whose field equals value, with their sub-records, plus the document number
// records. The header is skipped, and an unknown field gives an empty result.
QByteArray JrnCurCh::filtrBy(BinFldDsr *goodsFld, int value, QByteArray *buf)
{
    Jrn &j = *jrn;
    QByteArray out;
    if (!goodsFld)
        return out;
    const int cnt = countOf(buf);
    for (int i = 1; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int op = j.getOper(&r);
        if (op == 0)
            continue;
        if (isTovLine(r)) {
            const int sub = getSubkopCnt(i, buf);
            if (goodsIn(r, goodsFld, QList<int>{value})) {
                for (int k = 0; k <= sub; ++k)
                    out += recAt(i + k, buf);
            }
            i += sub;
        } else if (op == j.kopDOKNOM) {
            out += r;
        }
    }
    return out;
}

// Chosen by argument type: an int selects a single department here, while a bool calls the split
// between registers.
QByteArray JrnCurCh::filtrOtd(int otd, QByteArray *buf)
{
    qDebug() << "JrnCurCh::filtrOtd:" << otd;
    return filtrBy(spravtov ? spravtov->otdelFld : nullptr, otd, buf);
}

QByteArray JrnCurCh::filtrGrp(int grp, QByteArray *buf)
{
    return filtrBy(spravtov ? spravtov->grpFld : nullptr, grp, buf);
}

// Counts goods lines whose department is in the list and those outside it. Both counters are
// zeroed first, so an empty receipt gives 0 and 0.
void JrnCurCh::testOtd(QList<int> *list, int *nOut, int *nIn, QByteArray *buf)
{
    *nOut = *nIn = 0;
    const int cnt = countOf(buf);
    if (cnt == 0)
        return;
    BinFldDsr *otdFld = spravtov ? spravtov->otdelFld : nullptr;
    // With nothing to compare against, the total number of records goes to nOut and nIn stays 0.
    if (!otdFld || !list || list->isEmpty()) {
        *nOut = cnt;
        return;
    }
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        if (!isTovLine(r))
            continue;
        if (goodsIn(r, otdFld, *list))
            ++*nIn;
        else
            ++*nOut;
    }
}

// True if record n is a goods line of a listed department. An index out of range gives false
// before any record is read.
bool JrnCurCh::getFrForTovRec(int n, QList<int> *list, QByteArray *buf)
{
    BinFldDsr *otdFld = spravtov ? spravtov->otdelFld : nullptr;
    if (!otdFld || !list || list->isEmpty() || n < 0 || n >= countOf(buf))
        return false;
    QByteArray r = recAt(n, buf);
    return isTovLine(r) && goodsIn(r, otdFld, *list);
}

bool JrnCurCh::isDopPrn(int n)
{
    const int kop = jrn->getKop(QStringLiteral("DOPPRNPRINT"));
    // A code of 0 would match the records that have no operation, so the search stops here.
    if (kop == 0)
        return false;
    // Every copy printed is recorded: any of them may name the printer.
    BinFldDsr *fld = jrn->jrnOprFld(kop, QStringLiteral("номер"));
    for (int i = 0; i < getRecCount(); ++i) {
        QByteArray r = getRec(i);
        if (jrn->getOper(&r) == kop && TabDsr::intFromRec(&r, fld) == n)
            return true;
    }
    return false;
}

// Every record becomes one line ending in CR LF, the last one included.
QString JrnCurCh::chekToString(QByteArray *buf)
{
    QString out;
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        out += jrn->recToReadable(r, QStringLiteral(";")) + QStringLiteral("\r\n");
    }
    return out;
}

void JrnCurCh::dbgChekToTxtFile(const QString &path, QByteArray *buf)
{
    static_cast<void>(strToFile(path, chekToString(buf), 3)); // a debug copy of the receipt
}

void JrnCurCh::dbgPrintChek(QByteArray *buf, const QString &caption)
{
    // Any nonzero width sends the whole print to the shortened form, so callers need not choose.
    if (dbgShortWidth != 0) {
        dbgPrintChekShort(dbgShortWidth, buf, caption);
        return;
    }
    const int cnt = countOf(buf);
    qDebug() << "JrnCurCh::dbgPrintChek:" << name << caption << cnt;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        qDebug() << i << jrn->recToReadable(r, QStringLiteral(";"));
    }
}

void JrnCurCh::dbgPrintChekShort(int width, QByteArray *buf, const QString &caption)
{
    const int cnt = countOf(buf);
    qDebug() << "JrnCurCh::dbgPrintChekShort:" << name << caption << cnt << width;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        // With a width of 40, a line of 100 characters is cut to its first 40; a shorter line is
        // printed whole.
        qDebug() << i << jrn->recToReadable(r, QStringLiteral(";")).left(width);
    }
}

// Prints opl2 and opl4 as they stand; beznalReport has to run first for them to reflect the
// present receipt.
void JrnCurCh::dbgPrintOpl(const QString &caption)
{
    qDebug() << caption << " dbgPrintOpl opl2 opl4:" << opl2 << opl4;
}
