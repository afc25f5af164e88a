/*
 * Runs the PPP daemon as a child process and reports its life and the state of the link through
 * signals. modemDial checks the settings, ends a previous daemon, prepares environment and output,
 * and starts the new one; modemHangup ends it and also serves the destructor. The QProcess reports
 * start, end and output, while the MUSBSignal watcher reports ppp devices, and only its events
 * change linkDevice. A hang-up by itself therefore does not clear the link state; the removal of
 * the device does.
 */
#include "MModem.h"

#include "MDevFile.h"
#include "common/MRunner.h"
#include "common/SysLog.h"
#include "MUSBSignal.h"
#include "RidozFunction.h"
#include "MDeviceFiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// port gets no default, so modemDial answers -2 until the caller has set it.
MModem::MModem(QObject *parent)
    : QObject(parent)
    , apn(QStringLiteral("internet"))
    , dialNo(QStringLiteral("*99#"))
    , pppProgram(QStringLiteral("pppd"))
    , routeProgram(QStringLiteral("route"))
{
    MUSBSignal *watcher = MUSBSignal::instance();
    connect(watcher, &MUSBSignal::deviceAdd, this, &MModem::onDeviceAdd);
    connect(watcher, &MUSBSignal::deviceRemove, this, &MModem::onDeviceRemove);
    connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &MModem::onPPPFinished);
    connect(&process, &QProcess::started, this, &MModem::onPPPStarted);
    connect(&process, &QProcess::readyReadStandardError, this, &MModem::onPPPMessageErr);
    connect(&process, &QProcess::readyReadStandardOutput, this, &MModem::onPPPMessageOut);
}

MModem::~MModem()
{
    modemHangup();
}

bool MModem::validAccessPoint(const QString &apn)
{
    // "my.apn-1" passes; an empty text, one with a blank inside or one of 65 characters does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return re.match(apn).hasMatch();
}

bool MModem::validDialNumber(const QString &number)
{
    static const QRegularExpression re(QStringLiteral("^[0-9*#+]{1,20}$"));
    return re.match(number).hasMatch();
}

int MModem::modemDial()
{
    if (dialNo.isEmpty() || port.isEmpty())
        return -2;
    if (!QFileInfo::exists(port))
        return -3;
    if (!validAccessPoint(apn))
        return -1;
    if (!validDialNumber(dialNo))
        return -2;
    // Placed after the checks, so a refused dial leaves a running daemon alone.
    modemHangup();
    const QStringList env{QStringLiteral("APN=") + apn, QStringLiteral("DIALNO=") + dialNo};
    // Starts from the program's own environment, because setProcessEnvironment replaces the whole
    // set and pppd would otherwise lose PATH and the rest.
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert(QStringLiteral("APN"), apn);
    pe.insert(QStringLiteral("DIALNO"), dialNo);
    process.setProcessEnvironment(pe);

    // No default route to remove is no error: pppd sets its own.
    static_cast<void>(MRunner::current()->run(routeProgram, {QStringLiteral("del"), QStringLiteral("default")}, // pppd sets the route
                                              QString(), routeWaitMs, QString(), env));

    QString workDir = qEnvironmentVariable("VARKODIR");
    if (workDir.isEmpty())
        workDir = QCoreApplication::applicationDirPath();
    // The output targets must be set before the start. With files in use, pppMessageOut and
    // pppMessageErr bring nothing, and each dial begins with emptied files.
    if (fLogToFiles) {
        const QString logDir = QDir(workDir).filePath(QStringLiteral("Log"));
        QDir().mkpath(logDir);
        process.setStandardErrorFile(QDir(logDir).filePath(QStringLiteral("pppd.err.log")), QIODevice::Truncate);
        process.setStandardOutputFile(QDir(logDir).filePath(QStringLiteral("pppd.log")), QIODevice::Truncate);
    } else {
        // Empty names undo the redirection of an earlier dial, so the output comes through the
        // pipes again.
        process.setStandardErrorFile(QString());
        process.setStandardOutputFile(QString());
    }

    static_cast<void>(MRunner::current()->startProcess(&process, pppProgram, QStringList{port}, // isRunning below answers
                                                       startWaitMs));
    // a daemon that gives up at once (a busy port, a refused option) did not start
    if (isRunning())
        process.waitForFinished(earlyExitMs);
    // A daemon that exits early ends the wait above before its 300 ms are over and is found not
    // running here; one that stays up costs the full wait.
    if (!isRunning() || process.exitStatus() == QProcess::CrashExit) {
        modemHangup();
        return -1;
    }
    qDebug() << "MModem::modemDial:" << port;
    return 0;
}

void MModem::modemHangup()
{
    if (!isRunning())
        return;
    // the daemon ends its link on SIGTERM; one that does not is killed, so
    // the process is free for the next dial
    process.terminate();
    // With the default waits the caller can be blocked for 5 s, and for 2 s more after the kill.
    if (!process.waitForFinished(previousEndMs)) {
        process.kill();
        if (!process.waitForFinished(2000))
            SysLog::logErrT(QStringLiteral("Модем: pppd не завершён."));
    }
}

void MModem::onDeviceAdd(const QString &devName)
{
    if (!devName.startsWith(QLatin1String("ppp")))
        return;
    // a slot on the signal asks isLinkUp(): the state comes first
    linkDevice = devName;
    emit linkUp();
}

void MModem::onDeviceRemove(const QString &devName)
{
    if (!devName.startsWith(QLatin1String("ppp")))
        return;
    // Cleared before the signal, so isLinkUp() is already false in a slot on linkDown().
    linkDevice.clear();
    emit linkDown();
}

void MModem::onPPPStarted()
{
    emit pppStarted();
}

void MModem::onPPPFinished(int, QProcess::ExitStatus)
{
    emit pppFinished();
}

void MModem::onPPPMessageOut()
{
    // Hands on what has arrived so far, which may be part of a line or several lines.
    emit pppMessageOut(process.readAllStandardOutput().trimmed());
}

void MModem::onPPPMessageErr()
{
    emit pppMessageErr(process.readAllStandardError().trimmed());
}

bool MModem::setPowerIntModem(bool on)
{
    QString err;
    int fd = RidozFunction::getDeviceHandle(POWERS_DEVICE_NAME, err);
    if (fd <= 0) {
        RidozFunction::closeDeviceHandle(fd);
        return false;
    }
    // The request gets a pointer to this value. A result of 0 or more counts as accepted.
    int value = on ? 1 : 0;
    const int rc = MDevFile::current()->ioctl(fd, requestModemPower, &value);
    RidozFunction::closeDeviceHandle(fd);
    return rc >= 0;
}
