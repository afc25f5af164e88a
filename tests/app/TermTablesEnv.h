#ifndef TERMTABLESENV_H
#define TERMTABLESENV_H

// The built-in map and the descriptions of "Настройки терминала/" read once;
// for every test a private work folder, a table-file cache and a map over it.

#include "tables/FileKeshTestUtil.h"
#include "LoadMsgUtil.h"

#include "app/SysLoad.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "settings/XmlParser.h"
#include "tables/TabDsr.h"
#include "../ui/PanelOpen.h"

#include <gtest/gtest.h>


struct TermDescr
{
    bool ok = true;
    QString err;
    TermDescr()
    {
        z7test::ensureSysadmVocabulary();
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/ktermparm.xml", ":/data/tab/kdopkomp.xml",
                                ":/data/tab/kdopobor.xml", ":/data/tab/knastrkkt.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0) {
                ok = false;
                err += tabDsr->getErrText() + QLatin1Char('\n');
            }
        }
    }
};

inline TermDescr &termDescr()
{
    static TermDescr *d = new TermDescr();
    return *d;
}

// The same descriptions in a registry of the test's own while it lives, for
// a test that reads further descriptions or expects one missing: what other
// tests of the process read into the shared registry is not there, and what
// it reads stays out of it. The shared registry is read first (the fixture
// reads it once per process). Declared before the objects that use it.
struct OwnTermDescr
{
    TabDsr *savedTab;
    XmlParser *savedParser;
    TermDescr *own;
    OwnTermDescr()
    {
        termDescr();
        savedTab = tabDsr;
        savedParser = xmlParser;
        tabDsr = new TabDsr();
        xmlParser = new XmlParser();
        own = new TermDescr();
    }
    ~OwnTermDescr()
    {
        delete own;
        delete xmlParser;
        delete tabDsr;
        tabDsr = savedTab;
        xmlParser = savedParser;
    }
    OwnTermDescr(const OwnTermDescr &) = delete;
    OwnTermDescr &operator=(const OwnTermDescr &) = delete;
    bool ok() const { return own->ok; }
};

class TermTablesEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(termDescr().ok) << termDescr().err.toStdString();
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
    bool logged(const QString &part) const
    {
        return loadMsgLogged(part);
    }

    z7test::WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
    z7test::PanelOpen panel;
};

#endif
