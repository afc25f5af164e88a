// Keys, scans, the scale and function keys through the real desk: the
// command dispatched and the values entered.

#include "DeskTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "devices/DeviceParams.h"
#include "devices/WgSimul.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Feeds keys, scans and weights to the desk and checks the command dispatched, the values entered
// and the error shown. Most input comes through the fixture's helpers or pkHandleFK; one test
// sends real Qt key events to the desk window instead. The later tests cover prompts, modes, modal
// windows and the test mode. Commands are gathered from the captured lines, so a test that repeats
// input clears the lines after the reset, which is itself reported as the command SBROS.
class InputTest : public z7test::DeskTest
{
};

TEST_F(InputTest, SequencesBecomeCommandsWithTheirValues)
{
    struct Case {
        const char *keys;
        int weight;  // the scale's weight, -1 no scale reading
        const char *cmd;
        int kolvo;
        const char *code;
    };
    // Quantities are held in thousandths: 5 becomes 5000 and 2.5 becomes 2500. UMNOG with no
    // number before it takes the scale's reading as it is, 750. Without UMNOG the quantity stays
    // 0.
    const Case cases[] = {
        {"5 UMNOG 123 TOVAR", -1, "KOLTOV", 5000, "123"},
        {"123 TOVAR", -1, "TOV", 0, "123"},
        {"UMNOG 123 TOVAR", 750, "KOLTOV", 750, "123"},
        {"2.5 UMNOG 77 TOVAR", -1, "KOLTOV", 2500, "77"},
        {"SPRAVKA 5 TOVAR", -1, "SPRTOV", 0, "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        key(QStringLiteral("SBROS"));
        desk->vvKolvo = 0;
        desk->vvTovCode.clear();
        scale.ves = c.weight;
        lines.clear();
        type(QString::fromLatin1(c.keys));
        ASSERT_EQ(commands().size(), 1) << commands().join(',').toStdString();
        EXPECT_EQ(commands().first(), QString::fromLatin1(c.cmd));
        EXPECT_EQ(desk->vvKolvo, c.kolvo);
        EXPECT_EQ(desk->vvTovCode, QByteArray(c.code));
        // A completed command must leave no keys behind, or they would become the start of the
        // next sequence.
        EXPECT_TRUE(desk->obrPsKeys.isEmpty());
    }
}

TEST_F(InputTest, WeighingKeyTakesTheSimulatorsWeights)
{
    WgSimul sim;
    ASSERT_TRUE(sim.init(TypeDopOborudParam()));
    vesi = &sim; // the fixture puts its own scale back
    // The simulator gives these weights in turn, so each pass must weigh exactly once; an extra
    // reading would shift the later values.
    for (const int w : {125, 250, 400}) {
        key(QStringLiteral("SBROS"));
        desk->vvKolvo = 0;
        desk->vvTovCode.clear();
        lines.clear();
        type(QStringLiteral("UMNOG 4600000000046 TOVAR")); // the multiply key weighs
        EXPECT_EQ(commands().join(','), QStringLiteral("KOLTOV"));
        EXPECT_EQ(desk->vvKolvo, w);
    }
}

TEST_F(InputTest, ScanGivesScanFromTheScanner)
{
    scan("4600000000017");
    EXPECT_EQ(commands(), QStringList{"SCAN"});
    EXPECT_EQ(desk->srcVvoda, 2);
    EXPECT_EQ(desk->vvBarcode, QByteArray("4600000000017"));
}

TEST_F(InputTest, ScannerKeyAloneDoesNothing)
{
    // The scanner's end key with no characters before it matches an operation that does nothing,
    // so it is not an input error.
    desk->pkHandleFK(InPsKey(QStringLiteral("SCANER"), Qt::Key_F35, InPsKey::Scanner, QStringLiteral("SCANER")));
    EXPECT_EQ(commands(), QStringList{"NOOP"});
    EXPECT_EQ(desk->lastErrCode, 0);
}

TEST_F(InputTest, UnknownKeyIsAnInputErrorKeptUntilReset)
{
    QSignalSpy err(desk.get(), &Tellor::snError);
    type(QStringLiteral("5 NETAKOJ"));
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(desk->lastErrCode, 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Ввод"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка ввода"));
    EXPECT_EQ(err.count(), 1);
    ASSERT_NE(desk->errWin.message, nullptr);
    EXPECT_TRUE(desk->errWin.message->text().contains(QStringLiteral("Ввод\r\nОшибка ввода")));
    // Nothing but the reset acts now.
    type(QStringLiteral("123 TOVAR"));
    EXPECT_TRUE(commands().isEmpty());
    // Still two entries, as many as the failed input had parts: the number and the unknown key.
    // The goods code and TOVAR typed after the error were not added.
    EXPECT_EQ(desk->obrPsKeys.size(), 2);
    key(QStringLiteral("SBROS"));
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_TRUE(desk->obrPsKeys.isEmpty());
    type(QStringLiteral("123 TOVAR"));
    // The lines were not cleared in this test, so the list also proves that nothing was dispatched
    // before the reset.
    EXPECT_EQ(commands(), (QStringList{"SBROS", "TOV"}));
}

