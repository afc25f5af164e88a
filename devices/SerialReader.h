#ifndef Z7_DEVICES_SERIALREADER_H
#define Z7_DEVICES_SERIALREADER_H

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

// A thread that reads a serial line and collects what arrives; it signals
// dataReady() from its own thread once a block has arrived (nothing more
// within a short pause). The readers of the scanner and the card reader are
// built on it.
class SerialReader : public QThread
{
    Q_OBJECT
public:
    SerialReader() = default;
    ~SerialReader() override;

    // Opens the port (a name of "/dev" or a path) for reading; 0 on success,
    // -1 when it cannot be opened. parity: 0 none, 1 odd, 2 even; flow: 0
    // none, 1 hardware, 2 software.
    int init(const QString &port, int speed, int parity = 0, int flow = 0, int bits = 8);
    // Ends the thread and closes the port.
    void term();
    QString errText() const { return lastError; }

    // The pause after which the bytes read so far count as one block.
    int blockPauseMs = 50;

signals:
    void dataReady();

protected:
    void run() override;
    // The bytes collected since the last call; the buffer is emptied.
    QByteArray takeBytes();

private:
    QString portPath;
    int portSpeed = 9600;
    int portParity = 0;
    int portFlow = 0;
    int portBits = 8;
    QString lastError;
    QMutex lock;
    QByteArray buffer;
    volatile bool stopFlag = false;
};

#endif
