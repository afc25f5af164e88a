// The M-STAR's shift, cash in and out, correction receipts and reports: the
// shift opening and closing, the X report, the payout check, the cash
// drawer, the shift totals by receipt type and the last document's
// requisites. The fiscal-storage reports of the interface are not provided
// by this register.
#include "devices/mstar/FrMStar.h"

#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "fiscal/FmtChk.h"
#include "journal/JrnCurCh.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"

#include <QDebug>

namespace {

// The documents of the register after an accepted closing: the FN status
// gives the numbers; the fiscal sign stays 0 (the FN status carries none).
FrTypeDokRez dokAfterClose(FrMStar *fr, FrTypeDokRez rez, const QString &what)
{
    FrTypeFdRekv rekv;
    const int rc = fr->cmd.getStatFn(&rekv);
    // The document is already registered at this point. An error code here could make the caller
    // repeat the operation and register it twice, so the failure is only logged and rez goes back
    // with the rc it came with.
    if (rc != 0) {
        SysLog::logErrT(QObject::tr("%1: документ зарегистрирован, номер не прочитан из ФР (код %2)").arg(what).arg(rc));
        return rez;
    }
    rez.dokNom = rekv.fdNumber;
    rez.fdNom = rekv.fdNumber;
    return rez;
}

} // namespace

int FrMStar::smenaOtkr(int, QString name, bool)
{
    cmd.cmdprlToBuf(0x54);
    cmd.cmdStringToBuf(name);
    // The timeout belongs to the command object and applies to every later command. It is raised
    // or lowered for this one request and put back before the result is looked at, so a failure
    // restores it too.
    const int keep = cmd.cmdTmt;
    cmd.cmdTmt = smenaOtkrTmt;
    const int rc = cmd.execCmd(true);
    cmd.cmdTmt = keep;
    return rc;
}

FrTypeDokRez FrMStar::xRpt(JrnCurCh *chek)
{
    FrTypeDokRez rez;
    cmd.cmdprlToBuf(0x20);
    // Without a receipt the report carries the cashier last set.
    cmd.cmdStringToBuf(chek ? chek->fio : kassirFio);
    rez.rc = cmd.execCmd(true);
    if (rez.rc != 0)
        return rez;
    FrTypeFdRekv rekv;
    // Unlike after cash in or out, a failed status reading becomes the result of the report here.
    rez.rc = cmd.getStatFn(&rekv);
    if (rez.rc == 0)
        rez.dokNom = rez.fdNom = rekv.fdNumber;
    return rez;
}

// Closes the shift. The state is checked first, so that a closed shift is refused with
// ErrShiftClosed before a command is sent. State 2, a shift open for too long, passes the check
// and can be closed.
FrTypeDokRez FrMStar::zRpt(JrnCurCh *chek)
{
    FrTypeDokRez rez;
    const FrTypeStat st = stat(QStringLiteral("zRpt"));
    if (st.rc != 0) {
        rez.rc = st.rc;
        return rez;
    }
    if (st.shiftState == 0) {
        rez.rc = FrMStarCmd::ErrShiftClosed;
        return rez;
    }
    // From the table programs there is no receipt: the cashier last set.
    cmd.cmdprlToBuf(0x21);
    cmd.cmdStringToBuf(chek ? chek->fio : kassirFio);
    rez.rc = cmd.execCmd(true);
    if (rez.rc != 0)
        return rez;
    // Without FN only the FN status reading after the report is ignored.
    FrTypeFdRekv rekv;
    const int rc = cmd.getStatFn(&rekv);
    // With FN the status reading decides the result, although the closing command itself
    // succeeded. Without FN the report counts as done, and a number that could not be read is 0.
    if (flFN) {
        rez.rc = rc;
        if (rc == 0)
            rez.dokNom = rez.fdNom = rekv.fdNumber;
    } else {
        rez.rc = 0;
        rez.dokNom = rez.fdNom = rc == 0 ? rekv.fdNumber : 0;
    }
    return rez;
}

FrTypeDokRez FrMStar::vnes(int summa, JrnCurCh *) { return vnesvipl(7, summa); }

FrTypeDokRez FrMStar::vipl(int summa, JrnCurCh *) { return vnesvipl(8, summa); }

