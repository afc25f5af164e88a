// The GetMeBack report window offscreen, from its built-in screen
// description: the queue's transactions it lists, its keys (view, send,
// delete, leave) and the viewer of one transaction.
#include "discount/GetMeBackTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "discount/win/GetMeBackWin.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace z7test;

namespace {

const QString saleBody = QStringLiteral(
    "\"id_branch\": \"01\", \"id_manager\": 3, \"manager_name\": \"Петрова\", \"branch_name\": \"\", "
    "\"id_client\": 5, \"id_device\": 0, \"order_price\": \"%1\", \"invoice_num\": %2, \"bonus_value\": 10, "
    "\"paid_bonus\": \"\", \"positions\": \"\"");

class GetMeBackWinTest : public GetMeBackTest
{
protected:
    void SetUp() override
    {
        GetMeBackTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *res : {":/data/sys/style.xml", ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml",
                                ":/data/sys/helpklav.xml", ":/data/sys/stdkbd.xml.std", ":/data/sys/kgmbscr.xml",
                                ":/data/sys/poiskdev.xml", ":/data/sys/poisktxt.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (!f.exists())
                continue;
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        savedW = dk_width;
        savedH = dk_height;
        dk_width = 1280;  // the screen the built-in descriptions are drawn for
        dk_height = 800;
        SysLoad::setRaznConst();
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        GetMeBackWin::install();
        stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody.arg("92.50").arg(12), QStringLiteral("123456789 16.12.26 10:05")});
        stored(qdir(), QStringLiteral("000002.prd.txt"), {saleBody.arg("15.00").arg(13), QStringLiteral("123456789 16.12.26 10:06")});
    }
    void TearDown() override
    {
        GetMeBack::otchMaker = nullptr;
        GetMeBack::prosmMaker = nullptr;
        QCoreApplication::processEvents();
        dk_width = savedW;
        dk_height = savedH;
        GetMeBackTest::TearDown();
    }
    static QTableWidget *openTable()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isActiveWindow())
                for (QTableWidget *t : w->findChildren<QTableWidget *>())
                    return t;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (QTableWidget *t : w->findChildren<QTableWidget *>())
                    return t;
        return nullptr;
    }
    static QStringList rowsOf(QTableWidget *t)
    {
        QStringList r;
        for (int i = 0; t && i < t->rowCount(); ++i)
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->item(i, c) && t->item(i, c)->text().trimmed().startsWith(QStringLiteral("Клиент")))
                    r << t->item(i, c)->text().trimmed();
        return r;
    }
    static QString labels()
    {
        QStringList l;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (QLabel *x : w->findChildren<QLabel *>())
                    if (x->isVisible())
                        l << x->text();
        return l.join(QLatin1Char('|'));
    }
    static QWidget *topOf(QTableWidget *t) { return t ? t->window() : nullptr; }
    // A visible window with a table other than the report: the viewer.
    static QWidget *otherTableWindow(QWidget *report)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != report && !w->findChildren<QTableWidget *>().isEmpty())
                return w;
        return nullptr;
    }
    int savedW = 0, savedH = 0;
};

TEST_F(GetMeBackWinTest, ViewSendDeleteAndLeave)
{
    QStringList first, afterDelete;
    QString sentText, title;
    bool left = false;
    QTimer::singleShot(0, [&] {
        QTableWidget *t = nullptr;
        nettest::spin([&] { return (t = openTable()) != nullptr; }, 10000);
        ASSERT_NE(t, nullptr);
        QWidget *w = topOf(t);
        first = rowsOf(t);
        title = labels();
        shootWidget(w, QStringLiteral("getmeback-report"));
        // F6: the current (first) transaction is sent
        peer.queue = {usersAnswer({userJson(5, "123456789", "7900", "A", "1")}, 1), httpOk("{\"result\":\"ok\"}")};
        QTest::keyClick(w, Qt::Key_F6);
        nettest::spin([&] { return labels().contains(QStringLiteral("Транзакция отправлена")); }, 10000);
        sentText = labels();
        shootWidget(w, QStringLiteral("getmeback-report-sent"));
        QTest::keyClick(w, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // F8 on the second row: deleted, the list reloads with none
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_F8);
        QCoreApplication::processEvents();
        afterDelete = rowsOf(openTable());
        left = true;
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(k->allDezBonus(true, nullptr), 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(first, (QStringList{
                         QStringLiteral("Клиент 123456789. Чек продажи №12 от 16.12.26 10:05 на сумму 92.50. Бонусов 10"),
                         QStringLiteral("Клиент 123456789. Чек продажи №13 от 16.12.26 10:06 на сумму 15.00. Бонусов 10")}));
    EXPECT_TRUE(title.contains(QStringLiteral("GetMeBack: Неотправленные транзакции"))) << title;
    EXPECT_TRUE(sentText.contains(QStringLiteral("Транзакция отправлена"))) << sentText;
    EXPECT_TRUE(afterDelete.isEmpty()) << afterDelete.join('\n');
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    EXPECT_EQ(peer.requests.size(), 2);
}

TEST_F(GetMeBackWinTest, TheViewerShowsTheTransaction)
{
    QString shown;
    bool closed = false;
    // Each step waits for the window it acts on: a loaded machine opens them late.
    QTimer::singleShot(0, [&] {
        QTableWidget *t = nullptr;
        nettest::spin([&] { return (t = openTable()) != nullptr; }, 10000);
        ASSERT_NE(t, nullptr);
        QWidget *report = topOf(t);
        QTimer::singleShot(0, [&, report] {
            QPointer<QWidget> viewer;
            nettest::spin([&] { return (viewer = otherTableWindow(report)) != nullptr; }, 10000);
            shown = labels();
            if (viewer) {
                shootWidget(viewer, QStringLiteral("getmeback-view"));
                for (QTableWidget *v : viewer->findChildren<QTableWidget *>())
                    for (int i = 0; i < v->rowCount(); ++i)
                        for (int c = 0; c < v->columnCount(); ++c)
                            if (v->item(i, c))
                                shown += QLatin1Char('|') + v->item(i, c)->text();
                QTest::keyClick(viewer, Qt::Key_F10);
            }
            QTimer::singleShot(0, [&, report, viewer] {
                nettest::spin([&] { return !viewer || !viewer->isVisible(); }, 10000);
                closed = true;
                QTest::keyClick(report, Qt::Key_F10);
            });
        });
        QTest::keyClick(report, Qt::Key_F3);
    });
    EXPECT_EQ(k->allDezBonus(true, nullptr), 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shown.contains(QStringLiteral("Клиент 123456789. Чек продажи №12 от 16.12.26 10:05 на сумму 92.50. Бонусов 10")))
        << shown;
    EXPECT_TRUE(shown.contains(QStringLiteral("\"invoice_num\": 12"))) << shown;
    EXPECT_EQ(filesIn(qdir()).size(), 2);
}

} // namespace
