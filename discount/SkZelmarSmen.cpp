// SkZelmar: the eleventh-lunch and bonus reports of a shift, the hand-over
// of the eleventh-lunch cards at the shift close and the receipt hook that
// raises a lunch card's accumulation.
#include "discount/SkZelmar.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "common/TypeErrText.h"
#include "discount/SkAdmRpt.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

// Collects a shift's lunch-card and bonus data from the journal and turns it into text files that
// are shown, printed or copied to the exchange folder. execSmenReport() serves a report chosen by
// name, while smenRpt() runs the reports of the schemes that are switched on. Both reach the
// journal through eachChekOfShift(), which hands receipts one by one to a callback. The lunch
// methods share the file names set by setSmenRptFiles() and the shift in rptShift, so these must
// be set before the texts are written. chekRpt() works apart from this, on a single receipt.
const char kRptDk[] = "11 обед бесплатно: Отчёт по картам";
const char kRptBo[] = "11 обед бесплатно: Отчёт по бесплатным обедам";
const char kRptBon[] = "ЖН: Отчёт по бонусам";

// Writes the lines, each ended by CR LF, as UTF-8; false when the file
// cannot be made.
bool writeLines(const QString &file, const QStringList &lines)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray all;
    for (const QString &l : lines)
        all += (l + QStringLiteral("\r\n")).toUtf8();
    // To the disk here, not at the close: a report or a card list cut there
    // would be printed or handed to the back office as the shift's whole.
    const bool ok = f.write(all) == all.size() && f.flush();
    f.close();
    return ok;
}

// The window a report runs from, for the viewer's parent. QObject is the
// first base of QWidget, so the pointer is the widget's own.
QWidget *asWidget(QObject *o)
{
    return o && o->isWidgetType() ? reinterpret_cast<QWidget *>(o) : nullptr;
}

QString right4(int v)
{
    // Pads but never cuts: 7 becomes three spaces and a 7, while 12345 keeps its five digits and
    // pushes the column out.
    return QString::number(v).rightJustified(4, QLatin1Char(' '));
}

} // namespace

int SkZelmar::execSmenReport(const QString &name, ParaZI shift, QObject *window)
{
    // Kept in members because the viewer calls below take the window from rptWindow, and
    // jrndkToTxt() takes the shift for its heading from rptShift.
    rptWindow = window;
    rptShift = shift;
    if (name == QString::fromUtf8(kRptDk))
        return smenRpt11obedDK(shift, true);
    if (name == QString::fromUtf8(kRptBo))
        return smenRpt11obedBO(shift, true);
    if (name == QString::fromUtf8(kRptBon))
        return smenRptBon(shift, true);
    return -4;
}

int SkZelmar::smenRpt(ParaZI shift)
{
    // The result of each report goes to the log only. The method returns 0 whatever they answer,
    // so a failed report does not show in its code.
    if (is11obed)
        SysLog::logText(QStringLiteral("SkZelmar::smenRpt 11obed: %1").arg(smen11obedRpt(shift)));
    if (bonOplOn)
        SysLog::logText(QStringLiteral("SkZelmar::smenRpt bon: %1").arg(smenRptBon(shift, true)));
    return 0;
}

int SkZelmar::chekRpt(JrnCurCh *receipt)
{
    curChek = receipt;
    return is11obed ? chekRpt11obed() : 0;
}

void SkZelmar::setSmenRptFiles(const ParaZI &shift)
{
    QString base = jrnsmen ? jrnsmen->getJrnSmenRabFn(shift) : QString();
    // The names hang on the journal's name without its ending: "/dat/a.jrn" gives
    // "/dat/a.jrn.11b.bin", "/dat/a.smn.11b.txt" and so on. They are relative to srabPath, which
    // the users of these members put in front.
    if (base.endsWith(QLatin1String(".jrn")))
        base.chop(4);
    rpt11bJrnFn = base + QStringLiteral(".jrn.11b.bin");
    rpt11bTxtFn = base + QStringLiteral(".smn.11b.txt");
    rpt11bKrtFn = base + QStringLiteral(".smn.krt.txt");
    rpt11bSprFn = base + QStringLiteral(".skdzlm.11b");
}

