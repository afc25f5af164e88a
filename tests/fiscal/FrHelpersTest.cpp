// The register helpers with a scripted fake register over the journal test
// model: which register a goods item goes to, the marking channel, the
// drawer, the tape test and the register's numbers.
#include "FakeFr.h"

#include "journal/ReceiptTestUtil.h"

#include "DjaVstr.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Checks the free helper functions that choose between the main and the additional register, using
// two scripted registers whose answers each test sets in advance. The helpers read global state:
// the pointers fiscReg and dopfiscReg, the flag flDopFrOk, the department list and the settings
// table. The fixture therefore points the globals at its own registers before each test, and tests
// steer the choice by writing settings and departments. Results are read from return values, from
// counters in the fake registers and from the last saved statuses.
class ScriptedFr : public FakeFr
{
public:
    using FakeFr::FakeFr;
    QPair<int, QString> getINN() override { return qMakePair(innRc, innText); }
    // A name that was not entered gives an empty text, which is how the tests reach the caller's
    // default.
    QString testOptKtn(QString name) override { return opts.value(name); }

    int innRc = 0;
    QString innText;
    QMap<QString, QString> opts;
};

class FrHelpers : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since it prepares the settings and tables used below.
        z7test::ReceiptTest::SetUp();
        // Created before the globals are changed and released first in TearDown, while both
        // registers, which are members of this fixture, still exist.
        regs.reset(new FrRegsGuard);
        fiscReg = &main;
        dopfiscReg = &dop;
        flDopFrOk = true;
        // Different serial numbers let a test tell from the text alone which register was chosen.
        main.serialNumber = QStringLiteral("0001");
        dop.serialNumber = QStringLiteral("0002");
        // The list is reached through the shared tables, so a department added by one test must
        // not stay for the next.
        nt.otdelDopFr->clear();
    }
    void TearDown() override
    {
        regs.reset();
        z7test::ReceiptTest::TearDown();
    }
    // Writes one field of the settings record. A failed ASSERT leaves only this helper; the
    // calling test goes on with the old setting.
    void dvaFr(const QString &field, const QString &value)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, field, value)) << field.toStdString();
    }
    // The goods code is 100 plus the department, so department 5 gives goods 105 and each
    // department has its own item.
    QByteArray otdel(int n)
    {
        return m.goods({{QStringLiteral("код"), QString::number(100 + n)},
                        {QStringLiteral("отдел"), QString::number(n)}});
    }
    // A status whose faults are shown by bits in errFlags, with rcBak as the saved code behind
    // them.
    static FrTypeStat flags(int errFlags, int rcBak = 0)
    {
        FrTypeStat s;
        s.errFlags = errFlags;
        s.rcBak = rcBak;
        return s;
    }

    ScriptedFr main{QStringLiteral("Основной")};
    ScriptedFr dop{QStringLiteral("Второй")};
    std::unique_ptr<FrRegsGuard> regs;
};

} // namespace

TEST_F(FrHelpers, GoodsGoToTheRegisterOfTheirDepartment)
{
    nt.otdelDopFr->append({3, 5});
    struct Case {
        const char *vibor;
        bool withDop;
        int otdel;
        int fr;
    };
    // Departments 3 and 5 are listed for the additional register. With both registers in use, 5
    // goes to register 1 and 4 to register 0. With only the additional one in use, the unlisted 4
    // goes there too, and with only the main one the listed 5 stays at 0. Without a connected
    // additional register the answer is 0 even when the setting names only that one.
    const Case cases[] = {
        {"основной+дополнительный", true, 5, 1}, {"основной+дополнительный", true, 4, 0},
        {"основной+дополнительный", true, 3, 1}, {"только дополнительный", true, 4, 1},
        {"только основной", true, 5, 0},        {"основной+дополнительный", false, 5, 0},
        {"только дополнительный", false, 4, 0},
    };
    for (const Case &c : cases) {
        dvaFr(QStringLiteral("выбор ФР"), QString::fromUtf8(c.vibor));
        dopfiscReg = c.withDop ? &dop : nullptr;
        QByteArray tov = otdel(c.otdel);
        const QString what = QStringLiteral("%1 доп=%2 отдел %3").arg(QString::fromUtf8(c.vibor)).arg(c.withDop).arg(c.otdel);
        EXPECT_EQ(getFrForTov(&tov), c.fr) << what.toStdString();
        // The serial number has to follow the same choice as the index, or the goods would be
        // recorded under another register.
        EXPECT_EQ(getFrZavNomForTov(&tov), c.fr ? QStringLiteral("0002") : QStringLiteral("0001"))
            << what.toStdString();
    }
    // The last case left the pointer null.
    dopfiscReg = &dop;
    QByteArray t4 = otdel(4), t5 = otdel(5);
    // True means the department is not on the additional register's list, so 4 passes and 5 does
    // not; once the list is empty, 5 passes as well.
    EXPECT_TRUE(testOtdFr(&t4));
    EXPECT_FALSE(testOtdFr(&t5));
    nt.otdelDopFr->clear();
    EXPECT_TRUE(testOtdFr(&t5));
}