// Cash in (type 7) and cash out (type 8) are receipts of their own: open, one amount, close. Each
// step runs only if the one before it succeeded, and lastDokType and lastDokNom change only after
// the receipt is closed.
FrTypeDokRez FrMStar::vnesvipl(int type, int summa)
{
    FrTypeDokRez rez;
    rez.rc = openChek(type, 0);
    if (rez.rc != 0)
        return rez;
    cmd.cmdprlToBuf(0x48);
    // The amount is the second parameter of this command, so the first is sent empty to keep its
    // position.
    cmd.cmdEmptyToBuf();
    cmd.cmdSumToBuf(summa);
    rez.rc = cmd.execCmd(true);
    if (rez.rc != 0)
        return rez;
    rez.rc = closeChek();
    if (rez.rc != 0)
        return rez;
    lastDokType = type;
    rez = dokAfterClose(this, rez, type == 7 ? tr("Внесение") : tr("Выплата"));
    lastDokNom = rez.dokNom;
    return rez;
}

// Checks whether the drawer holds enough for a payout. With 50000 in the register a payout of
// 50000 gives 0 and one of 50001 gives ErrNoCash. A failed query returns its own code, so an
// unknown balance does not pass as sufficient.
int FrMStar::testVipl(int summa)
{
    const int rc = cmd.getKKTinf(7);
    qint64 cash = 0;
    // The outcome is collected in r instead of returned at once, so that the debug line below is
    // written for failed queries as well.
    int r = rc;
    int f1 = 0;
    if (rc == 0) {
        const QPair<int, int> a = cmd.cmdIntFromAns();
        f1 = a.second;
        r = a.first;
        if (r == 0) {
            const QPair<int, qint64> s = cmd.cmdSumFromAns();
            r = s.first;
            cash = s.second;
        }
    }
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::testVipl: zs sum:"), QStringLiteral("%1 7 %2 %3").arg(f1).arg(r).arg(cash));
    if (r != 0)
        return r;
    return cash < summa ? int(FrMStarCmd::ErrNoCash) : 0;
}

// Reads the same cash value as testVipl. The target is written only when the amount was read, and
// a null pointer is accepted.
int FrMStar::getNal(long long *nal)
{
    int rc = cmd.getKKTinf(7);
    if (rc != 0)
        return rc;
    rc = cmd.cmdIntFromAns().first;
    if (rc != 0)
        return rc;
    const QPair<int, qint64> s = cmd.cmdSumFromAns();
    if (s.first == 0 && nal)
        *nal = s.second;
    return s.first;
}

FrTypeDokRez FrMStar::dekl(JrnCurCh *chek)
{
    curChek = chek;
    // The formatter works on its own current receipt, so it must be given this one before it
    // prints.
    fmtChk->setCurChek(chek);
    FrTypeDokRez rez;
    rez.rc = fmtChk->printVnViDk();
    if (rez.rc == 0)
        rez.dokNom = cmd.st.lastChek;
    return rez;
}

