// Intake of waybills and form B references into their sub-folders, the
// matching of a form B to its waybill, and the marks file of a waybill.
#include "egais/EgaisPrihEnv.h"

#include "tables/BinTabDsr.h"

using namespace z7test;

namespace {

class EgaisPrihIntakeTest : public EgaisPrihEnv
{
protected:
    const QString s123 = QStringLiteral("ttn20190315123");
    const QString s124 = QStringLiteral("ttn20190316124");
};

} // namespace

TEST_F(EgaisPrihIntakeTest, IntakeOfWaybillsAndFormB)
{
    ASSERT_TRUE(startPrih());
    for (const char *b : {"WAYBILL_v4123", "WAYBILL_v4124", "FORM2REGINFO501", "FORM2REGINFO502", "FORM2REGINFO503"})
        putDoc(QLatin1String(b));
    QStringList items;
    QObject::connect(prih.get(), &EgaisPrihAlk::snNextItem, [&](const QString &t, int) { items << t; });
    ASSERT_EQ(prih->prihAkti(), 0) << prih->getLastMsg().toStdString();

    // Two rows in sub-folder order, each sub-folder with its tables.
    ASSERT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 2);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("ном.док.")), QStringLiteral("20190315123"));
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("ном.док.")), QStringLiteral("20190316124"));
    for (const QString &s : {s123, s124}) {
        EXPECT_TRUE(QFileInfo::exists(sub(s, QStringLiteral("kormarki.bin")))) << s.toStdString();
        const QString a = sub(s, QStringLiteral("akti.bin"));
        EXPECT_EQ(fk.getRowsOfFile(a, false), 1);
        EXPECT_EQ(val(a, 0, QStringLiteral("размер")), QStringLiteral("2"));
        const QString p = sub(s, QStringLiteral("prh.bin"));
        ASSERT_EQ(fk.getRowsOfFile(p, false), 2);
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(val(p, r, QStringLiteral("факт.кол-во")), val(p, r, QStringLiteral("ТТН.кол-во")));
    }
    EXPECT_EQ(val(sub(s123, QStringLiteral("akti.bin")), 0, QStringLiteral("ТТН")), QStringLiteral("WAYBILL_v4123"));
    EXPECT_EQ(val(sub(s123, QStringLiteral("prh.bin")), 0, QStringLiteral("ТТН.кол-во")), QStringLiteral("6.000"));

    // The matched form B applied to its waybill only.
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("Справ.ТТН")), QStringLiteral("FORM2REGINFO501"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("идент.ТТН")), QStringLiteral("WBREG-1"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("ном.фикс.ТТН")), QStringLiteral("FIX-WBREG-1"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("в работе"));
    EXPECT_EQ(val(sub(s123, QStringLiteral("prh.bin")), 1, QStringLiteral("справка Б")), QStringLiteral("FB-2"));
    // Same number, another date: not this waybill's form B.
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("Справ.ТТН")), QString());
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("состояние")), QStringLiteral("нет справки Б"));
    EXPECT_EQ(val(sub(s124, QStringLiteral("prh.bin")), 0, QStringLiteral("справка Б")), QString());
    EXPECT_FALSE(QFileInfo::exists(sub(s124, QStringLiteral("FORM2REGINFO502.xml"))));
    // Orphans deleted with their reductions; the form B progress reported.
    EXPECT_EQ(QDir(glob.prhDir).entryList({QStringLiteral("*.xml"), QStringLiteral("*.txt")}, QDir::Files),
              QStringList());
    EXPECT_EQ(items.filter(QStringLiteral("FORM2REGINFO")).size(), 3);

    // A second copy of a waybill taken already is dropped.
    putDoc(QStringLiteral("WAYBILL_v4123"));
    const QByteArray prhBefore = readBytes(sub(s123, QStringLiteral("prh.bin")));
    ASSERT_EQ(prih->prihAkti(), 0);
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("WAYBILL_v4123.xml"))));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("WAYBILL_v4123.txt"))));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 2);
    EXPECT_EQ(readBytes(sub(s123, QStringLiteral("prh.bin"))), prhBefore);
}

