/*
 * Runs a SkKorvex object over a temporary work folder and checks what its start does to the card
 * file, the link's flags, the log and the receipt. A test puts rows or options into the table
 * files, then calls start() or startEngines(), which replace k with a new object, run init() and
 * hand back its code. State kept in the old object is gone after such a call, while the files, the
 * link and the receipt chek live on through the test. Card files are written as raw bytes beside
 * the cache fk, so the helpers below must bring the two together.
 */
#include "SkKorvexTestUtil.h"

#include "common/FileUtils.h"
#include "support/TestFiles.h"
#include "support/Steps.h"

using z7test::SkKorvexTest;

namespace {

// Adds card file helpers to the shared fixture: cards() builds record bytes for either layout,
// dknPath() gives the file for raw access, and dknRows() reads the same file as the program's
// tables show it.
class SkKorvexSetup : public SkKorvexTest
{
protected:
    // Discount-card records of a layout from (number, name, text) rows.
    QByteArray cards(const char *table, const QList<QStringList> &list)
    {
        // The layout comes from the table description, so the same rows can be packed as old or as
        // current records just by naming another table.
        BinTabDsr *dsr = m.reg->getBinTabDsr(prefix() + QString::fromUtf8(table));
        QByteArray all;
        for (const QStringList &l : list) {
            int err = -1, type = 0;
            // strListToRec returns a record the caller owns; the unique_ptr frees it once its
            // bytes have been appended.
            std::unique_ptr<QByteArray> r(TabDsr::strListToRec(dsr, l, &err, true, &type, false));
            all += *r;
        }
        return all;
    }
    // fileOf() gives the name the cache uses, relative to the work folder; raw reads and writes
    // need the folder put in front of it.
    QString dknPath() { return work.path() + fileOf("Диск. карты"); }
    // Gives one string per card, number and receipt text joined by a slash, such as 1001/Скидка
    // 5%. Trimming drops the padding of the fields, so the expected lists can be written plainly.
    QStringList dknRows()
    {
        QStringList out;
        const QString fn = fileOf("Диск. карты");
        // The tests write this file with writeBytes, past fk, so fk has to be told of the change
        // before its rows are counted.
        Z7_STEP(fk.changeFile(fn));
        for (int r = 0; r < fk.getRowsOfFile(fn, false); ++r)
            out << fk.getReprFromFile(fn, r, QStringLiteral("номер карты"), QStringLiteral("0,r, ")).trimmed() + QLatin1Char('/')
                       + fk.getReprFromFile(fn, r, QStringLiteral("текст для чека"), QStringLiteral("0,r, ")).trimmed();
        return out;
    }
};

} // namespace

// SetUp points pduskorvex at the link before each test, so clearing it here does not reach the
// next one. A local object is used because init() is expected to fail; its name and number must
// still be given, and the discount type must be 0.
TEST_F(SkKorvexSetup, WithoutTheLinkItRefusesToStart)
{
    pduskorvex = nullptr;
    SkKorvex s;
    EXPECT_EQ(s.init(), 7);
    EXPECT_EQ(s.getErrText(7), QStringLiteral("Доп. учётная система не Tellor Korvex."));
    EXPECT_EQ(s.name(), QStringLiteral("Tellor Korvex"));
    EXPECT_EQ(s.odk(), 1);
    EXPECT_EQ(s.getSkdType(&chek), 0);
}

