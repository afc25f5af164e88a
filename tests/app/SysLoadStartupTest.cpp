/*
 * Pins down the texts and files that SysLoad produces at start-up: version strings, default
 * configuration, the summary of results, log lines, removal of old logs and receipt type names.
 * Most of it is static and works on globals, with configuration and the load-error file placed
 * under *sappPath and the logs under srabPath. The tests therefore point these paths to temporary
 * folders, call SysLoad, read the files back and compare them, often byte for byte. Static text
 * such as lastErr builds up from call to call, so it is cleared first and the order of calls
 * matters.
 */
#include <gtest/gtest.h>

#include "AppTestUtil.h"

#include "app/ChekTypeList.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/MLogSystem.h"
#include "tables/XmlTabDsr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns raw bytes, so that line ends and encoding are compared too.
QByteArray fixture(const QString &name)
{
    return readBytes(dataFile(QStringLiteral("startup_config"), name));
}

// A program folder in a temporary folder; sappPath points to it while it lives.
class ProgramFolder
{
public:
    // Saves the old path, makes the folder and points *sappPath to it. The optional sub names a
    // folder inside the temporary one, for paths with unusual characters.
    explicit ProgramFolder(const QString &sub = QString())
        : saved(*sappPath)
    {
        path = tmp.path() + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        // File names are appended to *sappPath directly, so it must end in a slash. Without sub
        // the slash is already there and is not doubled.
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        *sappPath = path;
    }
    // The path is restored in the body, before the members are destroyed and the temporary folder
    // is deleted with them.
    ~ProgramFolder() { *sappPath = saved; }
    QString path;

private:
    QTemporaryDir tmp;
    QString saved;
};

} // namespace

TEST(SysLoadStartupTest, VersionTexts)
{
    const struct {
        const char *version;
        const char *suffix;
        const char *up;
        const char *plus;
    } cases[] = {{"0.2.88.1884", "", "1884.88", "0.2.88.1884"},
                 {"0.2.88", "", "0.2.88", "0.2.88"},
                 {"0.2.88.1884", "A22", "1884A22.88", "0.2.88.1884A22"},
                 {"1.2.3.4.5", "", "1.2.3.4.5", "1.2.3.4.5"}};
    for (const auto &c : cases) {
        SysLoad::setVersionTexts(QString::fromLatin1(c.version), QString::fromLatin1(c.suffix));
        EXPECT_EQ(kas_versionplus, QString::fromLatin1(c.plus));
        EXPECT_EQ(kas_verplusup, QString::fromLatin1(c.up)) << c.version;
    }
    // The last case left 1.2.3.4.5 in the globals, so the version is set again before the texts
    // built from it are checked.
    SysLoad::setVersionTexts(QStringLiteral("0.2.88.1884"), QString());
    EXPECT_EQ(kas_date, PROJECT_COMPILE_DATE);
    EXPECT_EQ(kas_time, PROJECT_COMPILE_TIME);
    EXPECT_EQ(ver_txt, QStringLiteral("0.2.88.1884 ") + PROJECT_COMPILE_DATE);
    EXPECT_EQ(curver,
              QStringLiteral("Версия 0.2.88.1884 от %1 %2.").arg(PROJECT_COMPILE_DATE, PROJECT_COMPILE_TIME));
    // the loader derives them from the build constants
    SysLoad loader;
    // Constructing a SysLoad is enough to overwrite the texts set above, so a test that wants its
    // own version has to set it after making the loader.
    EXPECT_EQ(kas_versionplus, PROJECT_COMPILE_VERSION);
}

