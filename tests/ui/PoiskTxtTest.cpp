// Search in a text file offscreen over a temporary file.
#include "ui/PoiskTxt.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "TabEdTestUtil.h"
#include "admin/win/RptExecWin.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/StdWin.h"

namespace {

// Works on a text of 100000 lines, long enough for a search to be interrupted. The line at index i
// carries the number i + 1, so index 70000 reads "строка 70001".
class PoiskTxtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTabEdDescriptions());
        path = w.guard.path(QStringLiteral("dat/report.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray all;
        for (int i = 0; i < 100000; ++i) {
            QByteArray line = "строка " + QByteArray::number(i + 1) + " отчёта";
            // The hits are spread out: one near the start, one at 500 and one far down, so the
            // view has to scroll to show them.
            if (i == 10 || i == 500 || i == 70000)
                line += " ИТОГ смены";
            all += line + "\n";
        }
        // The file is closed when f goes out of scope at the end of SetUp, which also writes out
        // what is still buffered, before a case opens it.
        f.write(all);
    }
    QString message(PoiskTxt &pt) { return pt.errorWin().message ? pt.errorWin().message->text() : QString(); }

    TabEdWorld w;
    QString path;
};

} // namespace

TEST_F(PoiskTxtTest, SearchesIgnoringCaseFromTheLineAfterTheLastMatch)
{
    bool ok = false;
    PoiskTxt pt(nullptr, &ok, 600, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pt.openWin(path, QStringLiteral("Отчёт")));
    EXPECT_EQ(pt.lineCount(), 100000);
    EXPECT_EQ(pt.table()->item(0, 0)->text(), QStringLiteral("строка 1 отчёта"));
    pt.patternField()->setText(QStringLiteral("итог"));
    pt.poisk();
    EXPECT_EQ(pt.currentLine(), 10);
    pt.patternField()->setText(QStringLiteral("итог"));
    pt.poisk();
    EXPECT_EQ(pt.currentLine(), 500) << "the next search starts after the last match";
    pt.patternField()->setText(QStringLiteral("ИтОг СМЕНЫ"));
    pt.poisk();
    EXPECT_EQ(pt.currentLine(), 70000);
    // The table holds the visible lines only, so a file line is found in it by its distance from
    // the top line.
    EXPECT_EQ(pt.table()->item(pt.currentLine() - pt.topLine(), 0)->text(),
              QStringLiteral("строка 70001 отчёта ИТОГ смены"));
    pt.patternField()->setText(QStringLiteral("нет такого"));
    pt.poisk();
    EXPECT_TRUE(message(pt).contains(QStringLiteral("Образец не найден.")));
    // A search without a hit ends on the last line, index 99999, and does not go back to the last
    // match.
    EXPECT_EQ(pt.currentLine(), 99999);
    pt.slEsc();
    EXPECT_TRUE(pt.patternField()->text().isEmpty());
    pt.slInPsKey(InPsKey(QStringLiteral("OTMENA"), -1, 3, QString()));
    pt.poisk();
    EXPECT_TRUE(message(pt).contains(QStringLiteral("Не задан образец.")));
}

TEST_F(PoiskTxtTest, ASearchCancelledFromTheProgressWindowStops)
{
    bool ok = false;
    PoiskTxt pt(nullptr, &ok, 600, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pt.openWin(path, QStringLiteral("Отчёт")));
    pt.patternField()->setText(QStringLiteral("нигде нет"));
    bool clicked = false;
    // The timer is due at once but fires only when events are handled, which happens inside poisk
    // while the progress window is up. Without that window the lambda does nothing, so clicked is
    // checked as well.
    QTimer::singleShot(0, [&] {
        if (RptExecWin *r = pt.progressWin()) {
            clicked = true;
            r->otmena->click();
        }
    });
    pt.poisk();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(message(pt).contains(QStringLiteral("Отмена оператором.")));
    // Both bounds are strict: the search had left the first line and had not reached the last one
    // when it was cancelled.
    EXPECT_GT(pt.currentLine(), 0);
    EXPECT_LT(pt.currentLine(), 99999) << "the view stays at the line reached";
    EXPECT_EQ(pt.progressWin(), nullptr);
}
