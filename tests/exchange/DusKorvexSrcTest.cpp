// Where the Korvex link's loads come from: the exchange folder, a USB stick
// (a recording runner mounts it) and an FTP server on the loopback.
#include "KorvexEnv.h"

#include "support/FailingFs.h"

#include "MDeviceFiles.h"
#include "net/Obmen.h"
#include "net/FtpServerProc.h"
#include "support/FakeRunner.h"
#include "support/KillChild.h"
#include "support/HostileFolder.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"

#include <QFileInfo>
#include <QRandomGenerator>

using namespace z7test;

namespace {

QString watchedFlag;
bool flagAtLoad = false;

const char *const Good = "##@@&&$$$ADD\n#\n11;4600000000011;x;Хлеб;30.00;1,5;0;2;0;0;1;0;0;0;0;7;1\n";

class KorvexSrc : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        keptUsb = lastInsertUSBDev;
        lastInsertUSBDev.clear();
        setObm({{"папка загрузки", "in"}, {"файл загрузки", "spr.txt"}, {"флаг загрузки", "sprfl.txt"},
                {"файл ошибок загрузки", "sprerr.txt"}});
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
    }
    void TearDown() override
    {
        lastInsertUSBDev = keptUsb;
        KorvexEnv::TearDown();
    }
    void setObm(const QList<QPair<const char *, const char *>> &values)
    {
        for (const auto &v : values)
            ASSERT_TRUE(fk.setReprToFile(dk.obmFn, 0, QString::fromUtf8(v.first), QString::fromUtf8(v.second))) << v.first;
        const auto r = dk.resetTab(QStringLiteral("Обмен"));
        ASSERT_FALSE(r.first) << r.second.toStdString();
    }
    static QByteArray file(const char *text)
    {
        QString t = QString::fromUtf8(text);
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return cp1251Of(t);
    }
    QString in(const QString &name = QString()) const
    {
        return sobmPath + QStringLiteral("/in") + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    QString goodsRows() { return rows(st.tovFn); }
    QString keptUsb;
    QStringList labels;
};

// One load from the folder: the flag, the load-file action and the error
// file, as a table of cases.
TEST_F(KorvexSrc, FolderLoadsWithTheirFlagAndAction)
{
    const struct {
        const char *name;
        const char *load;      // the load file's text
        bool flag;
        const char *action;
        int rez;
        bool loaded;
    } cases[] = {{"flag, kept", Good, true, "-", 0, true},
                 {"no flag", Good, false, "-", 1, false},
                 {"bad file, flag", "##@@&&\nx\n", true, "-", 1, false},
                 {"deleted", Good, true, "удалять", 0, true},
                 {"marked", Good, true, "менять '#' на '@'", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setObm({{"действия с файлом загрузки", c.action}});
        ASSERT_TRUE(QDir().mkpath(in()));
        ASSERT_TRUE(fk.setFile(st.tovFn, QByteArray()));
        ASSERT_TRUE(writeBytes(in("spr.txt"), file(c.load)));
        QFile::remove(in("sprfl.txt"));
        if (c.flag) {
            ASSERT_TRUE(writeBytes(in("sprfl.txt"), ""));
        }
        labels.clear();
        dk.setFlRabota(true);
        EXPECT_EQ(dk.luGetSprav(QStringLiteral("Лок")), c.rez) << dk.getLastMsg().toStdString();
        EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:Лок.ЗС"), QStringLiteral("-Vrx:Лок.ЗС")}));
        EXPECT_EQ(goodsRows().startsWith(QStringLiteral("11;")), c.loaded) << goodsRows().toStdString();
        // the flag goes after every single load, failed or not
        EXPECT_FALSE(QFileInfo::exists(in("sprfl.txt")));
        if (!c.flag) {
            EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
        }
        const QString action = QString::fromUtf8(c.action);
        if (action == QStringLiteral("удалять"))
            EXPECT_FALSE(QFileInfo::exists(in("spr.txt")));
        else if (action.startsWith(QStringLiteral("менять")))
            EXPECT_EQ(QString::fromLatin1(readBytes(in("spr.txt"))).section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("@"));
        else
            EXPECT_EQ(readBytes(in("spr.txt")), file(c.load));
        // the folder's error file is the load's, and there is none when the
        // load wrote none
        if (c.flag) {
            EXPECT_EQ(readBytes(in("sprerr.txt")), readBytes(dk.errFilePath()));
        }
        EXPECT_FALSE(QFileInfo::exists(in("spr.txt.part")));
    }

    // a marked file loaded again is already processed and stays as it is
    const QByteArray marked = readBytes(in("spr.txt"));
    ASSERT_TRUE(writeBytes(in("sprfl.txt"), ""));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("Лок")), 0);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("уже обработан"))) << dk.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(in("spr.txt")), marked);
}

