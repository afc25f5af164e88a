// Cash, corrections, the shift and its reports on the Mercury-119F: each
// fiscal document is one document part; the shift registers come from the
// shift journal.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTexts.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "directories/ParaZI.h"
#include "directories/Nalogi.h"
#include "tables/BinFldDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <limits>

namespace {

// Reads a little-endian number of up to 8 bytes, starting from the highest byte: 10 27 (hex) gives
// 0x27, then 0x2710 = 10000. Bytes past the eighth are ignored, and an empty array gives 0.
qint64 vlnValue(const QByteArray &b)
{
    qint64 v = 0;
    for (int i = qMin(b.size(), 8) - 1; i >= 0; --i)
        v = (v << 8) | uchar(b.at(i));
    return v;
}

QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

} // namespace

// Stores a value under its register name. totalNdx finds the slot and totalIsSum decides whether
// it lies among the 64-bit sums or the int counters. An unknown name is dropped silently, so a
// misspelt name here shows up only as a 0 from regInt.
void FrMerkurFn::setRegInt(const QString &name, long long value)
{
    const int i = totalNdx(name);
    if (i < 0)
        return;
    if (totalIsSum(i))
        smenaTotals[i] = value;
    else
        smenaCounts[i] = int(qBound<long long>(0, value, std::numeric_limits<int>::max()));
}

// Returns 0 both for an unknown name and for a register that really holds zero; callers cannot
// tell the two apart.
long long FrMerkurFn::regInt(const QString &name)
{
    const int i = totalNdx(name);
    if (i < 0)
        return 0;
    return totalIsSum(i) ? smenaTotals[i] : smenaCounts[i];
}

// *nom is written only on success, so the caller has to initialise it. The number is two
// little-endian bytes at offset 3, and le16At gives 0 if the answer has fewer than five bytes.
int FrMerkurFn::readSmenaNom(int *nom)
{
    QByteArray v;
    const int rc = readShiftState(&v);
    if (rc == 0)
        *nom = le16At(v, 3);
    return rc;
}

// Shared body of vnes (93) and vipl (94). dokBuf has to be filled before putChek, which receives
// nothing but the code. A non-zero rc means that putChek failed; later failures leave rc as
// putChek set it and the numbers unset.
FrTypeDokRez FrMerkurFn::vnesVipl(int code, int summa)
{
    FrTypeDokRez rez;
    dokBuf = formTLV_ASCII(1021, tellorName) + formTLV_VLN(915, summa);
    rez.rc = putChek(code);
    if (rez.rc != 0)
        return rez;
    // The register holds the document now: a failing read of its numbers
    // is logged and the document stays reported as done, or the desk would
    // drop it and the cashier register it twice.
    const FrTypeStat st = stat(QString());
    if (st.rc != 0) {
        SysLog::logErrT(tr("Документ %1 зарегистрирован, состояние ФР не прочитано (код %2)").arg(code).arg(st.rc));
        return rez;
    }
    const int rc = getStatFN();
    if (rc != 0) {
        SysLog::logErrT(tr("Документ %1 зарегистрирован, состояние ФН не прочитано (код %2)").arg(code).arg(rc));
        return rez;
    }
    rez.dokNom = st.lastChek + 1;
    rez.fdNom = int(fnLastFd);
    return rez;
}

FrTypeDokRez FrMerkurFn::vnes(int summa, JrnCurCh *) { return vnesVipl(93, summa); }
FrTypeDokRez FrMerkurFn::vipl(int summa, JrnCurCh *) { return vnesVipl(94, summa); }

// Gives the cash in the drawer and refreshes its register on the way. On any error *nal stays 0,
// so the return code must be checked before the amount is used.
int FrMerkurFn::getNal(long long *nal)
{
    *nal = 0;
    QByteArray v;
    const int rc = cmd.getParamKKT(305, &v);
    getStatRpl();
    // On this answer the cash comes from the shift journal instead. setItogiSmeni then rewrites
    // the whole set of shift registers, not just the cash one, and any failure in it is returned
    // as ErrJrnSmen.
    if (rc == 0x14) {
        if (setItogiSmeni() != 0)
            return ErrJrnSmen;
    } else if (rc != 0) {
        return rc;
    } else {
        setRegInt(QStringLiteral("наличных в кассе"), vlnValue(v));
    }
    *nal = regInt(QStringLiteral("наличных в кассе"));
    return 0;
}

