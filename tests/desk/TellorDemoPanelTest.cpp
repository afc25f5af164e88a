// The simulators' panel of the demo, open over the desk, over a dialog of the
// desk and over the administrator's menu, at the largest screen of the demo
// and at the smallest the desk is drawn for (the program is told the size as
// "размер экрана"): no window of the panel lies over a key a person sees.
// The screen is shot to Z7_SHOT_DIR when it is set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see what a person sees).

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/Viplata.h"
#include "devices/FrSimPrn.h"
#include "devices/FrSimul.h"
#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "ui/DeviceWindows.h"
#include "ui/MLabel.h"
#include "ui/MPushButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// The screen the program is told it has.
struct Screen
{
    int width;
    int height;
    QSize size() const { return QSize(width, height); }
};

void PrintTo(const Screen &s, std::ostream *os)
{
    *os << s.width << "x" << s.height;
}

class TellorDemoPanelTest : public z7test::DemoStartTest, public ::testing::WithParamInterface<Screen>
{
protected:
    void beforeStart() override
    {
        const QByteArray entry = QStringLiteral("<rabpap n=\"размер экрана\" papka=\"%1,%2\"/>\n</docs>")
                                     .arg(GetParam().width)
                                     .arg(GetParam().height)
                                     .toUtf8();
        QByteArray config = z7test::readBytes(root + QStringLiteral("config.xml"));
        ASSERT_TRUE(config.contains("</docs>"));
        config.replace("</docs>", entry);
        ASSERT_TRUE(z7test::writeBytes(root + QStringLiteral("config.xml"), config));
    }

    static QRect global(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    // The keys a person sees on the window: every key and touch label, but a
    // table's own corner button, and those the window over it covers whole.
    static QList<const QWidget *> keysOf(const QWidget *window, const QWidget *over = nullptr)
    {
        QList<const QWidget *> out;
        for (const QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->size().isEmpty()
                || (!qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const MPushButton *>(w)
                    && !qobject_cast<const MLabel *>(w)))
                continue;
            bool inTable = false;
            for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
                inTable = inTable || qobject_cast<const QAbstractItemView *>(p);
            if (!inTable && !(over && over->frameGeometry().contains(global(w))))
                out << w;
        }
        return out;
    }

    // The simulators' windows on screen.
    static QList<QWidget *> panel()
    {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && DeviceWindows::isMarked(w))
                out << w;
        return out;
    }

    // "simulator over key" for each key of the windows that a simulator's
    // window covers, and "simulator over simulator" for two that lie one
    // over the other; nothing when the panel keeps clear.
    static QStringList overlaps(const QList<const QWidget *> &keys)
    {
        QStringList out;
        const QList<QWidget *> sims = panel();
        for (int i = 0; i < sims.size(); ++i) {
            const QRect frame = sims.at(i)->frameGeometry();
            for (const QWidget *k : keys)
                if (frame.intersects(global(k))) {
                    const auto *b = qobject_cast<const QAbstractButton *>(k);
                    out << sims.at(i)->objectName() + QStringLiteral(" over ") + k->objectName() + QLatin1Char(' ')
                               + (b ? b->text().simplified() : QString());
                }
            for (int j = i + 1; j < sims.size(); ++j)
                if (frame.intersects(sims.at(j)->frameGeometry()))
                    out << sims.at(i)->objectName() + QStringLiteral(" over ") + sims.at(j)->objectName();
        }
        return out;
    }

    // Each simulator's window on the screen the program was given (all of it
    // but at most its frame), the tape tall enough for a dozen lines.
    void expectOnScreen(const char *when)
    {
        const QRect screen(QPoint(0, 0), GetParam().size());
        for (const QWidget *w : panel()) {
            const QRect f = w->frameGeometry();
            const QSize seen = screen.intersected(f).size();
            EXPECT_TRUE(seen.width() >= w->width() && seen.height() >= w->height())
                << when << ": " << w->objectName().toStdString() << " at " << f.x() << "," << f.y() << " "
                << f.width() << "x" << f.height();
            if (const auto *tape = w->findChild<QTextEdit *>(QStringLiteral("teChekTape"))) {
                EXPECT_GE(w->height(), 240) << when;
                EXPECT_GE(tape->height(), 150) << when;
            }
        }
    }

    static void shoot(const char *name)
    {
        shootScreen(QStringLiteral("%1-%2x%3").arg(QLatin1String(name)).arg(GetParam().width).arg(GetParam().height));
    }
};

