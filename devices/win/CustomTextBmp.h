#ifndef Z7_DEVICES_WIN_CUSTOMTEXTBMP_H
#define Z7_DEVICES_WIN_CUSTOMTEXTBMP_H

// The text image of the Custom printer: lines drawn into a one-bit BMP
// beside the receipt's QR code. The font "MyriadPro-Regular" at the line
// height less 3 pixels; where it is missing Qt's fallback font draws.

#include <QByteArray>
#include <QStringList>

class CustomTextBmp
{
public:
    // width x (lineHeight x lines) dots, line i with its baseline at
    // lineHeight x (i + 1); the file's rows run from the top line down.
    static QByteArray make(const QStringList &lines, int width, int lineHeight);
    // Gives the Custom printer driver its text image maker.
    static void install();
};

#endif
