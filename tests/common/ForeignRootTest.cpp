#include "common/ForeignRoot.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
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
    EXPECT_EQ(root.readFile("log/a.txt").value_or("-"), QByteArray("plain"));
    EXPECT_EQ(root.readFile("./log//a.txt").value_or("-"), QByteArray("plain"));
    EXPECT_EQ(ForeignRoot::lastResolvedByKernel(), !GetParam());
    for (const char* n : {"../work/secret.txt", "log/../../work/secret.txt", "/etc/passwd", ""}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(root.readFile(n).has_value());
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
    QFile f;
    EXPECT_FALSE(root.openRead(&f, "jrnbak/secret.txt"));
    EXPECT_FALSE(root.readFile("egais/prh/secret.txt").has_value());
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
    EXPECT_FALSE(root.readFile("log").has_value());
    for (const char* n : {"log/b.txt", "log/c.txt", "log/d.txt", "log/e.txt"}) {
        SCOPED_TRACE(n);
        QFile f;
        EXPECT_FALSE(root.openRead(&f, n));
        EXPECT_FALSE(root.readFile(n).has_value());
        EXPECT_FALSE(root.readToSend(n).has_value());
        EXPECT_FALSE(root.setMode(n, 0666));
        EXPECT_FALSE(root.append(n, "x"));
        EXPECT_FALSE(root.createNew(n, "x"));
    }
    EXPECT_LT(t.elapsed(), 5000);  // the pipe never blocked
    EXPECT_TRUE(root.readToSend("log/a.txt").has_value());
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
    EXPECT_FALSE(root.readFile("log/a.txt").has_value());
    EXPECT_EQ(log.readFile("a.txt").value_or("-"), QByteArray("plain"));
    EXPECT_TRUE(QFile::remove(priv() + "/a.txt"));
    EXPECT_TRUE(privateIntact());
}

TEST_P(ForeignRootTest, WritesStayBelowTheRoot)
{
    ForeignRoot root(top());
    ASSERT_TRUE(root.makePath("egais/prh/0001", 0775));
    EXPECT_TRUE(root.isRealFolder("egais/prh/0001"));
    ASSERT_TRUE(root.createNew("egais/prh/0001/n.xml", "n"));
    EXPECT_FALSE(root.createNew("egais/prh/0001/n.xml", "m"));
    ASSERT_TRUE(root.append("jrn.txt", "a"));
    ASSERT_TRUE(root.append("jrn.txt", "b"));
    EXPECT_EQ(readBytes(top() + "/jrn.txt"), "ab");
    ASSERT_TRUE(root.saveWhole("egais/akti.bin", "1", 0600));
    EXPECT_EQ(QFileInfo(top() + "/egais/akti.bin").permissions() & 0x0077, 0);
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
    EXPECT_EQ(QFileInfo(top() + "/egais/arh_2").permissions() & 0x0777, 0x0755);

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
