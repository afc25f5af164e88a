// The consignment-note acceptance window offscreen, built from its
// built-in description: the whole screen, the typed number on its keys,
// the note found and confirmed, and leaving.
#include "../../ui/UiTestUtil.h"
#include "exchange/KorvexEnv.h"

#include "admin/win/RptExecWin.h"
#include "common/Globals.h"
#include "journal/JrnNames.h"
#include "ui/LineEdit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace z7test;

namespace {

// Fixture for the acceptance window: it adds the parsed screen descriptions, an initialised note
// list and a confirmation hook to KorvexEnv. The hook answers instead of a real window, so the one
// modal window a test has to drive is the acceptance window itself.
class KorvexTtnWin : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so it is checked here
        // before anything is built on a half-made environment.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(loadUiDescriptions());
        // The descriptions are read once per process. The flag is set after both files parse, so a
        // failed parse is tried again by the next test instead of being taken as done.
        static bool loaded = false;
        if (!loaded) {
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/tab/kdusvrxttn.xml")));
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/kdusvrxttnscr.xml")));
            loaded = true;
        }
        RptExecWin::installProgress();
        ASSERT_EQ(dk.priemTtnRptInit(), 0) << dk.getLastMsg().toStdString();
        dk.priemTtnOk = true;
        // The hook records "title|text" and returns 0, the code for a confirmed question. It
        // returns the hook that was set before, which TearDown has to put back.
        keptZapr = DusKorvex::setZaprWinHook([this](const QString& title, const QString& text) {
            questions << title + QStringLiteral("|") + text;
            return 0;
        });
    }
    void TearDown() override
    {
        // The installed hook captures this, so it has to be replaced while the fixture still
        // exists.
        DusKorvex::setZaprWinHook(keptZapr);
        KorvexEnv::TearDown();
    }
    // Finds a key by its exact caption, line breaks included. Hidden buttons are skipped, so a key
    // that exists but can't be pressed counts as missing and gives nullptr.
    static QPushButton* key(QWidget* w, const QString& text)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    ScreenSize screen{1280, 800};
    QStringList questions;
    DusKorvex::ZaprWinHook keptZapr;
};

TEST_F(KorvexTtnWin, TypedNumberFindsAndConfirmsTheNote)
{
    // The file name without its ending is the note's id: the desk's number from kkKKMnom()
    // followed by 000001. The same id closes the row expected in the list file at the end.
    const QString id = kkKKMnom() + QStringLiteral("000001");
    ASSERT_TRUE(writeBytes(dk.ttnDir + QLatin1Char('/') + id + QStringLiteral(".in"), "4600240012345\r\n"));
    // A second file lies in the folder before the window opens; the notice checked below speaks of
    // confirmed notes that are not yet unloaded.
    ASSERT_TRUE(writeBytes(dk.ttnDir + QStringLiteral("/old.out"), "x"));
    QString typed, cell, notice;
    QSize size;
    bool frameless = false;
    // The handler has to be set before priemTtnRpt, because that call returns only after the
    // window is closed. What the handler sees is stored in the locals above and compared after the
    // call.
    answerModal([&](QWidget* w) {
        size = w->size();
        frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
        // The notice is found by how its text begins and by being visible, so a hidden label with
        // the same text isn't taken for it.
        QLabel* noticeLabel = nullptr;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible() && l->text().startsWith(QStringLiteral("Есть")))
                noticeLabel = l;
        shoot(w, QStringLiteral("korvex_priemttn"));
        ASSERT_NE(noticeLabel, nullptr);
        notice = noticeLabel->text();
        // the keys the operator reads on the screen
        for (const char* k : {"ВВЕРХ", "ВНИЗ", "00", ".", "ОТМ.\nВВОД", "НАЙТИ", "ПОДТВЕРДИТЬ", "ОБНОВИТЬ", "ВЫГРУЗИТЬ",
                              "ВЫХОД"})
            EXPECT_NE(key(w, QString::fromUtf8(k)), nullptr) << k;
        // a tap on the notice puts it away; keys go to the window again
        QTest::mouseClick(noticeLabel, Qt::LeftButton);
        // The leading zeros matter: the input line has to show 00123 as typed, while the note is
        // still found under the number 123.
        for (const char* k : {"0", "0", "1", "2", "3"}) {
            QPushButton* b = key(w, QString::fromLatin1(k));
            ASSERT_NE(b, nullptr) << k;
            QTest::mouseClick(b, Qt::LeftButton);
        }
        if (auto* v = w->findChild<LineEdit*>(QStringLiteral("Vvod")))
            typed = v->text();
        QPushButton* find = key(w, QStringLiteral("НАЙТИ"));
        ASSERT_NE(find, nullptr);
        QTest::mouseClick(find, Qt::LeftButton);
        // Column 0 holds the mark and column 2 the note's number, so a found and confirmed note
        // reads "+|123". If the table or its first cell is missing, cell stays empty and the
        // comparison below fails.
        if (auto* t = w->findChild<QTableWidget*>(QStringLiteral("TabWid")); t && t->item(0, 0))
            cell = t->item(0, 0)->text().trimmed() + QLatin1Char('|') + t->item(0, 2)->text().trimmed();
        shoot(w, QStringLiteral("korvex_priemttn_found"));
        QPushButton* out = key(w, QStringLiteral("ВЫХОД"));
        ASSERT_NE(out, nullptr);
        QTest::mouseClick(out, Qt::LeftButton);
        // If the exit key didn't close the window, the failure is recorded and the dialog is
        // rejected, otherwise priemTtnRpt would never return and the test would hang.
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
            ADD_FAILURE() << "ВЫХОД left the window open";
            d->reject();
        }
    });
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Подтверждение получения накладной")), 0)
        << dk.getLastMsg().toStdString();
    EXPECT_EQ(size, QSize(dk_width, dk_height));
    EXPECT_TRUE(frameless);
    EXPECT_EQ(notice, QStringLiteral("Есть подтверждённые, но не выгруженные накладные."));
    EXPECT_EQ(typed, QStringLiteral("00123"));
    // Exactly one confirmation was asked during the whole run: the search raises it, and leaving
    // the window asks nothing more.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(cell, QStringLiteral("+|123"));
    // The confirmation is also written to the list file: the mark, the scanned code, the number
    // without its leading zeros, the year and the id of the incoming file.
    EXPECT_EQ(rowList(dk.ttnFn), QStringList{"+;4600240012345;123;2024;" + id});
    EXPECT_EQ(dk.ttnWin, nullptr);
}

} // namespace
