/*
 * Exercises the start-up reload prompt and the status line: where its labels go for a screen
 * width, what an unusable layout row leads to, and how the clock, mains and battery marks are
 * redrawn. The layout row goes into the global tabDsr, setTermStateWin turns it into labels under
 * stateWin, and TermState finds labels by object name and writes their text. Screen size, screen
 * kind, program path and message list are globals, so the fixture saves or resets them around each
 * test. A modal prompt blocks its caller, so its answer has to be queued before the call that
 * opens it.
 */
#include <gtest/gtest.h>

#include "LoadMsgUtil.h"

#include "tables/FileKeshTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "ui/ErrLoadWin.h"
#include "app/SysLoadWin.h"
#include "app/TermState.h"
#include "app/TermProc.h"
#include "support/DeviceRoot.h"
#include "UPSFunction.h"
#include "tables/TabDsr.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace {

// Repeats until removeXmlObj finds nothing more under this name, so a layout registered more than
// once is gone completely before the next load.
void forgetLayout()
{
    while (tabDsr->removeXmlObj(QStringLiteral("строка состояния")))
        ;
}

// Gives tabDsr a table with one parameter, named by kind, and returns what parseDescr reports. The
// temporary folder is deleted on return, so the row has to be parsed by then. The value goes into
// an XML attribute unescaped and must hold no quotes or markup characters.
bool loadLayoutRow(const QString &kind, const QString &value)
{
    forgetLayout();
    QTemporaryDir dir;
    return z7test::parseDescr(dir.path(), QStringLiteral("stateline.xml"),
                              QStringLiteral("<nr n=\"строка состояния\"><ri n=\"%1\" v=\"%2\"/></nr>").arg(kind, value));
}

// Presses a button of the next modal window by its text, or Escape; waits
// for the window to come up.
void answerWith(const QString &text, int delay = 0, int tries = 100)
{
    // The timer fires inside the event loop of the prompt, after answerWith has returned; that is
    // why text and tries are captured by value.
    QTimer::singleShot(delay, [text, tries]() {
        QWidget *w = QApplication::activeModalWidget();
        // With the default 100 tries at 20 ms each the wait ends after about two seconds. The same
        // count also limits the search for the button below.
        if (!w) {
            if (tries > 0)
                answerWith(text, 20, tries - 1);
            return;
        }
        // An empty text means Escape. It is sent straight to the window, so the result does not
        // depend on which child has the focus.
        if (text.isEmpty()) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
            return;
        }
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible()) {
                b->click();
                return;
            }
        // The window on screen may be an earlier prompt that lacks this button, so the search is
        // repeated for the one that follows.
        if (tries > 0)
            answerWith(text, 20, tries - 1);
    });
}

class StateLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        z7test::ensureSysadmVocabulary();
        savedApp = *sappPath;
        *sappPath = dir.path() + QLatin1Char('/');
        savedW = dk_width;
        savedH = dk_height;
        savedType = dk_type;
        // The screen the prompts are sized to: a window of no size never shows.
        dk_width = 1280;
        dk_height = 800;
        // Messages are gathered while this flag is on; the list is emptied as well, so a test sees
        // only what it caused itself.
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
    }
    void TearDown() override
    {
        forgetLayout();
        // The file lies under *sappPath, here the temporary folder, so it is closed before that
        // folder is deleted with the fixture.
        SysLoad::closeLoadErrFile();
        SysLoad::flLoadMsg = false;
        SysLoad::flLoadWin = false;
        SysLoad::loadMsgList.clear();
        *sappPath = savedApp;
        dk_width = savedW;
        dk_height = savedH;
        dk_type = savedType;
    }
    // A missing label gives a null rectangle at 0,0 with no size, so a comparison with a real
    // position fails instead of dereferencing null.
    QRect geo(SysLoad &loader, const char *name)
    {
        QLabel *l = loader.stateWin->findChild<QLabel *>(QLatin1String(name));
        return l ? l->geometry() : QRect();
    }
    bool logged(const QString &part) const
    {
        return loadMsgLogged(part);
    }

    QTemporaryDir dir;
    QString savedApp;
    int savedW = 0;
    int savedH = 0;
    QString savedType;
};

} // namespace