// The desk of the cashier with a sale on, the panel opened by its key: the
// tape and the customer display stand beside each other and off every key,
// also while the card payment's confirmation is over the desk, and where
// they stood before once it has gone.
TEST_P(TellorDemoPanelTest, TheOpenPanelCoversNoKeyOfTheDeskNorOfItsDialog)
{
    ASSERT_EQ(dk_width, GetParam().width);
    ASSERT_EQ(dk_height, GetParam().height);
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("запрос подтверждения при оплате безналичными"),
                                        QStringLiteral("+")));
    openDesk(1111);
    desk->kasWin->show();
    QTest::keyClick(desk->kasWin, Qt::Key_4);
    for (const char c : QByteArray("600000000015"))
        QTest::keyClick(desk->kasWin, Qt::Key(c));
    QTest::keyClick(desk->kasWin, Qt::Key_Return);
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
    ASSERT_NE(desk->pbSimul, nullptr);
    ASSERT_FALSE(DeviceWindows::isOpen());
    QTest::mouseClick(desk->pbSimul, Qt::LeftButton);
    ASSERT_TRUE(DeviceWindows::isOpen());
    QCoreApplication::processEvents();

    auto *reg = qobject_cast<FrSimul *>(fiscReg);
    ASSERT_NE(reg, nullptr);
    auto *tape = dynamic_cast<QWidget *>(reg->tape());
    ASSERT_NE(tape, nullptr);
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr);
    const QList<QWidget *> open = panel();
    EXPECT_TRUE(open.contains(tape));
    EXPECT_TRUE(open.contains(dp->win));
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Хлеб пшеничный 45.00"));
    const QList<const QWidget *> deskKeys = keysOf(desk->kasWin);
    ASSERT_GT(deskKeys.size(), 20);
    EXPECT_EQ(overlaps(deskKeys).join(QStringLiteral("; ")).toStdString(), "");
    expectOnScreen("at the desk");
    // The receipt's own lines stay free where there is room: the entry line
    // and the subtotal.
    for (const char *name : {"Vvod", "Poditog"}) {
        const QWidget *w = desk->kasWin->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        for (const QWidget *s : open)
            EXPECT_FALSE(s->frameGeometry().intersects(global(w))) << s->objectName().toStdString() << " over " << name;
    }
    QList<QRect> before;
    for (const QWidget *s : open)
        before << s->frameGeometry();
    shoot("panel-desk");

    bool asked = false;
    answerModal([&](QWidget *dlg) {
        asked = true;
        QCoreApplication::processEvents();
        const QList<const QWidget *> keys = keysOf(dlg);
        EXPECT_FALSE(keys.isEmpty());
        EXPECT_EQ(overlaps(keys + keysOf(desk->kasWin, dlg)).join(QStringLiteral("; ")).toStdString(), "")
            << "dialog " << dlg->frameGeometry().x() << "," << dlg->frameGeometry().y() << " "
            << dlg->frameGeometry().width() << "x" << dlg->frameGeometry().height();
        EXPECT_TRUE(panel().contains(tape));
        expectOnScreen("over the dialog");
        shoot("panel-desk-dialog");
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QTest::keyClick(desk->kasWin, Qt::Key_F6);
    ASSERT_TRUE(asked);
    QCoreApplication::processEvents();
    // The desk tells that the payment was refused, over its lower keys; the
    // panel keeps off the message's key too. Any key takes the message
    // away, and the panel stands as before the payment.
    QWidget *message = desk->kasWin->findChild<QWidget *>(QStringLiteral("ErrWin"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(overlaps(keysOf(desk->kasWin)).join(QStringLiteral("; ")).toStdString(), "");
    QTest::keyClick(desk->kasWin, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(overlaps(keysOf(desk->kasWin)).join(QStringLiteral("; ")).toStdString(), "");
    for (int i = 0; i < open.size(); ++i)
        EXPECT_TRUE(open.at(i)->frameGeometry() == before.at(i)) << open.at(i)->objectName().toStdString();
}

// The administrator's menu opens with the panel over it: the tape and the
// display show over the menu, off its keys.
TEST_P(TellorDemoPanelTest, TheOpenPanelCoversNoKeyOfTheAdministratorsMenu)
{
    openDesk(1111);
    desk->kasWin->hide();
    desk.reset();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList shown, covered;
    int lists = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<RptListDlg *>(w);
            if (!d || !d->isVisible())
                continue;
            poll.stop();
            ++lists;
            QCoreApplication::processEvents();
            for (const QWidget *s : panel())
                shown << s->objectName();
            const QList<const QWidget *> keys = keysOf(d);
            EXPECT_GE(keys.size(), 2);
            covered = overlaps(keys);
            expectOnScreen("over the menu");
            shoot("panel-admin-menu");
            QTest::keyClick(d->list, Qt::Key_Escape);
            return;
        }
    });
    poll.start(10);
    avt->avMain(QStringLiteral("5555"));
    poll.stop();
    ASSERT_EQ(lists, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("ChekTapeWin"))) << shown.join(' ').toStdString();
    EXPECT_EQ(covered.join(QStringLiteral("; ")).toStdString(), "");
}

