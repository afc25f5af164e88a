// Receipts on the Shtrih register: the open receipt is walked record by
// record and sent as the register's commands (open, one operation per goods
// line with its fiscal tags, texts, subtotal, closing with the payments),
// in the form the register's fiscal data format version asks for; and the
// non-fiscal documents, copies, QR code, EGAIS slip and cash drawer.

#include "devices/shtrih/FrShtrih.h"
#include "devices/shtrih/ShtrihPrn.h"

#include "common/CodePages.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "directories/KtnMarks.h"
#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "fiscal/AgtPrd.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

QString recText(QByteArray &rec, int kop)
{
    return TabDsr::stringFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("текст")), QString());
}


} // namespace

// The numbers of the opening command differ from those of the goods line: type 4 opens as 1, while
// its line in regTovarFfd carries 4 - 1 = 3. An unknown type opens as 0, like type 2.
int FrShtrih::docType(int chekType)
{
    switch (chekType) {
    case 3: return 2;
    case 4: return 1;
    case 5: return 3;
    default: return 0;
    }
}

// Entry 0 of the table is never reached: a number outside 1 to 12 gives 8, the same byte as number
// 4. Number 7 gives 129.
int FrShtrih::taxByte(int nom)
{
    static const int bytes[] = {8, 1, 2, 4, 8, 16, 32, 129, 130, 132, 136, 1, 16};
    return nom >= 1 && nom <= 12 ? bytes[nom] : 8;
}

// Converts a quantity from units of 1/kolvoScale() to the given number of decimals, rounding
// halves away from zero. With scale 1000 and 6 places 1500 becomes 1500000; with scale 10000 and 3
// places 12345 becomes 1235 and -12345 becomes -1235. The widening to qint64 comes before the
// multiplication, which could overflow an int. A scale of zero or less is not divided by.
qint64 FrShtrih::regKolvo(int kolvo, int places)
{
    const qint64 scale = kolvoScale();
    const qint64 v = qint64(kolvo) * pwr10(places);
    if (scale <= 0)
        return v;
    return (v + (v < 0 ? -(scale / 2) : scale / 2)) / scale;
}

int FrShtrih::otdel10(QByteArray *rec) const
{
    const int otd = jrn && jrn->jtOtdel ? TabDsr::intFromRec(rec, jrn->jtOtdel) : 0;
    return otd >= 1 && otd <= 16 ? otd : 1;
}

// ---- the receipt ----

int FrShtrih::openChek(int type, int)
{
    // The state is read first, so a register that reports an error is not asked to open. Without
    // flFN there is no opening command, and 0 means only that the state gave no error.
    const FrTypeStat st = stat(QString());
    if (st.rc != 0)
        return st.rc;
    if (!flFN)
        return 0;
    cmdprlToBuf(char(0x8D));
    cmdIntToBuf(docType(type), 1);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    // The code of execCmd and the register's own error byte are checked apart: a delivered answer
    // can still carry a refusal in byte 1.
    const int err = cmdIntFromAns(1, 1);
    if (dbgCmd)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::openChek cmdans 1:") << err
                           << QString::number(err, 16) << ansBuf.toHex();
    return err == 0 ? waitEndPech() : err;
}

int FrShtrih::openNfcChek(int type)
{
    const FrTypeStat st = stat(QString());
    if (st.rc != 0)
        return st.rc;
    const QString title = type == 7   ? QStringLiteral("Внесение")
                          : type == 8 ? QStringLiteral("Выплата")
                          : type == 9 ? QStringLiteral("Декларация")
                                      : QStringLiteral("Нефискальный");
    return docHead(title, 1);
}

int FrShtrih::enOpenChek()
{
    return 0;
}

int FrShtrih::testChek(JrnCurCh *)
{
    return 0;
}

// Sends as many 5-byte sums as payments says: three from the receipt and zeros for the rest, so 4
// adds one zero and 16 adds thirteen. Kinds 2 and 4 share the second sum. With no current receipt
// all sums are zero. Once the command has succeeded the receipt is closed in the register, and
// nothing after it changes the result.
int FrShtrih::closeCmd(char cmd, int payments)
{
    JrnCurCh *c = curChek;
    cmdprlToBuf(cmd);
    cmdInt64ToBuf(c ? c->poluch : 0, 5);
    cmdInt64ToBuf(c ? c->opl2 + c->opl4 : 0, 5);
    // Payment kind 3 is the register's payment 3, never cash and never lost.
    cmdInt64ToBuf(c ? c->opl3 : 0, 5);
    for (int i = 3; i < payments; ++i)
        cmdInt64ToBuf(0, 5);
    cmdBuf.append(QByteArray(6, '\0'));
    cmdBuf.append(QByteArray(40, '\0'));
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    sdacha = int(cmdInt64FromAns(3, 5));
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::closeChek:") << sdacha;
    closeWait();
    return 0;
}

