/*
 * Tests the lunch scheme of SkZelmar, in which a card counts lunches and every n-th one is free.
 * lunch() writes the scheme's options and restarts the system, card() and line() fill the receipt,
 * vichAvtSkd() works out the discount, and share(), texts() and count() read the result back from
 * the receipt. The card directory and the exchange files are also changed on disk, followed by a
 * new init() or a clean-up call. lunch() replaces z but leaves the receipt alone, so fresh() has
 * to come before the next case.
 */
#include "SkZelmarTestUtil.h"

#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <memory>

using z7test::readBytes;
using z7test::SkZelmarTest;
using z7test::writeBytes;

namespace {

// Holds the option and receipt helpers for the scheme; dishes and cards made here fit the options
// that lunch() writes.
class SkZelmar11 : public SkZelmarTest
{
protected:
    // Automatic discounts with the lunch scheme on: lunch department 5,
    // every n-th lunch free by the rule given.
    void lunch(const char *rule, int nth = 11, const char *fix = "0.00")
    {
        // This first start is needed to learn the name of the options file, opt11obedFn, which the
        // loop below writes to.
        ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}}), 0);
        const QString fn = z->opt11obedFn;
        for (const auto &o : QList<QPair<const char *, QString>>{{"состояние скидки", QStringLiteral("используется")},
                                                                 {"номер карты", QStringLiteral("6")},
                                                                 {"номер бесплатного обеда", QString::number(nth)},
                                                                 {"отдел для обедов", QStringLiteral("5")},
                                                                 {"начисление скидки", QString::fromUtf8(rule)},
                                                                 {"сумма фиксированной скидки", QString::fromLatin1(fix)}})
            ASSERT_TRUE(fk.setReprToFile(fn, 0, QString::fromUtf8(o.first), o.second)) << o.first;
        // A new object has to run init() again, because the one above started before the options
        // were written.
        z.reset(new SkZelmar);
        ASSERT_EQ(z->init(), 0);
        z->curChek = &chek;
        ASSERT_TRUE(z->is11obed);
    }
    // The dish type 1, 2 or 3 travels in the field скидка2, and the department 5 matches the
    // option set by lunch(). The price of 1.00 does not set the line sum, which the tests give to
    // line() themselves.
    QByteArray dish(int type, const char *code = "300")
    {
        return m.goods({{QStringLiteral("код"), QString::fromLatin1(code)},
                        {QStringLiteral("название"), QStringLiteral("Блюдо")},
                        {QStringLiteral("цена"), QStringLiteral("1.00")},
                        {QStringLiteral("отдел"), QStringLiteral("5")},
                        {QStringLiteral("скидка2"), QString::number(type)}});
    }
    // Appends the K11B record, with onCard as the number of lunches already counted on the card.
    void card(int onCard)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("K11B"), "000123456", 0, onCard, 0, 0, QString()), &ok, false), 0);
        ASSERT_TRUE(ok);
        chek.tovReport();
    }
    // Collects only the text records marked with the scheme's own type textm11obed, in receipt
    // order, so other texts cannot upset the comparison.
    QStringList texts()
    {
        QStringList t;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopTEXTM && TabDsr::intFromRec(&r, j().txtmTip) == z->textm11obed)
                t << TabDsr::stringFromRec(&r, j().txtmText, QString()).trimmed();
        }
        return t;
    }
    // Empties the receipt and puts a header back, as lines and cards are added to an open receipt.
    // Line numbers taken earlier no longer hold.
    void fresh()
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
    }
};

} // namespace

