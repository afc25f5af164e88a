#ifndef SETTINGSTESTUTIL_H
#define SETTINGSTESTUTIL_H

#include "support/DebugCapture.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

using z7test::DebugCapture;
using z7test::readBytes;
using z7test::writeBytes;

#endif // SETTINGSTESTUTIL_H