int FrShtrih::closeChek()
{
    return closeCmd(char(0x85), 4);
}

int FrShtrih::closeChekFN()
{
    return closeCmd(char(0x8E), 16);
}

// The six lines of a single dot move the document up before the cut. cutMode 1 asks for a full
// cut, another positive value for one that is not full, zero or less for none.
int FrShtrih::closeNfcChek()
{
    for (int i = 0; i < 6; ++i)
        if (const int rc = printLine(QStringLiteral("."), 1))
            return rc;
    if (cutMode > 0)
        return otrezka(cutMode == 1);
    return 0;
}

int FrShtrih::closeAnyDoc()
{
    return closeNfcChek();
}

QPair<int, int> FrShtrih::poditog(JrnCurCh *chek)
{
    return qMakePair(0, chek ? chek->itog : 0);
}

QPair<int, long long> FrShtrih::poditogFN()
{
    cmdprlToBuf(char(0x89));
    int rc = execCmd(cmdTmt, false, false);
    // The subtotal's 5 bytes whole: a cut one would cap the payments.
    if (rc == 0 && ansBuf.size() < 8)
        rc = 284;
    const long long s = rc == 0 ? cmdInt64FromAns(3, 5) : 0;
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::poditogFN:") << rc << s;
    return qMakePair(rc, s);
}

// Sets curChek for the goods lines and the closing, which read it rather than take the receipt as
// an argument. With flFN the receipt goes to itogFN; otherwise it is printed by template if the
// setting allows it. The result is 256 if the setting does not, and 505 without a template object.
FrTypeItogRez FrShtrih::itog(JrnCurCh *chek)
{
    FrTypeItogRez r;
    curChek = chek;
    if (fmtChk)
        fmtChk->setCurChek(chek);
    if (flFN)
        return itogFN(chek);
    if (nastrterm && nastrterm->regChekaItogom()) {
        const int rc = fmtChk ? fmtChk->printTovItogom() : 505;
        if (rc != 0) {
            qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itog rc<>0") << rc;
            r.rc = rc;
            return r;
        }
        lastDokType = chek ? chek->chekType : 0;
        lastDokNom = docNom;
        r.dokNom = lastDokNom;
        r.sdacha = sdacha;
        return r;
    }
    r.rc = 256;
    return r;
}

// Wraps itogFNProc so that its many early returns all pass the reset of the print switch. A failed
// reset is logged and leaves the receipt's code alone.
FrTypeItogRez FrShtrih::itogFN(JrnCurCh *chek)
{
    const FrTypeItogRez r = itogFNProc(chek);
    // The receipt stands as the register answered; the print switch is
    // written again before the next receipt that is not to be printed.
    const int rcPrn = putTable(17, 1, 7, QByteArray(1, '\0'));
    if (rcPrn != 0)
        SysLog::logErrTP(dispName, QStringLiteral("Переключатель печати чека не сброшен: %1").arg(getErrText(rcPrn)));
    return r;
}

