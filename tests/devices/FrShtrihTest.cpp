// The Shtrih register driver object: its role, the paper flags, the fixed
// answers and term.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihPeer.h"
#include "ShtrihTables.h"
#include "common/SysLog.h"
#include "support/DebugLog.h"
#include "support/GlobalsGuard.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include "settings/ParmXml.h"
#include "tables/FileKesh.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using z7test::GlobalsGuard;

TEST(FrShtrihObject, Roles)
{
    GlobalsGuard guard;
    struct Case { bool main; bool prn; const char *prefix; int index; const char *key; } cases[] = {
        {true, false, "ФР/", 0, "frshtrih"},
        {false, false, "Доп. ФР/", 1, "dopfrshtrih"},
        {true, true, "Доп.принтер/", 0, "dopprnfrshtrih"},
    };
    for (const Case &c : cases) {
        FrShtrih fr;
        fr.dopPrn = c.prn;
        TypeDopOborudFrParam p;
        p.isMain = c.main;
        p.interface = 2;
        fr.setFrParam(p);
        EXPECT_EQ(fr.logPrefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(fr.tabPrefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(fr.frIndex, c.index);
        EXPECT_EQ(fr.fileKey, QLatin1String(c.key));
        // USB: nothing to close.
        EXPECT_EQ(fr.term(nullptr), 0);
    }
    FrShtrih fr;
    EXPECT_EQ(fr.drvName(), QStringLiteral("ШТРИХ-ФР"));
    EXPECT_EQ(fr.getErr24chasa(), 78);
    EXPECT_EQ(fr.cmdTmt, 10000);
    // Without a fiscal storage and the total registration: 256.
    EXPECT_EQ(fr.itog(nullptr).rc, 256);
    // TCP whose client was never made.
    fr.iface = 0;
    EXPECT_EQ(fr.term(nullptr), 0);
    EXPECT_EQ(FrShtrih::nameLenTip(0, 2), QStringLiteral("BIN:2"));
    EXPECT_EQ(FrShtrih::nameLenTip(1, 40), QStringLiteral("CHAR:40"));
    EXPECT_EQ(FrShtrih::nameLenTip(5, 1), QStringLiteral("UNDEF"));
}

TEST(FrShtrihObject, PaperFlags)
{
    struct Case { int flags; int model; bool kontr; int submode; const char *name; int rc; } cases[] = {
        {0x0000, 0, false, 0, "", 107},      // no receipt tape
        {0x0080, 2, true, 0, "", 108},       // journal tape missing, journal on
        {0x00C0, 2, true, 0, "", 249},       // journal head up
        {0x01C0, 2, true, 0, "", 0},         // journal fine: ends the check
        {0x0080, 2, false, 0, "", 248},      // receipt head up
        {0x0080, 7, false, 0, "", 0},        // model without the sensor
        {0x0080, 250, false, 1, "", 107},    // ... printing stopped for paper
        {0x0280, 16, false, 2, "", 107},
        {0x0080, 16, false, 0, "MSTAR", 0},
    };
    for (const Case &c : cases) {
        FrShtrih fr;
        fr.modelCode = c.model;
        fr.kontrLenta = c.kontr;
        fr.submode = c.submode;
        fr.drvNameText += QLatin1String(c.name);
        FrTypeStat st;
        fr.setErrTape(short(c.flags), &st);
        EXPECT_EQ(st.rc, c.rc) << std::hex << c.flags << " model " << std::dec << c.model;
        EXPECT_EQ(st.errFlags & 1, c.rc ? 1 : 0);
    }
}

// The built-in settings tables: every role has its tables, the passwords
// among them, with the register's factory password as the default.
TEST(FrShtrihObject, SettingsTables)
{
    TabDsr reg;
    QFile f(QStringLiteral(":/data/tab/kfrshtrih.xml"));
    ASSERT_EQ(reg.xmlFileParser(&f), 0);
    const QStringList pw = {"ФР/ШТРИХ-ФР/", "Доп. ФР/ШТРИХ-ФР/", "Доп.принтер/ШТРИХ-ФР/", "ФР/ШТРИХ-ФР ЧП/",
                            "Доп. ФР/ШТРИХ-ФР ЧП/"};
    for (const QString &p : pw) {
        BinTabDsr *t = reg.getBinTabDsr(p + QStringLiteral("Пароли"));
        ASSERT_NE(t, nullptr) << p.toStdString();
        BinFldDsr *fld = TabDsr::getTabFld(t, QStringLiteral("пароль ФР"));
        ASSERT_NE(fld, nullptr);
        EXPECT_EQ(fld->dflt, QStringLiteral("30"));
        EXPECT_NE(TabDsr::getTabFld(t, QStringLiteral("код доступа сервиса")), nullptr);
    }
    BinTabDsr *opt = reg.getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Опции"));
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(TabDsr::getTabFld(opt, QStringLiteral("Открытие смены"))->dflt,
              QStringLiteral("при регистрации кассира"));
    EXPECT_NE(reg.getBinTabDsr(QStringLiteral("Доп. ФР/ШТРИХ-ФР/Маркированные товары")), nullptr);
    EXPECT_EQ(reg.getBinTabDsr(QStringLiteral("Доп.принтер/ШТРИХ-ФР/Маркированные товары")), nullptr);
    EXPECT_EQ(TabDsr::getTabFld(reg.getBinTabDsr(QStringLiteral("Доп.принтер/ШТРИХ-ФР/Опции")),
                                QStringLiteral("Служебные операции")),
              nullptr);
}

// The password comes from the role's "Пароли" table, written with the
// factory value and then as changed; the file is the owner's alone.
TEST(FrShtrihObject, PasswordsFromTheirTable)
{
    GlobalsGuard guard;
    z7test::ShtrihTables tabs(guard);
    ASSERT_TRUE(tabs.ok());
    TabDsr &reg = tabs.reg;
    FileKesh &kesh = tabs.kesh;
    TypeDopOborudFrParam p;
    p.interface = 2;
    {
        FrShtrih fr;
        fr.setFrParam(p);
        EXPECT_EQ(fr.password, 30u);
        EXPECT_EQ(QFile::permissions(guard.path("prm/frshtrih.pwd")) & 0x0077, QFileDevice::Permissions());
        ASSERT_TRUE(kesh.setIntToFile(QStringLiteral("/prm/frshtrih.pwd"), 0, QStringLiteral("пароль ФР"), 1234));
    }
    FrShtrih fr;
    fr.setFrParam(p);
    EXPECT_EQ(fr.password, 1234u);
    fr.cmdprlToBuf(0x10);
    EXPECT_EQ(fr.cmdBuf.toHex(), QByteArray("10d2040000"));

    // The XML copy is the owner's alone too, also where a copy readable by
    // others was there before; other tables' copies stay as they are.
    const QString copy = guard.path("prmxml/frshtrih.pwd.xml");
    for (bool before : {false, true}) {
        if (before)
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        ASSERT_TRUE(reg.fileToXmlFile(QStringLiteral("frshtrih.pwd"), QStringLiteral("prm"), true));
        EXPECT_EQ(QFile::permissions(copy) & 0x0077, QFileDevice::Permissions()) << before;
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("1234"));
    }
    ASSERT_TRUE(fr.setOptDflt());
    ASSERT_TRUE(reg.fileToXmlFile(QStringLiteral("frshtrih.opt"), QStringLiteral("prm"), true));
    EXPECT_EQ(QFile::permissions(guard.path("prmxml/frshtrih.opt.xml")),
              QFile::permissions(guard.path("prm/frshtrih.opt")));
}

// The register's table and service commands against the scripted register;
// the reboot's access code never reaches the log.
TEST(FrShtrihObject, TableAndServiceCommands)
{
    GlobalsGuard guard;
    ShtrihLink::setWaitScale(0.02);
    z7test::ShtrihPeer peer;
    FrShtrih fr;
    fr.iface = 1;
    fr.port = peer.serial();
    fr.baud = 115200;
    fr.searchTmt = 200;
    fr.cmdTmt = 1000;
    fr.serviceCode = 0x0A0B0C0D;
    fr.setDbgParm(1 | 2 | 4);
    QByteArray name = QByteArray("\xD2\xE0\xE1\xEB", 4); // "Табл" in Windows-1251
    name.append(QByteArray(36, '\0'));
    peer.script(QByteArray::fromHex("2d"), {QByteArray::fromHex("2d00") + name + QByteArray::fromHex("010014")});
    peer.script(QByteArray::fromHex("1f"), {QByteArray::fromHex("1f00cafe")});
    z7test::DebugLog log;

    const ShtrihTabStruct t = fr.getTabStruct(1);
    EXPECT_EQ(t.rc, 0);
    EXPECT_EQ(t.name, QStringLiteral("Табл"));
    EXPECT_EQ(t.n1, 1);
    EXPECT_EQ(t.n2, 20);
    EXPECT_EQ(fr.getTable(1, 1, 2), 0);
    EXPECT_EQ(fr.cmdByteArrayFromAns(2, 0), QByteArray::fromHex("cafe"));
    EXPECT_EQ(fr.setDate(QDate(2024, 2, 29)), 0);
    EXPECT_EQ(fr.setTime(QTime(13, 45, 59)), 0);
    EXPECT_EQ(fr.perezagr(), 0);

    const QList<QByteArray> got = peer.executed();
    ASSERT_EQ(got.size(), 6);
    EXPECT_EQ(got.at(1).toHex(), QByteArray("1f1e0000000101000" "2"));
    EXPECT_EQ(got.at(2).toHex(), QByteArray("221e0000001d0218"));
    EXPECT_EQ(got.at(3).toHex(), QByteArray("231e0000001d0218"));
    EXPECT_EQ(got.at(4).toHex(), QByteArray("211e0000000d2d00"));
    EXPECT_EQ(got.at(5).toHex(), QByteArray("fe0d0c0b0a0b"));
    const QString all = log.lines().join('\n').toUpper();
    EXPECT_FALSE(all.contains(QStringLiteral("0D 0C 0B 0A")));
    EXPECT_FALSE(all.contains(QStringLiteral("0D0C0B0A")));
    EXPECT_TRUE(all.contains(QStringLiteral("EXECCMD: FE ** ** ** **")));

    // A structure cut short fails with 284, not read as 0 rows, fields or
    // bytes.
    peer.script(QByteArray::fromHex("2d"), {QByteArray::fromHex("2d00") + name + QByteArray::fromHex("0100"),
                                            QByteArray::fromHex("2d00") + name.left(4)});
    peer.script(QByteArray::fromHex("2e"), {QByteArray::fromHex("2e00") + name + QByteArray::fromHex("01"),
                                            QByteArray::fromHex("2e00")});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fr.getTabStruct(1).rc, 284) << i;
        EXPECT_EQ(fr.getFldStruct(2, 2).rc, 284) << i;
    }
    fr.rs.close();
    ShtrihLink::setWaitScale(1.0);
}

