// Moves of waybill sub-folders to the archive, to the error folder and back,
// and the deletion of their documents at the transport module.
#include "egais/EgaisGlob.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "egais/EgaisAdmin.h"
#include "tables/FileKesh.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The waybill folders lie in the exchange folder: every name there is
// reached below its root, so a link, a pipe or a hard link planted there is
// neither listed, read, written through nor emptied.
QStringList filesOf(const QString &dir)
{
    return ForeignGround::plainFiles(dir, {QStringLiteral("*.*")});
}

// Copies every file, each made new; false when any copy failed (an existing
// target fails), why naming the files that could not be read. A failed run
// takes back the copies it made, and the target folder when this move made
// it, so that the move can be tried again: a copy left behind would refuse
// the next run and keep the waybill "already in the archive".
// A copy made in the program's own folder, its bytes synced later with the
// others (foreign ground takes each file synced through its root).
bool createOwn(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (ok && f.error() == QFileDevice::NoError)
        return true;
    static_cast<void>(QFile::remove(path)); // a part of the file is no copy; the failure is told by the caller
    return false;
}

bool copyAll(const QString &from, const QString &to, const QStringList &files, bool madeTarget, QString *why)
{
    // a folder of many files is synced all together, not one file at a time
    const bool own = !ForeignGround::isForeign(to);
    QStringList made;
    for (const QString &f : files) {
        const std::optional<QByteArray> bytes = baFromFileOpt(from + f);
        if (!bytes)
            *why += QLatin1Char(' ') + ForeignRoot::refusedText(from + f);
        else if (own ? createOwn(to + f, *bytes) : ForeignGround::createNew(to + f, *bytes))
            made << f;
        else
            *why += QStringLiteral(" Не создан файл <%1>.").arg(to + f);
    }
    QStringList paths;
    for (const QString &f : own ? made : QStringList())
        paths << to + f;
    // the copies' bytes and names survive a power loss before the source goes
    if (made.size() == files.size() && syncFilesTogether(paths)
        && (files.isEmpty() || syncFolderOf(to + files.last())))
        return true;
    if (made.size() == files.size())
        *why += QStringLiteral(" Не создан файл <%1>.").arg(to + files.last());
    for (const QString &f : made)
        if (!ForeignGround::remove(to + f))
            SysLog::logErrT(QStringLiteral("ЕГАИС. Не удалена копия %1%2.").arg(to, f));
    // only an empty folder goes: one that holds anything else stays
    if (madeTarget)
        static_cast<void>(ForeignGround::remove(QDir::cleanPath(to))); // a folder holding anything else stays
    static_cast<void>(syncFolderOf(QDir::cleanPath(to))); // the move has failed and is told; nothing more to do here
    return false;
}

void removeAll(const QString &dir, const QStringList &files)
{
    for (const QString &f : files)
        static_cast<void>(remFile(dir + f)); // copied whole already; a file left stays in the folder below
    const bool gone = ForeignGround::remove(dir);
    static_cast<void>(syncFolderOf(QDir::cleanPath(dir))); // the archive holds the whole copies: a source back after a power cut loses nothing
    qDebug() << "EgaisGlob: папка удалена" << dir << gone;
}

} // namespace

// The row of a sub-folder that moved away leaves the common table; a row
// that stays is told (the callers rebuild the table after a move).
void EgaisGlob::dropAktiRow(int row)
{
    if (!fileKesh->udalRec(aktiFn, row))
        lastMsg(1, wrErrText(aktiFn) + QLatin1Char(' '));
}

qint64 EgaisGlob::nomDokOf(const QString &table, int row) const
{
    return fileKesh ? fileKesh->getInt64FromFile(table, row, QStringLiteral("ном.док.")) : -1;
}

bool EgaisGlob::moveOut(const QString &sub, const QString &targetRoot, bool delUtm, const QString *errText)
{
    const QString source = prhDir + sub + QLatin1Char('/');
    const QStringList files = filesOf(source);
    const QString target = targetRoot + sub + QLatin1Char('/');
    const bool madeTarget = !ForeignGround::hasEntry(QDir::cleanPath(target));
    if (!mkpath(target)) {
        lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(target));
        return false;
    }
    if (errText) {
        SysLog::logErrT(*errText);
        static_cast<void>(remFile(target + QStringLiteral("error.txt"))); // replaced whole just below
        // The reason is in the error log as well; the move goes on.
        if (!strToFile(target + QStringLiteral("error.txt"), *errText))
            SysLog::logErrT(QStringLiteral("ЕГАИС. Не записан файл %1error.txt.").arg(target));
    }
    QString why;
    if (!copyAll(source, target, files, madeTarget, &why)) {
        lastMsg(1, (errText ? QStringLiteral("Ошибки при копировании ошибочной ТТН.")
                            : QStringLiteral("Ошибки при копировании ТТН в архив."))
                       + why);
        return false;
    }
    // The documents left at the module do not stop the move; the operator
    // is told.
    if (delUtm && !delFromUTM(files))
        lastMsg(1, QStringLiteral("Документы ТТН не удалены из УТМ. "));
    removeAll(source, files);
    return true;
}