// Checks, opens, walks the records and closes. The first walk registers the goods and prints what
// belongs before the subtotal; later walks print what comes after it. A code handed to fail()
// returns before the closing command, so an incomplete receipt is not closed.
FrTypeItogRez FrShtrih::itogFNProc(JrnCurCh *chek)
{
    FrTypeItogRez rez;
    auto fail = [&rez](int rc) {
        rez.rc = rc;
        return rez;
    };
    if (!chek || !jrn)
        return fail(257);
    // A cash rounding the receipt holds goes to the register in the one byte
    // of the closing of formats 1.05 and 1.2; the closing of 1.0 and 1.1 has
    // none. One the register cannot hold (a rounding to ten roubles beyond
    // that byte) is refused before the receipt is opened, never left to
    // count the lines' sum as cash.
    const int given = chek->psrKind == 6 ? 0 : chek->okrDoRubM;
    if (given != 0 && (!(ffdVersion == 2 || ffdVersion == 4) || given < 0 || given > kMaxOkr))
        return fail(ErrOkr);
    // The marks are tested while nothing is open, so a refused one leaves no receipt to cancel.
    if (testOptKtn(QStringLiteral("проверка марок перед открытием чека")) == QLatin1String("+")) {
        const int rc = testMrks();
        if (rc != 0)
            return fail(rc);
    }
    const int kind = chek->chekType;
    if ((kind == 2 || kind == 4) && chek->printChek == 0) {
        const int rc = putTable(17, 1, 7, QByteArray(1, '\1'));
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogFN chekprint rc:") << chek->printChek << rc;
    }
    int rc = openChek(kind, chek->oplType);
    if (rc != 0)
        return fail(rc);
    if (chek->dokNom > 0) {
        const QString title = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                                        : QString();
        if ((rc = printBold(QStringLiteral("%1 №%2").arg(title).arg(chek->dokNom), 1)) != 0)
            return fail(rc);
    }
    // The buyer's tax number (1228) and name (1227) are tags of the whole receipt, so they are
    // sent once, after the opening and before the goods.
    if (!chek->innPok.isEmpty() && (rc = regTextTag(1228, chek->innPok)) != 0)
        return fail(rc);
    if (!chek->nazvPok.isEmpty() && (rc = regTextTag(1227, chek->nazvPok.left(256))) != 0)
        return fail(rc);
    if (dbgOper)
        chek->dbgPrintChek(nullptr, logPrefix + QStringLiteral("FrShtrih::itogFN"));

    QString adrPok;
    bool trailing = false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray rec = chek->getRec(i);
        const int kop = jrn->getOper(&rec);
        rc = 0;
        if (kop == jrn->kopTOV) {
            // The getters called next take no line number, here and in the regTovar methods, so
            // the line must be examined first.
            chek->examineLine(i);
            const bool marked = chek->getFlagKTN() != 0;
            const QString mark = marked ? chek->getKTN() : QString();
            int markRc = 0;
            // Versions 2 and 3 are sent in the 1.05 form and 4 in the 1.2 form; other versions
            // take the older line, with regSkdNbk when the line holds both a discount type and a
            // sum. markRc is only logged here: a refused mark does not stop the receipt.
            if (ffdVersion == 2 || ffdVersion == 3) {
                rc = regTovarFfd105(i, chek->getFlagKRA(), chek->getFlagKTN(), mark, &markRc);
            } else if (ffdVersion == 4) {
                rc = regTovarFfd12(i, chek->getFlagKRA(), chek->getFlagKTN(), mark, &markRc);
            } else {
                const bool skd = TabDsr::intFromRec(&rec, jrn->tovSkdTip) != 0
                                 && TabDsr::int64FromRec(&rec, jrn->tovSkdSumma) != 0;
                rc = skd ? regSkdNbk(i) : regTovarFfd10(i, kind);
            }
            if (dbgItem)
                qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogFN tovar rc:") << rc << markRc;
            if (rc == 0 && fmtChk)
                rc = fmtChk->printDopTov(chek->getRec(i), i);
        } else if (kop == jrn->kopTOVTEXT || kop == jrn->kopSKDTOVTEXT) {
            rc = printLine(recText(rec, kop), 1);
        } else if (kop == jrn->kopPDCPOS) {
            rc = fmtChk ? fmtChk->printDusText(rec) : 0;
        } else if (kop == jrn->kopDK) {
            const QString t = jrn->textForKartaDk(rec);
            if (!t.isEmpty())
                rc = printLine(t, 1);
        } else if (kop == jrn->kopSUBCHEK) {
            rc = fmtChk ? fmtChk->printSubChek(rec) : 0;
        } else if (kop == jrn->kopADRPOK) {
            // The address is registered as tag 1008 at once and printed after the loop; of several
            // such records the last is printed. Code 51 is turned into 296.
            const QString adr = recText(rec, kop);
            rc = regTextTag(1008, adr);
            if (rc == 51)
                rc = 296;
            if (rc == 0)
                adrPok = adr;
        } else if (kop == jrn->kopBANKCHEK) {
            // printed after the subtotal
        } else if ((kop != 0 && kop != jrn->kopDK && jrn->kartaKops.contains(kop)) || kop == jrn->kopCHEKTEXT
                   || kop == jrn->kopTEXTM || kop == jrn->kopSKDPI || kop == jrn->kopPDCCHK
                   || kop == jrn->kopPROMOKOD) {
            // These records are only noted here; they are printed after the subtotal.
            trailing = true;
        }
        if (rc != 0)
            return fail(rc);
    }
    if (!adrPok.isEmpty()) {
        if ((rc = printLine(QStringLiteral("АДРЕС/ТЕЛ. ПОКУПАТЕЛЯ:"), 1)) != 0
            || (rc = printLine(adrPok, 2)) != 0)
            return fail(rc);
    }

    const QPair<int, long long> pi = poditogFN();
    if (pi.first != 0)
        return fail(pi.first);
    podytogFr = pi.second;
    // The lines' sum is the total before the receipt's cash rounding.
    const long long lines = qint64(chek->itog) + chek->okrDoRubM;
    // The receipt's sum is taken before its rounding: itog 10000 with okrDoRubM 37 expects 10037
    // from the register. A difference is logged and kept in podytogRazn, and the closing still
    // takes place.
    if (podytogFr != lines) {
        podytogRazn = podytogFr - lines;
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogFN pi err:") << podytogFr - lines
                           << podytogFr << chek->itogFr << chek->itog << podytogRazn;
    }

    if (trailing) {
        if (chek->dkKind == 1 && chek->dkPos >= 0)
            if ((rc = printLine(QStringLiteral("%1 %2").arg(chek->dkText,
                                                            TabDsr::int64ToStr(chek->dkDop1, BinFldDsr::SUMMA, QString())),
                                1)) != 0)
                return fail(rc);
        for (int i = 0; i < chek->getRecCount(); ++i) {
            QByteArray rec = chek->getRec(i);
            const QString t = jrn->textForKartaRest(rec);
            if (!t.isEmpty() && (rc = printLine(t, 1)) != 0)
                return fail(rc);
        }
        const int dkTextTip = jrn->getTextmTip(QStringLiteral("DKTEXT"));
        for (int i = 0; i < chek->getRecCount(); ++i) {
            QByteArray rec = chek->getRec(i);
            const int kop = jrn->getOper(&rec);
            rc = 0;
            if (kop == jrn->kopCHEKTEXT) {
                rc = printLine(recText(rec, kop), 1);
            } else if (kop == jrn->kopTEXTM) {
                if (TabDsr::intFromRec(&rec, jrn->txtmTip) != dkTextTip)
                    rc = printLine(TabDsr::stringFromRec(&rec, jrn->txtmText, QString()), 1);
            } else if (kop == jrn->kopSKDPI) {
                rc = fmtChk ? fmtChk->printDopSkdPI(rec) : 0;
            } else if (kop == jrn->kopPDCCHK) {
                rc = fmtChk ? fmtChk->printDusText(rec) : 0;
            } else if (kop == jrn->kopPROMOKOD) {
                // A promo code that does not print does not stop the receipt;
                // the log says it is missing.
                const QString code = recText(rec, kop);
                if (printLine(QStringLiteral("ПРОМОКОД %1").arg(code), 1) != 0 || printQRcode(code) != 0)
                    SysLog::logErrTP(dispName, QStringLiteral("Промокод %1 не напечатан").arg(code));
            }
            if (rc != 0)
                return fail(rc);
        }
    }

    bool bankInChek = false;
    if (nastrterm) {
        int cnt = 0;
        bool podtv = false, nefisk = false;
        nastrterm->getKreKrtOpt(2, kind, &cnt, &podtv, &nefisk, &bankInChek);
    }
    if (bankInChek) {
        for (int i = 0; i < chek->getRecCount(); ++i) {
            QByteArray rec = chek->getRec(i);
            if (jrn->getOper(&rec) == jrn->kopBANKCHEK && (rc = printLine(recText(rec, jrn->kopBANKCHEK), 1)) != 0)
                return fail(rc);
        }
    }
    // Payment 4 is named in print because the closing adds it to payment 2, so the register's sums
    // do not show it apart.
    if (chek->opl4 > 0 && (rc = printLine(oplNames[3], 1)) != 0)
        return fail(rc);

    // Cleared first, so that a failed closing does not report the change of the receipt before.
    sdacha = 0;
    rc = ffdVersion == 2 || ffdVersion == 4 ? closeChekFfd105() : closeChekFN();
    lastDokNom = frStat.lastChek;
    lastDokType = kind;
    rez.rc = rc;
    rez.dokNom = lastDokNom;
    rez.sdacha = sdacha;
    if (dbgCmd) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogFN lastchek:") << lastDokNom;
        const int r = rptNomDokTlv(lastDokNom);
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogFN lastchek rc:") << r;
    }
    return rez;
}

