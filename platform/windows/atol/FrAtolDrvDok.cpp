// FrAtolDrv: the correction receipt from a correction table, the frame of
// non-fiscal documents, the documents the templates print through the
// register (goods receipt, receipt copy, the declaration), the receipt's QR
// text and the copy of the receipt for the separate printer.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "fiscal/FdFormat.h"
#include "fiscal/FmtChk.h"
#include "fiscal/TypeTrNrVrDok.h"
#include "journal/JrnCurCh.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"

#include <QDebug>

namespace {

QString textAt(const QString &file, const char *field)
{
    return fileKesh ? fileKesh->getReprFromFile(file, 0, QString::fromUtf8(field), QStringLiteral("0,r, ")).trimmed()
                    : QString();
}

int intAt(const QString &file, const char *field)
{
    return fileKesh ? fileKesh->getIntFromFile(file, 0, QString::fromUtf8(field)) : 0;
}

// The payment fields of a correction table with their library payment types,
// in the order they are paid.
struct KorrOpl {
    const char *field;
    int type;
};
const KorrOpl korrOpls[] = {{"Сумма по чеку электронными", 1},
                            {"Сумма по чеку предоплатой", 2},
                            {"Сумма по чеку постоплатой", 3},
                            {"Сумма по чеку встречным представлением", 4},
                            {"Сумма по чеку наличными", 0}};

} // namespace

FrTypeDokRez FrAtolDrv::korr105(QString file, int tellor)
{
    FrTypeDokRez r;
    r.rc = openKorr105(file, tellor);
    if (r.rc != 0)
        return r;
    int total = 0;
    for (const KorrOpl &o : korrOpls)
        total += intAt(file, o.field);
    writeSumAttr(65613, total);
    r.rc = setError(QStringLiteral("FrAtolDrv::korr105:"), lib()->libfptr_receipt_total(handle));
    if (r.rc != 0)
        return r;
    r.rc = oplKorr105(file);
    if (r.rc != 0)
        return r;
    r.rc = setError(QStringLiteral("FrAtolDrv::korr105:"), lib()->libfptr_close_receipt(handle));
    if (r.rc != 0)
        return r;
    r.rc = checkDocumentClosed();
    if (r.rc != 0)
        return r;
    // The register has closed the correction: a state that cannot be read
    // now leaves its numbers unknown and must not have it made again.
    const int rcStat = getChekStat(true);
    ofdCurrent = false;
    if (rcStat != 0) {
        SysLog::logErrT(tr("Чек коррекции зарегистрирован, состояние ФР не прочитано (код %1)").arg(rcStat));
        return r;
    }
    const int nom = closedChekNom();
    r.dokNom = nom;
    r.fdNom = fd;
    r.fiscalSign = qint64(fdSign);
    fiscalSign = fdSign;
    return r;
}

int FrAtolDrv::openKorr105(const QString &file, int tellor)
{
    const QString where = QStringLiteral("FrAtolDrv::openKorr105:");
    tellorNom = tellor;
    tellorName = spravkas ? spravkas->getRekvFIO(tellor) : QString();
    if (fileKesh)
        fileKesh->dbgPrintFile(QStringLiteral("FrAtolDrv::korr105:"), file, false);
    int rc = tellorRegister();
    if (rc != 0)
        return rc;
    writeStringAttr(1177, textAt(file, "Наименование основания"));
    bool ok = false;
    const QDate date = getDate_ddMMyy(textAt(file, "Дата документа основания"), &ok);
    if (!ok || !date.isValid())
        return setError2(where, RcKorrDate, tr("Ошибка даты документа основания коррекции"));
    lib()->libfptr_set_param_datetime(handle, 1178, date.year(), date.month(), date.day(), 0, 0, 0);
    writeStringAttr(1179, QStringLiteral("№%1").arg(textAt(file, "Номер документа основания")));
    const QByteArray tlv = formTlv();
    lib()->libfptr_set_param_int(handle, 65545,
                                 textAt(file, "Признак расчета") == QStringLiteral("коррекция прихода") ? 7 : 9);
    const int n = nalogi ? nalogi->systNames.indexOf(textAt(file, "Применяемая система налогообложения")) : -1;
    if (n < 0)
        return setError2(where, RcKorrSno, tr("Ошибка системы налогообложения чека коррекции"));
    lib()->libfptr_set_param_int(handle, 1055, unsigned(nalogi->systBits.value(n)));
    lib()->libfptr_set_param_int(handle, 1173, textAt(file, "Тип коррекции") == QStringLiteral("самостоятельно") ? 0 : 1);
    lib()->libfptr_set_param_bytearray(handle, 1174, reinterpret_cast<const unsigned char *>(tlv.constData()),
                                       tlv.size());
    return setError(where, lib()->libfptr_open_receipt(handle));
}

