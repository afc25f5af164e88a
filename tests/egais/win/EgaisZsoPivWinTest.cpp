// The beer write-off views under the offscreen platform: the acts view of a
// shift with its heading and cursor, the editable positions of the last act
// and the read-only ones of an earlier act, and the run's question window;
// and the missing barcodes printed on the software register.
#include "../EgaisZsoEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "devices/FrSimPrn.h"
#include "fiscal/FiscReg.h"
#include "directories/SpravTov.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "egais/writeoff/win/AvtRptZaprWin.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace z7test;

QString u(const char *s) { return QString::fromUtf8(s); }

class EgaisZsoPivWinTest : public EgaisZsoEnv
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
                              "kegaispivscr.xml"})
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
    static void key(QWidget *w, Qt::Key k) { keyTo(w, k); }
    static QStringList keysOf(QWidget *w)
    {
        QStringList keys;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                keys << b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        return keys;
    }
    void act(const QString &pref, const char *state, const QList<QPair<const char *, int>> &rows)
    {
        const QString ffn = zso.pivSmenDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("позиций"), QString::number(rows.size())));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("состояние"), u(state)));
        bars(zso.pivSmenDir + pref + QStringLiteral("_bar.bin"), rows);
    }
    void bars(const QString &ffn, const QList<QPair<const char *, int>> &rows)
    {
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.vtTovDsr, false, false, true), 0);
        for (int i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
            ASSERT_TRUE(fk.setReprToFile(ffn, i, u("штрихкод"), u(rows.at(i).first)));
            ASSERT_TRUE(fk.setInt64ToFile(ffn, i, u("кол-во"), qint64(rows.at(i).second) * 1000));
        }
    }
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    QWidget parent;
};

} // namespace

