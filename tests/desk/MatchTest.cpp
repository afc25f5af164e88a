// The semantic words of the keyboard program and the text commands carried
// by scanned codes.

#include "DeskTestUtil.h"

namespace {

// Each test sends semantic words or scans to one desk, then reads the answer code and the fields
// left on the desk. Settings changed through option take effect on that same desk, without making
// it again.
class MatchTest : public z7test::DeskTest
{
protected:
    // A failed assertion here leaves only this helper; the calling test goes on without the
    // setting.
    void option(const char *field, const char *value)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QString::fromUtf8(field), QString::fromUtf8(value)));
    }
    int sem(const char *word, const QByteArray &data)
    {
        // The cancel comes before the word, not after it, so the caller can still read the values
        // and error texts the word left.
        desk->koCancel(QString());
        return desk->semHandle(QString::fromLatin1(word), data, QString::fromLocal8Bit(data));
    }
};

TEST_F(MatchTest, SemanticWords)
{
    struct Case {
        const char *word;
        QByteArray data;
        int answer;
        std::function<bool(const Tellor &)> check;
    };
    // Percent is held in hundredths and quantity in thousandths: "100.00" gives 10000 and is the
    // highest accepted here, "12" gives 12000. The phone's explicit length 14 is 11 digits, a zero
    // byte and two letters; without it the array would end at the zero and the cut would go
    // untested.
    const QList<Case> cases{
        {"PROCENT", "100.00", 0, [](const Tellor &d) { return d.vvProcent == 10000; }},
        {"PROCENT", "100.01", 2, [](const Tellor &d) { return d.lastErrText == QStringLiteral("Ошибка ввода"); }},
        {"CELKOLVO", "12", 0, [](const Tellor &d) { return d.vvKolvo == 12000; }},
        {"NOMER", "17", 0, [](const Tellor &d) { return d.vvNomer == 17; }},
        {"NOMER", "1x", 2, [](const Tellor &d) { return d.lastErrCode == 1; }},
        {"OTDEL", "3", 0, [](const Tellor &d) { return d.vvOtdel == 3; }},
        {"TOVCODE", "555", 0, [](const Tellor &d) { return d.vvTovCode == "555"; }},
        {"TELPOKTEXT", QByteArray("89120001122\0xx", 14), 0,
         [](const Tellor &d) { return d.adrPok == QStringLiteral("89120001122"); }},
        {"ANYTEXT", "0042", 0, [](const Tellor &d) { return d.anyText == QStringLiteral("0042"); }},
        {"PKPDK", "1", 2, [](const Tellor &d) { return d.lastErrText == QStringLiteral("Ошибка ввода"); }},
        {"PRDDK", "1", 2, [](const Tellor &d) { return d.lastErrCode == 1; }},
        {"STRVVD", "", 0, [](const Tellor &d) { return d.flStrVvd; }},
        {"SPRDK", "", 0, [](const Tellor &d) { return d.flSprDk; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.data.toStdString());
        EXPECT_EQ(sem(c.word, c.data), c.answer);
        EXPECT_TRUE(c.check(*desk));
    }
}

TEST_F(MatchTest, ZeroDepartmentRefusedWhenTheSettingsSaySo)
{
    EXPECT_EQ(sem("OTDEL", "0"), 0);
    option("нулевой отдел товара", "запрет операции");
    // The same word that passed above is now refused, so the setting alone decides.
    EXPECT_EQ(sem("OTDEL", "0"), 2);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Нулевой отдел товара запрещён."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Выполнение операции невозможно"));
}

TEST_F(MatchTest, PriceOrDepartment)
{
    option("цена или отдел", "цена");
    EXPECT_EQ(sem("POCENE", ""), 0);
    option("цена или отдел", "отдел");
    EXPECT_EQ(sem("POCENE", ""), 1);
}

TEST_F(MatchTest, TextCommandsCarriedByScannedCodes)
{
    option("ввод команды текстом", "+");
    option("префикс команды текстом", "$$");
    scan("$$DBG7");
    EXPECT_EQ(desk->dbgAct, 7);
    EXPECT_EQ(commands(), QStringList{"DBG7"});
    EXPECT_TRUE(desk->obrPsKeys.isEmpty());
    // An empty prefix turns text commands off: the code is a barcode.
    option("префикс команды текстом", "");
    // Dropping the earlier lines leaves only the next scan's commands to compare.
    lines.clear();
    scan("$$DBG8");
    EXPECT_EQ(commands(), QStringList{"SCAN"});
    EXPECT_EQ(desk->vvBarcode, QByteArray("$$DBG8"));
    // The last code is still held as a barcode, so the entry is reset before the next scan.
    key(QStringLiteral("SBROS"));
    option("префикс команды текстом", "$$");
    option("ввод команды текстом", "-");
    lines.clear();
    scan("$$DBG9");
    EXPECT_EQ(commands(), QStringList{"SCAN"});
    // Still 7 from the first scan: neither DBG8 nor DBG9 ran as a command.
    EXPECT_EQ(desk->dbgAct, 7);
}

} // namespace
