#include "common/MLogSystem.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/LocalClock.h"
#include "common/MLogWriterRunnable.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "MLinuxFunction.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QSysInfo>
#include <QTextStream>

#include <cstdio>

bool MLogSystem::inShutdown = false;
QMutex MLogSystem::fLogFromHandler;
bool MLogSystem::fLogFromMessageHandler = false;
bool MLogSystem::fShowLogInConsole = false;

static const int RepeatReportMs = 600000000;
static const int PoolWaitMs = 2000;

QString mlogProductName()
{
    return QStringLiteral("Z7 Tellor.");
}

// The header and the banners name the platform and the Qt version the
// program really runs on: the terminal build says "ARM linux", a build for
// another processor says so instead of claiming to be the terminal's.
QString mlogBuildPlatform()
{
#if defined(Q_PROCESSOR_ARM)
    return QStringLiteral("ARM linux");
#else
    return QSysInfo::buildCpuArchitecture() + QStringLiteral(" linux");
#endif
}

// The first command-line argument, also before the application object exists.
static QString firstArgument()
{
    if (QCoreApplication::instance()) {
        const QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            return args.first();
    }
    QFile cmd(QStringLiteral("/proc/self/cmdline"));
    if (cmd.open(QIODevice::ReadOnly)) {
        const QByteArray all = cmd.readAll();
        return QString::fromLocal8Bit(all.constData());
    }
    return QString();
}

static QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

static QString stars()
{
    return QString(MLogSystem::LineWidth, QLatin1Char('*'));
}

static MLogSystem *processLogObject = nullptr;

static bool isProcessLog(const MLogSystem *log)
{
    return log == processLogObject;
}

MLogSystem::MLogSystem()
    : QObject(nullptr)
{
    init();
    fUseThreadPool = false;
}

MLogSystem::MLogSystem(QObject *parent)
    : QObject(parent)
{
    init();
}

void MLogSystem::init()
{
    fOldMsgHandler = nullptr;
    fHandlerKept = false;
    fLastMessage.clear();
    fLastLevel = 0;
    fRepeatCount = 0;
    fRepeatTimer.start();
    fInRepeatReport = false;
    fCountRepeats = true;
    fAppClose = false;
    fWasWritten = false;
    fRecordNo = 0;
    fUseThreadPool = true;
    fLineFormat = QStringLiteral("#etdl");
    fLogFileName.clear();
    fAction = laNone;
    fOptions = Options{loTime, loDate, loLogNr, loLogException, loLogHeader, loLogRotate};
    fMinLevel = 0;
    fMaxSize = 5000000;
    fArcProcesses.clear();
    fArcName.clear();
    fArcRemoveFile.clear();
    fUseWallClock = true;
    fPendingLines.clear();
    fPool.setMaxThreadCount(1);
}

MLogSystem::~MLogSystem()
{
    restoreMessageHandler();
    // the process's own log goes at program exit; further objects (made by
    // tests, say) leave the shared flag alone
    const bool processLog = isProcessLog(this);
    if (processLog)
        inShutdown = true;
    bool noLog;
    {
        QMutexLocker lock(&fWriteMutex);
        noLog = fOptions.contains(loNoLog);
    }
    if (!noLog) {
        const QDateTime t = QDateTime::currentDateTime();
        if (fUseThreadPool)
            fPool.waitForDone(PoolWaitMs);
        const bool header = inShutdown;
        inShutdown = true;
        intLogWrite(QStringLiteral("SystemLog: Log object destroed."), llDestroy, t);
        intLogWrite(QStringLiteral("#Line"), llDestroy, t);
        intLogWrite(QStringLiteral("#CR"), llDestroy, t);
        inShutdown = header;
    }
    for (QProcess *p : qAsConst(fArcProcesses)) {
        if (p->state() != QProcess::NotRunning)
            p->kill();
    }
}

MLogSystem &MLogSystem::instance()
{
    static MLogSystem log;
    processLogObject = &log;
    return log;
}

MLogSystem &MLogSystem::operator<<(const QString &text)
{
    instance().logWrite(text, llNone);
    return instance();
}

MLogSystem &MLogSystem::operator<<(int value)
{
    instance().logWrite(QString::number(value), llNone);
    return instance();
}

MLogSystem &MLogSystem::operator<<(const char *text)
{
    instance().logWrite(QString::fromLatin1(text ? text : ""), llNone);
    return instance();
}

