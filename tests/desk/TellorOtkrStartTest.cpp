// The desk as the program makes it: a whole start-up in a temporary start
// folder, the desk created and initialised under the login window, and the
// demo cashier's opening of the sales mode on the register the start-up
// brought up.

#include "DemoStartTest.h"

#include "app/AvtWin.h"

#include "app/AvtMain.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/SysLoadWin.h"
#include "desk/Tellor.h"
#include "directories/SpravKas.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnSmen.h"
#include "tables/TabDsr.h"
#include "ui/ErrLoadWin.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DeskTestUtil.h"
#include "../ui/UiTestUtil.h"
#include "devices/FrSimPrn.h"
#include "settings/NastrTerm.h"
#include "settings/SfpBar.h"
#include "settings/SfpSlf.h"
#include "tables/FileKesh.h"
#include "support/TestFiles.h"

class TellorOtkrStartTest : public z7test::DemoStartTest
{
};

TEST_F(TellorOtkrStartTest, TheDemoCashierReachesSalesOnTheStartedRegister)
{
    SCOPED_TRACE(fiscReg->frName().toStdString());
    // The desk screen is described for "dk10" only: another display kind
    // (the offscreen screen here) takes it, scaled.
    ASSERT_NE(tabDsr->findNRelation(QStringLiteral("Кассир/Параметры")), nullptr);

    // As the login window does it: the desk made once and opened for the
    // cashier the directory names by the password.
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(win = loader->avtMain->window()));
    ASSERT_NE(spravkas, nullptr);
    const int nom = spravkas->findTellor(1111);
    ASSERT_EQ(nom, 1);
    QSignalSpy initError(desk.get(), &Tellor::snKasInitError);
    EXPECT_TRUE(desk->otkr(nom, win));
    EXPECT_TRUE(initError.isEmpty()) << (initError.isEmpty() ? "" : initError.last().at(0).toString().toStdString());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_TRUE(desk->kasActive);
    EXPECT_FALSE(desk->keyLock);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << ": " << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->kasFio, spravkas->getFio(1));
    EXPECT_EQ(desk->curOpers, kasprdopers);
    EXPECT_TRUE(jrnsmen && jrnsmen->smenaOpened());
    // The start-up made the quick-goods and self-service panels and the
    // desk took their results.
    ASSERT_NE(sfpbar, nullptr);
    ASSERT_NE(sfpslf, nullptr);
    EXPECT_EQ(desk->sfpBarOk, loader->sfpBarRez);
    EXPECT_EQ(desk->sfpSlfOk, loader->sfpSlfRez);

    // The demo sale: the bread scanned by its barcode, 100.00 given in
    // cash for 45.00, the change shown; the receipt journalled and
    // printed on the software register's tape.
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    const auto key = [this](const QString &k, int code, InPsKey::Source src) {
        desk->pkHandleFK(InPsKey(k, code, src, code > 0 && code < 128 ? k : QString()));
    };
    for (char c : QByteArrayLiteral("4600000000015"))
        key(QString(QLatin1Char(c)), c, InPsKey::Scanner);
    key(QStringLiteral("SCANER"), Qt::Key_F35, InPsKey::Scanner);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << ": " << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount() > 0, true);
    for (char c : QByteArrayLiteral("100"))
        key(QString(QLatin1Char(c)), c, InPsKey::Keyboard);
    key(QStringLiteral("ITOG"), -1, InPsKey::Keyboard);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << ": " << desk->lastErrText.toStdString();
    shootWidget(desk->kasWin, QStringLiteral("demo-sale"));
    const QString journal = QString::fromLatin1(z7test::readBytes(srabPath + QStringLiteral("/dat/pkm.jrn")).toHex());
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the receipt closed";
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    const QString tape = z7test::readText(sim->tapePath());
    EXPECT_TRUE(tape.contains(QStringLiteral("Хлеб пшеничный"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("55.00"))) << "the change: " << tape.toStdString();
}
