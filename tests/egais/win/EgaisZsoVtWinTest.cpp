// The opening-of-tare acts view under the offscreen platform: its table and
// keys as described, F8 offering the deletion menu, F7 and "Текущий акт"
// moving an act to the archive, the mode key opening the one-row editor.

#include "../EgaisZsoEnv.h"

#include "../../ui/UiTestUtil.h"

#include "admin/win/RptListDlg.h"
#include "app/SysLoad.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "ui/ProgStyles.h"
#include "ui/SaWidFileDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace z7test;

// Gives a test a working acts view over two act files on disk. SetUp loads the descriptions and
// styles, initialises zso and writes the acts; the static finders then return the window open at
// that moment, or null while there is none. A test queues its steps first and opens the view last,
// because the opening call returns only once the view is closed.
class EgaisZsoVtWinTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        // The globals go to g.keep before they are overwritten below, while they still hold their
        // former values.
        g.keep(nastrterm);
        g.keep(progStyles);
        nastrterm = &nt;
        ASSERT_TRUE(loadAll());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisscr.xml", "kegaisostscr.xml", "rptlist.xml", "panelwins.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        parent.resize(1280, 800);
        setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
        pointAtPeer(2);
        ASSERT_TRUE(startBoth());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        EgaisWinServices::services = &real;
        // act() takes its paths and record layout from zso, so these calls come after zso.init().
        act(QStringLiteral("v0012_0001"), "акт проведён", "Проведено");
        act(QStringLiteral("v0012_0002"), "акт не принят", "Нет остатка на балансе");
    }
    // Writes an act file of one record, such as vtDir + "v0012_0001_akt.bin". A failed assertion
    // here leaves only this function, but a fatal failure during SetUp still keeps GoogleTest from
    // running the test body.
    void act(const QString &pref, const char *state, const char *kom)
    {
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        // The file is emptied first, so that the record added next is number 0, the one the
        // setters below fill.
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, QStringLiteral("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, QStringLiteral("состояние"), QString::fromUtf8(state)));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, QStringLiteral("комент.Ответа"), QString::fromUtf8(kom)));
    }
    // findChildren also goes down into dialogs parented to a window, so a match under t may sit in
    // a dialog of its own; c->window() returns the window that really holds it. The visibility
    // checks pass over windows that are closed but not yet deleted.
    template <typename T> static QWidget *windowWith(const QString &name)
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                for (T *c : t->findChildren<T *>(name))
                    if (c->isVisible())
                        return c->window();
        return nullptr;
    }
    // F8 and F7 both open a dialog of this type, so the visibility test and the order of the steps
    // decide which list is meant.
    static QWidget *list()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<RptListDlg *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // Does nothing unless Z7_SHOT names a folder: with Z7_SHOT=shots the menu goes to
    // shots/vt_menu.png.
    static void shot(QWidget *w, const char *name)
    {
        if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
            w->grab().save(qEnvironmentVariable("Z7_SHOT") + QLatin1Char('/') + QLatin1String(name));
    }
    ScreenSize screen{1280, 800};
    ProgStyles styles;
    // Members are destroyed in reverse order of declaration, so parent is gone before styles,
    // which progStyles points to.
    QWidget parent;
    EgaisWinServicesWin real;
};

} // namespace

