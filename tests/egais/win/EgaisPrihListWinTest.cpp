// The waybill list windows, the act positions window and the repeal form
// under the offscreen platform: what they show, column heads that sort,
// their keys, and a list with nothing to show.

#include "../EgaisPrihEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "settings/NastrTerm.h"
#include "ui/LineEdit.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace z7test;

// Opens the waybill lists and the windows reached from them, and checks titles, row order and
// keys. SetUp loads two waybills and a registration document, turns them into current waybills and
// installs the real window services. The tests queue handlers with onModal and then call a prih
// method that returns once its windows are closed. Where one window opens another, the handlers
// nest: the inner one is queued before the key that opens its window, and whenBack closes the
// window below when it is active again.
class EgaisPrihListWinTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        // Saved before they are replaced, since the new values are the address of a fixture member
        // and one that is valid for this test alone.
        g.keep(nastrterm);
        g.keep(progStyles);
        nastrterm = &nt;
        ASSERT_TRUE(loadDescriptions());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        pointAtPeer();
        ASSERT_TRUE(startBoth());
        ASSERT_TRUE(makeModule());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        // Runs after all three documents are in place. The two waybills become rows 0 and 1, Н-1
        // and Н-2; the third document adds no row, so the list title counts 2.
        ASSERT_EQ(prih->prihAkti(), 0);
        EgaisWinServicesWin::install();
        parent.resize(1280, 800);
    }
    // Without this the next test in the process would still find the real windows installed.
    void TearDown() override { EgaisWinServices::services = nullptr; }
    // Reads the file behind the list, in its current row order. A sort thus shows up here without
    // looking at the table, and the values can still be read after the window has closed.
    QStringList column(const char *field)
    {
        QStringList out;
        for (int r = 0; r < fk.getRowsOfFile(prih->aktiViewFn, false); ++r)
            out << fk.getReprFromFile(prih->aktiViewFn, r, QString::fromUtf8(field), QString::fromLatin1(fmtPlain))
                       .trimmed();
        return out;
    }
    // Acts on the next modal window other than over once the keyboard
    // reaches it; the form is a window of its own that may not count as
    // modal.
    static void onModal(const std::function<void(QWidget *)> &act, QWidget *over = nullptr)
    {
        // The first function looks for the window and gives null until it is there; the second
        // acts on it. The pointer over is captured by value because the search goes on after
        // onModal has returned.
        whenActive(
            [over]() {
                QWidget *w = QApplication::activeModalWidget();
                if (!w)
                    w = shownTopLevel(QStringLiteral("FormWin"));
                // While the older window is still the active one this gives null, so a nested
                // handler waits for the new window and does not send its keys to the list below.
                return w != over ? w : nullptr;
            },
            act);
    }
    // The click goes to the header's viewport, which is the widget that receives mouse events. Ten
    // pixels into the section keeps clear of the border that resizes columns, and half the height
    // keeps it inside the row.
    static void clickHead(QWidget *w, int section)
    {
        auto *t = w->findChild<QTableWidget *>();
        ASSERT_TRUE(t);
        QHeaderView *h = t->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 10, h->height() / 2));
    }
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    QWidget parent;
};

} // namespace

TEST_F(EgaisPrihListWinTest, CurrentListSortsByItsHeads)
{
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("контрагент:название"), QStringLiteral("ООО Ромашка")));
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("контрагент:описание"), QStringLiteral("г. Москва,ул. Ленина,1")));
    // Row 0 of the common list has just been edited; this carries the change over to the waybill's
    // own copy, so that both agree.
    ASSERT_TRUE(glob.copyAktiToLocAkti(0));
    QStringList seen;
    QString title;
    onModal([&](QWidget *w) {
        shoot(w, QStringLiteral("egais_ttn_list"));
        title = w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        seen << column("номер ТТН").join(QLatin1Char(','));
        clickHead(w, 0);   // Дата
        seen << column("номер ТТН").join(QLatin1Char(','));
        clickHead(w, 3);   // Состояние
        seen << column("номер ТТН").join(QLatin1Char(','));
        clickHead(w, 3);
        seen << column("номер ТТН").join(QLatin1Char(','));
        clickHead(w, 0);
        seen << column("номер ТТН").join(QLatin1Char(','));
        keyTo(w, Qt::Key_F10);
    });
    EXPECT_EQ(prih->showAkti(&parent, TypeErrText_()), 0);
    EXPECT_EQ(title, QStringLiteral("Список текущих накладных: 2"));
    // The order as opened, then after each click. The first click on head 0 reverses it, the first
    // on head 3 leaves it, the second on head 3 reverses it again, and head 0 then keeps Н-1
    // first.
    EXPECT_EQ(seen, (QStringList{"Н-1,Н-2", "Н-2,Н-1", "Н-2,Н-1", "Н-1,Н-2", "Н-1,Н-2"}));
    // The view joins name and description: the address follows in brackets, with a space put after
    // each comma.
    EXPECT_EQ(column("контрагент").first(), QStringLiteral("ООО Ромашка ( г. Москва, ул. Ленина, 1)"));
}

