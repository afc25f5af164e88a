// The demo's inventory after the whole start-up: the administrator (5555)
// opens "КА: Инвентаризация", adds a document, counts a loaf of bread by
// its barcode as the scanner gives it, and sees the line in the document's
// view and its count in the list.

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/DocListWin.h"
#include "admin/win/InventWin.h"
#include "admin/win/RptListDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Drives the blocking administrator session from timers: avMain() runs the windows, and onWindow()
// polls until the expected one is up, then hands it to a callback that presses keys there. Each
// callback arms the poll for the window after it, so the nested lambdas follow the order in which
// the windows appear. What cells() reads on the way is kept in locals of the test and checked once
// avMain() has returned.
class TellorDemoInventTest : public z7test::DemoStartTest
{
protected:
    // Acts on the next window of the name once it shows: a list of the
    // login window or a modal dialog.
    void onWindow(const QString &name, const std::function<void(QWidget *)> &act)
    {
        auto *poll = new QTimer(&polls);
        QObject::connect(poll, &QTimer::timeout, [poll, act, name]() {
            // A named window must be the active modal one. With an empty name a visible RptListDlg
            // among the top-level windows is taken, so the list need not be modal.
            QWidget *w = QApplication::activeModalWidget();
            if (name.isEmpty())
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible() && qobject_cast<RptListDlg *>(t))
                        w = t;
            if (w && w->isVisible() && (name.isEmpty() ? qobject_cast<RptListDlg *>(w) != nullptr : w->objectName() == name)) {
                // Stopped before act runs: act may open a modal window whose own event loop would
                // fire this timer again. The timer is inside its own signal here, hence
                // deleteLater().
                poll->stop();
                poll->deleteLater();
                act(w);
            }
        });
        poll->start(10);
    }
    static QStringList cells(QWidget *w)
    {
        // Row by row, blank cells dropped, so positions in the result are not column numbers. A
        // window without a table gives an empty list.
        QStringList r;
        if (QTableWidget *t = w->findChild<QTableWidget *>())
            for (int i = 0; i < t->rowCount(); ++i)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(i, c) && !t->item(i, c)->text().trimmed().isEmpty())
                        r << t->item(i, c)->text().trimmed();
        return r;
    }
    static void touch(QWidget *w, const QString &caption)
    {
        // Captions are compared with line breaks written as a backslash. Returning after the first
        // match keeps it to one click, which may itself change the window.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == caption && b->isVisible()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    QObject polls;
};

TEST_F(TellorDemoInventTest, TheAdministratorCountsBreadIntoANewInventory)
{
    DocListWin::install();  // as the program's main does
    InventWin::install();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList list, view;
    onWindow(QString(), [&](QWidget *w) {
        const QList<QListWidgetItem *> found =
            qobject_cast<RptListDlg *>(w)->list->findItems(QStringLiteral("КА: Инвентаризация"), Qt::MatchExactly);
        QStringList items;
        for (int i = 0; i < qobject_cast<RptListDlg *>(w)->list->count(); ++i)
            items << qobject_cast<RptListDlg *>(w)->list->item(i)->text();
        if (found.size() != 1) {
            ADD_FAILURE() << items.join('|').toStdString();
            // Closes the list so that avMain() can return and the failure is reported instead of a
            // hang.
            QTest::keyClick(qobject_cast<RptListDlg *>(w)->list, Qt::Key_Escape);
            return;
        }
        qobject_cast<RptListDlg *>(w)->list->setCurrentRow(qobject_cast<RptListDlg *>(w)->list->row(found.first()));
        // Armed before Return is sent below, because the key may not come back until the window it
        // opens is closed.
        onWindow(QStringLiteral("RedBinDevWin"), [&](QWidget *ed) {
            QTest::keyClick(ed, Qt::Key_F3);  // a new document
            onWindow(QStringLiteral("InventWin"), [&](QWidget *inv) {
                // The keypad has one key per digit, so the barcode goes in as thirteen touches.
                for (const char c : QByteArray("4600000000015"))
                    touch(inv, QString(QLatin1Char(c)));
                touch(inv, QStringLiteral("ТОВАР"));
                shootWidget(inv, QStringLiteral("demo-invent"));
                touch(inv, QStringLiteral("ИТОГ"));
                touch(inv, QStringLiteral("ВЫХОД"));
                onWindow(QStringLiteral("RedBinDevWin"), [&](QWidget *again) {
                    list = cells(again);
                    // The document's view has the same object name as the list. The poll can fire
                    // only once an event loop runs again, which is that of the window F4 opens, so
                    // it meets the view.
                    onWindow(QStringLiteral("RedBinDevWin"), [&](QWidget *doc) {
                        view = cells(doc);
                        shootWidget(doc, QStringLiteral("demo-invent-view"));
                        QTest::keyClick(doc, Qt::Key_F10);
                        onWindow(QStringLiteral("RedBinDevWin"), [&](QWidget *last) {
                            QTest::keyClick(last, Qt::Key_F10);
                            onWindow(QString(), [](QWidget *l) {
                                QTest::keyClick(qobject_cast<RptListDlg *>(l)->list, Qt::Key_Escape);
                            });
                        });
                    });
                    QTest::keyClick(again, Qt::Key_F4);  // "Редактир."
                });
            });
            QTest::keyClick(ed, Qt::Key_F6);  // "Инвент."
        });
        QTest::keyClick(qobject_cast<RptListDlg *>(w)->list, Qt::Key_Return);
    });
    avt->avMain(QStringLiteral("5555"));
    // The callbacks refer to locals of this test, so a poll still waiting must not fire after they
    // are gone.
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    // Static pointers outlive the fixture; cleared, they do not reach the next test in the same
    // process.
    KasAdmRpt::docEditorMaker = nullptr;
    KasAdmRpt::inventWin = nullptr;
    KasAdmRpt::prihodWin = nullptr;
    EXPECT_TRUE(list.contains(QStringLiteral("1"))) << list.join('|').toStdString();
    // filter() matches part of a cell, so exactly one cell naming an .inv file means one document
    // in the list.
    EXPECT_TRUE(list.filter(QStringLiteral(".inv")).size() == 1) << list.join('|').toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("Хлеб пшеничный"))) << view.join('|').toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("1.000"))) << view.join('|').toStdString();
}

} // namespace
