// The table editor and the text search as a person sees them. With
// Z7_SHOT_DIR set (run under xvfb-run) each is saved there as a PNG.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "TabEdTestUtil.h"
#include "ui/PoiskTxt.h"
#include "ui/PoiskWin.h"
#include "ui/StdWin.h"
#include "ui/LineEdit.h"
#include <QFile>
#include "ui/RedBinDev.h"


TEST(TabEdScreenshot, TableEditor)
{
    ASSERT_TRUE(loadTabEdDescriptions());
    // Must exist before the editor: its constructor makes its own cache the global fileKesh and
    // sets the screen kind.
    TabEdWorld w;
    QList<QStringList> recs;
    // More records than the eight rows asked for below, so a full page is shown. Every third one,
    // from i = 0, is sold by weight.
    for (int i = 0; i < 25; ++i)
        recs << QStringList{QString::number(1000 + i), QStringLiteral("Молоко 3,2% %1 л").arg(i + 1),
                            i % 3 ? QStringLiteral("штучный") : QStringLiteral("весовой"), QStringLiteral("17-12-26")};
    const QString file = QStringLiteral("/dat/shot.bin");
    w.file(file, w.layout(QStringLiteral("Тест/Список")), recs);
    bool ok = false;
    RedBinDev ed(file, w.layout(QStringLiteral("Тест/Список")), false, QStringLiteral("Тест/Список"),
                 QStringLiteral("Справочник товаров"), nullptr, &ok, QStringLiteral("Редактор двоичного файла"), false);
    ASSERT_TRUE(ok);
    // Queued before exec, which blocks: the zero timer fires inside its modal loop, and the reject
    // there ends the loop.
    duringModal([&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ed.dialog()));
        EXPECT_GE(ed.rowsPerPage(), 8) << "a page of records above the keyboard";
        shoot(ed.dialog(), QStringLiteral("redbindev"));
        ed.dialog()->reject();
    });
    static_cast<void>(ed.exec(QString(), 1)); // the case reads what the window did
}

TEST(TabEdScreenshot, TextSearch)
{
    ASSERT_TRUE(loadTabEdDescriptions());
    TabEdWorld w;
    const QString path = w.guard.path(QStringLiteral("dat/kontrol.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 60; ++i)
        f.write(QStringLiteral("%1  Чек %2   Молоко 3,2%   1 x 89.90 = 89.90\n").arg(i + 1, 3).arg(100 + i).toUtf8());
    // Closing writes out what is still buffered, so the search opens the complete file.
    f.close();
    bool ok = false;
    PoiskTxt pt(nullptr, &ok, 600, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pt.openWin(path, QStringLiteral("Контрольная лента 17.12.26")));
    pt.patternField()->setText(QStringLiteral("Чек 120"));
    pt.poisk();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pt.window()));
    shoot(pt.window(), QStringLiteral("poisktxt"));
}
