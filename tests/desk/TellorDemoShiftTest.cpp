// The demo's shift end driven by the keys a newcomer presses, after the whole
// start-up on the software register "Симулятор": a sale, then F9 and the
// cashier's menu for a cash in, the X report and the Z report, each asking
// for the administrator's code 5555. The register's tape, its shift state
// and the shift journal show what was done; the windows are shot to
// Z7_SHOT_DIR when it is set.

#include "DemoStartTest.h"

#include "../journal/JrnFileKinds.h"
#include "../ui/UiTestUtil.h"

#include "admin/win/RptList.h"
#include "devices/FrSimPrn.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "support/TestFiles.h"
#include "tables/FileKesh.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class TellorDemoShiftTest : public z7test::DemoStartTest
{
protected:
    // F9, then the menu line chosen by the arrow keys and Enter.
    void menu(const QString &entry)
    {
        press(Qt::Key_F9);
        ASSERT_NE(desk->rptList, nullptr);
        ASSERT_TRUE(desk->rptList->isVisible()) << desk->lastErrText.toStdString();
        const int row = desk->pkasrptnames.indexOf(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
        ASSERT_EQ(desk->rptList->list->currentItem()->text(), entry);
        shootWidget(desk->rptList, QStringLiteral("demo-menu-%1").arg(row));
        press(Qt::Key_Return);
    }
    // Whenever the desk asks for a password, the administrator types his
    // code and presses Итог ("+").
    void adminAnswers()
    {
        whenAdminAsked([this] {
            ++asked;
            shootWidget(desk->kasWin, QStringLiteral("demo-admin-code"));
            type("5555");
            press(Qt::Key_Plus);
        });
    }
    QStringList kinds(const QString &file) const
    {
        return z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/") + file, *jrn);
    }
    // The simulator's tape window, as the program shows it.
    static void shootTape(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("ChekTapeWin"))
                shootWidget(w, name);
    }
    QString err() const { return desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText; }

    int asked = 0;
};

TEST_F(TellorDemoShiftTest, CashInXAndZReportsByTheKeysCloseTheShift)
{
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    desk->kasWin->show();
    adminAnswers();

    // A sale: the bread scanned, 100 given in cash.
    for (const char *c = "4600000000015"; *c; ++c)
        QTest::keyClick(desk->kasWin, *c);
    QTest::keyClick(desk->kasWin, Qt::Key_F35);
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
    type("100");
    press(Qt::Key_Plus);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    press(Qt::Key_Escape);

    // Cash in: 500.00 typed and Итог, then Итог again registers it.
    menu(QStringLiteral("Внесение"));
    EXPECT_GE(asked, 1) << "the administrator was asked";
    EXPECT_EQ(desk->chekType, 7) << err().toStdString();
    type("500");
    press(Qt::Key_Plus);
    shootWidget(desk->kasWin, QStringLiteral("demo-cash-in"));
    press(Qt::Key_Plus);
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the cash in registered";
    QString tape = z7test::readText(sim->tapePath());
    EXPECT_TRUE(tape.contains(QStringLiteral("500.00"))) << tape.toStdString();
    press(Qt::Key_Escape);

    // The X report: the register prints its totals, the shift stays open.
    const int xAsked = asked;
    menu(QStringLiteral("Отчёт без гашения"));
    EXPECT_GT(asked, xAsked);
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("ФР. Отчёт без гашения выполнен."))) << err().toStdString();
    shootWidget(desk->kasWin, QStringLiteral("demo-x-report"));
    shootTape(QStringLiteral("demo-x-report-tape"));
    EXPECT_EQ(sim->stat(QStringLiteral("test")).shiftState, 1);
    QStringList k = kinds(QStringLiteral("pkm.jrn"));
    EXPECT_TRUE(k.contains(QStringLiteral("XOTCH")));
    press(Qt::Key_Escape);

    // The Z report closes the shift and the desk; the login window takes
    // over with the report's text, as the program connects them.
    QSignalSpy closed(desk.get(), &Tellor::snKasZakr);
    QObject::connect(desk.get(), &Tellor::snKasZakr, loader->avtMain, &AvtMain::avKasZakr);
    menu(QStringLiteral("Закрытие смены"));
    ASSERT_EQ(closed.count(), 1) << err().toStdString();
    EXPECT_EQ(closed.at(0).at(0).toInt(), 0) << closed.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(closed.at(0).at(1).toString().contains(QStringLiteral("Закрытие смены выполнено.")))
        << closed.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(closed.at(0).at(2).toBool());
    EXPECT_FALSE(desk->kasActive);
    desk->kasWin->hide();
    shootWidget(loader->avtMain->window(), QStringLiteral("demo-z-report"));
    shootTape(QStringLiteral("demo-z-report-tape"));
    // The login window shows the close as done, with nothing left to warn of.
    EXPECT_EQ(loader->avtMain->errorCode(), 0) << loader->avtMain->errorText().toStdString();
    EXPECT_TRUE(loader->avtMain->errorText().contains(QStringLiteral("Закрытие смены выполнено.")))
        << loader->avtMain->errorText().toStdString();
    EXPECT_FALSE(closed.at(0).at(1).toString().contains(QStringLiteral("не отменены")));
    // The register closed its shift: its stored state says so.
    EXPECT_EQ(sim->stat(QStringLiteral("test")).shiftState, 0);
    EXPECT_EQ(sim->stat(QStringLiteral("test")).lastShift, 1);
    tape = z7test::readText(sim->tapePath());
    EXPECT_EQ(tape.count(QStringLiteral("НАЛИЧНЫХ В КАССЕ")), 2) << "the X and the Z report printed";
    // The shift journal is closed under the shift's name, the Z last.
    EXPECT_FALSE(QFile::exists(srabPath + QStringLiteral("/dat/pkm.jrn")));
    const QStringList closedJrn =
        QDir(srabPath + QStringLiteral("/dat")).entryList(QStringList{QStringLiteral("??000001.jrn")}, QDir::Files);
    ASSERT_EQ(closedJrn.size(), 1);
    k = kinds(closedJrn.first());
    EXPECT_TRUE(k.contains(QStringLiteral("CHEKKON")));
    EXPECT_TRUE(k.contains(QStringLiteral("XOTCH")));
    EXPECT_TRUE(k.contains(QStringLiteral("ZOTCHN")));
    EXPECT_EQ(k.last(), QStringLiteral("ZOTCH"));
}

} // namespace
