// The ATOL driver's printing outside the receipt body: what reaches the
// library, and what goes into the separate-printer copy while printing is
// redirected.
#include "AtolEnv.h"

#include "common/Globals.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Calls the driver's print methods after a real start-up and compares either the library's call
// log or the bytes of the copy file. Start-up fixes the line width that the text methods cut and
// align to, so the fixture scripts the width first and then clears the log, which lets a test
// compare it whole. Without redirection the output goes to the library; with printRedirect set it
// goes to sepPrintFile, provided optSepPrint is on, and the library must see nothing.
class AtolPrint : public ::testing::Test
{
protected:
    AtolEnv env;
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;

    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        // Has to precede init, which takes the line width from this answer; without it the
        // register would report 48 columns.
        env.lib.answers[QStringLiteral("query_data:0")][65601] = 42;
        ASSERT_EQ(fr.init(AtolEnv::serial()), 0) << fr.getErrText(fr.lastErrCode).toStdString();
        // Drops the start-up calls, so that the tests can compare the log from its first line and
        // count calls from zero.
        lib.calls.clear();
    }
};

TEST_F(AtolPrint, LinesAreAlignedAndCutToTheirWidth)
{
    EXPECT_EQ(fr.charPerLine(), 42);
    EXPECT_EQ(fr.charPerBold(), 21);
    // Longer than both widths, so the plain line is cut to 42 characters and the bold one to 21.
    const QString fifty = QString(50, QLatin1Char('x'));
    EXPECT_EQ(fr.printLine(fifty, 0), 0);
    EXPECT_EQ(fr.printBold(fifty, 0), 0);
    // Alignment 4 centres: (42 - 10) / 2 = 16 spaces go in front, and nothing is added behind the
    // text.
    EXPECT_EQ(fr.printLine(QStringLiteral("0123456789"), 4), 0);
    EXPECT_EQ(lib.callLog().toStdString(), (QStringLiteral("print_text [65536=\"%1\"]\n"
                                            "print_text [65536=\"%2\" 65540=true 65541=true]\n"
                                            "print_text [65536=\"%3\"]\n")
                                 .arg(QString(42, 'x'), QString(21, 'x'), QString(16, ' ') + "0123456789")).toStdString());
}

TEST_F(AtolPrint, QrCodesCutsAndFeeds)
{
    EXPECT_EQ(fr.printQRcode(QStringLiteral("t=1")), 0);
    // The options are read at each print and not at start-up: the next code carries them without
    // another init, the version in 65579 and the correction level in 65580. The first code,
    // printed before they were set, has neither.
    ASSERT_TRUE(env.kesh.setReprToFile(fr.pqrFile, 0, QStringLiteral("Уровень коррекции ошибок"), QStringLiteral("3")));
    ASSERT_TRUE(env.kesh.setReprToFile(fr.pqrFile, 0, QStringLiteral("Версия"), QStringLiteral("0")));
    EXPECT_EQ(fr.printQRcode(QStringLiteral("t=2")), 0);
    // The flag arrives inverted: true is sent as 0 and false as 1.
    EXPECT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(fr.progon(), 0);
    EXPECT_EQ(lib.callLog().toStdString(), (QStringLiteral("print_barcode [65538=1 65574=7 65576=\"t=1\" 65577=11]\n"
                                            "print_barcode [65538=1 65574=7 65576=\"t=2\" 65577=11 65579=0 65580=3]\n"
                                            "cut [65552=0]\n"
                                            "cut [65552=1]\n"
                                            "line_feed\n")).toStdString());

    // A code that cannot be printed is replaced by a bold notice on the receipt, whose wording
    // depends on the failure.
    const struct { int code; const char *text; } fails[] = {{156, "Не удалось сформировать QR-код."},
                                                             {23, "Ошибка печати QR-кода."}};
    for (const auto &f : fails) {
        lib.calls.clear();
        lib.fail(QStringLiteral("print_barcode"), f.code, QStringLiteral("ошибка"));
        // The caller gets the code of the failed barcode although the notice after it was printed,
        // and getErrText gives the library's text and not the notice.
        EXPECT_EQ(fr.printQRcode(QStringLiteral("t=3")), f.code);
        EXPECT_EQ(fr.getErrText(f.code), QStringLiteral("ошибка"));
        // Fatal, because at(1) below needs the second call to exist.
        ASSERT_EQ(lib.calls.size(), 2);
        // Converted from UTF-8 before the cut, so that left counts characters and not bytes. The
        // bold width of 21 shortens both notices; the second, 22 characters long, loses just its
        // full stop.
        EXPECT_TRUE(lib.calls.at(1).startsWith(QStringLiteral("print_text [65536=\"") + QString::fromUtf8(f.text).left(21) + '"'))
            << lib.calls.at(1).toStdString();
        EXPECT_TRUE(lib.calls.at(1).endsWith(QStringLiteral("65540=true 65541=true]")));
    }
}

