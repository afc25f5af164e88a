/*
 * Runs the text-to-table import redukcTxtToBin on small files in a temporary folder and compares
 * the table file and the protocol it leaves with expected values. The fixture builds a five-field
 * layout, and its helpers write the input, start the import and decode the results, so a test
 * writes its text first, runs the import next and reads back last. Other tests break the disk
 * write or the read partway and check that the previous table survives. The last test uses a wider
 * layout and compares the imported bytes with records built line by line through
 * TabDsr::strListToRec.
 */
#include "tables/CsvImport.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabDsrTestUtil.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A goods-like layout: code, name (Windows-1251), kind, price, flag.
class CsvImport : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for every test, so no table or protocol carries over
    // from another one. A fatal failure here skips the test body, which is why the bodies use
    // layout without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(parseDsrFile(reg, dir, "t.xml", tableDoc(
            "<fd n=\"код\" t=\"INTEGER\"/>\n"
            "<fd n=\"название\" t=\"TEXT\" l=\"20\" c=\"WIN1251\"/>\n"
            "<fd n=\"вид\" t=\"ENUM\"><ei>штучный</ei><ei>весовой</ei><ei>услуга</ei></fd>\n"
            "<fd n=\"цена\" t=\"SUMMA\"/>\n"
            "<fd n=\"признак\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\n")), 0)
            << reg.getErrText().toStdString();
        layout = reg.getBinTabDsr("T");
        ASSERT_NE(layout, nullptr);
        txt = dir.filePath("in.txt");
        bin = dir.filePath("out.bin");
        prot = dir.filePath("err.txt");
    }

    // ASSERT_TRUE leaves just this helper when it fails; the calling test goes on. The bytes are
    // Windows-1251 to match code page 1, which run() passes.
    void writeTxt(const QString &text)
    {
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(text));
    }

    QString protocol() const
    {
        QFile f(prot);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<none>");
        return QString::fromUtf8(f.readAll());
    }

    QByteArray binBytes() const
    {
        QFile f(bin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The field texts of every record of the table file, joined by ";".
    QStringList records() const
    {
        QStringList out;
        const QByteArray all = binBytes();
        // Walks the file in steps of recLen. A tail shorter than one record is left out, so a
        // check that must notice stray bytes has to compare binBytes() instead.
        for (int off = 0; off + layout->recLen <= all.size(); off += layout->recLen) {
            QByteArray rec = all.mid(off, layout->recLen);
            QStringList f;
            for (BinFldDsr *fld : *layout->flds)
                f << TabDsr::reprFromRec(&rec, fld, "0,r, ");
            out << f.join(';');
        }
        return out;
    }

    // A null goOn means the import has no flag to stop it. The final true asks for the long
    // messages, which quote the line and give its number.
    bool run(bool *goOn = nullptr)
    {
        return redukcTxtToBin("test", layout, txt, bin, prot, 1, ';', goOn, true);
    }

    QTemporaryDir dir;
    TabDsr reg;
    BinTabDsr *layout = nullptr;
    QString txt, bin, prot;
};

} // namespace

