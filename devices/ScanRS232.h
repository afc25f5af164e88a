#ifndef Z7_DEVICES_SCANRS232_H
#define Z7_DEVICES_SCANRS232_H

#include "devices/Rs232.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// The barcode scanner on a serial line: a reader thread that collects the
// bytes the scanner sends, in passes of at most 128 bytes 50 ms apart, and
// signals dataReady() after each pass that brought bytes. The receiver (the
// start-up object) takes them with readData() and cuts them into codes.
//
// The port is opened by init() on the main thread before the thread starts
// and closed by term() only after the thread has left its loop, so the two
// threads never use it at the same time.
class ScanRS232 : public QThread
{
    Q_OBJECT
public:
    ScanRS232();
    ~ScanRS232() override;

    // Opens the port; 0 on success, 1 on failure (getErrText says why). The
    // thread is not started here.
    [[nodiscard]] virtual int init(const QString &port, int speed, int parity = 0, int flow = 0, int dataBits = 8);
    // All bytes read and not yet taken; the buffer is emptied.
    virtual QByteArray readData();
    QString getErrText() const { return errText; }
    bool isPortOpen() const { return port.isOpen(); }

public slots:
    // Stops the reader (a stop asked before the thread has begun counts) and
    // closes the port.
    virtual void term();

signals:
    void dataReady();

protected:
    void run() override;
    // Opens the line for init: the log prefix of the driver's messages.
    [[nodiscard]] int openLine(const QString &prefix, const QString &portName, int speed, int parity, int flow, int dataBits);
    // Ends the thread's loop, waits for it and closes the port.
    void stopReader();
    QByteArray takePending();

    Rs232 port;
    // Guards the port and the pending bytes between the two threads.
    QMutex lock;
    QByteArray pending;
    QString errText;
    std::atomic<bool> stopAsked{false};
};

// The serial scanner; null when there is none.
extern ScanRS232 *scancom;
// The scanners' debug lines while they open their ports.
extern bool enScDbg;

#endif
