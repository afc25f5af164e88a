// The record converters of the Korvex load file: one record line in, the
// work line of its directory or the load's error text out.
#include "exchange/korvex/DusKorvex.h"

#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextCodec>
#include "support/Steps.h"

using namespace z7test;

namespace {

// Passes single lines to dispatchLine with every work file open, then closes the files and reads
// back what was written. The result is one string that names each file touched, so a line sent to
// the wrong directory fails the comparison as surely as a wrong field.
class KorvexConv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guard.isValid());
        dk.workDir = guard.workDir();
        dk.fnLoad = QStringLiteral("spr.txt");
        // Entries are column numbers counted from 1, in the order of the output: column 3 is left
        // out, so "Хлеба" is dropped and "Хлеб" of column 4 follows the barcode. Column 20 does
        // not exist in a line of 17, and 0 names no column.
        dk.fltTov = {1, 2, 4, 5, 6, 11, 20, 0};
        dk.fillSkdNames();
    }
    // The line converted at line number 5: "id: work line" for each work
    // file written, then "err: " and the error file's text.
    QString conv(const QString &line)
    {
        // One line can add several messages to the error file, so the text of the previous case
        // must be gone before this one.
        QFile::remove(dk.errFilePath());
        // Opening all of them anew also empties them; otherwise the output of the case before
        // would be read again.
        for (const char *id : {"tvr", "grp", "upk", "kas", "ves", "pdc", "fix", "nak", "skhem", "avt", "dop", "pdrk",
                               "dkn", "bkn", "bon", "proc", "attr", "zpa", "dosttov"})
            EXPECT_TRUE(dk.creSpravFileStream(QString::fromLatin1(id), QStringLiteral("x")));
        dk.dispatchLine(line, 5);
        // The files must be closed before they are read back, so that buffered text has reached
        // the disk.
        Z7_STEP(dk.closeWorkFiles());
        QStringList out;
        // The fixed order of the ids, with the error text last, makes the joined result
        // predictable.
        for (const char *id : {"tvr", "grp", "upk", "kas", "ves", "pdc", "fix", "nak", "skhem", "avt", "dop", "pdrk",
                               "dkn", "bkn", "bon", "proc", "attr", "zpa", "dosttov"}) {
            const QByteArray b = readBytes(dk.workPath(QString::fromLatin1(id)));
            // Files left empty are skipped, so a line that produces neither output nor error gives
            // an empty string, as the goods_attr line without its closing tag does.
            if (!b.isEmpty())
                out << QString::fromLatin1(id) + QStringLiteral(": ") + cp(b);
        }
        const QByteArray e = readBytes(dk.errFilePath());
        if (!e.isEmpty())
            out << QStringLiteral("err: ") + cp(e);
        return out.join(QLatin1Char('|'));
    }
    // The work and error files are in Windows-1251, while the expected texts are Unicode strings.
    static QString cp(const QByteArray &b) { return QTextCodec::codecForName("Windows-1251")->toUnicode(b); }

    // Declared before dk, the guard is destroyed after it, so its work folder outlasts the object
    // that uses it.
    GlobalsGuard guard;
    DusKorvex dk;
};

