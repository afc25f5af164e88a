// Operation authorization at the desk over the real cashier directory: the
// right of the operation, the signed-in role, and the administrator's prompt
// answered by keyboard, scanner or card reader; the open cash drawer.

#include "OtkrTestUtil.h"

#include <QLineEdit>
#include <QTimer>

namespace {

// Drives the desk's authorization calls with a right, a signed-in role and a scripted answer, then
// checks the result, the error text and the desk state left behind. A case sets the right and role
// first and queues the answer before the call, because avtOper and testDJa return only once their
// prompt is settled. The queued answer then runs from the event loop inside that wait and feeds
// keys, a scan or a card to the same desk object. Errors and state persist on the desk between
// cases, so loops clear them before each call.
class TellorAvtTest : public z7test::OtkrDeskTest
{
protected:
    void SetUp() override
    {
        z7test::OtkrDeskTest::SetUp();
        // The order matters: the second entry becomes cashier number 2, which the zero-password
        // test relies on.
        cashiers({QStringLiteral("Кассир=111"), QStringLiteral("Админ=222"), QStringLiteral("СисАдмин=333")});
        // Cards of 13 digits starting "99" carry the code in digits 6 to 13.
        ASSERT_EQ(wb.dobRec(13, QStringLiteral("99"), QStringLiteral("D5S8A"), 7, true, true, true).code, 0);
        // Turns on the nine role and means pairs, so a refusal in a test comes from what that test
        // changes and not from a means left off.
        for (const char *role : {"Кассир", "Админ", "СисАдмин"})
            for (const char *m : {"картридер", "сканер", "клавиатура"})
                means(QStringLiteral("%1: %2").arg(QString::fromUtf8(role), QString::fromUtf8(m)), true);
    }
    // What the person at the prompt does, played once the prompt waits.
    void atPrompt(const std::function<void()> &act)
    {
        // A zero timer does not run here but at the next turn of the event loop, which is normally
        // the prompt's own wait. The action is copied, but whatever it captures by reference must
        // outlive that turn.
        QTimer::singleShot(0, [act]() { act(); });
    }
    void card(const QByteArray &track)
    {
        // A card arrives as one key press per character, and the function key after them marks the
        // end of the track. With 9900000000222, digits 6 to 13 are 00000222, which gives the code
        // 222.
        for (char c : track)
            key(QString(QLatin1Char(c)));
        desk->pkHandleFK(InPsKey(QStringLiteral("MAGNKARTA"), Qt::Key_F34, InPsKey::Card, QStringLiteral("MAGNKARTA")));
    }
    void clearError()
    {
        // Drops the previous case's error and puts the desk in mode 1, the mode expected again
        // after the authorization.
        desk->koCancel(QString());
        desk->kasRegim = 1;
    }
};

TEST_F(TellorAvtTest, RightRoleAndMeansDecide)
{
    // Sbros matches none of the answer branches below, so that case sends nothing but the cancel
    // key.
    enum Means { None, Keyboard, Scanner, Card, Sbros };
    struct Case {
        const char *right;    // the lowest role of the operation
        // 1 is "Кассир", 2 is "Админ" and 3 is "СисАдмин".
        int kasPrava;         // the signed-in user's role
        Means means;          // how the administrator answers the prompt
        const char *code;     // what he types, scans or reads
        bool meansOn;         // "Админ: <means>" allows it
        bool result;
        const char *message;  // the error text, empty for none
    };
    // A right of "-" refuses without a prompt even for role 2, while a role that has the right
    // passes without one. Role 3 is still prompted for an "Админ" operation and its own code
    // fails, so a higher role does not stand in for the administrator.
    const QList<Case> cases{
        {"-", 1, None, "", true, false, "Операция запрещена"},
        {"-", 2, None, "", true, false, "Операция запрещена"},
        {"Кассир", 1, None, "", true, true, ""},
        {"Кассир", 2, None, "", true, true, ""},
        {"Админ", 2, None, "", true, true, ""},
        {"Админ", 1, Keyboard, "222", true, true, ""},
        {"Админ", 1, Keyboard, "222", false, false, "Ошибка авторизации"},
        {"Админ", 1, Keyboard, "111", true, false, "Ошибка авторизации"},   // the cashier's own password
        {"Админ", 1, Keyboard, "333", true, false, "Ошибка авторизации"},   // the system administrator's
        {"Админ", 3, Keyboard, "333", true, false, "Ошибка авторизации"},   // signed in as "СисАдмин"
        {"Админ", 1, Keyboard, "999", true, false, "Ошибка авторизации"},
        {"Админ", 1, Scanner, "222", true, true, ""},
        {"Админ", 1, Scanner, "222", false, false, "Ошибка авторизации"},
        {"Админ", 1, Scanner, "22a", true, false, "Ошибка авторизации"},    // not a number: password 0
        {"Админ", 1, Card, "9900000000222", true, true, ""},
        {"Админ", 1, Card, "9900000000222", false, false, "Ошибка авторизации"},
        {"Админ", 1, Card, "9900000000111", true, false, "Ошибка авторизации"},
        {"Админ", 1, Sbros, "", true, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(QString::fromUtf8(c.right)).arg(c.kasPrava).arg(c.means)
                         .arg(QString::fromLatin1(c.code)).arg(c.meansOn).toStdString());
        right(QStringLiteral("сторно"), QString::fromUtf8(c.right));
        // None and Sbros fall through to the keyboard column, which their rows leave switched on.
        const char *column = c.means == Scanner ? "Админ: сканер" : c.means == Card ? "Админ: картридер"
                                                                                    : "Админ: клавиатура";
        means(QString::fromUtf8(column), c.meansOn);
        clearError();
        desk->kasPrava = c.kasPrava;
        desk->vvBarcode = "4600000000017";  // the interrupted operation's code
        desk->vvNomer = 3;                  // and its number ("-#" asks the discount system for it)
        bool prompted = false;
        atPrompt([&]() {
            // Runs in the prompt's wait, or after the check when none opened.
            prompted = !desk->txtInpDone;
            // Without a prompt the keys would go to the desk itself as ordinary input and spoil
            // the state checked below.
            if (!prompted)
                return;
            const QString code = QString::fromLatin1(c.code);
            if (c.means == Keyboard)
                type(code + QStringLiteral(" ITOG"));
            else if (c.means == Scanner)
                scan(c.code);
            else if (c.means == Card)
                card(c.code);
            // An answer that left the prompt waiting would keep avtOper from returning, so the
            // cancel key ends it. A row that expects an error text then fails on the text instead
            // of hanging.
            if (desk->txtInpDone == false)
                key(QStringLiteral("SBROS"));
        });
        EXPECT_EQ(desk->avtOper(QStringLiteral("сторно"), QStringLiteral("СТОРНО")), c.result);
        // When no prompt opened, the queued action may still be pending. It has to run now, while
        // the case and the flag it refers to still exist, and not inside the next case's prompt.
        QCoreApplication::processEvents();
        EXPECT_EQ(prompted, c.means != None);
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(desk->lastErrTitle, QStringLiteral("сторно"));
        }
        // Whichever way the prompt ended, the desk must be back in its earlier mode with the
        // interrupted operation's data intact, since the prompt takes its input through the same
        // desk.
        EXPECT_EQ(desk->kasRegim, 1);
        EXPECT_EQ(desk->vvBarcode, QByteArray("4600000000017"));
        EXPECT_EQ(desk->vvNomer, 3);
        EXPECT_EQ(desk->curOpers, desk->prdOpers);
    }
}

