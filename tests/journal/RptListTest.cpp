/*
 * Checks the functions that keep a report list's two columns, the report value and its name, in
 * step and merge standard reports into it. The layouts are parsed from XML into the global tabDsr
 * once and stay there for later tests. Each test then fills a binary file row by row through its
 * own FileKesh, calls one of the functions and reads whole columns back as text. The functions get
 * only a file name, so the globals srabPath and fileKesh must point at the fixture's folder and
 * FileKesh first.
 */
#include "journal/JrnNames.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Two report-list layouts: the usual one ("отчёт", "название") and one whose
// first field takes no report name.
bool loadRptLayouts()
{
    if (!tabDsr)
        tabDsr = new TabDsr();
    setRaznConst();
    // tabDsr outlives a test, so a later test finds the layout here; one parse brings in both.
    if (tabDsr->getBinTabDsr(QStringLiteral("ТестОтчёты")))
        return true;
    QTemporaryDir dir;
    const QString path = dir.filePath("rpt.xml");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream ts(&f);
    // The codec matches the encoding the XML declares; the Cyrillic names must not depend on the
    // locale.
    ts.setCodec("UTF-8");
    ts << QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n"
        "<td n=\"ТестОтчёты/Конфигурация полей\" rows=\"0\">\r\n"
        "  <fd n=\"отчёт\" t=\"ENUM\" l=\"1\"><ei>X</ei><ei>Y</ei><ei>Z</ei><ei>W</ei></fd>\r\n"
        "  <fd n=\"название\" t=\"TEXT\" l=\"20\" c=\"UTF8\"/>\r\n"
        "</td>\r\n"
        "<td n=\"ТестОтчётыНомер/Конфигурация полей\" rows=\"0\">\r\n"
        "  <fd n=\"номер\" t=\"INTEGER\"/>\r\n"
        "  <fd n=\"отчёт\" t=\"ENUM\" l=\"1\"><ei>X</ei><ei>Y</ei></fd>\r\n"
        "  <fd n=\"название\" t=\"TEXT\" l=\"20\" c=\"UTF8\"/>\r\n"
        "</td>\r\n"
        "</docs>\r\n");
    ts.flush();
    f.close();
    QFile in(path);
    return tabDsr->xmlFileParser(&in) == 0;
}

class RptList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadRptLayouts()) << tabDsr->getErrText().toStdString();
        savedPath = srabPath;
        savedKesh = fileKesh;
        srabPath = work.path();
        QDir().mkpath(work.path() + "/dat");
        fileKesh = &fk;
        // Needs the layout parsed above; the file then starts with no rows, so a test's first row
        // has index 0.
        ASSERT_GE(fk.setFileAttr(file, tabDsr->getBinTabDsr("ТестОтчёты")), 0);
        ASSERT_TRUE(fk.setFile(file, QByteArray()));
    }
    void TearDown() override
    {
        // Put back before the members are destroyed, or fileKesh would point at a dead object.
        srabPath = savedPath;
        fileKesh = savedKesh;
    }
    // Appends a row; an empty report text stores a value without an item.
    void addRow(const QString &otchet, const QString &nazv, const QString &name = QString())
    {
        // A failed ASSERT ends only this helper; the calling test runs on.
        const QString fn = name.isEmpty() ? file : name;
        BinTabDsr *dsr = fk.getFileDsr(fn);
        ASSERT_TRUE(fk.dobRec(fn, dsr->dfltRec));
        const int row = fk.getRowsOfFile(fn, false) - 1;
        if (otchet.isEmpty()) {
            // 200 is past the layout's four items, so it matches no report name.
            ASSERT_TRUE(fk.setIntToFile(fn, row, "отчёт", 200));
        } else {
            ASSERT_TRUE(fk.setReprToFile(fn, row, "отчёт", otchet));
        }
        ASSERT_TRUE(fk.setReprToFile(fn, row, "название", nazv));
    }
    QStringList column(const QString &field, const QString &name = QString())
    {
        const QString fn = name.isEmpty() ? file : name;
        QStringList r;
        for (int i = 0; i < fk.getRowsOfFile(fn, false); ++i)
            r << fk.getReprFromFile(fn, i, field, "0,r, ");
        return r;
    }

    const QString file = QStringLiteral("/dat/rpt.bin");
    QTemporaryDir work;
    FileKesh fk;
    QString savedPath;
    FileKesh *savedKesh = nullptr;
};

} // namespace

TEST_F(RptList, ReportsAndNamesAreLinkedBothWays)
{
    addRow("X", "");
    addRow("", "Старое имя");
    addRow("Y", "Z");
    // Names follow reports: the empty one becomes X and Z becomes Y, while the row with value 200
    // keeps its old name.
    EXPECT_TRUE(setRptNpoO(file));
    EXPECT_EQ(column("название"), (QStringList{"X", "Старое имя", "Y"}));

    addRow("W", "Z");
    EXPECT_TRUE(setRptOpoN(file));
    // Now reports follow names: W named Z turns into Z. Row 1, whose name is no item, is not
    // checked.
    EXPECT_EQ(column("отчёт").mid(2), (QStringList{"Y", "Z"}));
    EXPECT_EQ(column("отчёт").at(0), "X");

    EXPECT_FALSE(setRptOpoN("/dat/none.bin"));
    EXPECT_FALSE(setRptNpoO("/dat/none.bin"));
}

TEST_F(RptList, StandardReportsComeFirstThenTheTablesOwn)
{
    addRow("Z", "Z");
    addRow("X", "X");
    addRow("", "");
    // X is flagged 1 and goes first, Y is flagged 0 and stays out. Of the table's own rows Z
    // follows, while the second X and the empty row are dropped.
    EXPECT_TRUE(dopStdRpt(file, {"X", "Y"}, {"1", "0"}));
    EXPECT_EQ(column("название"), (QStringList{"X", "Z"}));
    EXPECT_EQ(column("отчёт"), (QStringList{"X", "Z"}));

    // Nothing to hold: the file stays as it is.
    ASSERT_TRUE(fk.setFile(file, QByteArray()));
    EXPECT_TRUE(dopStdRpt(file, {"Y"}, {"0"}));
    EXPECT_EQ(fk.getRowsOfFile(file, false), 0);
    EXPECT_FALSE(dopStdRpt("/dat/none.bin", {"X"}, {"1"}));
}

TEST_F(RptList, ARecordThatDoesNotConvertLeavesTheTableUnchanged)
{
    const QString other = QStringLiteral("/dat/rptnum.bin");
    ASSERT_GE(fk.setFileAttr(other, tabDsr->getBinTabDsr("ТестОтчётыНомер")), 0);
    ASSERT_TRUE(fk.setFile(other, QByteArray()));
    addRow("Y", "Y", other);
    // A copy, because getFile gives a pointer and the table would otherwise be compared with
    // itself.
    const QByteArray before = *fk.getFile(other);
    EXPECT_FALSE(dopStdRpt(other, {"X"}, {"1"}));
    EXPECT_EQ(*fk.getFile(other), before);
}

TEST_F(RptList, TestDropsStaleRowsAndFillsEmptyNames)
{
    addRow("X", "X");
    addRow("Y", "Старый");
    addRow("Z", "");
    addRow("W", "W");
    // Y goes because its name differs from its report; Z, with no name, is kept and named after
    // its report.
    testRptFile(file);
    EXPECT_EQ(column("название"), (QStringList{"X", "Z", "W"}));
    EXPECT_EQ(column("отчёт"), (QStringList{"X", "Z", "W"}));
}