// A flag the folder does not let go makes the same file load again at the
// next pass (its quantities added once more): the load says so, single or
// one of a batch.
TEST_F(KorvexSrc, AFlagThatStaysIsTold)
{
    ASSERT_TRUE(QDir().mkpath(in()));
    const struct {
        const char *name;
        QList<QPair<const char *, const char *>> obm;
        const char *load, *flag;
    } cases[] = {
        {"single", {}, "spr.txt", "sprfl.txt"},
        {"batch",
         {{"файл загрузки", "spr*.txt"}, {"флаг загрузки", "sprfl*.txt"}, {"файл ошибок загрузки", "sprerr*.txt"},
          {"символ '*' в имени файла загрузки", "дополнительные файлы загрузки"}},
         "spr01.txt", "sprfl01.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setObm(c.obm);
        ASSERT_TRUE(fk.setFile(st.tovFn, QByteArray()));
        ASSERT_TRUE(writeBytes(in(QString::fromUtf8(c.load)), file(Good)));
        const QString flag = in(QString::fromUtf8(c.flag));
        ASSERT_TRUE(writeBytes(flag, ""));
        int rc = 0;
        {
            RemovalFails stays(flag);
            ASSERT_TRUE(stays.ready());
            dk.setFlRabota(true);
            rc = dk.luGetSprav(QStringLiteral("Лок"));
        }
        EXPECT_EQ(rc, 1);
        EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("Загрузка: не удалён флаг <%1>, файл будет загружен повторно.").arg(flag)))
            << dk.getMsgText().toStdString();
        EXPECT_TRUE(goodsRows().startsWith(QStringLiteral("11;"))) << "the load itself is done";
        EXPECT_TRUE(QFileInfo::exists(flag));
        ASSERT_TRUE(QFile::remove(flag));
        ASSERT_TRUE(QFile::remove(in(QString::fromUtf8(c.load))));
    }
}

TEST_F(KorvexSrc, BatchLoadsOnlyCompleteSets)
{
    setObm({{"файл загрузки", "spr*.txt"}, {"флаг загрузки", "sprfl*.txt"}, {"файл ошибок загрузки", "sprerr*.txt"},
            {"символ '*' в имени файла загрузки", "дополнительные файлы загрузки"}});
    ASSERT_TRUE(QDir().mkpath(in()));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("Лок")), 0);
    EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Загрузка: нет файлов"))) << dk.getLastMsg().toStdString();

    ASSERT_TRUE(writeBytes(in("spr01.txt"), file(Good)));
    ASSERT_TRUE(writeBytes(in("sprfl01.txt"), ""));
    ASSERT_TRUE(writeBytes(in("spr02.txt"), file("##@@&&\n#\n12;4600000000012;x;Молоко;60.00;1;0;2;0;0;1;0;0;0;0;7;1\n")));
    ASSERT_TRUE(writeBytes(in("sprfl03.txt"), ""));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(goodsRows().section(QLatin1Char(';'), 0, 0), QStringLiteral("11"));
    EXPECT_FALSE(QFileInfo::exists(in("sprfl01.txt")));
    EXPECT_TRUE(QFileInfo::exists(in("spr02.txt")));
    EXPECT_TRUE(QFileInfo::exists(in("sprfl03.txt")));
}

