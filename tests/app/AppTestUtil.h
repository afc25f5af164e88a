#ifndef APPTESTUTIL_H
#define APPTESTUTIL_H

#include "support/TestFiles.h"

#include <QString>

using z7test::readBytes;

// A fixture file of tests/data/<folder>/.
inline QString dataFile(const QString &folder, const QString &name)
{
    return z7test::fixturePath(folder, name);
}

#endif
