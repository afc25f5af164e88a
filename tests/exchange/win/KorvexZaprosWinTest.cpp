// The Korvex receipt flows' request windows on the offscreen platform with
// their built-in screens: what the input line shows after touches and keys,
// which keys answer the confirmation, the whole frameless screen, the mode
// given back, and the windows without their key relations.
#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/win/KorvexZaprosWin.h"
#include "support/TestFiles.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"
#include "ui/AvtWinDlg.h"
#include "ui/LineEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// Screen descriptions read for one test; the registry goes back after.
class Screen
{
public:
    // The registry's list is copied in the initialiser, before the body parses anything, so the
    // copy holds only the earlier entries.
    explicit Screen(const QString &path) : saved(*tabDsr->xmlObjs)
    {
        QFile f(path);
        ok = tabDsr->xmlFileParser(&f) == 0;
    }
    // Puts the earlier list back, so descriptions of the same windows from different files don't
    // meet in the registry. Tests declare the Screen before the link, so the link is destroyed
    // first.
    ~Screen() { *tabDsr->xmlObjs = saved; }
    bool ok = false;

private:
    QList<XmlObj *> saved;
};

// Fixture for the request windows. The link asks through replaceable hooks and a window maker;
// SetUp keeps the old ones and installs the real windows, and ask() drives one question from
// opening to answer.
class KorvexZaprosWinT : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        keptW = dk_width;
        keptH = dk_height;
        dk_width = 1280;
        dk_height = 800;
        // Each setter returns the earlier value while clearing it. install() comes last so that
        // the kept values are not the ones it sets.
        keptMaker = DusKorvex::setZaprosWinMaker(nullptr);
        keptT = DusKorvex::setTnzeWinHook(nullptr);
        keptZ = DusKorvex::setZaprWinHook(nullptr);
        KorvexZaprosWin::install();
    }
    void TearDown() override
    {
        DusKorvex::setZaprosWinMaker(keptMaker);
        DusKorvex::setTnzeWinHook(keptT);
        DusKorvex::setZaprWinHook(keptZ);
        dk_width = keptW;
        dk_height = keptH;
        // The program mode is a global that a test may set, so it is emptied for the next one.
        prgRegim.clear();
    }
    // Runs a question; once its window shows, act does what the operator does.
    int ask(AvtWinDlg *dlg, const std::function<void()> &act, const std::function<int()> &question)
    {
        // The handler is set first and runs once the modal window is up; question() then blocks
        // until act or the fallback has closed it. The mode is read before act, while the window
        // is certainly open.
        answerModal([this, dlg, act](QWidget *w) {
            EXPECT_EQ(w, dlg);
            regimWhileShown = prgRegim;
            act();
            // a window still open after its keys is closed as cancelled
            if (dlg->isVisible())
                dlg->reject();
        });
        return question();
    }
    // Finds a visible key by caption. If there is none, it records a failure listing every button,
    // with "+" for visible and "-" for hidden, and returns nullptr.
    static QPushButton *key(QWidget *d, const QString &caption)
    {
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisible())
                return b;
        QStringList all;
        for (QPushButton *b : d->findChildren<QPushButton *>())
            all << b->text() + (b->isVisible() ? "+" : "-");
        ADD_FAILURE() << "no key " << caption.toStdString() << " among " << all.join('|').toStdString();
        return nullptr;
    }
    // A missing key is not clicked; key() has already recorded the failure, and the test goes on
    // so that the window is still closed.
    static void touch(QWidget *d, const QString &caption)
    {
        if (QPushButton *b = key(d, caption))
            QTest::mouseClick(b, Qt::LeftButton);
    }

    int keptW = 0, keptH = 0;
    DusKorvex::ZaprosWinMaker keptMaker;
    DusKorvex::TnzeWinHook keptT;
    DusKorvex::ZaprWinHook keptZ;
    QString regimWhileShown;
};

