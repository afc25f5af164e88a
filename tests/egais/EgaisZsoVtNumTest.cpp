// Opening of tare: the numbering of the acts of a shift, the acts list
// sorted by state, and the moves to the archive and under a new prefix.
#include "egais/EgaisZsoEnv.h"
#include "egais/QtPrint.h"

#include "common/ForeignGround.h"
#include "support/FailingFs.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace z7test;

namespace {

// Gives each test an empty tare folder and archive, and helpers that fill them with bare file
// names or with real act headers.
class EgaisZsoVtNumTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        QDir().mkpath(zso.vtDir);
        QDir().mkpath(zso.vtArhDir);
    }
    // Files are empty by default: the numbering goes by names alone.
    void touch(const QString &name, const QByteArray &bytes = QByteArray()) { writeBytes(zso.vtDir + name, bytes); }
    // Sorted by name, so listings can be compared with fixed lists.
    QStringList files(const QString &dir) const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    // The header of an act in the given state.
    void act(const QString &pref, const QString &state)
    {
        // The file name carries the prefix and the record its state; the state lists are made from
        // the second, the order of the acts from the first.
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        // Empties a file left from before, so the row added next is row 0 and the only one.
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, QStringLiteral("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, QStringLiteral("состояние"), state));
    }
};

} // namespace

