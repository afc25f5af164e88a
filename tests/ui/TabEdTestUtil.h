#ifndef Z7_TESTS_UI_TABEDTESTUTIL_H
#define Z7_TESTS_UI_TABEDTESTUTIL_H

// Shared set-up of the table editor and table window tests: the screen
// descriptions they need, a table-file cache over a private work folder,
// and records written from texts.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "UiTestUtil.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

inline bool loadTabEdDescriptions()
{
    static bool loaded = false;
    static bool ok = false;
    if (loaded)
        return ok;
    loaded = true;
    ok = loadUiDescriptions();
    for (const char *f : {":/data/sys/redbin.xml", ":/data/sys/poisktxt.xml", ":/data/sys/rptexec.xml"})
        ok = parseDescriptionFile(QString::fromLatin1(f)) && ok;
    for (const char *f : {"tables.xml", "tabwidfile.xml", "poiskfile.xml", "tabwidview.xml"})
        ok = parseDescriptionFile(z7test::fixturePath(QStringLiteral("tabed"), QString::fromLatin1(f))) && ok;
    return ok;
}

// A work folder of its own with a file cache, a 600x800 till screen and
// the screen kind "dkTest".
class TabEdWorld
{
public:
    TabEdWorld() : screen(600, 800)
    {
        fileKesh = &cache;
        dk_type = QStringLiteral("dkTest");
    }
    BinTabDsr *layout(const QString &table) { return tabDsr->getBinTabDsr(table); }
    // Registers the file and writes the records (each a list of field texts).
    void file(const QString &name, BinTabDsr *lay, const QList<QStringList> &recs)
    {
        ASSERT_GE(cache.setFileAttr(name, lay), 0);
        QByteArray all;
        for (const QStringList &r : recs) {
            int err = -1;
            QByteArray *b = TabDsr::strListToRec(lay, r, &err, true, nullptr, false);
            all += *b;
            delete b;
        }
        if (!recs.isEmpty()) {
            ASSERT_TRUE(cache.setFile(name, all));
        }
    }
    QByteArray bytes(const QString &name) { return cache.getFile(name).value_or(QByteArray()); }

    z7test::GlobalsGuard guard;
    ScreenSize screen;
    FileKesh cache;
};

// Runs act inside the next modal loop that starts; a dialog that act left
// open (a failed assertion) is closed so that the test goes on.
inline void duringModal(const std::function<void()> &act)
{
    QTimer::singleShot(0, [act] {
        act();
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
}

#endif
