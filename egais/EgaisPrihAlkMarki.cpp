// The marks of a waybill (kormarki.bin), the marks of its positions
// (posmarki%1.bin) and the ticks of scanned marks and boxes.
#include "egais/EgaisPrihAlk.h"

#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Quantities are stored as integers multiplied by this factor: with 1000, 12 pieces are stored as
// 12000. A missing or non-positive setting falls back to 1000, so the divisor in creKorMarkiPos is
// never zero.
int kolScale() { return nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000; }

// Stored text comes back without surrounding spaces, so a value compared with it must have none
// either.
QString plain(const QString &fn, int row, const char *field)
{
    return fileKesh->getReprFromFile(fn, row, QString::fromUtf8(field), QString::fromLatin1(fmtPlain)).trimmed();
}

} // namespace

// Chooses the waybill's mark file for the methods that read markiFn and returns its number of
// records. Zero covers a missing, an empty and a broken file alike, and creKorMarkiAllPos takes it
// as the sign to build the file.
int EgaisPrihAlk::setKorMarki(int row)
{
    markiFn = prhDir + EgaisGlob::getSubDirForNd(rowNomDok(row)) + QStringLiteral("/kormarki.bin");
    if (!fileKesh || !markiTtnDsr)
        return 0;
    EgaisGlob::regFile(markiFn, markiTtnDsr);
    const QFileInfo fi(markiFn);
    const qint64 size = fi.exists() ? fi.size() : 0;
    // The file is a plain run of fixed-length records, so a remainder means a cut or foreign file.
    // With records of 200 bytes, 1000 bytes are 5 marks, while 1010 leave a remainder of 10 and
    // the file is removed.
    const int rest = int(size % markiTtnDsr->recLen);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::setKorMarki: %1 %2 %3").arg(markiTtnDsr->recLen).arg(size).arg(rest));
    if (fi.exists() && rest != 0) {
        // A broken file goes, with what the cache kept of it.
        if (!fileKesh->removeFile(markiFn) || QFileInfo::exists(markiFn))
            lastMsg(1, QStringLiteral("Не удалён испорченный файл марок %1").arg(markiFn));
        EgaisGlob::regFile(markiFn, markiTtnDsr);
        return 0;
    }
    const int n = int(size / markiTtnDsr->recLen);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::setKorMarki: записей %1").arg(n));
    return n;
}

// Builds kormarki.bin from the waybill document, or an empty one on request, in which case wbName
// is only logged. A file that already holds whole records is kept, so a repeated call does not
// wipe its ticks.
bool EgaisPrihAlk::creKorMarki(const QString &subDir, const QString &wbName, bool empty)
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::creKorMarki: %1 %2 %3").arg(subDir, wbName).arg(empty));
    if (!fileKesh || !markiTtnDsr)
        return false;
    const QString doc = prhDir + subDir + QLatin1Char('/') + wbName;
    const QString fn = prhDir + subDir + QStringLiteral("/kormarki.bin");
    EgaisGlob::regFile(fn, markiTtnDsr, true);
    if (empty)
        return fileKesh->setFile(fn, QByteArray());
    const QFileInfo fi(fn);
    if (fi.exists() && fi.size() > 0 && fi.size() % markiTtnDsr->recLen == 0)
        return true;
    if (!pegaisadm || !pegaisadm->getAllFromDocs(markiRel, QStringLiteral("Position"), doc, true))
        return false;
    int err = -1;
    // The parsed rows are left in pegaisadm->tagRows. The conversion takes a pointer to the list,
    // so it is given a copy.
    QList<QStringList> rows = pegaisadm->tagRows;
    QByteArray *recs = TabDsr::listStrListToRecs(markiTtnDsr, &rows, &err);
    // A conversion error is only logged; the records that were returned are still written below.
    if (err != -1)
        SysLog::logErrT(QStringLiteral("EgaisPrihAlk::creKorMarki errnum: %1").arg(err));
    const QByteArray bytes = recs ? *recs : QByteArray();
    delete recs;
    if (!fileKesh->setFile(fn, bytes))
        return false;
    // The positions' own files belong to the waybill just built, and only
    // once the common table knows it; another waybill is never touched.
    bool ok = false;
    // The folder name carries the document number after its first three characters. If the rest is
    // not a number, the row stays -1 and the position files are left for a later call.
    const qint64 nd = subDir.mid(3).toLongLong(&ok);
    const int row = ok ? pegaisglob->getAktiNdxForNd(nd) : -1;
    // An empty result must stop here. creKorMarkiAllPos would find no marks and call this method
    // again, and the two would go round without end.
    if (row < 0 || bytes.isEmpty())
        return true;
    return creKorMarkiAllPos(row);
}