TEST_F(CsvImport, GoodShortBadAndNumericEnumLines)
{
    writeTxt(QString::fromUtf8(
        "1;Хлеб;весовой;12.50;+\r\n"
        "2;Молоко\r\n"
        "3;Сыр;сырный;100;-\r\n"
        "4;Кефир;1;55;-;лишнее\r\n"
        "5;Чай;3;10;-\r\n"
        "6;Соль;-1;1;-\r\n"
        "7;Вода;2;x;-\r\n"
        "8;Сок;2;10;1\r\n"
        "9;Квас;0;1;+\r\n"
        "10;Морс;2;10;5\r\n"
        "11;Мёд;0;12.5 ;-\r\n"));
    EXPECT_FALSE(run());
    EXPECT_EQ(records(), QStringList({
                  QString::fromUtf8("1;Хлеб;весовой;12.50;+"),
                  QString::fromUtf8("2;Молоко;штучный;0.00;-"),
                  QString::fromUtf8("4;Кефир;весовой;55.00;-"),
                  // FIXED: every enumeration given by a valid item number is replaced, not only the first.
                  QString::fromUtf8("8;Сок;услуга;10.00;+"),
                  QString::fromUtf8("9;Квас;штучный;1.00;+"),
                  QString::fromUtf8("11;Мёд;штучный;12.50;-") }));
    // A rejected line is copied as it was read, followed by its message. Line and field numbers
    // start at 1, and the line number counts rejected lines too.
    EXPECT_EQ(protocol(), QString::fromUtf8(
        "3;Сыр;сырный;100;-\r\n"
        "Ошибка редукции строка 3, поле 3: сырный.\r\n"
        "5;Чай;3;10;-\r\n"
        "Ошибка редукции строка 5, поле 3: 3.\r\n"
        "6;Соль;-1;1;-\r\n"
        "Ошибка редукции строка 6, поле 3: -1.\r\n"
        "7;Вода;2;x;-\r\n"
        "Ошибка редукции строка 7, поле 4: x.\r\n"
        "10;Морс;2;10;5\r\n"
        "Ошибка редукции строка 10, поле 5: 5.\r\n"));

    // Short messages; an all-good file gives true and an empty protocol.
    EXPECT_FALSE(redukcTxtToBin("test", layout, txt, bin, prot, 1, ';', nullptr, false));
    // The short form has neither the line number nor the offending text, so nothing stands between
    // the colon and the full stop.
    EXPECT_TRUE(protocol().contains(QString::fromUtf8("Ошибка редукции поле 3: .\r\n")));
    writeTxt(QString::fromUtf8("1;Хлеб\r\n2;Батон;2\r\n"));
    EXPECT_TRUE(run());
    EXPECT_EQ(protocol(), "");
    // Two records, not eight: the new import replaces the six records of the earlier one.
    EXPECT_EQ(records().size(), 2);
}

TEST_F(CsvImport, ContinueFlagLookedAtEvery101stLine)
{
    QString text;
    // arg() fills both %1 marks, so the seventh line is "7;n7". The three missing fields take
    // their defaults.
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("%1;n%1\r\n").arg(i);
    writeTxt(text);
    bool goOn = false;
    EXPECT_FALSE(run(&goOn));
    EXPECT_EQ(records().size(), 100);
    goOn = true;
    EXPECT_TRUE(run(&goOn));
    EXPECT_EQ(records().size(), 150);
}

TEST_F(CsvImport, MessagesBeforeTheFirstLine)
{
    // The text file does not exist yet either, so this also fixes the order of the checks: the
    // missing layout is reported before the missing text.
    EXPECT_FALSE(redukcTxtToBin("t", nullptr, txt, bin, prot, 1, ';', nullptr, true));
    EXPECT_EQ(protocol(), QString::fromUtf8("Нет описателя файла txt: %1.\r\n").arg(txt));

    EXPECT_FALSE(run());
    EXPECT_EQ(protocol(), QString::fromUtf8("Нет файла txt: %1.\r\n").arg(txt));

    writeTxt("1;a\r\n");
    const QString badBin = dir.filePath("no/such/dir/out.bin");
    EXPECT_FALSE(redukcTxtToBin("t", layout, txt, badBin, prot, 1, ';', nullptr, true));
    EXPECT_EQ(protocol(), QString::fromUtf8("Не создан файл bin: %1.\r\n").arg(badBin));

    // Without a protocol the import fails silently and touches nothing.
    EXPECT_FALSE(redukcTxtToBin("t", layout, txt, bin, dir.filePath("no/err.txt"), 1, ';', nullptr,
                                true));
    // This covers the first two calls as well, since they were given the same bin path and must
    // not have created it.
    EXPECT_FALSE(QFile::exists(bin));
}

