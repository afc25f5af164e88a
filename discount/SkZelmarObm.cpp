// SkZelmar: the exchange folder "dat" of the back office: the requests
// dropped there, the card directories loaded from text, and the actions,
// conditions, happy-hour and bonus-card directories.
#include "discount/SkZelmar.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/CsvImport.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

QString datFolder()
{
    return QDir::cleanPath(srabPath + QStringLiteral("/dat"));
}

void removeFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// A directory D that a failed install could not put back is there only as
// D.bak: it takes its name D again before anything reads, replaces or
// removes D.bak. False when it cannot (D.bak then stays as it is).
bool putBackupBack(const QString &dir)
{
    const QString bak = dir + QStringLiteral(".bak");
    // When both files exist, the directory itself counts and the copy is ignored. With neither
    // there, as before the first load, there is nothing to put back and that is success too.
    if (QFile::exists(dir) || !QFile::exists(bak))
        return true;
    if (!QFile::rename(bak, dir)) {
        SysLog::logErrT(QStringLiteral("Скидки Ostrivan Tellor. Справочник <%1> не восстановлен из <%2>.").arg(dir, bak));
        return false;
    }
    SysLog::logText(QStringLiteral("Скидки Ostrivan Tellor. Справочник <%1> восстановлен из <%2>.").arg(dir, bak));
    return true;
}

// Moves the directory D aside as D.bak and the new file into its place;
// false when the new file could not take it (D is then put back, or, when
// even that fails, left as D.bak for the next load to put back).
bool installNew(const QString &newFile, const QString &dir)
{
    // Has to come first: the copy is deleted just below, and it may be all that is left of the
    // directory.
    if (!putBackupBack(dir))
        return false;
    const QString bak = dir + QStringLiteral(".bak");
    // QFile::rename does not overwrite, so an old copy would make the next rename fail.
    QFile::remove(bak);
    const bool hadOld = QFile::exists(dir);
    if (hadOld && !QFile::rename(dir, bak))
        return false;
    // On success the former directory remains as the copy; a caller that does not want it removes
    // it.
    if (QFile::rename(newFile, dir))
        return true;
    if (hadOld && !QFile::rename(bak, dir))
        SysLog::logErrT(QStringLiteral("Скидки Ostrivan Tellor. Справочник <%1> не возвращён на место, он сохранён в <%2>.")
                            .arg(dir, bak));
    return false;
}

// The sort buffer of a step: two and a half times its data.
int sortCapacity(qint64 size, int override)
{
    // A positive override wins. Otherwise 1000 bytes of data give 500 + 2000 = 2500.
    if (override > 0)
        return override;
    return int(size / 2 + size * 2);
}

} // namespace

// ---- The watch of the exchange folder ----