TEST_F(TellorAvtTest, APasswordOfZeroNeverAuthorizes)
{
    // The administrator's password is 0 (as when no initial code was given).
    ASSERT_TRUE(fk.setIntToFile(kasTable("Пользователи"), 1, QStringLiteral("пароль"), 0));
    // Row 1 in the table call is cashier number 2 here, as rows count from 0. These two checks
    // prove that the zero landed on the administrator.
    ASSERT_EQ(sk.intGetPassword(2), 0);
    ASSERT_EQ(sk.stringGetPrava(2), QStringLiteral("Админ"));
    right(QStringLiteral("сторно"), QStringLiteral("Админ"));
    // 0 is the keyboard, 1 the scanner and 2 the card. Each answer reads as 0 and so equals the
    // stored password, yet must be refused: a match alone is not enough.
    for (int means = 0; means < 3; ++means) {
        SCOPED_TRACE(means);
        clearError();
        desk->kasPrava = 1;
        atPrompt([&]() {
            if (means == 0)
                type(QStringLiteral("0 ITOG"));
            else if (means == 1)
                scan("000");
            else
                card("9900000000000");
            if (!desk->txtInpDone)
                key(QStringLiteral("SBROS"));
        });
        EXPECT_FALSE(desk->avtOper(QStringLiteral("сторно"), QStringLiteral("СТОРНО")));
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка авторизации"));
    }
}

