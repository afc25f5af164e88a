// The directory replacement after a load: every filled work file becomes
// binary records that replace, amend or clear their table. A table is always
// written whole through a new file renamed over the old one, so a load cut
// at any moment leaves each table as it was before or as it is after.

#include "exchange/korvex/DusKorvex.h"

#include "common/FileUtils.h"
#include "common/OperationProgress.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/CsvImport.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <memory>

namespace {

const QString Dot = QStringLiteral(".\r\n");

// A missing file counts as empty, because QFileInfo gives size 0 for it. Code that must tell the
// two apart tests for existence itself, as setSpravSkd does.
bool fileEmpty(const QString &path)
{
    return QFileInfo(path).size() <= 0;
}

// A work file with lines none of which converted is a damaged file, not
// the back office's clear (that is an empty work file): the directory stays.
QString noneConverted(const QString &what)
{
    return QStringLiteral("%1: ни одна строка не преобразована, справочник не изменён.").arg(what);
}

// Gives SortMerge its capacity: two and a half times the data plus 1024, so 10000 bytes give 20000
// + 5000 + 1024 = 26024.
int capacityFor(qint64 size)
{
    // The sum is made in 64 bits and capped at half of INT_MAX before the cast, so a huge table
    // gives a large positive int and not an overflowed one.
    const qint64 c = size * 2 + size / 2 + 1024;
    return c > INT_MAX / 2 ? INT_MAX / 2 : int(c);
}

// Turns field names into the layout's own field pointers, which still belong to dsr. The order of
// the names is the order of the sort. A name the layout lacks is dropped without a message, so the
// list can come back shorter or empty. No names at all means all the fields in table order.
QList<BinFldDsr *> keysOf(BinTabDsr *dsr, const QStringList &names)
{
    QList<BinFldDsr *> keys;
    if (!dsr || !dsr->flds)
        return keys;
    if (names.isEmpty())
        return *dsr->flds;
    for (const QString &n : names)
        if (BinFldDsr *f = TabDsr::getBinFldDsr(n, dsr->flds))
            keys << f;
    return keys;
}

// The key of each discount directory by its id. setSpravSkd uses it to sort the incoming records
// and to merge them, and sortSpravSkd to sort the table itself. A merge needs both sides in one
// order, so these uses must keep sharing this one list.
QStringList skdKeys(const QString &id)
{
    if (id == QStringLiteral("skhem"))
        return {QStringLiteral("код схемы")};
    if (id == QStringLiteral("avt"))
        return {QStringLiteral("код схемы"), QStringLiteral("код скидки")};
    if (id == QStringLiteral("fix") || id == QStringLiteral("nak"))
        return {QStringLiteral("код скидки")};
    if (id == QStringLiteral("dop"))
        return {QStringLiteral("код"), QStringLiteral("код доп.цены")};
    if (id == QStringLiteral("dkn") || id == QStringLiteral("bkn"))
        return {QStringLiteral("номер карты")};
    if (id == QStringLiteral("bon"))
        return {QStringLiteral("код схемы бонуса")};
    if (id == QStringLiteral("proc"))
        return {QStringLiteral("процент скидки")};
    return {};   // the gifts: every field in table order
}

// Sorts records in memory by the keys; the sorted records, or none with the
// sort's error text.
bool sortRecs(QByteArray *recs, BinTabDsr *dsr, QList<BinFldDsr *> keys, QString *err)
{
    // An empty batch counts as sorted. It has to pass, since an empty batch from a good conversion
    // is what clears a table.
    if (recs->isEmpty())
        return true;
    SortMerge sm(capacityFor(recs->size()));
    bool ok = false;
    // SortMerge takes a single field and a list of fields through different overloads, so the
    // choice is made here by the number of keys.
    QByteArray *out = keys.size() == 1 ? sm.stSort(recs, &ok, dsr, keys.first()) : sm.stSort(recs, &ok, dsr, &keys);
    if (!ok || !out) {
        *err = sm.errorString();
        // The caller gets the sort's text and must not write the batch: an unsorted table would
        // break later merges by the same keys.
        return false;
    }
    *recs = *out;
    return true;
}

} // namespace

QString DusKorvex::srabDir() const
{
    return srabPath;
}

// Without the file cache the name is appended straight to srabPath, so srabPath has to end with a
// separator.
QString DusKorvex::tabPath(const QString &fn) const
{
    return fileKesh ? fileKesh->getFullName(fn) : srabPath + fn;
}

// The common last step of the table writes made in this class: first a copy of the old table in
// backup, then the new records over the table. If the old table cannot be read or copied, the
// answer is false and the table has not been touched. Empty recs are valid and clear the table.
bool DusKorvex::putTable(const QString &fn, const QByteArray &recs, const QString &backup)
{
    const QString path = tabPath(fn);
    // The copy left by an earlier load goes first. If there is no table yet, no backup is made,
    // and a leftover one would pass for the state before this load.
    QFile::remove(backup);
    if (QFileInfo::exists(path)) {
        std::optional<QByteArray> old = baFromFileOpt(path);
        if (!old || !saveFileWhole(backup, *old))
            return false;
    }
    bool found = false;
    // Asks the cache whether it holds this table. If so, the write must go through the cache and
    // not past it; a table it does not hold is written straight to its path.
    if (fileKesh)
        fileKesh->getFullName(fn, &found);
    return found ? fileKesh->setFile(fn, recs) : saveFileWhole(path, recs);
}

// Converts the lines of src into fixed-length records appended to recs. There are two kinds of
// failure. A filled readErr means the source did not open or broke off, and nothing of it may be
// used. False with an empty readErr means rejected lines or a cancel, and recs holds what had been
// converted by then. An empty source gives true and no records.
bool DusKorvex::txtToRecs(const QString &src, BinTabDsr *dsr, TextStream *err, QByteArray *recs, const QString &title,
                          qint64 total, bool withType, const QString &kind, QString *readErr)
{
    readErr->clear();
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        // not "nothing to load": a directory made of no lines would clear it
        *readErr = QStringLiteral("Не открыт файл %1: %2").arg(kind, src);
        return false;
    }
    TextStream ts(&in, 1);
    bool good = true;
    int n = 0;
    while (!ts.atEnd()) {
        const QString line = ts.readLine();
        // A failed read ends the loop without using its line, and the test after the loop turns it
        // into readErr.
        if (ts.readFailed())
            break; // the line may be cut
        ++n;
        // Events are handled once in 100 lines, so the operator's cancel can arrive and lower
        // flRabota while this loop runs. The records made before the cancel stay in recs, which is
        // why whole replacements ask wholeCancelled before they write.
        if (n % 100 == 0) {
            progress(title + QStringLiteral(": преобразование"), n, total);
            QCoreApplication::processEvents();
            if (!flRabota) {
                err->writeText(QStringLiteral("Отмена оператором") + Dot);
                return false;
            }
        }
        // Blank lines are neither records nor errors, though they count in n for the progress. A
        // file of blank lines alone therefore converts well into no records.
        if (line.isEmpty())
            continue;
        // bad is the index of the failing field counted from zero and -1 when none failed; the
        // messages add one, so index 0 is shown as field 1.
        int bad = -1, type = 0;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, line.split(QLatin1Char(';')), &bad, true, &type, false));
        // The length test keeps recs a whole number of records. Sorting, merging and the slicing
        // in mergeAlkAttr step through it by recLen, and one short record would shift all that
        // follow.
        if (bad >= 0 || !rec || rec->size() != dsr->recLen) {
            // The source line is written before its message, so the error file shows which line
            // was rejected.
            err->writeText(line + QStringLiteral("\r\n"));
            if (withType)
                err->writeText(QStringLiteral("Ошибка редукции поле %1, тип %2: ")
                                   .arg(QString::number(bad + 1), tabDsr ? tabDsr->typeNames.value(type) : QString())
                               + Dot);
            else
                err->writeText(QStringLiteral("Ошибка редукции поле %1: ").arg(bad + 1) + Dot);
            good = false;
            // The loop goes on after a rejected line: the error file then names all the bad lines
            // of the file, and the good ones can still be loaded.
            continue;
        }
        recs->append(*rec);
    }
    if (ts.readFailed()) {
        *readErr = QStringLiteral("Ошибка чтения файла <%1>: %2").arg(src, in.errorString());
        // The records read before the fault are dropped, since a part of a directory must not
        // stand in for the whole.
        recs->clear();
        return false;
    }
    return good;
}

