// The built-in customer display against the recording device-file double.
#include "devices/display/DpVstr.h"

#include "support/FakeDevFile.h"
#include "common/CodePages.h"
#include "common/Globals.h"

#include <gtest/gtest.h>

namespace {

const QString Lcd = QStringLiteral("/dev/lcd0");

class DpVstrTest : public ::testing::Test
{
protected:
    // Sizes are in dots, not characters. The double returns them through the pointer argument of
    // the two size requests, so this must run before setDpType asks for them.
    void size(int w, int h)
    {
        dev.pointerAnswers[DpVstr::ReqColDots] = w;
        dev.pointerAnswers[DpVstr::ReqRowDots] = h;
    }
    // Brings the display up in the order the tests rely on: parameters, size, then init.
    bool start(DpVstr &dp, const QString &codec = QStringLiteral("WIN1251"))
    {
        TypeDopOborudDpParam p;
        p.name = QStringLiteral("Встроенный");
        p.port = p.portName = Lcd;
        p.codec = codec;
        p.advText = QStringLiteral("Спасибо");
        p.advPauseMs = 60000;
        p.advPeriodMs = 100;
        dp.dpParm = p;
        dp.setDpType();
        const bool ok = dp.init(p);
        // Drops the traffic of start-up, so a test sees only the calls it causes itself.
        dev.calls.clear();
        return ok;
    }
    // Returns the writes of this one setLines call: the clear byte at index 0, the texts from
    // index 1. The clear flag is passed as false, yet the driver is expected to clear anyway.
    QList<QByteArray> shown(DpVstr &dp, const QStringList &texts)
    {
        dev.calls.clear();
        QList<TypeFrDpStr> l = DplPok::plainLines(texts);
        dp.setLines(&l, false);
        return dev.writes(Lcd);
    }
    z7test::FakeDevFile dev;
};

QByteArray w1251(const QString &s)
{
    return fromUnicode(1, s);
}

} // namespace

TEST_F(DpVstrTest, SizeFromTheDevice)
{
    // A character cell is 8 by 16 dots: 160 / 8 = 20 columns and 32 / 16 = 2 lines. Four lines
    // give "dp4", while a single line still counts as "dp2".
    const struct {
        int w, h, cl, lp;
        const char *kind;
    } cases[] = {{160, 32, 20, 2, "dp2"}, {160, 64, 20, 4, "dp4"}, {320, 16, 40, 1, "dp2"}};
    for (const auto &c : cases) {
        size(c.w, c.h);
        DpVstr dp;
        dp.setDpType();
        // The size lands in shared variables, not in the DpVstr object, so each case has to
        // overwrite what the one before left.
        EXPECT_EQ(dp_cl, c.cl);
        EXPECT_EQ(dp_lp, c.lp);
        EXPECT_EQ(dp_type, QLatin1String(c.kind));
        EXPECT_EQ(dp_width, c.w);
        EXPECT_EQ(dp_height, c.h);
    }
    // Asking for the size must not leave the device file open.
    EXPECT_EQ(dev.openCount(), 0);
    // no device: nothing to show on
    dev.refuse << Lcd;
    DpVstr none;
    none.setDpType();
    // The last case left 40 by 1 here, so zeros prove that a failed open resets the size.
    EXPECT_EQ(dp_cl, 0);
    EXPECT_EQ(dp_lp, 0);
}

TEST_F(DpVstrTest, InitOpensSwitchesTheLightAndClears)
{
    size(160, 32);
    DpVstr dp;
    dp.setDpType();
    TypeDopOborudDpParam p;
    p.port = Lcd;
    p.codec = QStringLiteral("WIN1251");
    ASSERT_TRUE(dp.init(p));
    // The order matters: the three-byte sequence goes out first and the clear byte last.
    EXPECT_EQ(dev.writes(Lcd), (QList<QByteArray>{QByteArray("\x1B\x52\x06"), QByteArray("\x0C")}));
    const auto io = dev.of(QStringLiteral("ioctl"));
    ASSERT_FALSE(io.isEmpty());
    EXPECT_EQ(io.last().request, DpVstr::ReqLight);
    EXPECT_EQ(io.last().value, 1);
    // The light request takes the address of its value, not the value itself.
    EXPECT_TRUE(io.last().pointer);
    dp.term();
    EXPECT_EQ(dev.openCount(), 0);
}

TEST_F(DpVstrTest, FailuresMakeInitFalse)
{
    size(160, 32);
    {
        // The device opens but refuses the light request, and that alone must fail init.
        dev.answers[DpVstr::ReqLight] = -1;
        DpVstr dp;
        EXPECT_FALSE(start(dp));
        EXPECT_EQ(dp.lightOn(), 0);
        // Put back to normal, so the second half fails because of the refused open only.
        dev.answers.remove(DpVstr::ReqLight);
    }
    dev.refuse << Lcd;
    DpVstr dp;
    EXPECT_FALSE(start(dp));
    EXPECT_EQ(dp.fd, -1);
    EXPECT_EQ(dp.lightOn(), 0);
    // nothing is written to a device that did not open
    EXPECT_TRUE(dev.of(QStringLiteral("write")).isEmpty());
}

TEST_F(DpVstrTest, LinesAreClearedFittedAndConverted)
{
    size(160, 32);
    DpVstr dp;
    ASSERT_TRUE(start(dp));
    // The display has two lines, so the third text is dropped. Each line is filled to 20
    // characters: 4 + 16 and 3 + 17.
    EXPECT_EQ(shown(dp, {"Один", "Два", "Три"}),
              (QList<QByteArray>{"\x0C", w1251(QStringLiteral("Один") + QString(16, ' ')),
                                 w1251(QStringLiteral("Два") + QString(17, ' '))}));
    EXPECT_EQ(shown(dp, {}), QList<QByteArray>{"\x0C"});
    EXPECT_EQ(shown(dp, {"abcde"}), (QList<QByteArray>{"\x0C", QByteArray("abcde") + QByteArray(15, ' ')}));
    // an advert step clears as well
    dev.calls.clear();
    dp.reklama(0);
    dp.slTimeout();
    EXPECT_EQ(dev.writes(Lcd).value(0), QByteArray("\x0C"));
    // One clear byte and two lines.
    EXPECT_EQ(dev.writes(Lcd).size(), 3);
    // code pages: 866 bytes, or two bytes per Cyrillic letter after fitting
    dp.setCodec(QStringLiteral("IBM866"));
    EXPECT_EQ(shown(dp, {"Хлеб"}).value(1), fromUnicode(2, QStringLiteral("Хлеб") + QString(16, ' ')));
    // Pins the raw byte of the first letter, independently of the conversion helper used for the
    // expected value above.
    EXPECT_EQ(shown(dp, {"Хлеб"}).value(1).at(0), char(0x95));
    dp.setCodec(QStringLiteral("UTF8"));
    // Fitting counts characters before conversion: 4 letters at two bytes each plus 16 blanks make
    // 24 bytes for 20 columns.
    EXPECT_EQ(shown(dp, {"Хлеб"}).value(1).size(), 8 + 16);
    // the administrator's code-page test
    dp.setCodec(QStringLiteral("IBM866"));
    // The first text has 24 characters and loses the last four. Code page 866 uses one byte per
    // character, so cutting the expected bytes at 20 equals cutting the text there.
    EXPECT_EQ(shown(dp, {"Отформатировано: русский", "(Россия)"}),
              (QList<QByteArray>{"\x0C", fromUnicode(2, QStringLiteral("Отформатировано: русс")).left(20),
                                 fromUnicode(2, QStringLiteral("(Россия)") + QString(12, ' '))}));
}