// The card number of a K11B record: its last N characters; false when they
// are no number.
bool SkZelmar::k11bCard(QByteArray &rec, int *card)
{
    const QString text = TabDsr::stringFromRec(&rec, jrn->dkKarta, QString()).trimmed();
    bool ok = false;
    // With k11bNomLen = 4 the text "77010042" gives "0042", so the number is 42. A null card
    // pointer only asks whether there is a number, and on failure *card is left alone.
    const int n = text.right(k11bNomLen).toInt(&ok);
    if (ok && card)
        *card = n;
    return ok && !text.isEmpty();
}

bool SkZelmar::eachChekOfShift(const ParaZI &shift, QList<int> kinds,
                               const std::function<void(int kind, QByteArray &doc)> &each)
{
    // False means that reading could not begin; the callback has not been called then, and there
    // is nothing to close.
    if (!jrn || !jrnsmen || !jrnsmen->begRdJrn(shift))
        return false;
    int pos = 0;
    for (;;) {
        int kind = 0, err = 0;
        // The document belongs to this turn of the loop and is freed at its end, so the callback
        // must copy whatever it wants to keep. kinds is taken by value because nextChek() gets a
        // pointer to it.
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        if (err != 0 || !doc || doc->isEmpty())
            break;
        if (kinds.contains(kind))
            each(kind, *doc);
    }
    jrnsmen->endRdJrn();
    return true;
}

int SkZelmar::smenRpt11obedDK(ParaZI shift, bool print)
{
    setSmenRptFiles(shift);
    QByteArray coll;
    const bool read = eachChekOfShift(shift, {2}, [this, &coll](int, QByteArray &doc) {
        QByteArray rec = getRecRpt11obed(&doc);
        if (!rec.isEmpty() && k11bCard(rec, nullptr))
            coll += rec;
    });
    if (!read)
        return 47;
    QFile bin(srabPath + rpt11bJrnFn);
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 48;
    bin.write(coll);
    bin.close();
    if (jrndkToTxt(coll, srabPath + rpt11bTxtFn) != 0)
        return 49;
    // The two modes end differently. With print the viewer's code is returned and no card list is
    // made; without it the card list is written and the report files stay for smen11obedRpt() to
    // use and remove.
    if (print) {
        SkAdmRpt *const adm = SkAdmRpt::current();
        const int rc =
            adm ? adm->toDkPrint(srabPath + rpt11bTxtFn, QString::fromUtf8(kRptDk), asWidget(rptWindow)) : 1;
        // The viewer keeps showing (and may print) its file: the files go
        // only when it did not open; the next run of the shift rewrites them.
        if (rc != rcRptCont) {
            QFile::remove(srabPath + rpt11bTxtFn);
            QFile::remove(srabPath + rpt11bJrnFn);
        }
        return rc;
    }
    return smndkToTxt(coll, srabPath + rpt11bKrtFn);
}

int SkZelmar::jrndkToTxt(QByteArray &records, const QString &file)
{
    const SkAdmRpt *adm = SkAdmRpt::current();
    const QString shiftText = adm ? adm->getSmenNom(rptShift) : QString::number(rptShift.z);
    QStringList lines{tr("Смена %1.").arg(shiftText), tr("11 обед бесплатно."), tr("Отчёт пл картам."),
                      QStringLiteral("КАРТА       БЫЛО  В ЧЕКЕ  СТАЛО")};
    const int len = jrn ? jrn->recLen : 0;
    // A record length of 0 would never move the loop forward, so it ends at once and only the
    // heading is written. An incomplete last record is left out.
    for (int at = 0; len > 0 && at + len <= records.size(); at += len) {
        QByteArray rec = records.mid(at, len);
        int card = 0;
        if (!k11bCard(rec, &card)) {
            SysLog::logErrT(tr("11 обед бесплатно: запись без номера карты пропущена"));
            continue;
        }
        const int d1 = TabDsr::intFromRec(&rec, jrn->dkDop1);
        const int d2 = TabDsr::intFromRec(&rec, jrn->dkDop2);
        // The last column is the sum of the two stored numbers: 10 before and 1 in the receipt
        // print as 10, 1 and 11. The card number is filled with zeros up to k11bNomLen.
        lines << QStringLiteral("%1   %2   %3   %4")
                     .arg(QString::number(card).rightJustified(k11bNomLen, QLatin1Char('0')), right4(d1), right4(d2),
                          right4(d1 + d2));
    }
    return writeLines(file, lines) ? 0 : 49;
}

