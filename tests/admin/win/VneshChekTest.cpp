// Receipts handed over as files, sold through the real desk on the software
// register: the folder of a temporary work folder, files in each code page,
// the settings table of the module, the buyer's requisites and the question
// at the receipt's close.

#include "../../desk/SimSaleDeskTest.h"

#include "admin/win/VneshChek.h"
#include "app/AvtMain.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/KillChild.h"
#include "ui/PopupWins.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <unistd.h>

using namespace z7test;

namespace {

// Names the environment variable that carries the shared folder from the power-cut test to its
// child process. The child test skips itself when the variable is unset, so a plain run of the
// program does not enter its endless loop.
const char kCutDir[] = "Z7_VCH_POWERCUT_DIR";

// The receipts travel as real files: put() writes one into "dat", then either testChangeDir()
// polls the folder or regChek() takes that one file and returns its code. What was sold is read
// back from the desk's open receipt through lines() and kindsOpen(). gtest builds the fixture anew
// for each test, so nothing a VneshChek remembers about files passes from one test to the next.
class VchTest : public SimSaleDeskTest
{
protected:
    // The order matters: the base class comes first because the desk and the work folder are used
    // below, the description must be parsed before it can be looked up, and the settings table has
    // to exist before getFiltr() is called.
    void SetUp() override
    {
        SimSaleDeskTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kvneshchek.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
        vch.tabDsrVch = tabDsr->getBinTabDsr(QStringLiteral("Внешний чек"));
        ASSERT_NE(vch.tabDsrVch, nullptr);
        vch.tabFile = QStringLiteral("/prm/vneshchek.bin");
        table(vch.tabFile, vch.tabDsrVch);
        vch.getFiltr();
        vch.setDesk(desk.get());
        // The mode is a global shared with the other tests of the program, so it is saved here and
        // put back in TearDown(). With 1 the poll sells; the login window test sets 0 to see the
        // file wait.
        savedRegim = uprgRegim;
        uprgRegim = 1;
        QDir().mkpath(srabPath + QStringLiteral("/dat"));
    }
    void TearDown() override
    {
        uprgRegim = savedRegim;
        SimSaleDeskTest::TearDown();
    }
    // Changes one field of the stored settings table. The tests call no getFiltr() afterwards, so
    // they also depend on the module noticing the change by itself at the next poll or regChek().
    // A failed assertion here leaves only this helper; the test goes on.
    void set(const QString &field, const QString &v) { ASSERT_TRUE(fk.setReprToFile(vch.tabFile, 0, field, v)); }
    QString file(const QString &name) const { return srabPath + QStringLiteral("/dat/") + name; }
    // Encodes the text before writing, so the bytes on the disk are those of the code page named.
    // The default must agree with the "кодировка" setting in force, or the names would be read
    // wrongly.
    void put(const QString &name, const QString &text, const char *codec = "Windows-1251")
    {
        ASSERT_TRUE(writeBytes(file(name), QTextCodec::codecForName(codec)->fromUnicode(text)));
    }
    bool kept(const QString &name) const { return QFileInfo::exists(file(name)); }
    // The goods lines of the open receipt: name/quantity/price/code.
    QStringList lines()
    {
        // "Хлеб;2;25.50;1" as the first line of a file gives "Хлеб/2000/25.50/1": the quantity is
        // in thousandths, and the last part is the line's number in the file, not its department.
        // So "Молоко;1;62.50;2" alone in a file ends in /1, and goods after two buyer lines end in
        // /3.
        QStringList r;
        for (const QByteArray &x : recsOf(desk->pjcc)) {
            // The open receipt holds records of other kinds too, such as the buyer's INNPOK and
            // NAMPOK, and these have no goods part to take out.
            if (kind(x) != QLatin1String("TOV"))
                continue;
            QByteArray t = j().getTovFromRec(x);
            r << QStringLiteral("%1/%2/%3/%4")
                     .arg(TabDsr::reprFromRec(&t, m.sprav.tovDsr, QStringLiteral("название"), QString()).trimmed())
                     .arg(field(x, j().tovKolvo))
                     .arg(TabDsr::reprFromRec(&t, m.sprav.tovDsr, QStringLiteral("цена"), QString()).trimmed())
                     .arg(TabDsr::reprFromRec(&t, m.sprav.tovDsr, QStringLiteral("код"), QString()).trimmed());
        }
        return r;
    }
    QStringList kindsOpen()
    {
        QStringList r;
        for (const QByteArray &x : recsOf(desk->pjcc))
            r << kind(x);
        return r;
    }
    void cancelReceipt()
    {
        // Empties the receipt in memory directly, without the desk's own cancel operation, to make
        // room for the next case. The state has to be refreshed after it, because a file is
        // refused with code 4 while a receipt counts as open.
        desk->pjcc->clear();
        desk->getJccStat();
        clearError();
    }
    // The work folder's "dat" becomes the shared one of a power-cut test.
    void useShared(const QString &shared)
    {
        // The folder is exchanged first, and only then are the journal and the register
        // initialised again, so that both work on the shared data. Callers wrap this helper in
        // ASSERT_NO_FATAL_FAILURE, since a failed assertion would otherwise end the helper alone.
        ASSERT_TRUE(z7test::useSharedDat(work.path(), shared));
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_EQ(fr.init(p), 0);
        lastFrStat = fr.stat(QStringLiteral("test"));
    }
    // The desk opening again: the open receipt loaded back.
    void reopen()
    {
        // Forgets what is in memory, so that whatever the receipt holds afterwards has come from
        // the disk.
        desk->pjcc->clear();
        desk->chekStat = 0;
        desk->testChekPriOtkr(0);
        desk->pjcc->clear();
        // The receipt counts as open only if the journal loads and has at least one record; its
        // type is then taken from the journal as well. An absent or empty journal leaves the state
        // at 0, ready for a new receipt.
        if (desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))) && desk->pjcc->getRecCount() > 0) {
            desk->chekStat = 1;
            desk->chekType = desk->chekTip = desk->pjcc->chekType;
        }
        clearError();
    }
    VneshChek vch;
    int savedRegim = 0;
};

