// The Shtrih register's start-up against a register with a state: the
// model and its widths, the FN questions, the serial number, the cut field,
// the FFD version, the continuation question, the files written; the
// settings check, the cashier, the tax table and the VAT operations.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihRegister.h"
#include "ShtrihTables.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrHelpers.h"
#include "support/DebugLog.h"
#include "support/GlobalsGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <gtest/gtest.h>

using z7test::GlobalsGuard;
using z7test::ShtrihRegister;

namespace {

QByteArray devType(int model, const QString &name)
{
    QByteArray a = QByteArray::fromHex("fc00000001");
    a += char(14);
    a += char(model);
    a += char(0);
    a += QTextCodec::codecForName("Windows-1251")->fromUnicode(name);
    return a;
}

// One start-up: a fresh work folder with the driver's tables, a register,
// the parameters of a serial register without search.
struct Start
{
    GlobalsGuard guard;
    z7test::ShtrihTables tabs{guard, true};
    ShtrihRegister reg;
    FrShtrih fr;
    TypeDopOborudFrParam p;
    Start()
    {
        for (const char *f : {"err/frshtrihfr.err", "err/frshtrihfn.err", "frcmd/shtrihcmd.txt"}) {
            QDir().mkpath(QFileInfo(guard.path(f)).path());
            QFile::copy(QStringLiteral(":/data/") + f, guard.path(f));
        }
        ShtrihLink::setWaitScale(0.002);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        p.interface = 1;
        p.port = reg.peer.serial();
        p.speed = QStringLiteral("115200");
        p.search = QStringLiteral("Не искать");
        p.isMain = true;
        p.searchTimeoutMs = 300;
        p.commandTimeoutMs = 1000;
        reg.peer.script(QByteArray::fromHex("fc"), {devType(7, QStringLiteral("ШТРИХ-M-ФР-K"))});
        // An old register without FN unless a case says otherwise.
        reg.fnRc = 55;
    }
    ~Start()
    {
        fr.rs.close();
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
        ShtrihLink::setWaitScale(1.0);
    }
    int init()
    {
        return fr.init(p);
    }
    QString file(const char *ext) const
    {
        return fileKesh->getReprFromFile(fr.optFile(QString::fromLatin1(ext)), 0, 0, QString()).trimmed();
    }
};

} // namespace

TEST(FrShtrihInit, ModelWidths)
{
    struct Case { int model; const char *name; int cpl; int cpb; };
    const Case cases[] = {
        {7, "ШТРИХ-M-ФР-K", 40, 20},  // Latin M and K
        {7, "ШТРИХ-М-ФР-К", 48, 24},  // Cyrillic М and К
        {3, "ШТРИХ-ФР-Ф", 36, 18},
        {6, "ШТРИХ-МИНИ", 32, 16},
    };
    for (const Case &c : cases) {
        Start s;
        s.reg.peer.script(QByteArray::fromHex("fc"), {devType(c.model, QString::fromUtf8(c.name))});
        EXPECT_EQ(s.init(), 0) << c.name;
        EXPECT_EQ(s.fr.cpl, c.cpl) << c.name;
        EXPECT_EQ(s.fr.cpb, c.cpb) << c.name;
        EXPECT_EQ(s.fr.cplFld, qMax(c.cpl, 40));
        EXPECT_EQ(s.fr.frName(), QString::fromUtf8(c.name));
        // The model and serial-number files hold what the register reported.
        EXPECT_EQ(s.file(".mdl"), QString::fromUtf8(c.name));
        EXPECT_EQ(s.file(".ser"), QStringLiteral("12345678"));
    }
}

TEST(FrShtrihInit, ModelNotRead)
{
    Start s;
    s.reg.peer.script(QByteArray::fromHex("fc"), {QByteArray::fromHex("fc37")});
    EXPECT_EQ(s.init(), 55);
    EXPECT_EQ(s.fr.modelCode, 250);
    EXPECT_EQ(s.fr.frName(), QStringLiteral("ШТРИХ-ФР-К"));
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(
        QStringLiteral("Модель и имя ФР не прочитаны. По умолчанию установлен ФР типа ШТРИХ-ФР-К.")));
    // It went on: the serial number and the payment names were read.
    EXPECT_EQ(s.fr.serialNumber, QStringLiteral("12345678"));
    EXPECT_GE(s.reg.sent("1f").size(), 5);
}

