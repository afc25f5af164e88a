// The desk as the program makes it: a whole start-up in a temporary start
// folder, the desk created and initialised under the login window, and the
// demo cashier's opening of the sales mode on the register the start-up
// brought up.

#include "app/AvtWin.h"
#include "support/GlobalsGuard.h"
#include "tables/FileKeshTestUtil.h"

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

TEST(TellorOtkrStartTest, TheDemoCashierReachesSalesOnTheStartedRegister)
{
    z7test::GlobalsGuard g;
    z7test::ensureSysadmVocabulary();
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString root = start.path() + QLatin1Char('/');
    {
        QFile config(root + QStringLiteral("config.xml"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                                    "<rabpap n=\"конфигурация/рабочая папка\" papka=\"%1data\"/>\n"
                                    "<rabpap n=\"конфигурация/папка обмена\" papka=\"%1obmen\"/>\n</docs>\n")
                         .arg(root.toHtmlEscaped())
                         .toUtf8());
    }
    QDir().mkpath(root + QStringLiteral("data/prm"));
    {
        // The demo's users: the cashier signs in with 1111.
        QFile codes(root + QStringLiteral("data/prm/prpolz.kod"));
        ASSERT_TRUE(codes.open(QIODevice::WriteOnly));
        codes.write("Кассир=1111\nСисАдмин=9999\n");
    }
    {
        // The demo's goods, written by the demo's own script.
        QProcess seed;
        seed.start(qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/scripts/demo-goods"),
                   QStringList{root + QStringLiteral("data")});
        ASSERT_TRUE(seed.waitForFinished(30000));
        ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
    }
    const QString savedApp = *sappPath;
    const QString savedObm = sobmPath;
    *sappPath = root;
    FiscReg *savedFr = fiscReg, *savedDop = dopfiscReg;
    {
        SysLoad loader;
        SysLoad *saved = sysload;
        sysload = &loader;
        loader.init();
        ASSERT_NE(loader.avtMain, nullptr);
        ASSERT_NE(fiscReg, nullptr);
        SCOPED_TRACE(fiscReg->frName().toStdString());
        // The desk screen is described for "dk10" only: another display kind
        // (the offscreen screen here) takes it, scaled.
        ASSERT_NE(tabDsr->findNRelation(QStringLiteral("Кассир/Параметры")), nullptr);

        JrnCurChTab::install();  // as the program's main does
        // As the login window does it: the desk made once and opened for the
        // cashier the directory names by the password.
        Tellor desk;
        QWidget *win = loader.avtMain->window();
        ASSERT_TRUE(desk.init(win));
        ASSERT_NE(spravkas, nullptr);
        const int nom = spravkas->findTellor(1111);
        ASSERT_EQ(nom, 1);
        QSignalSpy initError(&desk, &Tellor::snKasInitError);
        EXPECT_TRUE(desk.otkr(nom, win));
        EXPECT_TRUE(initError.isEmpty()) << (initError.isEmpty() ? "" : initError.last().at(0).toString().toStdString());
        EXPECT_EQ(desk.kasRegim, 1);
        EXPECT_TRUE(desk.kasActive);
        EXPECT_FALSE(desk.keyLock);
        EXPECT_EQ(desk.lastErrCode, 0) << desk.lastErrTitle.toStdString() << ": " << desk.lastErrText.toStdString();
        EXPECT_EQ(desk.kasFio, spravkas->getFio(1));
        EXPECT_EQ(desk.curOpers, kasprdopers);
        EXPECT_TRUE(jrnsmen && jrnsmen->smenaOpened());
        // The start-up made the quick-goods and self-service panels and the
        // desk took their results.
        ASSERT_NE(sfpbar, nullptr);
        ASSERT_NE(sfpslf, nullptr);
        EXPECT_EQ(desk.sfpBarOk, loader.sfpBarRez);
        EXPECT_EQ(desk.sfpSlfOk, loader.sfpSlfRez);

        // The demo sale: the bread scanned by its barcode, 100.00 given in
        // cash for 45.00, the change shown; the receipt journalled and
        // printed on the software register's tape.
        ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
        const auto key = [&desk](const QString &k, int code, InPsKey::Source src) {
            desk.pkHandleFK(InPsKey(k, code, src, code > 0 && code < 128 ? k : QString()));
        };
        for (char c : QByteArrayLiteral("4600000000015"))
            key(QString(QLatin1Char(c)), c, InPsKey::Scanner);
        key(QStringLiteral("SCANER"), Qt::Key_F35, InPsKey::Scanner);
        EXPECT_EQ(desk.lastErrCode, 0) << desk.lastErrTitle.toStdString() << ": " << desk.lastErrText.toStdString();
        EXPECT_EQ(desk.pjcc->getRecCount() > 0, true);
        for (char c : QByteArrayLiteral("100"))
            key(QString(QLatin1Char(c)), c, InPsKey::Keyboard);
        key(QStringLiteral("ITOG"), -1, InPsKey::Keyboard);
        EXPECT_EQ(desk.lastErrCode, 0) << desk.lastErrTitle.toStdString() << ": " << desk.lastErrText.toStdString();
        shootWidget(desk.kasWin, QStringLiteral("demo-sale"));
        const QString journal = QString::fromLatin1(z7test::readBytes(srabPath + QStringLiteral("/dat/pkm.jrn")).toHex());
        EXPECT_EQ(desk.pjcc->getRecCount(), 0) << "the receipt closed";
        auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
        ASSERT_NE(sim, nullptr);
        const QString tape = z7test::readText(sim->tapePath());
        EXPECT_TRUE(tape.contains(QStringLiteral("Хлеб пшеничный"))) << tape.toStdString();
        EXPECT_TRUE(tape.contains(QStringLiteral("55.00"))) << "the change: " << tape.toStdString();
        desk.kasWin->hide();

        delete loader.avtMain;
        delete loader.loadWin;
        delete loader.errLoadWin;
        SysLoad::flLoadWin = false;
        SysLoad::flLogOk = false;
        sysload = saved;
    }
    JrnCurCh::viewMaker = nullptr;
    delete sfpbar;
    sfpbar = nullptr;
    delete sfpslf;
    sfpslf = nullptr;
    fiscReg = savedFr;
    dopfiscReg = savedDop;
    *sappPath = savedApp;
    sobmPath = savedObm;
    for (const char *name : {"конфигурация/рабочая папка", "конфигурация/папка обмена", "строка состояния"}) {
        while (tabDsr->removeXmlObj(QString::fromUtf8(name)))
            ;
    }
    // The start-up's operation lists go; the desk tests build their own.
    for (const z7test::OperList &l : z7test::operLists()) {
        qDeleteAll(*l.list);
        l.list->clear();
    }
}
