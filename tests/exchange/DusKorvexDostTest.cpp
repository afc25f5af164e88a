// The back office's delivery prices ("Доставка:товары"): their replacement
// after a load, with a bad line among them, and the look-up by barcode or
// code.
#include "KorvexEnv.h"

using namespace z7test;

namespace {

class KorvexDost : public KorvexEnv
{
};

TEST_F(KorvexDost, ReplacementAndLookUp)
{
    ASSERT_FALSE(dk.dostTovFn.isEmpty());
    int price = -5;
    EXPECT_EQ(dk.findDostTov(QStringLiteral("22"), &price), 1);
    EXPECT_EQ(price, -5) << "an empty table leaves the price alone";

    // the second row's code is the first row's barcode; the third line is bad
    ASSERT_TRUE(writeBytes(dk.workPath(QStringLiteral("dosttov")),
                           "11;22;1.00\r\n22;999;3.00\r\n123456789;x;2.00\r\n"));
    dk.setLastMsgDusName(false);
    EXPECT_EQ(dk.setSpravDostTov(), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Ошибки преобразования справочника доставка:товары.")))
        << dk.getLastMsg().toStdString();
    EXPECT_TRUE(errText().contains(QStringLiteral("Преобразование справочника доставка:товары"))) << errText().toStdString();
    EXPECT_EQ(rowList(dk.dostTovFn).size(), 2) << rows(dk.dostTovFn).toStdString();

    const struct {
        const char *key;
        int rc, price;
    } cases[] = {{"22", 0, 100}, {"999", 0, 300}, {"11", 0, 100}, {"33", 1, -5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        price = -5;
        EXPECT_EQ(dk.findDostTov(QString::fromLatin1(c.key), &price), c.rc);
        EXPECT_EQ(price, c.price);
    }

    EXPECT_TRUE(dk.clrSpravDostTov());
    price = -5;
    EXPECT_EQ(dk.findDostTov(QStringLiteral("22"), &price), 1);
    EXPECT_EQ(price, -5);
}

} // namespace
