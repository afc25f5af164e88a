// The Ostrivan Tellor link's shift journal unloads: one shift to its
// operation file, the back office's commands, the local and USB runs and
// the markers, and the FTP run against a loopback server.
#include "ZelmarUnldTestUtil.h"

#include "net/FtpServerProc.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTimer>

#include "common/ForeignGround.h"
#include "support/FailingFs.h"
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace z7test;

namespace {

// Every file under the folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        m.insert(f.mid(root.size()), readBytes(f));
    }
    return m;
}

} // namespace

TEST_F(ZelmarUnld, OneShiftToItsOperationFile)
{
    // a receipt and a record kind without an operation line
    shift(5, receipt(1, 6250, 1) + receipt(2, 3000, 7));
    EXPECT_EQ(link.putSmenJrnLoc(ParaZI(5, 0), out("01000005.opr"), nullptr), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(out("01000005.opr")), readBytes(zelmarOprCase(QStringLiteral("01000005.opr"))));
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("01000005.opr")});

    // 250 records with a working flag: progress before the first record,
    // then after records 100 and 200 with events let through
    shift(6, records(250));
    ZelmarProgress rec;
    link.setRptExecWin(nullptr);
    QStringList seenByEvents;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { seenByEvents << rec.states.join(QLatin1Char('|')); });
    tick.start(0);
    bool run = true;
    EXPECT_EQ(link.putSmenJrnLoc(ParaZI(6, 0), out("01000006.opr"), &run), 0);
    tick.stop();
    EXPECT_EQ(rec.states, (QStringList{QStringLiteral(" 0"), QStringLiteral(" 100"), QStringLiteral(" 200")}));
    seenByEvents.removeDuplicates();
    EXPECT_EQ(seenByEvents, (QStringList{QStringLiteral(" 0| 100"), QStringLiteral(" 0| 100| 200")}));
    EXPECT_EQ(readBytes(out("01000006.opr")).count("\r\n"), 250 - 250 / 6);

    // a cancel at record 100 of a menu run (40% of the run): stopped,
    // nothing under the operation file's name, no marker
    rec.states.clear();
    rec.onState = [&](const QString &s) {
        if (s == QLatin1String(" 40%"))
            link.slOtmena();
    };
    QFile::remove(out("01000006.opr"));
    link.zil = {ParaZI(6, 0)};
    link.flRabota = true;
    link.clearLastMsg();
    EXPECT_EQ(link.setLuUnloadJrn(QStringLiteral("Лок")), 5);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Прервано оператором"));
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("01000005.opr")});
    EXPECT_FALSE(has(dat("01000006.jro")));

    // the journal grows by a part of a record while it is read: the short
    // record is an error, and no file under the name
    rec.onState = [&](const QString &s) {
        if (s == QLatin1String(" 40%")) {
            QFile f(dat("01000006.jrn"));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray(13, 'x'));
        }
    };
    run = true;
    link.clearLastMsg();
    EXPECT_EQ(link.putSmenJrnLoc(ParaZI(6, 0), out("01000006.opr"), &run), 1);
    EXPECT_EQ(link.getLastMsg(),
              QStringLiteral("Ostrivan Tellor. Выгрузка журнала смены, строка <250>, ошибка <2>."));
    EXPECT_FALSE(has(out("01000006.opr")));
    // such a shift is not marked: its operation file never went
    shift(6, records(250));
    rec.onState = [&](const QString &s) {
        if (s == QLatin1String(" 40%")) {
            QFile f(dat("01000006.jrn"));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray(13, 'x'));
        }
    };
    link.zil = {ParaZI(6, 0)};
    link.flRabota = true;
    EXPECT_FALSE(link.creOprFiles(out())) << "the journal grew while it was read: no operation file";
    EXPECT_TRUE(link.zil.isEmpty());
    EXPECT_EQ(link.zilRez, QList<int>{1});
    link.delRptExecWin();
}

