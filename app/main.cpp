#include <QApplication>
#include <QString>

#include "app/SysLoad.h"
#include "common/MLogSystem.h"
#include "common/TextStream.h"
#include "tables/TabDsr.h"
#include "ui/OperatorMessageWin.h"

int main(int argc, char **argv)
{
    printApplicationVersionToConsole();
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("-v") || a == QLatin1String("-version") || a == QLatin1String("--v")
            || a == QLatin1String("--version"))
            return 0;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrivan"));
    QApplication::setOrganizationDomain(QStringLiteral("Russia"));
    QApplication::setApplicationName(mlogProductName());
    QApplication::setApplicationVersion(PROJECT_COMPILE_VERSION);

    SysLoad::initCodecs();
    OperatorMessageWin::install();
    // The first log line waits in memory until the log file is named. The
    // start banner is not used: it would switch the time column of every
    // later line to the run-time counter.
    MLogSystem::instance().logWrite(QStringLiteral("Boot start."), MLogSystem::llCreate);
    tabDsr = new TabDsr();
    TextStream().testAllCodes();
    return 0;
}
