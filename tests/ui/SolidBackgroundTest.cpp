// A label of a screen description's colours kept solid: drawn alone when its
// text changes (not over its window drawn first), looking as a twin left to
// Qt; a background that shows through or a style sheet of another form
// leaves it to Qt, and a solid one put back makes it solid again; its
// background, drawn by the keeper, looks as Qt's where the window's sheet
// adds a border in one state of the label and under a palette given after
// the label's sheet. Its text,
// drawn by the keeper for a plain label of one line, looks as the label's
// own in every alignment, font and state, within its contents' margins,
// right to left and empty; a label
// of rich text, a margin, an indent, a frame, wrapped lines or a picture
// draws itself.

#include "ui/SolidBackground.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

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

    // What the style draws besides the colour in one state of the label
    // (a border of the window's sheet when it is disabled), and a palette
    // given after the sheet's, under which the sheet's colour still shows.
    const std::function<void(Screen *)> looks[] = {
        [](Screen *s) {
            s->win.setStyleSheet(QStringLiteral("* { color: rgb(047,046,046); background: rgb(204,204,204) } "
                                                "QLabel:disabled { border-top: 5px solid rgb(200,30,30) }"));
        },
        [](Screen *s) { s->label->setEnabled(false); },
        [](Screen *s) { s->label->setEnabled(true); },
        [](Screen *s) {
            QPalette p = s->label->palette();
            p.setColor(s->label->backgroundRole(), QColor(20, 160, 60));
            s->label->setPalette(p);
        },
        [](Screen *s) { s->label->setText(QStringLiteral("12.50")); },
    };
    int n = 0;
    for (const auto &look : looks) {
        ++n;
        for (Screen *s : {&kept, &plain})
            look(s);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(kept.shot() == plain.shot()) << "look " << n;
    }
}

TEST(SolidBackgroundTest, ASolidLabelsTextLooksAsTheLabelsOwn)
{
    Screen kept(true), plain(false);
    ASSERT_TRUE(kept.label->autoFillBackground());
    const std::function<void(QLabel *)> steps[] = {
        [](QLabel *l) { l->setText(QStringLiteral("Молоко 3,2% 1 л 86.50*2=173.00")); },
        [](QLabel *l) { l->setAlignment(Qt::AlignRight | Qt::AlignVCenter); },
        [](QLabel *l) { l->setContentsMargins(6, 4, 12, 8); },
        [](QLabel *l) { l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom); },
        [](QLabel *l) {
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setContentsMargins(0, 0, 0, 0);
        },
        [](QLabel *l) {
            QFont f = l->font();
            f.setPointSize(22);
            f.setBold(true);
            l->setFont(f);
            l->setText(QStringLiteral("1 234 567.89"));
        },
        [](QLabel *l) { l->setText(QStringLiteral("Сыр Российский весовой, название длиннее метки")); },
        [](QLabel *l) { l->setText(QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 12")); },
        [](QLabel *l) { l->setText(QStringLiteral("a\tb &Итог")); },
        [](QLabel *l) { l->clear(); },
        [](QLabel *l) { l->setText(QStringLiteral("<b>Итог</b> 12.50")); },
        [](QLabel *l) { l->setText(QStringLiteral("Итог 12.50")); },
        [](QLabel *l) { l->setEnabled(false); },
        [](QLabel *l) { l->setEnabled(true); },
        [](QLabel *l) { l->setMargin(5); },
        [](QLabel *l) {
            l->setMargin(0);
            l->setIndent(12);
        },
        [](QLabel *l) {
            l->setIndent(-1);
            l->setFrameShape(QFrame::Box);
        },
        [](QLabel *l) {
            l->setFrameShape(QFrame::NoFrame);
            l->setWordWrap(true);
            l->setText(QStringLiteral("Сыр Российский весовой, название длиннее метки"));
        },
        [](QLabel *l) {
            l->setWordWrap(false);
            QPixmap p(30, 20);
            p.fill(Qt::red);
            l->setPixmap(p);
        },
        [](QLabel *l) { l->setText(QStringLiteral("137.80")); },
    };
    int n = 0;
    for (const auto &step : steps) {
        ++n;
        step(kept.label);
        step(plain.label);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kept.shot() == plain.shot()) << "step " << n;
    }
}

} // namespace