TEST_F(StateLine, ReloadPromptGoesOnWhenIgnoredOrTheResetIsDeclined)
{
    SysLoad loader;
    loader.loadWin = new SysLoadWin();
    loader.loadWin->show();
    // The prompt shows the errors logged while this file is open, so it is opened before the two
    // lines below.
    ASSERT_TRUE(SysLoad::openLoadErrFile());
    SysLoad::logErrT(QStringLiteral("  Нет таблицы <Опции>  "));
    SysLoad::logErrT(QStringLiteral("Файл kas.xml с ошибкой"));

    // Queued first, because setReloadPb does not return until its window has been answered.
    answerWith(QStringLiteral("ИГНОРИРОВАТЬ"));
    EXPECT_EQ(loader.setReloadPb(false), 0);
    EXPECT_TRUE(loader.loadWin->isVisible());
    EXPECT_FALSE(loader.errLoadWin->isVisible());
    EXPECT_FALSE(loader.errLoadWin->pbCancel->isVisible());
    const QString shown = loader.errLoadWin->teErrors->toPlainText();
    // The blanks around the first message are gone, and each error stands on a line of its own.
    EXPECT_EQ(shown, QStringLiteral("Нет таблицы <Опции>\nФайл kas.xml с ошибкой"));
    // the file was closed by the prompt: later errors are not added
    SysLoad::logErrT(QStringLiteral("позже"));
    EXPECT_FALSE(SysLoad::loadErrFile.isOpen());

    // Escape, then "Нет" to the reset: the start-up goes on
    loader.errLoadWin->teErrors->clear();
    int stops = 0;
    // snVihod is the request to end the program; counting it proves below that declining the reset
    // does not stop the start-up.
    QObject::connect(&loader, &SysLoad::snVihod, [&stops]() { ++stops; });
    // Two answers for two windows in a row. If the second timer fires while the first prompt is
    // still up, it finds no "Нет" there and keeps trying until the question about the reset
    // appears.
    answerWith(QString());
    answerWith(QStringLiteral("Нет"), 50);
    EXPECT_EQ(loader.setReloadPb(true), 0);
    EXPECT_EQ(loader.errLoadWin->pbCancel->text(),
              QStringLiteral("НАСТРОЙКИ\nПО УМОЛЧАНИЮ"));
    EXPECT_EQ(loader.errLoadWin->pbOK->text(),
              QStringLiteral("ПЕРЕЗАПУСТИТЬ"));
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(loader.loadWin->isVisible());
    delete loader.errLoadWin;
    delete loader.loadWin;
}

TEST_F(StateLine, LayoutByScreenWidth)
{
    dk_type = QStringLiteral("dk7");
    dk_height = 800;
    // dk7: L = 290, R = 158; the free width is W - 448
    const struct {
        int width;
        bool ftp;
        // With 1048 the free width is 600 and VarInf takes it all. With 1049 it is 601, so VarInf
        // is held to 300 and FtpInf gets the other 301. With 448 nothing is free and VarInf
        // shrinks to zero.
        int varInfWidth;
    } cases[] = {{1048, false, 600}, {1049, true, 300}, {1400, true, 300}, {600, false, 152}, {448, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        {
            QFile f(QStringLiteral(":/cfg/cfgfront/stateline.xml"));
            forgetLayout();
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0);
        }
        // The width is read when the line is built, so it is set before setTermStateWin.
        dk_width = c.width;
        SysLoad loader;
        loader.setTermStateWin();
        EXPECT_EQ(geo(loader, "Date"), QRect(0, 0, 120, 20));
        EXPECT_EQ(geo(loader, "VerSta"), QRect(120, 0, 100, 20));
        EXPECT_EQ(geo(loader, "Net"), QRect(220, 0, 50, 20));
        EXPECT_EQ(geo(loader, "Egais"), QRect(270, 0, 20, 20));
        // The position is checked apart from the width: at 448 the expected width is 0, which a
        // missing label would also give, but its x would be 0 and not 290.
        EXPECT_EQ(geo(loader, "VarInf").x(), 290);
        EXPECT_EQ(geo(loader, "VarInf").width(), c.varInfWidth);
        EXPECT_EQ(loader.stateWin->findChild<QLabel *>(QStringLiteral("FtpInf")) != nullptr, c.ftp);
        if (c.ftp) {
            // FtpInf begins where VarInf ends, at 290 + 300 = 590, and takes the rest of the free
            // width: for 1400 that is 952 - 300 = 652.
            EXPECT_EQ(geo(loader, "FtpInf"), QRect(590, 0, c.width - 448 - 300, 20));
        }
        // the right-hand group stays anchored to the right edge
        EXPECT_EQ(geo(loader, "KlavReg"), QRect(c.width - 158, 0, 40, 20));
        EXPECT_EQ(geo(loader, "TimeM").x() + geo(loader, "TimeM").width(), c.width);
        EXPECT_FALSE(SysLoad::flLoadWinErr);
        delete loader.loadTermState;
        delete loader.stateWin;  // a window of its own without the load window
    }
}