TEST_F(VchTest, AFileInEachCodePageIsSoldLineByLine)
{
    // The same two goods lines go through each pair: the first string is the value of the module's
    // setting, the second the name Qt knows the codec by.
    struct Case {
        const char *setting, *codec;
    } cases[] = {{"WIN1251", "Windows-1251"}, {"IBM866", "IBM866"}, {"UTF8", "UTF-8"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        set(QStringLiteral("кодировка"), QString::fromLatin1(c.setting));
        put(QStringLiteral("1.vch"), QStringLiteral("Хлеб;2;25.50;1\r\nМолоко;1;62.50;2\r\n"), c.codec);
        // Taken before the poll, to show below that selling and removing a file leaves the
        // folder's own access rights as they were.
        const QFile::Permissions mode = QFileInfo(srabPath + QStringLiteral("/dat")).permissions();
        vch.testChangeDir();
        EXPECT_EQ(lines(), (QStringList{QStringLiteral("Хлеб/2000/25.50/1"), QStringLiteral("Молоко/1000/62.50/2")}));
        EXPECT_FALSE(kept(QStringLiteral("1.vch")));
        EXPECT_EQ(QFileInfo(srabPath + QStringLiteral("/dat")).permissions(), mode);
        ASSERT_NE(desk->lblPoditog, nullptr);
        // The subtotal shown to the cashier is 2 × 25.50 + 1 × 62.50 = 113.50.
        EXPECT_TRUE(desk->lblPoditog->text().contains(QStringLiteral("113.50"))) << desk->lblPoditog->text().toStdString();
        EXPECT_EQ(err(), QString());
        cancelReceipt();
    }
}

// (structure, file) → result, goods sold, the desk's error, file kept.
TEST_F(VchTest, LinesThatDoNotFitTheStructure)
{
    // Code 9 means the structure itself will not do, and the file stays; 5 is a line that does not
    // fit and 6 a line the desk refuses, and both let the file go while the lines sold before it
    // remain in the receipt. With four fields expected, "Молоко;1;62.50;2;" fails at field 5,
    // "Молоко;1" at field 3, and an empty line, being one empty field, at field 2. A structure
    // without a quantity sells one piece, 1000.
    struct Case {
        const char *structure;
        const char *text;
        int rc;
        QStringList sold;
        const char *err;
        bool kept;
    } cases[] = {
        {"название;цена", "Хлеб;25.50\r\n", 9, {}, "", true},
        {"название;цена;отдел", "Хлеб;25.50;1\r\n", 0, {"Хлеб/1000/25.50/1"}, "", false},
        // FIXED: a wrong number of fields names the line's own first extra or
        // missing position, not a field of the line before.
        {"", "Хлеб;2;25.50;1\r\nМолоко;1;62.50;2;\r\n", 5, {"Хлеб/2000/25.50/1"},
         "Строка 2, поле 5\r\nМолоко;1;62.50;2;\r\nОшибка ошибка структуры строки", false},
        {"", "Хлеб;2;25.50;1\r\nМолоко;1\r\n", 5, {"Хлеб/2000/25.50/1"},
         "Строка 2, поле 3\r\nМолоко;1\r\nОшибка ошибка структуры строки", false},
        {"", "Хлеб;2;25.50;1\r\n\r\nМолоко;1;62.50;2\r\n", 5, {"Хлеб/2000/25.50/1"},
         "Строка 2, поле 2\r\n\r\nОшибка ошибка структуры строки", false},
        {"", "Хлеб;2;2x.50;1\r\n", 5, {}, "Строка 1, поле 3\r\nХлеб;2;2x.50;1\r\nОшибка ошибка структуры строки", false},
        {"", "Хлеб;2;25.50;1;3\r\n", 5, {}, "Строка 1, поле 5\r\nХлеб;2;25.50;1;3\r\nОшибка ошибка структуры строки",
         false},
        // A negative price is no goods line of a sale.
        {"", "Хлеб;2;25.50;1\r\nСкидка;1;-20.00;1\r\n", 5, {"Хлеб/2000/25.50/1"},
         "Строка 2, поле 3\r\nСкидка;1;-20.00;1\r\nОшибка ошибка структуры строки", false},
        // A line dearer than a line can be is refused by the desk.
        {"", "Станок;2;5000000.00;1\r\n", 6, {},
         "Строка 1, поле 2\r\nСтанок;2;5000000.00;1\r\nОшибка ошибка регистрации товара", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.text).toStdString());
        set(QStringLiteral("структура товарной строки"), QString::fromUtf8(c.structure));
        // The cases with an empty structure expect these four fields in this order. They are put
        // back each time because the three-field list of an earlier case could otherwise carry
        // over.
        vch.slFlds = QStringList{QStringLiteral("название"), QStringLiteral("количество"), QStringLiteral("цена"),
                                 QStringLiteral("отдел")};
        put(QStringLiteral("a.vch"), QString::fromUtf8(c.text));
        // regChek() sells but does not remove the file; that is left to the poll. This is why the
        // same file can be sold a second time below, once the receipt is emptied.
        EXPECT_EQ(vch.regChek(file(QStringLiteral("a.vch"))), c.rc);
        EXPECT_EQ(lines(), c.sold);
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.err));
        // What the poll does with the file.
        cancelReceipt();
        vch.testChangeDir();
        EXPECT_EQ(lines(), c.sold);
        EXPECT_EQ(kept(QStringLiteral("a.vch")), c.kept);
        // A file the poll kept would be found again in the next case. Where the poll has already
        // removed it, this call merely fails.
        QFile::remove(file(QStringLiteral("a.vch")));
        cancelReceipt();
    }
}