int FrMerkurFn::testVipl(int summa)
{
    // The cash as getNal takes it: the register's, or the journal's where
    // the register does not keep it.
    long long cash = 0;
    const int rc = getNal(&cash);
    if (rc != 0)
        return rc;
    // Paying out the whole drawer is allowed: with cash 5000, a summa of 5000 passes and 5001
    // gives ErrNoMoney.
    if (cash < summa) {
        SysLog::logErrT(tr("В ФР нет денег для выплаты"));
        return ErrNoMoney;
    }
    return 0;
}

int FrMerkurFn::djaOtkr(FrTypeDja *)
{
    return cmd.uprVneshUstr(djaChannel, djaOn, djaOff, djaCount);
}

// Registers a correction receipt for one amount, all of it in cash (tag 1031) with the electronic
// part (1081) sent as 0. The tax system is that of the last receipt when chekSno holds one.
FrTypeDokRez FrMerkurFn::korr10(int kop, int summa, QString text, int)
{
    // Only the error code and the number travel back in rez; fdNom is not filled by corrections.
    FrTypeDokRez rez;
    int sno = chekSno;
    if (sno == 0) {
        // Before the first receipt: the register's only taxation system.
        if (taxSystems == 0 || (taxSystems & (taxSystems - 1)) != 0) {
            rez.rc = ErrSnoMany;
            return rez;
        }
        sno = taxSystems;
    }
    // Tag 1054 gets 3 (expense) for kop 31 and 1 (income) for any other kop.
    dokBuf = formTLV_VLN(1031, summa) + formTLV_VLN(1081, 0) + formTLV_byte(1054, kop == 31 ? 3 : 1)
             + formTLV_byte(1055, sno) + formTLV_ASCII(1021, text);
    rez.rc = putChek(20);
    if (rez.rc != 0)
        return rez;
    int nom = 0;
    // The correction is already registered here, so an unread number is only logged and rc stays
    // 0. In that case lastDokNom and lastDokType keep their earlier values.
    const int rc = readSmenaNom(&nom);
    if (rc != 0) {
        SysLog::logErrT(tr("Чек коррекции зарегистрирован, номер не прочитан из ФР (код %1)").arg(rc));
        return rez;
    }
    rez.dokNom = nom;
    lastDokNom = nom;
    lastDokType = kop;
    return rez;
}

// Builds the contents of tag 1174, the basis of a correction: its name (1177), date (1178) and
// number (1179). An empty result means that the date could not be read, and korr105 turns it into
// ErrDateFmt.
QByteArray FrMerkurFn::creOsnKorr(const QString &form)
{
    const auto text = [&](const char *f) {
        return fileKesh->getReprFromFile(form, 0, QString::fromUtf8(f), QString()).trimmed();
    };
    QByteArray osn = formTLV_ASCII(1177, text("Наименование основания"));
    const QString d = text("Дата документа основания");
    bool ok = false;
    // The two-digit year is tried first, the four-digit year only if that fails.
    QDate date = getDate_ddMMyy(d, &ok);
    if (!ok)
        date = getDate_ddMMyyyy(d, &ok);
    if (!ok)
        return QByteArray();
    // The date's midnight is taken as local time and moved to UTC before it is stored as seconds
    // since 1970. Qt::UTC here only keeps Qt from applying the computer's own time zone as well.
    const QDateTime utc = localToUtc(QDateTime(date, QTime(0, 0), Qt::UTC), timeZone);
    osn += formTLV_Int32LE(1178, int(utc.toSecsSinceEpoch()));
    osn += formTLV_ASCII(1179, text("Номер документа основания"));
    return osn;
}