TEST_F(StateLine, UnusableRowsGiveTheDefaults)
{
    dk_type = QStringLiteral("dk14");
    dk_width = 800;
    // Elements are counted from 0. The row of ten numbers ends at element 9, so element 10 is
    // reported; "x" is element 4, and the zero is element 7, where a zero is refused just like
    // text. An empty value counts as a missing parameter.
    const struct {
        const char *value; // nullptr: no layout table
        const char *message;
    } cases[] = {
        {nullptr, "Нет таблицы <строка состояния>"},
        {"", "Нет параметра <dk14> таблицы <строка состояния>"},
        {"20, 120", "Мало элементов параметра <dk14> в таблице <строка состояния>"},
        {"20, 100, 100, 50, 20, 660, 60, 30, 70, 30", "Элемент <10> параметра <dk14> в таблице <строка состояния> не число"},
        {"20, 100, 100, 50, x, 660, 60, 30, 70, 30, 6, 40", "Элемент <4> параметра"},
        {"20, 100, 100, 50, 20, 660, 60, 0, 70, 30, 6, 40", "Элемент <7> параметра"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        if (c.value)
            ASSERT_TRUE(loadLayoutRow(QStringLiteral("dk14"), QString::fromUtf8(c.value)));
        else
            forgetLayout();
        // Emptied after the row is loaded, so that the message found below comes from building the
        // line.
        SysLoad::loadMsgList.clear();
        SysLoad loader;
        loader.setTermStateWin();
        EXPECT_TRUE(logged(QString::fromUtf8(c.message)));
        // the built-in layout
        EXPECT_EQ(geo(loader, "Date"), QRect(0, 0, 120, 20));
        EXPECT_EQ(geo(loader, "KlavReg"), QRect(800 - 158, 0, 40, 20));
        delete loader.loadTermState;
        delete loader.stateWin;  // a window of its own without the load window
    }
}

TEST_F(StateLine, ClockColonBlinks)
{
    QWidget wid;
    wid.resize(800, 20);
    // TermState looks its labels up by these object names, so plain labels on a bare widget are
    // enough and no layout is needed.
    for (const char *name : {"TimeH", "TimeB", "TimeM", "KlavReg", "DateVerNetKKM"}) {
        QLabel *l = new QLabel(&wid);
        l->setObjectName(QLatin1String(name));
    }
    TermState ts;
    ts.init(&wid, QStringLiteral("red"), QStringLiteral("blue"), nullptr);
    QLabel *colon = wid.findChild<QLabel *>(QStringLiteral("TimeB"));
    QLabel *hours = wid.findChild<QLabel *>(QStringLiteral("TimeH"));
    // init already draws the first step with the colon shown; each update then switches between
    // colon and blank, which keeps the label filled.
    EXPECT_EQ(colon->text(), QStringLiteral(":"));
    EXPECT_EQ(hours->text(), stateDateTime.toString(QStringLiteral("hh")));
    EXPECT_EQ(colon->styleSheet(), QStringLiteral("color: red; background: blue"));
    ts.update();
    EXPECT_EQ(colon->text(), QStringLiteral(" "));
    ts.update();
    EXPECT_EQ(colon->text(), QStringLiteral(":"));
    EXPECT_TRUE(wid.findChild<QLabel *>(QStringLiteral("DateVerNetKKM"))->text().startsWith(
        stateDateTime.toString(QStringLiteral("dd-MM-yyyy"))));
    const QString layout = wid.findChild<QLabel *>(QStringLiteral("KlavReg"))->text();
    EXPECT_TRUE(layout == QStringLiteral("Рус") || layout == QStringLiteral("Лат"));
    // Every step shows the current minute: a time read minutes ago does not
    // stay on the line.
    stateDateTime = QDateTime::currentDateTime().addSecs(-3 * 60);
    ts.update();
    const QString shown = hours->text() + QLatin1Char(':') + wid.findChild<QLabel *>(QStringLiteral("TimeM"))->text();
    // The line shows whole minutes, so at 10:15:42 the text 10:15 is 42 seconds behind. The stored
    // time would be at least 180 seconds behind and fail.
    EXPECT_LE(qAbs(QTime::fromString(shown, QStringLiteral("hh:mm")).secsTo(QTime::currentTime())), 60)
        << shown.toStdString();

    // a widget without "TimeH" is never written
    QWidget bare;
    QLabel *m = new QLabel(QStringLiteral("keep"), &bare);
    m->setObjectName(QStringLiteral("TimeM"));
    TermState none;
    none.init(&bare, QString(), QString(), nullptr);
    none.update();
    EXPECT_EQ(m->text(), QStringLiteral("keep"));
    EXPECT_EQ(TermState::testStatLine(&bare), 0);
}

// With Z7_SHOT_DIR set (for instance under xvfb-run) the load window with its
// status line is saved there as "loadwin.png" for a person to look at.
TEST_F(StateLine, LoadWindowPicture)
{
    dk_width = 800;
    dk_height = 600;
    dk_type = QStringLiteral("dk14");
    {
        QFile f(QStringLiteral(":/cfg/cfgfront/stateline.xml"));
        forgetLayout();
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0);
    }
    SysLoad loader;
    loader.setSysLoadWin();
    loader.lblMain->setPixmap(QPixmap(QStringLiteral(":/cfg/cfgfront/about.png")));
    // Called after setSysLoadWin, so the status line becomes part of the load window; in the
    // layout tests, which have no load window, it is a separate one.
    loader.setTermStateWin();
    loader.toppsrazdel(QStringLiteral("Загрузка конфигурации таблиц."));
    for (int i = 0; i < 60; ++i)
        loader.toppsstroka();
    loader.stateWin->raise();
    QApplication::processEvents();
    const QString shots = qEnvironmentVariable("Z7_SHOT_DIR");
    if (!shots.isEmpty()) {
        EXPECT_TRUE(loader.loadWin->grab().save(shots + QStringLiteral("/loadwin.png")));
    }
    EXPECT_TRUE(loader.stateWin->isVisible());
    delete loader.loadTermState;
    // Takes stateWin with it as a child, so stateWin must not be deleted here as well.
    delete loader.loadWin;
}

