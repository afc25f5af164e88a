// The bank-terminal models of the Windows build's driver library, and what
// every caller of a bank terminal relies on from each of them.
#include "SmartSaleEnv.h"

#include "support/FakeRunner.h"

#include "platform/windows/devices/WinPinpad.h"
#include "platform/windows/smartsale/PpSmartSale.h"
#include "platform/windows/smartsale/PpSmartSaleCons.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(WinPinpad, TheModelNamesMakeTheirDrivers)
{
    std::unique_ptr<Pinpad> serial(makeWinPinpad(QStringLiteral("SmartSale"), QStringLiteral("/prm/a.kfg")));
    ASSERT_TRUE(qobject_cast<PpSmartSale *>(serial.get()));
    // The static_cast is allowed because the ASSERT above has already proved the class; a wrong
    // class ends the test there. The parameter path must reach parmTable unchanged.
    EXPECT_EQ(static_cast<PpSmartSale *>(serial.get())->parmTable, QStringLiteral("/prm/a.kfg"));
    EXPECT_EQ(serial->drvName, QStringLiteral("SmartSale"));
    std::unique_ptr<Pinpad> cons(makeWinPinpad(QStringLiteral("SmartSaleCons"), QStringLiteral("/prm/b.kfg")));
    ASSERT_TRUE(qobject_cast<PpSmartSaleCons *>(cons.get()));
    EXPECT_EQ(static_cast<PpSmartSaleCons *>(cons.get())->parmTable, QStringLiteral("/prm/b.kfg"));
    // The name is neither trimmed nor folded to one case: "SmartSale " with its trailing blank and
    // "smartsale" both give nullptr.
    for (const char *name : {"Сбербанк", "EFTPOS", "", "smartsale", "SmartSale "})
        EXPECT_EQ(makeWinPinpad(QString::fromUtf8(name), QString()), nullptr) << name;
}

// A driver whose start failed refuses work; its messages join as every
// driver's do.
TEST(WinPinpad, ContractOfTheInterface)
{
    // One row per driver: the resource file its test environment is built from, and the tag that
    // stands in its report names.
    struct Case {
        const char *model;
        const char *resource;
        const char *tag;
    };
    const Case cases[] = {{"SmartSale", ":/data/tab/kppsmartsale.xml", "SS"},
                          {"SmartSaleCons", ":/data/tab/kppsmartsalecons.xml", "SSC"}};
    for (const Case &c : cases) {
        sstest::Env env{QString::fromLatin1(c.resource)};
        z7test::FakeRunner runner;
        // Would answer -1 to a started program, but the list of calls has to be empty further
        // down: a driver that failed to start must refuse before it runs anything.
        runner.respond = [](const z7test::FakeRunner::Call &) { return -1; };
        std::unique_ptr<Pinpad> pp(makeWinPinpad(QString::fromLatin1(c.model), env.parmTable));
        ASSERT_TRUE(pp);
        pp->ppName = QStringLiteral("Доп. пинпад");
        pp->rptPrefix = QStringLiteral("Доп.");
        TypePinpadParam parm;
        parm.name = QString::fromLatin1(c.model);
        // Interface 0 is what makes init fail. The reason stays in the last message and is what
        // later refusals show.
        parm.interface = 0;
        EXPECT_FALSE(pp->init(parm)) << c.model;
        EXPECT_TRUE(pp->flNoInit);
        EXPECT_EQ(pp->getLastMsg(), QStringLiteral("Недопустимый тип интерфейса - 0.")) << c.model;
        QStringList names;
        pp->getReports(&names);
        const QString tag = QString::fromLatin1(c.tag);
        // A report name is the prefix, the tag, a colon and the title: "Доп." and "SS" give
        // "Доп.SS: Сверка".
        EXPECT_EQ(names, (QStringList{"Доп." + tag + ": Сверка", "Доп." + tag + ": Краткий отчёт",
                                      "Доп." + tag + ": Полный отчёт"}));
        JrnCurCh *ch = env.rcpt(2);
        for (const QString &n : names) {
            // The driver knows the name as its own, so it answers 3 for the failed start and gives
            // the reason from init again.
            EXPECT_EQ(pp->execReport(n, ch, nullptr), 3) << n.toStdString();
            EXPECT_EQ(pp->getLastMsg(), QStringLiteral("Недопустимый тип интерфейса - 0."));
        }
        EXPECT_TRUE(runner.calls.isEmpty());
        pp->lastMsgText = QStringLiteral("как было");
        // Without the "Доп." prefix the name is not one of this driver's reports. The answer is 4
        // and the message text stays untouched, unlike the refusal with 3.
        EXPECT_EQ(pp->execReport(tag + QStringLiteral(": Сверка"), ch, nullptr), 4);
        EXPECT_EQ(pp->getLastMsg(), QStringLiteral("как было"));
        EXPECT_NE(pp->opl(1234, ch, true, nullptr), 0) << c.model;
        EXPECT_NE(pp->vzvRrn(ch, true, 100, QStringLiteral("1"), false, nullptr), 0);
        EXPECT_EQ(pp->avarOtm(ch, true, nullptr, false), 1) << "nothing paid by card";
        // The emergency cancel looks at the receipt's card sum even after a failed start: with
        // nothing in opl2 it answers 1, with 1234 there it answers 0.
        ch->opl2 = 1234;
        EXPECT_EQ(pp->avarOtm(ch, true, nullptr, false), 0) << c.model;
        EXPECT_EQ(pp->lastChek(nullptr), 17);
        EXPECT_EQ(pp->numChek(nullptr), 17);
        // Emptied first so that the result holds just the two texts below. The second call, made
        // with 1, adds its text after a CR LF instead of replacing the first.
        pp->lastMsgText.clear();
        pp->lastMsg(0, QStringLiteral("первое"));
        pp->lastMsg(1, QStringLiteral("второе"));
        EXPECT_EQ(pp->getLastMsg(), QStringLiteral("первое\r\nвторое"));
        pp->term();
    }
}

} // namespace
