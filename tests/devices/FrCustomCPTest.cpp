// The Custom receipt printer with a pseudo-terminal in place of its device
// file: the status bytes, the margins, a receipt collected and printed with
// its six lines beside the QR code, the raster block against golden bytes,
// the code pages, and a silent printer that leaves nothing registered.
#include "FrSimTestUtil.h"

#include "common/CodePages.h"
#include "journal/JrnModelTestUtil.h"
#include "devices/printers/FrCustomCP.h"
#include "PtySettled.h"
#include "support/PtyPeer.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include "support/Steps.h"

using namespace z7test;

namespace {

// A Custom printer: DLE EOT 2 and ESC v answered with the bytes set (none
// for -1); every byte kept.
struct CustomPeer
{
    PtyPeer pty;
    QMutex lock;
    int dle = 0x00, escv = 0x00;
    // ESC v answers left before the printer falls silent; -1 no end.
    int escvLeft = -1;

    QString start()
    {
        pty.answer([this](QByteArray &in) {
            QMutexLocker l(&lock);
            QByteArray out;
            for (;;) {
                const int a = in.indexOf("\x10\x04\x02");
                const int b = in.indexOf("\x1b\x76");
                if (a < 0 && b < 0)
                    break;
                if (a >= 0 && (b < 0 || a < b)) {
                    if (dle >= 0)
                        out.append(char(dle));
                    in.remove(0, a + 3);
                } else {
                    if (escv >= 0 && escvLeft != 0)
                        out.append(char(escv));
                    if (escvLeft > 0)
                        --escvLeft;
                    in.remove(0, b + 2);
                }
            }
            if (in.size() > 2)
                in = in.right(2);
            return out;
        });
        return pty.slave();
    }
    void set(int d, int e)
    {
        QMutexLocker l(&lock);
        dle = d;
        escv = e;
    }
};

const QByteArray kStatus = QByteArray("\x10\x04\x02\x1b\x76", 5);

QByteArray custLine(const QByteArray &size, const QByteArray &text)
{
    return QByteArray("\x1b\x40\x1b\x47\xff", 5) + size + text + "\r\n";
}

class CustomFx : public FrSimEnv
{
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        fr.devPath = peer.start();
        fr.askRetry = [](const QString &, const QString &) { return false; };
        keepMaker = FrCustomCP::textBmpMaker;
        // The text image as the lines it was made of.
        FrCustomCP::textBmpMaker = [this](const QStringList &lines, int w, int h) {
            drawn << lines;
            QByteArray b("BM");
            b.append(QByteArray(60, '\0'));
            const int row = ((w + 31) / 32) * 4;
            auto put = [&b](int pos, int v) {
                for (int i = 0; i < 4; ++i)
                    b[pos + i] = char((v >> (8 * i)) & 0xFF);
            };
            put(18, w);
            put(22, h * lines.size());
            return b + QByteArray(row * h * lines.size(), '\x55');
        };
    }
    void TearDown() override
    {
        FrCustomCP::textBmpMaker = keepMaker;
        ASSERT_EQ(fr.term(nullptr), 0);
        FrSimEnv::TearDown();
    }
    int startPrinter(int margin = 0)
    {
        fr.clock = [this] { return clockNow; };
        TypeDopOborudFrParam p;
        p.isMain = true;
        p.codec = QStringLiteral("WIN1251");
        p.commandTimeoutMs = 300;
        const int rc = fr.init(p);
        if (margin) {
            Z7_STEP(fr.setOpt(QStringLiteral("Левый отступ"), QString::number(margin)) == 0);
            return fr.init(p);
        }
        return rc;
    }
    QByteArray sent() { return settledSince(peer.pty, &seen); }
    CustomPeer peer;
    FrCustomCP fr;
    int seen = 0;
    QList<QStringList> drawn;
    FrCustomCP::TextBmpMaker keepMaker;
};

} // namespace

