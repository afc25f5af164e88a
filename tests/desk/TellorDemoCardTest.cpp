// Card payments in the demo: on "Симулятор2" the bank terminal simulator's
// slip is printed on the register simulator's tape; with "Автономный"
// chosen for the bank terminal and the program started again, the cashier
// confirms the payment in the confirmation window and the receipt closes
// with its slip.

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "devices/FrSimPrn.h"
#include "devices/FrSimul.h"
#include "devices/simulators/FrSimul2.h"
#include "devices/standalone/PpAvtonom.h"
#include "devices/win/ChekTapeWin.h"
#include "devices/win/PpSimulWin.h"
#include "journal/Jrn.h"
#include "settings/NastrTerm.h"
#include "support/TestFiles.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class TellorDemoCardTest : public z7test::DemoStartTest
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
    // A device table's model, then the start-up again.
    void restartWith(const char *table, const char *model)
    {
        const QString file = sysAdm->getBinFileName(QStringLiteral("Доп. оборудование/"), QString::fromUtf8(table));
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(fileKesh->setReprToFile(file, 0, QStringLiteral("название"), QString::fromUtf8(model)));
        delete loader->avtMain;
        delete loader->loadWin;
        delete loader->errLoadWin;
        delete fiscReg;
        fiscReg = nullptr;
        loader.reset(new SysLoad());
        sysload = loader.get();
        ChekTapeWin::install();
        loader->init();
        ASSERT_NE(loader->avtMain, nullptr);
        // The login window's modes, built as the event loop builds them
        // right after the window is shown.
        loader->avtMain->completeStart();
    }
    // The desk pays without asking the cashier again.
    void noQuestion()
    {
        ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0,
                                            QStringLiteral("запрос подтверждения при оплате безналичными"),
                                            QStringLiteral("-")));
    }
    void scanBread()
    {
        for (const char *c = "4600000000015"; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
    }
};

TEST_F(TellorDemoCardTest, TheSimulatorsSlipOnTheSimulatorsTape)
{
    ASSERT_NO_FATAL_FAILURE(restartWith("Фиск.регистратор", "Симулятор2"));
    auto *sim = qobject_cast<FrSimul2 *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    auto *tape = dynamic_cast<ChekTapeWin *>(sim->tape());
    ASSERT_NE(tape, nullptr);
    ASSERT_NE(qobject_cast<PpSimul *>(pinpad), nullptr);
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    ASSERT_NO_FATAL_FAILURE(noQuestion());
    openDesk(1111);
    desk->kasWin->show();
    tape->teChekTape->clear();
    ASSERT_NO_FATAL_FAILURE(scanBread());
    ASSERT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                            << desk->lastErrText.toStdString();
    const QString shown = tape->teChekTape->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("45.00"))) << shown.toStdString();
    // The bank slip the simulator made, on the register's tape.
    EXPECT_TRUE(shown.contains(QStringLiteral("ОДОБРЕНО"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("RRN"))) << shown.toStdString();
    shootWidget(tape, QStringLiteral("demo-tape-card"));
}

// One slip per card payment on the demo's tape: inside the receipt where the
// card payment settings put it there (and where they have no row for the
// payment), else on its own, before the receipt.
TEST_F(TellorDemoCardTest, OneSlipPerCardPayment)
{
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(qobject_cast<PpSimul *>(pinpad), nullptr);
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    ASSERT_NO_FATAL_FAILURE(noQuestion());
    openDesk(1111);
    desk->kasWin->show();
    struct Case {
        const char *inReceipt;  // nullptr: no row for the card payment
        bool slipAfterGoods;
    };
    for (const Case &c : {Case{nullptr, true}, Case{"+", true}, Case{"-", false}}) {
        SCOPED_TRACE(c.inReceipt ? c.inReceipt : "no row");
        if (c.inReceipt) {
            ASSERT_TRUE(fileKesh->setFile(nastrterm->fnKreKrt, nastrterm->dsrKreKrt->dfltRec));
            ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnKreKrt, 0, QStringLiteral("количество банковских чеков"),
                                                QStringLiteral("1")));
            ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnKreKrt, 0, QStringLiteral("подтверждение при печати"),
                                                QStringLiteral("-")));
            ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnKreKrt, 0, QStringLiteral("банковский чек в чек ФР"),
                                                QString::fromLatin1(c.inReceipt)));
        }
        const int before = z7test::readText(sim->tapePath()).size();
        ASSERT_NO_FATAL_FAILURE(scanBread());
        ASSERT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                                << desk->lastErrText.toStdString();
        const QString printed = z7test::readText(sim->tapePath()).mid(before);
        EXPECT_EQ(printed.count(QStringLiteral("ОДОБРЕНО")), 1) << printed.toStdString();
        const int slip = printed.indexOf(QStringLiteral("ОДОБРЕНО"));
        const int goods = printed.indexOf(QStringLiteral("Хлеб пшеничный"));
        ASSERT_GE(goods, 0) << printed.toStdString();
        EXPECT_EQ(slip > goods, c.slipAfterGoods) << printed.toStdString();
    }
}

TEST_F(TellorDemoCardTest, TheStandAloneTerminalConfirmsInItsWindow)
{
    // The demo's bank terminal is kept in its settings file: "Автономный"
    // written there, as the administrator would choose it.
    QFile pp(root + QStringLiteral("data/prmxml/pinpad.kfg.xml"));
    ASSERT_TRUE(pp.open(QIODevice::ReadOnly));
    QByteArray xml = pp.readAll();
    pp.close();
    ASSERT_TRUE(xml.contains("v=\"Симулятор\""));
    xml.replace("v=\"Симулятор\"", "v=\"Автономный\"");
    ASSERT_TRUE(pp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pp.write(xml);
    pp.close();
    delete pinpad;
    pinpad = nullptr;
    ASSERT_NO_FATAL_FAILURE(restartWith("Пинпад", "Автономный"));
    auto *avt = qobject_cast<PpAvtonom *>(pinpad);
    ASSERT_NE(avt, nullptr);
    EXPECT_FALSE(avt->flNoInit);
    auto *w = static_cast<PpSimulWin *>(avt->pad());
    ASSERT_NE(w, nullptr);
    // The cashier confirms whenever the window shows.
    QString sum;
    QTimer cashier;
    QObject::connect(&cashier, &QTimer::timeout, [&] {
        if (!w->dialog()->isVisible())
            return;
        sum = w->sumField()->text();
        for (QPushButton *b : w->dialog()->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("ПОДТВЕРЖДЕНИЕ  ОПЛАТЫ"))
                b->click();
    });
    cashier.start(20);
    ASSERT_NO_FATAL_FAILURE(noQuestion());
    openDesk(1111);
    desk->kasWin->show();
    ASSERT_NO_FATAL_FAILURE(scanBread());
    ASSERT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
    cashier.stop();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                            << desk->lastErrText.toStdString();
    EXPECT_EQ(sum, QStringLiteral("45.00"));
    EXPECT_EQ(avt->kolOpl, 1);
    EXPECT_EQ(avt->sumOpl, 4500);
}

} // namespace
