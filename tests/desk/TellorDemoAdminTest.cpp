// The administrator of the demo (code 5555) at the login window, after the
// whole start-up on the software register "Симулятор": his report list
// runs the X report (its result held over the list until Сброс closes it)
// and then the shift close, chosen by the arrow keys and Enter. The
// register's tape and shift state and the shift journal show what was done;
// the list is shot to Z7_SHOT_DIR when it is set.

#include "DemoStartTest.h"

#include "../journal/JrnFileKinds.h"
#include "../ui/UiTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/RptTableWin.h"
#include "admin/win/RptViewerWin.h"
#include "ui/PoiskTxt.h"
#include "devices/FrSimPrn.h"
#include "journal/Jrn.h"

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

class TellorDemoAdminTest : public z7test::DemoStartTest
{
protected:
    // Acts on the administrator's list (or the list of the title) once it
    // shows.
    void onList(const std::function<void(RptListDlg *)> &act, const QString &title = QString())
    {
        auto *poll = new QTimer(&polls);
        QObject::connect(poll, &QTimer::timeout, [poll, act, title]() {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<RptListDlg *>(w);
                    d && d->isVisible() && (title.isEmpty() || d->lbTitle->text() == title)) {
                    poll->stop();
                    act(d);
                    return;
                }
        });
        poll->start(10);
    }
    // The row of an entry, reached by the arrow keys from the top.
    static void choose(RptListDlg *d, const QString &entry)
    {
        const QList<QListWidgetItem *> found = d->list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        const int row = d->list->row(found.first());
        QTest::keyClick(d->list, Qt::Key_Home, Qt::ControlModifier);
        d->list->setCurrentRow(0);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(d->list, Qt::Key_Down);
        ASSERT_EQ(d->list->currentRow(), row);
        QTest::keyClick(d->list, Qt::Key_Return);
    }
    QObject polls;
};

} // namespace

TEST_F(TellorDemoAdminTest, TheAdministratorRunsXAndZFromHisList)
{
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    // The cashier's day began: the desk opened the shift, then was left.
    openDesk(1111);
    ASSERT_EQ(sim->stat(QStringLiteral("test")).shiftState, 1);
    desk->kasWin->hide();
    desk.reset();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList titles, errors, cut;
    QString hint;
    bool stayed = false;
    onList([&](RptListDlg *d) {
        titles << d->lbTitle->text();
        // Each entry shown is whole: the list ends with a whole row, the
        // entries after it come with the arrow key.
        const QRect view = d->list->viewport()->rect();
        for (int i = 0; i < d->list->count(); ++i) {
            const QRect r = d->list->visualItemRect(d->list->item(i));
            if (r.intersects(view) && !view.contains(r))
                cut << d->list->item(i)->text();
        }
        shootWidget(d, QStringLiteral("demo-admin-list"));
        choose(d, QStringLiteral("Отчёт без гашения"));
        onList([&](RptListDlg *again) {
            errors << (again->lbError->isVisibleTo(again) ? again->lbError->text() : QString());
            hint = again->lbHint ? again->lbHint->text() : QString();
            shootWidget(again, QStringLiteral("demo-admin-after-x"));
            // Сброс closes the message; the administrator stays in his list.
            QTest::keyClick(again->list, Qt::Key_Escape);
            stayed = again->isVisible() && !again->errorOpen();
            choose(again, QStringLiteral("Закрытие смены"));
            onList([&](RptListDlg *last) {
                errors << (last->lbError->isVisibleTo(last) ? last->lbError->text() : QString());
                QTest::keyClick(last->list, Qt::Key_Escape);
            });
        });
    });
    avt->avMain(QStringLiteral("5555"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('|').toStdString();
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Отчёты администратора")});
    // The list comes back with the X report's result; the close ends the
    // administrator's mode.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("ФР. Отчёт без гашения выполнен."))) << errors.first().toStdString();
    EXPECT_EQ(hint, QStringLiteral("Нажмите клавишу НАЗАД"));
    EXPECT_TRUE(stayed) << "one Сброс after the report left the administrator's list";
    const FrTypeStat st = sim->stat(QStringLiteral("test"));
    EXPECT_EQ(st.shiftState, 0) << avt->errorText().toStdString();
    // The closed shift's journal holds the X and one Z of the register.
    const QStringList closed = QDir(srabPath + QStringLiteral("/dat"))
                                   .entryList(QStringList{QStringLiteral("??%1.jrn").arg(st.lastShift, 6, 10, QLatin1Char('0'))},
                                              QDir::Files);
    ASSERT_EQ(closed.size(), 1);
    const QStringList k = z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/") + closed.first(), *jrn);
    EXPECT_TRUE(k.contains(QStringLiteral("XOTCH")));
    EXPECT_EQ(k.count(QStringLiteral("ZOTCH")), 1);
    EXPECT_EQ(k.last(), QStringLiteral("ZOTCH"));
    shootWidget(avt->window(), QStringLiteral("demo-admin-z"));
}

TEST_F(TellorDemoAdminTest, TheAdministratorShowsAndPrintsTheControlTapeOfTheShift)
{
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    openDesk(1111);
    desk->kasWin->hide();
    desk.reset();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList firstRow;
    QString title, tape;
    bool printed = false;
    onList([&](RptListDlg *d) {
        choose(d, QStringLiteral("КА: Отчёты по сменам"));
        answerModal([&](QWidget *w) {
            for (QTableWidget *t : w->findChildren<QTableWidget *>())
                for (int c = 0; t->rowCount() > 0 && c < t->columnCount(); ++c)
                    firstRow << (t->item(0, c) ? t->item(0, c)->text() : QString());
            shootWidget(w, QStringLiteral("demo-admin-smenotch"));
            QTest::keyClick(w, Qt::Key_F7);
            if (auto *v = dynamic_cast<RptViewerWin *>(kasadmrpt->viewer())) {
                title = kasadmrpt->rptTitle();
                tape = QString::fromUtf8(z7test::readBytes(srabPath + QStringLiteral("/dat/kontrol.txt")));
                shootWidget(v->window(), QStringLiteral("demo-admin-kontrol"));
                emit v->poisk()->pechat();
                printed = kasadmrpt->getLastMsg().isEmpty();
                emit v->poisk()->esc();
            }
            QTest::keyClick(w, Qt::Key_F10);
            onList([&](RptListDlg *last) { QTest::keyClick(last->list, Qt::Key_Escape); });
        });
    });
    avt->avMain(QStringLiteral("5555"));
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    ASSERT_FALSE(firstRow.isEmpty());
    EXPECT_EQ(firstRow.first(), QStringLiteral("0"));
    EXPECT_TRUE(title.startsWith(QStringLiteral("Контрольная лента смены "))) << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral("(тек.)"))) << title.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("КАСОТКР"))) << tape.toStdString();
    EXPECT_TRUE(printed) << kasadmrpt->getLastMsg().toStdString();
    EXPECT_TRUE(QString::fromUtf8(z7test::readBytes(sim->tapePath())).contains(QStringLiteral("Контрольная лента")));
}