void SkZelmar::testChangeDir()
{
    // Goes through the requests by name. An answer file still lying there means the request was
    // handled already, so it is not loaded again. After a load the request is deleted whatever the
    // result, and the outcome is in the answer file and the log.
    const QString f = datFolder();
    const QDir dir(f);
    const QStringList names = dir.entryList({QStringLiteral("*.krt"), QStringLiteral("*.akc"), QStringLiteral("*.11k"),
                                             QStringLiteral("*.cmd"), QStringLiteral("*.usl"), QStringLiteral("*.bkt"),
                                             QStringLiteral("*.sch")},
                                            QDir::Files, QDir::Name);
    if (names.isEmpty())
        return;
    const auto at = [&f](const QString &name) { return f + QLatin1Char('/') + name; };
    for (QString name : names) {
        if (name.endsWith(QLatin1String(".krt"))) {
            QString base = name.left(name.size() - 4);
            if (base == QLatin1String("pkm")) {
                // The request pkm.krt is handled under the name tmp. The old tmp.krt goes first
                // because the rename would not replace it, and the old tmp.kro because it would
                // stop the load as an answer already given.
                removeFile(at(QStringLiteral("tmp.krt")));
                QFile::rename(at(name), at(QStringLiteral("tmp.krt")));
                removeFile(at(QStringLiteral("tmp.kro")));
                base = QStringLiteral("tmp");
                name = QStringLiteral("tmp.krt");
            }
            // Leaves the whole method, unlike the same check of the other tables further down:
            // later requests wait until this answer has been taken away.
            if (QFile::exists(at(base + QStringLiteral(".kro"))))
                return;
            // Must precede the load, which finds its layout, file and fields in the curSprav
            // members.
            setCurSpravDk();
            const int rc = extRptObrSpravDk(at(name), at(base + QStringLiteral(".dkn")), at(base + QStringLiteral(".kro")));
            SysLog::logText(tr("Скидки Ostrivan Tellor. Загрузка справочника карт <%1>: %2").arg(name).arg(rc));
            removeFile(at(name));
            // The reduced file is waste after the load, unless the request bears the name of the
            // directory itself; then this path is the live directory and must stay.
            if (!sameFile(at(base + QStringLiteral(".dkn")), srabPath + dknFn))
                removeFile(at(base + QStringLiteral(".dkn")));
            // One card directory is loaded in a pass; the names after it wait for the next call,
            // but the access rights below are still set.
            break;
        }
        if (name.endsWith(QLatin1String(".11k"))) {
            const QString base = name.left(name.size() - 4);
            if (QFile::exists(at(base + QStringLiteral(".11o"))))
                return;
            setCurSprav11obed();
            const int rc = extRptObrSpravDk(at(name), at(base + QStringLiteral(".11b")), at(base + QStringLiteral(".11o")));
            SysLog::logText(tr("Скидки Ostrivan Tellor. Загрузка справочника карт '11-й обед бесплатно' <%1>: %2")
                                .arg(name)
                                .arg(rc));
            removeFile(at(name));
            if (!sameFile(at(base + QStringLiteral(".11b")), srabPath + k11bFn))
                removeFile(at(base + QStringLiteral(".11b")));
            break;
        }
        struct Kind {
            const char *ext;
            const char *answer;
            int (SkZelmar::*load)(const QString &, const QString &, const QString &);
        };
        // Each row ties a request extension to its answer extension and loader. A new kind also
        // needs its mask in the name filter above, or its files are not seen. For a.akc the result
        // is a.akc.bin and the answer a.ako.
        static const Kind kinds[] = {{".akc", ".ako", &SkZelmar::extRptObrSpravAkc},
                                     {".usl", ".uso", &SkZelmar::extRptObrSpravUsl},
                                     {".sch", ".sco", &SkZelmar::extRptObrSpravSch},
                                     {".bkt", ".bko", &SkZelmar::extRptObrSpravBonKrt}};
        bool done = false;
        for (const Kind &k : kinds) {
            const QString ext = QString::fromLatin1(k.ext);
            if (!name.endsWith(ext))
                continue;
            done = true;
            const QString base = name.left(name.size() - ext.size());
            const QString answer = at(base + QString::fromLatin1(k.answer));
            // Ends the search for the kind only. As done is already set, the request stays where
            // it is and the next name is taken.
            if (QFile::exists(answer))
                break;
            const int rc = (this->*k.load)(at(name), at(name + QStringLiteral(".bin")), answer);
            SysLog::logText(tr("Скидки Ostrivan Tellor. Загрузка <%1>: %2").arg(name).arg(rc));
            removeFile(at(name));
            removeFile(at(name + QStringLiteral(".bin")));
            break;
        }
        if (done)
            continue;
        if (name.endsWith(QLatin1String(".cmd"))) {
            // Any other command file is deleted without being carried out.
            if (name != QLatin1String("k11btotext.cmd")) {
                removeFile(at(name));
                continue;
            }
            if (QFile::exists(at(QStringLiteral("k11btotext.cmo"))))
                continue;
            const int rc = k11bToText();
            removeFile(at(name));
            rcK11bToText(rc);
            SysLog::logText(tr("Скидки Ostrivan Tellor. Выгрузка справочника карт '11-й обед бесплатно': %1").arg(rc));
        }
    }
    // The back office reads what the rights let it: a file left closed is
    // named in the log by setAllPravDostToFile.
    setAllPravDostToFile(f);
    for (const QString &n : dir.entryList(QDir::Files))
        setAllPravDostToFile(at(n));
}

