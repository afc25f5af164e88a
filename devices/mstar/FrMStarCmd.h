#ifndef Z7_DEVICES_MSTAR_FRMSTARCMD_H
#define Z7_DEVICES_MSTAR_FRMSTARCMD_H

// The packet layer and serial link of an M-STAR register: requests are
// built field by field (STX, link password, packet id, command as two hex
// characters, fields closed by FS, ETX, XOR as two hex characters), sent,
// and the answer is taken only when it is whole: an answer is accepted when
// its ETX came and its checksum matches; a damaged or cut answer counts as
// an answer cut off (103) and is never sent again. Only an answer for
// another id or command is exchanged again, three times in all.
//
// On top of the exchange sit the search for the register over the speeds
// and the serial ports, the device queries, and the driver's error table
// with the composition of its messages.
//
// Every wait (the command time-out, the ENQ tries of the speed search) runs
// through the wait scale of the register links (FrMerk119FnCmd::scaled).

#include "devices/Rs232.h"
#include "fiscal/FrTypeFdRekv.h"
#include "fiscal/FrTypeStat.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

class FrMStarCmd
{
public:
    // The driver's own result codes.
    enum : int {
        ErrLastText = 100,
        ErrNoLink = 101,
        ErrOpen = 102,
        ErrTimeout = 103,
        ErrNoStx = 105,
        ErrIface = 106,
        ErrIdCmd = 107,
        ErrShift24 = 108,
        ErrNoFn = 109,
        ErrFnClosed = 110,
        ErrNoCash = 111,
        ErrNoPpr = 112,
        ErrSnoMany = 114,
        ErrSnoNotReg = 115,
        ErrNoBeznal = 117,
        ErrNoPredopl = 118,
        ErrNumber = 120,
        ErrPrnNotReady = 122,
        ErrPrnPaper = 123,
        ErrPrnCover = 124,
        ErrPrnCutter = 125,
        ErrPrnLink = 126,
        ErrPrnUnknown = 127,
        ErrEgais = 130,
        ErrShiftClosed = 131,
        ErrOism = 133,
        ErrNotSupported = 134,
        ErrNoOkr = 135,
        ErrAnswer = 136   // the answer's error field is no two hexadecimal characters
    };
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    static constexpr char ENQ = 0x05;
    static constexpr char ACK = 0x06;
    static constexpr char FS = 0x1C;
    static constexpr char ESC = 0x1B;
    // The default of the register's link password setting.
    static const char *const DefaultLinkPassword;

    FrMStarCmd();

    // ---- frame and encoding ----
    [[nodiscard]] int getNextId();
    void cmdprlToBuf(char cmd);
    void cmdIntToBuf(int v);
    void cmdInt64ToBuf(long long v);
    void cmdSumToBuf(int kop);
    void cmdKolToBuf(int kol);
    void cmdProcToBuf(int proc);
    void cmdDateToBuf(const QDate &d);
    void cmdTimeToBuf(const QTime &t);
    // Texts go in IBM866; a byte of the frame (STX, ETX, ESC, FS) inside a
    // text goes as a blank.
    void cmdStringToBuf(const QString &s);
    void cmdStringToBufFS1(const QString &s);
    void cmdStringAttrToBuf(int tag, const QString &s);
    void cmdByteArrayToBuf(const QByteArray &b);
    void cmdEmptyToBuf();
    void formbuf();
    // One exchange of the closed request: the result code and the answer.
    QPair<int, QByteArray> command();
    [[nodiscard]] int execCmd(bool report);
    QByteArray cmdNextFromAns(bool *found);
    QPair<int, int> cmdIntFromAns();
    // A fiscal sign: up to 4 294 967 295, an empty field 0.
    QPair<int, quint32> cmdSignFromAns();
    QString cmdStringFromAns();
    // An amount in kopecks, in 64 bits: a shift's takings and the drawer
    // pass an int's 21 474 836.47.
    QPair<int, qint64> cmdSumFromAns();
    QDate cmdDateFromAns();
    QTime cmdTimeFromAns();
    void error(int rc);
    void dbgSnd(const QByteArray &frame);
    void dbgRcv(const QByteArray &frame);
    // The request in hexadecimal with the password bytes shown as 2Ah (and
    // a link password it carries as a value, after the table and row).
    QString maskedHex(const QByteArray &frame) const;
    // An answer in hexadecimal; its fields as 2Ah when they hold the link
    // password.
    QString ansHex(const QByteArray &frame) const;
    // The register table that holds the link password.
    static constexpr int PasswordTable = 20;