TEST_F(VchTest, OneFileAPollWhileItsReceiptIsOpen)
{
    put(QStringLiteral("1.vch"), QStringLiteral("Хлеб;1;25.50;1\r\n"));
    put(QStringLiteral("2.vch"), QStringLiteral("Молоко;1;62.50;2\r\n"));
    put(QStringLiteral("note.txt"), QStringLiteral("Сыр;1;100.00;2\r\n"));
    // A poll started from inside a running one does nothing.
    static int polled;
    // The counter is static so that the hook below can reach it without a capture. It is set to
    // zero here because a static keeps its value if the test is repeated in one process.
    polled = 0;
    const auto savedHook = SysLog::logLineHook;
    SysLog::logLineHook = [] {
        if (SysLog::lastLogText.contains(QLatin1String("VneshChek::testChangeDir fne rc:")))
            ++polled;
    };
    bool inner = false;
    // A zero timer fires only when events are processed, so the inner call can run before the
    // outer one returns only if the poll itself lets events through while it works.
    QTimer::singleShot(0, [&]() {
        vch.testChangeDir();
        inner = true;
    });
    vch.testChangeDir();
    // The hook is global, so it is put back at once, before other code logs through it.
    SysLog::logLineHook = savedHook;
    EXPECT_TRUE(inner);
    // Both calls write their closing log line, the nested one too, though only one file was sold.
    EXPECT_EQ(polled, 2);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Хлеб/1000/25.50/1")});
    EXPECT_FALSE(kept(QStringLiteral("1.vch")));
    EXPECT_TRUE(kept(QStringLiteral("2.vch")));
    // With the first receipt still open the second file is refused with code 4 and left alone, so
    // the poll after cancelReceipt() can still sell it.
    EXPECT_EQ(vch.regChek(file(QStringLiteral("2.vch"))), 4);
    cancelReceipt();
    vch.testChangeDir();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Молоко/1000/62.50/1")});
    EXPECT_FALSE(kept(QStringLiteral("2.vch")));
    EXPECT_TRUE(kept(QStringLiteral("note.txt")));
}

