/*
 * Checks how a start of the discount system builds its table layouts and files from the option
 * tables, and what it does with files that no longer fit. A test changes an option or a file,
 * builds a new SkZelmar and looks at its fields, the layout registry and the bytes on disk.
 * Layouts stay in the registry between starts, so some tests remove one to have it made again.
 * Where a file is changed behind the file cache, a fresh FileKesh takes the place of the shared
 * one until the test's end.
 */
#include "SkZelmarTestUtil.h"

#include <QFileInfo>

using z7test::SkZelmarTest;

namespace {

using Opts = QList<QPair<QString, QString>>;

class SkZelmarTab : public SkZelmarTest
{
protected:
    // Reads past the file cache. A missing file gives "<missing>", so it cannot be mistaken for
    // one that exists and is empty.
    QByteArray disk(const QString &fn)
    {
        QFile f(work.path() + fn);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // What the table-change handler does after "Поля" changed.
    void dropConditionsLayout() { ASSERT_TRUE(m.reg->removeBinTabDsr(prefix() + QStringLiteral("Условия"))); }
};

} // namespace

TEST_F(SkZelmarTab, WithoutFieldSelectionAutomaticDiscountsAreOff)
{
    const QString auto_ = QStringLiteral("автоматическая");
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), auto_}}), 0);
    // 2 is the automatic type set above; 0, further down, is the system running without discounts.
    EXPECT_EQ(z->getSkdType(nullptr), 2);
    ASSERT_NE(z->uslDsr, nullptr);
    // every field of "Макс.условия" selected by default
    EXPECT_EQ(z->uslDsr->flds->size(), 13);
    EXPECT_TRUE(QFileInfo::exists(work.path() + QStringLiteral("/prm/kskdzelmarusl.xml")));

    // "Поля" empty: the system runs without discounts
    ASSERT_TRUE(fk.setFile(z->polyaFn, QByteArray()));
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    EXPECT_EQ(z->getSkdType(nullptr), 0);

    // "Поля" missing: made with its defaults, still without discounts on
    // this start; the next start has them
    QFile::remove(work.path() + z->polyaFn);
    // The file was removed directly on disk, so a new cache is put in place that holds nothing of
    // its former content.
    FileKesh fresh;
    fileKesh = &fresh;
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    EXPECT_EQ(z->getSkdType(nullptr), 0);
    EXPECT_TRUE(QFileInfo::exists(work.path() + z->polyaFn));
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    EXPECT_EQ(z->getSkdType(nullptr), 2);
    // The system started over the local cache is dropped first, and only then does the global go
    // back to the shared one.
    z.reset();
    fileKesh = &fk;
}

TEST_F(SkZelmarTab, ConditionsWithoutTheirSourceAreEmptied)
{
    ASSERT_EQ(conditions({{{QStringLiteral("процент"), QStringLiteral("5.00")}},
                          {{QStringLiteral("процент"), QStringLiteral("7.00")}}}),
              0);
    EXPECT_EQ(z->uslCount, 2);
    EXPECT_EQ(z->uslData.size(), 2 * z->uslRecLen);

    // Takes the field out of the selection; with the old layout also gone, the next start builds
    // one without it.
    ASSERT_TRUE(fk.setReprToFile(z->polyaFn, 0, QStringLiteral("источник скидки"), QStringLiteral("-")));
    dropConditionsLayout();
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    // The deselected field has no descriptor while the percent field still has one, so the layout
    // was rebuilt and not lost.
    EXPECT_EQ(z->fldUslIst, nullptr);
    EXPECT_NE(z->fldUslProc, nullptr);
    EXPECT_EQ(z->uslCount, 0);
    EXPECT_EQ(disk(z->uslFn), QByteArray());
    // Row 0 no longer exists, and asking for it answers that no condition applies.
    EXPECT_EQ(z->vichUslSkdTu(1, 0), 0);
}