// Builds a correction receipt from the fields of a form file read through fileKesh. Everything is
// gathered in b and reaches dokBuf only when complete, so a bad form leaves dokBuf empty and
// nothing is sent.
FrTypeDokRez FrMerkurFn::korr105(QString form, int kasNom)
{
    FrTypeDokRez rez;
    dokBuf.clear();
    if (!fileKesh) {
        rez.rc = ErrDateFmt;
        return rez;
    }
    // The name from getRekvFIO is preferred, with getFio as the fallback.
    QString kas = spravkas ? spravkas->getRekvFIO(kasNom) : QString();
    if (kas.isEmpty() && spravkas)
        kas = spravkas->getFio(kasNom);
    const QString kasInn = spravkas ? spravkas->getRekvINN(kasNom) : QString();
    const auto sum = [&](const char *f) { return fileKesh->getInt64FromFile(form, 0, QString::fromUtf8(f)); };
    const auto text = [&](const char *f) {
        return fileKesh->getReprFromFile(form, 0, QString::fromUtf8(f), QString()).trimmed();
    };
    QByteArray b;
    // Payment sums that are zero or absent are left out of the document, unlike korr10, which
    // writes both tags in every case.
    if (sum("Сумма по чеку наличными") > 0)
        b += formTLV_VLN(1031, sum("Сумма по чеку наличными"));
    if (sum("Сумма по чеку электронными") > 0)
        b += formTLV_VLN(1081, sum("Сумма по чеку электронными"));
    // The comparison is exact: any other text, an empty field included, is sent as 3, an expense
    // correction.
    b += formTLV_byte(1054, text("Признак расчета") == QStringLiteral("коррекция прихода") ? 1 : 3);
    b += formTLV_byte(1055, nalogi ? nalogi->bitSystNalogObl(text("Применяемая система налогообложения")) : 0);
    b += formTLV_ASCII(1021, kas);
    if (!kasInn.isEmpty())
        b += formTLV_ASCII(1203, kasInn);
    // Likewise exact: 1 is a correction by order, and anything else becomes 0, an independent one.
    b += formTLV_byte(1173, text("Тип коррекции") == QStringLiteral("по предписанию") ? 1 : 0);
    const QByteArray osn = creOsnKorr(form);
    if (osn.isEmpty()) {
        rez.rc = ErrDateFmt;
        return rez;
    }
    b += formTLV(1174, osn);
    // Pairs each remaining tag with the form field that holds its sum. The strings are lookup keys
    // and must match the field names in the form letter for letter; a field that is not found adds
    // no tag.
    static const struct
    {
        int tag;
        const char *field;
    } extra[] = {
        {1215, "Сумма по чеку предоплатой"}, {1216, "Сумма по чеку постоплатой"},
        {1217, "Сумма по чеку встречным представлением"}, {1102, "Сумма НДС 18%"}, {1103, "Сумма НДС 10%"},
        {1104, "Сумма расчёта по ставке 0%"}, {1105, "Сумма расчёта по чеку без НДС"},
        {1106, "Сумма расчёта по расч. ставке 18/118"}, {1107, "Сумма расчёта по расч. ставке 10/110"},
    };
    for (const auto &e : extra) {
        if (sum(e.field) > 0)
            b += formTLV_VLN(e.tag, sum(e.field));
    }
    dokBuf = b;
    rez.rc = putChek(20);
    if (rez.rc != 0)
        return rez;
    int nom = 0;
    const int rc = readSmenaNom(&nom);
    if (rc != 0) {
        SysLog::logErrT(tr("Чек коррекции зарегистрирован, номер не прочитан из ФР (код %1)").arg(rc));
        return rez;
    }
    rez.dokNom = nom;
    return rez;
}

// The cashier is remembered even when no shift is opened, because later cash documents and the Z
// report take the name from tellorName. With smenaFirstDoc set, a shift is opened here only if
// flag asks for it.
int FrMerkurFn::smenaOtkr(int nom, QString name, bool flag)
{
    tellorNom = nom;
    tellorName = name;
    if (smenaFirstDoc && !flag)
        return 0;
    return rptSmenOtkr();
}

// Opens the shift with document part 2, then rereads the register and the storage so that the
// cached state matches the new shift. A non-zero code may also come from those readings, after the
// opening itself went through.
int FrMerkurFn::rptSmenOtkr()
{
    int rc = cmd.dokument(formTLV(2, formTLV_ASCII(1021, tellorName)), 20000);
    if (rc != 0)
        return rc;
    const FrTypeStat st = stat(QString());
    if (st.rc != 0)
        return st.rc;
    return getStatFN();
}