// What another program plants in the folder under a receipt's name: only a
// plain file of one name is sold; the file a link or a second name leads to
// is neither read into the receipt nor removed.
TEST_F(VchTest, OnlyAPlainFileOfTheFolderIsSold)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.path() + QStringLiteral("/private.txt");
    const QByteArray text = QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral("Секрет;1;99.00;1\r\n"));
    ASSERT_TRUE(writeBytes(target, text));
    ASSERT_TRUE(QFile::link(target, file(QStringLiteral("link.vch"))));
    // A hard link works only within one file system, so both temporary folders have to lie on the
    // same one; otherwise the assertion stops the test here.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(file(QStringLiteral("second.vch"))).constData()), 0);
    put(QStringLiteral(".hidden.vch"), QStringLiteral("Сыр;1;100.00;2\r\n"));
    // Code 3 is the answer for a file whose contents are not taken at all, here as well as when
    // reading breaks off in a later test.
    for (const char *name : {"link.vch", "second.vch"})
        EXPECT_EQ(vch.regChek(file(QString::fromLatin1(name))), 3) << name;
    vch.testChangeDir();
    EXPECT_TRUE(lines().isEmpty()) << lines().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(readBytes(target), text);
    // The link is checked with isSymLink() because kept() follows a link: it would tell of the
    // target's existence, not the link's.
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("link.vch"))).isSymLink());
    EXPECT_TRUE(kept(QStringLiteral("second.vch")));
    EXPECT_TRUE(kept(QStringLiteral(".hidden.vch")));
    // A plain file beside them is sold and removed.
    put(QStringLiteral("plain.vch"), QStringLiteral("Хлеб;1;25.50;1\r\n"));
    vch.testChangeDir();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Хлеб/1000/25.50/1")});
    EXPECT_FALSE(kept(QStringLiteral("plain.vch")));
}

// A file the folder's root refuses for what it is (a second name of the
// file elsewhere) is told in the log once and not read again while it
// stands so; once it changes (its other name gone) it is sold.
TEST_F(VchTest, ARefusedFileIsToldOnceAndTakenOnceItChanges)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString other = outside.path() + QStringLiteral("/other.vch");
    put(QStringLiteral("h.vch"), QStringLiteral("Хлеб;1;25.50;1\r\n"));
    // From here "h.vch" has two names, which is the reason for the refusal; its text is an
    // ordinary receipt that would sell.
    ASSERT_EQ(::link(QFile::encodeName(file(QStringLiteral("h.vch"))).constData(), QFile::encodeName(other).constData()), 0);
    const bool keptFlag = SysLog::flLoadMsg;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    // Three polls over an unchanged file must leave a single message, or a file that stays in the
    // folder would fill the log.
    for (int i = 0; i < 3; ++i)
        vch.testChangeDir();
    const QStringList told = SysLog::loadMsgList.filter(QStringLiteral("h.vch"));
    SysLog::flLoadMsg = keptFlag;
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("у файла больше одного имени"))) << told.first().toStdString();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(kept(QStringLiteral("h.vch")));
    // Removing the other name leaves the text and the modification time of "h.vch" alone; what
    // changes is its link count and, with it, the inode's change time. The module has to notice
    // that to take the file now.
    ASSERT_TRUE(QFile::remove(other));
    vch.testChangeDir();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Хлеб/1000/25.50/1")});
    EXPECT_FALSE(kept(QStringLiteral("h.vch")));
}

