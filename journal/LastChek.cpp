#include "journal/LastChek.h"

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
        fileKesh->setFileAttrIfNew(fileName, nullptr, true, true, false);
}

bool LastChek::init(const QString &dir)
{
    workDir = dir;
    fileName = sysAdm ? sysAdm->getBinFileName(QString(), QStringLiteral("Последний чек")) : QString();
    if (fileName.isEmpty())
        fileName = QStringLiteral("/dat/last.jrn");
    qDebug() << "LastChek::init:" << workDir << fileName;
    QFile f(workDir + fileName);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        const QByteArray content = f.readAll();
        f.close();
        registerName();
        if (fileKesh)
            fileKesh->setFile(fileName, content);
        QFile::remove(workDir + fileName);
    }
    return true;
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
        return false;
    QFile f(workDir + fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(*content) == content->size() && f.flush();
    f.close();
    return ok;
}