// The card: its number is the last digits of the code; the directory is
// sorted at start-up and searched sorted; a torn directory goes aside.
TEST_F(SkZelmar11, CardAndDirectory)
{
    lunch("по максимуму");
    ASSERT_NE(z->k11bDsr, nullptr);
    QByteArray dir;
    // The records go in by ascending card number, because the search relies on that order.
    for (const auto &c : {QPair<int, int>{123456, 25}, QPair<int, int>{200000, 3}}) {
        QByteArray r(z->k11bRecLen, '\0');
        TabDsr::intToRec(c.first, &r, z->fldK11bNom);
        TabDsr::intToRec(c.second, &r, z->fldK11bCel);
        dir += r;
    }
    ASSERT_TRUE(fk.setFile(z->k11bFn, dir));
    TypeWDrez w;
    w.type = QStringLiteral("карта 11-й обед бесплатно");
    // The last six digits are the card number: 990123456 gives 123456, which the directory holds
    // with 25 lunches.
    w.barcode = "990123456";
    TypeTestDkRez t = z->testDK(w, nullptr, nullptr);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.kind, 3);
    EXPECT_EQ(t.value1, 25);
    // A letter among the digits and a number the directory lacks, 123457, are both refused with
    // 17.
    w.barcode = "9901234x6";
    EXPECT_EQ(z->testDK(w, nullptr, nullptr).code, 17);
    w.barcode = "990123457";
    EXPECT_EQ(z->testDK(w, nullptr, nullptr).code, 17);

    // a lunch dish stays a line of its own; other goods follow the setting
    QByteArray d = tov(dish(1), 1000, 100);
    QByteArray other = tov(goods("100", "Молоко"), 1000, 100);
    EXPECT_EQ(z->getTovPokol(d), 0);
    EXPECT_EQ(z->getTovPokol(other), 1);

    // an unsorted directory is sorted at start-up, and its cards are found
    {
        // Written past the cache with the two records swapped, 200000 before 123456, so that only
        // a sort at the start can put them right.
        QFile f(work.path() + z->k11bFn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dir.mid(z->k11bRecLen) + dir.left(z->k11bRecLen));
        f.close();
    }
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    {
        // Read from the disk and not through fk, to show that the sorted order was saved to the
        // file itself.
        QFile f(work.path() + z->k11bFn);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), dir);
    }
    w.barcode = "990123456";
    EXPECT_EQ(z->testDK(w, nullptr, nullptr).value1, 25);

    // 100 bytes of 8-byte records: set aside, an empty directory; one that
    // cannot go aside stays as it is, and the scheme says so.
    const QString path = work.path() + z->k11bFn;
    const QString bak = path + QStringLiteral(".bak");
    const QByteArray torn(100, '\1');
    // 100 bytes are twelve records of 8 and 4 bytes over. The first pass lets the file be renamed
    // to .bak, the second makes that rename fail.
    for (const bool renameFails : {false, true}) {
        SCOPED_TRACE(renameFails);
        // The first pass leaves a .bak behind; it must go, or the second pass could not show that
        // none was made.
        ASSERT_TRUE(!QFile::exists(bak) || QFile::remove(bak));
        ASSERT_TRUE(writeBytes(path, torn));
        z.reset(new SkZelmar);
        std::unique_ptr<z7test::RenameOntoFails> stop;
        if (renameFails) {
            stop = std::make_unique<z7test::RenameOntoFails>(bak);
            ASSERT_TRUE(stop->ready());
        }
        const int rc = z->init();
        // The block on renaming ends as soon as init() has returned, before the files are looked
        // at.
        stop.reset();
        if (!renameFails) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(readBytes(bak), torn);
            EXPECT_EQ(QFileInfo(path).size(), 0);
            continue;
        }
        // If the torn file cannot be set aside, the start must report it and keep the bytes, not
        // empty the directory over them.
        EXPECT_NE(rc, 0);
        EXPECT_TRUE(z->getErrText(rc).contains(QStringLiteral("не перенесён"))) << z->getErrText(rc).toStdString();
        EXPECT_FALSE(QFile::exists(bak));
        EXPECT_EQ(readBytes(path), torn);
    }
}

