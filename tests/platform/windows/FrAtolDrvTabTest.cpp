// The ATOL driver's error texts, debug level, device clock and header through
// the settings tables, numbered device settings, JSON tasks, the service
// programs and the state report, against the scripted library.
#include "AtolEnv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "support/GlobalsGuard.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Each test gets its own environment and a driver that has already been through init. The call log
// is emptied afterwards, so a test that counts library calls or expects none speaks only of what
// its own body triggers.
class AtolTab : public ::testing::Test
{
protected:
    // Has to stay above the two references: members are built in the order of declaration, and
    // both references bind to objects that env owns.
    AtolEnv env;
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;
    const QString fmt = QStringLiteral("0,r, ");

    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on a driver whose tables were not parsed or whose init failed. The scripted answers come
        // before init, because init is expected to return 0 with them.
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        ASSERT_EQ(fr.init(AtolEnv::serial()), 0) << fr.getErrText(fr.lastErrCode).toStdString();
        lib.calls.clear();
    }
    // Rows count from zero, so the tenth header line is row 9. The trim takes off the padding
    // around the stored text, which lets an empty line compare equal to QString().
    QString zagLine(int row) { return env.kesh.getReprFromFile(fr.zagFile, row, 0, fmt).trimmed(); }
};

// The assertions depend on their order. getErrText looks at lastErrCode and lastMsg before the
// text of the code itself, and reading a text can use it up.
TEST_F(AtolTab, EveryCodeGetsItsTextByTheRulesInOrder)
{
    // A missing table file: the table's text with the table named.
    lastTabErr = QStringLiteral("ФР/АТОЛ_DRV-ФР/Опции");
    // lastTabErr is a global, not a driver field, so it is set before the text is asked for. Only
    // the start and the table name are checked, which leaves the wording between them free.
    const QString t1503 = fr.getErrText(1503);
    EXPECT_TRUE(t1503.startsWith(QStringLiteral("Ошибка "))) << t1503.toStdString();
    EXPECT_TRUE(t1503.contains(lastTabErr)) << t1503.toStdString();

    // With no stored error, 1201 is answered from lastMsg, and the reading empties it: the second
    // call gets an empty string. A caller that needs this text twice has to keep it.
    fr.lastErrCode = 0;
    fr.lastMsg = QStringLiteral("АТОЛ_DRV-ФР. сбой");
    EXPECT_EQ(fr.getErrText(1201), QStringLiteral("АТОЛ_DRV-ФР. сбой"));
    EXPECT_EQ(fr.getErrText(1201), QString());
    // A text given with its code through setError2 wins over lastMsg, although lastMsg is set
    // later. It also survives reading, so both calls below return the same text.
    static_cast<void>(fr.setError2(QStringLiteral("t"), 1201, QStringLiteral("последняя"))); // gives back the code it was given
    fr.lastMsg = QStringLiteral("собранное");
    EXPECT_EQ(fr.getErrText(1201), QStringLiteral("последняя"));
    EXPECT_EQ(fr.getErrText(1201), QStringLiteral("последняя"));

    fr.lastErrCode = 0;
    EXPECT_EQ(fr.getErrText(68), QStringLiteral("Смена превысила 24 часа"));
    // Code 159 has no wording of its own. It passes noFnText through as it is, and once that is
    // empty the answer is an empty string, not the unknown-error text that 777 gets.
    fr.noFnText = QStringLiteral("ФН не найден");
    EXPECT_EQ(fr.getErrText(159), QStringLiteral("ФН не найден"));
    fr.noFnText.clear();
    EXPECT_EQ(fr.getErrText(159), QString());
    EXPECT_EQ(fr.getErrText(777), QStringLiteral("777 - Неизвестная ошибка."));
    EXPECT_EQ(fr.getErrText(1222), QStringLiteral("Операция не поддерживается ФР"));
    EXPECT_TRUE(fr.getErrText(1221).startsWith(QStringLiteral("Не загружена библиотека")));

    // The level works as a bit mask: bit 0 is dbgDrv and bit 1 is dbgDrv2. Level 3 therefore turns
    // on both, while level 4 (binary 100) has neither bit. Since 4 follows 3, it also shows that
    // setDbgParm clears flags left by the level before.
    const struct { int level; bool drv, drv2; } levels[] = {{1, true, false}, {2, false, true}, {3, true, true},
                                                              {4, false, false}};
    for (const auto &l : levels) {
        fr.setDbgParm(l.level);
        EXPECT_EQ(fr.dbgDrv, l.drv) << l.level;
        EXPECT_EQ(fr.dbgDrv2, l.drv2) << l.level;
    }
}

