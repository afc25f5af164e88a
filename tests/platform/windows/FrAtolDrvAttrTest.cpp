// The ATOL driver's library parameters and error recording against the
// scripted library: the read-and-read-again protocol, the last error, the
// collected message, the FN-absence codes, amounts and quantities, the type
// names and the work modes.
#include "AtolEnv.h"

#include "common/Globals.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

class AtolAttr : public ::testing::Test
{
protected:
    AtolEnv env;
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;

    int failBeep(int code, const QString &text)
    {
        lib.fail(QStringLiteral("beep"), code, text);
        return fr.setError(QStringLiteral("t:"), lib.libfptr_beep(fr.handle));
    }
};

TEST_F(AtolAttr, LongTextsAreReadAgainWithTheSizeTheLibraryNames)
{
    const QString desc = QString(40, QChar(u'ж'));
    EXPECT_EQ(failBeep(7, desc), 7);
    EXPECT_EQ(fr.lastErrText, desc);
    EXPECT_EQ(lib.descSizes, (QList<int>{32, 41}));

    const QString text = QString(1500, QLatin1Char('x'));
    lib.always[1048] = text;
    EXPECT_EQ(fr.readStringAttr(1048), text);
    EXPECT_EQ(lib.strSizes, (QList<int>{1024, 1500}));

    const QByteArray bytes = QByteArray(40, '\x5a');
    lib.always[65624] = bytes;
    EXPECT_EQ(fr.readByteArrayAttr(65624), bytes);
    EXPECT_EQ(lib.byteSizes, (QList<int>{32, 40}));
    lib.byteSizes.clear();
    lib.always[65624] = QByteArray("\x01\x02", 2);
    EXPECT_EQ(fr.readByteArrayAttr(65624), QByteArray("\x01\x02", 2));
    EXPECT_EQ(lib.byteSizes, (QList<int>{32}));
}

TEST_F(AtolAttr, AFailureKeepsTheLibrarysErrorAndASuccessClearsIt)
{
    EXPECT_EQ(failBeep(222, QStringLiteral("Нет бумаги")), 222);
    EXPECT_EQ(fr.lastErrCode, 222);
    EXPECT_EQ(fr.lastErrText, QStringLiteral("Нет бумаги"));
    EXPECT_EQ(fr.getErrText(222), QStringLiteral("Нет бумаги"));
    EXPECT_EQ(fr.setError(QStringLiteral("t:"), lib.libfptr_beep(fr.handle)), 0);
    EXPECT_EQ(fr.lastErrCode, 0);
    EXPECT_TRUE(fr.lastErrText.isEmpty());
    EXPECT_EQ(fr.getErrText(222), QStringLiteral("222 - Неизвестная ошибка."));
}

TEST_F(AtolAttr, TheCollectedMessageJoinsItsLinesAndIsHandedOutOnce)
{
    failBeep(2, QStringLiteral("Нет связи"));
    EXPECT_EQ(fr.errToLastMsg(2), 1201);
    failBeep(999, QStringLiteral("Ошибка ФН"));
    EXPECT_EQ(fr.errToLastMsg(999), 1201);
    const QString msg = QStringLiteral("АТОЛ_DRV-ФР. Нет связи\r\nАТОЛ_DRV-ФР. Ошибка ФН");
    EXPECT_EQ(fr.lastMsg, msg);
    EXPECT_EQ(fr.getErrText(1201), msg);
    EXPECT_EQ(fr.getErrText(1201), QString());
}

TEST_F(AtolAttr, TheFnAbsenceCodesPassOnlyWithoutAnFn)
{
    struct Case {
        bool fn;
        int code, expected;
    } cases[] = {{true, 159, 159}, {false, 159, 0}, {false, 115, 0}, {false, 166, 0}, {false, 68, 68}, {true, 68, 68}};
    for (const Case &c : cases) {
        fr.flFN = c.fn;
        EXPECT_EQ(fr.skipNoFnErr(c.code), c.expected) << c.fn << " " << c.code;
    }
}

TEST_F(AtolAttr, AmountsAreReadToTheNearestMinorUnit)
{
    struct Case {
        int decimals;
        double value;
        int expected;
    } cases[] = {{2, 0.29, 29},      {2, 12.3456, 1235},  {2, -1.5, -150},  {2, 15.0, 1500},
                 {3, 0.29, 290},     {3, 12.3456, 12346}, {3, -1.5, -1500}, {3, 15.0, 15000}};
    for (const Case &c : cases) {
        dpSumma = c.decimals;
        lib.always[1079] = c.value;
        EXPECT_EQ(fr.readSumAttr(1079), c.expected) << c.decimals << " " << c.value;
    }
}

TEST_F(AtolAttr, AmountsAndQuantitiesAreWrittenOnTheirScales)
{
    dpSumma = 2;
    dpKolvo = 3;
    fr.writeSumAttr(1079, 12345);
    EXPECT_DOUBLE_EQ(lib.lastSet.value(1079).toDouble(), 123.45);
    fr.writeKolvoAttr(1023, 1500);
    EXPECT_DOUBLE_EQ(lib.lastSet.value(1023).toDouble(), 1.5);
    fr.writeStringAttr(1030, QStringLiteral("Хлеб \"Бородинский\""));
    EXPECT_EQ(lib.lastSet.value(1030).toString(), QStringLiteral("Хлеб \"Бородинский\""));
}

TEST_F(AtolAttr, DocumentAndTagTypesHaveTheirNames)
{
    EXPECT_EQ(FrAtolDrv::docTypeName(1), QStringLiteral("Отчет о регистрации"));
    EXPECT_EQ(FrAtolDrv::docTypeName(3), QStringLiteral("Кассовый чек"));
    EXPECT_EQ(FrAtolDrv::docTypeName(11), QStringLiteral("Отчет об изменении параметров регистрации"));
    EXPECT_EQ(FrAtolDrv::docTypeName(41), QStringLiteral("Бланк строгой отчетности коррекции"));
    EXPECT_EQ(FrAtolDrv::docTypeName(12), QStringLiteral("12. Неизвестный тип документа"));
    struct Case {
        int type;
        const char *text, *name;
    } cases[] = {{0, "составной реквизит", "STLV"},
                 {2, "массив байтов", "BYTE[]"},
                 {9, "время: секунд от 01.01.1970", "UNIXTIME"},
                 {10, "флаг", "BOOL"},
                 {11, "11. Неизвестный тип тега", "11. Неизвестный тип тега"}};
    for (const Case &c : cases) {
        EXPECT_EQ(FrAtolDrv::tagTypeText(c.type), QString::fromUtf8(c.text)) << c.type;
        EXPECT_EQ(FrAtolDrv::tagTypeName(c.type), QString::fromUtf8(c.name)) << c.type;
    }
}

TEST_F(AtolAttr, TheWorkModesComeFromTheirFlags)
{
    lib.always[1056] = true;
    lib.always[1108] = true;
    fr.getRegModes();
    EXPECT_EQ(fr.regModes, 0x21);
    lib.always[1056] = false;
    lib.always[1108] = false;
    lib.always[1002] = true;
    lib.always[1110] = true;
    fr.getRegModes();
    EXPECT_EQ(fr.regModes, 0x12);
}

} // namespace
