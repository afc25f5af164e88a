#ifndef Z7_DEVICES_PRINTER_FRVSTRCP_H
#define Z7_DEVICES_PRINTER_FRVSTRCP_H

// The thermal printer built into the terminal ("Встроенный ЧП") under the
// software fiscal register: the register keeps the shift and receipts and
// prints through the primitives here, which write ESC/POS-style bytes to
// the printer's character device (the port path, "/dev/ttyprinter0"), ask
// its status byte and unprinted lines, and print QR codes as raster rows.
// The cash drawer is the terminal's peripheral power device. Every device
// file is reached through MDevFile, so tests put a recording double there.
//
// Codes: 2 "Не установлена кодировка принтера", 14 "Нет бумаги", 15 "Сбой
// принтера", 33 "Не открыт принтер", 53 "Ошибка печати QR-кода".

#include "devices/FrSimPrn.h"

class FrVstrCP : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrVstrCP(QObject *parent = nullptr);
    ~FrVstrCP() override;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override { return 0; }
    [[nodiscard]] int stopAvtoriz() override { return 0; }
    [[nodiscard]] int term(QWidget *parent) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    [[nodiscard]] int printQRcode(QString text) override;

    // The code-page test of the device set-up: opens the device without
    // set-up bytes; 0 or 33. termTestCodec closes it.
    [[nodiscard]] int testCodec(const QString &device, const QString &codePage);
    void termTestCodec();
    // The status byte; 0x01 when none was read.
    [[nodiscard]] int readStat();
    [[nodiscard]] bool writeDev(const QByteArray &bytes);
    [[nodiscard]] int printBuf(const QByteArray &bytes);
    [[nodiscard]] int printLL(const QByteArray &prefix, const QString &text, int width);
    void logFr(const QString &text) const;

    // The QR size's 1-bit rows after the picture's header; the row width in
    // bytes (empty for a size outside 1 to 10).
    virtual QByteArray qrRows(const QString &text, int *width);

    int devHandle = -1;
    int lastErr = 0;
    bool logOn = false;

    static constexpr unsigned long requestRaster = 0x8004500D;

private:
    // Opens the port path read-write; 0, or 33 ("open error").
    [[nodiscard]] int openDev();
    void closeDev();
};

#endif
