// A newcomer's shift at the demo till, with the keys reaching the desk as a
// person's do: what the buyer's display shows at the subtotal, the
// administrator's list after a report, a card refused in a part-paid
// receipt, a cash document left unregistered by a crash, and the texts and
// panels of the desk.

#include "DemoDeskTest.h"

#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"

#include <QString>

namespace {

class TellorDemoTillWalkTest : public z7test::DemoDeskTest
{
protected:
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

} // namespace

namespace {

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

} // namespace