TEST_F(KorvexZaprosWinT, TheInvoiceValueWindowShowsWhatTheKeysTyped)
{
    Screen screen{QStringLiteral(":/data/sys/kvrxzapros.xml")};
    ASSERT_TRUE(screen.ok);
    DusKorvex dk;
    // Init builds the window ahead of time; the questions later only fill it and show it. That is
    // why its parts can be checked before anything is asked.
    dk.priemTovNaklZaprosInit(false, 1, 1);
    KorvexZaprosWin *w = KorvexZaprosWin::of(&dk);
    ASSERT_NE(w->tnze.dlg, nullptr);
    ASSERT_NE(w->vvod, nullptr);
    ASSERT_NE(w->kgt, nullptr);
    ASSERT_NE(w->nazv, nullptr);
    EXPECT_NE(w->tnze.helpKlav, nullptr);
    AvtWinDlg *d = w->tnze.dlg;
    EXPECT_EQ(d->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);

    // A mode is set on purpose: the window has to run with an empty one and give this one back
    // when it closes.
    prgRegim = QStringLiteral("ADMIN");
    QStringList shown;
    // The old text must not appear in the input line or in the answer.
    QString text = QStringLiteral("старое");
    const int rc = ask(
        d,
        [&]() {
            shoot(d, QStringLiteral("korvex_tnze_empty"));
            touch(d, QStringLiteral("1"));
            touch(d, QStringLiteral("2"));
            // The line is read after each stage: 1 and 2 give "12"; the erase key and 3 give "13";
            // the foreign key leaves "13"; then 0, a period, 5 and Backspace give "130.".
            shown << w->vvod->text();
            touch(d, QStringLiteral("←"));
            touch(d, QStringLiteral("3"));
            shown << w->vvod->text();
            // a touch on another keyboard is no key of this window
            w->kxyTnze(TypeKXY{1, 1, 1});
            shown << w->vvod->text();
            // typed on the keyboard with the focus in the input line
            QTest::keyClick(w->vvod, Qt::Key_0);
            QTest::keyClick(w->vvod, Qt::Key_Period);
            QTest::keyClick(w->vvod, Qt::Key_5);
            QTest::keyClick(w->vvod, Qt::Key_Backspace);
            shown << w->vvod->text();
            shoot(d, QStringLiteral("korvex_tnze"));
            touch(d, QStringLiteral("ВВОД"));
        },
        [&]() { return dk.priemTovNaklZaprosExec(QStringLiteral("ООО Ромашка"), QStringLiteral("Номер накладной"), &text); });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(text, QStringLiteral("130."));
    EXPECT_EQ(shown, (QStringList{"12", "13", "13", "130."}));
    // The window adds the words before the supplier's name itself; the caller passes only the
    // name.
    EXPECT_EQ(w->kgt->text(), QStringLiteral("Накладная от ООО Ромашка"));
    EXPECT_EQ(w->nazv->text(), QStringLiteral("Номер накладной"));
    EXPECT_TRUE(regimWhileShown.isEmpty());
    EXPECT_EQ(prgRegim, QStringLiteral("ADMIN"));
    EXPECT_FALSE(d->isVisible());

    // Enter with nothing typed confirms an empty value; Backspace on an
    // empty line keeps it empty; Escape and "ОТМЕНА" cancel.
    const struct {
        std::function<void()> act;
        int rc;
        const char *text;
    } cases[] = {
        {[&]() { QTest::keyClick(w->vvod, Qt::Key_Return); }, 0, ""},
        {[&]() { QTest::keyClick(w->vvod, Qt::Key_Backspace); shown = QStringList{w->vvod->text()}; QTest::keyClick(d, Qt::Key_Enter); }, 0, ""},
        {[&]() { QTest::keyClick(w->vvod, Qt::Key_7); QTest::keyClick(w->vvod, Qt::Key_Escape); }, 1, ""},
        {[&]() { touch(d, QStringLiteral("9")); touch(d, QStringLiteral("ОТМЕНА")); }, 1, ""},
    };
    // The same dialog serves each case, so this also shows that nothing typed earlier remains. The
    // text starts as "x", which proves that it is overwritten even on a cancel: 7 followed by
    // Escape gives 1 and an empty text.
    for (const auto &c : cases) {
        text = QStringLiteral("x");
        EXPECT_EQ(ask(d, c.act, [&]() { return dk.priemTovNaklZaprosExec(QStringLiteral("ИП"), QStringLiteral("Дата накладной"), &text); }), c.rc);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    // Set by the second case, which erased on an empty line.
    EXPECT_EQ(shown, QStringList{QString()});
}

TEST_F(KorvexZaprosWinT, TheConfirmationWindowAnswersOnlyYesAndNo)
{
    Screen screen{QStringLiteral(":/data/sys/kvrxzapros.xml")};
    ASSERT_TRUE(screen.ok);
    DusKorvex dk;
    // The confirmation has its own init and its own dialog, apart from the value window.
    dk.priemZaprosInit(false, 1, 1);
    KorvexZaprosWin *w = KorvexZaprosWin::of(&dk);
    ASSERT_NE(w->zapr.dlg, nullptr);
    ASSERT_NE(w->zag, nullptr);
    ASSERT_NE(w->text, nullptr);
    AvtWinDlg *d = w->zapr.dlg;
    EXPECT_EQ(d->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
    // The link separates lines with \r\n. The text field keeps them as plain line breaks, so the
    // text read back below contains \n alone.
    const QString question = QStringLiteral("Накладная 4600240012345.\r\nНомер 123. Год 2024.\r\nПодтвердить?");
    const struct {
        std::function<void()> act;
        int rc;
    } cases[] = {
        {[&]() {
             shoot(d, QStringLiteral("korvex_zapr"));
             // keys that are not an answer leave the window open
             QTest::keyClick(d, Qt::Key_1);
             QTest::keyClick(d, Qt::Key_Backspace);
             w->kxyZapr(TypeKXY{1, 1, 1});
             // Neither the digit, nor Backspace, nor a touch reported from another keyboard may
             // close the window; only then is the yes key pressed.
             EXPECT_TRUE(d->isVisible());
             touch(d, QStringLiteral("ДА"));
         },
         0},
        {[&]() { touch(d, QStringLiteral("НЕТ")); }, 1},
        {[&]() { QTest::keyClick(d, Qt::Key_Return); }, 0},
        {[&]() { QTest::keyClick(d, Qt::Key_Escape); }, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ask(d, c.act, [&]() { return dk.priemZaprosExec(QStringLiteral("Приём ТТН"), question); }), c.rc);
    EXPECT_EQ(w->zag->text(), QStringLiteral("Приём ТТН"));
    EXPECT_EQ(w->text->toPlainText(), QStringLiteral("Накладная 4600240012345.\nНомер 123. Год 2024.\nПодтвердить?"));
    EXPECT_TRUE(w->text->isReadOnly());
    // Wrapping anywhere lets a long run of digits break at the edge instead of running out of
    // view.
    EXPECT_EQ(w->text->wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST_F(KorvexZaprosWinT, WithoutKeyRelationsTheOnScreenKeysStillWork)
{
    // This description has no table relating physical keys to the window's keys. The window must
    // still open and be usable by touch.
    Screen screen{z7test::fixturePath(QStringLiteral("korvex_zapros"), QStringLiteral("norelations.xml"))};
    ASSERT_TRUE(screen.ok);
    DusKorvex dk;
    dk.priemTovNaklZaprosInit(false, 1, 1);
    dk.priemZaprosInit(false, 1, 1);
    KorvexZaprosWin *w = KorvexZaprosWin::of(&dk);
    // Without relations there is no key helper, which is why the physical keys below have no
    // effect.
    EXPECT_EQ(w->tnze.helpKlav, nullptr);
    QString text;
    EXPECT_EQ(ask(w->tnze.dlg,
                  [&]() {
                      QTest::keyClick(w->vvod, Qt::Key_F1);
                      QTest::keyClick(w->vvod, Qt::Key_Escape);   // no relation: no key
                      EXPECT_TRUE(w->tnze.dlg->isVisible());
                      touch(w->tnze.dlg, QStringLiteral("4"));
                      touch(w->tnze.dlg, QStringLiteral("ВВОД"));
                  },
                  [&]() { return dk.priemTovNaklZaprosExec(QString(), QString(), &text); }),
              0);
    EXPECT_EQ(text, QStringLiteral("4"));
    // The confirmation window is answered by touch under the same conditions.
    EXPECT_EQ(ask(w->zapr.dlg, [&]() { touch(w->zapr.dlg, QStringLiteral("ДА")); },
                  [&]() { return dk.priemZaprosExec(QStringLiteral("a"), QStringLiteral("b")); }),
              0);
}

TEST_F(KorvexZaprosWinT, AQuestionAfterTheLinkIsGoneIsACancel)
{
    Screen screen{QStringLiteral(":/data/sys/kvrxzapros.xml")};
    ASSERT_TRUE(screen.ok);
    // Created on the heap so that it can be destroyed before the questions are asked.
    auto *dk = new DusKorvex;
    dk->priemTovNaklZaprosInit(false, 1, 1);
    dk->priemZaprosInit(false, 1, 1);
    delete dk;
    // This link had no init of its own, and the windows belonged to the one just deleted. Both
    // questions must answer 1, a cancel, without opening anything, and the value's text is
    // emptied.
    DusKorvex other;
    QString text = QStringLiteral("x");
    EXPECT_EQ(other.priemTovNaklZaprosExec(QString(), QString(), &text), 1);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(other.priemZaprosExec(QString(), QString()), 1);
}

} // namespace