TEST(SysLoadStartupTest, DefaultConfigurationFiles)
{
    ProgramFolder folder;
    SysLoad::setDfltConfig();
    QByteArray expected = fixture(QStringLiteral("config.xml"));
    // The folder differs on each run, so the expected file carries a placeholder. The path put in
    // its place ends in a slash.
    expected.replace("@DIR@", folder.path.toUtf8());
    EXPECT_EQ(readBytes(folder.path + QStringLiteral("config.xml")), expected);
    SysLoad::setDfltStateWin();
    EXPECT_EQ(readBytes(folder.path + QStringLiteral("stateline.xml")), fixture(QStringLiteral("stateline.xml")));

    // setNewVerConfig rewrites the folder lines and keeps the others
    QFile f(folder.path + QStringLiteral("config.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Both folder rows hold old paths, while the screen size between them is a setting that the
    // rewrite must leave alone.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
            "<rabpap n=\"конфигурация/рабочая папка\" papka=\"/old/data\"/>\n"
            "<rabpap n=\"конфигурация/размер экрана\" v=\"1024,768\"/>\n"
            "<rabpap n=\"конфигурация/папка обмена\" papka=\"/old/obmen\"/>\n</docs>\n");
    // Closed so that the text is on disk before the loader opens the same file by name.
    f.close();
    SysLoad loader;
    loader.setNewVerConfig();
    const QByteArray text = readBytes(folder.path + QStringLiteral("config.xml"));
    EXPECT_TRUE(text.contains("<rabpap n=\"конфигурация/размер экрана\" v=\"1024,768\"/>\n"));
    EXPECT_TRUE(text.contains(("papka=\"" + folder.path + "data\"/>\n").toUtf8()));
    EXPECT_TRUE(text.contains(("papka=\"" + folder.path + "obmen\"/>\n").toUtf8()));
    EXPECT_FALSE(text.contains("/old/"));

    // without the exchange-folder line the whole file becomes the default
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the file, so this one row is all it holds. With the exchange
    // folder missing, rows are not patched one by one: the result equals the default built
    // earlier.
    f.write("<docs>\n<rabpap n=\"конфигурация/рабочая папка\" papka=\"/old/data\"/>\n</docs>\n");
    f.close();
    loader.setNewVerConfig();
    EXPECT_EQ(readBytes(folder.path + QStringLiteral("config.xml")), expected);
}

// The folder name holds &, <, > and a double quote, which have to be escaped in the XML attribute.
// Reading the file back with an XML parser undoes the escaping, so the path must come out exactly
// as it went in.
TEST(SysLoadStartupTest, ConfigurationOfAFolderWithMarkupCharacters)
{
    ProgramFolder folder(QStringLiteral("R&D <\"kassa\">"));
    SysLoad::setDfltConfig();
    QFile f(folder.path + QStringLiteral("config.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(doc.setContent(&f, &error)) << error.toStdString();
    const QDomNodeList rows = doc.documentElement().elementsByTagName(QStringLiteral("rabpap"));
    // Two rows are required before they are indexed: the work folder first, then the exchange
    // folder.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toElement().attribute(QStringLiteral("papka")), folder.path + QStringLiteral("data"));
    EXPECT_EQ(rows.at(1).toElement().attribute(QStringLiteral("n")), QStringLiteral("конфигурация/папка обмена"));
    EXPECT_EQ(rows.at(1).toElement().attribute(QStringLiteral("papka")), folder.path + QStringLiteral("obmen"));
}

TEST(SysLoadStartupTest, StartUpResultsText)
{
    SysLoad::lastErr.clear();
    // On an empty text the heading is added without a line break before it.
    SysLoad::lastErrMsg(0, QStringLiteral("ЕГАИС."));
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("ЕГАИС."));
    // The 1 puts the text on a new line. Each of its lines is indented by three blanks, so the
    // inner line that already had two ends up with five.
    SysLoad::lastErrSubMsg(1, QStringLiteral("Ошибка инициализации драйвера.\r\n  нет связи"));
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("ЕГАИС.\r\n   Ошибка инициализации драйвера.\r\n     нет связи"));
    // Finds the heading and inserts the new line directly below it, ahead of the older one. The
    // whole text now ends with a line break.
    SysLoad::lastErrAddSubMsg(QStringLiteral("ЕГАИС."), 1, QStringLiteral("УТМ недоступен."));
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("ЕГАИС.\r\n   УТМ недоступен.\r\n   Ошибка инициализации драйвера.\r\n"
                                               "     нет связи\r\n"));
    // With text already present a blank line separates the new heading from the previous section.
    SysLoad::lastErrMsg(0, QStringLiteral("Весы."));
    EXPECT_TRUE(SysLoad::lastErr.endsWith(QStringLiteral("нет связи\r\n\r\nВесы.")));
    // Unlike the sub-message, this text continues the heading's own line after one blank and then
    // closes the line.
    SysLoad::lastErrAddMsg(QStringLiteral("Весы."), 1, QStringLiteral("Ошибка."));
    EXPECT_TRUE(SysLoad::lastErr.endsWith(QStringLiteral("нет связи\r\n\r\nВесы. Ошибка.\r\n")));
    SysLoad::lastErr.clear();
    // With 0 and an empty text only the indent of three blanks remains, with no line break.
    SysLoad::lastErrSubMsg(0, QString());
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("   "));
    SysLoad::lastErr.clear();
}