TEST_F(KorvexConv, RecordsBecomeWorkLinesOrErrors)
{
    const QString badStruct = QStringLiteral("err: Неправильная структура строки, файл <spr.txt>, строка 5.\r\n");
    // The three places take the whole line, the field number and the field's description. They are
    // filled by one arg call with three values, so text inserted for one place is not searched for
    // the next.
    const QString avtHead = QStringLiteral("err: Строка №5 <%1>.\r\nПоле №%2 <%3> значение не реализовано.\r\n");
    // Decimal commas mostly become dots (1,5 gives 1.5), but the amount of an automatic discount
    // keeps its comma, as 5,00 shows. In the weight masks the counts add up to the leading 13:
    // 2S5A5W1S is 2+5+5+1.
    struct Case
    {
        // An expected text may hold both parts: a seller with the code "x" is written to its work
        // file and reported as an error too.
        QString line, out;
    } cases[] = {
        // goods through the column filter (0 and a column past the end give empty fields), groups
        {"11;4600000000011;Хлеба;Хлеб;30.50;1,5;0;2;0;0;99;0;0;0;0;7;1", "tvr: 11;4600000000011;Хлеб;30.50;1.5;0;;\r\n"},
        {"7;;Выпечка;;;;;;;;;;;;;;0", "grp: 7;Выпечка;разрешена\r\n"},
        {"7;;Выпечка;;;;;;;;;;;;;;2", badStruct},
        {"7;;Выпечка", badStruct},
        // units, cashiers, sellers
        {"#11;4600000000028;;Батон;45.00;;;;;0,5", "upk: 4600000000028;11;Батон;45.00;0.5\r\n"},
        {"#11;4600000000028;;Батон", badStruct},
        {"&1;Петров;2;1234", "kas: 1;Петров;1234;Кассир\r\n"},
        {"&1;Петров;5;1234", "err: Неправильные права для оператора, файл <spr.txt>, строка 5.\r\n"},
        {"&1;Петров;2", badStruct},
        {"[x;Иванова", "pdc: x;Иванова;\r\n|err: Неправильные код для продавца, файл <spr.txt>, строка 5.\r\n"},
        {"[5", badStruct},
        // cards: a discount card of 14 fields, a bonus card, an unknown kind
        {"%7770001;Карта;Спасибо;1,50;1;0;;;;;;;;", "dkn: 7770001;Карта;Спасибо;1.50;1;0;0\r\n"},
        {"%7770002;Бонус;Чек;0;0;1;;+79000000000;;;;;;1;2,5;3", "bkn: 7770002;Бонус;Чек;2.5;3;1;+79000000000\r\n"},
        {"%7770003;Карта;Чек;0;0;0;;;;;;;;2", badStruct},
        {"%7770004;Бонус;Чек;0;0;1;;;;;;;;1;2,5", badStruct},
        // schemes
        {"!1;Схема", "skhem: 1;Схема;0\r\n"},
        {"!1", "err: Мало параметров для кода схемы, файл <spr.txt>, строка 5.\r\n"},
        // automatic discounts: empty dates, times and days; day 0 is 7; seconds dropped
        {"@1;2;Скидка;1;1;5,00;Текст;;;;;;;;;;;;;;;",
         "avt: 1;2;Скидка;1;1;5,00;Текст;00-00-00;00-00-00;00:00;00:00;0;0;0;0;0;0;0;5,00;0;0\r\n"},
        {"@1;2;Скидка;1;1;5;Т;01.02.26;31.12.26;09.30.15;18.00;0;5;;;;;0;;;1;0",
         "avt: 1;2;Скидка;1;1;5;Т;01-02-26;31-12-26;09:30;18:00;7;5;0;0;0;0;0;5;1;0\r\n"},
        {"@1;2;Скидка;1;1;5;Т;;;;;3;", "avt: 1;2;Скидка;1;1;5;Т;00-00-00;00-00-00;00:00;00:00;0;0;0;0;0;0;0;5;0;0\r\n"},
        {"@1;2;Скидка;2;1;5", avtHead.arg("@1;2;Скидка;2;1;5", "4", "тип скидки(1-скидка)")},
        {"@1;2;Скидка;1;1;5;Т;;;;;;;;;;;7", avtHead.arg("@1;2;Скидка;1;1;5;Т;;;;;;;;;;;7", "18", "код доп.цены")},
        {"@+1;0,5;123;2", "pdrk: 1;0.5;123;2\r\n"},
        // fixed discounts: two failed checks, too few fields
        {"^3;Фикс;1;1;10;Чек;100;1;1;0;;;200;0",
         "err: Строка №5 <^3;Фикс;1;1;10;Чек;100;1;1;0;;;200;0>.\r\nПоле №9 <флаг на позицию> значение не реализовано.\r\n"
         "Строка №5 <^3;Фикс;1;1;10;Чек;100;1;1;0;;;200;0>.\r\nПоле №10 <только по карте> значение не реализовано.\r\n"},
        {"^3;Фикс;1;2;10;Чек;100;1;0;1;;;200;0", "fix: 3;Фикс;1;2;0;Чек;1;0;1;10;100;200;0\r\n"},
        {"^3;Фикс;1;1;10;Чек;100;1;0;1", badStruct},
        // the rest of the discount set
        {"?123;4;Цена;9.99", "dop: 123;4;Цена;9.99\r\n"},
        {"№1;Нак;Чек;2,5;;;;;;;;;3;Схема", "nak: 1;Нак;Чек;2.5;0;0;0;0;3;Схема\r\n"},
        {"_x1;Бонус;1,5;100;Чек;1", "bon: 1;Бонус;1.5;100;Чек;1\r\n"},
        {"-#Ручная;Чек;3,5", "proc: Ручная;Чек;3.5\r\n"},
        {"-x", "err: Неизвестный тип записи, файл <spr.txt>, строка 5.\r\n"},
        // weight barcodes
        {"(21;1;5", "ves: 13;21;2S5A5W1S;0;+;+;+\r\n"},
        {"(21;11;5", "ves: 13;21;13A;0;+;+;+\r\n"},
        {"(22;0;6;0,01;1.00;1;1", "ves: 13;22;2A6WZ4A1SE;1;+;+;+\r\n"},
        {"(2;1;5", "err: Неправильный весовой код, файл <spr.txt>, строка 5.\r\n"},
        {"(21;1;5;0.005", "err: Неправильный весовой код, файл <spr.txt>, строка 5.\r\n"},
        // alcohol attributes and sale bans
        {"<goods_attr id=\"4\" attr_id=\"22\">200</goods_attr>", "attr: 4;22;200\r\n"},
        {"<goods_attr id=\"4\" attr_id=\"22\">200", ""},
        {"`b1;Ночь;1;0;999;;;23.00;08.00;0;", "zpa: 1;Ночь;1;0;999;00-00-00;00-00-00;23:00;08:00;7;0\r\n"},
        {"`b1;Ночь;1;0;999;;;23.00;08.00;0", badStruct},
        // delivery goods: leading zeros go, one stays
        {">$00012;4600000000035;10.00", "dosttov: 12;4600000000035;10.00\r\n"},
        {">$00000;;1", "dosttov: 0;;1\r\n"},
        // options and lines of no known kind
        {"|Вымышленная=1", "err: Неправильный параметр.\r\nФайл <spr.txt>, строка № 5 <|Вымышленная=1>.\r\n"},
        {"}альт", "err: Нераспознанная строка справочника доп. скидки.\r\nФайл <spr.txt>, строка № 5 \"}альт\".\r\n"},
    };
    // EXPECT lets the remaining lines run after a mismatch, and the input line is printed to
    // identify the case.
    for (const Case &c : cases)
        EXPECT_EQ(conv(c.line), c.out) << c.line.toStdString();
}

