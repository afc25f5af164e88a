#include "SkZelmarTestUtil.h"

#include "common/CodePages.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using z7test::SkZelmarTest;

namespace {

class SkZelmarObm : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        savedObm = sobmPath;
        sobmPath = obm.path();
    }
    void TearDown() override
    {
        sobmPath = savedObm;
        SkZelmarTest::TearDown();
    }
    // Automatic discounts with a card directory of numbers and percents and
    // the eleventh-lunch scheme on.
    void begin(const char *type = "автоматическая")
    {
        ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QString::fromUtf8(type)},
                         {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                         {QStringLiteral("Структура справочника ДК"), QStringLiteral("номер+процент")}}),
                  0);
        ASSERT_TRUE(fk.setReprToFile(z->opt11obedFn, 0, QStringLiteral("состояние скидки"), QStringLiteral("используется")));
        z.reset(new SkZelmar);
        ASSERT_EQ(z->init(), 0);
        z->curChek = &chek;
        if (QByteArray(type) != "не используется") {
            ASSERT_NE(z->dknDsr, nullptr);
            ASSERT_NE(z->k11bDsr, nullptr);
        }
    }
    void put(const QString &name, const QString &text)
    {
        QFile f(dat(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fromUnicode(CpWin1251, text));
    }
    QString answer(const QString &name)
    {
        QFile f(dat(name));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<none>");
        return QString::fromUtf8(f.readAll());
    }
    bool has(const QString &name) { return QFile::exists(dat(name)); }
    // The directory's records as "номер:second field" texts.
    QStringList recs(BinTabDsr *dsr, const QString &fn, const char *second)
    {
        QStringList out;
        QFile f(work.path() + fn);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        const QByteArray all = f.readAll();
        for (int at = 0; at + dsr->recLen <= all.size(); at += dsr->recLen) {
            QByteArray r = all.mid(at, dsr->recLen);
            out << TabDsr::reprFromRec(&r, TabDsr::getTabFld(dsr, QStringLiteral("номер")), QString()).trimmed()
                       + QLatin1Char(':')
                       + TabDsr::reprFromRec(&r, TabDsr::getTabFld(dsr, QString::fromUtf8(second)), QString()).trimmed();
        }
        return out;
    }
    QStringList cards() { return recs(z->dknDsr, z->dknFn, "процент"); }
    QStringList lunches() { return recs(z->k11bDsr, z->k11bFn, "целое"); }
    void setCards(const QString &text)
    {
        put(QStringLiteral("seed.krt"), text);
        z->setCurSpravDk();
        ASSERT_EQ(z->rptObrSpravDk(dat(QStringLiteral("seed.krt")), dat(QStringLiteral("seed.dkn")),
                                   dat(QStringLiteral("seed.kro"))),
                  0);
        QFile::remove(dat(QStringLiteral("seed.krt")));
        QFile::remove(dat(QStringLiteral("seed.kro")));
    }
    QTemporaryDir obm;
    QString savedObm;
};

} // namespace

