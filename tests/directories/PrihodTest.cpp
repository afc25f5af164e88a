// Goods receipt acts: numbering, file names, the acts list and the act
// layout over the goods fields.

#include "directories/GoodsDirTestUtil.h"

#include "directories/Prihod.h"
#include "journal/JrnNames.h"
#include "support/FsyncLog.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace z7test;

namespace {

class PrihodTest : public GoodsEnv {
protected:
    void SetUp() override
    {
        GoodsEnv::SetUp();
        // The layouts stay in the shared tabDsr, so one parse serves all the tests. The flag is
        // set only after success, so a failed parse is tried again by the next test.
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(":/data/tab/kprihod.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        // The goods directory must be started before a Prihod is built, because the act layout is
        // made from its fields.
        ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
        // File names are appended directly, so the path has to end in a slash.
        acts = wd.path(QStringLiteral("/prh")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(acts));
    }
    QString acts;
};

TEST_F(PrihodTest, NumbersAndFileNamesOfActs)
{
    bool ok = false;
    Prihod p(acts, &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(p.confirmInput);
    // A fresh installation has issued number 1.
    const QString first = p.getNextPrhFn();
    // A name is the first two characters of kkiizzzz followed by the number in six digits.
    EXPECT_EQ(first, kkiizzzz(QString(), 0, 0).left(2) + "000002.prh.bin");
    EXPECT_EQ(Prihod::nomdocFromPrhFn(first), 2);
    EXPECT_EQ(p.getLastDocNum(), 2);
    // The number is on the disk, the options and then their folder synced,
    // before the act is named: a power cut never gives it out again.
    const QString opt = QFileInfo(fk.getFullName(p.optFn)).canonicalFilePath();
    // The canonical path of a missing file is empty, and an empty name would make the search below
    // meaningless.
    ASSERT_FALSE(opt.isEmpty());
    QStringList synced;
    {
        // The log lives for this one call, so syncs made for number 2 are not counted.
        FsyncLog log;
        EXPECT_TRUE(p.getNextPrhFn().endsWith("000003.prh.bin"));
        synced = log.synced();
    }
    const int optAt = synced.indexOf(opt);
    ASSERT_GE(optAt, 0) << synced.join(' ').toStdString();
    // Only the entries after the options file are searched; a folder synced earlier would not make
    // the new file's name durable.
    EXPECT_TRUE(synced.mid(optAt + 1).contains(QFileInfo(opt).path())) << synced.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(opt)));

    // 10000 is not accepted although six digits would hold it: the name gets zeros, which read
    // back as 0, the answer for no number.
    const QString big = Prihod::prhFnFromNomDoc(10000);
    EXPECT_TRUE(big.endsWith("000000.prh.bin")) << big.toStdString();
    EXPECT_EQ(Prihod::nomdocFromPrhFn(big), 0);
    EXPECT_EQ(Prihod::nomdocFromPrhFn("0100ab12.prh.bin"), 0);
    EXPECT_EQ(Prihod::nomdocFromPrhFn(acts + "01000123.prh.bin"), 123);

    EXPECT_EQ(p.getOption("нет такой опции", "умолч"), "умолч");
    // The stored value wins over the default passed in; the default is returned only for an
    // unknown option.
    EXPECT_EQ(p.getOption("подтверждать ввод", "x"), "-");
}

TEST_F(PrihodTest, ActsListGetsARowForEachActFileOnce)
{
    bool ok = false;
    Prihod p(acts, &ok);
    ASSERT_TRUE(ok);
    for (int n : {3, 2, 0})
        ASSERT_TRUE(writeBytes(acts + Prihod::prhFnFromNomDoc(n), QByteArray()));
    ASSERT_TRUE(writeBytes(acts + "other.bin", QByteArray()));
    // The second pass finds both acts listed already and must add no rows. Number 0 and other.bin
    // get none in either pass, and the rows are in order of number although the files were written
    // as 3, 2, 0.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(p.crePrhAkti());
        EXPECT_EQ(fk.getRowsOfFile(p.aktiFn, false), 2);
        EXPECT_EQ(p.getNomDoc(0), 2);
        EXPECT_EQ(p.getNomDoc(1), 3);
    }
    EXPECT_TRUE(p.isPrhAkt(3));
    EXPECT_FALSE(p.isPrhAkt(4));
    EXPECT_EQ(p.getPrhFn(1), Prihod::prhFnFromNomDoc(3));
    ASSERT_TRUE(p.setNomDoc(1, 7));
    EXPECT_EQ(p.getNomDoc(1), 7);
    EXPECT_TRUE(p.getLastMsg().isEmpty());
}

TEST_F(PrihodTest, TheActTakesTheGoodsFieldsAndRecordsTheDifference)
{
    bool ok = false;
    Prihod p(acts, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(st.kodFld && st.cenaFld && st.barcodeFld);
    EXPECT_EQ(p.kodFld->len, 4);
    EXPECT_EQ(p.kodFld->type, st.kodFld->type);
    EXPECT_EQ(p.cenaFld->len, 4);
    EXPECT_EQ(p.barcodeFld->len, st.barcodeFld->len);
    EXPECT_EQ(p.nameFld->len, 100);
    // The fields follow each other; the length is even.
    EXPECT_EQ(p.kodFld->offset, p.barcodeFld->len);
    // The end of the last field is rounded up to an even length: 37 becomes 38, and 38 stays 38.
    EXPECT_EQ(p.aktDsr->recLen, (p.rKolFld->offset + p.rKolFld->len + 1) / 2 * 2);
    EXPECT_EQ(p.aktDsr->rows, 0);

    const QString name = Prihod::prhFnFromNomDoc(5);
    ASSERT_TRUE(p.setFile(name));
    EXPECT_EQ(p.prhFfn, acts + name);
    EXPECT_TRUE(QFileInfo::exists(acts + name));
    EXPECT_EQ(QFileInfo(acts + name).size(), 0);

    // crePrhRec fills fields inside an existing record, so the record first gets its full length
    // from the default one.
    p.prhRec = p.aktDsr->dfltRec;
    p.crePrhRec(3000, 4500, 5000);
    EXPECT_EQ(TabDsr::intFromRec(&p.prhRec, p.fKolFld), 3000);
    EXPECT_EQ(TabDsr::int64FromRec(&p.prhRec, p.fSumFld), 4500);
    EXPECT_EQ(TabDsr::intFromRec(&p.prhRec, p.tKolFld), 5000);
    // The difference is the third argument less the first: 5000 - 3000 = 2000.
    EXPECT_EQ(TabDsr::intFromRec(&p.prhRec, p.rKolFld), 2000);
}

TEST_F(PrihodTest, AGoodsLayoutWithoutBarcodeLeavesNoAct)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/КодНазвание")));
    // Starts as true, so the false below can only come from the constructor.
    bool ok = true;
    Prihod p(acts, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.barcodeFld, nullptr);
}

} // namespace
