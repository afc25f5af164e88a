// The directory load file: heading, processed mark, "$$$" commands, line
// kinds and the error file.

#include "exchange/korvex/DusKorvex.h"

#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextCodec>

using namespace z7test;

namespace {

QDateTime fixedClock()
{
    return QDateTime(QDate(2026, 3, 5), QTime(9, 7));
}

class KorvexLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(guard.isValid());
        keptClock = DusKorvex::loadClock;
        DusKorvex::loadClock = fixedClock;
        dk.workDir = guard.workDir();
        dk.fnLoad = QStringLiteral("spr01.txt");
        dk.setFlRabota(true);
    }
    void TearDown() override { DusKorvex::loadClock = keptClock; }
    bool load(const char *file)
    {
        dk.localLoadFile = fixturePath(QStringLiteral("korvex_load"), QString::fromLatin1(file));
        return dk.getSpravLoc();
    }
    QString errText() { return QTextCodec::codecForName("Windows-1251")->toUnicode(readBytes(dk.errFilePath())); }
    QString rpf() const { return guard.workDir() + QStringLiteral("/tmp_rpf.txt"); }

    GlobalsGuard guard;
    DusKorvex dk;
    QDateTime (*keptClock)() = nullptr;
};

TEST_F(KorvexLoad, HeadingAndMark)
{
    const QString head = QStringLiteral("Дата загрузки 05-03-26 09:07\r\n");
    struct Case
    {
        const char *file;
        bool result;
        QString err;
        QString msg;
    } cases[] = {
        {"empty.txt", false, "Неправильная структура файла справочников <spr01.txt>, строка 1.\r\n",
         "Tellor Korvex. Неправильная структура файла справочников <spr01.txt>, строка 1."},
        {"bad_header.txt", false, "Неправильная структура файла справочников <spr01.txt>, строка 1.\r\n",
         "Tellor Korvex. Неправильная структура файла справочников <spr01.txt>, строка 1."},
        {"header_only.txt", false, "Неправильная структура файла справочников <spr01.txt>, строка 2.\r\n",
         "Tellor Korvex. Неправильная структура файла справочников <spr01.txt>, строка 2."},
        {"processed.txt", true, "", "Tellor Korvex. Файл справочников <spr01.txt> уже обработан."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(load(c.file), c.result) << c.file;
        EXPECT_EQ(errText(), head + c.err) << c.file;
        EXPECT_EQ(dk.getLastMsg(), c.msg) << c.file;
        EXPECT_FALSE(QFile::exists(rpf())) << c.file;
    }
}

TEST_F(KorvexLoad, UnknownLinesGoToTheErrorFile)
{
    EXPECT_FALSE(load("kinds.txt")) << "no goods directory to load into";
    EXPECT_EQ(errText(), QStringLiteral("Дата загрузки 05-03-26 09:07\r\n"
                                        "Неправильная структура строки, файл <spr01.txt>, строка 3.\r\n"
                                        "Нераспознанная строка.\r\nФайл <spr01.txt>, строка № 4 \"*звёздочка %1 %2\".\r\n"
                                        "Нераспознанная строка доп. справочника.\r\nФайл <spr01.txt>, строка № 5 \">x прочее\".\r\n"
                                        "Нераспознанная строка.\r\nФайл <spr01.txt>, строка № 6 \"'кавычка\".\r\n"));
    EXPECT_TRUE(dk.cmd.add);
    EXPECT_TRUE(dk.cmd.del) << "a record line with $$$ is a command";
    EXPECT_TRUE(QFile::exists(rpf()));
}

TEST_F(KorvexLoad, CancelStopsTheLoad)
{
    dk.setFlRabota(false);
    EXPECT_FALSE(load("kinds.txt"));
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Формирование справочников, отменено оператором."));
    EXPECT_FALSE(QFile::exists(rpf()));
}

TEST_F(KorvexLoad, Commands)
{
    struct Case
    {
        QString line;
        bool clr, rpl, noTov, fixS, exec, reExec;
        QString prog;
    } cases[] = {
        {"##@@&&", false, true, false, false, false, false, ""},
        {"##@@&&$$$CLR NO_TOV", true, true, true, false, false, false, ""},
        {"##@@&&NO_TOV FIX_S", false, true, false, false, false, false, ""},
        {"##@@&&$$$CLR FIX_S", true, false, false, true, false, false, ""},
        {"$$$EXEC prog ", false, true, false, false, true, false, "prog"},
        {"$$$REEXEC", false, true, false, false, true, true, ""},
        {"$$$REEXEC z7 $$$EXEC p", false, true, false, false, true, true, "z7 $$$EXEC p"},
    };
    for (const Case &c : cases) {
        dk.cmd = DusKorvex::LoadCmd();
        dk.progName.clear();
        dk.servCmd(c.line);
        EXPECT_EQ(dk.cmd.clr, c.clr) << c.line.toStdString();
        EXPECT_EQ(dk.cmd.rpl, c.rpl) << c.line.toStdString();
        EXPECT_EQ(dk.cmd.noTov, c.noTov) << c.line.toStdString();
        EXPECT_EQ(dk.cmd.fixS, c.fixS) << c.line.toStdString();
        EXPECT_EQ(dk.cmd.exec, c.exec) << c.line.toStdString();
        EXPECT_EQ(dk.cmd.reExec, c.reExec) << c.line.toStdString();
        EXPECT_EQ(dk.progName, c.prog) << c.line.toStdString();
    }
}

TEST_F(KorvexLoad, LineKinds)
{
    struct Case
    {
        QString line;
        DusKorvex::LineKind kind;
    } cases[] = {
        {"}a", DusKorvex::lkDopSkd}, {"<goods_attr x>", DusKorvex::lkAttr}, {"`b 1", DusKorvex::lkZpa},
        {"1 $$$ADD", DusKorvex::lkCmd}, {"100;Хлеб", DusKorvex::lkTovGrp}, {"#1", DusKorvex::lkUpk},
        {"&1", DusKorvex::lkKas}, {"(21", DusKorvex::lkVes}, {"[1", DusKorvex::lkPdc},
        {"]1", DusKorvex::lkPrhKgt}, {">$1", DusKorvex::lkDostTov}, {">&1", DusKorvex::lkRekvOfd},
        {"!1", DusKorvex::lkSkd}, {"№1", DusKorvex::lkSkd}, {"|ИспользоватьУТМ=0", DusKorvex::lkParam},
        {">x", DusKorvex::lkUnknownDop}, {"*", DusKorvex::lkUnknown}, {")", DusKorvex::lkUnknown},
        {",", DusKorvex::lkUnknown}, {"{", DusKorvex::lkUnknown}, {"=", DusKorvex::lkUnknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dk.lineKind(c.line), c.kind) << c.line.toStdString();
    dk.hasKasTab = false;
    EXPECT_EQ(dk.lineKind(QStringLiteral(">&1")), DusKorvex::lkUnknownDop);
}

} // namespace
