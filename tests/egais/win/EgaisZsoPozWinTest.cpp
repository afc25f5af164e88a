// The positions sets' windows under the offscreen platform: the acts list of
// a hall write-off, a new act's editor with its header lines, reasons and
// function keys, Enter walking the header, F6 saving and F10 leaving.

#include "../EgaisZsoEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/EgaisSprav.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "tables/TabDsr.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace z7test;

class EgaisZsoPozWinTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(nastrterm);
        g.keep(progStyles);
        nastrterm = &nt;
        ASSERT_TRUE(loadAll());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisscr.xml", "kegaisostscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        parent.resize(1280, 800);
        setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
        pointAtPeer(2);
        ASSERT_TRUE(startBoth());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        EgaisWinServices::services = &real;
    }
    // The visible window holding a child of that name.
    template <typename T> static QWidget *windowWith(const QString &name)
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                for (T *c : t->findChildren<T *>(name))
                    if (c->isVisible())
                        return c->window();
        return nullptr;
    }
    static void shot(QWidget *w, const char *name)
    {
        if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
            w->grab().save(qEnvironmentVariable("Z7_SHOT") + QLatin1Char('/') + QLatin1String(name));
    }
    ScreenSize screen{1280, 800};
    ProgStyles styles;
    QWidget parent;
    EgaisWinServicesWin real;
};

} // namespace

TEST_F(EgaisZsoPozWinTest, ANewWriteOffActIsTypedSavedAndListed)
{
    QStringList reasons, walk, keys;
    QString actId;
    int rowsAfter = -1;
    bool editorSeen = false;
    whenModal([&](QWidget *acts) {
        shot(acts, "zspoz_acts.png");
        whenActive([] { return windowWith<QLineEdit>(QStringLiteral("AktNom")); }, [&, acts](QWidget *ed) {
            editorSeen = true;
            auto *pr = ed->findChild<QComboBox *>(QStringLiteral("AktPr"));
            ASSERT_TRUE(pr);
            for (int i = 0; i < pr->count(); ++i)
                reasons << pr->itemText(i);
            actId = ed->findChild<QLabel *>(QStringLiteral("AktId"))->text();
            for (QPushButton *b : ed->findChildren<QPushButton *>())
                if (b->isVisible() && !b->text().isEmpty())
                    keys << b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
            ed->findChild<QLineEdit *>(QStringLiteral("AktNom"))->setText(QStringLiteral("С-15"));
            ed->findChild<QLineEdit *>(QStringLiteral("AktDat"))->setText(QStringLiteral("2024-03-15"));
            ed->findChild<QLineEdit *>(QStringLiteral("AktNom"))->setFocus();
            for (int i = 0; i < 3; ++i) {
                keyTo(ed, Qt::Key_Return);
                walk << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
            pr->setCurrentIndex(4);
            shot(ed, "zspoz_editor.png");
            keyTo(ed, Qt::Key_F6);
            whenBack(acts, [&](QWidget *a) {
                rowsAfter = a->findChild<QTableWidget *>(QStringLiteral("TabWid"))->rowCount();
                shot(a, "zspoz_acts_after.png");
                keyTo(a, Qt::Key_F10);
            });
        });
        keyTo(acts, Qt::Key_F2);
    });
    EXPECT_EQ(zso.zsPostNaBalSpisanie(&parent, true, false, false), 0) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(editorSeen);
    EXPECT_EQ(reasons.size(), 9);
    EXPECT_EQ(reasons.value(4), QStringLiteral("Порча"));
    EXPECT_EQ(actId, QStringLiteral("1"));
    EXPECT_EQ(walk, (QStringList{QStringLiteral("AktDat"), QStringLiteral("AktPr"), QStringLiteral("AktKom")}));
    EXPECT_TRUE(keys.contains(QStringLiteral("Ввести марки"))) << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_GE(rowsAfter, 1);
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("номер Акта")), QStringList{QStringLiteral("С-15")});
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("причина")), QStringList{QStringLiteral("Порча")});
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("дата Акта")), QStringList{QStringLiteral("2024-03-15")});
}

