// The ATOL driver's start-up and connection against scripted library runs:
// what is sent in which order (compared with the call logs under
// tests/data/atol/), what each answer and failure makes of the result, and
// the life of the library handle. Z7_WRITE_GOLDEN=1 rewrites the logs.
#include "AtolEnv.h"

#include "fiscal/FmtChk.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Runs the driver's start-up, connection test and termination against a scripted library double
// and checks the result codes, the driver's fields, the settings JSON and the recorded calls. The
// answers must be scripted before init, because start-up reads them while it runs; tests that
// change a stored option therefore start up a second time to see its effect. The call log grows
// over the whole test, so where a single start-up matters the calls are cleared just before it.
// Scenarios that need a different library state build their own AtolEnv beside the fixture's.
class AtolInit : public ::testing::Test
{
protected:
    AtolEnv env;
    // References into env, so env has to stay declared above them: members are initialised in
    // declaration order.
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // environment that was not parsed.
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
    }
    // Compared as a parsed object, so the order of keys and the spacing in the settings text do
    // not matter; text that is not valid JSON gives an empty object.
    QJsonObject settingsObject() const { return QJsonDocument::fromJson(lib.settings.toUtf8()).object(); }
};

TEST_F(AtolInit, ASerialRegisterWithoutSearchStartsAndIsReadOut)
{
    EXPECT_EQ(fr.init(AtolEnv::serial()), 0) << fr.getErrText(fr.lastErrCode).toStdString();
    expectGolden("init_serial.log", lib.callLog());
    EXPECT_EQ(settingsObject(), (QJsonObject{{"Model", 500}, {"Port", 0}, {"ComFile", "COM3"}, {"BaudRate", 115200}}));
    EXPECT_EQ(fr.modelName, QStringLiteral("АТОЛ 30Ф"));
    EXPECT_EQ(fr.serialNumber, QStringLiteral("00106700000001"));
    EXPECT_EQ(fr.firmwareVersion, QStringLiteral("5.8.100/5.8.100"));
    EXPECT_EQ(fr.fnNumber, QStringLiteral("9999078900001234"));
    EXPECT_EQ(fr.inn, QStringLiteral("7701234567"));
    EXPECT_EQ(fr.ffdVersion, 2);
    EXPECT_EQ(fr.lastSmena, 6);
    EXPECT_EQ(fr.curSmena, 7);
    EXPECT_EQ(fr.charPerLine(), 48);
    // A bold character takes two columns, so the bold width is half the line: 48 / 2 = 24.
    EXPECT_EQ(fr.charPerBold(), 24);
    EXPECT_EQ(fr.tellorName, QStringLiteral("Сисадмин"));
    EXPECT_EQ(fr.oplNames[0], QStringLiteral("НАЛИЧНЫЕ"));
    EXPECT_TRUE(QFile::exists(env.guard.path("prm/fratoldrv.opt")));
    // Read back through the store and not from fr, which shows that start-up also saved the model
    // and the serial number; trimmed removes padding of the stored field.
    EXPECT_EQ(env.kesh.getReprFromFile(QStringLiteral("/prm/fratoldrv.mdl"), 0, QStringLiteral("название модели"),
                                       QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("АТОЛ 30Ф"));
    EXPECT_EQ(env.kesh.getReprFromFile(QStringLiteral("/prm/fratoldrv.ser"), 0, QStringLiteral("заводской номер"),
                                       QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("00106700000001"));
}

TEST_F(AtolInit, AnEthernetRegisterGetsItsAddress)
{
    EXPECT_EQ(fr.init(AtolEnv::ethernet()), 0);
    EXPECT_EQ(settingsObject(),
              (QJsonObject{{"Model", 500}, {"Port", 2}, {"IPAddress", "127.0.0.1"}, {"IPPort", 5555}}));
    // Fields 0 to 5 are the first six calls, enough to cover the connection. section drops the
    // newline after the last field, so it is put back to match the golden file.
    expectGolden("init_ethernet.log", lib.callLog().section(QLatin1Char('\n'), 0, 5) + QLatin1Char('\n'));
}

TEST_F(AtolInit, APortNameCannotChangeTheSettings)
{
    TypeDopOborudFrParam p = AtolEnv::serial();
    // The port name holds quotes, a second Model key and a closing backslash. Pasted unescaped
    // into the JSON it would replace Model 500 with 1 or break the text; escaped, it comes back
    // whole as ComFile and the object keeps its four keys.
    p.port = QStringLiteral("COM3\", \"Model\": 1, \"x\\");
    fr.init(p);
    const QJsonObject o = settingsObject();
    EXPECT_EQ(o.value(QStringLiteral("Model")).toInt(), 500);
    EXPECT_EQ(o.value(QStringLiteral("ComFile")).toString(), p.port);
    EXPECT_EQ(o.size(), 4);
}

TEST_F(AtolInit, TheSpeedSearchStopsAtTheFirstSpeedThatOpens)
{
    TypeDopOborudFrParam p = AtolEnv::serial();
    p.search = QStringLiteral("По текущему порту");
    // The parameters are set by hand because initDrv is called directly here, without init around
    // it.
    fr.setFrParam(p);
    lib.openSpeed = 9600;
    EXPECT_EQ(fr.initDrv(), 0);
    expectGolden("search_9600.log", lib.callLog());
    // Failed attempts count as opens too: three speeds were refused and the fourth, 9600,
    // answered, after which no further speed was tried.
    EXPECT_EQ(lib.opens, 4);
    EXPECT_TRUE(fr.opened);
}

TEST_F(AtolInit, ASearchWithoutAnswerReturnsTheLastAttempt)
{
    TypeDopOborudFrParam p = AtolEnv::serial();
    p.search = QStringLiteral("По текущему порту");
    fr.setFrParam(p);
    // No speed of the search equals 1, so all eight attempts fail and the code of the last one,
    // made at 115200, is the result.
    lib.openSpeed = 1;
    EXPECT_EQ(fr.initDrv(), 2);
    EXPECT_EQ(lib.opens, 8);
    EXPECT_EQ(settingsObject().value(QStringLiteral("BaudRate")).toInt(), 115200);
    // Opened at every speed but never reported open: 1.
    AtolEnv other;
    // Here the open calls themselves succeed and only the check of the opened state fails, hence 1
    // and not the library's 2.
    other.lib.neverOpened = true;
    other.fr->setFrParam(p);
    EXPECT_EQ(other.fr->initDrv(), 1);
    EXPECT_EQ(other.lib.opens, 8);
}

TEST_F(AtolInit, StartUpFailuresAnswerTheirCodes)
{
    {
        AtolEnv noModel("nomodel.xml");
        ASSERT_TRUE(noModel.parsed);
        EXPECT_EQ(noModel.fr->init(AtolEnv::serial()), 1501);
        // The missing model is found before the library is touched, so not one call may be
        // recorded.
        EXPECT_TRUE(noModel.lib.calls.isEmpty());
    }
    {
        TypeDopOborudFrParam p = AtolEnv::serial();
        p.search = QStringLiteral("По всем портам");
        AtolEnv e;
        e.scriptRegister();
        e.lib.failures[QStringLiteral("query_data")] << Fptr10Double::Failure{2, QStringLiteral("Порт недоступен")};
        e.lib.failures[QStringLiteral("query_data")] << Fptr10Double::Failure{2, QStringLiteral("Порт недоступен")};
        e.lib.failures[QStringLiteral("fn_query_data")] << Fptr10Double::Failure{2, QStringLiteral("Порт недоступен")};
        e.lib.failures[QStringLiteral("fn_query_data")] << Fptr10Double::Failure{2, QStringLiteral("Порт недоступен")};
        e.lib.failures[QStringLiteral("query_data")] << Fptr10Double::Failure{2, QStringLiteral("Порт недоступен")};
        // Just a nonzero code is required here; what matters is that no port was opened and that
        // the driver does not consider itself connected.
        EXPECT_NE(e.fr->init(p), 0);
        EXPECT_EQ(e.lib.opens, 0);
        EXPECT_FALSE(e.fr->opened);
    }
    {
        TypeDopOborudFrParam p = AtolEnv::serial();
        p.interface = 2;
        AtolEnv e;
        // The interface is refused before an open is attempted, and the code has a text of its
        // own.
        EXPECT_EQ(e.fr->init(p), 1205);
        EXPECT_EQ(e.fr->getErrText(1205), QStringLiteral("Данный интерфейс не реализован"));
        EXPECT_EQ(e.lib.opens, 0);
    }
    {
        AtolEnv e;
        // With the library not loaded nothing can be called, and the text for 1221 ends with the
        // loader's own message so that the cause reaches the user.
        e.lib.loaded = false;
        EXPECT_EQ(e.fr->init(AtolEnv::serial()), 1221);
        EXPECT_EQ(e.fr->getErrText(1221),
                  QStringLiteral("Не загружена библиотека драйвера ФР fptr10: LoadLibrary fptr10.dll: error 126"));
        EXPECT_TRUE(e.lib.calls.isEmpty());
    }
    {
        // Without the administrator's table map no table has a file.
        AtolEnv e;
        e.scriptRegister();
        // sysAdm is a global and not part of e. It is cleared after the register is scripted and
        // before init, which needs it to find the files of its tables.
        sysAdm = nullptr;
        EXPECT_EQ(e.fr->init(AtolEnv::serial()), 1503);
    }
}

TEST_F(AtolInit, TheDriverVersionDecidesTheMarkSettingAndTheFfdCheck)
{
    // Has to be set before init. The same script leaves ffdVersion at 2 after a plain start-up, so
    // the 4 can come only from this line.
    fr.ffdVersion = 4;
    EXPECT_EQ(fr.init(AtolEnv::serial()), 0);
    EXPECT_TRUE(lib.calls.contains(QStringLiteral("set_single_setting ValidateMarksWithFnmOnly=1")));

    AtolEnv e;
    e.scriptRegister();
    e.lib.version = "10.10.8.0";
    // 120 in field 1209 is what the driver turns into ffdVersion 4, the FFD 1.2 named in the error
    // text below.
    e.lib.answers[QStringLiteral("fn_query_data:9")][1209] = 120;
    e.fr->ffdVersion = 4;
    EXPECT_EQ(e.fr->init(AtolEnv::serial()), 1201);
    EXPECT_FALSE(e.lib.callLog().contains(QStringLiteral("ValidateMarksWithFnmOnly")));
    EXPECT_EQ(e.fr->getErrText(1201),
              QStringLiteral("АТОЛ_DRV-ФР. Версия драйвера 10.10.8.0. ФФД 1.2 не поддерживается данной версией драйвера"));

    // A library whose sub-version is not 8 or 9 cannot take the VAT table.
    AtolEnv v;
    v.scriptRegister();
    v.lib.version = "10.9.7.0";
    EXPECT_EQ(v.fr->init(AtolEnv::serial()), 1201);
    EXPECT_EQ(v.fr->getErrText(1201), QStringLiteral("АТОЛ_DRV-ФР. Версия драйвера ФР 10.9.7.0, должна быть 10.10.8.0"));
}

TEST_F(AtolInit, AMissingFnSwitchesTheFnOffAndStartUpSucceeds)
{
    // The number after the colon picks one query, so the other FN queries would still answer if
    // they were asked.
    lib.fail(QStringLiteral("fn_query_data:2"), 159, QStringLiteral("ФН отсутствует"));
    EXPECT_EQ(fr.init(AtolEnv::serial()), 0);
    EXPECT_FALSE(fr.flFN);
    // The code is kept in fnErr although init answers 0, so the reason for the switched-off FN is
    // not lost.
    EXPECT_EQ(fr.fnErr, 159);
    EXPECT_EQ(fr.getErrText(159), QStringLiteral("ФН отсутствует"));
    // Without the FN neither registration nor shift documents are asked.
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("65622=9")));
}

