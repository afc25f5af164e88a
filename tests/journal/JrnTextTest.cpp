// Readable lines of records and their parsing, operation lines.

#include "JrnModelTestUtil.h"
#include "support/FailingFs.h"

#include <gtest/gtest.h>

using namespace z7test;

// Each test gets its own JrnModel through this fixture, since gtest builds a new fixture object
// per test. The tests build binary records with m.model, turn them into labelled text or
// comma-separated operation lines, and compare the result with exact strings or with the original
// bytes. init() has to succeed before any record is built.
class JrnText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a model that did
        // not start.
        ASSERT_TRUE(m.model.init());
        // Set after init(); RoundTrip later wraps these same bytes in a KST record and expects
        // them back unchanged.
        m.sprav.kst = QByteArray::fromHex("020403140000ffff0008000700e8");
    }
    // Barcode, code, price and department are fixed because the expected lines below spell them
    // out. Tax and planned stock are not given, and those lines show them as 0 and 0.000. Changing
    // a value here means changing these strings too.
    QByteArray goods(const QString &name, const QString &price = QStringLiteral("100.00"))
    {
        return m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000017")},
                        {QStringLiteral("код"), QStringLiteral("100")},
                        {QStringLiteral("название"), name},
                        {QStringLiteral("цена"), price},
                        {QStringLiteral("отдел"), QStringLiteral("2")}});
    }
    JrnModel m;
};

// Built records are written as lines and read back byte for byte.
TEST_F(JrnText, RoundTrip)
{
    Jrn &j = m.model;
    const QDate d(2026, 12, 16);
    // One-digit hour, minute and second make zero padding matter: the time has to be written as
    // 07:05:09 to be read back.
    const QTime t(7, 5, 9);
    // The first member of each pair is a label for failure messages and also the key looked up in
    // blankSafe, so renaming one without the other silently drops the blank-separator pass for
    // that record.
    const QList<QPair<const char *, QByteArray>> recs = {
        {"header", j.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 5, 1234, 2, 1, d, t, KoefOpl(1000, 0, 0, 0),
                                  15, QStringLiteral("Иванов И."), 3, 1)},
        {"end", j.creKasIdfRec(QStringLiteral("CHEKKON"), QStringLiteral("01"), 5, 1234, 2, 1, d, t, KoefOpl(300, 700, 0, 0), 15,
                               QStringLiteral("Иванов"), 3, 0)},
        {"goods", j.creTovRec(QStringLiteral("TOV"), 1500, 15000, goods(QStringLiteral("Молоко 3,2%")))},
        {"cash", j.creSum2Rec(QStringLiteral("NAL"), 20000, QStringLiteral("SDACHANAL"), 5000)},
        {"card payment", j.creSum1Rec(QStringLiteral("OPL2"), 7000, 0)},
        {"total", j.creSum1Rec(QStringLiteral("ITOG"), 15000, 1)},
        {"discount", j.creSkdNbkPiRec(QStringLiteral("SKDPI"), 10000, QStringLiteral("SKDPIPI"), 500, 500, QStringLiteral("Акция"))},
        {"tax", j.creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1667, QStringLiteral("НДС 20%"))},
        {"card", j.creDK(QStringLiteral("DK"), "12345678", 500, 0, 0, 0, QString())},
        {"text", j.creTXT(QStringLiteral("CHEKTEXT"), QStringLiteral("Спасибо за покупку"))},
        {"fd", j.creFDREKV(QStringLiteral("FDREKV"), 77, d, t, QStringLiteral("9999078900001234"), 123456)},
        {"journal", j.CreJrn()},
        {"kst", j.creBA(QStringLiteral("KST"), m.sprav.kst)},
        {"sums", j.creSum4Rec(QStringLiteral("PRDFR"), 100, 200, 300, 400, 1)},
    };
    // With a blank as separator only blanks inside a date and time or a goods
    // name are repaired: the records without other blanks.
    const QStringList blankSafe = {QStringLiteral("end"), QStringLiteral("cash"), QStringLiteral("card payment"),
                                   QStringLiteral("total"), QStringLiteral("card"), QStringLiteral("journal"),
                                   QStringLiteral("kst"), QStringLiteral("sums")};
    // With the semicolon all 14 records make the trip, with the blank only the 8 listed above.
    // "header" is left out and "end" is kept because the cashier name "Иванов И." holds a blank
    // and "Иванов" does not.
    for (const QString &sep : {QStringLiteral(";"), QStringLiteral(" ")}) {
        for (const auto &r : recs) {
            if (sep == QLatin1String(" ") && !blankSafe.contains(QString::fromLatin1(r.first)))
                continue;
            SCOPED_TRACE((QString::fromLatin1(r.first) + QLatin1Char('/') + sep).toStdString());
            QByteArray rec = r.second;
            QString line = j.recToReadable(rec, sep);
            // Bytes are compared as hex so that a mismatch prints readably, with the text line
            // that caused it.
            EXPECT_EQ(j.recFromReadable(line, sep).toHex().toStdString(), rec.toHex().toStdString()) << line.toStdString();
        }
    }
    // Lines that end with the separator.
    QByteArray keg = j.creKEGDOC(QStringLiteral("KEGADDDOC"), 2, 5, QStringLiteral("принято"));
    // This record is checked as text only; it is not parsed back.
    EXPECT_TRUE(j.recToReadable(keg, QStringLiteral(";")).endsWith(QLatin1Char(';')));
    EXPECT_TRUE(j.recToReadable(keg, QStringLiteral(";")).contains(QStringLiteral("режим=тестовый")));
}

