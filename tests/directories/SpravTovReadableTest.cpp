// Readable goods records, the back-office field configuration, the shift
// goods report and groups loaded from text files.

#include "directories/GoodsDirTestUtil.h"

#include "journal/JrnNames.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/Steps.h"

#include <QDir>
#include <QFileInfo>

using namespace z7test;

namespace {

class SpravTovReadableTest : public GoodsEnv {};

QString kkiizzzzName(int z, int i)
{
    return kkiizzzz(QStringLiteral("dat"), z, i) + QStringLiteral(".prd");
}

TEST_F(SpravTovReadableTest, FieldConfigurationBytesAndTextBothWays)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/КодНазвание"))) << st.errorString().toStdString();
    const QByteArray bytes = st.kstToJrn();
    EXPECT_EQ(bytesText(bytes), QStringLiteral("2,4,3,20,0,0,255,255,0,8,0,7,0,24"));
    const QString text = st.kstToReadable(bytes);
    EXPECT_EQ(text, QStringLiteral("КОД:4 НАЗВАНИЕ:20 шк_макс=0 шк_мин=8 шк_тип=ЦИФР. код_макс=7 "
                                   "длина_справ.тов.=24"));
    EXPECT_EQ(st.kstFromReadable(text, QStringLiteral(" ")), bytes);
    EXPECT_EQ(st.kstToReadable(bytes.left(8)), QString());
    // Without the closing block only the pairs are given.
    EXPECT_EQ(st.kstToReadable(QByteArray::fromHex("0204031400000000000000")), QStringLiteral("КОД:4 НАЗВАНИЕ:20 "));

    // The files of the Zelmar back office.
    EXPECT_EQ(bytesText(readBytes(wd.path(QStringLiteral("/dat/pkm.kst")))), QStringLiteral("0,2,0,4,0,3,0,20"));
    const QByteArray opt = readBytes(wd.path(QStringLiteral("/dat/pkm.opt")));
    ASSERT_EQ(opt.size(), 128);
    EXPECT_EQ(int(opt.at(33)), 8);
    EXPECT_EQ(int(opt.at(35)), 7);
    EXPECT_EQ(opt.count('\0'), 126);

    EXPECT_EQ(st.kstNames.indexOf(QStringLiteral("АРТИКУЛ")), 5);
    EXPECT_EQ(st.kstNames.indexOf(QStringLiteral("доп.цена").toUpper()), 17);
}