TEST(FrShtrihInit, FiscalStorage)
{
    {
        // The settings say no FN, the register has one.
        Start s;
        s.reg.fnRc = 0;
        EXPECT_EQ(s.init(), 286);
        EXPECT_EQ(s.fr.getErrText(286), QStringLiteral(".\nТип ФП не установлен в ФН"));
        EXPECT_EQ(s.reg.sent("2e").size(), 0);
    }
    {
        // An old register without FN: the serial number of the status.
        Start s;
        EXPECT_EQ(s.init(), 0);
        EXPECT_EQ(s.fr.serialNumber, QStringLiteral("12345678"));
    }
    {
        // With FN: table 18 refused, the status's number; field 17 of
        // table 17 holding 5 is FFD 1.0.
        Start s;
        s.p.hasFn = true;
        s.reg.fnRc = 0;
        s.reg.tableRc[QStringLiteral("18/1/1")] = 51;
        s.reg.tables[QStringLiteral("17/1/17")] = QByteArray(1, 5);
        z7test::DebugLog log;
        EXPECT_EQ(s.init(), 0);
        EXPECT_EQ(s.fr.serialNumber, QStringLiteral("12345678"));
        EXPECT_EQ(s.fr.ffdVersion, 1);
        EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("Версия ФФД: 1.0.")) || log.has(QStringLiteral("Версия ФФД: 1.0.")));
        EXPECT_EQ(s.fr.fnNumber, QStringLiteral("9999078900012345"));
    }
    {
        // With FN the serial number is table 18's.
        Start s;
        s.p.hasFn = true;
        s.reg.fnRc = 0;
        s.reg.tables[QStringLiteral("18/1/1")] = QByteArray("0012345678901234");
        EXPECT_EQ(s.init(), 0);
        EXPECT_EQ(s.fr.serialNumber, QStringLiteral("0012345678901234"));
    }
}

// The serial number: both readers run and are logged at every start-up;
// the model name decides which one counts (a name that holds "MSTAR" or
// "Z7-Pike" anywhere takes 0Fh), without FN the status's number stands.
TEST(FrShtrihInit, SerialNumberReaders)
{
    QByteArray longAns = QByteArray::fromHex("0f0000");
    for (int i = 0; i < 7; ++i)
        longAns += char((1234567890123LL >> (8 * i)) & 0xFF);
    longAns += QByteArray(7, '\0');
    struct Case { const char *name; bool fn; const char *serial; };
    const Case cases[] = {
        {"ШТРИХ-M-ФР-K", true, "0012345678901234"},
        {"ШТРИХ Z7-Pike", true, "1234567890123"},
        {"ШТРИХ-MSTAR-Ф", true, "1234567890123"},
        {"ШТРИХ Z7-Pike", false, "12345678"},
    };
    for (const Case &c : cases) {
        Start s;
        s.reg.peer.script(QByteArray::fromHex("fc"), {devType(7, QString::fromUtf8(c.name))});
        s.reg.peer.script(QByteArray::fromHex("0f"), {longAns});
        s.reg.tables[QStringLiteral("18/1/1")] = QByteArray("0012345678901234");
        if (c.fn) {
            s.p.hasFn = true;
            s.reg.fnRc = 0;
        }
        z7test::DebugLog log;
        EXPECT_EQ(s.init(), 0) << c.name;
        EXPECT_EQ(s.fr.serialNumber, QString::fromLatin1(c.serial)) << c.name << c.fn;
        EXPECT_EQ(s.reg.sent("0f").size(), 1) << c.name;
        for (const char *line : {"FrShtrih::getZavNom long: 0 1234567890123", "FrShtrih::getZavNom stat: 12345678",
                                 "FrShtrih::getZavNom tab18: 0 0012345678901234"})
            EXPECT_TRUE(log.has(QString::fromLatin1(line))) << c.name << " " << line;
    }
}

TEST(FrShtrihInit, CutFieldLinkLineAndContinuation)
{
    Start s;
    s.reg.peer.script(QByteArray::fromHex("fc"), {devType(252, QStringLiteral("ШТРИХ-ЛАЙТ"))});
    // Table 1's fields whole, none of them named for the cut.
    const QByteArray unnamed = QByteArray::fromHex("2e00") + QByteArray(40, '\0') + QByteArray::fromHex("0001");
    QList<QByteArray> fields;
    for (int f = 1; f <= 9; ++f)
        fields << unnamed;
    s.reg.peer.script(QByteArray::fromHex("2e"), fields);
    s.reg.submode = 3;
    QStringList asked;
    frErrCaseHook = [&](const QString &title, const QString &, const QString &first, const QString &, QWidget *) {
        asked << title + QLatin1Char('|') + first;
        s.reg.submode = 0;
        return 1;
    };
    EXPECT_EQ(s.init(), 0);
    frErrCaseHook = nullptr;
    EXPECT_EQ(asked, QStringList{QStringLiteral("Ожидание продолжения печати|Продолжить")});
    EXPECT_EQ(s.reg.sent("b0").size(), 1);
    // No field named for the cut: field 7 of model 252.
    EXPECT_EQ(s.fr.fldOtrezka, 7);
    EXPECT_EQ(s.reg.sent("2e").size(), 9);
    EXPECT_EQ(s.fr.cpl, 32);
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(
        QStringLiteral("   ФР/ФР найден. Порт %1, скорость 115200.").arg(s.p.port)));
}

