// The link's "Обмен" settings, the star rule of the load names, its
// messages and its progress figure.

#include "exchange/korvex/DusKorvex.h"

#include "common/Globals.h"
#include "settings/NastrTerm.h"
#include "support/GlobalsGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace z7test;

namespace {

// Fixture that gives each test its own link, terminal settings and exchange folder, so nothing set
// by one test reaches the next. The globals nastrterm and sobmPath are pointed at them before the
// body runs.
class KorvexTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on the
        // folders without a valid guard.
        ASSERT_TRUE(guard.isValid());
        nastrterm = &nt;
        // This number replaces each '#' in the folder and file names: "in#" is stored as "in07".
        nt.nomKkm = QStringLiteral("07");
        sobmPath = guard.workDir() + QStringLiteral("/obm");
        QDir().mkpath(sobmPath);
    }
    // Declared first, so it is built before nt and dk and destroyed after them.
    GlobalsGuard guard;
    NastrTerm nt;
    DusKorvex dk;
};

TEST_F(KorvexTab, FoldersAndNamesAreExpandedAndStored)
{
    const auto r = dk.resetObm({{QStringLiteral("папка загрузки"), QStringLiteral("/mnt/in#")},
                                {QStringLiteral("папка выгрузки"), QStringLiteral("out#")},
                                {QStringLiteral("папка выгрузки по флагу"), QStringLiteral("/fl")},
                                {QStringLiteral("файл выгрузки"), QStringLiteral("rep#_*.txt")},
                                {QStringLiteral("действия с файлом загрузки"), QStringLiteral("менять '#' на '@'")},
                                {QStringLiteral("если флаг выгрузки пустой"), QStringLiteral("выгрузить всё")},
                                {QStringLiteral("если есть файл выгрузки"), QStringLiteral("что-то")},
                                {QStringLiteral("номер отчёта"), QStringLiteral("x")},
                                {QStringLiteral("Команда проверки наличия файла"), QStringLiteral("get")},
                                {QStringLiteral("уровень сообщений"), QStringLiteral("17")}});
    ASSERT_FALSE(r.first) << r.second.toStdString();
    // A folder given with a leading slash is stored with two, while a relative one such as "out07"
    // is kept as it is.
    EXPECT_EQ(dk.dirLoad, QStringLiteral("//mnt/in07"));
    EXPECT_EQ(dk.dirUnld, QStringLiteral("out07"));
    EXPECT_EQ(dk.dirUnldFlag, QStringLiteral("//fl"));
    EXPECT_EQ(dk.fnUnld, QStringLiteral("rep07_*.txt"));
    // Fields the record lacks (an older layout) read as their defaults.
    EXPECT_EQ(dk.fnLoad, QStringLiteral("spr07.txt"));
    // The defaults carry the terminal number as well, just like names read from the record.
    EXPECT_EQ(dk.fnLoadFlag, QStringLiteral("sprfl07.txt"));
    EXPECT_EQ(dk.fnLoadErr, QStringLiteral("sprerr07.txt"));
    EXPECT_EQ(dk.flagUnld, QStringLiteral("repfl07.txt"));
    EXPECT_EQ(dk.fltTov, QList<int>({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 19}));
    EXPECT_TRUE(dk.alwaysErrFile);
    EXPECT_TRUE(dk.perRpt);
    EXPECT_EQ(dk.ftpCheckSec, 60);
    EXPECT_EQ(dk.ankDelDays, 32);
    EXPECT_EQ(dk.loadAction, 2);
    EXPECT_EQ(dk.unldFlagEmpty, 2);
    // An unknown choice ("что-то") and a report number that is no number ("x") do not fail the
    // record; both read as 0.
    EXPECT_EQ(dk.unldIfExists, 0);
    EXPECT_EQ(dk.reportNo, 0);
    EXPECT_FALSE(dk.checkByList);
    EXPECT_TRUE(dk.isDkvProtokol());
    EXPECT_TRUE(dk.isRepProtokol());
    EXPECT_FALSE(dk.isSkdProtokol());
    // A successful reset also makes the unload folder, with its expanded name, below sobmPath.
    EXPECT_TRUE(QDir(sobmPath + QStringLiteral("/out07")).exists());
}

