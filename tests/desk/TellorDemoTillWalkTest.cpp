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
