// The desk screen built from the built-in description: the panels stacked by
// the layout string, the key blocks, the hidden pop-up windows placed over the
// receipt table, and the geometry helpers on panels of known sizes.
// With Z7_SHOT_DIR set (run under xvfb-run) the desk with an open receipt is
// saved there as PNGs for the screen kinds 1280x800 and 1024x768.

#include "DeskTestUtil.h"

#include "common/Globals.h"
#include "ui/LetDigKbd.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QLabel>
#include <QTableWidget>

using namespace z7test;

namespace {

class TellorScreenTest : public DeskTest
{
protected:
    // A fresh desk over a parent of the screen size.
    void rebuild(int w, int h, QWidget *statusLine = nullptr)
    {
        desk.reset();
        dk_width = w;
        dk_height = h;
        parent.resize(w, h);
        if (statusLine) {
            statusLine->setParent(&parent);
            statusLine->setObjectName(QStringLiteral("VarInf"));
        }
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent)) << lines.join(QLatin1Char('\n')).toStdString();
    }
    // Panels of known heights, each 100 wide side by side, for the layout cases.
    void panels(int winH)
    {
        desk->kasWin->resize(700, winH);
        desk->fixedLayout = false;
        const QList<QPair<QWidget *, int>> sizes{
            {desk->edVvod, 60},   {desk->lblTiKolvo, 60}, {desk->lblKolvo, 60},    {desk->lblTiItog, 80},
            {desk->lblPoditog, 80}, {desk->tabChek, 300},   {desk->lblTekTovar, 50}, {desk->lblChekParm, 40},
            {desk->lblSmena, 40}, {desk->lblKasParm, 40},   {desk->lblStatus, 30}};
        int x = 0;
        for (const auto &s : sizes) {
            ASSERT_TRUE(s.first);
            s.first->setGeometry(x % 600, 0, s.first == desk->tabChek ? 700 : 100, s.second);
            x += 100;
        }
        qDeleteAll(desk->layoutBars);
        desk->layoutBars.clear();
    }
    static int top(QWidget *w) { return w->y(); }
    static int bottom(QWidget *w) { return w->y() + w->height(); }
};

} // namespace

