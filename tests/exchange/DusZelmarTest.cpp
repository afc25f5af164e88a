// The Ostrivan Tellor link without its agents table: agent answers are off.
#include "exchange/DusZelmar.h"
#include "support/GlobalsGuard.h"
#include "tables/TabDsr.h"

#include <gtest/gtest.h>

TEST(DusZelmar, NoAgentsTableFindsNoAgents)
{
    z7test::GlobalsGuard guard;
    TabDsr *const shared = tabDsr;
    TabDsr registry;
    // An empty registry takes the place of the shared one before the link is made; the last line
    // puts the shared one back.
    tabDsr = &registry;
    DusZelmar z;
    EXPECT_FALSE(z.initAgt());
    EXPECT_EQ(z.agtDsr, nullptr);
    EXPECT_EQ(z.priznKomiss, -1);
    EXPECT_EQ(z.priznAgent, -1);
    // Starts as true, so the false below must come from findAgt.
    bool found = true;
    EXPECT_TRUE(z.findAgt(QStringLiteral("100"), &found).isEmpty());
    EXPECT_FALSE(found);
    QByteArray rec("xx");
    EXPECT_EQ(z.getAgtInt(&rec, QStringLiteral("признак агента")), -1);
    EXPECT_EQ(z.getAgtStr(&rec, QStringLiteral("ИНН")), QString());
    EXPECT_FALSE(z.ifPriznKomiss(0));
    EXPECT_FALSE(z.ifPriznAgent(1));
    // The unset field is -1 too, so a bare comparison would wrongly say yes.
    EXPECT_FALSE(z.ifPriznKomiss(-1));
    tabDsr = shared;
}