TEST_F(ZelmarUnld, TheBackOfficeCommands)
{
    shift(5, receipt(1, 6250, 1) + receipt(2, 3000, 7));
    ASSERT_TRUE(writeBytes(dat("01000005toopr.cmd"), ""));
    ASSERT_TRUE(writeBytes(dat("01000009toopr.cmd"), ""));
    // inventory to text with its file
    ASSERT_TRUE(writeBytes(dat("5.inv"), j().creTovRptRec(2000, 12500, goodsA) + j().creTovRptRec(1000, 3000, goodsB)));
    ASSERT_TRUE(writeBytes(dat("invtotext.5.cmd"), ""));
    link.testChangeDir();
    link.testChangeDir();
    EXPECT_EQ(readBytes(dat("01000005.opr")), readBytes(zelmarOprCase(QStringLiteral("01000005.opr"))));
    EXPECT_EQ(readBytes(dat("01000005.cmo")), QByteArray("OK\r\n"));
    EXPECT_FALSE(has(dat("01000005toopr.cmd")));
    EXPECT_EQ(QString::fromUtf8(readBytes(dat("01000009.cmo"))),
              QStringLiteral("Ostrivan Tellor. Выгрузка журнала смены, не открыт журнал смены 9, индекс 0.\r\n"));
    EXPECT_FALSE(has(dat("01000009.opr")));
    EXPECT_FALSE(has(dat("01000009toopr.cmd")));
    EXPECT_EQ(readBytes(dat("invtotext.5.cmo")), QByteArray("OK\r\n"));
    EXPECT_EQ(readBytes(dat("5.inv.txt")).count("\r\n"), 2);
    EXPECT_FALSE(has(dat("invtotext.5.cmd")));
    // an answer not taken yet: the command waits
    ASSERT_TRUE(writeBytes(dat("01000005toopr.cmd"), ""));
    ASSERT_TRUE(writeBytes(dat("01000005.cmo"), "old"));
    link.testChangeDir();
    link.testChangeDir();
    EXPECT_TRUE(has(dat("01000005toopr.cmd")));
    EXPECT_EQ(readBytes(dat("01000005.cmo")), QByteArray("old"));

    // an answer that cannot be written: the command stays, and the pass
    // after the disk has room answers it
    ASSERT_TRUE(QFile::remove(dat("01000009.cmo")));
    ASSERT_TRUE(writeBytes(dat("01000009toopr.cmd"), ""));
    link.testChangeDir();
    {
        FailingPath full(dat("01000009.cmo"), FsFailure::DiskFull);
        ASSERT_TRUE(full.ready());
        link.testChangeDir();
    }
    EXPECT_FALSE(has(dat("01000009.cmo")));
    EXPECT_TRUE(has(dat("01000009toopr.cmd")));
    link.testChangeDir();
    EXPECT_TRUE(has(dat("01000009.cmo")));
    EXPECT_FALSE(has(dat("01000009toopr.cmd")));

    for (int code : {0, 1, 2, 3, 7})
        EXPECT_EQ(DusZelmar::rcInvToText(code).isEmpty(), code == 7) << code;
}

// The shift's takings the back office asks for: the non-cash part is what
// the cards, kind 3 and the fast payments of kind 4 took, so that it and the
// cash add up to the revenue.
TEST_F(ZelmarUnld, TheTakingsCountEveryNonCashKind)
{
    // 30.00 paid 20.00 in cash, 5.00 by kind 3 and 5.00 by kind 4; 10.00 by card.
    const auto s1 = [this](const char *op, int summa) { return j().creSum1Rec(QString::fromLatin1(op), summa, 0); };
    const QByteArray mixed = kas("CHEKNACH", 2, 1) + tov(goodsA, 1000, 3000) + s1("ITOG", 3000)
                             + j().creSum2Rec(QStringLiteral("NAL"), 2000, QString(), 0) + s1("OPL3", 500)
                             + s1("OPL4", 500) + kas("CHEKKON", 2, 1);
    const QByteArray card = kas("CHEKNACH", 2, 2) + tov(goodsA, 1000, 1000) + s1("ITOG", 1000) + s1("OPL2", 1000)
                            + kas("CHEKKON", 2, 2);
    ASSERT_TRUE(writeBytes(dat("pkm.jrn"), mixed + card));
    ASSERT_TRUE(writeBytes(dat("finrpt.cmd"), ""));
    link.testChangeDir();
    link.testChangeDir();
    EXPECT_EQ(readBytes(dat("finrpt.cmo")).toStdString(), "ВЫРУЧКА=40.00;НАЛИЧНЫЕ=20.00;БЕЗНАЛИЧНЫЕ=20.00");
}