TEST_F(SpravTovReadableTest, GoodsReportAndStockAfterAReceipt)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
    st.tovRpt = true;
    st.uchetAttrMode = 1;
    auto tov = [&](const char *code, const char *ost) {
        return goods({{"код", QString::fromLatin1(code)}, {"название", QStringLiteral("т") + code},
                      {"план.остаток", QString::fromLatin1(ost)}});
    };
    writeBytes(goodsFile(), tov("1", "10") + tov("2", "5"));
    BinTabDsr *rpt = st.tovRptDsr;
    auto line = [&](const QByteArray &g, const char *kol) {
        QByteArray r = rpt->dfltRec;
        r.replace(st.tovRptFld->offset, st.recLen, g);
        Z7_STEP(TabDsr::reprToRec(QString::fromLatin1(kol), &r, st.kolRptFld, false));
        return r;
    };
    QByteArray recs = line(tov("2", "0"), "2") + line(tov("1", "0"), "3");
    const QByteArray goodsBefore = readBytes(goodsFile());

    // A sale return (type 3) changes nothing unless every type counts.
    bool notFound = true;
    EXPECT_EQ(st.addChekTovRpt(&recs, true, 3, false, &notFound), 0);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
    EXPECT_FALSE(QFileInfo::exists(wd.path(st.tovRptFn)));

    // A sale lowers the stock and fills the report in key order.
    EXPECT_EQ(st.addChekTovRpt(&recs, true, 2, false, &notFound), 0);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(st.ostatokFromRecord(st.getRec(0)), 7000);
    EXPECT_EQ(st.ostatokFromRecord(st.getRec(1)), 3000);
    EXPECT_EQ(st.addChekTovRpt(&recs, false, 2, false, &notFound), 0);
    QByteArray report = readBytes(wd.path(st.tovRptFn));
    ASSERT_EQ(report.size(), 2 * rpt->recLen);
    QByteArray first = report.left(rpt->recLen);
    EXPECT_EQ(st.reprFromRec(&first, rpt, QStringLiteral("код"), QString()), QStringLiteral("1"));
    EXPECT_EQ(TabDsr::intFromRec(&first, st.kolRptFld), 6000);
    EXPECT_TRUE(st.tovRptToReadable(&first, -1, ';').contains(QStringLiteral("т1")));

    // Two lines of one goods item in a receipt both count.
    QByteArray twice = line(tov("1", "0"), "1") + line(tov("2", "0"), "1") + line(tov("1", "0"), "2");
    EXPECT_EQ(st.addChekTovRpt(&twice, true, 2, false, &notFound), 0);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(st.ostatokFromRecord(st.getRec(0)), 4000);
    EXPECT_EQ(st.ostatokFromRecord(st.getRec(1)), 2000);
    report = readBytes(wd.path(st.tovRptFn));
    ASSERT_EQ(report.size(), 2 * rpt->recLen);
    first = report.left(rpt->recLen);
    EXPECT_EQ(TabDsr::intFromRec(&first, st.kolRptFld), 9000);

    // Goods gone from the directory: stock unchanged, flag set.
    QByteArray gone = line(tov("9", "0"), "1");
    const QByteArray goodsNow = readBytes(goodsFile());
    EXPECT_EQ(st.addChekTovRpt(&gone, true, 2, false, &notFound), 0);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(readBytes(goodsFile()), goodsNow);

    // The disk full while the stock is rewritten: the goods file stays whole.
    {
        FileSizeLimit limit(10);
        EXPECT_NE(st.addChekTovRpt(&recs, true, 2, false, &notFound) & 2, 0);
    }
    EXPECT_EQ(readBytes(goodsFile()), goodsNow);

    // Closing the shift keeps the report under the shift's name, or drops it.
    EXPECT_TRUE(st.smenTovRpt(ParaZI(12, 1))) << st.errorString().toStdString();
    EXPECT_FALSE(QFileInfo::exists(wd.path(st.tovRptFn)));
    EXPECT_TRUE(QFileInfo::exists(wd.path(kkiizzzzName(12, 1))));
    writeBytes(wd.path(st.tovRptFn), report);
    st.tovRpt = false;
    EXPECT_TRUE(st.smenTovRpt(ParaZI(13, 1)));
    EXPECT_FALSE(QFileInfo::exists(wd.path(st.tovRptFn)));
    // A report that cannot be removed fails the close with its name.
    {
        FailingPath stays(wd.path(st.tovRptFn), FsFailure::FolderInPlace);
        ASSERT_TRUE(stays.ready());
        EXPECT_FALSE(st.smenTovRpt(ParaZI(14, 1)));
        EXPECT_TRUE(st.errorString().contains(wd.path(st.tovRptFn))) << st.errorString().toStdString();
    }
}

