/*
 * Checks that file operations on a folder others can write to neither follow planted links nor
 * change what those links point at. The fixture builds a foreign folder and a private one side by
 * side in a temporary directory and names the foreign one to ForeignGround before the test body
 * runs. Tests then plant symbolic links, a pipe or a hard link, call ForeignGround, and look at
 * both the returned answer and the private folder. The second look matters because a call could
 * report refusal and still have touched the target.
 */
#include "common/ForeignGround.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using z7test::readBytes;
using z7test::writeBytes;

// A foreign folder beside a private one: every link planted in the foreign
// folder points into the private one, whose files must stay as they are.
class ForeignGroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(foreign()));
        ASSERT_TRUE(QDir().mkpath(priv()));
        writeBytes(priv() + "/secret.txt", "codes");
        ::chmod(QFile::encodeName(priv()).constData(), 0700);
        ForeignGround::setExchangeFolder(foreign());
    }
    // The exchange folder is a setting outside the fixture, so it is cleared here before tmp
    // deletes the directory it names.
    void TearDown() override { ForeignGround::setExchangeFolder(QString()); }
    QString foreign() const { return tmp.path() + "/obmen"; }
    QString priv() const { return tmp.path() + "/work"; }
    // The target comes first, as in symlink(2), and need not exist. A failed assertion leaves only
    // this helper, so the calling test runs on, already marked as failed.
    void link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }
    bool privateIntact() const
    {
        // Qt reports the owner's bits of 0700 as Owner flags and the current user's access as User
        // flags, so both sets are expected. The comparison is exact: a mode of 0775 reaching this
        // folder would add group and other flags and make it false.
        return readBytes(priv() + "/secret.txt") == "codes" && QFileInfo(priv()).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    QTemporaryDir tmp;
};

TEST_F(ForeignGroundTest, ForeignFoldersAreNamedOnce)
{
    EXPECT_TRUE(ForeignGround::isForeign(foreign()));
    // Neither this file nor the usb folder below is ever created, so the answer has to come from
    // the path alone.
    EXPECT_TRUE(ForeignGround::isForeign(foreign() + "/log/z.txt"));
    // "obmenx" begins with the same letters as "obmen" but is a sibling, so a bare prefix
    // comparison would wrongly accept it.
    EXPECT_FALSE(ForeignGround::isForeign(foreign() + "x/z.txt"));
    EXPECT_FALSE(ForeignGround::isForeign(priv()));
    ForeignGround::addStickFolder(tmp.path() + "/usb");
    EXPECT_TRUE(ForeignGround::isForeign(tmp.path() + "/usb/unld"));
}

TEST_F(ForeignGroundTest, ListingAndReadingTakeOnlyPlainFiles)
{
    writeBytes(foreign() + "/a.txt", "plain");
    link(priv() + "/secret.txt", foreign() + "/b.txt");
    link(priv(), foreign() + "/c.txt");
    link(priv() + "/none.txt", foreign() + "/d.txt");
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that did not
    // guard against it would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(foreign() + "/e.txt").constData(), 0600), 0);
    // The wildcard matches all five names; the links to a file, to a folder and to nothing drop
    // out along with the pipe.
    EXPECT_EQ(ForeignGround::plainFiles(foreign(), {"*.txt"}), QStringList{"a.txt"});

    EXPECT_EQ(ForeignGround::readFile(foreign() + "/a.txt", ForeignLimit::kWhole).value_or("-"), QByteArray("plain"));
    for (const char* n : {"/b.txt", "/c.txt", "/d.txt", "/e.txt", "/none.txt"}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(ForeignGround::readFile(foreign() + n, ForeignLimit::kWhole).has_value());
        BoundedFile f(ForeignLimit::kWhole);
        EXPECT_FALSE(ForeignGround::openRead(&f, foreign() + n));
    }
    // A listed folder that is itself a link lists nothing.
    link(priv(), foreign() + "/log");
    // The private folder holds secret.txt, which "*.*" matches, so following the link would give
    // one name instead of none.
    EXPECT_TRUE(ForeignGround::plainFiles(foreign() + "/log", {"*.*"}).isEmpty());
    EXPECT_TRUE(privateIntact());
}