TEST_F(CustomFx, StatusBytesDecoded)
{
    ASSERT_EQ(startPrinter(), 0);
    struct Case
    {
        int dle, escv, rc, rcBak, flags;
    } cases[] = {
        {0x00, 0x00, 0, 0, 0},      {0x60, 0x00, 0, 15, 0x1}, {0x60, 0x0c, 0, 14, 0x200},
        {0x20, 0x00, 0, 14, 0x200}, {0x00, 0x03, 0, 0, 0},    {0x00, -1, 0, 15, 0x401},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.dle).arg(c.escv).toStdString());
        peer.set(c.dle, c.escv);
        sent();
        QElapsedTimer t;
        t.start();
        const FrTypeStat st = fr.stat(QString());
        EXPECT_LT(t.elapsed(), 1500);
        EXPECT_EQ(sent(), kStatus);
        EXPECT_EQ(st.rc, c.rc);
        EXPECT_EQ(st.rcBak, c.rcBak);
        EXPECT_EQ(st.errFlags & 0x601, c.flags);
    }
}

TEST_F(CustomFx, MarginsAndCodePagesOfLines)
{
    ASSERT_EQ(startPrinter(3), 0);
    fr.charLine = 20;
    fr.charBold = 10;
    EXPECT_EQ(fr.lmText, QStringLiteral("   "));
    EXPECT_EQ(fr.lmbText, QStringLiteral(" "));
    EXPECT_EQ(fr.lmBold, 1);
    sent();
    ASSERT_EQ(fr.printLine(QStringLiteral("  Чек "), 1), 0);
    EXPECT_EQ(sent(), custLine(FrEscPosCP::normalPrefix(), fromUnicode(CpWin1251, QStringLiteral("   Чек"))));
    ASSERT_EQ(fr.printBold(QStringLiteral("ИТОГ"), 1), 0);
    EXPECT_EQ(sent(), custLine(FrEscPosCP::boldPrefix(), fromUnicode(CpWin1251, QStringLiteral(" ИТОГ"))));
    ASSERT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(sent(), QByteArray("\x1b\x69"));
    // A control byte inside a text prints as a blank, not as a command.
    ASSERT_EQ(fr.printLine(QStringLiteral("Чек") + QChar(0x1b) + QStringLiteral("i"), 1), 0);
    EXPECT_EQ(sent(), custLine(FrEscPosCP::normalPrefix(), fromUnicode(CpWin1251, QStringLiteral("   Чек i"))));

    // A margin of 14: ten blanks, the width used W + 14.
    ASSERT_EQ(startPrinter(14), 0);
    EXPECT_EQ(fr.lmText, QString(10, QLatin1Char(' ')));
    EXPECT_EQ(fr.lmBold, 7);
}

TEST_F(CustomFx, CollectedReceiptBesideItsQrCode)
{
    ASSERT_EQ(startPrinter(), 0);
    ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    sent();
    // The template has no "begstrforqr" mark: nothing as text, its first
    // six lines beside the QR code, or as text when there is no code.
    const FrTypeItogRez rez = fr.itog(receipt(2, 10000, 10000, 10000));
    ASSERT_EQ(rez.rc, 0);
    EXPECT_EQ(fr.blockStart, 0);
    ASSERT_GE(fr.chekLines.size(), 6);
    const QByteArray out = sent();
    EXPECT_TRUE(out.startsWith(kStatus + kStatus));
    QStringList six = fr.chekLines.mid(0, 6);
    for (QString &l : six)
        l.remove(FrCustomCP::Font2);
    if (fr.qrText.isEmpty()) {
        EXPECT_TRUE(out.contains(fromUnicode(CpIbm866, six.at(1) + QStringLiteral("\r\n"))));
    } else {
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_EQ(drawn.last(), six);
        EXPECT_TRUE(out.contains(QByteArray("\x1b\x2a\x72\x42\x1b\x40")));
    }

    // A block of three: the lines before it as text in IBM866, three lines
    // and three empty ones beside the code.
    drawn.clear();
    const QStringList lines{QStringLiteral("Магазин"), FrCustomCP::Font2 + QStringLiteral("ИТОГ"), QStringLiteral("a"),
                            QStringLiteral("b"), FrCustomCP::Font2 + QStringLiteral("c")};
    sent();
    ASSERT_EQ(fr.checkPrint(lines, false, 2, QStringLiteral("t=20261217T1000&s=100.00&fn=1&i=1&fp=1&n=1")), 0);
    const QByteArray block = sent();
    EXPECT_TRUE(block.startsWith(kStatus + custLine(FrEscPosCP::normalPrefix(), fromUnicode(CpIbm866, QStringLiteral("Магазин")))
                                 + custLine(FrEscPosCP::boldPrefix(), fromUnicode(CpIbm866, QStringLiteral("ИТОГ")))));
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn.first(), (QStringList{"a", "b", "c", "", "", ""}));

    // No QR text: the six lines print as text, nothing divides by zero.
    ASSERT_EQ(fr.checkPrint(lines, false, 2, QString()), 0);
    EXPECT_TRUE(sent().endsWith(custLine(FrEscPosCP::normalPrefix(), QByteArray())));
}

