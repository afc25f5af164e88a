// The goods receipt by invoice on the screen, offscreen: the invoice window
// and the goods window from their built-in descriptions, driven by their
// on-screen keys, the request windows scripted.
#include "exchange/KorvexEnv.h"
#include "../../ui/UiTestUtil.h"

#include "common/Globals.h"
#include "exchange/korvex/win/DusKorvexTabWinQt.h"
#include "settings/NastrTerm.h"
#include "ui/LineEdit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace z7test;

namespace {

QWidget* modal() { return QApplication::activeModalWidget(); }

// Captions may be split over lines on the buttons, so line breaks are removed before comparing:
// "ПРИЁМ\nТОВАРА" is found as "ПРИЁМТОВАРА", without a space. Hidden buttons are skipped, and no
// match gives null.
QPushButton* key(QWidget* w, const QString& caption)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove(QLatin1Char('\n')) == caption)
            return b;
    return nullptr;
}

// An absent table or cell gives an empty string, so a check on it fails with a readable difference
// and does not crash.
QString cell(QWidget* w, int row, int col)
{
    auto* t = w->findChild<QTableWidget*>(QStringLiteral("TabWid"));
    return t && t->item(row, col) ? t->item(row, col)->text().trimmed() : QString();
}

class KorvexPrhWin : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(loadUiDescriptions());
        ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/kdusvrxprhscr.xml")));
        keptW = dk_width;
        keptH = dk_height;
        // The invoice window is expected to fill exactly this size, so it is fixed here and not
        // taken from the machine's screen.
        dk_width = 1280;
        dk_height = 800;
        keptNastr = nastrterm;
        nt.nomKkm2 = QStringLiteral("01");
        nastrterm = &nt;
        // The maker is cleared and kept first, then install() puts in the one that opens real Qt
        // windows.
        keptMaker = DusKorvexTabWin::setMaker({});
        DusKorvexTabWinQt::install();
        // Request windows are answered from the queue in the order they are asked. An empty queue
        // returns 1 with no text, so an unexpected request can't leave the test waiting for an
        // operator.
        keptTnze = DusKorvex::setTnzeWinHook([this](const QString&, const QString&, QString* text) {
            if (answers.isEmpty())
                return 1;
            *text = answers.takeFirst();
            return 0;
        });
        // Loads one goods line, barcode 4600000000011, and one "]" line with code 77. The test
        // later scans the first and types the second, so the values here and there must agree.
        ASSERT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR PROD\n#\n"
                                            "11;4600000000011;x;Хлеб;30.00;1,5;0;2;0;0;1;0;0;0;0;7;1\n"
                                            "]77;4600000000077;ООО Ромашка\n")));
        ASSERT_TRUE(dk.priemTovOk);
    }
    void TearDown() override
    {
        // The request hook and nastrterm refer to members of the fixture, so they are put back
        // before it is destroyed.
        DusKorvexTabWin::setMaker(keptMaker);
        DusKorvex::setTnzeWinHook(keptTnze);
        nastrterm = keptNastr;
        dk_width = keptW;
        dk_height = keptH;
        KorvexEnv::TearDown();
    }
    int keptW = 0, keptH = 0;
    NastrTerm nt;
    NastrTerm* keptNastr = nullptr;
    DusKorvexTabWin::Maker keptMaker;
    DusKorvex::TnzeWinHook keptTnze;
    QStringList answers;
};

