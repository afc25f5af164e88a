/*
 * Tests of the tax model run on real descriptions but private files. The descriptions go into the
 * shared tabDsr on first use, and each test then points the global cache, map, parameter store and
 * tax model at its own members. nl.init() is left to the test, so the state before it can be
 * checked too.
 */
#ifndef Z7_TESTS_FISCAL_NALOGITESTUTIL_H
#define Z7_TESTS_FISCAL_NALOGITESTUTIL_H

// The built-in table map and tax descriptions read once; for every test a
// work folder of its own with a table-file cache, a map, a parameter store
// and a tax model over them.
#include "tables/FileKeshTestUtil.h"

#include "directories/Nalogi.h"
#include "settings/ParmXml.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <gtest/gtest.h>

namespace z7test {

struct NalogiDescr {
    bool ok = true;
    QString err;
    NalogiDescr()
    {
        ensureSysadmVocabulary();
        const QList<const char *> files = {":/data/sys/sysadm.xml", ":/data/tab/knalogi.xml"};
        for (const char *res : files) {
            // Another fixture in the same process may have read the map already; it is not parsed
            // a second time.
            if (QLatin1String(res).endsWith(QLatin1String("sysadm.xml"))
                && tabDsr->findXmlTabVal(QStringLiteral("sysadm/")))
                continue;
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0) {
                ok = false;
                err += tabDsr->getErrText() + QLatin1Char('\n');
            }
        }
    }
};

inline NalogiDescr &nalogiDescr()
{
    // Built on first use and never deleted, so the parsing result is kept for all later tests.
    static NalogiDescr *d = new NalogiDescr();
    return *d;
}

class NalogiEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nalogiDescr().ok) << nalogiDescr().err.toStdString();
        // The XML copies of the tax files are written to this folder.
        QDir().mkpath(wd.path(QStringLiteral("/prmxml")));
        oldKesh = fileKesh;
        oldSysAdm = sysAdm;
        oldParm = parmXml;
        oldNalogi = nalogi;
        fileKesh = &fk;
        sysAdm = &sa;
        parmXml = &px;
        nalogi = &nl;
        sa.setKeshFileAttr();
    }
    void TearDown() override
    {
        // The globals must let go of the members before the fixture is destroyed, or they would
        // point at dead objects.
        fileKesh = oldKesh;
        sysAdm = oldSysAdm;
        parmXml = oldParm;
        nalogi = oldNalogi;
    }

    // Declared first, so it is destroyed last, after the objects that work in its folder.
    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    ParmXml px;
    Nalogi nl;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
    ParmXml *oldParm = nullptr;
    Nalogi *oldNalogi = nullptr;
};

} // namespace z7test

#endif