TEST_F(CustomFx, RasterBlockMatchesGoldenBytes)
{
    fr.initForQR();
    const QByteArray text = readBytes(testDataPath(QStringLiteral("custom_raster/text.bmp")));
    const QByteArray qr = readBytes(testDataPath(QStringLiteral("custom_raster/qr.bmp")));
    ASSERT_EQ(text.size(), 8774);
    const int a = 198;
    EXPECT_EQ(fr.bmp2ToBin1b2a62(text, qr, 2, (261 - a) / 8),
              readBytes(testDataPath(QStringLiteral("custom_raster/raster_lead2.bin"))));
    EXPECT_EQ(fr.bmp2ToBin1b2a62(text, qr, 4, (245 - a) / 8),
              readBytes(testDataPath(QStringLiteral("custom_raster/raster_lead4.bin"))));
    // A shorter text image: its missing rows are blank, nothing is read
    // past its bytes.
    const QByteArray shortText = text.left(62 + 44 * 66);
    const QByteArray r = fr.bmp2ToBin1b2a62(shortText, qr, 2, 7);
    const int rowLen = 6 + 81;
    const int hdr = fr.rasterHdr.size();
    EXPECT_EQ(r.size(), hdr + 198 * rowLen + fr.rasterTra.size());
    EXPECT_EQ(r.mid(hdr + 65 * rowLen + 8, 44), text.mid(62 + 65 * 44, 44));
    EXPECT_EQ(r.mid(hdr + 66 * rowLen + 8, 44), QByteArray(44, '\0'));
}

TEST_F(CustomFx, TestCommandPrintsTheSampleCode)
{
    ASSERT_EQ(startPrinter(), 0);
    sent();
    QString cmd = QStringLiteral("qr");
    ASSERT_EQ(fr.test(TypeDopOborudFrParam(), &cmd), 0);
    const QByteArray out = sent();
    EXPECT_TRUE(out.startsWith(fr.rasterHdr));
    EXPECT_TRUE(out.endsWith(fr.rasterTra));
    cmd = QStringLiteral("x");
    ASSERT_EQ(fr.test(TypeDopOborudFrParam(), &cmd), 0);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CustomFx, SilentPrinterLeavesNothingRegistered)
{
    ASSERT_EQ(startPrinter(), 0);
    ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    const FrSimRegs before = fr.r;
    const QByteArray nvram = readBytes(fr.nvramPath());
    peer.set(0x00, -1);
    EXPECT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 37);
    EXPECT_EQ(fr.r.lastChek, before.lastChek);
    EXPECT_EQ(fr.r.kolprd, before.kolprd);
    EXPECT_EQ(readBytes(fr.nvramPath()), nvram);
    peer.set(0x60, 0x0c);
    EXPECT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 14);
    EXPECT_EQ(fr.r.kolprd, before.kolprd);
    peer.set(0x00, 0x00);
    EXPECT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    EXPECT_EQ(fr.r.kolprd, before.kolprd + 1);
}

TEST_F(CustomFx, FailedPrintAfterRegistrationIsReportedOnce)
{
    ASSERT_EQ(startPrinter(), 0);
    ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    const int sold = fr.r.kolprd;
    // The printer answers before the receipt and falls silent before it
    // prints: the receipt stays registered once.
    peer.escvLeft = 1;
    EXPECT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    EXPECT_EQ(fr.r.kolprd, sold + 1);
    peer.escvLeft = -1;
    FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.rcBak, 15);
    st = fr.stat(QString());
    EXPECT_EQ(st.rcBak, 0);
}