// Prints a correction receipt from a filled-in form in the file cache. The form must exist,
// otherwise ErrNumber is returned before a receipt is opened. The steps are then open, correction
// data, close, each only after the success of the one before.
FrTypeDokRez FrMStar::korr105(QString form, int kasNom)
{
    FrTypeDokRez rez;
    if (!fileKesh || !fileKesh->isFileExists(form)) {
        rez.rc = FrMStarCmd::ErrNumber;
        return rez;
    }
    if (cmd.dbgMsg) {
        const QString kas = spravkas ? spravkas->getRekvFIO(kasNom) : QString();
        const QString kasInn = spravkas ? spravkas->getRekvINN(kasNom) : QString();
        fileKesh->dbgPrintFile(QStringLiteral("FrMStar::korr105: %1 %2").arg(kas, kasInn), form, false);
    }
    // Amounts are narrowed to int here, so a form value must not exceed 2147483647.
    const auto sum = [&](const char *f) { return int(fileKesh->getInt64FromFile(form, 0, QString::fromUtf8(f))); };
    const auto text = [&](const char *f) {
        return fileKesh->getReprFromFile(form, 0, QString::fromUtf8(f), QString()).trimmed();
    };
    // Only this exact text means an income correction. Everything else becomes type 31, and the
    // command below sends 3 instead of 1 for it.
    const bool prihod = text("Признак расчета") == QStringLiteral("коррекция прихода");
    const int type = prihod ? 30 : 31;
    rez.rc = openChek(type, 0);
    if (rez.rc != 0)
        return rez;
    // The command takes a single tax rate row, so the first positive amount in this order decides.
    // A form with amounts both at 0% and for the 10% tax gives row 4, not 1; with none of them
    // positive the row stays 0.
    int row = 0;
    if (sum("Сумма расчёта по чеку без НДС") > 0)
        row = 5;
    else if (sum("Сумма расчёта по ставке 0%") > 0)
        row = 4;
    else if (sum("Сумма расчёта по расч. ставке 10/110") > 0)
        row = 3;
    else if (sum("Сумма расчёта по расч. ставке 18/118") > 0)
        row = 2;
    else if (sum("Сумма НДС 10%") > 0)
        row = 1;
    const QString d = text("Дата документа основания");
    bool ok = false;
    // The year may have two or four digits. The four-digit form is tried only when the short one
    // was not recognised.
    QDate date = getDate_ddMMyy(d, &ok);
    if (!ok)
        date = getDate_ddMMyyyy(d, &ok);

    // The fields have no names in the request, only positions: operation, five payment amounts,
    // tax row, correction kind, then name, date and number of the base document. Changing the
    // order would send values under a wrong meaning.
    cmd.cmdprlToBuf(char(0xB9));
    cmd.cmdIntToBuf(prihod ? 1 : 3);
    cmd.cmdSumToBuf(sum("Сумма по чеку наличными"));
    cmd.cmdSumToBuf(sum("Сумма по чеку электронными"));
    cmd.cmdSumToBuf(sum("Сумма по чеку предоплатой"));
    cmd.cmdSumToBuf(sum("Сумма по чеку постоплатой"));
    cmd.cmdSumToBuf(sum("Сумма по чеку встречным представлением"));
    cmd.cmdIntToBuf(row);
    // 1 stands for a correction by order of the authority; any other text in the form is sent as
    // 0.
    cmd.cmdIntToBuf(text("Тип коррекции") == QStringLiteral("по предписанию") ? 1 : 0);
    cmd.cmdStringToBuf(text("Наименование основания"));
    cmd.cmdDateToBuf(date);
    cmd.cmdStringToBuf(text("Номер документа основания"));
    rez.rc = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::korr105: execcmd:"), QString::number(rez.rc));
    if (rez.rc != 0)
        return rez;
    rez.rc = closeChek();
    if (rez.rc != 0)
        return rez;
    lastDokType = type;
    rez = dokAfterClose(this, rez, tr("Чек коррекции"));
    lastDokNom = rez.dokNom;
    return rez;
}

// A correction of the old kind would be reported done with no document.
FrTypeDokRez FrMStar::korr10(int, int, QString, int)
{
    FrTypeDokRez rez;
    rez.rc = FrMStarCmd::ErrNotSupported;
    return rez;
}

int FrMStar::djaOtkr(FrTypeDja *)
{
    cmd.cmdprlToBuf(char(0x80));
    const int rc = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::/djaOtkr:"), QString::number(rc));
    return rc;
}

// One field of shift register reg: field 1 is read first (its failure is
// the result), ndx fields are skipped, the next one is read as a count or an
// amount.
static QPair<int, qint64> regField(FrMStarCmd &cmd, int reg, int ndx, bool amount)
{
    // Each call sends its own request, even for a register that was read just before, because the
    // answer can only be read forwards.
    const int rc = cmd.getKKTreg(reg);
    if (rc != 0)
        return qMakePair(rc, qint64(0));
    const QPair<int, int> f1 = cmd.cmdIntFromAns();
    if (f1.first != 0)
        return qMakePair(f1.first, qint64(0));
    // For field 3 of a register ndx is 1: field 1 was taken above, field 2 is dropped here and
    // field 3 is returned.
    for (int i = 0; i < ndx; ++i)
        cmd.cmdIntFromAns();
    if (amount)
        return cmd.cmdSumFromAns();
    const QPair<int, int> n = cmd.cmdIntFromAns();
    return qMakePair(n.first, qint64(n.second));
}

QPair<int, int> FrMStar::getOprReg(int reg, int ndx)
{
    const QPair<int, qint64> n = regField(cmd, reg, ndx, false);
    return qMakePair(n.first, int(n.second));
}

QPair<int, qint64> FrMStar::getDenReg(int reg, int ndx) { return regField(cmd, reg, ndx, true); }

