#include "common/OwnFiles.h"

#include "common/FileUtils.h"
#include "common/Globals.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Known {
    QString path;
    ForeignRoot::Identity id;
    QByteArray digest;
};

QMutex& recordMutex()
{
    static QMutex m;
    return m;
}

QList<Known> readRecord()
{
    QList<Known> out;
    bool ok = false;
    const QByteArray bytes = baFromFile(OwnFiles::recordFile(), &ok);
    if (!ok)
        return out;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5)
            continue;
        Known k;
        k.path = QString::fromUtf8(f.at(0));
        k.id.device = f.at(1).toLongLong();
        k.id.inode = f.at(2).toLongLong();
        k.id.size = f.at(3).toLongLong();
        k.digest = QByteArray::fromHex(f.at(4));
        out << k;
    }
    return out;
}

std::optional<ForeignRoot::Identity> identityAt(const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).identity(rel);
}

QString clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

namespace OwnFiles {

QString recordFile()
{
    return srabPath.isEmpty() ? QString() : srabPath + QStringLiteral("/dat/own.foreign.txt");
}

bool note(const QString& path, const QByteArray& bytes)
{
    const std::optional<ForeignRoot::Identity> id = identityAt(path);
    if (!id || recordFile().isEmpty())
        return false;
    const QString p = clean(path);
    QMutexLocker lock(&recordMutex());
    QByteArray out;
    for (const Known& k : readRecord()) {
        // a file gone, or another at its name, leaves the record
        if (k.path == p || identityAt(k.path) != std::optional<ForeignRoot::Identity>(k.id))
            continue;
        out += k.path.toUtf8() + '\t' + QByteArray::number(k.id.device) + '\t' + QByteArray::number(k.id.inode) + '\t'
               + QByteArray::number(k.id.size) + '\t' + k.digest.toHex() + '\n';
    }
    out += p.toUtf8() + '\t' + QByteArray::number(id->device) + '\t' + QByteArray::number(id->inode) + '\t'
           + QByteArray::number(id->size) + '\t'
           + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    return mkpath(srabPath + QStringLiteral("/dat")) && saveFileWhole(recordFile(), out);
}

bool names(const QString& path, const ForeignRoot::Identity& id)
{
    const QString p = clean(path);
    QMutexLocker lock(&recordMutex());
    for (const Known& k : readRecord())
        if (k.path == p && k.id == id)
            return true;
    return false;
}

bool vouches(const QString& path, const ForeignRoot::Identity& id, const QByteArray& bytes)
{
    const QString p = clean(path);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QMutexLocker lock(&recordMutex());
    for (const Known& k : readRecord())
        if (k.path == p && k.id == id && k.digest == digest && bytes.size() == id.size)
            return true;
    return false;
}

} // namespace OwnFiles
