// The login window over a users directory with the demo codes.

#include "directories/SpravKasTestUtil.h"

#include "app/AvtMain.h"
#include "app/SysLoad.h"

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
