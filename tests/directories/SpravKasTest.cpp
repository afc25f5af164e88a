// The cashier directory: default users, the system administrator's repair,
// deletion in the table editor, look-ups, access rights and sign-in means.
#include "SpravKasTestUtil.h"
#include "tables/TabLog.h"

#include "settings/SettingsTestUtil.h"
#include "support/FailingFs.h"
#include "support/Steps.h"

using namespace z7test;

namespace {

// One row of the users table as a test states it. The texts are UTF-8 literals, which rec()
// decodes; code 0 stands for a user without a code, and role "-" for one without a role.
struct User {
    int number;
    const char *fio;
    int code;
    const char *role;
};

// A test sets the codes file before sk.init(), because the starting codes are taken from it there.
// After that, a test that rewrites the users file must reload it in fk before it asks sk anything.
class SpravKasTest : public DirEnv {
protected:
    QString kasFn() const { return QStringLiteral("/dat/pkm.ksr"); }
    BinTabDsr *kasDsr() const
    {
        return tabDsr->getBinTabDsr(QStringLiteral("Права и пользователи/Пользователи"));
    }

    // Starts from the table's default record, so fields that a test does not name keep valid
    // defaults, and goes through the text conversions, so no offsets are repeated here.
    QByteArray rec(const User &u) const
    {
        QByteArray r = kasDsr()->dfltRec;
        Z7_STEP(TabDsr::reprToRec(QString::number(u.number), &r, kasDsr(), QStringLiteral("номер")));
        Z7_STEP(TabDsr::reprToRec(QString::fromUtf8(u.fio), &r, kasDsr(), QStringLiteral("фио")));
        Z7_STEP(TabDsr::reprToRec(QString::number(u.code), &r, kasDsr(), QStringLiteral("пароль")));
        Z7_STEP(TabDsr::reprToRec(QString::fromUtf8(u.role), &r, kasDsr(), QStringLiteral("права")));
        return r;
    }
    // Writes straight to disk, past the copy that fk holds: without fk.reload(kasFn()) afterwards,
    // sk would go on answering from the former users.
    void writeUsers(const QList<User> &users)
    {
        QByteArray all;
        for (const User &u : users)
            all += rec(u);
        writeBytes(wd.path(kasFn()), all);
    }
    // (number, code, role) of every users record on disk.
    QStringList users() const
    {
        // Read from disk and not through fk, so the expectations cover what was really saved.
        const QByteArray all = readBytes(wd.path(kasFn()));
        QStringList out;
        BinTabDsr *d = kasDsr();
        // Stops before an incomplete tail: with records of 32 bytes, a file of 70 would give two
        // rows and its last 6 bytes would be skipped.
        for (int at = 0; at + d->recLen <= all.size(); at += d->recLen) {
            QByteArray r = all.mid(at, d->recLen);
            out << QStringLiteral("%1 %2 %3")
                       .arg(TabDsr::reprFromRec(&r, d, QStringLiteral("номер"), QString()),
                            TabDsr::reprFromRec(&r, d, QStringLiteral("пароль"), QString()),
                            TabDsr::reprFromRec(&r, d, QStringLiteral("права"), QString()));
        }
        return out;
    }
    // The rights files keep their settings as columns of row 0. A failed ASSERT_TRUE leaves only
    // this helper; the calling test runs on.
    void setRight(const QString &file, const QString &column, const QString &value)
    {
        ASSERT_TRUE(fk.setReprToFile(file, 0, column, value)) << column.toStdString();
    }

    SpravKas sk;
};

TEST_F(SpravKasTest, FreshStartWritesTheDefaultUsersAndTables)
{
    // The lines cover what the reader must cope with: a comment, spaces around the name and the
    // value, and a value that starts with digits but is no number. "12x" must give code 0, not 12.
    setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("# демо"),
              QStringLiteral(" СисАдмин = 9999 "), QStringLiteral("Админ=12x")});
    ASSERT_TRUE(sk.init());
    EXPECT_EQ(users(), (QStringList{QStringLiteral("1 1111 Кассир"), QStringLiteral("2 0 Админ"),
                                    QStringLiteral("3 9999 СисАдмин")}));
    EXPECT_EQ(sk.findTellor(1111), 1);
    EXPECT_EQ(sk.findTellor(9999), 3);
    EXPECT_EQ(sk.getFio(2), QStringLiteral("Админ."));
    EXPECT_EQ(sk.stringGetPrava(3), QStringLiteral("СисАдмин"));
    EXPECT_TRUE(QFile::exists(wd.path(QStringLiteral("/prm/prpolz.avt"))));
    EXPECT_TRUE(QFile::exists(wd.path(QStringLiteral("/prm/prpolz.dop"))));
    EXPECT_TRUE(QFile::exists(wd.path(QStringLiteral("/dat/pkm.ksrofd"))));
    // A new rights file lets only the system administrator leave for the system.
    EXPECT_EQ(sk.pravaDostupaProgExit(QStringLiteral("ВЫХОД"), 9), 3);
    EXPECT_EQ(sk.pravaDostupaProgExit(QStringLiteral("Перезапуск"), 9), 0);
    EXPECT_EQ(sk.pravaDostupa(QStringLiteral("продажа"), 9), 1);
    // The administrator's code was no number: he is written without one.
    EXPECT_TRUE(logged(QStringLiteral("Не задан начальный код пользователя 2")));
    // The log may name the user whose code is wanting, but not a code that was accepted.
    EXPECT_FALSE(logged(QStringLiteral("9999")));
}

