// A newcomer's shift at the demo till, with the keys reaching the desk as a
// person's do: what the buyer's display shows at the subtotal, a card
// refused in a part-paid receipt, a cash document left unregistered by a
// crash, the windows of a payment or a cash document beside the hot keys,
// the captions of the closing window, and the goods search with the
// simulators' panel open, on a small screen and a large one. The screen is
// shot to Z7_SHOT_DIR when it is set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see what a person sees).

#include "DemoDeskTest.h"

#include "../ui/UiTestUtil.h"

#include "devices/FrSimPrn.h"
#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"
#include "support/TestFiles.h"
#include "ui/DeviceWindows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QTableWidget>

namespace {

class TellorDemoTillWalkTest : public z7test::DemoDeskTest
{
protected:
    // The screen the program is given ("размер экрана"), when set before a
    // start.
    QSize screen;
    void beforeStart() override
    {
        if (!screen.isValid())
            return;
        const QByteArray entry = QStringLiteral("<rabpap n=\"размер экрана\" papka=\"%1,%2\"/>\n</docs>")
                                     .arg(screen.width())
                                     .arg(screen.height())
                                     .toUtf8();
        QByteArray config = z7test::readBytes(root + QStringLiteral("config.xml"));
        ASSERT_TRUE(config.contains("</docs>"));
        config.replace("</docs>", entry);
        ASSERT_TRUE(z7test::writeBytes(root + QStringLiteral("config.xml"), config));
    }
    // The program started anew on a screen of that size.
    void startOn(QSize size)
    {
        TearDown();
        screen = size;
        startRoot.clear();
        SetUp();
    }
    DpSimul *display() const { return qobject_cast<DpSimul *>(dplPok); }
    QString shown() const
    {
        return display()->win->text(1).trimmed() + QStringLiteral(" | ") + display()->win->text(2).simplified();
    }
};

// At Подытог the buyer sees the subtotal the desk shows, whichever goods
// line is under the cursor, also one whose name takes both lines.
TEST_F(TellorDemoTillWalkTest, TheBuyerSeesTheSubtotalAtSubtotal)
{
    ASSERT_NE(display(), nullptr);
    openDesk(1111);
    struct Case {
        const char *barcode;
        const char *before, *after;
    } cases[] = {{"4600000000015", "Хлеб пшеничный 45.00 | Подитог 45.00", " | Подитог 45.00"},
                 {"4600000000022", "Молоко 3,2% 1 л | 89.90", " | Подитог 134.90"}};
    for (const Case &c : cases) {
        type(c.barcode);
        key(Qt::Key_Return);
        EXPECT_EQ(shown().toStdString(), c.before);
        key(Qt::Key_F2);
        EXPECT_TRUE(screenText().contains(QStringLiteral("ИТОГО"))) << err().toStdString();
        EXPECT_EQ(shown().toStdString(), c.after);
        key(Qt::Key_Escape);
    }
}


// A card refused (and reversed) for the rest of a sale paid in part in
// cash: once Сброс closes the refusal the window shows again what was paid
// and what is left, and the rest is paid in cash from it.
TEST_F(TellorDemoTillWalkTest, ARefusedCardLeavesTheRestInSight)
{
    opt("запрос подтверждения при оплате безналичными", "-");
    openDesk(1111);
    sellBread();
    type("4600000000022");
    key(Qt::Key_Return);
    type("50");
    key(Qt::Key_F5);  // Наличные: 50.00 of 134.90
    const QString paidPart = QStringLiteral("|НАЛИЧНЫЕ|50.00|ОСТАТОК|84.90|");
    ASSERT_TRUE(screenText().contains(paidPart)) << screenText().toStdString();
    // The bank approves 2 kopecks more: the desk reverses it and refuses.
    pin = QStringLiteral("9003");
    key(Qt::Key_F6);  // Карта
    EXPECT_TRUE(err().contains(QStringLiteral("Банк одобрил сумму 84.92 вместо суммы к оплате 84.90.")))
        << err().toStdString();
    key(Qt::Key_Escape);
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_TRUE(screenText().contains(paidPart)) << screenText().toStdString();
    shootScreen(QStringLiteral("walk-card-refused-rest"));
    type("100");
    plus();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
}


// A cash in or a payout typed and left before its registration by a crash
// (the program stopped with the document's line in it) was made on no
// register: the desk that starts again says so once, and the next start
// says nothing. One cancelled before the crash leaves nothing to tell.
TEST_F(TellorDemoTillWalkTest, ACashDocumentACrashLeftUnregisteredIsTold)
{
    struct Case {
        const char *entry;
        const char *amount;
        bool cancelled;
        const char *told;
    } cases[] = {{"Внесение", "500", false, "Внесение 500.00 не выполнено."},
                 {"Выплата", "100", false, "Выплата 100.00 не выполнена."},
                 {"Внесение", "300", true, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.amount);
        auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
        ASSERT_NE(sim, nullptr);
        sim->r.sumkasnal = 100000;  // cash to pay out
        openDesk(1111);
        adminAnswers();
        menu(QString::fromUtf8(c.entry));
        type(c.amount);
        plus();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
        if (c.cancelled) {
            key(Qt::Key_F8);
            key(Qt::Key_Escape);
        }
        const QString tape = z7test::readText(sim->tapePath());
        // The program stops here; it starts again on its folder.
        const QString folder = root;
        for (int start = 1; start <= 2; ++start) {
            TearDown();
            startRoot = folder;
            SetUp();
            openDesk(1111);
            const std::string told = start == 1 ? c.told : "";
            EXPECT_EQ(desk->lastErrText.left(int(QString::fromUtf8(told.c_str()).size())).toStdString(), told)
                << "start " << start << ": " << err().toStdString();
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
            EXPECT_EQ(desk->chekStat, 0);
            if (start == 1)
                shootScreen(QStringLiteral("walk-cash-document-told-%1").arg(QLatin1String(c.amount)));
            key(Qt::Key_Escape);
        }
        auto *again = dynamic_cast<FrSimPrn *>(fiscReg);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(z7test::readText(again->tapePath()), tape) << "the register printed something";
        TearDown();
        startRoot.clear();
        SetUp();
    }
}


// The window of a cash in just made, and the change window of a sale, stand
// clear of the hot keys: a touch on a hot key reaches the key. A payout by
// its hot key (the amount typed before it) leaves the entry line empty.
TEST_F(TellorDemoTillWalkTest, TheHotKeysStayInReachAfterACashDocument)
{
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sim->r.sumkasnal = 100000;
    openDesk(1111);
    adminAnswers();
    QList<QPushButton *> hot;
    ASSERT_NE(desk->gorKlavWid.widget, nullptr);
    for (QPushButton *pb : desk->gorKlavWid.widget->findChildren<QPushButton *>())
        if (pb->isVisibleTo(desk->kasWin) && !pb->text().isEmpty())
            hot << pb;
    ASSERT_FALSE(hot.isEmpty());
    // Every hot key is what a touch at its middle reaches.
    const auto reached = [this, &hot](const char *when) {
        for (QPushButton *pb : hot) {
            const QPoint middle = pb->mapTo(desk->kasWin, pb->rect().center());
            QWidget *at = desk->kasWin->childAt(middle);
            EXPECT_TRUE(at == pb || pb->isAncestorOf(at))
                << when << ": a touch on " << pb->text().toStdString() << " reaches "
                << (at ? at->objectName().toStdString() : "nothing");
        }
    };
    menu(QStringLiteral("Внесение"));
    type("500");
    plus();
    plus();
    ASSERT_EQ(desk->lblTekTovar->text(), QStringLiteral("Внесение 500.00 выполнено.")) << err().toStdString();
    ASSERT_TRUE(desk->vvWin.widget->isVisible());
    reached("cash in made");
    shootScreen(QStringLiteral("walk-cash-in-made"));
    key(Qt::Key_Escape);

    sellBread();
    type("100");
    plus();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    reached("change shown");
    key(Qt::Key_Escape);

    type("100");
    for (QPushButton *pb : hot)
        if (pb->text() == QStringLiteral("Выплата"))
            QTest::mouseClick(pb, Qt::LeftButton);
    EXPECT_EQ(desk->lblTekTovar->text(), QStringLiteral("Выплата 100.00 выполнена.")) << err().toStdString();
    EXPECT_EQ(desk->edVvod->text(), QString());
}


// The closing window of a return paid out in cash: each caption ends clear
// of its value ("НАЛИЧНЫЕ: К ВЫДАЧЕ" ran into its field).
TEST_F(TellorDemoTillWalkTest, TheReturnsClosingCaptionsEndBeforeTheirValues)
{
    for (const QSize size : {QSize(1280, 1024), QSize(800, 600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        startOn(size);
        openDesk(1111);
        adminAnswers();
        auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
        ASSERT_NE(sim, nullptr);
        sellBread();
        plus();
        key(Qt::Key_Escape);
        type(QByteArray::number(sim->stat(QStringLiteral("test")).lastChek).constData());
        key(Qt::Key_F7);
        plus();
        plus();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        shootScreen(QStringLiteral("walk-return-closing"));
        int rows = 0;
        for (const Tellor::ValWin *v : {&desk->w2, &desk->w21, &desk->w3, &desk->w4}) {
            for (int i = 0; i < 4; ++i) {
                const QLabel *caption = v->lb[i];
                if (!caption || !caption->isVisible() || caption->text().isEmpty())
                    continue;
                const QWidget *value = i < 3 && v->w[i] && v->w[i]->isVisible() && !v->w[i]->text().isEmpty()
                                           ? static_cast<const QWidget *>(v->w[i])
                                           : v->edit;
                ASSERT_NE(value, nullptr);
                const int end = caption->mapTo(desk->kasWin, caption->contentsRect().topLeft()).x()
                                + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
                int start = value->mapTo(desk->kasWin, QPoint(0, 0)).x();
                if (const auto *l = qobject_cast<const QLabel *>(value))
                    start = l->mapTo(desk->kasWin, l->contentsRect().topRight()).x()
                            - QFontMetrics(l->font()).horizontalAdvance(l->text());
                EXPECT_LE(end + 8, start) << caption->text().toStdString() << " runs into its value";
                ++rows;
            }
        }
        EXPECT_GE(rows, 2);
        key(Qt::Key_Escape);
    }
}


// The goods search with the simulators' panel open: no window of the panel
// stands over the goods a row shows, and the caption of every key fits the
// key, on a small screen as on a large one.
TEST_F(TellorDemoTillWalkTest, TheSearchListAndItsKeysStayInSight)
{
    for (const QSize size : {QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        startOn(size);
        openDesk(1111);
        DeviceWindows::setOpen(true);
        sellBread();
        ASSERT_TRUE(DeviceWindows::inUse());
        bool looked = false;
        answerModal([&](QWidget *dlg) {
            looked = true;
            QCoreApplication::processEvents();
            QList<QRect> panel;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (DeviceWindows::isMarked(t) && t->isVisible())
                    panel << t->frameGeometry();
            const auto *table = dlg->findChild<QTableWidget *>(QStringLiteral("TabWid"));
            ASSERT_NE(table, nullptr);
            const QRect seen = table->viewport()->rect();
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QTableWidgetItem *item = table->item(r, c);
                    const QRect cell = table->visualItemRect(item).intersected(seen);
                    if (!item || item->text().trimmed().isEmpty() || cell.isEmpty())
                        continue;
                    const int width =
                        qMin(cell.width(), QFontMetrics(table->font()).horizontalAdvance(item->text().trimmed()));
                    const int left = item->textAlignment() & Qt::AlignRight ? cell.right() + 1 - width : cell.left();
                    const QRect text(table->viewport()->mapToGlobal(QPoint(left, cell.top())), QSize(width, cell.height()));
                    for (const QRect &p : panel)
                        EXPECT_FALSE(p.intersects(text)) << item->text().toStdString() << " is covered";
                }
            for (const QPushButton *pb : dlg->findChildren<QPushButton *>()) {
                if (!pb->isVisible() || pb->text().isEmpty())
                    continue;
                const QFontMetrics fm(pb->font());
                const QStringList lines = pb->text().split(QLatin1Char('\n'));
                for (const QString &l : lines)
                    EXPECT_LE(fm.horizontalAdvance(l), pb->width()) << l.toStdString();
                EXPECT_LE(lines.size() * fm.height(), pb->height()) << pb->text().toStdString();
            }
            shootScreen(QStringLiteral("walk-search-%1").arg(size.width()));
            static_cast<QDialog *>(dlg)->reject();
        });
        for (QPushButton *pb : desk->osnKlav.widget->findChildren<QPushButton *>())
            if (pb->text() == QStringLiteral("Поиск"))
                QTest::mouseClick(pb, Qt::LeftButton);
        EXPECT_TRUE(looked);
    }
}

} // namespace
