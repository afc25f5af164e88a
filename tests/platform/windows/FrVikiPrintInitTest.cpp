// The VikiPrint driver's start-up and connection test against scripted
// library runs: what is sent in which order (call logs under
// tests/data/vikiprint/), the codes of each failure, the tables and files
// the start-up leaves, and the debug word. Z7_WRITE_GOLDEN=1 rewrites the
// logs.
#include "VikiEnv.h"

#include "platform/windows/devices/WinFr.h"
#include "tables/Fld.h"
#include "tables/XmlTabDsr.h"

#include <gtest/gtest.h>

#include <memory>

using namespace z7test;

namespace {

// A driver whose table list lost the file of "Реквизиты".
struct NoRkvFile : FrVikiPrint
{
    QPair<int, XmlTabDsr *> getTabs(const QString &folder) override
    {
        // The base class builds the full list first, so this one differs from the real list by a
        // single missing entry.
        const QPair<int, XmlTabDsr *> r = FrVikiPrint::getTabs(folder);
        for (int i = 0; i < r.second->flds->size(); ++i) {
            if (r.second->flds->at(i)->n == QStringLiteral("Реквизиты")) {
                // takeAt removes the entry from the list and hands it over, so it must be deleted
                // here. The loop then stops, because the indices behind it have shifted.
                delete r.second->flds->takeAt(i);
                break;
            }
        }
        return r;
    }
};

// Only scripts the register; each test calls init or test itself, so the call log begins with its
// own first call.
class VikiInit : public ::testing::Test
{
protected:
    VikiEnv env;
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
    }
    QString model(const QString &file, const QString &fld)
    {
        // Reads a field of record 0 and trims it, so the comparisons below do not depend on
        // padding.
        return env.kesh.getReprFromFile(file, 0, fld, QStringLiteral("0,r, ")).trimmed();
    }
};

