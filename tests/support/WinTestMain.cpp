// Main of the window test programs: a QApplication on the offscreen platform
// (unless the caller chose one), so widget tests run without a display, and
// the model's operator messages shown in windows as in the program.
#include "ui/OperatorMessageWin.h"
#include "ui/WindowsOnTop.h"
#include "admin/win/RptExecWin.h"
#include "admin/win/RptTableWin.h"
#include "admin/win/RptViewerWin.h"

#include <QApplication>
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("z7tellor-test");
    OperatorMessageWin::install();
    WindowsOnTop::install();
    RptExecWin::installProgress();
    RptViewerWin::install();
    RptTableWin::install();
    // No test sets the machine's clock or switches it off.
    z7test::SafeRunner safe;
    MRunner::setDefault(&safe);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