int SkZelmar::smndkToTxt(QByteArray &records, const QString &file)
{
    QStringList lines;
    const int len = jrn ? jrn->recLen : 0;
    for (int at = 0; len > 0 && at + len <= records.size(); at += len) {
        QByteArray rec = records.mid(at, len);
        int card = 0;
        if (!k11bCard(rec, &card)) {
            SysLog::logErrT(tr("11 обед бесплатно: запись без номера карты пропущена"));
            continue;
        }
        // Unlike the readable report, this gives the card without leading zeros and only what the
        // receipt added: card 0042 with 1 becomes "42,1". A card used in several receipts has a
        // line for each.
        lines << QStringLiteral("%1,%2").arg(card).arg(TabDsr::intFromRec(&rec, jrn->dkDop2));
    }
    return writeLines(file, lines) ? 0 : 49;
}

int SkZelmar::smenRpt11obedBO(ParaZI shift, bool print)
{
    Q_UNUSED(print)
    qint64 sum = 0, kol = 0;
    // The totals are 64-bit, while the records hold int values, so a long shift does not overflow
    // them.
    const bool read = eachChekOfShift(shift, {2}, [this, &sum, &kol](int, QByteArray &doc) {
        QByteArray rec = getRecRpt11obedBO(&doc);
        if (rec.isEmpty())
            return;
        sum += TabDsr::intFromRec(&rec, jrn->skSumma);
        kol += TabDsr::intFromRec(&rec, jrn->skKolvo);
    });
    if (!read)
        return 47;
    const QString file = getTmpDir() + QStringLiteral("/skd11obed.txt");
    const QStringList lines{tr("Смена %1.").arg(shift.z), tr("11 обед бесплатно."), tr("Отчёт по бесплатным обедам."),
                            tr("Бесплатных обедов %1").arg(TabDsr::int64ToStr(kol, BinFldDsr::KOLICH, QStringLiteral(",,m"))),
                            tr("   на сумму %1.").arg(TabDsr::int64ToStr(sum, BinFldDsr::SUMMA, QString()))};
    if (!writeLines(file, lines))
        return 49;
    SkAdmRpt *const adm = SkAdmRpt::current();
    const int rc = adm ? adm->toDkPrint(file, QString::fromUtf8(kRptBo), asWidget(rptWindow)) : 1;
    if (rc != rcRptCont)
        QFile::remove(file);
    return rc;
}

int SkZelmar::smen11obedRpt(ParaZI shift)
{
    // The clean-up runs even when local reports are off; without a journal object it is given 0
    // days.
    avtUdal11obed(jrnsmen ? jrnsmen->udalDays : 0);
    if (!k11bRptLokal)
        return 0;
    // smenRpt() does not set rptShift, and the heading written by jrndkToTxt() needs it.
    rptShift = shift;
    // This call also sets the rpt11b names used below, so nothing that reads them can be moved
    // above it.
    int rc = smenRpt11obedDK(shift, false);
    if (rc != 0)
        return rc;
    const auto toObm = [](QString name) {
        // "/dat/a.smn.krt.txt" becomes "/11obed/a.smn.krt.txt" below sobmPath. A name without
        // "/dat/" keeps its folder.
        name.replace(QStringLiteral("/dat/"), QStringLiteral("/11obed/"));
        return sobmPath + name;
    };
    // The back office's copies are never overwritten: each is made new below
    // the exchange folder's root, and a name already taken (a link too) is left.
    const auto copy = [](const QString &from, const QString &to) {
        if (entryExists(to)) {
            SysLog::logErrT(tr("11 обед бесплатно: файл <%1> уже есть, не копируется.").arg(to));
            return;
        }
        const std::optional<QByteArray> bytes = baFromFileOpt(from);
        if (!bytes || !ForeignGround::createNew(to, *bytes))
            SysLog::logErrT(tr("11 обед бесплатно: не скопирован файл <%1> в <%2>.").arg(from, to));
    };
    copy(srabPath + k11bFn, toObm(rpt11bSprFn));
    copy(srabPath + rpt11bKrtFn, toObm(rpt11bKrtFn));
    setCurSprav11obed();
    // From here rc is the answer of the printing. A copy that was skipped or failed is in the log
    // only and does not change the code returned.
    if (k11bRptPrint)
        rc = printTxt(srabPath + rpt11bTxtFn);
    QFile::remove(srabPath + rpt11bTxtFn);
    QFile::remove(srabPath + rpt11bJrnFn);
    QFile::remove(srabPath + rpt11bKrtFn);
    return rc;
}