// Works in two stages. Without a usable mark file it builds one through creKorMarki, which comes
// back here when marks were found; with one it goes through the positions and writes each
// position's own file.
bool EgaisPrihAlk::creKorMarkiAllPos(int row)
{
    const int e = setKorMarki(row);
    const QString sub = EgaisGlob::getSubDirForNd(rowNomDok(row));
    if (e == 0) {
        const QStringList wbs =
            QDir(prhDir + sub).entryList({QStringLiteral("WAYBILL*.xml")}, QDir::Files, QDir::Name);
        // With no waybill document, or with several, it is not clear which one to read. Nothing is
        // built, and this does not count as a failure.
        if (wbs.size() != 1)
            return true;
        const QString text = readAllFile(prhDir + sub + QLatin1Char('/') + wbs.first(), 3);
        // The tag is searched for without its namespace prefix, so the prefix used in the document
        // does not matter. A waybill without it gets an empty mark file.
        if (!text.contains(QLatin1String(":amclist>"))) {
            if (!creKorMarki(sub, wbs.first(), true)) {
                lastMsg(1, QStringLiteral("Не создан файл марок %1/kormarki.bin").arg(sub));
                return false;
            }
            return true;
        }
        // The parser is given the name without ".xml", the same form in which the intake passes
        // it.
        const QString name = wbs.first().left(wbs.first().size() - 4);
        SysLog::logText(QStringLiteral("EgaisPrihAlk::creKorMarkiAllPos: waybill: %1 %2 %3")
                            .arg(wbs.join(QLatin1Char(',')), sub, name));
        // The build itself goes on to the positions once the file is usable.
        if (!creKorMarki(sub, name, false)) {
            lastMsg(1, QStringLiteral("Не создан файл марок %1/kormarki.bin из %2").arg(sub, name));
            return false;
        }
        return true;
    }
    curPrhFn = prhDir + sub + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    const int n = fileKesh->getRowsOfFile(curPrhFn, false);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::creKorMarkiAllPos: %1 %2").arg(e).arg(n));
    for (int p = 0; p < n; ++p) {
        if (!creKorMarkiPos(row, p))
            return false;
        // Outside the per-position mode the quantities stay as they are.
        if (posMarkiMode && fileKesh->getRowsOfFile(posMarkiFn, false) > 0 && !setKolPoMarki(p)) {
            lastMsg(1, QStringLiteral("Не записано количество позиции %1 по маркам").arg(p + 1));
            return false;
        }
    }
    return true;
}

// The file is named after the position number stored in the record, not after the row: a record
// with number 3 gives posmarki3.bin. The record is read from curPrhFn, which must already belong
// to the waybill of sub.
QString EgaisPrihAlk::posMarkiFnOf(const QString &sub, int pos) const
{
    QByteArray rec = fileKesh->getRec(curPrhFn, pos);
    const QString id = rec.size() == aktDsr->recLen
                           ? TabDsr::reprFromRec(&rec, TabDsr::getTabFld(aktDsr, QStringLiteral("поз.по ТТН")),
                                                 QString::fromLatin1(fmtPlain))
                                 .trimmed()
                           : QString();
    return prhDir + sub + QStringLiteral("/posmarki%1.bin").arg(id);
}