// The scheme's exchange folder cannot be made (a file stands in the way):
// fatal only while the lunch scheme is used.
TEST_F(SkZelmar11, ExchangeFolderThatCannotBeMade)
{
    const QString savedObm = sobmPath;
    sobmPath = work.path() + QStringLiteral("/obmen");
    {
        // A plain file in the place of the folder means that 11obed cannot be created beneath it.
        QFile f(sobmPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const struct {
        const char *state;
        int rc;
    } cases[] = {{"не используется", 0}, {"используется", 61}};
    // Only the options file name is wanted from this start, so its return code is not checked.
    static_cast<void>(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}})); // the table checks each start
    ASSERT_FALSE(z->opt11obedFn.isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(fk.setReprToFile(z->opt11obedFn, 0, QStringLiteral("состояние скидки"), QString::fromUtf8(c.state)));
        z.reset(new SkZelmar);
        EXPECT_EQ(z->init(), c.rc);
        EXPECT_FALSE(QFileInfo(sobmPath + QStringLiteral("/11obed")).exists());
    }
    // sobmPath is a global, so it gets its earlier value back for the tests that follow.
    sobmPath = savedObm;
}

// How many lunches and how many free: a lunch needs one dish of each type.
TEST_F(SkZelmar11, LunchesAndFreeLunches)
{
    lunch("фиксированная сумма", 11, "100.00");
    // With 25 on the card, 9 lunches are numbers 26 to 34, and 33 is a multiple of 11, so one is
    // free; 7 lunches end at 32 and none is. In the last row the dishes are 3, 2 and 4, and the
    // scarcest type limits the lunches to 2.
    const struct {
        int onCard;
        int first, second, third;
        int lunches, free;
    } cases[] = {{25, 9, 9, 9, 9, 1}, {25, 7, 7, 7, 7, 0}, {0, 3, 2, 4, 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lunches);
        fresh();
        card(c.onCard);
        for (int i = 0; i < c.first; ++i)
            line(dish(1), 10000);
        for (int i = 0; i < c.second; ++i)
            line(dish(2), 10000);
        for (int i = 0; i < c.third; ++i)
            line(dish(3), 10000);
        // The second run must replace the texts and the discount of the first; otherwise they
        // would appear twice.
        for (int run = 0; run < 2; ++run) {
            z->vichAvtSkd(&chek, nullptr, false);
            EXPECT_EQ(chek.k11bDop2, c.lunches);
            QStringList want{QStringLiteral("Обедов на карте: %1").arg(c.onCard),
                             QStringLiteral("Обедов в чеке: %1").arg(c.lunches)};
            if (c.free)
                want << QStringLiteral("Бесплатных обедов в чеке: %1").arg(c.free)
                     << QStringLiteral("Скидка на обеды в чеке: 100.00");
            EXPECT_EQ(texts(), want);
            EXPECT_EQ(count(j().kopSKD11OBED), c.free ? 1 : 0);
        }
    }
    // no lunch card: nothing written
    fresh();
    line(dish(1), 10000);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_TRUE(texts().isEmpty());
    // The sum from the earlier receipts must not linger in the object when a receipt has no lunch
    // card.
    EXPECT_EQ(z->skd11obedSum, 0);
}