int SkZelmar::printTxt(const QString &file)
{
    QFile f(file);
    // The file and the register are checked before a document is opened, so these failures leave
    // no document to close.
    if (!f.open(QIODevice::ReadOnly))
        return 51;
    if (!fiscReg)
        return 51;
    int rc = fiscReg->openNfcChek(6);
    if (rc != 0) {
        SysLog::logErrT(fiscReg->getErrText(rc));
        return rc;
    }
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    // The report stops at the first line the register refuses; that
    // refusal is the answer, the document is closed all the same. A file
    // that fails to read midway stops the report too: its part is no report.
    int printed = 0;
    while (!textAtEnd(ts) && printed == 0) {
        const QString line = ts.readLine();
        if (textReadFailed(ts))
            break; // the line may be cut
        printed = fiscReg->printLine(line, 1);
    }
    const bool cut = printed == 0 && textReadFailed(ts);
    if (cut)
        SysLog::logErrT(tr("Ошибка чтения файла <%1>: %2.").arg(file, f.errorString()));
    // Closed only after the log line above has taken the file's error text.
    f.close();
    if (printed != 0)
        SysLog::logErrT(fiscReg->getErrText(printed));
    rc = fiscReg->closeNfcChek();
    if (rc != 0)
        SysLog::logErrT(fiscReg->getErrText(rc));
    // The earliest cause wins: a refused line comes before a read error (51), and that before the
    // code of the closing. With no refusal and no read error, a failed closing is what the caller
    // sees.
    if (printed != 0)
        return printed;
    return cut ? 51 : rc;
}

int SkZelmar::smenRptBon(ParaZI shift, bool clean)
{
    const QString dat = srabPath + QStringLiteral("/dat");
    if (clean) {
        // Done before the new file is made, so the new one is not caught. The mask fits names of
        // the form built below when base is "pkm": ddMMyy.HHmmss.pkm.bon.txt.
        for (const QString &n : QDir(dat).entryList({QStringLiteral("*.*.pkm.bon.txt")}, QDir::Files))
            QFile::remove(dat + QLatin1Char('/') + n);
    }
    QString base = jrnsmen ? QFileInfo(jrnsmen->getJrnSmenFn(shift)).fileName() : QStringLiteral("pkm.jrn");
    if (base.endsWith(QLatin1String(".jrn")))
        base.chop(4);
    const QString file = dat + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy.HHmmss"))
                         + QLatin1Char('.') + base + QStringLiteral(".bon.txt");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 47;
    bool whole = true;
    const bool read = eachChekOfShift(shift, {2, 3}, [this, &f, &whole](int, QByteArray &doc) {
        if (!tmpChek)
            return;
        // tmpChek is one working receipt used for every document, so it is cleared before the next
        // one is loaded.
        tmpChek->clearServ();
        tmpChek->putChek(doc, true);
        if (tmpChek->recsPut() == 0)
            return;
        if (tmpChek->itgReport() != 0) {
            SysLog::logErrT(tr("Бонусы смены: чек %1, итоги не вычислены").arg(tmpChek->chekNom));
            // One receipt without totals spoils the whole file: the rest are still read and their
            // errors logged, but at the end the file is removed and 48 returned.
            whole = false;
            return;
        }
        if (tmpChek->dkKind != 1)
            return;
        const QString card = QString::fromLocal8Bit(tmpChek->dkRec).trimmed();
        // Five fields, each closed by a semicolon: card, dkDop2, the bonus payment, the receipt
        // number, and date with time.
        const QString line = QStringLiteral("%1;%2;%3;%4;%5;\r\n")
                                 .arg(card, TabDsr::int64ToStr(tmpChek->dkDop2, BinFldDsr::SUMMA, QString()),
                                      TabDsr::int64ToStr(tmpChek->oplBon, BinFldDsr::SUMMA, QString()))
                                 .arg(tmpChek->chekNom)
                                 .arg(tmpChek->chekDate.toString(QStringLiteral("dd-MM-yy")) + QLatin1Char(' ')
                                      + tmpChek->chekTime.toString(QStringLiteral("HH:mm:ss")));
        const QByteArray bytes = line.toUtf8();
        if (f.write(bytes) != bytes.size())
            whole = false;
    });
    if (!read) {
        f.close();
        return 47;
    }
    // flush() stands first so that it runs even when whole is already false.
    whole = f.flush() && whole;
    f.close();
    // A file the back office would take for the shift's whole must be whole.
    if (!whole) {
        QFile::remove(file);
        return 48;
    }
    return 0;
}

