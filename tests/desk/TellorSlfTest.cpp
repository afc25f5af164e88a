// The self-service checkout: the welcome screen waits for "BEGIN", the
// quantity window takes typed and weighed quantities, and the thank-you
// stays from the second to the fifth second after a payment.

#include "DeskTestUtil.h"

#include "SfpDeskTest.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTimer>
#include "support/Steps.h"

namespace {

class TellorSlfTest : public z7test::DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        // The description and the file name have to be in nt before table() and setReprToFile()
        // use them.
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("самообслуживание")));
    }
    // The self-service windows of the terminal's screen variant.
    z7test::DescrOverlay slfScreen{QStringLiteral("kasslf.xml.dk10.slf")};
    // The quantity window with keys pressed while it runs.
    int quantity(const QStringList &keys, QString *shown = nullptr)
    {
        // koSlfVkKol() holds control until the window closes, so the keys are queued first and
        // delivered while it runs. The list must end with a key that closes the window.
        QTimer::singleShot(0, desk.get(), [this, keys, shown]() {
            for (const QString &k : keys) {
                // The text is read just before ESC closes the window; without ESC among the keys,
                // shown stays untouched.
                if (shown && k == QLatin1String("ESC"))
                    *shown = desk->vkTextEdit->toPlainText();
                desk->vkksk(k);
            }
        });
        // A marker that no accepted quantity here equals: a typed 0 can be told from a window left
        // without a result.
        desk->vvKolvo = -1;
        Z7_STEP(desk->koSlfVkKol() == 0);
        // The results seen below are 0 for a typed quantity, 1 for a weighed one and 2 for a
        // window closed without either.
        return desk->vkRez;
    }
};

TEST_F(TellorSlfTest, WelcomeScreenStartsOnlyOnBegin)
{
    bool stillOpen = false;
    int regim = 0;
    QTimer::singleShot(0, desk.get(), [&]() {
        regim = desk->kasRegim;
        scan("4600000000017");
        desk->bgksk(QStringLiteral("SCANER"));
        // Lets a close that was merely queued take effect before the window is looked at.
        QCoreApplication::processEvents();
        stillOpen = desk->bgDlg->isVisible();
        // Has to come last: koSlfBegin() returns only after this key.
        desk->bgksk(QStringLiteral("BEGIN"));
    });
    desk->koSlfBegin();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(regim, 11);
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_FALSE(desk->keyLock);
    // The code scanned during the welcome screen must not have become a goods line.
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(desk->bgTextEdit->toPlainText().contains(QStringLiteral("НАЧАТЬ")));
    ASSERT_NE(desk->slfInfo, nullptr);
    EXPECT_TRUE(desk->slfInfo->isVisibleTo(desk->kasWin));
    EXPECT_TRUE(desk->slfInfoText->toPlainText().contains(QStringLiteral("карту")));
}

TEST_F(TellorSlfTest, QuantityWindowTakesTypedAndWeighedQuantities)
{
    EXPECT_EQ(quantity({"3", "VVOD"}), 0);
    bool ok = false;
    EXPECT_EQ(desk->vvKolvo, TabDsr::strToInt(QStringLiteral("3"), BinFldDsr::KOLICH, &ok));
    EXPECT_GT(desk->vvKolvo, 0);
    // Zero is accepted as a typed value, not treated as an input error.
    EXPECT_EQ(quantity({"0", "VVOD"}), 0);
    EXPECT_EQ(desk->vvKolvo, 0);
    scale.ves = 1250;
    // The scale's reading is stored unchanged, and the weight key closes the window without VVOD.
    EXPECT_EQ(quantity({"VESI"}), 1);
    EXPECT_EQ(desk->vvKolvo, 1250);
    QString shown;
    // VVOD on "abc" keeps the window open, with the message after the typed text. ESC then leaves
    // the quantity at -1.
    EXPECT_EQ(quantity({"a", "b", "c", "VVOD", "ESC"}, &shown), 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("Ошибка ввода количества. Повторите.")));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("abc")));
    EXPECT_EQ(desk->vvKolvo, -1);
}

TEST_F(TellorSlfTest, ScaleErrorClosesWithoutChange)
{
    scale.ves = -1;
    // No ESC is sent: the failed weighing itself closes the window, with the same result as a
    // cancel.
    EXPECT_EQ(quantity({"VESI"}), 2);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Весы"));
}

} // namespace
