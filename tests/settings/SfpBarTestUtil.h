#ifndef Z7_TESTS_SETTINGS_SFPBARTESTUTIL_H
#define Z7_TESTS_SETTINGS_SFPBARTESTUTIL_H

// The quick-goods panel's settings in a private work folder: the built-in
// table map, the panel's table descriptions and the colour set read once;
// for every test a table-file cache and map of its own.

#include "tables/FileKeshTestUtil.h"

#include "directories/SpravTov.h"
#include "settings/SfpBar.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace z7test {

inline bool sfpDescriptions(QString *err)
{
    static int state = 0;  // 0 not read, 1 read, 2 failed
    static QString firstErr;
    if (state == 0) {
        ensureSysadmVocabulary();
        state = 1;
        QStringList files{QStringLiteral(":/data/tab/ksfpbar.xml")};
        if (!tabDsr->findXmlTabVal(QStringLiteral("sysadm/")))
            files.prepend(QStringLiteral(":/data/sys/sysadm.xml"));
        if (!tabDsr->findNRelation(QStringLiteral("Набор цветов")))
            files.append(QStringLiteral(":/data/sys/style.xml"));
        for (const QString &res : files) {
            QFile f(res);
            if (tabDsr->xmlFileParser(&f) != 0) {
                state = 2;
                firstErr += res + QStringLiteral(": ") + tabDsr->getErrText();
            }
        }
    }
    if (err)
        *err = firstErr;
    return state == 1;
}

class SfpEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(sfpDescriptions(&err)) << err.toStdString();
        wd.keep(fileKesh);
        wd.keep(sysAdm);
        wd.keep(spravtov);
        wd.keep(sfpbar);
        fileKesh = &fk;
        sysAdm = &sa;
        spravtov = nullptr;
        sa.setKeshFileAttr();
    }

    // Writes an integer or a text into row 0 of a panel table.
    void put(const QString &file, const QString &field, const QString &text)
    {
        ASSERT_TRUE(fk.setReprToFile(file, 0, field, text)) << field.toStdString();
    }

    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
};

} // namespace z7test

#endif