// One table name serves both directions: tabFromFile sends the stored values to the register, and
// tabToFile fills the table from it. The steps share one file, so each starts from what the last
// one left there.
TEST_F(AtolTab, TheClockGoesToAndFromItsTable)
{
    const QString dtp = fr.dtpFile;
    // An ASSERT inside a lambda leaves only the lambda. A failed store is reported, but the test
    // body goes on.
    auto store = [&](const QString &d, const QString &t) {
        ASSERT_TRUE(env.kesh.setReprToFile(dtp, 0, QStringLiteral("Дата"), d));
        ASSERT_TRUE(env.kesh.setReprToFile(dtp, 0, QStringLiteral("Время"), t));
    };
    ASSERT_EQ(env.kesh.creFileDflt(dtp), 0);
    store(QStringLiteral("05-03-24"), QStringLiteral("09:05"));
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 0);
    // The table's day-month-year "05-03-24" with "09:05" becomes 2024-03-05T09:05:00.000: the year
    // is taken in the 2000s and the seconds are zero. Date and time go out together in a single
    // call.
    EXPECT_EQ(lib.callLog().toStdString(), (QStringLiteral("write_date_time [65590=2024-03-05T09:05:00.000]\n")).toStdString());

    // A time or date the table cannot hold (a damaged file) touches no clock.
    auto raw = [&](int field, const char *hex) {
        // Writes the bytes straight into the record at the field's offset, past the conversion
        // that setReprToFile does. The hex must be exactly f->len bytes long, or replace would
        // change the record's length and shift what follows.
        QByteArray rec = *env.kesh.getFile(dtp);
        const BinFldDsr *f = fr.dtpDsr->flds->at(field);
        rec.replace(f->offset, f->len, QByteArray::fromHex(hex));
        ASSERT_TRUE(env.kesh.setFile(dtp, rec));
    };
    lib.calls.clear();
    // The digits read as 09:60, a minute that does not exist, while the date is still good.
    raw(1, "0960");
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 1204);
    EXPECT_EQ(fr.getErrText(1204), QStringLiteral("Неверный формат времени"));
    // The digits read as 31-02-24, a day February never has. The bad time is still in the record,
    // yet 1203 comes back and not 1204, so the date is judged before the time.
    raw(0, "310224");
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 1203);
    EXPECT_EQ(fr.getErrText(1203), QStringLiteral("Неверный формат даты"));
    EXPECT_TRUE(lib.calls.isEmpty()) << lib.callLog().toStdString();

    // The answer is keyed by the call's name and the kind of data asked for, and arrives in 65590,
    // the parameter the write used too. The table keeps hours and minutes, so 14:07:33 is stored
    // as 14:07. The time zone comes from the driver's own field, not from this answer.
    lib.answers[QStringLiteral("query_data:13")] = {{65590, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))}};
    fr.timeZone = 5;
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(env.kesh.getReprFromFile(dtp, 0, QStringLiteral("Дата"), fmt).trimmed(), QStringLiteral("05-03-24"));
    EXPECT_EQ(env.kesh.getReprFromFile(dtp, 0, QStringLiteral("Время"), fmt).trimmed(), QStringLiteral("14:07"));
    EXPECT_EQ(env.kesh.getIntFromFile(dtp, 0, QStringLiteral("Часовой пояс")), 5);
    // FIXED: a clock the register did not answer was no error, and the table
    // took whatever date the library held.
    lib.fail(QStringLiteral("query_data:13"), 2, QStringLiteral("Нет связи"));
    // The zone is changed before the failing read so that a partly updated record would show: the
    // table must still hold 5, not 3, beside the old 14:07.
    fr.timeZone = 3;
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Дата,время")), 2);
    EXPECT_EQ(fr.getErrText(2), QStringLiteral("Нет связи"));
    EXPECT_EQ(env.kesh.getReprFromFile(dtp, 0, QStringLiteral("Время"), fmt).trimmed(), QStringLiteral("14:07"));
    EXPECT_EQ(env.kesh.getIntFromFile(dtp, 0, QStringLiteral("Часовой пояс")), 5);

    for (int i = 0; i < 4; ++i)
        fr.oplNames[i] = QStringLiteral("ОПЛАТА%1").arg(i + 1);
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Названия оплат")), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(env.kesh.getReprFromFile(fr.oplFile, i, 0, fmt).trimmed(), QStringLiteral("ОПЛАТА%1").arg(i + 1));
}

