// A work folder with the exchange tables' built-in descriptions, a file
// cache and the table map, and the log lines collected.
#pragma once

#include "tables/FileKeshTestUtil.h"

#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <gtest/gtest.h>

namespace z7test {

struct ObmenWorld {
    // false (with err) when the descriptions do not load
    bool setUp(QString *err)
    {
        if (!builtInDescriptions(QStringLiteral(":/data/tab/kobmen.xml"), err))
            return false;
        wd.keep(fileKesh);
        wd.keep(sysAdm);
        wd.keep(SysLog::flLoadMsg);
        wd.keep(SysLog::loadMsgList);
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        return true;
    }
    QString table(const QString &name) { return sa.getBinFileName(QStringLiteral("Обмен/"), name); }
    bool set(const QString &name, const QString &field, const QString &value)
    {
        return fk.setReprToFile(table(name), 0, field, value);
    }

    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
};

} // namespace z7test
