#ifndef Z7_COMMON_SYSLOG_H
#define Z7_COMMON_SYSLOG_H

// The log helpers every floor writes its trace and error lines through, and
// the start-up values the model reads. The start-up object SysLoad (app/)
// derives from this class, so SysLoad::logText and sysload->startTime keep
// working in the program's own code while the model calls SysLog directly.

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SysLog
{
    Q_DECLARE_TR_FUNCTIONS(SysLoad)
public:
    SysLog();
    virtual ~SysLog();
    SysLog(const SysLog &) = delete;
    SysLog &operator=(const SysLog &) = delete;

    // Information line: standard error with a time stamp, and the log file
    // once it is named.
    static void logText(QString text);
    // Error line: the same with the error prefix and the error level.
    static void logErrT(QString text);

    // The line as given, without trimming.
    static void logTextNotTrim(QString text);
    // An error line that also marks the load window as having shown an error.
    static void ldwErrT(QString text);
    // An error line with a prefix.
    static void logErrTP(QString prefix, QString text);
    // Logs the line (as an error or not) and appends it to the messages of
    // an operation, one per line ("\r\n" between them).
    static void logToMsgs(QString *msgs, const QString &line, bool error);

    static void logNoTab(QString name);
    static void logNoKfg(QString name);
    static void logTabNoFile(QString name);

    // Names, rotates and opens the log file in logFolder (the program's base
    // name with ".log"); true when it is set up, false when the folder could
    // not be made or the old log could not be moved to its day file (the log
    // is named all the same and written on).
    [[nodiscard]] static bool setLog(const QString &logFolder);
    [[nodiscard]] static bool rotateLogsAndArchives(const QString &fileName);
    static QString logFileName() { return fLogFileName; }

    // The log file in the work folder's "log" folder; the clearing of
    // old files there; a file copied into the log.
    [[nodiscard]] static bool setLog();
    static QString logFolder();
    static void clearLogDays(int days);
    static void clearLogFiles(int count);
    static void clearAllLog();
    static void copyToLog(const QString &fileName);
    // The program's base name ("z7tellor").
    static QString programBaseName();

    // The start-up results text: heading lines and notes indented by three
    // blanks, lines separated by CR LF. The flags have no effect.
    static void lastErrMsg(int flag, QString text);
    static void lastErrSubMsg(int flag, QString text);
    static void lastErrAddMsg(QString key, int flag, QString text);
    static void lastErrAddSubMsg(QString key, int flag, QString text);

    // Empties and opens "err/loaderr.txt" of the program folder (the folder
    // is made when missing); closes it. Error lines go there while it is open.
    [[nodiscard]] static bool openLoadErrFile();
    static void closeLoadErrFile();

    // The start-up results text.
    static QString lastErr;
    // The load window is shown: log lines advance its progress.
    static bool flLoadWin;
    // A stop request ends the program at once.
    static bool flEarlyExit;
    // The load window has shown an error line.
    static bool flLoadWinErr;
    static QFile loadErrFile;
    // Called after every log line (the load window's progress step); set by
    // the window floor.
    static void (*logLineHook)();
    // One progress dot of the load window during a long device start; the
    // start-up installs the hook (none: no dot).
    static void logPointStep();
    static void (*logPointHook)();

    // Start-up state of the log helpers.
    static QString lastLogText;
    static QString errPrefix;
    static bool flLogOk;
    static bool flToLog;
    static bool flLoadMsg;
    // The test mode of the program (off by default): debug keys and the
    // emulated-scanner marks act only while it is on.
    static bool flTestMode;
    static QStringList loadMsgList;

    // The start-up object that lives now (the last one made and not yet
    // destroyed); null before start-up.
    static SysLog *startUp() { return current; }

    // When the start-up began: the parameter store saves the copies of the
    // tables modified after it.
    QDateTime startTime;
    // Table-file prefixes of the active additional accounting system
    // ("dusvrx", "duszlm", "dusglm") and discount system ("skdzlm",
    // "skdvrx"); empty when none is active.
    QString dusId;
    QString skdId;

    // The USB disks present, as device names ("sda1").
    QStringList usbDisks;

    // The additional printers configured: number and name of each.
    QList<QPair<int, QString>> dopPrns;

    // A line of the start-up messages; err 1 marks the start-up as having errors.
    static void addMsg(int err, QString text);
    static QStringList startMsgs;
    static bool startErr;

    // The keyboard kind of "Доп. оборудование/Клавиатура" ("тип": 0 standard
    // and 1 alternative on-screen keyboards, 2 PC, 3 POS); -1 until read.
    int kbdType = -1;
    // True when the terminal is driven by an on-screen (touch) keyboard.
    bool isSensorKlav() const { return kbdType == 0 || kbdType == 1; }

private:
    static QString stampNow();
    // The line on standard error, stamped, in one write.
    static void toConsole(const QString &text);
    static void toLogWriter(const QString &text, int level);
    static QString fLogFileName;
    static SysLog *current;
    SysLog *previous = nullptr;
};

#endif