TEST(AtolInitFn, TheFnAnswerIsWhatTheStartFound)
{
    // FIXED: getFlFN answered 1 also for a register without a fiscal storage
    const struct {
        int fnCode;
        int flFN;
    } cases[] = {{0, 1}, {115, 0}, {159, 0}, {166, 0}};
    for (const auto &c : cases) {
        // A new environment for each case, so that neither a scripted failure nor the flag of the
        // case before carries over.
        AtolEnv e;
        ASSERT_TRUE(e.parsed);
        e.scriptRegister();
        // Code 0 stands for a present FN: nothing is made to fail and the flag must come out as 1.
        if (c.fnCode != 0)
            e.lib.fail(QStringLiteral("fn_query_data:2"), c.fnCode, QStringLiteral("ФН отсутствует"));
        EXPECT_EQ(e.fr->init(AtolEnv::serial()), 0) << c.fnCode;
        EXPECT_EQ(e.fr->getFlFN(), c.flFN) << c.fnCode;
    }
}

TEST_F(AtolInit, AFailingFirmwareQueryIsCollectedAndStartUpGoesOn)
{
    lib.fail(QStringLiteral("query_data:2"), 3, QStringLiteral("Неверный формат"));
    // The library's 3 is not passed on: start-up answers its own 1201 and keeps the library's
    // text, with the driver's prefix, in lastMsg.
    EXPECT_EQ(fr.init(AtolEnv::serial()), 1201);
    EXPECT_EQ(fr.firmwareVersion, QStringLiteral("Не определена"));
    EXPECT_EQ(fr.lastMsg, QStringLiteral("АТОЛ_DRV-ФР. Неверный формат"));
    // The shift number is still filled in, so one failed query does not cost the rest of the data.
    EXPECT_EQ(fr.curSmena, 7);
}

