// Copies on the additional printers: recording printer doubles in the
// start-up's three slots, the open receipt by number or to the only printer,
// department copies, the automatic copies after a registered receipt.

#include "CardDeskTest.h"

#include "app/SysLoad.h"
#include "devices/DeviceParams.h"
#include "ui/DlgErrWin.h"

#include <QPushButton>

namespace {

// Each test runs against a private SysLoad whose three additional printer slots point at recording
// doubles, so a copy shows up as an entry in printed instead of going to a device.
class TellorDopPrnTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        // The global loader and log hook are saved before the new SysLoad is built, and the hook
        // is put back straight after, so whatever its constructor does to the hook does not last
        // into the test.
        z7test::CardDeskTest::SetUp();
        savedLoad = sysload;
        savedHook = SysLog::logLineHook;
        loader.reset(new SysLoad());
        SysLog::logLineHook = savedHook;
        sysload = loader.get();
        for (int i = 0; i < 3; ++i) {
            TypeDopOborudDopPrnParam p;
            p.number = i + 1;
            p.printer = QStringLiteral("ESC");
            p.name = QStringLiteral("Кухня%1").arg(i + 1);
            p.initOk = true;
            loader->dopPrnParm << p;
            // Index and number differ by one: printer number 2 is slot(1) and prns[1]. The slot
            // holds a bare pointer, and the double stays owned by the fixture.
            loader->dopPrnFr[i] = &prns[i];
        }
    }
    void TearDown() override
    {
        // The slots are emptied before the loader is destroyed, so it never goes away holding
        // doubles it does not own. The global pointer is restored first too, so it never points at
        // a freed loader.
        for (FiscReg *&f : loader->dopPrnFr)
            f = nullptr;
        sysload = savedLoad;
        loader.reset();
        z7test::CardDeskTest::TearDown();
    }
    TypeDopOborudDopPrnParam &slot(int i) { return loader->dopPrnParm[i]; }
    QString title(int n) const
    {
        // One arg() call fills both %1 markers, so title(2) ends in "№2:ESC Кухня2".
        return QStringLiteral("Печать чека на принтере №%1:ESC Кухня%1").arg(n);
    }
    int printNo(int n)
    {
        // The cancel comes before the number is set, so nothing it does to the input can change
        // the number the copy is asked for.
        desk->koCancel(QString());
        desk->vvNomer = n;
        return desk->koDopPrnChek();
    }

    std::unique_ptr<SysLoad> loader;
    SysLoad *savedLoad = nullptr;
    void (*savedHook)() = nullptr;
    z7test::PrnFr prns[3];
};

TEST_F(TellorDopPrnTest, DepartmentCopies)
{
    slot(0).printMode = QStringLiteral("По отделу");
    const struct {
        const char *list;
        QStringList printed;
        const char *err;
    } cases[] = {
        {"1,,x,3", {QStringLiteral("%1: 1 6250")}, ""},
        {"2,1", {QStringLiteral("%1: 2 9250")}, ""},
        {"3", {}, ""},
        {"x", {}, "Нет отделов/групп для принтера №1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        slot(0).deptOrGroup = QString::fromLatin1(c.list);
        prns[0].printed.clear();
        newDesk();
        sale();
        printNo(1);
        QStringList want;
        for (const QString &w : c.printed)
            want << w.arg(title(1));
        EXPECT_EQ(prns[0].printed, want) << prns[0].printed.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.err)) << desk->lastErrText.toStdString();
        // The receipt gets its copy record only when something was printed, so the "3" and "x"
        // cases must leave none.
        EXPECT_EQ(kinds(desk->pjcc).contains(QStringLiteral("DOPPRNPRINT")), !want.isEmpty());
        desk->pjcc->clear();
    }
}

