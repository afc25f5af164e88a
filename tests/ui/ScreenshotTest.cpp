// Windows as a person sees them. With Z7_SHOT_DIR set (run under xvfb-run)
// each window is also saved there as a PNG to look at; nothing is kept.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/KbdWid.h"
#include "ui/StdWin.h"
#include "ui/WidGeometry.h"

namespace {

void shoot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace

TEST(Screenshot, DeskLikeWindowWithKeys)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(800, 600);
    StdWin win(QStringLiteral("Снимок"), nullptr);
    win.resize(800, 600);
    QList<PbKeyDescr> keys;
    KbdWid kw;
    const Widget w = kw.widkbdWidget(QStringLiteral("Тест/Окно"), QStringLiteral("Win"), &win, nullptr, 0, &keys);
    ASSERT_TRUE(w.widget);
    KbdWid kb;
    const Widget block = kb.kbdWidget(QStringLiteral("Блок/Цифры"), QStringLiteral("kb"), w.widget, 1, &keys);
    ASSERT_TRUE(block.widget);
    block.widget->move(100, 0);
    setWidVisible(w);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    auto *pb = block.widget->findChild<QPushButton *>(QStringLiteral("pbK1X3Y1"));
    ASSERT_TRUE(pb);
    EXPECT_TRUE(pb->isVisible());
    EXPECT_GE(pb->height(), 100) << "touch keys are large";
    shoot(&win, QStringLiteral("desk"));
    for (PbKeyDescr &d : keys)
        delete d.pkList;
}
