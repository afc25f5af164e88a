#include "common/ForeignRoot.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "common/TextStream.h"

#include <QSet>

#include <cerrno>
#include <functional>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using z7test::readBytes;
using z7test::writeBytes;

// A root on a foreign folder beside a private one; links, pipes and hard
// links planted below the root point into the private folder, which must
// stay as it is. Every case runs with the kernel's resolution and with the
// walk of one part at a time that older kernels get.
class ForeignRootTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ForeignRoot::setWalkOnly(GetParam());
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(top() + "/log"));
        ASSERT_TRUE(QDir().mkpath(priv()));
        ASSERT_TRUE(writeBytes(priv() + "/secret.txt", "codes"));
        ASSERT_EQ(::chmod(QFile::encodeName(priv() + "/secret.txt").constData(), 0600), 0);
        ASSERT_TRUE(writeBytes(top() + "/log/a.txt", "plain"));
    }
    void TearDown() override { ForeignRoot::setWalkOnly(false); }
    QString top() const { return tmp.path() + "/obmen"; }
    QString priv() const { return tmp.path() + "/work"; }
    static void link(const QString& target, const QString& name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }
    static void hardLink(const QString& target, const QString& name)
    {
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }
    static void pipe(const QString& name) { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0); }
    bool privateIntact() const
    {
        const QStringList names = QDir(priv()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return names == QStringList{"secret.txt"} && readBytes(priv() + "/secret.txt") == "codes"
               && (QFileInfo(priv() + "/secret.txt").permissions() & 0x0077) == 0;
    }
    QTemporaryDir tmp;
};

TEST_P(ForeignRootTest, NamesResolveBelowTheRootOnly)
{
    ForeignRoot root(top());
    ASSERT_TRUE(root.isOpen());
    EXPECT_EQ(root.readFile("log/a.txt", ForeignLimit::kWhole).value_or("-"), QByteArray("plain"));
    EXPECT_EQ(root.readFile("./log//a.txt", ForeignLimit::kWhole).value_or("-"), QByteArray("plain"));
    EXPECT_EQ(ForeignRoot::lastResolvedByKernel(), !GetParam());
    for (const char* n : {"../work/secret.txt", "log/../../work/secret.txt", "/etc/passwd", ""}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(root.readFile(n, ForeignLimit::kWhole).has_value());
        EXPECT_FALSE(root.saveWhole(n, "x"));
    }
    // A root is never opened through a link at its own name.
    link(top(), tmp.path() + "/obmen2");
    EXPECT_FALSE(ForeignRoot(tmp.path() + "/obmen2").isOpen());
    EXPECT_TRUE(privateIntact());
}

TEST_P(ForeignRootTest, ALinkInAMiddlePartLeadsNowhere)
{
    link(priv(), top() + "/jrnbak");
    ASSERT_TRUE(QDir().mkpath(top() + "/egais"));
    link(priv(), top() + "/egais/prh");
    ForeignRoot root(top());
    BoundedFile f(ForeignLimit::kWhole);
    EXPECT_FALSE(root.openRead(&f, "jrnbak/secret.txt"));
    EXPECT_FALSE(root.readFile("egais/prh/secret.txt", ForeignLimit::kWhole).has_value());
    EXPECT_FALSE(root.stat("jrnbak/secret.txt").has_value());
    EXPECT_FALSE(root.entries("jrnbak").has_value());
    EXPECT_TRUE(root.plainFiles("jrnbak").isEmpty());
    EXPECT_FALSE(root.saveWhole("jrnbak/secret.txt", "x"));
    EXPECT_FALSE(root.createNew("egais/prh/akti.bin", "x"));
    EXPECT_FALSE(root.append("jrnbak/secret.txt", "x"));
    EXPECT_FALSE(root.makePath("jrnbak/sub"));
    EXPECT_FALSE(root.remove("jrnbak/secret.txt"));
    EXPECT_FALSE(root.removeTree("jrnbak/secret.txt"));
    EXPECT_FALSE(root.rename("log/a.txt", "jrnbak/a.txt"));
    EXPECT_FALSE(root.rename("jrnbak/secret.txt", "log/s.txt"));
    EXPECT_FALSE(root.setMode("jrnbak/secret.txt", 0666));
    EXPECT_FALSE(root.openRoot("jrnbak").isOpen());
    EXPECT_TRUE(root.copyToNewFolder(root, "log", "jrnbak", "arh").isEmpty());
    EXPECT_TRUE(root.copyToNewFolder(root, "jrnbak", "", "arh").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(top() + "/arh"));
    EXPECT_EQ(QDir(top()).entryList({".arh*"}, QDir::AllEntries | QDir::Hidden).size(), 0);
    EXPECT_TRUE(privateIntact());
}

