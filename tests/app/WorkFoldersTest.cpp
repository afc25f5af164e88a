#include <gtest/gtest.h>

#include "LoadMsgUtil.h"

#include "AppTestUtil.h"
#include "support/FailingFs.h"
#include "support/FakeRunner.h"
#include "tables/FileKeshTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/SeedScope.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray fixture(const QString &name)
{
    return readBytes(dataFile(QStringLiteral("startup_workdir"), name));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The registry keeps the first entry of a name: the entries of an earlier
// "config.xml" are forgotten before the next start.
void forgetConfig()
{
    for (const char *name : {"конфигурация/рабочая папка", "конфигурация/папка обмена", "строка состояния"}) {
        while (tabDsr->removeXmlObj(QString::fromUtf8(name)))
            ;
    }
}

// A start folder of its own with the globals the start-up sets pointed at it.
class StartFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        z7test::ensureSysadmVocabulary();
        forgetConfig();
        savedApp = *sappPath;
        savedRab = srabPath;
        savedObm = sobmPath;
        root = tmp.path() + QLatin1Char('/');
        *sappPath = root;
        SysLoad::setVersionTexts(PROJECT_COMPILE_VERSION, QString());
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
    }
    void TearDown() override
    {
        forgetConfig();
        SysLoad::flLoadMsg = false;
        SysLoad::loadMsgList.clear();
        *sappPath = savedApp;
        srabPath = savedRab;
        sobmPath = savedObm;
    }

    // "config.xml" of the start folder from a fixture naming folders in it.
    void putConfig(const QString &name)
    {
        QByteArray text = fixture(name);
        text.replace("@DIR@", root.toUtf8());
        writeFile(root + QStringLiteral("config.xml"), text);
    }

    bool logged(const QString &part) const
    {
        return loadMsgLogged(part);
    }

    static QStringList dataFolders()
    {
        return QDir(QStringLiteral(":/data/")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tmp;
    QString root;
    QString savedApp;
    QString savedRab;
    QString savedObm;
    z7test::FakeRunner runner;
};

} // namespace

