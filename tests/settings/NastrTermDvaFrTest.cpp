// The register and pinpad choice commands of the terminal settings: the
// commands as a table over fake registers, the checks before a change, the
// stored choice with its XML copy, and the payment names of the keyboard.
#include "NastrTermTestUtil.h"

#include "fiscal/FakeFr.h"
#include "support/TestFiles.h"

#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "tables/BinFldDsr.h"

#include <QDir>
#include <QSignalSpy>

#include <memory>

using namespace z7test;

namespace {

// Sets up a terminal with a main and an additional register, both fakes, reached through the same
// globals the program uses. Tests write options into the settings file, script the fakes' next
// status and run commands on nt.
class NastrTermDvaFr : public NastrTermEnv {
protected:
    void SetUp() override
    {
        NastrTermEnv::SetUp();
        ASSERT_TRUE(nt.init());
        nastrterm = &nt;
        // Made before the register globals are changed below, so it sees their values from before
        // the test; TearDown releases it first.
        regs.reset(new FrRegsGuard);
        oldSprav = spravtov;
        fiscReg = &main;
        dopfiscReg = &dop;
        flDopFrInit = true;
        tipFrDop = 0;
        sprav.otdelFld = &otdel;
        spravtov = &sprav;
        fn = nastrFile(QStringLiteral("Опции для двух ФР"));
        // mid(5) drops the leading "/prm/", so /prm/x.bin has its copy at /prmxml/x.bin.xml.
        xml = wd.path(QStringLiteral("/prmxml/")) + fn.mid(5) + QStringLiteral(".xml");
    }
    void TearDown() override
    {
        regs.reset();
        spravtov = oldSprav;
        // otdel is declared after sprav and is destroyed before it, so the pointer is cleared
        // while both still exist.
        sprav.otdelFld = nullptr;
        NastrTermEnv::TearDown();
    }
    bool dvaFr(const char *field, const char *text)
    {
        return set(QStringLiteral("Опции для двух ФР"), QString::fromUtf8(field), QString::fromUtf8(text));
    }
    QString vibor() { return nt.getDvaFrOpt(QStringLiteral("выбор ФР")); }
    void openShift(FakeFr &fr)
    {
        // Starts from a fresh status, so nothing but the open shift differs from the default.
        fr.nextStat = FrTypeStat();
        fr.nextStat.shiftState = 1;
    }

    NastrTerm nt;
    FakeFr main{QStringLiteral("Основной")};
    FakeFr dop{QStringLiteral("Второй")};
    SpravTov sprav;
    BinFldDsr otdel;
    QString fn;
    QString xml;
    std::unique_ptr<FrRegsGuard> regs;
    SpravTov *oldSprav = nullptr;
};

} // namespace