TEST_P(ForeignRootTest, TheLastPartIsTakenAsItIs)
{
    link(priv() + "/secret.txt", top() + "/log/b.txt");
    link(priv() + "/none.txt", top() + "/log/c.txt");
    hardLink(priv() + "/secret.txt", top() + "/log/d.txt");
    pipe(top() + "/log/e.txt");
    ForeignRoot root(top());
    EXPECT_EQ(root.plainFiles("log", {"*.txt"}), (QStringList{"a.txt", "d.txt"}));
    EXPECT_EQ(root.kind("log/b.txt"), ForeignRoot::Kind::Link);
    EXPECT_EQ(root.kind("log/e.txt"), ForeignRoot::Kind::Other);
    EXPECT_EQ(root.stat("log/d.txt")->links, 2);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(root.readFile("log", ForeignLimit::kWhole).has_value());
    for (const char* n : {"log/b.txt", "log/c.txt", "log/d.txt", "log/e.txt"}) {
        SCOPED_TRACE(n);
        BoundedFile f(ForeignLimit::kWhole);
        EXPECT_FALSE(root.openRead(&f, n));
        EXPECT_FALSE(root.readFile(n, ForeignLimit::kWhole).has_value());
        EXPECT_FALSE(root.readToSend(n, ForeignLimit::kWhole).has_value());
        EXPECT_FALSE(root.setMode(n, 0666));
        EXPECT_FALSE(root.append(n, "x"));
        EXPECT_FALSE(root.createNew(n, "x"));
    }
    EXPECT_LT(t.elapsed(), 5000);  // the pipe never blocked
    EXPECT_TRUE(root.readToSend("log/a.txt", ForeignLimit::kWhole).has_value());
    EXPECT_TRUE(root.setMode("log/a.txt", 0640));
    EXPECT_EQ(QFileInfo(top() + "/log/a.txt").permissions() & 0x0077, QFile::ReadGroup);

    // A save or a removal takes the link, the hard link or the pipe away and
    // leaves what it named.
    ASSERT_TRUE(root.saveWhole("log/b.txt", "new"));
    EXPECT_EQ(root.kind("log/b.txt"), ForeignRoot::Kind::File);
    ASSERT_TRUE(root.saveWhole("log/d.txt", "new"));
    ASSERT_TRUE(root.saveWhole("log/e.txt", "new"));
    EXPECT_EQ(readBytes(top() + "/log/d.txt"), "new");
    EXPECT_TRUE(root.remove("log/c.txt"));
    EXPECT_TRUE(root.remove("log/none.txt"));
    EXPECT_FALSE(QFileInfo(top() + "/log/c.txt").isSymLink());
    EXPECT_EQ(QDir(top() + "/log").entryList({".*.z7new"}, QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_TRUE(privateIntact());
}

TEST_P(ForeignRootTest, ASwapAfterTheListingReachesNothingNew)
{
    ForeignRoot root(top());
    const ForeignRoot log = root.openRoot("log");
    ASSERT_TRUE(log.isOpen());
    const QStringList names = root.plainFiles("log");
    ASSERT_EQ(names, QStringList{"a.txt"});
    // The listed folder goes and a link to the private one takes its place.
    ASSERT_TRUE(QDir().rename(top() + "/log", top() + "/old"));
    link(priv(), top() + "/log");
    ASSERT_TRUE(writeBytes(priv() + "/a.txt", "private"));
    EXPECT_FALSE(root.readFile("log/a.txt", ForeignLimit::kWhole).has_value());
    EXPECT_EQ(log.readFile("a.txt", ForeignLimit::kWhole).value_or("-"), QByteArray("plain"));
    EXPECT_TRUE(QFile::remove(priv() + "/a.txt"));
    EXPECT_TRUE(privateIntact());
}

TEST_P(ForeignRootTest, WritesStayBelowTheRoot)
{
    ForeignRoot root(top());
    ASSERT_TRUE(root.makePath("egais/prh/0001"));
    EXPECT_TRUE(root.isRealFolder("egais/prh/0001"));
    ASSERT_TRUE(root.createNew("egais/prh/0001/n.xml", "n"));
    EXPECT_FALSE(root.createNew("egais/prh/0001/n.xml", "m"));
    ASSERT_TRUE(root.append("jrn.txt", "a"));
    ASSERT_TRUE(root.append("jrn.txt", "b"));
    EXPECT_EQ(readBytes(top() + "/jrn.txt"), "ab");
    ASSERT_TRUE(root.saveWhole("egais/akti.bin", "1"));
    ASSERT_TRUE(root.createNew("egais/b.bin", "2"));
    EXPECT_FALSE(root.rename("egais/b.bin", "egais/akti.bin", true));
    ASSERT_TRUE(root.rename("egais/b.bin", "egais/c.bin", true));
    ASSERT_TRUE(root.rename("egais/c.bin", "egais/akti.bin"));
    EXPECT_EQ(readBytes(top() + "/egais/akti.bin"), "2");

    // An archive copy: a fresh folder, then name_2 when the name is taken,
    // by a link too; the source's links and pipes stay behind.
    link(priv() + "/secret.txt", top() + "/log/s.txt");
    pipe(top() + "/log/p.txt");
    link(priv(), top() + "/egais/arh");
    EXPECT_EQ(root.copyToNewFolder(root, "log", "egais", "arh"), QString("egais/arh_2"));
    EXPECT_EQ(QDir(top() + "/egais/arh_2").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"a.txt"});
    EXPECT_EQ(QFileInfo(top() + "/egais/arh_2").permissions() & 0x0777, 0x0775);

    // Removing a tree takes links, never their targets.
    ASSERT_TRUE(QDir().mkpath(top() + "/egais/prh/0001/sub"));
    link(priv(), top() + "/egais/prh/0001/sub/work");
    hardLink(priv() + "/secret.txt", top() + "/egais/prh/0001/h.txt");
    EXPECT_TRUE(root.removeTree("egais/prh"));
    EXPECT_FALSE(QFileInfo::exists(top() + "/egais/prh"));
    EXPECT_TRUE(root.removeTree("egais/none"));
    EXPECT_TRUE(privateIntact());
}

INSTANTIATE_TEST_SUITE_P(Resolution, ForeignRootTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Walk" : "Kernel"; });

} // namespace

namespace {

// What others may lay in the exchange folder, read with the bound of its
// reader: sparse files far and a few bytes past the bound (no disk used),
// a pipe, a device, files of another account and a second name of one.
class ForeignRootBounds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ForeignRoot::setWalkOnly(GetParam());
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(top()));
    }
    void TearDown() override { ForeignRoot::setWalkOnly(false); }
    QString top() const { return tmp.path() + "/obmen"; }
    // A file of size bytes, all a hole but its first line.
    void sparse(const QString& name, qint64 size)
    {
        QFile f(top() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("##@@&&\r\n#\r\n"), 11);
        ASSERT_TRUE(f.resize(size));
    }
    QTemporaryDir tmp;
};