// The windows are modal, so each open call blocks until its window closes. The test's steps are
// therefore queued as zero timers before the call and run inside the window's own event loop:
// invoices first, and goods from within it.
TEST_F(KorvexPrhWin, TheInvoiceAndGoodsWindowsWorkByTheirKeys)
{
    bool naklSeen = false, tovSeen = false;
    QString naklTitle, tovTitle, typed;
    QSize naklSize;
    bool frameless = false;
    // the goods window: a scanned barcode and ВВОД add a line
    auto goods = [&]() {
        QWidget* w = modal();
        ASSERT_NE(w, nullptr);
        // A failed ASSERT leaves just the lambda and not the test, so these flags prove afterwards
        // that each script found its window.
        tovSeen = true;
        if (auto* z = w->findChild<QLabel*>(QStringLiteral("Zagolovok")))
            tovTitle = z->text();
        auto* line = w->findChild<LineEdit*>(QStringLiteral("Vvod"));
        ASSERT_NE(line, nullptr);
        line->setText(QStringLiteral("4600000000011"));
        ASSERT_NE(key(w, QStringLiteral("ВВОД")), nullptr);
        QTest::mouseClick(key(w, QStringLiteral("ВВОД")), Qt::LeftButton);
        EXPECT_EQ(cell(w, 0, 2), QStringLiteral("Хлеб"));
        for (const char* d : {"2"})
            QTest::mouseClick(key(w, QString::fromLatin1(d)), Qt::LeftButton);
        // The typed 2 becomes the quantity of the line just added, seen in column 3.
        QTest::mouseClick(key(w, QStringLiteral("КОЛ-ВО")), Qt::LeftButton);
        EXPECT_EQ(cell(w, 0, 3), QStringLiteral("2"));
        shootWidget(w, QStringLiteral("korvex_prh_tovary"));
        // Leaving the goods window ends its modal loop and lets the click that opened it in the
        // invoice script return.
        QTest::mouseClick(key(w, QStringLiteral("ВЫХОД")), Qt::LeftButton);
    };
    auto invoices = [&]() {
        QWidget* w = modal();
        ASSERT_NE(w, nullptr);
        naklSeen = true;
        naklSize = w->size();
        frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
        if (auto* z = w->findChild<QLabel*>(QStringLiteral("Zagolovok")))
            naklTitle = z->text();
        auto* line = w->findChild<LineEdit*>(QStringLiteral("Vvod"));
        ASSERT_NE(line, nullptr);
        // the on-screen digits type through the link
        for (const char* d : {"7", "7"}) {
            ASSERT_NE(key(w, QString::fromLatin1(d)), nullptr) << d;
            QTest::mouseClick(key(w, QString::fromLatin1(d)), Qt::LeftButton);
        }
        typed = line->text();
        // The invoice number and date must be queued before ВВОД, because the requests for them
        // run inside that click.
        answers = QStringList{QStringLiteral("12"), QStringLiteral("01.03.24")};
        QTest::mouseClick(key(w, QStringLiteral("ВВОД")), Qt::LeftButton);
        EXPECT_EQ(cell(w, 0, 2), QStringLiteral("ООО Ромашка"));
        EXPECT_EQ(cell(w, 0, 3), QStringLiteral("12"));
        shootWidget(w, QStringLiteral("korvex_prh_nakladnye"));
        // Queued before the click: ПРИЁМ ТОВАРА returns after the goods window has closed, so a
        // timer set later would come too late.
        QTimer::singleShot(0, goods);
        QTest::mouseClick(key(w, QStringLiteral("ПРИЁМТОВАРА")), Qt::LeftButton);
        EXPECT_EQ(cell(w, 0, 5), QStringLiteral("1")) << "the goods window counted its lines";
        QTest::mouseClick(key(w, QStringLiteral("ВЫХОД")), Qt::LeftButton);
    };
    QTimer::singleShot(0, invoices);
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Приём товара по накладной"), nullptr, nullptr), 0)
        << dk.getLastMsg().toStdString();
    EXPECT_TRUE(naklSeen);
    EXPECT_TRUE(tovSeen);
    EXPECT_EQ(naklTitle, QStringLiteral("Приём товара/Накладные"));
    EXPECT_EQ(tovTitle, QStringLiteral("Накл. № 12 от 01.03.24, ООО Ромашка"));
    EXPECT_EQ(naklSize, QSize(dk_width, dk_height));
    EXPECT_TRUE(frameless);
    EXPECT_EQ(typed, QStringLiteral("77"));
    // The invoice row holds code 77, the barcode and name from the load, the number 12 and date
    // that were answered, and a count of 1 for the one goods line added.
    EXPECT_EQ(rowList(dk.prhNaklFn), QStringList{QStringLiteral("77;4600000000077;ООО Ромашка;12;01.03.24;1")});
}

} // namespace
