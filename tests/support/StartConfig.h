#ifndef Z7_TESTS_SUPPORT_STARTCONFIG_H
#define Z7_TESTS_SUPPORT_STARTCONFIG_H

// The "config.xml" a start folder gives the program at its start.

#include "support/TestFiles.h"

#include <QString>

namespace z7test {

// Writes root + "config.xml" (root ends with "/") naming the work folder
// "data" and the exchange folder "obmen" inside root; false when it was not
// written whole.
inline bool writeStartConfig(const QString &root)
{
    return writeBytes(root + QStringLiteral("config.xml"),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                                     "<rabpap n=\"конфигурация/рабочая папка\" papka=\"%1data\"/>\n"
                                     "<rabpap n=\"конфигурация/папка обмена\" papka=\"%1obmen\"/>\n</docs>\n")
                          .arg(root.toHtmlEscaped())
                          .toUtf8());
}

} // namespace z7test

#endif