TEST_F(ZelmarUnld, LocalFolderAndUsbStick)
{
    shift(3, receipt(1, 1000));
    shift(4, receipt(1, 2000));
    ASSERT_TRUE(writeBytes(dat("01000004.jro"), ""));
    ASSERT_TRUE(writeBytes(dat("pkm.jrn"), receipt(1, 500)));
    link.flRabota = true;
    EXPECT_EQ(link.rptLuUnloadJrn(QStringLiteral("Лок")), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:Лок.ВЖ"), QStringLiteral("-ЖН:Лок.ВЖ")}));
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("01000003.jrn.txt"), QStringLiteral("01000003.opr")}));
    EXPECT_EQ(readBytes(out("01000003.jrn.txt")), readBytes(dat("01000003.jrn.txt")));
    EXPECT_TRUE(has(dat("01000003.jro")));
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Выполнен успешно."));

    // nothing left to unload: nothing written
    const auto before = tree(obm.path());
    link.flRabota = true;
    EXPECT_EQ(link.rptLuUnloadJrn(QStringLiteral("Лок")), 0);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Нет журналов для выгрузки"));
    EXPECT_EQ(tree(obm.path()), before);

    // all of them: both unloaded and marked anew
    ASSERT_TRUE(writeBytes(dat("01000004.jro"), "stale"));
    link.flRabota = true;
    EXPECT_EQ(link.rptLuUnloadAllJrn(QStringLiteral("Лок")), 0);
    EXPECT_TRUE(has(out("01000004.opr")));
    EXPECT_TRUE(has(out("01000003.opr")));
    EXPECT_EQ(readBytes(dat("01000004.jro")), QByteArray());
    EXPECT_TRUE(has(dat("01000003.jro")));
    EXPECT_FALSE(has(out("pkm.opr")));

    // a shift without its text journal: its operation file goes and it is
    // marked, the pass reports the error
    QFile::remove(dat("01000003.jrn.txt"));
    QFile::remove(dat("01000003.jro"));
    QFile::remove(out("01000003.opr"));
    link.flRabota = true;
    // FIXED: the shift went out incomplete, so the unload is not a success.
    EXPECT_EQ(link.rptLuUnloadJrn(QStringLiteral("Лок")), 1);
    EXPECT_TRUE(has(out("01000003.opr")));
    EXPECT_TRUE(has(dat("01000003.jro")));
    EXPECT_EQ(link.getLastMsg(),
              QStringLiteral("Ostrivan Tellor. Выгрузка журнала смены, ошибка копирования файла - <%1>.\r\n"
                             "Ostrivan Tellor. Справочник журналов. Ошибки преобразования")
                  .arg(dat("01000003.jrn.txt")));

    // the text journal back for the stick's unloads below
    ASSERT_TRUE(writeBytes(dat("01000003.jrn.txt"), "text of 01000003\r\n"));

    // no stick
    QStringList mounts;
    link.setMounter([&](const QString &dev, const QString &) { mounts << dev; return false; },
                    [&](const QString &folder) { mounts << QStringLiteral("umount ") + folder; return true; });
    lastInsertUSBDev.clear();
    EXPECT_EQ(link.rptLuUnloadJrn(QStringLiteral("USB")), 1);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Нет USB-диска ()."));
    EXPECT_EQ(mounts, QStringList{QStringLiteral("umount /mnt/usb")});

    // a stick whose unload folder the operator chooses, through the menu
    QTemporaryDir stick;
    QTemporaryDir chosen;
    mounts.clear();
    link.usbDir = stick.path();
    lastInsertUSBDev = QStringLiteral("sdb1");
    link.setMounter([&](const QString &dev, const QString &) { mounts << dev; return true; },
                    [&](const QString &folder) { mounts << QStringLiteral("umount ") + folder; return true; });
    link.vigrDir = QStringLiteral("/zlm/*");
    QString asked;
    const auto old = DusZelmar::setFolderChoiceHook([&](const QString &start, QWidget *, bool *ok) {
        asked = start;
        *ok = true;
        return chosen.path();
    });
    QFile::remove(dat("01000003.jro"));
    ZelmarProgress rec;
    EXPECT_EQ(link.execReport(QStringLiteral("ЖН: USB. Выгрузить журналы."), nullptr), 0) << link.getLastMsg().toStdString();
    DusZelmar::setFolderChoiceHook(old);
    EXPECT_EQ(asked, stick.path() + QStringLiteral("/zlm"));
    EXPECT_TRUE(has(chosen.path() + QStringLiteral("/01000003.opr")));
    EXPECT_TRUE(has(dat("01000003.jro")));
    EXPECT_EQ(mounts, (QStringList{QStringLiteral("sdb1"), QStringLiteral("umount ") + stick.path()}));
    EXPECT_EQ(rec.titles, QStringList{QStringLiteral("ЖН: USB. Выгрузить журналы.")});
    EXPECT_EQ(rec.closed, 1);
    EXPECT_FALSE(link.flRabota);

    // a stick that stays mounted may not hold the files: nothing is marked
    link.setMounter([](const QString &, const QString &) { return true; }, [](const QString &) { return false; });
    QFile::remove(dat("01000003.jro"));
    link.clearLastMsg();
    const auto keep = DusZelmar::setFolderChoiceHook([&](const QString &, QWidget *, bool *ok) {
        *ok = true;
        return chosen.path();
    });
    EXPECT_EQ(link.execReport(QStringLiteral("ЖН: USB. Выгрузить журналы."), nullptr), 1);
    DusZelmar::setFolderChoiceHook(keep);
    EXPECT_TRUE(has(chosen.path() + QStringLiteral("/01000003.opr")));
    EXPECT_FALSE(has(dat("01000003.jro")));
    EXPECT_TRUE(link.getLastMsg().contains(QStringLiteral("USB-диск не отключён"))) << link.getLastMsg().toStdString();
}

