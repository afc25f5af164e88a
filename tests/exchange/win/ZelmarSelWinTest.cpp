// The Ostrivan Tellor link's two selection windows offscreen, built from
// their built-in screen descriptions: what they show, their keys, and the
// unload a source key starts.
#include "../ZelmarUnldTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "exchange/win/SelTabWin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace z7test;

namespace {

// Fixture for the two selection windows over the ZelmarUnld environment. It adds the screen
// descriptions, the styles and the real window maker; link, ends and labels come from the base and
// show what a key has started.
class ZelmarWin : public ZelmarUnld
{
protected:
    void SetUp() override
    {
        ZelmarUnld::SetUp();
        // The common styles and keyboard are read as well as the window's own screen, and they
        // must be in the registry before progStyles->init() below.
        for (const char *res : {":/data/sys/style.xml", ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml",
                                ":/data/sys/helpklav.xml", ":/data/sys/stdkbd.xml.std", ":/data/sys/kduszelmarscr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        SysLoad::setRaznConst();
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        // The earlier maker is taken before install() replaces it, so TearDown puts back the right
        // one.
        saved = SelWinFlow::setMaker(SelWinFlow::Maker());
        SelTabWin::install();
    }
    void TearDown() override
    {
        SelWinFlow::setMaker(saved);
        // Lets the closing window finish its events before the base takes the environment down.
        QCoreApplication::processEvents();
        ZelmarUnld::TearDown();
    }
    // Gives nullptr when no selection window is open. headers(), row() and keys() use the result
    // unchecked, so they may be called only while a window is open.
    TabWidFile *tab() const
    {
        auto *w = dynamic_cast<SelTabWin *>(link.selWin());
        return w ? w->tabWid() : nullptr;
    }
    QStringList headers() const
    {
        QStringList l;
        QTableWidget *t = tab()->table();
        for (int c = 0; c < t->columnCount(); ++c)
            l << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
        return l;
    }
    // Cells without an item become empty strings, so an absent row of the six-column table reads
    // "|||||".
    QString row(int r) const
    {
        QStringList l;
        QTableWidget *t = tab()->table();
        for (int c = 0; c < t->columnCount(); ++c)
            l << (t->item(r, c) ? t->item(r, c)->text().trimmed() : QString());
        return l.join(QLatin1Char('|'));
    }
    // Captions of the visible keys. Line breaks become spaces, and the list is sorted, so the
    // comparison doesn't depend on the order in which the buttons were created.
    QStringList keys() const
    {
        QStringList l;
        for (QPushButton *b : tab()->window()->findChildren<QPushButton *>())
            if (b->isVisible())
                l << b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        l.sort();
        return l;
    }

    SelWinFlow::Maker saved;
    ScreenSize screen{1280, 800};
};

} // namespace

TEST_F(ZelmarWin, TheInventoryWindow)
{
    // The size column counts records: two receipts of six records each show as 12, the single
    // receipt in b.inv as 6.
    ASSERT_TRUE(writeBytes(dat("a.inv"), receipt(1, 6250, 1) + receipt(2, 3000, 7)));
    ASSERT_TRUE(writeBytes(dat("b.inv"), receipt(3, 100)));
    // The empty .ino marks b.inv as already sent, which gives its row the closing "+".
    ASSERT_TRUE(writeBytes(dat("b.ino"), ""));
    const QString name = QStringLiteral("ЖН: Выгрузка инвентаризации");
    ASSERT_EQ(link.execReport(name, nullptr), rcRptCont) << link.getLastMsg().toStdString();
    ASSERT_NE(tab(), nullptr);
    QWidget *w = tab()->window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(600, 780));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text(), name);
    EXPECT_EQ(headers(), (QStringList{"В", "Файл", "Дата", "Время", "Размер", "У"}));
    // The expected day is taken from the file's own time and not from the clock, so a run across
    // midnight still matches.
    const QString day = QFileInfo(dat("a.inv")).lastModified().toString(QStringLiteral("dd-MM-yy"));
    EXPECT_TRUE(row(0).startsWith(QStringLiteral("|a.inv|") + day)) << row(0).toStdString();
    EXPECT_TRUE(row(0).endsWith(QStringLiteral("|12|"))) << row(0).toStdString();
    EXPECT_TRUE(row(1).endsWith(QStringLiteral("|6|+"))) << row(1).toStdString();
    EXPECT_EQ(keys(), (QStringList{"FTP", "USB. ДИСК", "ВВЕРХ", "ВНИЗ", "ВЫХОД", "ЛОК. ДИСК", "ОСТАВИТЬ НЕВЫГР.",
                                   "ОТМЕТИТЬ", "ОТМЕТИТЬ ВСЁ", "ОЧИСТИТЬ ВСЁ"}))
        << keys().join('|').toStdString();
    shootWidget(w, QStringLiteral("zelmar_vigrinv"));

