#ifndef Z7_COMMON_SYSLOG_H
#define Z7_COMMON_SYSLOG_H

// The log helpers every floor writes its trace and error lines through, and
// the start-up values the model reads. The start-up object SysLoad (app/)
// derives from this class, so SysLoad::logText and sysload->startTime keep
// working in the program's own code while the model calls SysLog directly.

#include <QCoreApplication>
#include <QDateTime>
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

    static void logNoTab(QString name);
    static int logNoKfg(QString name);
    static void logTabNoFile(QString name);

    // Names, rotates and opens the log file in logFolder (the program's base
    // name with ".log"); returns false always.
    static bool setLog(const QString &logFolder);
    static void rotateLogsAndArchives(const QString &fileName);
    static QString logFileName() { return fLogFileName; }

    // Start-up state of the log helpers.
    static QString lastLogText;
    static QString errPrefix;
    static bool flLogOk;
    static bool flToLog;
    static bool flLoadMsg;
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

    // The keyboard kind of "Доп. оборудование/Клавиатура" ("тип": 0 standard
    // and 1 alternative on-screen keyboards, 2 PC, 3 POS); -1 until read.
    int kbdType = -1;
    // True when the terminal is driven by an on-screen (touch) keyboard.
    bool isSensorKlav() const { return kbdType == 0 || kbdType == 1; }

private:
    static QString stampNow();
    static void toLogWriter(const QString &text, int level);
    static QString fLogFileName;
    static SysLog *current;
    SysLog *previous = nullptr;
};

#endif
