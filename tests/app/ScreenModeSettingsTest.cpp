#include <gtest/gtest.h>

#include "AppTestUtil.h"

#include "tables/FileKeshTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "tables/TabDsr.h"

#include <QTemporaryDir>

namespace {

const char *const Entries[] = {"размер экрана", "ориентация экрана", "дефект экрана", "вид экрана",
                               "протокол загрузки", "протокол кассира", "режим работы", "интерфейс",
                               "IP адрес", "IP порт"};

void forgetEntries()
{
    for (const char *name : Entries)
        while (tabDsr->removeXmlObj(QString::fromUtf8(name)))
            ;
}

// Loads configuration entries given as name=value pairs.
bool loadEntries(const QList<QPair<const char *, const char *>> &entries)
{
    forgetEntries();
    QString body;
    for (const auto &e : entries)
        body += QStringLiteral("<rabpap n=\"%1\" papka=\"%2\"/>\n")
                    .arg(QString::fromUtf8(e.first), QString::fromUtf8(e.second));
    QTemporaryDir dir;
    return z7test::parseDescr(dir.path(), QStringLiteral("config.xml"), body);
}

} // namespace

TEST(ScreenModeSettingsTest, ScreenEntries)
{
    z7test::GlobalsGuard g;
    keepScreen(g);
    z7test::ensureSysadmVocabulary();
    const struct {
        const char *title;
        QList<QPair<const char *, const char *>> entries;
        bool result;
        int w, h, dw, dh;
        const char *kind; // "" : the kinds stay as they were
    } cases[] = {
        {"portrait 1024,768", {{"размер экрана", "1024,768"}, {"ориентация экрана", "книжная"}}, true, 768, 1024, 768,
         1024, "dk0p7"},
        {"one part only", {{"размер экрана", "1024"}}, false, 800, 600, 800, 600, ""},
        {"whole screen", {{"размер экрана", " *,* "}}, true, 800, 600, 800, 600, "dk14"},
        {"landscape already", {{"ориентация экрана", "альбомная"}}, false, 800, 600, 800, 600, ""},
        {"defect 0,40", {{"дефект экрана", "0,40"}}, true, 800, 600, 800, 560, "dk1p3"},
        {"kind alone", {{"вид экрана", "dk1p6"}}, false, 800, 600, 800, 600, "dk1p6"},
        {"size with a word", {{"размер экрана", "1024,abc"}}, false, 800, 600, 800, 600, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(loadEntries(c.entries));
        dko_width = dk_width = 800;
        dko_height = dk_height = 600;
        dk_type = kasdk_type = QStringLiteral("unchanged");
        SysLoad loader;
        EXPECT_EQ(loader.setScreenParam(), c.result);
        EXPECT_EQ(dko_width, c.w);
        EXPECT_EQ(dko_height, c.h);
        EXPECT_EQ(dk_width, c.dw);
        EXPECT_EQ(dk_height, c.dh);
        const QString kind = QString::fromLatin1(c.kind);
        EXPECT_EQ(dk_type, kind.isEmpty() ? QStringLiteral("unchanged") : kind);
        if (kind == QLatin1String("dk1p6")) {
            EXPECT_EQ(kasdk_type, kind);
        }
        EXPECT_EQ(loader.flAllScrDk, QByteArray(c.title) == "whole screen");
    }
    forgetEntries();
}

TEST(ScreenModeSettingsTest, OperatingModeAndLogLevels)
{
    z7test::GlobalsGuard g;
    z7test::ensureSysadmVocabulary();
    const struct {
        const char *title;
        QList<QPair<const char *, const char *>> entries;
        const char *name;
        int code;
        int port;
        int regim;
    } cases[] = {
        {"none", {}, "ККМ", 0, 0, 0},
        {"cashier on ETHERNET port 0", {{"режим работы", "КАССИР"}, {"интерфейс", "ETHERNET"}, {"IP порт", "0"}},
         "ККМ", 0, 0, 0},
        {"cashier on ETHERNET", {{"режим работы", "КАССИР"}, {"интерфейс", "ETHERNET"}, {"IP порт", "5000"}}, "КАССИР",
         2, 5000, 0},
        {"VADUZU on FILE", {{"режим работы", "VADUZU"}, {"интерфейс", "FILE"}}, "VADUZU", 1, 0, -1},
        {"unknown interface", {{"режим работы", "VADUZU"}, {"интерфейс", "COM"}}, "ККМ", 0, 0, 0},
        {"receipt printer", {{"режим работы", "ПРИНТЧЕК"}, {"интерфейс", "COM"}}, "ПРИНТЧЕК", 0, 0, 0},
        {"unknown mode", {{"режим работы", "ОФИС"}, {"интерфейс", "FILE"}}, "ККМ", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(loadEntries(c.entries));
        uprgRegim = 0;
        SysLoad loader;
        loader.setRegimRabParam();
        EXPECT_EQ(loader.regRabName, QString::fromUtf8(c.name));
        EXPECT_EQ(loader.coreGetRegRab(), c.code);
        EXPECT_EQ(loader.regRabPort, c.port);
        EXPECT_EQ(uprgRegim, c.regim);
    }
    uprgRegim = 0;

    ASSERT_TRUE(loadEntries({{"протокол загрузки", "два"}, {"протокол кассира", "3"}}));
    SysLoad loader;
    loader.protLoadLevel = 5;
    loader.setProtocolParam();
    EXPECT_EQ(loader.protLoadLevel, 0);
    EXPECT_EQ(loader.protKasLevel, 3);
    forgetEntries();
}
