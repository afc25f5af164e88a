/*
 * Builds file names from patterns, collects shift keys from the journal folder and keeps the two
 * text columns of report-list tables in step. The folder walks take names from listJrnDir, in name
 * order, and turn them into keys through jrnZ, which relies on jrnsmen. Keys are appended to the
 * caller's lists, which are not cleared first. The table helpers go through fileKesh and write
 * nothing to a table without a layout.
 */
#include "journal/JrnNames.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

const QString kFmt = QString::fromLatin1(fmtPlain);
const QString kJrn = QStringLiteral(".jrn");
const QString kOtchet = QStringLiteral("отчёт");
const QString kNazv = QStringLiteral("название");

// The cash-desk number as set in the terminal settings, trimmed.
QString kkmNumberFull()
{
    return nastrterm ? nastrterm->nomKkm : QString();
}

// An ending is a plain suffix of a file name: it never leads to another folder.
bool plainEnding(const QString &ending)
{
    return !ending.contains(QLatin1Char('/')) && !ending.contains(QLatin1Char('\\'));
}

// Returns bare names without the folder, so a caller must put jrnDir() in front before touching a
// file.
QStringList listJrnDir(const QString &pattern)
{
    QDir dir(jrnDir());
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

// "0112003.jrn" -> "0112003" + ending
QString withEnding(const QString &jrnName, const QString &ending)
{
    // The ending is matched in either case, so "0112003.JRN" with ".jro" gives "0112003.jro". A
    // name without it just gets the new ending added.
    if (jrnName.endsWith(kJrn, Qt::CaseInsensitive))
        return jrnName.left(jrnName.size() - kJrn.size()) + ending;
    return jrnName + ending;
}

// Without jrnsmen the answer is -1 and the index keeps the value the caller gave it.
int jrnZ(const QString &name, int *index)
{
    return jrnsmen ? jrnsmen->getJrnSmenZ(name, index) : -1;
}

// Works in one pass over the pattern, so a mark inside an inserted text is not replaced again. A
// mark whose switch is off stays in the result as a plain character.
QString replaceMarks(const QString &pattern, const QString &hash, const QString &star,
                     const QString &percent, bool withStar, bool withPercent)
{
    QString r;
    r.reserve(pattern.size() + 16);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#'))
            r += hash;
        else if (withStar && c == QLatin1Char('*'))
            r += star;
        else if (withPercent && c == QLatin1Char('%'))
            r += percent;
        else
            r += c;
    }
    return r;
}

} // namespace

// With desk number 12, "r#_*.txt" gives "r12_5.txt" for n = 5. A negative n keeps the star, giving
// "r12_*.txt", which can serve as a file mask.
QString fnKKM(const QString &pattern, int n)
{
    if (pattern.isEmpty())
        return pattern;
    return replaceMarks(pattern, kkmNumberFull(), QString::number(n), QString(), n >= 0, false);
}

// Here "#" takes the given id, not the desk number, and "*" the number filled to six digits, 42
// becoming 000042. An invalid dt makes "%" vanish, since Qt formats it as an empty text.
QString fnKkmData(const QString &pattern, int n, const QString &id, const QDateTime &dt)
{
    if (pattern.isEmpty())
        return pattern;
    return replaceMarks(pattern, id, zeroFilled(n, 6), dt.toString(QStringLiteral("ddMMyyyyhhmmss")),
                        n >= 0, true);
}

