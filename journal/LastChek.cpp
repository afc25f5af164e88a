#include "journal/LastChek.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDebug>
#include <QFile>

#include <optional>

LastChek::LastChek(QObject *parent) : QObject(parent)
{
}

void LastChek::registerName()
{
    if (fileKesh)
        static_cast<void>(fileKesh->setFileAttrIfNew(fileName, nullptr, true, true, false)); // a registration: the index is not wanted
}

void LastChek::init(const QString &dir)
{
    workDir = dir;
    fileName = sysAdm ? sysAdm->getBinFileName(QString(), QStringLiteral("Последний чек")) : QString();
    if (fileName.isEmpty())
        fileName = QStringLiteral("/dat/last.jrn");
    qDebug() << "LastChek::init:" << workDir << fileName;
    QFile f(workDir + fileName);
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
    if (!QFile::remove(workDir + fileName))
        SysLog::logErrT(QStringLiteral("LastChek::init: %1 is not removed").arg(f.fileName()));
}

bool LastChek::putRec(const QByteArray &recs)
{
    qDebug() << "LastChek::putRec:" << recs.size();
    registerName();
    return fileKesh && fileKesh->setFile(fileName, recs);
}

bool LastChek::term()
{
    const std::optional<QByteArray> content = fileKesh ? fileKesh->getFile(fileName) : std::nullopt;
    if (!content || content->isEmpty())
        return true;
    return saveFileWhole(workDir + fileName, *content);
}
