// The name, text and sub-folder helpers of the EGAIS global object.
#include "egais/EgaisGlob.h"
#include "egais/QtPrint.h"

#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace z7test;

// Runs the text, name, folder and file helpers of EgaisGlob on small inputs and checks both the
// result and what is left on disk. The pure helpers are driven from tables of cases, while the
// file helpers work in a temporary folder set as prhDir, whose path must end in a slash because
// names are appended to it directly. The durability tests make one rename or removal fail, then
// repeat the call under a log of file system steps and check their order. Most helpers signal
// trouble through a return value or an ok flag, so those are checked beside the file contents.
TEST(EgaisNames, NumbersOfDocuments)
{
    EgaisGlob g;
    // A result of -1 means the name is not of that kind. With suffix "_v3" the name "WayBill_v345"
    // loses "WayBill_v3" and leaves 45, while under "_v4" the name "WayBill_v3123" does not match
    // at all. The form B prefix changes with the protocol too: FORMBREGINFO counts under an empty
    // suffix, FORM2REGINFO under "_v4".
    const struct {
        const char *suffix, *name;
        int wb, fb;
    } cases[] = {{"_v3", "WayBill_v345", 45, -1},
                 {"", "WAYBILL12", 12, -1},
                 {"", "FORMBREGINFO12", -1, 12},
                 {"_v4", "FORM2REGINFO77", -1, 77},
                 {"_v4", "FORMBREGINFO77", -1, -1},
                 {"_v4", "WayBill_v3123", -1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g.protVerTtn = QLatin1String(c.suffix);
        // Starts as true so that a call which fails without clearing the flag is caught.
        bool ok = true;
        EXPECT_EQ(g.getWbNom(QLatin1String(c.name), &ok), c.wb);
        EXPECT_EQ(ok, c.wb >= 0);
        EXPECT_EQ(g.getFbNom(QLatin1String(c.name), &ok), c.fb);
    }
    g.protVerTtn = QStringLiteral("_v3");
    EXPECT_TRUE(g.isWayBillAct(QStringLiteral("WayBillAct_v3")));
    EXPECT_FALSE(g.isWayBillAct(QStringLiteral("WayBillAct_v4")));
}

TEST(EgaisNames, UrlsAndTexts)
{
    // The ticket name is built only for ticket addresses and spells "Ticket" its own way, while
    // the reply name keeps the spelling of the address: "ticket/abc" gives "Ticketabc" and
    // "ticketabc". A tail with a parent-folder step, plain or percent-encoded, gives an empty name
    // from both, so no file name can point outside the folder.
    const struct {
        const char *url, *prefix, *ticket, *reply;
    } cases[] = {{"http://h:8080/opt/out/ticket/abc", "/x", "/xTicketabc.xml", "/xticketabc.xml"},
                 {"http://h:8080/opt/out/Ticket", "p", "pTicket.xml", "pTicket.xml"},
                 {"http://h:8080/opt/out/WayBill_v3/57", "p", "", "pWayBill_v357.xml"},
                 {"http://h:8080/opt/in", "p", "", ""},
                 {"http://h:8080/opt/out/ticket/..", "p", "", ""},
                 {"http://h:8080/opt/out/Ticket/a%2F..%2Fb", "p", "", ""},
                 {"http://h:8080/opt/out/WayBill_v3/5/../../x", "p", "", ""},
                 {"", "p", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(EgaisGlob::getTicketFn(QLatin1String(c.url), QLatin1String(c.prefix)), QLatin1String(c.ticket));
        EXPECT_EQ(EgaisGlob::getReplyFn(QLatin1String(c.url), QLatin1String(c.prefix)), QLatin1String(c.reply));
    }
    // Escape followed by an underscore stands for a semicolon inside a field, so the middle field
    // comes back as "b;c". The final semicolon ends a field and opens an empty one, which only
    // SkipEmptyParts drops.
    const QString line = QStringLiteral("a;b\x1b_c;");
    EXPECT_EQ(EgaisGlob::splitEscSemiCol(line), (QStringList{"a", "b;c", ""}));
    EXPECT_EQ(EgaisGlob::splitEscSemiCol(line, Qt::SkipEmptyParts), (QStringList{"a", "b;c"}));
    EXPECT_EQ(EgaisGlob::getSubDirForNd(-1), QStringLiteral("ttn-1"));
    EXPECT_EQ(EgaisGlob::getSubDirForNd(20190315123), QStringLiteral("ttn20190315123"));
    EXPECT_EQ(EgaisGlob::dataToInt64(QString()), -1);
    EXPECT_EQ(EgaisGlob::dataToInt64(QStringLiteral("2019-03-15")), 20190315);
    EXPECT_EQ(EgaisGlob::intToUUUU(7), QStringLiteral("0007"));
    // Four digits are the fixed width: 7 is padded to 0007, and 12345 loses its leading digit.
    EXPECT_EQ(EgaisGlob::intToUUUU(12345), QStringLiteral("2345"));
    EXPECT_EQ(EgaisGlob::rdcFsrar_id(QStringLiteral("<CN>1</CN>")), QStringLiteral("1"));
    // Without the closing tag no value is taken, not even the text that is there.
    EXPECT_EQ(EgaisGlob::rdcFsrar_id(QStringLiteral("<CN>1")), QString());
    EXPECT_EQ(EgaisGlob::getPre(QStringLiteral("ab<pre>x")), QStringLiteral("<pre>x"));
}

TEST(EgaisNames, FilesAndSubFolders)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    EgaisGlob g;
    g.prhDir = dir.path() + QLatin1Char('/');
    const QString sub = QStringLiteral("ttn1");

    // A first line holding only the marker yields no fields, not one empty field.
    writeBytes(g.prhDir + QStringLiteral("t.txt"), "#\r\n");
    EXPECT_TRUE(g.pervStrToSl(QStringLiteral("t.txt")).isEmpty());

    // only the ".xml": the missing ".txt" counts as moved
    writeBytes(g.prhDir + QStringLiteral("W1.xml"), "<a/>");
    // The sub-folder does not exist yet, so the move has to create it as well.
    EXPECT_TRUE(g.moveToSubDir(sub, QStringLiteral("W1")));
    EXPECT_TRUE(QFileInfo::exists(g.prhDir + QStringLiteral("ttn1/W1.xml")));
    EXPECT_FALSE(QFileInfo::exists(g.prhDir + QStringLiteral("W1.xml")));

    // a target that exists already: not overwritten, the source stays
    writeBytes(g.prhDir + QStringLiteral("W1.xml"), "<new/>");
    EXPECT_FALSE(g.moveToSubDirFile(sub, QStringLiteral("W1.xml")));
    EXPECT_TRUE(QFileInfo::exists(g.prhDir + QStringLiteral("W1.xml")));
    EXPECT_EQ(readBytes(g.prhDir + QStringLiteral("ttn1/W1.xml")), QByteArray("<a/>"));
    // This variant treats an existing target as success, where the plain move reports failure;
    // both leave the source where it was.
    EXPECT_TRUE(g.moveToSubDirFileIfNotExists(sub, QStringLiteral("W1.xml")));
    EXPECT_TRUE(QFileInfo::exists(g.prhDir + QStringLiteral("W1.xml")));

    // a list whose record broke across lines
    const QString list = g.prhDir + QStringLiteral("list.txt");
    // A line that starts with neither "#" nor "@" continues the record above it and is joined with
    // a space, and the blank line disappears.
    writeBytes(list, "#a;b\r\nc;d\r\n\r\n@e;\r\n");
    EXPECT_FALSE(EgaisGlob::testKeyFile(list));
    EXPECT_EQ(readBytes(list), QByteArray("#a;b c;d\r\n@e;\r\n"));
    EXPECT_FALSE(QFileInfo::exists(list + QStringLiteral(".bak")));
    // False is returned both after a repair and for a list that needs none; true is kept for a
    // list that is absent or could not be replaced.
    EXPECT_FALSE(EgaisGlob::testKeyFile(list));
    EXPECT_TRUE(EgaisGlob::testKeyFile(g.prhDir + QStringLiteral("none.txt")));
}

// A move into the waybill's sub-folder: the copy's bytes, its name and the
// sub-folder's name are on the disk before the source goes, and a copy or a
// removal that fails keeps the source.
TEST(EgaisNames, AMovedFileIsOnTheDiskBeforeItsSourceGoes)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EgaisGlob g;
    // Logged paths are compared as text below, so links in the temporary path are resolved first;
    // otherwise one file could appear under two spellings.
    g.prhDir = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/');
    const QString sub = QStringLiteral("ttn7");
    const QString folder = g.prhDir + sub;
    const QByteArray doc("<wb:WayBill/>");
    const auto src = [&g](const char *n) { return g.prhDir + QLatin1String(n); };
    const auto dst = [&folder](const char *n) { return folder + QLatin1Char('/') + QLatin1String(n); };
    ASSERT_TRUE(g.mkPathSubDir(sub));

    // a copy that cannot take its name: nothing in the sub-folder, the source stays
    ASSERT_TRUE(writeBytes(src("W7.xml"), doc));
    {
        // The failure lasts only for this block, so the next move of the same file can take its
        // name.
        RenameOntoFails refused(dst("W7.xml"));
        ASSERT_TRUE(refused.ready());
        EXPECT_FALSE(g.moveToSubDirFile(sub, QStringLiteral("W7.xml")));
    }
    EXPECT_EQ(readBytes(src("W7.xml")), doc);
    // Hidden files are listed too, so a leftover temporary copy with a dotted name would also show
    // up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

    // a source that cannot be removed: the copy is whole and synced already
    QStringList steps;
    {
        RemovalFails stays(src("W7.xml"));
        ASSERT_TRUE(stays.ready());
        FsyncLog log;
        // The move reports failure although the copy is complete: the file then exists in both
        // places and nothing is lost.
        EXPECT_FALSE(g.moveToSubDirFile(sub, QStringLiteral("W7.xml")));
        steps = log.steps();
    }
    const QString all = steps.join(QLatin1Char(' '));
    EXPECT_EQ(readBytes(src("W7.xml")), doc);
    EXPECT_EQ(readBytes(dst("W7.xml")), doc);
    // The rename splits the log in two: the data must be synced before it, the folder names after
    // it.
    const int named = steps.indexOf(QStringLiteral("rename ") + dst("W7.xml"));
    ASSERT_GE(named, 0) << all.toStdString();
    // The prefix match also accepts a temporary name that extends the target's name, since the
    // bytes are synced before the file gets its final name.
    bool dataSynced = false;
    for (int i = 0; i < named; ++i)
        dataSynced = dataSynced || steps.at(i).startsWith(QStringLiteral("sync ") + dst("W7.xml"));
    EXPECT_TRUE(dataSynced) << all.toStdString();
    const QStringList after = steps.mid(named + 1);
    EXPECT_TRUE(after.contains(QStringLiteral("sync ") + folder)) << all.toStdString();
    // The parent is synced as well because it holds the entry of the sub-folder itself; without
    // that a crash could lose the folder together with the file.
    EXPECT_TRUE(after.contains(QStringLiteral("sync ") + QFileInfo(folder).path())) << all.toStdString();

}