// A batch from the folder writes each entry's error file beside it: the
// failed entry's with the loader's errors; a good entry's old file does not
// stay.
TEST_F(KorvexSrc, BatchWritesEachEntrysErrorFile)
{
    setObm({{"файл загрузки", "spr*.txt"}, {"флаг загрузки", "sprfl*.txt"}, {"файл ошибок загрузки", "sprerr*.txt"},
            {"символ '*' в имени файла загрузки", "дополнительные файлы загрузки"}});
    ASSERT_TRUE(QDir().mkpath(in()));
    ASSERT_TRUE(writeBytes(in("spr01.txt"), file(Good)));
    ASSERT_TRUE(writeBytes(in("sprfl01.txt"), ""));
    ASSERT_TRUE(writeBytes(in("sprerr01.txt"), "old errors"));
    ASSERT_TRUE(writeBytes(in("spr02.txt"), file("##@@&&$$$ADD\n#\n12;4600000000012;x;Молоко;цена;1;0;2;0;0;1;0;0;0;0;7;1\n")));
    ASSERT_TRUE(writeBytes(in("sprfl02.txt"), ""));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("Лок")), 1) << dk.getLastMsg().toStdString();
    // the good entry's file is its own (with the message of no errors), not the old one
    const QString good = fromCp1251(readBytes(in("sprerr01.txt")));
    EXPECT_FALSE(good.contains(QStringLiteral("old errors"))) << good.toStdString();
    EXPECT_FALSE(good.contains(QStringLiteral("Молоко"))) << good.toStdString();
    ASSERT_TRUE(QFileInfo::exists(in("sprerr02.txt")));
    EXPECT_EQ(readBytes(in("sprerr02.txt")), readBytes(dk.errFilePath()));
    EXPECT_TRUE(fromCp1251(readBytes(in("sprerr02.txt"))).contains(QStringLiteral("Молоко")))
        << fromCp1251(readBytes(in("sprerr02.txt"))).toStdString();
    EXPECT_FALSE(QFileInfo::exists(in("sprfl01.txt")));
    EXPECT_FALSE(QFileInfo::exists(in("sprfl02.txt")));
}

// The stick: no device known, then one mounted and unmounted by the
// recording runner over a stand-in folder.
TEST_F(KorvexSrc, UsbStickIsMountedAndUnmounted)
{
    QTemporaryDir machine, stick;
    const QString keptRoot = MDeviceFiles::root();
    MDeviceFiles::setRoot(machine.path());
    ASSERT_TRUE(QDir().mkpath(machine.path() + QStringLiteral("/dev")));
    ASSERT_TRUE(QDir().mkpath(machine.path() + QStringLiteral("/proc")));
    ASSERT_TRUE(writeBytes(machine.path() + QStringLiteral("/dev/sdb1"), ""));
    FakeRunner runner;
    dk.usbDir = stick.path();

    dk.setFlRabota(true);
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("USB")), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Загрузка справочников, USB \r\nTellor Korvex. Нет USBа ()."));
    EXPECT_TRUE(runner.calls.isEmpty());

    lastInsertUSBDev = QStringLiteral("sdb1");
    ASSERT_TRUE(writeBytes(machine.path() + QStringLiteral("/proc/mounts"),
                           QStringLiteral("/dev/sdb1 %1 vfat rw 0 0\n").arg(stick.path()).toUtf8()));
    ASSERT_TRUE(QDir().mkpath(stick.path() + QStringLiteral("/in")));
    ASSERT_TRUE(writeBytes(stick.path() + QStringLiteral("/in/spr.txt"), file(Good)));
    ASSERT_TRUE(writeBytes(stick.path() + QStringLiteral("/in/sprfl.txt"), ""));
    labels.clear();
    dk.setFlRabota(true);
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("USB")), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(goodsRows().section(QLatin1Char(';'), 0, 0), QStringLiteral("11"));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:USB.ЗС"), QStringLiteral("-Vrx:USB.ЗС")}));
    QStringList seen;
    for (const auto &c : runner.calls)
        seen << (c.program + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).trimmed();
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.first(), QStringLiteral("mount -t vfat -o nosuid,nodev,noexec /dev/sdb1 ") + stick.path());
    EXPECT_EQ(seen.at(seen.size() - 3), QStringLiteral("sync"));
    EXPECT_EQ(seen.last(), QStringLiteral("umount ") + stick.path());
    MDeviceFiles::setRoot(keptRoot);
}

