// The built-in receipt printer against a recording double of the device
// files: the bytes of lines, bold lines and cuts, the feed, the status
// byte, the QR raster rows, the start-up and the drawer.
#include "devices/printer/FrVstrCP.h"

#include "FrSimTestUtil.h"
#include "common/CodePages.h"
#include "MDeviceFiles.h"
#include "MPrinter.h"
#include "support/FakeDevFile.h"

#include <QTemporaryDir>

using namespace z7test;

namespace {

const QString Prn = QStringLiteral("/dev/ttyprinter0");

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

// The generator's rows replaced by rows of a chosen width.
class RowsVstr : public FrVstrCP
{
public:
    int width = 0;
    QByteArray qrRows(const QString &, int *w) override
    {
        *w = width;
        return QByteArray(width * 2, char(0xAA));
    }
};

class VstrFx : public FrSimEnv
{
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        keptRoot = MDeviceFiles::root();
        MDeviceFiles::setRoot(root.path());
        QDir().mkpath(root.path() + QStringLiteral("/dev"));
        device(Prn);
    }
    void TearDown() override
    {
        MDeviceFiles::setRoot(keptRoot);
        FrSimEnv::TearDown();
    }
    void device(const QString &path)
    {
        QFile f(root.path() + path);
        f.open(QIODevice::WriteOnly);
    }
    int startPrn(FrVstrCP *fr)
    {
        fr->clock = [this] { return clockNow; };
        TypeDopOborudFrParam p;
        p.isMain = true;
        p.port = Prn;
        p.codec = QStringLiteral("WIN1251");
        return fr->init(p);
    }
    QList<QByteArray> written() const { return dev.writes(Prn); }

    QTemporaryDir root;
    QString keptRoot;
    FakeDevFile dev;
};

} // namespace

TEST_F(VstrFx, LinesBoldCutsAndFeed)
{
    FrVstrCP fr;
    dev.input[Prn] = QByteArray(8, '\0');
    ASSERT_EQ(startPrn(&fr), 0);  // a fresh register: the reset notice printed
    dev.calls.clear();
    fr.charLine = 10;
    fr.charBold = 5;
    EXPECT_EQ(fr.printLine(QStringLiteral("Хлеб"), 1), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("Итог"), 1), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("Итого"), 4), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("Итого!"), 1), 0);  // one too long: a normal line
    EXPECT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(fr.otrezka(false), 0);
    QList<QByteArray> w = written();
    ASSERT_EQ(w.size(), 6);
    EXPECT_EQ(w.at(0), hx("1b2100") + hx("d5ebe5e1") + "\r\n");
    EXPECT_EQ(w.at(1), hx("1b21b0") + hx("c8f2eee3") + "\r\n");
    EXPECT_EQ(w.at(3), hx("1b2100") + hx("c8f2eee3ee21") + "\r\n");
    EXPECT_EQ(w.at(4), hx("1d5600"));
    EXPECT_EQ(w.at(5), hx("1d5601"));
    // A control byte inside a text (a goods name holding ESC, GS or a line
    // feed) prints as a blank, never as a cut or a size change.
    dev.calls.clear();
    EXPECT_EQ(fr.printLine(QStringLiteral("A") + QChar(0x1D) + QStringLiteral("V") + QChar(0x0A) + QChar(0x1B), 1), 0);
    ASSERT_EQ(written().size(), 1);
    EXPECT_EQ(written().at(0), hx("1b2100") + QByteArray("A V  \r\n"));
    // Feed lines out of 1 to 10 print one line and become 1.
    for (int lines : {0, 11}) {
        dev.calls.clear();
        fr.progonStrok = lines;
        EXPECT_EQ(fr.progon(), 0);
        EXPECT_EQ(written().size(), 1);
        EXPECT_EQ(fr.progonStrok, 1);
    }
    // A short write is a printer failure.
    dev.writeAnswer = 1;
    EXPECT_EQ(fr.printLine(QStringLiteral("x"), 1), 15);
    EXPECT_EQ(fr.otrezka(true), 15);
}

TEST_F(VstrFx, StatusByte)
{
    FrVstrCP fr;
    dev.input[Prn] = QByteArray(8, '\0');
    startPrn(&fr);
    struct Case { QByteArray in; int rc; int flag; };
    const Case cases[] = {{QByteArray(1, 0x21), 14, 512}, {QByteArray(1, 0x01), 15, 1}, {QByteArray(), 15, 1},
                          {QByteArray(1, 0x00), 0, 0}};
    for (const Case &c : cases) {
        dev.input[Prn] = c.in;
        const FrTypeStat st = fr.stat(QString());
        EXPECT_EQ(st.rc, c.rc) << c.in.toHex().constData();
        EXPECT_EQ(st.errFlags & (512 | 1), c.flag) << c.in.toHex().constData();
        EXPECT_EQ(written().last(), hx("100402"));
    }
    // The wait: lines still printing, then none; paper out stops it.
    dev.pointerAnswers[MPrinter::requestUnprintedLines] = 0;
    dev.input[Prn] = QByteArray(8, '\0');
    EXPECT_EQ(fr.waitEndPech(), 0);
    dev.input[Prn] = QByteArray(1, 0x20);
    dev.pointerAnswers[MPrinter::requestUnprintedLines] = 3;
    EXPECT_EQ(fr.waitEndPech(), 14);
}