// Fills the shift registers from the journal. itgReport has to run first, since it computes the
// totals read below; if it fails, no register is touched.
int FrMerkurFn::setItogiSmeni()
{
    if (!jrnsmen || jrnsmen->itgReport(ParaZI(), dopFlag == 0) != 0)
        return ErrJrnSmen;
    const JrnSmen &j = *jrnsmen;
    // groups, names and counts are parallel arrays: entry g of each describes the same operation,
    // so they must be reordered or extended together.
    const JrnItgGroup *groups[] = {&j.itgPrd, &j.itgVprd, &j.itgPkp, &j.itgVpkp};
    const char *names[] = {"продажа", "возвр.продажи", "покупка", "возвр.покупки"};
    const char *counts[] = {"продаж", "возвр.продаж", "покупок", "возвр.покупок"};
    for (int g = 0; g < 4; ++g) {
        const JrnItgGroup &x = *groups[g];
        const QString n = QString::fromUtf8(names[g]);
        setRegInt(n, x.total);
        setRegInt(n + QStringLiteral("наличные"), x.nal);
        setRegInt(n + QStringLiteral("оплата2"), x.opl2);
        setRegInt(n + QStringLiteral("оплата3"), x.opl3);
        setRegInt(n + QStringLiteral("оплата4"), x.opl4);
        setRegInt(QString::fromUtf8(counts[g]), x.cnt);
    }
    // Sales and purchase returns bring money in; sale returns and purchases
    // take it out.
    const auto net = [&](qint64 JrnItgGroup::*f) {
        // For example, sales 10000, purchase returns 500, sale returns 700 and purchases 300 give
        // 10000 + 500 - 700 - 300 = 9500.
        return j.itgPrd.*f + j.itgVpkp.*f - j.itgVprd.*f - j.itgPkp.*f;
    };
    setRegInt(QStringLiteral("наличные"), net(&JrnItgGroup::nal));
    setRegInt(QStringLiteral("оплата2"), net(&JrnItgGroup::opl2));
    setRegInt(QStringLiteral("оплата3"), net(&JrnItgGroup::opl3));
    setRegInt(QStringLiteral("оплата4"), net(&JrnItgGroup::opl4));
    setRegInt(QStringLiteral("внесение"), j.vnTotal);
    setRegInt(QStringLiteral("внесений"), j.vnCnt);
    setRegInt(QStringLiteral("выплата"), j.vpTotal);
    setRegInt(QStringLiteral("выплат"), j.vpCnt);
    setRegInt(QStringLiteral("отмена"), j.otmTotal);
    setRegInt(QStringLiteral("отмен"), j.otmCnt);
    setRegInt(QStringLiteral("наличных в кассе"), j.itgKasNal);
    setRegInt(QStringLiteral("выручка"), j.itgNetto);
    return 0;
}

// Shift totals are not available through this call: both arguments are ignored and rc is -1 every
// time.
FrTypeSmenaItogi FrMerkurFn::getSmenaItogi(int, bool *)
{
    FrTypeSmenaItogi r;
    r.rc = -1;
    return r;
}

FrTypeStat FrMerkurFn::rptStart(JrnCurCh *chek)
{
    // Both reports show the templates an X report.
    xMark = 1;
    zMark = 0;
    curChek = chek;
    fmtChk->setCurChek(chek);
    return stat(QString());
}

