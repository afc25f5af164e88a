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
#include <QStringList>

#include "app/SysLoad.h"
#include "settings/XmlParser.h"
#include "tables/TabDsr.h"
#include "ui/ProgStyles.h"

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
    ok = parseDescriptionFile(uiFixture(QStringLiteral("ui_builder"), QStringLiteral("user.xml")))
         && parseDescriptionFile(QStringLiteral(":/data/sys/style.xml"))
         && parseDescriptionFile(uiFixture(QStringLiteral("ui_builder"), QStringLiteral("screens.xml")));
    if (!progStyles)
        progStyles = new ProgStyles();
    progStyles->init();
    return ok;
}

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

#endif