// Compares absolute paths as text, so it also works for files that do not exist yet. Links are not
// followed.
bool SkZelmar::sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(QDir::cleanPath(b)).absoluteFilePath();
}

// The number and value fields are null here, so a list of accumulations finds nothing to merge in
// replNakDk and leaves the discount cards as they are.
void SkZelmar::setCurSpravDk()
{
    curSpravDsr = dknDsr;
    curSpravFn = dknFn;
    curSpravFldNom = nullptr;
    curSpravFldCel = nullptr;
}

// Sets both fields as well, which lets replNakDk merge the values of these cards by number.
void SkZelmar::setCurSprav11obed()
{
    curSpravDsr = k11bDsr;
    curSpravFn = k11bFn;
    curSpravFldNom = fldK11bNom;
    curSpravFldCel = fldK11bCel;
}

// Changes the folder and the extension within the name: /dat/k.11b becomes /11obed/k.11k, placed
// under sobmPath.
QString SkZelmar::k11bExportFile() const
{
    QString name = k11bFn;
    name.replace(QStringLiteral("/dat/"), QStringLiteral("/11obed/"));
    name.replace(QStringLiteral(".11b"), QStringLiteral(".11k"));
    return sobmPath + name;
}

// Writes each card as a text line of number and value, so card 15 with 3 gives 15,3. The result 0
// is success, and 1 to 4 are the codes that rcK11bToText turns into words.
int SkZelmar::k11bToText()
{
    const QString target = k11bExportFile();
    const QString source = srabPath + k11bFn;
    // Tested before the file is opened, as with an empty name the source path would be just the
    // working folder.
    if (k11bFn.isEmpty())
        return 1;
    // The export lies in the exchange folder, which others write: it is
    // built whole, written aside and renamed into place, so a link planted
    // at its name is replaced, never written through.
    const auto save = [&target](const QByteArray &bytes) {
        return ForeignGround::saveWhole(target, bytes) ? 0 : 1;
    };
    QFile in(source);
    if (!in.exists())
        return 2;
    if (!in.open(QIODevice::ReadOnly))
        return 3;
    const QByteArray data = in.readAll();
    in.close();
    // An empty directory is a valid one and exports as an empty file, without asking for the
    // layout.
    if (data.isEmpty())
        return save(QByteArray());
    // A size that is not a multiple of the record length means a broken file: with records of 8
    // bytes, 20 bytes are refused, since the last record would be cut.
    if (k11bRecLen <= 0 || !fldK11bNom || !fldK11bCel || data.size() % k11bRecLen != 0)
        return 4;
    QByteArray text;
    QBuffer out(&text);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    TextStream ts(&out, CpWin1251);
    for (int at = 0; at < data.size(); at += k11bRecLen) {
        QByteArray rec = data.mid(at, k11bRecLen);
        ts.writeText(QStringLiteral("%1,%2\r\n")
                         .arg(TabDsr::intFromRec(&rec, fldK11bNom))
                         .arg(TabDsr::intFromRec(&rec, fldK11bCel)));
    }
    // The stream may still hold characters, so it is flushed before the text is handed to save.
    ts.flush();
    out.close();
    return save(text);
}

// Makes the answer to the export command anew each time. Its presence stops testChangeDir from
// repeating the export.
void SkZelmar::rcK11bToText(int result)
{
    const QString fn = srabPath + QStringLiteral("/dat/k11btotext.cmo");
    QFile::remove(fn);
    QFile f(fn);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QString text;
    switch (result) {
    case 0:
        text = QStringLiteral("OK");
        break;
    case 1:
        text = tr("Не открыт текстовый файл");
        break;
    case 2:
        text = tr("Нет справочника карт");
        break;
    case 3:
        text = tr("Не открыт справочник карт");
        break;
    case 4:
        text = tr("Длина справочника карт не кратна длине записи");
        break;
    default:
        break;
    }
    f.write((text + QStringLiteral("\r\n")).toUtf8());
    f.close();
}

// ---- The card directories ----