TEST_F(SkZelmarTab, AConditionsFileThatDoesNotFitItsRecordsIsSetAside)
{
    ASSERT_EQ(conditions({}), 0);
    // Kept in a local because the object is destroyed before the file is written.
    const int len = z->uslRecLen;
    // With records of one byte, any file length would fit and the extra byte below would tear
    // nothing.
    ASSERT_GT(len, 1);
    // three whole records and a torn byte
    const QByteArray torn = QByteArray(3 * len, '\x01') + "x";
    z.reset();
    // Written with QFile and not through the cache, then read by a start over a fresh cache, as a
    // file damaged between two runs would be.
    QFile f(work.path() + fileOf("Условия"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(torn);
    f.close();
    FileKesh fresh;
    fileKesh = &fresh;
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    EXPECT_EQ(z->uslCount, 0);
    EXPECT_TRUE(z->uslData.isEmpty());
    // The three whole records are not kept in the table either: the file is emptied, and its full
    // content, torn byte included, goes to the ".bak" copy.
    EXPECT_EQ(disk(z->uslFn), QByteArray());
    EXPECT_EQ(disk(z->uslFn + QStringLiteral(".bak")), torn);
    z.reset();
    fileKesh = &fk;
}

TEST_F(SkZelmarTab, CardDirectoryLayouts)
{
    const QString a = QStringLiteral("автоматическая");
    const QString card = QStringLiteral("Дисконтная карта");
    const QString strukt = QStringLiteral("Структура справочника ДК");
    // the card not used: no directory whatever the structure says
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), a}, {card, QStringLiteral("не используется")},
                     {strukt, QStringLiteral("номер")}}),
              0);
    EXPECT_EQ(z->dknDsr, nullptr);
    EXPECT_EQ(z->odk(), 0);
    EXPECT_EQ(m.reg->getBinTabDsr(prefix() + QStringLiteral("Справочник ДК")), nullptr);

    // FIXED: "номер+целое", offered by the options table, is a structure
    // like the others (it gave 7 and the start fell back to no discounts):
    // its layout, and 45 when its description is missing
    ASSERT_EQ(start({{card, QStringLiteral("используется")}, {strukt, QStringLiteral("номер+целое")}}), 0);
    ASSERT_NE(z->dknDsr, nullptr);
    EXPECT_EQ(z->dknDsr->recLen, 8);
    EXPECT_EQ(z->getSkdType(nullptr), 2);
    {
        TypeWDrez w;
        w.type = QStringLiteral("дисконтная карта");
        // Without the prefix 29 the barcode leaves 000123, which matches number 123 in the
        // directory. The barcode ending in 124 has no record and gives 17.
        w.barcode = "29000123";
        w.pref = "29";
        ASSERT_TRUE(fk.setFile(z->dknFn, rows(z->dknDsr, {{{QStringLiteral("номер"), QStringLiteral("123")},
                                                           {QStringLiteral("целое"), QStringLiteral("4")}}})));
        EXPECT_EQ(z->poiskDK(w).code, 0);
        w.barcode = "29000124";
        EXPECT_EQ(z->poiskDK(w).code, 17);
    }
    const QString nomCel = prefix() + QStringLiteral("Справочник ДК/номер+целое");
    // The pointer is kept so that the same description can be put back after the start without it;
    // the starts that follow use the registry again.
    BinTabDsr *layout = m.reg->getBinTabDsr(nomCel);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(m.reg->removeBinTabDsr(nomCel));
    z.reset(new SkZelmar);
    EXPECT_EQ(z->init(), 45);
    m.reg->putBinTabDsr(layout);

    // "номер": a layout of its own name, its XML copy, the file of records
    ASSERT_EQ(start({{strukt, QStringLiteral("номер")}}), 0);
    ASSERT_NE(z->dknDsr, nullptr);
    EXPECT_EQ(z->dknDsr->recLen, 4);
    // The registry and the running system share one layout object, not two equal ones.
    EXPECT_EQ(m.reg->getBinTabDsr(prefix() + QStringLiteral("Справочник ДК")), z->dknDsr);
    EXPECT_EQ(z->dknFile, work.path() + z->dknFn);
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    // Each record is four bytes, high byte first, so the first one reads as 7.
    const QByteArray two("\x00\x00\x00\x07\x00\x00\x01\x00", 8);
    ASSERT_TRUE(fk.setFile(z->dknFn, two));
    EXPECT_EQ(z->dknToReadable(two.left(4), -1, ';'), QStringLiteral("7"));

    // "номер" -> "номер+процент": the layout is made anew, the records stay
    ASSERT_TRUE(fk.setReprToFile(z->avtOptFn, 0, strukt, QStringLiteral("номер+процент")));
    // Applies the changed structure on the running object, with no new start.
    EXPECT_EQ(z->resetTabDk(), 0);
    BinTabDsr *now = m.reg->getBinTabDsr(prefix() + QStringLiteral("Справочник ДК"));
    ASSERT_NE(now, nullptr);
    // Four bytes of number and two of percent.
    EXPECT_EQ(now->recLen, 6);
    // The file cache must also know the new layout, or it would go on reading the file by the old
    // record length.
    EXPECT_EQ(fk.getFileDsr(z->dknFn), now);
    EXPECT_EQ(disk(z->dknFn), two);
    EXPECT_TRUE(QString::fromUtf8(disk(QStringLiteral("/prm/kskdzelmardkn.xml"))).contains(QStringLiteral("процент")));

    // "отсутствует": the layout goes and the file is kept aside
    ASSERT_TRUE(fk.setReprToFile(z->avtOptFn, 0, strukt, QStringLiteral("отсутствует")));
    EXPECT_EQ(z->resetTabDk(), 0);
    EXPECT_EQ(m.reg->getBinTabDsr(prefix() + QStringLiteral("Справочник ДК")), nullptr);
    // The bytes written under the "номер" layout are still whole here, after two changes of
    // structure.
    EXPECT_EQ(disk(z->dknFn + QStringLiteral(".bak")), two);
}

TEST_F(SkZelmarTab, ADirectoryFileThatDoesNotFitItsRecordsIsSetAside)
{
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")},
                     {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                     {QStringLiteral("Структура справочника ДК"), QStringLiteral("номер+процент")}}),
              0);
    // Seven bytes against records of six: one whole record and one byte over.
    const QByteArray torn("\x00\x00\x00\x07\x01\xF4\x00", 7);
    z.reset();
    QFile f(work.path() + fileOf("Справочник ДК"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(torn);
    f.close();
    FileKesh fresh;
    fileKesh = &fresh;
    // Removed so that the start has to make the directory layout again and meets the torn file
    // while doing so.
    ASSERT_TRUE(m.reg->removeBinTabDsr(prefix() + QStringLiteral("Справочник ДК")));
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    EXPECT_EQ(disk(z->dknFn), QByteArray());
    EXPECT_EQ(disk(z->dknFn + QStringLiteral(".bak")), torn);
    z.reset();
    fileKesh = &fk;
}