TEST_F(ForeignGroundTest, WritesNeverGoThroughALink)
{
    // A new file: a link of the name, dangling or not, is refused.
    link(priv() + "/made.txt", foreign() + "/m.txo");
    link(priv() + "/secret.txt", foreign() + "/n.txo");
    EXPECT_FALSE(ForeignGround::createNew(foreign() + "/m.txo", "x"));
    EXPECT_FALSE(ForeignGround::createNew(foreign() + "/n.txo", "x"));
    // An ordinary creating open follows a dangling link and makes its target, which would show up
    // here as made.txt.
    EXPECT_FALSE(QFileInfo::exists(priv() + "/made.txt"));
    ASSERT_TRUE(ForeignGround::createNew(foreign() + "/o.txo", "x"));
    EXPECT_EQ(readBytes(foreign() + "/o.txo"), "x");
    EXPECT_FALSE(ForeignGround::createNew(foreign() + "/o.txo", "y"));

    // A whole save replaces a link by a plain file and leaves its target.
    link(priv() + "/secret.txt", foreign() + "/s.xml");
    ASSERT_TRUE(ForeignGround::saveWhole(foreign() + "/s.xml", "new"));
    EXPECT_TRUE(ForeignGround::isPlainFile(foreign() + "/s.xml"));
    EXPECT_EQ(readBytes(foreign() + "/s.xml"), "new");
    ASSERT_TRUE(ForeignGround::saveWhole(foreign() + "/s.xml", "newer"));
    EXPECT_EQ(readBytes(foreign() + "/s.xml"), "newer");
    ASSERT_TRUE(QDir().mkpath(foreign() + "/dir.xml"));
    EXPECT_FALSE(ForeignGround::saveWhole(foreign() + "/dir.xml", "x"));
    // The names sought begin with a dot, hence QDir::Hidden. The count also covers the refused
    // save onto dir.xml, which must leave no such file behind.
    EXPECT_EQ(QDir(foreign()).entryList({".*.z7new"}, QDir::Files | QDir::Hidden).size(), 0);

    // Modes change on the folder itself, never on a link's target.
    link(priv(), foreign() + "/unld");
    EXPECT_FALSE(ForeignGround::setMode(foreign() + "/unld", 0775));
    ASSERT_TRUE(QDir().mkpath(foreign() + "/real"));
    EXPECT_TRUE(ForeignGround::setMode(foreign() + "/real", 0775));
    EXPECT_TRUE(privateIntact());
}

TEST_F(ForeignGroundTest, ALinkInAMiddlePartLeadsNowhere)
{
    // obmen/log and obmen/11obed lead into the work folder.
    link(priv(), foreign() + "/log");
    link(priv(), foreign() + "/11obed");
    BoundedFile f(ForeignLimit::kWhole);
    // The last part, secret.txt, is a plain file and only log is a link, so a check of the last
    // part alone would let this through.
    EXPECT_FALSE(ForeignGround::openRead(&f, foreign() + "/log/secret.txt"));
    EXPECT_FALSE(ForeignGround::readFile(foreign() + "/log/secret.txt", ForeignLimit::kWhole).has_value());
    EXPECT_FALSE(ForeignGround::isPlainFile(foreign() + "/log/secret.txt"));
    EXPECT_FALSE(ForeignGround::saveWhole(foreign() + "/11obed/secret.txt", "x"));
    EXPECT_FALSE(ForeignGround::createNew(foreign() + "/11obed/made.txt", "x"));
    EXPECT_FALSE(ForeignGround::setMode(foreign() + "/11obed/secret.txt", 0666));
    // An archive is never built inside a linked folder.
    ASSERT_TRUE(QDir().mkpath(foreign() + "/ostalk/src"));
    writeBytes(foreign() + "/ostalk/src/a.xml", "a");
    link(priv(), foreign() + "/ostalk/arh");
    EXPECT_TRUE(ForeignGround::copyToNewFolder(foreign() + "/ostalk/src", foreign() + "/ostalk/arh", "Z1").isEmpty());
    EXPECT_TRUE(ForeignGround::copyToNewFolder(foreign() + "/log", foreign() + "/ostalk", "Z1").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(foreign() + "/ostalk/Z1"));
    // With both folders real the same copy succeeds, which shows that the two empty answers above
    // came from the links.
    EXPECT_FALSE(ForeignGround::copyToNewFolder(foreign() + "/ostalk/src", foreign() + "/ostalk", "Z1").isEmpty());
    EXPECT_EQ(readBytes(foreign() + "/ostalk/Z1/a.xml"), "a");
    // Listing the whole private folder catches strays such as made.txt or Z1, which privateIntact
    // does not look for.
    EXPECT_EQ(QDir(priv()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"secret.txt"});
    EXPECT_TRUE(privateIntact());
}