MLogSystem &MLogSystem::operator<<(const QByteArray &data)
{
    // Up to the first zero byte.
    instance().logWrite(QString::fromLatin1(data.constData()), llNone);
    return instance();
}

void MLogSystem::sync()
{
    if (fUseThreadPool)
        fPool.waitForDone(PoolWaitMs);
}

void MLogSystem::setLogOptions(const Options &options)
{
    QMutexLocker lock(&fWriteMutex);
    fOptions = options;
}

MLogSystem::Options MLogSystem::logOptions() const
{
    QMutexLocker lock(const_cast<QMutex *>(&fWriteMutex));
    return fOptions;
}

void MLogSystem::setLogMaxSize(int size)
{
    if (size > 512 && size != fMaxSize)
        fMaxSize = size;
}

void MLogSystem::setAppClose()
{
    fAppClose = true;
    for (QProcess *p : qAsConst(fArcProcesses)) {
        if (p->state() == QProcess::Starting || p->state() == QProcess::Running)
            p->kill();
    }
}

void MLogSystem::setUseWallClock(bool on)
{
    if (fUseThreadPool)
        fPool.waitForDone(PoolWaitMs);
    QMutexLocker lock(&fWriteMutex);
    fUseWallClock = on;
}

QString MLogSystem::logEventToNameName(int level)
{
    const char *key = QMetaEnum::fromType<MLogSystem_EventLevel>().valueToKey(level);
    return key ? QString::fromLatin1(key) : QString();
}

void MLogSystem::clearLog()
{
    QMutexLocker lock(&fWriteMutex);
    fWasWritten = false;
    fRecordNo = 0;
}

void MLogSystem::logWrite(QString aMes)
{
    logWrite(aMes, llNone);
}

void MLogSystem::logWrite(QString aMes, MLogSystem::MLogSystem_EventLevel aLev)
{
    if (fAppClose)
        return;

    if (fUseThreadPool && fCountRepeats) {
        if (fInRepeatReport) {
            fInRepeatReport = false;
        } else {
            auto report = [this]() {
                fInRepeatReport = true;
                logWrite(QStringLiteral("Last message repeated %1 times. Time from first message: %2 ms.")
                             .arg(fRepeatCount + 1)
                             .arg(fRepeatTimer.elapsed()),
                         llInformation);
                fInRepeatReport = false;
            };
            const bool repeat = aMes.length() > 4 && aMes == fLastMessage && int(aLev) == fLastLevel;
            if (repeat) {
                ++fRepeatCount;
                if (fRepeatTimer.elapsed() <= RepeatReportMs)
                    return;
                report();
                fRepeatTimer.restart();
                return;
            }
            if (fRepeatCount >= 1 || fRepeatTimer.elapsed() > RepeatReportMs)
                report();
            fLastMessage = aMes;
            fLastLevel = aLev;
            fRepeatCount = 0;
            fRepeatTimer.restart();
        }
    }

    bool fromHandler;
    {
        QMutexLocker lock(&fLogFromHandler);
        fromHandler = fLogFromMessageHandler;
        fLogFromMessageHandler = false;
    }
    if (!fromHandler && fShowLogInConsole)
        std::fprintf(stderr, "%s\n", aMes.toLocal8Bit().constData());

    emit stringWrited(aMes, aLev);

    if (fUseThreadPool)
        fPool.start(new MLogWriterRunnable(this, aMes, aLev, LocalClock::now()));
    else
        intLogWrite(aMes, aLev, LocalClock::now());
}

QString MLogSystem::headerBlock() const
{
    if (inShutdown)
        return QString();
    const QString arg0 = firstArgument();
    const QString label = QStringLiteral("%1");
    auto line = [&label](const char *name) { return QString::fromLatin1(name).leftJustified(20) + label + QLatin1Char('\n'); };
    QString h;
    h += QLatin1Char('\n');
    h += stars() + QLatin1Char('\n');
    h += line("Time run:").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")));
    h += line("Application:").arg(QFileInfo(arg0).completeBaseName());
    h += line("Version:").arg(PROJECT_COMPILE_VERSION + QStringLiteral(" (Release)"));
    h += line("Compile date/time:").arg(PROJECT_COMPILE_DATE + QLatin1Char(' ') + PROJECT_COMPILE_TIME);
    // the Qt the program runs on, not the terminal's old Qt 4.8.7
    h += line("QT version:").arg(QString::fromLatin1(qVersion()));
    h += line("Build for:").arg(mlogBuildPlatform());
    h += line("Path/File name:").arg(QDir(programFolder()).absoluteFilePath(QFileInfo(arg0).fileName()));
    h += line("Computer:").arg(MLinuxFunction::getHostName());
    h += line("User:").arg(MLinuxFunction::getUserName());
    h += stars() + QLatin1Char('\n');
    h += QLatin1Char('\n');
    h += QStringLiteral("Events:\n");
    return h;
}