    // The register's own tables: 11h reads the value of a table row, 12h
    // writes it.
    [[nodiscard]] int getTable(int table, int row);
    [[nodiscard]] int getTableInt(int table, int row, int *value);
    [[nodiscard]] int getTableString(int table, int row, QString *text);
    [[nodiscard]] int putTableInt(int table, int row, int value);
    [[nodiscard]] int putTableString(int table, int row, const QString &text);

    // Trace switches from the message level: 1 messages, 2 details, 3 both,
    // 4 the protocol dump alone, any other level nothing; bit 8 the
    // tax-lookup trace.
    void setDbgParm(int level);

    // The link password (four ASCII characters), from the settings.
    void setLinkPassword(const QString &pwd);
    QByteArray linkPassword() const { return password; }

    // ---- link ----
    [[nodiscard]] int openPort(int speed);
    [[nodiscard]] int testLink(int speed, int timeoutMs);
    [[nodiscard]] int setLink(int speed, int timeoutMs);
    [[nodiscard]] int findBaud(int timeoutMs);
    [[nodiscard]] int findPort(int timeoutMs);
    // Establishes the link from the device parameters (COM only).
    [[nodiscard]] int openLink(const QString &port, const QString &speedText, const QString &search, int searchTmtMs);
    [[nodiscard]] int term();

    // ---- queries ----
    [[nodiscard]] int getKKTreg(int n);
    [[nodiscard]] int getKKTinf(int n);
    [[nodiscard]] int getPrnStat();
    int prnStatToErr() const;
    [[nodiscard]] int getFlagStat();
    [[nodiscard]] int getDatTim();
    [[nodiscard]] int setDatTim(const QDateTime &dt);
    [[nodiscard]] int setDopParam();
    [[nodiscard]] int getStatFn(FrTypeFdRekv *rekv);
    [[nodiscard]] int getStatInfObm();
    [[nodiscard]] int getLastFdParm(FrTypeFdRekv *rekv);
    [[nodiscard]] int getZavNom();
    [[nodiscard]] int getVerPO();
    [[nodiscard]] int getVerFfd();

    // ---- status report ----
    // The report of a register with FN and of one without.
    QStringList toSostStat() const;
    QStringList toSostStatMFn() const;

    // ---- error texts ----
    void setErrList();
    QString getErrText(int rc);
    // Logs the register's text of the code.
    void errToLog(int rc);

    // Parameters and state.
    int iface = 1;            // 1 COM
    int cmdTmt = 10000;       // command time-out, ms
    QString devName;          // display name
    QString title;            // "ФР/" or "Доп. ФР/"
    bool dbgMsg = false;
    bool dbgDet = false;
    bool dbgDump = false;
    bool dbgNalog = false;
    bool fnFlag = true;       // the driver's FN-present flag

    QByteArray req;
    QByteArray ans;
    int idCounter = 32;
    int reqId = 0;
    int reqCmd = 0;
    int ansId = 0;
    int ansCmd = 0;
    int ansErr = 0;
    int pos = 6;
    QString errText1;
    QString errText2;
    QString err3Text;
    // The current exchange reads or writes the link password: traces and
    // dumps never show its value.
    bool secretFields = false;

    Rs232 rs;
    QString portName;
    QString search;
    QVector<int> speeds{4800, 9600, 19200, 38400, 57600, 115200};
    int curSpeed = 0;
    bool portOpen = false;

    FrTypeStat st;
    int prnBits = 0;
    int prnErr = 0;
    int fnPhase = 0, fnCurDoc = 0, fnDocData = 0, fnShift = 0, fnWarn = 0;
    QDateTime lastDocDt;
    QString fnNumber;
    int lastFdNumber = 0;
    QString fnVer;
    int fnSwType = 0;
    QString fnSwText;
    int regParam = 0;
    int obmStatus = 0, obmCount = 0, obmFirst = 0, obmRead = 0;
    QDateTime obmFirstDt;
    quint64 lastFiscalSign = 0;
    QString zavNom;
    QString verFw, dateFw, verKkt, verSw;
    QDate dateFwDate;
    QString firmwareText;
    QString descrLine;
    int ffdCode = 2;
    // Registration data (date-time, INN, number, tax systems, work modes).
    QDateTime regDt;
    QString inn;
    QString regNom;
    int taxBits = 0;
    int modeBits = 0;

    QStringList errList;
    bool errNoFile = false;
    QString lastMsg;
    int lastTabErrCode = 0;

private:
    void dbg(bool on, const QString &label, const QString &text) const;
    QByteArray password;
};

#endif