// Asked just before a table is replaced whole. After a cancel the batch holds only the lines
// converted so far, and writing it whole would lose the rest of the directory. It reports the
// cancel itself, so the caller needs no message of its own.
bool DusKorvex::wholeCancelled(const QString &title)
{
    if (flRabota)
        return false;
    const QString m = QStringLiteral("%1: замена отменена оператором, справочник не изменён.").arg(title);
    lastMsg(1, m);
    copyMsgToErrFile(m);
    return true;
}

// Settles the work files after a conversion and tells whether bin is to be applied. A good
// conversion removes the text and its error file; a failed one keeps both and passes the errors to
// the log and to the load's error file. True after a failed conversion means that bin still holds
// the lines that did convert.
bool DusKorvex::convDone(bool conv, const QString &txt, const QString &bin, const QString &err, const QString &what)
{
    if (conv) {
        QFile::remove(err);
        QFile::remove(txt);
    } else {
        lastMsg(1, QStringLiteral("Ошибки преобразования справочника %1.").arg(what));
        errFileToLoad(err, QStringLiteral("Преобразование справочника ") + what);
    }
    if (!QFileInfo::exists(bin))
        return false;
    // An empty bin is judged by the conversion. From an empty text converted well it passes and
    // can clear the table; from, say, three lines all rejected it is removed here and the table
    // stays.
    if (!conv && fileEmpty(bin)) {
        QFile::remove(bin);
        return false;
    }
    return true;
}

// Reads the error file by its name, so a caller that wrote it through a TextStream must flush and
// close it first, or the last messages would be left out.
void DusKorvex::errFileToLoad(const QString &errFile, const QString &title)
{
    SysLog::copyToLog(errFile);
    copyToErrFile(errFile, title, 3);
}

// ---- Goods and groups ----

bool DusKorvex::tovGrpAllBad(const QString &what)
{
    // True when neither goods nor groups were counted and something was rejected. With counts 0
    // and 0 and 5 rejected the empty work files are no request to clear; with 0, 3 and 5, or with
    // 0, 0 and 0, they are taken as they stand. Goods and groups are judged together, because the
    // rejected lines have one common counter.
    if (cntTov > 0 || cntGrp > 0 || tovGrpBad == 0)
        return false;
    const QString m = noneConverted(what);
    lastMsg(1, m);
    copyMsgToErrFile(m);
    return true;
}

// Converts the goods into bin and then applies one command. A whole replacement comes first, then
// adding, replacing and deleting, so with several flags set the earlier one wins. noTov turns off
// the whole replacement and lets the other commands be tried.
bool DusKorvex::setSpravTov()
{
    const QString txt = workPath(QStringLiteral("tvr"));
    const QString bin = workDir + QStringLiteral("/tmp.dbt");
    const QString err = workDir + QStringLiteral("/tmptvr.err");
    if (!spravtov)
        return false;
    // Has to come before the conversion: an empty text converts well, and the replacement below
    // would then clear the goods.
    if (cmd.clr && !cmd.noTov && fileEmpty(txt) && tovGrpAllBad(QStringLiteral("Справочник товаров")))
        return false;
    SysLog::logText(QStringLiteral("Преобразование справочника товаров"));
    progress(QStringLiteral("Справочник товаров: преобразование"), 0, 1);
    // convDone tests whether bin exists, so a bin left by an earlier load would be taken for the
    // result of this one.
    QFile::remove(bin);
    int oper = -1;
    bool cut = false;
    // conv and cut are separate answers. With conv false and cut false the lines that did convert
    // are still applied, while cut set drops the whole batch.
    const bool conv = spravtov->redukcTov(txt, bin, err, 1, ';', &flRabota, &oper, true, isDbgProtokol(), &cut);
    if (!convDone(conv, txt, bin, err, QStringLiteral("товаров")))
        return false;
    // A file the disk did not take whole holds a part of the goods (the
    // load's error file names the write error): none of it is applied.
    if (cut) {
        QFile::remove(bin);
        return false;
    }
    bool rez = conv;
    // Reports the result of the table step and joins it with that of the conversion. A load with
    // rejected lines thus returns false even when its good lines went into the table.
    auto step = [&](bool ok, const QString &good, const QString &badText) {
        lastMsg(ok ? 0 : 1, ok ? good : badText);
        if (!ok)
            copyMsgToErrFile(badText);
        rez = ok && conv;
    };
    if (cmd.clr && !cmd.noTov) {
        // The conversion was given flRabota and may have stopped on it, so the cancel is tested
        // between the conversion and the replacement.
        if (wholeCancelled(QStringLiteral("Справочник товаров"))) {
            QFile::remove(bin);
            return false;
        }
        SysLog::logText(QStringLiteral("Замена справочника товаров"));
        step(spravtov->rplSprTov(bin, true), QStringLiteral("Справочник товаров заменён."),
             QStringLiteral("Справочник товаров, ошибка замены."));
    } else if (cmd.add) {
        progress(QStringLiteral("Справочник товаров: добавление количеств"), 0, 0);
        SysLog::logText(QStringLiteral("Добавление количеств справочника товаров"));
        step(spravtov->addKolTov(bin, true), QStringLiteral("Справочник товаров, количества добавлены."),
             QStringLiteral("Справочник товаров, ошибки добавления количества."));
    } else if (cmd.rpl && !fileEmpty(bin)) {
        progress(QStringLiteral("Справочник товаров: замена количеств"), 0, 0);
        SysLog::logText(QStringLiteral("Замена количеств справочника товаров"));
        step(spravtov->rplRekvTov(bin, true), QStringLiteral("Справочник товаров, количества заменены."),
             QStringLiteral("Справочник товаров, ошибки заменены количества."));
    } else if (cmd.del) {
        progress(QStringLiteral("Справочник товаров: удаление товаров"), 0, 0);
        SysLog::logText(QStringLiteral("Удаление товаров из справочника товаров"));
        step(spravtov->delTovTov(bin, true), QStringLiteral("Справочник товаров, товары удалены."),
             QStringLiteral("Справочник товаров, ошибки удаления товаров."));
    }
    QFile::remove(bin);
    return rez;
}