TEST_F(JrnText, Lines)
{
    Jrn &j = m.model;
    // Money is in hundredths and quantity in thousandths: 1500 is written as 1.500 and 15000 as
    // 150.00, which is 1.5 times the price of 100.00.
    QByteArray line = j.creTovRec(QStringLiteral("TOV"), 1500, 15000, goods(QStringLiteral("Сыр;Российский")));
    // A separator inside the name becomes an underscore, otherwise the parser would take
    // "Российский" for a field of its own. The change is one-way: the parsed record below keeps
    // the underscore.
    EXPECT_EQ(j.recToReadable(line, QStringLiteral(";")),
              QStringLiteral("Товар;сумма=150.00;количество=1.500;тип_скидки=0;процент_скидки=0.00;"
                             "сумма_скидки=0.00;штрихкод=4600000000017;код=100;название=Сыр_Российский;"
                             "цена=100.00;отдел=2;налог=0;план.остаток=0.000"));
    QString back = j.recToReadable(line, QStringLiteral(";"));
    QByteArray parsed = j.recFromReadable(back, QStringLiteral(";"));
    EXPECT_EQ(j.getReprFromJrnTov(parsed, QStringLiteral("название")), QStringLiteral("Сыр_Российский"));
    QByteArray hdr = j.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 5, 1, 3, 1, QDate(2024, 3, 5),
                                    QTime(14, 7, 9), KoefOpl(), 1, QStringLiteral("Ф"), 0, 0);
    // A CHEKNACH record is headed here by the kind of receipt. The table below goes the other way:
    // both "ПрдЧек" and "НачЧек" are read as CHEKNACH.
    EXPECT_TRUE(j.recToReadable(hdr, QStringLiteral(";")).startsWith(QStringLiteral("ВзвПрдЧек;ккм=01;")));
    // With an empty second operation name the second amount is still written, under the label
    // "Сброс": 7 becomes 0.07.
    QByteArray cash = j.creSum2Rec(QStringLiteral("NAL"), 500, QString(), 7);
    EXPECT_EQ(j.recToReadable(cash, QStringLiteral(";")), QStringLiteral("Наличные;получено=5.00;Сброс=0.07"));
    // The operation code sits in the first two bytes, high byte first: 1 * 256 + 44 = 300. No
    // operation has that code, so the line reports the number instead of failing.
    QByteArray bad(86, '\0');
    bad[0] = 1;
    bad[1] = 44;
    EXPECT_EQ(j.recToReadable(bad, QStringLiteral(";")), QStringLiteral("Ошибка чека:300UNDEF"));
    QByteArray jrnRec = j.CreJrn();
    // The line ends with the separator, so the parser must accept an empty last part; RoundTrip
    // reads this same record back.
    EXPECT_EQ(j.recToReadable(jrnRec, QStringLiteral(";")),
              QStringLiteral("Конф.журнала;Дл.зап.жрн.=86;Дл.зап.спр.тов.=64;Тип_жрн.=4;Тип_спр.тов.=3;Дл.сумматоров=6;"));

    // Parsing: heads and repairs.
    struct Case {
        const char *line;
        const char *sep;
        const char *op;
        // Left empty when only the operation is checked.
        const char *field;
        const char *value;
    };
    // Some rows pin what is not carried over: "безнал" and "доп.сумма" leave "сумма2" at 0.00,
    // while "сдача" and "нов.цена" fill it. In the date rows the underscore turns into a blank,
    // and a date and time split by the blank separator are joined again.
    for (const Case &c : QList<Case>{
             {"ПрдЧек;тип_чека=2;номер_чека=7", ";", "CHEKNACH", "номер_чека", "7"},
             {"НеФскЧек;номер_чека=7", ";", "NFSKCHEK", "номер_чека", "7"},
             {"ОтмЧек;номер_чека=7", ";", "SBROS", "", ""},
             {"Размен;сумма=1.00", ";", "RAZMEN", "сумма", "1.00"},
             {"ВпчОпл;нал=1.00;безнал=2.00", ";", "VCOPL", "сумма2", "0.00"},
             {"Наличные;получено=3.00;доп.сумма=1.00", ";", "NAL", "сумма2", "0.00"},
             {"Наличные;получено=3.00;сдача=1.00", ";", "NAL", "сумма2", "1.00"},
             {"АлтЦена;ст.цена=3.00;нов.цена=2.00", ";", "ALTCENA", "сумма2", "2.00"},
             {"НачЧек дата_время=16-12-26_07:05:09 номер_чека=3", " ", "CHEKNACH", "дата_время", "16-12-26 07:05:09"},
             {"НачЧек дата_время=16-12-26 07:05:09 номер_чека=3", " ", "CHEKNACH", "дата_время", "16-12-26 07:05:09"},
             {"", ";", "KASZCHEK", "", ""},
             // A head of no operation and no receipt type: a reset of code 0, no fields.
             {"Неизвестно;сумма=1.00;номер_чека=7", ";", "SBROS", "", ""}}) {
        SCOPED_TRACE(c.line);
        QString l = QString::fromUtf8(c.line);
        QByteArray r = j.recFromReadable(l, QString::fromLatin1(c.sep));
        // Even an empty or unknown line must give a full 86-byte record. The check is fatal
        // because the lookups below read fields out of it.
        ASSERT_EQ(r.size(), 86);
        // RAZMEN is recognised by getStrKop, every other operation by the name from getJrnOper, so
        // one column of expected names serves both.
        EXPECT_EQ(j.getStrKop(j.getOper(&r)) == QStringLiteral("RAZMEN") ? QStringLiteral("RAZMEN")
                                                                      : j.getJrnOper(j.getOper(&r)).name,
                  QString::fromLatin1(c.op));
        if (*c.field) {
            EXPECT_EQ(j.reprFromRec(r, QString::fromUtf8(c.field), QString()), QString::fromUtf8(c.value));
        }
    }
    QString unknown = QStringLiteral("Неизвестно;сумма=1.00");
    // Stricter than the table row: the sum is dropped as well, and every byte stays zero.
    EXPECT_EQ(j.recFromReadable(unknown, QStringLiteral(";")), QByteArray(86, '\0'));
    QString nal = QStringLiteral("Наличные;получено=3.00;доп.сумма=1.00");
    QByteArray nr = j.recFromReadable(nal, QStringLiteral(";"));
    // Although the extra amount is not stored, the second operation is still set to 94, the code
    // that SDACHANAL gets in the operation line for cash below.
    EXPECT_EQ(TabDsr::intFromRec(&nr, j.s2Tip2), 94);
    // A blank separator rejoins a goods name split over parts; the price still parses.
    QString spaced = QStringLiteral("Товар сумма=1.00 количество=1.000 код=100 название=Сыр Российский твёрдый цена=9.50");
    // The name arrives as three parts, the last two without an equals sign. The price after them
    // must still be found: 9.50 is read as 950 hundredths.
    QByteArray g = j.recFromReadable(spaced, QStringLiteral(" "));
    EXPECT_EQ(j.getReprFromJrnTov(g, QStringLiteral("название")), QStringLiteral("Сыр Российский твёрдый"));
    EXPECT_EQ(j.getIntFromJrnTov(g, QStringLiteral("цена")), 950);
    // An old JRN record reads its short lengths and is written back with the marker.
    QByteArray old = j.creBA(QStringLiteral("JRN"), QByteArray::fromHex("5656044003060000000000000000"));
    QString ol = j.recToReadable(old, QStringLiteral(";"));
    // The result is compared with a new CreJrn() record and not with the old bytes, so this trip
    // is meant to change the record.
    EXPECT_EQ(j.recFromReadable(ol, QStringLiteral(";")), j.CreJrn());
}

