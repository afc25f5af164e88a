#include <gtest/gtest.h>

#include "AppTestUtil.h"
#include "LaunchFolder.h"
#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A working folder holding a copy of a fixture tree of tests/data/startup_parm.
class ParmFolder
{
public:
    explicit ParmFolder(const QString &tree)
        : saved(srabPath)
    {
        const QString src = dataFile(QStringLiteral("startup_parm"), tree);
        QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = dir.path() + from.mid(src.size());
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        srabPath = dir.path() + QLatin1Char('/');
    }
    ~ParmFolder() { srabPath = saved; }

    QTemporaryDir dir;
    QString saved;
};

// The files the loader reported as read, relative to the working folder.
QStringList readFiles()
{
    QStringList files;
    const QString tail = QStringLiteral(" Прочитан без ошибок");
    for (const QString &l : SysLoad::loadMsgList) {
        if (!l.endsWith(tail))
            continue;
        const QString head = l.left(l.size() - tail.size());
        files << head.mid(head.lastIndexOf(QLatin1Char(' ')) + 1).remove(srabPath);
    }
    return files;
}

class ParmLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        z7test::ensureSysadmVocabulary();
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
        loader.protLoadLevel = 1;
    }
    void TearDown() override
    {
        SysLoad::flLoadMsg = false;
        SysLoad::loadMsgList.clear();
        SysLoad::lastErr.clear();
    }
    SysLoad loader;
};

// Answers the next modal question with the button of the given text, once
// the question is up.
void answerWith(const QString &text, int tries = 100)
{
    QTimer::singleShot(tries == 100 ? 0 : 20, [text, tries]() {
        if (QWidget *w = QApplication::activeModalWidget()) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == text && b->isVisible()) {
                    b->click();
                    return;
                }
        }
        if (tries > 0)
            answerWith(text, tries - 1);
    });
}

} // namespace

TEST_F(ParmLoad, UserFileWinsOverTheSystemFile)
{
    ParmFolder wd(QStringLiteral("user"));
    EXPECT_EQ(loader.setParm(QStringLiteral("/userdata/tab/"), QStringLiteral("user"), QStringLiteral("/tab/")), 0);
    EXPECT_EQ(loader.setParm(QStringLiteral("/tab/"), QStringLiteral("sys"), QString()), 0);
    EXPECT_EQ(readFiles(), (QStringList{QStringLiteral("userdata/tab/a.xml"), QStringLiteral("tab/b.xml")}));
    // a missing folder is no error
    EXPECT_EQ(loader.setParm(QStringLiteral("/usr/"), QStringLiteral("none"), QString()), 0);
}

TEST_F(ParmLoad, KindFilesFallBackToTheDisplayKindAndThePlainFile)
{
    ParmFolder wd(QStringLiteral("pk14"));
    EXPECT_EQ(loader.setDopParm(QStringLiteral("/sys/"), QStringLiteral("sys"), QStringLiteral("pk14"), QString()), 0);
    EXPECT_EQ(readFiles(), (QStringList{QStringLiteral("sys/kas.xml.pk14"), QStringLiteral("sys/avtkbd.xml.dk14"),
                                        QStringLiteral("sys/chekotch.xml")}));
    // the plain files of the bases read are passed over afterwards
    SysLoad::loadMsgList.clear();
    EXPECT_EQ(loader.setParm(QStringLiteral("/sys/"), QStringLiteral("sys"), QString()), 0);
    EXPECT_TRUE(readFiles().isEmpty()) << readFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ParmLoad, VariantFileHidesTheKindFileInBothFolders)
{
    ParmFolder wd(QStringLiteral("bar"));
    const QString sys = QStringLiteral("/sys/");
    EXPECT_EQ(loader.setBarDopParm(QStringLiteral("/userdata/sys/"), QStringLiteral("u"), QStringLiteral("dk14"), sys), 0);
    EXPECT_EQ(loader.setSlfDopParm(QStringLiteral("/userdata/sys/"), QStringLiteral("u"), QStringLiteral("dk14"), sys), 0);
    EXPECT_EQ(loader.setDopParm(QStringLiteral("/userdata/sys/"), QStringLiteral("u"), QStringLiteral("dk14"), sys), 0);
    EXPECT_EQ(loader.setDopParm(sys, QStringLiteral("s"), QStringLiteral("dk14"), QString()), 0);
    EXPECT_EQ(readFiles().size(), 2);
    EXPECT_TRUE(readFiles().contains(QStringLiteral("kas.xml.dk14.bar")));
    EXPECT_TRUE(readFiles().contains(QStringLiteral("sys/chek.xml.dk14")));
}