// A card file of the older layout is converted once, keeping every card;
// a file of whole current records (an empty one too) is left alone.
TEST_F(SkKorvexSetup, OldCardFileIsConvertedOnce)
{
    const QByteArray old = cards("Диск. картыСтарые", {{"1001", "Первая", "Скидка 5%"}, {"1002", "Вторая", "Скидка 7%"}});
    BinTabDsr *cur = m.reg->getBinTabDsr(prefix() + QStringLiteral("Диск. карты"));
    // The rest of this division must not be zero: old bytes that happened to fill whole current
    // records would be left alone, and the test would prove nothing.
    ASSERT_NE(old.size() % cur->recLen, 0);
    // The empty file comes first: zero bytes are zero whole records, so the start must succeed and
    // write nothing into it.
    ASSERT_TRUE(z7test::writeBytes(dknPath(), QByteArray()));
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(z7test::readBytes(dknPath()), QByteArray());
    ASSERT_TRUE(z7test::writeBytes(dknPath(), old));
    ASSERT_EQ(start(), 0);
    // Two old cards must become exactly two current records. If not, the failure prints the text
    // of the .xml file beside the card file.
    EXPECT_EQ(z7test::readBytes(dknPath()).size(), 2 * cur->recLen) << z7test::readText(dknPath() + ".xml").toStdString();
    EXPECT_EQ(dknRows(), (QStringList{"1001/Скидка 5%", "1002/Скидка 7%"}));
    // The converted bytes are kept to compare with those after another start, which must find
    // whole current records and change nothing.
    const QByteArray once = z7test::readBytes(dknPath());
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(z7test::readBytes(dknPath()), once);
    EXPECT_FALSE(QFile::exists(dknPath() + QStringLiteral(".nov")));
}

// A card file of the older layout found when the program starts (the table
// map registers the files, the link registers and sorts its directories, then
// the discount system starts) reaches the conversion whole: every card is
// kept, none is cut off as a torn record or shuffled by the sort.
TEST_F(SkKorvexSetup, OldCardFileFoundAtStartUpKeepsEveryCard)
{
    // The numbers are out of order on purpose: had the sort touched the file, 1001 would come
    // before 1003 in the rows checked at the end.
    const QByteArray old = cards("Диск. картыСтарые", {{"1003", "Третья", "Скидка 9%"},
                                                       {"1001", "Первая", "Скидка 5%"},
                                                       {"1002", "Вторая", "Скидка 7%"}});
    BinTabDsr *cur = m.reg->getBinTabDsr(prefix() + QStringLiteral("Диск. карты"));
    ASSERT_NE(cur, nullptr);
    // Long enough for two records of the current layout: the sort would
    // take them for records.
    ASSERT_GE(old.size() / cur->recLen, 2);
    ASSERT_NE(old.size() % cur->recLen, 0);
    ASSERT_TRUE(z7test::writeBytes(dknPath(), old));
    // The program starting again over the same work folder.
    FileKesh fresh;
    // Puts the global cache pointer back on every way out, also when an ASSERT leaves the test
    // early. It is declared after fresh, so its destructor runs first and fileKesh is not left
    // pointing at a destroyed cache.
    struct Restore {
        ~Restore() { fileKesh = kept; }
        FileKesh *kept;
    } restore{fileKesh};
    fileKesh = &fresh;
    // From here the order is that of a program start. Registering and sorting must come before
    // start(), since they are the steps that could damage an old file before the conversion sees
    // it.
    map.setKeshFileAttr();
    ASSERT_TRUE(link.skdInit());
    for (const char *id : {"skhem", "fix", "nak", "dop", "pdrk", "dkn", "bkn"}) {
        DusKorvex::SkdDir *d = link.skdDir(QString::fromLatin1(id));
        ASSERT_NE(d, nullptr) << id;
        bool good = true;
        static_cast<void>(link.sortSpravSkd(d->id, d->title, d->dsr, d->fn, &good)); // the start logs a failed sort and goes on
    }
    // Without options start() skips its writes through fk, so the old cache puts nothing into the
    // tables ahead of init().
    const int rc = start();
    const QString fn = fileOf("Диск. карты");
    QStringList rows;
    // Read through fresh and not with dknRows(), which goes through fk and not through the cache
    // this start used.
    for (int r = 0; r < fresh.getRowsOfFile(fn, false); ++r)
        for (const char *f : {"номер карты", "текст для чека"})
            rows << fresh.getReprFromFile(fn, r, QString::fromUtf8(f), QStringLiteral("0,r, ")).trimmed();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(z7test::readBytes(dknPath()).size(), 3 * cur->recLen);
    EXPECT_EQ(rows, (QStringList{"1003", "Скидка 9%", "1001", "Скидка 5%", "1002", "Скидка 7%"}));
}