// The removal of a file done with is on the disk before the poll ends: a
// power cut after it cannot bring the file back to be sold again at the
// restart. A file refused at its first line writes nothing else.
TEST_F(VchTest, TheRemovalOfAFileDoneWithIsOnTheDisk)
{
    // The resolved path is used because the temporary folder may itself be reached through a link,
    // and the comparison below is of plain strings. It is empty if the folder does not exist,
    // hence the assertion.
    const QString dat = QFileInfo(srabPath + QStringLiteral("/dat")).canonicalFilePath();
    ASSERT_FALSE(dat.isEmpty());
    const struct {
        const char *text;
        QStringList sold;
    } cases[] = {{"Хлеб;1;25.50;1\r\n", {"Хлеб/1000/25.50/1"}}, {"Хлеб;1\r\n", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        put(QStringLiteral("1.vch"), QString::fromUtf8(c.text));
        // Started after put(), so the writing of the test's own file is not among the recorded
        // steps.
        const FsyncLog log;
        vch.testChangeDir();
        EXPECT_EQ(lines(), c.sold);
        EXPECT_FALSE(kept(QStringLiteral("1.vch")));
        ASSERT_FALSE(log.synced().isEmpty());
        // Removing a file changes its folder, so it is the folder that has to be synced. It must
        // come last: a sync made before the removal would not cover it.
        EXPECT_EQ(log.synced().last(), dat) << log.steps().join(' ').toStdString();
        cancelReceipt();
    }
}

// A file sold, or refused for a line, that the folder does not let go: it is
// not sold again at the next polls, and the desk says that it stays there.
TEST_F(VchTest, AFileThatCannotBeRemovedIsNotSoldAgain)
{
    struct Case {
        const char *text;
        QStringList sold;
        const char *err;
    } cases[] = {
        {"Хлеб;1;25.50;1\r\n", {"Хлеб/1000/25.50/1"}, ""},
        {"Хлеб;1;25.50;1\r\nМолоко;1\r\n", {"Хлеб/1000/25.50/1"}, "Строка 2, поле 3\r\nМолоко;1\r\n"},
    };
    const QString name = QStringLiteral("s.vch");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        put(name, QString::fromUtf8(c.text));
        {
            // The file's disk stops: its removal fails from now on.
            FileStopsMidWrite stop(file(name), 0);
            ASSERT_TRUE(stop.ready());
            QFile f(file(name));
            // The failure begins with a write to the file, so one is provoked here; the limit of 0
            // bytes means that not even the first byte gets through and the text stays as put()
            // wrote it.
            ASSERT_TRUE(f.open(QIODevice::Append));
            static_cast<void>(f.write("x")); // only stops the disk: the write itself fails
            f.close();
            ASSERT_TRUE(stop.stopped());
            vch.testChangeDir();
            EXPECT_EQ(lines(), c.sold);
            EXPECT_TRUE(kept(name));
            EXPECT_TRUE(err().contains(QString::fromUtf8(c.err))) << err().toStdString();
            EXPECT_TRUE(err().contains(QStringLiteral("Файл s.vch не удалён"))) << err().toStdString();
            cancelReceipt();
            // The receipt is empty again, so it is not an open receipt that holds these polls back
            // but the memory of the file already dealt with. The desk's message is not repeated
            // either.
            vch.testChangeDir();
            vch.testChangeDir();
            EXPECT_TRUE(lines().isEmpty()) << lines().join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(err(), QString());
        }
        // Taken away, a file of that name is a receipt of its own again.
        ASSERT_TRUE(QFile::remove(file(name)));
        // No poll runs between the removal and this new file, so the module cannot have seen the
        // name missing. It has to tell the new file from the remembered one by more than its name.
        put(name, QStringLiteral("Сыр;1;99.00;2\r\n"));
        vch.testChangeDir();
        EXPECT_EQ(lines(), QStringList{QStringLiteral("Сыр/1000/99.00/1")});
        EXPECT_FALSE(kept(name));
        cancelReceipt();
    }
}