TEST_F(NastrTermDvaFr, RegisterCommands)
{
    // One command on one starting state. current, check and depts are written as options, mainOpen
    // and withDop set up the registers; rc, stored and text are what has to come out.
    struct Case {
        const char *what;
        const char *current;
        const char *check;
        bool mainOpen;
        bool withDop;
        const char *depts;
        const char *command;
        int rc;
        const char *stored;
        const char *text;
    };
    // Code 0 covers both a change and a mode already in force, 1 is a refusal, 4 a name that is no
    // command here. The rows also fix which check applies: with an open shift and checking on, a
    // normal switch is refused, yet the emergency switch goes through and asking for the mode in
    // force is answered with 0.
    const Case cases[] = {
        {"already in force", "только основной", "проверять", true, true, "", "Два ФР: Только основной", 0,
         "только основной", "Два ФР: Только основной. Режим <только основной> уже выбран."},
        {"emergency skips the shift check", "только основной", "проверять", true, true, "",
         "Два ФР: Аварийное отключение основного ФР", 0, "только дополнительный",
         "Два ФР: Аварийное отключение основного ФР. Основной ФР отключён."},
        {"open shift refuses", "только основной", "проверять", true, true, "", "Два ФР: Только дополнительный", 1,
         "только основной",
         "Два ФР: Только дополнительный. Смена на основном ФР не закрыта. Сделайте Закрытие смены."},
        {"open shift not checked", "только основной", "не проверять", true, true, "", "Два ФР: Только дополнительный",
         0, "только дополнительный", "Два ФР: Только дополнительный. Режим <только дополнительный> установлен."},
        {"no departments", "только основной", "не проверять", false, true, "", "Два ФР: Основной+дополнительный", 1,
         "только основной", "Два ФР: Основной+дополнительный. Нет отделов для доп. ФР. ФР не изменён."},
        {"departments", "только основной", "не проверять", false, true, "3,5", "Два ФР: Основной+дополнительный", 0,
         "основной+дополнительный",
         "Два ФР: Основной+дополнительный. Режим <основной+дополнительный> установлен."},
        {"no additional register", "только основной", "не проверять", false, false, "",
         "Два ФР: Только дополнительный", 1, "только основной",
         "Два ФР: Только дополнительный. Нет дополнительного ФР. ФР не изменён."},
        {"switched back on", "только дополнительный", "проверять", false, true, "",
         "Два ФР: Включение аварийно отключённого осн. ФР", 0, "только основной",
         "Два ФР: Включение аварийно отключённого осн. ФР. Основной ФР включён."},
        {"unknown name", "только основной", "проверять", false, true, "", "Отчёт кассира", 4, "только основной",
         "Отчёт кассира."},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(dvaFr("выбор ФР", c.current));
        ASSERT_TRUE(dvaFr("проверка закрытия смены при выборе ФР", c.check));
        ASSERT_TRUE(dvaFr("отделы для доп. ФР", c.depts));
        // Comes after the last of the three writes, so that the command works from this row's
        // options and not from those of the row before.
        nt.resetTab(QStringLiteral("Опции для двух ФР"));
        // Clears a shift left open by an earlier row; the fakes live through the whole loop.
        main.nextStat = FrTypeStat();
        if (c.mainOpen)
            openShift(main);
        dopfiscReg = c.withDop ? &dop : nullptr;
        // A new spy per row, so its count starts from 0.
        QSignalSpy spy(&nt, &NastrTerm::snSetFr);
        // Read after the options are written, so a difference later can come from the command
        // alone.
        const QByteArray before = readBytes(wd.path(fn));
        EXPECT_EQ(nt.execReport(QString::fromUtf8(c.command), nullptr), c.rc) << c.what;
        EXPECT_EQ(vibor(), QString::fromUtf8(c.stored)) << c.what;
        EXPECT_EQ(nt.getLastMsg(), QString::fromUtf8(c.text)) << c.what;
        // The expected signal follows from the row itself: if the stored mode equals the starting
        // one, no signal may come and the file must keep its bytes. "already in force" is such a
        // row in spite of its code 0.
        const bool changed = QString::fromUtf8(c.stored) != QString::fromUtf8(c.current);
        EXPECT_EQ(spy.count(), changed ? 1 : 0) << c.what;
        // The signal carries the number of the new choice, the same that viborFr answers
        // afterwards.
        if (changed)
            EXPECT_EQ(spy.first().first().toInt(), nt.viborFr()) << c.what;
        else
            EXPECT_EQ(readBytes(wd.path(fn)), before) << c.what;
    }
}

TEST_F(NastrTermDvaFr, AdditionalRegisterBroughtUpBeforeTheChange)
{
    // Takes the main register's shift out of play, so the outcomes below depend on the additional
    // register alone.
    ASSERT_TRUE(dvaFr("проверка закрытия смены при выборе ФР", "не проверять"));
    // An additional register not yet initialised has to be brought up first, which runs the hook.
    // Its code 5 and its message are passed on, and the stored choice does not move.
    flDopFrInit = false;
    int inits = 0;
    nt.dopFrInitHook = [&](QString *msg) {
        ++inits;
        *msg = QStringLiteral("Доп. ФР: нет связи.");
        return 5;
    };
    EXPECT_EQ(nt.execReport(QStringLiteral("Два ФР: Только дополнительный"), nullptr), 5);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(nt.getLastMsg(), QStringLiteral("Два ФР: Только дополнительный. Доп. ФР: нет связи."));
    EXPECT_EQ(vibor(), QStringLiteral("только основной"));

    // Initialised: its status error refuses with the register's text; the
    // clock check gets the status time.
    flDopFrInit = true;
    // Now the start is skipped and the status query fails instead: the command returns the
    // register's own code 7 and puts its error text after the command name.
    dop.nextStat.rc = 7;
    EXPECT_EQ(nt.execReport(QStringLiteral("Два ФР: Только дополнительный"), nullptr), 7);
    EXPECT_EQ(nt.getLastMsg(), QStringLiteral("Два ФР: Только дополнительный. ошибка 7"));
    QDateTime synh;
    // Has to receive the additional register's time, not the main one's, hence the check of
    // isMain.
    nt.synhFrToTermHook = [&](const QDateTime &t, bool isMain) {
        EXPECT_FALSE(isMain);
        synh = t;
    };
    dop.nextStat = FrTypeStat();
    // Date and time are separate fields in the status and must arrive at the hook joined as
    // 17.12.2026 23:40.
    dop.nextStat.date = QDate(2026, 12, 17);
    dop.nextStat.time = QTime(23, 40);
    nt.nomKkm = QStringLiteral("07");
    EXPECT_EQ(nt.execReport(QStringLiteral("Два ФР: Только дополнительный"), nullptr), 0);
    EXPECT_EQ(synh, QDateTime(QDate(2026, 12, 17), QTime(23, 40)));
    // A successful switch also gives the register the terminal's number and keeps its last status
    // in doplastFrStat.
    EXPECT_EQ(dop.kkmNumber, QStringLiteral("07"));
    EXPECT_EQ(doplastFrStat.time, QTime(23, 40));
}

