// Moves of a receipt between a store (deferred, postponed or an order's
// files) and the desk that a power cut cannot split: before anything moves,
// a note names the store files and the direction; the open receipt on the
// disk ("/dat/curchek.jrn") and the files then change in an order a new desk
// can finish from the note.
//
//   take: the open receipt is empty; the receipt is written to curchek.jrn,
//         then the files are removed. A note with curchek.jrn holding a
//         receipt means the desk has it: the files still there go.
//   put:  the file is written whole, then curchek.jrn is emptied. A note
//         whose file exists means the store has it: curchek.jrn is emptied,
//         and the opening tells the cashier. A put the desk undoes removes
//         the file before the note.

#include "desk/Tellor.h"

#include <QFile>
#include <QFileInfo>

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

namespace {

// Whether the open receipt's file holds a whole record: a torn tail alone,
// left by a power cut during a receipt's first line, is no receipt (the
// receipt's load drops it).
bool receiptOnDisk(const QString &path, int recLen)
{
    return QFileInfo(path).size() >= qMax(1, recLen);
}

} // namespace

QString Tellor::storeMoveFn() const
{
    return srabPath + QStringLiteral("/dat/storemove.lnk");
}

bool Tellor::readWhole(const QString &path, QByteArray *image)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    *image = f.readAll();
    // Whole journal records only: a torn tail is a damaged file.
    const int len = jrn ? jrn->recLen : 0;
    return image->size() == size && size > 0 && (len <= 0 || size % len == 0);
}

bool Tellor::takeBegin(const QStringList &files)
{
    // What the note says of the desk holds only while the desk is empty,
    // and a receipt left on the disk by an interrupted session is never
    // written over.
    if (pjcc->getRecCount() != 0)
        return false;
    if (receiptOnDisk(srabPath + QStringLiteral("/dat/curchek.jrn"), pjcc->getRecLen())) {
        SysLoad::logErrT(QStringLiteral("Tellor::takeBegin: на диске открытый чек, перенос отменён"));
        return false;
    }
    const QString note = QStringLiteral("take\n") + files.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return saveFileWhole(storeMoveFn(), note.toUtf8());
}

bool Tellor::putBegin(const QString &file)
{
    return saveFileWhole(storeMoveFn(), (QStringLiteral("put\n") + file + QLatin1Char('\n')).toUtf8());
}

bool Tellor::dropStoreFile(const QString &fn)
{
    const bool removed = QFile::remove(fn);
    static_cast<void>(syncFolderOf(fn)); // the file is gone either way: a caller told it stays would undo a move whose receipt the store no longer holds
    return removed;
}

void Tellor::takeEnd()
{
    QFile::remove(storeMoveFn());
}

void Tellor::storeMoveRecover()
{
    QFile f(storeMoveFn());
    if (!f.open(QIODevice::ReadOnly))
        return;
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    if (lines.isEmpty()) {
        takeEnd();
        return;
    }
    const QString dir = lines.takeFirst();
    const bool atDesk = receiptOnDisk(srabPath + QStringLiteral("/dat/curchek.jrn"), pjcc->getRecLen());
    SysLoad::logText(QStringLiteral("Tellor::storeMoveRecover: %1 %2 %3").arg(dir).arg(atDesk).arg(lines.join(' ')));
    if (dir == QLatin1String("take")) {
        if (atDesk) {
            for (const QString &fn : lines) {
                if (!QFile::exists(fn))
                    continue;
                SysLoad::logText(QStringLiteral("Tellor::storeMoveRecover: чек у кассы, удалён %1").arg(fn));
                if (fn.endsWith(QStringLiteral(".sup.bin")))
                    QFile::remove(fn.left(fn.size() - 4) + QStringLiteral(".txt"));
                static_cast<void>(dropStoreFile(fn));  // a file that will not go stays in the store, the desk keeps its copy
            }
        }
    } else if (dir == QLatin1String("put")) {
        if (!lines.isEmpty() && QFile::exists(lines.first()) && atDesk) {
            SysLoad::logText(QStringLiteral("Tellor::storeMoveRecover: чек в хранилище %1").arg(lines.first()));
            if (!saveFileWhole(srabPath + QStringLiteral("/dat/curchek.jrn"), QByteArray()))
                return;   // the note stays: the next start tries again
            storeMoveTold = QStringLiteral("Открытый чек отложен: его перенос в отложенные прерван и завершён при "
                                           "запуске (файл %1).")
                                .arg(QFileInfo(lines.first()).fileName());
        }
    }
    takeEnd();
}
