// The hall rests carried into the hall directories, the correction of a
// directory by a conducted write-off, and the last operations text.
#include "egais/EgaisZsoEnv.h"

using namespace z7test;

namespace {

// The tests compare whole columns of the hall beer directory before and after an operation.
// reset() attaches a layout and empties a file, add() appends records to it, zso then carries
// rests into the directory or takes a write-off off it, and col() reads the outcome in record
// order. Since add() derives the product code from the name, two records of one name differ just
// by what the caller passes.
class EgaisZsoSpravTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.alkMesto = QStringLiteral("Зал");
        zso.alkSpravVid = QStringLiteral("Только пиво");
        ASSERT_EQ(zso.alkSetParm(), 0);
    }
    // A record of the layout: name, quantity, KPP, barcode.
    void add(const QString &ffn, const QString &name, const QString &kol, const QString &kpp = QStringLiteral("770001001"),
             const QString &bar = QString())
    {
        // The count before the append is the index of the record that dobavRecDflt() adds, and all
        // the fields below go to that index.
        const int i = fk.getRowsOfFile(ffn, false);
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, i, QStringLiteral("название"), name));
        ASSERT_TRUE(fk.setReprToFile(ffn, i, QStringLiteral("кол-во"), kol));
        // The code follows from the name, so records of the same name in the rests and in the
        // directory describe the same product unless the KPP differs.
        ASSERT_TRUE(fk.setReprToFile(ffn, i, QStringLiteral("алк.код"), QStringLiteral("K-") + name));
        ASSERT_TRUE(fk.setReprToFile(ffn, i, QStringLiteral("КПП"), kpp));
        // Without a barcode the field is left at its default. The rests are added this way, as the
        // directory is the one that knows the barcodes.
        if (!bar.isEmpty()) {
            ASSERT_TRUE(fk.setReprToFile(ffn, i, QStringLiteral("штрихкод"), bar));
        }
    }
    QStringList col(const char *f) { return column(zso.zalSpravPivFfn, QString::fromUtf8(f)); }
    void reset(const QString &ffn, BinTabDsr *dsr)
    {
        // The layout comes first, then the content is emptied, so that add() can address fields by
        // name from record 0 on.
        ASSERT_GE(fk.setFileAttrIfNew(ffn, dsr, false, false, true), 0);
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
    }
};

} // namespace

