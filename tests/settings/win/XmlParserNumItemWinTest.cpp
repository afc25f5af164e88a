// The model's operator message, shown through the window floor's hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "settings/SettingsTestUtil.h"
#include "settings/XmlParserNumItem.h"

TEST(XmlParserNumItem, UnopenedSourceIsShownToTheUser)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    ASSERT_TRUE(writeBytes(out, "old"));
    QString shown;
    // The message window is modal and holds up numItemXml until it is closed. The timer is
    // therefore queued beforehand and fires in the window's own event loop, where it notes the
    // title and closes the window.
    QTimer::singleShot(0, [&shown]() {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = w->windowTitle();
            w->close();
        }
    });
    XmlParserNumItem n;
    n.numItemXml(dir.filePath("none.xml"), out, "r");
    EXPECT_EQ(shown, dir.filePath("none.xml"));
    EXPECT_EQ(readBytes(out), QByteArray("old"));
}