// The poll: which requests it takes, in which order, and where it stops.
TEST_F(SkZelmarObm, FolderWatchTakesRequestsInOrderAndStopsAtACardRequest)
{
    begin();
    const QString folder = work.path() + QStringLiteral("/dat");
    // Nothing to do: the folder's rights stay as they are.
    put(QStringLiteral("notes.txt"), QStringLiteral("x"));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    z->testChangeDir();
    EXPECT_EQ(QFileInfo(folder).permissions() & QFileDevice::ReadGroup, QFileDevice::Permissions());

    // a.akc is taken, b.krt waits for its answer to go, c.bkt after it waits.
    put(QStringLiteral("a.akc"), QStringLiteral("1,Акция один\r\n"));
    put(QStringLiteral("b.krt"), QStringLiteral("5,10\r\n"));
    put(QStringLiteral("b.kro"), QString());
    put(QStringLiteral("c.bkt"), QStringLiteral("777,9001234567,10.00,Иванов\r\n"));
    put(QStringLiteral("A.KRT"), QStringLiteral("1\r\n"));
    put(QStringLiteral("xyz.cmd"), QString());
    z->testChangeDir();
    EXPECT_FALSE(has(QStringLiteral("a.akc")));
    EXPECT_EQ(answer(QStringLiteral("a.ako")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_FALSE(has(QStringLiteral("a.akc.bin")));
    EXPECT_TRUE(has(QStringLiteral("b.krt")));
    EXPECT_TRUE(has(QStringLiteral("c.bkt")));
    EXPECT_TRUE(has(QStringLiteral("A.KRT")));
    EXPECT_TRUE(has(QStringLiteral("xyz.cmd")));

    // With the answer gone: the card request, then the poll returns.
    QFile::remove(dat(QStringLiteral("b.kro")));
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("b.kro")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_EQ(cards(), QStringList{QStringLiteral("5:10.00")});
    EXPECT_FALSE(has(QStringLiteral("b.dkn")));
    EXPECT_TRUE(has(QStringLiteral("c.bkt")));
    // The next poll: the bonus cards; an unknown command goes unanswered.
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("c.bko")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_FALSE(has(QStringLiteral("xyz.cmd")));
    EXPECT_FALSE(has(QStringLiteral("xyz.cmo")));
    EXPECT_TRUE(has(QStringLiteral("A.KRT")));
    EXPECT_EQ(fk.getRowsOfFile(z->bonKrtFn, false), 1);
    // After a scan the program keeps its own folder: 0775, files 0664.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777, QFileDevice::Permissions(0x7775));
    EXPECT_EQ(QFileInfo(dat(QStringLiteral("c.bko"))).permissions() & 0x7777, QFileDevice::Permissions(0x6664));

    // An actions request with its answer present is passed over, the next
    // name handled in the same call.
    put(QStringLiteral("b.akc"), QStringLiteral("2,Акция два\r\n"));
    put(QStringLiteral("b.ako"), QStringLiteral("old\r\n"));
    put(QStringLiteral("d.bkt"), QStringLiteral("778,9001234568,1.00,Петров\r\n"));
    z->testChangeDir();
    EXPECT_TRUE(has(QStringLiteral("b.akc")));
    EXPECT_EQ(answer(QStringLiteral("b.ako")), QStringLiteral("old\r\n"));
    EXPECT_EQ(answer(QStringLiteral("d.bko")), QStringLiteral("Выполнен успешно.\r\n"));
}

// "pkm.krt" is answered in "tmp.kro", an old tmp request and answer removed
// first; conditions then cards in one call, a bonus request in the next.
TEST_F(SkZelmarObm, PkmRequestAndTheOrderOfConditionsAndCards)
{
    begin();
    put(QStringLiteral("pkm.krt"), QStringLiteral("7,5\r\n"));
    put(QStringLiteral("tmp.krt"), QStringLiteral("8,5\r\n"));
    put(QStringLiteral("tmp.kro"), QStringLiteral("old\r\n"));
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("tmp.kro")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_FALSE(has(QStringLiteral("pkm.krt")));
    EXPECT_FALSE(has(QStringLiteral("tmp.krt")));
    EXPECT_FALSE(has(QStringLiteral("pkm.kro")));
    EXPECT_EQ(cards(), QStringList{QStringLiteral("7:5.00")});

    put(QStringLiteral("c.usl"), QString());
    put(QStringLiteral("d.krt"), QStringLiteral("9,1\r\n"));
    put(QStringLiteral("e.bkt"), QStringLiteral("777,9001234567,10.00,Иванов\r\n"));
    z->testChangeDir();
    EXPECT_FALSE(has(QStringLiteral("c.usl")));
    EXPECT_TRUE(has(QStringLiteral("d.kro")));
    EXPECT_TRUE(has(QStringLiteral("e.bkt")));
    z->testChangeDir();
    EXPECT_TRUE(has(QStringLiteral("e.bko")));
}

// The export command of the eleventh-lunch cards.
TEST_F(SkZelmarObm, LunchCardExportCommand)
{
    begin();
    put(QStringLiteral("k11btotext.cmd"), QString());
    put(QStringLiteral("k11btotext.cmo"), QStringLiteral("old\r\n"));
    z->testChangeDir();
    EXPECT_TRUE(has(QStringLiteral("k11btotext.cmd")));
    EXPECT_EQ(answer(QStringLiteral("k11btotext.cmo")), QStringLiteral("old\r\n"));

    const QString exported = obm.path() + QStringLiteral("/11obed/skdzlm.11k");
    // An empty directory: an empty export and "OK".
    QFile::remove(work.path() + z->k11bFn);
    ASSERT_TRUE(FileKesh::writeAll(QByteArray(), work.path() + z->k11bFn, true));
    QFile::remove(dat(QStringLiteral("k11btotext.cmo")));
    z->testChangeDir();
    EXPECT_FALSE(has(QStringLiteral("k11btotext.cmd")));
    EXPECT_EQ(answer(QStringLiteral("k11btotext.cmo")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(QFileInfo(exported).size(), 0);

    put(QStringLiteral("l.11k"), QStringLiteral("12,3\r\n5,7\r\n"));
    z->testChangeDir();
    EXPECT_EQ(lunches(), (QStringList{QStringLiteral("5:7"), QStringLiteral("12:3")}));
    QFile::remove(dat(QStringLiteral("k11btotext.cmo")));
    put(QStringLiteral("k11btotext.cmd"), QString());
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("k11btotext.cmo")), QStringLiteral("OK\r\n"));
    QFile e(exported);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_EQ(e.readAll(), QByteArray("5,7\r\n12,3\r\n"));
    e.close();
    // The export lies in the exchange folder: a link planted at its name is
    // replaced by the export, its target left as it was.
    QTemporaryDir priv;
    ASSERT_TRUE(z7test::writeBytes(priv.path() + QStringLiteral("/users.txt"), "5555"));
    ASSERT_TRUE(QFile::remove(exported));
    ASSERT_TRUE(QFile::link(priv.path() + QStringLiteral("/users.txt"), exported));
    EXPECT_EQ(z->k11bToText(), 0);
    EXPECT_FALSE(QFileInfo(exported).isSymLink());
    EXPECT_EQ(z7test::readBytes(exported), QByteArray("5,7\r\n12,3\r\n"));
    EXPECT_EQ(z7test::readBytes(priv.path() + QStringLiteral("/users.txt")), QByteArray("5555"));
    // A directory of a broken length.
    QFile d(work.path() + z->k11bFn);
    ASSERT_TRUE(d.open(QIODevice::Append));
    d.write("xyz");
    d.close();
    EXPECT_EQ(z->k11bToText(), 4);
}

// Card loads: the request text against the directory, the directory and the
// answer after it.
TEST_F(SkZelmarObm, CardDirectoryLoads)
{
    begin();
    const QString src = dat(QStringLiteral("r.krt"));
    const QString res = dat(QStringLiteral("r.dkn"));
    const QString ans = dat(QStringLiteral("r.kro"));
    const auto load = [&](const QString &text) {
        put(QStringLiteral("r.krt"), text);
        QFile::remove(ans);
        z->setCurSpravDk();
        const int rc = z->rptObrSpravDk(src, res, ans);
        QFile::remove(res);
        return rc;
    };
    // "$$$ADD" onto a directory not made yet fails and makes none.
    QFile::remove(work.path() + z->dknFn);
    EXPECT_EQ(load(QStringLiteral("$$$ADD\r\n5,10\r\n")), 1);
    EXPECT_EQ(answer(QStringLiteral("r.kro")), QStringLiteral("Ошибка добавления справочника\r\n"));
    EXPECT_FALSE(QFile::exists(work.path() + z->dknFn));
    // No control line: replaced, sorted.
    EXPECT_EQ(load(QStringLiteral("9,1\r\n3,2\r\n")), 0);
    EXPECT_EQ(cards(), (QStringList{QStringLiteral("3:2.00"), QStringLiteral("9:1.00")}));
    // "$$$ADD" with a number already there: one record for it.
    EXPECT_EQ(load(QStringLiteral("$$$ADD\r\n3,7\r\n4,4\r\n")), 0);
    EXPECT_EQ(cards(), (QStringList{QStringLiteral("3:7.00"), QStringLiteral("4:4.00"), QStringLiteral("9:1.00")}));
    EXPECT_TRUE(QFile::exists(work.path() + z->dknFn + QStringLiteral(".bak")));
    // "$$$NAKRPL" on the card directory: 0, nothing but the reduction lines.
    EXPECT_EQ(load(QStringLiteral("$$$NAKRPL\r\n3,1\r\n")), 0);
    EXPECT_EQ(answer(QStringLiteral("r.kro")), QString());
    EXPECT_EQ(cards().size(), 3);
    // A first line that does not convert is reported; the others apply.
    EXPECT_EQ(load(QStringLiteral("x1,5\r\n2,2\r\n")), 0);
    EXPECT_EQ(answer(QStringLiteral("r.kro")),
              QStringLiteral("x1,5\r\nОшибка редукции строка 1, поле 1: x1\r\nВыполнен успешно.\r\n"));
    EXPECT_EQ(cards(), QStringList{QStringLiteral("2:2.00")});
    // A card percent below zero is a line that does not convert.
    EXPECT_EQ(load(QStringLiteral("3,-5\r\n4,4\r\n")), 0);
    EXPECT_EQ(answer(QStringLiteral("r.kro")),
              QStringLiteral("3,-5\r\nОшибка редукции строка 1, поле 2: -5\r\nВыполнен успешно.\r\n"));
    EXPECT_EQ(cards(), QStringList{QStringLiteral("4:4.00")});
    // An unknown control line is reported and not read as data.
    EXPECT_EQ(load(QStringLiteral("$$$XYZ\r\n6,6\r\n")), 0);
    EXPECT_EQ(answer(QStringLiteral("r.kro")),
              QStringLiteral("$$$XYZ\r\nНеизвестный управляющий оператор, строка 0: \r\nВыполнен успешно.\r\n"));
    // Only control lines, or an answer already there: untouched.
    EXPECT_EQ(load(QStringLiteral("$$$RPL\r\n")), 0);
    EXPECT_EQ(cards(), QStringList{QStringLiteral("6:6.00")});
    put(QStringLiteral("r.kro"), QStringLiteral("kept\r\n"));
    put(QStringLiteral("r.krt"), QStringLiteral("1,1\r\n"));
    EXPECT_EQ(z->rptObrSpravDk(src, res, ans), 0);
    EXPECT_EQ(answer(QStringLiteral("r.kro")), QStringLiteral("kept\r\n"));
    EXPECT_EQ(cards(), QStringList{QStringLiteral("6:6.00")});
    // A disk that fills while the cards are written: none of them is taken,
    // the directory stays as it was.
    QString many;
    for (int i = 10; i < 40; ++i)
        many += QStringLiteral("%1,5\r\n").arg(i);
    {
        z7test::FileSizeLimit limit(100);
        EXPECT_EQ(load(many), 1);
    }
    EXPECT_TRUE(answer(QStringLiteral("r.kro")).startsWith(QStringLiteral("Ошибка записи файла: ")))
        << answer(QStringLiteral("r.kro")).toStdString();
    EXPECT_EQ(cards(), QStringList{QStringLiteral("6:6.00")});
    // A text that fails to read midway: none of its cards either.
    put(QStringLiteral("r.krt"), many);
    QFile::remove(ans);
    z->setCurSpravDk();
    int rc = 0;
    {
        z7test::FileReadFails bad(src, 40);
        ASSERT_TRUE(bad.ready());
        rc = z->rptObrSpravDk(src, res, ans);
    }
    QFile::remove(res);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(answer(QStringLiteral("r.kro")), QStringLiteral("Ошибка чтения файла: %1.\r\n").arg(src));
    EXPECT_EQ(cards(), QStringList{QStringLiteral("6:6.00")});
    // A sort that cannot be done: 50, the directory as it was.
    z->sortCapacityOverride = 8;
    EXPECT_EQ(load(QStringLiteral("9,1\r\n3,2\r\n")), 50);
    EXPECT_EQ(cards(), QStringList{QStringLiteral("6:6.00")});
    z->sortCapacityOverride = 0;
}

// A request named after the directory's own file replaces it only with a
// good text, sorted and with a backup.
TEST_F(SkZelmarObm, RequestNamedAfterTheDirectoryKeepsItUntilAGoodText)
{
    begin();
    setCards(QStringLiteral("4,4\r\n"));
    const QString own = work.path() + z->dknFn;
    QFile o(own);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    const QByteArray before = o.readAll();
    o.close();
    // An empty source, then a missing one: the directory byte for byte.
    put(QStringLiteral("skdzlm.krt"), QString());
    z->testChangeDir();
    EXPECT_EQ(FileKesh::readAll(own, true).value_or(QByteArray("?")), before);
    QFile::remove(dat(QStringLiteral("skdzlm.kro")));
    z->setCurSpravDk();
    EXPECT_EQ(z->rptObrSpravDk(dat(QStringLiteral("none.krt")), own, dat(QStringLiteral("skdzlm.kro"))), 1);
    EXPECT_EQ(FileKesh::readAll(own, true).value_or(QByteArray("?")), before);
    QFile::remove(dat(QStringLiteral("skdzlm.kro")));
    // A good text: replaced, sorted, the old one kept as ".bak".
    put(QStringLiteral("skdzlm.krt"), QStringLiteral("9,1\r\n2,3\r\n"));
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("skdzlm.kro")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_EQ(cards(), (QStringList{QStringLiteral("2:3.00"), QStringLiteral("9:1.00")}));
    EXPECT_EQ(FileKesh::readAll(own + QStringLiteral(".bak"), true).value_or(QByteArray()), before);
}

// A load whose new directory cannot take the directory's name, nor the old
// one its name back, leaves the shop's directory only as its ".bak" copy:
// that copy is not removed, and the next load puts it back under its name
// before it replaces it (the copy is again the ".bak") or adds to it.
TEST_F(SkZelmarObm, ADirectoryLeftAsItsBackupIsPutBackByTheNextLoad)
{
    begin();
    const QString own = work.path() + z->dknFn;
    const QString bak = own + QStringLiteral(".bak");
    const auto load = [&](const QString &text) {
        put(QStringLiteral("r.krt"), text);
        QFile::remove(dat(QStringLiteral("r.kro")));
        z->setCurSpravDk();
        const int rc = z->rptObrSpravDk(dat(QStringLiteral("r.krt")), dat(QStringLiteral("r.dkn")), dat(QStringLiteral("r.kro")));
        QFile::remove(dat(QStringLiteral("r.dkn")));
        return rc;
    };
    struct Case {
        const char *text;
        QStringList cards;
    };
    const Case cases[] = {
        {"7,7\r\n", {QStringLiteral("7:7.00")}},
        {"$$$ADD\r\n7,7\r\n", {QStringLiteral("4:4.00"), QStringLiteral("7:7.00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        setCards(QStringLiteral("4,4\r\n"));
        {
            z7test::RenameOntoFails refused(own);
            ASSERT_TRUE(refused.ready());
            EXPECT_EQ(load(QStringLiteral("9,9\r\n")), 1);
        }
        EXPECT_EQ(answer(QStringLiteral("r.kro")), QStringLiteral("Ошибка замены справочника\r\n"));
        ASSERT_FALSE(QFile::exists(own));
        ASSERT_TRUE(QFile::exists(bak));
        EXPECT_EQ(load(QString::fromUtf8(c.text)), 0);
        EXPECT_EQ(answer(QStringLiteral("r.kro")), QStringLiteral("Выполнен успешно.\r\n"));
        EXPECT_EQ(cards(), c.cards);
        EXPECT_EQ(recs(z->dknDsr, z->dknFn + QStringLiteral(".bak"), "процент"), QStringList{QStringLiteral("4:4.00")});
    }

    // The actions: the failed load keeps the copy, the next one puts it back.
    const QString table = work.path() + z->akcFn;
    const auto akc = [&](const QString &text) {
        put(QStringLiteral("s.txt"), text);
        QFile::remove(dat(QStringLiteral("s.ans")));
        return z->rptObrSprav(SkZelmar::SpravAkc, dat(QStringLiteral("s.txt")), dat(QStringLiteral("s.bin")),
                              dat(QStringLiteral("s.ans")));
    };
    ASSERT_EQ(akc(QStringLiteral("1,Акция один\r\n")), 0);
    const QByteArray actions = z7test::readBytes(table);
    ASSERT_FALSE(actions.isEmpty());
    {
        z7test::RenameOntoFails refused(table);
        ASSERT_TRUE(refused.ready());
        EXPECT_EQ(akc(QStringLiteral("2,Акция два\r\n")), 1);
    }
    EXPECT_EQ(answer(QStringLiteral("s.ans")), QStringLiteral("Ошибка переименования.\r\n"));
    ASSERT_FALSE(QFile::exists(table));
    EXPECT_EQ(z7test::readBytes(table + QStringLiteral(".bak")), actions);
    EXPECT_EQ(akc(QStringLiteral("3,Акция три\r\n")), 0);
    EXPECT_EQ(fk.getRowsOfFile(z->akcFn, false), 1);
    EXPECT_NE(z7test::readBytes(table), actions);
    EXPECT_FALSE(QFile::exists(table + QStringLiteral(".bak")));
}

// "$$$NAKRPL" on the eleventh-lunch cards merges by number.
TEST_F(SkZelmarObm, LunchCardsMergeByNumber)
{
    begin();
    put(QStringLiteral("a.11k"), QStringLiteral("3,1\r\n8,2\r\n"));
    z->testChangeDir();
    EXPECT_EQ(lunches(), (QStringList{QStringLiteral("3:1"), QStringLiteral("8:2")}));
    put(QStringLiteral("b.11k"), QStringLiteral("$$$NAKRPL\r\n8,5\r\n5,4\r\n"));
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("b.11o")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_EQ(lunches(), (QStringList{QStringLiteral("3:1"), QStringLiteral("5:4"), QStringLiteral("8:5")}));
}

// The actions, conditions, happy-hour and bonus-card loads.
TEST_F(SkZelmarObm, OtherDirectoryLoads)
{
    begin();
    const auto load = [&](int kind, const QString &text) {
        put(QStringLiteral("s.txt"), text);
        QFile::remove(dat(QStringLiteral("s.ans")));
        z->lastMsgText.clear();
        return z->rptObrSprav(kind, dat(QStringLiteral("s.txt")), dat(QStringLiteral("s.bin")), dat(QStringLiteral("s.ans")));
    };
    EXPECT_EQ(load(SkZelmar::SpravAkc, QStringLiteral("1,Акция один\r\n")), 0);
    EXPECT_EQ(answer(QStringLiteral("s.ans")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_EQ(fk.getRowsOfFile(z->akcFn, false), 1);
    // One bad line: the converter's lines and the load's error; old kept.
    EXPECT_EQ(load(SkZelmar::SpravAkc, QStringLiteral("2,Два\r\nx,Плохая\r\n")), 1);
    const QString a = answer(QStringLiteral("s.ans"));
    EXPECT_TRUE(a.endsWith(QStringLiteral("Справочник акций. Ошибки преобразования, файл %1\r\n")
                               .arg(dat(QStringLiteral("s.txt")))))
        << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("Плохая"))) << a.toStdString();
    EXPECT_EQ(fk.getRowsOfFile(z->akcFn, false), 1);
    EXPECT_FALSE(has(QStringLiteral("s.bin")));
    // An empty source: 0, no line of the load.
    EXPECT_EQ(load(SkZelmar::SpravBonKrt, QString()), 0);
    EXPECT_FALSE(answer(QStringLiteral("s.ans")).contains(QStringLiteral("Выполнен")));
    // Happy hour before its scheme is set: the table is replaced, its
    // conditions cannot be written, the answer says so.
    EXPECT_EQ(load(SkZelmar::SpravSch, QStringLiteral("10:00,12:00,5.00,Утро\r\n")), 1);
    EXPECT_EQ(fk.getRowsOfFile(z->schasFn, false), 1);
    EXPECT_TRUE(answer(QStringLiteral("s.ans")).contains(QStringLiteral("Ошибка записи таблицы условий")));
    // With the scheme set, a new table rebuilds its conditions.
    ASSERT_EQ(z->setSchasChas().first, 0);
    EXPECT_EQ(load(SkZelmar::SpravSch, QStringLiteral("10:00,12:00,5.00,Утро\r\n13:00,14:00,7.00,День\r\n")), 0)
        << answer(QStringLiteral("s.ans")).toStdString();
    EXPECT_EQ(answer(QStringLiteral("s.ans")), QStringLiteral("Выполнен успешно.\r\n"));
    EXPECT_EQ(z->uslCount, 2);
}

// Conditions while the discount type is off: refused, nothing converted.
TEST_F(SkZelmarObm, ConditionsNeedADiscountType)
{
    begin("не используется");
    put(QStringLiteral("c.usl"), QStringLiteral("garbage\r\n"));
    z->testChangeDir();
    EXPECT_EQ(answer(QStringLiteral("c.uso")), QStringLiteral("Тип скидки не предполагает таблицу условий\r\n"));
    EXPECT_FALSE(has(QStringLiteral("c.usl.bin")));
}