// A repaired list takes the old one's place in one rename, its bytes on the
// disk before and the folder's names after it; a rename that fails keeps
// the old list whole, with nothing beside it.
TEST(EgaisNames, ARepairedListReplacesTheOldInOneRename)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString list = folder + QStringLiteral("/pos.txt");
    const QByteArray broken("#a;b\r\nc;d\r\n@e;\r\n");
    ASSERT_TRUE(writeBytes(list, broken));
    {
        RenameOntoFails refused(list);
        ASSERT_TRUE(refused.ready());
        // Here true reports that the repaired list could not take its place, and the broken one
        // must survive byte for byte.
        EXPECT_TRUE(EgaisGlob::testKeyFile(list));
    }
    EXPECT_EQ(readBytes(list), broken);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pos.txt")});

    QStringList steps;
    {
        FsyncLog log;
        EXPECT_FALSE(EgaisGlob::testKeyFile(list));
        steps = log.steps();
    }
    const QString all = steps.join(QLatin1Char(' '));
    EXPECT_EQ(readBytes(list), QByteArray("#a;b c;d\r\n@e;\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pos.txt")});
    EXPECT_TRUE(FsyncLog::replacedDurably(steps, list)) << all.toStdString();
}

TEST(EgaisNames, WholeTextsReadAndReplaced)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    EgaisGlob g;
    g.prhDir = dir.path() + QLatin1Char('/');
    writeBytes(g.prhDir + QStringLiteral("empty.txt"), "");
    writeBytes(g.prhDir + QStringLiteral("doc.txt"), "abc");
    QDir().mkpath(g.prhDir + QStringLiteral("folder.txt"));
    const struct {
        const char *name;
        bool ok;
        const char *text;
    } reads[] = {{"doc.txt", true, "abc"}, {"empty.txt", true, ""}, {"none.txt", false, ""}, {"folder.txt", false, ""}};
    for (const auto &c : reads) {
        SCOPED_TRACE(c.name);
        // Set to the opposite of the expected value, so the call has to write the flag in every
        // case. The flag alone tells an empty file from an absent one, as both give empty text.
        bool ok = !c.ok;
        EXPECT_EQ(g.fileToString(QString::fromLatin1(c.name), &ok), QString::fromUtf8(c.text));
        EXPECT_EQ(ok, c.ok);
    }

    // A replacement that cannot be written keeps the old copy.
    const QString doc = g.prhDir + QStringLiteral("doc.txt");
    const QString longText = QStringLiteral("<Documents>новый текст документа</Documents>");
    for (FsFailure how : {FsFailure::DiskFull, FsFailure::FolderInPlace}) {
        SCOPED_TRACE(fsFailureName(how));
        writeBytes(doc, "old copy");
        {
            FailingPath failing(doc, how);
            ASSERT_TRUE(failing.ready());
            // Cleared so that the message checked next can only come from this call.
            g.lastMsgText.clear();
            EXPECT_FALSE(g.stringToFile(QStringLiteral("doc.txt"), longText));
            EXPECT_FALSE(g.getLastMsg().isEmpty());
            // With a folder standing in the file's place there is nothing to read at this path
            // until the block ends, so the old copy is checked then.
            if (how == FsFailure::DiskFull) {
                EXPECT_EQ(readBytes(doc), QByteArray("old copy"));
            }
        }
        EXPECT_EQ(readBytes(doc), QByteArray("old copy"));
        // The exact list shows that a failed replacement leaves no temporary file with a visible
        // name.
        EXPECT_EQ(QDir(g.prhDir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("doc.txt"), QStringLiteral("empty.txt"), QStringLiteral("folder.txt")}));
    }
    ASSERT_TRUE(g.stringToFile(QStringLiteral("doc.txt"), longText));
    EXPECT_EQ(readBytes(doc), longText.toUtf8());
}
