#ifndef Z7_DEVICES_SCWGDL9800_H
#define Z7_DEVICES_SCWGDL9800_H

#include "devices/ScanRS232.h"

// The scanner part of the DL9800 scanner with a built-in scale, which
// shares one serial line between barcodes and weights. It owns the port and
// reads it on its thread as the serial scanner does; on the main thread
// scDataReady() cuts the bytes into frames: a four-byte header whose second
// byte is the kind ('0' a barcode, '1' a weight), the payload and a CR.
// Barcodes go out through barcode(); five-character weights go to the
// DL9800 scale part (WgScDL9800) when it is the scale in use.
class ScWgDL9800 : public ScanRS232
{
    Q_OBJECT
public:
    ScWgDL9800() = default;
    // The reader ends before the frame part goes.
    ~ScWgDL9800() override;

    // Opens the line (odd parity, 7 data bits at start-up) and raises RTS;
    // 0 on success, 1 on failure.
    [[nodiscard]] int init(const QString &port, int speed, int parity, int flow, int dataBits) override;
    QByteArray readData() override;
    // The longest frame kept while its CR has not come.
    static constexpr int MaxFrame = 1024;

    // Writes the bytes (the scale's weight request) while the reader is not
    // on the port; true when all were written.
    [[nodiscard]] bool writeData(const QByteArray &bytes);

public slots:
    void term() override;
    // Cuts the bytes received into frames and hands each one on; a frame
    // without its CR yet waits for the rest.
    void scDataReady();

signals:
    // A barcode read, to be handed on as a scanned code.
    void barcode(QByteArray code);

private:
    QByteArray frame;
};

// The scanner part of the scanner-scale; null when there is none.
extern ScWgDL9800 *scwgdl9800;

#endif
