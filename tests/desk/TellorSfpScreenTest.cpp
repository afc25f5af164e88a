// The screens of a catering and of a self-service terminal built from their
// descriptions: the goods buttons beside the receipt, opened by the cashier's
// "Меню" key, selling by touch and giving way to the cashier's keys again;
// the self-service windows and the welcome screen at the desk's opening.

#include "OtkrTestUtil.h"
#include "SfpDeskTest.h"

#include "journal/JrnCurCh.h"
#include "settings/SfpBar.h"
#include "ui/LetDigKbd.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// Dishes of a café, in the order of their names.
const char *const kDishes[] = {"Блины со сметаной", "Борщ", "Какао", "Капучино", "Компот", "Котлета по-киевски",
                               "Морс клюквенный", "Оливье", "Пельмени", "Плов", "Солянка сборная",
                               "Сырники", "Чай чёрный", "Эспрессо"};

class TellorSfpBarScreenTest : public z7test::SfpDeskTest
{
protected:
    void SetUp() override
    {
        SfpDeskTest::SetUp();
        sfpTables();
        sphere(QStringLiteral("общепит"));
        savedBar = sfpbar;
        sfpbar = &bar;
        ASSERT_TRUE(bar.init());
        // The control row high enough for a finger, captions of up to twelve
        // characters a line, as the shop sets its panel; the colours are left
        // undefined.
        ASSERT_TRUE(fk.setReprToFile(bar.fnKlavUprTov, 0, QStringLiteral("высота ряда"), QStringLiteral("80")));
        ASSERT_TRUE(fk.setReprToFile(bar.fnKlavUprTov, 0, QStringLiteral("размер шрифта"), QStringLiteral("20")));
        ASSERT_TRUE(fk.setReprToFile(bar.fnOptNk, 0, QStringLiteral("символов в строке"), QStringLiteral("12")));
        ASSERT_TRUE(bar.init());
        m.sprav.obpFn = work.path() + QStringLiteral("/dat/obptov.dbt");
        QByteArray all;
        int i = 0;
        for (const char *name : kDishes) {
            all += m.goods({{QStringLiteral("штрихкод"), QStringLiteral("46100000000%1").arg(i, 2, 10, QChar('0'))},
                            {QStringLiteral("код"), QString::number(700 + i)},
                            {QStringLiteral("название"), QString::fromUtf8(name)},
                            {QStringLiteral("цена"), QStringLiteral("%1.00").arg(90 + 10 * i)},
                            {QStringLiteral("отдел"), QStringLiteral("1")},
                            {QStringLiteral("налог"), QStringLiteral("1")}})
                       .left(m.sprav.tovDsr->recLen);
            ++i;
        }
        ASSERT_NO_FATAL_FAILURE(goodsFile(all));
    }
    void TearDown() override
    {
        SfpDeskTest::TearDown();
        sfpbar = savedBar;
    }
    // The on-screen key of the desk window showing a caption.
    QPushButton *keyShowing(const QString &caption) const
    {
        for (QPushButton *b : desk->kasWin->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisibleTo(desk->kasWin))
                return b;
        return nullptr;
    }
    bool shown(const Widget &w) const { return w.widget && w.widget->isVisibleTo(desk->kasWin); }

    z7test::DescrOverlay bar0{QStringLiteral("kasbar.xml.dk10.bar")};
    SfpBar bar;
    SfpBar *savedBar = nullptr;
};

