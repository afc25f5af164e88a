/*
 * Starts an Xvfb process for a test, stops it again, and reruns the current test case under it.
 * The constructor leaves either a display name or an error text, which callers tell apart by an
 * empty display(). runCaseOnX() puts the pieces together: it starts a server, launches this same
 * test program with a filter for one case and the xcb platform, and turns a bad result of the
 * child into a failure of the parent's case.
 */
#include "XvfbServer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace z7test {

XvfbServer::XvfbServer(QSize screen)
{
    // Standard output has to carry nothing but the display number; messages on the error channel
    // are kept for the error text.
    server.setProcessChannelMode(QProcess::SeparateChannels);
    // The display number comes on the server's standard output once it
    // takes connections.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted(10000)) {
        error = QStringLiteral("Xvfb did not start: %1").arg(server.errorString());
        return;
    }
    QByteArray out;
    // The number may come in pieces, "1" and then "2\n", so reading goes on to the line end. The
    // loop also stops when the server exits or is silent for 20 seconds; toInt() then fails on
    // empty output.
    while (!out.contains('\n') && server.state() == QProcess::Running && server.waitForReadyRead(20000))
        out += server.readAllStandardOutput();
    bool ok = false;
    const int n = out.trimmed().toInt(&ok);
    if (!ok) {
        error = QStringLiteral("Xvfb gave no display: %1 %2")
                    .arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(server.readAllStandardError()));
        return;
    }
    disp = QStringLiteral(":%1").arg(n);
}

XvfbServer::~XvfbServer()
{
    if (server.state() == QProcess::NotRunning)
        return;
    // A polite end first, so that the X server can remove its lock file and socket; kill() would
    // leave them behind.
    server.terminate();
    if (!server.waitForFinished(10000)) {
        server.kill();
        static_cast<void>(server.waitForFinished(5000)); // killed: nothing more to wait for
    }
}

bool XvfbServer::runCaseOnX(QSize screen)
{
    // This also ends the recursion: the child runs with the xcb platform, gets true here and goes
    // on with the case body.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    // Set only while a test runs, so the call belongs inside a test body.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                      QString::fromUtf8(info->name()));
    // Declared before child and therefore destroyed after it: the server outlives its client.
    XvfbServer x(screen);
    if (x.display().isEmpty()) {
        ADD_FAILURE() << x.why().toStdString();
        return false;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The variable names the authority file of the outer session, which has nothing to do with the
    // new display.
    env.remove(QStringLiteral("XAUTHORITY"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    if (!child.waitForStarted(10000)) {
        ADD_FAILURE() << "the case did not start on the X server: " << child.errorString().toStdString();
        return false;
    }
    // The case's output as it comes: a case that hangs shows where.
    QByteArray out;
    while (child.state() == QProcess::Running) {
        static_cast<void>(child.waitForReadyRead(1000)); // the loop looks again either way
        out += child.readAll();
    }
    // Picks up what arrived between the last read and the end of the process.
    out += child.readAll();
    // Exit code 0 is not enough: a filter that matches no test, or a skipped case, also ends with
    // 0. The summary line proves that one test ran and passed.
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                        && out.contains("[  PASSED  ] 1 test.");
    if (!passed) {
        // The failures first, then the end of the output.
        QByteArray failures;
        for (const QByteArray &line : out.split('\n'))
            if (line.contains("Failure") || line.contains("Expected") || line.contains("Which is")
                || line.contains("Value of") || line.contains("Actual") || line.startsWith("  "))
                failures += line + '\n';
        ADD_FAILURE() << "on the X server " << x.display().toStdString() << " the case failed (exit "
                      << child.exitCode() << "):\n"
                      << failures.right(20000).toStdString() << "\n---- the end of its output:\n"
                      << out.right(6000).toStdString();
    }
    return false;
}

} // namespace z7test