// The load folder and the stick made hostile: the load file, its flag and
// error file and the folder planted with links, pipes and hard links reach
// nothing outside and never hold the load.
TEST_F(KorvexSrc, HostileFolderAndStick)
{
    setObm({{"действия с файлом загрузки", "менять '#' на '@'"}});
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir machine, stick, outside;
    const QString keptRoot = MDeviceFiles::root();
    MDeviceFiles::setRoot(machine.path());
    ASSERT_TRUE(QDir().mkpath(machine.path() + QStringLiteral("/dev")));
    ASSERT_TRUE(QDir().mkpath(machine.path() + QStringLiteral("/proc")));
    ASSERT_TRUE(writeBytes(machine.path() + QStringLiteral("/dev/sdb1"), ""));
    ASSERT_TRUE(writeBytes(machine.path() + QStringLiteral("/proc/mounts"),
                           QStringLiteral("/dev/sdb1 %1 vfat rw 0 0\n").arg(stick.path()).toUtf8()));
    FakeRunner runner;
    dk.usbDir = stick.path();
    z7test::HostileFolder h({sobmPath, stick.path()}, outside.path());
    const auto lay = [&](const QString &top) {
        QDir().mkpath(top + QStringLiteral("/in"));
        writeBytes(top + QStringLiteral("/in/spr.txt"), file(Good));
        writeBytes(top + QStringLiteral("/in/sprfl.txt"), "");
        writeBytes(top + QStringLiteral("/in/sprerr.txt"), "old");
    };
    const auto load = [&](const char *src) {
        static_cast<void>(fk.setFile(st.tovFn, QByteArray())); // judged by the rows below
        dk.setFlRabota(true);
        return dk.luGetSprav(QString::fromUtf8(src)) == 0 && goodsRows().startsWith(QStringLiteral("11;"));
    };
    // a load file past the bound of a load is refused by name
    const auto op = [&](const QString &name, const QString &top, const char *src) {
        z7test::HostileFolder::Op o{name, [&, top] { lay(top); }, [&, src] { return load(src); }};
        o.bound = ForeignLimit::kLoad;
        o.reads = QStringList{QStringLiteral("in/spr.txt")};
        o.told = [&] { return dk.getLastMsg(); };
        return o;
    };
    h.check(op(QStringLiteral("загрузка Korvex из папки обмена"), sobmPath, "Лок"));
    lastInsertUSBDev = QStringLiteral("sdb1");
    h.check(op(QStringLiteral("загрузка Korvex с флеш-диска"), stick.path(), "USB"));
    MDeviceFiles::setRoot(keptRoot);
    ForeignGround::setExchangeFolder(QString());
    ForeignGround::setStickFolders(QStringList());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("1:in/spr.txt"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// Loads from the FTP server: the flag taken before the load, the actions
// on the server's file, the error file sent back, one named file fetched.
class KorvexFtp : public KorvexSrc
{
protected:
    void SetUp() override
    {
        KorvexSrc::SetUp();
        if (HasFatalFailure())
            return;
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(":/data/tab/kobmen.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        sa.setKeshFileAttr();
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("in")));
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"))) << server.error.toStdString();
        savedObmen = obmen;
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        transport.resetTab(QStringLiteral("Параметры FTP"));
        transport.slFtpAbort(QStringLiteral("test"));
    }
    void TearDown() override
    {
        obmen = savedObmen;
        KorvexSrc::TearDown();
    }
    QString srv(const QString &name) const { return root.path() + QStringLiteral("/in/") + name; }
    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    Obmen *savedObmen = nullptr;
};

TEST_F(KorvexFtp, SingleLoadsAndTheirServerFiles)
{
    // no flag on the server
    ASSERT_TRUE(writeBytes(srv("spr.txt"), file(Good)));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.ftpGetSprav(), 1);
    EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Загрузка: нет флага sprfl.txt."))) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(goodsRows().isEmpty());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:FTP.ЗС"), QStringLiteral("-Vrx:FTP.ЗС")}));

    // with the flag: it is gone from the server before the load ran
    ASSERT_TRUE(writeBytes(srv("sprfl.txt"), ""));
    // the loader reads its clock first: the flag is looked for then
    watchedFlag = srv("sprfl.txt");
    flagAtLoad = true;
    DusKorvex::loadClock = [] {
        flagAtLoad = QFileInfo::exists(watchedFlag);
        return QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    };
    dk.setFlRabota(true);
    EXPECT_EQ(dk.ftpGetSprav(), 0) << dk.getLastMsg().toStdString();
    EXPECT_FALSE(flagAtLoad);
    EXPECT_EQ(goodsRows().section(QLatin1Char(';'), 0, 0), QStringLiteral("11"));
    EXPECT_EQ(readBytes(srv("spr.txt")), file(Good));
    // the error file reaches the server whole
    EXPECT_EQ(readBytes(srv("sprerr.txt")), readBytes(dk.errFilePath()));
    EXPECT_FALSE(QFileInfo::exists(srv("sprerr.txt.part")));

    // "менять": the server's file becomes the marked copy
    setObm({{"действия с файлом загрузки", "менять '#' на '@'"}});
    ASSERT_TRUE(writeBytes(srv("sprfl.txt"), ""));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.ftpGetSprav(), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(srv("spr.txt")).startsWith(file("##@@&&$$$ADD\n@\n"))) << readBytes(srv("spr.txt")).constData();

    // "удалять": the server's file goes
    setObm({{"действия с файлом загрузки", "удалять"}});
    ASSERT_TRUE(writeBytes(srv("spr.txt"), file(Good)));
    ASSERT_TRUE(writeBytes(srv("sprfl.txt"), ""));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.ftpGetSprav(), 0) << dk.getLastMsg().toStdString();
    EXPECT_FALSE(QFileInfo::exists(srv("spr.txt")));
}

