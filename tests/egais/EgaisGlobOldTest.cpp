// Sub-folders of the older layout brought to the current one: the waybill
// record renumbered with its folder, the positions rebuilt from the
// reductions with the quantities carried over.
#include "egais/EgaisPrihEnv.h"

#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "support/Steps.h"

using namespace z7test;

namespace {

class EgaisGlobOldTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        ASSERT_EQ(prih->prihAkti(), 0);
        ASSERT_EQ(glob.ttnOldDsr->recLen, 954);
    }
    QByteArray oldRecord(int nd, const char *date)
    {
        QByteArray rec = glob.ttnOldDsr->dfltRec;
        TabDsr::intToRec(nd, &rec, glob.fldNomDokOld);
        Z7_STEP(TabDsr::reprToRec(QString::fromUtf8(date), &rec, glob.ttnOldDsr, QStringLiteral("дата ТТН")));
        Z7_STEP(TabDsr::reprToRec(QStringLiteral("Н-%1").arg(nd), &rec, glob.ttnOldDsr, QStringLiteral("номер ТТН")));
        Z7_STEP(TabDsr::reprToRec(QStringLiteral("в работе"), &rec, glob.ttnOldDsr, QStringLiteral("состояние")));
        return rec;
    }
    // Old positions: two records, the first with accepted quantities.
    void oldPositions(const QString &s)
    {
        QByteArray recs;
        for (int r = 0; r < 2; ++r) {
            QByteArray rec = glob.aktOldDsr->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(r == 0 ? QStringLiteral("5") : QStringLiteral("2"), &rec, glob.aktOldDsr,
                              QStringLiteral("факт.кол-во")));
            ASSERT_TRUE(TabDsr::reprToRec(r == 0 ? QStringLiteral("1") : QStringLiteral("0"), &rec, glob.aktOldDsr,
                              QStringLiteral("расх.кол-во")));
            recs += rec;
        }
        ASSERT_TRUE(fk.removeFile(sub(s, QStringLiteral("prh.bin"))));
        ASSERT_TRUE(writeBytes(sub(s, QStringLiteral("prh.bin")), recs));
    }
    const QString s1 = QStringLiteral("ttn20190315123");
    const QString s2 = QStringLiteral("ttn20190316124");
};

} // namespace

TEST_F(EgaisGlobOldTest, OldWaybillRecordsAndTheirFolders)
{
    QDir().mkpath(glob.prhDir + QStringLiteral("ttn5"));
    QDir().mkpath(glob.prhDir + QStringLiteral("ttn7"));
    QDir().mkpath(glob.prhDir + QStringLiteral("ttn8"));
    writeBytes(sub(QStringLiteral("ttn5"), QStringLiteral("akti.bin")), oldRecord(5, "2017-11-02"));
    writeBytes(sub(QStringLiteral("ttn7"), QStringLiteral("akti.bin")),
               oldRecord(7, "2017-11-03") + oldRecord(7, "2017-11-03"));
    // A run cut after the record was set aside.
    writeBytes(sub(QStringLiteral("ttn8"), QStringLiteral("aktiold.bin")), oldRecord(8, "2018-01-05"));
    const QByteArray current = readBytes(sub(s1, QStringLiteral("akti.bin")));

    EXPECT_EQ(glob.oldAktiPriToNew(glob.prhDir), 0);
    const QString n5 = QStringLiteral("ttn201711025");
    EXPECT_FALSE(QFileInfo::exists(glob.prhDir + QStringLiteral("ttn5")));
    EXPECT_EQ(val(sub(n5, QStringLiteral("akti.bin")), 0, QStringLiteral("ном.док.")), QStringLiteral("201711025"));
    EXPECT_EQ(val(sub(n5, QStringLiteral("akti.bin")), 0, QStringLiteral("номер ТТН")), QStringLiteral("Н-5"));
    EXPECT_EQ(val(sub(n5, QStringLiteral("akti.bin")), 0, QStringLiteral("дата ТТН")), QStringLiteral("2017-11-02"));
    EXPECT_EQ(QFileInfo(sub(n5, QStringLiteral("aktiold.bin"))).size(), 954);
    EXPECT_TRUE(QFileInfo::exists(sub(QStringLiteral("ttn201801058"), QStringLiteral("aktiold.bin"))));
    EXPECT_EQ(val(sub(QStringLiteral("ttn201801058"), QStringLiteral("akti.bin")), 0, QStringLiteral("ном.док.")),
              QStringLiteral("201801058"));
    // Two old records: not converted (the rebuild of the table then sets
    // the folder aside as it does any folder it cannot read).
    EXPECT_FALSE(QFileInfo::exists(glob.prhDir + QStringLiteral("ttn201711037")));
    EXPECT_FALSE(QFileInfo::exists(sub(QStringLiteral("ttn7"), QStringLiteral("aktiold.bin"))));
    // The current scheme is never touched.
    EXPECT_EQ(readBytes(sub(s1, QStringLiteral("akti.bin"))), current);
    // The common table rebuilt with the converted waybill.
    QStringList nds;
    for (int r = 0; r < fk.getRowsOfFile(glob.aktiFn, false); ++r)
        nds << val(glob.aktiFn, r, QStringLiteral("ном.док."));
    EXPECT_TRUE(nds.contains(QStringLiteral("201711025"))) << nds.join(QLatin1Char(',')).toStdString();
}

TEST_F(EgaisGlobOldTest, OldPositionTables)
{
    oldPositions(s1);
    oldPositions(s2);
    EXPECT_EQ(glob.oldPrhBinToNew(glob.prhDir), 1);

    const QString p1 = sub(s1, QStringLiteral("prh.bin"));
    ASSERT_EQ(fk.getRowsOfFile(p1, false), 2);
    EXPECT_EQ(val(p1, 0, QStringLiteral("поз.по ТТН")), QStringLiteral("1"));
    EXPECT_EQ(val(p1, 0, QStringLiteral("ТТН.кол-во")), QStringLiteral("6.000"));
    EXPECT_EQ(val(p1, 0, QStringLiteral("справка Б")), QStringLiteral("FB-1"));
    EXPECT_EQ(val(p1, 0, QStringLiteral("факт.кол-во")), QStringLiteral("5.000"));
    EXPECT_EQ(val(p1, 0, QStringLiteral("расх.кол-во")), QStringLiteral("1.000"));
    EXPECT_EQ(val(p1, 1, QStringLiteral("справка Б")), QStringLiteral("FB-2"));
    EXPECT_FALSE(QFileInfo::exists(sub(s1, QStringLiteral("prhold.bin"))));
    // No form B for the second: the new table built, the old one kept.
    EXPECT_TRUE(QFileInfo::exists(sub(s2, QStringLiteral("prhold.bin"))));
    EXPECT_EQ(fk.getRowsOfFile(sub(s2, QStringLiteral("prh.bin")), false), 2);
    // A second run finds nothing of the old size.
    EXPECT_EQ(glob.oldPrhBinToNew(glob.prhDir), 0);
}