// Returns 1 when the groups were loaded or there was nothing to do, and 0 on failure or when some
// lines were rejected.
int DusKorvex::setSpravGrp()
{
    const QString txt = workPath(QStringLiteral("grp"));
    const QString bin = workDir + QStringLiteral("/tmp.grp.bin");
    const QString err = workDir + QStringLiteral("/tmpgrp.err");
    if (!spravtov)
        return 0;
    if (fileEmpty(txt)) {
        // An empty work file clears the groups only under a whole replacement of goods and only if
        // there are groups to clear. Otherwise it is a load without groups, which is a success.
        if (cmd.clr && !cmd.noTov && spravtov->getGrpSize() > 0) {
            if (tovGrpAllBad(QStringLiteral("Справочник групп")))
                return 0;
            SysLog::logText(QStringLiteral("Очистка справочника групп"));
            if (spravtov->clrSprGrp()) {
                lastMsg(0, QStringLiteral("Справочник групп очищен."));
                return 1;
            }
            lastMsg(1, QStringLiteral("Справочник групп, ошибка очистки."));
            copyMsgToErrFile(QStringLiteral("Справочник групп, ошибка очистки."));
            return 0;
        }
        return 1;
    }
    SysLog::logText(QStringLiteral("Преобразование справочника групп"));
    progress(QStringLiteral("Справочник групп: преобразование"), 0, 1);
    // A bin from an earlier load would pass the existence test in convDone.
    QFile::remove(bin);
    bool cut = false;
    const bool conv = spravtov->redukcGrp(txt, bin, err, 1, ';', true, &cut);
    if (!convDone(conv, txt, bin, err, QStringLiteral("групп")))
        return 0;
    // A file the disk did not take whole holds a part of the groups (the
    // load's error file names the write error): none of it is applied.
    if (cut) {
        QFile::remove(bin);
        return 0;
    }
    bool ok = false;
    QString good, bad;
    if (cmd.clr && !cmd.noTov) {
        SysLog::logText(QStringLiteral("Замена справочника групп"));
        spravtov->rplSprGrp(bin);
        ok = spravtov->getGrpSize() > 0;
        good = QStringLiteral("Справочник групп заменён.");
        bad = QStringLiteral("Справочник групп, ошибка замены.");
    } else {
        // Groups have no separate amending or deleting here: without a whole replacement, the
        // converted groups are added whatever the other command is.
        progress(QStringLiteral("Справочник групп: добавление"), 0, 0);
        SysLog::logText(QStringLiteral("Добавление справочника групп"));
        ok = spravtov->addSprGrp(bin);
        good = QStringLiteral("Справочник групп добавлен.");
        bad = QStringLiteral("Справочник групп, ошибки добавления.");
    }
    lastMsg(ok ? 0 : 1, ok ? good : bad);
    if (!ok)
        copyMsgToErrFile(bad);
    QFile::remove(bin);
    return ok && conv ? 1 : 0;
}

// ---- Sellers ----

