#ifndef Z7_TESTS_ADMIN_WIN_SYSADMINTESTUTIL_H
#define Z7_TESTS_ADMIN_WIN_SYSADMINTESTUTIL_H

// The system administrator's menu over the fixture menu description and a
// work folder of its own, for the menu, table editing and handler tests.

#include "admin/win/RptList.h"
#include "admin/win/SysAdmin.h"

#include "../../ui/TabEdTestUtil.h"

#include <functional>

#include "fiscal/FiscReg.h"
#include "tables/SysAdm.h"
#include "ui/PopupWins.h"
#include "ui/RedBinDev.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>


// The descriptions the menu, the list, the editor and the questions need,
// in a registry of the test's own (other tests of the program put theirs in
// place and take them away).
inline QStringList sysAdminDescriptions()
{
    QStringList files{uiFixture(QStringLiteral("ui_builder"), QStringLiteral("user.xml"))};
    for (const char *f : {"errwin.xml", "combobutton.xml", "helpklav.xml", "redtxt.xml", "stdkbd.xml.std",
                          "redbin.xml", "poisktxt.xml", "rptexec.xml", "rptlist.xml",
                          "terminal.xml", "testscan.xml"})
        files << QStringLiteral(":/data/sys/") + QString::fromLatin1(f);
    files << uiFixture(QStringLiteral("ui_builder"), QStringLiteral("screens.xml"))
          << uiFixture(QStringLiteral("ui_popup"), QStringLiteral("popup.xml"))
          << QStringLiteral(":/data/tab/kobmen.xml")
          << QStringLiteral(":/data/tab/kdqrsimul.xml")
          << z7test::fixturePath(QStringLiteral("sysadmin"), QStringLiteral("sysadm.xml"));
    return files;
}

class SysAdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reg.ok);
        for (const char *d : {"prm", "prmxml", "dat"})
            QDir().mkpath(w.guard.path(QString::fromLatin1(d)));
        w.guard.keep(dopfiscReg);
        dopfiscReg = nullptr;
        w.guard.keep(sysAdm);
        sysAdm = &sa;
        sa.setKeshFileAttr();
        // a table that always counts as changed is registered by its owner
        ASSERT_GE(w.cache.setFileAttr(QStringLiteral("/prm/izm.bin"), tabDsr->getBinTabDsr(QStringLiteral("Настр/Изм"))), 0);
        top.resize(1280, 800);
        top.show();
        ASSERT_TRUE(menu.init(&top));
    }

    // The model name of a FID item's settings table.
    void model(const QString &file, const QString &name)
    {
        ASSERT_EQ(w.cache.creFileDflt(file), 0);
        ASSERT_TRUE(w.cache.setReprToFile(file, 0, QStringLiteral("название"), name));
    }
    QString value(const QString &file)
    {
        return w.cache.getReprFromFile(file, 0, QStringLiteral("значение"), QStringLiteral("0,r, ")).trimmed();
    }
    // Opens the sub-menu of that top-level name.
    void openDir(const QString &name)
    {
        const int row = menu.menuNames().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        const TypeErrText_ r = menu.enter(row);
        ASSERT_EQ(r.code, 0) << r.text.toStdString();
    }
    // Runs the sub-menu item with the editor answered by act.
    TypeErrText_ edit(const QString &item, const std::function<void()> &act)
    {
        const int row = menu.subMenuNames().indexOf(item);
        EXPECT_GE(row, 0) << item.toStdString();
        editorOpened = false;
        duringModal([this, act] {
            editorOpened = QApplication::activeModalWidget() != nullptr;
            act();
        });
        const TypeErrText_ r = menu.enter(row);
        return r;
    }

    OwnRegistry reg{sysAdminDescriptions()};
    TabEdWorld w;
    SysAdm sa;
    QWidget top;
    SysAdmin menu;
    bool editorOpened = false;
};


#endif
