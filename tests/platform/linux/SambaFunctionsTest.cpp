/*
 * Edits samba and host name files in a temporary root and compares the results byte for byte. The
 * setters return 0 on success and something else on refusal, and a refused call must leave the
 * files untouched. The mount list case uses a fake runner, so no real command is started.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/DeviceRoot.h"
#include "support/FakeRunner.h"

#include "SambaFunctions.h"

namespace {

const QString SMB = QStringLiteral("/etc/samba/smb.conf");
// The indented "server string" line is there to prove that only a line starting with the key is
// replaced.
const QByteArray CONF = "[global]\nworkgroup = WORKGROUP\nserver string = %h server\nnetbios name = TILL\n"
                        "   server string = indented stays\n\n[share]\npath = /srv\n";

} // namespace

TEST(SambaFunctions, NamesReplaceOnlyTheirLinesAndTakeValuesLiterally)
{
    z7test::DeviceRoot root;
    root.write(SMB, CONF);
    // Characters special to a shell or a regular expression, such as $( ), \1, & and .*, must land
    // in the file unchanged.
    EXPECT_EQ(SambaFunctions::setServerString(QStringLiteral("Касса $(reboot) \\1 & .* ;")), 0);
    EXPECT_EQ(SambaFunctions::setWorkgroup(QStringLiteral("SHOP/1")), 0);
    EXPECT_EQ(root.read(SMB), QString("[global]\nworkgroup = SHOP/1\nserver string = Касса $(reboot) \\1 & .* ;\n"
                                      "netbios name = TILL\n   server string = indented stays\n\n[share]\npath = /srv\n")
                                  .toLocal8Bit());
    EXPECT_EQ(SambaFunctions::getSambaParam("workgroup", "global"), QString("SHOP/1"));
    EXPECT_EQ(SambaFunctions::getSambaParam("path", "share"), QString("/srv"));
    EXPECT_EQ(SambaFunctions::getSambaParam("missing", "global"), QString());

    // a value that would add lines is refused and nothing changes
    const QByteArray before = root.read(SMB);
    EXPECT_NE(SambaFunctions::setServerString("x\n[evil]\npath = /"), 0);
    // 0x0d is a carriage return, refused just like the newline above.
    EXPECT_NE(SambaFunctions::setWorkgroup(QString("a") + QChar(0x0d) + "b"), 0);
    EXPECT_EQ(root.read(SMB), before);

    root.write(SMB, "[global]\nserver string = Samba, Till 7\n");
    EXPECT_EQ(SambaFunctions::setServerString("Касса, №7"), 0);
    // The comma must come back as part of one text, not split the value into a list.
    EXPECT_EQ(SambaFunctions::getSambaParam("server string", "global"), QString("Касса, №7"));

    // without the file nothing is created
    z7test::DeviceRoot empty;
    EXPECT_NE(SambaFunctions::setWorkgroup("SHOP"), 0);
    EXPECT_FALSE(empty.exists(SMB));
}

TEST(SambaFunctions, NetbiosNameGoesToTheThreeFiles)
{
    z7test::DeviceRoot root;
    root.write(SMB, CONF);
    root.write("/etc/hostname", "old\n");
    root.write("/etc/hosts", "127.0.0.1\tlocalhost\n127.0.1.1\told\n::1\tlocalhost ip6-localhost\n");
    EXPECT_EQ(SambaFunctions::setNetbiosName("TILL-7"), 0);
    EXPECT_EQ(root.read("/etc/hostname"), QByteArray("TILL-7"));
    EXPECT_EQ(root.read("/etc/hosts"),
              QByteArray("127.0.0.1\tlocalhost\n127.0.1.1 TILL-7\n::1\tlocalhost ip6-localhost\n"));
    EXPECT_TRUE(root.read(SMB).contains("\nnetbios name = TILL-7\n"));

    // The first name is too long at 17 characters; the 15 of the last call below are accepted.
    for (const char *bad : {"TILL-1234567890AB", "a b", "", "a\nb", "till;reboot"}) {
        EXPECT_NE(SambaFunctions::setNetbiosName(QString::fromUtf8(bad)), 0) << bad;
        EXPECT_EQ(root.read("/etc/hostname"), QByteArray("TILL-7"));
    }
    EXPECT_EQ(SambaFunctions::setNetbiosName("ABCDEFGHIJKLMNO"), 0);
}

TEST(SambaFunctions, MountListLogsTheSharesAndPlaceholdersDoNothing)
{
    z7test::FakeRunner runner;
    z7test::DebugCapture log;
    runner.output["mount"] = "/dev/sda1 on / type ext4 (rw)\n//srv/docs on /mnt/docs type cifs (rw,vers=3.0)\n";
    // The returned list is empty even though a share is mounted; the cifs line goes only to the
    // log.
    EXPECT_TRUE(SambaFunctions::getSambaMountList().isEmpty());
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_TRUE(runner.calls.at(0).args.isEmpty());
    EXPECT_TRUE(log.contains("getSambaMountList //srv/docs on /mnt/docs type cifs (rw,vers=3.0)"));
    EXPECT_FALSE(log.contains("ext4"));
    EXPECT_FALSE(SambaFunctions::sambaExists());
    EXPECT_FALSE(SambaFunctions::restartServices());
    EXPECT_FALSE(SambaFunctions::changeSambaPassword("admin", "pw"));
    // Still the one `mount` call, so none of the three placeholders ran a program.
    EXPECT_EQ(runner.calls.size(), 1);
}
