#include "common/OwnFiles.h"
#include "common/BoundedFile.h"
#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"

#include "support/GlobalsGuard.h"
#include "support/HostileFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

using z7test::readBytes;
using z7test::writeBytes;

// A file the program made whole in the exchange folder leaves it as its own
// after the start-up handed the folder to the FTP account, by the program's
// record of it; one changed in place, one put at its name, one never noted
// do not.
TEST(OwnFiles, TheRecordVouchesForAFileHandedOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the hand-out gives files to another account, which root alone may";
    z7test::GlobalsGuard g;
    ASSERT_TRUE(g.isValid());
    const QString obm = g.path("obmen");
    ASSERT_TRUE(QDir().mkpath(obm));
    ForeignGround::setExchangeFolder(obm);
    for (const char *n : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        const QString p = obm + "/" + n;
        ASSERT_TRUE(writeBytes(p, QByteArray("bytes of ") + n));
        if (QByteArray(n) != "d.txt") {
            ASSERT_TRUE(OwnFiles::note(p, QByteArray("bytes of ") + n));
        }
    }
    {
        z7test::HandOut handOut({obm});
        ASSERT_TRUE(handOut.made());
        // b changed in place, its length kept; c replaced by another file of
        // the exchange account, of the same length
        ASSERT_TRUE(writeBytes(obm + "/b.txt", "BYTES OF b.txt"));
        ASSERT_TRUE(QFile::remove(obm + "/c.txt"));
        ASSERT_TRUE(writeBytes(obm + "/c.txt", "bytes of C.txt"));
        ASSERT_EQ(::chown(QFile::encodeName(obm + "/c.txt").constData(), z7test::HandOut::kAccount,
                          z7test::HandOut::kAccount),
                  0);
        ForeignRoot root(obm);
        EXPECT_EQ(root.readToSend("a.txt", 100).value_or("-"), QByteArray("bytes of a.txt"));
        BoundedFile f(100);
        ASSERT_TRUE(root.openToSend(&f, "a.txt"));
        EXPECT_EQ(f.readAll(), QByteArray("bytes of a.txt")) << "read from its start";
        for (const char *n : {"b.txt", "c.txt", "d.txt"}) {
            EXPECT_FALSE(root.readToSend(n, 100).has_value()) << n;
            EXPECT_EQ(ForeignRoot::refusal(), QStringLiteral("файл записан другой учётной записью")) << n;
        }
    }
    // the record keeps the files that are there as noted
    ASSERT_TRUE(QFile::remove(obm + "/a.txt"));
    ASSERT_TRUE(writeBytes(obm + "/e.txt", "e"));
    ASSERT_TRUE(OwnFiles::note(obm + "/e.txt", "e"));
    const QByteArray record = readBytes(OwnFiles::recordFile());
    EXPECT_FALSE(record.contains("/a.txt")) << record.constData();
    EXPECT_TRUE(record.contains("/e.txt")) << record.constData();
    ForeignGround::setExchangeFolder(QString());
}

} // namespace