int SkZelmar::extRptObrSpravDk(const QString &source, const QString &result, const QString &answer)
{
    SysLog::logText(QStringLiteral("SkZelmar::extRptObrSpravDk: ") + source + QLatin1Char(' ') + result
                    + QLatin1Char(' ') + answer);
    return rptObrSpravDk(source, result, answer);
}

// Turns the text into records, then adds, merges or replaces as the control line of the text says,
// and reloads the cache. An answer already there means the work is done and gives 0.
int SkZelmar::rptObrSpravDk(const QString &source, const QString &result, const QString &answer)
{
    if (QFile::exists(answer))
        return 0;
    // A request named after the directory's own file is reduced beside it:
    // the directory is replaced only once a good text has been read.
    const QString own = srabPath + curSpravFn;
    const bool intoOwn = !curSpravFn.isEmpty() && sameFile(result, own);
    const QString target = intoOwn ? own + QStringLiteral(".new") : result;
    removeFile(target);
    QFile::remove(answer);
    int mode = 1;
    int rc = redukcDk(source, target, answer, CpWin1251, ',', &mode, true) ? 0 : 1;
    // With no good record the directory stays as it was, and the result tells whether the text had
    // errors. With at least one good record the load goes on, and the rejected lines are named in
    // the answer.
    if (QFileInfo(target).size() <= 0) {
        removeFile(target);
        return rc;
    }
    // The directory a failed load left as its ".bak" copy is added to or
    // merged with, and kept as the copy, not an empty one in its place.
    if (!curSpravFn.isEmpty() && !putBackupBack(own)) {
        QFile ans(answer);
        errToFile(ans, tr("Ошибка замены справочника"));
        if (intoOwn)
            removeFile(target);
        return 1;
    }
    int step = 0;
    // The mode comes from the text: 0 adds cards, 2 merges values, and anything else, also a text
    // without a control line, replaces the directory.
    if (mode == 0)
        step = addSpravDk(target, answer);
    else if (mode == 2)
        step = replNakDk(target, answer);
    else
        step = replSpravDk(target, answer);
    // After a replacement the file has already been renamed away and this does nothing; after a
    // merge or a failure it clears what is left. A result under another name is removed by
    // testChangeDir.
    if (intoOwn)
        removeFile(target);
    // The directory changed on disk: look-ups must not answer from the old copy.
    if (fileKesh && !curSpravFn.isEmpty() && !fileKesh->reload(curSpravFn)) {
        SysLog::logErrT(tr("Справочник карт <%1> не перечитан").arg(curSpravFn));
        // A failed reload spoils a success, but an error of the step itself keeps its own code.
        if (step == 0)
            step = 52;
    }
    return step;
}

