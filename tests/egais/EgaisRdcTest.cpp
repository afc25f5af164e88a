// The reduction of XML documents into text files and the marks walk.
#include "egais/EgaisEnv.h"

#include "support/FailingFs.h"

#include <QFileInfo>

using namespace z7test;

namespace {

// Each test has a temporary folder of its own, set as the folder in which adm finds the XML and
// leaves the text. Documents come from the stored samples or are written on the spot.
class EgaisRdcTest : public EgaisEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The slash is needed: file names are joined to this folder as they are.
        adm.prhDir = dir.path() + QLatin1Char('/');
    }
    // Stores a sample under the name the test wants, so one document name can be given new content
    // later.
    void put(const QString &fixtureName, const QString &as)
    {
        ASSERT_TRUE(writeBytes(adm.prhDir + as, fixture(QStringLiteral("egais_rdc"), fixtureName)));
    }
    QTemporaryDir dir;
};

// Two record kinds parted by "|", each written as element, line sign and list of paths, parted by
// ":". Quantity is listed twice, and a path may end in "*" or have it in the middle; the expected
// text rests on this very order.
const QString wbSpec = QStringLiteral(
    "Header:#:Header/NUMBER, Date, Shipper/UL/ShortName, Shipper/UL/address/description"
    "|Position:@:Identity,Product/FullName,Product/Producer/*,Product/Producer/*/FullName,Quantity,Quantity,Price");

} // namespace

TEST_F(EgaisRdcTest, WaybillHeaderAndPositions)
{
    put(QStringLiteral("wb.xml"), QStringLiteral("WayBill_v41.xml"));
    // Names are given without an extension: the .xml is read and the .txt is written.
    ASSERT_TRUE(adm.rdcXML(wbSpec, QStringLiteral("WayBill_v41"), QStringLiteral("WayBill_v41")))
        << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(adm.prhDir + QStringLiteral("WayBill_v41.txt")),
              fixture(QStringLiteral("egais_rdc"), QStringLiteral("wb.txt")));
}

// The reduction is what the intake reads the waybill from: a power cut
// after it got its name must not leave the name on an empty file.
TEST_F(EgaisRdcTest, AReductionIsOnTheDiskBeforeItTakesItsName)
{
    // The steps in the log are compared by path, and the temporary folder may be reached through a
    // link, so its real path is used.
    adm.prhDir = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/');
    put(QStringLiteral("wb.xml"), QStringLiteral("WayBill_v41.xml"));
    const QString txt = adm.prhDir + QStringLiteral("WayBill_v41.txt");
    QStringList steps;
    {
        // Logs this one reduction; the steps are copied out before the log ends.
        FsyncLog log;
        ASSERT_TRUE(adm.rdcXML(wbSpec, QStringLiteral("WayBill_v41"), QStringLiteral("WayBill_v41")))
            << adm.getLastMsg().toStdString();
        steps = log.steps();
    }
    const QString all = steps.join(QLatin1Char(' '));
    // The rename is the point the rest is measured from: the data must be synced before it, and
    // the folder after it.
    const int named = steps.indexOf(QStringLiteral("rename ") + txt);
    ASSERT_GE(named, 0) << all.toStdString();
    bool dataSynced = false;
    for (int i = 0; i < named; ++i)
        dataSynced = dataSynced || steps.at(i).startsWith(QStringLiteral("sync ") + txt);
    EXPECT_TRUE(dataSynced) << all.toStdString();
    // Without the sync of the folder the new name itself could be lost with the power.
    EXPECT_TRUE(steps.mid(named + 1).contains(QStringLiteral("sync ") + QFileInfo(txt).path())) << all.toStdString();
    EXPECT_EQ(readBytes(txt), fixture(QStringLiteral("egais_rdc"), QStringLiteral("wb.txt")));

    // A new reduction replaces the earlier one in that one rename: one that
    // cannot take the name leaves the earlier one whole.
    put(QStringLiteral("small.xml"), QStringLiteral("WayBill_v41.xml"));
    {
        // The source now holds another document, so a replaced text would differ from wb.txt.
        RenameOntoFails refused(txt);
        ASSERT_TRUE(refused.ready());
        EXPECT_FALSE(adm.rdcXML(wbSpec, QStringLiteral("WayBill_v41"), QStringLiteral("WayBill_v41")));
    }
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Не записан файл WayBill_v41.txt"));
    EXPECT_EQ(readBytes(txt), fixture(QStringLiteral("egais_rdc"), QStringLiteral("wb.txt")));
    // Hidden files are listed too: the failed attempt must not leave its working file in the
    // folder.
    EXPECT_EQ(QDir(adm.prhDir).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("WayBill_v41.txt"), QStringLiteral("WayBill_v41.xml")}));
}