// The stages share one driver. Between them the header file is deleted from disk and reset in the
// cache, so that the next stage finds no header and has to make one.
TEST_F(AtolTab, TheHeaderIsMadeOnceFromTheRegisterSettings)
{
    // Made at start-up: model 57 has no header settings, ten empty lines.
    ASSERT_TRUE(env.kesh.isFileExists(fr.zagFile));
    EXPECT_EQ(zagLine(9), QString());
    // The file exists already, so this succeeds without asking the register for anything.
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Заголовок")), 0);
    EXPECT_TRUE(lib.calls.isEmpty());

    // Model 76 reads the settings 184 to 193 in order.
    QFile::remove(env.guard.path("prm/fratoldrv.zag"));
    ASSERT_GE(env.kesh.resetFile(fr.zagFile), 0);
    fr.modelNumber = 76;
    lib.answers[QStringLiteral("read_device_setting")] = {{65651, QStringLiteral("строка")}};
    EXPECT_TRUE(fr.initZag());
    // Ten reads, one for each line, with the setting number rising by row: row 0 asks for 184 and
    // row 9 for 193.
    const QStringList sent = lib.calls;
    ASSERT_EQ(sent.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sent.at(i), QStringLiteral("read_device_setting [65650=%1]").arg(184 + i));
    EXPECT_EQ(zagLine(0), QStringLiteral("строка"));

    // FIXED: a failed read repeated the line before it, and the header was
    // made once for good; now it is not kept and the next start reads again
    QFile::remove(env.guard.path("prm/fratoldrv.zag"));
    ASSERT_GE(env.kesh.resetFile(fr.zagFile), 0);
    lib.answers[QStringLiteral("read_device_setting")] = {{65651, QStringLiteral("другая")}};
    lib.fail(QStringLiteral("read_device_setting"), 0, QString());
    lib.fail(QStringLiteral("read_device_setting"), 0, QString());
    lib.fail(QStringLiteral("read_device_setting"), 2, QStringLiteral("Нет связи"));
    // The flag makes log messages collect in loadMsgList. Both are static and outlive the test, so
    // the flag is switched off right after the call and the list is emptied before each use.
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    // A failed read does not make initZag fail. It still answers true and leaves its trace in the
    // log and in the absent file.
    EXPECT_TRUE(fr.initZag());
    SysLog::flLoadMsg = false;
    EXPECT_FALSE(env.kesh.isFileExists(fr.zagFile));
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("строка 3 заголовка не прочитана")))
        << SysLog::loadMsgList.join('\n').toStdString();
    lib.calls.clear();
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Заголовок")), 0);
    // All ten lines are read afresh, not just the one that failed. Row 2 is the line the failure
    // had hit, and it now has its text.
    EXPECT_EQ(lib.calls.size(), 10) << "read again";
    EXPECT_EQ(zagLine(2), QStringLiteral("другая"));

    // A header that cannot be stored is logged and answered with 1219.
    QFile::remove(env.guard.path("prm/fratoldrv.zag"));
    ASSERT_GE(env.kesh.resetFile(fr.zagFile), 0);
    // Without its descriptor the header cannot be turned into a file, which forces the storing
    // step to fail while the register would still answer.
    fr.zagDsr = nullptr;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Заголовок")), 1219);
    SysLog::flLoadMsg = false;
    EXPECT_EQ(fr.getErrText(1219), QStringLiteral("Ошибка файла заголовка"));
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("Ошибка создания файла <ФР/АТОЛ_DRV-ФР/Заголовок>")))
        << SysLog::loadMsgList.join('\n').toStdString();
}

