// The demo switched to the register simulators: "Симулятор2" or "Симулятор3"
// chosen in the register table, the program started again, and a sale by
// the keys shows on that simulator's tape window.

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "devices/FrSimul.h"
#include "devices/simulators/FrSimul3.h"
#include "devices/win/ChekTapeWin.h"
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
        if (auto *sim = qobject_cast<FrSimul2 *>(fiscReg))
            delete dynamic_cast<ChekTapeWin *>(sim->tape());
        FrSimul::tapeFactory = nullptr;
        FrSimul2::tapeFactory = nullptr;
        z7test::DemoStartTest::TearDown();
    }
    // The register chosen in the device table, then the start-up again.
    void restartOn(const char *model)
    {
        const QString table = sysAdm->getBinFileName(QStringLiteral("Доп. оборудование/"),
                                                     QStringLiteral("Фиск.регистратор"));
        ASSERT_FALSE(table.isEmpty());
        ASSERT_TRUE(fileKesh->setReprToFile(table, 0, QStringLiteral("название"), QString::fromUtf8(model)));
        delete loader->avtMain;
        delete loader->loadWin;
        delete loader->errLoadWin;
        delete fiscReg;
        fiscReg = nullptr;
        loader.reset(new SysLoad());
        sysload = loader.get();
        ChekTapeWin::install();   // as the program's main does
        loader->init();
        ASSERT_NE(loader->avtMain, nullptr);
    }
    void sellOn(const char *model);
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
    for (const char *c = "4600000000015"; *c; ++c)
        QTest::keyClick(desk->kasWin, *c);
    QTest::keyClick(desk->kasWin, Qt::Key_F35);
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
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