bool EgaisGlob::moveToArh(int row)
{
    lastMsgText.clear();
    curTtn = row;
    if (!moveOut(getSubDirForNd(nomDokOf(aktiFn, row)), arhDir, true, nullptr))
        return false;
    dropAktiRow(row);
    return true;
}

bool EgaisGlob::moveToArhDate(int row)
{
    lastMsgText.clear();
    curTtn = row;
    return moveOut(getSubDirForNd(nomDokOf(aktiFn, row)), arhDir, false, nullptr);
}

bool EgaisGlob::moveToErr(int row, const QString &text)
{
    lastMsgText.clear();
    curTtn = row;
    if (!moveOut(getSubDirForNd(nomDokOf(aktiFn, row)), errDir, false, &text))
        return false;
    dropAktiRow(row);
    return true;
}

bool EgaisGlob::moveToErr(const QString &sub, const QString &text)
{
    lastMsgText.clear();
    return moveOut(sub, errDir, false, &text);
}

bool EgaisGlob::moveToPrh(int row)
{
    lastMsgText.clear();
    curTtn = row;
    const QString sub = getSubDirForNd(nomDokOf(arhAktiFn, row));
    const QString arh = arhDir + sub + QLatin1Char('/');
    // Without its archive folder there is nothing to restore: the row stays.
    if (!ForeignGround::isRealFolder(arhDir + sub)) {
        lastMsg(1, QStringLiteral("Нет папки ТТН в архиве: %1").arg(arh));
        return false;
    }
    const QStringList files = filesOf(arh);
    const QString target = prhDir + sub + QLatin1Char('/');
    const bool madeTarget = !ForeignGround::hasEntry(QDir::cleanPath(target));
    if (!mkpath(target)) {
        lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(target));
        return false;
    }
    QString why;
    if (!copyAll(arh, target, files, madeTarget, &why)) {
        lastMsg(1, QStringLiteral("Ошибки при копировании ТТН из архива.") + why);
        return false;
    }
    removeAll(arh, files);
    // The waybill is among the current ones now; a row left in the archive
    // table (or files left in its folder) would list it twice: told, and
    // the move answers a failure.
    bool left = false;
    for (const QString &f : files)
        if (ForeignGround::hasEntry(arh + f))
            left = true;
    if (left)
        lastMsg(1, QStringLiteral("ТТН перенесена в текущие, но её файлы не удалены из архива %1.").arg(arh));
    if (!fileKesh->udalRec(arhAktiFn, row)) {
        lastMsg(1, QStringLiteral("ТТН перенесена в текущие, но её строка не удалена из архивной таблицы: %1")
                       .arg(wrErrText(arhAktiFn)));
        return false;
    }
    return !left;
}

QStringList EgaisGlob::utmEntries(const QString &name) const
{
    QStringList entries;
    const QString up = name.toUpper();
    const int ext = up.lastIndexOf(QLatin1String(".XML"));
    if (ext < 0)
        return entries;
    const QString base = name.left(ext);
    static const QRegularExpression ver(QStringLiteral("^_[Vv][0-9]"));
    for (const QString &p : {wbPrefix.toUpper(), fbPrefix.toUpper(), ticketPrefix.toUpper()}) {
        const int at = p.isEmpty() ? -1 : up.indexOf(p);
        if (at < 0 || at >= ext)
            continue;
        int idAt = at + p.size();
        if (ver.match(base.mid(idAt)).hasMatch())
            idAt += 3;
        const QString id = base.mid(idAt);
        if (!id.isEmpty())
            entries << base.left(idAt) + QLatin1Char('/') + id;
    }
    return entries;
}

bool EgaisGlob::utmDelete(const QStringList &entries, bool needList)
{
    if (!pegaisadm)
        return false;
    QStringList words = entries;
    QStringList urls;
    const bool read = pegaisadm->filtrDocsUrl(&words, &urls);
    if (!read && needList)
        return false;
    bool all = true;
    for (const QString &u : urls) {
        // only the document itself: its kind and id, not an id that merely
        // begins with the same digits
        const QStringList seg = u.trimmed().split(QLatin1Char('/'));
        if (seg.size() < 2)
            continue;
        for (const QString &e : entries) {
            if (seg.at(seg.size() - 2).compare(e.section(QLatin1Char('/'), 0, 0), Qt::CaseInsensitive) == 0
                && seg.last() == e.section(QLatin1Char('/'), 1)) {
                if (!pegaisadm->delUrl(u.trimmed()))
                    all = false;
                break;
            }
        }
    }
    return all;
}

bool EgaisGlob::delFromUTM(const QStringList &names)
{
    if (names.isEmpty())
        return true;
    QStringList entries;
    for (const QString &n : names)
        entries << utmEntries(n);
    if (entries.isEmpty())
        return true;
    return utmDelete(entries, true);
}

bool EgaisGlob::delFromUTM(const QString &name)
{
    if (!name.contains(QLatin1String(".xml")))
        return true;
    const QStringList entries = utmEntries(name);
    return entries.isEmpty() || utmDelete(entries, false);
}