TEST_F(EgaisPrihListWinTest, PositionsWindowFromTheList)
{
    QString title, caption;
    onModal([&](QWidget *list) {
        // F2 opens the positions window over the list.
        onModal([&](QWidget *w) {
            shoot(w, QStringLiteral("egais_akt_pos"));
            title = w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
            caption = w->findChild<QLabel *>(QStringLiteral("LbVvod"))->text();
            keyTo(w, Qt::Key_F10);
            // Closing the positions window returns to the list, which is still open. It needs its
            // own F10, or showAkti would not return.
            whenBack(list, [](QWidget *back) { keyTo(back, Qt::Key_F10); });
        }, list);
        // Sent last, when the handler for the positions window is already waiting.
        keyTo(list, Qt::Key_F2);
    });
    EXPECT_EQ(prih->showAkti(&parent, TypeErrText_()), 0);
    // Compares the start alone, leaving the mark totals that follow open.
    EXPECT_TRUE(title.startsWith(QStringLiteral("Накладная № Н-1 от 2019-03-15. Марок всего"))) << title.toStdString();
    // The first row's marks and quantity once the window runs.
    EXPECT_EQ(caption, QStringLiteral("Поз:1, марок:0, факт.кол-во:6.000"));
}

TEST_F(EgaisPrihListWinTest, RepealForm)
{
    QString title, nom, dat;
    onModal([&](QWidget *w) {
        shoot(w, QStringLiteral("egais_otm_ttn"));
        title = w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        nom = w->findChild<LineEdit *>(QStringLiteral("AktNom"))->text();
        dat = w->findChild<QLabel *>(QStringLiteral("AktDat"))->text();
        keyTo(w, Qt::Key_F10);
    });
    // F10 accepts the form as offered, with act number 1 and the current date, and the call
    // returns 0.
    EXPECT_EQ(prih->otmTTN(0, &parent), 0);
    EXPECT_EQ(title, QStringLiteral("Накладная № Н-1 от 2019-03-15"));
    EXPECT_EQ(nom, QStringLiteral("1"));
    EXPECT_EQ(dat, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(EgaisPrihListWinTest, ListsWithNothingToShow)
{
    // Empties the list that SetUp filled. The archive needs no such step, as nothing has been
    // moved there. Both calls must return 1 without opening a window, so no handler is queued.
    ASSERT_TRUE(fk.setFile(glob.aktiFn, QByteArray()));
    EXPECT_EQ(prih->showAkti(&parent, TypeErrText_()), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет текущих ТТН"));
    EXPECT_EQ(prih->showArhAkti(&parent), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Архив пуст"));
    // A refused list must not leave a dialog pointer behind.
    EXPECT_EQ(prih->aktiDlg, nullptr);
}

// The archive list, its one-waybill window and the positions view, each
// reached by its key.
TEST_F(EgaisPrihListWinTest, ArchiveListAndItsWindows)
{
    // Index 1 still names the second waybill after the first has been moved; the archive list then
    // counts 2.
    ASSERT_TRUE(glob.moveToArhDate(0));
    ASSERT_TRUE(glob.moveToArhDate(1));
    QStringList titles;
    const auto title = [&](QWidget *w) { titles << w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text(); };
    onModal([&](QWidget *list) {
        shoot(list, QStringLiteral("egais_arh_list"));
        title(list);
        // list is captured by value because it is a parameter of the outer handler, which may have
        // returned by the time this one runs. titles and title belong to the test body and last
        // until showArhAkti returns.
        onModal([&, list](QWidget *one) {
            shoot(one, QStringLiteral("egais_one_ttn"));
            title(one);
            onModal([&, list, one](QWidget *pos) {
                shoot(pos, QStringLiteral("egais_arh_pos"));
                title(pos);
                keyTo(pos, Qt::Key_F10);
                // Three windows are open at this point and close from the top down: positions,
                // single waybill, list. Each F10 waits until its window is active again.
                whenBack(one, [list](QWidget *back) {
                    keyTo(back, Qt::Key_F10);
                    whenBack(list, [](QWidget *last) { keyTo(last, Qt::Key_F10); });
                });
            }, one);
            keyTo(one, Qt::Key_F2);
        }, list);
        keyTo(list, Qt::Key_F4);
    });
    EXPECT_EQ(prih->showArhAkti(&parent), 0);
    EXPECT_EQ(titles, (QStringList{"Список архивных накладных: 2", "Накладная № Н-1 от 2019-03-15. Перемещение товара.",
                                   "Накладная № Н-1 от 2019-03-15"}));
    // The module now works in the archive folder of the waybill just viewed; 2019-03-15 appears in
    // its name as 20190315.
    EXPECT_EQ(prih->ttnDir, glob.arhDir + QStringLiteral("ttn20190315123"));
}
