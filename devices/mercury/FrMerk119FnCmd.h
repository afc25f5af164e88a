#ifndef Z7_DEVICES_MERCURY_FRMERK119FNCMD_H
#define Z7_DEVICES_MERCURY_FRMERK119FNCMD_H

// The link to a Mercury-119F register and its command set: the frame (STX,
// LEN, CMD, DATA, CRC-16/CCITT), one request/answer exchange over the
// serial line, the search for the register over the speeds and the serial
// ports, the layer's result codes and their texts, and the command wrappers
// the driver calls (parameters, documents, messages, drawer, paper, firmware,
// service commands).
//
// No frame that changes the register's state is sent twice: a document part,
// a parameter write, a message or the storage reset whose frame went out
// whole and whose answer was lost is not repeated; the receive's code comes
// back and the caller's status reading decides. Only frames that could not be
// written and commands that change nothing are tried again.
//
// Every wait of the layer (the write retry, the answer time-outs, the pauses
// of the speed search) runs through one scale that tests shorten.

#include "devices/DeviceParams.h"
#include "devices/Rs232.h"
#include "devices/mercury/UsbLink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class FrMerk119FnCmd : public QObject
{
    Q_OBJECT
public:
    // Interface kinds of the parameter record.
    enum Iface { Eth = 0, Com = 1, Usb = 2, Bt = 3 };
    // Command codes.
    enum : int {
        CmdGetParam = 0x5C,
        CmdPutParam = 0x57,
        CmdDokument = 0x53,
        CmdMessage = 0xA2,
        CmdDokForOfd = 0xA1,
        CmdVneshUstr = 0x38,
        CmdProgonOtrez = 0x52,
        CmdVerPo = 0x45,
        CmdTest = 0x65,
        CmdSbrosFn = 0x60
    };
    // Result codes of the layer.
    enum : int {
        ErrNoDevice = -1000,
        ErrNoAnswer = -1001,
        ErrNoStx = -1002,
        ErrLength = -1003,
        ErrCrc = -1004,
        ErrCode = -1005,
        ErrParamNo = -1006,
        ErrParamLen = -1007,
        ErrBusy = -1008,
        ErrPrinter = -1009,
        ErrShort = -1010,
        ErrEth = -1099,
        ErrIface = -1100,
        ErrOpen = -1101,
        ErrNoLink = -1104,
        ErrTimeout = -1105,
        ErrWrite = -1108,
        ErrOverflow = -1109,
        ErrBt = -1200,
        ErrNoUsbList = 4124
    };
    // The receive buffer; an answer is at most one byte shorter.
    static constexpr int RcvBufSize = 32000;

    explicit FrMerk119FnCmd(QObject *parent = nullptr);
    ~FrMerk119FnCmd() override;

    // Copies the record and opens its interface; 0 or a code.
    [[nodiscard]] int open(TypeDopOborudFrParam param);
    void close();
    // One exchange: the whole answer frame (STX to CRC) into *answer.
    [[nodiscard]] int execCmd(int cmd, const QByteArray &data, QByteArray *answer, int timeoutMs);
    // The operator text of a code (empty for 0 and above on the serial line
    // only when the code is not one of the layer's); the code becomes the
    // last result.
    QString getLastError(int rc);
    int getLastRc() const { return lastRc; }
    void setDbg(bool link, bool traffic, const QString &prefix);
    void setBtAdr(const QString &adr) { btAdr = adr; }
    [[nodiscard]] int findBtDev(QString *adr, int timeoutMs);

    // Command set.
    [[nodiscard]] int getParamKKT(int nom, QByteArray *value);
    [[nodiscard]] int putParamKKT(int nom, const QByteArray &value);
    [[nodiscard]] int dokument(const QByteArray &dok, int timeoutMs);
    [[nodiscard]] int writeMessage(int type, const QByteArray &msg, int timeoutMs);
    [[nodiscard]] int getDokForOFD(QByteArray *msg, int timeoutMs);
    [[nodiscard]] int uprVneshUstr(int a, int b, int c, int d);
    [[nodiscard]] int uprProgonOtrez(int lines, bool cut, int timeoutMs);
    [[nodiscard]] int verPoFR(QByteArray *answer);
    [[nodiscard]] int testFR();
    [[nodiscard]] int sbrosFN();
    [[nodiscard]] int cmdPING();
    // Decodes the 5 status bytes; the result code.
    [[nodiscard]] int getStatRpl(const QByteArray &st);

    // Serial link.
    [[nodiscard]] int openCom();
    [[nodiscard]] int setLink(int speed, int timeoutMs);
    [[nodiscard]] int testLink(int speed, int timeoutMs);
    [[nodiscard]] int findBaud(int timeoutMs);
    [[nodiscard]] int findPort(int timeoutMs);
    [[nodiscard]] int openPort(int speed);
    void closeCom();
    [[nodiscard]] int execComCmd(const QByteArray &frame, QByteArray *answer, int timeoutMs, bool repeatable);
    [[nodiscard]] int sndCom(const QByteArray &frame);
    [[nodiscard]] int rcvCom(QByteArray *answer, int timeoutMs);
    // 1 incomplete, 0 a whole frame, -1003 too long, -1004 bad CRC.
    [[nodiscard]] static int testRcvMsg(const QByteArray &buf);
    [[nodiscard]] static int crc_ccitt(const QByteArray &bytes);
    // The request frame of a command.
    static QByteArray frame(int cmd, const QByteArray &data);
    // Sleeps the scaled time without running window events.
    void wait(int ms);

    // USB link: the register's bulk endpoints 02h (requests) and 81h
    // (answers) in pieces of at most 64 bytes, and its vendor requests.
    [[nodiscard]] int openUsb();
    [[nodiscard]] int setDev();
    [[nodiscard]] int initDev();
    // Releases the bus; a release the bus refused is logged and kept in lastRc.
    void closeUsb();
    [[nodiscard]] int sndUsb(const QByteArray &frame);
    [[nodiscard]] int snd(QByteArray piece);
    [[nodiscard]] int rcvUsb(QByteArray *answer, int timeoutMs);
    [[nodiscard]] int rcv(int len, QByteArray *buf);
    [[nodiscard]] int get_len_81(int *len);
    [[nodiscard]] int state0(QByteArray *state);
    [[nodiscard]] int prerCmd();
    [[nodiscard]] int resetp02();
    [[nodiscard]] int resetp81();
    // Rebinds the USB hub the kernel reported last: its name is taken from
    // the kernel log ("dmesg", run through the program runner) and written
    // to "unbind" and then "bind" of the USB driver's sysfs folder. Whether
    // a name was written.
    [[nodiscard]] bool resetHub();
    // The name of the last hub in the kernel log, or empty when the log
    // names none or the name is not a plain bus or port name.
    static QString hubName(const QString &kernelLog);
    // The sysfs folder of the kernel's USB driver (tests give a temporary
    // one).
    static void setUsbSysfsRoot(const QString &root);
    static QString usbSysfsRoot();
    // The bus the USB link talks to; the libusb one unless set (owned).
    void setUsbLink(UsbLink *link);
    UsbLink *usbLink();

    // Bluetooth: declared, not available.
    [[nodiscard]] int openBt();
    [[nodiscard]] int openBtDev();
    void closeBt() {}
    [[nodiscard]] int sndBt(const QByteArray &);
    [[nodiscard]] int rcvBt(QByteArray *);
    [[nodiscard]] int execBtCmd(const QByteArray &, QByteArray *);

    // Waits and time-outs of every link are multiplied by this (tests).
    static void setWaitScale(double scale);
    [[nodiscard]] static int scaled(int ms);

    // Whether the command changes nothing in the register (may be resent).
    [[nodiscard]] static bool isRepeatable(int cmd);

    // The parameter record's fields.
    int iface = Com;
    QString model;
    QString port;       // the configured port
    QString portName;
    QString speedText;
    QString codec;
    QString search;
    QString ipAddress;
    int ipPort = 0;
    int searchTmt = 0;
    int cmdTmt = 0;
    int msgLevel = 0;
    bool isMain = true;
    bool hasFn = false;
    QString protocol;

    QString devName;    // from the firmware answer
    QString dbgPrefix;
    quint16 vid = 0x0483;
    quint16 pid = 0xFFF0;
    static constexpr int kUsbPiece = 64;
    static constexpr int kUsbTmt = 1000;
    static constexpr int kUsbPoll = 200;
    // Whether a USB device is held open.
    bool usbHeld = false;
    int lastRc = 0;
    bool dbgLink = false;
    bool dbgTraffic = false;
    bool isOpen = false;
    QString curPort;
    QString curSearch;
    int curSpeed = 0;
    Rs232 rs;
    const QVector<int> speeds{9600, 19200, 57600, 115200};
    QString serialDevText = QStringLiteral("Serial Port Device");
    QString btAdr;

    // The status of the last answer.
    quint16 statKKT = 0;
    quint8 statObor = 0;

private:
    // Status bytes and data of an answer after a successful exchange.
    static QByteArray answerData(const QByteArray &answer);
    // Runs an exchange and decodes the status; rc 0 leaves the data in *data.
    [[nodiscard]] int statusCmd(int cmd, const QByteArray &data, int timeoutMs, QByteArray *answerOut = nullptr);
    void logNotFound(int speed) const;

    QByteArray rcvBuf;
    std::unique_ptr<UsbLink> usb;
};

#endif
