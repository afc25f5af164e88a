#ifndef Z7_TESTS_UI_UITESTUTIL_H
#define Z7_TESTS_UI_UITESTUTIL_H

// Shared set-up of the screen-framework tests: the description registry with
// the screen vocabulary, the user's fixture descriptions read before the
// built-in styles and the fixture screens, the style store, and the screen
// size.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QStringList>

#include "app/SysLoad.h"
#include "settings/XmlParser.h"
#include "tables/TabDsr.h"
#include "ui/ProgStyles.h"
#include "support/Steps.h"

inline QString uiFixture(const QString &caseName, const QString &file)
{
    // The source folder as the test run gives it, else beside the build folder.
    QString top = qEnvironmentVariable("Z7_TEST_SOURCE_DIR");
    if (top.isEmpty())
        top = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    return QDir(top).absoluteFilePath(QStringLiteral("tests/data/") + caseName + QLatin1Char('/') + file);
}

inline bool parseDescriptionFile(const QString &path)
{
    QFile f(path);
    return tabDsr->xmlFileParser(&f) == 0;
}

// Loads the descriptions once per test program; true when all read.
inline bool loadUiDescriptions()
{
    static bool loaded = false;
    static bool ok = false;
    if (loaded)
        return ok;
    loaded = true;
    if (!tabDsr)
        tabDsr = new TabDsr();
    if (!xmlParser)
        xmlParser = new XmlParser();
    SysLoad::setRaznConst();
    ok = parseDescriptionFile(uiFixture(QStringLiteral("ui_builder"), QStringLiteral("user.xml")));
    for (const char *builtIn : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "redtxt.xml",
                                "stdkbd.xml.std"})
        ok = parseDescriptionFile(QStringLiteral(":/data/sys/") + QString::fromLatin1(builtIn)) && ok;
    ok = parseDescriptionFile(uiFixture(QStringLiteral("ui_builder"), QStringLiteral("screens.xml"))) && ok;
    ok = parseDescriptionFile(uiFixture(QStringLiteral("ui_popup"), QStringLiteral("popup.xml"))) && ok;
    if (!progStyles)
        progStyles = new ProgStyles();
    Z7_STEP(progStyles->init());
    return ok;
}

// Gives a widget not yet shown its style sheet as read from the text. Qt
// keeps the sheet it read for a widget under the widget's address, and a
// window with a sheet that went before it was ever polished (a child of it
// was) leaves its sheet there for the next widget made at that address,
// which a test before may have done; a sheet set on a widget once polished
// is read again.
inline void setOwnStyleSheet(QWidget *w, const QString &sheet)
{
    w->setStyleSheet(sheet);
    w->ensurePolished();
    w->setStyleSheet(sheet);
}

// With Z7_SHOT_DIR set (run under xvfb-run) saves the window there as a PNG
// to look at; nothing is kept.
inline void shootWidget(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// A working folder with the built-in pictures in its "icon" folder.
class IconDir
{
public:
    IconDir() : old(srabPath)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/icon"));
        for (const QString &f : QDir(QStringLiteral(":/data/icon")).entryList())
            QFile::copy(QStringLiteral(":/data/icon/") + f, dir.path() + QStringLiteral("/icon/") + f);
        srabPath = dir.path();
    }
    ~IconDir() { srabPath = old; }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QString old;
};

// A registry of its own for one test: the built-in styles and the given
// descriptions, in place of the shared one while it lives.
class OwnRegistry
{
public:
    explicit OwnRegistry(const QStringList &files) : oldDsr(tabDsr), oldParser(xmlParser), oldStyles(progStyles)
    {
        tabDsr = new TabDsr();
        xmlParser = new XmlParser();
        ok = parseDescriptionFile(QStringLiteral(":/data/sys/style.xml"));
        for (const QString &f : files)
            ok = parseDescriptionFile(f) && ok;
        progStyles = new ProgStyles();
        Z7_STEP(progStyles->init());
    }
    ~OwnRegistry()
    {
        delete progStyles;
        delete xmlParser;
        delete tabDsr;
        tabDsr = oldDsr;
        xmlParser = oldParser;
        progStyles = oldStyles;
        if (progStyles) {
            Z7_STEP(progStyles->init());
        }
    }
    bool ok = false;

private:
    TabDsr *oldDsr;
    XmlParser *oldParser;
    ProgStyles *oldStyles;
};

// The usable screen size for one test.
class ScreenSize
{
public:
    ScreenSize(int w, int h) : oldW(dk_width), oldH(dk_height)
    {
        dk_width = w;
        dk_height = h;
    }
    ~ScreenSize()
    {
        dk_width = oldW;
        dk_height = oldH;
    }

private:
    int oldW, oldH;
};