TEST_F(TellorSfpBarScreenTest, TheCashierSellsFromTheGoodsButtons)
{
    ASSERT_TRUE(bar0.ok) << bar0.err.toStdString();
    remakeDesk(true);
    // The screen construction made the goods buttons of the panel's settings.
    ASSERT_NE(desk->bkKlav.widget, nullptr);
    EXPECT_EQ(desk->bkKlav.widget->objectName(), QStringLiteral("BkKlav"));
    ASSERT_NE(desk->bkKbd, nullptr);
    EXPECT_EQ(desk->tovPerPage, 16);
    ASSERT_EQ(desk->tovButtons.size(), 16);
    for (QPushButton *b : desk->tovButtons)
        EXPECT_NE(b, nullptr);
    EXPECT_FALSE(shown(desk->bkKlav));

    // As the opening does: the names of this opening's goods, the first page.
    parent.show();
    desk->kasWin->show();
    desk->osnKlavOtkr();
    desk->creVtName();
    desk->obptPervStc();
    EXPECT_EQ(desk->tovButtons.at(1)->text(), QStringLiteral("Борщ"));
    EXPECT_EQ(desk->tovButtons.at(0)->text(), QStringLiteral("Блины со\nсметаной"));
    // Colours left undefined: dark text on light keys, not black on black.
    EXPECT_EQ(desk->tovButtons.at(0)->styleSheet(), QStringLiteral("color: rgb(047,046,046); background: rgb(204,204,204)"));

    // "Меню" on the cashier's keys opens the goods buttons in their place.
    QPushButton *menu = keyShowing(QStringLiteral("Меню"));
    ASSERT_NE(menu, nullptr);
    menu->click();
    EXPECT_TRUE(shown(desk->bkKlav));
    EXPECT_FALSE(shown(desk->osnKlav));

    // A touched dish is sold and drawn in the colours of a goods in the
    // receipt.
    desk->tovButtons.at(8)->click();
    desk->tovButtons.at(1)->click();
    desk->tovButtons.at(1)->click();
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << ": " << desk->lastErrText.toStdString();
    EXPECT_TRUE(desk->obptTestTovar(QStringLiteral("4610000000001")));
    EXPECT_TRUE(desk->obptTestTovar(QStringLiteral("4610000000008")));
    EXPECT_TRUE(desk->tovButtons.at(1)->property("vtVibr").toBool());
    EXPECT_EQ(desk->tovButtons.at(1)->styleSheet(), QStringLiteral("color: rgb(243,239,239); background: rgb(121,171,132)"));
    EXPECT_FALSE(desk->tovButtons.at(2)->property("vtVibr").toBool());
    QApplication::processEvents();
    shootWidget(desk->kasWin, QStringLiteral("catering-goods"));

    // Fourteen dishes on sixteen buttons: "Вперёд" has nothing to page to.
    QPushButton *next = keyShowing(QStringLiteral("Вперёд"));
    ASSERT_NE(next, nullptr);
    next->click();
    EXPECT_EQ(desk->tovFirst, 0);
    // "Возврат в продажу" gives the cashier's keys back.
    QPushButton *back = keyShowing(QStringLiteral("Возврат в продажу"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_FALSE(shown(desk->bkKlav));
    EXPECT_TRUE(shown(desk->osnKlav));
    QApplication::processEvents();
    shootWidget(desk->kasWin, QStringLiteral("catering-cashier"));
}

TEST_F(TellorSfpBarScreenTest, ThePanelWidthAndTheReturnToSalesFollowTheSettings)
{
    ASSERT_TRUE(bar0.ok) << bar0.err.toStdString();
    const struct {
        const char *width, *back;
        QRect place;
        int otdAfter;
    } cases[] = {
        {"по клавиатуре кассира", "отсутствует", QRect(706, 4, 574, 790), 3},
        {"во весь экран", "закрыть отдел", QRect(0, 0, 1280, 800), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(fk.setReprToFile(bar.fnOpt, 0, QStringLiteral("ширина быстрой клавиатуры"),
                                     QString::fromUtf8(c.width)));
        ASSERT_TRUE(fk.setReprToFile(bar.fnOpt, 0, QStringLiteral("действие по возврату в продажу"),
                                     QString::fromUtf8(c.back)));
        remakeDesk(true);
        ASSERT_NE(desk->bkKlav.widget, nullptr);
        EXPECT_EQ(desk->bkKlav.widget->geometry(), c.place);
        desk->bklKlavOtkr();
        desk->curOtd = 3;
        desk->osnKlavOtkr();
        EXPECT_EQ(desk->curOtd, c.otdAfter);
        EXPECT_FALSE(shown(desk->bkKlav));
        EXPECT_TRUE(shown(desk->osnKlav));
    }
}

TEST_F(TellorSfpBarScreenTest, ADeskThatIsNoCateringOneHasNoGoodsButtons)
{
    sphere(QStringLiteral("магазин"));
    remakeDesk(true);
    EXPECT_EQ(desk->bkKlav.widget, nullptr);
    EXPECT_EQ(desk->bkKbd, nullptr);
    EXPECT_EQ(keyShowing(QStringLiteral("Вперёд")), nullptr);
    // The catering settings not read: no goods buttons either.
    sphere(QStringLiteral("общепит"));
    remakeDesk(false);
    EXPECT_EQ(desk->bkKlav.widget, nullptr);
}

class TellorSlfScreenTest : public z7test::OtkrDeskTest
{
protected:
    void SetUp() override
    {
        z7test::OtkrDeskTest::SetUp();
        cashiers({QStringLiteral("Кассир=111"), QStringLiteral("Админ=222"), QStringLiteral("СисАдмин=333")});
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"),
                                     QStringLiteral("самообслуживание")));
        ASSERT_TRUE(slf.ok) << slf.err.toStdString();
        parent.resize(1280, 800);
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
    }
    z7test::DescrOverlay slf{QStringLiteral("kasslf.xml.dk10.slf")};
};

TEST_F(TellorSlfScreenTest, TheWindowsComeFromTheirDescriptions)
{
    // The scale of the desk tests is configured: the quantity window with
    // its weight key.
    ASSERT_NE(desk->vkDlg, nullptr);
    EXPECT_EQ(desk->vkDlg->size(), QSize(1280, 800));
    ASSERT_NE(desk->vkKbd, nullptr);
    EXPECT_GE(desk->vkKbd->pkToKXY(QStringLiteral("VESI")).k, 0);
    EXPECT_GE(desk->vkKbd->pkToKXY(QStringLiteral("VVOD")).k, 0);
    ASSERT_NE(desk->vkNazv, nullptr);
    EXPECT_TRUE(desk->vkNazv->text().startsWith(QStringLiteral("Введите количество")));
    ASSERT_NE(desk->bgKbd, nullptr);
    EXPECT_GE(desk->bgKbd->pkToKXY(QStringLiteral("BEGIN")).k, 0);
    ASSERT_NE(desk->slfInfo, nullptr);
    EXPECT_EQ(desk->slfInfo->parentWidget(), desk->kasWin);
    EXPECT_FALSE(desk->slfInfo->isVisibleTo(desk->kasWin));
    // The customer's keys beside the receipt.
    QStringList captions;
    for (QPushButton *b : desk->osnKlav.widget->findChildren<QPushButton *>())
        captions << b->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("КОЛИЧЕСТВО"))) << captions.join(',').toStdString();

    // Touched digits and "В" in the quantity window.
    QTimer::singleShot(0, desk.get(), [this]() {
        for (QPushButton *b : desk->vkDlg->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("2"))
                b->click();
        shootWidget(desk->vkDlg, QStringLiteral("slf-quantity"));
        for (QPushButton *b : desk->vkDlg->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("В"))
                b->click();
    });
    desk->vvKolvo = -1;
    ASSERT_EQ(desk->koSlfVkKol(), 0);
    EXPECT_EQ(desk->vkRez, 0);
    bool ok = false;
    EXPECT_EQ(desk->vvKolvo, TabDsr::strToInt(QStringLiteral("2"), BinFldDsr::KOLICH, &ok));
}

