#ifndef MPRINTER_H
#define MPRINTER_H

#include <QByteArray>
#include <QObject>

// The device file of the terminal's built-in printer: raw writes of
// printer commands, a few fixed commands and the driver's requests (print
// contrast, lines still to print, stop).
class MPrinter : public QObject
{
public:
    explicit MPrinter(QObject *parent = nullptr);

    // Driver requests of the printer.
    static constexpr unsigned long requestUnprintedLines = 0x80045006;
    static constexpr unsigned long requestContrast = 0x40045000;
    static constexpr unsigned long requestStop = 0x40045003;

    // The lines the printer still has to print. A handle above 0 is asked
    // and left open; otherwise the device is opened, asked and closed again.
    // 0 on any failure.
    [[nodiscard]] static int getUnprintedLines(int handle);

    // Opens the device read-write; true when it opened.
    [[nodiscard]] bool openPRNDevice();
    // Closes the device when it is open.
    void closePRNDevice();
    // One write of the bytes; the count written or -1.
    [[nodiscard]] int writePRNDevice(const QByteArray &data);
    // One read of at most 5 bytes: the bytes up to the first zero byte.
    QByteArray readPRNDevice();
    // ESC @; the result of the write.
    [[nodiscard]] int initPRNDevice();
    // ESC R 17; true when the device took it.
    [[nodiscard]] bool changeLangToRussian();
    // count line feeds; true when the device took every one.
    [[nodiscard]] bool lineFeed(int count);
    // count full (partial) cuts, each followed by two line feeds; true when
    // the device took them all (the first refused write ends it).
    [[nodiscard]] bool cutFullPage(int count);
    [[nodiscard]] bool cutHalfPage(int count);
    // The driver's answer to the contrast request, or the handle itself when
    // the device is not open.
    [[nodiscard]] int setContrast(int contrast);
    // Asks the driver to stop printing; a refusal is written to the error
    // stream.
    void stopPrint();

    int handle() const { return prnHandle; }

private:
    [[nodiscard]] bool cut(char kind, int count);

    int prnHandle = -1;
};

#endif