TEST_F(TellorScreenTest, BuiltInDescriptionGivesATouchDesk)
{
    rebuild(1280, 800);
    Tellor &d = *desk;
    EXPECT_EQ(d.kasRect.size(), QSize(1280, 800));
    ASSERT_TRUE(d.tabChek && d.edVvod && d.lblPoditog && d.lblKolvo && d.lblTekTovar && d.lblTiItog);
    EXPECT_TRUE(d.kasParmShown);
    EXPECT_EQ(d.m_DkKasMode, 1) << "the keys stand right of the receipt, not in the layout";
    // Input row, bar, totals, bar, the receipt, bar, current goods, status line.
    EXPECT_EQ(top(d.edVvod), 0);
    EXPECT_EQ(top(d.lblTiItog), bottom(d.edVvod) + 2);
    EXPECT_EQ(top(d.tabChek), bottom(d.lblPoditog) + 2);
    EXPECT_EQ(bottom(d.lblChekParm), 800);
    EXPECT_EQ(bottom(d.lblTekTovar), top(d.lblChekParm));
    EXPECT_EQ(bottom(d.tabChek), top(d.lblTekTovar) - 2);
    EXPECT_EQ(d.tabBottomY, d.tabBottomYDop);
    EXPECT_EQ(d.tabBottomY, bottom(d.tabChek));
    EXPECT_EQ(d.layoutBars.size(), 5);

    // Large keys, in the main key group.
    ASSERT_TRUE(d.osnKbd && d.osnKlav.widget);
    EXPECT_FALSE(d.dopKbd) << "no additional keyboard is described";
    QPushButton *itog = d.osnKbd->getPBKXY(d.osnKbd->pkToKXY(QStringLiteral("ITOG")));
    ASSERT_TRUE(itog);
    EXPECT_GE(itog->height(), 90);
    EXPECT_GE(itog->width(), 120);
    EXPECT_EQ(d.osnKbd->pkToKXY(QStringLiteral("VVERH")).k, 0);
    EXPECT_GE(d.osnKlav.widget->x(), d.tabChek->width());

    // Pop-up windows exist hidden, with their children; the value windows end
    // above the current-goods line, the prompt takes the input line's top.
    for (const Widget *w : {&d.win2, &d.win21, &d.win3, &d.win4, &d.avtAdmWin, &d.altAdmWin, &d.vvWin, &d.sprWin,
                            &d.ostWin, &d.pbarWin, &d.infWin, &d.sprbkWin}) {
        ASSERT_TRUE(w->widget);
        EXPECT_TRUE(w->widget->isHidden()) << w->widget->objectName().toStdString();
    }
    EXPECT_EQ(bottom(d.win3.widget), top(d.lblTekTovar));
    EXPECT_EQ(top(d.avtAdmWin.widget), top(d.edVvod));
    EXPECT_TRUE(d.w4.edit && d.w4.w[2] && d.w4.lb[3] && d.textEdit && d.altBox && d.pbarBar && d.infText);
    EXPECT_EQ(d.w2.icon->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(d.stdKlavOk);
    EXPECT_EQ(d.kodVihod, int(Qt::Key_Escape + Qt::ControlModifier));
}

TEST_F(TellorScreenTest, StatusLineOfTheTerminalIsLeftFree)
{
    QLabel *vi = new QLabel;
    vi->resize(1280, 40);
    rebuild(1280, 800, vi);
    EXPECT_EQ(desk->kasRect.height(), 760);
    EXPECT_EQ(bottom(desk->lblChekParm), 760);
}

TEST_F(TellorScreenTest, LayoutStringsStackThePanels)
{
    rebuild(1280, 800);
    Tellor &d = *desk;
    // The receipt on top, everything else from the bottom edge up.
    d.proKlav = Widget{new QWidget(d.kasWin), QStringLiteral("widget"), nullptr};
    panels(780);
    d.osnKlav.widget->setGeometry(0, 0, 500, 200);
    d.proKlav.widget->setGeometry(0, 0, 500, 150);
    d.kiLayout(QStringLiteral("TekChek/HBl/Vvod,VBl,TiKolvo,Kolvo/HBl/TiItog,VBl,Poditog/HBl/Klav/Status"));
    EXPECT_EQ(d.m_DkKasMode, 0);
    EXPECT_EQ(top(d.lblStatus), 750);
    EXPECT_EQ(bottom(d.osnKlav.widget), 750);
    EXPECT_EQ(bottom(d.proKlav.widget), 750);
    EXPECT_EQ(bottom(d.lblPoditog), 548);  // 750 - 200 (keys) - 2 (bar)
    EXPECT_EQ(top(d.lblTiItog), 468);
    EXPECT_EQ(bottom(d.edVvod), 466);
    EXPECT_EQ(d.tabBottomY, 404);  // 466 - 60 - 2
    EXPECT_EQ(top(d.tabChek), 0);
    EXPECT_EQ(bottom(d.tabChek), 404);

    // Input and totals on top, the receipt in the middle, the rest below.
    panels(780);
    d.osnKlav.widget->setGeometry(600, 0, 100, 780);
    d.proKlav.widget->setGeometry(600, 0, 100, 780);
    d.kiLayout(QStringLiteral(
        "Vvod,VBl,TiKolvo,Kolvo/HBl/TiItog,VBl,Poditog/HBl/TekChek/HBl/TekTovar/Chek,Smena,Tellor"));
    EXPECT_EQ(d.m_DkKasMode, 1);
    EXPECT_EQ(top(d.lblKolvo), 0);
    EXPECT_EQ(top(d.lblPoditog), 62);
    EXPECT_EQ(top(d.tabChek), 144);
    EXPECT_EQ(top(d.lblKasParm), 740);
    EXPECT_EQ(top(d.lblTekTovar), 690);
    EXPECT_EQ(d.tabBottomY, 688);
    EXPECT_EQ(bottom(d.tabChek), 688);
    // A bar first in a row takes the x of the widget placed last, height 0.
    bool flat = false;
    for (QWidget *b : d.layoutBars)
        if (b->height() == 0 && b->width() == 2)
            flat = true;
    EXPECT_FALSE(flat);
}

TEST_F(TellorScreenTest, LayoutEdgeCases)
{
    rebuild(1280, 800);
    Tellor &d = *desk;
    d.osnKlav.widget->setGeometry(600, 0, 100, 780);
    struct Case {
        const char *layout;
        int zeroHeight;  // panel index of panels() set to height 0, -1 none
        int tabTop, tabBottom, limit;
    };
    // A zero-height input line ends the top part there; "Bl" below is no
    // panel and adds nothing; a receipt in the last row reaches the bottom.
    const QList<Case> cases{
        {"Vvod/TiItog/TekChek/Status", 0, 450, 450, 370},
        {"TiItog/TekChek/Bl/Status", -1, 80, 750, 750},
        {"TiItog/TekChek", -1, 80, 780, 780},
        {"Bl/TekChek/TekTovar", -1, 5, 730, 730},
    };
    for (const Case &c : cases) {
        panels(780);
        if (c.zeroHeight == 0)
            d.edVvod->resize(100, 0);
        d.kiLayout(QString::fromLatin1(c.layout));
        EXPECT_EQ(top(d.tabChek), c.tabTop) << c.layout;
        EXPECT_EQ(bottom(d.tabChek), c.tabBottom) << c.layout;
        EXPECT_EQ(d.tabBottomY, c.limit) << c.layout;
    }
    // "VBl" first in a row: at the right edge of the widget placed before, no height.
    panels(780);
    d.kiLayout(QStringLiteral("TiItog/VBl,Vvod/TekChek/Status"));
    ASSERT_EQ(d.layoutBars.size(), 1);
    EXPECT_EQ(d.layoutBars.first()->geometry(), QRect(d.lblTiItog->x() + 100, 80, 2, 0));
}

TEST_F(TellorScreenTest, PopUpPlacement)
{
    rebuild(1280, 800);
    Tellor &d = *desk;
    const QString saved = dk_type;
    dk_type = QStringLiteral("dk7");
    d.tabBottomY = 600;
    QWidget frame(d.kasWin), win(d.kasWin);
    frame.resize(700, 700);
    win.resize(700, 700);
    d.mkAlign(Widget{&win, QStringLiteral("widget"), &frame});
    EXPECT_EQ(frame.y(), 0) << "a framed window is kept on the screen";
    d.mkAlign(Widget{&win, QStringLiteral("widget"), nullptr});
    EXPECT_EQ(win.y(), -50);
    dk_type = QStringLiteral("dk10");
    win.move(0, 7);
    d.mkAlign(Widget{&win, QStringLiteral("widget"), nullptr});
    EXPECT_EQ(win.y(), 7) << "the dk10 desk keeps its windows where the description puts them";
    dk_type = saved;

    d.yAlign(Widget{&win, QStringLiteral("widget"), nullptr}, 100, 900);
    EXPECT_EQ(win.y(), 150);
    win.resize(100, 100);
    d.kiSepWinLayout(&win, QStringLiteral("Top"));
    EXPECT_EQ(win.y(), 0);
    d.kiSepWinLayout(&win, QStringLiteral("Status"));  // a panel of no height still anchors
    d.kiSepWinLayout(&win, QStringLiteral("НетТакого"));
    EXPECT_EQ(win.y(), 0);
    d.kiSepWinLayout(&win, QStringLiteral("TekTovar"));
    EXPECT_EQ(win.y() + 100, d.lblTekTovar->y());
}

TEST_F(TellorScreenTest, MissingParametersFailTheDesk)
{
    desk.reset();
    XmlNamRel *rel = tabDsr->findNRelation(QStringLiteral("Кассир/Параметры"));
    ASSERT_TRUE(rel);
    const QList<RelItem> saved = *rel->rel;
    for (const char *item : {"Осн.окно", "Осн.окно/Окно ошибки", "Осн.окно/Окно итого*"}) {
        *rel->rel = saved;
        for (int i = 0; i < rel->rel->size(); ++i)
            if ((*rel->rel)[i].n == QString::fromUtf8(item))
                rel->rel->removeAt(i--);
        lines.clear();
        Tellor t;
        EXPECT_FALSE(t.init(&parent)) << item;
        // The pop-up windows come after the layout and stay when an anchor is missing.
        EXPECT_EQ(t.win2.widget != nullptr, qstrcmp(item, "Осн.окно") != 0) << item;
    }
    *rel->rel = saved;
}

// The keys of an opened desk, in every function-key placement, at both screen
// sizes, with and without the terminal's status line, stand clear of the
// receipt table: the hot keys, shown for good, end above the current goods
// line and the receipt ends above them; popping up on request, they wait hidden.
TEST_F(TellorScreenTest, NoShownKeyLiesOverTheReceipt)
{
    ASSERT_NO_FATAL_FAILURE(useFunctionKeys());
    // What of a widget the window shows: its rectangle cut by every block around it.
    auto shownRect = [](QWidget *w, QWidget *win) {
        QRect r(w->mapTo(win, QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p && p != win; p = p->parentWidget())
            r &= QRect(p->mapTo(win, QPoint(0, 0)), p->size());
        return r;
    };
    struct Case {
        int line;  // the terminal's status line: none, or 20 high as on the dk10 terminal
        QSize size;
        int rows;
        bool permanent;
    };
    QList<Case> cases;
    for (const int line : {0, 20})
        for (const QSize &s : {QSize(1280, 800), QSize(1024, 768)})
            for (const int rows : {1, 2})
                for (const bool permanent : {true, false})
                    cases.append({line, s, rows, permanent});
    QLabel *statusLine = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2, строка %3, рядов %4, %5")
                         .arg(c.size.width()).arg(c.size.height()).arg(c.line).arg(c.rows)
                         .arg(c.permanent ? QStringLiteral("постоянное") : QStringLiteral("всплывающее"))
                         .toStdString());
        if (c.line && !statusLine) {
            statusLine = new QLabel;
            statusLine->resize(300, c.line);
        }
        ASSERT_TRUE(fk.setReprToFile(nt.fnFkOpt, 0, QStringLiteral("рядов"), QString::number(c.rows)));
        ASSERT_TRUE(fk.setReprToFile(nt.fnFkOpt, 0, QStringLiteral("размещение"),
                                     c.permanent ? QStringLiteral("постоянное") : QStringLiteral("всплывающее")));
        ASSERT_NO_FATAL_FAILURE(rebuild(c.size.width(), c.size.height(), statusLine));
        ASSERT_EQ(desk->kasRect.height(), c.size.height() - c.line);
        Tellor &d = *desk;
        ASSERT_TRUE(d.gorKlavWid.widget && d.tabChek && d.lblTekTovar);
        d.prdKlavOtkr();
        parent.show();
        d.kasWin->show();
        QApplication::processEvents();

        const QRect table = shownRect(d.tabChek, d.kasWin);
        ASSERT_GT(table.height(), 4 * 44 * c.size.height() / 800) << "the receipt keeps room for its lines";
        int keys = 0;
        for (QPushButton *pb : d.kasWin->findChildren<QPushButton *>()) {
            const QRect r = shownRect(pb, d.kasWin);
            if (!pb->isVisibleTo(d.kasWin) || r.isEmpty())
                continue;
            ++keys;
            EXPECT_FALSE(r.intersects(table)) << pb->objectName().toStdString() << " at " << r.y() << ".."
                                              << r.bottom() << ", the receipt " << table.y() << ".." << table.bottom();
        }
        EXPECT_GE(keys, 26) << "the main keyboard is counted";

        QWidget *gor = d.gorKlavWid.widget;
        EXPECT_EQ(gor->isVisibleTo(d.kasWin), c.permanent);
        if (c.permanent) {
            const QRect g = shownRect(gor, d.kasWin);
            EXPECT_LE(table.bottom(), g.top());
            EXPECT_LE(g.bottom(), d.lblTekTovar->geometry().top()) << "the goods line is whole";
            int hot = 0;
            for (QPushButton *pb : gor->findChildren<QPushButton *>())
                hot += pb->isVisibleTo(gor) && shownRect(pb, d.kasWin).size() == pb->size() ? 1 : 0;
            EXPECT_EQ(hot, 8 * c.rows) << "every hot key whole";
        }
        d.kasWin->hide();
        parent.hide();
    }
}