// Converts the source line by line. Good lines go to the result, bad ones with their reason to the
// answer, and false means that something was wrong even if good records were written.
bool SkZelmar::redukcDk(const QString &source, const QString &result, const QString &answer, int codePage,
                        char separator, int *outMode, bool detailed)
{
    QFile ans(answer);
    // From here on the answer file exists, so a failed conversion also counts as handled.
    if (!ans.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto say = [&ans](const QString &text) { ans.write((text + QStringLiteral("\r\n")).toUtf8()); };
    QFile in(source);
    if (!in.exists()) {
        say(tr("Нет исходного файла: ") + source + QLatin1Char('.'));
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        say(tr("Не открыт исходный файл: ") + source + QLatin1Char('.'));
        return false;
    }
    QFile out(result);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        say(tr("Не создан результирующий файл: ") + result + QLatin1Char('.'));
        return false;
    }
    int mode = 1;
    bool ok = true;
    bool writeFailed = false;
    int n = 0;
    BinTabDsr *dsr = curSpravDsr;
    const bool oneField = dsr && dsr->flds && dsr->flds->size() == 1;
    TextStream ts(&in, codePage);
    while (!ts.atEnd()) {
        QString line = ts.readLine();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Control lines are not counted in the line numbers. The mode is used after the whole file
        // is read, so the last control line decides for all records, wherever it stands. An
        // unknown one is an error but does not stop the reading.
        if (line.startsWith(QLatin1String("$$$"))) {
            if (line.startsWith(QLatin1String("$$$ADD")))
                mode = 0;
            else if (line.startsWith(QLatin1String("$$$RPL")))
                mode = 1;
            else if (line.startsWith(QLatin1String("$$$NAKRPL")))
                mode = 2;
            else {
                say(line);
                say(tr("Неизвестный управляющий оператор, строка %1: ").arg(n));
                ok = false;
            }
            continue;
        }
        ++n;
        QStringList fields = line.split(QLatin1Char(separator));
        // One line is one record, also in a layout of a single field.
        if (oneField && fields.size() > 1)
            fields = fields.mid(0, 1);
        int err = -1;
        int errType = 0;
        // The record is allocated by strListToRec and owned here, so it is freed on each way out
        // of the loop.
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, fields, &err, true, &errType, false));
        // A card percent below zero would raise the receipt it is meant to
        // lower: such a line is not taken.
        if (err < 0 && dsr && dsr->flds && rec && rec->size() == dsr->recLen) {
            for (int i = 0; i < dsr->flds->size(); ++i) {
                BinFldDsr *f = dsr->flds->at(i);
                if (f && f->type == BinFldDsr::PROCENT && TabDsr::int64FromRec(rec.get(), f) < 0) {
                    err = i;
                    break;
                }
            }
        }
        // Only records of the full length are written, which keeps the file a whole number of
        // records; code that counts rows by dividing the size depends on that.
        if (err < 0 && dsr && rec && rec->size() == dsr->recLen) {
            if (out.write(*rec) != rec->size()) {
                writeFailed = true;
                break;
            }
            continue;
        }
        // A record of the wrong length without a failing field is reported as field 1. The value
        // method of the list gives an empty text when the line has fewer fields.
        const int field = err < 0 ? 0 : err;
        say(line);
        if (detailed)
            say(tr("Ошибка редукции строка %1, поле %2: %3").arg(n).arg(field + 1).arg(fields.value(field)));
        else
            say(tr("Ошибка редукции поле %1: ").arg(field + 1));
        ok = false;
    }
    // A source that failed to read midway gave a part of the cards, the
    // last line maybe cut: no directory either.
    const bool readFailed = ts.readFailed();
    if (readFailed) {
        SysLog::logErrT(tr("Скидки Ostrivan Tellor. Ошибка чтения файла <%1>: %2.").arg(source, in.errorString()));
        say(tr("Ошибка чтения файла: ") + source + QLatin1Char('.'));
    }
    in.close();
    // Closed before its error is examined, because buffered bytes may reach the disk only now and
    // fail there.
    out.close();
    // A directory the disk did not take whole holds a part of the cards: it
    // is left empty, so that none of it replaces or joins the directory.
    const bool writeCut = writeFailed || out.error() != QFileDevice::NoError;
    if (writeCut) {
        SysLog::logErrT(tr("Скидки Ostrivan Tellor. Ошибка записи файла <%1>.").arg(result));
        say(tr("Ошибка записи файла: ") + result + QLatin1Char('.'));
    }
    if (writeCut || readFailed) {
        // The zero size is the signal for rptObrSpravDk, which then leaves the present directory
        // alone.
        if (!emptyOrRemove(result))
            SysLog::logErrT(tr("Скидки Ostrivan Tellor. Файл <%1> не очищен.").arg(result));
        ok = false;
    }
    ans.close();
    if (outMode)
        *outMode = mode;
    return ok;
}

// Puts the new file into the place of the directory, sorted by number when the layout has such a
// field. It returns 50 if the sort failed, with the directory untouched, and 1 if the file could
// not be installed.
int SkZelmar::replSpravDk(const QString &newFile, const QString &answer)
{
    QFile ans(answer);
    const QString dir = srabPath + curSpravFn;
    BinFldDsr *key = TabDsr::getTabFld(curSpravDsr, QStringLiteral("номер"));
    const qint64 size = QFileInfo(newFile).size();
    if (key && size > 0) {
        SortMerge sm(sortCapacity(size, sortCapacityOverride));
        // The sort runs only when the test finds the file out of order.
        if (!sm.stTestSort(newFile, curSpravDsr, key) && !sm.stSort(newFile, curSpravDsr, key)) {
            SysLog::logErrT(sm.errorString() + tr(" Справочник <%1>").arg(newFile));
            return 50;
        }
    }
    if (!installNew(newFile, dir)) {
        errToFile(ans, tr("Ошибка замены справочника"));
        return 1;
    }
    errToFile(ans, tr("Выполнен успешно."));
    return 0;
}

