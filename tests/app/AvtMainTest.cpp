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
