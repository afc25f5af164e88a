// The Mercury-119F driver's start-up and settings tables against the
// scripted register on a pty, with the built-in table layouts, a table-file
// cache and a temporary work folder: the command order of the start-up, its
// failures, the roles, and the transfers of the tables both ways.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTexts.h"
#include "FrSimTestUtil.h"
#include "MercuryPeer.h"
#include "OfdServer.h"
#include "net/NetTestUtil.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using z7test::GlobalsGuard;
using z7test::MercuryPeer;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

bool merkurLayoutsLoaded()
{
    static const bool ok = [] {
        if (!z7test::frSimDescriptionsLoaded())
            return false;
        QFile f(QStringLiteral(":/data/tab/kfrmerkurfn.xml"));
        return tabDsr->xmlFileParser(&f) == 0;
    }();
    return ok;
}

struct MercInitFx : ::testing::Test
{
    GlobalsGuard guard;
    FileKesh kesh;
    SysAdm adm;
    MercuryPeer peer;
    FrMerkurFn fr;
    quint16 ofdPort = nettest::closedPort();

    void SetUp() override
    {
        ASSERT_TRUE(merkurLayoutsLoaded());
        fileKesh = &kesh;
        sysAdm = &adm;
        guard.keep(frErrCaseHook);
        FrMerk119FnCmd::setWaitScale(0.02);
        for (const char *d : {"prm", "dat", "err"})
            QDir().mkpath(guard.path(QString::fromLatin1(d)));
        QFile::copy(QStringLiteral(":/data/err/frmerkurfn.err"), guard.path("err/frmerkurfn.err"));
        QByteArray fw(84, '\0');
        fw.replace(0, 8, "00012345");
        fw[80] = 1;
        fw[81] = 5;
        peer.setFirmware(fw);
        for (int p : {3, 4, 5, 7, 8, 9, 12, 62, 63, 64})
            peer.setParam(p, MercuryPeer::le16(p == 64 ? 4 : 0));
        peer.setParam(11, z7test::MercuryPeer::le32(1706796300));
        peer.setParam(206, hx("000c000700"));
        peer.setParam(200, QByteArray(29, '\0'));
        peer.setParam(203, QByteArray(17, '\0'));
        peer.setParam(204, QByteArray(12, '\0'));
        peer.setParam(201, QByteArray(40, '\0'));
        peer.setParam(214, hx("02"));
        peer.setParam(215, hx("02"));
        for (int p : {60, 61, 207, 208, 216})
            peer.setParam(p, QByteArray());
        peer.setParam(207, fromUnicodeToI866(QStringLiteral("ООО Ромашка")));
        // The operator's server: nobody listens there.
        peer.setParam(61, "127.0.0.1");
        peer.setParam(62, MercuryPeer::le16(ofdPort));
        fr.ofdTcp.setClock(z7test::fastClock(50));
    }
    void TearDown() override
    {
        FrMerk119FnCmd::setWaitScale(1.0);
        ASSERT_EQ(fr.term(nullptr), 0);
    }
    TypeDopOborudFrParam rec(bool main = true)
    {
        TypeDopOborudFrParam p;
        p.name = QStringLiteral("Меркурий-119Ф");
        p.port = peer.serial();
        p.speed = QStringLiteral("115200");
        p.search = QStringLiteral("Не искать");
        p.searchTimeoutMs = 500;
        p.isMain = main;
        return p;
    }
    QString file(const char *ext) const { return fr.getFrFileName(QString::fromLatin1(ext)); }
    QString field(const char *ext, const char *f, int row = 0)
    {
        return kesh.getReprFromFile(file(ext), row, QString::fromUtf8(f), QString()).trimmed();
    }
    bool setField(const char *ext, const char *f, const QString &v, int row = 0)
    {
        return kesh.setReprToFile(file(ext), row, QString::fromUtf8(f), v);
    }
    // The requests as "cmd:param" (5Ch and 57h) or "cmd".
    QStringList order() const
    {
        QStringList l;
        for (const auto &r : peer.requests()) {
            QString s = QString::number(r.cmd, 16);
            if ((r.cmd == 0x5C || r.cmd == 0x57) && r.data.size() >= 2)
                s += QLatin1Char(':') + QString::number(uchar(r.data.at(0)) | (uchar(r.data.at(1)) << 8));
            l << s;
        }
        return l;
    }
};

} // namespace