TEST_P(ForeignRootBounds, ALargerFileIsRefusedBeforeItIsRead)
{
    const qint64 bound = ForeignLimit::kWhole;
    const struct {
        const char* name;
        qint64 size;
        bool read;
    } cases[] = {
        {"four gigabytes", qint64(4) << 30, false},
        {"three bytes past the bound", bound + 3, false},
        {"one byte past the bound", bound + 1, false},
        {"at the bound", bound, true},
    };
    ForeignRoot root(top());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sparse("big.txt", c.size);
        QElapsedTimer t;
        t.start();
        const std::optional<QByteArray> whole = root.readFile("big.txt", bound);
        EXPECT_EQ(whole.has_value(), c.read);
        EXPECT_EQ(whole ? whole->size() : 0, c.read ? c.size : 0);
        const QString told = QStringLiteral("Файл <%1> не прочитан: файл больше допустимых %2 байт (%3 байт).")
                                 .arg(top() + "/big.txt")
                                 .arg(bound)
                                 .arg(c.size);
        EXPECT_EQ(ForeignRoot::refusedText(top() + "/big.txt"), c.read ? QStringLiteral("Файл <%1> не прочитан: .").arg(top() + "/big.txt") : told);
        EXPECT_EQ(root.readToSend("big.txt", bound).has_value(), c.read);
        BoundedFile f(bound);
        EXPECT_EQ(root.openRead(&f, "big.txt"), c.read);
        if (!c.read) {
            EXPECT_LT(t.elapsed(), 2000) << "nothing of a refused file is read";
        }
        ASSERT_TRUE(QFile::remove(top() + "/big.txt"));
    }
}