TEST_F(EgaisRdcTest, PlainPathsMatchByTextEndingAndEmptyRecords)
{
    put(QStringLiteral("small.xml"), QStringLiteral("s.xml"));
    // "WBDate" ends with "Date", so these two fields put matching by ending to the test.
    ASSERT_TRUE(adm.rdcXML(QStringLiteral("Header:#:Date,WBDate"), QStringLiteral("s"), QStringLiteral("s")));
    EXPECT_EQ(readBytes(adm.prhDir + QStringLiteral("s.txt")), fixture(QStringLiteral("egais_rdc"), QStringLiteral("small.txt")));
}

TEST_F(EgaisRdcTest, TruncatedDocumentLeavesNoReduction)
{
    const QByteArray whole = fixture(QStringLiteral("egais_rdc"), QStringLiteral("wb.xml"));
    // Cut just before a position, so the part kept is in order until it suddenly ends. The error
    // comes late, when part of the reduction may have been produced already.
    ASSERT_TRUE(writeBytes(adm.prhDir + QStringLiteral("WAYBILL5.xml"), whole.left(whole.indexOf("<wb:Position>", 900))));
    EXPECT_FALSE(adm.rdcXML(wbSpec, QStringLiteral("WAYBILL5"), QStringLiteral("WAYBILL5")));
    EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("ЕГАИС. Разбор файла WAYBILL5: ")));
    EXPECT_FALSE(QFileInfo::exists(adm.prhDir + QStringLiteral("WAYBILL5.txt")));
    // Neither a text nor a working file remains, just the source.
    EXPECT_EQ(QDir(adm.prhDir).entryList(QDir::Files), QStringList{QStringLiteral("WAYBILL5.xml")});

    // an earlier reduction of that name stays as it was
    writeBytes(adm.prhDir + QStringLiteral("WAYBILL5.txt"), "#old;\r\n");
    EXPECT_FALSE(adm.rdcXML(wbSpec, QStringLiteral("WAYBILL5"), QStringLiteral("WAYBILL5")));
    EXPECT_EQ(readBytes(adm.prhDir + QStringLiteral("WAYBILL5.txt")), QByteArray("#old;\r\n"));

    // Emptied first, so the message read below belongs to the missing source.
    adm.clearLastMsg();
    EXPECT_FALSE(adm.rdcXML(wbSpec, QStringLiteral("nothing"), QStringLiteral("nothing")));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Не открыт файл nothing.xml"));
}

TEST_F(EgaisRdcTest, MarksWalk)
{
    put(QStringLiteral("marks.xml"), QStringLiteral("WayBill_v49.xml"));
    // The quoted '-' is no path but a fixed value, put first in each row.
    const QStringList tags = QStringLiteral("'-',Position/Identity,boxnumber,amc").split(QLatin1Char(','));
    ASSERT_TRUE(adm.getAllFromDocs(tags, QStringLiteral("Position"), QStringLiteral("WayBill_v49")));
    // One row for each mark. M1 and M2 share box B1; M3 is in the same position without a box, and
    // its column must be empty rather than still hold B1.
    const QList<QStringList> want{{"-", "1", "B1", "M1"}, {"-", "1", "B1", "M2"}, {"-", "1", "", "M3"}, {"-", "2", "", "M4"}};
    EXPECT_EQ(adm.tagRows, want);
    // With no tags there is nothing to collect, and the call fails.
    EXPECT_FALSE(adm.getAllFromDocs(QStringList(), QStringLiteral("Position"), QStringLiteral("WayBill_v49")));
    EXPECT_FALSE(adm.getAllFromDocs(tags, QStringLiteral("Position"), QStringLiteral("none")));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Не открыт файл none.xml"));
}

TEST_F(EgaisRdcTest, TagByAttribute)
{
    writeBytes(adm.prhDir + QStringLiteral("l.xml"), "<A><url replyId=\"a\">one</url><url replyId=\"b\"> two </url></A>");
    bool found = false;
    // The attribute picks the second of two like elements, and its text comes back without the
    // spaces around it.
    EXPECT_EQ(adm.getTagByAttr(QStringLiteral("l"), QStringLiteral("url"), QStringLiteral("replyId"),
                               QStringLiteral("b"), &found),
              QStringLiteral("two"));
    EXPECT_TRUE(found);
    // On failure the returned text is the error itself, so a caller has to look at found; it is
    // set back to false even though it was true before.
    EXPECT_TRUE(adm.getTagByAttr(QStringLiteral("l"), QStringLiteral("url"), QStringLiteral("replyId"),
                                 QStringLiteral("c"), &found)
                    .startsWith(QStringLiteral("Ошибка редукции файла l: ")));
    EXPECT_FALSE(found);
}