TEST_F(EgaisZsoVtNumTest, NumberingOfTheActsOfAShift)
{
    // The cases count on the prefix v; files beginning with s belong to another numbering.
    ASSERT_EQ(zso.vtPrefix, QStringLiteral("v"));
    struct Case {
        const char *what;
        QStringList before;
        int z;
        const char *pref, *marker;
    };
    // A name is the prefix, four digits of the shift, an underscore and four digits of the act.
    // Both numbers keep their last four digits: shift 12345 becomes 2345, and act 9999 + 1 = 10000
    // becomes 0000.
    const Case cases[] = {
        {"no marker", {}, 12, "v0012_0001", "v0012_0001.lsn"},
        {"after 0007", {QStringLiteral("v0012_0007.lsn")}, 12, "v0012_0008", "v0012_0008.lsn"},
        {"other markers go", {QStringLiteral("v0011_0004.lsn"), QStringLiteral("s0012_0009.lsn")}, 12, "v0012_0001",
         "v0012_0001.lsn"},
        {"shift 12345", {}, 12345, "v2345_0001", "v2345_0001.lsn"},
        {"act 10000", {QStringLiteral("v0012_9999.lsn")}, 12, "v0012_0000", "v0012_0000.lsn"},
        // The marker gone while acts of the shift stay: past the highest.
        {"acts left", {QStringLiteral("v0012_0001_akt.bin"), QStringLiteral("v0012_0003_kv.xml"),
                       QStringLiteral("v0013_0008_akt.bin"), QStringLiteral("s0012_0005_akt.bin")},
         12, "v0012_0004", "v0012_0004.lsn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is made anew, otherwise the marker of the case before would set the number.
        QDir(zso.vtDir).removeRecursively();
        QDir().mkpath(zso.vtDir);
        for (const QString &f : c.before)
            touch(f);
        // Picks the next number, sets vtPref and vtAktFfn by it and leaves its marker. In the last
        // case acts 1 and 3 of v0012 give 4; act 8 of shift 13 and act 5 of prefix s are not
        // counted.
        zso.setNextVtZ(ParaZI(c.z, 0));
        EXPECT_EQ(zso.vtPref, QLatin1String(c.pref));
        EXPECT_EQ(zso.vtAktFfn, zso.vtDir + QLatin1String(c.pref) + QStringLiteral("_akt.bin"));
        QStringList markers = QDir(zso.vtDir).entryList({QStringLiteral("*.lsn")}, QDir::Files);
        // Exactly one marker remains: the one before it and those of other shifts and prefixes are
        // gone.
        EXPECT_EQ(markers, QStringList{QLatin1String(c.marker)});
    }
    EXPECT_EQ(EgaisZalSkladOst::getVtZ(QStringLiteral("v0012_0003")), 12);
    // The act number is read from the middle of the name, so a file suffix after it does no harm.
    EXPECT_EQ(EgaisZalSkladOst::getVtPorNom(QStringLiteral("v0012_0003_akt.bin")), 3);
    // The folder still holds the files of the last case. The answer comes from s0012_0005_akt.bin
    // there, 5 + 1 = 6, not from the 0001 in the argument.
    EXPECT_EQ(zso.getNextVtAkt(QStringLiteral("s0012_0001")), 6);
}

// The acts before the marker are in the archive: a marker that cannot be
// made leaves the one before it, so the next numbering goes on from there
// instead of giving out the archived acts' numbers again.
TEST_F(EgaisZsoVtNumTest, AMarkerNotMadeKeepsTheNumberingGoing)
{
    touch(QStringLiteral("v0012_0007.lsn"));
    {
        // Renames onto the new marker fail while this object lives; the inner block ends that
        // before the second numbering.
        RenameOntoFails refused(zso.vtDir + QStringLiteral("v0012_0008.lsn"));
        ASSERT_TRUE(refused.ready());
        zso.setNextVtZ(ParaZI(12, 0));
    }
    // The number is given out even though its marker failed, and the second call arrives at it
    // again from 7 + 1.
    EXPECT_EQ(zso.vtPref, QStringLiteral("v0012_0008"));
    EXPECT_EQ(QDir(zso.vtDir).entryList({QStringLiteral("*.lsn")}, QDir::Files), QStringList{QStringLiteral("v0012_0007.lsn")});
    zso.setNextVtZ(ParaZI(12, 0));
    EXPECT_EQ(zso.vtPref, QStringLiteral("v0012_0008"));
    EXPECT_EQ(QDir(zso.vtDir).entryList({QStringLiteral("*.lsn")}, QDir::Files), QStringList{QStringLiteral("v0012_0008.lsn")});
}

TEST_F(EgaisZsoVtNumTest, TheActsListAndTheStateLists)
{
    EXPECT_EQ(zso.alkCreVtAkti(), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет актов"));
    // Made out of name order, with different states and shifts, so neither the sorting nor the
    // state lists can come out right by chance.
    act(QStringLiteral("v0013_0001"), QStringLiteral("акт проведён"));
    act(QStringLiteral("v0012_0002"), QStringLiteral("в работе"));
    act(QStringLiteral("s0012_0001"), QStringLiteral("квитанция получена"));
    EXPECT_EQ(zso.alkCreVtAkti(), 0);
    EXPECT_EQ(zso.vtAktiList, (QStringList{QStringLiteral("s0012_0001_akt.bin"), QStringLiteral("v0012_0002_akt.bin"),
                                           QStringLiteral("v0013_0001_akt.bin")}));
    // The list file needs its record description before its rows can be counted and read.
    ASSERT_GE(fk.setFileAttrIfNew(zso.vtAktiFfn, zso.alkSpisAktiDsr, false, false, true), 0);
    ASSERT_EQ(fk.getRowsOfFile(zso.vtAktiFfn, false), 3);
    EXPECT_EQ(fk.getReprFromFile(zso.vtAktiFfn, 2, QStringLiteral("ном.док."), QString()).trimmed(), QStringLiteral("v0013_0001"));
    // An act may stand in more than one list: the one in work is both among the faulty and among
    // the unsent.
    EXPECT_EQ(zso.vtOshAkti, QStringList{QStringLiteral("v0012_0002")});
    EXPECT_EQ(zso.vtNeotprAkti, QStringList{QStringLiteral("v0012_0002")});
    EXPECT_EQ(zso.vtNezavAkti, QStringList{QStringLiteral("s0012_0001")});
    EXPECT_EQ(zso.vtPodtvAkti, QStringList{QStringLiteral("v0013_0001")});
    // The act s0012_0001 is of shift 12 too, but only acts with the current prefix v are taken.
    EXPECT_EQ(zso.alkVtAktiCurSmen(ParaZI(12, 0)), QStringList{QStringLiteral("v0012_0002_akt.bin")});
}

TEST_F(EgaisZsoVtNumTest, ArchiveMovesAndRenames)
{
    for (const char *f : {"v0012_0001_akt.bin", "v0012_0001_aco.xml", "v0012_0001.lsn", "v0012_0002_akt.bin"})
        touch(QLatin1String(f), "x");
    // A copy that cannot be made: nothing leaves the tare folder.
    QDir().mkpath(zso.vtArhDir + QStringLiteral("v0012_0001_aco.xml"));
    EXPECT_EQ(zso.alkVtMoveToArh(QStringLiteral("v0012_0001")), 1);
    EXPECT_TRUE(zso.getLastMsg().endsWith(QStringLiteral("Ошибки при копировании файлов в архив.")));
    EXPECT_EQ(files(zso.vtDir).size(), 4);
    QDir(zso.vtArhDir + QStringLiteral("v0012_0001_aco.xml")).removeRecursively();
    zso.lastMsgText.clear();
    EXPECT_EQ(zso.alkVtMoveToArh(QStringLiteral("v0012_0001")), 0) << zso.getLastMsg().toStdString();
    // The marker is copied but not removed, since the next number is taken from it. The other act
    // is untouched.
    EXPECT_EQ(files(zso.vtDir), (QStringList{QStringLiteral("v0012_0001.lsn"), QStringLiteral("v0012_0002_akt.bin")}));
    EXPECT_EQ(files(zso.vtArhDir), (QStringList{QStringLiteral("v0012_0001.lsn"), QStringLiteral("v0012_0001_aco.xml"),
                                                QStringLiteral("v0012_0001_akt.bin")}));

    // Only the files of the given prefix are renamed; the marker of act 1 keeps its name.
    EXPECT_EQ(zso.alkVtRenPref(QStringLiteral("v0012_0002"), QStringLiteral("v0012_0005")), 0);
    EXPECT_EQ(files(zso.vtDir), (QStringList{QStringLiteral("v0012_0001.lsn"), QStringLiteral("v0012_0005_akt.bin")}));
}

// The tare archive lies in the exchange folder: planted there as a link out
// of it, it takes no copy by either move, the file of that name out there
// stays as it was and nothing leaves the tare folder.
TEST_F(EgaisZsoVtNumTest, AnArchivePlantedAsALinkTakesNothing)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // Named like the file to be moved, so a copy that followed the link would overwrite it and
    // show.
    const QString outFile = outside.path() + QStringLiteral("/v0012_0001_akt.bin");
    ASSERT_TRUE(writeBytes(outFile, "keep"));
    QString arh = zso.vtArhDir;
    // The path ends with a slash; without the cut it could not serve as the name of a link.
    arh.chop(1);
    // The real folder has to go first, as a link cannot be made over an existing name.
    ASSERT_TRUE(QDir(arh).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), arh));
    const struct {
        const char *name;
        // The two moves have different signatures, so each is wrapped in a call that just gives
        // its result.
        std::function<int()> move;
        const char *text;
    } cases[] = {
        {"the archive move", [&] { return zso.alkVtMoveToArh(QStringLiteral("v0012_0001")); },
         "Ошибки при копировании файлов в архив."},
        {"the act's move", [&] { return zso.alkVtAktToArhPref(QStringLiteral("v0012_0001")); },
         "Акт v0012_0001. Ошибка перемещения файла v0012_0001_akt.bin в архив"},
    };
    const QString keptRoot = ForeignGround::exchangeFolder();
    // The exchange folder is set for the moves and put back after the loop, since it is shared by
    // the whole process.
    ForeignGround::setExchangeFolder(sobmPath);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each move, so the second does not depend on what the first left.
        ASSERT_TRUE(writeBytes(zso.vtDir + QStringLiteral("v0012_0001_akt.bin"), "x"));
        zso.lastMsgText.clear();
        EXPECT_EQ(c.move(), 1);
        EXPECT_TRUE(zso.lastMsgText.contains(QString::fromUtf8(c.text))) << zso.lastMsgText.toStdString();
        EXPECT_EQ(readBytes(outFile), QByteArray("keep"));
        EXPECT_EQ(readBytes(zso.vtDir + QStringLiteral("v0012_0001_akt.bin")), QByteArray("x"));
    }
    ForeignGround::setExchangeFolder(keptRoot);
}