TEST_F(FrHelpers, MarkingChannelFollowsTheChoiceAndTheRegister)
{
    struct Case {
        const char *choice;
        int fr;
        int cdn;
    };
    // Only the first choice follows the register index. The additional check gives channel 1 even
    // for register 0, and the main check gives 0 even for register 1.
    const Case cases[] = {
        {"проверка по выбранному ФР", 1, 1}, {"проверка по выбранному ФР", 0, 0},
        {"дополнительная проверка", 0, 1},    {"дополнительная проверка", 1, 1},
        {"основная проверка", 1, 0},
    };
    for (const Case &c : cases) {
        dvaFr(QStringLiteral("выбор проверки марочного товара в режиме online"), QString::fromUtf8(c.choice));
        // An impossible value, so the check of the stored channel cannot pass on what the previous
        // case left behind.
        ktn.setCdn(-1);
        EXPECT_EQ(getCurCdnForFr(c.fr), c.cdn) << c.choice << " " << c.fr;
        EXPECT_EQ(ktn.getCdn(), c.cdn);
    }

    nt.otdelDopFr->append(5);
    dvaFr(QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный"));
    dvaFr(QStringLiteral("выбор проверки марочного товара в режиме online"), QStringLiteral("проверка по выбранному ФР"));
    QByteArray tov = otdel(5);
    // The three outputs start with values that are not valid answers, which shows that each one is
    // overwritten: department 5 leads to register 1, and the setting makes the channel follow it.
    int fr = -1, cdn = -1;
    QString zav = QStringLiteral("старый");
    setCurFrZnCdnForTov(&tov, &fr, &zav, &cdn);
    EXPECT_EQ(fr, 1);
    EXPECT_EQ(cdn, 1);
    EXPECT_EQ(zav, QStringLiteral("0002"));
}

TEST_F(FrHelpers, NumbersAndOptionsOfARegister)
{
    main.innText = QStringLiteral("7700000001");
    dop.innText = QStringLiteral("7700000002");
    main.fnNumber = QStringLiteral("FN1");
    dop.fnNumber = QStringLiteral("FN2");
    EXPECT_EQ(getInnForFr(0), QStringLiteral("7700000001"));
    EXPECT_EQ(getInnForFr(1), QStringLiteral("7700000002"));
    EXPECT_EQ(getFnForFr(1), QStringLiteral("FN2"));
    // A nonzero code from the register discards the number, although the text is still filled in.
    dop.innRc = 3;
    EXPECT_EQ(getInnForFr(1), QString());
    // Without an additional register, index 1 falls back to the main one instead of giving an
    // empty answer.
    dopfiscReg = nullptr;
    EXPECT_EQ(getInnForFr(1), QStringLiteral("7700000001"));
    EXPECT_EQ(getFnForFr(1), QStringLiteral("FN1"));

    main.opts.insert(QStringLiteral("опция"), QStringLiteral("+"));
    // A "+" is true whatever the default; a missing option returns the default, hence the two
    // opposite checks below.
    EXPECT_TRUE(getFrBoolOptKtn(0, QStringLiteral("опция"), false));
    EXPECT_TRUE(getFrBoolOptKtn(0, QStringLiteral("нет такой"), true));
    EXPECT_FALSE(getFrBoolOptKtn(0, QStringLiteral("нет такой"), false));
}

TEST_F(FrHelpers, ShiftClosedOnEveryRegisterInUse)
{
    struct Case {
        int mainRc, mainShift, dopRc, dopShift;
        const char *vibor;
        bool closed;
    };
    // Closed requires code 0 and shift state 0 from every register in use. Code 5 with shift state
    // 0 is therefore not closed, since a failed status proves nothing. In the last case the open
    // shift on the additional register does not count, because the setting leaves that register
    // out.
    const Case cases[] = {
        {0, 0, 0, 0, "основной+дополнительный", true}, {0, 1, 0, 0, "основной+дополнительный", false},
        {5, 0, 0, 0, "основной+дополнительный", false}, {0, 0, 0, 1, "основной+дополнительный", false},
        {0, 0, 7, 0, "основной+дополнительный", false}, {0, 0, 0, 1, "только основной", true},
    };
    for (const Case &c : cases) {
        dvaFr(QStringLiteral("выбор ФР"), QString::fromUtf8(c.vibor));
        // Replaced as a whole, so no field carries over from the previous case.
        main.nextStat = FrTypeStat();
        main.nextStat.rc = c.mainRc;
        main.nextStat.shiftState = c.mainShift;
        dop.nextStat = FrTypeStat();
        dop.nextStat.rc = c.dopRc;
        dop.nextStat.shiftState = c.dopShift;
        EXPECT_EQ(testSmenaZakr(), c.closed) << c.mainRc << c.mainShift << c.dopRc << c.dopShift;
    }
}

TEST_F(FrHelpers, DrawerReportsWhatDidNotOpen)
{
    z7test::DeviceRoot root;
    dvaFr(QStringLiteral("подключение ден. ящика"), QStringLiteral("встроенный разъём для ДЯ"));
    bool isMain = false;
    // The device does not exist yet: the answer is -2, and no register is asked to open the drawer
    // in its place.
    EXPECT_EQ(djaOtkr(&isMain), -2);
    EXPECT_FALSE(isMain);
    EXPECT_EQ(main.djaCalls + dop.djaCalls, 0);
    {
        // the built-in drawer: the pulse request on the peripheral device
        z7test::FakeDevFile dev;
        // Creating the device file is the only change, and it turns the answer into 0 with exactly
        // one request.
        root.write(QStringLiteral("/dev/perdev0"), QByteArray());
        EXPECT_EQ(djaOtkr(&isMain), 0);
        const QList<z7test::FakeDevFile::Call> req = dev.of(QStringLiteral("ioctl"));
        ASSERT_EQ(req.size(), 1);
        EXPECT_EQ(req[0].path, QStringLiteral("/dev/perdev0"));
        EXPECT_EQ(req[0].request, 0x40047001UL);
        EXPECT_EQ(req[0].value, 0);
        // The device now exists but refuses the request, which gives -1, distinct from the -2 for
        // a missing device.
        dev.answers.insert(0x40047001UL, -1);
        EXPECT_EQ(djaOtkr(&isMain), -1);
    }

    dvaFr(QStringLiteral("подключение ден. ящика"), QStringLiteral("дополнительный ФР"));
    // An additional register marked as not working is not tried, and the main one does not step in
    // for it.
    flDopFrOk = false;
    EXPECT_NE(djaOtkr(&isMain), 0);
    EXPECT_FALSE(isMain);
    EXPECT_EQ(main.djaCalls + dop.djaCalls, 0);

    flDopFrOk = true;
    // The number 9 marks this status, so finding it in doplastFrStat shows that the additional
    // register's status was saved there.
    dop.nextStat.lastChek = 9;
    EXPECT_EQ(djaOtkr(&isMain), 0);
    EXPECT_EQ(dop.djaCalls, 1);
    EXPECT_EQ(doplastFrStat.lastChek, 9);
}

TEST_F(FrHelpers, TapeTestAsksWhileTheFaultStays)
{
    QStringList answers;
    int answer = 2;
    // Takes the place of the dialogue: it records each question and gives the preset answer, 2 for
    // stopping and 1 for going on.
    frErrCaseHook = [&](const QString &, const QString &text, const QString &, const QString &, QWidget *) {
        answers << text;
        return answer;
    };
    // "Прервать" answers the saved code.
    main.script = {flags(1, 44)};
    EXPECT_EQ(testFrTape(QStringLiteral("Касса"), true, nullptr), 44);
    EXPECT_EQ(answers, QStringList{QStringLiteral("ФР Основной: ошибка 44")});
    EXPECT_EQ(lastFrStat.rcBak, 44);

    // "Продолжить" reads again and asks again while bit 0 stays, then bit 9
    // (each answer is followed by the dialogue's own status read).
    answers.clear();
    answer = 1;
    main.statCallers.clear();
    // Read in order: fault 44 and question one, the dialogue's read, fault 44 again and question
    // two, the dialogue's read, bit 9 (0x200) with code 45 and question three, the dialogue's
    // read, and a last clean read that ends the test with 0.
    main.script = {flags(1, 44), flags(0), flags(1, 44), flags(0), flags(0x200, 45), flags(0), flags(0)};
    EXPECT_EQ(testFrTape(QStringLiteral("Касса"), true, nullptr), 0);
    EXPECT_EQ(answers.size(), 3);
    EXPECT_EQ(answers.last(), QStringLiteral("ФР Основной: ошибка 45"));
    EXPECT_EQ(lastFrStat.errFlags, 0);

    // An error the register cannot clear ends the test with its code.
    FrTypeStat failed;
    // Here the status read itself fails with rc 8, unlike the cases above, where only bits were
    // set. The answer is still "go on", yet the test ends with 8.
    failed.rc = 8;
    main.script = {failed, flags(0)};
    EXPECT_EQ(testFrTape(QStringLiteral("Касса"), true, nullptr), 8);
    EXPECT_EQ(lastFrStat.rc, 8);

    // The additional register is not tested while only the main one is used.
    dvaFr(QStringLiteral("выбор ФР"), QStringLiteral("только основной"));
    // This fault would raise a question if the register were read; the empty list of callers shows
    // that no status was requested.
    dop.script = {flags(1, 3)};
    EXPECT_EQ(testFrTape(QStringLiteral("Касса"), false, nullptr), 0);
    EXPECT_TRUE(dop.statCallers.isEmpty());
}

TEST_F(FrHelpers, GoodsNameFromTheLineOrTheSetting)
{
    QByteArray line = tov(goodsA, 1000, 6250);
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать названия товара в чеке"), QStringLiteral("+")));
    // Trimmed because only the text of the name matters here, not blanks around it.
    EXPECT_EQ(getTovNazv(line).trimmed(), QStringLiteral("Молоко"));
    // With printing of names switched off, the same line gives the default name from the settings,
    // compared without trimming.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать названия товара в чеке"), QStringLiteral("-")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("название товара по умолчанию"), QStringLiteral("Товар")));
    EXPECT_EQ(getTovNazv(line), QStringLiteral("Товар"));
}