namespace {

// The clock's parts of a line, as QDateTime::toString writes them with
// "hh:mm:ss.zzz" and "dd.MM.yyyy", without its format parsed at every line.

// "[" + the clock's hh:mm:ss.zzz + "] " (only the brackets for a time that
// is not valid), written at *at, which then points past it.
void putClockTag(char **at, const QTime &t)
{
    char *p = *at;
    *p++ = '[';
    if (t.isValid()) {
        putZeroPadded(&p, t.hour(), 2);
        *p++ = ':';
        putZeroPadded(&p, t.minute(), 2);
        *p++ = ':';
        putZeroPadded(&p, t.second(), 2);
        *p++ = '.';
        putZeroPadded(&p, t.msec(), 3);
    }
    *p++ = ']';
    *p++ = ' ';
    *at = p;
}

// "[" + the date's dd.MM.yyyy + "] " for a date of years 1 to 9999, written
// at *at, which then points past it; false, nothing written, for another.
bool putDateTag(char **at, const QDate &d)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return false;
    char *p = *at;
    *p++ = '[';
    putZeroPadded(&p, d.day(), 2);
    *p++ = '.';
    putZeroPadded(&p, d.month(), 2);
    *p++ = '.';
    putZeroPadded(&p, d.year(), 4);
    *p++ = ']';
    *p++ = ' ';
    *at = p;
    return true;
}

} // namespace

QString MLogSystem::buildLine(const QString &text, int level, const QDateTime &time)
{
    QString out;
    // the number, the level, the moment and the date take under 48 characters
    out.reserve(text.size() + 48);
    for (const QChar c : qAsConst(fLineFormat)) {
        if (c.unicode() > 0xFF)
            continue;
        switch (c.toLatin1()) {
        case '#':
            if (fOptions.contains(loLogNr)) {
                if (fRecordNo >= 0 && fRecordNo <= 999999) {
                    char number[8];
                    char *p = number;
                    putZeroPadded(&p, int(fRecordNo), 6);
                    *p++ = ':';
                    *p++ = ' ';
                    out += QLatin1String(number, int(p - number));
                } else {
                    out += QStringLiteral("%1: ").arg(fRecordNo, 6, 10, QLatin1Char('0'));
                }
            }
            break;
        case 'e':
            if (level >= 0 && level <= 9) {
                const char tag[4] = {'{', char('0' + level), '}', ' '};
                out += QLatin1String(tag, 4);
            } else {
                out += QStringLiteral("{%1} ").arg(level);
            }
            break;
        case 't':
            if (fOptions.contains(loTime)) {
                if (fUseWallClock) {
                    char tag[20];
                    char *p = tag;
                    putClockTag(&p, time.time());
                    out += QLatin1String(tag, int(p - tag));
                } else {
                    out += QStringLiteral("[%1] ").arg(fRunTimer.isValid() ? fRunTimer.elapsed() : qint64(0), 6, 10,
                                                       QLatin1Char('0'));
                }
            }
            break;
        case 'd':
            if (fOptions.contains(loDate) && fUseWallClock) {
                char tag[20];
                char *p = tag;
                if (putDateTag(&p, time.date()))
                    out += QLatin1String(tag, int(p - tag));
                else
                    out += QLatin1Char('[') + time.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1String("] ");
            }
            break;
        case 'l':
            out += text;
            break;
        default:
            break;
        }
    }
    out += QLatin1Char('\n');
    return out;
}

void MLogSystem::writeChunk(QFile *file, const QString &chunk)
{
    if (file && file->isOpen()) {
        const QByteArray bytes = chunk.toUtf8();
        static_cast<void>(file->write(bytes)); // as below: a line the disk refuses is lost to the log alone
        static_cast<void>(file->flush()); // a line the disk refuses is lost to the log alone, as a failed write was
    } else {
        fPendingLines.append(chunk);
    }
    emit stringWrited(chunk);
}

