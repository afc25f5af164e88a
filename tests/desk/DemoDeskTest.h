#ifndef Z7_TESTS_DESK_DEMODESKTEST_H
#define Z7_TESTS_DESK_DEMODESKTEST_H

// The demo's desk with the keys reaching it the way a person's do: through
// the window that holds the keyboard focus, so that a window left behind, a
// focus left on a hidden window or a key that passes a modal window shows
// here as it does at the till; the cashier's menu, the administrator who
// types his code when asked, and what the desk window shows.

#include "DemoStartTest.h"
#include "../egais/QtPrint.h"

#include "admin/win/RptList.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

namespace z7test {

class DemoDeskTest : public DemoStartTest
{
protected:
    // The key goes to the window with the keyboard focus, through the window
    // system's path, where a modal window holds off the windows behind it.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
    {
        QCoreApplication::processEvents();
        // On a real X server the focus arrives a moment after it is asked.
        for (int i = 0; i < 200 && !QGuiApplication::focusWindow(); ++i)
            QTest::qWait(10);
        QWindow *w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr) << "no window has the keyboard";
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key(k), text, mods);
    }
    static void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            key(QChar::fromLatin1(*c).toUpper().unicode(), Qt::NoModifier, QString(QLatin1Char(*c)));
    }
    // True once w has the keyboard (at once under the offscreen platform, a
    // moment later on a real X server).
    static bool hasKeyboard(QWidget *w)
    {
        for (int i = 0; i < 200 && keyboardWindow() != w; ++i)
            QTest::qWait(10);
        return keyboardWindow() == w;
    }
    static QWidget *keyboardWindow()
    {
        QCoreApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        return f ? f->window() : nullptr;
    }
    void sellBread()
    {
        type("4600000000015");
        key(Qt::Key_Return);
    }
    void opt(const char *name, const char *value)
    {
        ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QString::fromUtf8(name), QString::fromUtf8(value)));
    }
    QString err() const { return desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText; }
    // The total key of the keypad.
    static void plus() { key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+")); }
    // The folder started again with the demo's discounts (scripts/run sets
    // them after a new folder's first start).
    void withDemoDiscounts()
    {
        QProcess seed;
        seed.start(qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/scripts/demo-discounts"),
                   {root + QStringLiteral("data")});
        ASSERT_TRUE(seed.waitForFinished(30000));
        ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().constData();
        const QString folder = root;
        TearDown();
        startRoot = folder;
        SetUp();
    }
    // F9, then the menu line chosen by the arrow keys and Enter.
    void menu(const QString &entry)
    {
        key(Qt::Key_F9);
        ASSERT_NE(desk->rptList, nullptr);
        ASSERT_TRUE(desk->rptList->isVisible()) << err().toStdString();
        const int row = desk->pkasrptnames.indexOf(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        for (int i = 0; i < row; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
    }
    // Whenever the desk asks for a password, the administrator types his
    // code and presses Итог.
    void adminAnswers()
    {
        whenAdminAsked([] {
            type("5555");
            key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        });
    }
    // Every text the desk window shows.
    QString screenText() const
    {
        QStringList all;
        for (QLabel *l : desk->kasWin->findChildren<QLabel *>())
            if (l->isVisible())
                all << l->text();
        for (QLineEdit *e : desk->kasWin->findChildren<QLineEdit *>())
            if (e->isVisible())
                all << e->text();
        if (desk->tabChek)
            for (int r = 0; r < desk->tabChek->rowCount(); ++r)
                for (int c = 0; c < desk->tabChek->columnCount(); ++c)
                    if (QTableWidgetItem *i = desk->tabChek->item(r, c))
                        all << i->text();
        return all.join(QLatin1Char('|'));
    }
};

} // namespace z7test

#endif
