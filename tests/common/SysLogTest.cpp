// The start-up object that lives now.
#include "common/SysLog.h"

#include <gtest/gtest.h>

#include <memory>

// The last one made and not yet destroyed, whatever order they go in: one
// destroyed before a later one leaves no pointer to itself behind.
TEST(SysLogTest, StartUpIsTheLastLivingOneInAnyOrderOfDestruction)
{
    SysLog *before = SysLog::startUp();
    auto a = std::make_unique<SysLog>();
    auto b = std::make_unique<SysLog>();
    auto c = std::make_unique<SysLog>();
    EXPECT_EQ(SysLog::startUp(), c.get());
    b.reset();
    EXPECT_EQ(SysLog::startUp(), c.get());
    c.reset();
    EXPECT_EQ(SysLog::startUp(), a.get());
    auto d = std::make_unique<SysLog>();
    a.reset();
    EXPECT_EQ(SysLog::startUp(), d.get());
    d.reset();
    EXPECT_EQ(SysLog::startUp(), before);
}
