// Date and time of the registers and the terminal: the text forms checked
// before any register is touched, the register's tables read and programmed
// in either layout, the terminal clock through the recording seam (this
// machine's clock is never set).

#include "ReportsTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "common/OperatorMessage.h"
#include "tables/FileKesh.h"
#include "support/Steps.h"

#include <QTemporaryFile>

namespace {

// A register whose clock lives in its date and time tables.
class ClockFr : public z7test::RptFr
{
public:
    QString drv = QStringLiteral("Одна");
    QString date = QStringLiteral("01-02-26"), time = QStringLiteral("10:20");
    QStringList calls;
    int tabRc = 0;
    QString kind = QStringLiteral("ФР");
    QString drvName() override { return drv; }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }
    QString file(const QString &tab)
    {
        return sysAdm->getBinFileName(kind + QLatin1Char('/') + drv + QLatin1Char('/'), tab);
    }
    int tabToFile(QString tab) override
    {
        calls << QStringLiteral("to ") + tab;
        if (tabRc)
            return tabRc;
        const QString fn = file(tab);
        if (!fileKesh->isFileExists(fn)) {
            Z7_STEP(fileKesh->creFileDflt(fn) == 0);
        }
        if (tab != QStringLiteral("Время")) {
            Z7_STEP(fileKesh->setReprToFile(fn, 0, QStringLiteral("Дата"), date));
        }
        if (tab != QStringLiteral("Дата")) {
            Z7_STEP(fileKesh->setReprToFile(fn, 0, QStringLiteral("Время"), time));
        }
        return 0;
    }
    int tabFromFile(QString tab) override
    {
        calls << QStringLiteral("from ") + tab;
        if (tabRc)
            return tabRc;
        const QString fn = file(tab);
        if (tab != QStringLiteral("Время"))
            date = fileKesh->getReprFromFile(fn, 0, QStringLiteral("Дата"), QStringLiteral("0,r, ")).trimmed();
        if (tab != QStringLiteral("Дата"))
            time = fileKesh->getReprFromFile(fn, 0, QStringLiteral("Время"), QStringLiteral("0,r, ")).trimmed();
        return 0;
    }
};

const char *tables = R"(<?xml version="1.0" encoding="UTF-8"?>
<docs>
<sysadm n="sysadm/ФР/Одна/"><safd n="Дата,время" id="one.dtp"/></sysadm>
<sysadm n="sysadm/ФР/Две/"><safd n="Дата" id="two.dat"/><safd n="Время" id="two.tim"/></sysadm>
<sysadm n="sysadm/ФР/Встроенный ЧП/"><safd n="Дата" id="bi.dat"/><safd n="Время" id="bi.tim"/></sysadm>
<sysadm n="sysadm/ФР/Никакая/"><safd n="Опции" id="none.opt"/></sysadm>
<sysadm n="sysadm/Доп. ФР/Одна/"><safd n="Дата,время" id="dop.dtp"/></sysadm>
<td n="ФР/Одна/Дата,время/Конфигурация полей" rows="1"><fd n="Дата" t="DATE"/><fd n="Время" t="TIMEHM"/></td>
<td n="Доп. ФР/Одна/Дата,время/Конфигурация полей" rows="1"><fd n="Дата" t="DATE"/><fd n="Время" t="TIMEHM"/></td>
<td n="ФР/Две/Дата/Конфигурация полей" rows="1"><fd n="Дата" t="DATE"/></td>
<td n="ФР/Две/Время/Конфигурация полей" rows="1"><fd n="Время" t="TIMEHM"/></td>
<td n="ФР/Встроенный ЧП/Дата/Конфигурация полей" rows="1"><fd n="Дата" t="DATE"/></td>
<td n="ФР/Встроенный ЧП/Время/Конфигурация полей" rows="1"><fd n="Время" t="TIMEHM"/></td>
</docs>
)";

QStringList answers;  // the questions asked, answered by the first word
bool answer = true;
bool ask(const QString &, const QString &text)
{
    answers << text;
    return answer;
}

class KasAdmRptDatTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kadmwork.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
        QTemporaryFile t;
        ASSERT_TRUE(t.open());
        t.write(tables);
        t.flush();
        QFile tf(t.fileName());
        ASSERT_EQ(m.reg->xmlFileParser(&tf), 0) << m.reg->getErrText().toStdString();
        fiscReg = &fr;
        dfr.kind = QStringLiteral("Доп. ФР");
        fr.st.shiftState = 0;
        dfr.st.shiftState = 0;
        savedDopOk = flDopFrOk;
        flDopFrOk = true;
        ASSERT_TRUE(adm.init());
        KasAdmRpt::setTermClock = [this](const QDate &d, const QTime &t) {
            clock << QDateTime(d, t);
            return clockOk;
        };
        KasAdmRpt::editRow = [this](BinTabDsr *, const QString &file, const QString &, QWidget *) {
            edited = true;
            shown = fileKesh->getReprFromFile(file, 0, QStringLiteral("Дата"), QStringLiteral("0,r, ")).trimmed()
                    + QLatin1Char(' ')
                    + fileKesh->getReprFromFile(file, 0, QStringLiteral("Время"), QStringLiteral("0,r, ")).trimmed();
            if (!typed.isEmpty()) {
                Z7_STEP(fileKesh->setReprToFile(file, 0, QStringLiteral("Дата"), typed.section(QLatin1Char(' '), 0, 0)));
                Z7_STEP(fileKesh->setReprToFile(file, 0, QStringLiteral("Время"), typed.section(QLatin1Char(' '), 1, 1)));
            }
            return 0;
        };
        savedHook = setOperatorQuestionHook(&ask);
        answers.clear();
        answer = true;
    }
    void TearDown() override
    {
        KasAdmRpt::setTermClock = nullptr;
        KasAdmRpt::editRow = nullptr;
        setOperatorQuestionHook(savedHook);
        flDopFrOk = savedDopOk;
        ReportsTest::TearDown();
    }

    KasAdmRpt adm;
    ClockFr fr, dfr;
    QList<QDateTime> clock;
    bool clockOk = true, edited = false, savedDopOk = false;
    QString shown, typed;
    OperatorQuestionHook savedHook = nullptr;
};