// A journal unload whose conversion failed (the unload folder missing) is
// not a success, to the folder or to the stick; nothing is marked.
TEST_F(ZelmarUnld, AFailedConversionIsTheResult)
{
    QTemporaryDir stick;
    link.usbDir = stick.path();
    lastInsertUSBDev = QStringLiteral("sdb1");
    link.setMounter([](const QString &, const QString &) { return true; }, [](const QString &) { return true; });
    shift(3, receipt(1, 1000));
    ASSERT_TRUE(QDir(out()).removeRecursively());
    for (const char *source : {"Лок", "USB"}) {
        SCOPED_TRACE(source);
        link.clearLastMsg();
        link.flRabota = true;
        EXPECT_EQ(link.rptLuUnloadJrn(QString::fromUtf8(source)), 1);
        EXPECT_TRUE(link.getLastMsg().endsWith(QStringLiteral("Справочник журналов. Ошибки преобразования")))
            << link.getLastMsg().toStdString();
        EXPECT_FALSE(has(dat("01000003.jro")));
    }
}

// The operator who chooses no folder on the stick unloads nothing: no shift
// is marked as gone, a shift unloaded before keeps its marker (it is not sent
// again with the next unload), and the stick is unmounted.
TEST_F(ZelmarUnld, NoFolderChosenOnTheStickMarksNothing)
{
    QTemporaryDir stick;
    ASSERT_TRUE(stick.isValid());
    link.usbDir = stick.path();
    lastInsertUSBDev = QStringLiteral("sdb1");
    QStringList mounts;
    link.setMounter([&](const QString &dev, const QString &) { mounts << dev; return true; },
                    [&](const QString &folder) { mounts << QStringLiteral("umount ") + folder; return true; });
    link.vigrDir = QStringLiteral("/zlm/*");
    shift(2, receipt(1, 500));
    shift(3, receipt(1, 1000));
    const auto old = DusZelmar::setFolderChoiceHook([](const QString &, QWidget *, bool *ok) {
        *ok = false;
        return QString();
    });
    for (const char *report : {"ЖН: USB. Выгрузить журналы.", "ЖН: USB. Выгрузить все журналы."}) {
        SCOPED_TRACE(report);
        ASSERT_TRUE(writeBytes(dat("01000002.jro"), ""));
        mounts.clear();
        link.clearLastMsg();
        ZelmarProgress rec;
        EXPECT_EQ(link.execReport(QString::fromUtf8(report), nullptr), 1);
        EXPECT_TRUE(has(dat("01000002.jro")));
        EXPECT_FALSE(has(dat("01000003.jro")));
        EXPECT_TRUE(tree(stick.path()).isEmpty());
        EXPECT_EQ(mounts, (QStringList{QStringLiteral("sdb1"), QStringLiteral("umount ") + stick.path()}));
        EXPECT_TRUE(link.getLastMsg().contains(QStringLiteral("папка не выбрана."))) << link.getLastMsg().toStdString();
    }
    DusZelmar::setFolderChoiceHook(old);
}