TEST_F(InputTest, BackspaceCorrectsTheNumberAndIsAKeyOnlyWhenItIsEmpty)
{
    // 129 loses its last digit and becomes 12, then 3 makes it 123. BACKSPACE edits the number and
    // does not enter the key sequence.
    type(QStringLiteral("129 BACKSPACE 3 TOVAR"));
    EXPECT_EQ(desk->vvTovCode, QByteArray("123"));
    key(QStringLiteral("SBROS"));
    lines.clear();
    // With no digits to remove, BACKSPACE is matched like any other key, and no operation takes
    // it.
    key(QStringLiteral("BACKSPACE"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка ввода"));
}

TEST_F(InputTest, FunctionKeyPlaysItsList)
{
    // The key tables have no name for the multiplication key: the quantity
    // is typed, the key plays the goods code and the goods key.
    useFunctionKeys();
    ASSERT_TRUE(z7test::setFkProgramKeys(&nt, &fk, QStringLiteral("Ф01"), {"1", "2", "3", "TOVAR"}));
    type(QStringLiteral("5 UMNOG"));
    // The played keys continue the sequence already begun by hand, so the result equals typing 5
    // UMNOG 123 TOVAR.
    key(QStringLiteral("FK01"));
    EXPECT_EQ(commands(), QStringList{"KOLTOV"});
    EXPECT_EQ(desk->vvKolvo, 5000);
    EXPECT_EQ(desk->vvTovCode, QByteArray("123"));
    // A key with no list does nothing at all.
    lines.clear();
    key(QStringLiteral("SBROS"));
    lines.clear();
    key(QStringLiteral("FK02"));
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(desk->lastErrCode, 0);
}

TEST_F(InputTest, ScaleErrorsStopTheWeighing)
{
    scale.ves = -1;
    type(QStringLiteral("UMNOG"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Весы"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет связи с весами"));
    // The lock must be off again after a failed weighing. Keys are dropped while it is on, so the
    // reset below could not clear the error.
    EXPECT_FALSE(desk->keyLock);
    key(QStringLiteral("SBROS"));
    // One more than 9999999, the largest quantity that can be typed, which is 9999.999 in
    // thousandths.
    scale.ves = 10000000;
    type(QStringLiteral("UMNOG"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Слишком большой вес"));
}

TEST_F(InputTest, BoundsOfQuantityAndAmount)
{
    struct Case {
        const char *keys;
        bool taken;
        int value;  // vvKolvo for UMNOG, vvSumma for VNES
        const char *refusal = "";
    };
    // Quantities are kept in thousandths and amounts in hundredths, so the upper bounds are stored
    // as 9999999 and 999999999. An accepted UMNOG still needs a goods code before a command is
    // dispatched, hence "1 TOVAR"; VNES is complete by itself. A refusal quotes the number as
    // typed.
    const Case cases[] = {
        {"9999.999 UMNOG 1 TOVAR", true, 9999999},
        {"10000 UMNOG", false, 0, "Количество «10000» не принято: введите число от 0.001 до 9999.999."},
        {"-1 UMNOG", false, 0, "Количество «-1» не принято: введите число от 0.001 до 9999.999."},
        {"9999999.99 VNES", true, 999999999},
        {"10000000.00 VNES", false, 0, "Сумма «10000000.00» не принята: введите число от 0.00 до 9999999.99."},
        {"-5 VNES", false, 0, "Сумма «-5» не принята: введите число от 0.00 до 9999999.99."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        key(QStringLiteral("SBROS"));
        desk->vvKolvo = desk->vvSumma = 0;
        lines.clear();
        type(QString::fromLatin1(c.keys));
        if (c.taken) {
            EXPECT_EQ(commands().size(), 1);
            EXPECT_EQ(QString::fromLatin1(c.keys).contains("VNES") ? desk->vvSumma : desk->vvKolvo, c.value);
        } else {
            EXPECT_TRUE(commands().isEmpty());
            EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.refusal));
        }
    }
}

TEST_F(InputTest, AlcoholMarkLengths)
{
    desk->curOpers = kasegaismarkas;
    // Just 68 and 150 are accepted; the others are their close neighbours. The refusal reads the
    // same for 67 as for 151 and carries the length received.
    for (int len : {68, 150, 67, 69, 151}) {
        SCOPED_TRACE(len);
        key(QStringLiteral("SBROS"));
        // Chosen again after the reset, so that each length is read as a mark whatever list the
        // reset leaves current.
        desk->curOpers = kasegaismarkas;
        desk->egaisMarka.clear();
        lines.clear();
        scan(QByteArray(len, 'A'));
        if (len == 68 || len == 150) {
            EXPECT_EQ(commands(), QStringList{"EGAISSCAN"});
            EXPECT_EQ(desk->egaisMarka.size(), len);
            EXPECT_EQ(desk->lastErrCode, 0);
        } else {
            EXPECT_TRUE(commands().isEmpty());
            EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Ввод алкогольной марки"));
            EXPECT_EQ(desk->lastErrText, QStringLiteral("Мало символов: %1").arg(len));
        }
    }
}

TEST_F(InputTest, RussianLetterOfTheLayoutReachesTheNumber)
{
    // Qt gives Cyrillic letters codes above 255.
    desk->pkHandleFK(InPsKey(QStringLiteral("Ж"), 0x416, InPsKey::Keyboard, QStringLiteral("Ж")));
    // The number is kept twice, as Unicode text and as bytes in the local 8-bit encoding; a key
    // code above 255 must reach both.
    EXPECT_EQ(desk->numText, QStringLiteral("Ж"));
    EXPECT_EQ(desk->numBuf, QStringLiteral("Ж").toLocal8Bit());
    // So a mark typed in the Russian layout meets the mark's letter check.
    desk->curOpers = kasktnmarkas;
    // The letter is still in the number, so the mark being checked is "Ж1".
    type(QStringLiteral("1 TOVAR"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Ввод марки"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Неправильная марка. Возможно установлен русский регистр."));
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
}

TEST_F(InputTest, PasswordNeverReachesTheKeyLog)
{
    TermProc tp;
    TermProc *saved = termProc;
    // The global points to a local object only while the keys are typed, and must be put back
    // before that object goes out of scope.
    termProc = &tp;
    tp.flKeyProt = true;
    desk->curOpers = kasavtopers;
    type(QStringLiteral("4711 ITOG"));
    termProc = saved;
    EXPECT_EQ(commands(), QStringList{"PAROL"});
    EXPECT_EQ(desk->vvNomer, 4711);
    bool sawKey = false;
    for (const QString &l : lines) {
        EXPECT_FALSE(l.contains(QStringLiteral("4711"))) << l.toStdString();
        // Remembers that the key log was written at all; with an empty log the checks in this loop
        // would pass without proving anything.
        sawKey = sawKey || l == QStringLiteral("КЛАВ: ITOG");
        // Each key line other than ITOG has to be a single star, so a password digit is logged but
        // not shown.
        if (l.startsWith(QStringLiteral("КЛАВ: ")) && l != QStringLiteral("КЛАВ: ITOG")) {
            EXPECT_EQ(l, QStringLiteral("КЛАВ: *"));
        }
    }
    EXPECT_TRUE(sawKey);
}

TEST_F(InputTest, ScanDuringAWaitIsDroppedWhole)
{
    desk->keyLock = true;
    key(QStringLiteral("1"));
    key(QStringLiteral("2"));
    desk->keyLock = false;
    // The rest of a read that began during the wait is dropped too.
    key(QStringLiteral("3"));
    // The lock is already off, yet this end key must not turn the leftover 3 into a SCAN with a
    // cut barcode.
    desk->pkHandleFK(InPsKey(QStringLiteral("SCANER"), Qt::Key_F35, InPsKey::Scanner, QStringLiteral("SCANER")));
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(desk->numBuf.isEmpty());
    EXPECT_TRUE(desk->obrPsKeys.isEmpty());
    // The pause separates the dropped read from the next one; without it the new characters could
    // count as its continuation.
    QTest::qWait(200);
    scan("77");
    EXPECT_EQ(commands(), QStringList{"SCAN"});
    EXPECT_EQ(desk->vvBarcode, QByteArray("77"));
}

TEST_F(InputTest, TestKeysOnlyInTheTestMode)
{
    // Outside the test mode TEST1 is an unknown key and gives the ordinary input error.
    key(QStringLiteral("TEST1"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка ввода"));
}

} // namespace

namespace {

class WindowKeysTest : public z7test::DeskTest
{
};

TEST_F(WindowKeysTest, KeyPressesOfTheDeskWindowReachTheDesk)
{
    // These are real key events sent to the window, so the path from a Qt key code to the desk's
    // own key is tested too.
    QTest::keyClicks(desk->kasWin, QStringLiteral("4600000000024"));
    QTest::keyClick(desk->kasWin, Qt::Key_F35);  // the scanner's end key
    EXPECT_EQ(commands(), QStringList{"SCAN"});
    EXPECT_EQ(desk->vvBarcode, QByteArray("4600000000024"));
    EXPECT_EQ(desk->srcVvoda, 2);
}

TEST_F(WindowKeysTest, DigitsPromptWaitsForItsAnswer)
{
    // getDigits does not return until it is answered, so the answer is queued first and runs from
    // the event loop while the prompt waits.
    QTimer::singleShot(0, desk.get(), [this]() { type(QStringLiteral("0123 ITOG")); });
    EXPECT_TRUE(desk->getDigits(QStringLiteral("ИНН покупателя")));
    // The answer stays text and keeps its leading zero, which a number would lose.
    EXPECT_EQ(desk->anyText, QStringLiteral("0123"));
    // The prompt must give the sale list back, or the next keys would be matched against the wrong
    // operations.
    EXPECT_EQ(desk->curOpers, kasprdopers);
    // The reset refuses the prompt.
    QTimer::singleShot(0, desk.get(), [this]() { type(QStringLiteral("12 SBROS")); });
    EXPECT_FALSE(desk->getDigits(QStringLiteral("ИНН покупателя")));
}

TEST_F(WindowKeysTest, ModesThatTakeNoKeys)
{
    // In these modes a key leaves no trace: no number, no pending sequence and no error.
    for (int mode : {2, 3, 7, 14}) {
        SCOPED_TRACE(mode);
        desk->kasRegim = mode;
        type(QStringLiteral("5 TOVAR"));
        EXPECT_TRUE(desk->numBuf.isEmpty());
        EXPECT_TRUE(desk->obrPsKeys.isEmpty());
        EXPECT_EQ(desk->lastErrCode, 0);
    }
    // The information window passes only its own keys.
    desk->kasRegim = 5;
    type(QStringLiteral("5 TOVAR"));
    EXPECT_TRUE(desk->obrPsKeys.isEmpty());
    // The same mode does take a key that the enquiry list knows: ITOG arrives there as INFITOG.
    desk->curOpers = kaszaprosoper;
    key(QStringLiteral("ITOG"));
    EXPECT_EQ(commands(), QStringList{"INFITOG"});
}

TEST_F(WindowKeysTest, ReceiptViewingKeys)
{
    desk->kasRegim = 4;
    key(QStringLiteral("TOVAR"));  // only closes the enquiry window
    EXPECT_TRUE(desk->obrPsKeys.isEmpty());
    EXPECT_EQ(desk->lastErrCode, 0);
    // The reset leaves the viewing mode and returns the desk to mode 1.
    key(QStringLiteral("SBROS"));
    EXPECT_EQ(desk->kasRegim, 1);
}

} // namespace

#include "support/TestFiles.h"

namespace {

// The test mode of the program switched on for one test.
struct TestMode {
    // The flag is static and shared by the whole test program. Clearing it in the destructor also
    // covers a test that an ASSERT ends early; otherwise later tests would run in the test mode.
    TestMode() { SysLog::flTestMode = true; }
    ~TestMode() { SysLog::flTestMode = false; }
};

TEST_F(WindowKeysTest, EmulatedScannerMarksOnlyInTheTestMode)
{
    // QFile::copy does not overwrite, so this also fails if the file is already there.
    ASSERT_TRUE(QFile::copy(z7test::fixturePath("desk_emlscan", "emlscan.txt"),
                            srabPath + QStringLiteral("/dat/emlscan.txt")));
    desk->curOpers = kasegaismarkas;
    scan("$$ESN2");
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Мало символов: 6")) << "read as the mark it is";
    key(QStringLiteral("SBROS"));
    {
        TestMode on;
        desk->curOpers = kasegaismarkas;
        // The same six characters now give a mark of 150 letters, one of the two accepted lengths,
        // where before they were counted as a mark of 6.
        scan("$$ESN2");
        EXPECT_EQ(desk->lastErrCode, 0);
        EXPECT_EQ(desk->egaisMarka, QByteArray(150, 'B'));
    }
}

TEST_F(WindowKeysTest, TestCardReadInTheTestMode)
{
    TestMode on;
    QPointer<QWidget> saved = pwidScMc;
    pwidScMc = desk->kasWin;
    key(QStringLiteral("TEST1"));
    pwidScMc = saved;
    EXPECT_EQ(commands(), QStringList{"DKMCARD"});
    // A card read is told from a scan by this source: 1 here, 2 for the scanner.
    EXPECT_EQ(desk->srcVvoda, 1);
    EXPECT_EQ(desk->vvBarcode, QByteArray("065=27980986=82718"));
}

} // namespace

namespace {

TEST_F(WindowKeysTest, CardReadIsMaskedInTheKeyLog)
{
    TermProc tp;
    TermProc *saved = termProc;
    termProc = &tp;
    tp.flKeyProt = true;
    flKeyOperDbg = true;  // the matching trace shows none of it either
    const QByteArray track = "065=27980986=82718";
    // The track arrives one character at a time, as from a keyboard, and only the end key tells
    // that it was a card.
    for (char c : track)
        key(QString(QLatin1Char(c)));
    desk->pkHandleFK(InPsKey(QStringLiteral("MAGNKARTA"), Qt::Key_F34, InPsKey::Card, QStringLiteral("MAGNKARTA")));
    termProc = saved;
    EXPECT_EQ(commands(), QStringList{"DKMCARD"});
    // The whole read is one log line with a star for each of the 18 characters, followed by the
    // end key's name.
    EXPECT_TRUE(lines.contains(QStringLiteral("КЛАВ: %1 MAGNKARTA").arg(QString(track.size(), QLatin1Char('*')))));
    for (const QString &l : lines)
        EXPECT_FALSE(l.contains(QStringLiteral("2798"))) << l.toStdString();
}

} // namespace

#include <QApplication>
#include <QDialog>

namespace {

TEST_F(WindowKeysTest, ScanWhileAQuestionWaitsIsDropped)
{
    {
        // The dialog is shown, not executed, so the test keeps running while a modal window is
        // active. The enclosing block destroys it before the second scan.
        QDialog question;
        question.setModal(true);
        question.show();
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        scan("4600000000017");
        EXPECT_TRUE(commands().isEmpty());
        EXPECT_TRUE(desk->numBuf.isEmpty());
    }
    // As after a wait with the lock on, a pause is needed before the next scan counts as a new
    // read.
    QTest::qWait(200);
    EXPECT_TRUE(desk->obrPsKeys.isEmpty()) << "nothing of it acts later";
    scan("4600000000024");
    EXPECT_EQ(commands(), QStringList{"SCAN"});
    EXPECT_EQ(desk->vvBarcode, QByteArray("4600000000024"));
}

} // namespace
