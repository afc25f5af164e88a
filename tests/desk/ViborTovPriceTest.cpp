// The goods choice list of the desk shows prices in roubles and kopecks.

#include "TovDeskTest.h"

#include <QTableWidget>

namespace {

using namespace z7test;

class ViborTovPriceTest : public TovDeskTest
{
};

TEST_F(ViborTovPriceTest, PricesKeepTheirKopecks)
{
    // The desk's own list description, not the test copy.
    ASSERT_EQ(parseSys(work.path(), QStringLiteral("vibortov.xml")), 0);
    // All four goods share code 80, so the code alone cannot settle the choice. The prices cover
    // whole roubles, kopecks, less than a rouble and four digits.
    setGoods({{"80", "", "Хлеб белый", "10.00"}, {"80", "", "Хлеб чёрный", "10.50"},
              {"80", "", "Батон", "0.05"}, {"80", "", "Торт", "1234.00"}});
    QStringList prices;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [this, &prices, &poll]() {
        if (!desk->viborTovWin)
            return;
        // Stopped before Escape is sent, so a further tick cannot append the prices twice.
        poll.stop();
        if (auto *t = desk->viborTovWin->findChild<QTableWidget *>(QStringLiteral("TabWid")))
            for (int r = 0; r < 4 && r < t->rowCount(); ++r)
                prices << (t->item(r, 2) ? t->item(r, 2)->text().trimmed() : QString());
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(desk->viborTovWin, &esc);
    });
    // Started before typing, because the list is read and closed while type() is still running.
    poll.start();
    type(QStringLiteral("80 TOVAR"));
    EXPECT_EQ(prices, (QStringList{QStringLiteral("10.00"), QStringLiteral("10.50"), QStringLiteral("0.05"),
                                   QStringLiteral("1234.00")}));
    // Escape picks nothing, so no goods line may appear.
    EXPECT_TRUE(lines_().isEmpty());
}

} // namespace