// The FTP unload against Debian's pyftpdlib on a loopback port.
class ZelmarUnldFtp : public ZelmarUnld
{
protected:
    void SetUp() override
    {
        ZelmarUnld::SetUp();
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("out")));
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7")))
            << server.error.toStdString();
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        address(QStringLiteral("127.0.0.1:%1").arg(server.port));
        set(QStringLiteral("пользователь"), QStringLiteral("kassa"));
        set(QStringLiteral("пароль"), QStringLiteral("pw-7"));
        set(QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05"));
        set(QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05"));
        transport.resetTab(QStringLiteral("Параметры FTP"));
        transport.slFtpAbort(QStringLiteral("test"));
    }
    void set(const QString &field, const QString &value)
    {
        ASSERT_TRUE(fk.setReprToFile(sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP")), 0, field, value));
    }
    void address(const QString &a)
    {
        set(QStringLiteral("адрес сервера"), a);
        transport.resetTab(QStringLiteral("Параметры FTP"));
    }
    QString remote(const QString &name) const { return root.path() + QStringLiteral("/out/") + name; }
    // The names the server took, in order.
    QStringList stored()
    {
        log += QString::fromUtf8(server.proc.readAllStandardError());
        QStringList names;
        for (const QString &line : log.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral(" STOR ")) && line.contains(QStringLiteral("completed=1")))
                names << line.section(QStringLiteral(" STOR "), 1).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1);
        return names;
    }

    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    QString log;
};