// Prints a non-fiscal slip with the cash and, for an open shift, the revenue, followed by document
// part 92. With a closed shift it ends after the slip, with rc 0 and no document numbers.
FrTypeDokRez FrMerkurFn::xRpt(JrnCurCh *chek)
{
    FrTypeDokRez rez;
    FrTypeStat st = rptStart(chek);
    if (st.rc != 0) {
        rez.rc = st.rc;
        return rez;
    }
    long long nal = 0;
    // Read before setItogiSmeni, which overwrites the same register with the journal's cash; the
    // slip prints this local copy.
    int rc = getNal(&nal);
    if (rc != 0) {
        rez.rc = rc;
        return rez;
    }
    const bool open = st.shiftState == 1;
    if (open && (rc = setItogiSmeni()) != 0) {
        rez.rc = rc;
        return rez;
    }
    // From here on each step runs only while rc is 0, so the first printing error skips the rest,
    // the foot and the cut included.
    rc = openNfcChek(12);
    if (rc == 0 && !open)
        rc = printBold(tr("Смена закрыта"), 1);
    if (rc == 0)
        rc = printLine(tr("Наличных в кассе =%1").arg(money(nal)), 1);
    if (rc == 0 && open)
        rc = printLine(tr("Выручка =%1").arg(money(regInt(QStringLiteral("выручка")))), 1);
    if (rc == 0)
        rc = closeNfcChek();
    if (rc != 0 || !open) {
        rez.rc = rc;
        return rez;
    }
    rez.rc = cmd.dokument(formTLV(92, QByteArray()), kDokTmt);
    if (rez.rc != 0)
        return rez;
    st = stat(QString());
    if (st.rc != 0) {
        rez.rc = st.rc;
        return rez;
    }
    rez.dokNom = st.lastChek;
    rc = getStatFN();
    if (rc != 0) {
        rez.rc = rc;
        return rez;
    }
    rez.fdNom = int(fnLastFd);
    return rez;
}

// Closes the shift: prints the X report, registers document part 8, checks that the shift is
// really closed and then runs the automatic cash collection.
FrTypeDokRez FrMerkurFn::zRpt(JrnCurCh *chek)
{
    FrTypeDokRez rez;
    FrTypeStat st = rptStart(chek);
    if (st.rc != 0) {
        rez.rc = st.rc;
        return rez;
    }
    if (st.shiftState == 0) {
        rez.rc = ErrSmenaClosed;
        return rez;
    }
    // The result is not used: a failed X report does not hold back the closing.
    xRpt(chek);
    dokBuf.clear();
    // Without a receipt the report carries the cashier last set.
    const int kasNom = chek ? chek->cashierNo : tellorNom;
    // The name is looked for in the directory, then in the receipt, and last in the cashier set by
    // smenaOtkr.
    QString kas = spravkas ? spravkas->getRekvFIO(kasNom) : QString();
    if (kas.isEmpty())
        kas = chek ? chek->fio : tellorName;
    if (kas.isEmpty())
        kas = tellorName;
    const QString kasInn = spravkas ? spravkas->getRekvINN(kasNom) : QString();
    dokBuf = formTLV_ASCII(1021, kas);
    if (!kasInn.isEmpty())
        dokBuf += formTLV_ASCII(1203, kasInn);
    rez.rc = putChek(8);
    if (rez.rc != 0)
        return rez;
    st = stat(QString());
    if (st.rc != 0) {
        rez.rc = st.rc;
        return rez;
    }
    // A successful command is not enough; the register's own state decides whether the shift
    // counts as closed.
    if (st.shiftState == 1) {
        rez.rc = ErrZNotClosed;
        return rez;
    }
    rez.dokNom = st.lastChek + 1;
    const int rc = getStatFN();
    if (rc != 0) {
        rez.rc = rc;
        return rez;
    }
    rez.fdNom = int(fnLastFd);
    // The shift is closed by now, so a failed collection is only logged and the report still
    // counts as done.
    const int rcInk = avtInkas();
    if (rcInk != 0)
        errToLog(rcInk);
    return rez;
}

// Pays the whole drawer out after the Z report if the parameter file switches this on. A missing
// file, or any value other than the exact word, means off and returns 0.
int FrMerkurFn::avtInkas()
{
    const QString fn = tabFile(QStringLiteral("Параметры ККМ"), QStringLiteral(".pkm"), false);
    if (fn.isEmpty() || !fileKesh
        || fileKesh->getReprFromFile(fn, 0, QStringLiteral("Автоматическая инкассация"), QString()).trimmed()
               != QStringLiteral("включить"))
        return 0;
    long long nal = 0;
    int rc = getNal(&nal);
    if (rc != 0)
        return rc;
    dokBuf = formTLV_ASCII(1021, tellorName) + formTLV_VLN(915, nal);
    rc = putChek(94);
    if (rc != 0)
        return rc;
    // The cash is read again to confirm the payout; anything left over gives ErrAvtInkas.
    rc = getNal(&nal);
    if (rc != 0)
        return rc;
    return nal != 0 ? ErrAvtInkas : 0;
}
