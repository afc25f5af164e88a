// The partial inventory's acts and positions windows under the offscreen
// platform: a new act from the acts window, a barcode typed into it.

#include "../EgaisZsoEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "directories/SpravTov.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "settings/NastrTerm.h"
#include "ui/LineEdit.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace z7test;

class EgaisZsoSprInvWinTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(nastrterm);
        g.keep(progStyles);
        g.keep(spravtov);
        spravtov = nullptr;
        nastrterm = &nt;
        ASSERT_TRUE(startAll());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        EgaisWinServicesWin::install();
        parent.resize(1280, 800);
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }
    static void onModal(const std::function<void(QWidget *)> &act, QWidget *over = nullptr)
    {
        whenModal(act, over);
    }
    static void key(QWidget *w, Qt::Key k)
    {
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w, k);
    }
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    QWidget parent;
};

} // namespace

TEST_F(EgaisZsoSprInvWinTest, ANewActAndABarcode)
{
    QStringList titles;
    onModal([&](QWidget *list) {
        titles << list->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        onModal([&, list](QWidget *poz) {
            titles << poz->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
            poz->findChild<LineEdit *>(QStringLiteral("Vvod"))->setText(QStringLiteral("4600000000011"));
            key(poz, Qt::Key_F4);
            shoot(poz, QStringLiteral("egais_inv_poz"));
            key(poz, Qt::Key_F10);
            whenBack(list, [](QWidget *list) {
                shoot(list, QStringLiteral("egais_inv_akti"));
                key(list, Qt::Key_F10);
            });
        }, list);
        key(list, Qt::Key_F2);
    });
    EXPECT_EQ(zso.alkSpravInvent(&parent), 0) << zso.getLastMsg().toStdString();
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.first(), QStringLiteral("Частичная инвентаризация. Актов 0."));
    EXPECT_TRUE(titles.last().startsWith(QStringLiteral("Акт i"))) << titles.last().toStdString();
    EXPECT_EQ(fk.getRowsOfFile(zso.invPozFfn, false), 1);
}

TEST_F(EgaisZsoSprInvWinTest, TheSoldBeerActWindowShowsItsKeys)
{
    ASSERT_GE(fk.resetFile(zso.pivOstFfn), 0);
    ASSERT_EQ(fk.dobavRecDflt(zso.pivOstFfn, 1), 0);
    ASSERT_TRUE(fk.setReprToFile(zso.pivOstFfn, 0, QStringLiteral("название"), QStringLiteral("Пиво светлое")));
    QString title;
    QStringList keys;
    onModal([&](QWidget *w) {
        title = w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible())
                keys << b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        shoot(w, QStringLiteral("egais_spisprod"));
        key(w, Qt::Key_F10);
    });
    EXPECT_EQ(zso.alkSpisProd(&parent), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(title, QStringLiteral("Пиво. Зал. Списание проданного."));
    for (const char *k : {"ЗАДАТЬ КОЛИЧЕСТВА", "СПИСАТЬ ПОЗИЦИИ", "ПРОВЕРИТЬ СПИСАНИЕ", "ПЕРЕМЕСТИТЬ В АРХИВ", "ВЫХОД"})
        EXPECT_TRUE(keys.contains(QString::fromUtf8(k))) << keys.join(QLatin1Char(',')).toStdString();
}
