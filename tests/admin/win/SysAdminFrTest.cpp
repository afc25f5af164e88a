// The register tables of the system administrator's menu: written back to
// the register after the editing, the terminal clock set from a real
// register's clock through the recording runner, the date guard of the
// built-in printer's register and the texts of the table layer's failures;
// and a table edited twice in one session reaching the register both times.

#include "SysAdminTestUtil.h"

#include "app/TermProc.h"
#include "fiscal/FrNo.h"
#include "fiscal/FrTypeStat.h"
#include "support/FakeRunner.h"

namespace {

// A register whose table writes answer as the test sets them.
class TabFr : public FrNo
{
public:
    FrTypeStat stat(QString) override { return st; }
    QString frName() override { return frNameText; }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }
    int tabToFile(QString tab) override
    {
        read << tab;
        return 0;
    }
    int tabFromFile(QString tab) override
    {
        written << tab;
        return writeRc;
    }
    FrTypeStat st;
    int writeRc = 0;
    QStringList read, written;
};

class SysAdminFrTest : public SysAdminTest
{
protected:
    void SetUp() override
    {
        SysAdminTest::SetUp();
        w.guard.keep(fiscReg);
        w.guard.keep(termProc);
        fiscReg = &fr;
        termProc = &tp;
        for (const char *f : {"/dat/fr.tim", "/dat/fr.dat"})
            ASSERT_EQ(w.cache.creFileDflt(QString::fromLatin1(f)), 0);
        fr.st.date = QDate(2026, 5, 4);
        fr.st.time = QTime(10, 20, 30);
        menu.otkr(1);
        openDir(QStringLiteral("ФР"));
    }
    TypeErrText_ save(const QString &item, const QString &file)
    {
        return edit(item, [&] { ASSERT_TRUE(w.cache.setReprToFile(file, 0, QStringLiteral("значение"), QString::number(++n))); });
    }
    TabFr fr;
    TermProc tp;
    z7test::FakeRunner runner;
    int n = 10;
};

} // namespace

TEST_F(SysAdminFrTest, WritingARegisterTable)
{
    const QString tim = QStringLiteral("/dat/fr.tim");
    const QString dat = QStringLiteral("/dat/fr.dat");
    const QString pTim = QStringLiteral("Таблица <ФР/Время> ");
    const QString pDat = QStringLiteral("Таблица <ФР/Дата> ");
    struct Case {
        const char *reg;
        const char *item;
        int writeRc;
        int shift;
        int clockRc;        // what "date" answers
        int code;
        QString text;
        bool written;
        int clockRuns;
    } cases[] = {
        {"ШТРИХ-ФР", "Время", 0, 0, 0, 0, pTim + QStringLiteral(" изменена. Время синхронизирована."), true, 1},
        {"ШТРИХ-ФР", "Время", 0, 0, 256, 0, pTim + QStringLiteral(" изменена. Время не синхронизирована."), true, 1},
        {"Симулятор2", "Время", 0, 0, 0, 0, pTim + QStringLiteral(" изменена."), true, 0},
        {"Встроенный ЧП", "Дата", 0, 1, 0, 46, pDat + QStringLiteral("ошибка 46"), false, 0},
        {"Встроенный ЧП", "Дата", 0, 0, 0, 0, pDat + QStringLiteral(" изменена."), true, 0},
        {"ШТРИХ-ФР", "Время", -1, 0, 0, 1, pTim + QStringLiteral(" - ошибка записи.\r\n"), true, 0},
        {"ШТРИХ-ФР", "Время", -2, 0, 0, 1, pTim + QStringLiteral(" - ошибка чтения.\r\n"), true, 0},
        {"ШТРИХ-ФР", "Время", -3, 0, 0, 1, pTim + QStringLiteral(" - неправильный формат данных.\r\n"), true, 0},
        {"ШТРИХ-ФР", "Время", 5, 0, 0, 5, pTim + QStringLiteral("ошибка 5"), true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reg) + " " + c.item + " " + std::to_string(c.writeRc));
        fr.frNameText = QString::fromUtf8(c.reg);
        fr.writeRc = c.writeRc;
        fr.st.shiftState = c.shift;
        fr.read.clear();
        fr.written.clear();
        runner.calls.clear();
        runner.status[QStringLiteral("date")] = c.clockRc;
        const QString item = QString::fromUtf8(c.item);
        const QString file = item == QStringLiteral("Время") ? tim : dat;
        const QString before = value(file);
        const TypeErrText_ r = save(item, file);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(fr.read, QStringList{item});
        EXPECT_EQ(fr.written, c.written ? QStringList{item} : QStringList());
        int runs = 0;
        for (const auto &call : runner.calls)
            if (call.program == QStringLiteral("date")) {
                ++runs;
                EXPECT_TRUE(call.args.value(0).contains(QStringLiteral("2026"))) << call.args.join(' ').toStdString();
            }
        EXPECT_EQ(runs, c.clockRuns);
        // a refused table is back as it was
        if (c.code != 0) {
            EXPECT_EQ(value(file), before);
        }
    }
}

// Each of two changes of one table in one session reaches the register and
// stays in the table.
TEST_F(SysAdminFrTest, ATableEditedTwiceInOneSessionIsWrittenBothTimes)
{
    fr.frNameText = QStringLiteral("Симулятор");
    const QString tim = QStringLiteral("/dat/fr.tim");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        fr.written.clear();
        const TypeErrText_ r = save(QStringLiteral("Время"), tim);
        EXPECT_EQ(r.code, 0) << r.text.toStdString();
        EXPECT_EQ(fr.written, QStringList{QStringLiteral("Время")});
        EXPECT_EQ(value(tim), QString::number(n));
        EXPECT_EQ(w.cache.getReprFromFile(tim, 0, QStringLiteral("значение"), QStringLiteral("0,r, ")).trimmed(),
                  QString::number(n));
    }
    // and in a settings table with its XML copy
    menu.sadmRegExit();
    openDir(QStringLiteral("Настр"));
    const QString opt = QStringLiteral("/prm/opt.bin");
    ASSERT_EQ(w.cache.creFileDflt(opt), 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const QString copy = w.guard.path(QStringLiteral("prmxml/opt.bin.xml"));
        QFile::remove(copy);
        const TypeErrText_ r = save(QStringLiteral("Опции"), opt);
        EXPECT_EQ(r.code, 0) << r.text.toStdString();
        EXPECT_EQ(value(opt), QString::number(n));
        EXPECT_TRUE(QString::fromUtf8(z7test::readBytes(copy)).contains(QString::number(n)));
    }
}