// The settings check of the administrator on a fresh object.
TEST(FrShtrihInit, SettingsCheck)
{
    Start s;
    QString text;
    EXPECT_EQ(s.fr.test(s.p, &text), 0);
    EXPECT_EQ(text, QStringLiteral("ШТРИХ-M-ФР-K Зав. номер 12345678."));
    FrShtrih usb;
    TypeDopOborudFrParam p = s.p;
    p.interface = 2;
    text.clear();
    EXPECT_EQ(usb.test(p, &text), 295);
    EXPECT_TRUE(text.contains(QStringLiteral("Недопустимый интерфейс"))) << text.toStdString();
}

TEST(FrShtrihInit, CashierTaxesAndVat)
{
    Start s;
    ASSERT_EQ(s.reg.start(s.fr), 0);
    // No name at all: nothing is sent.
    const int n = s.reg.peer.executed().size();
    EXPECT_EQ(s.fr.setTellor(3, QString(), false), 292);
    EXPECT_EQ(s.reg.peer.executed().size(), n);
    // The name fitted to the field's length (from its structure).
    QByteArray st = QByteArray::fromHex("2e00") + QByteArray(40, '\0');
    st += char(1);
    st += char(8);
    s.reg.peer.script(QByteArray::fromHex("2e"), {st});
    EXPECT_EQ(s.fr.setTellor(3, QStringLiteral("Иванова Мария"), false), 0);
    EXPECT_EQ(s.reg.tables.value(QStringLiteral("2/30/2")), QByteArray::fromHex("c8e2e0edeee2e020"));

    // The technological reset outside its mode.
    s.reg.peer.script(QByteArray::fromHex("16"), {QByteArray::fromHex("1673")});
    EXPECT_EQ(s.fr.tehnObnul(0, QString()), 266);
    EXPECT_EQ(s.reg.sent("16").value(0), QByteArray::fromHex("16"));

    // The VAT rate of the register.
    QString rez = QStringLiteral("x");
    EXPECT_EQ(s.fr.specOper(QStringLiteral("nds22to20"), &rez), 0);
    EXPECT_TRUE(rez.isEmpty());
    EXPECT_EQ(s.reg.tables.value(QStringLiteral("17/1/69")), QByteArray(1, 2));
    EXPECT_EQ(s.fr.specOper(QStringLiteral("nds20to22"), &rez), 0);
    EXPECT_EQ(s.reg.tables.value(QStringLiteral("17/1/69")), QByteArray(1, 0));
    const int m = s.reg.peer.executed().size();
    EXPECT_EQ(s.fr.specOper(QStringLiteral("другое"), &rez), 0);
    EXPECT_EQ(s.reg.peer.executed().size(), m);

    // The tax table by the terminal's VAT-22% setting.
    z7test::TermOpts nt(s.guard);
    Nalogi nl;
    s.guard.keep(nalogi);
    nalogi = &nl;
    for (bool n22 : {true, false}) {
        nt.sfp("НДС 22%", n22 ? QStringLiteral("+") : QStringLiteral("-"));
        z7test::DebugLog log;
        EXPECT_EQ(s.fr.setNalogi(), 0);
        const QStringList set = log.with(QStringLiteral("Nalogi::setNalog: "));
        ASSERT_EQ(set.size(), 13);
        EXPECT_TRUE(set.at(0).contains(n22 ? QStringLiteral("0 1 2200 НДС 22%") : QStringLiteral("0 1 2000 НДС 20%")))
            << set.at(0).toStdString();
        EXPECT_TRUE(set.at(2).contains(n22 ? QStringLiteral("0 5 2200 НДС 22/122%")
                                           : QStringLiteral("0 5 2000 НДС 20/120%")));
        EXPECT_TRUE(set.at(12).contains(QStringLiteral("0 0 0 НДС по умолчанию")));
    }
}