TEST_F(EgaisZsoVtWinTest, TheActsViewItsMenuAndTheModeEditor)
{
    QString title;
    QStringList heads, keys, menu, cells;
    QString menuTitle, afterArchive, afterRegim;
    bool editorSeen = false;
    // Each step waits for the window it acts on; a key handler that opens a
    // window runs it to its end before the key returns, so a step after
    // such a key is marked done there (the view keeps the message of what
    // it did).
    bool archived = false, regimDone = false;
    // The step is only queued here. It holds references to the locals above, which stay alive
    // because the test is still inside alkVtProsmAllDat() while the steps run.
    whenActive([]() { return windowWith<QTableWidget>(QStringLiteral("TabWid")); }, [&](QWidget *view) {
        if (auto *z = view->findChild<QLabel *>(QStringLiteral("Zagolovok")))
            title = z->text();
        auto *tab = view->findChild<QTableWidget *>(QStringLiteral("TabWid"));
        for (int c = 0; c < tab->columnCount(); ++c)
            heads << tab->horizontalHeaderItem(c)->text();
        // Row 1 is the second act, the row selected below for archiving. A cell without an item
        // adds an empty string, so it shows up as a mismatch.
        for (int c = 0; c < tab->columnCount(); ++c)
            cells << (tab->item(1, c) ? tab->item(1, c)->text().trimmed() : QString());
        for (QPushButton *b : view->findChildren<QPushButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                keys << b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        shot(view, "vt_acts.png");
        // F8 offers the deletion menu; leaving it does nothing.
        whenActive(list, [&, view](QWidget *w) {
            auto *d = static_cast<RptListDlg *>(w);
            auto *lw = d->findChild<QListWidget *>();
            // Without a list widget the loop is skipped and menu stays empty, which the comparison
            // at the end reports.
            for (int i = 0; lw && i < lw->count(); ++i)
                menu << lw->item(i)->text();
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->isVisible() && l->text().contains(QStringLiteral("актов списания")))
                    menuTitle = l->text();
            shot(d, "vt_menu.png");
            d->pkHandle(QStringLiteral("VIHOD"));
            // F7 with "Текущий акт" on the second row: to the archive.
            whenActive(list, [&, view](QWidget *a) {
                static_cast<RptListDlg *>(a)->pkHandle(QStringLiteral("VIBOR"));
                whenActive([&archived, view]() { return archived ? view : nullptr; }, [&, view](QWidget *) {
                    afterArchive = zso.getLastMsg();
                    // The mode key opens the one-row editor.
                    whenActive([]() {
                        // The heading text tells the editor from the acts view, whose heading
                        // label bears the same object name.
                        for (QWidget *w : QApplication::topLevelWidgets())
                            if (w->isVisible() && w->findChild<QLabel *>(QStringLiteral("Zagolovok"))
                                && w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text()
                                       == QStringLiteral("Установка режима пров./повт."))
                                return w;
                        // The cast gives both returns of the lambda the type QWidget *; with a
                        // bare nullptr the return type could not be deduced.
                        return static_cast<QWidget *>(nullptr);
                    }, [&, view](QWidget *ed) {
                        editorSeen = true;
                        shot(ed, "vt_regim.png");
                        keyTo(ed, Qt::Key_F10);
                        // The click that opened the editor has yet to return when F10 is sent, so
                        // the message is read only after regimDone is set.
                        whenActive([&regimDone, view]() { return regimDone ? view : nullptr; }, [&, view](QWidget *) {
                            afterRegim = zso.getLastMsg();
                            view->activateWindow();
                            keyTo(view, Qt::Key_Escape);
                            whenActive([view]() { return view; }, [](QWidget *v) { keyTo(v, Qt::Key_F10); });
                        }, true);
                    });
                    // The archive's message closed first.
                    keyTo(view, Qt::Key_Escape);
                    // The editor's step is queued before this click, since the click returns only
                    // after the editor has closed.
                    for (QPushButton *b : view->findChildren<QPushButton *>())
                        if (b->text().startsWith(QStringLiteral("РЕЖИМ")))
                            QTest::mouseClick(b, Qt::LeftButton);
                    regimDone = true;
                }, true);
            });
            keyTo(view, Qt::Key_F7);
            archived = true;
        });
        // The row is selected before the keys are sent and stays current for F7, so v0012_0002 is
        // the act that gets archived.
        tab->selectRow(1);
        keyTo(view, Qt::Key_F8);
    });
    EXPECT_EQ(zso.alkVtProsmAllDat(&parent), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(title, QStringLiteral("Акты вскрытия тары. Актов 2"));
    EXPECT_EQ(heads, (QStringList{QStringLiteral("Акт списания"), QStringLiteral("Состояние"), QStringLiteral("Коммент.ответа")}));
    EXPECT_EQ(cells, (QStringList{QStringLiteral("v0012_0002"), QStringLiteral("акт не принят"),
                                  QStringLiteral("Нет остатка на балансе")}));
    for (const char *k : {"ПРОСМОТРЕТЬ РЕКВИЗИТЫ", "КОМЕНТАРИЙ ОТВЕТА", "ПРОВЕРИТЬ СПИСАНИЕ", "ПЕРЕМЕСТИТЬ В АРХИВ",
                          "УДАЛИТЬ", "ПОВТОРИТЬ СПИСАНИЕ", "РЕЖИМ ПОВТ./ПРОВ.", "ВЫХОД"})
        EXPECT_TRUE(keys.contains(QString::fromUtf8(k))) << k << " " << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Текущий акт"), QStringLiteral("Подтверждённые акты"),
                                 QStringLiteral("Ошибочные акты"), QStringLiteral("Все акты")}));
    EXPECT_EQ(menuTitle, QStringLiteral("Удаление актов списания"));
    EXPECT_EQ(afterArchive, QStringLiteral("Акт v0012_0002 перемещён в архив"));
    // One act has moved and the other has stayed: the choice of the current act must not touch the
    // rest.
    EXPECT_TRUE(QFileInfo::exists(zso.vtArhDir + QStringLiteral("v0012_0002_akt.bin")));
    EXPECT_TRUE(QFileInfo::exists(zso.vtDir + QStringLiteral("v0012_0001_akt.bin")));
    EXPECT_TRUE(editorSeen);
    // Only the first line of the message is fixed here; F10 in the editor counts as cancelling the
    // change.
    EXPECT_TRUE(afterRegim.startsWith(QStringLiteral("Отмена установки режима пров./повт.\r\n"))) << afterRegim.toStdString();
}