// ---- goods lines ----

int FrShtrih::regTovarFfd10(int line, int type)
{
    // The type selects the command itself: 2 to 5 give 0x80, 0x82, 0x81 and 0x83. The price is the
    // journal's own, since a line with a discount goes to regSkdNbk.
    QByteArray rec = curChek->getRec(line);
    static const char codes[] = {0, 0, char(0x80), char(0x82), char(0x81), char(0x83)};
    cmdprlToBuf(type >= 2 && type <= 5 ? codes[type] : 0);
    cmdInt64ToBuf(regKolvo(TabDsr::intFromRec(&rec, jrn->tovKolvo), 3), 5);
    cmdInt64ToBuf(jrn->jtCena ? TabDsr::int64FromRec(&rec, jrn->jtCena) : 0, 5);
    cmdIntToBuf(otdel10(&rec), 1);
    cmdIntToBuf(nalogi ? nalogi->getTovNalog(frIndex, &rec, dbgItem) : 0, 1);
    cmdIntToBuf(0, 3);
    const QString name = getTovNazv(rec);
    const int n = name.size() < 40 ? 40 : qMin(name.size(), nameLimit);
    cmdByteArrayToBuf(fromUnicode(1, name), n);
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::regSkdNbk(int line)
{
    QByteArray rec = curChek->getRec(line);
    cmd2prlToBuf(0x0D);
    cmdIntToBuf(curChek->chekType - 1, 1);
    cmdInt64ToBuf(regKolvo(TabDsr::intFromRec(&rec, jrn->tovKolvo), 3), 5);
    cmdInt64ToBuf(jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0), 5);
    cmdInt64ToBuf(0, 5);
    cmdInt64ToBuf(0, 5);
    cmdIntToBuf(otdel10(&rec), 1);
    int val = jrn->jtNalog ? jrn->getNalog(&rec) : (nalogi ? nalogi->getSprTovValDflt(frIndex) : 0);
    int tax = 0;
    if (nalogi) {
        // The value the option names for goods without VAT is sent as 0. If the option is not a
        // number, ok is false and the value goes through nomToBit.
        bool ok = false;
        const int noVat = nalogi->getOption(frIndex, QStringLiteral("значение поля 'налог' для 'НДС не облагается'")).toInt(&ok);
        tax = ok && val == noVat ? 0 : nalogi->nomToBit(val);
    }
    cmdIntToBuf(tax, 1);
    long long shk = 0;
    // The code field is used only when the journal has no barcode field, not when the barcode is
    // empty. A text that is not a number gives 0.
    if (jrn->jtBarcode)
        shk = TabDsr::stringFromRec(&rec, jrn->jtBarcode, QString()).trimmed().toLongLong();
    else if (jrn->jtKod)
        shk = TabDsr::stringFromRec(&rec, jrn->jtKod, QString()).trimmed().toLongLong();
    cmdInt64ToBuf(shk, 5);
    cmdBuf.append(fromUnicode(1, getTovNazv(rec)));
    cmdBuf.append('\0');
    const int sub = curChek->findSubkop(line, jrn->kopSKDTOVTEXT);
    if (sub >= 0) {
        QByteArray t = curChek->getRec(sub);
        cmdBuf.append(fromUnicode(1, recText(t, jrn->kopSKDTOVTEXT)));
    }
    cmdBuf.append('\0');
    // The frame is brought to 254 bytes: the whole buffer is cut, emptied and written back as one
    // field of that length. Without the clear the frame would follow itself.
    const QByteArray data = cmdBuf.left(254);
    cmdBuf.clear();
    cmdByteArrayToBuf(data, 254);
    return execCmd(cmdTmt, false, false);
}

