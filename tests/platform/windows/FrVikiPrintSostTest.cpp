// The VikiPrint driver's state report: the program "sostFR" reads the
// register's state and shows the report lines through the operator's
// window hook; the lines are compared with golden lists.
#include "VikiEnv.h"

#include "fiscal/FrHelpers.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

class VikiSost : public ::testing::Test
{
protected:
    VikiEnv env;
    // `env` must stay declared above `fr` and `lib`: members are initialised in the order of their
    // declaration, and both references are bound to what it holds.
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    QStringList shown;   // title, text, first and second button of each window
    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        // The lambda below captures this fixture, so the global hook is handed to the guard before
        // it is replaced.
        env.guard.keep(frErrCaseHook);
        frErrCaseHook = [this](const QString &title, const QString &text, const QString &first,
                               const QString &second, QWidget *) {
            shown << title << text << first << second;
            return 1;
        };
        env.scriptRegister();
        env.answer(QStringLiteral("libGetReceiptData:2"),
                   {QStringLiteral("2"), QString(), QString(), QString(), QString(), QString(), QString(),
                    QString(), QStringLiteral("3456789012"), QStringLiteral("15")});
        ASSERT_EQ(fr.init(VikiEnv::serial()), 0);
    }
    QString report()
    {
        // Both lists start empty, so the calls and the window compared afterwards belong to this
        // one run and not to init().
        lib.calls.clear();
        shown.clear();
        const QPair<int, QString> r = fr.tabProg(QStringLiteral("sostFR"), nullptr);
        EXPECT_EQ(r.first, 0);
        // Index 1 is the text of the first window; value() gives an empty string when no window
        // was shown.
        return shown.value(1);
    }
};

TEST_F(VikiSost, AHealthyRegister)
{
    const QString text = report();
    EXPECT_EQ(shown.value(0), QStringLiteral("Состояние ККТ"));
    EXPECT_EQ(shown.value(2), QStringLiteral("Выйти"));
    EXPECT_EQ(shown.value(3), QString());
    expectVikiGolden("sost_main.txt", text);
    // The first five calls are left out: a single stat() makes five, and
    // StatusReadsNumbersClockAndPrinter compares those.
    EXPECT_EQ(lib.calls.mid(5), (QStringList{QStringLiteral("libGetInfoFromECT(3, 0, 0)"),
                                             QStringLiteral("libGetReceiptData(2)"), QStringLiteral("libGetKKTInfo(5)"),
                                             QStringLiteral("libGetInfoFromECT(7, 0, 0)"),
                                             QStringLiteral("libGetInfoFromECT(4, 0, 0)")}));
}

TEST_F(VikiSost, ExchangeTaxationAndModes)
{
    env.answer(QStringLiteral("libGetInfoFromECT:7"), {QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("2"),
                                                        QStringLiteral("40"), QStringLiteral("181226"),
                                                        QStringLiteral("120500")});
    // Set after init(): the report sends no libGetKKTInfo(23), as the call list above shows, so
    // the masks put here are what it prints. 3 is the bits 1 and 2 together.
    fr.taxSystems = 3;
    fr.kktModes = 0;
    fr.kktModesExt = 0;
    lib.current = 0;
    expectVikiGolden("sost_exchange.txt", report());
}

TEST_F(VikiSost, ARegisterWithoutFiscalStorage)
{
    lib.current = 2 | 4;   // non-fiscal mode
    const QString text = report();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Количество сообщений для передачи в ОФД: .........0\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("7. Итоги регистрации")));
}

TEST_F(VikiSost, AFailingQueryIsTheProgramsCode)
{
    // Code 1008 of the library comes back as 201, the lost link. report() expects code 0, so the
    // program is run directly, and no window may open with half a report.
    lib.answers[QStringLiteral("libGetReceiptData:2")] = PiritDouble::failed(1008);
    shown.clear();
    const QPair<int, QString> r = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    EXPECT_EQ(r.first, 201);
    EXPECT_EQ(r.second, QStringLiteral("Ошибка 201 Нет связи с ФР"));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