// Settings travel in two parameters: 65650 carries the number, 65651 the value, for reading and
// writing alike. The log is compared as a whole, so the order of calls and the type of each value
// count: a text appears in quotes, an integer without.
TEST_F(AtolTab, DeviceSettingsAndJsonTasksSetTheirParameters)
{
    QString text = QStringLiteral("было");
    // The library call itself returns -1 and the reason is fetched separately. The driver hands
    // its caller the reason, 5, and leaves the output argument as it was.
    lib.fail(QStringLiteral("read_device_setting"), 5, QStringLiteral("нет"));
    EXPECT_EQ(fr.readStrDevSett(240, text), 5);
    EXPECT_EQ(text, QStringLiteral("было"));
    lib.answers[QStringLiteral("read_device_setting")] = {{65651, 17}};
    int v = 0;
    EXPECT_EQ(fr.readIntDevSett(241, v), 0);
    EXPECT_EQ(v, 17);
    EXPECT_EQ(fr.writeStrDevSett(242, QStringLiteral("КАРТА")), 0);
    EXPECT_EQ(fr.writeIntDevSett(243, 9), 0);
    EXPECT_EQ(lib.callLog().toStdString(), (QStringLiteral("read_device_setting [65650=240] -> -1 (5)\n"
                                            "read_device_setting [65650=241]\n"
                                            "write_device_setting [65650=242 65651=\"КАРТА\"]\n"
                                            "write_device_setting [65650=243 65651=9]\n")).toStdString());

    // Parameter 65645 is used both ways: the task goes in through it and the reply comes out of
    // it. lastSet shows what the driver put in, lastJson what it took out.
    lib.answers[QStringLiteral("process_json")] = {{65645, QStringLiteral("{\"ok\":1}")}};
    EXPECT_EQ(fr.execJson(QStringLiteral("{\"type\":\"getDeviceStatus\"}")), 0);
    EXPECT_EQ(lib.lastSet.value(65645).toString(), QStringLiteral("{\"type\":\"getDeviceStatus\"}"));
    EXPECT_EQ(fr.lastJson, QStringLiteral("{\"ok\":1}"));
    // The library now holds a reply even though the call fails. lastJson must keep the reply of
    // the last task that succeeded, so the driver may not read 65645 after an error.
    lib.always[65645] = QStringLiteral("{\"error\":\"bad\"}");
    lib.answers.remove(QStringLiteral("process_json"));
    lib.fail(QStringLiteral("process_json"), 7, QStringLiteral("ошибка"));
    EXPECT_EQ(fr.execJson(QStringLiteral("{}")), 7);
    EXPECT_EQ(fr.lastJson, QStringLiteral("{\"ok\":1}"));
}

TEST_F(AtolTab, TheServicePrograms)
{
    GlobalsGuard g;
    QStringList shown;
    // Stands in for the dialog and adds four strings per call, so a list of four means the dialog
    // came up once. The 1 it returns is the answer given to the driver.
    frErrCaseHook = [&](const QString &title, const QString &text, const QString &first, const QString &second,
                        QWidget *) {
        shown << title << text << first << second;
        return 1;
    };
    const QPair<int, QString> ok = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    EXPECT_EQ(ok.first, 0);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("Состояние ККТ"));
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("1. ВЕРСИЯ  ПО ККМ\r\nСерийный номер: 00106700000001\r\n")));
    EXPECT_EQ(shown.at(2), QStringLiteral("Выйти"));
    EXPECT_EQ(shown.at(3), QString());
    EXPECT_EQ(lib.calls.size(), 5) << lib.callLog().toStdString();

    shown.clear();
    // When one of the queries fails, no dialog is shown at all. The library's code and text go
    // back to the caller in the pair.
    lib.fail(QStringLiteral("fn_query_data:2"), 3, QStringLiteral("Нет связи с ФН"));
    const QPair<int, QString> bad = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    EXPECT_EQ(bad.first, 3);
    EXPECT_EQ(bad.second, QStringLiteral("Нет связи с ФН"));
    EXPECT_TRUE(shown.isEmpty());

    const QPair<int, QString> none = fr.tabProg(QStringLiteral("другое"), nullptr);
    EXPECT_EQ(none.first, 1);
    EXPECT_EQ(none.second, QStringLiteral("ФР АТОЛ_DRV-ФР. Функция отсутствует"));
    // The hook holds references to locals of this test, so it is taken down before they go out of
    // scope.
    frErrCaseHook = nullptr;
}

