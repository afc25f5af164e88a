#include "journal/LastChek.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <optional>

LastChek::LastChek(QObject *parent) : QObject(parent)
{
}

void LastChek::registerName()
{
    if (fileKesh)
        static_cast<void>(fileKesh->setFileAttrIfNew(fileName, nullptr, true, true, false)); // memory-only: cannot fail
}

QString LastChek::runCopyName() const
{
    return workDir + fileName + QStringLiteral(".cur");
}

void LastChek::init(const QString &dir)
{
    workDir = dir;
    fileName = sysAdm ? sysAdm->getBinFileName(QString(), QStringLiteral("Последний чек")) : QString();
    if (fileName.isEmpty())
        fileName = QStringLiteral("/dat/last.jrn");
    qDebug() << "LastChek::init:" << workDir << fileName;
    // A run that did not reach its exit left its last write in the run's
    // copy; an orderly exit left it in the file itself, which becomes the
    // run's copy (the file is not among the journals while the program runs).
    const QString run = runCopyName();
    const QString path = QFileInfo::exists(run) ? run : workDir + fileName;
    QFile f(path);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        SysLog::logErrT(QStringLiteral("LastChek::init: %1: %2").arg(f.fileName(), f.errorString()));
        return;
    }
    const QByteArray content = f.readAll();
    const bool read = f.error() == QFileDevice::NoError;
    f.close();
    registerName();
    if (!read || !fileKesh || !fileKesh->setFile(fileName, content)) {
        // the file keeps the last write until a start can take it
        SysLog::logErrT(QStringLiteral("LastChek::init: the last write of %1 is not restored").arg(f.fileName()));
        return;
    }
    if (path != run && !renameDurably(path, run))
        SysLog::logErrT(QStringLiteral("LastChek::init: %1 is not moved to %2").arg(path, run));
}

bool LastChek::putRec(const QByteArray &recs)
{
    qDebug() << "LastChek::putRec:" << recs.size();
    registerName();
    if (!fileKesh || !fileKesh->setFile(fileName, recs))
        return false;
    // On disk at once, whole: a crash before the exit keeps this write, not
    // the one of an earlier run.
    return workDir.isEmpty() || saveFileWhole(runCopyName(), recs);
}

bool LastChek::term()
{
    const std::optional<QByteArray> content = fileKesh ? fileKesh->getFile(fileName) : std::nullopt;
    if (!content || content->isEmpty())
        return true;
    if (!saveFileWhole(workDir + fileName, *content))
        return false;
    // The file holds the last write now; the run's copy is not needed.
    if (QFileInfo::exists(runCopyName()) && !QFile::remove(runCopyName()))
        SysLog::logErrT(QStringLiteral("LastChek::term: %1 is not removed").arg(runCopyName()));
    return true;
}
