// Deferred alcohol receipts and the alcohol sale options: allowing and
// forbidding deferral, the report of the receipts waiting, their
// registration and choice through the desk, the SUPN totals of a shift, the
// rebuild of deferred receipts from a text journal, and the administrator's
// subset of the alcohol options.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "journal/SupFiles.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TypeReg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

// Ties the deferred receipts to three places: the options held by pegaiskas, the receipt files on
// disk, and the desk, which is reached through these four static hooks. Registration and choice
// need a receipt waiting and deferral forbidden, so setAlkSUP(false) has to come before them. The
// SUPN totals are read from a shift journal, while the rebuild goes the other way and writes
// receipt files from a text journal. Outcomes travel by return code together with the last
// message, the snEndRpt signal, or both.
std::function<int(int *, int *, int *)> KasAdmRpt::supTotals;
std::function<QString()> KasAdmRpt::supMinFn;
std::function<int()> KasAdmRpt::supPrintNext;
std::function<QPair<int, QString>()> KasAdmRpt::supVib;

namespace {

// Code 0 also covers outcomes that are merely informative, such as an empty queue at registration.
TypeErrRpt endRez(int code, const QString &text, const QString &name)
{
    TypeErrRpt r;
    r.code = code;
    r.text = text;
    r.text2 = name;
    return r;
}

} // namespace

// ---- Alcohol sale options ----

int KasAdmRpt::rptOptProdAlk(const QString &name, QWidget *parent)
{
    // The administrator edits a work file holding a subset of the options, and the fields are then
    // merged by name into the full record. Options outside the subset thus keep their values.
    begEntry(name, parent);
    const QString admTab = QStringLiteral("Опции продажи алкоголя для администратора");
    BinTabDsr *adm = pegaiskas ? pegaiskas->optProdAdmDsr : nullptr;
    if (!adm && tabDsr)
        adm = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/") + admTab);
    const QString optFn = pegaiskas ? pegaiskas->optProdFn : QString();
    if (!adm || !fileKesh) {
        lastMsg(1, tr("Нет описателя файла для таблицы<%1>.").arg(admTab));
        return 1;
    }
    const QString work = m_workDir + QStringLiteral("/optprdadm.bin");
    if (fileKesh->setFileAttrIfNew(work, adm, false, false, true) < 0) {
        lastMsg(1, tr("Не прочитан рабочий файл - <%1>.").arg(work));
        return 1;
    }
    if (!fileKesh->isFileExists(work) && fileKesh->creFileDflt(work) != 0) {
        lastMsg(1, tr("Не создан рабочий файл - <%1>.").arg(work));
        return 1;
    }
    // Refreshes the work file from the current options on every run, so values left by an earlier
    // cancelled edit do not come back.
    if (optFn.isEmpty() || !fileKesh->fileCopyPoFlds(optFn, work)) {
        lastMsg(1, tr("Ошибки чтения файла опций продажи алкоголя"));
        return 1;
    }
    // The editor: below 0 or 2 not built, 1 saved.
    const int rc = editRow ? editRow(adm, work, tr("Опции продажи алкоголя"), parent) : -1;
    if (rc < 0 || rc == 2) {
        lastMsg(1, tr("Ошибки открытия окна"));
        return 1;
    }
    // The work file may already hold edits at this point, but the options file has not been
    // touched, so leaving here changes no option.
    if (rc != 1) {
        lastMsg(1, tr("Отмена установки опций продажи алкоголя"));
        return 1;
    }
    // The options record is built whole and written in one go: a failure
    // leaves the options file as it was.
    std::optional<QByteArray> cur = fileKesh->getFile(optFn);
    BinTabDsr *opt = fileKesh->getFileDsr(optFn);
    bool ok = cur.has_value() && opt && adm->flds;
    QByteArray rec = ok ? *cur : QByteArray();
    if (ok) {
        for (BinFldDsr *f : qAsConst(*adm->flds)) {
            // A field the options file does not have is skipped, not treated as an error, so the
            // two descriptions need not match exactly.
            if (!f || !fileKesh->isFldExist(optFn, f->name))
                continue;
            const QString text = fileKesh->getReprFromFile(work, 0, f, QStringLiteral("0,r, "));
            // The conversion stands before "&& ok", so the remaining fields are still converted
            // after a failure, yet one failure is enough to stop the write below.
            ok = TabDsr::reprToRec(text, &rec, opt, f->name) && ok;
        }
    }
    if (!ok || !fileKesh->setFile(optFn, rec)) {
        lastMsg(1, tr("Ошибки записи файла опций продажи алкоголя"));
        return 1;
    }
    // The options come back from their copy at the next start.
    if (!setXml(optFn)) {
        lastMsg(1, tr("Не записана копия файла опций продажи алкоголя"));
        return 1;
    }
    lastMsg(0, tr("Опции продажи алкоголя изменены. Перезапустите программу."));
    return 0;
}

