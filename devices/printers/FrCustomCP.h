#ifndef Z7_DEVICES_PRINTERS_FRCUSTOMCP_H
#define Z7_DEVICES_PRINTERS_FRCUSTOMCP_H

// The software fiscal register on a Custom receipt printer ("CUSTOM ЧП")
// behind the printer device file ("/dev/usb/lp0"). Every line is a
// self-contained command (reset, double-strike, size, text, CR LF). A fiscal
// receipt is collected while the base registers it and then printed: the
// lines before the template's "begstrforqr" mark as text in IBM866, up to
// six lines after it drawn as an image beside the receipt's QR code in one
// raster block.
//
// The printer's state is asked before a receipt is registered: a printer
// out of paper or silent refuses the receipt and nothing is registered. A
// print that fails after the registration leaves the receipt registered and
// is reported by the next status as a printer failure (rcBak 15).
//
// The text image needs fonts, which the window floor has: it installs the
// maker (CustomTextBmp::install()); without it the six lines print as text.

#include "devices/printers/FrEscPosCP.h"

#include <QStringList>

#include <functional>

class FrCustomCP : public FrEscPosCP
{
    Q_OBJECT
public:
    explicit FrCustomCP(QObject *parent = nullptr);
    ~FrCustomCP() override;

    // Draws lines into a one-bit BMP (width x line height x lines dots, rows
    // from the top line down); installed by the window floor.
    using TextBmpMaker = std::function<QByteArray(const QStringList &lines, int width, int lineHeight)>;
    static TextBmpMaker textBmpMaker;
    // The printer device file a new driver opens ("/dev/usb/lp0").
    static QString defaultDevPath;
    // The marker of a bold line among the collected lines.
    static const QString Font2;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int term(QWidget *parent) override;
    FrTypeStat stat(QString caller) override;
    FrTypeStat errToStat(int rc) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int printQRcode(QString text) override;
    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;
    [[nodiscard]] int specOper(QString name, QString *rez) override;

    [[nodiscard]] int openPrinter();
    void initForQR();
    static QByteArray dumpToBa(const QString &text);
    // One write of all bytes: 0, or 15 when the printer did not take them.
    [[nodiscard]] int printBuf(const QByteArray &bytes) override;
    // DLE EOT 2 and ESC v: 0, 14 no paper, 15 error, 37 no answer.
    [[nodiscard]] int readstat(int *first, int *second);
    [[nodiscard]] int checkPrint(const QStringList &lines, bool flag, int n, const QString &qr);
    [[nodiscard]] int printQR(const QStringList &six, const QString &qr);
    QByteArray slToBmp(const QStringList &lines, int width, int lineHeight);
    // The raster block: each row the lead, the text row, the gap and the QR
    // row; rows beyond an image's height are blank.
    QByteArray bmp2ToBin1b2a62(const QByteArray &text, const QByteArray &qr, int lead, int gap);

    QString lmText;
    QString lmbText;
    int lmBold = 0;
    QByteArray textBmp;
    QStringList qrLines;
    bool qrBlock = false;
    bool collect = false;
    int fd = -1;
    QString devPath;
    QByteArray rasterHdr;
    QByteArray rasterTra;
    QStringList chekLines;
    int blockStart = 0;
    // A receipt registered whose printing failed: the next status says so.
    bool printFailed = false;

private:
    [[nodiscard]] int sendLine(const QString &text, bool boldLine, int cp);
    // One byte from the printer within the command time-out; -1 without.
    [[nodiscard]] int readByte();
};

#endif