TEST_F(StartFolder, StartsAsATable)
{
    ASSERT_FALSE(dataFolders().isEmpty());
    const QString tabMarker = QStringLiteral("data/%1/stale.xml").arg(dataFolders().last());

    enum Prep { FirstStart, VersionChange, AboutMissing, FolderMissing, BadConfig, EmptyWork, ObmenIsStart, ObmenInWork };
    const struct {
        const char *title;
        Prep prep;
        bool renew;
    } cases[] = {
        {"first start", FirstStart, true},
        {"version change", VersionChange, true},
        {"about.png missing", AboutMissing, true},
        {"one data folder missing", FolderMissing, false},
        {"bad config.xml", BadConfig, false},
        {"empty working-folder entry", EmptyWork, false},
        {"exchange folder is the start folder", ObmenIsStart, false},
        {"exchange folder inside the work folder", ObmenInWork, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        forgetConfig();
        SysLoad::loadMsgList.clear();
        runner.calls.clear();
        SysLoad loader;
        QByteArray configBefore;
        switch (c.prep) {
        case FirstStart:
            putConfig(QStringLiteral("config.xml"));
            break;
        case VersionChange:
            writeFile(root + QStringLiteral("ver.txt"), "Версия 0.0.0.1 от 01.01.2020 00:00.\n");
            writeFile(root + tabMarker, "<docs/>");
            break;
        case AboutMissing:
            QFile::remove(root + QStringLiteral("about.png"));
            break;
        case FolderMissing:
            QDir(root + QStringLiteral("data/") + dataFolders().last()).removeRecursively();
            writeFile(root + QStringLiteral("data/") + dataFolders().first() + QStringLiteral("/kept.xml"), "<docs/>");
            break;
        case BadConfig:
            putConfig(QStringLiteral("config_bad.xml"));
            break;
        case EmptyWork:
            putConfig(QStringLiteral("config_emptywork.xml"));
            break;
        case ObmenIsStart:
            putConfig(QStringLiteral("config_obmenstart.xml"));
            break;
        case ObmenInWork:
            putConfig(QStringLiteral("config_obmenwork.xml"));
            break;
        }
        configBefore = readBytes(root + QStringLiteral("config.xml"));

        ASSERT_TRUE(loader.tstcreRootAll());
        EXPECT_EQ(loader.flRootRenew, c.renew);

        // root files in place, of this version, never writable by others
        EXPECT_EQ(readBytes(root + QStringLiteral("ver.txt")).trimmed(), curver.toUtf8());
        for (const char *name : {"about.png", "config.xml", "stateline.xml"}) {
            const QString path = root + QLatin1String(name);
            ASSERT_TRUE(QFileInfo::exists(path)) << name;
            const QFile::Permissions p = QFile::permissions(path);
            if (c.renew) {
                EXPECT_TRUE(p & QFileDevice::ReadOwner) << name;
                EXPECT_TRUE(p & QFileDevice::WriteOwner) << name;
            }
            EXPECT_FALSE(p & QFileDevice::WriteOther) << name;
        }
        // the working and exchange folders
        EXPECT_EQ(srabPath, root + QStringLiteral("data/"));
        for (const QString &d : dataFolders())
            EXPECT_TRUE(QFileInfo(srabPath + d).isDir()) << d.toStdString();
        for (const char *d : {"prm", "dat", "rekl"})
            EXPECT_TRUE(QFileInfo(srabPath + QLatin1String(d)).isDir()) << d;

        switch (c.prep) {
        case FirstStart:
        case AboutMissing:
            EXPECT_EQ(readBytes(root + QStringLiteral("config.xml")), configBefore);
            EXPECT_EQ(readBytes(root + QStringLiteral("about.png")),
                      readBytes(QStringLiteral(":/cfg/cfgfront/about.png")));
            break;
        case VersionChange:
            // "config.xml" kept, the data tree copied again whole
            EXPECT_EQ(readBytes(root + QStringLiteral("config.xml")), configBefore);
            EXPECT_FALSE(QFileInfo::exists(root + tabMarker));
            break;
        case FolderMissing:
            // only the missing folder is copied back
            EXPECT_TRUE(logged(QStringLiteral("Нет папки: <%1>.").arg(srabPath + dataFolders().last())));
            EXPECT_TRUE(
                QFileInfo::exists(root + QStringLiteral("data/") + dataFolders().first() + QStringLiteral("/kept.xml")));
            EXPECT_FALSE(QDir(srabPath + dataFolders().last()).isEmpty());
            break;
        case BadConfig:
            // the unreadable file is kept aside, the default takes over
            EXPECT_EQ(readBytes(root + QStringLiteral("config.xml.bad")), configBefore);
            EXPECT_TRUE(logged(QStringLiteral("config.xml.bad")));
            EXPECT_TRUE(logged(QStringLiteral("Размещение папок задано в папке запуска.")));
            EXPECT_TRUE(readBytes(root + QStringLiteral("config.xml")).contains((root + QStringLiteral("data")).toUtf8()));
            break;
        case EmptyWork:
            EXPECT_TRUE(logged(QStringLiteral("Нет имени файла для рабочей папки")));
            EXPECT_TRUE(logged(QStringLiteral("В качестве рабочей папки задана папка <%1data>.").arg(root)));
            break;
        case ObmenIsStart:
        case ObmenInWork:
            break;
        }
        // The log's header of the process's first start asks for the host
        // and user names: only the hand-over of the folder counts here.
        QList<z7test::FakeRunner::Call> chowns;
        for (const z7test::FakeRunner::Call &call : qAsConst(runner.calls))
            if (call.program == QStringLiteral("chown"))
                chowns << call;
        if (c.prep == ObmenIsStart) {
            // the start folder is never handed to the FTP user
            EXPECT_EQ(sobmPath, root);
            EXPECT_TRUE(chowns.isEmpty());
        } else if (c.prep == ObmenInWork) {
            // nor a folder of the work folder's own, with its journals
            EXPECT_TRUE(sobmPath.startsWith(root + QStringLiteral("data/dat"))) << sobmPath.toStdString();
            EXPECT_TRUE(chowns.isEmpty());
            EXPECT_TRUE(logged(QStringLiteral("не передана пользователю ftp")));
        } else {
            EXPECT_EQ(sobmPath, root + QStringLiteral("obmen/"));
            ASSERT_EQ(chowns.size(), 1);
            EXPECT_EQ(chowns.at(0).args,
                      (QStringList{QStringLiteral("-R"), QStringLiteral("-P"), QStringLiteral("-h"), QStringLiteral("ftp:ftp"),
                                   root + QStringLiteral("obmen")}));
        }
        if (c.prep == EmptyWork || c.prep == ObmenIsStart || c.prep == ObmenInWork)
            putConfig(QStringLiteral("config.xml"));
    }
}

TEST_F(StartFolder, DataFoldersAndRootFileErrors)
{
    SysLoad loader;
    srabPath = root + QStringLiteral("work/");
    EXPECT_FALSE(loader.createDataDirs(QStringList()));
    // a built-in folder that does not exist copies nothing but is made empty
    EXPECT_TRUE(loader.createDataDirs());
    for (const QString &d : dataFolders())
        EXPECT_EQ(QDir(srabPath + d).entryList(QDir::Files), QDir(QStringLiteral(":/data/") + d).entryList(QDir::Files));
    // the EGAIS document templates come with them
    EXPECT_TRUE(QFileInfo(srabPath + QStringLiteral("egais/reg3_spisaniem_akt_v3.txt")).size() > 0);

    // a terminal kind without built-in files fails before any copy
    const QString savedKind = *term_type;
    *term_type = QStringLiteral("none");
    EXPECT_FALSE(loader.createRootFiles());
    EXPECT_TRUE(logged(QStringLiteral("Нет списка обязательных файлов в ресурсах программы: <:/cfg/cfgdflt>.")));
    *term_type = savedKind;
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("ver.txt")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("about.png")));

    // the entry lookup reports what it found
    EXPECT_TRUE(loader.getPapka(QStringLiteral("нет такой записи")).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("SysLoad::getPapka нет такой записи отсутствует")));
}