TEST_F(VstrFx, QrRasterRows)
{
    RowsVstr fr;
    dev.input[Prn] = QByteArray(8, '\0');
    startPrn(&fr);
    for (int width : {50, 30}) {
        dev.calls.clear();
        fr.width = width;
        EXPECT_EQ(fr.printQRcode(QStringLiteral("t")), 0);
        const QList<QByteArray> w = written();
        ASSERT_EQ(w.size(), 2);
        const int margin = width == 50 ? 0 : 9;
        EXPECT_EQ(w.at(0), QByteArray(margin, '\0') + QByteArray(width, char(0xAA)));
        const QList<FakeDevFile::Call> req = dev.of(QStringLiteral("ioctl"));
        ASSERT_EQ(req.size(), 2);
        EXPECT_EQ(req.at(0).request, FrVstrCP::requestRaster);
        EXPECT_EQ(req.at(0).value, 1);
        EXPECT_EQ(req.at(1).value, 0);
    }
    // Raster mode refused: 53 and no row.
    dev.calls.clear();
    dev.answers[FrVstrCP::requestRaster] = -1;
    EXPECT_EQ(fr.printQRcode(QStringLiteral("t")), 53);
    EXPECT_TRUE(written().isEmpty());
    // The real generator's rows follow its header.
    FrVstrCP real;
    dev.answers.clear();
    dev.input[Prn] = QByteArray(8, '\0');
    startPrn(&real);
    int width = 0;
    EXPECT_FALSE(real.qrRows(QStringLiteral("https://example.org"), &width).isEmpty());
    EXPECT_GT(width, 0);
}

TEST_F(VstrFx, StartResetNoDeviceDrawerAndCodePageTest)
{
    FrVstrCP fr;
    dev.input[Prn] = QByteArray(8, '\0');
    ASSERT_EQ(startPrn(&fr), 0);
    QList<QByteArray> w = written();
    // Status, character set, then the reset notice in bold, centred.
    ASSERT_GE(w.size(), 4);
    EXPECT_EQ(w.at(0), hx("100402"));
    EXPECT_EQ(w.at(1), hx("1b5211"));
    EXPECT_TRUE(w.at(2).startsWith(hx("1b21b0") + QByteArray((fr.charBold - 15) / 2, ' ')));
    EXPECT_TRUE(w.at(2).contains(fromUnicode(1, QStringLiteral("Технологическое"))));
    EXPECT_TRUE(w.at(3).contains(fromUnicode(1, QStringLiteral("обнуление"))));
    EXPECT_EQ(fr.term(nullptr), 0);
    EXPECT_EQ(dev.openCount(), 0);
    // A normal start prints nothing after the set-up.
    dev.calls.clear();
    dev.input[Prn] = QByteArray(8, '\0');
    FrVstrCP again;
    ASSERT_EQ(startPrn(&again), 0);
    EXPECT_EQ(written(), (QList<QByteArray>{hx("100402"), hx("1b5211")}));
    // FIXED: no drawer device is told to the caller (16 "Нет денежного
    // ящика"); nothing is opened.
    dev.calls.clear();
    EXPECT_EQ(again.djaOtkr(nullptr), 16);
    EXPECT_TRUE(dev.of(QStringLiteral("ioctl")).isEmpty());
    device(QStringLiteral("/dev/perdev0"));
    EXPECT_EQ(again.djaOtkr(nullptr), 0);
    ASSERT_EQ(dev.of(QStringLiteral("ioctl")).size(), 1);
    EXPECT_EQ(dev.of(QStringLiteral("ioctl")).at(0).request, 0x40047001UL);
    ASSERT_EQ(again.term(nullptr), 0);
    // No printer device: 33.
    QFile::remove(root.path() + Prn);
    FrVstrCP none;
    EXPECT_EQ(startPrn(&none), 33);
    EXPECT_EQ(none.testCodec(Prn, QStringLiteral("IBM866")), 33);
    device(Prn);
    EXPECT_EQ(none.testCodec(Prn, QStringLiteral("IBM866")), 0);
    EXPECT_EQ(none.codec, 2);
    none.termTestCodec();
    EXPECT_EQ(dev.openCount(), 0);
}