// ---- Allowing, forbidding, the report ----

int KasAdmRpt::rptSetAlkSUP(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    return setAlkSUP(true, name);
}

int KasAdmRpt::rptClearAlkSUP(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    return setAlkSUP(false, name);
}

// Result 1 from setParmSUP means nothing was changed. Another nonzero result means the switch was
// made but its copy was not, so the old value returns after a restart. A failure goes to the last
// message and the signal, a success to the signal alone.
int KasAdmRpt::setAlkSUP(bool on, const QString &name)
{
    QString err;
    if (!pegaiskas) {
        err = tr("Нет модуля ЕГАИС кассы. Отложенные чеки не изменены.");
    } else {
        const int rc = pegaiskas->setParmSUP(on);
        if (rc == 1)
            err = tr("Не записан файл опций продажи алкоголя. Отложенные чеки не изменены.");
        else if (rc != 0)
            err = tr("Не записана копия файла опций продажи алкоголя. После перезапуска останется прежнее значение.");
    }
    if (!err.isEmpty()) {
        lastMsg(1, err);
        emit snEndRpt(endRez(1, err, name));
        return 1;
    }
    emit snEndRpt(endRez(0, on ? tr("Отложенные чеки разрешены") : tr("Отложенные чеки запрещены"), name));
    return 0;
}

int KasAdmRpt::rptOtlogChekSUP(const QString &name)
{
    fLastMsg.clear();
    int count = 0, nal = 0, beznal = 0;
    if (supTotals)
        supTotals(&count, &nal, &beznal);
    // The count alone decides: an unset hook leaves it at 0 and ends the same way as an empty
    // queue.
    if (count == 0) {
        emit snEndRpt(endRez(1, tr("Нет отложенных чеков"), name));
        return 1;
    }
    return printOtlogChekSUP(count, nal, beznal);
}

int KasAdmRpt::printOtlogChekSUP(int count, int nal, int beznal)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString date = now.toString(QStringLiteral("dd-MM-yy")), time = now.toString(QStringLiteral("hh:mm"));
    // The registers are given the addresses of locals and parameters, so they must be used before
    // this method returns.
    QList<TypeReg> regs{creRegString(QStringLiteral("дд-мм-гг"), &date), creRegString(QStringLiteral("чч:мм"), &time),
                        creRegInteger(QStringLiteral("количество"), &count), creRegSumma(QStringLiteral("нал.сумма"), &nal),
                        creRegSumma(QStringLiteral("безнал.сумма"), &beznal)};
    return printRpt(QStringLiteral("ЕГАИС. Отчёт по отложенным чекам"), &regs, [this]() {
        int rc = 0;
        // The first nonzero code stops further printing and becomes the result of the whole print.
        for (int n : {1, 2, 10, 2})
            if (rc == 0)
                rc = printLines(QByteArray(), n);
        return rc;
    });
}

// ---- Registration and choice through the desk ----

int KasAdmRpt::rptRegChekSUP(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    // The queue is checked before the deferral switch, so with nothing waiting the operator is not
    // told to forbid deferral for no reason.
    if (!supMinFn || supMinFn().isEmpty()) {
        emit snEndRpt(endRez(0, tr("Нет чеков"), name));
        return 0;
    }
    if (pegaiskas && pegaiskas->getParmSUP()) {
        emit snEndRpt(endRez(1, tr("Запретите отложенные чеки"), name));
        return 1;
    }
    // Code 1 means no receipt was left to print, also the value for an unset hook, and 2 that a
    // receipt could not be deleted. Other codes return 0 with no signal sent from here.
    const int rc = supPrintNext ? supPrintNext() : 1;
    if (rc == 1) {
        emit snEndRpt(endRez(0, tr("Нет чеков"), name));
        return 0;
    }
    if (rc == 2) {
        emit snEndRpt(endRez(1, tr("Ошибка удаления чека"), name));
        return 1;
    }
    return 0;
}