// Gives the number of receipts of one type in the shift and their amounts. On an error rc is set
// and the values read up to then remain in the result. Type -1 returns an otherwise unfilled
// result without any request.
FrTypeSmenaItogi FrMStar::getSmenaItogi(int type, bool *)
{
    FrTypeSmenaItogi r;
    r.type = type;
    if (type == -1)
        return r;
    // Receipt type: the documents' register and field, the amounts' register
    // and field (field numbers from 1; field 1 is the register's number).
    int cntReg = 0, cntFld = 2, sumReg = 0, sumFld = 2;
    switch (type) {
    case 2: cntReg = 5; cntFld = 2; sumReg = 3; break;
    case 3: cntReg = 5; cntFld = 3; sumReg = 4; break;
    case 4: cntReg = 5; cntFld = 4; sumReg = 9; break;
    case 5: cntReg = 5; cntFld = 5; sumReg = 10; break;
    case 7: cntReg = 5; cntFld = 7; sumReg = 6; sumFld = 3; break;
    case 8: cntReg = 5; cntFld = 8; sumReg = 6; sumFld = 4; break;
    default: break;
    }
    // regField takes field 1 itself and needs the number of fields to skip after it, hence the
    // minus 2. For type 7 the count is in field 7 of register 5, so five fields are skipped.
    const QPair<int, int> c = getOprReg(cntReg, cntFld - 2);
    if (c.first != 0) {
        r.rc = c.first;
        return r;
    }
    r.count = c.second;
    const QPair<int, qint64> a = getDenReg(sumReg, sumFld - 2);
    if (a.first != 0) {
        r.rc = a.first;
        return r;
    }
    r.sums[0] = a.second;
    r.total = a.second;
    // Cash in and out have one amount only. The other types have a second one in field 3 of the
    // same register, and the total is the sum of both: 1000 and 250 give 1250.
    if (type == 7 || type == 8)
        return r;
    const QPair<int, qint64> b = getDenReg(sumReg, 1);
    if (b.first != 0) {
        r.rc = b.first;
        return r;
    }
    r.sums[1] = b.second;
    r.total += b.second;
    return r;
}

// Returns 1 on success and 0 on failure, the reverse of the other methods; the error code itself
// is in rekv->rc. rekv must not be null.
int FrMStar::getLastFdRekv(FrTypeFdRekv *rekv)
{
    int rc = cmd.getLastFdParm(rekv);
    // The order matters: getLastFdParm puts its own number into fnNumber and sets the fiscal sign.
    // getStatFn then replaces fnNumber with the number of the FN and leaves the sign alone.
    if (rc == 0)
        rc = cmd.getStatFn(rekv);
    if (rc != 0) {
        rekv->rc = rc;
        return 0;
    }
    rekv->rc = 0;
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::/getLastFdRekv: rc nomfd date time fpfd nomfn:"),
                QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(rc)
                    .arg(rekv->fdNumber)
                    .arg(rekv->date.toString(QStringLiteral("dd-MM-yy")), rekv->time.toString(QStringLiteral("hh:mm")))
                    .arg(rekv->fiscalSign)
                    .arg(rekv->fnNumber));
    return 1;
}

// The same code that getFlagStat puts into st.rcBak for a shift open too long, so a caller can
// compare the two.
int FrMStar::getErr24chasa() { return FrMStarCmd::ErrShift24; }

// The fiscal-storage reports are not provided by this register; those that
// would report a document done when none exists answer 134.
int FrMStar::fiscRpt(QString, QWidget *) { return 0; }
int FrMStar::fiscaliz(QString, QString, QString, QString) { return 0; }
int FrMStar::fiscRptDat(QString, QDate, QDate, bool) { return 0; }
int FrMStar::fiscRptSmen(QString, int, int, bool) { return 0; }
// The parameter name is ignored and a default-constructed result is returned; the register is not
// asked.
FrTypeParmRez FrMStar::fiscGetParm(QString) { return FrTypeParmRez(); }
int FrMStar::execRptReg(FrRegRecord *) { return notSupported(); }
int FrMStar::execRptPere(FrRegRecord *) { return notSupported(); }
int FrMStar::getItogiReg(FrRegRecord *) { return notSupported(); }
int FrMStar::rptNomDok(int, int) { return notSupported(); }