// Sets posMarkiFn, the file getKolMarki counts in. The folder comes from row but the position from
// curPrhFn, so both must mean the same waybill.
void EgaisPrihAlk::usePosMarki(int row, int pos)
{
    const QString sub = EgaisGlob::getSubDirForNd(rowNomDok(row));
    posMarkiFn = posMarkiFnOf(sub, pos);
    EgaisGlob::regFile(posMarkiFn, markiTtnDsr);
}

int EgaisPrihAlk::setKorMarkiPos(int row, int pos)
{
    usePosMarki(row, pos);
    return fileKesh->getRowsOfFile(posMarkiFn, false);
}

// Copies the marks of one position out of markiFn. Both markiFn and curPrhFn must be set for this
// waybill, as creKorMarkiAllPos does before its loop.
bool EgaisPrihAlk::creKorMarkiPos(int row, int pos)
{
    const int have = setKorMarkiPos(row, pos);
    QByteArray prec = fileKesh->getRec(curPrhFn, pos);
    const qint64 k = prec.size() == aktDsr->recLen ? TabDsr::int64FromRec(&prec, fldTtnKol) : 0;
    // The file is kept while it has one mark for each piece: a quantity of 12000 with factor 1000
    // expects 12 records. Any other count rebuilds it, and its ticks are then replaced by those in
    // the waybill's mark file.
    if (QFileInfo::exists(posMarkiFn) && have == k / kolScale())
        return true;
    const int n = fileKesh->getRowsOfFile(markiFn, false);
    if (n == 0)
        return true;
    const QString id = TabDsr::reprFromRec(&prec, TabDsr::getTabFld(aktDsr, QStringLiteral("поз.по ТТН")),
                                           QString::fromLatin1(fmtPlain))
                           .trimmed();
    BinFldDsr *fldPoz = TabDsr::getTabFld(markiTtnDsr, QStringLiteral("поз.по ТТН"));
    QByteArray out;
    for (int r = 0; r < n; ++r) {
        QByteArray rec = fileKesh->getRec(markiFn, r);
        if (TabDsr::reprFromRec(&rec, fldPoz, QString::fromLatin1(fmtPlain)).trimmed() == id)
            out.append(rec);
    }
    if (!fileKesh->setFile(posMarkiFn, out)) {
        lastMsg(1, QStringLiteral("Ошибка записи файла марок для позиции %1").arg(pos + 1));
        return false;
    }
    return true;
}

// Counts the ticked or the unticked marks of the position chosen last. Zero is a true count; -1
// means that there was nothing to count, because the per-position mode is off or the file has no
// records.
int EgaisPrihAlk::getKolMarki(bool ticked)
{
    lastMsgText.clear();
    const int n = fileKesh->getRowsOfFile(posMarkiFn, false);
    if (!posMarkiMode || n == 0) {
        if (posMarkiMode)
            lastMsg(1, QStringLiteral("Нет марок"));
        return -1;
    }
    const QString value = ticked ? QStringLiteral("+") : QStringLiteral("-");
    int c = 0;
    for (int r = 0; r < n; ++r)
        if (plain(posMarkiFn, r, "наличие") == value)
            ++c;
    return c;
}

// Takes the number of ticked marks as the actual quantity. With 12000 in the waybill, factor 1000
// and 10 ticks, the actual quantity becomes 10000 and the difference 2000; more ticks than pieces
// make the difference negative.
bool EgaisPrihAlk::setKolPoMarki(int pos)
{
    QByteArray rec = fileKesh->getRec(curPrhFn, pos);
    if (rec.size() != aktDsr->recLen)
        return false;
    const int n = getKolMarki(true);
    if (n < 0)
        return false;
    const qint64 k = TabDsr::int64FromRec(&rec, fldTtnKol);
    const qint64 fakt = qint64(n) * kolScale();
    TabDsr::int64ToRec(fakt, &rec, fldFaktKol);
    TabDsr::int64ToRec(k - fakt, &rec, fldRashKol);
    kolIzm = true;
    return fileKesh->setRec(curPrhFn, pos, rec);
}

