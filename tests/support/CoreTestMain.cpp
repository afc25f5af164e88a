// Main of the model test programs: a QCoreApplication (event loop, timers,
// sockets) without any window code.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "SafeRunner.h"

#ifdef __SANITIZE_ADDRESS__
// Objects that live to the end of the program (Qt's screens and platform
// plugin among them) are not faults here: the leak check stays off unless
// ASAN_OPTIONS turns it on. The build lists a program's cases by running it,
// outside scripts/test and its sanitizer options.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
#endif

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