// Users of the other roles are written with code 0, but a system administrator is not written at
// all without a code, and init() reports failure.
TEST_F(SpravKasTest, WithTheCodesUnsetNoUserHoldsOneAndTheSettingIsNamed)
{
    EXPECT_FALSE(sk.init());
    for (const QString &u : users())
        EXPECT_EQ(u.section(QLatin1Char(' '), 1, 1), QStringLiteral("0")) << u.toStdString();
    EXPECT_FALSE(users().join(QLatin1Char(',')).contains(QStringLiteral("СисАдмин")));
    EXPECT_TRUE(logged(QStringLiteral("СисАдмин=")));
    EXPECT_TRUE(logged(SpravKas::initCodesFile()));
    // Every user written here holds 0, so a plain comparison of codes would sign in the first of
    // them.
    EXPECT_EQ(sk.findTellor(0), 0);
}

// A codes file that fails to read within a code sets no user that code, nor
// the part of it read: the user is written without one, the failure logged.
TEST_F(SpravKasTest, ACodesFileThatReadsShortSetsNoCodeCut)
{
    setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("СисАдмин=9999")});
    const QString codes = wd.path(QStringLiteral("/") + SpravKas::initCodesFile());
    // The first read stops within the cashier's code; every later one fails.
    const int cut = readBytes(codes).indexOf("1111") + 2;
    // "Кассир=" takes 13 bytes in UTF-8, so the code starts at 13 and the cut falls at 15, after
    // "11". Were the code not found, indexOf would give -1 and the cut would be 1, which this
    // check stops.
    ASSERT_GT(cut, 2);
    {
        FileReadFails bad(codes, quint64(cut));
        ASSERT_TRUE(bad.ready());
        EXPECT_FALSE(sk.init());
    }
    // The system administrator's line lies beyond the cut, so he has no code and is left out.
    EXPECT_EQ(users(), (QStringList{QStringLiteral("1 0 Кассир"), QStringLiteral("2 0 Админ")}));
    // 11 is the part of 1111 that was read before the failure.
    EXPECT_EQ(sk.findTellor(11), 0);
    EXPECT_TRUE(logged(QStringLiteral("Ошибка чтения файла <%1>").arg(codes)));
}

// An empty file differs from a missing one: the default cashier and administrator are not brought
// back, only the user without whom the table could not be managed.
TEST_F(SpravKasTest, AnEmptyUsersFileGetsOnlyTheSystemAdministrator)
{
    setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("СисАдмин=9999")});
    writeBytes(wd.path(kasFn()), QByteArray());
    ASSERT_TRUE(fk.reload(kasFn()));
    ASSERT_TRUE(sk.init());
    EXPECT_EQ(users(), QStringList{QStringLiteral("3 9999 СисАдмин")});
    EXPECT_TRUE(logged(QStringLiteral("Добавлен сисадмин 3.")));
}