// The log folder lies in the exchange folder, which the start-up hands to the
// exchange account: a log file of that account, of one name, is the log's.
bool MLogSystem::openLogFile(QFile *file, const QString &name, QIODevice::OpenMode mode)
{
    if (openOwnOrHandedOutFile(file, name, mode))
        return true;
    if (!QFileInfo(name).isSymLink())
        return false;
    // removing the link removes only the link
    std::fprintf(stderr, "MLogSystem: symbolic link in place of the log file removed: %s\n", name.toLocal8Bit().constData());
    return QFile::remove(name) && openOwnOrHandedOutFile(file, name, mode);
}

void MLogSystem::intLogWrite(QString mes, MLogSystem::MLogSystem_EventLevel lev, QDateTime time)
{
    QMutexLocker lock(&fWriteMutex);
    if (fOptions.contains(loNoLog) || int(lev) < fMinLevel)
        return;

    // The file stays open from line to line; each line is flushed to it.
    QFile *file = nullptr;
    if (!fLogFileName.isEmpty()) {
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
        if (!fWasWritten && fOptions.contains(loLogAlwaysClear))
            mode |= QIODevice::Truncate;
        else
            mode |= QIODevice::Append;
        if (fLogFile.fileName() != fLogFileName)
            fLogFile.setFileName(fLogFileName);
        file = fLogFile.open(mode);
        if (!file)
            return;
    }

    if (!fWasWritten && fOptions.contains(loLogHeader))
        writeChunk(file, headerBlock());

    // Only a line that starts with '#' can be one of the marks.
    const QString lower = mes.startsWith(QLatin1Char('#')) ? mes.toLower() : QString();
    QString chunk;
    if (lower == QLatin1String("#header")) {
        chunk = headerBlock();
    } else if (lower == QLatin1String("#line")) {
        chunk = stars() + QLatin1Char('\n');
    } else if (lower == QLatin1String("#cr")) {
        chunk = QStringLiteral("\n");
    } else {
        ++fRecordNo;
        chunk = buildLine(mes, int(lev), time);
    }
    writeChunk(file, chunk);
    fWasWritten = true;
}

void MLogSystem::setLogFileName(const QString &name)
{
    QMutexLocker lock(&fWriteMutex);
    if (name.isEmpty() || name == fLogFileName)
        return;
    const QFileInfo fi(name);
    QString folder = fi.absolutePath();
    if (folder.isEmpty())
        folder = QFileInfo(firstArgument()).absolutePath();
    const QString fileName = QDir(folder).absoluteFilePath(QStringLiteral("%1.%2").arg(fi.completeBaseName(), QStringLiteral("log")));
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return;
    if (fOptions.contains(loLogAlwaysClear) && QFile::exists(fileName))
        QFile::remove(fileName);
    fLogFileName = QFileInfo(fileName).absoluteFilePath();

    if (!fPendingLines.isEmpty()) {
        QFile file;
        if (!openLogFile(&file, fLogFileName, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return;
        QTextStream ts(&file);
        ts.setCodec("UTF-8");
        ts << fPendingLines.join(QString());
        ts.flush();
        file.close();
        fPendingLines.clear();
    }
}

void MLogSystem::installMessageHandler()
{
    QtMessageHandler old = qInstallMessageHandler(&MLogSystem::messageHandler);
    if (old != &MLogSystem::messageHandler) {
        fOldMsgHandler = old;
        fHandlerKept = true;
    }
}

void MLogSystem::restoreMessageHandler()
{
    if (fHandlerKept) {
        qInstallMessageHandler(fOldMsgHandler);
        fHandlerKept = false;
        fOldMsgHandler = nullptr;
    }
}

void MLogSystem::messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const char *prefix = nullptr;
    MLogSystem_EventLevel level = llInformation;
    switch (type) {
    case QtDebugMsg:
        prefix = "Debug: ";
        level = llInformation;
        break;
    case QtWarningMsg:
        prefix = "Warning: ";
        level = llWarning;
        break;
    case QtCriticalMsg:
        prefix = "Critical: ";
        level = llError;
        break;
    case QtFatalMsg:
        prefix = "Fatal: ";
        level = llError;
        break;
    default:
        return;
    }
    {
        QMutexLocker lock(&fLogFromHandler);
        fLogFromMessageHandler = true;
    }
    instance().logWrite(QString::fromLatin1(prefix) + message, level);
    {
        // logWrite clears the flag; it may have returned before (log closed)
        QMutexLocker lock(&fLogFromHandler);
        fLogFromMessageHandler = false;
    }
    std::fprintf(stderr, "%s%s\n", prefix, message.toLocal8Bit().constData());
    std::fflush(stderr);
}