int DusKorvex::redukcPdc(const QString &src, const QString &dst, const QString &err)
{
    // Makes the sorted binary file of sellers from the text. It only prepares dst: the table
    // itself is replaced later by setSpravPdc. Returns 1 only if all lines converted and the sort
    // succeeded.
    SysLog::logText(QStringLiteral("Справочник продавцов: преобразование."));
    progress(QStringLiteral("Справочник продавцов: преобразование"), 0, 1);
    QFile ef(err);
    if (!ef.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    TextStream es(&ef, 3);
    if (!QFileInfo::exists(src)) {
        es.writeText(QStringLiteral("Нет файла pdc: ") + src + Dot);
        return 0;
    }
    QByteArray recs;
    QString readErr;
    const bool conv =
        txtToRecs(src, pdcDsr, &es, &recs, QStringLiteral("Справочник продавцов"), cntPdc, false, QStringLiteral("pdc"), &readErr);
    // No records: the old directory stays, as for a file that does not open.
    if (!readErr.isEmpty()) {
        es.writeText(readErr + Dot);
        lastMsg(1, QStringLiteral("Справочник продавцов: ") + readErr + QLatin1Char('.'));
    }
    // dst is written even after a failed conversion. After a read error it is empty, and convDone
    // removes an empty file of a failed conversion, so the table stays. With a few bad lines it
    // holds the good ones.
    if (!saveFileWhole(dst, recs)) {
        es.writeText(QStringLiteral("Не создан файл продавцов: ") + dst + Dot);
        return 0;
    }
    // The stream is flushed before the file is closed, because ef is opened again below and its
    // file is read by name in errFileToLoad.
    es.flush();
    ef.close();
    if (conv)
        QFile::remove(err);
    else
        lastMsg(1, QStringLiteral("Справочник продавцов: ошибки преобразования."));
    bool ok = true;
    const QString text = sortSpravPdc(dst, &ok);
    if (!ok) {
        const QString m = text + QStringLiteral(" Справочник <%1>").arg(pdcFn);
        lastMsg(1, m);
        // After a clean conversion the error file has been removed above. Append creates it again,
        // so the sort error has somewhere to go; after a failed conversion the message goes below
        // the rejected lines.
        if (ef.open(QIODevice::Append)) {
            TextStream a(&ef, 3);
            a.writeText(m + Dot);
        }
        ef.close();
        errFileToLoad(err, QStringLiteral("Справочник продавцов."));
    }
    return ok && conv ? 1 : 0;
}

// Sellers can be replaced whole or cleared, but not added to. Both need clr together with prod.
int DusKorvex::setSpravPdc()
{
    const QString txt = workPath(QStringLiteral("pdc"));
    const QString bin = workDir + QStringLiteral("/tmp.pdc.bin");
    const QString bak = workDir + QStringLiteral("/tmp_pdc_bak.bin");
    const QString err = workDir + QStringLiteral("/tmppdc.err");
    // Without the flags for a whole replacement an empty file means that the load brought no
    // sellers, and that is a success.
    if (fileEmpty(txt)) {
        if (cmd.clr && cmd.prod) {
            SysLog::logText(QStringLiteral("Очистка справочника продавцов"));
            if (clrSpravPdc()) {
                lastMsg(0, QStringLiteral("Справочник продавцов очищен."));
                return 1;
            }
            lastMsg(1, QStringLiteral("Справочник продавцов, ошибка очистки."));
            copyMsgToErrFile(QStringLiteral("Справочник продавцов, ошибка очистки."));
            return 0;
        }
        return 1;
    }
    if (!pdcDsr || pdcFn.isEmpty())
        return 0;
    SysLog::logText(QStringLiteral("Преобразование справочника продавцов"));
    const bool conv = redukcPdc(txt, bin, err) == 1;
    if (!convDone(conv, txt, bin, err, QStringLiteral("продавцов")))
        return 0;
    // The conversion runs before this refusal, so the errors in the lines are reported as well.
    if (!(cmd.clr && cmd.prod)) {
        lastMsg(1, QStringLiteral("Справочник продавцов, добавление не поддерживается."));
        copyMsgToErrFile(QStringLiteral("Справочник продавцов, добавление не поддерживается."));
        QFile::remove(bin);
        return 0;
    }
    if (wholeCancelled(QStringLiteral("Справочник продавцов"))) {
        QFile::remove(bin);
        return 0;
    }
    SysLog::logText(QStringLiteral("Замена справочника продавцов"));
    std::optional<QByteArray> recs = baFromFileOpt(bin);
    // The records are in memory by now, so bin can go whether or not the replacement works.
    QFile::remove(bin);
    if (!recs || !putTable(pdcFn, *recs, bak)) {
        lastMsg(1, QStringLiteral("Справочник продавцов: ошибка замены."));
        copyMsgToErrFile(QStringLiteral("Справочник продавцов: ошибка замены."));
        return 0;
    }
    lastMsg(0, QStringLiteral("Справочник продавцов заменён."));
    // The table has been replaced at this point; 0 here only tells that some lines were rejected.
    return conv ? 1 : 0;
}

// ---- Cashiers and their fiscal requisites ----

int DusKorvex::setSpravKasOf(bool rekv)
{
    // One body serves two tables of spravkas. rekv picks the work files, the words of the messages
    // and the method of each pair, so a step changed for one table changes for the other too.
    const QString txt = workPath(rekv ? QStringLiteral("rekvofd") : QStringLiteral("kas"));
    const QString bin = workDir + (rekv ? QStringLiteral("/tmp.rekvofd") : QStringLiteral("/tmp.ksr"));
    const QString err = workDir + (rekv ? QStringLiteral("/tmprekvofd.err") : QStringLiteral("/tmpkas.err"));
    const QString form = rekv ? QStringLiteral("Справочник Пользователи:ИНН_ОФД: %1.") : QStringLiteral("Справочник кассиров: %1.");
    const QString what = rekv ? QStringLiteral("справочника Пользователи:ИНН_ОФД") : QStringLiteral("справочника кассиров");
    if (!spravkas)
        return 0;
    SysLog::logText(QStringLiteral("Преобразование ") + what);
    // Its existence is the test for a result below, so an old bin must not be left here.
    QFile::remove(bin);
    const bool conv = rekv ? spravkas->redukRekvOfd(txt, bin, err, 1, ';') : spravkas->redukKas(txt, bin, err, 1, ';');
    if (!conv) {
        lastMsg(1, form.arg(QStringLiteral("ошибка при преобразовании")));
        errFileToLoad(err, QStringLiteral("Преобразование ") + what);
    }
    // The errors have already been copied by errFileToLoad. Both files go here even after a failed
    // conversion, unlike convDone, which keeps them then.
    QFile::remove(err);
    QFile::remove(txt);
    if (!QFileInfo::exists(bin))
        return 0;
    // An empty result does not clear this table, even under a whole replacement: the answer is 0
    // and the table is not touched.
    if (fileEmpty(bin)) {
        QFile::remove(bin);
        return 0;
    }
    // The copy must be saved before the first change, since the restore below depends on it. If it
    // cannot be saved, the table is left alone.
    if (rekv ? !spravkas->saveSprRekvOfd() : !spravkas->saveSprKas()) {
        QFile::remove(bin);
        return 0;
    }
    bool ok = false;
    if (cmd.clr && cmd.usr) {
        SysLog::logText(QStringLiteral("Замена ") + what);
        // The replacing methods return an error code with 0 for success, while the adding ones
        // return a bool, so the two branches read their results in opposite ways.
        const int rez = rekv ? spravkas->newSprRekvOfd(bin) : spravkas->newSprKas(bin);
        ok = rez == 0;
        if (ok) {
            lastMsg(0, form.arg(QStringLiteral("заменён")));
        } else {
            const QString m = form.arg(spravkas->getErrText(rez) + QStringLiteral(", не заменён"));
            lastMsg(1, m);
            copyMsgToErrFile(m);
        }
    } else {
        SysLog::logText(QStringLiteral("Добавление ") + what);
        ok = rekv ? spravkas->addSprRekvOfd(bin) : spravkas->addSprKas(bin);
        if (ok) {
            lastMsg(0, form.arg(QStringLiteral("добавлен")));
        } else {
            const QString m = form.arg(QStringLiteral("ошибка при добавлении"));
            lastMsg(1, m);
            copyMsgToErrFile(m);
        }
    }
    QFile::remove(bin);
    if (!ok) {
        // the saved copy back in place: the old table stays whole
        if (!(rekv ? spravkas->restoreSprRekvOfd() : spravkas->restoreSprKas())) {
            const QString m = QStringLiteral("Справочник кассиров: не восстановлена прежняя таблица.");
            lastMsg(102, m);
            copyMsgToErrFile(m);
        }
        return 0;
    }
    // With some lines rejected the good ones are already in the table, and the load still counts
    // as failed.
    return conv ? 1 : 0;
}

int DusKorvex::setSpravKas()
{
    return setSpravKasOf(false);
}

int DusKorvex::setSpravRekvOfd()
{
    return setSpravKasOf(true);
}

// ---- Weight barcodes ----

bool DusKorvex::setSpravWgtBar()
{
    // Loads the weight barcodes. Unlike the cashiers, a failed conversion applies nothing: bin is
    // dropped and the text stays in the work directory.
    const QString txt = workPath(QStringLiteral("ves"));
    const QString bin = workDir + QStringLiteral("/tmp.wtb");
    const QString err = workDir + QStringLiteral("/tmpwtb.err");
    const QString form = QStringLiteral("Справочник весовых штрихкодов: %1.");
    if (!spravwgtbar)
        return false;
    SysLog::logText(QStringLiteral("Преобразование справочника весовых штрихкодов"));
    QFile::remove(bin);
    if (!spravwgtbar->redukcWtb(txt, bin, err, 1, ';')) {
        lastMsg(1, form.arg(QStringLiteral("ошибка при преобразовании")));
        errFileToLoad(err, QStringLiteral("Преобразование справочника весовых штрихкодов"));
        QFile::remove(bin);
        return false;
    }
    QFile::remove(err);
    QFile::remove(txt);
    if (!QFileInfo::exists(bin))
        return false;
    if (fileEmpty(bin)) {
        QFile::remove(bin);
        return false;
    }
    // Taken before the table is changed, so that restoreSprWtb has something to bring back.
    if (!spravwgtbar->saveSprWtb()) {
        QFile::remove(bin);
        return false;
    }
    // A whole replacement needs both flags; with either one missing the records are added.
    const bool whole = cmd.clr && cmd.vShk;
    SysLog::logText(whole ? QStringLiteral("Замена справочника весовых штрихкодов")
                          : QStringLiteral("Добавление справочника весовых штрихкодов"));
    const bool ok = whole ? spravwgtbar->newSprWtb(bin) : spravwgtbar->addSprWtb(bin);
    QFile::remove(bin);
    if (ok) {
        lastMsg(0, form.arg(whole ? QStringLiteral("заменён") : QStringLiteral("добавлен")));
        return true;
    }
    const QString m = form.arg(whole ? QStringLiteral("ошибка при замене") : QStringLiteral("ошибка при добавлении"));
    lastMsg(1, m);
    copyMsgToErrFile(m);
    // Reached only after a failed change of the table. If the restore fails as well, that is
    // reported on its own, and the answer is false in both cases.
    if (!spravwgtbar->restoreSprWtb()) {
        const QString r = QStringLiteral("Справочник весовых штрихкодов: не восстановлена прежняя таблица.");
        lastMsg(102, r);
        copyMsgToErrFile(r);
    }
    return false;
}

// ---- Units of measure ----

QList<BinFldDsr *> DusKorvex::upkKeys() const
{
    // The key for sorting and merging units. The price joins it only with raznCeny set: two
    // records with code 5, one barcode, factor 10 and prices 100 and 90 then have different keys,
    // and without it the same key. The table must be in the order of the key in force when a merge
    // runs.
    QStringList names{QStringLiteral("код"), QStringLiteral("штрихкод"), QStringLiteral("коэффициент")};
    if (spravtov && spravtov->raznCeny)
        names << QStringLiteral("цена");
    return keysOf(edIzmDsr, names);
}

// Merges a batch into a table through newFile and puts the result in place with putTable. Both the
// batch and the table must be sorted by keys. Returns 0 when done, 1 when the merge failed, with
// its text in err, and 2 when the result could not be read back or written, with err left as it
// was. In the first failure the table has not been touched.
int DusKorvex::mergeTable(const QString &fn, BinTabDsr *dsr, QByteArray recs, const QList<BinFldDsr *> &keys, int mode,
                          const QString &newFile, const QString &backup, QString *err)
{
    // The capacity has to cover both inputs, the table and the batch.
    SortMerge sm(capacityFor(QFileInfo(tabPath(fn)).size() + recs.size()));
    QList<BinFldDsr *> k = keys;
    // The existence of newFile is tested after the merge, so an old one would be read as the
    // result.
    QFile::remove(newFile);
    if (!sm.stMergeFlds(tabPath(fn), &recs, newFile, QString(), mode, dsr, &k)) {
        *err = sm.errorString();
        return 1;
    }
    // A good merge that left no file is taken as an empty result, and the table becomes empty. A
    // file that exists but cannot be read is an error and must not be confused with that.
    std::optional<QByteArray> merged = QFileInfo::exists(newFile) ? baFromFileOpt(newFile) : std::optional<QByteArray>(QByteArray());
    QFile::remove(newFile);
    if (!merged || !putTable(fn, *merged, backup))
        return 2;
    return 0;
}

// Loads the units of measure: text to records, sorting, then either a whole replacement or a
// merge. Rejected lines do not stop the good ones, but the answer is then 0 and the error file is
// passed on.
int DusKorvex::setSpravUpk()
{
    const QString txt = workPath(QStringLiteral("upk"));
    const QString bin = workDir + QStringLiteral("/tmp_edizm.bin");
    const QString fresh = workDir + QStringLiteral("/tmp_edizm_new.bin");
    const QString bak = workDir + QStringLiteral("/tmp_edizm_bak.bin");
    const QString err = workDir + QStringLiteral("/tmpupk.err");
    const QString title = QStringLiteral("Справочник единиц измерения.");
    if (fileEmpty(txt)) {
        if (!cmd.clr || cmd.noTov)
            return 1;
        // With no records in the table there is nothing to clear, so neither the check for
        // rejected lines nor the write is needed.
        if (getRowsOfFile(tabPath(edIzmFn), edIzmDsr ? edIzmDsr->recLen : 1) <= 0)
            return 1;
        // Lines were counted but none reached the work file, so its emptiness is the result of
        // damage and not a request to clear.
        if (upkLines > 0) {
            const QString m = noneConverted(QStringLiteral("Справочник единиц измерения"));
            lastMsg(1, m);
            copyMsgToErrFile(m);
            return 0;
        }
        SysLog::logText(QStringLiteral("Очистка справочника единиц измерения"));
        if (clrSpravUpk()) {
            lastMsg(0, QStringLiteral("Справочник единиц измерения очищен."));
            return 1;
        }
        lastMsg(102, QStringLiteral("Справочник единиц измерения, ошибка очистки."));
        copyMsgToErrFile(QStringLiteral("Справочник единиц измерения, ошибка очистки."));
        return 0;
    }
    SysLog::logText(QStringLiteral("Справочник единиц измерения: преобразование."));
    progress(QStringLiteral("Справочник единиц измерения: преобразование"), 0, 1);
    QFile ef(err);
    if (!ef.open(QIODevice::WriteOnly | QIODevice::Truncate) || !edIzmDsr)
        return 0;
    TextStream es(&ef, 3);
    // Ends the function on an error. The stream is flushed and the file closed before
    // errFileToLoad reads it, so es must not be written to afterwards. The message for the
    // operator is left to the caller.
    auto fail = [&](const QString &m) {
        es.writeText(m + Dot);
        es.flush();
        ef.close();
        errFileToLoad(err, title);
        return 0;
    };
    QByteArray recs;
    QString readErr;
    const bool conv =
        txtToRecs(txt, edIzmDsr, &es, &recs, QStringLiteral("Справочник единиц измерения"), cntUpk, false,
                  QStringLiteral("upk"), &readErr);
    if (!readErr.isEmpty()) {
        const QString m = QStringLiteral("Справочник единиц измерения: ") + readErr;
        lastMsg(1, m + QLatin1Char('.'));
        return fail(m);
    }
    // The text is kept if any of its lines was rejected.
    if (conv) {
        QFile::remove(txt);
    } else {
        lastMsg(1, QStringLiteral("Справочник единиц измерения: ошибки преобразования."));
    }
    QString sortErr;
    // The sort comes before the choice of command, because a whole table must be stored in key
    // order and a merge needs its batch in that order.
    if (!sortRecs(&recs, edIzmDsr, upkKeys(), &sortErr)) {
        const QString m = sortErr + QStringLiteral(" Справочник <%1>").arg(edIzmFn);
        lastMsg(1, m);
        return fail(m);
    }
    static_cast<void>(saveFileWhole(bin, recs)); // a work copy only: removed below, never read
    bool ok = true;
    QString good;
    QString badText;
    if (cmd.clr && !cmd.noTov) {
        // The error file is passed on here too: a cancel during the conversion has left its line
        // there.
        if (wholeCancelled(QStringLiteral("Справочник единиц измерения"))) {
            QFile::remove(bin);
            es.flush();
            ef.close();
            errFileToLoad(err, title);
            return 0;
        }
        // Tells damage from clearing. Rejected lines and no records leave the table alone, while a
        // file of blank lines converts well, gives no records and empties the table.
        if (!conv && recs.isEmpty()) {
            ok = false;
            badText = noneConverted(QStringLiteral("Справочник единиц измерения"));
            lastMsg(1, badText);
        } else {
            SysLog::logText(QStringLiteral("Замена справочника единиц измерения"));
            ok = putTable(edIzmFn, recs, bak);
            if (!ok) {
                badText = QStringLiteral("Справочник единиц измерения: ошибка замены.");
                lastMsg(1, badText);
            }
        }
    } else if (!recs.isEmpty()) {
        // The modes given to the merge are 4 for deleting, 3 for replacing and 1 for adding.
        // Deleting is tested first and so wins over replacing; with neither flag the records are
        // added.
        int mode = 1;
        QString head;
        if (cmd.del) {
            mode = 4;
            head = QStringLiteral("Справочник единиц измерения: удаление товаров");
            good = QStringLiteral("Справочник единиц измерения, товары удалены.");
            badText = QStringLiteral("Справочник единиц измерения, ошибки удаления товаров.");
        } else if (cmd.rpl) {
            mode = 3;
            head = QStringLiteral("Справочник единиц измерения: замена количеств");
            good = QStringLiteral("Справочник единиц измерения, количества заменены.");
            badText = QStringLiteral("Справочник единиц измерения, ошибки замены количества.");
        } else {
            head = QStringLiteral("Справочник единиц измерения: добавление количеств");
            good = QStringLiteral("Справочник единиц измерения, количества добавлены.");
            badText = QStringLiteral("Справочник единиц измерения, ошибки добавления количества.");
        }
        SysLog::logText(head);
        progress(head, 0, 0);
        QString mErr;
        const int rez = mergeTable(edIzmFn, edIzmDsr, recs, upkKeys(), mode, fresh, bak, &mErr);
        // Both texts go into one call of arg, which fills the places in a single pass. With
        // chained calls a percent sign and digit inside the first text could be taken for a place.
        if (rez == 1)
            badText = QStringLiteral("%1 Ошибки слияния. %2.").arg(badText, mErr);
        else if (rez == 2)
            badText = QStringLiteral("%1 Ошибки замены.").arg(badText);
        ok = rez == 0;
        if (ok)
            lastMsg(0, good);
        else
            lastMsg(1, badText);
    }
    QFile::remove(bin);
    if (!ok)
        return fail(badText);
    // The table already has the good lines; the error file with the rejected ones is passed on and
    // the load counts as failed.
    if (!conv) {
        es.flush();
        ef.close();
        errFileToLoad(err, title);
        return 0;
    }
    es.flush();
    ef.close();
    QFile::remove(err);
    return 1;
}

// ---- Discount directories ----

DusKorvex::SkdDir *DusKorvex::skdDir(const QString &id)
{
    // Hands out the address of the element itself, so the caller can change it but must not keep
    // it across a change of skdDirs. An unknown id gives null.
    for (SkdDir &d : skdDirs)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Loads one discount directory. The caller chooses by whole between replacing the table and
// merging into it; the command flags are not looked at here. The steps are conversion, sorting,
// the write, and for parameter tables a copy in XML.
int DusKorvex::setSpravSkd(const QString &id, const QString &title, BinTabDsr *layout, const QString &tabFn, bool whole)
{
    SysLog::logText(title + QStringLiteral(": преобразование."));
    progress(title + QStringLiteral(": преобразование"), 0, 1);
    const QString txt = workPath(id);
    const QString fresh = workDir + QStringLiteral("/tmp_%1_new.bin").arg(id);
    const QString bak = workDir + QStringLiteral("/tmp_%1_bak.bin").arg(id);
    const QString err = workDir + QStringLiteral("/tmp_%1.err").arg(id);
    QFile ef(err);
    if (!ef.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    TextStream es(&ef, 3);
    // Writes the message to the error file, shows it with the given code and passes the file on.
    // The file is closed afterwards, so this must be the last step before returning.
    auto failNow = [&](const QString &m, int code) {
        es.writeText(m + QStringLiteral("\r\n"));
        lastMsg(code, m);
        es.flush();
        ef.close();
        errFileToLoad(err, title);
        return 0;
    };
    if (!QFileInfo::exists(txt))
        return failNow(QStringLiteral("Нет файла txt: %1.").arg(txt), 102);
    if (!layout || tabFn.isEmpty())
        return failNow(QStringLiteral("%1: ошибка добавления.").arg(title), 1);
    QByteArray recs;
    // The trial opening gives a file that cannot be opened its own message and code 102, while a
    // read that breaks off later is reported with code 1.
    QFile probe(txt);
    if (!probe.open(QIODevice::ReadOnly))
        return failNow(QStringLiteral("Не открыт файл txt: %1.").arg(txt), 102);
    probe.close();
    QString readErr;
    // The number of lines is not known here, so the total is 0. withType adds the type of the
    // failing field to the messages.
    const bool conv = txtToRecs(txt, layout, &es, &recs, title, 0, true, QStringLiteral("txt"), &readErr);
    if (!readErr.isEmpty())
        return failNow(QStringLiteral("%1: %2.").arg(title, readErr), 1);
    if (conv) {
        QFile::remove(txt);
    } else {
        const QString m = QStringLiteral("%1: ошибки преобразования.").arg(title);
        es.writeText(m + QStringLiteral("\r\n"));
        lastMsg(1, m);
    }
    QString sortErr;
    if (!sortRecs(&recs, layout, keysOf(layout, skdKeys(id)), &sortErr))
        return failNow(QStringLiteral("%1: ошибка сортировки - %2.").arg(title, sortErr), 1);
    // The table file must already be there, for a whole replacement too: a directory is not
    // created by its first load, although putTable could write it.
    if (!QFileInfo::exists(tabPath(tabFn)))
        return failNow(QStringLiteral("%1: ошибка добавления.").arg(title), 1);
    if (whole) {
        if (wholeCancelled(title)) {
            es.flush();
            ef.close();
            errFileToLoad(err, title);
            return 0;
        }
        // Without this, a file whose lines were all rejected would clear the directory. An empty
        // batch from a good conversion goes on and does clear it.
        if (!conv && recs.isEmpty())
            return failNow(noneConverted(title), 1);
        if (!putTable(tabFn, recs, bak))
            return failNow(QStringLiteral("%1: ошибка добавления.").arg(title), 1);
    } else {
        QString mErr;
        // The merge runs in mode 3, the one the other directories use for replacing, with the same
        // keys as the sort above.
        const int rez = mergeTable(tabFn, layout, recs, keysOf(layout, skdKeys(id)), 3, fresh, bak, &mErr);
        if (rez == 1)
            return failNow(QStringLiteral("%1: ошибка слияния - %2.").arg(title, mErr), 1);
        if (rez == 2)
            return failNow(QStringLiteral("%1: ошибка добавления.").arg(title), 1);
    }
    es.flush();
    ef.close();
    if (!conv) {
        errFileToLoad(err, title);
        return 0;
    }
    QFile::remove(err);
    // For a table under prm the bare name is needed, so all occurrences of prm and the slashes are
    // cut out: prm/x1 becomes x1. The table has been written by now, so a failure of the copy is
    // reported but does not change the result.
    if (tabPath(tabFn).contains(QStringLiteral("/prm/")) && tabDsr) {
        QString name = tabFn;
        name.remove(QStringLiteral("prm")).remove(QLatin1Char('/'));
        if (!tabDsr->fileToXmlFile(name, QStringLiteral("prm"), true))
            lastMsg(102, QStringLiteral("Не записана копия параметров <%1>: %2").arg(name, tabDsr->getErrText()));
    }
    return 1;
}

// ---- Alcohol attributes, sale bans, counterparties and delivery goods ----

int DusKorvex::setSpravAlk(bool zpa)
{
    // One body serves two tables with different ways of merging. The zpa table is sorted and
    // merged by SortMerge; the attribute table is merged in memory by mergeAlkAttr, needs no
    // sorting and is followed by reloadAlk.
    const QString id = zpa ? QStringLiteral("zpa") : QStringLiteral("attr");
    const QString txt = workPath(id);
    const QString bak = workDir + QStringLiteral("/tmp_%1_bak.bin").arg(id);
    const QString fresh = workDir + QStringLiteral("/tmp_%1_new.bin").arg(id);
    const QString err = workDir + QStringLiteral("/tmp%1.err").arg(id);
    const QString what = zpa ? QStringLiteral("Справочник запрета продажи алкоголя") : QStringLiteral("Справочник алкоголя");
    const QString title = QStringLiteral("Справочник алкоголя.");
    BinTabDsr *dsr = zpa ? zpaDsr : alkDsr;
    const QString fn = zpa ? zpaFn : alkFn;
    // With no layout or table name the load fails only if there was something to load.
    if (!dsr || fn.isEmpty())
        return fileEmpty(txt) ? 1 : 0;
    if (fileEmpty(txt)) {
        if (!cmd.clr || cmd.noTov || getRowsOfFile(tabPath(fn), dsr->recLen) <= 0)
            return 1;
        // Counted lines together with an empty work file mean that none of them converted, so the
        // table is not cleared.
        if ((zpa ? cntZpa : cntAttr) > 0) {
            const QString m = noneConverted(what);
            lastMsg(1, m);
            copyMsgToErrFile(m);
            return 0;
        }
        const bool cleared = putTable(fn, QByteArray(), bak);
        // The reload follows the write whether or not it succeeded, and is needed for the
        // attribute table alone.
        if (!zpa)
            reloadAlk();
        if (cleared) {
            lastMsg(0, what + QStringLiteral(" очищен."));
            return 1;
        }
        lastMsg(1, what + QStringLiteral(", ошибка очистки."));
        copyMsgToErrFile(what + QStringLiteral(", ошибка очистки."));
        return 0;
    }
    SysLog::logText(what + QStringLiteral(": преобразование."));
    QFile ef(err);
    if (!ef.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    TextStream es(&ef, 3);
    QByteArray recs;
    QString readErr;
    const bool conv =
        txtToRecs(txt, dsr, &es, &recs, QStringLiteral("Справочник единиц алкоголя"), zpa ? cntZpa : cntAttr, false, id, &readErr);
    if (!readErr.isEmpty()) {
        const QString m = what + QStringLiteral(": ") + readErr;
        lastMsg(1, m + QLatin1Char('.'));
        es.writeText(m + Dot);
        es.flush();
        ef.close();
        errFileToLoad(err, title);
        return 0;
    }
    if (conv)
        QFile::remove(txt);
    else
        lastMsg(1, QStringLiteral("Справочник алкоголя: ошибки преобразования."));
    QString badText;
    bool ok = true;
    QList<BinFldDsr *> keys = keysOf(dsr, {QStringLiteral("код правила")});
    // A failed sort takes this branch and so skips both the replacement and the merge: unsorted
    // records must not reach the table.
    if (zpa && !sortRecs(&recs, dsr, keys, &badText)) {
        badText += QStringLiteral(" Справочник <%1>").arg(fn);
        ok = false;
    } else if (cmd.clr && !cmd.noTov) {
        // badText stays empty, as wholeCancelled has already reported the cancel and a second
        // message would follow below. ok being false is enough to pass the error file on.
        if (wholeCancelled(what)) {
            ok = false;
        } else if (!conv && recs.isEmpty()) {
            ok = false;
            badText = noneConverted(what);
        } else {
            ok = putTable(fn, recs, bak);
            if (!ok)
                badText = QStringLiteral("Справочник алкоголя: ошибка замены.");
        }
    } else if (!recs.isEmpty()) {
        if (!zpa) {
            // Adding and replacing are the same here: mergeAlkAttr overwrites a known key and
            // appends a new one. The old table must be readable, since an error taken for an empty
            // table would lose its records.
            if (cmd.add || cmd.rpl) {
                std::optional<QByteArray> old = baFromFileOpt(tabPath(fn));
                ok = old && putTable(fn, mergeAlkAttr(*old, recs), bak);
                if (!ok)
                    badText = QStringLiteral("Справочник алкоголя, ошибки добавления/замены.");
            } else {
                ok = false;
                badText = cmd.del ? QStringLiteral("Справочник алкоголя, удаление товаров не реализовано.") : QString();
            }
        } else {
            // The same modes as for the units of measure, with deleting again tested before
            // replacing.
            const int mode = cmd.del ? 4 : cmd.rpl ? 3 : 1;
            QString mErr;
            const int rez = mergeTable(fn, dsr, recs, keys, mode, fresh, bak, &mErr);
            ok = rez == 0;
            if (rez == 1)
                badText = QStringLiteral("Справочник алкоголя, ошибки замены. Ошибки слияния. %1.").arg(mErr);
            else if (rez == 2)
                badText = QStringLiteral("Справочник алкоголя, ошибки замены. Ошибки замены.");
        }
    }
    // One call after all the branches covers the replacement, the merge and the failures alike.
    if (!zpa)
        reloadAlk();
    if (!badText.isEmpty()) {
        lastMsg(1, badText);
        es.writeText(badText + Dot);
    }
    es.flush();
    ef.close();
    if (!ok || !conv) {
        errFileToLoad(err, title);
        return 0;
    }
    QFile::remove(err);
    return 1;
}

QByteArray DusKorvex::mergeAlkAttr(const QByteArray &old, const QByteArray &recs) const
{
    // Keyed by goods code and attribute: a key already there is replaced in
    // place, a new one goes to the end in the order of the load.
    const int len = alkDsr->recLen;
    // An incomplete record at the end is cut off: with records of 100 bytes, 250 bytes become 200.
    // Without that the appended records would not start at a multiple of the length. The record
    // length must not be zero.
    QByteArray out = old.left(old.size() / len * len);
    QHash<QPair<QString, QString>, int> at;
    // The record is taken by value because reprFromRec wants a pointer it could write through.
    // Both parts are trimmed, so padding with spaces does not make two equal keys differ.
    const auto keyOf = [&](QByteArray r) {
        return qMakePair(TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("код товара"), QString()).trimmed(),
                         TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("атрибут"), QString()).trimmed());
    };
    for (int i = 0; i < out.size() / len; ++i) {
        // If the old table has a key twice, the first record is the one found and replaced later;
        // the others stay as they are.
        const auto k = keyOf(out.mid(i * len, len));
        if (!at.contains(k))
            at.insert(k, i);
    }
    for (int i = 0; i < recs.size() / len; ++i) {
        const QByteArray r = recs.mid(i * len, len);
        const auto k = keyOf(r);
        // Records added by this same batch are in the index too, so for a key repeated within the
        // load the last line wins.
        const auto it = at.constFind(k);
        if (it != at.constEnd()) {
            // The new record has the same length as the old one, so the positions kept in the
            // index stay valid.
            out.replace(*it * len, len, r);
        } else {
            // The position is taken before the record is appended: with three records in out the
            // new one gets index 3, which is where it will start.
            at.insert(k, out.size() / len);
            out += r;
        }
    }
    return out;
}

int DusKorvex::setSpravAttr()
{
    return setSpravAlk(false);
}

int DusKorvex::setSpravZpa()
{
    return setSpravAlk(true);
}

// Replaces a whole table from a text, whatever the command. Returns 0 when the table was not
// touched for lack of records, 1 when it was replaced and 2 when the write failed. Rejected lines
// are reported but do not show in the code.
int DusKorvex::setSpravTxtBin(const QString &id, const QString &what, BinTabDsr *dsr, const QString &fn)
{
    const QString txt = workPath(id);
    const QString bin = workDir + QStringLiteral("/tmp_%1.bin").arg(id);
    const QString bak = workDir + QStringLiteral("/tmp_%1_bak.bin").arg(id);
    const QString err = workDir + QStringLiteral("/tmp%1.err").arg(id);
    // An empty file does not clear this table. The work files are removed, so a later load cannot
    // pick them up.
    if (fileEmpty(txt) || !dsr || fn.isEmpty()) {
        QFile::remove(bin);
        QFile::remove(txt);
        return 0;
    }
    SysLog::logText(QStringLiteral("Преобразование справочника ") + what);
    const bool conv = ::redukcTxtToBin(id, dsr, txt, bin, err, 1, QLatin1Char(';'), nullptr, true);
    if (conv) {
        QFile::remove(err);
    } else {
        lastMsg(1, QStringLiteral("Ошибки преобразования справочника %1.").arg(what));
        errFileToLoad(err, QStringLiteral("Преобразование справочника ") + what);
    }
    std::optional<QByteArray> recs = baFromFileOpt(bin);
    QFile::remove(bin);
    // An unreadable bin and a text with no converted lines end alike: the old table stays.
    if (!recs || recs->isEmpty())
        return 0;
    SysLog::logText(QStringLiteral("Замена справочника ") + what);
    return putTable(fn, *recs, bak) ? 1 : 2;
}

// Only converts the text into dst and touches no table; 1 means success.
int DusKorvex::redukcDostTov(const QString &src, const QString &dst, const QString &err)
{
    return ::redukcTxtToBin(QStringLiteral("dosttov"), dostTovDsr, src, dst, err, 1, QLatin1Char(';'), nullptr, true) ? 1 : 0;
}

int DusKorvex::redukcPrhKgt(const QString &src, const QString &dst, const QString &err)
{
    return ::redukcTxtToBin(QStringLiteral("prhkgt"), prhKgtDsr, src, dst, err, 1, QLatin1Char(';'), nullptr, true) ? 1 : 0;
}

int DusKorvex::setSpravPrhKgt()
{
    // Passes on the codes 0, 1 and 2 without a message about the replacement, so the caller has to
    // report it.
    return setSpravTxtBin(QStringLiteral("prhkgt"), QStringLiteral("контрагентов"), prhKgtDsr, prhKgtFn);
}

int DusKorvex::setSpravDostTov()
{
    // Unlike setSpravPrhKgt, this one reports the outcome of the replacement itself. Code 0 gets
    // no message here.
    const int rc = setSpravTxtBin(QStringLiteral("dosttov"), QStringLiteral("доставка:товары"), dostTovDsr, dostTovFn);
    if (rc == 1) {
        lastMsg(0, QStringLiteral("Справочник доставка:товары: товары заменены."));
    } else if (rc == 2) {
        const QString text = QStringLiteral("Справочник доставка:товары: ошибка замены.");
        lastMsg(1, text);
        const QString err = workDir + QStringLiteral("/tmpdosttov.err");
        QFile f(err);
        // After a clean conversion the error file has been removed; Append creates it anew, and
        // otherwise adds to what is there.
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            // The text goes into the file without a TextStream, so it is encoded to Windows-1251
            // by hand.
            f.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(text + QStringLiteral(".\r\n")));
            f.close();
        }
        errFileToLoad(err, QStringLiteral("Справочник доставка:товары."));
    }
    return rc;
}