// Once the line is registered the result is 0 whatever happens to the mark: a failed tag 1162 goes
// to insDoprc and markRc, not to the return code, which would stop the receipt. No tag is sent
// when markaToTLV1162 cannot build one.
int FrShtrih::regTovarFfd105(int line, bool excise, int marked, const QString &mark, int *markRc)
{
    int rc = regTovarFfd(line, 1, excise, marked, mark, markRc);
    if (rc != 0)
        return rc;
    QByteArray tlv;
    KtnMarks *marks = KtnMarks::current();
    if (marked && marks && marks->markaToTLV1162(mark, &tlv)) {
        rc = regTLVoper(tlv);
        insDoprc(line, rc, QStringLiteral("1.05 1162"), QString());
        if (markRc)
            *markRc = rc;
    }
    return 0;
}

// The mark is attached by mrkToTov, so the line must already be registered. As in the 1.05 form,
// only a failure of the line itself is returned.
int FrShtrih::regTovarFfd12(int line, bool excise, int marked, const QString &mark, int *markRc)
{
    int rc = regTovarFfd(line, 2, excise, marked, mark, markRc);
    if (rc != 0 || !marked || mark.isEmpty())
        return rc;
    rc = mrkToTov(line, mark);
    if (rc != 0)
        static_cast<void>(frTovKtnErr(curChek, line, rc, getErrText(rc), // the line is in the register already; a record not taken is in the error log and markRc carries the refusal
                                      logPrefix + QStringLiteral("FrShtrih::regTovarFfd12 1.2 MRKTOTOV")));
    if (markRc)
        *markRc = rc;
    return 0;
}

