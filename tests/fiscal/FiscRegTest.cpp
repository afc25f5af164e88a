// The status refresh, the default errToStat and test, and the register
// helpers over a fake register.
#include "FakeFr.h"

#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts registers and stored statuses in place for one test and restores them.
class FrGlobals : public ::testing::Test {
protected:
    void SetUp() override
    {
        regs.reset(new FrRegsGuard);
        fiscReg = &main;
        dopfiscReg = nullptr;
        lastFrStat = FrTypeStat();
        doplastFrStat = FrTypeStat();
    }
    void TearDown() override { regs.reset(); }

    static FrTypeStat status(int lastChek, int shiftState)
    {
        FrTypeStat s;
        s.lastChek = lastChek;
        s.shiftState = shiftState;
        s.date = QDate(2026, 12, 17);
        return s;
    }

    FakeFr main{QStringLiteral("Основной")};
    FakeFr dop{QStringLiteral("Второй")};
    std::unique_ptr<FrRegsGuard> regs;
};

} // namespace

TEST_F(FrGlobals, AFailedLinkStoresOnlyItsCode)
{
    lastFrStat = status(41, 1);
    main.linkRc = 7;
    main.nextStat = status(99, 0);
    EXPECT_EQ(refreshFrStat(true, QStringLiteral("проверка")), 7);
    EXPECT_EQ(lastFrStat.rc, 7);
    EXPECT_EQ(lastFrStat.lastChek, 41);
    EXPECT_EQ(lastFrStat.shiftState, 1);
    EXPECT_EQ(lastFrStat.date, QDate(2026, 12, 17));
    EXPECT_TRUE(main.statCallers.isEmpty());
}

TEST_F(FrGlobals, AnAnsweringLinkReplacesTheStoredStatusWhole)
{
    lastFrStat = status(41, 1);
    lastFrStat.rcBak = 5;
    main.nextStat = status(42, 0);
    EXPECT_EQ(refreshFrStat(true, QStringLiteral("AvtMain::testFr")), 0);
    EXPECT_EQ(lastFrStat.lastChek, 42);
    EXPECT_EQ(lastFrStat.shiftState, 0);
    EXPECT_EQ(lastFrStat.rcBak, 0);
    EXPECT_EQ(main.statCallers, QStringList{QStringLiteral("AvtMain::testFr")});
}

TEST_F(FrGlobals, TheAdditionalRegisterIsSkippedWhenThereIsNone)
{
    doplastFrStat = status(3, 1);
    EXPECT_EQ(refreshFrStat(false, QStringLiteral("x")), 0);
    EXPECT_EQ(doplastFrStat.lastChek, 3);

    dopfiscReg = &dop;
    dop.nextStat = status(8, 2);
    EXPECT_EQ(refreshFrStat(false, QStringLiteral("x")), 0);
    EXPECT_EQ(doplastFrStat.lastChek, 8);
    EXPECT_EQ(lastFrStat.lastChek, 0);
}

TEST_F(FrGlobals, DefaultErrToStatKeepsTheStateAndSetsBothCodes)
{
    main.nextStat = status(42, 1);
    const FrTypeStat s = main.errToStat(13);
    EXPECT_EQ(s.rc, 13);
    EXPECT_EQ(s.rcBak, 13);
    EXPECT_EQ(s.lastChek, 42);
    EXPECT_EQ(s.shiftState, 1);
}

TEST_F(FrGlobals, DefaultTestRunsInitOnTheGivenParameters)
{
    TypeDopOborudFrParam p;
    p.isMain = false;
    p.name = QStringLiteral("Модель");
    QString report;
    EXPECT_EQ(main.FiscReg::test(p, &report), 0);
    EXPECT_EQ(main.frParam.name, QStringLiteral("Модель"));
    EXPECT_TRUE(report.isEmpty());
}

TEST_F(FrGlobals, ErrorTextsNameTheRegister)
{
    EXPECT_EQ(frErrText(5, true), QStringLiteral("ФР Основной: ошибка 5"));
    EXPECT_EQ(frErrText(5, false), QString());
    dopfiscReg = &dop;
    EXPECT_EQ(frErrText(6, false), QStringLiteral("Доп./ФР Второй: ошибка 6"));

    FrNo none;
    fiscReg = &none;
    EXPECT_EQ(frErrText(1, true), QStringLiteral("ФР Отсутствует.: ФР отсутствует."));
}

TEST_F(FrGlobals, FaultDialogueContinuesOrBreaks)
{
    lastFrStat = status(1, 1);
    lastFrStat.rcBak = 33;
    QString shown;
    int answer = 2;
    frErrCaseHook = [&](const QString &title, const QString &text, const QString &first, const QString &second,
                        QWidget *) {
        shown = title + "|" + text + "|" + first + "|" + second;
        return answer;
    };
    EXPECT_EQ(frErrCase(QStringLiteral("Лента"), true, nullptr), 33);
    EXPECT_EQ(shown, QStringLiteral("Лента|ФР Основной: ошибка 33|Продолжить|Прервать"));
    EXPECT_TRUE(main.statCallers.isEmpty());

    answer = 1;
    main.nextStat = status(2, 1);
    EXPECT_EQ(frErrCase(QStringLiteral("Лента"), true, nullptr), 0);
    EXPECT_EQ(main.statCallers, QStringList{QStringLiteral("frErrCase")});
    EXPECT_EQ(lastFrStat.lastChek, 2);
    EXPECT_EQ(lastFrStat.rcBak, 0);

    // Without a window the fault is not waved through.
    frErrCaseHook = nullptr;
    lastFrStat.rcBak = 12;
    EXPECT_EQ(frErrCase(QStringLiteral("Лента"), true, nullptr), 12);
}

TEST_F(FrGlobals, TaxationSystemsOnlyFromARegisterInFiscalMode)
{
    main.taxSystems = 3;
    EXPECT_EQ(getSystNalogObl(0), -1);
    main.fn = true;
    EXPECT_EQ(getSystNalogObl(0), 3);
    EXPECT_EQ(getSystNalogObl(1), -1);
    EXPECT_EQ(getSystNalogObl(2), -1);
    dopfiscReg = &dop;
    dop.fn = true;
    dop.taxSystems = 32;
    EXPECT_EQ(getSystNalogObl(1), 32);
}

TEST_F(FrGlobals, DrawerOpensOnTheMainRegisterAndStoresItsStatus)
{
    main.nextStat = status(7, 1);
    bool isMain = false;
    EXPECT_EQ(djaOtkr(&isMain), 0);
    EXPECT_TRUE(isMain);
    EXPECT_EQ(main.djaCalls, 1);
    EXPECT_TRUE(main.djaNull);
    EXPECT_EQ(lastFrStat.lastChek, 7);

    main.djaRc = 4;
    EXPECT_EQ(djaOtkr(nullptr), 4);
    EXPECT_EQ(main.statCallers.size(), 1);
}