TEST_F(NastrTermDvaFr, ChoiceAndItsCopyStayTogether)
{
    // Makes the XML copy first, so that there are two files whose bytes can be compared after a
    // failed change.
    ASSERT_TRUE(tabDsr->fileToXmlFile(fn.mid(5), QStringLiteral("prm"), true));
    const QByteArray tab = readBytes(wd.path(fn));
    const QByteArray copy = readBytes(xml);
    ASSERT_FALSE(copy.isEmpty());

    bool ok = true;
    {
        // Files may grow no further than the table's present size: the table itself fits, a longer
        // XML copy does not. The choice must then fail as a whole, with both files as before. The
        // limit ends with the block.
        FileSizeLimit limit(tab.size());
        ok = nt.setTekFr(QStringLiteral("только дополнительный"));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(wd.path(fn)), tab);
    EXPECT_EQ(readBytes(xml), copy);
    // Still the main register: the failed change must not linger in memory either.
    EXPECT_EQ(nt.viborFr(), 0);

    // The pinpad choice the same way, then with room again.
    {
        FileSizeLimit limit(tab.size());
        // Through the command the same failure comes out as code 1 with a message, not as a bare
        // false.
        EXPECT_EQ(nt.execReport(QStringLiteral("Два пинпада: дополнительный"), nullptr), 1);
    }
    EXPECT_EQ(nt.getLastMsg(), QStringLiteral("Два пинпада: дополнительный. Пинпад не изменён."));
    EXPECT_EQ(readBytes(wd.path(fn)), tab);
    EXPECT_EQ(readBytes(xml), copy);

    // The same command with the limit gone, which shows that the failure left nothing behind that
    // blocks a new attempt.
    EXPECT_EQ(nt.execReport(QStringLiteral("Два пинпада: дополнительный"), nullptr), 0);
    EXPECT_EQ(nt.getLastMsg(), QStringLiteral("Два пинпада: дополнительный. Пинпад <дополнительный пинпад> установлен."));
    EXPECT_EQ(nt.viborPp(), 1);
    EXPECT_TRUE(QString::fromUtf8(readBytes(xml)).contains(QStringLiteral("дополнительный пинпад")));
    // Repeating it is no error: code 0 again, but the text says the pinpad was already chosen.
    EXPECT_EQ(nt.execReport(QStringLiteral("Два пинпада: дополнительный"), nullptr), 0);
    EXPECT_EQ(nt.getLastMsg(), QStringLiteral("Два пинпада: дополнительный. Пинпад <дополнительный пинпад> уже выбран."));
}

TEST_F(NastrTermDvaFr, PaymentNamesOfTheKeyboard)
{
    EXPECT_EQ(nt.getTellorForOPL(2), QStringLiteral("БЕЗНАЛИЧНЫЕ"));
    EXPECT_EQ(nt.getTellorForOPL(3), QStringLiteral("БОНУСАМИ"));
    EXPECT_EQ(nt.getTellorForOPL(4), QStringLiteral("СБП"));
    // 1 and 5 are the neighbours of the three known codes; a code without a name gives an empty
    // string.
    EXPECT_EQ(nt.getTellorForOPL(1), QString());
    EXPECT_EQ(nt.getTellorForOPL(5), QString());
}
