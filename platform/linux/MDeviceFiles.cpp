#include "MDeviceFiles.h"

#include <QDir>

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