// "Инкассация" from the administrator's menu with the panel open: the
// simulators' windows keep off the fields the administrator reads there (the
// register's cash and its caption, the amount typed) and off its keys, and
// off the entries of the menu he chose it from.
TEST_P(TellorDemoPanelTest, TheOpenPanelLeavesTheCashCollectionsFieldsToRead)
{
    Viplata::install();  // as the program's main does
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sim->r.sumkasnal = 50000;
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList menuCovered, fieldsCovered, keysCovered;
    QString typed;
    int windows = 0;
    // What the panel's windows cover of the texts.
    auto over = [](const QList<QPair<QString, QRect>> &texts) {
        QStringList out;
        for (const QWidget *s : panel())
            for (const auto &[name, r] : texts)
                if (s->frameGeometry().intersects(r))
                    out << s->objectName() + QStringLiteral(" over ") + name;
        return out;
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *d = qobject_cast<RptListDlg *>(w); d && windows == 0) {
                ++windows;
                QCoreApplication::processEvents();
                QList<QPair<QString, QRect>> entries;
                for (int i = 0; i < d->list->count(); ++i) {
                    QListWidgetItem *it = d->list->item(i);
                    const QRect cell = d->list->visualItemRect(it);
                    const QRect text(cell.topLeft(), QSize(d->list->fontMetrics().horizontalAdvance(it->text()) + 8,
                                                          cell.height()));
                    entries << qMakePair(it->text(), QRect(d->list->viewport()->mapToGlobal(text.topLeft()), text.size()));
                }
                menuCovered = over(entries);
                shoot("panel-admin-entries");
                const QList<QListWidgetItem *> found = d->list->findItems(QStringLiteral("Инкассация"), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                d->list->setCurrentItem(found.first());
                QTest::keyClick(d->list, Qt::Key_Return);
                return;
            }
            if (w->objectName() == QStringLiteral("ViplataWin") && windows == 1) {
                ++windows;
                for (const char c : QByteArray("120"))
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key(c));
                QCoreApplication::processEvents();
                auto *field = w->findChild<QLineEdit *>(QStringLiteral("Vvod"));
                ASSERT_NE(field, nullptr);
                typed = field->text();
                QList<QPair<QString, QRect>> fields;
                for (const char *name : {"LbOsnFR", "OsnFR", "LbVvod", "Vvod"}) {
                    const QWidget *f = w->findChild<QWidget *>(QString::fromLatin1(name));
                    ASSERT_NE(f, nullptr) << name;
                    fields << qMakePair(QString::fromLatin1(name), global(f));
                }
                fieldsCovered = over(fields);
                keysCovered = overlaps(keysOf(w));
                expectOnScreen("over the cash collection");
                shoot("panel-cash-collection");
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("ВЫХОД"))
                        b->click();
                return;
            }
            if (auto *d = qobject_cast<RptListDlg *>(w); d && windows == 2) {
                ++windows;
                QTest::keyClick(d->list, Qt::Key_Escape);
                return;
            }
        }
    });
    poll.start(10);
    avt->avMain(QStringLiteral("5555"));
    poll.stop();
    KasAdmRpt::viplataWin = nullptr;
    ASSERT_EQ(windows, 3);
    EXPECT_EQ(typed, QStringLiteral("120"));
    EXPECT_EQ(menuCovered.join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(fieldsCovered.join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(keysCovered.join(QStringLiteral("; ")).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, TellorDemoPanelTest, ::testing::Values(Screen{1280, 1024}, Screen{800, 600}),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