// A file that grows past the bound while it is read is cut off there and
// refused: a line reader gets no more than the bound, whole reads nothing.
TEST_P(ForeignRootBounds, AFileGrowingPastTheBoundIsRefused)
{
    ASSERT_TRUE(writeBytes(top() + "/grow.txt", "first line without an end"));
    ForeignRoot root(top());
    BoundedFile f(100);
    ASSERT_TRUE(root.openRead(&f, "grow.txt"));
    QFile more(top() + "/grow.txt");
    ASSERT_TRUE(more.open(QIODevice::Append));
    ASSERT_EQ(more.write(QByteArray(1000, 'x')), 1000);
    more.close();
    const QByteArray got = f.readAll();
    EXPECT_LE(got.size(), 100);
    EXPECT_TRUE(f.overLimit());
    EXPECT_TRUE(textReadFailed(f));
    EXPECT_FALSE(root.readFile("grow.txt", 100).has_value());
    EXPECT_TRUE(root.readFile("grow.txt", 2000).has_value());
}

// A file within its bound reads whole however it is read, by lines too (the
// lines a reader takes from the buffer it filled are counted once); one byte
// past the bound is refused the same ways.
TEST_P(ForeignRootBounds, AFileAtItsBoundReadsWholeByLines)
{
    const QByteArray line = QByteArray(99, 'l') + "\n";
    const QByteArray bytes = line.repeated(200);  // 20,000 bytes, past the buffer's 16 KiB
    ASSERT_TRUE(writeBytes(top() + "/lines.txt", bytes));
    ForeignRoot root(top());
    const auto byLines = [&](qint64 bound, bool stream, bool* over) {
        BoundedFile f(bound);
        QByteArray got;
        if (!root.openRead(&f, "lines.txt"))
            return QByteArray("refused");
        if (stream) {
            TextStream ts(&f, 1);
            while (!ts.atEnd())
                got += ts.readLine().toLatin1() + "\n";
        } else {
            while (!f.atEnd()) {
                const QByteArray l = f.readLine();
                if (l.isEmpty())
                    break;
                got += l;
            }
        }
        *over = f.overLimit();
        return got;
    };
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "through a text stream" : "by readLine");
        bool over = true;
        const QByteArray got = byLines(bytes.size(), stream, &over);
        EXPECT_EQ(got.size(), bytes.size());
        EXPECT_TRUE(got == bytes);
        EXPECT_FALSE(over);
        EXPECT_EQ(byLines(bytes.size() - 1, stream, &over), QByteArray("refused"));
    }
}