TEST(SysLoadStartupTest, LogLinesTablesAndLoadErrorFile)
{
    QTemporaryDir tmp;
    ProgramFolder folder;
    const QString savedRab = srabPath;
    srabPath = tmp.path();
    // The log's place is derived from srabPath, so that is set first.
    ASSERT_TRUE(SysLoad::setLog());
    const QString name = SysLoad::logFileName();
    EXPECT_EQ(name, tmp.path() + QStringLiteral("/log/") + QFileInfo(name).fileName());
    // Has to be open before the errors below are logged; lines logged while it is closed are
    // missing from it.
    ASSERT_TRUE(SysLoad::openLoadErrFile());
    SysLoad::flLoadMsg = true;
    SysLoad::loadMsgList.clear();

    // The outer blanks are cut and CR and LF each become a blank. Together with the two blanks
    // before the break that makes four between the words, and the entry stays on one line of the
    // log.
    SysLoad::logText(QStringLiteral("  обычная  \r\nстрока  "));
    // Keeps the outer blanks but still replaces the line break. lastLogText holds the text as it
    // was passed, break included.
    SysLoad::logTextNotTrim(QStringLiteral("   отступ\r\nвторая   "));
    EXPECT_EQ(SysLoad::lastLogText, QStringLiteral("   отступ\r\nвторая   "));
    SysLoad::ldwErrT(QStringLiteral("ошибка 1"));
    SysLoad::logErrTP(QStringLiteral("ФР:"), QStringLiteral("нет связи"));
    XmlTabDsr tab(QStringLiteral("Т/Опции"));
    tab.file = QStringLiteral("/data/tab/t.xml");
    SysLoad::logTabRowNoParm(&tab, QStringLiteral("ряд1"), QStringLiteral("цена"));
    SysLoad::logTabRowParmNI(&tab, QStringLiteral("ряд2"), QStringLiteral("кол"));
    SysLoad::logErrTabStruct(&tab);
    SysLoad::logErrTab(&tab);
    SysLoad loader;
    // The length is given explicitly because the bytes are data, not text. They are logged as
    // lower-case hex without separators: 01ab7f.
    loader.slDataRcv(QByteArray("\x01\xab\x7f", 3));
    loader.slDataSnd(QByteArray("A"));

    // key lines only with the key log on
    TermProc tp;
    // logKlav takes its switch from the global services object. The key log starts off, so the
    // first key line is dropped and the second one is written.
    termProc = &tp;
    SysLoad::logKlav(QStringLiteral("клавиша 1"));
    tp.flKeyProt = true;
    SysLoad::logKlav(QStringLiteral("клавиша 2"));
    // tp is a local object, so the global must not keep pointing to it after the test.
    termProc = nullptr;
    SysLoad::flLoadMsg = false;
    SysLoad::closeLoadErrFile();

    const QString text = QString::fromUtf8(readBytes(name));
    // Begins with a blank of its own, which is why messages that already end in a blank show two
    // before the word.
    const QString ref = QStringLiteral(" таблица {Т/Опции} файл {/data/tab/t.xml}");
    const QStringList expected{
        QStringLiteral("] обычная    строка\n"),
        QStringLiteral("]    отступ  вторая   \n"),
        QStringLiteral("] ошибка 1\n"),
        QStringLiteral("] ФР: нет связи\n"),
        QStringLiteral("] Нет параметра <цена> ряда ряд1 ") + ref + QLatin1Char('\n'),
        QStringLiteral("] Параметр <кол> ряда ряд2 ") + ref + QStringLiteral(" не число\n"),
        QStringLiteral("] неправильная структура: ") + ref + QLatin1Char('\n'),
        QStringLiteral("]") + ref + QLatin1Char('\n'),
        QStringLiteral("] SysLoad: DataRcv 01ab7f\n"),
        QStringLiteral("] SysLoad: DataSnd 41\n"),
        QStringLiteral("] клавиша 2\n"),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("клавиша 1")));
    // The list keeps what each call gave it: logTextNotTrim has its line break already replaced,
    // while logText is stored just as it was passed, blanks and break included.
    EXPECT_EQ(SysLoad::loadMsgList.value(1), QStringLiteral("   отступ  вторая   "));
    EXPECT_EQ(SysLoad::loadMsgList.value(0), QStringLiteral("  обычная  \r\nстрока  "));

    // the load-error file holds the error lines, each with CR LF
    const QByteArray errors = readBytes(folder.path + QStringLiteral("err/loaderr.txt"));
    // Errors stand in the order they were logged and without the prefix that log lines carry
    // before the bracket.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("ошибка 1\r\nФР: нет связи\r\nНет параметра <цена>").toUtf8()));
    EXPECT_FALSE(errors.contains("обычная"));
    // opening it again empties it; once closed, errors no longer reach it
    ASSERT_TRUE(SysLoad::openLoadErrFile());
    SysLoad::closeLoadErrFile();
    SysLoad::logErrT(QStringLiteral("поздно"));
    EXPECT_TRUE(readBytes(folder.path + QStringLiteral("err/loaderr.txt")).isEmpty());

    // a copied file between its two marker lines
    const QString copied = tmp.filePath(QStringLiteral("spr.txt"));
    QFile f(copied);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("данные\n");
    f.close();
    SysLoad::copyToLog(copied);
    const QString dashes(46, QLatin1Char('-'));
    const QString after = QString::fromUtf8(readBytes(name));
    const int begin = after.indexOf(QStringLiteral("SysLoad: Копия файла %1 %2\n").arg(copied, dashes));
    const int data = after.indexOf(QStringLiteral("\nданные\n"));
    const int end = after.indexOf(QStringLiteral("SysLoad: Конец файла %1 %2\n").arg(copied, dashes));
    // indexOf gives -1 for a missing text, so the chain of comparisons requires all three parts as
    // well as their order.
    EXPECT_TRUE(begin >= 0 && data > begin && end > data) << begin << " " << data << " " << end;

    // The flag is static and would outlive the temporary folder that holds this log.
    SysLoad::flLogOk = false;
    srabPath = savedRab;
}