// Joins old and new records in the new file and installs that, so the directory stays whole until
// the last step. If card 7 had 300 and is sent again with 500, one record with 500 remains.
int SkZelmar::addSpravDk(const QString &newFile, const QString &answer)
{
    QFile ans(answer);
    const QString dir = srabPath + curSpravFn;
    BinFldDsr *key = TabDsr::getTabFld(curSpravDsr, QStringLiteral("номер"));
    const std::optional<QByteArray> old = FileKesh::readAll(dir, true);
    const std::optional<QByteArray> add = FileKesh::readAll(newFile, true);
    // The sort puts equal numbers in the reverse of their order here and the
    // compression keeps the last: the new records go first, so that a card
    // sent again takes its new values.
    if (!old || !add || !FileKesh::writeAll(*add + *old, newFile, true)) {
        errToFile(ans, tr("Ошибка добавления справочника"));
        return 1;
    }
    if (key) {
        // The buffer is sized for both parts, since the joined file is sorted: 4000 old and 1000
        // new bytes give 12500.
        SortMerge sm(sortCapacity(old->size() + add->size(), sortCapacityOverride));
        if (!sm.stSortCompress(newFile, curSpravDsr, key)) {
            SysLog::logErrT(sm.errorString() + tr(" Справочник <%1>").arg(newFile));
            return 50;
        }
    }
    if (!installNew(newFile, dir)) {
        errToFile(ans, tr("Ошибка замены справочника"));
        return 1;
    }
    errToFile(ans, tr("Выполнен успешно."));
    return 0;
}

int SkZelmar::replNakDk(const QString &newFile, const QString &answer)
{
    if (!curSpravFldNom || !curSpravFldCel)
        return 0;
    return zamenFldDk(newFile, answer, curSpravDsr, curSpravFldCel->name, curSpravFldNom);
}

// Merges the value field of the new file into the current directory by key. The directory comes
// from curSpravFn and not from the layout passed in, so both must describe the same table. The
// results are 50 for the sort, 52 for creating or merging, 53 for installing.
int SkZelmar::zamenFldDk(const QString &newFile, const QString &answer, BinTabDsr *layout, const QString &valueField,
                         BinFldDsr *keyField)
{
    QFile ans(answer);
    const qint64 s1 = QFileInfo(newFile).size();
    // An empty list changes nothing and is no error.
    if (s1 <= 0)
        return 0;
    const QString dir = srabPath + curSpravFn;
    // A directory not made yet merges as an empty one.
    if (!QFile::exists(dir) && !FileKesh::writeAll(QByteArray(), dir, true)) {
        const QString text = tr("Не создан справочник <%1>").arg(dir);
        errToFile(ans, text);
        SysLog::logErrT(text);
        return 52;
    }
    const qint64 s2 = QFileInfo(dir).size();
    SortMerge sm(sortCapacity(s1 + s2, sortCapacityOverride));
    // The new file alone is brought into key order; the directory enters the merge as it stands.
    if (!sm.stTestSort(newFile, layout, keyField) && !sm.stSort(newFile, layout, keyField)) {
        const QString text = sm.errorString() + tr(" Справочник <%1>").arg(newFile);
        errToFile(ans, text);
        SysLog::logErrT(text);
        return 50;
    }
    // The merge writes beside the directory, so a failure halfway leaves the directory as it was.
    // A leftover of an earlier run is removed first.
    const QString out = dir + QStringLiteral(".out");
    QFile::remove(out);
    QList<BinFldDsr *> keys{keyField};
    if (!sm.stMergeFlds(dir, newFile, out, valueField, 3, layout, &keys)) {
        const QString text = sm.errorString() + tr(" Справочник <%1>").arg(newFile);
        SysLog::logErrT(text);
        errToFile(ans, text);
        QFile::remove(out);
        return 52;
    }
    // The merged file is installed, not the received one, which stays for the caller to remove.
    if (!installNew(out, dir)) {
        errToFile(ans, tr("Ошибка замены справочника"));
        return 53;
    }
    errToFile(ans, tr("Выполнен успешно."));
    return 0;
}