int KasAdmRpt::rptVibChekSUP(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    if (!supMinFn || supMinFn().isEmpty()) {
        emit snEndRpt(endRez(0, tr("Нет чеков"), name));
        return 0;
    }
    if (pegaiskas && pegaiskas->getParmSUP()) {
        emit snEndRpt(endRez(1, tr("Запретите отложенные чеки"), name));
        return 1;
    }
    // Takes the same two preconditions as registration, but an unset hook is an error here, and
    // the failure text comes from the hook itself.
    const QPair<int, QString> rez = supVib ? supVib() : qMakePair(1, tr("Нет кассы"));
    if (rez.first != 0) {
        emit snEndRpt(endRez(1, rez.second, name));
        return 1;
    }
    return 0;
}

// ---- SUPN totals ----

int KasAdmRpt::rptSupNal(const ParaZI &shift)
{
    // Zeroed before the first check, so an early failure cannot leave the totals of another shift
    // behind.
    m_supNalSum = m_supNalFirst = m_supNalLast = 0;
    if (!jrn || !jrnsmen || !getSmnRpt(shift))
        return 1;
    const QString label = rptZMsg(shift);
    // Cleared only after getSmnRpt has passed, so the message of a failed shift lookup survives
    // the return above.
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_flRptRun = true;
    if (!jrnsmen->begRdJrn(shift)) {
        m_flRptRun = false;
        return rptError(tr("Ошибка открытия журнала %1").arg(label));
    }
    int pos = 0, rc = 0;
    for (;;) {
        int more = 0, err = 0;
        // The receipt returned is owned here and freed on each pass. pos is carried from call to
        // call, so the search goes on where the last receipt ended.
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &more, &err, jrn->kopSUPNALNACH, jrn->kopSUPNALKON));
        QCoreApplication::processEvents();
        // processEvents lets the operator's actions run, and one of them may clear this flag. It
        // is tested before err, so an interruption is reported even if the read failed as well.
        if (!m_flRptRun) {
            rc = rptError(tr("Прервано оператором"));
            break;
        }
        if (err != 0) {
            rc = rptError(tr("Ошибка чтения журнала %1, строка %2, ошибка %3 ").arg(label).arg(pos).arg(err));
            break;
        }
        if (!doc || doc->isEmpty())
            break;
        // A receipt cut off by the end of the journal is not counted.
        if (!more)
            break;
        if (rptSupNalChek(0, doc.get()) != 0) {
            rc = rptError(QString());
            break;
        }
    }
    // The loop leaves by break, never by return, so that a journal opened by begRdJrn is closed on
    // every path.
    jrnsmen->endRdJrn();
    m_flRptRun = false;
    SysLog::logText(QStringLiteral("KasAdmRpt::rptSupNal: %1 %2 %3 %4").arg(rc).arg(m_supNalSum).arg(m_supNalFirst).arg(m_supNalLast));
    return rc;
}

// Adds one receipt to the shift totals. Receipts 14, 15 and 17 with totals 500, 200 and 300 give
// first 14, last 17 and sum 1000. A document for which putDoc returns 0 is passed over without an
// error.
int KasAdmRpt::rptSupNalChek(int, QByteArray *chek)
{
    m_supNalChekSum = 0;
    if (!m_chek || !chek)
        return 0;
    if (putDoc(*chek) == 0)
        return 0;
    if (!docTotals())
        return 1;
    m_supNalChekSum = m_chek->itog;
    // The number is taken from the first record, which is the leading recLen bytes of the receipt.
    QByteArray first = chek->left(jrn->recLen);
    const int nom = TabDsr::intFromRec(&first, jrn->kiChekNom);
    // Zero stands for "no receipt yet", so the first number is set once, while the last is
    // overwritten by each receipt.
    if (m_supNalFirst == 0)
        m_supNalFirst = nom;
    m_supNalLast = nom;
    m_supNalSum += m_supNalChekSum;
    return 0;
}

// ---- Text journal to deferred receipts ----

