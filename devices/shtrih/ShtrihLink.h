#ifndef Z7_DEVICES_SHTRIH_SHTRIHLINK_H
#define Z7_DEVICES_SHTRIH_SHTRIHLINK_H

// The link and command layer of the Shtrih drivers, shared by the fiscal
// register driver and the receipt-printer driver: the command and answer
// buffers with their typed builders and readers, the frame (STX, LEN, data,
// LRC), the ENQ/ACK/NAK handshake with its tries, the special answer codes,
// the link tests and searches over a serial line, and the same exchange
// over TCP. The two drivers differ only in what `Flavor` sets.
//
// Nothing is executed twice: an answer the register still holds after a
// lost or damaged answer frame is taken when it belongs to the command, so
// a sale line is not sent again. The register password and the service
// access code never reach the log: every dump masks them.

#include "common/Z7Time.h"
#include "devices/Rs232.h"
#include "devices/shtrih/ShtrihCmdList.h"
#include "devices/shtrih/ShtrihErrList.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class Tcp;
struct TypeDopOborudFrParam;

// The result of one exchange: a result code and the answer data.
struct FrTypeAnsCmd
{
    int rc = 0;
    QByteArray ans;
};

class ShtrihLink
{
public:
    // Fr: the fiscal register driver. Cp: the receipt printer (waits for the
    // reply to ENQ for the search time-out, a lone FFh over TCP reads as 0,
    // an extra receive after each answer frame over TCP, offset 10000 on
    // setLink and setBaudRate).
    enum Flavor { Fr, Cp };
    enum : char { STX = 0x02, ENQ = 0x05, ACK = 0x06, NAK = 0x15 };

    explicit ShtrihLink(Flavor flavor = Fr);
    ~ShtrihLink();
    ShtrihLink(const ShtrihLink &) = delete;
    ShtrihLink &operator=(const ShtrihLink &) = delete;

    // Builders: a command code with the password, then its parameters.
    void cmdprlToBuf(char cmd);
    void cmd2prlToBuf(char sub);
    void cmdIntToBuf(int value, int n);
    void cmdInt64ToBuf(long long value, int n);
    void cmdByteArrayToBuf(const QByteArray &bytes, int n);
    void cmdStringToBuf(const QString &text, int n);
    // Readers of the answer buffer; n = 0 reads to the end.
    int cmdIntFromAns(int pos, int n) const;
    long long cmdInt64FromAns(int pos, int n) const;
    QByteArray cmdByteArrayFromAns(int pos, int n) const;
    QString cmdStringFromAns(int pos, int n) const;

    // Sends the command buffer, the answer into the answer buffer; 0 or a code.
    [[nodiscard]] int execCmd(int timeoutMs, bool showError, bool log);
    FrTypeAnsCmd commandCOM(const QByteArray &cmd);
    FrTypeAnsCmd sndCmdOne(const QByteArray &cmd, int tryNo);
    [[nodiscard]] int sndMsg(const QByteArray &cmd);
    FrTypeAnsCmd rcvMsg();
    void rcvAll();

    FrTypeAnsCmd commandTcp(const QByteArray &cmd);
    FrTypeAnsCmd sndCmdOneTcp(const QByteArray &cmd, int tryNo);
    [[nodiscard]] int sndMsgTcp(const QByteArray &cmd);
    FrTypeAnsCmd rcvMsgTcp(const QByteArray &got);
    [[nodiscard]] int sndByteTcp(int b);
    [[nodiscard]] int rcvByteTcp();
    // Drops what the peer still sends until it has been silent for 100 ms
    // (at most 5 seconds).
    void rcvByteAllTcp();

    [[nodiscard]] int openPort(int speed);
    [[nodiscard]] int openPort1(int speed);
    [[nodiscard]] int testLink1(int speed, int timeoutMs);
    [[nodiscard]] int testLink(int speed, int timeoutMs);
    [[nodiscard]] int setLink(int speed, int timeoutMs);
    [[nodiscard]] int findBaud(int timeoutMs);
    [[nodiscard]] int findPort(int timeoutMs);
    [[nodiscard]] int setTcpLink(const QString &host, int port, int timeoutMs);
    // The link settings of a register's parameter record (time-outs of 0
    // take 3 and 10 seconds).
    void takeLinkParam(const TypeDopOborudFrParam &param);
    // The connection at initialisation from the settings below; 0 or a code.
    [[nodiscard]] int connect();

