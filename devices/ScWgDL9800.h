#ifndef Z7_DEVICES_SCWGDL9800_H
#define Z7_DEVICES_SCWGDL9800_H

#include "devices/SerialReader.h"

// The scanner part of the DL9800 scanner with a built-in scale, which
// shares one serial line between barcodes and weights. Each frame is a
// four-byte header whose second byte is the kind ('0' a barcode, '1' a
// weight), the payload and a CR. Barcodes go out through barcode(); the
// weights belong to the DL9800 scale part, which this build does not have,
// so they are dropped.
class ScWgDL9800 : public SerialReader
{
    Q_OBJECT
public:
    ScWgDL9800() = default;

    // Opens the line (parity 1 odd, 7 data bits at start-up); 0 on success,
    // 1 when the port is missing.
    int init(const QString &port, int speed, int parity, int flow, int bits);
    // The bytes received since the last call; the buffer is emptied.
    QByteArray readData();
    QString getErrText() const { return errorText; }

    // Logs the opening of the port (the scanner debug switch).
    bool dbg = false;

signals:
    // A barcode read, to be handed on as a scanned code.
    void barcode(QByteArray code);

public slots:
    // Cuts the bytes received into frames and hands each one on; a frame
    // without its CR yet waits for the rest.
    void scDataReady();

private:
    QByteArray frame;
    QString errorText;
};

#endif
