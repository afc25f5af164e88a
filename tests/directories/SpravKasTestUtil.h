#ifndef Z7_TESTS_DIRECTORIES_SPRAVKASTESTUTIL_H
#define Z7_TESTS_DIRECTORIES_SPRAVKASTESTUTIL_H

// Set-up of the cashier and weight-barcode directory tests: the built-in
// table map and the built-in descriptions of "Права и пользователи" and
// "Штрихкоды и карты" read once; for every test a private work folder with a
// table-file cache and a map of its own.

#include "tables/FileKeshTestUtil.h"

#include "app/SysLoad.h"
#include "directories/SpravKas.h"
#include "directories/SpravWgtBar.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace z7test {

struct CashierDescr {
    bool ok = true;
    QString err;
    CashierDescr()
    {
        ensureSysadmVocabulary();
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kprpolpr.xml",
                                ":/data/tab/kbarcard.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0) {
                ok = false;
                err += tabDsr->getErrText() + QLatin1Char('\n');
            }
        }
    }
};

inline CashierDescr &cashierDescr()
{
    static CashierDescr *d = new CashierDescr();
    return *d;
}

// The folder of the test's own input and expected files.
inline QString testData(const QString &rel)
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/tests/data/")
           + rel;
}

class DirEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cashierDescr().ok) << cashierDescr().err.toStdString();
        oldKesh = fileKesh;
        oldSysAdm = sysAdm;
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
    }
    void TearDown() override
    {
        SysLoad::flLoadMsg = false;
        SysLoad::loadMsgList.clear();
        fileKesh = oldKesh;
        sysAdm = oldSysAdm;
    }

    // Writes the initial codes file (lines "role=code").
    void setCodes(const QStringList &lines)
    {
        QFile f(wd.path(QStringLiteral("/") + SpravKas::initCodesFile()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream ts(&f);
        ts.setCodec("UTF-8");
        for (const QString &l : lines)
            ts << l << "\n";
    }

    bool logged(const QString &part) const
    {
        for (const QString &l : SysLoad::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }

    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
};

} // namespace z7test

#endif