TEST_F(MercInitFx, StartUpCommandOrder)
{
    ASSERT_EQ(fr.init(rec()), 0);
    EXPECT_EQ(order(), (QStringList{"5c:1", "45", "5c:3", "5c:4", "5c:5", "5c:7", "5c:8", "5c:9", "5c:12",
                                    "5c:63", "5c:216", "5c:208", "5c:207", "5c:61", "5c:62", "5c:64", "5c:60",
                                    "5c:214", "5c:215", "57:5", "57:9", "5c:11", "5c:206", "5c:200", "5c:203",
                                    "5c:204", "5c:201"}));
    EXPECT_EQ(fr.charPerLine(), 40);
    EXPECT_EQ(fr.ofdTimer, 60); // 4 is no interval
    // The operator's server is down: probing, the timer made but not started.
    EXPECT_EQ(fr.ofdMode, 2);
    EXPECT_EQ(fr.ofdProbes, 10);
    ASSERT_NE(fr.ofdTimerObj, nullptr);
    EXPECT_FALSE(fr.ofdTimerObj->isActive());
    EXPECT_EQ(fr.getReg(QStringLiteral("тек.смена"), nullptr).name, QStringLiteral("тек.смена"));
    EXPECT_EQ(*static_cast<int *>(fr.getReg(QStringLiteral("тек.смена"), nullptr).value), 12);
    EXPECT_TRUE(fr.getReg(QStringLiteral("нет такого"), nullptr).name.isEmpty());
    // The saved parameters went back to the register from their file.
    EXPECT_EQ(peer.param(5), MercuryPeer::le16(5));
    EXPECT_EQ(peer.param(9), MercuryPeer::le16(1));
    EXPECT_EQ(field(".nmp", "строка"), QStringLiteral("ООО Ромашка"));
    EXPECT_TRUE(QFileInfo::exists(guard.path("prm/frmerkurfn.dtp")));
    EXPECT_TRUE(QDir(guard.path("ofddok")).exists());

    // The saved documents go, other files stay.
    for (const char *f : {"ofddok/dok1.bin", "ofddok/dok22.bin", "ofddok/keep.txt"}) {
        QFile w(guard.path(f));
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    }
    fr.delDokFile();
    EXPECT_EQ(QDir(guard.path("ofddok")).entryList(QDir::Files), QStringList{"keep.txt"});
}