TEST_F(EgaisPrihIntakeTest, EmptyFolderHasNoWaybill)
{
    ASSERT_TRUE(startPrih());
    EXPECT_EQ(prih->prihAkti(), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет ТТН"));
}

TEST_F(EgaisPrihIntakeTest, FormBAgainstWaybillPositions)
{
    ASSERT_TRUE(startPrih());
    putDoc(QStringLiteral("WAYBILL_v4123"));
    ASSERT_EQ(prih->prihAkti(), 0);
    // The waybill's positions as a three-position list.
    writeBytes(sub(s123, QStringLiteral("WAYBILL_v4123.txt")), "#Н-1;2019-03-15;a;b;\n@1;x;\n@2;y;\n@3;z;\n");
    const ParaStrok nd(QStringLiteral("Н-1"), QStringLiteral("2019-03-15"));
    const struct {
        QList<int> fb;
        int want;
    } cases[] = {{{1, 2, 3}, 0}, {{3, 2, 1}, 2}, {{1, 2, 4}, 3}, {{1, 2}, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(prih->isFbForWb(nd, c.fb, 0), c.want);
    EXPECT_EQ(prih->isFbForWb(ParaStrok(QStringLiteral("Н-2"), QStringLiteral("2019-03-15")), {1, 2, 3}, 0), 1);
    EXPECT_EQ(prih->isFbForWb(ParaStrok(QStringLiteral("Н-1"), QStringLiteral("15.03.2019")), {1, 2, 3}, 1), 1);

    // A non-numeric identity empties the list.
    writeBytes(prh(QStringLiteral("x.txt")), "#Н-1;2019-03-15;\n@1;a;\n@A;b;\n");
    EXPECT_EQ(prih->getTtnPoss(QLatin1Char('@'), QStringLiteral("x.txt")), QList<int>());
    EXPECT_EQ(prih->getTtnNumbData(QLatin1Char('#'), QStringLiteral("x.txt")).str2, QStringLiteral("2019-03-15"));

    // Other positions: moved all the same, and logged.
    writeBytes(prh(QStringLiteral("FORM2REGINFO9.xml")), "<a/>");
    writeBytes(prh(QStringLiteral("FORM2REGINFO9.txt")), "#Н-1;2019-03-15;R;F;\n@1;A;\n@2;B;\n@4;C;\n");
    bool ok = true;
    EXPECT_EQ(prih->getTtnForSpravB(QStringLiteral("FORM2REGINFO9"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prih->crePrhAktiFb());
    EXPECT_TRUE(logged(QStringLiteral("Справка Б FORM2REGINFO9 в подпапке ttn20190315123")));
    EXPECT_TRUE(QFileInfo::exists(sub(s123, QStringLiteral("FORM2REGINFO9.xml"))));
}

TEST_F(EgaisPrihIntakeTest, MarksFileOfAWaybill)
{
    ASSERT_TRUE(startPrih());
    putDoc(QStringLiteral("WAYBILL_v4124"));
    putDoc(QStringLiteral("WAYBILL_v4123"));
    ASSERT_EQ(prih->prihAkti(), 0);
    const int recLen = glob.markiTtnDsr->recLen;
    const QString km = sub(s124, QStringLiteral("kormarki.bin"));
    // Position 1 with three marks: three records "-" with its identity.
    ASSERT_EQ(readBytes(km).size(), 3 * recLen);
    EXPECT_EQ(prih->setKorMarki(1), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(val(km, r, QStringLiteral("наличие")), QStringLiteral("-"));
        EXPECT_EQ(val(km, r, QStringLiteral("поз.по ТТН")), QStringLiteral("1"));
        EXPECT_EQ(val(km, r, QStringLiteral("номер коробки")), QStringLiteral("BOX1"));
    }
    // The first waybill has no marks: an empty file.
    EXPECT_EQ(readBytes(sub(s123, QStringLiteral("kormarki.bin"))).size(), 0);

    // Building the marks of one waybill leaves the other's positions alone.
    ASSERT_GE(prih->setKorMarkiPos(0, 0), 0);
    glob.setCurTTN(0);
    const QByteArray other = readBytes(sub(s123, QStringLiteral("prh.bin")));
    writeBytes(km, QByteArray());
    ASSERT_TRUE(fk.reload(km));
    EXPECT_TRUE(prih->creKorMarki(s124, QStringLiteral("WAYBILL_v4124"), false));
    EXPECT_EQ(readBytes(km).size(), 3 * recLen);  // 0 bytes: rebuilt
    EXPECT_EQ(readBytes(sub(s123, QStringLiteral("prh.bin"))), other);

    // One byte over whole records: deleted, no marks.
    writeBytes(km, readBytes(km) + "x");
    ASSERT_TRUE(fk.reload(km));
    EXPECT_EQ(prih->setKorMarki(1), 0);
    EXPECT_FALSE(QFileInfo::exists(km));

    // Mark lists only in another letter case: an empty file.
    QByteArray doc = readBytes(sub(s124, QStringLiteral("WAYBILL_v4124.xml")));
    writeBytes(sub(s124, QStringLiteral("WAYBILL_v4124.xml")), QByteArray(doc).replace(":amclist>", ":AMCLIST>"));
    EXPECT_TRUE(prih->creKorMarkiAllPos(1));
    EXPECT_TRUE(QFileInfo::exists(km));
    EXPECT_EQ(readBytes(km).size(), 0);

    // A mark list without marks: an empty file, and the build ends.
    QFile::remove(km);
    writeBytes(sub(s124, QStringLiteral("WAYBILL_v4124.xml")),
               "<ns:Documents xmlns:ns=\"http://x/ns\" xmlns:ce=\"http://x/ce\"><ns:Position><ns:Identity>1"
               "</ns:Identity><ce:amclist></ce:amclist></ns:Position></ns:Documents>");
    EXPECT_TRUE(prih->creKorMarkiAllPos(1));
    EXPECT_EQ(readBytes(km).size(), 0);

    // Two waybill documents in one sub-folder: nothing built.
    QFile::remove(km);
    writeBytes(sub(s124, QStringLiteral("WAYBILL_v4124.xml")), doc);
    writeBytes(sub(s124, QStringLiteral("WAYBILL_v4999.xml")), doc);
    EXPECT_TRUE(prih->creKorMarkiAllPos(1));
    EXPECT_FALSE(QFileInfo::exists(km));
}

TEST_F(EgaisPrihIntakeTest, NoMarksFileUnderTheSecondVersion)
{
    ASSERT_TRUE(startPrih(QStringLiteral("вторая")));
    put(QStringLiteral("WAYBILL_v4124.xml"), QStringLiteral("WAYBILL_v2124.xml"));
    put(QStringLiteral("WAYBILL_v4124.txt"), QStringLiteral("WAYBILL_v2124.txt"));
    ASSERT_EQ(prih->prihAkti(), 0);
    EXPECT_TRUE(QFileInfo::exists(sub(s124, QStringLiteral("prh.bin"))));
    EXPECT_FALSE(QFileInfo::exists(sub(s124, QStringLiteral("kormarki.bin"))));
}

// A waybill without a date gets no folder, a form B no waybill: neither is
// the only copy deleted; both are kept in "err" with the reason.
TEST_F(EgaisPrihIntakeTest, RefusedDocumentsKeptWithTheReason)
{
    ASSERT_TRUE(startPrih());
    put(QStringLiteral("WAYBILL_v4123.xml"));
    QByteArray txt = fixture(QStringLiteral("egais_prih"), QStringLiteral("WAYBILL_v4123.txt"));
    ASSERT_TRUE(txt.contains("2019-03-15"));
    txt.replace("2019-03-15", "");
    ASSERT_TRUE(writeBytes(prh(QStringLiteral("WAYBILL_v4123.txt")), txt));
    putDoc(QStringLiteral("FORM2REGINFO503"));
    const QByteArray xml = readBytes(prh(QStringLiteral("WAYBILL_v4123.xml")));

    EXPECT_EQ(prih->prihAkti(), 1);
    EXPECT_TRUE(prih->getLastMsg().contains(QStringLiteral("ТТН WAYBILL_v4123 не принята")))
        << prih->getLastMsg().toStdString();
    EXPECT_TRUE(prih->getLastMsg().contains(glob.prhDir + QStringLiteral("err/")));
    const QString err = glob.prhDir + QStringLiteral("err/");
    const QString wb = err + QStringLiteral("WAYBILL_v4123/"), fb = err + QStringLiteral("FORM2REGINFO503/");
    EXPECT_EQ(readBytes(wb + QStringLiteral("WAYBILL_v4123.xml")), xml);
    EXPECT_EQ(readBytes(wb + QStringLiteral("WAYBILL_v4123.txt")), txt);
    EXPECT_TRUE(readText(wb + QStringLiteral("error.txt")).contains(QStringLiteral("не принята")));
    EXPECT_TRUE(QFileInfo::exists(fb + QStringLiteral("FORM2REGINFO503.xml")));
    EXPECT_TRUE(QFileInfo::exists(fb + QStringLiteral("FORM2REGINFO503.txt")));
    EXPECT_TRUE(readText(fb + QStringLiteral("error.txt")).contains(QStringLiteral("Справка Б")));
    EXPECT_EQ(QDir(glob.prhDir).entryList({QStringLiteral("*.xml"), QStringLiteral("*.txt")}, QDir::Files),
              QStringList());

    // The folder cannot be made: the waybill stays where it was.
    ASSERT_TRUE(QDir(err).removeRecursively());
    ASSERT_TRUE(writeBytes(glob.prhDir + QStringLiteral("err"), "x"));
    put(QStringLiteral("WAYBILL_v4123.xml"));
    ASSERT_TRUE(writeBytes(prh(QStringLiteral("WAYBILL_v4123.txt")), txt));
    EXPECT_EQ(prih->prihAkti(), 1);
    EXPECT_TRUE(prih->getLastMsg().contains(QStringLiteral("оставлены в папке"))) << prih->getLastMsg().toStdString();
    EXPECT_EQ(readBytes(prh(QStringLiteral("WAYBILL_v4123.xml"))), xml);
    EXPECT_EQ(readBytes(prh(QStringLiteral("WAYBILL_v4123.txt"))), txt);
}