// A close whose report cannot take the shift's name (a folder stands
// there): the close says so, and the closed shift's report takes none of the
// sales that follow; it goes to its name at the first sale or close that
// finds the name free.
TEST_F(SpravTovReadableTest, AReportTheCloseCannotMoveTakesNoLaterSales)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
    st.tovRpt = true;
    st.uchetAttrMode = 1;
    const QByteArray tov = goods({{"код", QStringLiteral("1")}, {"название", QStringLiteral("т1")}});
    ASSERT_TRUE(writeBytes(goodsFile(), tov));
    QByteArray sale = st.tovRptDsr->dfltRec;
    sale.replace(st.tovRptFld->offset, st.recLen, tov);
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("2"), &sale, st.kolRptFld, false));
    const QString report = wd.path(st.tovRptFn);
    auto sell = [&] {
        QByteArray recs = sale;
        return st.addChekTovRpt(&recs, false, 2, false, nullptr);
    };
    auto kol = [&](const QString &file) {
        QByteArray r = readBytes(file);
        return r.size() == st.tovRptDsr->recLen ? TabDsr::intFromRec(&r, st.kolRptFld) : -r.size();
    };

    struct Case {
        const char *name;
        bool freedBeforeSale;  // else only before the next close
    };
    const Case cases[] = {{"the name freed before the next sale", true},
                          {"the name freed before the next close", false}};
    int z = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString closed = wd.path(kkiizzzzName(++z, 0));
        const QString next = wd.path(kkiizzzzName(z + 1, 0));
        ASSERT_EQ(sell(), 0);
        ASSERT_EQ(kol(report), 2000);
        ASSERT_TRUE(QDir().mkdir(closed));
        EXPECT_FALSE(st.smenTovRpt(ParaZI(z, 0)));
        EXPECT_TRUE(st.errorString().contains(closed)) << st.errorString().toStdString();

        // A sale of the next shift is not counted in the closed one's report.
        EXPECT_EQ(sell() & 4, 4);
        EXPECT_EQ(kol(report), 2000);

        ASSERT_TRUE(QDir(closed).removeRecursively());
        if (c.freedBeforeSale) {
            EXPECT_EQ(sell(), 0);
            EXPECT_EQ(kol(closed), 2000);
            EXPECT_EQ(kol(report), 2000);
            EXPECT_TRUE(st.smenTovRpt(ParaZI(z + 1, 0))) << st.errorString().toStdString();
            EXPECT_EQ(kol(next), 2000);
        } else {
            // The sales refused meanwhile are in no report.
            EXPECT_TRUE(st.smenTovRpt(ParaZI(z + 1, 0))) << st.errorString().toStdString();
            EXPECT_EQ(kol(closed), 2000);
            EXPECT_FALSE(QFileInfo::exists(next));
        }
        EXPECT_FALSE(QFileInfo::exists(report));
        ++z;
    }
}

TEST_F(SpravTovReadableTest, ReadableGoodsAndGroupsFromText)
{
    ASSERT_TRUE(st.init());
    QByteArray g = goods({{"штрихкод", "4600000000015"}, {"код", "12"}, {"название", QStringLiteral("Хлеб")},
                          {"цена", "45.00"}});
    EXPECT_EQ(st.tovToReadable(&g, -1, ';'), QStringLiteral("4600000000015;12;Хлеб;45.00;0;0;0.000"));
    EXPECT_EQ(st.tovToSlReadable(&g, -1).size(), 7);

    const QString txt = wd.path(QStringLiteral("/dat/grp.txt"));
    writeBytes(txt, QStringLiteral("10;Напитки;разрешена;НДС 20%;Общая\n"
                                  "x1;Плохая;разрешена;НДС 20%;Общая\n"
                                  "11;Хлеб;запрещена;НДС 10%;Общая\n")
                       .toUtf8());
    const QString bin = wd.path(QStringLiteral("/dat/grp.new"));
    const QString rep = wd.path(QStringLiteral("/dat/grp.rep"));
    EXPECT_FALSE(st.redukcGrp(txt, bin, rep, 3, ';', true));
    EXPECT_EQ(readBytes(bin).size(), 2 * 48);
    EXPECT_EQ(QString::fromUtf8(readBytes(rep)),
              QStringLiteral("x1;Плохая;разрешена;НДС 20%;Общая\r\nОшибка редукции строка 2, поле 1: x1.\r\n"));
    EXPECT_FALSE(st.redukcGrp(wd.path(QStringLiteral("/dat/none.txt")), bin, rep, 3, ';', false));
    EXPECT_TRUE(QString::fromUtf8(readBytes(rep)).startsWith(QStringLiteral("Нет файла grp: ")));

    st.rplSprGrp(bin);
    EXPECT_EQ(st.getGrpSize(), 2);
    EXPECT_EQ(st.getGrpNazvanie(11).trimmed(), QStringLiteral("Хлеб"));
    EXPECT_TRUE(st.clrSprGrp());
    EXPECT_EQ(st.getGrpSize(), 0);
}

