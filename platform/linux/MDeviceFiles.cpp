#include "MDeviceFiles.h"

#include "common/SaveFileCommit.h"

#include <QDir>
#include <QSaveFile>

namespace {
QString deviceRoot;
}

QString MDeviceFiles::path(const QString &systemPath)
{
    return deviceRoot.isEmpty() ? systemPath : deviceRoot + systemPath;
}

QString MDeviceFiles::root()
{
    return deviceRoot;
}

void MDeviceFiles::setRoot(const QString &root)
{
    QString r = root.isEmpty() ? QString() : QDir::cleanPath(root);
    if (r == QLatin1String("/"))
        r.clear();
    deviceRoot = r;
}

bool MDeviceFiles::writeWhole(const QString &systemPath, const QByteArray &bytes)
{
    // unbuffered, so that a short write is seen here and not lost in a flush
    QSaveFile f(path(systemPath));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return commitWhole(f);
}