TEST_F(KasAdmRptDatTest, BadTextFormsTouchNoRegister)
{
    struct Case {
        const char *date, *time;
    } cases[] = {{"01-02/26", "10:00"}, {"01-02-2026", "10:00"}, {"31-02-24", "10:00"}, {"01-02-24", "24:00"},
                 {"ab-02-24", "10:00"}, {"01-02-24", "1000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date + std::string(" ") + c.time);
        adm.clrLastMsg();
        EXPECT_EQ(adm.setDateTime(QString::fromUtf8(c.date), QString::fromUtf8(c.time)), 1);
        EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка представления даты/времени"));
    }
    EXPECT_TRUE(fr.calls.isEmpty());
    EXPECT_TRUE(clock.isEmpty());
    // Any one separator serves.
    EXPECT_EQ(adm.setDateTime(QStringLiteral("29.02.24"), QStringLiteral("23:59")), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(clock, (QList<QDateTime>{QDateTime(QDate(2024, 2, 29), QTime(23, 59))}));
}

TEST_F(KasAdmRptDatTest, TheRegistersTablesInEitherLayout)
{
    QString d, t;
    // One table.
    ASSERT_EQ(adm.getDateTime(&d, &t), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(d + QLatin1Char(' ') + t, QStringLiteral("01-02-26 10:20"));
    EXPECT_EQ(adm.setDateTime(QStringLiteral("03-04-26"), QStringLiteral("05:06")), 0);
    EXPECT_EQ(fr.calls, (QStringList{"to Дата,время", "from Дата,время"}));
    EXPECT_EQ(fr.date + QLatin1Char(' ') + fr.time, QStringLiteral("03-04-26 05:06"));
    EXPECT_EQ(clock.size(), 1);

    // Two tables, table by table.
    fr.drv = QStringLiteral("Две");
    fr.calls.clear();
    ASSERT_EQ(adm.getDateTimeFr(&fr, QStringLiteral("ФР"), &d, &t), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(adm.setDateTime(QStringLiteral("07-08-26"), QStringLiteral("09:10")), 0);
    EXPECT_EQ(fr.calls, (QStringList{"to Дата", "to Время", "from Дата", "from Время"}));
    EXPECT_EQ(fr.date + QLatin1Char(' ') + fr.time, QStringLiteral("07-08-26 09:10"));
    EXPECT_EQ(clock.size(), 2);

    // The built-in register leaves the terminal clock alone.
    fr.drv = QStringLiteral("Встроенный ЧП");
    EXPECT_EQ(adm.setDateTime(QStringLiteral("07-08-26"), QStringLiteral("09:11")), 0);
    EXPECT_EQ(clock.size(), 2);

    // Neither layout.
    fr.drv = QStringLiteral("Никакая");
    adm.clrLastMsg();
    EXPECT_EQ(adm.getDateTime(&d, &t), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет описателей для таблиц ФР <Дата>/<Время>"));
    EXPECT_EQ(adm.setDateTime(QStringLiteral("07-08-26"), QStringLiteral("09:12")), 1);

    // A register refusing: its kind and text; a terminal clock refusing.
    fr.drv = QStringLiteral("Одна");
    fr.tabRc = 7;
    adm.clrLastMsg();
    EXPECT_EQ(adm.setDateTime(QStringLiteral("07-08-26"), QStringLiteral("09:13")), 7);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ФР. ошибка 7"));
    fr.tabRc = 0;
    clockOk = false;
    adm.clrLastMsg();
    EXPECT_EQ(adm.setDateTime(QStringLiteral("07-08-26"), QStringLiteral("09:14")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка установки для таблиц терминала <Дата>/<Время>"));
}

TEST_F(KasAdmRptDatTest, TwoRegistersFollowTheChoice)
{
    twoRegisters("только основной");
    dopfiscReg = &dfr;
    EXPECT_EQ(adm.setDateTime(QStringLiteral("03-04-26"), QStringLiteral("05:06")), 0);
    EXPECT_TRUE(dfr.calls.isEmpty());
    EXPECT_EQ(clock.size(), 1);

    twoRegisters("основной+дополнительный");
    dopfiscReg = &dfr;
    EXPECT_EQ(adm.setDateTime(QStringLiteral("03-04-26"), QStringLiteral("05:07")), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(dfr.calls, (QStringList{"from Дата,время"}));
    EXPECT_EQ(clock.size(), 3);

    // The additional one refusing leaves the main one set.
    dfr.tabRc = 9;
    adm.clrLastMsg();
    EXPECT_EQ(adm.setDateTime(QStringLiteral("03-04-26"), QStringLiteral("05:08")), 9);
    EXPECT_EQ(fr.time, QStringLiteral("05:08"));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Доп. ФР. ошибка 9"));
}

TEST_F(KasAdmRptDatTest, AdministratorsEntry)
{
    // An open shift on the main register: nothing is edited.
    fr.st.shiftState = 1;
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Установка даты и времени"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Смена на основном ФР не закрыта. Сделайте Закрытие смены."));
    EXPECT_FALSE(edited);
    fr.st.shiftState = 0;

    // The editor starts from the terminal's clock; the values typed are asked
    // about and set.
    typed = QStringLiteral("11-12-26 13:14");
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Установка даты и времени"), nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(shown.left(8), QDate::currentDate().toString(QStringLiteral("dd-MM-yy")));
    EXPECT_EQ(answers, (QStringList{"Дата 11-12-26, время 13:14.\r\nУстановить дату и время?"}));
    EXPECT_EQ(fr.date + QLatin1Char(' ') + fr.time, typed);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Дата и время установлены"));

    // Declined: nothing set, 1.
    answer = false;
    typed = QStringLiteral("12-12-26 13:14");
    EXPECT_EQ(adm.rptSetDateTime(QStringLiteral("x"), nullptr), 1);
    EXPECT_EQ(fr.date, QStringLiteral("11-12-26"));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отмена установки даты и времени"));

    // No editor window.
    KasAdmRpt::editRow = nullptr;
    EXPECT_EQ(adm.rptSetDateTime(QStringLiteral("x"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки открытия окна"));
}

TEST_F(KasAdmRptDatTest, DesksEntry)
{
    // Unchanged: no question, 0.
    EXPECT_EQ(adm.rptKasSetDateTime(nullptr), 0);
    EXPECT_EQ(shown, QStringLiteral("01-02-26 10:20"));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Дата и время не изменены"));
    EXPECT_TRUE(clock.isEmpty());

    // Declined: 0, the old time stays.
    answer = false;
    typed = QStringLiteral("01-02-26 10:25");
    EXPECT_EQ(adm.rptKasSetDateTime(nullptr), 0);
    EXPECT_EQ(answers.last(), QStringLiteral("Дата и/или время были изменены.\r\nДата 01-02-26, время 10:25.\r\n"
                                             "Установить новые дату и время?"));
    EXPECT_EQ(fr.time, QStringLiteral("10:20"));

    // Accepted: set.
    answer = true;
    EXPECT_EQ(adm.rptKasSetDateTime(nullptr), 0);
    EXPECT_EQ(fr.time, QStringLiteral("10:25"));
    EXPECT_EQ(clock.size(), 1);

    // The register unreadable: 1.
    fr.tabRc = 4;
    EXPECT_EQ(adm.rptKasSetDateTime(nullptr), 1);
    EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("Ошибка чтения времени и даты."))) << adm.getLastMsg().toStdString();
}

} // namespace