int FrAtolDrv::oplKorr105(const QString &file)
{
    for (const KorrOpl &o : korrOpls) {
        const int v = intAt(file, o.field);
        if (v <= 0)
            continue;
        const int rc = opl1Check(o.type, v);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int FrAtolDrv::openNfcChek(int)
{
    if (printRedirect)
        return 0;
    return setError(QStringLiteral("FrAtolDrv::openNfcChek:"), lib()->libfptr_begin_nonfiscal_document(handle));
}

int FrAtolDrv::closeNfcChek()
{
    // 81: no non-fiscal document was open, so there is nothing to end.
    const int rc = setError(QStringLiteral("FrAtolDrv::closeNfcChek:"), lib()->libfptr_end_nonfiscal_document(handle));
    return rc == 81 ? 0 : rc;
}

int FrAtolDrv::closeAnyDoc()
{
    if (printRedirect)
        return 0;
    const int rc = setError(QStringLiteral("FrAtolDrv::closeAnyDoc:"), lib()->libfptr_end_nonfiscal_document(handle));
    return rc == 81 ? 0 : rc;
}

QPair<int, int> FrAtolDrv::tovChek(JrnCurCh *chek)
{
    return qMakePair(printShablon(chek, false, &FmtChk::printTovChek), chekNom);
}

QPair<int, int> FrAtolDrv::povtChek(JrnCurCh *chek)
{
    return qMakePair(printShablon(chek, true, &FmtChk::printPovtChek), chekNom);
}

FrTypeDokRez FrAtolDrv::dekl(JrnCurCh *chek)
{
    FrTypeDokRez r;
    r.rc = printShablon(chek, false, &FmtChk::printVnViDk);
    r.dokNom = chekNom;
    return r;
}

int FrAtolDrv::printShablon(JrnCurCh *chek, bool povt, int (FmtChk::*print)())
{
    flPovt = povt;
    flShablon = true;
    curChek = chek;
    int rc = 0;
    FmtChk *fc = fmtChk;
    if (fc) {
        fc->setCurChek(chek);
        rc = (fc->*print)();
    }
    flPovt = flShablon = false;
    return rc;
}

QString FrAtolDrv::getQrForChek()
{
    TypeTrNrVrDok *dok = curDok.get();
    auto rekv = [dok](int tag) { return pfdformat ? pfdformat->getRekvStr(dok, tag, 0) : QString(); };
    const QString s = rekv(1012);
    const QDateTime dt = QDateTime::fromString(s.left(6) + QStringLiteral("20") + s.mid(6),
                                               QStringLiteral("dd-MM-yyyy HH:mm"));
    return QStringLiteral("t=%1T%2&s=%3&fn=%4&i=%5&fp=%6&n=1")
        .arg(dt.toString(QStringLiteral("yyyyMMdd")), dt.toString(QStringLiteral("HHmm")), rekv(1020), rekv(1041),
             rekv(1040), rekv(1077));
}

int FrAtolDrv::sepPrintChek()
{
    flShablon = true;
    printRedirect = true;
    const int rc = fmtChk ? fmtChk->printTovItogom() : 0;
    flShablon = false;
    printRedirect = false;
    return rc;
}