TEST_F(MercInitFx, StartUpFailuresAndRoles)
{
    // The folder of saved documents cannot be made.
    QFile block(guard.path("ofddok"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    EXPECT_EQ(fr.init(rec()), FrMerkurFn::ErrDir);
    EXPECT_EQ(fr.getErrText(FrMerkurFn::ErrDir), QStringLiteral("Ошибка создания папки для документов."));
    EXPECT_TRUE(peer.requests().isEmpty());
    QFile::remove(guard.path("ofddok"));

    // A layout that is not there.
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    FrMerkurFn other;
    other.drvNameText = QStringLiteral("Меркурий-119Ф-X");
    EXPECT_EQ(other.init(rec()), FrMerkurFn::ErrNoTable);
    EXPECT_FALSE(SysLog::loadMsgList.filter(QStringLiteral("Нет таблицы <ФР/Меркурий-119Ф-X/Дата,время/Конфигурация полей>")).isEmpty());
    SysLog::flLoadMsg = false;

    // Bluetooth is declared but not available.
    TypeDopOborudFrParam bt = rec();
    bt.interface = FrMerk119FnCmd::Bt;
    FrMerkurFn btFr;
    EXPECT_EQ(btFr.init(bt), FrMerk119FnCmd::ErrBt);

    // Software 2.x is FFD 1.05: without a settlement-subject attribute of the
    // goods the start fails, after the tables were filled.
    QByteArray fw(84, '\0');
    fw[80] = 2;
    fw[81] = 1;
    peer.setFirmware(fw);
    EXPECT_EQ(fr.init(rec()), FrMerkurFn::ErrFfdPpr);
    EXPECT_EQ(field(".nmp", "строка"), QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(fr.getErrText(FrMerkurFn::ErrFfdPpr), QStringLiteral("Ошибка 1025H Не установлен признак предмета расчёта"));
}

TEST_F(MercInitFx, OperatorServerAtStartUp)
{
    z7test::OfdServer srv;
    ASSERT_TRUE(srv.start());
    peer.setParam(62, MercuryPeer::le16(srv.port()));
    ASSERT_EQ(fr.init(rec()), 0);
    EXPECT_EQ(fr.ofdMode, 0);
    EXPECT_EQ(srv.conns, 1);
    ASSERT_NE(fr.ofdTimerObj, nullptr);
    EXPECT_FALSE(fr.ofdTimerObj->isActive()); // the login starts it
    EXPECT_EQ(fr.startAvtoriz(), 0);
    EXPECT_TRUE(fr.ofdTimerObj->isActive());
    EXPECT_EQ(fr.testIoOFD(), 0);

    // Without an address the exchange is off and the service programs say why.
    peer.setParam(61, QByteArray());
    ASSERT_EQ(fr.init(rec()), 0);
    EXPECT_EQ(fr.ofdMode, 3);
    EXPECT_EQ(fr.testIoOFD(), FrMerkurFn::ErrOfdOff);
    for (const char *prog : {"testOFD", "ioofdFR"}) {
        const auto r = fr.tabProg(QString::fromLatin1(prog), nullptr);
        EXPECT_EQ(r.first, FrMerkurFn::ErrNoOfdAdr) << prog;
        EXPECT_EQ(r.second, QStringLiteral("Ошибка 101EH Не установлен адрес или порт для обмена с ОФД")) << prog;
    }
}

TEST_F(MercInitFx, BlockedExchangeAndAdditionalRegister)
{
    FrMerkurFn dop;
    dop.setFrParam(rec(false));
    ASSERT_EQ(dop.loadLayouts(), 0);
    const QString pkm = dop.tabFile(QStringLiteral("Параметры ККМ"), QStringLiteral(".pkm"), true);
    EXPECT_EQ(pkm, QStringLiteral("/prm/dopfrmerkurfn.pkm"));
    ASSERT_TRUE(kesh.setReprToFile(pkm, 0, QStringLiteral("Блокировка обмена с сервером ОФД"), QStringLiteral("+")));
    // The additional register's layout has no connection time-out.
    EXPECT_FALSE(kesh.isFldExist(pkm, QStringLiteral("Таймаут установки связи с сервером ОФД(сек.)")));
    ASSERT_EQ(dop.init(rec(false)), 0);
    EXPECT_EQ(dop.tabPrefix, QStringLiteral("Доп. ФР/"));
    EXPECT_EQ(dop.ofdMode, 3);
    EXPECT_EQ(dop.ofdTimerObj, nullptr);
    EXPECT_EQ(dop.startAvtoriz(), 0);
    EXPECT_EQ(dop.stopAvtoriz(), 0);
    EXPECT_EQ(dop.testIoOFD(), FrMerkurFn::ErrOfdOff);
    EXPECT_EQ(dop.ofdConnTmt, 5);
    EXPECT_TRUE(QFileInfo::exists(guard.path("prm/dopfrmerkurfn.spk")));
    EXPECT_FALSE(QFileInfo::exists(guard.path("prm/frmerkurfn.spk")));
    EXPECT_EQ(kesh.getReprFromFile(QStringLiteral("/prm/dopfrmerkurfn.ofd"), 0,
                                   QStringLiteral("таймер сервера ОФД(сек.)"), QString()).trimmed(),
              QStringLiteral("5"));
    ASSERT_EQ(dop.term(nullptr), 0);
}

TEST_F(MercInitFx, ParametersBothWays)
{
    ASSERT_EQ(fr.init(rec()), 0);

    // Reading rules.
    peer.setParam(4, MercuryPeer::le16(9));
    peer.setParam(63, MercuryPeer::le16(70));
    ASSERT_EQ(fr.tabToFile(QStringLiteral("Параметры ККМ")), 0);
    EXPECT_EQ(field(".pkm", "Контраст печати"), QStringLiteral("7"));
    EXPECT_EQ(field(".pkm", "таймер ФН(сек.)"), QStringLiteral("5"));
    EXPECT_EQ(fr.ofdPostpone, 10);
    ASSERT_TRUE(setField(".pkm", "Временная блокировка обмена с сервером ОФД(сек.)", QString()));
    ASSERT_TRUE(setField(".pkm", "Таймаут установки связи с сервером ОФД(сек.)", QStringLiteral("1")));
    ASSERT_EQ(fr.readPrmKKM(), 0);
    EXPECT_EQ(fr.ofdPostpone, 10);
    EXPECT_EQ(fr.ofdConnTmt, 5);

    // Writing rules.
    ASSERT_TRUE(setField(".pkm", "Контраст печати", QStringLiteral("9")));
    ASSERT_TRUE(setField(".pkm", "таймер ФН(сек.)", QStringLiteral("70")));
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Параметры ККМ")), 0);
    EXPECT_EQ(peer.param(4), MercuryPeer::le16(7));
    EXPECT_EQ(peer.param(63), MercuryPeer::le16(5));

    // The OFD server: a port that is no number writes nothing.
    ASSERT_EQ(fr.tabToFile(QStringLiteral("Параметры сервера ОФД")), 0);
    EXPECT_EQ(field(".ofd", "Порт сервера ОФД"), QString::number(ofdPort));
    EXPECT_EQ(field(".ofd", "таймер сервера ОФД(сек.)"), QStringLiteral("60"));
    ASSERT_TRUE(setField(".ofd", "Адрес сервера ОФД", QStringLiteral("new.example")));
    ASSERT_TRUE(setField(".ofd", "Порт сервера ОФД", QStringLiteral("77a")));
    const int sent = peer.requests().size();
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Параметры сервера ОФД")), FrMerkurFn::ErrNotNumber);
    // FIXED: the address went out before the port was checked, and the
    // register held the new address with the old port.
    EXPECT_EQ(peer.param(61), QByteArray("127.0.0.1"));
    EXPECT_EQ(peer.requests().size(), sent);
    ASSERT_TRUE(setField(".ofd", "Порт сервера ОФД", QStringLiteral("21")));
    ASSERT_TRUE(setField(".ofd", "таймер сервера ОФД(сек.)", QStringLiteral("4000")));
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Параметры сервера ОФД")), 0);
    EXPECT_EQ(peer.param(64), MercuryPeer::le16(60));

    // The clock from its table; a time that does not exist writes nothing.
    ASSERT_TRUE(setField(".dtp", "Дата", QStringLiteral("01-02-24")));
    ASSERT_TRUE(setField(".dtp", "Время", QStringLiteral("14:05")));
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(fr.frDate, QDate(2024, 2, 1));
    EXPECT_EQ(fr.frTime, QTime(14, 5));
    EXPECT_EQ(peer.param(11),
              z7test::MercuryPeer::le32(quint32(localToUtc(QDateTime(QDate(2024, 2, 1), QTime(14, 5)), fr.timeZone).toSecsSinceEpoch())));
    // An FFD version without an item of the table.
    fr.ffdKkt = 4;
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Версия ФФД")), FrMerkurFn::ErrNotSaved);
    fr.ffdKkt = 2;
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Версия ФФД")), 0);
    EXPECT_EQ(field(".ffd", "Версия ФФД ККТ"), QStringLiteral("1.05"));
}

TEST_F(MercInitFx, LinesDrawerPaymentsAndPrograms)
{
    const QByteArray place = QByteArray(40, 'A') + QByteArray(40, 'B') + QByteArray(20, 'C');
    peer.setParam(216, place);
    peer.setParam(207, "Name");
    peer.setParam(208, QByteArray(40, 'x') + QByteArray(10, 'y'));
    ASSERT_EQ(fr.init(rec()), 0);
    const struct
    {
        const char *ext;
        QStringList rows;
    } tables[] = {
        {".mrs", {QString(40, 'A'), QString(40, 'B'), QString(20, 'C'), {}, {}, {}}},
        {".kli", {"Name", QString(40, 'x'), QString(10, 'y'), {}, {}, {}}},
    };
    for (const auto &t : tables)
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(field(t.ext, "строка", r), t.rows.at(r)) << t.ext << r;

    // Drawer parameters.
    ASSERT_EQ(kesh.creFileDflt(file(".dja")), 0);
    const struct
    {
        const char *channel;
        int on, off, count, rc;
    } drawers[] = {{"Канал 2", 0, 0, 0, 0}, {"Канал 1", 5, 5, 128, FrMerkurFn::ErrDja}, {"Канал 1", 5, 5, 3, 0}};
    for (const auto &d : drawers) {
        ASSERT_TRUE(setField(".dja", "Канал", QString::fromUtf8(d.channel)));
        ASSERT_TRUE(setField(".dja", "Длительность импульса t1 ON", QString::number(d.on)));
        ASSERT_TRUE(setField(".dja", "Длительность импульса t2 OFF", QString::number(d.off)));
        ASSERT_TRUE(setField(".dja", "Количество импульсов", QString::number(d.count)));
        EXPECT_EQ(fr.tabFromFile(QStringLiteral("Денежный ящик")), d.rc) << d.channel << d.count;
    }

    // Payment names from rows 1 and 3; row 0 never renames cash.
    ASSERT_TRUE(setField(".opl", "оплата", QStringLiteral("НАЛ"), 0));
    ASSERT_TRUE(setField(".opl", "оплата", QStringLiteral("КАРТА"), 1));
    ASSERT_TRUE(setField(".opl", "оплата", QString(), 2));
    ASSERT_TRUE(setField(".opl", "оплата", QStringLiteral("СБП"), 3));
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Названия оплат")), 0);
    EXPECT_EQ(fr.oplNames[0], QStringLiteral("НАЛИЧНЫЕ"));
    EXPECT_EQ(fr.oplNames[1], QStringLiteral("КАРТА"));
    EXPECT_EQ(fr.oplNames[2], QStringLiteral("ОПЛАТА3"));
    EXPECT_EQ(fr.oplNames[3], QStringLiteral("СБП"));

    // The storage reset only on an operator's "Да".
    frErrCaseHook = [](const QString &, const QString &, const QString &, const QString &, QWidget *) { return 2; };
    auto r = fr.tabProg(QStringLiteral("sbrosFN"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.second, QStringLiteral("Сброс ФН отменён."));
    frErrCaseHook = nullptr;
    r = fr.tabProg(QStringLiteral("sbrosFN"), nullptr);
    EXPECT_EQ(r.second, QStringLiteral("Сброс ФН отменён."));
    EXPECT_EQ(peer.count(0x60), 0);
    frErrCaseHook = [](const QString &, const QString &, const QString &, const QString &, QWidget *) { return 1; };
    r = fr.tabProg(QStringLiteral("sbrosFN"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(peer.count(0x60), 1);
    EXPECT_FALSE(fr.sostList.isEmpty());

    static QString shownTitle, shownText;
    const OperatorMessageHook old = setOperatorMessageHook([](const QString &t, const QString &x) {
        shownTitle = t;
        shownText = x;
    });
    r = fr.tabProg(QStringLiteral("testFR"), nullptr);
    setOperatorMessageHook(old);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(peer.count(0x65), 1);
    EXPECT_EQ(shownTitle, QStringLiteral("Тестирование ККТ"));
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("1. ВЕРСИЯ  ПО ККМ\r\nСерийный номер: 00012345\r\n")));
    fr.ofdAdr.clear();
    r = fr.tabProg(QStringLiteral("testOFD"), nullptr);
    EXPECT_EQ(r.first, FrMerkurFn::ErrNoOfdAdr);
    r = fr.tabProg(QStringLiteral("sostRasch"), nullptr);
    EXPECT_EQ(r.first, 0);
    ASSERT_FALSE(peer.docs().isEmpty());
    EXPECT_EQ(peer.docs().last().code, 23);
    r = fr.tabProg(QStringLiteral("nope"), nullptr);
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.second, QStringLiteral("ФР Меркурий-119Ф. Функция отсутствует"));
}

TEST_F(MercInitFx, ReceiptsNumberedByTheFiscalDocument)
{
    NastrTerm nt;
    nt.dsrOpt = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции"));
    ASSERT_NE(nt.dsrOpt, nullptr);
    nt.fnOpt = QStringLiteral("/prm/nastr.opt");
    ASSERT_GE(kesh.setFileAttr(nt.fnOpt, nt.dsrOpt), 0);
    ASSERT_EQ(kesh.creFileDflt(nt.fnOpt), 0);
    ASSERT_TRUE(kesh.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФД")));
    nastrterm = &nt;
    QByteArray fn(29, '\0');
    fn.replace(25, 4, z7test::MercuryPeer::le32(55));
    peer.setParam(200, fn);
    ASSERT_EQ(fr.init(rec()), 0);
    EXPECT_EQ(fr.startStat.lastChek, 55);
    EXPECT_EQ(*static_cast<int *>(fr.getReg(QStringLiteral("чекном"), nullptr).value), 56);
    nastrterm = nullptr;
}

TEST_F(MercInitFx, AFailedTextReadAtStartUpKeepsTheTablesAndTheHeader)
{
    peer.setParam(216, fromUnicodeToI866(QStringLiteral("Торговый зал")));
    peer.setParam(208, fromUnicodeToI866(QStringLiteral("Москва, Тверская, 1")));
    ASSERT_EQ(fr.init(rec()), 0);
    ASSERT_EQ(fr.term(nullptr), 0);
    const QStringList exts{".mrs", ".ars", ".nmp", ".kli"};
    auto tables = [&] {
        QStringList l;
        for (const QString &e : exts)
            for (int r = 0; r < 6; ++r)
                l << field(e.toLatin1().constData(), "строка", r);
        return l;
    };
    const QStringList before = tables();
    ASSERT_EQ(before.mid(0, 2), (QStringList{"Торговый зал", QString()}));
    ASSERT_EQ(before.mid(18, 3), (QStringList{"ООО Ромашка", "Москва, Тверская, 1", QString()}));

    // The answers to the parameter reads of the start-up up to the texts.
    auto readAnswer = [&](int nom) {
        const QByteArray v = peer.param(nom);
        return v.isNull() ? MercuryPeer::answer(0x5C, QByteArray(), 0, 0x0006)
                          : MercuryPeer::answer(0x5C, MercuryPeer::le16(nom) + MercuryPeer::le16(v.size()) + v);
    };
    QList<QByteArray> start;
    for (int nom : {1, 3, 4, 5, 7, 8, 9, 12, 63})
        start << readAnswer(nom);
    const struct
    {
        const char *what;
        QList<int> good;  // the texts read before the one that fails
        bool silent;      // it times out, else it is refused
    } cases[] = {
        {"216 refused", {}, false},
        {"208 refused", {216}, false},
        {"207 refused", {216, 208}, false},
        {"208 unanswered", {216}, true},
    };
    for (const auto &c : cases) {
        QList<QByteArray> script = start;
        for (int nom : c.good)
            script << readAnswer(nom);
        if (c.silent)
            script << QByteArray();
        peer.script(0x5C, script);
        if (!c.silent)
            peer.fail(0x5C, 0x0001);
        FrMerkurFn again;
        again.ofdTcp.setClock(z7test::fastClock(50));
        EXPECT_EQ(again.init(rec()), 0) << c.what;
        EXPECT_EQ(tables(), before) << c.what;
        // What the documents print is what the tables hold.
        EXPECT_EQ(again.mestRas, QStringList{"Торговый зал"}) << c.what;
        EXPECT_EQ(again.klishe, (QStringList{"ООО Ромашка", "Москва, Тверская, 1"})) << c.what;
        EXPECT_EQ(again.term(nullptr), 0);
    }
}