TEST_F(KorvexTab, GoodsFilterErrorsKeepThePreviousSettings)
{
    // The baseline that every case below is compared with: filter 3,4 and load name old07.txt.
    ASSERT_FALSE(dk.resetObm({{QStringLiteral("фильтр справочника товаров"), QStringLiteral("3,4")},
                              {QStringLiteral("файл загрузки"), QStringLiteral("old#.txt")}})
                     .first);
    struct Case
    {
        const char *flt;
        // Position of the first bad element, counted from 1. "1,,2" splits into "1", "" and "2",
        // so it is 2; an empty filter is one empty element, so it is 1; "-1" is refused although
        // it is a number.
        int elem;
    } cases[] = {{"1,,2", 2}, {"", 1}, {"5,-1,7", 2}, {"1,x", 2}};
    // The baseline is not set again between cases, so a refused record that changed anything would
    // also break the cases after it.
    for (const Case &c : cases) {
        const QString flt = QString::fromUtf8(c.flt);
        const auto r = dk.resetObm({{QStringLiteral("фильтр справочника товаров"), flt},
                                    {QStringLiteral("файл загрузки"), QStringLiteral("new.txt")}});
        EXPECT_TRUE(r.first) << c.flt;
        // The message quotes the whole filter, not just the element at fault.
        EXPECT_EQ(r.second, QStringLiteral("Ошибка: таблица <Обмен>, поле <фильтр справочника товаров>.\r\n"
                                           "Элемент %1 не число: <%2>.")
                                .arg(c.elem)
                                .arg(flt));
        EXPECT_EQ(dk.fltTov, QList<int>({3, 4})) << c.flt;
        // The load name in the same record was valid, yet it is not stored: a record is taken
        // whole or not at all.
        EXPECT_EQ(dk.fnLoad, QStringLiteral("old07.txt")) << c.flt;
    }
}

// In the "ошибка" mode a star in the load name is refused. In the other mode one star is allowed,
// two are not, and with one star the flag and the error file need a star too; an empty flag counts
// as having none. Messages quote expanded names, so "sprfl#.txt" appears as <sprfl07.txt>.
TEST_F(KorvexTab, StarRuleOfTheLoadNames)
{
    const QString err = QStringLiteral("ошибка");
    const QString dop = QStringLiteral("дополнительные файлы загрузки");
    struct Case
    {
        QString mode, load, flag, errFile;
        QString msg;  // empty: passes
        // Compared only for rows that pass; in refused rows the value has no effect.
        bool star;
    } cases[] = {
        {err, "spr#.txt", "sprfl#.txt", "e#.txt", "", false},
        {dop, "spr#.txt", "sprfl#.txt", "e#.txt", "", false},
        {err, "spr*.txt", "fl*.txt", "e*.txt", "Ошибка в имени файла загрузки: <spr*.txt>.", false},
        {err, "s**.txt", "fl*.txt", "e*.txt", "Ошибка в имени файла загрузки: <s**.txt>.", false},
        {dop, "s**.txt", "fl*.txt", "e*.txt", "Много звёздочек в имени файла загрузки: <s**.txt>.", false},
        {dop, "spr*.txt", "sprfl#.txt", "e*.txt", "Ошибка в имени флага загрузки: <sprfl07.txt>.", true},
        {dop, "spr*.txt", "", "e*.txt", "Ошибка в имени флага загрузки: <>.", true},
        {dop, "spr*.txt", "fl*.txt", "e#.txt", "Ошибка в имени файла ошибок: <e07.txt>.", true},
        {dop, "spr*.txt", "fl*.txt", "e*.txt", "", true},
    };
    for (const Case &c : cases) {
        // A fresh link for each row, so a star accepted earlier cannot show up in starLoad here.
        DusKorvex k;
        const auto r = k.resetObm({{QStringLiteral("символ '*' в имени файла загрузки"), c.mode},
                                   {QStringLiteral("файл загрузки"), c.load},
                                   {QStringLiteral("флаг загрузки"), c.flag},
                                   {QStringLiteral("файл ошибок загрузки"), c.errFile}});
        EXPECT_EQ(r.first, !c.msg.isEmpty()) << c.load.toStdString();
        EXPECT_EQ(r.second, c.msg);
        if (c.msg.isEmpty()) {
            EXPECT_EQ(k.starLoad, c.star) << c.load.toStdString();
            // The star check run on its own over the names just stored has to agree with the
            // reset.
            EXPECT_FALSE(k.resetTabStar().first);
        }
    }
}