// Sends the line and then the tags that hang on it; version is 1 for the 1.05 and 1.1 forms and 2
// for 1.2. Goods with ppr 0 are refused with 289 before anything is sent. Once the line is in the
// register, failures of the tags are recorded or logged but not returned.
int FrShtrih::regTovarFfd(int line, int version, bool excise, int marked, const QString &, int *markRc)
{
    QByteArray rec = curChek->getRec(line);
    QByteArray tov = jrn->getTovFromRec(rec);
    int ppr = spravtov ? spravtov->getPPR(&tov) : 0;
    if (ppr == 0)
        return 289;
    KtnMarks *marks = KtnMarks::current();
    // Only the value 1 is refined. In form 1, excise goods and marked goods whose kind equals
    // getFlTbk() become 2; in form 2 KtnMarks decides.
    if (ppr == 1) {
        if (version == 1) {
            int k = 0, sub = 0;
            if (excise || (marked && marks && marks->ifTovKTN(&tov, &k, &sub) && sub == marks->getFlTbk()))
                ppr = 2;
        } else if (marks) {
            ppr = marks->getPPR(&tov, excise);
        }
    }
    // This comes after the refinement, because psrKind 11 overrides whatever value was found.
    if (curChek->psrKind == 11)
        ppr = 10;
    cmd2prlToBuf(0x46);
    cmdIntToBuf(curChek->chekType - 1, 1);
    cmdInt64ToBuf(regKolvo(TabDsr::intFromRec(&rec, jrn->tovKolvo), 6), 6);
    cmdInt64ToBuf(jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0), 5);
    // The line's exact amount: the register does not recompute it from the
    // rounded unit price, so the lines add up to the receipt's total.
    cmdInt64ToBuf(jrn->novSumma(&rec, curChek->getSumSKDBONTOV()), 5);
    cmdBuf.append(QByteArray(5, char(0xFF)));
    cmdIntToBuf(taxByte(nalogi ? nalogi->getTovNalog(frIndex, &rec, dbgItem) : 0), 1);
    cmdIntToBuf(jrn->jtOtdel ? TabDsr::intFromRec(&rec, jrn->jtOtdel) : 0, 1);
    cmdIntToBuf(curChek->psrKind == 11 ? 1 : 4, 1);
    cmdIntToBuf(ppr, 1);
    cmdBuf.append(fromUnicode(1, getTovNazv(rec).left(128)));
    int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    if (version == 2) {
        // Tag 2108 goes with each line of this form. Its code, 0 included, is put into markRc,
        // which regTovarFfd12 overwrites once it sends a mark.
        rc = regTLVoper(formTLV_byte(2108, spravtov ? spravtov->tag2108FromRecord(tov) : 0));
        insDoprc(line, rc, QStringLiteral("1.2 2108"), QString());
        if (markRc)
            *markRc = rc;
        const QString t1265 = curChek->getKTN1265();
        // The four tags are sent only when the line has a value for 1265; the other three are
        // constants. Their failures are logged and do not reach markRc.
        if (marks && marks->getTag1260() && !t1265.isEmpty()) {
            const int tags[] = {1262, 1263, 1264, 1265};
            const QString vals[] = {QStringLiteral("030"), QStringLiteral("21.11.2023"), QStringLiteral("1944"), t1265};
            for (int i = 0; i < 4; ++i) {
                const int r = regTLVoper(formTLV_ASCII(tags[i], vals[i]));
                qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::regTovarFfd %1:").arg(tags[i]) << r;
            }
        }
    }
    rc = agtRekv(version);
    insDoprc(line, rc, QStringLiteral("AGTREKV"), QString());
    if (rc != 0 && markRc)
        *markRc = rc;
    return 0;
}