TEST_F(VikiInit, AHealthyRegisterStartsAndIsReadOut)
{
    EXPECT_EQ(fr.init(VikiEnv::serial()), 0) << fr.getErrText(0).toStdString();
    expectVikiGolden("init_main.log", lib.callLog());
    EXPECT_EQ(fr.serialNumber, QStringLiteral("00000000001234"));
    EXPECT_EQ(fr.inn, QStringLiteral("7701234567"));
    EXPECT_EQ(fr.regNumber, QStringLiteral("0000000001012345"));
    EXPECT_EQ(fr.fnNumber, QStringLiteral("9999078900001234"));
    EXPECT_EQ(fr.fnSoftVer, QStringLiteral("fn 2.0"));
    EXPECT_EQ(fr.ffdVersion, 4);
    EXPECT_TRUE(fr.note.isEmpty());
    EXPECT_EQ(fr.lastFdNom, 15);
    EXPECT_EQ(fr.curSmena, 7);
    // The counters give the number of the next receipt, not of the last one closed.
    EXPECT_EQ(fr.nextChekNom, 58);
    EXPECT_TRUE(fr.flFN);
    EXPECT_EQ(fr.frName(), QStringLiteral("VikiPrint"));
    EXPECT_EQ(fr.lastFiscDate, QDate(2026, 12, 18));
    EXPECT_EQ(fr.regDate, QDate(2026, 12, 1));
    // The model record and its XML copy.
    EXPECT_EQ(model(QStringLiteral("/prm/frvikiprintdrv.vpo"), QStringLiteral("название модели")),
              QStringLiteral("Viki Print 57"));
    EXPECT_EQ(model(QStringLiteral("/prm/frvikiprintdrv.vpo"), QStringLiteral("версия ПО ФР")),
              QStringLiteral("665.1.6"));
    EXPECT_EQ(model(QStringLiteral("/prm/frvikiprintdrv.vpo"), QStringLiteral("версия библиотеки ФР")),
              QStringLiteral("PiritLib_2.0.1.6_x86"));
    EXPECT_EQ(model(QStringLiteral("/prm/frvikiprintdrv.vpo"), QStringLiteral("идентификатор модели")),
              QStringLiteral("3"));
    QFile xml(env.guard.path("prmxml/frvikiprintdrv.vpo.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(xml.readAll()).contains(QStringLiteral("Viki Print 57")));
    // The files of the list tables and the date-time file exist.
    for (const char *f : {"prm/frvikiprintdrv.dtp", "prm/frvikiprintdrv.nao", "prm/frvikiprintdrv.okn",
                          "prm/frvikiprintdrv.opl", "prm/frvikiprintdrv.nlg", "prm/frvikiprintdrv.nlp"})
        EXPECT_TRUE(QFile::exists(env.guard.path(QString::fromLatin1(f)))) << f;
    // The register list names the driver's variables.
    bool flag = false;
    // An unknown name would come back with an empty name, so comparing the name is enough to show
    // that the variable is listed.
    EXPECT_EQ(fr.getReg(QStringLiteral("чекном"), &flag).name, QStringLiteral("чекном"));
}

TEST_F(VikiInit, OnlyTheSerialInterfaceIsTried)
{
    for (int itf : {0, 2, 3}) {
        TypeDopOborudFrParam p = VikiEnv::serial();
        p.interface = itf;
        EXPECT_EQ(fr.init(p), 234) << itf;
        // The connection test appends its message to what the caller already has in text, so this
        // leading mark has to survive.
        QString text = QStringLiteral("> ");
        EXPECT_EQ(fr.test(p, &text), 234) << itf;
        EXPECT_EQ(text, QStringLiteral("> Ошибка 234 Недопустимый интерфейс"));
    }
    // The interface is checked before the port is opened: six refused attempts, and not one
    // library call.
    EXPECT_TRUE(lib.calls.isEmpty());
}

TEST_F(VikiInit, APortThatDoesNotOpen)
{
    struct Case {
        int lib;
        int rc;
    } cases[] = {{1008, 201}, {2001, 201}, {5, 5}};
    for (const Case &c : cases) {
        lib.calls.clear();
        lib.codes[QStringLiteral("openPort")] = c.lib;
        // The link codes 1008 and 2001 both become 201; another code, 5, is passed on as it is.
        EXPECT_EQ(fr.init(VikiEnv::serial()), c.rc) << c.lib;
        EXPECT_EQ(lib.calls, QStringList{QStringLiteral("openPort(\"COM3\", 115200)")});
    }
}

TEST_F(VikiInit, ARegisterTenMinutesOffIsSetToTheComputersClock)
{
    lib.codes[QStringLiteral("libCommandStart")] = 11;
    // This answer serves the first clock query only: 10:20:00 against the computer's 10:30:00.
    // Code 11 from libCommandStart does not stop the start-up; the driver sets the clock and reads
    // it again, and that second query gets the standing answer.
    lib.once[QStringLiteral("libGetPiritDateTime")] << PiritDouble::ok({QStringLiteral("191226"),
                                                                        QStringLiteral("102000")});
    EXPECT_EQ(fr.init(VikiEnv::serial()), 0);
    const QStringList first = lib.calls.mid(0, 5);
    EXPECT_EQ(first, (QStringList{QStringLiteral("openPort(\"COM3\", 115200)"), QStringLiteral("libGetPiritDateTime()"),
                                  QStringLiteral("libCommandStart(19.12.26 10:30:00)"),
                                  QStringLiteral("libSetPiritDateTime(19.12.26 10:30:00)"),
                                  QStringLiteral("libGetPiritDateTime()")}));
    EXPECT_EQ(fr.frStat.time, QTime(10, 30, 0));
}

TEST_F(VikiInit, ARegisterWithoutLinkAtTheFirstClockQuery)
{
    lib.answers[QStringLiteral("libGetPiritDateTime")] = PiritDouble::failed(1009);
    EXPECT_EQ(fr.init(VikiEnv::serial()), 201);
    // The two calls are openPort and the clock query; no command start follows.
    EXPECT_EQ(lib.calls.size(), 2);
}

TEST(VikiInitTables, MissingDescriptionsAndFiles)
{
    struct Case {
        const char *what;
        QString drop;   // the description removed
        bool noFile;    // "Реквизиты" has no registered file
        // 501 stands for a missing description, 503 for a described table that has no file in the
        // list.
        int rc;
    } cases[] = {
        {"no Модель", QStringLiteral("Модель"), false, 501},
        {"no list table", QStringLiteral("Строки окончания чека"), false, 501},
        {"no file of Реквизиты", QString(), true, 503},
    };
    for (const Case &c : cases) {
        VikiEnv env(true, c.drop);
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        if (c.noFile) {
            // The environment is local and the driver is reached through env.fr, so it can be
            // replaced; a fixture's fr reference would dangle. The new object also needs the
            // scripted clock, since the start-up compares the register's time with it.
            env.fr.reset(new NoRkvFile);
            env.fr->clock = [&env] { return env.now; };
        }
        EXPECT_EQ(env.fr->init(VikiEnv::serial()), c.rc) << c.what;
    }
}

TEST_F(VikiInit, TheAdditionalRegisterKeepsItsNamesAcrossStartUps)
{
    TypeDopOborudFrParam p = VikiEnv::serial(false);
    EXPECT_EQ(fr.init(p), 0);
    QString text;
    EXPECT_EQ(fr.test(p, &text), 0);
    // The third start-up in a row, after init and test: a prefix added each time would have piled
    // up by now.
    EXPECT_EQ(fr.init(p), 0);
    EXPECT_EQ(fr.tabPrefix, QStringLiteral("Доп. ФР/"));
    EXPECT_EQ(fr.fileKey, QStringLiteral("dopfrvikiprintdrv"));
    EXPECT_EQ(fr.dtpFile, QStringLiteral("/prm/dopfrvikiprintdrv.dtp"));
    EXPECT_EQ(fr.mdlFile, QStringLiteral("/prm/dopfrvikiprintdrv.vpo"));
    EXPECT_TRUE(QFile::exists(env.guard.path("prm/dopfrvikiprintdrv.nlp")));
    EXPECT_EQ(text, QStringLiteral("Доп. ФР/VikiPrint №00000000001234."));
}

TEST_F(VikiInit, TheConnectionTestNamesTheRegister)
{
    QString text;
    EXPECT_EQ(fr.test(VikiEnv::serial(), &text), 0);
    EXPECT_EQ(text, QStringLiteral("ФР/VikiPrint №00000000001234."));
    // The connection test stops after the request that gives the serial number; it sends neither a
    // clock query nor a command start.
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("openPort(\"COM3\", 115200)"), QStringLiteral("libGetKKTInfo(1)")}));
    // Here the port opens and the loss comes one step later; 1007 counts as a lost link too.
    lib.answers[QStringLiteral("libGetKKTInfo:1")] = PiritDouble::failed(1007);
    text.clear();
    EXPECT_EQ(fr.test(VikiEnv::serial(), &text), 201);
    EXPECT_EQ(text, QStringLiteral("Ошибка 201 Нет связи с ФР"));
}