// A file that reads short (at a line's end, inside a line, among the buyer's
// lines) sells nothing and is not removed: read whole at a later poll, it is
// sold as a whole.
TEST_F(VchTest, AFileThatReadsShortSellsNothingAndWaits)
{
    // The cuts are byte offsets, one byte a character in Windows-1251. "Хлеб;2;25.50;1" with its
    // line end is 16 bytes, so 16 stops exactly between the two lines, 20 after four letters of
    // "Молоко", and 0 before anything is read. In the last case 12 stops right after the buyer's
    // INN and its line end.
    const struct {
        const char *kind, *text;
        quint64 cut;
        QStringList sold;
    } cases[] = {
        {"отсутствуют", "Хлеб;2;25.50;1\r\nМолоко;1;62.50;2\r\n", 0, {"Хлеб/2000/25.50/1", "Молоко/1000/62.50/2"}},
        {"отсутствуют", "Хлеб;2;25.50;1\r\nМолоко;1;62.50;2\r\n", 16, {"Хлеб/2000/25.50/1", "Молоко/1000/62.50/2"}},
        {"отсутствуют", "Хлеб;2;25.50;1\r\nМолоко;1;62.50;2\r\n", 20, {"Хлеб/2000/25.50/1", "Молоко/1000/62.50/2"}},
        {"необязательны", "7700000000\r\nООО Ромашка\r\nХлеб;2;25.50;1\r\n", 12, {"Хлеб/2000/25.50/3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " cut at " + std::to_string(c.cut));
        set(QStringLiteral("ИНН и название покупателя"), QString::fromUtf8(c.kind));
        set(QStringLiteral("расположение ИНН и название покупателя в файле чека"),
            QStringLiteral("фиксированное расположение"));
        set(QStringLiteral("номер строки ИНН покупателя"), QStringLiteral("1"));
        set(QStringLiteral("номер строки названия покупателя"), QStringLiteral("2"));
        const QString name = QStringLiteral("r.vch");
        put(name, QString::fromUtf8(c.text));
        {
            // Reading fails only as long as this object lives. After the block the same untouched
            // file reads whole.
            FileReadFails bad(file(name), c.cut);
            ASSERT_TRUE(bad.ready());
            // The cut at 16 is the telling one: what was read looks like a complete receipt of one
            // line, so only the read error itself can show that the rest is absent.
            EXPECT_EQ(vch.regChek(file(name)), 3);
            vch.testChangeDir();
        }
        EXPECT_TRUE(lines().isEmpty()) << lines().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(kindsOpen().contains(QStringLiteral("INNPOK")));
        EXPECT_TRUE(kept(name));
        EXPECT_EQ(err(), QString());
        vch.testChangeDir();
        EXPECT_EQ(lines(), c.sold);
        EXPECT_FALSE(kept(name));
        cancelReceipt();
    }
}

TEST_F(VchTest, AFileAtTheLoginWindowWaits)
{
    // The main window is built from these descriptions, which the fixture has not loaded, so they
    // are parsed before it is created.
    for (const char *res : {":/data/sys/helpklav.xml", ":/data/sys/avt.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res;
    }
    bool ok = false;
    AvtMain avt(nullptr, &ok);
    ASSERT_TRUE(ok);
    avt.setTellor(desk.get());
    avt.kasInitErr = false;
    vch.setAvt(&avt);
    // The mode set by the fixture is undone here to stand at the login window; the fixture's
    // TearDown() restores the global.
    uprgRegim = 0;
    put(QStringLiteral("1.vch"), QStringLiteral("Хлеб;1;25.50;1\r\n"));
    vch.testChangeDir();
    EXPECT_TRUE(kept(QStringLiteral("1.vch")));
    EXPECT_TRUE(avt.errorText().contains(QStringLiteral("Внешний чек\r\nОшибка кассир не авторизован"))) << avt.errorText().toStdString();
    EXPECT_TRUE(lines().isEmpty());
    // The same file is now refused with code 1 and another text: a cashier who failed to
    // initialise is reported differently from one who has not logged in.
    avt.kasInitErr = true;
    EXPECT_EQ(vch.regChek(file(QStringLiteral("1.vch"))), 1);
    EXPECT_TRUE(avt.errorText().contains(QStringLiteral("Ошибка ошибка инициализации кассира"))) << avt.errorText().toStdString();
}

// (kind, placement, markers, file) → the buyer records and the code.
TEST_F(VchTest, BuyerRequisitesOfTheFile)
{
    // Code 8 means the requisites do not hold together: name and INN given the same line, or a
    // name that is compulsory and absent. The goods are registered even then, hence one goods line
    // beside the 8. Where a name is found but no INN, twelve zeros take the INN's place and the
    // result is 0, even with "обязательны". With "отсутствуют" every line of the file is goods.
    struct Case {
        const char *kind, *place, *vidInn, *vidNam, *strInn, *strNam, *text;
        int rc;
        int goods;
        const char *inn, *nam;
    } cases[] = {
        {"необязательны", "фиксированное расположение", "", "", "1", "2", "7700000000\r\nООО Ромашка\r\nХлеб;1;25.50;1\r\n", 0, 1, "7700000000", "ООО Ромашка"},
        {"необязательны", "фиксированное расположение", "", "", "1", "1", "7700000000\r\nХлеб;1;25.50;1\r\n", 8, 1, "", ""},
        {"необязательны", "выделитель строки", "ИНН:", "НАИМ:", "1", "2", "Хлеб;1;25.50;1\r\nНАИМ: ООО Ромашка\r\n", 0, 1, "000000000000", "ООО Ромашка"},
        {"обязательны", "выделитель строки", "ИНН:", "НАИМ:", "1", "2", "ИНН:7700000000\r\nХлеб;1;25.50;1\r\n", 8, 1, "", ""},
        {"обязательны", "выделитель строки", "", "НАИМ:", "1", "2", "Хлеб;1;25.50;1\r\nНАИМ:ИП Петров\r\n", 0, 1, "000000000000", "ИП Петров"},
        {"отсутствуют", "фиксированное расположение", "", "", "1", "2", "Хлеб;1;25.50;1\r\nМолоко;1;62.50;2\r\n", 0, 2, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.text).toStdString());
        set(QStringLiteral("ИНН и название покупателя"), QString::fromUtf8(c.kind));
        set(QStringLiteral("расположение ИНН и название покупателя в файле чека"), QString::fromUtf8(c.place));
        set(QStringLiteral("выделитель ИНН покупателя"), QString::fromUtf8(c.vidInn));
        set(QStringLiteral("выделитель названия покупателя"), QString::fromUtf8(c.vidNam));
        set(QStringLiteral("номер строки ИНН покупателя"), QString::fromUtf8(c.strInn));
        set(QStringLiteral("номер строки названия покупателя"), QString::fromUtf8(c.strNam));
        put(QStringLiteral("b.vch"), QString::fromUtf8(c.text));
        EXPECT_EQ(vch.regChek(file(QStringLiteral("b.vch"))), c.rc) << desk->lastErrText.toStdString();
        EXPECT_EQ(lines().size(), c.goods);
        // For a code other than 8 the INN must equal the expected one. For 8 whatever was read
        // from the file is let pass, except the twelve zeros: they would show that the substitute
        // was filled in although the requisites were refused.
        EXPECT_EQ(vch.innPok == QLatin1String("000000000000") || c.rc != 8 ? vch.innPok : QString(),
                  c.rc == 8 ? QString() : QString::fromUtf8(c.inn));
        const QStringList k = kindsOpen();
        // Buyer records enter the receipt only together with code 0; a refused file leaves neither
        // of them behind.
        EXPECT_EQ(k.contains(QStringLiteral("INNPOK")), *c.inn != 0 && c.rc == 0);
        EXPECT_EQ(k.contains(QStringLiteral("NAMPOK")), *c.nam != 0 && c.rc == 0);
        if (c.rc == 8) {
            EXPECT_TRUE(desk->lastErrText.endsWith(QStringLiteral("Ошибка ошибка в ИНН или названии пользователя")));
        }
        QFile::remove(file(QStringLiteral("b.vch")));
        cancelReceipt();
    }
}

TEST_F(VchTest, TheQuestionAtCloseRemovesTheRequisitesOnNo)
{
    set(QStringLiteral("ИНН и название покупателя"), QStringLiteral("необязательны"));
    set(QStringLiteral("печать в чеке реквизитов покупателя"), QStringLiteral("по запросу при закрытии чека"));
    put(QStringLiteral("c.vch"), QStringLiteral("7700000000\r\nООО Ромашка\r\nХлеб;2;25.50;1\r\n"));
    ASSERT_EQ(vch.regChek(file(QStringLiteral("c.vch"))), 0);
    ASSERT_TRUE(kindsOpen().contains(QStringLiteral("INNPOK")));
    int asked = 0;
    // dopChek() does not return until its question is answered, so the key press is queued
    // beforehand and runs inside the dialog's own event loop. The choice is captured by value
    // because the parameter is gone by the time the timer fires.
    auto answer = [&](bool yes) {
        QTimer::singleShot(0, [&asked, yes]() {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("QDialog")) {
                    ++asked;
                    QTest::keyClick(w, yes ? Qt::Key_Return : Qt::Key_Escape);
                    return;
                }
        });
    };
    answer(true);
    EXPECT_TRUE(vch.dopChek(desk->pjcc, desk->kasWin));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(kindsOpen().contains(QStringLiteral("NAMPOK")));
    // The records are still there after the first "yes", so the question is put again, and this
    // time refusing it takes both of them out.
    answer(false);
    EXPECT_TRUE(vch.dopChek(desk->pjcc, desk->kasWin));
    EXPECT_EQ(asked, 2);
    const QStringList k = kindsOpen();
    EXPECT_FALSE(k.contains(QStringLiteral("INNPOK")) || k.contains(QStringLiteral("NAMPOK")));
    // Only the buyer's records went: the total is still 2 × 25.50, held as 5100 hundredths.
    EXPECT_EQ(desk->pjcc->itog, 5100);
    // Without buyer records, or with "всегда", nothing is asked.
    EXPECT_TRUE(vch.dopChek(desk->pjcc, desk->kasWin));
    set(QStringLiteral("печать в чеке реквизитов покупателя"), QStringLiteral("всегда"));
    // The refusal above removed the buyer, so a new record is needed; without one the silence of
    // dopChek() would prove nothing about "всегда".
    ASSERT_EQ(desk->koInnPokOper(QStringLiteral("7700000000")), 0);
    EXPECT_TRUE(vch.dopChek(desk->pjcc, desk->kasWin));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(kindsOpen().contains(QStringLiteral("INNPOK")));
}

// The child of the power-cut test: sells a file of three lines and stops
// dead after the second.
TEST_F(VchTest, ChildSellsAFile)
{
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by AKillWhileAFileIsSoldSellsItOnceAfterTheCancel";
    // The shared folder has to be in place before the file is written, so that both the file and
    // the journal outlive this process.
    ASSERT_NO_FATAL_FAILURE(useShared(shared));
    put(QStringLiteral("r.vch"), QStringLiteral("Хлеб;1;25.50;1\r\nМолоко;1;62.50;2\r\nСыр;1;100.00;2\r\n"));
    auto *t = new QTimer;
    // The poll processes events while it sells, so this handler runs between two lines of the
    // file, with the poll still on the stack below it.
    QObject::connect(t, &QTimer::timeout, [&]() {
        if (lines().size() < 2)
            return;
        writeBytes(shared + QStringLiteral("/progress"), "S\n");
        // Never returning keeps the poll from reaching the third line or removing the file, so the
        // kill always finds the same state: two lines sold and the file in place.
        for (;;)
            QThread::msleep(10);
    });
    t->start(0);
    vch.testChangeDir();
}

// The file is removed only after its last line, so a kill in between leaves both a partly filled
// receipt and the whole file. The open receipt is what keeps the file from being sold twice.
TEST_F(VchTest, AKillWhileAFileIsSoldSellsItOnceAfterTheCancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(z7test::killChildLater(QStringLiteral("VchTest.ChildSellsAFile"), kCutDir, dir.path(),
                                       dir.path() + QStringLiteral("/progress"), 20000));
    ASSERT_NO_FATAL_FAILURE(useShared(dir.path()));
    reopen();
    const QStringList two{QStringLiteral("Хлеб/1000/25.50/1"), QStringLiteral("Молоко/1000/62.50/2")};
    EXPECT_EQ(lines(), two);
    ASSERT_TRUE(kept(QStringLiteral("r.vch")));
    // Two polls with the restored receipt open change nothing; selling here would double the first
    // two lines.
    vch.testChangeDir();
    vch.testChangeDir();
    EXPECT_EQ(lines(), two);
    EXPECT_TRUE(kept(QStringLiteral("r.vch")));
    // The receipt is cancelled through the desk's own operations, not with cancelReceipt(), since
    // it was brought back from the journal on the disk.
    desk->koCancel(QStringLiteral("test"));
    clearError();
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    clearError();
    ASSERT_EQ(desk->getChekStat(), 0);
    vch.testChangeDir();
    // The file is sold from its beginning, not from the third line on: the cancelled receipt took
    // the first two with it.
    EXPECT_EQ(lines(), two + QStringList{QStringLiteral("Сыр/1000/100.00/3")});
    EXPECT_FALSE(kept(QStringLiteral("r.vch")));
}

} // namespace