TEST_F(SpravKasTest, TheSystemAdministratorIsRepaired)
{
    setCodes({QStringLiteral("СисАдмин=9999")});
    ASSERT_TRUE(sk.init());
    const QString prefix = QStringLiteral("Таблица <Права и пользователи/Пользователи>.");

    // Numbered 0: renumbered by his row; the code stays.
    writeUsers({{0, "Сис", 5555, "СисАдмин"}, {1, "Кас", 1234, "Кассир"}});
    ASSERT_TRUE(fk.reload(kasFn()));
    SpravKas::TestRez r = sk.testSprKas();
    EXPECT_FALSE(r.err);
    EXPECT_EQ(r.msg, prefix + QStringLiteral(" Заменён неправильный номер у сисадмина 1."));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("9900 5555 СисАдмин"), QStringLiteral("1 1234 Кассир")}));

    // A cashier sharing his code or number goes; a second one of his role stays.
    writeUsers({{3, "Сис", 7777, "СисАдмин"}, {1, "Кас", 7777, "Кассир"}, {3, "Тезка", 1, "Админ"},
                {4, "Сис2", 7777, "СисАдмин"}});
    ASSERT_TRUE(fk.reload(kasFn()));
    r = sk.testSprKas();
    EXPECT_FALSE(r.err);
    // User 1 goes for the shared code 7777. The deleted user 3 is "Тезка", who shares the number,
    // not the system administrator himself.
    EXPECT_EQ(r.msg, prefix + QStringLiteral(" Удалён пользователь 1. Удалён пользователь 3."));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("3 7777 СисАдмин"), QStringLiteral("4 7777 СисАдмин")}));

    // Without a code he is replaced by the configured one; users without a
    // code are not his namesakes.
    writeUsers({{5, "Сис", 0, "СисАдмин"}, {1, "Кас", 0, "Кассир"}});
    ASSERT_TRUE(fk.reload(kasFn()));
    r = sk.testSprKas();
    EXPECT_FALSE(r.err);
    // The new one is appended, so the cashier moves up to the first row. Both users held code 0,
    // which does not count as a shared code.
    EXPECT_EQ(r.msg, prefix + QStringLiteral(" Удалён неправильный сисадмин 5. Добавлен сисадмин 3."));
    EXPECT_EQ(users(), (QStringList{QStringLiteral("1 0 Кассир"), QStringLiteral("3 9999 СисАдмин")}));
}

TEST_F(SpravKasTest, DeletingTheOnlySystemAdministratorChangesNothing)
{
    setCodes({QStringLiteral("СисАдмин=9999")});
    ASSERT_TRUE(sk.init());
    writeUsers({{1, "Кас", 1111, "Кассир"}, {3, "Сис", 9999, "СисАдмин"}});
    ASSERT_TRUE(fk.reload(kasFn()));
    const QByteArray before = readBytes(wd.path(kasFn()));
    // udalRec takes a row counted from zero, not a user number: row 1 is user 3, the only system
    // administrator, and row 2 is past the end.
    EXPECT_FALSE(sk.udalRec(1));
    EXPECT_FALSE(sk.udalRec(2));
    EXPECT_EQ(readBytes(wd.path(kasFn())), before);
    EXPECT_TRUE(sk.udalRec(0));
    EXPECT_EQ(users(), QStringList{QStringLiteral("3 9999 СисАдмин")});
}

TEST_F(SpravKasTest, RolesRightsAndSignInMeans)
{
    setCodes({QStringLiteral("СисАдмин=9999")});
    ASSERT_TRUE(sk.init());
    writeUsers({{1, "Кас", 1111, "Кассир"}, {2, "Адм", 2222, "Админ"}, {3, "Сис", 9999, "СисАдмин"},
                {4, "Сотр", 4444, "Сотрудник"}, {5, "Никто", 0, "-"}, {6, "Чужой", 6666, "-"}});
    ASSERT_TRUE(fk.reload(kasFn()));
    // A stored role beyond the role list reads as "-".
    ASSERT_TRUE(fk.setIntToFile(kasFn(), 5, QStringLiteral("права"), 7));

    const QString prds = QStringLiteral("/prm/prpolz.dop");
    setRight(prds, QStringLiteral("сторно"), QStringLiteral("Админ"));
    setRight(prds, QStringLiteral("возврат продажи"), QStringLiteral("-"));
    // The defaults 9 and 8 lie outside the role numbers 0 to 4, so getting one back proves that
    // the fallback was used. A "-" in the table is an answer of its own, 0, and not a reason to
    // fall back.
    const struct {
        const char *operation;
        int dflt;
        int want;
    } rights[] = {
        {"продажа", 9, 1}, {"сторно", 9, 2}, {"возврат продажи", 9, 0},
        {"нет такой операции", 9, 9},
        {"ВЫХОД", 8, 8},  // "СисАдмин" is no operation role
    };
    for (const auto &c : rights)
        EXPECT_EQ(sk.pravaDostupa(QString::fromUtf8(c.operation), c.dflt), c.want) << c.operation;

    setRight(prds, QStringLiteral("Перезапуск"), QStringLiteral("Админ"));
    // The changed right counts at once, with no further init().
    EXPECT_EQ(sk.pravaDostupaProgExit(QStringLiteral("Перезапуск"), 9), 2);
    EXPECT_EQ(sk.pravaDostupaProgExit(QStringLiteral("нет такой"), 9), 9);

    // Columns are named by role and means. This one switches off means 2 for administrators alone:
    // below, user 2 loses it while user 1 keeps it.
    setRight(QStringLiteral("/prm/prpolz.avt"), QStringLiteral("Админ: сканер"), QStringLiteral("-"));
    const struct {
        int number;
        int means;
        bool want;
    } avt[] = {
        {1, 1, true}, {1, 2, true}, {1, 3, true}, {1, 0, false}, {1, 4, false},
        {2, 2, false}, {2, 3, true}, {3, 1, true},
        {4, 3, false},  // "Сотрудник" has no means columns
        {5, 3, false}, {99, 3, false},
    };
    for (const auto &c : avt)
        EXPECT_EQ(sk.testAvt(c.number, c.means), c.want) << c.number << " " << c.means;

    // 0 covers three cases alike: the role "-", a stored index outside the list, and a number that
    // no user has.
    const struct {
        int number;
        int want;
    } prava[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 0}, {99, 0}};
    for (const auto &c : prava)
        EXPECT_EQ(sk.intGetPrava(c.number), c.want) << c.number;
    EXPECT_EQ(sk.stringGetPrava(6), QStringLiteral("-"));

    // A code of 0 names nobody, though user 5 holds it.
    EXPECT_EQ(sk.findTellor(0), 0);
    EXPECT_EQ(sk.findTellor(-1), 0);
    EXPECT_EQ(sk.findTellor(4444), 4);
    EXPECT_EQ(sk.findTellor(4445), 0);
    // A user without a usable role is still found by number.
    EXPECT_EQ(sk.findNom(6), 6);
    EXPECT_EQ(sk.findNom(7), 0);
    EXPECT_EQ(sk.intGetPassword(2), 2222);
    EXPECT_EQ(sk.intGetPassword(7), 0);
    EXPECT_EQ(sk.getFio(7), QStringLiteral("отсутствует"));
    // A number the two-byte field cannot hold names nobody, though its low
    // bytes are user 1's.
    EXPECT_EQ(sk.findNom(65536 + 1), 0);
    EXPECT_EQ(sk.getFio(65536 + 1), QStringLiteral("отсутствует"));
    EXPECT_EQ(sk.intGetPassword(65536 + 1), 0);
    EXPECT_EQ(sk.intGetPrava(65536 + 2), 0);
}

