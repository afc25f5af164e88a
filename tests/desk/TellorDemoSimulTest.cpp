// The demo switched to the register simulators: "Симулятор2" or "Симулятор3"
// chosen in the register table, the program started again, and a sale by
// the keys shows on that simulator's tape window.

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "devices/FrSimul.h"
#include "devices/simulators/FrSimul3.h"
#include "devices/standalone/FrDopCP.h"
#include "devices/win/ChekTapeWin.h"
#include "support/TestFiles.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QLabel>
#include <QTest>
#include <QTextEdit>

namespace {

class TellorDemoSimulTest : public z7test::DemoStartTest
{
protected:
    void TearDown() override
    {
        for (FiscReg *fr : {fiscReg, dopfiscReg})
            if (auto *sim = qobject_cast<FrSimul2 *>(fr))
                delete dynamic_cast<ChekTapeWin *>(sim->tape());
        delete dopfiscReg;
        dopfiscReg = nullptr;
        FrSimul::tapeFactory = nullptr;
        FrSimul2::tapeFactory = nullptr;
        z7test::DemoStartTest::TearDown();
    }
    // The register chosen in the device table, then the start-up again.
    void restartOn(const char *model, const char *dop = "Отсутствует")
    {
        for (const auto &t : {std::make_pair("Фиск.регистратор", model), std::make_pair("Доп. фиск.регистратор", dop)}) {
            const QString table = sysAdm->getBinFileName(QStringLiteral("Доп. оборудование/"), QString::fromUtf8(t.first));
            ASSERT_FALSE(table.isEmpty());
            ASSERT_TRUE(fileKesh->setReprToFile(table, 0, QStringLiteral("название"), QString::fromUtf8(t.second)));
        }
        delete loader->avtMain;
        delete loader->loadWin;
        delete loader->errLoadWin;
        delete fiscReg;
        fiscReg = nullptr;
        delete dopfiscReg;
        dopfiscReg = nullptr;
        loader.reset(new SysLoad());
        sysload = loader.get();
        ChekTapeWin::install();   // as the program's main does
        loader->init();
        ASSERT_NE(loader->avtMain, nullptr);
        // The login window's modes, built as the event loop builds them
        // right after the window is shown.
        loader->avtMain->completeStart();
    }
    void sellOn(const char *model);
    // The bread scanned into a new receipt.
    void scanBread()
    {
        for (const char *c = "4600000000015"; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
    }
};

} // namespace

// A sale by the keys on the simulator the demo was switched to.
void TellorDemoSimulTest::sellOn(const char *model)
{
    restartOn(model);
    ASSERT_TRUE(loader->flFrOk) << loader->msgFr.toStdString();
    auto *sim = qobject_cast<FrSimul2 *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->frName(), QString::fromUtf8(model));
    auto *tape = dynamic_cast<ChekTapeWin *>(sim->tape());
    ASSERT_NE(tape, nullptr);
    EXPECT_EQ(tape->lbTitle->text(), QString::fromUtf8(model));
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    openDesk(1111);
    desk->kasWin->show();
    tape->teChekTape->clear();
    // The bread scanned, 100 given in cash.
    ASSERT_NO_FATAL_FAILURE(scanBread());
    for (const char *c = "100"; *c; ++c)
        QTest::keyClick(desk->kasWin, *c);
    QTest::keyClick(desk->kasWin, Qt::Key_Plus);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                            << desk->lastErrText.toStdString();
    const QString shown = tape->teChekTape->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("45.00"))) << shown.toStdString();
    EXPECT_EQ(sim->r.kolprd, 1);
    shootWidget(tape, QStringLiteral("demo-tape-%1").arg(sim->filePrefix));
    QTest::keyClick(desk->kasWin, Qt::Key_Escape);
}

TEST_F(TellorDemoSimulTest, ASaleOnTheSimulator2Tape)
{
    sellOn("Симулятор2");
}

TEST_F(TellorDemoSimulTest, ASaleOnTheSimulator3Tape)
{
    sellOn("Симулятор3");
}

// The main register printing on the additional "Симулятор2": a sale paid in
// cash on the main register alone shows on that tape with its QR code.
TEST_F(TellorDemoSimulTest, TheReceiptPrinterOnTheAdditionalSimulator)
{
    QDir().mkpath(srabPath + QStringLiteral("/usr"));
    ASSERT_TRUE(z7test::writeBytes(srabPath + QStringLiteral("/usr/trprchekqr.txt"), "s=%itog"));
    restartOn("ЧП на базе Доп.ФР", "Симулятор2");
    ASSERT_TRUE(loader->flFrOk) << loader->msgFr.toStdString();
    auto *cp = qobject_cast<FrDopCP *>(fiscReg);
    ASSERT_NE(cp, nullptr);
    auto *sim = qobject_cast<FrSimul2 *>(dopfiscReg);
    ASSERT_NE(sim, nullptr);
    ASSERT_EQ(cp->srcFr, sim);
    auto *tape = dynamic_cast<ChekTapeWin *>(sim->tape());
    ASSERT_NE(tape, nullptr);
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    openDesk(1111);
    desk->kasWin->show();
    tape->teChekTape->clear();
    ASSERT_NO_FATAL_FAILURE(scanBread());
    // Cash for the main register only.
    desk->vvSumma = 10000;
    ASSERT_EQ(desk->koSumNal_1(), 0);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                            << desk->lastErrText.toStdString();
    const QString shown = tape->teChekTape->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("45.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("qr-код 30х30 мм."))) << shown.toStdString();
    EXPECT_EQ(cp->r.kolprd, 1);
    shootWidget(tape, QStringLiteral("demo-tape-dopcp"));
}