// The mains and charge marks are drawn again after every battery reading.
TEST_F(StateLine, BatteryAndMainsRedrawnAfterEachReading)
{
    z7test::DeviceRoot root;
    // Both files are written before the services exist, so the first reading finds 64 percent and
    // no mains.
    ASSERT_TRUE(root.write(UPS_BAT_PATH_NAME, "POWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=64\n"));
    ASSERT_TRUE(root.write(UPS_AC_PATH_NAME, "0\n"));
    TermProc tp;
    tp.flAcc = true;
    TermProc *saved = termProc;
    // The global points to a local object until the end of the test, so it has to be put back
    // before tp goes out of scope.
    termProc = &tp;
    QWidget wid;
    wid.resize(800, 20);
    for (const char *name : {"Dc", "AcCap"}) {
        QLabel *l = new QLabel(&wid);
        l->setObjectName(QLatin1String(name));
    }
    TermState ts;
    ts.init(&wid, QStringLiteral("black"), QStringLiteral("white"), nullptr);
    QLabel *dc = wid.findChild<QLabel *>(QStringLiteral("Dc"));
    QLabel *cap = wid.findChild<QLabel *>(QStringLiteral("AcCap"));
    // The first reading arrives through the event loop, hence the wait of up to two seconds. After
    // usbChange below the labels are compared at once, because that call redraws them before it
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(cap->text(), QStringLiteral("64%"), 2000);
    EXPECT_EQ(dc->text(), QStringLiteral("X"));
    ASSERT_TRUE(root.write(UPS_BAT_PATH_NAME, "POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=80\n"));
    ASSERT_TRUE(root.write(UPS_AC_PATH_NAME, "1\n"));
    tp.ups->usbChange(QStringLiteral("Battery"));
    EXPECT_EQ(cap->text(), QStringLiteral("80%"));
    EXPECT_EQ(dc->text(), QStringLiteral("+"));
    const QString shots = qEnvironmentVariable("Z7_SHOT_DIR");
    if (!shots.isEmpty()) {
        // The labels have had no layout so far; their places matter only for the picture.
        dc->setGeometry(700, 0, 40, 20);
        cap->setGeometry(740, 0, 60, 20);
        wid.show();
        EXPECT_TRUE(wid.grab().save(shots + QStringLiteral("/stateline-battery.png")));
    }
    termProc = saved;
}