TEST_F(AtolInit, TheSeparatePrinterCopyIsNamedAfterTheNextShift)
{
    ASSERT_EQ(fr.init(AtolEnv::serial()), 0);
    ASSERT_TRUE(env.kesh.setReprToFile(QStringLiteral("/prm/fratoldrv.opt"), 0,
                                       QStringLiteral("Печать чека на отдельном принтере"), QStringLiteral("+")));
    struct Case {
        int shift;
        // The name takes the shift number plus one in six digits: 41 gives 000042, while 999999 +
        // 1 = 1000000 has seven digits and keeps the last six, 000000.
        const char *file;
    } cases[] = {{41, "/dat/AT000042.cht"}, {999999, "/dat/AT000000.cht"}};
    for (const Case &c : cases) {
        // State 0 is a closed shift, so the number given is that of the last closed one and the
        // next receipt belongs to the shift after it.
        lib.answers[QStringLiteral("query_data:14")] = {{65592, 0}, {65599, c.shift}};
        EXPECT_EQ(fr.init(AtolEnv::serial()), 0);
        EXPECT_TRUE(fr.optSepPrint);
        EXPECT_EQ(fr.sepPrintName, env.guard.workDir() + QString::fromLatin1(c.file));
    }
}

TEST_F(AtolInit, TheBeepOptionSoundsThreeTimesAndNoTemplatesStopStartUp)
{
    ASSERT_EQ(fr.init(AtolEnv::serial()), 0);
    EXPECT_EQ(lib.callLog().count(QStringLiteral("beep")), 0);
    ASSERT_TRUE(env.kesh.setReprToFile(QStringLiteral("/prm/fratoldrv.opt"), 0,
                                       QStringLiteral("Звуковой сигнал при установке связи"), QStringLiteral("+")));
    // Without clearing, the count would cover the calls of both start-ups.
    lib.calls.clear();
    ASSERT_EQ(fr.init(AtolEnv::serial()), 0);
    EXPECT_EQ(lib.callLog().count(QStringLiteral("beep")), 3);

    // Without its template interpreter the driver cannot print a receipt.
    delete fr.fmtChk;
    // delete leaves the pointer dangling, so it is nulled before init looks at it. The 1202 shows
    // that init does not build a new interpreter itself.
    fr.fmtChk = nullptr;
    EXPECT_EQ(fr.init(AtolEnv::serial()), 1202);
    EXPECT_EQ(fr.getErrText(1202), QStringLiteral("Ошибки формата чека"));
}

