// The login window over a users directory with the demo codes.

#include "directories/SpravKasTestUtil.h"

#include "app/AvtMain.h"
#include "app/SysLoad.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

class AvtMainTest : public z7test::DirEnv
{
protected:
    void SetUp() override
    {
        z7test::DirEnv::SetUp();
        setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("СисАдмин=9999")});
        ASSERT_TRUE(sk.init());
        saved = spravkas;
        spravkas = &sk;
    }
    void TearDown() override
    {
        spravkas = saved;
        ldErrFlag = false;
        z7test::DirEnv::TearDown();
    }
    SpravKas sk;
    SpravKas *saved = nullptr;
};

TEST_F(AvtMainTest, LoginsByCode)
{
    AvtMain win;
    struct Case {
        const char *code;
        bool startErrors;
        const char *answer;
    };
    const Case cases[] = {
        {"12a", false, "Ошибка авторизации"},
        {"", false, "Ошибка авторизации"},
        {"4242", false, "Ошибка авторизации"},
        {"1111", false, "Режим продаж ещё не готов."},
        {"1111", true, "Только системный администратор."},
    };
    for (const Case &c : cases) {
        ldErrFlag = c.startErrors;
        EXPECT_EQ(win.avMain(QString::fromUtf8(c.code)), QString::fromUtf8(c.answer)) << c.code;
    }
    ldErrFlag = false;
}

TEST_F(AvtMainTest, TypedCodeIsClearedAndTheAnswerShown)
{
    AvtMain win;
    win.show();
    QTest::keyClicks(win.codeEdit(), QStringLiteral("12a"));
    QTest::keyClick(win.codeEdit(), Qt::Key_Return);
    EXPECT_EQ(win.errorText(), QStringLiteral("Ошибка авторизации"));
    EXPECT_TRUE(win.codeEdit()->text().isEmpty());
    EXPECT_EQ(win.codeEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(AvtMainTest, KeyWordsGoToTheLoaderOnlyWhenKnownAndAllowed)
{
    SysLoad loader;
    SysLoad *savedLoader = sysload;
    sysload = &loader;
    AvtMain win;
    QStringList sent;
    QObject::connect(&win, &AvtMain::snTerm, [&](const QString &w) { sent << w; });
    struct Case {
        const char *code;
        const char *word;
        bool passes;
    };
    const Case cases[] = {
        {"9999", "VIHOD", true},             // exit right
        {"9999", "RELOAD", true},            // restart right
        {"9999", "REEXECBS", true},          // restart right
        {"9999", "FORMAT", false},           // not a loader word: refused
        {"9999", "rm -rf", false},           // never handed over
    };
    for (const Case &c : cases) {
        sent.clear();
        for (const QChar ch : QString::fromUtf8(c.code))
            win.ksk(QString(ch));
        win.ksk(QString::fromUtf8(c.word));
        EXPECT_EQ(sent, c.passes ? QStringList{QString::fromUtf8(c.word)} : QStringList()) << c.word;
        EXPECT_TRUE(win.codeEdit()->text().isEmpty() || !c.passes) << c.word;
        win.ksk(QStringLiteral("ESC"));
    }
    sysload = savedLoader;
}

// A card row of the weight-barcode and card table: "99" cards of 13 digits
// whose digits 6 to 13 are the code.
class AvtCardTest : public z7test::DirEnv
{
protected:
    void SetUp() override
    {
        z7test::DirEnv::SetUp();
        setCodes({QStringLiteral("Кассир=12345678"), QStringLiteral("СисАдмин=9999")});
        ASSERT_TRUE(sk.init());
        wb.init();
        wb.clear();
        ASSERT_EQ(wb.dobRec(13, QStringLiteral("99"), QStringLiteral("D5S8A"), 7, true, true, true).code, 0);
        savedKas = spravkas;
        savedWb = spravwgtbar;
        spravkas = &sk;
        spravwgtbar = &wb;
    }
    void TearDown() override
    {
        spravkas = savedKas;
        spravwgtbar = savedWb;
        z7test::DirEnv::TearDown();
    }
    SpravKas sk;
    SpravWgtBar wb;
    SpravKas *savedKas = nullptr;
    SpravWgtBar *savedWb = nullptr;
};

TEST_F(AvtCardTest, ACardLogsInWithItsDecodedCode)
{
    AvtMain win;
    EXPECT_EQ(win.scmkParol("9900012345678", 1), QStringLiteral("Режим продаж ещё не готов."));
    EXPECT_EQ(win.scmkParol("9900012345679", 1), QStringLiteral("Ошибка авторизации"));
    // data that is no card goes to the login as it is
    EXPECT_EQ(win.scmkParol("12a", 1), QStringLiteral("Ошибка авторизации"));
    EXPECT_EQ(win.scmkParol("12345678", 2), QStringLiteral("Режим продаж ещё не готов."));
}

TEST(AvtDbgParmTest, TheDebugFileIsAppliedOnceAndMoved)
{
    z7test::GlobalsGuard g;
    QDir().mkpath(g.path(QStringLiteral("dat")));
    struct Case {
        const char *text;
        int value;
    };
    for (const Case &c : {Case{"0x10", 16}, Case{"12", 12}, Case{"undef", -1}, Case{"0xZZ", -1}, Case{"", -1}})
        EXPECT_EQ(AvtMain::strToInt(QString::fromLatin1(c.text)), c.value) << c.text;

    const QString txt = g.path(QStringLiteral("dat/dbgparm.txt"));
    const QString txo = g.path(QStringLiteral("dat/dbgparm.txo"));
    z7test::writeBytes(txt, "[FiscReg]\nFr0=0x10\n");
    const QList<int> values = AvtMain::setDbgParmFromFile();
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values.at(0), 16);
    EXPECT_EQ(values.at(1), -1);
    EXPECT_FALSE(QFile::exists(txt));
    EXPECT_TRUE(QFile::exists(txo));
    // while the applied file stays, a new one waits
    z7test::writeBytes(txt, "[FiscReg]\nFr0=1\n");
    EXPECT_TRUE(AvtMain::setDbgParmFromFile().isEmpty());
    EXPECT_TRUE(QFile::exists(txt));
}