// Operation lines carry values without labels: the operation code first, then the columns in fixed
// order, ended by CR LF. A comma inside the cashier or goods name becomes an underscore so that
// the columns do not shift.
TEST_F(JrnText, OperationLines)
{
    Jrn &j = m.model;
    QByteArray hdr = j.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 5, 1234, 2, 1, QDate(2024, 3, 5),
                                    QTime(14, 7, 9), KoefOpl(), 15, QStringLiteral("Петров, П."), 3, 0);
    QByteArray tov = j.creTovRec(QStringLiteral("TOV"), 1000, 10000, goods(QStringLiteral("Сыр, твёрдый")));
    // Expected as 9,200.00,94,50.00: the operation, its amount, then the second operation and its
    // amount.
    QByteArray cash = j.creSum2Rec(QStringLiteral("NAL"), 20000, QStringLiteral("SDACHANAL"), 5000);
    QByteArray card = j.creDK(QStringLiteral("DK"), "1,2", 0, 0, 0, 0, QString());
    QByteArray zeroDate = j.creKasIdfRec(QStringLiteral("CHEKKON"), QStringLiteral("01"), 5, 1, 2, 1, QDate(), QTime(),
                                         KoefOpl(), 15, QString(), 0, 0);
    struct Case {
        // Points at the local records above, which outlive the loop.
        QByteArray *rec;
        const char *want;
    };
    for (const Case &c : QList<Case>{
             {&hdr, "46,01,5,1234,2,1,05-03-24,14:07:09,15,Петров_ П.,3,0\r\n"},
             {&tov, "3,100.00,1.000,0,0.00,0.00,4600000000017,100,Сыр_ твёрдый,100.00,2,0,0.000\r\n"},
             {&cash, "9,200.00,94,50.00\r\n"},
             {&card, "96,1,2,0.00,0,0,0,\r\n"},
             // No date: date and time still two columns, the later ones in place.
             {&zeroDate, "89,01,5,1,2,1,,,15,,0,0\r\n"}}) {
        EXPECT_EQ(j.recToOpr(*c.rec), QString::fromUtf8(c.want));
    }
    for (const char *op : {"KST", "JRN", "RMK", "RMK2"}) {
        QByteArray r = j.creKopRec(QString::fromLatin1(op));
        // These operations give an empty string, without even a line end, so they leave no blank
        // line in the output.
        EXPECT_EQ(j.recToOpr(r), QString()) << op;
    }
    // Goods-report text file.
    QByteArray rpt;
    // The records are joined with nothing between them; three equal lines in the text show that
    // the reader steps correctly from one to the next.
    for (int i = 0; i < 3; ++i)
        rpt += j.tovToTovRpt(tov, 0, true);
    const QString rptFile = m.dir.path() + QStringLiteral("/pkm.prd");
    const QString txtFile = m.dir.path() + QStringLiteral("/pkm.txt");
    QFile f(rptFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rpt);
    // Closing flushes QFile's buffer; the conversion opens the file by name and could otherwise
    // find it short.
    f.close();
    EXPECT_EQ(j.tovrptFileToTxtFile(rptFile, txtFile, ','), 0);
    // Unlike the operation line, this one has no operation code or discount columns, and sum and
    // quantity come last: 100.00,1.000.
    const QString one = QStringLiteral("4600000000017,100,Сыр_ твёрдый,100.00,2,0,0.000,100.00,1.000\r\n");
    EXPECT_EQ(readText(txtFile), one + one + one);
    // A missing source returns 1 and must not leave an empty text file behind.
    EXPECT_EQ(j.tovrptFileToTxtFile(m.dir.path() + QStringLiteral("/none.prd"), m.dir.path() + QStringLiteral("/n.txt"), ','), 1);
    EXPECT_FALSE(QFile::exists(m.dir.path() + QStringLiteral("/n.txt")));
    // A text file that does not open or does not take the text is not done.
    for (const FsFailure how : {FsFailure::FolderInPlace, FsFailure::DiskFull, FsFailure::FlushFails}) {
        FailingPath bad(txtFile, how);
        ASSERT_TRUE(bad.ready()) << fsFailureName(how);
        // The source is the one that converted with 0 above, so the 2 comes from the text file
        // side.
        EXPECT_EQ(j.tovrptFileToTxtFile(rptFile, txtFile, ','), 2) << fsFailureName(how);
    }
}