// No init here: the report is built from driver fields set by hand, so each line can be traced to
// the field that produced it.
TEST(AtolSost, TheStateReportLines)
{
    AtolEnv env;
    FrAtolDrv &fr = *env.fr;
    fr.serialNumber = QStringLiteral("001");
    fr.flFN = false;
    fr.toSostStat();
    ASSERT_EQ(fr.sostStat.size(), 12);
    EXPECT_EQ(fr.sostStat.first(), QStringLiteral("1. ВЕРСИЯ  ПО ККМ"));
    EXPECT_EQ(fr.sostStat.last(), QStringLiteral("ФН отсутствует"));

    fr.flFN = true;
    auto line = [&](const QString &head) {
        for (const QString &l : qAsConst(fr.sostStat))
            if (l.startsWith(head))
                return l;
        return QStringLiteral("<none>");
    };
    // The warnings are a bit mask. 0x05 has bits 0 and 2 set and gives two texts joined by a line
    // break; 0x70 sets only bits 4 to 6, which print nothing, so the line says "нет". A phase
    // without a known text leaves its label alone on the line, and of these phases only 3 adds
    // section 7.
    const struct { int phase, warn, count; const char *phaseText; const char *warnText; bool reg; } cases[] = {
        {1, 0x05, 0, "готовность к фискализации",
         "Срочная замена КС (до окончания срока действия 3 дня)\r\nПереполнение памяти ФН (Архив ФН заполнен на 90 %)",
         false},
        {3, 0x70, 2, "фискальный режим", "нет", true},
        {2, 0, 0, "", "нет", false},
    };
    for (const auto &c : cases) {
        fr.fnPhase = c.phase;
        fr.fnWarnings = c.warn;
        fr.ofdCount = c.count;
        // The list is rebuilt on each call, not added to. The third case proves it: the queue line
        // and section 7 of the second case must be gone again.
        fr.toSostStat();
        EXPECT_EQ(line(QStringLiteral("Состояние фазы жизни: ")),
                  QStringLiteral("Состояние фазы жизни: ") + QString::fromUtf8(c.phaseText));
        EXPECT_EQ(line(QStringLiteral("Флаги предупреждения: ")),
                  QStringLiteral("Флаги предупреждения: ") + QString::fromUtf8(c.warnText));
        EXPECT_EQ(fr.sostStat.contains(QStringLiteral("Документ для ОФД первый в очереди:")), c.count != 0);
        EXPECT_EQ(fr.sostStat.contains(QStringLiteral("7. Итоги регистрации")), c.reg) << c.phase;
    }
    // Registered: one taxation system one line, two the label and two names.
    env.nl.systNames = QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН доход"), QStringLiteral("УСН доход-расход")};
    fr.fnPhase = 3;
    // Bit n of taxSystems selects name n. The value 1 picks the first name, and 1 | 4 picks the
    // first and third while passing over the second. Nothing else changes between the two reports,
    // so one line turning into three accounts for the difference of two.
    fr.taxSystems = 1;
    fr.toSostStat();
    const int one = fr.sostStat.size();
    EXPECT_EQ(line(QStringLiteral("Код налогообложения: ")), QStringLiteral("Код налогообложения: ОСН"));
    fr.taxSystems = 1 | 4;
    fr.toSostStat();
    EXPECT_EQ(fr.sostStat.size(), one + 2);
    // indexOf compares whole lines, so this finds the label only when no name follows it on the
    // same line.
    const int at = fr.sostStat.indexOf(QStringLiteral("Код налогообложения: "));
    ASSERT_GE(at, 0);
    EXPECT_EQ(fr.sostStat.at(at + 1), QStringLiteral("    ОСН"));
    EXPECT_EQ(fr.sostStat.at(at + 2), QStringLiteral("    УСН доход-расход"));
}

} // namespace