int EgaisPrihAlk::findMarka(const QString &mark)
{
    const QString fn = marksFile();
    const int n = fileKesh->getRowsOfFile(fn, false);
    for (int r = 0; r < n; ++r)
        if (plain(fn, r, "марка") == mark)
            return r;
    return -1;
}

// Ticks one scanned mark and returns its row, or -1 with a message. The length is checked before
// the search, so a badly read code is reported as such and not as an unknown mark. Ticking a mark
// twice changes nothing.
int EgaisPrihAlk::setProvMarka(const QString &mark)
{
    lastMsgText.clear();
    if (mark.size() != 68 && mark.size() != 150) {
        lastMsg(1, QStringLiteral("Неправильная длина марка - %1, должна быть 68 или 150.").arg(mark.size()));
        return -1;
    }
    const int r = findMarka(mark);
    if (r < 0) {
        lastMsg(1, QStringLiteral("Нет такой марки.\r\n%1").arg(mark));
        return -1;
    }
    if (!setFlds(marksFile(), r, {{QStringLiteral("наличие"), QStringLiteral("+")}}))
        return -1;
    return r;
}

int EgaisPrihAlk::setProvKorobka(const QString &box)
{
    lastMsgText.clear();
    const QString fn = marksFile();
    const int n = fileKesh->getRowsOfFile(fn, false);
    int last = -1;
    for (int r = 0; r < n; ++r) {
        // The loop does not stop at the first match, because one box number stands on every mark
        // packed in that box and all of them are to be ticked. The last ticked row is returned.
        if (plain(fn, r, "номер коробки") == box.trimmed()) {
            if (!setFlds(fn, r, {{QStringLiteral("наличие"), QStringLiteral("+")}}))
                return -1;
            last = r;
        }
    }
    if (last < 0)
        lastMsg(1, QStringLiteral("Нет такой коробки.\r\n%1").arg(box));
    return last;
}

// Settles the difference of each position and then flags the waybill as a whole. Positions are
// written one by one, so a return of false can leave the earlier ones already updated.
bool EgaisPrihAlk::setRashMarkiTTN(int row)
{
    lastMsgText.clear();
    pegaisglob->setCurTTN(row);
    curPrhFn = prhDir + EgaisGlob::getSubDirForNd(rowNomDok(row)) + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    const int n = fileKesh->getRowsOfFile(curPrhFn, false);
    if (n == 0) {
        lastMsg(1, QStringLiteral("Нет позиций"));
        return false;
    }
    bool rash = false;
    for (int p = 0; p < n; ++p) {
        QByteArray rec = fileKesh->getRec(curPrhFn, p);
        const qint64 k = TabDsr::int64FromRec(&rec, fldTtnKol);
        // Equal quantities mean that no difference has been entered yet, so the unticked marks
        // supply it: 12000 with 2 unticked marks gives 10000 actual and 2000 difference. An actual
        // quantity that already differs is kept, and the marks are not consulted.
        if (TabDsr::int64FromRec(&rec, fldFaktKol) == k) {
            // getKolMarki counts in posMarkiFn, so the file has to be switched to this position
            // first.
            usePosMarki(row, p);
            const int m = getKolMarki(false);
            if (m < 0)
                return false;
            TabDsr::int64ToRec(k - qint64(m) * kolScale(), &rec, fldFaktKol);
            TabDsr::int64ToRec(qint64(m) * kolScale(), &rec, fldRashKol);
        }
        const qint64 f = TabDsr::int64FromRec(&rec, fldFaktKol);
        // For a quantity entered by hand the difference is worked out here: 12000 less 11000 gives
        // 1000. If the two agree, the branch above has already stored 0.
        if (f != k)
            TabDsr::int64ToRec(k - f, &rec, fldRashKol);
        if (TabDsr::int64FromRec(&rec, fldRashKol) != 0)
            rash = true;
        if (!wrOk(fileKesh->setRec(curPrhFn, p, rec), curPrhFn))
            return false;
    }
    return setAktiFlds(row, {{QStringLiteral("расх.с ТТН"), rash ? QStringLiteral("есть") : QStringLiteral("нет")}});
}
