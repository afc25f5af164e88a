// The whole program started in process over the demo's folder, its desk
// shown and signed in, for the parts of the bench that time what the cashier
// and the administrator meet in the program itself.
#pragma once

#include "desk/DemoStartTest.h"

#include <QCoreApplication>

namespace bench {

class BenchProgram : public z7test::DemoStartTest
{
public:
    void TestBody() override {}

    // False when a set-up step failed (its reason is in the test's output).
    [[nodiscard]] bool openProgram()
    {
        SetUp();
        if (::testing::Test::HasFatalFailure())
            return false;
        openDesk(1111);
        if (::testing::Test::HasFatalFailure() || !desk->kasWin || !desk->pjcc)
            return false;
        desk->kasWin->show();
        QCoreApplication::processEvents();
        return true;
    }
    void end() { TearDown(); }
    // The start folder, set before openProgram: laid out on the first start
    // there, taken as it is by a later one.
    void setFolder(const QString &folder) { startRoot = folder; }
};

} // namespace bench