// Checks how the counter of a named slot moves between cntLds and curCount.
TEST_F(KorvexConv, AutomaticProcedureSlots)
{
    // The interval, the counter and the retry time all differ, so each number read later shows
    // which field it came from.
    dk.ivlLds = 30;
    dk.cntLds = 4;
    dk.retrySec = 60;
    dk.loadType = QStringLiteral("FTP");
    dk.xrptType = QStringLiteral("USB");
    EXPECT_EQ(dk.getTipAvt(QStringLiteral("Lds")), QStringLiteral("FTP"));
    // The two ids draw on different settings: "Lds" answers with loadType and "xUdx1" with
    // xrptType.
    EXPECT_EQ(dk.getTipAvt(QStringLiteral("xUdx1")), QStringLiteral("USB"));
    EXPECT_EQ(dk.getTipAvtProc(QStringLiteral("xUdx1")), QString());
    // The slot's counter is copied into curCount, where it can be changed before it is stored
    // again.
    dk.fromIdTCD(QStringLiteral("Lds"));
    EXPECT_EQ(dk.curCount, 4);
    dk.curCount = 3;
    // With true the current count is written back, so cntLds becomes 3.
    dk.toIdTCD(QStringLiteral("Lds"), true);
    EXPECT_EQ(dk.cntLds, 3);
    // With false curCount is ignored and the slot gets retrySec, so cntLds is 60 and not 3.
    dk.toIdTCD(QStringLiteral("Lds"), false);
    EXPECT_EQ(dk.cntLds, 60);
    // Initialising starts the slot from its full interval, 30, whatever was left in the counter.
    dk.initIdTCD(QStringLiteral("Lds"));
    EXPECT_EQ(dk.cntLds, 30);
    // An unknown id must leave the slot alone: cntLds stays 30 instead of taking the retry time of
    // 60.
    dk.toIdTCD(QStringLiteral("Xyz"), false);
    EXPECT_EQ(dk.cntLds, 30);
}

} // namespace
