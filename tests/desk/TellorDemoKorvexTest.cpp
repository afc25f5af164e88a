// The demo folder with the "Tellor Korvex" back office, set up as the README
// says (the link chosen in "prmxml/dus.kfg.xml", its report named in the
// administrator's list), after the whole start-up on the software register
// "Симулятор": after the shift close the administrator opens "Vrx: Ручная
// выгрузка" from his list, marks the closed shift and sends it to the
// exchange folder. Windows are shot to Z7_SHOT_DIR when it is set.

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "admin/win/RptListDlg.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/win/KorvexSelWin.h"
#include "exchange/win/SelTabWin.h"
#include "support/TestFiles.h"
#include "ui/TabWidFile.h"

#include <QApplication>
#include <QDirIterator>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString kRuch = QStringLiteral("Vrx: Ручная выгрузка");

class TellorDemoKorvexTest : public z7test::DemoStartTest
{
protected:
    void beforeStart() override
    {
        const QString prmxml = root + QStringLiteral("data/prmxml/");
        QDir().mkpath(prmxml);
        ASSERT_TRUE(z7test::writeBytes(prmxml + QStringLiteral("dus.kfg.xml"),
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       " <nr n=\"Доп. компоненты/Доп. учётная система\" rows=\"1\" sep=\",\" >\n"
                                       "  <ri n=\"название\" v=\"Tellor Korvex\" />\n"
                                       " </nr>\n"));
        QByteArray adm = z7test::readBytes(prmxml + QStringLiteral("admrpt.kfg.xml"));
        ASSERT_TRUE(adm.contains("</nr>"));
        adm.replace(" </nr>", "  <ri n=\"8\" v=\"Vrx: Ручная выгрузка,Vrx: Ручная выгрузка\" />\n </nr>");
        ASSERT_TRUE(z7test::writeBytes(prmxml + QStringLiteral("admrpt.kfg.xml"), adm));
        KorvexSelWin::install();
    }
    void onList(const std::function<void(RptListDlg *)> &act)
    {
        auto *poll = new QTimer(&polls);
        QObject::connect(poll, &QTimer::timeout, [poll, act]() {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<RptListDlg *>(w); d && d->isVisible()) {
                    poll->stop();
                    act(d);
                    return;
                }
        });
        poll->start(10);
    }
    // The manual unload's table window once it shows.
    void onTable(const std::function<void(QWidget *)> &act)
    {
        auto *poll = new QTimer(&polls);
        QObject::connect(poll, &QTimer::timeout, [poll, act]() {
            auto *sel = pduskorvex ? dynamic_cast<SelTabWin *>(pduskorvex->selWin()) : nullptr;
            QWidget *w = sel && sel->tabWid() ? sel->tabWid()->window() : nullptr;
            if (w && w->isVisible()) {
                poll->stop();
                act(w);
            }
        });
        poll->start(10);
    }
    static void choose(RptListDlg *d, const QString &entry)
    {
        const QList<QListWidgetItem *> found = d->list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        d->list->setCurrentRow(d->list->row(found.first()));
        QTest::keyClick(d->list, Qt::Key_Return);
    }
    QObject polls;
};

} // namespace

TEST_F(TellorDemoKorvexTest, TheAdministratorUnloadsTheClosedShiftByHand)
{
    ASSERT_NE(pduskorvex, nullptr) << SysLoad::lastErr.toStdString();
    openDesk(1111);
    desk->kasWin->hide();
    desk.reset();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList entries;
    bool tableShown = false;
    QString after;
    // the cashier's shift closed: the administrator's close ends his mode
    onList([&](RptListDlg *d) { choose(d, QStringLiteral("Закрытие смены")); });
    avt->avMain(QStringLiteral("5555"));
    onList([&](RptListDlg *d) {
        for (int i = 0; i < d->list->count(); ++i)
            entries << d->list->item(i)->text();
        onTable([&](QWidget *w) {
            tableShown = true;
            shootWidget(w, QStringLiteral("demo-korvex-ruchvigr"));
            QTest::keyClick(w, Qt::Key_Space);
            QTest::keyClick(w, Qt::Key_F2);
            onList([&](RptListDlg *last) {
                after = last->lbError->isVisibleTo(last) ? last->lbError->text() : QString();
                QTest::keyClick(last->list, Qt::Key_Escape);
            });
        });
        choose(d, kRuch);
    });
    avt->avMain(QStringLiteral("5555"));
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    EXPECT_TRUE(entries.contains(kRuch)) << entries.join('|').toStdString();
    EXPECT_TRUE(tableShown);
    // the closed shift is marked as sent and its unload is in the exchange folder
    EXPECT_FALSE(QDir(srabPath + QStringLiteral("/dat")).entryList({QStringLiteral("*.jro")}, QDir::Files).isEmpty())
        << after.toStdString();
    QStringList sent;
    QDirIterator it(sobmPath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sent << it.next();
    EXPECT_FALSE(sent.isEmpty()) << after.toStdString();
}
