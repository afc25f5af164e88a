#ifndef Z7_DEVICES_SHTRIH_SHTRIHPRN_H
#define Z7_DEVICES_SHTRIH_SHTRIHPRN_H

// What both Shtrih drivers (the fiscal register and the receipt printer)
// do the same way on their link: the device identification (FCh), the
// decoding of the status answer (11h), the paper check of its flags word,
// the print commands, the QR code in 64-byte blocks and the EGAIS slip.
// Codes are the link's, without the printer's offset.

#include "devices/shtrih/ShtrihLink.h"

#include <QByteArray>
#include <QString>

class FiscReg;
class JrnCurCh;
struct FrTypeStat;

class ShtrihPrn
{
public:
    // The answer to FCh.
    struct Model
    {
        int rc = 0;
        int code = 250;
        QString name = QStringLiteral("ШТРИХ-ФР-К");
        int protoVer = 0, protoSub = 0;
        bool mstar = false;
    };
    // The state of an answer to 11h.
    struct State
    {
        int mode = 0, submode = 0, flags = 0, docNom = 0, lastShift = 0;
    };

    // FCh without a password; on failure the fallback model 250
    // "ШТРИХ-ФР-К" with the code.
    static Model readModel(ShtrihLink &link);
    // Fills the record from the answer to 11h in the link's answer buffer:
    // shift state, receipt flag and type, document and shift numbers, date,
    // time, drawer, FN field, the mode flags (mode 3: 78 in rcBak and 32,
    // mode 5: 2). Answers 88 (nothing filled) when the register waits for
    // the command to continue printing, 284 (nothing filled) for an answer
    // cut before its FN field, else 0.
    [[nodiscard]] static int decodeStat(const ShtrihLink &link, FrTypeStat *st, State *s);
    // The paper code of a flags word (107, 108, 249, 248) or 0.
    [[nodiscard]] static int tapeCode(quint16 flags, int model, bool kontrLenta, bool mstar, int submode);
    // 17h or 12h with flags 2 and the text field cut or padded to the width.
    [[nodiscard]] static int printBa(ShtrihLink &link, char cmd, const QByteArray &bytes, int width, int timeoutMs);
    // The QR code: DDh blocks of 64 bytes (the last padded with blanks), then
    // DEh with the size and centred. *fallback tells whether a 55 came from
    // the padded block or the print command (the bold text stands in).
    [[nodiscard]] static int qrCode(ShtrihLink &link, const QByteArray &data, int size, int timeoutMs, bool *fallback);
    // The EGAIS slip on the register: with the first mark on it, with the
    // second through the main register; 0, the first code, or 267 when
    // neither mark is set or the second way failed.
    [[nodiscard]] static int egaisKvit(FiscReg *fr, JrnCurCh *chek, bool onThis, bool onMain, const QString &logPrefix);
    // The bold text of a QR code the device does not print.
    static QString qrFallbackText() { return QStringLiteral("qr-код 30х30 мм."); }
};

#endif