TEST_F(VikiInit, TheMessageLevel)
{
    struct Case {
        int level;
        int stored;
        bool prot, hex, bal, str;
    } cases[] = {{-3, 0, false, false, false, false}, {25, 25, true, true, true, false}, {32, 32, false, false, false, true}};
    for (const Case &c : cases) {
        TypeDopOborudFrParam p = VikiEnv::serial();
        // The cast turns -3 into 4294967293, which the driver must still take as negative and
        // store as 0. Of the other levels, 25 = 16 + 8 + 1 turns on three switches and 32 only the
        // fourth.
        p.msgLevel = unsigned(c.level);
        fr.setFrParam(p);
        EXPECT_EQ(fr.msgLevel, c.stored) << c.level;
        EXPECT_EQ(fr.dbgProt, c.prot) << c.level;
        EXPECT_EQ(fr.dbgHex, c.hex) << c.level;
        EXPECT_EQ(fr.dbgBal, c.bal) << c.level;
        EXPECT_EQ(fr.dbgStr, c.str) << c.level;
    }
}

TEST(VikiMapping, TheWindowsFactoryMakesTheDriver)
{
    std::unique_ptr<FiscReg> fr(makeWinFr(QStringLiteral("ВикиПринт_DRV-ФР")));
    ASSERT_NE(dynamic_cast<FrVikiPrint *>(fr.get()), nullptr);
    EXPECT_EQ(fr->drvName(), QStringLiteral("ВикиПринт_DRV-ФР"));
    // No init has run, so frName still answers the driver's own name; the start-up test above gets
    // VikiPrint.
    EXPECT_EQ(fr->frName(), QStringLiteral("ВикиПринт_DRV-ФР"));
}

TEST(VikiMapping, AnAbsentLibraryAnswersNoLink)
{
    GlobalsGuard guard;
    PiritAbsent absent;
    // The driver calls whichever library is current, so the absent one has to be in place before
    // init.
    PiritLib::setCurrent(&absent);
    FrVikiPrint fr;
    fr.setErrList();
    EXPECT_EQ(fr.init(VikiEnv::serial()), 201);
    // The code is 239 rather than 201: the operation is refused as not provided, whatever the
    // state of the link.
    FrTypeDokRez r = fr.korr105(QString(), 0);
    EXPECT_EQ(r.rc, 239);
    // absent is a local object; a pointer left to it would dangle for the tests that follow.
    PiritLib::setCurrent(nullptr);
}

} // namespace