namespace {

// The driver's tables parsed, a table cache, and an object of the role.
struct OptFx : ::testing::Test
{
    GlobalsGuard guard;
    z7test::ShtrihTables tabs{guard};
    FileKesh &kesh = tabs.kesh;
    void SetUp() override { ASSERT_TRUE(tabs.ok()); }
    void role(FrShtrih &fr, bool main)
    {
        TypeDopOborudFrParam p;
        p.interface = 2;
        p.isMain = main;
        fr.setFrParam(p);
    }
};

} // namespace

TEST_F(OptFx, Options)
{
    struct Case { const char *width; int dflt; int cpl; int fld; const char *written; } cases[] = {
        {"0", 48, 48, 48, "48"}, {"30", 48, 30, 40, "30"}};
    for (const Case &c : cases) {
        FrShtrih fr;
        role(fr, true);
        ASSERT_TRUE(fr.setOptDflt());
        const QString fn = fr.optFile(QStringLiteral(".opt"));
        ASSERT_TRUE(kesh.setReprToFile(fn, 0, QStringLiteral("Обыкновенных символов в строке"), QString::fromLatin1(c.width)));
        fr.cplDflt = c.dflt;
        fr.setOption();
        EXPECT_EQ(fr.cpl, c.cpl);
        EXPECT_EQ(fr.cplFld, c.fld);
        EXPECT_EQ(kesh.getReprFromFile(fn, 0, QStringLiteral("Обыкновенных символов в строке"), QString()).trimmed(),
                  QString::fromLatin1(c.written));
        EXPECT_EQ(fr.progonLines, 2);
        EXPECT_TRUE(fr.printQr);
        EXPECT_FALSE(fr.smenaFirstDoc);
    }
    // The options as read (the last case's width) are saved to their XML copy.
    ParmXml px;
    guard.keep(parmXml);
    parmXml = &px;
    FrShtrih fr;
    role(fr, true);
    fr.setOption();
    QFile copy(guard.path("prmxml/frshtrih.opt.xml"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(copy.readAll()).contains(QStringLiteral("n=\"Обыкновенных символов в строке\" v=\"30\"")));
    FrShtrih dop;
    role(dop, false);
    ASSERT_TRUE(dop.setOptDflt());
    ASSERT_TRUE(kesh.setReprToFile(dop.optFile(QStringLiteral(".opt")), 0, QStringLiteral("Печать QR-кода"), QStringLiteral("-")));
    dop.setOption();
    EXPECT_FALSE(dop.printQr);
    EXPECT_TRUE(dop.noQrDop);
}

TEST_F(OptFx, UnwritableOptionsFile)
{
    FrShtrih fr;
    role(fr, true);
    // A file where the folder should be: nothing can be created in it.
    QDir(guard.path("prm")).removeRecursively();
    {
        QFile blocker(guard.path("prm"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_FALSE(fr.setOptDflt());
    EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Ошибка создания файла <ФР/ШТРИХ-ФР/Опции>")));
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
}
