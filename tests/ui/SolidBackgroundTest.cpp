// A label of a screen description's colours kept solid: drawn alone when its
// text changes (not over its window drawn first), looking as a twin left to
// Qt; a background that shows through or a style sheet of another form
// leaves it to Qt, and a solid one put back makes it solid again.

#include "ui/SolidBackground.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Screen {
    QWidget win;
    QLabel *label;
    QRegion windowPainted;
    explicit Screen(bool keep)
    {
        win.setStyleSheet(QStringLiteral("color: rgb(047,046,046); background: rgb(204,204,204)"));
        win.resize(300, 120);
        label = new QLabel(QStringLiteral("12.50"), &win);
        label->setGeometry(20, 20, 200, 60);
        label->setStyleSheet(QStringLiteral("color: rgb(243,239,239); background: rgb(047,046,046)"));
        if (keep)
            SolidBackground::keep(label);
        win.show();
        QCoreApplication::processEvents();
    }
    QImage shot() { return win.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

struct WindowSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

TEST(SolidBackgroundTest, ASolidLabelIsDrawnAloneAndLooksTheSame)
{
    Screen kept(true), plain(false);
    EXPECT_TRUE(kept.label->autoFillBackground());
    EXPECT_FALSE(plain.label->autoFillBackground());
    EXPECT_TRUE(kept.shot() == plain.shot());
    WindowSpy keptWin, plainWin;
    kept.win.installEventFilter(&keptWin);
    plain.win.installEventFilter(&plainWin);
    for (Screen *s : {&kept, &plain})
        s->label->setText(QStringLiteral("137.80"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(keptWin.painted.isEmpty()) << "the window under the label";
    EXPECT_FALSE(plainWin.painted.isEmpty()) << "Qt's own way, for the comparison";
    EXPECT_TRUE(kept.shot() == plain.shot());

    // Backgrounds that do not cover the label whole, then the solid one back.
    const char *sheets[] = {"color: black; background: rgba(255,255,255,128)",
                            "color: black; background: white; border-radius: 9px", "color: black; background: transparent",
                            "color: rgb(243,239,239); background: rgb(047,046,046)"};
    for (const char *sheet : sheets) {
        for (Screen *s : {&kept, &plain})
            s->label->setStyleSheet(QString::fromLatin1(sheet));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const bool solid = sheet == sheets[3];
        EXPECT_EQ(kept.label->autoFillBackground(), solid) << sheet;
        EXPECT_TRUE(kept.shot() == plain.shot()) << sheet;
    }
}

} // namespace