// version is 1 for both 1.05 and 1.1, so 1.1 is told apart by ffdVersion 3. In 1.1 and 1.2 the
// supplier's data go as tags 1224 and 1226; in 1.05 they are printed as text lines. The first
// failure stops the rest.
int FrShtrih::agtRekv(int version)
{
    if (!curChek->getFlagAGT() || !pagtprd)
        return 0;
    const QString name = curChek->getAGTNAIM();
    QByteArray agt = curChek->getAGTREKV();
    // A tag the agent data give no value for is not sent.
    auto send = [this](const QByteArray &tlv) { return tlv.isEmpty() ? 0 : regTLVoper(tlv); };
    int rc = send(pagtprd->tlv1222(name, &agt));
    if (rc != 0)
        return rc;
    if (version == 2 || ffdVersion == 3) {
        if ((rc = send(pagtprd->tlv1224(name, &agt))) != 0)
            return rc;
        return send(pagtprd->tlv1226(name, &agt, true));
    }
    for (const QString &l : pagtprd->sl1224(name, &agt, cpl))
        if ((rc = printLine(l, 1)) != 0)
            return rc;
    return printLine(pagtprd->s1226(name, &agt, cpl), 1);
}

// ---- tags ----

int FrShtrih::regTextTag(int tag, const QString &text)
{
    // Writes a tag as number, length and text. The length is that of the encoded and cut bytes,
    // not of the text given. cmdBuf.size() already includes the tag when the cut is computed, and
    // 2 bytes are kept for the length.
    cmd2prlToBuf(0x0C);
    cmdIntToBuf(tag, 2);
    // The text is cut to what one frame carries after the tag and its length.
    const QByteArray b = fromUnicode(1, text).left(maxCmdLen - cmdBuf.size() - 2);
    cmdIntToBuf(b.size(), 2);
    cmdBuf.append(b);
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::regTLV(const QByteArray &tlv)
{
    cmd2prlToBuf(0x0C);
    cmdBuf.append(tlv);
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::regTLVoper(const QByteArray &tlv)
{
    // The tag is tied to the operation sent last, so it must follow its goods line and come before
    // the next one.
    cmd2prlToBuf(0x4D);
    cmdBuf.append(tlv);
    return execCmd(cmdTmt, false, false);
}

// ---- closing ----

FrShtrih::Opl105 FrShtrih::opl105(JrnCurCh *c, long long s) const
{
    // Splits the register's sum s into payments. With s 10000, cash taken 5000 and change 1000, n
    // is 4000 and elec 6000, while cash stays 5000, so the register itself arrives at the change
    // of 1000. The electronic part is derived from s, not from the receipt's payments, so that the
    // parts fit what the register counted. Credit (psrKind 6) takes the whole sum without
    // rounding.
    Opl105 o;
    const long long t = c->poluch;
    const long long n = c->poluch - c->sdacha;
    // Kind 3 is an electronic payment too.
    const long long b = c->opl2 + c->opl3 + c->opl4;
    // The cash rounding the receipt holds already (its NALOKRRM record, the
    // rounded total taken): the register is paid the rounded total and
    // registers the rounding, never the lines' sum.
    const int given = c->psrKind == 6 ? 0 : c->okrDoRubM;
    o.pred = c->predopl;
    if (c->psrKind == 6) {
        o.credit = s;
    } else if (b != 0) {
        o.elec = s - given - n - o.pred;
        o.cash = qMax(t, n);
        o.okr = given;
    } else if (given > 0) {
        // A sum of 10037 with 37 already rounded off and 10000 taken gives cash 10000 and okr 37.
        o.cash = qMax(s - given - o.pred, t);
        o.okr = given;
    } else {
        o.cash = qMax(s - o.pred, t);
        if (o.pred == 0) {
            // No rounding is held yet, so it is worked out here, but not beside an advance. If
            // itogOkrNal makes 10000 of 10037, okr is 37; cash becomes 10000 only when no change
            // was given, otherwise it stays as set above.
            const long long r = nastrterm ? nastrterm->itogOkrNal(int(s)) : s;
            o.okr = r != s ? int(s - r) : 0;
            if (t == n)
                o.cash = r;
        }
    }
    if (o.elec > s) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::closeChekFfd105 !sumbnfr:") << o.elec << s;
        o.elec = s;
    }
    return o;
}

// The subtotal is asked for again, and the payments are split by this answer. Refusals 290 and 291
// come before the closing command, so the receipt is still open then.
int FrShtrih::closeChekFfd105()
{
    const QPair<int, long long> pi = poditogFN();
    if (pi.first != 0)
        return pi.first;
    const long long s = pi.second;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::closeChekFfd105 pifr:") << s;
    int sno = 0;
    int nom = 0;
    // With a single tax system in the register its mask is the value to send. Otherwise the
    // receipt decides: its number n, counted from 0, becomes a bit through nomToBit(n + 1), which
    // must be among taxSystems.
    if (nalogi && nalogi->ifOdnaSystNalogObl(taxSystems, &nom)) {
        sno = taxSystems;
    } else {
        int n = -1;
        if (!curChek->getSystNalogObl(frIndex, &n) || n < 0)
            return 290;
        sno = nalogi ? nalogi->nomToBit(n + 1) : 0;
        if (!(sno & taxSystems))
            return 291;
    }
    const Opl105 o = opl105(curChek, s);
    cmd2prlToBuf(0x45);
    cmdInt64ToBuf(o.cash, 5);
    cmdInt64ToBuf(o.elec, 5);
    // Sixteen sums of 5 bytes are sent: cash, electronic, eleven zeros, advance, credit and a last
    // zero. The register reads them by position, so none may be left out.
    for (int i = 3; i <= 13; ++i)
        cmdInt64ToBuf(0, 5);
    cmdInt64ToBuf(o.pred, 5);
    cmdInt64ToBuf(o.credit, 5);
    cmdInt64ToBuf(0, 5);
    cmdIntToBuf(o.okr, 1);
    cmdBuf.append(QByteArray(30, '\0'));
    cmdIntToBuf(sno, 1);
    cmdBuf.append(QByteArray(64, '\0'));
    const int rc = execCmd(2 * cmdTmt, false, false);
    if (rc != 0)
        return rc;
    // A rounding the register made is written into the receipt; one the
    // receipt held already lowered its total then.
    if (o.okr > 0 && curChek->okrDoRubM == 0)
        curChek->setNalOkrRM(o.okr, 0);
    sdacha = int(cmdInt64FromAns(3, 5));
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/closeChekFfd105:") << sdacha
                       << quint32(cmdInt64FromAns(8, 4)) << quint32(cmdInt64FromAns(12, 4));
    closeWait();
    return 0;
}

// ---- template documents ----

QPair<int, int> FrShtrih::tovChek(JrnCurCh *chek)
{
    // The template object gets the receipt through setCurChek and the driver through curChek; both
    // must be set before printing.
    Z7Time t;
    t.start();
    curChek = chek;
    if (!fmtChk)
        return qMakePair(505, lastDokNom);
    fmtChk->setCurChek(chek);
    const int rc = fmtChk->printTovChek();
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/tovChek:") << rc << t.elapsed();
    return qMakePair(rc, lastDokNom);
}

QPair<int, int> FrShtrih::povtChek(JrnCurCh *chek)
{
    curChek = chek;
    if (!fmtChk)
        return qMakePair(505, lastDokNom);
    fmtChk->setCurChek(chek);
    return qMakePair(fmtChk->printPovtChek(), lastDokNom);
}

int FrShtrih::printTovNfc(JrnCurCh *chek, int nom, QString title)
{
    curChek = chek;
    if (!fmtChk)
        return 505;
    fmtChk->setCurChek(chek);
    return fmtChk->printTovNfc(nom, title);
}

FrTypeDokRez FrShtrih::dekl(JrnCurCh *chek)
{
    FrTypeDokRez r;
    curChek = chek;
    if (!fmtChk) {
        r.rc = 505;
        return r;
    }
    fmtChk->setCurChek(chek);
    r.rc = fmtChk->printVnViDk();
    if (r.rc == 0) {
        r.rc = waitEndPech();
        r.dokNom = frStat.lastChek;
    }
    return r;
}

// ---- QR code, EGAIS slip, drawer ----

int FrShtrih::printQRcode(QString text)
{
    if (text.isEmpty())
        return 0;
    bool fallback = false;
    const int rc = ShtrihPrn::qrCode(*this, fromUnicode(1, text), qrSize, cmdTmt, &fallback);
    return fallback ? printBold(ShtrihPrn::qrFallbackText(), 1) : rc;
}

int FrShtrih::printEgaisKvit(JrnCurCh *chek)
{
    return ShtrihPrn::egaisKvit(this, chek, printQr, noQrDop, logPrefix + QStringLiteral("FrShtrih::"));
}

// The drawer number comes from the drawer field; the argument is only logged and may be null.
int FrShtrih::djaOtkr(FrTypeDja *dja)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::djaOtkr:") << (dja ? dja->value : -1);
    cmdprlToBuf(0x28);
    cmdIntToBuf(drawer, 1);
    return execCmd(cmdTmt, false, false);
}
