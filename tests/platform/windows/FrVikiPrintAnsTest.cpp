// The VikiPrint driver's answer reader and error texts: frames split into
// fields, the last document number, lost links, the register's extended
// error text and the texts of the built-in error table.
#include "VikiEnv.h"

#include "common/Globals.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Wraps raw frame bytes as the library would return them, so getMData can be tested without a call
// to the double. The copy stops at 256 bytes, and the frames used here are far shorter.
PiritAnswer record(int code, const QByteArray &bytes)
{
    PiritAnswer a;
    a.errCode = code;
    memcpy(a.data, bytes.constData(), size_t(qMin(bytes.size(), 256)));
    a.dataLength = bytes.size();
    return a;
}

class VikiAns : public ::testing::Test
{
protected:
    // Must stay declared before fr and lib: members are built in declaration order, and both
    // references are taken from env.
    VikiEnv env;
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // environment that did not parse.
        ASSERT_TRUE(env.parsed);
        fr.setErrList();
    }
};

TEST_F(VikiAns, FramesAreSplitIntoFields)
{
    // Field data starts at position 6, after the STX and five more bytes, and runs to the ETX.
    // Each FS splits, so "3" FS "15" FS gives three fields, the last one empty. A frame too short
    // to reach the data still gives one empty field. The literals are split after a hex escape
    // because digits that follow would be read as part of it.
    struct Case {
        const char *what;
        QByteArray frame;
        QList<QByteArray> fields;
    } cases[] = {
        {"two fields ended by FS", PiritDouble::frame({"3", "15"}), {"3", "15", ""}},
        {"three bytes", QByteArray("\x02" "1" "0"), {""}},
        {"ETX at position 6", PiritDouble::frame({}), {""}},
        {"no ETX: to the end", QByteArray("\x02" "10100" "7\x1c" "8"), {"7", "8"}},
        {"bytes after a zero byte are not seen", QByteArray("\x02" "10100" "5\x1c\x03" "00", 11) + QByteArray(1, 0)
                                                     + QByteArray("\x1c" "9"),
         {"5", ""}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fr.getMData(record(0, c.frame), QStringLiteral("t")), 0) << c.what;
        EXPECT_EQ(fr.fields, c.fields) << c.what;
    }
    // A failing request keeps the previous answer.
    EXPECT_EQ(fr.getMData(record(1, PiritDouble::frame({"x"})), QStringLiteral("t")), 1);
    // This is the result of the last case in the table above, so a case added at the end changes
    // what is expected here.
    EXPECT_EQ(fr.fields, (QList<QByteArray>{"5", ""}));
}

TEST_F(VikiAns, TheLastDocumentNumberGoesToTheDriverAndTheBase)
{
    // The double finds its answer by function name and first argument. The document number is the
    // second field, here 15.
    lib.answers[QStringLiteral("libGetInfoFromECT:3")] = PiritDouble::Answer{0, PiritDouble::frame({"3", "15"})};
    int nom = 0;
    EXPECT_EQ(fr.getLastFdNom(&nom), 0);
    EXPECT_EQ(nom, 15);
    EXPECT_EQ(fr.lastFdNom, 15);
    EXPECT_EQ(fr.lastFd, 15);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("libGetInfoFromECT(3, 0, 0)")});
    lib.answers[QStringLiteral("libGetInfoFromECT:3")] = PiritDouble::failed(1008);
    // The library's code comes back as it is, not turned into 201 as setError does with 1008, and
    // the number read before stays.
    EXPECT_EQ(fr.getLastFdNom(&nom), 1008);
    EXPECT_EQ(fr.lastFdNom, 15);
    // An answer without a number is no number, told with what came.
    for (const char *bad : {"", "1S", "99999999999"}) {
        lib.answers[QStringLiteral("libGetInfoFromECT:3")] = PiritDouble::Answer{0, PiritDouble::frame({"3", bad})};
        // The marker -1 shows that the caller's variable is left alone on failure. The three
        // inputs are an empty field, digits followed by a letter, and a number beyond the 32-bit
        // int limit of 2147483647.
        nom = -1;
        EXPECT_EQ(fr.getLastFdNom(&nom), int(FrVikiPrint::RcText)) << bad;
        EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText),
                  QStringLiteral("Номер последнего ФД не прочитан из ФР: '%1'").arg(QLatin1String(bad)));
        EXPECT_EQ(nom, -1) << bad;
        EXPECT_EQ(fr.lastFdNom, 15) << bad;
        EXPECT_EQ(fr.lastFd, 15) << bad;
    }
}