TEST_F(ZelmarUnldFtp, EachShiftsFlagAfterItsOperationFile)
{
    shift(3, receipt(1, 1000));
    shift(4, receipt(1, 2000));
    link.flRabota = true;
    EXPECT_EQ(link.rptFtpUnloadJrn(), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("01000003.opr"), QStringLiteral("01000003.opo"),
                                     QStringLiteral("01000004.opr"), QStringLiteral("01000004.opo")}));
    EXPECT_EQ(readBytes(remote(QStringLiteral("01000003.opr"))).count("\r\n"), 5);
    EXPECT_TRUE(has(dat("01000003.jro")));
    EXPECT_TRUE(has(dat("01000004.jro")));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:FTP.ВЖ"), QStringLiteral("-ЖН:FTP.ВЖ")}));
    // no operation or flag file stays in staging
    for (const QString &f : QDir(staging.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.endsWith(QLatin1String(".opr")) || f.endsWith(QLatin1String(".opo"))) << f.toStdString();

    // a cancel while the operation file goes aborts it: no flag, no marker
    shift(5, records(20000));
    bool done = false;
    QTimer watch;
    std::function<void()> act = [&] { link.slOtmena(); };
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!done && has(remote(QStringLiteral("01000005.opr")))) {
            done = true;
            act();
        }
    });
    watch.start(0);
    link.clearLastMsg();
    EXPECT_EQ(link.execReport(QStringLiteral("ЖН: FTP. Выгрузить журналы."), nullptr), 1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(has(remote(QStringLiteral("01000005.opo"))));
    EXPECT_FALSE(has(dat("01000005.jro")));
    EXPECT_TRUE(link.getLastMsg().contains(QStringLiteral("Ошибка записи файла .OPR для журнала 5, индекс 0.")))
        << link.getLastMsg().toStdString();

    // the server killed while the operation file goes: no flag, no marker
    QFile::remove(remote(QStringLiteral("01000005.opr")));
    done = false;
    act = [&] { server.kill(); };
    link.flRabota = true;
    link.clearLastMsg();
    EXPECT_EQ(link.rptFtpUnloadJrn(), 1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(has(remote(QStringLiteral("01000005.opo"))));
    EXPECT_FALSE(has(dat("01000005.jro")));
    watch.stop();
}

// Nothing reached the server: a shift sent before stays marked as sent.
TEST_F(ZelmarUnldFtp, AnUnreachableServer)
{
    shift(2, receipt(1, 500));
    ASSERT_TRUE(writeBytes(dat("01000002.jro"), ""));
    shift(3, receipt(1, 1000));
    server.kill();
    set(QStringLiteral("попыток установки связи"), QStringLiteral("1"));
    set(QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:01"));
    transport.resetTab(QStringLiteral("Параметры FTP"));
    link.flRabota = true;
    EXPECT_EQ(link.rptFtpUnloadAllJrn(), 1);
    // the conversion ran, then the transport said why it could not connect
    EXPECT_TRUE(link.getLastMsg().startsWith(QStringLiteral("Ostrivan Tellor. Выполнен успешно.\r\nOstrivan Tellor. ")))
        << link.getLastMsg().toStdString();
    EXPECT_GT(link.getLastMsg().count(QStringLiteral("\r\n")), 0);
    EXPECT_FALSE(has(dat("01000003.jro")));
    EXPECT_TRUE(has(dat("01000002.jro")));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:FTP.ВВЖ"), QStringLiteral("-ЖН:FTP.ВВЖ")}));
}

// The unload folder made hostile: the shift's operation file and the
// inventory's, and the inventory document read from the exchange folder,
// reach nothing outside; a thread racing a link in never wins.
TEST_F(ZelmarUnld, HostileUnloadFolder)
{
    shift(5, receipt(1, 6250, 1) + receipt(2, 3000, 7));
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    z7test::HostileFolder h({obm.path()}, outside.path());
    const QByteArray expected = readBytes(zelmarOprCase(QStringLiteral("01000005.opr")));
    h.check({QStringLiteral("выгрузка журнала смены Zelmar"),
             [&] {
                 QDir().mkpath(out());
                 writeBytes(out("01000005.opr"), "old");
             },
             [&] { return link.putSmenJrnLoc(ParaZI(5, 0), out("01000005.opr"), nullptr) == 0
                          && readBytes(out("01000005.opr")) == expected; }});
    const QByteArray doc = receipt(1, 6250, 1);
    z7test::HostileFolder::Op inv{QStringLiteral("выгрузка инвентаризации Zelmar"),
             [&] {
                 QDir().mkpath(obm.path() + QStringLiteral("/inv"));
                 QDir().mkpath(out());
                 writeBytes(obm.path() + QStringLiteral("/inv/0001.inv"), doc);
                 writeBytes(out("0001.opr"), "old");
             },
             [&] { return link.putInventLoc(obm.path() + QStringLiteral("/inv/0001.inv"), out("0001.opr"), nullptr) == 0
                          && !readBytes(out("0001.opr")).isEmpty() && readBytes(out("0001.opr")) != "old"; }};
    // the inventory document is read as a load
    inv.bound = ForeignLimit::kLoad;
    inv.reads = QStringList{QStringLiteral("inv/0001.inv")};
    inv.told = [&] { return link.getLastMsg(); };
    h.check(inv);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();

    // a thread that keeps a link to the outside file at the unload's temporary
    // names while the unload runs never gets the shift written through it
    const QString target = outside.path() + QStringLiteral("/target.txt");
    ASSERT_TRUE(writeBytes(target, "private"));
    ForeignGround::setExchangeFolder(obm.path());
    std::atomic<bool> stop{false};
    std::thread racer([&] {
        const QByteArray t = QFile::encodeName(target);
        while (!stop) {
            for (const char *n : {"/.01000005.opr.part", "/01000005.opr"}) {
                const QByteArray l = QFile::encodeName(out() + QLatin1String(n));
                static_cast<void>(::symlink(t.constData(), l.constData())); // a name already taken is taken again next time
            }
        }
    });
    for (int i = 0; i < 20; ++i)
        static_cast<void>(link.putSmenJrnLoc(ParaZI(5, 0), out("01000005.opr"), nullptr)); // judged by the target
    stop = true;
    racer.join();
    ForeignGround::setExchangeFolder(QString());
    EXPECT_EQ(readBytes(target), QByteArray("private"));
}