    // Space marks the row and moves down, "+" and "-" all rows
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_TRUE(row(0).startsWith(QStringLiteral("+|")));
    // The cursor moved down with the mark, so pressing Space repeatedly would mark rows one after
    // another.
    EXPECT_EQ(tab()->currentRow(), 1);
    QTest::keyClick(w, Qt::Key_Minus);
    EXPECT_TRUE(row(0).startsWith(QStringLiteral("|")));
    // "+" marks every row, including b.inv, which was already sent. The next key therefore has a
    // marked row to take away.
    QTest::keyClick(w, Qt::Key_Plus);
    EXPECT_TRUE(row(1).startsWith(QStringLiteral("+|")));
    // F5 leaves the one not sent, F2 sends it to the exchange folder
    QTest::keyClick(w, Qt::Key_F5);
    // b.inv has left the list. Its row may remain in the table without items, so both empty forms
    // are accepted.
    EXPECT_TRUE(row(1).isEmpty() || row(1) == QStringLiteral("|||||")) << row(1).toStdString();
    QTest::keyClick(w, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(link.selWin(), nullptr);
    // a.inv is sent without being marked again, so its mark outlived F5. b.inv was marked too, but
    // a row removed from the list is not sent.
    EXPECT_TRUE(has(out("a.opr")));
    EXPECT_FALSE(has(out("b.opr")));
    EXPECT_TRUE(has(dat("a.ino")));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();
    EXPECT_EQ(ends.at(0).text2, name);
}

TEST_F(ZelmarWin, TheManualUnloadWindow)
{
    // The shift's times come from its first and last receipt, and its takings are 62.50 + 30.00 =
    // 92.50.
    shift(3, receipt(1, 6250, 1) + receipt(2, 3000, 42));
    shift(4, receipt(1, 1000));
    // Shift 4 counts as unloaded because of this file, so F5 leaves shifts 3 and 6.
    ASSERT_TRUE(writeBytes(dat("01000004.jro"), ""));
    shift(6, receipt(1, 700));
    const QString name = QStringLiteral("ЖН: Ручная выгрузка");
    ASSERT_EQ(link.execReport(name, nullptr), rcRptCont) << link.getLastMsg().toStdString();
    ASSERT_NE(tab(), nullptr);
    QWidget *w = tab()->window();
    EXPECT_EQ(w->size(), QSize(1280, 780));
    EXPECT_EQ(headers(), (QStringList{"В", "Z", "И", "Начало", "Конец", "Выручка", "У"}));
    EXPECT_EQ(tab()->table()->horizontalHeader()->sectionSize(3), 330);
    EXPECT_EQ(row(0), QStringLiteral("|3|0|16-12-26 10:01|16-12-26 10:42|92.50|"));
    EXPECT_EQ(row(1), QStringLiteral("|4|0|16-12-26 10:00|16-12-26 10:00|10.00|+"));
    EXPECT_EQ(keys().size(), 10);
    shootWidget(w, QStringLiteral("zelmar_ruchvigr"));

    // leave the ones not sent, mark the first, send it
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(row(0).startsWith(QStringLiteral("|3|")));
    EXPECT_TRUE(row(1).startsWith(QStringLiteral("|6|")));
    QTest::keyClick(w, Qt::Key_Space);
    QTest::keyClick(w, Qt::Key_F2);
    QCoreApplication::processEvents();
    // The whole folder is compared, hidden files included: the shift gives a journal text and an
    // .opr file, and nothing else may be left there.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("01000003.jrn.txt"), QStringLiteral("01000003.opr")}));
    EXPECT_TRUE(has(dat("01000003.jro")));
    // Shift 6 was on the list but not marked, so it gets no sign of being sent.
    EXPECT_FALSE(has(dat("01000006.jro")));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:Лок.РВЖ"), QStringLiteral("-ЖН:Лок.РВЖ")}));

    // Escape leaves
    ends.clear();
    // The same link opens the window again after a finished unload, so the first run left nothing
    // behind that blocks a second.
    ASSERT_EQ(link.execReport(name, nullptr), rcRptCont);
    QTest::keyClick(tab()->window(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.size(), 1);
    // Leaving by Escape reports code 0, the same as a successful unload.
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(link.selWin(), nullptr);
}