TEST_F(TellorScreenTest, ScreenshotsOfAnOpenReceipt)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "Z7_SHOT_DIR not set";
    QDir().mkpath(dir);
    // The key pictures as the terminal keeps them in its work folder.
    QDir().mkpath(srabPath + QStringLiteral("/icon"));
    for (const QString &f : QDir(QStringLiteral(":/data/icon")).entryList())
        QFile::copy(QStringLiteral(":/data/icon/") + f, srabPath + QStringLiteral("/icon/") + f);
    if (!progStyles)
        progStyles = new ProgStyles();
    ASSERT_TRUE(progStyles->init());
    for (const QSize &s : {QSize(1280, 800), QSize(1024, 768)}) {
        rebuild(s.width(), s.height());
        Tellor &d = *desk;
        d.pjcc->putChek(header() + tov(goodsA, 2000, 12500) + tov(goodsB, 1000, 3000) + tov(goodsA, 1000, 6250),
                        true);
        d.outPoditog();
        d.outTovParm(1000, 6250, 6250, QStringLiteral("Молоко"));
        d.outInput(QStringLiteral("3"));
        d.outTovKolvo(3000);
        d.outChekParm(11, 2, QDate(2026, 12, 17), QTime(10, 15), false);
        d.outSmena(5);
        d.outKasParm(1, QStringLiteral("Кассир"), QStringLiteral("Иванова"));
        d.prdKlavOtkr();
        parent.show();
        d.kasWin->show();
        QApplication::processEvents();
        EXPECT_TRUE(d.kasWin->grab().save(
            QDir(dir).filePath(QStringLiteral("desk_%1x%2.png").arg(s.width()).arg(s.height()))));
    }
}
