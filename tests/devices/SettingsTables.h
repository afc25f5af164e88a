#ifndef Z7_TESTS_DEVICES_SETTINGSTABLES_H
#define Z7_TESTS_DEVICES_SETTINGSTABLES_H

// The settings tables of a device driver as start-up has them: the table
// map and the driver's description resource in the registry, the cache and
// the map installed.
#include "common/Globals.h"
#include "settings/XmlParser.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>

#include <gtest/gtest.h>

namespace z7test {

inline ::testing::AssertionResult settingsTables(FileKesh *fk, SysAdm *sa, const QString &resource)
{
    // The settings tags join this registry (the parser is kept: the
    // registry refers to its tags).
    if (tabDsr->findDefTag(QStringLiteral("safd")) < 0) {
        XmlParser *saved = xmlParser;
        new XmlParser();
        xmlParser = saved;
    }
    for (const QString &res : {QStringLiteral(":/data/sys/sysadm.xml"), resource}) {
        QFile f(res);
        if (tabDsr->xmlFileParser(&f) != 0)
            return ::testing::AssertionFailure() << res.toStdString() << " " << tabDsr->getErrText().toStdString();
    }
    fileKesh = fk;
    sysAdm = sa;
    sa->setKeshFileAttr();
    return ::testing::AssertionSuccess();
}

} // namespace z7test

#endif
