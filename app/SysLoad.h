#ifndef SYSLOAD_H
#define SYSLOAD_H

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTextCodec;
class XmlTabDsr;
class QWidget;

// The start-up object. It holds the log helpers that every part of the
// program writes its trace and error lines through.
class SysLoad : public QObject
{
    Q_OBJECT
public:
    explicit SysLoad(QObject *parent = nullptr);

    // Information line: standard error with a time stamp, and the log file
    // once it is named.
    static void logText(QString text);
    // Error line: the same with the error prefix and the error level.
    static void logErrT(QString text);
    // Error line made of the text, a blank and the parameter.
    static void logErrTP(QString text, QString parm);
    // A line of the start-up messages; err 1 marks the start-up as having errors.
    static void addMsg(int err, QString text);
    static QStringList startMsgs;
    static bool startErr;

    // Error in a table description: the text, then the table and its file.
    static void logErrInTab(XmlTabDsr *tab, QString text);
    // A table description without the row attribute attrName.
    static void logTabNoRow(XmlTabDsr *tab, QString attrName);
    // A bad parameter of a row of a value table.
    static void logTabRowErrParm(XmlTabDsr *tab, QString row, QString parm);
    // " таблица {name} файл {file}" of a description; empty without one.
    static QString tabFile(XmlTabDsr *tab);

    static void logNoTab(QString name);
    static int logNoKfg(QString name);
    static void logTabNoFile(QString name);

    // Sets the program's constant globals (search and compare modes, the
    // digit string, the key and alignment tables).
    static void setRaznConst();

    // Names, rotates and opens the log file in logFolder (the program's base
    // name with ".log"); returns false always.
    static bool setLog(const QString &logFolder);
    static void rotateLogsAndArchives(const QString &fileName);
    static QString logFileName() { return fLogFileName; }

    // Codecs by name from Qt; UTF-8 becomes the locale codec.
    static void initCodecs();

    // Start-up state of the log helpers.
    static QString lastLogText;
    static QString errPrefix;
    static bool flLogOk;
    static bool flToLog;
    static bool flLoadMsg;
    static QStringList loadMsgList;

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

    // The keyboard kind of "Доп. оборудование/Клавиатура" ("тип": 0 standard
    // and 1 alternative on-screen keyboards, 2 PC, 3 POS); -1 until read.
    int kbdType = -1;
    // True when the terminal is driven by an on-screen (touch) keyboard.
    bool isSensorKlav() const { return kbdType == 0 || kbdType == 1; }

public slots:
    // A message from a second start of the program.
    void messageReceived(const QString &message);

private:
    static QString stampNow();
    static void toLogWriter(const QString &text, int level);
    static QString fLogFileName;
};

extern SysLoad *sysload;
extern QString srabPath;
// The exchange folder.
extern QString sobmPath;

extern QString PROJECT_COMPILE_VERSION;
extern QString PROJECT_COMPILE_DATE;
extern QString PROJECT_COMPILE_TIME;

extern QTextCodec *codecUTF8;
extern QTextCodec *codecW1251;
extern QTextCodec *codecI866;
extern QTextCodec *codecKOI8R;

extern int rez_firstrec;
extern int rez_lastrec;
extern int rez_allrecs;
extern int rez_allneq;
extern int cmp_beg;
extern int cmp_mid;
extern int case_insens;
extern int case_sens;

extern QString *psDig;
extern bool isNetZapr;
extern int dk_width;
extern int dk_height;
extern int dk2_width;
extern int dk2_height;
extern QString dk_type;
extern QWidget *pwidScMc;
extern QString lastTabErr;
extern QString dbgVariant;
extern bool flDbgVariant;
extern bool flAndrDbg;

extern QStringList *listAlgRef;
extern QList<int> *listAlgFlag;
extern QStringList *pkeyname;
extern QList<int> *pkeyval;
extern QList<int> *pUprKey;
extern QList<int> *pMdfKey;

// The program's physical-key table (relation "pkkbd").
struct KbKeyDescr;
extern QList<KbKeyDescr> *kbkeylist;

#endif