TEST_F(EgaisZsoSpravTest, RestsAddUpInTheDirectoryAndUnknownProductsArrive)
{
    reset(zso.zalSpravPivFfn, zso.zalSpravDsr);
    // The records are put in out of order, Б before А, so the sorted names expected later prove
    // that the directory was reordered.
    add(zso.zalSpravPivFfn, QStringLiteral("Пиво Б"), QStringLiteral("9"), QStringLiteral("770001001"), QStringLiteral("4602"));
    add(zso.zalSpravPivFfn, QStringLiteral("Пиво А"), QStringLiteral("1"), QStringLiteral("770001001"), QStringLiteral("4601"));
    add(zso.zalSpravPivFfn, QStringLiteral("Пиво В"), QStringLiteral("4"), QStringLiteral("770001001"), QStringLiteral("4603"));
    reset(zso.pivOstFfn, pZoOstPoziciiDsr);
    // The two rests of А add up, 2 + 3 = 5, and replace the old 1. Б goes from 9 to 6, and В,
    // which has no rest at all, drops from 4 to 0.
    add(zso.pivOstFfn, QStringLiteral("Пиво А"), QStringLiteral("2"));
    add(zso.pivOstFfn, QStringLiteral("Пиво А"), QStringLiteral("3"));
    add(zso.pivOstFfn, QStringLiteral("Пиво Б"), QStringLiteral("6"));
    ASSERT_EQ(zso.alkOstToSpravKP(QStringLiteral("Только пиво"), true, nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Остатки заменены"));
    EXPECT_EQ(col("название"), (QStringList{QStringLiteral("Пиво А"), QStringLiteral("Пиво Б"), QStringLiteral("Пиво В")}));
    EXPECT_EQ(col("кол-во"), (QStringList{QStringLiteral("5.000"), QStringLiteral("6.000"), QStringLiteral("0.000")}));

    // One KPP differing: a record of its own, without barcode.
    add(zso.pivOstFfn, QStringLiteral("Пиво А"), QStringLiteral("1"), QStringLiteral("770001002"));
    // The result tells this notice from a failure.
    EXPECT_EQ(zso.alkOstToSpravKP(QStringLiteral("Только пиво"), true, nullptr), 2);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Добавлены товары без штрихкода"));
    // The size is checked before record 3 is looked at, because value() gives an empty string past
    // the end, and the empty barcode expected next would then match by itself.
    EXPECT_EQ(col("название").size(), 4);
    EXPECT_EQ(col("штрихкод").value(3), QString());
    // The new record stands last, after В, with just its own rest of 1; the 5 of the other KPP is
    // not mixed in.
    EXPECT_EQ(col("кол-во").value(3), QStringLiteral("1.000"));

    // No rests at all: only sorted.
    QFile::remove(zso.pivOstFfn);
    // The rests go away both on disk and in fk, so neither of them can supply the old records.
    ASSERT_TRUE(fk.removeFile(zso.pivOstFfn));
    EXPECT_EQ(zso.alkOstToSpravKP(QStringLiteral("Только пиво"), false, nullptr), 0);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет остатков"));
    // The record that was last a moment ago is now second, beside the other А, so sorting took
    // place even without rests.
    EXPECT_EQ(col("название").value(1), QStringLiteral("Пиво А"));
}

TEST_F(EgaisZsoSpravTest, ACorrectionIsAllOrNothingAndNeverTwice)
{
    reset(zso.zalSpravPivFfn, zso.zalSpravDsr);
    add(zso.zalSpravPivFfn, QStringLiteral("Пиво А"), QStringLiteral("5"), QStringLiteral("770001001"), QStringLiteral("4601"));
    add(zso.zalSpravPivFfn, QStringLiteral("Пиво Б"), QStringLiteral("1"), QStringLiteral("770001001"), QStringLiteral("4602"));
    const QString poz = g.path(QStringLiteral("poz.bin"));
    const QString akt = g.path(QStringLiteral("akt.bin"));
    // The positions use the same layout as the directory, which lets add() fill both.
    ASSERT_GE(fk.setFileAttrIfNew(poz, zso.zalSpravDsr, false, false, true), 0);
    ASSERT_GE(fk.setFileAttrIfNew(akt, zso.alkSpisAktiDsr, false, false, true), 0);
    ASSERT_TRUE(fk.setFile(poz, QByteArray()));
    ASSERT_GE(fk.resetFile(akt), 0);
    ASSERT_EQ(fk.dobavRecDflt(akt, 1), 0);
    // The three positions cover three cases: 2 of 5 is ordinary, 3 of 1 is more than there is, and
    // the last barcode does not exist in the directory.
    add(poz, QStringLiteral("Пиво А"), QStringLiteral("2"), QStringLiteral("770001001"), QStringLiteral("4601"));
    add(poz, QStringLiteral("Пиво Б"), QStringLiteral("3"), QStringLiteral("770001001"), QStringLiteral("4602"));
    add(poz, QStringLiteral("Пиво Х"), QStringLiteral("1"), QStringLiteral("770001001"), QStringLiteral("4609"));

    EXPECT_EQ(zso.alkKorrOst(poz, akt), 1);
    // The state is looked at before the positions: the unknown third one is already in the list,
    // yet the message is about the act.
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Акт не проведён"));
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("состояние"), QStringLiteral("акт проведён")));
    EXPECT_EQ(zso.alkKorrOst(poz, akt), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Ошибка поиска для позиции 3, штрихкод 4609."));
    // The first two positions could have been taken off, but the failed search for the third
    // leaves both numbers as they were. The state stays conducted, so the same act can be tried
    // again once the list is put right.
    EXPECT_EQ(col("кол-во"), (QStringList{QStringLiteral("5.000"), QStringLiteral("1.000")}));
    EXPECT_EQ(fk.getReprFromFile(akt, 0, QStringLiteral("состояние"), QString()).trimmed(), QStringLiteral("акт проведён"));

    // Index 2 is the third position, the one the message named.
    ASSERT_TRUE(fk.udalRec(poz, 2));
    ASSERT_EQ(zso.alkKorrOst(poz, akt), 0);
    // 5 - 2 leaves 3, while 1 - 3 stops at 0 and does not go below it.
    EXPECT_EQ(col("кол-во"), (QStringList{QStringLiteral("3.000"), QStringLiteral("0.000")}));
    // A finished correction is remembered, so the second call is refused and the 3 does not become
    // 1.
    EXPECT_EQ(zso.alkKorrOst(poz, akt), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Остатки уже скорректированы"));
    EXPECT_EQ(col("кол-во").value(0), QStringLiteral("3.000"));
}

TEST_F(EgaisZsoSpravTest, LastOperationsNameWhatIsThere)
{
    zso.alkMesto = QStringLiteral("Склад");
    ASSERT_EQ(zso.alkSetParm(), 0);
    // Both query files get one record with default fields. The warehouse one is filled in below,
    // the hall one is left as it is.
    for (const QString &f : {zso.alkSkladZoAktiFfn, zso.alkZalZoAktiFfn}) {
        ASSERT_GE(fk.setFileAttrIfNew(f, pZsZaprosiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(f), 0);
        ASSERT_EQ(fk.dobavRecDflt(f, 1), 0);
    }
    ASSERT_TRUE(fk.setReprToFile(zso.alkSkladZoAktiFfn, 0, QStringLiteral("ном.док."), QStringLiteral("ZO240315")));
    ASSERT_TRUE(fk.setReprToFile(zso.alkSkladZoAktiFfn, 0, QStringLiteral("дата"), QStringLiteral("2024-03-15")));
    ASSERT_TRUE(fk.setReprToFile(zso.alkSkladZoAktiFfn, 0, QStringLiteral("время"), QStringLiteral("09:41")));
    ASSERT_TRUE(fk.setReprToFile(zso.alkSkladZoAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("получен ответ")));
    // The hall query is told as absent although its file has a record, because nothing was written
    // into that record. The text keeps a fixed order: warehouse query, transfer, hall query.
    EXPECT_EQ(zso.alkPosledOperText(),
              QStringLiteral("Акт запроса остатков со склада от 2024-03-15 09:41.\r\n  Состояние <получен ответ>.\r\n"
                             "Акт перемещения остатков в торговый зал отсутствует.\r\n"
                             "Акт запроса остатков из торгового зала отсутствует.\r\n"));
}
