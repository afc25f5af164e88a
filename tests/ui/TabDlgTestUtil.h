#ifndef Z7_TESTS_UI_TABDLGTESTUTIL_H
#define Z7_TESTS_UI_TABDLGTESTUTIL_H

// Shared set-up of the table-dialog tests: a private work folder with a
// table cache, the built-in search and keyboard descriptions with the
// fixture windows, a 1280x800 "dk7" screen and a goods-like table file.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "support/GlobalsGuard.h"
#include "UiTestUtil.h"
#include "common/Globals.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

// With Z7_SHOT_DIR set (run under xvfb-run) the window is saved there as a
// PNG to look at.
inline void shootWin(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The smallest height of the visible push buttons in the window: keys a
// finger can hit are at least 60 pixels high on a 800-pixel screen.
inline int smallestKey(QWidget *w)
{
    int h = 0;
    for (QPushButton *pb : w->findChildren<QPushButton *>())
        if (pb->isVisible() && pb->width() > 0)
            h = h == 0 ? pb->height() : qMin(h, pb->height());
    return h;
}

class TabDlgFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g.isValid());
        ASSERT_TRUE(loadUiDescriptions()); // the shared registry the own one stands in for
        g.keep(dk_type);
        dk_type = QStringLiteral("dk7");
        fileKesh = &fk;
        reg.reset(new OwnRegistry({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                                   QStringLiteral(":/data/sys/stdkbd.xml.std"),
                                   QStringLiteral(":/data/sys/poiskdev.xml"),
                                   uiFixture(QStringLiteral("tabdlg"), QStringLiteral("screens.xml"))}));
        ASSERT_TRUE(reg->ok);
        layout = tabDsr->getBinTabDsr(QStringLiteral("Тест файл"));
        ASSERT_NE(layout, nullptr);
        QDir().mkpath(g.path(QStringLiteral("dat")));
        writeTable(kFile, layout, uiFixture(QStringLiteral("tabdlg"), QStringLiteral("goods.txt")));
    }

    // Writes the lines of a fixture ("a;b;c" a record) as the table file.
    void writeTable(const QString &name, BinTabDsr *dsr, const QString &fixture)
    {
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray all;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            int err = 0, errType = 0;
            QByteArray *rec = TabDsr::strListToRec(dsr, line.split(QLatin1Char(';')), &err, true, &errType, true);
            ASSERT_NE(rec, nullptr) << line.toStdString();
            all.append(*rec);
            delete rec;
        }
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        ASSERT_TRUE(fk.setFile(name, all));
    }

    // The code field of every record of a file, in file order.
    QList<int> codes(const QString &name)
    {
        QList<int> out;
        BinFldDsr *f = TabDsr::getBinFldDsr(QStringLiteral("код"), layout->flds);
        for (int i = 0; i < fk.getRowsOfFile(name, false); ++i) {
            QByteArray r = fk.getRec(name, i);
            out << TabDsr::intFromRec(&r, f);
        }
        return out;
    }

    const QString kFile = QStringLiteral("/dat/tovar.dat");
    z7test::GlobalsGuard g;
    ScreenSize screen{1280, 800};
    FileKesh fk;
    std::unique_ptr<OwnRegistry> reg;
    BinTabDsr *layout = nullptr;
};

#endif