// Collects the error lines logged while it lives.
class LogCapture
{
public:
    LogCapture() : old(SysLoad::flLoadMsg)
    {
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
    }
    ~LogCapture()
    {
        SysLoad::flLoadMsg = old;
        SysLoad::loadMsgList.clear();
    }
    QStringList lines() const { return SysLoad::loadMsgList; }
    bool contains(const QString &part) const
    {
        for (const QString &l : SysLoad::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }

private:
    bool old;
};



#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

// Saves the window as a PNG in Z7_SHOT_DIR (set when run under xvfb-run to
// look at it); nothing without it.
inline void shoot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Answers the next modal dialog: once it is shown, act is called with it
// (act sends keys or clicks; no test waits for a person).
inline void answerModal(const std::function<void(QWidget *)> &act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            // A modal window sized to nothing (a window fitted to a screen
            // of size 0x0) never reaches the screen, so Qt does not count
            // it as modal: the test fails with the reason, and the window
            // is answered all the same rather than left to hang the test.
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->testAttribute(Qt::WA_ShowModal) && t->testAttribute(Qt::WA_OutsideWSRange)) {
                    ADD_FAILURE() << "a modal " << t->metaObject()->className() << " of size " << t->width() << "x"
                                  << t->height() << " never reaches the screen";
                    w = t;
                    break;
                }
        }
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

// Runs act with the window find() names once the keyboard reaches it: it
// shows and the platform has made it the active window, so that keys sent to
// the focus widget land in it and its focus tracking has run. The platform
// activates a window some events after it shows, later still on a busy
// machine: a test that acts on a window only shown sends its keys to the one
// below. A window the keyboard comes back to when the one over it closes is
// not activated again without a window manager: with orphaned set, no active
// window at all will do. Looks every 10 ms; without such a window for
// timeoutMs the test fails and the modal window up is closed rather than left
// to hang the test.
inline void whenActive(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act,
                       bool orphaned = false, int timeoutMs = 20000)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, find, act, orphaned, timeoutMs]() {
        QWidget *w = find();
        QWidget *active = QApplication::activeWindow();
        const bool ready = w && w->isVisible() && (w->isActiveWindow() || (orphaned && !active));
        if (!ready && clock->elapsed() < timeoutMs)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (ready) {
            act(w);
            return;
        }
        ADD_FAILURE() << "no active window after " << timeoutMs << " ms: found "
                      << (w ? w->metaObject()->className() : "none") << " "
                      << (w ? w->objectName().toStdString() : std::string()) << (w && w->isVisible() ? " shown" : "")
                      << ", active " << (active ? active->metaObject()->className() : "none") << " "
                      << (active ? active->objectName().toStdString() : std::string());
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    poll->start();
}

// The shown top-level window of this object name, else nullptr (whenActive's
// find for a window that runs by its name, modal or not).
inline QWidget *shownTopLevel(const QString &name)
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->objectName() == name)
            return t;
    return nullptr;
}

// The next modal window other than over, once the keyboard reaches it.
inline void whenModal(const std::function<void(QWidget *)> &act, QWidget *over = nullptr)
{
    whenActive(
        [over]() {
            QWidget *w = QApplication::activeModalWidget();
            return w != over ? w : nullptr;
        },
        act);
}

// A key for the window w: to the application's focus widget when it is in
// w, else to w's own focus widget (a window the keyboard came back to may not
// be active again), else to w itself.
inline void keyTo(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget *f = QApplication::focusWidget();
    if (!f || f->window() != w->window())
        f = w->window()->focusWidget();
    QTest::keyClick(f ? f : w, k, m);
}

// The visible button of w with the text (line breaks read as blanks); the
// test fails without it.
inline QPushButton *buttonOf(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible() && b->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString() << " in " << w->objectName().toStdString();
    return nullptr;
}

// Clicks the visible button of w with the text.
inline void clickButton(QWidget *w, const QString &text)
{
    if (QPushButton *b = buttonOf(w, text))
        b->click();
}

// The window system hands the keyboard on a moment after it is asked, as
// just after a window closed: with desk shown (taking the keyboard on
// itself), leaves no window active, or (hidden) gone the active one though
// hidden, as a window shown and hidden before its activation came is. True
// once so.
[[nodiscard]] inline bool leaveNoShownWindowActive(QWidget &desk, QWidget &gone, bool hidden)
{
    desk.setFocusPolicy(Qt::StrongFocus);
    desk.show();
    if (!QTest::qWaitForWindowExposed(&desk))
        return false;
    if (!hidden) {
        QApplication::setActiveWindow(nullptr);
        return !QApplication::activeWindow();
    }
    gone.show();
    gone.hide();
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == &gone && !gone.isVisible();
}

// True once w is the active window with the keyboard on itself (a moment
// after it is asked), and still after the window system's events waiting.
[[nodiscard]] inline bool keyboardBackAt(QWidget *w)
{
    for (int i = 0; i < 50 && QApplication::activeWindow() != w; ++i)
        QTest::qWait(10);
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == w && QGuiApplication::focusWindow() == w->windowHandle()
           && QApplication::focusWidget() == w;
}

// The modal window again, once the windows over it have gone; keys for it
// go to its own focus widget (QWidget::focusWidget), the platform may not
// have made it active again.
inline void whenBack(QWidget *window, const std::function<void(QWidget *)> &act)
{
    whenActive([window]() { return QApplication::activeModalWidget() == window ? window : nullptr; }, act, true);
}
#endif