TEST(SysLoadStartupTest, ClearingOldLogFiles)
{
    QTemporaryDir tmp;
    const QString savedRab = srabPath;
    srabPath = tmp.path();
    const QString folder = SysLoad::logFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Taken once, so that all file ages are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // name, age in hours
    const QList<QPair<QString, int>> files{{QStringLiteral("a.log"), 1},
                                           {QStringLiteral("b_2024-01-01.log"), 3 * 24 - 1},
                                           {QStringLiteral("c_2024-01-02.log"), 3 * 24},
                                           {QStringLiteral("d_2024-01-03.log"), 4 * 24},
                                           {QStringLiteral("e.tar.gz"), 30 * 24}};
    auto make = [&]() {
        for (const auto &f : files) {
            QFile file(folder + f.first);
            file.open(QIODevice::WriteOnly);
            file.write("x");
            // The byte is pushed to disk before the time is set; if it were written on closing,
            // the file would get the current time again.
            file.flush();
            file.setFileTime(now.addSecs(-3600LL * f.second), QFileDevice::FileModificationTime);
            file.close();
        }
    };
    // Sorted by name, so the lists below can be compared in a fixed order.
    auto left = [&]() { return QDir(folder).entryList(QDir::Files, QDir::Name); };

    // Zero days gives the same result as three. The file of 72 hours is still kept, while those of
    // 96 hours and 30 days go, the archive included, although it is not a .log file.
    for (int days : {0, 3}) {
        make();
        SysLoad::clearLogDays(days);
        EXPECT_EQ(left(), (QStringList{QStringLiteral("a.log"), QStringLiteral("b_2024-01-01.log"),
                                       QStringLiteral("c_2024-01-02.log")}))
            << days;
    }
    make();
    // Only the archive of 30 days is older than ten, so four of the five files remain.
    SysLoad::clearLogDays(10);
    EXPECT_EQ(left().size(), 4);

    make();
    // Here the limit is a number of files: the two most recently changed stay, whatever their age.
    // Zero keeps none.
    SysLoad::clearLogFiles(2);
    EXPECT_EQ(left(), (QStringList{QStringLiteral("a.log"), QStringLiteral("b_2024-01-01.log")}));
    SysLoad::clearLogFiles(0);
    EXPECT_TRUE(left().isEmpty());

    make();
    // This is the log named after the running program, the only file that clearAllLog leaves in
    // place.
    QFile current(folder + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                  + QStringLiteral(".log"));
    ASSERT_TRUE(current.open(QIODevice::WriteOnly));
    current.close();
    SysLoad::clearAllLog();
    EXPECT_EQ(left(), QStringList{QFileInfo(current).fileName()});
    srabPath = savedRab;
}

TEST(SysLoadStartupTest, ReceiptTypes)
{
    SysLoad loader;
    loader.creChekTypeList();
    ASSERT_TRUE(peichektype && peishortchektype);
    // The position in the list is the type's number, and the short names below follow the same
    // order: index 2 is ПРИХОД here and ПРХ there. A new type has to go into both lists at the
    // same place.
    EXPECT_EQ(*peichektype,
              (QStringList{QStringLiteral("ЗАКРЫТ"), QStringLiteral("ОТКРЫТ"), QStringLiteral("ПРИХОД"),
                           QStringLiteral("ВОЗВ.ПРИХОДА"), QStringLiteral("РАСХОД"), QStringLiteral("ВОЗВ.РАСХОДА"),
                           QStringLiteral("НЕФИСКАЛЬНЫЙ"), QStringLiteral("ВНЕСЕНИЕ"), QStringLiteral("ВЫПЛАТА"),
                           QStringLiteral("ДЕКЛАРАЦИЯ")}));
    EXPECT_EQ(*peishortchektype,
              (QStringList{QStringLiteral("ЗАКР"), QStringLiteral("ОТКР"), QStringLiteral("ПРХ"),
                           QStringLiteral("ВПРХ"), QStringLiteral("РСХ"), QStringLiteral("ВРСХ"),
                           QStringLiteral("НФК"), QStringLiteral("ВНС"), QStringLiteral("ВЫП"),
                           QStringLiteral("ДКЦ")}));
}