int SkZelmar::chekRpt11obed()
{
    if (!k11bRptLokal || !jrn)
        return 0;
    // No record, or one without a card number, is not an error: the receipt has nothing to add to
    // a lunch card, and 0 lets it go on.
    QByteArray rec = getRecRpt11obed(nullptr);
    if (rec.isEmpty())
        return 0;
    int card = 0;
    if (!k11bCard(rec, &card))
        return 0;
    // The new accumulation is what the card had plus what this receipt adds, for example 7 + 1 =
    // 8.
    const int nak = TabDsr::intFromRec(&rec, jrn->dkDop1) + TabDsr::intFromRec(&rec, jrn->dkDop2);
    const int rc = replNakIfLt(card, nak);
    if (rc == 0)
        return 0;
    // The caller gets the single code 59 for any nonzero answer of replNakIfLt(), 57 included; the
    // cause, the card and the number are kept in freeErrText.
    freeErrText = getErrText(rc) + tr(". Карта %1, накопление %2").arg(card).arg(nak);
    SysLog::logErrT(freeErrText);
    return 59;
}

int SkZelmar::replNakIfLt(int card, int nak)
{
    QFile f(srabPath + k11bFn);
    // Besides the missing setup, a record length of 0 is refused here, since the search below
    // would then stay at the same place for ever.
    if (k11bFn.isEmpty() || !k11bDsr || !fldK11bNom || !fldK11bCel || k11bRecLen <= 0
        || !f.open(QIODevice::ReadWrite))
        return 52;
    for (qint64 at = 0;; at += k11bRecLen) {
        f.seek(at);
        QByteArray rec = f.read(k11bRecLen);
        // A short read is the end of the table, so the card was not found. An incomplete last
        // record is not searched.
        if (rec.size() < k11bRecLen)
            return 56;
        if (TabDsr::intFromRec(&rec, fldK11bNom) != card)
            continue;
        // The accumulation may only rise. With 8 stored, a new value of 8 or 5 gives 57 and
        // nothing is written, so an older receipt cannot lower it. The first record with the
        // card's number decides.
        if (TabDsr::intFromRec(&rec, fldK11bCel) >= nak)
            return 57;
        TabDsr::intToRec(nak, &rec, fldK11bCel);
        // Reading moved the position to the next record, so it goes back to overwrite this one in
        // place.
        f.seek(at);
        const bool ok = f.write(rec) == rec.size() && f.flush();
        f.close();
        // The write went past the cache, so the cache reads the file again, after a failed write
        // as well. A failed reload gives 52 even if the record was written.
        if (fileKesh && !fileKesh->reload(k11bFn))
            return 52;
        return ok ? 0 : 52;
    }
}