// ---- Sorts and clears ----

namespace {

// Sorts a file in place. The answer is empty on success and holds the sort's text on failure, with
// ok telling the two apart.
QString sortFile(const QString &file, BinTabDsr *dsr, QList<BinFldDsr *> keys, bool *ok)
{
    *ok = true;
    // An empty file, no layout or no key found in the layout leaves the file as it is and counts
    // as success.
    if (fileEmpty(file) || !dsr || keys.isEmpty())
        return QString();
    SortMerge sm(capacityFor(QFileInfo(file).size()));
    *ok = keys.size() == 1 ? sm.stSort(file, dsr, keys.first()) : sm.stSort(file, dsr, &keys);
    return *ok ? QString() : sm.errorString();
}

} // namespace

QString DusKorvex::sortSpravPdc(const QString &file, bool *ok)
{
    return sortFile(file, pdcDsr, keysOf(pdcDsr, {QStringLiteral("код продавца")}), ok);
}

QString DusKorvex::sortSpravUpk(const QString &file, bool *ok)
{
    // Uses the same keys as the merge in setSpravUpk. If the price enters or leaves the key, the
    // table has to be sorted again before the next merge.
    return sortFile(file, edIzmDsr, upkKeys(), ok);
}

QString DusKorvex::sortSpravZpa(const QString &file, bool *ok)
{
    return sortFile(file, zpaDsr, keysOf(zpaDsr, {QStringLiteral("код правила")}), ok);
}

