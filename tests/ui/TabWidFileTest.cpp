// The table-file window over a temporary table file.
#include "ui/TabWidFile.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "TabEdTestUtil.h"
#include "ui/MLabel.h"
#include "ui/StdWin.h"

namespace {

const QString kFile = QStringLiteral("/dat/list.bin");

class TabWidFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTabEdDescriptions());
        lay = w.layout(QStringLiteral("Тест/Список"));
        QList<QStringList> recs;
        for (int i = 0; i < 100; ++i)
            recs << QStringList{QString::number(i + 1), QStringLiteral("запись %1").arg(i + 1)};
        w.file(kFile, lay, recs);
    }
    TabEdWorld w;
    BinTabDsr *lay = nullptr;
};

} // namespace

TEST_F(TabWidFileTest, PageOfRowsLabelsAndKeys)
{
    bool ok = false;
    TabWidFile tw(lay, nullptr, &ok, QStringLiteral("Таблица файла"), true, 600, QStringLiteral("CENTER"), true);
    ASSERT_TRUE(ok);
    QTableWidget *t = tw.table();
    ASSERT_EQ(t->height(), 500) << "the table reaches down to the keys";
    const int line = QFontMetrics(t->font()).height();
    EXPECT_EQ(tw.rowHeight(), line + 2);
    EXPECT_EQ(tw.maxPageRows(), 500 / (line + 2) - 2);
    if (line == 22) {
        EXPECT_EQ(tw.maxPageRows(), 18);
    }

    EXPECT_FALSE(tw.openWin(QStringLiteral("/dat/none.bin"), QStringLiteral("Нет"), 0, 0));
    ASSERT_TRUE(tw.openWin(kFile, QStringLiteral("Список"), 1, 40));
    EXPECT_EQ(tw.topRow(), 40);
    EXPECT_EQ(t->verticalHeaderItem(0)->text(), QStringLiteral("41"));
    EXPECT_EQ(t->verticalHeaderItem(1)->text(), QStringLiteral("42"));
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("запись 41"));

    QSignalSpy keys(&tw, &TabWidFile::snKey);
    t->setCurrentCell(3, 1);
    ASSERT_GE(keys.count(), 1);
    EXPECT_EQ(keys.last().at(0).toString(), QStringLiteral("ROW"));
    EXPECT_EQ(keys.last().at(1).toInt(), 43);

    keys.clear();
    tw.error(QStringLiteral("Ошибка выгрузки"));
    tw.slInPsKey(InPsKey(QStringLiteral("1"), '1', 3, QString()));
    EXPECT_EQ(keys.count(), 0) << "a character does nothing while the error is shown";
    tw.slInPsKey(InPsKey(QStringLiteral("VNIZ"), -1, 3, QString()));
    EXPECT_EQ(tw.currentRow(), 44) << "moves still work";
    tw.slInPsKey(InPsKey(QStringLiteral("VIHOD"), -1, 3, QString()));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.last().at(0).toString(), QStringLiteral("SBROS"));
    EXPECT_FALSE(tw.isErrShown());
    tw.slInPsKey(InPsKey(QStringLiteral("VIBOR"), -1, 3, QString()));
    EXPECT_EQ(keys.last().at(0).toString(), QStringLiteral("VIBOR"));
    EXPECT_EQ(keys.last().at(1).toInt(), 44);

    tw.slFileEnd();
    EXPECT_EQ(tw.topRow(), 100 - tw.pageRows());
    tw.slDn();
    EXPECT_EQ(tw.currentRow(), 99);
    EXPECT_EQ(pwidScMc.data(), tw.window());
    tw.closeWin();
    EXPECT_TRUE(pwidScMc.isNull()) << "the window leaves the input when it closes";
}

// A coded error: the code picks the icon colours, texts add up line by
// line, and a touch on the message (or "VIHOD") closes it.
TEST_F(TabWidFileTest, CodedErrorLine)
{
    bool ok = false;
    TabWidFile tw(lay, nullptr, &ok, QStringLiteral("Таблица файла"), true, 600, QStringLiteral("CENTER"), true);
    ASSERT_TRUE(ok);
    const ErrWin ew = tw.errorWin();
    ASSERT_TRUE(ew.win.widget && ew.message && ew.icon);
    ASSERT_NE(ew.pstyle.sheet(), ew.rstyle.sheet()) << "the two kinds must look different";
    ASSERT_TRUE(tw.openWin(kFile, QStringLiteral("Список"), 1, 0));

    tw.errorErrText(TypeErrText_(0, QStringLiteral("Нет связи")));
    EXPECT_TRUE(tw.isErrShown());
    EXPECT_FALSE(ew.win.widget->isHidden());
    EXPECT_EQ(ew.message->text(), QStringLiteral("Нет связи"));
    EXPECT_EQ(ew.icon->styleSheet(), ew.rstyle.sheet());

    tw.errorErrText(TypeErrText_(3, QStringLiteral("Файл занят")));
    EXPECT_EQ(ew.message->text(), QStringLiteral("Нет связи\r\nФайл занят"));
    EXPECT_EQ(ew.icon->styleSheet(), ew.pstyle.sheet());

    QSignalSpy keys(&tw, &TabWidFile::snKey);
    tw.slInPsKey(InPsKey(QStringLiteral("VIHOD"), -1, 3, QString()));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.last().at(0).toString(), QStringLiteral("SBROS"));
    EXPECT_FALSE(tw.isErrShown());
    EXPECT_TRUE(ew.win.widget->isHidden());
    EXPECT_TRUE(ew.message->text().isEmpty()) << "closing clears the messages";

    tw.errorErrText(TypeErrText_(1, QStringLiteral("Снова")));
    EXPECT_EQ(ew.message->text(), QStringLiteral("Снова"));
    tw.errClick();
    EXPECT_FALSE(tw.isErrShown());
    tw.closeWin();
}
