#ifndef Z7_DEVICES_RS232_H
#define Z7_DEVICES_RS232_H

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QSerialPort;

// The serial port of every device on a serial line (registers, printers,
// scales, scanners, displays, bank terminals): opens a port by name with
// speed, parity, flow control and data bits, finds a USB adapter again that
// came back under another number, writes bytes and receives blocks of a
// given size within a time-out through a receive buffer of its own.
//
// Port names are given with or without "/dev/". A bare name ("ttyUSB0") is
// an entry of the device folder (SerialPortList::devDir()); a name with a
// folder of its own ("pts/3") lies under "/dev".
//
// On Linux the port is a plain file descriptor in raw mode, so bytes are
// seen without an event loop and from reader threads. Codes of open:
// parity 0 none, 1 odd, 2 even; flow 0 none, 1 RTS/CTS, 2 XON/XOFF; data
// bits 7 or else 8; any other code means none. Stop bits are always one.
//
// The program keeps one list of the ports in use: the ports any Rs232 holds
// open and the ports the settings give to each device. A search for a
// replacement port never takes a port of that list that belongs to another
// device.
class Rs232 : public QObject
{
    Q_OBJECT
public:
    Rs232();
    ~Rs232() override;

    // Opens and configures the port; true when it is open. A step of the
    // configuration that fails is logged and does not make it fail.
    [[nodiscard]] bool open(const QString &port, int speed, int parity, int flow, bool debug, int dataBits);
    // Exactly the named port: 0 opened, 1 failed; keeps `opened`.
    [[nodiscard]] int openPort1(const QString &port, int speed, int parity, int flow, bool debug, int dataBits);
    // As openPort1; a USB serial port that does not open is looked for among
    // the other free ports of its family ("ttyUSB*", "ttyACM*").
    [[nodiscard]] int openPort(const QString &port, int speed, int parity, int flow, bool debug, int dataBits);
    // Closes and opens again with the values of the last open.
    [[nodiscard]] bool reset();
    void close();
    bool isOpen() const;

    void setId(const QString &name) { id = name; }
    void setTmtRcv(int ms, const QString &tag);
    // Throws away the bytes held in the receive buffer.
    void clear();
    // Raises RTS; false when the line has no such control.
    [[nodiscard]] bool setRts();

    // Bytes waiting in the port (the receive buffer not counted).
    qint64 bytesAvailable();
    // Waits up to ms for bytes at the port, without running events.
    void waitBytes(int ms);
    // Up to count bytes straight from the port; the count read.
    [[nodiscard]] int read(char *dst, int count);
    // The count written, -1 on error.
    [[nodiscard]] int write(const char *src, int count);
    [[nodiscard]] int write(const QByteArray &bytes);
    [[nodiscard]] int sndBuf(const QByteArray &bytes);
    [[nodiscard]] int sndByte(char b);

    // Exactly n bytes within timeoutMs: 0 complete, 1 fewer (*got of them in
    // dst), 2 none (dst[0] set to 0). Bytes beyond n stay for the next call.
    // After the first second of a wait the event loop runs between polls.
    [[nodiscard]] int rcvBlock(char *dst, int n, int timeoutMs, int *got, const QString &tag);
    // One byte within rcvTimeout: 0 to 255, -1 when none came.
    [[nodiscard]] int rcvByte();
    // One byte into b within timeoutMs; the rcvBlock code.
    [[nodiscard]] int rcvByte(char *b, int timeoutMs);

    [[nodiscard]] static bool isPortACMorUSB(const QString &port);
    // The present ports of the same USB family as the name.
    static QStringList getPortsOnName(const QString &port);

    // The device path a port name opens.
    static QString devicePath(const QString &port);

    // The ports the settings give to the devices: device -> port. Set by the
    // start-up before the device factories run.
    static void setPortGiven(const QString &device, const QString &port);
    static void clearPortsGiven();
    // Whether the port is held open by an Rs232 or given to a device whose
    // port is not `own` (a port the same device was given counts as free).
    [[nodiscard]] static bool isPortInUse(const QString &port, const QString &own);

    // The size of the receive buffer.
    static constexpr int BufSize = 1024;

    bool opened = false;
    QString id;
    bool debug = false;
    QString portName;
    int baudRate = 0;
    int parity = 0;
    int flow = 0;
    int dataBits = 8;
    int lastRcvResult = 0;
    int rcvTimeout = 1000;

private:
    [[nodiscard]] bool openDevice(const QString &path);
    void closeDevice();
    // Configuration steps on the open port, each true on success.
    [[nodiscard]] bool setSpeed(int speed);
    [[nodiscard]] bool setDataBitsCode(int bits);
    [[nodiscard]] bool setParityCode(int code);
    [[nodiscard]] bool setOneStopBit();
    [[nodiscard]] bool setFlowCode(int code);
    // Moves what the port holds into the receive buffer.
    void fillBuffer();
    [[nodiscard]] int takeHeld(char *dst, int n);

    int fd = -1;
    QSerialPort *port = nullptr;
    QString heldPath;
    char buf[BufSize];
    int rpos = 0;
    int wpos = 0;
};

#endif