QByteArray KasAdmRpt::getNextSup(TextStream &in, int *number)
{
    // Collects the records of one receipt, begin and end included, and leaves the stream after it
    // for the next call. The caller must have checked jrn. An empty result covers the end of the
    // text, a receipt without its end, and a begin inside an open receipt; rptTextToSup stops on
    // it.
    const QString sep = jrnTxtOptSep();
    const int len = jrn ? jrn->recLen : 0;
    *number = 0;
    QByteArray out;
    bool inDoc = false;
    while (!in.atEnd()) {
        QString line = in.readLine();
        QByteArray rec = jrn->recFromReadable(line, sep);
        // Lines that do not convert to a full record are dropped, so the result is a whole number
        // of records: a begin, three lines and an end at recLen 100 make 500 bytes.
        if (rec.size() != len)
            continue;
        // Begin and end by the record's operation: a SUPN receipt, printed
        // at the desk already, is never made a deferred one.
        const int op = jrn->getOper(&rec);
        if (op == jrn->kopSUPNACH) {
            if (inDoc)
                return QByteArray();
            inDoc = true;
            *number = TabDsr::intFromRec(&rec, jrn->kiChekNom);
            out = rec;
            continue;
        }
        if (!inDoc)
            continue;
        out += rec;
        if (op == jrn->kopSUPKON)
            return out;
    }
    return QByteArray();
}

// Writes one file per deferred receipt found in the text. Files made before a failure stay, and a
// second run passes over them because they exist. Each way out clears m_flRptRun.
int KasAdmRpt::rptTextToSup(const QString &fileName)
{
    convBeg();
    const QString ext = QStringLiteral(".jrn.txt");
    if (!fileName.endsWith(ext)) {
        m_flRptRun = false;
        return rptError(tr("Файл не текстовый журнал - %1").arg(fileName));
    }
    const QString rel = QStringLiteral("/dat/") + fileName;
    QFile f(srabPath + rel);
    // This test of jrn also covers getNextSup and the size check below, which use it directly.
    if (!jrn || !f.open(QIODevice::ReadOnly)) {
        m_flRptRun = false;
        return rptError(tr("Ошибка открытия журнала %1").arg(rel));
    }
    TextStream in(&f, jrnTxtOptCodec());
    const QString dir = srabPath + QLatin1Char('/') + supSubdir();
    QDir().mkpath(dir);
    int rc = 0, made = 0;
    for (;;) {
        int nom = 0;
        const QByteArray recs = getNextSup(in, &nom);
        // A journal that failed to read midway: the receipt given may end on
        // a line cut where the read stopped, and those after it are not read.
        if (in.readFailed()) {
            rc = rptError(tr("Ошибка чтения журнала %1: %2").arg(rel, f.errorString()));
            break;
        }
        if (recs.isEmpty())
            break;
        const QString name = supFileName(nom);
        const QString path = dir + QLatin1Char('/') + name;
        // rc stays 0 here, so a receipt already present leaves a message but does not stop the
        // ones after it.
        if (QFileInfo::exists(path)) {
            // The receipt waiting there may be the desk's own: it stands.
            lastMsg(1, tr("Отложенный чек %1 уже есть, не записан.").arg(nom));
            continue;
        }
        if (recs.size() % jrn->recLen != 0) {
            rc = rptError(tr("Ошибка записи отложенного чека %1").arg(nom));
            break;
        }
        // Written whole and renamed in: the desk never finds a torn receipt.
        QSaveFile out(path);
        // With the fallback off, a directory where no temporary file can be made fails at open
        // instead of having the receipt written straight to its final name.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly)) {
            rc = rptError(tr("Не открыт файл %1.").arg(supSubdir() + QLatin1Char('/') + name));
            break;
        }
        if (out.write(recs) != recs.size() || !out.flush() || out.error() != QFileDevice::NoError) {
            out.cancelWriting();
            rc = rptError(tr("Ошибка записи отложенного чека %1").arg(nom));
            break;
        }
        if (!commitWhole(out)) {
            rc = rptError(tr("Ошибка записи отложенного чека %1").arg(nom));
            break;
        }
        ++made;
        QCoreApplication::processEvents();
    }
    f.close();
    m_flRptRun = false;
    SysLog::logText(QStringLiteral("KasAdmRpt::rptTextToSup: %1 %2 %3").arg(fileName).arg(rc).arg(made));
    return rc;
}

int KasAdmRpt::rptSupToText(const QString &fileName)
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    lastMsg(1, tr("Отчёт не реализован - %1").arg(fileName));
    return 1;
}