TEST_F(CsvImport, FailedWriteKeepsTheOldTableAndIsReported)
{
    // 3000 records pass the 16384-byte limit as soon as a record takes 6 bytes (18000), so the
    // write has to fail partway.
    QString text;
    for (int i = 1; i <= 3000; ++i)
        text += QStringLiteral("%1;name%1;0;1;-\r\n").arg(i);
    writeTxt(text);
    {
        QFile old(bin);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD TABLE");
    }

    // A full disk, stood in for by a limit on the size of files written.
    bool ok = true;
    {
        // The limit lasts as long as this object. The block ends before the checks, so they run
        // with normal file writing restored.
        z7test::FileSizeLimit full(16 * 1024);
        ok = run();
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(binBytes(), QByteArray("OLD TABLE"));
    EXPECT_TRUE(protocol().contains(QString::fromUtf8("Ошибка записи"))) << protocol().toStdString();
}

// A text that fails to read midway, read from its bytes or through the text
// stream, keeps the old table and is reported, as a failed write is.
TEST_F(CsvImport, AShortReadKeepsTheOldTableAndIsReported)
{
    QString text;
    for (int i = 1; i <= 3000; ++i)
        text += QStringLiteral("%1;name%1;0;1;-\r\n").arg(i);
    writeTxt(text);
    for (const int codePage : {1, 0}) {
        SCOPED_TRACE(codePage);
        {
            // The old table is written anew in both rounds, so the second cannot pass or fail on
            // what the first left.
            QFile old(bin);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("OLD TABLE");
        }
        bool ok = true;
        {
            z7test::FileReadFails bad(txt, 20000);
            ASSERT_TRUE(bad.ready());
            ok = redukcTxtToBin("test", layout, txt, bin, prot, codePage, ';', nullptr, true);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(binBytes(), QByteArray("OLD TABLE"));
        EXPECT_EQ(protocol(), QString::fromUtf8("Ошибка чтения файла txt: %1.\r\n").arg(txt));
    }
}

namespace {

// Items converted from the file's bytes give the records that the general
// conversion of the decoded line gives, in both code pages of goods files,
// for plain and odd numbers, digit strings, long texts and short lines.
TEST(CsvImportFromBytes, AgreesWithTheGeneralConversion)
{
    QTemporaryDir dir;
    TabDsr reg;
    ASSERT_EQ(parseDsrFile(reg, dir, "t.xml", tableDoc(
        "<fd n=\"код\" t=\"INTEGER\"/>\n"
        "<fd n=\"название\" t=\"TEXT\" l=\"20\" c=\"WIN1251\"/>\n"
        "<fd n=\"цена\" t=\"SUMMA\"/>\n"
        "<fd n=\"количество\" t=\"KOLICH\"/>\n"
        "<fd n=\"артикул\" t=\"BCDR0\" l=\"4\"/>\n"
        "<fd n=\"штрихкод\" t=\"BCDLF\" l=\"3\"/>\n"
        "<fd n=\"скидка\" t=\"PROCENT\" l=\"2\"/>\n")), 0)
        << reg.getErrText().toStdString();
    BinTabDsr *layout = reg.getBinTabDsr("T");
    ASSERT_NE(layout, nullptr);
    const QString text = QString::fromUtf8(z7test::fixture("import_bytes", "lines.txt"));
    // Lines are split without their ends and empty ones dropped, so the expected records and the
    // written file, which gets its own CRLF ends, come from the same list.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int codePage : {1, 3}) {
        QTextCodec *codec = QTextCodec::codecForName(codePage == 1 ? "Windows-1251" : "UTF-8");
        const QString txt = dir.filePath("in.txt");
        const QString bin = dir.filePath("out.bin");
        {
            QFile f(txt);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(codec->fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        }
        QByteArray expected;
        int failed = 0;
        for (const QString &line : lines) {
            int err = -1;
            int errType = 0;
            // The returned record belongs to the caller, and the unique_ptr frees it for rejected
            // lines too. A negative err means the line was converted.
            std::unique_ptr<QByteArray> rec(
                TabDsr::strListToRec(layout, line.split(QLatin1Char(';')), &err, true, &errType, true));
            if (err < 0)
                expected += *rec;
            else
                ++failed;
        }
        // The fixture must hold at least one bad line, or the false expected from the import below
        // would be wrong.
        ASSERT_GT(failed, 0);
        EXPECT_EQ(redukcTxtToBin("t", layout, txt, bin, dir.filePath("err.txt"), codePage, ';', nullptr, true),
                  false);
        // Whole files are compared, so a record that is missing, extra or out of order fails as
        // surely as a wrong byte. Hex keeps the failure message readable.
        EXPECT_EQ(z7test::readBytes(bin).toHex(), expected.toHex()) << "code page " << codePage;
    }
}

} // namespace