// The rules: the dearest dishes (the later of equals second), a fixed sum
// capped by the lunch lines and spread to the kopeck, nothing over lines of 0.
TEST_F(SkZelmar11, DiscountRules)
{
    lunch("по максимуму", 2);
    card(1);
    // a2 and a3 cost the same, to show which of two equal dishes is taken first.
    const int a1 = line(dish(1), 30000), a2 = line(dish(1), 20000), a3 = line(dish(1), 20000);
    const int b1 = line(dish(2), 10000), b2 = line(dish(2), 15000);
    const int c1 = line(dish(3), 5000), c2 = line(dish(3), 5000);
    z->vichAvtSkd(&chek, nullptr, false);
    // (1 + 2) div 2 = 1 free lunch: the dearest of each type
    EXPECT_EQ(share(a1), 30000);
    EXPECT_EQ(share(b2), 15000);
    EXPECT_EQ(share(c1), 5000);
    EXPECT_EQ(share(a2) + share(a3) + share(b1) + share(c2), 0);
    // The steps of this rule are called by hand to reach a second lunch, which this receipt does
    // not earn. getNext11obed() moves maxNdx, indexed by dish type, on to the next dearest dishes,
    // and skd11obedOdin() discounts those three lines: a2 before its equal a3, then b1 and c2.
    z->maxSkd11obed(0);
    z->getNext11obed();
    z->skd11obedOdin(z->maxNdx[1], z->maxNdx[2], z->maxNdx[3]);
    EXPECT_EQ(share(a2), 20000);
    EXPECT_EQ(share(a3), 0);
    EXPECT_EQ(share(b1), 10000);
    EXPECT_EQ(share(c2), 5000);

    lunch("фиксированная сумма", 1, "150.00");
    fresh();
    card(0);
    // With n at 1 each lunch is free. The fixed sum is 15000, but the lines come to 2000 + 4000 +
    // 6000 = 12000, so the discount stops there.
    const int d1 = line(dish(1), 2000), d2 = line(dish(2), 4000), d3 = line(dish(3), 6000);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(d1) + share(d2) + share(d3), 12000);

    lunch("фиксированная сумма", 1, "1.00");
    fresh();
    card(0);
    // 100 kopecks over lines of 100, 200 and 300 are 16.67, 33.33 and 50; the shares 17, 33 and 50
    // still add up to exactly 100.
    const int f1 = line(dish(1), 100), f2 = line(dish(2), 200), f3 = line(dish(3), 300);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(f1), 17);
    EXPECT_EQ(share(f2), 33);
    EXPECT_EQ(share(f3), 50);

    fresh();
    card(0);
    // The lines total 0, so there is no proportion to spread the fixed sum by, and each share has
    // to stay 0.
    const int e1 = line(dish(1), 0), e2 = line(dish(2), 0), e3 = line(dish(3), 0);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(e1) + share(e2) + share(e3), 0);
}

// Old exchange files of the scheme go: more than 32 days by default; the
// journal records of the reports are found in a receipt image.
TEST_F(SkZelmar11, OldExchangeFilesAndReportRecords)
{
    const QString savedObm = sobmPath;
    sobmPath = work.path() + QStringLiteral("/obmen");
    lunch("по максимуму");
    // Only the start needs the changed folder: z keeps the path in k11bObmPath, so the global can
    // go back at once.
    sobmPath = savedObm;
    ASSERT_EQ(z->k11bObmPath, work.path() + QStringLiteral("/obmen/11obed/"));
    ASSERT_TRUE(QDir(z->k11bObmPath).exists());
    const QDateTime now = QDateTime::currentDateTime();
    // 33 days is past the limit and 32 is not. The last two files are old enough, yet stay because
    // of their names: one has four digits and no letter before the dot, the other an ending the
    // scheme does not use.
    const struct {
        const char *name;
        int age;
        bool kept;
    } cases[] = {{"12345a.pkm.dkn", 33, false},
                 {"12345b.pkm.dkn", 32, true},
                 {"12345c.srz.dkn.bin", 40, false},
                 {"12345d.smn.krt.txt", 40, false},
                 {"1234.pkm.dkn", 40, true},
                 {"12345e.other", 40, true}};
    for (const auto &c : cases) {
        QFile f(z->k11bObmPath + QString::fromLatin1(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // The file is closed after writing and opened again to set its time, as a late write would
        // make it look new again.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(now.addDays(-c.age), QFileDevice::FileModificationTime));
        f.close();
    }
    // The argument 0 asks for the default age of 32 days.
    z->avtUdal11obed(0);
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(z->k11bObmPath + QString::fromLatin1(c.name)), c.kept) << c.name;

    card(5);
    line(dish(1), 100);
    // The receipt holds a card and a single dish, and no discount has been worked out. The K11B
    // record is therefore found in the image, while getRecRpt11obedBO() must come back empty.
    QByteArray image = chek.getChek();
    QByteArray k11b = z->getRecRpt11obed(&image);
    EXPECT_EQ(j().getOper(&k11b), j().kopK11B);
    EXPECT_TRUE(z->getRecRpt11obedBO(&image).isEmpty());
}