    [[nodiscard]] int getBaudRate();
    [[nodiscard]] int setBaudRate(int speed);
    void wait(int ms);

    // The register password and, when asked, the service access code from
    // the driver's table "Пароли" (tableName, its full name) in the file
    // fileName, which is created with the table's defaults and made readable
    // by its owner alone; false, values unchanged, without table or file.
    [[nodiscard]] bool loadPasswords(const QString &tableName, const QString &fileName, quint32 *service);

    // Debug flags from the setting "уровень сообщений". The printer flavour
    // has three: general, exchange (with the TCP and retry lines) and print;
    // a level below 1 clears them.
    void setDbgParm(int bits);
    void error(int rc);
    [[nodiscard]] int errToLog(int rc);
    // A step that failed without ending the operation (a read whose
    // default stays in use): its name and the register's text to the log.
    void logFailedStep(const QString &step, int rc);
    QString logText(int rc);
    QString getErrText(int rc) { return errs.text(rc); }
    void setErrList(const QString &workDir, bool fn);
    void setPrintCmd(const QString &workDir) { cmds.load(workDir); }
    QString getCmdListElem(int i) const { return cmds.elem(i); }
    void dbgPrintCmd(const QByteArray &cmd) const;
    void dbgPrintAns(const FrTypeAnsCmd &ans, const QString &title) const;

    // The command in hexadecimal with the password and the access code masked.
    static QString maskedHex(const QByteArray &cmd);
    // Waits of every link are multiplied by this (tests shorten them).
    static void setWaitScale(double scale);

    static const QVector<int> speeds;
    // The longest command one frame carries (its length is one byte); a
    // longer one is not sent and answers 263.
    static constexpr int maxCmdLen = 255;

    Flavor flavor;
    QString clsName;     // "FrShtrih" or "FrShtrihCP"
    QString logPrefix;   // "ФР/", "Доп. ФР/", "Доп.принтер/"
    QString dispName;    // the register's display name in error lines
    int iface = 1;       // 0 ETHERNET, 1 COM
    QString port;
    QString ownPort;     // the port the settings give this device
    int baud = 0;
    QString searchMode;  // "Не искать", "По текущему порту", "По всем портам"
    int searchTmt = 3000;
    int cmdTmt = 10000;
    int ansTmt = 10000;
    QString host;
    int tcpPort = 0;
    QString tcpName = QStringLiteral("shtrih");
    quint32 password = 30;
    bool portOpen = false;

    // Debug flags.
    bool dbgOper = false, dbgTrans = false, dbgCmd = false, dbgItem = false, dbgTcp = false,
         dbgRetry = false, dbgKtn = false;

    QByteArray cmdBuf;
    QByteArray ansBuf;
    Rs232 rs;
    Tcp *tcp = nullptr;
    QByteArray tcpRest;
    ShtrihErrList errs;
    ShtrihCmdList cmds;

private:
    QString ln(const char *op) const;
    // The transport line of one step; the text is made only when the line
    // is written (the exchange runs many of these a command).
    template <class Text>
    void trace(const char *op, Text &&text) const
    {
        if (dbgTrans)
            traceLine(op, text());
    }
    void traceLine(const char *op, const QString &text) const;
    int ackWaitMs() const;
    int offset(int rc) const { return flavor == Cp && rc != 0 ? rc + 10000 : rc; }
    QByteArray frame(const QByteArray &cmd) const;
    // The register's code in an answer to cmd, or 250 for another command's.
    int answerCode(const QByteArray &cmd, const QByteArray &ans, bool *other) const;
    // A pending answer is taken when whole, on a try above 0 and for this command.
    FrTypeAnsCmd takePending(const QByteArray &cmd, const FrTypeAnsCmd &pending, int tryNo) const;
    // The uncounted repeats of one command.
    struct Repeats
    {
        int others = 0;
        bool printing = false;
        Z7Time busy;
    };
    // Takes the register's code from a received answer into a->rc; true
    // when the command is to be repeated without counting a try (an answer
    // to another command, the register still printing), within their bounds.
    [[nodiscard]] bool repeatUncounted(const QByteArray &cmd, FrTypeAnsCmd *a, Repeats *rep, bool overTcp);
    QByteArray tcpRcv(int timeoutMs);
    void logNotFound(int speed) const;
};

#endif