int SkZelmar::zamenNakDk11obed(const QString &newFile, const QString &answer)
{
    // Needed although the layout is passed on, because zamenFldDk takes the file name from the
    // current directory.
    setCurSprav11obed();
    if (!k11bDsr || !fldK11bCel || !fldK11bNom)
        return 0;
    return zamenFldDk(newFile, answer, k11bDsr, fldK11bCel->name, fldK11bNom);
}

// ---- Actions, conditions, happy hour and bonus cards ----

int SkZelmar::extRptObrSpravAkc(const QString &source, const QString &result, const QString &answer)
{
    SysLog::logText(QStringLiteral("SkZelmar::extRptObrSpravAkc: ") + source + QLatin1Char(' ') + result);
    // Cleared at the entry, so the operator does not see messages of an earlier load.
    lastMsgText.clear();
    return rptObrSpravAkc(source, result, answer);
}

int SkZelmar::extRptObrSpravUsl(const QString &source, const QString &result, const QString &answer)
{
    SysLog::logText(QStringLiteral("SkZelmar::extRptObrSpravUsl: ") + source + QLatin1Char(' ') + result);
    lastMsgText.clear();
    return rptObrSpravUsl(source, result, answer);
}

int SkZelmar::extRptObrSpravSch(const QString &source, const QString &result, const QString &answer)
{
    SysLog::logText(QStringLiteral("SkZelmar::extRptObrSpravSch: ") + source + QLatin1Char(' ') + result);
    lastMsgText.clear();
    return rptObrSpravSch(source, result, answer);
}

int SkZelmar::extRptObrSpravBonKrt(const QString &source, const QString &result, const QString &answer)
{
    SysLog::logText(QStringLiteral("SkZelmar::extRptObrSpravBonKrt: ") + source + QLatin1Char(' ') + result);
    lastMsgText.clear();
    return rptObrSpravBonKrt(source, result, answer);
}

int SkZelmar::rptObrSpravAkc(const QString &source, const QString &result, const QString &answer)
{
    // The four loads share one method and differ in the kind, which selects the layout, the file,
    // the converter tag and the error text.
    return rptObrSprav(SpravAkc, source, result, answer);
}

int SkZelmar::rptObrSpravUsl(const QString &source, const QString &result, const QString &answer)
{
    return rptObrSprav(SpravUsl, source, result, answer);
}

int SkZelmar::rptObrSpravSch(const QString &source, const QString &result, const QString &answer)
{
    return rptObrSprav(SpravSch, source, result, answer);
}

int SkZelmar::rptObrSpravBonKrt(const QString &source, const QString &result, const QString &answer)
{
    return rptObrSprav(SpravBonKrt, source, result, answer);
}