TEST_F(EgaisZsoPivWinTest, TheActsOfAShiftAndThePositionsOfItsActs)
{
    act(QStringLiteral("s0012_0001"), "акт проведён", {{"4600000000011", 3}});
    act(QStringLiteral("s0012_0002"), "акт не проведён", {{"4600000000011", 2}});
    act(QStringLiteral("s0012_0003"), "в работе", {{"4600000000011", 5}, {"4600000000028", 3}});
    bars(zso.pivSmenDir + QStringLiteral("e0012_0003_bar.bin"), {{"4699999999999", 1}, {"4699999999998", 2}});
    zso.getNextPiv(ParaZI(12, 0));
    QString title, lastTitle, lastCaption, earlyTitle;
    QStringList actKeys, lastKeys, earlyKeys;
    int startRow = -1;
    qint64 typed = 0;
    bool earlyLine = true;
    onModal([&](QWidget *list) {
        title = list->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        startRow = list->findChild<QTableWidget *>(QStringLiteral("TabWid"))->currentRow();
        actKeys = keysOf(list);
        shoot(list, QStringLiteral("egais_piv_akti"));
        // The last act: its quantities may change.
        onModal([&, list](QWidget *poz) {
            lastTitle = poz->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
            lastCaption = poz->findChild<QLabel *>(QStringLiteral("LbVvod"))->text();
            lastKeys = keysOf(poz);
            clickButton(poz, u("4"));
            clickButton(poz, u("ИЗМЕНИТЬ КОЛ-ВО"));
            ASSERT_GE(fk.setFileAttrIfNew(zso.pivPozFfn, zso.pivTovDsr, false, false, true), 0);
            typed = fk.getInt64FromFile(zso.pivPozFfn, 0, u("кол-во"));
            shoot(poz, QStringLiteral("egais_piv_tovary"));
            key(poz, Qt::Key_F10);
            // An earlier act: read only.
            whenBack(list, [&](QWidget *list) {
                onModal([&, list](QWidget *early) {
                    earlyTitle = early->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
                    earlyKeys = keysOf(early);
                    LineEdit *l = early->findChild<LineEdit *>(QStringLiteral("Vvod"));
                    earlyLine = l && l->isVisible();
                    shoot(early, QStringLiteral("egais_piv_dopinf"));
                    key(early, Qt::Key_F10);
                    whenBack(list, [](QWidget *list) { key(list, Qt::Key_F10); });
                }, list);
                key(list, Qt::Key_Up);
                key(list, Qt::Key_Up);
                clickButton(list, u("ПРОСМОТР ПОЗ. АКТА"));
            });
        }, list);
        clickButton(list, u("ПРОСМОТР ПОЗ. АКТА"));
    });
    EXPECT_EQ(zso.alkPivProsmAktiCurSmen(&parent), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(title, u("Списание. Смена 12. Актов 3. Без шк 2."));
    EXPECT_EQ(startRow, 2);
    for (const char *k : {"ВВЕРХ", "ВНИЗ", "АКТ В АРХИВ", "СМЕНУ В АРХИВ", "ПРОСМОТР ПОЗ. АКТА", "ПРОСМОТР ОШИБ. ПОЗ.",
                          "ДОПОЛНИТ. ИНФОРМАЦИЯ", "КОРРЕКЦИЯ ОСТАТКОВ", "ВЫХОД"})
        EXPECT_TRUE(actKeys.contains(u(k))) << k << " " << actKeys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(lastTitle, u("Смена 12. Акт s0012_0003. Позиций 2."));
    EXPECT_EQ(lastCaption, u("Кол-во"));
    for (const char *k : {"ИЗМЕНИТЬ КОЛ-ВО", "УДАЛИТЬ ПОЗИЦИЮ", "ПРОСМОТР ПОЗИЦИИ", "АВТОМАТ. СПИСАНИЕ", "00", "."})
        EXPECT_TRUE(lastKeys.contains(u(k))) << k << " " << lastKeys.join(QLatin1Char(',')).toStdString();
    // The typed quantity went into the first position.
    EXPECT_EQ(typed, 4000);
    EXPECT_EQ(earlyTitle, u("Смена 12. Акт s0012_0001. Позиций 1."));
    EXPECT_FALSE(earlyLine);
    EXPECT_EQ(earlyKeys.size(), 4) << earlyKeys.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(earlyKeys.contains(u("АВТОМАТ. СПИСАНИЕ")));
}

TEST_F(EgaisZsoPivWinTest, TheQuestionOfTheRun)
{
    const QString screenName = u("АлкогольЗал/Списание пива по журналу смены/Запрос при ошибке");
    const struct {
        Qt::Key key;
        int result;
    } cases[] = {{Qt::Key_F5, 1}, {Qt::Key_F10, 0}, {Qt::Key_Escape, 0}};
    for (const auto &c : cases) {
        int rc = -1;
        AvtRptZaprWin d(u("Списание пива по журналу смены. Запрос при ошибке"), screenName,
                        u("Нет записей в справочнике пива для некоторых штрихкодов.\r\nВсего позиций: 7, без штрихкодов: 2."),
                        &parent, &rc);
        ASSERT_EQ(rc, 0);
        QStringList keys;
        QTimer::singleShot(30, [&] {
            keys = keysOf(d.win);
            EXPECT_EQ(d.win->findChild<QLabel *>(QStringLiteral("Msg"))->geometry(), QRect(10, 60, 1260, 540));
            shoot(d.win, QStringLiteral("egais_piv_zapros"));
            QTest::keyClick(d.win, c.key);
        });
        EXPECT_EQ(d.exec(), c.result) << c.key;
        EXPECT_EQ(keys, (QStringList{u("ПРОДОЛЖИТЬ СПИСАНИЕ"), u("ОТМЕНИТЬ СПИСАНИЕ")}));
    }
}

TEST_F(EgaisZsoPivWinTest, TheMissingBarcodesOfAnAct)
{
    act(QStringLiteral("s0012_0001"), "акт проведён", {{"4600000000011", 3}});
    bars(zso.pivSmenDir + QStringLiteral("e0012_0001_bar.bin"), {{"4699999999999", 1}, {"4699999999998", 2}});
    zso.getNextPiv(ParaZI(12, 0));
    zso.alkPivCreAktiCurSmen();
    QString title;
    QStringList keys;
    onModal([&](QWidget *w) {
        title = w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        keys = keysOf(w);
        shoot(w, QStringLiteral("egais_piv_bezshk"));
        key(w, Qt::Key_F10);
    });
    EXPECT_EQ(zso.alkPivPoz(0, false, &parent), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(title, u("Смена 12. Без шк 2."));
    EXPECT_EQ(keys, (QStringList{u("ВВЕРХ"), u("ВНИЗ"), u("ПРОСМОТР ПОЗИЦИИ"), u("АВТОМАТ. СПИСАНИЕ"), u("ВЫХОД")}));
}

TEST_F(EgaisZsoPivWinTest, TheMissingBarcodesOnTheSoftwareRegister)
{
    g.keep(fiscReg);
    g.keep(dopfiscReg);
    // The software register, its print file named by the test.
    struct TapeSim : FrSimPrn {
        using FrSimPrn::setPrintFile;
    } sim;
    const QString tape = g.path(QStringLiteral("frsimul_tape.txt"));
    sim.setPrintFile(tape);
    fiscReg = &sim;
    dopfiscReg = nullptr;
    zso.getNextPiv(ParaZI(12, 0));
    bars(zso.pivCurBarFfn, {{"4600000000011", 1}, {"4699999999999", 2}});
    zso.pivRows = {1};
    ASSERT_EQ(zso.prnPivErBar(), 0) << zso.getLastMsg().toStdString();
    QFile f(tape);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{u("pl1_16|Отсутствующие|"), u("pl1_16|штрихкоды|"), u("pl1_16|Смена 12|"),
                           u("pl0_32|Шк 4699999999999 Кол-во 2.000|"), u("pl0_32||"),
                           u("pl0_32|Конец печати ------------------|")}));
    // A print file that cannot be written: the printout stops at once.
    f.close();
    sim.setPrintFile(g.path(QStringLiteral("no/such/folder/tape.txt")));
    zso.lastMsgText.clear();
    EXPECT_EQ(zso.prnPivErBar(), 32);
    EXPECT_TRUE(zso.getLastMsg().startsWith(u("Ошибка печати"))) << zso.getLastMsg().toStdString();
}
