/*
 * Checks the bitmaps of MGenerateQRCode byte by byte, what it refuses, the files it writes and,
 * through the zbarimg program, that a picture reads back as its text. The generator keeps state
 * between calls: an encoded text leaves its symbol in the object, and saveToBMP24 takes no text
 * but draws the symbol already there. Header numbers are read with le, and decode turns a 1-bit
 * bitmap into a grey picture for zbarimg.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "devices/MGenerateQRCode.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Reads a little-endian number from its highest byte down: 92 00 00 00 gives 146. The cast to
// uchar keeps bytes from 0x80 up from being sign-extended, and at + size must lie within b.
quint32 le(const QByteArray &b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | uchar(b.at(at + i));
    return v;
}

// What zbarimg reads from the 1-bit bitmap: its rows as a grey picture with
// a white border of four modules, each pixel blown up to `zoom` pixels.
QString decode(const QByteArray &bmp, int scale, int zoom)
{
    const int w = int(le(bmp, 18, 4));
    // The symbol is square, so the bytes after the 62 of headers and palette divide by the width
    // into the padded row length: (146 - 62) / 21 = 4.
    const int row = (bmp.size() - 62) / w;
    const int border = 4 * scale;
    // At scale 1 and zoom 4 a 21-pixel symbol gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (w + 2 * border) * zoom;
    QByteArray pgm = QByteArray("P5\n") + QByteArray::number(side) + ' ' + QByteArray::number(side) + "\n255\n";
    QByteArray pixels(side * side, char(255));
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            // A set bit is a dark pixel, the leftmost one in bit 0x80; clear bits stay white from
            // the fill above.
            if (!(uchar(bmp.at(62 + y * row + x / 8)) & (0x80 >> (x % 8))))
                continue;
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx)
                    pixels[((y + border) * zoom + dy) * side + (x + border) * zoom + dx] = 0;
        }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qr.pgm"));
    z7test::writeBytes(file, pgm + pixels);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--raw"), QStringLiteral("-q"), file});
    // A program that could not be started ends up here too, and the marker then fails the caller's
    // comparison with the text.
    if (!zbar.waitForFinished(20000))
        return QStringLiteral("<zbarimg did not end>");
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace

TEST(MGenerateQRCodeTest, OneBitFileLayout)
{
    MGenerateQRCode qr;
    int rowBytes = -1;
    bool ok = false;
    const QByteArray bmp = qr.getBmpCode1(QStringLiteral("12345"), 1, &rowBytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(qr.symbolVersion, 1);
    EXPECT_EQ(qr.symbolWidth, 21);
    // 14 bytes of file header, 40 of info header, 8 of palette and 21 rows of 4 bytes: 62 + 84 =
    // 146.
    ASSERT_EQ(bmp.size(), 146);
    EXPECT_EQ(rowBytes, 4);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(le(bmp, 2, 4), 146u);
    EXPECT_EQ(le(bmp, 6, 4), 0u);
    EXPECT_EQ(le(bmp, 10, 4), 62u);
    EXPECT_EQ(le(bmp, 14, 4), 40u);
    EXPECT_EQ(le(bmp, 18, 4), 21u);
    // The height is -21 in two's complement. A negative height means rows stored from the top
    // down, the order in which decode reads them.
    EXPECT_EQ(bmp.mid(22, 4), z7test::hex("ebffffff"));
    EXPECT_EQ(le(bmp, 26, 2), 1u);
    EXPECT_EQ(le(bmp, 28, 2), 1u);
    EXPECT_EQ(bmp.mid(30, 24), QByteArray(24, '\0'));
    EXPECT_EQ(bmp.mid(54, 8), z7test::hex("ffffff0000000000"));
    EXPECT_TRUE(uchar(bmp.at(62)) & 0x80);
    // the top row: the left finder's seven dark pixels and a light one, the
    // right finder in pixels 14 to 20, the padding bits clear
    EXPECT_EQ(uchar(bmp.at(62)), 0xFE);
    EXPECT_EQ(uchar(bmp.at(63)) & 0x03, 0x03);
    // Pixels 16 to 20 fill the upper five bits; the lower three and the whole next byte pad the
    // row to four bytes.
    EXPECT_EQ(uchar(bmp.at(64)), 0xF8);
    EXPECT_EQ(bmp.at(65), '\0');
    EXPECT_EQ(qr.pixelData, bmp.mid(62));
    EXPECT_EQ(qr.getGeneratedQRCode(QStringLiteral("12345"), 1), bmp);

    // Rows are padded to a multiple of four bytes: at scale 3, 63 pixels fit in 8 bytes, while at
    // scale 10, 210 pixels need 27 and take 28.
    const struct {
        int scale;
        int size;
        int rowBytes;
    } scales[] = {{2, 62 + 8 * 42, 8}, {3, 62 + 8 * 63, 8}, {10, 62 + 28 * 210, 28}};
    for (const auto &s : scales) {
        const QByteArray b = qr.getBmpCode1(QStringLiteral("12345"), s.scale, &rowBytes, &ok);
        EXPECT_TRUE(ok) << s.scale;
        EXPECT_EQ(b.size(), s.size) << s.scale;
        EXPECT_EQ(rowBytes, s.rowBytes) << s.scale;
        EXPECT_EQ(le(b, 2, 4), quint32(s.size)) << s.scale;
    }
    EXPECT_EQ(qr.getBmpCode1(QStringLiteral("12345"), 2, &rowBytes, &ok).size(), 398);

    // a red foreground: palette entry 1 is blue, green, red, 0
    qr.foregroundColor = 0xFF0000;
    EXPECT_EQ(qr.getGeneratedQRCode(QStringLiteral("12345"), 1).mid(58, 4), z7test::hex("0000ff00"));
}

TEST(MGenerateQRCodeTest, RefusedScalesAndTexts)
{
    MGenerateQRCode qr;
    ASSERT_TRUE(qr.generateQRCode(QStringLiteral("12345")));
    // This text needs a symbol wider than 21 modules, so a width still at 21 shows that the scale
    // is refused before the text is encoded.
    const QString longer(200, QLatin1Char('x'));
    for (int scale : {0, 11, -1}) {
        int rowBytes = 77;
        bool ok = true;
        EXPECT_TRUE(qr.getBmpCode1(longer, scale, &rowBytes, &ok).isEmpty()) << scale;
        EXPECT_FALSE(ok) << scale;
        EXPECT_EQ(rowBytes, 77) << scale;
        EXPECT_TRUE(qr.getGeneratedQRCode(longer, scale).isEmpty()) << scale;
        QTemporaryDir dir;
        EXPECT_FALSE(qr.getBmpFile1(longer, scale, dir.filePath(QStringLiteral("qr.bmp")))) << scale;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("qr.bmp"))));
        // no symbol was made of the longer text
        EXPECT_EQ(qr.symbolWidth, 21) << scale;
    }

    int rowBytes = 77;
    bool ok = true;
    EXPECT_TRUE(qr.getBmpCode1(QString(), 1, &rowBytes, &ok).isEmpty());
    EXPECT_FALSE(ok);
    // An empty text sets rowBytes to 0, unlike a refused scale, which leaves it as it was.
    EXPECT_EQ(rowBytes, 0);
    EXPECT_TRUE(qr.getGeneratedQRCode(QString(), 1).isEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(qr.getBmpFile1(QString(), 1, dir.filePath(QStringLiteral("qr.bmp"))));
    // more than version 40 holds
    EXPECT_TRUE(qr.getBmpCode1(QString(3000, QLatin1Char('x')), 1, &rowBytes, &ok).isEmpty());
    EXPECT_FALSE(ok);

    z7test::DebugCapture log;
    EXPECT_FALSE(qr.getBmpFile1(QStringLiteral("12345"), 1, dir.filePath(QStringLiteral("none/qr.bmp"))));
    EXPECT_TRUE(z7test::DebugCapture::lines().contains(QStringLiteral("Unable to open file")));
    // The empty file name passes here and is refused once toFile is set. The fresh objects further
    // down fail with no text encoded on them.
    EXPECT_TRUE(qr.saveToBMP1(QString(), 1));
    qr.toFile = true;
    EXPECT_FALSE(qr.saveToBMP1(QString(), 1));
    EXPECT_FALSE(MGenerateQRCode().saveToBMP1(QString(), 1));
    EXPECT_FALSE(MGenerateQRCode().saveToBMP24(dir.filePath(QStringLiteral("x.bmp")), 1));
    EXPECT_EQ(MGenerateQRCode::exp2(0), 1);
    EXPECT_EQ(MGenerateQRCode::exp2(7), 128);
}

TEST(MGenerateQRCodeTest, FilesOnDisk)
{
    QTemporaryDir dir;
    MGenerateQRCode qr;
    const QString one = dir.filePath(QStringLiteral("qr1.bmp"));
    ASSERT_TRUE(qr.getBmpFile1(QStringLiteral("12345"), 1, one));
    EXPECT_EQ(z7test::readBytes(one), qr.getGeneratedQRCode(QStringLiteral("12345"), 1));

    const QString file24 = dir.filePath(QStringLiteral("qr24.bmp"));
    ASSERT_TRUE(qr.saveToBMP24(file24, 1));
    const QByteArray b = z7test::readBytes(file24);
    // At three bytes a pixel, 21 pixels take 63 bytes, padded to 64, and 21 such rows make 1344.
    // There is no palette, so the pixels start at 54.
    ASSERT_EQ(b.size(), 54 + 1344);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(le(b, 2, 4), 1398u);
    EXPECT_EQ(le(b, 10, 4), 54u);
    EXPECT_EQ(le(b, 28, 2), 24u);
    EXPECT_EQ(b.mid(22, 4), z7test::hex("ebffffff"));
    // top-left module dark, the eighth pixel of the row light, padding white
    EXPECT_EQ(b.mid(54, 3), z7test::hex("000000"));
    EXPECT_EQ(b.mid(54 + 7 * 3, 3), z7test::hex("ffffff"));
    EXPECT_EQ(b.mid(54 + 63, 1), z7test::hex("ff"));
    EXPECT_FALSE(qr.saveToBMP24(QString(), 1));
}

// Every bitmap made reads back as its text.
TEST(MGenerateQRCodeTest, BitmapsDecodeBackToTheirText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        FAIL() << "zbarimg is missing (scripts/setup installs zbar-tools)";
    QString sbp = QStringLiteral("https://qr.nspk.ru/AS1000670LSS7DN18SJQDNP4B05KLJL2?type=01&bank=100000000001"
                                 "&sum=21900&cur=RUB&crc=AB75");
    while (sbp.size() < 300)
        sbp += QStringLiteral("&x=0123456789");
    // The loop adds 13 characters at a time and can overshoot, so the text is cut to exactly 300.
    sbp = sbp.left(300);
    const struct {
        QString text;
        int scale;
        // Scale times zoom gives zbarimg 4, 3 and 4 picture pixels a module.
        int zoom;
    } cases[] = {{QStringLiteral("12345"), 1, 4},
                 {QStringLiteral("Оплата 219.00 руб."), 3, 1},
                 {sbp, 2, 2}};
    MGenerateQRCode qr;
    for (const auto &c : cases) {
        int rowBytes = 0;
        bool ok = false;
        const QByteArray bmp = qr.getBmpCode1(c.text, c.scale, &rowBytes, &ok);
        ASSERT_TRUE(ok) << c.text.toStdString();
        EXPECT_EQ(decode(bmp, c.scale, c.zoom), c.text);
        EXPECT_EQ(decode(qr.getGeneratedQRCode(c.text, c.scale), c.scale, c.zoom), c.text);
    }
    EXPECT_EQ(sbp.size(), 300);
}