// A copy of the data tree cut short (its mark still there, a folder left
// half) is copied again whole by the next start; a finished copy leaves no
// mark and no temporary file.
TEST_F(StartFolder, ADataTreeCutShortIsCopiedAgain)
{
    SysLoad loader;
    srabPath = root + QStringLiteral("work/");
    ASSERT_TRUE(loader.createDataDirs());
    EXPECT_FALSE(QFileInfo::exists(srabPath + QStringLiteral(".z7seeding")));
    for (const QString &d : dataFolders())
        EXPECT_EQ(QDir(srabPath + d).entryList(QDir::Files), QDir(QStringLiteral(":/data/") + d).entryList(QDir::Files))
            << d.toStdString();

    // as a cut leaves it: the mark, a folder emptied, a temporary beside
    writeFile(srabPath + QStringLiteral(".z7seeding"), QByteArray());
    const QString half = srabPath + QStringLiteral("sys");
    ASSERT_TRUE(QDir(half).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(half));
    writeFile(half + QStringLiteral("/avt.xml.z7save"), "<do");
    loader.missingDataDirs.clear();
    loader.flDataMissing = false;
    ASSERT_TRUE(loader.testDataDirs());
    EXPECT_TRUE(loader.flDataMissing);
    EXPECT_EQ(loader.missingDataDirs, dataFolders());
    ASSERT_TRUE(loader.createMisDataDirs());
    EXPECT_FALSE(QFileInfo::exists(srabPath + QStringLiteral(".z7seeding")));
    EXPECT_EQ(QDir(half).entryList(QDir::Files), QDir(QStringLiteral(":/data/sys")).entryList(QDir::Files));
    QFile built(QStringLiteral(":/data/sys/avt.xml"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBytes(half + QStringLiteral("/avt.xml")), built.readAll());

    // a good copy whose mark cannot go stops the start and says so
    {
        z7test::RemovalFails stays(srabPath + QStringLiteral(".z7seeding"));
        ASSERT_TRUE(stays.ready());
        SysLoad::loadMsgList.clear();
        EXPECT_FALSE(loader.createDataDirs());
    }
    EXPECT_TRUE(logged(QStringLiteral("Ошибка удаления отметки незаконченного копирования <%1.z7seeding>").arg(srabPath)));
}

TEST_F(StartFolder, FileListRequestsAndLoadList)
{
    srabPath = root + QStringLiteral("data/");
    QDir().mkpath(srabPath + QStringLiteral("dat"));
    QDir().mkpath(srabPath + QStringLiteral("prmxml"));
    for (const char *name : {"z.txt", "a.txt", "b.jrn", "c.dat"})
        writeFile(srabPath + QStringLiteral("dat/") + QLatin1String(name), "x");
    QDir().mkpath(srabPath + QStringLiteral("dat/sub.txt"));
    SysLoad loader;

    const QString request = root + QStringLiteral("obmen.dir");
    const QString answer = root + QStringLiteral("obmen.dio");
    writeFile(request, fixture(QStringLiteral("request.dir")));
    loader.obrDirCmd(request, QLatin1Char(','), answer);
    EXPECT_EQ(readBytes(answer), fixture(QStringLiteral("answer.dio")));
    EXPECT_FALSE(QFileInfo::exists(request));

    // the previous answer not taken yet: the request waits
    writeFile(request, "*.dat\n");
    loader.obrDirCmd(request, QLatin1Char(','), answer);
    EXPECT_TRUE(QFileInfo::exists(request));
    EXPECT_EQ(readBytes(answer), fixture(QStringLiteral("answer.dio")));

    // an empty request lists every file
    QFile::remove(answer);
    writeFile(request, "\n");
    loader.obrDirCmd(request, QLatin1Char(','), answer);
    EXPECT_EQ(readBytes(answer), QByteArray("a.txt\r\nb.jrn\r\nc.dat\r\nz.txt\r\n"));

    // the load list
    loader.getLoadList();
    EXPECT_TRUE(loader.loadList.isEmpty());
    for (const char *name : {"nastr.xml", "kas.xml", "note.txt"})
        writeFile(srabPath + QStringLiteral("prmxml/") + QLatin1String(name), "<docs/>");
    writeFile(srabPath + QStringLiteral("prmxml/loadlist.txt"), fixture(QStringLiteral("loadlist_all.txt")));
    loader.getLoadList();
    EXPECT_EQ(loader.loadList, (QStringList{QStringLiteral("kas.xml"), QStringLiteral("nastr.xml")}));
    writeFile(srabPath + QStringLiteral("prmxml/loadlist.txt"), fixture(QStringLiteral("loadlist_words.txt")));
    loader.getLoadList();
    EXPECT_EQ(loader.loadList, (QStringList{QStringLiteral("nastr.xml"), QStringLiteral("kas.xml")}));
}

// The work folder with files a shop's tools left readable by all: the
// start-up leaves them to the program's account alone, follows no link out
// of the folder and keeps an exchange folder inside it reachable.
TEST_F(StartFolder, WorkFolderBecomesPrivate)
{
    using P = QFileDevice;
    const QFile::Permissions all = P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser | P::ReadGroup | P::ReadOther;
    QTemporaryDir outside;
    const QString foreign = outside.filePath(QStringLiteral("shared.txt"));
    writeFile(foreign, "shared");
    QFile::setPermissions(foreign, all);

    srabPath = root + QStringLiteral("work/");
    sobmPath = root + QStringLiteral("work/obmen/");
    ASSERT_TRUE(QDir().mkpath(srabPath + QStringLiteral("dat/sub")));
    ASSERT_TRUE(QDir().mkpath(sobmPath));
    writeFile(srabPath + QStringLiteral("dat/pkm.ksr"), "codes");
    writeFile(srabPath + QStringLiteral("dat/sub/card.txt"), "card");
    writeFile(sobmPath + QStringLiteral("report.txt"), "for the back office");
    for (const QString &f : {srabPath + QStringLiteral("dat/pkm.ksr"), srabPath + QStringLiteral("dat/sub/card.txt"),
                             sobmPath + QStringLiteral("report.txt")})
        QFile::setPermissions(f, all);
    ASSERT_TRUE(QFile::link(foreign, srabPath + QStringLiteral("dat/link.txt")));

    SysLoad loader;
    EXPECT_TRUE(loader.makeWorkPrivate());
    const QFile::Permissions others = P::ReadGroup | P::WriteGroup | P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
    for (const char *name : {"dat", "dat/sub", "dat/pkm.ksr", "dat/sub/card.txt"})
        EXPECT_EQ(QFile::permissions(srabPath + QString::fromLatin1(name)) & others, QFile::Permissions()) << name;
    EXPECT_TRUE(QFile::permissions(srabPath + QStringLiteral("dat/pkm.ksr")) & P::ReadOwner);
    EXPECT_EQ(QFile::permissions(foreign), all);
    EXPECT_EQ(QFile::permissions(sobmPath + QStringLiteral("report.txt")), all);
    // the work folder itself lets others only pass through to the exchange folder
    EXPECT_EQ(QFile::permissions(srabPath) & others, P::ExeGroup | P::ExeOther);
}

// A filling of "prm" cut short (its mark still there) is undone down to the
// tables the folder held before; when it cannot be undone the start stops
// and says so, instead of stopping with only the line that it fills anew.
TEST_F(StartFolder, APrmFillingCutShortIsUndoneOrTheStopSaysWhy)
{
    for (const bool markReadable : {true, false}) {
        SCOPED_TRACE(markReadable ? "mark readable" : "mark unreadable");
        SysLoad::loadMsgList.clear();
        srabPath = root + QStringLiteral("work/");
        const QString prm = srabPath + QStringLiteral("prm/");
        const QString mark = srabPath + QStringLiteral(".z7prmseeding");
        ASSERT_TRUE(QDir(srabPath).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(prm));
        writeFile(prm + QStringLiteral("kept.bin"), "before");
        writeFile(prm + QStringLiteral("made.bin"), "half");
        writeFile(mark, "kept.bin\n");
        SysLoad loader;
        if (markReadable) {
            ASSERT_TRUE(loader.createRabDirs());
            EXPECT_TRUE(SeedScope::close());
            EXPECT_FALSE(QFileInfo::exists(prm + QStringLiteral("made.bin")));
            EXPECT_FALSE(logged(QStringLiteral("не очищена")));
        } else {
            z7test::FileReadFails bad(mark, 0);
            ASSERT_TRUE(bad.ready());
            EXPECT_FALSE(loader.createRabDirs());
            EXPECT_TRUE(QFileInfo::exists(prm + QStringLiteral("made.bin")));
            EXPECT_TRUE(logged(QStringLiteral("Папка <%1> не очищена от файлов незаконченного заполнения.")
                                   .arg(srabPath + QStringLiteral("prm"))));
        }
        EXPECT_TRUE(QFileInfo::exists(prm + QStringLiteral("kept.bin")));
    }
}

// A built-in picture missing from a kept work folder that cannot be copied
// (the disk full) leaves the start going on and saying which; the next start
// copies it.
TEST_F(StartFolder, AMissingPictureThatCannotBeCopiedIsNamed)
{
    putConfig(QStringLiteral("config.xml"));
    {
        SysLoad first;
        ASSERT_TRUE(first.tstcreRootAll());
    }
    const QString name = QDir(QStringLiteral(":/data/icon")).entryList(QDir::Files, QDir::Name).value(0);
    ASSERT_FALSE(name.isEmpty());
    const QString icon = SysLoad::workPath(QStringLiteral("icon/") + name);
    ASSERT_TRUE(QFile::remove(icon));
    SysLoad::loadMsgList.clear();
    {
        forgetConfig();
        SysLoad loader;
        z7test::FileSizeLimit full(1);
        EXPECT_TRUE(loader.tstcreRootAll());
    }
    EXPECT_FALSE(QFileInfo::exists(icon));
    EXPECT_TRUE(logged(QStringLiteral("Ошибка копирования файла <:/data/icon/%1> -> <%2>.").arg(name, icon)))
        << SysLoad::loadMsgList.join(QLatin1Char('\n')).toStdString();
    forgetConfig();
    SysLoad again;
    ASSERT_TRUE(again.tstcreRootAll());
    EXPECT_EQ(readBytes(icon), readBytes(QStringLiteral(":/data/icon/") + name));
}