TEST_F(SpravKasTest, NoLoginCodeReachesTheLogOrATrace)
{
    // Made before init(), so that the traces of the start-up are captured too.
    DebugCapture traces;
    setCodes({QStringLiteral("Кассир=918273"), QStringLiteral("СисАдмин=564738")});
    ASSERT_TRUE(sk.init());
    // User 4 shares the system administrator's code, which makes testSprKas() delete him and
    // report it; the message must name him by number only.
    writeUsers({{1, "Кас", 918273, "Кассир"}, {3, "Сис", 564738, "СисАдмин"}, {4, "Тень", 564738, "Админ"}});
    ASSERT_TRUE(fk.reload(kasFn()));
    EXPECT_TRUE(sk.testSprKas().msg.contains(QStringLiteral("Удалён пользователь 4.")));
    EXPECT_EQ(sk.findTellor(918273), 1);
    // Called only for the traces it may leave; the result does not matter here.
    sk.getRekvFIO(1);
    ASSERT_TRUE(sk.testAvt(1, 3));

    // A card read at the login window goes through the weight-barcode table.
    SpravWgtBar wb;
    ASSERT_TRUE(wb.init());
    ASSERT_EQ(wb.dobRec(6, QStringLiteral("9"), QStringLiteral("D6A"), 0, true, true, true).code, 0);
    // The caller gets the card's code back whole; only the log and the traces must be without it.
    EXPECT_EQ(wb.typeDiscWgt("918273", 1, false).barcode, QByteArray("918273"));

    const QString src = wd.path(QStringLiteral("/k.kas"));
    // The line ends after its third field, so the reduction refuses it at field 4. The report
    // quotes the refused line, with the code replaced by "***".
    writeBytes(src, "5;X;918273\r\n");
    EXPECT_FALSE(sk.redukKas(src, wd.path(QStringLiteral("/k.ksr")), wd.path(QStringLiteral("/k.rep")), 1, ';'));
    EXPECT_EQ(readBytes(wd.path(QStringLiteral("/k.rep"))), QByteArray("5;X;***\r\nОшибка редукции строка 1, поле 4: .\r\n"));

    // Collected last, after all the calls above have had their chance to write a code.
    const QStringList all = DebugCapture::lines() + TabLog::loadMsgList;
    for (const QString &code : {QStringLiteral("918273"), QStringLiteral("564738")})
        EXPECT_FALSE(all.join(QLatin1Char('\n')).contains(code)) << code.toStdString();
}

} // namespace