// A disk that fills while the groups are written, or a text that fails to
// read midway: the reduction fails and leaves no part of a record, nor a part
// of the groups, to be applied.
TEST_F(SpravTovReadableTest, GroupsCutByAFullDiskOrAShortReadAreNotApplied)
{
    ASSERT_TRUE(st.init());
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("%1;Группа %1;разрешена;НДС 20%;Общая\n").arg(10 + i);
    const QString txt = wd.path(QStringLiteral("/dat/grp.txt"));
    const QString bin = wd.path(QStringLiteral("/dat/grp.new"));
    const QString rep = wd.path(QStringLiteral("/dat/grp.rep"));
    ASSERT_TRUE(writeBytes(txt, text.toUtf8()));
    bool ok = true;
    {
        FileSizeLimit limit(500);
        ok = st.redukcGrp(txt, bin, rep, 3, ';', true);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(bin).size(), 0);
    EXPECT_EQ(QString::fromUtf8(readBytes(rep)), QStringLiteral("Ошибка записи файла dbt: %1.\r\n").arg(bin));

    // A text that fails to read midway leaves none of its groups either.
    bool cut = false;
    {
        FileReadFails bad(txt, 300);
        ASSERT_TRUE(bad.ready());
        ok = st.redukcGrp(txt, bin, rep, 3, ';', true, &cut);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(cut);
    EXPECT_EQ(readBytes(bin).size(), 0);
    EXPECT_TRUE(QString::fromUtf8(readBytes(rep)).contains(QStringLiteral("Ошибка чтения файла grp: %1: ").arg(txt)))
        << readBytes(rep).toStdString();

    // With room the same file converts whole.
    EXPECT_TRUE(st.redukcGrp(txt, bin, rep, 3, ';', true));
    EXPECT_EQ(readBytes(bin).size(), 20 * 48);
}

// Groups reduced from the back office's text replace the directory so that a
// power cut leaves the old groups or the new ones whole: the new file's bytes
// on the disk before it takes the name, the name before the replacement ends.
TEST_F(SpravTovReadableTest, ReducedGroupsReachTheDiskBeforeAndAfterTakingTheName)
{
    ASSERT_TRUE(st.init());
    const QString txt = wd.path(QStringLiteral("/dat/grp.txt"));
    const QString bin = wd.path(QStringLiteral("/dat/grp.new"));
    const QString rep = wd.path(QStringLiteral("/dat/grp.rep"));
    ASSERT_TRUE(writeBytes(txt, QByteArrayLiteral("10;Напитки;разрешена;НДС 20%;Общая\n")));
    ASSERT_TRUE(st.redukcGrp(txt, bin, rep, 3, ';', true));
    const QString binReal = QFileInfo(bin).canonicalFilePath();
    ASSERT_FALSE(binReal.isEmpty());
    QStringList steps;
    {
        FsyncLog log;
        st.rplSprGrp(bin);
        steps = log.steps();
    }
    ASSERT_EQ(st.getGrpSize(), 1) << st.errorString().toStdString();
    const QString grp = QFileInfo(wd.path(st.grpFn)).canonicalFilePath();
    const QString all = steps.join(QLatin1Char('\n'));
    const QString syncBin = QStringLiteral("sync ") + binReal;
    const QString syncFolder = QStringLiteral("sync ") + QFileInfo(grp).path();
    const int renamed = steps.lastIndexOf(QStringLiteral("rename ") + grp);
    ASSERT_GE(renamed, 0) << all.toStdString();
    EXPECT_GE(steps.indexOf(syncBin), 0) << all.toStdString();
    EXPECT_LT(steps.indexOf(syncBin), renamed) << all.toStdString();
    EXPECT_GT(steps.lastIndexOf(syncFolder), renamed) << all.toStdString();
}

} // namespace
