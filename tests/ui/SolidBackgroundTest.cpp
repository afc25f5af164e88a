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
// draws itself. A table's viewport kept opaque under a sheet of one colour
// looks as one Qt fills, whatever its sheet, state and scroll.

#include "ui/SolidBackground.h"

#include "ui/TabViews.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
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

// A table's viewport kept opaque under its sheet of one colour has its
// background drawn once by its keeper: the table looks as one whose viewport
// Qt fills (and its sheet after), on the window and drawn whole, while rows
// are made current and the view scrolls, the table disabled, under sheets of
// other colours, a gradient, the cells' own background and a viewport's
// rule, and with no sheet.
TEST(SolidBackgroundTest, AViewportKeptOpaqueLooksAsQtFillsIt)
{
    QWidget window;
    window.resize(520, 240);
    QTableWidget kept(&window), plain(&window);
    plain.move(260, 0);
    const auto keepOpaque = [&] {
        tabViewKeepOpaque(&kept);
        tabViewKeepOpaque(kept.verticalHeader());
        // Qt's own filling, as the viewport was kept before its keeper.
        for (QAbstractScrollArea *a : {static_cast<QAbstractScrollArea *>(&plain),
                                       static_cast<QAbstractScrollArea *>(plain.verticalHeader())}) {
            QWidget *vp = a->viewport();
            const QBrush b = vp->palette().brush(vp->backgroundRole());
            if (!vp->autoFillBackground() && vp->testAttribute(Qt::WA_StyledBackground)
                && vp->style()->inherits("QStyleSheetStyle") && b.style() == Qt::SolidPattern && b.isOpaque())
                vp->setAutoFillBackground(true);
        }
    };
    for (QTableWidget *t : {&kept, &plain}) {
        t->resize(250, 240);
        t->setColumnCount(2);
        t->setRowCount(30);
        for (int r = 0; r < 30; r += 2)
            t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Товар %1").arg(r)));
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setFocusPolicy(Qt::NoFocus);
        t->setStyleSheet(QStringLiteral("color: black; background: white"));
    }
    window.show();
    QCoreApplication::processEvents();
    keepOpaque();
    const auto same = [&](int step) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage shown =
            QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown.copy(kept.geometry()) == shown.copy(plain.geometry())) << "step " << step << ", on the window";
        EXPECT_TRUE(kept.grab().toImage() == plain.grab().toImage()) << "step " << step << ", drawn whole";
    };
    const auto sheet = [](const char *text) {
        return [text](QTableWidget *t) { t->setStyleSheet(QString::fromUtf8(text)); };
    };
    const std::function<void(QTableWidget *)> steps[] = {
        [](QTableWidget *t) { t->setCurrentCell(3, 0); },
        [](QTableWidget *t) { t->setCurrentCell(4, 0); },
        [](QTableWidget *t) { t->setCurrentCell(20, 0); },
        [](QTableWidget *t) { t->scrollToTop(); },
        [](QTableWidget *t) { t->setEnabled(false); },
        [](QTableWidget *t) { t->setEnabled(true); },
        sheet("color: navy; background: rgb(243,239,239)"),
        [](QTableWidget *t) { t->setCurrentCell(25, 0); },
        sheet("QTableView { background: white } QTableView:disabled { background: rgb(200,200,200) }"),
        [](QTableWidget *t) { t->setEnabled(false); },
        [](QTableWidget *t) { t->setEnabled(true); },
        sheet("QTableView { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 navy) }"),
        [](QTableWidget *t) { t->setCurrentCell(5, 0); },
        sheet("QTableView { background: white } QTableView::item { background: rgb(220,240,220) }"),
        [](QTableWidget *t) { t->setCurrentCell(6, 0); },
        sheet("QTableView { background: white } QWidget#qt_scrollarea_viewport { background: rgb(240,220,220) }"),
        [](QTableWidget *t) { t->setCurrentCell(28, 0); },
        sheet(""),
        [](QTableWidget *t) { t->setCurrentCell(2, 0); },
        sheet("color: black; background: white"),
        [](QTableWidget *t) { t->setCurrentCell(27, 0); },
    };
    int n = 0;
    for (const auto &step : steps) {
        step(&kept);
        step(&plain);
        QCoreApplication::processEvents();
        keepOpaque();
        same(++n);
    }
}

} // namespace