TEST_F(KorvexFtp, BatchAndOneNamedFile)
{
    setObm({{"файл загрузки", "spr*.txt"}, {"флаг загрузки", "spr*.flg.txt"}, {"файл ошибок загрузки", "err*.txt"},
            {"символ '*' в имени файла загрузки", "дополнительные файлы загрузки"}});
    ASSERT_TRUE(writeBytes(srv("spr01.txt"), file(Good)));
    ASSERT_TRUE(writeBytes(srv("spr01.flg.txt"), ""));
    ASSERT_TRUE(writeBytes(srv("spr02.txt"), file("##@@&&$$$ADD\n#\n12;4600000000012;x;Молоко;60.00;1;0;2;0;0;1;0;0;0;0;7;1\n")));
    ASSERT_TRUE(writeBytes(srv("spr02.flg.txt"), ""));
    dk.setFlRabota(true);
    EXPECT_EQ(dk.ftpGetSprav(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(rowList(st.tovFn).size(), 2) << goodsRows().toStdString();
    EXPECT_FALSE(QFileInfo::exists(srv("spr01.flg.txt")));
    EXPECT_FALSE(QFileInfo::exists(srv("spr02.flg.txt")));

    // one named file: a missing one tells code 7, with a message only when asked
    const QString local = tmp.path() + QStringLiteral("/x.txt");
    int err = 0;
    dk.lastMsgClear();
    EXPECT_TRUE(dk.zagrFn(QStringLiteral("x"), local, false, false, &err));
    EXPECT_EQ(err, 7);
    EXPECT_TRUE(dk.getLastMsg().isEmpty()) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(dk.zagrFn(QStringLiteral("x"), local, false, true, &err));
    EXPECT_TRUE(dk.getLastMsg().startsWith(QStringLiteral("Обмен. Ошибки"))) << dk.getLastMsg().toStdString();
    ASSERT_TRUE(writeBytes(srv("x"), "abc"));
    EXPECT_FALSE(dk.zagrFn(QStringLiteral("x"), local, true, false, &err));
    EXPECT_EQ(readBytes(local), QByteArray("abc"));
    EXPECT_FALSE(QFileInfo::exists(srv("x")));
}

// A load of many goods: its marked copy takes a while to write.
QByteArray bigLoad()
{
    QByteArray b = "##@@&&$$$ADD\r\n#\r\n";
    for (int k = 11; k < 3011; ++k)
        b += QByteArray::number(k) + ";46000000" + QByteArray::number(10000 + k) + ";x;Bread;30.00;1,5;0;2;0;0;1;0;0;0;0;7;1\r\n";
    return b;
}

// The child of the kill test below: loads the same file again and again
// with "менять", the file put back whole before each run.
TEST_F(KorvexSrc, MarkChildLoop)
{
    const QString shared = qEnvironmentVariable("Z7_KORVEX_MARK_CUT_DIR");
    if (shared.isEmpty())
        GTEST_SKIP() << "run by KorvexSrc.MarkedLoadFileStaysWholeWhenKilled";
    sobmPath = shared;
    setObm({{"действия с файлом загрузки", "менять '#' на '@'"}});
    ASSERT_TRUE(QDir().mkpath(in()));
    ASSERT_TRUE(writeBytes(shared + QStringLiteral("/progress"), "S\n"));
    for (int k = 0; k < 100000; ++k) {
        ASSERT_TRUE(writeBytes(in("spr.txt.new"), bigLoad()));
        ASSERT_TRUE(QFile::remove(in("spr.txt")) || !QFileInfo::exists(in("spr.txt")));
        ASSERT_TRUE(QFile::rename(in("spr.txt.new"), in("spr.txt")));
        ASSERT_TRUE(writeBytes(in("sprfl.txt"), ""));
        dk.setFlRabota(true);
        static_cast<void>(dk.luGetSprav(QStringLiteral("Лок"))); // cut at any moment: the parent judges what is left
    }
}

// A kill at any moment of the "менять" action leaves the load file as it
// was or as its marked copy, never cut and never gone (while the child
// itself puts the file back, it may briefly be missing or under ".new").
TEST_F(KorvexSrc, MarkedLoadFileStaysWholeWhenKilled)
{
    const int trials = killTrials("Z7_KORVEX_MARK_TRIALS", 4);
    QRandomGenerator rng(20261219);
    QByteArray marked = bigLoad();
    marked.replace("\r\n#\r\n", "\r\n@\r\n");
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        QTemporaryDir shared;
        ASSERT_TRUE(killChildLater(QStringLiteral("KorvexSrc.MarkChildLoop"), "Z7_KORVEX_MARK_CUT_DIR", shared.path(),
                                   shared.filePath(QStringLiteral("progress")), rng.bounded(1000, 200000)));
        const QString f = shared.filePath(QStringLiteral("in/spr.txt"));
        if (!QFileInfo::exists(f))
            continue;
        const QByteArray text = readBytes(f);
        EXPECT_TRUE(text == bigLoad() || text == marked) << text.size();
    }
}

} // namespace
