#ifndef MLOGSYSTEM_H
#define MLOGSYSTEM_H

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QtGlobal>

#include "common/KeptFile.h"

class QFile;
class QSettings;

// The one log of the process: a UTF-8 text file that starts with a header
// block and then holds one numbered line per event. Any thread may log;
// a whole record is written under one mutex.
class MLogSystem : public QObject
{
    Q_OBJECT
public:
    enum MLogSystem_Option {
        loTime = 0,
        loDate = 1,
        loLogNr = 2,
        loLogException = 3,
        loLogHeader = 4,
        loLogAlwaysClear = 5,
        loViewer = 6,
        loNoLog = 7,
        loLogRotate = 8,
        loNoHexLog = 9
    };
    Q_ENUM(MLogSystem_Option)

    enum MLogSystem_EventLevel {
        llNone = 0,
        llInformation = 1,
        llCreate = 2,
        llDestroy = 3,
        llWarning = 4,
        llError = 5,
        llUnknown = 6,
        llMaxLevel = 7
    };
    Q_ENUM(MLogSystem_EventLevel)

    enum MLogSystem_Action { laNone = 0, laClearLog = 1, laBackupLog = 2 };
    Q_ENUM(MLogSystem_Action)

    typedef QSet<MLogSystem_Option> Options;

    // Size above which rotation moves the day file into a numbered part.
    static const qint64 RotatePartSize = 20000000;
    // Archives above this size are cut into pieces.
    static const qint64 ArchiveSplitSize = 50000000;
    static const int LineWidth = 90;

    MLogSystem();                          // synchronous writing
    explicit MLogSystem(QObject *parent);  // writing through the one-thread pool
    ~MLogSystem() override;

    static MLogSystem &instance();

    // Stream-style helpers: each argument becomes one record at llNone.
    MLogSystem &operator<<(const QString &text);
    MLogSystem &operator<<(int value);
    MLogSystem &operator<<(const char *text);
    MLogSystem &operator<<(const QByteArray &data);

    void sync();

    void setLogFileName(const QString &name);
    QString logFileName() const { return fLogFileName; }
    void setLogOptions(const Options &options);
    Options logOptions() const;
    void setLogMaxSize(int size);
    int logMaxSize() const { return fMaxSize; }
    void setMinLevel(int level) { fMinLevel = level; }
    int minLevel() const { return fMinLevel; }
    qint64 recordNo() const { return fRecordNo; }
    void setAppClose();
    bool isAppClose() const { return fAppClose; }

    // Switch of the time column: wall clock (time and date) or run-time
    // counter (milliseconds since the counter was restarted).
    void setUseWallClock(bool on);

    static QString logEventToNameName(int level);

    void installMessageHandler();
    void restoreMessageHandler();
    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    // Rotation, settings and archiving.
    // False when the log could not be moved to its day file (it is kept).
    [[nodiscard]] bool rotateLog(const QString &logFile, bool compress, int keepDays);
    void setLogSystemParams(QSettings &settings, bool rotate);
    QString archiveLogs(const QString &name, const QDir &folder);
    QString archiveAllLogs();
    QString archiveSystemLogs();

    // Opens a file of the log folder for the writer: never through a
    // symbolic link and never a file another account owns. A link planted
    // at the name is removed (its target stays untouched) and a file of the
    // writer's own is made in its place.
    [[nodiscard]] static bool openLogFile(QFile *file, const QString &name, QIODevice::OpenMode mode);

    // Text of the header block (empty during shutdown).
    QString headerBlock() const;

    static bool inShutdown;
    static QMutex fLogFromHandler;
    static bool fLogFromMessageHandler;
    static bool fShowLogInConsole;

signals:
    void stringWrited(QString mes);
    void stringWrited(QString mes, MLogSystem::MLogSystem_EventLevel lev);

public slots:
    void intLogWrite(QString mes, MLogSystem::MLogSystem_EventLevel lev, QDateTime time);
    void logWrite(QString aMes, MLogSystem::MLogSystem_EventLevel aLev);
    void logWrite(QString aMes);
    void clearLog();
    void onArcFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    friend void logAppStartWork();
    friend void logAppEndWork(int code);

    void init();
    QString buildLine(const QString &text, int level, const QDateTime &time);
    void writeChunk(QFile *file, const QString &chunk);
    void logClassMessage(const QString &text, MLogSystem_EventLevel level);
    void restartRunTimer() { fRunTimer.restart(); }

    QtMessageHandler fOldMsgHandler;
    bool fHandlerKept;
    QString fLastMessage;
    int fLastLevel;
    qint64 fRepeatCount;
    QElapsedTimer fRepeatTimer;
    bool fInRepeatReport;
    bool fCountRepeats;
    QMutex fWriteMutex;
    bool fAppClose;
    bool fWasWritten;
    qint64 fRecordNo;
    bool fUseThreadPool;
    QString fLineFormat;
    QString fLogFileName;
    // The log file, kept open between the lines (under fWriteMutex).
    KeptFile fLogFile{&MLogSystem::openLogFile};
    MLogSystem_Action fAction;
    Options fOptions;
    int fMinLevel;
    int fMaxSize;
    QList<QProcess *> fArcProcesses;
    QString fArcName;
    QString fArcRemoveFile;
    bool fUseWallClock;
    QStringList fPendingLines;
    QThreadPool fPool;
    QElapsedTimer fRunTimer;
};

// Start and end banners of a run and the version banner on the console.
void logAppStartWork();
void logAppEndWork(int code);
void printApplicationVersionToConsole();

// Product name and platform text used by the header and the banners.
QString mlogProductName();
QString mlogBuildPlatform();

#endif