TEST_F(KorvexTab, UnloadFolderThatCannotBeMadeFails)
{
    // A plain file stands where the parent folder is needed, so making "file/sub" fails whatever
    // rights the test runs with.
    QFile block(sobmPath + QStringLiteral("/file"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    const auto r = dk.resetObm({{QStringLiteral("папка выгрузки"), QStringLiteral("file/sub")}});
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.second, QStringLiteral("Нет папки <%1/file/sub> для выгрузки.").arg(sobmPath));
}

TEST_F(KorvexTab, OtherNamesChangeNothing)
{
    // A table name the link does not handle is no error, whereas "Обмен" makes it look for the
    // table's file and report that there is none.
    EXPECT_EQ(dk.resetTab(QStringLiteral("Кассиры")), qMakePair(false, QString()));
    EXPECT_TRUE(dk.resetTab(QStringLiteral("Обмен")).first) << "no file of the table";
}

TEST_F(KorvexTab, Messages)
{
    // Code 101 gives a fixed text instead of the one passed, and the later "y" is not added to it.
    dk.lastMsg(101, QStringLiteral("x"));
    dk.lastMsg(1, QStringLiteral("y"));
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Нет связи."));
    dk.lastMsgClear();
    dk.lastMsg(102, QStringLiteral("x"));
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
    dk.lastMsgClear();
    // Codes 1 and 0 keep their own texts, which are joined by a line break, each with the link's
    // name in front.
    dk.lastMsg(1, QStringLiteral("a"));
    dk.lastMsg(0, QStringLiteral("b"));
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. a\r\nTellor Korvex. b"));
    dk.lastMsgClear();
    dk.setLastMsgDusName(false);
    dk.lastMsg(0, QStringLiteral("c"));
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("c"));
}

TEST_F(KorvexTab, ProgressFigureAndQuotedValues)
{
    EXPECT_EQ(DusKorvex::progressFigure(1, 3), QStringLiteral("33%"));
    // Rounded to the nearest percent: 2 of 3 is 66.7, shown as 67.
    EXPECT_EQ(DusKorvex::progressFigure(2, 3), QStringLiteral("67%"));
    EXPECT_EQ(DusKorvex::progressFigure(1, 2), QStringLiteral("50%"));
    // With a total of zero there is no share to work out, so the bare count is shown.
    EXPECT_EQ(DusKorvex::progressFigure(5, 0), QStringLiteral("5"));
    dk.progress(QStringLiteral("Справочник товаров:"), 2, 3);
    EXPECT_EQ(dk.progressText, QStringLiteral("Справочник товаров: 67%"));
    EXPECT_EQ(DusKorvex::getValQ(QStringLiteral("<a k=\"v 1\" m=\"2\">"), QStringLiteral("k")), QStringLiteral("v 1"));
    // Only a value between two quotes counts: without quotes, or with the closing one absent, the
    // result is empty. The comparison does not tell a null string from an empty one.
    EXPECT_EQ(DusKorvex::getValQ(QStringLiteral("k=v"), QStringLiteral("k")), QString());
    EXPECT_EQ(DusKorvex::getValQ(QStringLiteral("k=\"open"), QStringLiteral("k")), QString());
}

} // namespace