TEST_F(TellorAvtTest, SbrosRefusesSilentlyAndTheNextPromptStartsClear)
{
    right(QStringLiteral("ручная скидка"), QStringLiteral("Админ"));
    desk->kasPrava = 1;
    // Starts as Normal so that the Password check fails if the prompt's action never ran.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    atPrompt([&]() {
        type(QStringLiteral("22"));
        echo = desk->edVvod->echoMode();  // the desk's input line shows no password
        key(QStringLiteral("SBROS"));
    });
    EXPECT_FALSE(desk->avtOper(QStringLiteral("ручная скидка"), QStringLiteral("СКИДКА")));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(desk->edVvod->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(desk->edVvod->text().isEmpty());
    // A cancel is told apart from a wrong code by this flag, with no error code set. The
    // successful call below must reset it.
    EXPECT_TRUE(desk->avtOtkaz);
    EXPECT_EQ(desk->lastErrCode, 0);

    // Had the abandoned "22" stayed in the input, this answer would read 22222 and be refused.
    atPrompt([&]() { type(QStringLiteral("222 ITOG")); });
    EXPECT_TRUE(desk->avtOper(QStringLiteral("ручная скидка"), QStringLiteral("СКИДКА")));
    EXPECT_FALSE(desk->avtOtkaz);
}

TEST_F(TellorAvtTest, AnOpenDrawerAsksForItsRight)
{
    struct Case {
        const char *right;
        int kasPrava;
        const char *answer;   // typed at the prompt; "SBROS" leaves it
        bool result;
        const char *message;
    };
    const QList<Case> cases{
        {"Кассир", 1, "", true, ""},
        {"Админ", 2, "", true, ""},
        {"Админ", 1, "222 ITOG", true, ""},
        {"Админ", 1, "111 ITOG", false, "Денежный ящик открыт\nОшибка авторизации"},
        {"Админ", 1, "SBROS", false, ""},
        {"-", 2, "", false, "Денежный ящик открыт\nРабота запрещена"},
    };
    // The drawer of the main register, then of the additional one.
    for (bool dopDja : {false, true}) {
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("подключение ден. ящика"),
                         dopDja ? QStringLiteral("дополнительный ФР") : QStringLiteral("основной ФР")));
        // Only the drawer of the configured register reports open. Reading the other register's
        // status would find it closed and let the "-" row pass.
        lastFrStat.drawer = dopDja ? 0 : 1;
        doplastFrStat.drawer = dopDja ? 1 : 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(dopDja).arg(QString::fromUtf8(c.right)).arg(c.kasPrava)
                             .arg(QString::fromLatin1(c.answer)).toStdString());
            right(QStringLiteral("при открытом ДЯ"), QString::fromUtf8(c.right));
            clearError();
            desk->kasPrava = c.kasPrava;
            // Rows with an empty answer expect no prompt, so nothing is queued for them.
            if (*c.answer)
                atPrompt([&]() { type(QString::fromLatin1(c.answer)); });
            EXPECT_EQ(desk->testDJa(QStringLiteral("Начало чека")), c.result);
            QCoreApplication::processEvents();
            EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.message));
            if (*c.message) {
                EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Начало чека"));
            }
        }
    }
    // A closed drawer asks nothing.
    lastFrStat.drawer = doplastFrStat.drawer = 0;
    // Even the right that refuses everyone has no effect here, which shows that the drawer's state
    // is tested before the right.
    right(QStringLiteral("при открытом ДЯ"), QStringLiteral("-"));
    clearError();
    EXPECT_TRUE(desk->testDJa(QStringLiteral("Начало чека")));
}

TEST_F(TellorAvtTest, TheDrawerKeyOpensTheDrawerWithItsRight)
{
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("подключение ден. ящика"), QStringLiteral("основной ФР")));
    desk->kasPrava = 1;
    right(QStringLiteral("открытие ДЯ"), QStringLiteral("-"));
    // The right is refused outright, so no answer is queued; the error title is the operation's
    // name.
    EXPECT_NE(desk->koDenJasch(), 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("открытие ДЯ"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Операция запрещена"));

    clearError();
    right(QStringLiteral("открытие ДЯ"), QStringLiteral("Кассир"));
    // The register double now reports its drawer open, the state expected after the command.
    fr.st.drawer = 1;
    EXPECT_EQ(desk->koDenJasch(), 0);
    EXPECT_EQ(desk->lastErrCode, 0);
    // Shows that the call got past the right and asked the register for its status.
    EXPECT_TRUE(fr.statCallers.contains(QStringLiteral("djaOtkr:")));
}

} // namespace