TEST_F(ParmLoad, VariantsDrawnFor1280x800ServeAKindWithoutItsOwn)
{
    ParmFolder wd(QStringLiteral("bardk10"));
    EXPECT_EQ(loader.setBarDopParm(QStringLiteral("/sys/"), QStringLiteral("s"), QStringLiteral("dk14"), QString()), 0);
    EXPECT_EQ(readFiles(), QStringList{QStringLiteral("kasbar.xml.dk10.bar")});
    // a folder with a variant of the kind reads that one only
    SysLoad::loadMsgList.clear();
    EXPECT_EQ(loader.setBarDopParm(QStringLiteral("/userdata/sys/"), QStringLiteral("u"), QStringLiteral("dk14"),
                                   QStringLiteral("/sys/")),
              0);
    EXPECT_EQ(readFiles(), QStringList{QStringLiteral("own.xml.dk14.bar")});
}

TEST_F(ParmLoad, SystemFilesAndParseErrors)
{
    ParmFolder wd(QStringLiteral("style"));
    QStringList names{QStringLiteral("sysadm.xml"), QStringLiteral("style.xml")};
    // a missing user file is silent, a missing system file stops the loader
    EXPECT_EQ(loader.setFilParm(QStringLiteral("/userdata/sys/"), QStringLiteral("u"), names, QStringLiteral("/sys/"),
                                false),
              0);
    EXPECT_EQ(loader.setFilParm(QStringLiteral("/sys/"), QStringLiteral("s"), names, QString(), true), -1);
    EXPECT_EQ(readFiles(), QStringList{QStringLiteral("sysadm.xml")});

    // a description that does not parse stops the loader at that file
    ParmFolder bad(QStringLiteral("bad"));
    SysLoad::loadMsgList.clear();
    SysLoad::lastErr.clear();
    EXPECT_EQ(loader.setParm(QStringLiteral("/tab/"), QStringLiteral("Конфигурация таблиц."), QString()), -1);
    EXPECT_EQ(readFiles(), QStringList{QStringLiteral("tab/a.xml")});
    EXPECT_TRUE(SysLoad::lastErr.startsWith(QStringLiteral("Конфигурация таблиц. Файл ")));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("tab/b.xml")));
}

TEST_F(ParmLoad, ResetAsksFirst)
{
    ParmFolder wd(QStringLiteral("user"));
    for (const char *d : {"prm", "prmxml", "dat"}) {
        QDir().mkpath(srabPath + QLatin1String(d));
        QFile f(srabPath + QLatin1String(d) + QStringLiteral("/x.bin"));
        f.open(QIODevice::WriteOnly);
    }
    int stops = 0;
    QObject::connect(&loader, &SysLoad::snVihod, [&stops]() { ++stops; });
    SysLoad::flEarlyExit = false;
    z7test::LaunchFolder launch({QStringLiteral("launchz7tellor")}); // the restart's launcher
    // the question fills the screen the settings describe
    const int keepW = dk_width, keepH = dk_height;
    dk_width = 800;
    dk_height = 600;

    answerWith(QStringLiteral("Нет"));
    EXPECT_EQ(loader.slDflt(), 1);
    for (const char *d : {"prm", "prmxml", "dat"})
        EXPECT_TRUE(QFileInfo::exists(srabPath + QLatin1String(d) + QStringLiteral("/x.bin"))) << d;
    EXPECT_EQ(stops, 0);

    answerWith(QStringLiteral("Да"));
    EXPECT_EQ(loader.slDflt(), 0);
    for (const char *d : {"prm", "prmxml", "dat"})
        EXPECT_FALSE(QFileInfo::exists(srabPath + QLatin1String(d))) << d;
    EXPECT_TRUE(QFileInfo::exists(srabPath + QStringLiteral("tab/a.xml")));
    // the restart saves no parameters
    EXPECT_EQ(loader.termMode, QStringLiteral("PEREZAPUSKBEZSOHR"));
    EXPECT_EQ(stops, 1);
    dk_width = keepW;
    dk_height = keepH;
}

class VersionTable : public TermTablesEnv
{
};

TEST_F(VersionTable, BuildRecordIsWrittenWhenItDiffers)
{
    SysLoad loader;
    const QString savedVer = kas_versionplus;
    kas_versionplus = QStringLiteral("10.20.300.4000A22");
    kas_date = QStringLiteral("01.02.2026");
    kas_time = QStringLiteral("10:11");
    EXPECT_EQ(loader.setVarkokas(), 1);
    const QString file = sa.getBinFileName(QString(), QStringLiteral("Ostrivan Tellor"));
    EXPECT_EQ(fk.getReprFromFile(file, 0, QStringLiteral("сборка"), QStringLiteral("0,r, ")),
              QStringLiteral("10.20.300.40"));
    EXPECT_EQ(fk.getReprFromFile(file, 0, QStringLiteral("дата"), QStringLiteral("0,r, ")), kas_date);
    EXPECT_EQ(fk.getReprFromFile(file, 0, QStringLiteral("время"), QStringLiteral("0,r, ")), kas_time);
    EXPECT_EQ(z7test::readBytes(wd.path(file)).size(), 32);
    kas_versionplus = savedVer;
}
