// The scanner test and the network check windows on the offscreen platform:
// what the scanner types shown as bytes once, Clear, a description without
// its text area, and the network check's fixed size and exit.
#include "devices/service/win/TestNetWin.h"
#include "devices/service/win/TestScan.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "support/GlobalsGuard.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"
#include "ui/PoiskWin.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A screen description read for one test; the registry goes back after.
class Screen
{
public:
    explicit Screen(const QByteArray &text) : saved(*tabDsr->xmlObjs)
    {
        QFile f(dir.filePath(QStringLiteral("testscan.xml")));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        f.close();
        ok = tabDsr->xmlFileParser(&f) == 0;
    }
    ~Screen() { *tabDsr->xmlObjs = saved; }
    bool ok = false;

private:
    QTemporaryDir dir;
    QList<XmlObj *> saved;
};

QByteArray builtIn()
{
    QFile f(QStringLiteral(":/data/sys/testscan.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TestScanWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        g.keep(pwidScMc);
        parent.resize(1280, 800);
        parent.show();
    }
    z7test::GlobalsGuard g;
    ScreenSize screen{1280, 800};
    QWidget parent;
};

TEST_F(TestScanWin, HexShowsTheBytesOnce)
{
    Screen screen(builtIn());
    ASSERT_TRUE(screen.ok);
    TestScan t;
    ASSERT_TRUE(t.init(&parent));
    EXPECT_EQ(t.title->text(), QStringLiteral("Тест сканера"));
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(pwidScMc, t.chars);
        // Hex with nothing collected acts as Clear
        t.pbHex->click();
        EXPECT_TRUE(t.chars->toPlainText().isEmpty());
        EXPECT_FALSE(t.hexShown);
        QTest::keyClicks(t.chars, QStringLiteral("1a"));
        t.pbHex->click();
        EXPECT_EQ(t.chars->toPlainText(), QStringLiteral("31 61 "));
        t.pbHex->click();
        EXPECT_EQ(t.chars->toPlainText(), QStringLiteral("31 61 "));
        // Clear starts a new collection
        t.pbClear->click();
        EXPECT_TRUE(t.chars->toPlainText().isEmpty());
        t.chars->insertPlainText(QStringLiteral("Я")); // as a scanner types it in UTF-8
        t.pbHex->click();
        EXPECT_EQ(t.chars->toPlainText(), QStringLiteral("d0 af "));
        t.pbExit->click();
    });
    t.exec();
    EXPECT_EQ(pwidScMc, nullptr);
    EXPECT_EQ(t.dialog, nullptr);
}

TEST_F(TestScanWin, WithoutItsTextAreaNothingOpens)
{
    QByteArray text = builtIn();
    text.replace("/в/Chars\"", "/в/Charz\"");
    Screen screen(text);
    ASSERT_TRUE(screen.ok);
    TestScan t;
    EXPECT_FALSE(t.init(&parent));
    EXPECT_FALSE(t.ready);
    QTimer guard;
    bool opened = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        opened = true;
        t.dialog->reject();
    });
    guard.start(200);
    t.exec();
    EXPECT_FALSE(opened);
}

TEST(TestNetWinForm, FixedSizeAndExit)
{
    TestNetWin w;
    w.title->setText(QStringLiteral("Проверка сети"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Проверка сети"));
    w.resize(900, 900);
    EXPECT_EQ(w.size(), QSize(600, 600));
    EXPECT_EQ(w.exit->text(), QStringLiteral("ВЫХОД"));
    QTimer::singleShot(0, [&] { w.exit->click(); });
    EXPECT_EQ(w.exec(), int(QDialog::Rejected));
}

} // namespace