TEST_F(TellorSlfScreenTest, TheOpeningShowsTheWelcomeScreen)
{
    desk->kasRegim = 0;
    desk->kasActive = false;
    int regim = -1;
    bool welcome = false, locked = false;
    QString text;
    // The opening processes events on its way: the screen is looked at once
    // it is up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (!desk->bgDlg || !desk->bgDlg->isVisible())
            return;
        poll.stop();
        regim = desk->kasRegim;
        locked = desk->keyLock;
        welcome = desk->bgDlg && desk->bgDlg->isVisible();
        text = desk->bgTextEdit ? desk->bgTextEdit->toPlainText() : QString();
        shootWidget(desk->bgDlg, QStringLiteral("slf-welcome"));
        // Only the screen's own key starts the purchase.
        desk->slbgInPsKey(InPsKey(QStringLiteral("ENTER"), -1, InPsKey::Scanner, QString()));
        QCoreApplication::processEvents();
        if (desk->bgDlg->isVisible())
            for (QPushButton *b : desk->bgDlg->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("НАЧАТЬ"))
                    b->click();
    });
    poll.start();
    EXPECT_TRUE(desk->otkr(1, &parent));
    EXPECT_TRUE(welcome);
    EXPECT_EQ(regim, 11);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(text.contains(QStringLiteral("Для начала сканирования товаров"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("НАЧАТЬ")));
    EXPECT_FALSE(desk->bgDlg->isVisible());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_FALSE(desk->keyLock);
    ASSERT_NE(desk->slfInfo, nullptr);
    EXPECT_TRUE(desk->slfInfo->isVisibleTo(desk->kasWin));
    EXPECT_TRUE(desk->slfInfoText->toPlainText().contains(QStringLiteral("карту")));
    shootWidget(desk->kasWin, QStringLiteral("slf-desk"));
}

} // namespace