// Sorts the table in its place, not a work file. For an empty or missing table it returns before
// setting ok, so the caller gives ok a value beforehand.
QString DusKorvex::sortSpravSkd(const QString &id, const QString &title, BinTabDsr *layout, const QString &tabFn, bool *ok)
{
    const QString file = tabPath(tabFn);
    if (fileEmpty(file))
        return QString();
    // A file not of whole records is still of an older layout (the discount
    // cards, converted when the discount system starts): sorted as records of
    // this one, it would be cut and shuffled.
    if (layout && layout->recLen > 0 && QFileInfo(file).size() % layout->recLen != 0) {
        *ok = false;
        // With records of 64 bytes a file of 1000 bytes leaves a remainder of 40 and is refused,
        // while one of 1024 bytes holds 16 whole records and is sorted.
        return QStringLiteral("%1: файл <%2> не из целых записей, не отсортирован.").arg(title, tabFn);
    }
    bool good = true;
    const QString e = sortFile(file, layout, keysOf(layout, skdKeys(id)), &good);
    *ok = good;
    if (good) {
        // The sort changed the file on disk past the cache, so the cache has to take it in again.
        // If it cannot, the result is a failure although the file itself is sorted.
        if (fileKesh && !fileKesh->changeFile(tabFn)) {
            *ok = false;
            return QStringLiteral("%1: не перечитан файл <%2>.").arg(title, tabFn);
        }
        return QString();
    }
    return QStringLiteral("%1: ошибка сортировки - %2.").arg(title, e);
}

bool DusKorvex::clrSpravPdc()
{
    // The name is tested first, since an empty one would make putTable work on a path that is not
    // a table. The old sellers stay in the backup file.
    return !pdcFn.isEmpty() && putTable(pdcFn, QByteArray(), workDir + QStringLiteral("/tmp_pdc_bak.bin"));
}

bool DusKorvex::clrSpravUpk()
{
    return !edIzmFn.isEmpty() && putTable(edIzmFn, QByteArray(), workDir + QStringLiteral("/tmp_edizm_bak.bin"));
}

void DusKorvex::slSortMerge(QString text)
{
    // The text is kept even when there is no report window to show it.
    progressText = text;
    if (rptWin)
        rptWin->setState(text);
}

void DusKorvex::slRedukcTov(int n)
{
    // The number of goods counted earlier serves as the total, so the progress is measured against
    // the whole file.
    progress(QStringLiteral("Справочник товаров: преобразование"), n, cntTov);
}