// Converts the text into a table, installs it, reloads the cache and, for happy hour and
// conditions, passes the new rows on to the running program. The result is 0 or 1, and the
// messages reach the answer file through finish.
int SkZelmar::rptObrSprav(int kind, const QString &source, const QString &result, const QString &answer)
{
    QFile ans(answer);
    // The messages of this load, also gathered for the operator.
    QString msgs;
    const auto msg = [this, &msgs](int isError, const QString &text) {
        if (text.isEmpty())
            return;
        lastMsg(isError, text);
        if (!msgs.isEmpty())
            msgs += QStringLiteral("\r\n");
        msgs += text;
    };
    // Writes the gathered messages in one go at the end, after the converter has put its own lines
    // into the same file; errToFile appends to them.
    const auto finish = [&ans, &msgs](int rc) {
        if (!msgs.isEmpty())
            errToFile(ans, msgs);
        return rc;
    };
    if (QFile::exists(answer)) {
        msg(0, tr("Справочник уже обработан."));
        // Returns without finish, so that the answer already there is not added to.
        return 0;
    }
    QFile::remove(result);
    QFile::remove(answer);
    // These starting values are those of the promotions table, which therefore has no case of its
    // own in the switch.
    const char *tag = "akc";
    BinTabDsr *layout = akcDsr;
    QString fn = akcFn;
    QString errText = tr("Справочник акций. Ошибки преобразования, файл %1");
    switch (kind) {
    case SpravUsl:
        tag = "usl";
        layout = uslDsr;
        fn = uslFn;
        errText = tr("Таблица условий. Ошибки преобразования, файл %1");
        if (skdType == tNeIsp) {
            msg(1, tr("Тип скидки не предполагает таблицу условий"));
            return finish(1);
        }
        if (!uslDsr || !polyaOk) {
            msg(1, tr("Ошибки при создании описателя таблицы условий"));
            return finish(1);
        }
        break;
    case SpravSch:
        tag = "sch";
        layout = schasDsr;
        fn = schasFn;
        errText = tr("Справочник \"Счастливый час\". Ошибки преобразования, файл %1");
        break;
    case SpravBonKrt:
        tag = "bkt";
        layout = bonKrtDsr;
        fn = bonKrtFn;
        errText = tr("Справочник бонусных карт. Ошибки преобразования, файл %1");
        break;
    default:
        break;
    }
    if (!layout || fn.isEmpty()) {
        msg(1, errText.arg(source));
        return finish(1);
    }
    // The first character of the setting separates the fields, and a comma when the setting is
    // empty.
    const QChar sep = razdTxt.isEmpty() ? QLatin1Char(',') : razdTxt.at(0);
    int rc = 0;
    if (!redukcTxtToBin(QString::fromLatin1(tag), layout, source, result, answer, CpWin1251, sep, nullptr, true)) {
        msg(1, errText.arg(source));
        rc = 1;
    }
    if (QFileInfo(result).size() <= 0) {
        QFile::remove(result);
        // The converter's own lines stay the whole answer.
        return rc;
    }
    // A failed conversion discards the result even if it holds records, so one of these tables is
    // replaced as a whole or not at all. The card directories, by contrast, go on with their good
    // lines.
    if (rc != 0) {
        if (kind != SpravUsl && spravtov)
            msg(1, spravtov->errorString());
        QFile::remove(result);
        return finish(1);
    }
    const QString table = srabPath + fn;
    SysLog::logText(tr("Скидки Ostrivan Tellor. Файл <%1> заменяет <%2>.").arg(result, table));
    if (!installNew(result, table)) {
        // A table that could not take its name back is only its copy.
        if (QFile::exists(table))
            QFile::remove(table + QStringLiteral(".bak"));
        msg(1, tr("Ошибка переименования."));
        return finish(1);
    }
    QFile::remove(table + QStringLiteral(".bak"));
    if (fileKesh && !fileKesh->reload(fn)) {
        msg(1, tr("Таблица <%1> заменена, но не перечитана.").arg(table));
        // The new table is already on disk at this point, but the error tells that look-ups may
        // still answer from the old one.
        return finish(1);
    }
    if (kind == SpravSch) {
        // Comes after the reload, so that the rows handed over are the new ones. If they are
        // refused, the result is 1 although the file has been replaced.
        const SkdTabRez r = setUslSchasChas(schasRows());
        if (r.first != 0) {
            msg(1, r.second);
            return finish(1);
        }
        msg(0, tr("Выполнен успешно."));
        return finish(0);
    }
    msg(0, tr("Выполнен успешно."));
    // Called for writing the answer; what follows for the conditions does not change the result
    // and goes to the log.
    finish(0);
    if (kind == SpravUsl && fileKesh) {
        if (!fileKesh->changeFile(uslFn))
            SysLog::logErrT(tr("Таблица условий <%1> не перечитана").arg(uslFn));
        const std::optional<QByteArray> now = fileKesh->getFile(uslFn);
        // The pointer refers to a local copy that ends with this block, so it is valid for the
        // duration of the call. Null is passed when the cache has no such file.
        loadUsl(now ? &*now : nullptr);
    }
    return 0;
}