// A full disk during the conversion stops the start with its code and
// leaves the old file as it was; the next start converts it.
TEST_F(SkKorvexSetup, FullDiskLeavesTheOldCardFile)
{
    // A start with room on the disk comes first, so that the later failure can be put down to the
    // old card file and the limit.
    ASSERT_EQ(start(), 0);
    const QByteArray old = cards("Диск. картыСтарые", {{"1001", "Первая", "Скидка 5%"}, {"1002", "Вторая", "Скидка 7%"}});
    ASSERT_TRUE(z7test::writeBytes(dknPath(), old));
    int rc = 0;
    {
        // The limit holds only to the end of this block, so the checks and the second start below
        // run without it.
        z7test::FileSizeLimit full(300);
        k.reset(new SkKorvex);
        rc = k->init();
    }
    EXPECT_TRUE(rc == 41 || rc == 42) << rc;
    // Byte for byte the old file: a partly written conversion must not have replaced it, or the
    // next start would have no cards to convert.
    EXPECT_EQ(z7test::readBytes(dknPath()), old);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(dknRows(), (QStringList{"1001/Скидка 5%", "1002/Скидка 7%"}));
}

TEST_F(SkKorvexSetup, OwnReceiptThatCannotBeMadeStopsTheStart)
{
    z7test::LogCapture log;
    const int len = j().recLen;
    // A record length of 0 makes the temporary receipt impossible to set up. The true length goes
    // back right after start() and before the checks, because the journal is shared with the rest
    // of the fixture.
    j().recLen = 0;
    const int rc = start();
    j().recLen = len;
    EXPECT_EQ(rc, 93);
    EXPECT_EQ(k->getErrText(93), QStringLiteral("Ошибка инициализации временного чека"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Отчёты кассира и администратора: Ошибки инициализации текущего чека")));
}

// Each engine that starts makes the link serve its directory; one that
// does not stays off with its text in the log.
TEST_F(SkKorvexSetup, EnginesAnnouncedToTheLink)
{
    {
        z7test::LogCapture log;
        ASSERT_EQ(start(), 0);
        EXPECT_FALSE(k->altOn || k->actOn || k->promoOn);
        EXPECT_FALSE(link.altSkdOn || link.actSkdOn || link.promoSkdOn || link.flActSkd);
        EXPECT_TRUE(log.lines().contains(QStringLiteral("Tellor Korvex: Альтернативная система скидок отключена.")));
    }
    // startEngines() sets the options of alternative discounts and of promotions to +, but not
    // that of promoOn, which therefore has to stay false here and in the link.
    ASSERT_EQ(startEngines(), 0);
    EXPECT_TRUE(k->altOn && k->actOn);
    EXPECT_FALSE(k->promoOn);
    EXPECT_TRUE(link.altSkdOn && link.actSkdOn && link.flActSkd);
    EXPECT_FALSE(link.promoSkdOn);
    EXPECT_EQ(k->tmpDir, getTmpDir());
    EXPECT_EQ(k->skdAlt->tmpSkdFn, getTmpDir() + QStringLiteral("/tmp_skdvrx_altskd.bin"));
}

TEST_F(SkKorvexSetup, ErrorTexts)
{
    ASSERT_EQ(start(), 0);
    // Code -1 gives the collected messages when there are some, so the list is emptied to get the
    // text for an unknown code.
    k->msgList.clear();
    // With the engines off the larger codes are shown less 200: 250 gives 50, 650 gives 450 and
    // 1005 gives 805.
    const struct {
        int code;
        const char *text;
    } off[] = {{250, "ошибка 50"},
               {650, "ошибка 450"},
               {1005, "ошибка 805"},
               {-1, "Неизвестная ошибка -1"},
               {73, "Неизвестная ошибка 73"},
               {91, "Дисконтные и бонусные карты запрещены для чека доставки."},
               {0, "Без ошибок."},
               {44, "Ошибка переименования нового файла диск.карт"}};
    for (const auto &c : off)
        EXPECT_EQ(k->getErrText(c.code), QString::fromUtf8(c.text)) << c.code;
    k->msgList << QStringLiteral("Первое") << QStringLiteral("Второе");
    EXPECT_EQ(k->getErrText(-1), QStringLiteral("Первое\nВторое"));
    // The text of code 11 names a product, which getErrText takes from msgArg11.
    k->msgArg11 = QStringLiteral("Хлеб");
    EXPECT_EQ(k->getErrText(11), QStringLiteral("Одинаковые подарки у разных товаров. Продайте в другом чеке товар <Хлеб>."));
    // With the engines on, codes are handed to them less their own base: 650 - 600 = 50, 607 - 600
    // = 7, 803 - 800 = 3 and 1005 - 800 = 205.
    ASSERT_EQ(startEngines(), 0);
    EXPECT_EQ(k->getErrText(650), QStringLiteral("Неизвестная ошибка 50"));
    EXPECT_EQ(k->getErrText(607), QStringLiteral("Мало полей."));
    EXPECT_EQ(k->getErrText(803), QStringLiteral("Система скидок \"Акции\" не реализована."));
    EXPECT_EQ(k->getErrText(1005), QStringLiteral("Неизвестная ошибка 205"));
}

TEST_F(SkKorvexSetup, OptionsAreReadAtEveryCall)
{
    ASSERT_EQ(start(), 0);
    const QString fn = fileOf("Опции");
    // Only 2 selects the maximum and only 5 the sum; the other values in the table, 0 among them,
    // mean no joining, so exactly one flag is true in each row.
    const struct {
        const char *v;
        bool no, max, sum;
    } uni[] = {{"0", true, false, false}, {"1", true, false, false}, {"2", false, true, false},
               {"3", true, false, false}, {"4", true, false, false}, {"5", false, false, true}};
    for (const auto &u : uni) {
        ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("ОбъединениеСкидокНаЧек"), QString::fromLatin1(u.v)));
        EXPECT_EQ(k->isUniNo(), u.no) << u.v;
        EXPECT_EQ(k->isUniMax(), u.max) << u.v;
        EXPECT_EQ(k->isUniSum(), u.sum) << u.v;
    }
    // Discount mode of a receipt.
    EXPECT_EQ(k->getSkdType(&chek), 2);
    // Manual discounts alone turn the type from 2 to 1. A dostNom of 4 brings 2 back, and so does
    // allowing automatic or fixed discounts.
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("РазрешитьРучныеСкидки"), QStringLiteral("1")));
    EXPECT_EQ(k->getSkdType(&chek), 1);
    chek.dostNom = 4;
    EXPECT_EQ(k->getSkdType(&chek), 2);
    chek.dostNom = -1;
    for (const char *f : {"РазрешитьАвтоматическиеСкидки", "РазрешитьФиксированныеСкидки"}) {
        ASSERT_TRUE(fk.setReprToFile(fn, 0, QString::fromUtf8(f), QStringLiteral("1")));
        EXPECT_EQ(k->getSkdType(&chek), 2) << f;
        // Set back to 0 so that the next option is tried alone and the final check sees manual
        // discounts only.
        ASSERT_TRUE(fk.setReprToFile(fn, 0, QString::fromUtf8(f), QStringLiteral("0")));
    }
    EXPECT_EQ(k->getSkdType(&chek), 1);
    // The manual option is still 1, so the change from 1 to 2 comes from the engines.
    ASSERT_EQ(startEngines({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
    EXPECT_EQ(k->getSkdType(&chek), 2);
}

TEST_F(SkKorvexSetup, BonusRoundingByCardKind)
{
    ASSERT_EQ(start({{"Опции бонусных скидок", "Локальные карты:знак округления", "2"},
                     {"Опции бонусных скидок", "Локальные карты:тип округления", "1-4->0,5-9->10"},
                     {"Опции бонусных скидок", "GetMeBack:знак округления", "2"},
                     {"Опции бонусных скидок", "GetMeBack:тип округления", "1-9->0"}}),
              0);
    // Kind 1 follows the local card rule: in 12345 the tens digit 4 falls in 1-4 and gives 12300,
    // in 12355 the 5 falls in 5-9 and gives 12400. Kind 6 follows the GetMeBack rule, where 9 also
    // goes to 0. Kinds 0 and 3 have no rounding here. sumOkrTo0 goes down whatever the rule says,
    // hence 12300 for 12355.
    const struct {
        int kind, sum, okr, to0;
    } cases[] = {{0, 12345, 12345, 12345}, {1, 12345, 12300, 12300}, {1, 12355, 12400, 12300},
                 {6, 12399, 12300, 12300}, {3, 12399, 12399, 12399}};
    for (const auto &c : cases) {
        chek.dkKind = c.kind;
        EXPECT_EQ(k->sumOkr(c.sum), c.okr) << c.kind << " " << c.sum;
        EXPECT_EQ(k->sumOkrTo0(c.sum), c.to0) << c.kind << " " << c.sum;
    }
}

// The subtotal record carries the percent only when every line is in the
// base and the spread shares are that percent of the subtotal.
TEST_F(SkKorvexSetup, SubtotalRecordFromSpreadShares)
{
    ASSERT_EQ(start(), 0);
    const int a = line(item("1", "100.00"));
    const int b = line(item("2", "200.00"));
    // Writes a spread share straight into a goods line: the type SKDPITOV, a percent of 1000,
    // which is 10.00, and the sum in kopecks.
    auto share = [&](int n, int sum) {
        QByteArray r = chek.getRec(n);
        TabDsr::intToRec(j().kopSKDPITOV, &r, j().tovSkdTip);
        TabDsr::int64ToRec(1000, &r, j().tovSkdProc);
        TabDsr::int64ToRec(sum, &r, j().tovSkdSumma);
        chek.replRecM(n, r);
    };
    // The lines are 10000 and 20000. Shares of 1000 + 2000 are 10 percent of 30000, so the percent
    // is recorded; with sumNoBase at 1, or with shares of 3100, it must be 0.
    const struct {
        int shareB, noBase, percent;
    } cases[] = {{2000, 0, 1000}, {2000, 1, 0}, {2100, 0, 0}};
    for (const auto &c : cases) {
        share(a, 1000);
        share(b, c.shareB);
        k->skdProc = 1000;
        k->sumNoBase = c.noBase;
        k->skdPiPiToChek();
        // The second call must replace the record of the first, not add another, as the count of 1
        // shows.
        k->skdPiPiToChek();
        ASSERT_EQ(count("SKDPI"), 1);
        QByteArray pi = firstOf("SKDPI");
        EXPECT_EQ(TabDsr::int64FromRec(&pi, j().piSumma), 30000);
        EXPECT_EQ(TabDsr::int64FromRec(&pi, j().piSkdSumma), 1000 + c.shareB);
        EXPECT_EQ(TabDsr::int64FromRec(&pi, j().piSkdProc), c.percent) << c.shareB << " " << c.noBase;
    }
    // The spread discounts and the record go; a line's own discount stays.
    QByteArray r = chek.getRec(a);
    // Line a now carries a discount of its own type, while b keeps SKDPITOV. That type is what
    // udalSkdPi() goes by: a keeps its 1000 and b drops to 0.
    TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
    chek.replRecM(a, r);
    k->udalSkdPi();
    EXPECT_EQ(count("SKDPI"), 0);
    EXPECT_EQ(fieldInt(a, j().tovSkdSumma), 1000);
    EXPECT_EQ(fieldInt(b, j().tovSkdSumma), 0);
}