TEST_F(AtolPrint, RedirectedPrintingGoesToTheCopyFileOnly)
{
    // The three fields are set by hand in place of an option and a further start-up.
    fr.optSepPrint = true;
    fr.sepPrintFile.setFileName(env.guard.path("dat/AT000042.cht"));
    fr.printRedirect = true;
    EXPECT_EQ(fr.printLine(QStringLiteral("line"), 0), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("bold"), 0), 0);
    EXPECT_EQ(fr.printQRcode(QStringLiteral("data")), 0);
    // Cuts and feeds have no counterpart in the copy: they succeed, and leave neither a line nor a
    // library call.
    EXPECT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(fr.progon(), 0);
    EXPECT_TRUE(lib.calls.isEmpty()) << lib.callLog().toStdString();
    // Read while the driver still exists, so each line must have reached the disk by the time its
    // print call returned. Markers at the start of a line tell bold text and QR data from plain
    // lines.
    EXPECT_EQ(readBytes(env.guard.path("dat/AT000042.cht")), QByteArray("line\r\n$$$BOLD;bold\r\n$$$QR;data\r\n"));

    // Redirection stays on while the copy is off: the text is dropped with result 0, and neither
    // the file nor the register gets it.
    fr.optSepPrint = false;
    EXPECT_EQ(fr.printLine(QStringLiteral("more"), 0), 0);
    EXPECT_EQ(readBytes(env.guard.path("dat/AT000042.cht")), QByteArray("line\r\n$$$BOLD;bold\r\n$$$QR;data\r\n"));
    EXPECT_TRUE(lib.calls.isEmpty());
}

// FIXED: a line break inside a printed text (a goods name, say) started a
// line of its own in the copy, which the separate printer took for a QR
// code or a bold line of the receipt.
TEST_F(AtolPrint, ALineBreakInsideATextStartsNoLineOfTheCopy)
{
    fr.optSepPrint = true;
    fr.sepPrintFile.setFileName(env.guard.path("dat/AT000043.cht"));
    fr.printRedirect = true;
    // Each break character becomes one space, so the pair here leaves two. The marker stays in the
    // text but no longer stands at the start of a line.
    EXPECT_EQ(fr.printLine(QStringLiteral("ХЛЕБ\r\n$$$QR;x"), 0), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("a\n$$$BOLD;b"), 0), 0);
    EXPECT_EQ(fr.printQRcode(QStringLiteral("t=1\r$$$BOLD;c")), 0);
    // Split at the full pair only: a lone CR or LF left inside a text would stay in its line and
    // fail the comparison.
    const QStringList lines = QString::fromLocal8Bit(readBytes(env.guard.path("dat/AT000043.cht")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ХЛЕБ  $$$QR;x"), QStringLiteral("$$$BOLD;a $$$BOLD;b"),
                                  QStringLiteral("$$$QR;t=1 $$$BOLD;c")}));
}

TEST_F(AtolPrint, TheEgaisTicketOnlyWithEgaisAndItsQrCode)
{
    egaisInUse = false;
    EXPECT_EQ(fr.printEgaisKvit(nullptr), 1216);
    EXPECT_EQ(fr.getErrText(1216), QStringLiteral("Печать ЕГАИС-квитанции не реализована"));
    egaisInUse = true;
    EXPECT_EQ(fr.printEgaisKvit(nullptr), 0);
    // Turning QR printing off is enough to bring 1216 back, even with EGAIS in use.
    ASSERT_TRUE(env.kesh.setReprToFile(fr.pqrFile, 0, QStringLiteral("Печать QR-кода"), QStringLiteral("-")));
    EXPECT_EQ(fr.printEgaisKvit(nullptr), 1216);
    // egaisInUse is a global, so it is put back for the tests that run afterwards in the same
    // process.
    egaisInUse = false;
    EXPECT_TRUE(lib.calls.isEmpty());
}

} // namespace