// A file the program made is known by its device, inode and length,
// whoever owns it since: read and added to while it is that file, refused
// once another is put at its name, it grew or it shrank.
TEST_P(ForeignRootBounds, AFileIsKnownByItsIdentity)
{
    ForeignRoot root(top());
    ForeignRoot::Identity made;
    ASSERT_TRUE(root.createNew("q.txt", "first\n", &made));
    EXPECT_EQ(made.size, 6);
    EXPECT_EQ(root.identity("q.txt").value_or(ForeignRoot::Identity()), made);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(top() + "/q.txt").constData(), 54321, 54321), 0);
    }
    EXPECT_EQ(root.readKnown("q.txt", made, 100).value_or("-"), QByteArray("first\n"));
    ForeignRoot::Identity after;
    ASSERT_TRUE(root.appendKnown("q.txt", made, "second\n", &after));
    EXPECT_EQ(after.size, 13);
    EXPECT_EQ(after.inode, made.inode);
    EXPECT_FALSE(root.appendKnown("q.txt", made, "again\n", &after)) << "no longer of the length expected";
    EXPECT_EQ(readBytes(top() + "/q.txt"), QByteArray("first\nsecond\n"));
    const struct {
        const char* name;
        std::function<bool()> change;
    } cases[] = {
        {"grown", [&] { return writeBytes(top() + "/q.txt", "first\nsecond\nmore\n"); }},
        {"another file at the name", [&] {
             return writeBytes(top() + "/other.txt", "first\nsecond\n")
                    && ::rename(QFile::encodeName(top() + "/other.txt").constData(),
                                QFile::encodeName(top() + "/q.txt").constData()) == 0;
         }},
        {"a link at the name", [&] {
             return QFile::remove(top() + "/q.txt")
                    && ::symlink("other", QFile::encodeName(top() + "/q.txt").constData()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.change());
        EXPECT_FALSE(root.readKnown("q.txt", after, 100).has_value());
        EXPECT_FALSE(root.appendKnown("q.txt", after, "x", nullptr));
        if (std::string(c.name) != "a link at the name") {
            EXPECT_EQ(ForeignRoot::refusal(), QStringLiteral("файл заменён или изменён не программой"));
        }
    }
}

// Files the program may read but not send as its own, and entries it reads
// not at all; a pipe and a device are refused without waiting on them.
TEST_P(ForeignRootBounds, WhatIsReadAndWhatIsSent)
{
    ASSERT_TRUE(writeBytes(top() + "/mine.txt", "mine"));
    ASSERT_TRUE(writeBytes(top() + "/theirs.txt", "theirs"));
    ASSERT_TRUE(writeBytes(tmp.path() + "/private.txt", "private"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(top() + "/pipe.txt").constData(), 0666), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // another account: the exchange account or anyone else
        ASSERT_EQ(::chown(QFile::encodeName(top() + "/theirs.txt").constData(), 54321, 54321), 0);
        ASSERT_EQ(::chown(QFile::encodeName(tmp.path() + "/private.txt").constData(), 54322, 54322), 0);
    }
    ASSERT_EQ(::link(QFile::encodeName(tmp.path() + "/private.txt").constData(),
                     QFile::encodeName(top() + "/second.txt").constData()),
              0);
    const bool device = ::mknod(QFile::encodeName(top() + "/dev.txt").constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    ForeignRoot r(top());
    EXPECT_EQ(r.readFile("mine.txt", 100).value_or("-"), QByteArray("mine"));
    EXPECT_EQ(r.readToSend("mine.txt", 100).value_or("-"), QByteArray("mine"));
    EXPECT_EQ(r.readFile("theirs.txt", 100).value_or("-"), QByteArray("theirs"));
    if (root) {
        EXPECT_FALSE(r.readToSend("theirs.txt", 100).has_value()) << "sent as the program's own";
        EXPECT_EQ(ForeignRoot::refusal(), QStringLiteral("файл записан другой учётной записью"));
        BoundedFile f(100);
        EXPECT_FALSE(r.openToSend(&f, "theirs.txt"));
    }
    QStringList names{"second.txt", "pipe.txt"};
    if (device)
        names << "dev.txt";
    else
        std::cout << "no device node: this test cannot make one here (" << std::strerror(errno) << ")\n";
    const QStringList why{QStringLiteral("у файла больше одного имени"),
                          QStringLiteral("не обычный файл (ссылка, папка, канал или устройство)"),
                          QStringLiteral("не обычный файл (ссылка, папка, канал или устройство)")};
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        EXPECT_FALSE(r.readFile(names.at(i), 100).has_value());
        EXPECT_EQ(ForeignRoot::refusal(), why.at(i));
        EXPECT_FALSE(r.readToSend(names.at(i), 100).has_value());
    }
    EXPECT_LT(t.elapsed(), 2000) << "no pipe or device was waited on";
    EXPECT_FALSE(r.readFile("none.txt", 100).has_value());
    EXPECT_EQ(ForeignRoot::refusal(), QStringLiteral("нет файла"));
}

// Names that are no UTF-8 are kept as their bytes: listed, read, stated and
// removed as the very entry, never as another or none.
TEST_P(ForeignRootBounds, NamesThatAreNoUtf8KeepTheirBytes)
{
    const QList<QByteArray> raw{"\xff\xfe.txt", "\xd0.txt", "a\xe9t\xe9.txt", "\xed\xa0\x80.txt", "ok.txt"};
    for (const QByteArray& n : raw) {
        const QByteArray path = QFile::encodeName(top()) + "/" + n;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, n.constData(), size_t(n.size())), n.size());
        ::close(fd);
    }
    ForeignRoot root(top());
    const QStringList listed = root.plainFiles(QString());
    ASSERT_EQ(listed.size(), raw.size());
    QSet<QByteArray> seen;
    for (const QString& name : listed) {
        const QByteArray bytes = ForeignRoot::bytesOf(name);
        seen.insert(bytes);
        EXPECT_EQ(ForeignRoot::nameOf(bytes), name);
        EXPECT_EQ(root.readFile(name, 100).value_or("-"), bytes) << bytes.toHex().toStdString();
        EXPECT_EQ(root.kind(name), ForeignRoot::Kind::File);
    }
    EXPECT_EQ(seen, QSet<QByteArray>(raw.begin(), raw.end()));

    // No wildcard takes such a name, "*" neither: each is told once by its
    // bytes, and neither taken nor removed by a pattern.
    const bool keptOn = SysLog::flLoadMsg;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(root.plainFiles(QString(), {"*"}), QStringList{"ok.txt"});
    EXPECT_EQ(root.plainFiles(QString(), {"*.txt"}), QStringList{"ok.txt"});
    ForeignGround::setExchangeFolder(top());
    EXPECT_TRUE(remFiles(top(), {"*.txt"}));
    ForeignGround::setExchangeFolder(QString());
    const QStringList told = SysLog::loadMsgList;
    SysLog::flLoadMsg = keptOn;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(told.size(), raw.size() - 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Имя <\\xFF\\xFE.txt> в папке <%1> не в кодировке UTF-8: файл не "
                                             "берётся и не удаляется по шаблону.")
                                  .arg(top())))
        << told.join('\n').toStdString();
    EXPECT_TRUE(told.filter(QStringLiteral("<a\\xE9t\\xE9.txt>")).size() == 1) << told.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(top() + "/ok.txt"));
    const QStringList left = root.plainFiles(QString());
    EXPECT_EQ(left.size(), raw.size() - 1);
    for (const QString& name : left)
        EXPECT_TRUE(root.remove(name));
    EXPECT_TRUE(QDir(top()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "every name removed is gone";
}

// Whatever the umask, what the program leaves on foreign ground is 0664 and
// its folders 0775: the exchange account reads the journal copies at once.
TEST_P(ForeignRootBounds, OneModeForEverythingMadeThere)
{
    const mode_t kept = ::umask(077);
    ForeignRoot root(top());
    ASSERT_TRUE(root.makePath("jrnbak/sub"));
    ASSERT_TRUE(root.createNew("jrnbak/new.txt", "n"));
    ASSERT_TRUE(root.append("jrnbak/copy.txt", "a"));
    ASSERT_TRUE(root.append("jrnbak/copy.txt", "b"));
    ASSERT_TRUE(root.saveWhole("jrnbak/whole.txt", "w"));
    QFile opened;
    ASSERT_TRUE(root.openNew(&opened, "jrnbak/opened.txt"));
    opened.close();
    ASSERT_TRUE(writeBytes(top() + "/jrnbak/old.txt", "o"));
    ASSERT_EQ(::chmod(QFile::encodeName(top() + "/jrnbak/old.txt").constData(), 0600), 0);
    ForeignGround::setExchangeFolder(top());
    ASSERT_TRUE(saveFileWhole(top() + "/jrnbak/old.txt", "replaced"));
    ForeignGround::setExchangeFolder(QString());
    const QString arh = root.copyToNewFolder(root, "jrnbak", "", "arh");
    ::umask(kept);
    ASSERT_FALSE(arh.isEmpty());
    const auto mode = [this](const QString& rel) {
        struct stat st;
        return ::lstat(QFile::encodeName(top() + "/" + rel).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    for (const char* f : {"jrnbak/new.txt", "jrnbak/copy.txt", "jrnbak/whole.txt", "jrnbak/opened.txt",
                          "jrnbak/old.txt", "arh/new.txt"})
        EXPECT_EQ(mode(QString::fromLatin1(f)), 0664) << f;
    for (const char* d : {"jrnbak", "jrnbak/sub", "arh"})
        EXPECT_EQ(mode(QString::fromLatin1(d)), 0775) << d;
}

INSTANTIATE_TEST_SUITE_P(Resolution, ForeignRootBounds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Walk" : "Kernel"; });

// Forbids openat2 to the process with err, as a sandbox does, and reads a
// file two folders deep; the exit code says whether it was read.
[[noreturn]] void readUnderSandbox(const QString& top, int err)
{
    struct sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(err) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {sizeof code / sizeof code[0], code};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
        std::_Exit(2);
    ForeignRoot root(top);
    const bool ok = root.readFile("log/day/a.txt", 100).value_or("-") == "plain" && root.isRealFolder("log/day")
                    && !ForeignRoot::lastResolvedByKernel();
    std::_Exit(ok ? 0 : 1);
}

// A sandbox that forbids openat2 (EPERM) or does not know its flags (EINVAL)
// leaves every folder reachable by the walk of one part at a time.
TEST(ForeignRootSandbox, TheWalkIsTakenWhenOpenat2IsRefused)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/obmen/log/day"));
    ASSERT_TRUE(writeBytes(tmp.path() + "/obmen/log/day/a.txt", "plain"));
    for (const int err : {EPERM, EINVAL, ENOSYS}) {
        SCOPED_TRACE(err);
        EXPECT_EXIT(readUnderSandbox(tmp.path() + "/obmen", err), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace

namespace {

// A listing is one pass over the folder: 100,000 planted names cost the
// listing of a folder ten times as full as 10,000 do, not a hundred times,
// whether the wildcard takes them all or none.
TEST(ForeignRootListing, AListingCostsLinearTime)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const auto top = [&tmp] { return tmp.path(); };
    const auto plant = [&top](int from, int to) {
        const QByteArray dir = QFile::encodeName(top()) + "/";
        for (int i = from; i < to; ++i) {
            const int f = ::open((dir + QByteArray::number(i) + ".rep.txt").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
            if (f < 0)
                return false;
            ::close(f);
        }
        return true;
    };
    ForeignRoot root(top());
    const auto timed = [&root](const QStringList& filters, int expected) {
        QElapsedTimer t;
        t.start();
        const QStringList got = root.plainFiles(QString(), filters);
        const qint64 ms = qMax<qint64>(t.elapsed(), 1);
        EXPECT_EQ(got.size(), expected);
        return ms;
    };
    ASSERT_TRUE(plant(0, 10000));
    const qint64 allSmall = timed({"*.rep.txt"}, 10000);
    const qint64 noneSmall = timed({"x*"}, 0);
    ASSERT_TRUE(plant(10000, 100000));
    const qint64 all = timed({"*.rep.txt"}, 100000);
    const qint64 none = timed({"x*"}, 0);
    std::cout << "100,000 names listed in " << all << " ms (all taken), " << none << " ms (none taken); 10,000 in "
              << allSmall << " ms and " << noneSmall << " ms\n";
    EXPECT_LT(all, 30 * allSmall + 50);
    EXPECT_LT(none, 30 * noneSmall + 50);
    EXPECT_LT(all, 5000);
}

} // namespace