int cmpByteArray(const char *a, const char *b, int len)
{
    for (int k = 0; k < len; ++k) {
        // Bytes are compared unsigned, so 0x80 ranks above 0x7F on platforms with a signed char
        // too. Both buffers must hold len bytes; a len of 0 counts as equal.
        const unsigned char ca = static_cast<unsigned char>(a[k]);
        const unsigned char cb = static_cast<unsigned char>(b[k]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

int ziListIndexOf(const QList<ParaZI> &list, const ParaZI &key)
{
    return list.indexOf(key);
}

QString jrnDir()
{
    // The subfolder comes from the shift journal when there is one, so the path can differ before
    // and after jrnsmen is made.
    const QString sub = jrnsmen ? jrnsmen->jrnSubdir() : QStringLiteral("dat");
    return srabPath + QLatin1Char('/') + sub + QLatin1Char('/');
}

void addTekJrn(QList<ParaZI> *list)
{
    if (!list || !jrnsmen)
        return;
    // The key (0, 0) stands for the current shift's journal, added only when its file exists.
    if (QFile::exists(srabPath + jrnsmen->jrnFileName()))
        list->append(ParaZI(0, 0));
}

void creJrnList(const QString &ending, QList<ParaZI> *list)
{
    qDebug() << "creJrnList:" << ending;
    if (!list || !plainEnding(ending))
        return;
    // Six single-character wildcards take the index and the Z number, so a name with anything more
    // before the ending is not listed.
    const QStringList names = listJrnDir(kkKKMnom() + QStringLiteral("??????") + ending);
    for (const QString &n : names) {
        int idx = 0;
        // The key is read from a journal name, so the companion's first 8 characters get .jrn
        // back: "01120003.jro" is asked as "01120003.jrn". Only -1 is dropped here; a Z number of
        // 0 stays.
        const int z = jrnZ(n.left(8) + kJrn, &idx);
        if (z != -1)
            list->append(ParaZI(z, idx));
    }
    if (!names.isEmpty())
        dbgPrintZIList(QStringLiteral("/creJrnList:"), list);
}

// Collects the journals that have no companion with the ending. Both lists receive the same keys,
// and either may be null.
void creJrnUnld(const QString &ending, QList<ParaZI> *first, QList<ParaZI> *second)
{
    if (!plainEnding(ending))
        return;
    const QString kk = kkKKMnom();
    const QStringList jrns = listJrnDir(kk + QStringLiteral("??????*") + kJrn);
    if (jrns.isEmpty())
        return;
    // The companions are listed once, so the loop checks names in memory and not on disk.
    const QStringList comps = listJrnDir(kk + QStringLiteral("??????*") + ending);
    qDebug() << "creJrnUnld sljrn sljro:" << jrns << comps;
    for (const QString &n : jrns) {
        if (comps.contains(withEnding(n, ending)))
            continue;
        int idx = 0;
        const int z = jrnZ(n, &idx);
        // Z number 0 is the key addTekJrn gives the current shift, and -1 means no key; neither
        // belongs among the closed shifts.
        if (z == 0 || z == -1)
            continue;
        if (first)
            first->append(ParaZI(z, idx));
        if (second)
            second->append(ParaZI(z, idx));
    }
    dbgPrintZIList(QStringLiteral("/creJrnUnld zil:"), first);
    dbgPrintZIList(QStringLiteral("/creJrnUnld zilo:"), second);
}

namespace {

// The journals whose Z number lies from `from` to `to`; with an ending, their
// companions of that ending are deleted on the way.
void jrnOtDo(int from, int to, const QString *ending, QList<ParaZI> *list)
{
    const QStringList jrns = listJrnDir(kkKKMnom() + QStringLiteral("??????*") + kJrn);
    qDebug() << "creJrnOtDo:" << from << to << jrns.size();
    const QString dir = jrnDir();
    for (const QString &n : jrns) {
        int idx = 0;
        const int z = jrnZ(n, &idx);
        // Both bounds are included: 10 to 12 takes 10, 11 and 12. A from above to takes nothing.
        // Keep from at 0 or more, so that the -1 of a name without a key stays outside the range.
        const bool geFrom = z >= from;
        const bool leTo = z <= to;
        qDebug() << "creJrnOtDo z:" << z << idx << (geFrom ? "true" : "false") << (leTo ? "true" : "false");
        if (geFrom && leTo) {
            // The result of the removal is not used, so a journal without a companion is listed
            // all the same.
            if (ending)
                QFile::remove(dir + withEnding(n, *ending));
            if (list)
                list->append(ParaZI(z, idx));
        }
    }
    if (!jrns.isEmpty())
        dbgPrintZIList(QStringLiteral("/creJrnOtDo:"), list);
}

} // namespace

void creJrnOtDo(int from, int to, const QString &ending, QList<ParaZI> *list)
{
    // The ending becomes part of a path to delete, so one with a slash or backslash ends the call
    // before anything is removed.
    if (!plainEnding(ending))
        return;
    jrnOtDo(from, to, &ending, list);
}

void listJrnOtDo(int from, int to, QList<ParaZI> *list)
{
    // The null ending is what turns the deletion off.
    jrnOtDo(from, to, nullptr, list);
}

void dbgPrintZIList(const QString &caption, const QList<ParaZI> *list)
{
    if (!list) {
        qDebug() << QStringLiteral("/") + caption << "Список отсутствует";
        return;
    }
    if (list->isEmpty()) {
        qDebug() << QStringLiteral("/") + caption << "Список пустой";
        return;
    }
    qDebug() << caption;
    for (int k = 0; k < list->size(); ++k)
        qDebug() << k << list->at(k).z << list->at(k).i;
    qDebug() << QStringLiteral("/") + caption;
}

// Copies the text of one field of a report-list table into the other in every
// row where they differ; an empty text is copied only when emptyToo is set.
// False when the table has no layout or a row was not written (the rows
// after it are still copied).
static bool copyRptField(const char *tag, const char *rowTag, const QString &file, const QString &from,
                         const QString &to, bool emptyToo)
{
    qDebug() << tag << file;
    if (!fileKesh || !fileKesh->getFileDsr(file))
        return false;
    const int rows = fileKesh->getRowsOfFile(file, false);
    bool all = true;
    for (int r = 0; r < rows; ++r) {
        const QString text = fileKesh->getReprFromFile(file, r, from, kFmt);
        if (text.isEmpty() && !emptyToo)
            continue;
        // Only rows that differ are written, so a second run over a settled table writes nothing.
        if (fileKesh->getReprFromFile(file, r, to, kFmt) != text) {
            qDebug() << rowTag << r << text;
            if (!fileKesh->setReprToFile(file, r, to, text)) {
                SysLog::logErrT(QStringLiteral("%1 row %2 of %3 is not written").arg(QLatin1String(tag)).arg(r).arg(file));
                all = false;
            }
        }
    }
    return all;
}

// Copies название into отчёт, and an empty name blanks the other field too.
bool setRptOpoN(const QString &file)
{
    return copyRptField("setRptOpoN:", "setRptOpoN i:", file, kNazv, kOtchet, true);
}

// The opposite direction: an empty отчёт leaves название as it is.
bool setRptNpoO(const QString &file)
{
    return copyRptField("setRptNpoO:", "setRptNpoO i:", file, kOtchet, kNazv, false);
}

// Rewrites the table as the chosen standard names followed by the names it already holds. With
// names A, B, codes 1, 0 and a table of B, C the result is A, B, C: code 0 only keeps B from being
// added, it does not remove it.
bool dopStdRpt(const QString &file, const QStringList &names, const QStringList &codes)
{
    QStringList l;
    // The shorter list ends the walk, so a name without a code is left out.
    for (int k = 0; k < names.size() && k < codes.size(); ++k)
        if (codes.at(k) != QLatin1String("0"))
            l.append(names.at(k));
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(file) : nullptr;
    const int rows = dsr ? fileKesh->getRowsOfFile(file, false) : 0;
    for (int r = 0; r < rows; ++r) {
        const QString nazv = fileKesh->getReprFromFile(file, r, kNazv, kFmt);
        qDebug() << "dopStdRpt i newrpt 1:" << r << nazv << l;
        if (!nazv.isEmpty() && !l.contains(nazv)) {
            l.append(nazv);
            qDebug() << "dopStdRpt i newrpt 2:" << r << nazv << l;
        }
    }
    qDebug() << "dopStdRpt newrpt:" << l;
    // With nothing to write the call succeeds and the table stays untouched, even when it has no
    // layout.
    if (l.isEmpty())
        return true;
    if (!dsr || !tabDsr)
        return false;

    // Every record is built before the file is touched: a name that does
    // not convert leaves the table as it was.
    QByteArray content;
    for (const QString &n : l) {
        int err = -1;
        int errType = 0;
        // The name is given twice to fill both columns. The record returned belongs to this loop
        // and is deleted before the failure exit.
        QByteArray *rec = tabDsr->strListToRec(dsr, QStringList{n, n}, &err, false, &errType, false);
        // Records lie end to end, so one of another length would shift all those after it.
        const bool good = rec && err == -1 && rec->size() == dsr->recLen;
        if (good)
            content += *rec;
        delete rec;
        if (!good) {
            SysLog::logErrT(QObject::tr("Таблица <%1>: отчёт <%2> не записан").arg(file, n));
            qDebug() << "/dopStdRpt ok:" << false;
            return false;
        }
    }
    const bool ok = fileKesh->setFile(file, content);
    qDebug() << "/dopStdRpt ok:" << ok;
    qDebug() << "dopStdRpt:" << content.toHex();
    return ok;
}

// Makes both columns agree in each row: an empty название is filled from отчёт, and a row with a
// different non-empty название is deleted.
void testRptFile(const QString &file)
{
    if (!fileKesh || !fileKesh->getFileDsr(file))
        return;
    int r = 0;
    // Each pass either keeps a row, deletes it or makes it consistent, so the
    // walk ends; the bound guards against a write that does not take.
    int guard = 2 * fileKesh->getRowsOfFile(file, false) + 2;
    // The row count is asked anew because deletions shrink the table. A row takes at most two
    // passes, a fill and a step, so three rows need no more than 6 of the 8 allowed.
    while (r < fileKesh->getRowsOfFile(file, false) && guard-- > 0) {
        const QString otch = fileKesh->getReprFromFile(file, r, kOtchet, kFmt);
        const QString nazv = fileKesh->getReprFromFile(file, r, kNazv, kFmt);
        if (otch == nazv) {
            ++r;
            continue;
        }
        qDebug() << "testRptFile row:" << r << otch << nazv;
        if (!nazv.isEmpty()) {
            // After a deletion the next row moves into place r, so r advances only when the
            // deletion failed.
            if (!fileKesh->udalRec(file, r))
                ++r;
        } else if (!fileKesh->setReprToFile(file, r, kNazv, otch)) {
            ++r;
        }
    }
}