TEST_F(AtolInit, TheHandleIsOneAtATime)
{
    QString report;
    EXPECT_EQ(fr.test(AtolEnv::serial(), &report), 0);
    EXPECT_EQ(fr.test(AtolEnv::serial(), &report), 0);
    EXPECT_EQ(report, QStringLiteral("АТОЛ 30Ф. Зав.номер 00106700000001.АТОЛ 30Ф. Зав.номер 00106700000001."));
    EXPECT_EQ(fr.drvVersion, QStringLiteral("10.9.8.210.9.8.2"));
    lib.calls.clear();
    EXPECT_EQ(fr.init(AtolEnv::serial()), 0);
    expectGolden("init_after_test.log", lib.callLog().section(QLatin1Char('\n'), 0, 3) + QLatin1Char('\n'));
    // Two tests and one init made three handles. Two are closed and destroyed, so exactly one is
    // alive; a higher difference would be a leaked handle.
    EXPECT_EQ(lib.created, 3);
    EXPECT_EQ(lib.destroyed, 2);
    EXPECT_EQ(lib.closes, 2);
    EXPECT_EQ(fr.term(nullptr), 0);
    // The second term finds no handle: it answers 0 again, and the counts below rise by one and
    // not by two.
    EXPECT_EQ(fr.term(nullptr), 0);
    EXPECT_EQ(lib.closes, 3);
    EXPECT_EQ(lib.destroyed, 3);

    lib.fail(QStringLiteral("query_data:0"), 2, QStringLiteral("Нет связи"));
    // Cleared by the caller because test appends; otherwise the error text would follow the two
    // earlier reports.
    report.clear();
    EXPECT_EQ(fr.test(AtolEnv::serial(), &report), 2);
    EXPECT_EQ(report, QStringLiteral("Нет связи"));
}

TEST_F(AtolInit, AModel76TakesItsHeaderFromTheRegisterAtTheFirstStartUp)
{
    lib.answers[QStringLiteral("query_data:0")][65544] = 76;
    // The key has no setting number, so each of the header settings gets the same text, which is
    // why different lines of klishe compare equal.
    lib.answers[QStringLiteral("read_device_setting")] = {{65651, QStringLiteral("ООО Ромашка")}};
    ASSERT_EQ(fr.init(AtolEnv::serial()), 0);
    // Ten settings, 184 to 193, are read one by one.
    for (int n = 184; n <= 193; ++n)
        EXPECT_TRUE(lib.calls.contains(QStringLiteral("read_device_setting [65650=%1]").arg(n))) << n;
    EXPECT_EQ(fr.klishe[0], QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(fr.klishe[2], QStringLiteral("ООО Ромашка"));
    // The header exists now: a second start-up leaves it as the user keeps it.
    lib.calls.clear();
    // The register would still answer with its header, so the missing read shows that the driver
    // did not ask.
    ASSERT_EQ(fr.init(AtolEnv::serial()), 0);
    EXPECT_FALSE(lib.calls.contains(QStringLiteral("read_device_setting [65650=184]")));
}

} // namespace
