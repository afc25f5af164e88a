// Main of the model test programs: a QCoreApplication (event loop, timers,
// sockets) without any window code.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "SafeRunner.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("z7tellor-test");
    // No test sets the machine's clock or switches it off.
    z7test::SafeRunner safe;
    MRunner::setDefault(&safe);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