TEST_F(VikiAns, ErrorTextsOfTheBuiltInTable)
{
    // Register errors are shown in hex with a tab, even when their text is empty as for 0x54, and
    // driver errors in decimal with a space. 199 has no entry and says so, while 777 gives the
    // bare number.
    struct Case {
        int rc;
        QString text;
    } cases[] = {
        {8, QStringLiteral("Ошибка 0x08\tКонец бумаги")},
        {0x54, QStringLiteral("Ошибка 0x54\t")},
        {220, QStringLiteral("Ошибка 220 Нет или неправильный результат число")},
        {231, QStringLiteral("Ошибка 231 Смена не открыта")},
        {235, QStringLiteral("Ошибка 235 Смена не открыта")},
        {239, QStringLiteral("Ошибка 239 Операция не поддерживается ФР")},
        {199, QStringLiteral("Ошибка 199 Нет текста ошибки")},
        {777, QStringLiteral("Ошибка 777")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fr.getErrText(c.rc), c.text) << c.rc;
    lastTabErr.clear();
    const QString t501 = fr.getErrText(501);
    EXPECT_TRUE(t501.startsWith(QStringLiteral("Ошибка 501"))) << t501.toStdString();
    // Only the presence of some text after the number is required; its wording is left open.
    EXPECT_NE(t501, QStringLiteral("Ошибка 501"));
    // A ready text replaces the table's for 200 and 238, and reading it does not use it up: the
    // second call still gets it.
    fr.errText = QStringLiteral("готовый текст");
    EXPECT_EQ(fr.getErrText(200), QStringLiteral("готовый текст"));
    EXPECT_EQ(fr.getErrText(238), QStringLiteral("готовый текст"));
}

TEST_F(VikiAns, TheExtendedTextIsShownOnce)
{
    lib.answers[QStringLiteral("libGetExErrorInfo")] = PiritDouble::ok({QStringLiteral("1"), QStringLiteral("3"),
                                                                        QStringLiteral("Неверная дата")});
    // setError itself fetches the extended answer and keeps its third field. The first getErrText
    // appends that text and drops it, so the second call ends at the bare line break.
    EXPECT_EQ(fr.setError(3, QStringLiteral("FrVikiPrint::t:")), 3);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("libGetExErrorInfo(1)")});
    EXPECT_EQ(fr.getErrText(3),
              QStringLiteral("Ошибка 0x03\tНекорректный формат или параметр команды\r\nНеверная дата"));
    EXPECT_EQ(fr.getErrText(3), QStringLiteral("Ошибка 0x03\tНекорректный формат или параметр команды\r\n"));
}

TEST_F(VikiAns, LinkCodesBecomeNoLinkWithoutAQuestion)
{
    for (int rc : {1007, 1008, 1009, 2001})
        EXPECT_EQ(fr.setError(rc, QStringLiteral("t")), 201) << rc;
    EXPECT_EQ(fr.setError(0, QStringLiteral("t")), 0);
    EXPECT_EQ(fr.setError(5, QStringLiteral("t")), 5);
    // Covers the calls with 0 and 5 too: 5 passes through unchanged and, unlike 3 in the test
    // above, asks for no extended text.
    EXPECT_TRUE(lib.calls.isEmpty());
    EXPECT_EQ(fr.getErrText(201), QStringLiteral("Ошибка 201 Нет связи с ФР"));
}

TEST_F(VikiAns, ShortExtendedAnswersArePadded)
{
    // Frames whose data part is "1", and "1" FS "2", neither ended by FS.
    lib.once[QStringLiteral("libGetExErrorInfo")] << PiritDouble::Answer{0, QByteArray("\x02" "10000" "1\x03" "00")}
                                                  << PiritDouble::Answer{0, QByteArray("\x02" "10000" "1\x1c" "2\x03" "00")};
    // The queued answers are used in order, one per call. A missing second field becomes "00" and
    // a missing third an empty one, so code that reads the third field finds it even after an
    // answer of "1" alone.
    EXPECT_EQ(fr.getExErrorInfo(1, QStringLiteral("t")), 0);
    EXPECT_EQ(fr.fields, (QList<QByteArray>{"1", "00", ""}));
    EXPECT_EQ(fr.getExErrorInfo(1, QStringLiteral("t")), 0);
    EXPECT_EQ(fr.fields, (QList<QByteArray>{"1", "2", ""}));
}

TEST(VikiErrFile, MissingOrEmptyTable)
{
    VikiEnv env(false);
    FrVikiPrint &fr = *env.fr;
    fr.setErrList();
    EXPECT_TRUE(fr.noErrFile);
    EXPECT_EQ(fr.getErrText(199), QStringLiteral("Ошибка 199. Нет файла ошибок"));
    fr.errText = QStringLiteral("своё");
    EXPECT_EQ(fr.getErrText(200), QStringLiteral("своё"));
    // The end mark stands before the only entry, and reading stops there: the file counts as
    // present but yields no lines. Code 8 then falls back to the decimal form, since the hex form
    // comes from the table line.
    writeBytes(env.guard.path("err/frvikiprintdrv.err"), "\xef\xbb\xbf--- END ---\r\n0x08\tКонец бумаги\r\n");
    fr.setErrList();
    EXPECT_FALSE(fr.noErrFile);
    EXPECT_TRUE(fr.errLines.isEmpty());
    EXPECT_EQ(fr.getErrText(8), QStringLiteral("Ошибка 8 Нет текста ошибки"));
}

TEST(VikiErrFile, TheBuiltInTableHoldsEveryCode)
{
    QFile f(QStringLiteral(":/data/err/frvikiprintdrv.err"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith("\xef\xbb\xbf"));
    EXPECT_TRUE(all.endsWith("--- END ---\r\n"));
    const QStringList lines = QString::fromUtf8(all.mid(3)).split(QStringLiteral("\r\n"));
    int reg = 0, drv = 0;
    // Splitting after the final line break leaves an empty last string, which must not count as a
    // driver entry; neither must the lines starting with dashes.
    for (const QString &l : lines) {
        if (l.startsWith(QStringLiteral("0x")))
            ++reg;
        else if (!l.startsWith(QStringLiteral("---")) && !l.isEmpty())
            ++drv;
    }
    EXPECT_EQ(reg, 54);
    EXPECT_EQ(drv, 41);   // 200 to 239, 220 twice
}

} // namespace
