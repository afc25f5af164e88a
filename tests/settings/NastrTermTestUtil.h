#ifndef Z7_TESTS_SETTINGS_NASTRTERMTESTUTIL_H
#define Z7_TESTS_SETTINGS_NASTRTERMTESTUTIL_H

// Set-up of the terminal settings tests: the built-in table map and the
// built-in descriptions of "Настройки ККТ/" read once, then for every test a
// private work folder, a table-file cache and a map of its own, and a
// settings object over them.

#include "tables/FileKeshTestUtil.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <gtest/gtest.h>

namespace z7test {

struct NastrDescr {
    bool ok = true;
    QString err;
    NastrDescr()
    {
        ensureSysadmVocabulary();
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/knastrkkt.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0) {
                ok = false;
                err += tabDsr->getErrText() + QLatin1Char('\n');
            }
        }
    }
};

inline NastrDescr &nastrDescr()
{
    static NastrDescr *d = new NastrDescr();
    return *d;
}

inline const QString nastrDir() { return QStringLiteral("Настройки ККТ/"); }

// The file of a settings table, as the map names it ("/prm/nastr.opt").
inline QString nastrFile(const QString &shortName)
{
    return sysAdm ? sysAdm->getBinFileName(nastrDir(), shortName) : QString();
}

inline BinTabDsr *nastrDsr(const QString &shortName)
{
    return tabDsr->getBinTabDsr(nastrDir() + shortName);
}

class NastrTermEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nastrDescr().ok) << nastrDescr().err.toStdString();
        oldKesh = fileKesh;
        oldSysAdm = sysAdm;
        oldNastr = nastrterm;
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        oldDpSumma = dpSumma;
        oldDpKolvo = dpKolvo;
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    void TearDown() override
    {
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
        fileKesh = oldKesh;
        sysAdm = oldSysAdm;
        nastrterm = oldNastr;
        dpSumma = oldDpSumma;
        dpKolvo = oldDpKolvo;
    }

    // Sets a field of row 0 (or of a given row) of a settings table.
    bool set(const QString &table, const QString &field, const QString &text, int row = 0)
    {
        return fk.setReprToFile(nastrFile(table), row, field, text);
    }

    // Replaces a multi-row table by records built from rows of field texts
    // (in field order; the rest of each record keeps its defaults).
    bool setRows(const QString &table, const QList<QStringList> &rows)
    {
        BinTabDsr *dsr = nastrDsr(table);
        if (!dsr)
            return false;
        QByteArray all;
        for (const QStringList &texts : rows) {
            int err = -1;
            int errType = 0;
            QByteArray *rec = TabDsr::strListToRec(dsr, texts, &err, true, &errType, true);
            if (!rec || err != -1) {
                delete rec;
                return false;
            }
            all += *rec;
            delete rec;
        }
        return fk.setFile(nastrFile(table), all);
    }

    bool logged(const QString &part) const
    {
        for (const QString &l : SysLog::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }
    int loggedCount(const QString &part) const
    {
        int n = 0;
        for (const QString &l : SysLog::loadMsgList)
            if (l.contains(part))
                ++n;
        return n;
    }

    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
    NastrTerm *oldNastr = nullptr;
    int oldDpSumma = 2;
    int oldDpKolvo = 3;
};

} // namespace z7test

#endif