TEST_F(EgaisZsoPozWinTest, TheHallAndWarehouseWindowsShowTheirKeys)
{
    // Rests for the inventory windows and a product list for the INN choice.
    zso.alkMesto = QStringLiteral("Зал");
    zso.alkSpisVid = QStringLiteral("по инвентаризации");
    ASSERT_EQ(zso.alkSetParm(), 0);
    ASSERT_GE(fk.resetFile(zso.pivOstFfn), 0);
    ASSERT_EQ(fk.dobavRecDflt(zso.pivOstFfn, 2), 0);
    ASSERT_TRUE(fk.setReprToFile(zso.pivOstFfn, 0, QStringLiteral("название"), QStringLiteral("Пиво светлое")));
    ASSERT_TRUE(fk.setReprToFile(zso.pivOstFfn, 0, QStringLiteral("кол-во"), QStringLiteral("12")));
    ASSERT_EQ(zso.alkBegInvent(), 0);
    const struct {
        const char *title, *shot;
        QStringList keys;
        std::function<int()> open;
    } wins[] = {
        {"Пиво. Зал. Инвентаризация.", "inv.png", {QStringLiteral("НАЧАТЬ ИНВЕНТТАРИЗАЦИЮ")},
         [&] { return zso.alkInvent(&parent); }},
        {"Пиво. Зал. Списание по результатам инвентаризации.", "spisinv.png",
         {QStringLiteral("СОЗДАТЬ ПОЗИЦИИ"), QStringLiteral("ПЕРЕМЕСТИТЬ В АРХИВ")},
         [&] { return zso.alkSpisInvent(&parent); }},
        {"Алкоголь. Склад. Перемещение в торг. зал.", "vzal.png", {QStringLiteral("ПЕРЕМЕСТИТЬ В ТОРГ.ЗАЛ")},
         [&] { return zso.alkSkladVzal(&parent); }},
    };
    for (const auto &w : wins) {
        SCOPED_TRACE(w.title);
        QStringList keys;
        QString title;
        whenActive([] { return windowWith<QTableWidget>(QStringLiteral("TabWid")); }, [&](QWidget *win) {
            if (auto *z = win->findChild<QLabel *>(QStringLiteral("Zagolovok")))
                title = z->text();
            for (QPushButton *b : win->findChildren<QPushButton *>())
                if (b->isVisible())
                    keys << b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
            shot(win, w.shot);
            keyTo(win, Qt::Key_F10);
        });
        EXPECT_EQ(w.open(), 0) << zso.getLastMsg().toStdString();
        EXPECT_EQ(title, QString::fromUtf8(w.title));
        for (const QString &k : w.keys)
            EXPECT_TRUE(keys.contains(k)) << keys.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(EgaisZsoPozWinTest, TheDirectoryWindowTakesABarcode)
{
    EgaisSprav sp;
    ASSERT_EQ(sp.alkSetSpravParm(QStringLiteral("Только пиво")), 0);
    ASSERT_TRUE(fk.setFile(sp.spravFfn, QByteArray()));
    ASSERT_EQ(fk.dobavRecDflt(sp.spravFfn, 2), 0);
    ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, 0, QStringLiteral("название"), QStringLiteral("Пиво светлое нефильтрованное")));
    ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, 1, QStringLiteral("название"), QStringLiteral("Пиво тёмное")));
    ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, 1, QStringLiteral("штрихкод"), QStringLiteral("4601")));
    sp.spravVidRod = QStringLiteral("пива");
    sp.spravBarFld = TabDsr::getTabFld(sp.spravDsr, QStringLiteral("штрихкод"));
    QString heading, typed;
    whenActive([] { return windowWith<QTableWidget>(QStringLiteral("TabWid")); }, [&](QWidget *win) {
        auto *vvod = win->findChild<QLineEdit *>(QStringLiteral("Vvod"));
        ASSERT_TRUE(vvod);
        vvod->setText(QStringLiteral("4607001"));
        vvod->setFocus();
        keyTo(win, Qt::Key_Return);
        if (auto *z = win->findChild<QLabel *>(QStringLiteral("Zagolovok")))
            heading = z->text();
        shot(win, "sprav.png");
        keyTo(win, Qt::Key_F10);
    });
    EXPECT_EQ(sp.alkSpravVvodBar(&parent), 0) << sp.getLastMsg().toStdString();
    EXPECT_EQ(column(sp.spravFfn, QStringLiteral("штрихкод")), (QStringList{QStringLiteral("4607001"), QStringLiteral("4601")}));
    EXPECT_EQ(heading, QStringLiteral("Справочник пива. Всего: 2, без ШК: 0"));
}