TEST_F(ForeignGroundTest, AHardLinkIsNeitherReadNorChanged)
{
    ASSERT_EQ(::chmod(QFile::encodeName(priv() + "/secret.txt").constData(), 0600), 0);
    // The global ::link makes a hard link, unlike the fixture's link. Both names then share one
    // inode, so a mode set through the foreign name would change the private file too.
    ASSERT_EQ(::link(QFile::encodeName(priv() + "/secret.txt").constData(),
                     QFile::encodeName(foreign() + "/prpolz.kod").constData()),
              0);
    BoundedFile f(ForeignLimit::kWhole);
    EXPECT_FALSE(ForeignGround::openRead(&f, foreign() + "/prpolz.kod"));
    EXPECT_FALSE(ForeignGround::setMode(foreign() + "/prpolz.kod", 0664));
    // Qt keeps permissions in hex digits for owner, user, group and other, so 0x0077 selects the
    // last two. For the file's owner 0600 reads as 0x6600 and gives 0, while 0664 would read as
    // 0x6664 and give 0x0064.
    EXPECT_EQ(QFileInfo(priv() + "/secret.txt").permissions() & 0x0077, 0);
    EXPECT_TRUE(privateIntact());
}

TEST_F(ForeignGroundTest, RemovingATreeRemovesLinksNotTheirTargets)
{
    // A link planted where a folder is cleared, and links inside a real one.
    link(priv(), foreign() + "/ZO240315.part");
    EXPECT_TRUE(ForeignGround::removeTree(foreign() + "/ZO240315.part"));
    // isSymLink examines the entry itself, whereas exists would follow the link to its target.
    EXPECT_FALSE(QFileInfo(foreign() + "/ZO240315.part").isSymLink());
    ASSERT_TRUE(QDir().mkpath(foreign() + "/ZO240316.part/sub"));
    writeBytes(foreign() + "/ZO240316.part/sub/a.xml", "a");
    link(priv(), foreign() + "/ZO240316.part/sub/work");
    link(priv() + "/secret.txt", foreign() + "/ZO240316.part/s.txt");
    EXPECT_TRUE(ForeignGround::removeTree(foreign() + "/ZO240316.part"));
    EXPECT_FALSE(QFileInfo::exists(foreign() + "/ZO240316.part"));
    // A tree that is already absent counts as removed.
    EXPECT_TRUE(ForeignGround::removeTree(foreign() + "/none.part"));
    EXPECT_TRUE(privateIntact());
}

TEST_F(ForeignGroundTest, OwnAndPrivate)
{
    EXPECT_TRUE(ForeignGround::isOwnAndPrivate(priv()));
    ASSERT_TRUE(QDir().mkpath(foreign() + "/terminal"));
    ::chmod(QFile::encodeName(foreign() + "/terminal").constData(), 0777);
    EXPECT_FALSE(ForeignGround::isOwnAndPrivate(foreign() + "/terminal"));
    link(priv(), foreign() + "/t2");
    // The target passed this check above, so the refusal is due to the link itself.
    EXPECT_FALSE(ForeignGround::isOwnAndPrivate(foreign() + "/t2"));
}

} // namespace