TEST_F(TellorDopPrnTest, TheOpenReceiptGoesOnceToEachPrinter)
{
    sale();
    printNo(2);
    EXPECT_EQ(prns[1].printed, QStringList{QStringLiteral("%1: 2 9250").arg(title(2))});
    printNo(2);
    EXPECT_EQ(desk->lastErrTitle, title(2));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Печать на принтере уже выполнялась."));
    EXPECT_EQ(prns[1].printed.size(), 1);
    printNo(3);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(prns[2].printed.size(), 1);
    // The newest copy record now belongs to printer 3, so this repeat is refused only if the desk
    // looks through all the records and not just the last.
    printNo(2);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Печать на принтере уже выполнялась.")) << "any copy record counts";
    printNo(0);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Номер должен быть больше нуля."));
    printNo(4);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет принтера с таким номером."));
}

TEST_F(TellorDopPrnTest, TheOnlyPrinter)
{
    sale();
    // A slot with number 0 does not count as a printer. Clearing them one by one takes the desk
    // from two printers to one and then to none, and only the middle state prints.
    slot(2).number = 0;
    EXPECT_EQ(desk->koHandle(QStringLiteral("ODINDOPPRN")), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Принтер не единственный или их нет.")) << "two printers";
    EXPECT_TRUE(prns[0].printed.isEmpty());
    slot(0).number = 0;
    desk->koCancel(QString());
    ASSERT_EQ(desk->koHandle(QStringLiteral("ODINDOPPRN")), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(prns[1].printed.size(), 1);
    slot(1).number = 0;
    desk->koCancel(QString());
    EXPECT_EQ(desk->koHandle(QStringLiteral("ODINDOPPRN")), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Принтер не единственный или их нет.")) << "none";
}

TEST_F(TellorDopPrnTest, AutomaticCopiesAfterARegisteredReceipt)
{
    for (int i = 0; i < 3; ++i)
        slot(i).autoPrint = true;
    // "Нет" on the first printer goes on with the next.
    slot(0).autoPrintConfirm = true;
    // The answer is set up before the payment because the question appears while koBezNal is still
    // running.
    z7test::answerQuestion([](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_TRUE(d);
        d->pbCancel->click();
    });
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    EXPECT_TRUE(prns[0].printed.isEmpty());
    EXPECT_EQ(prns[1].printed.size(), 1);
    EXPECT_EQ(prns[2].printed.size(), 1);
    // Only copies actually made are journalled: three printers less the one declined leaves two
    // records.
    EXPECT_EQ(journal().count(QStringLiteral("DOPPRNPRINT")), 2);
}

TEST_F(TellorDopPrnTest, APrinterThatFailedToStart)
{
    for (int i = 0; i < 3; ++i)
        slot(i).autoPrint = true;
    slot(0).initOk = false;
    // Ignored: the others print, nothing is shown.
    slot(0).onInitError = 1;
    desk->lastChekImage.clear();
    sale();
    // The automatic copies are called here without a payment, so the open receipt is put in as the
    // last receipt's image by hand.
    desk->lastChekImage = desk->pjcc->getChek();
    desk->avtDopPrnChek();
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_EQ(prns[1].printed.size(), 1);
    EXPECT_EQ(prns[2].printed.size(), 1);
    // Reported: the message stops the copies for the later printers.
    slot(0).onInitError = 0;
    // The first run left one copy on each of these doubles; without clearing them the checks for
    // empty below would fail.
    prns[1].printed.clear();
    prns[2].printed.clear();
    desk->avtDopPrnChek();
    EXPECT_EQ(desk->lastErrTitle, title(1));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка при инициализации принтера."));
    EXPECT_TRUE(prns[1].printed.isEmpty());
    EXPECT_TRUE(prns[2].printed.isEmpty());
}

TEST_F(TellorDopPrnTest, APrintErrorIsShownUnlessIgnoredAndNotRecorded)
{
    prns[0].printRc = 9;
    for (int ignore : {0, 1}) {
        SCOPED_TRACE(ignore);
        slot(0).onPrintError = ignore;
        newDesk();
        sale();
        printNo(1);
        if (ignore)
            EXPECT_EQ(desk->lastErrCode, 0);
        else
            EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка 9 ошибка 9"));
        // Holds for both settings: ignoring the error hides the message but does not turn the
        // failed copy into a recorded one.
        EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("DOPPRNPRINT")));
        desk->pjcc->clear();
    }
}

} // namespace
