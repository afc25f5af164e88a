// The emulated scanner: lines of "dat/emlscan.txt" sold as scans, the line
// counter, the raw scanner data with its line ends, and the refusal of every
// command outside the test mode.

#include "CardMarkDeskTest.h"

#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QKeyEvent>

namespace {

using z7test::CardMarkDeskTest;

// Records the key presses it is sent, as the scanner-data widget sees them.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;
    QString text;

protected:
    // Key presses are taken here, ahead of QWidget's own dispatch, so every key is recorded, even
    // one such as Tab that Qt would use to move the focus. Returning true marks the event as
    // handled. Key releases and other events go to the base class and leave no trace in the lists.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            keys << k->key();
            text += k->text();
            return true;
        }
        return QWidget::event(e);
    }
};

class TellorEmlScanTest : public CardMarkDeskTest
{
protected:
    // The order matters: the base fixture prepares the work directory, the three scan lines are
    // copied into it, and only then is the emulator initialised with the test mode on. QFile::copy
    // does not overwrite, so an emlscan.txt already in place would fail the setup.
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        kefirBreadMilk();
        ASSERT_TRUE(QFile::copy(z7test::fixturePath("desk_emlscan3", "emlscan.txt"),
                                srabPath + QStringLiteral("/dat/emlscan.txt")));
        SysLog::flTestMode = true;
        desk->koEmlScanInit();
    }
    void TearDown() override
    {
        // The flag is static and outlives the fixture, so it is cleared here to keep the test mode
        // from leaking into later tests.
        SysLog::flTestMode = false;
        CardMarkDeskTest::TearDown();
    }
    // Names of the goods lines of the receipt.
    QStringList sold()
    {
        QStringList r;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) == j().kopTOV)
                r << spravtov->nameFromRecord(j().getTovFromRec(x));
        }
        return r;
    }
};

TEST_F(TellorEmlScanTest, CurrentLinesInTurnThenFromTheTop)
{
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(desk->koHandle(QStringLiteral("EMLSCANCUR")), 0);
        EXPECT_EQ(err(), QString()) << i;
    }
    EXPECT_EQ(sold(), (QStringList{"Кефир", "Хлеб", "Молоко"}));
    // The fourth read runs past the three lines. It reports an error and sells nothing, yet
    // koHandle still returns 0, so the refusal shows only in err().
    ASSERT_EQ(desk->koHandle(QStringLiteral("EMLSCANCUR")), 0);
    EXPECT_EQ(err(), QStringLiteral("Эмулятор сканера / Ошибка чтения строки"));
    EXPECT_EQ(sold().size(), 3);
    type(QStringLiteral("SBROS"));
    ASSERT_EQ(desk->koHandle(QStringLiteral("EMLSCANCUR")), 0);
    // Line 1 again: the kefir line now holds two.
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(desk->emlScanNom, 2);
    EXPECT_EQ(sold(), (QStringList{"Кефир", "Хлеб", "Молоко"}));
    QByteArray first;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray x = desk->pjcc->getRec(i);
        if (j().getOper(&x) == j().kopTOV) {
            first = x;
            break;
        }
    }
    // Quantities are held in thousandths: two sales of 1000 each make 2000.
    EXPECT_EQ(TabDsr::intFromRec(&first, j().tovKolvo), 2000);
}

TEST_F(TellorEmlScanTest, NumberedLines)
{
    ASSERT_EQ(desk->koHandle(QStringLiteral("ESN2")), 0);
    EXPECT_EQ(sold(), QStringList{"Хлеб"});
    EXPECT_EQ(desk->emlScanNom, 3);
    // Zero, a non-number and a line past the end of the three all end in the same read error, with
    // the counter back at 1.
    for (const char *bad : {"ESN0", "ESNx", "ESN9"}) {
        reset();
        ASSERT_EQ(desk->koHandle(QString::fromLatin1(bad)), 0);
        EXPECT_EQ(err(), QStringLiteral("Эмулятор сканера / Ошибка чтения строки")) << bad;
        EXPECT_EQ(desk->emlScanNom, 1) << bad;
    }
    EXPECT_EQ(desk->koEmlScanNom(3), QStringLiteral("4600000000031"));
    EXPECT_EQ(desk->koEmlScanNom(4), QString());
}

TEST_F(TellorEmlScanTest, EmptyLineIsSkipped)
{
    QFile f(srabPath + QStringLiteral("/dat/emlscan.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first line holds just two spaces, which counts as empty. Unlike a read error it moves
    // the counter on to 2, so the next command reaches the goods code instead of meeting the blank
    // again.
    f.write("  \n4600000000017\n");
    f.close();
    ASSERT_EQ(desk->koHandle(QStringLiteral("EMLSCANCUR")), 0);
    EXPECT_EQ(err(), QStringLiteral("Эмулятор сканера / Пустая строка"));
    EXPECT_EQ(desk->emlScanNom, 2);
    reset();
    ASSERT_EQ(desk->koHandle(QStringLiteral("EMLSCANCUR")), 0);
    EXPECT_EQ(sold(), QStringList{"Кефир"});
}

TEST_F(TellorEmlScanTest, RawDataWithLineEnds)
{
    QPointer<QWidget> saved = pwidScMc;
    const struct {
        const char *cmd;
        QList<int> keys;
    } cases[] = {
        {"ESNCR123", {'1', '2', '3', Qt::Key_Enter}},
        {"ESNCRLF45", {'4', '5', Qt::Key_Enter, Qt::Key_Return}},
        {"ESNLFCR6", {'6', Qt::Key_Return, Qt::Key_Enter}},
    };
    for (const auto &c : cases) {
        KeyRecorder w;
        pwidScMc = &w;
        ASSERT_EQ(desk->koHandle(QString::fromLatin1(c.cmd)), 0);
        EXPECT_EQ(w.keys, c.keys) << c.cmd;
    }
    KeyRecorder w;
    pwidScMc = &w;
    ASSERT_EQ(desk->koHandle(QStringLiteral("ESNCR123")), 0);
    // The line end also carries text: the low 16 bits of its key code. Key_Enter is 0x01000005, so
    // the last character is U+0005.
    EXPECT_EQ(w.text, QString::fromLatin1("123") + QChar(ushort(Qt::Key_Enter & 0xFFFF)));
    pwidScMc = saved;
}

TEST_F(TellorEmlScanTest, OnlyInTheTestMode)
{
    SysLog::flTestMode = false;
    KeyRecorder w;
    QPointer<QWidget> saved = pwidScMc;
    pwidScMc = &w;
    // Both the selling commands and the raw one must fall through to the ordinary input error,
    // leaving no goods line and no key press.
    for (const char *cmd : {"EMLSCANCUR", "EMLSCANNOM", "ESN1", "STRESN1", "ESNCR123"}) {
        reset();
        ASSERT_EQ(desk->koHandle(QString::fromLatin1(cmd)), 0);
        EXPECT_EQ(err(), QStringLiteral("Ввод / Ошибка ввода")) << cmd;
    }
    EXPECT_TRUE(sold().isEmpty());
    EXPECT_TRUE(w.keys.isEmpty());
    pwidScMc = saved;
}

} // namespace