TEST_F(TellorDemoAdminTest, TheAdministratorPrintsTheFinancialReportAndListsTheStock)
{
    // The windows as the program's main installs them.
    RptListDlg::install();
    RptTableWin::install();
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    openDesk(1111);
    desk->kasWin->hide();
    desk.reset();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    int goodsRows = -1;
    QString stockTitle;
    // The stock list over the administrator's list: the one with its title.
    const QString stockList = QStringLiteral("Отчёты по остаткам");
    const auto onStock = [this, &stockList](const std::function<void(RptListDlg *)> &act) { onList(act, stockList); };
    onList([&](RptListDlg *d) {
        choose(d, QStringLiteral("КА: Отчёты по сменам"));
        answerModal([&](QWidget *w) {
            QTest::keyClick(w, Qt::Key_F3);
            QTest::keyClick(w, Qt::Key_F10);
            onList([&](RptListDlg *again) {
                onStock([&](RptListDlg *stock) {
                    stockTitle = stock->lbTitle->text();
                    answerModal([&](QWidget *tab) {
                        for (QTableWidget *t : tab->findChildren<QTableWidget *>())
                            goodsRows = qMax(goodsRows, t->rowCount());
                        shootWidget(tab, QStringLiteral("demo-admin-stock"));
                        QTest::keyClick(tab, Qt::Key_F10);
                        onStock([&](RptListDlg *back) {
                            QTest::keyClick(back->list, Qt::Key_Escape);
                            onList([&](RptListDlg *last) { QTest::keyClick(last->list, Qt::Key_Escape); });
                        });
                    });
                    QTest::keyClick(stock->list, Qt::Key_Return);
                });
                choose(again, QStringLiteral("КА: Отчёты по остаткам"));
            });
        });
    });
    avt->avMain(QStringLiteral("5555"));
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    const QString tape = QString::fromUtf8(z7test::readBytes(sim->tapePath()));
    EXPECT_TRUE(tape.contains(QStringLiteral("Финансовый отчёт"))) << tape.right(2000).toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("ВЫРУЧКА")));
    EXPECT_EQ(stockTitle, QStringLiteral("Отчёты по остаткам"));
    EXPECT_GT(goodsRows, 0);
}

TEST_F(TellorDemoAdminTest, TheAdministratorWritesAndChecksTheShiftsTextJournal)
{
    openDesk(1111);
    desk->kasWin->hide();
    desk.reset();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    const QString dat = srabPath + QStringLiteral("/dat/");
    // An old text journal is listed; the conversion writes it anew.
    ASSERT_TRUE(z7test::writeBytes(dat + QStringLiteral("pkm.jrn.txt"), "старый"));
    QStringList rows;
    onList([&](RptListDlg *d) {
        choose(d, QStringLiteral("КА: Преобразование журналов смен"));
        answerModal([&](QWidget *w) {
            for (QTableWidget *t : w->findChildren<QTableWidget *>())
                for (int r = 0; r < t->rowCount(); ++r)
                    rows << (t->item(r, 0) ? t->item(r, 0)->text().trimmed() : QString());
            // The shift's journal is the first row, its text journal follows
            // the binary journals.
            QTest::keyClick(w, Qt::Key_F8, Qt::ControlModifier);
            for (int r = 0; r < rows.indexOf(QStringLiteral("pkm.jrn.txt")); ++r)
                QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_F6);
            shootWidget(w, QStringLiteral("demo-admin-txtotch"));
            QTest::keyClick(w, Qt::Key_F10);
            onList([&](RptListDlg *last) { QTest::keyClick(last->list, Qt::Key_Escape); });
        });
    });
    avt->avMain(QStringLiteral("5555"));
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("pkm.jrn"));
    EXPECT_TRUE(QString::fromUtf8(z7test::readBytes(dat + QStringLiteral("pkm.jrn.txt"))).startsWith(QStringLiteral("Конф.журнала;")));
    EXPECT_TRUE(QFile::exists(dat + QStringLiteral("pkm.chk0.txt")));
    EXPECT_TRUE(QString::fromUtf8(z7test::readBytes(dat + QStringLiteral("pkm.tst0.txt"))).contains(QStringLiteral("fisc:")));
}
