// The tax inspector's reports on a register double: the parameter tables
// in the private temporary folder, the registration record read from them,
// and the documents printed back from the fiscal storage.

#include "../desk/ScriptFr.h"
#include "../tables/FileKeshTestUtil.h"

#include "admin/RptNi.h"
#include "common/FileUtils.h"
#include "fiscal/FiscalTlv.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include "support/Steps.h"

namespace {

// The list as the inspector uses it: the rows chosen in turn, and what the
// list showed at each showing.
class ScriptNiList : public RptNiList
{
public:
    // One scripted row is used up per showing, and -1 with no rows left is what ends RptNi::exec.
    // A script of n rows therefore gives n + 1 entries in shown: the first is the opening state,
    // "0 " with an empty text, and each later one carries the outcome of the row chosen before it.
    int exec(const QString &, const QStringList &items, int, int errCode, const QString &errText) override
    {
        names = items;
        shown << QStringLiteral("%1 %2").arg(errCode).arg(errText);
        return rows.isEmpty() ? -1 : rows.takeFirst();
    }
    void hide() override {}
    QList<int> rows;
    QStringList shown, names;
};

// Points at the list made by the latest RptNi. The list is made while RptNi is constructed, so
// tests can fill rows between construction and exec(); making another RptNi moves this pointer to
// that object's list.
ScriptNiList *theList = nullptr;

// A register with a fiscal storage that records the documents asked.
class NiFr : public ScriptFr
{
public:
    // The second number is the end of a range, and -1 asks for a single document: a range of 7 to
    // 9 is logged as "dok 7 9", document 7 alone as "dok 7 -1".
    int rptNomDok(int nom, int n) override
    {
        calls << QStringLiteral("dok %1 %2").arg(nom).arg(n);
        return rc;
    }
    int rptArhFN(int n) override
    {
        calls << QStringLiteral("arh %1").arg(n);
        return rc;
    }
    // Answers with its own code, apart from rc, so a test can refuse the stop of the exchange
    // while the reports would still succeed, or the other way round.
    int stopAvtoriz() override
    {
        calls << QStringLiteral("stop");
        return stopRc;
    }
    int startAvtoriz() override
    {
        calls << QStringLiteral("start");
        return 0;
    }
    QString getErrText(int code) override
    {
        // Code 36 gets a fixed text here so that tests can recognise it in getLastMsg() and in the
        // list's lines; other codes keep the texts of ScriptFr.
        return code == 36 ? QStringLiteral("Команда не поддерживается") : ScriptFr::getErrText(code);
    }
    QStringList calls;
    int rc = 0;
    int stopRc = 0;
};

// The editor double: writes the values given for its table and answers
// as told (1 go on, 0 cancelled, -1 not opened).
struct Editor {
    // Field and text pairs by table name without its leading groups. A table with no entry is left
    // as it was, which lets a test put values in the file beforehand and have them survive the
    // editor.
    static QHash<QString, QList<QPair<QString, QString>>> values;
    static int answer;
    static QStringList captions;
    static int edit(QWidget *, const QString &caption, BinTabDsr *dsr, const QString &file, bool)
    {
        captions << caption;
        // The key is the description's name without its first two parts and its last one:
        // "a/b/c/d/e" gives "c/d". Taking a span rather than one part keeps table names that
        // contain a slash themselves. The values go to row 0 and are written whatever the answer
        // is, so a cancelled edit changes the file too.
        for (const auto &v : values.value(dsr->name.section(QLatin1Char('/'), 2, -2)))
            Z7_STEP(fileKesh->setReprToFile(file, 0, v.first, v.second));
        return answer;
    }
};
QHash<QString, QList<QPair<QString, QString>>> Editor::values;
int Editor::answer = 1;
QStringList Editor::captions;

// Runs RptNi with its windows replaced by doubles and its tables in a work folder. A test makes
// rpt first, then writes table fields with set(), and reads back what RptNi computed, what the
// list showed and what the register was asked.
class RptNiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/kfrfn.xml"), &err)) << err.toStdString();
        // Both globals are handed to wd while they still hold their earlier values; after the next
        // assignments they point at members that end with the test.
        wd.keep(fileKesh);
        wd.keep(sysAdm);
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        // The hooks are static members of RptNi and outlive the test, so TearDown needs the
        // earlier pointers to put them back.
        savedList = RptNi::listMaker;
        savedEditor = RptNi::tabEditor;
        // The hook is a plain function pointer, so the lambda cannot capture anything. That is why
        // the list pointer and the editor's state live at namespace or class scope instead of in
        // the fixture.
        RptNi::listMaker = [](QWidget *, bool *ok) -> RptNiList * {
            *ok = true;
            theList = new ScriptNiList;
            return theList;
        };
        RptNi::tabEditor = &Editor::edit;
        // This state is static and would otherwise carry over: values left by one test would be
        // written into the tables of the next.
        Editor::values.clear();
        Editor::answer = 1;
        Editor::captions.clear();
        // The prefix is part of the table file names, and files found under the same prefix keep
        // their values. A new number per test, frtest1, frtest2 and so on, keeps one test's fields
        // out of another's.
        fr.filePrefix = QStringLiteral("frtest%1").arg(++serial);
        fr.serialNumber = QStringLiteral("0123456789");
    }
    void TearDown() override
    {
        RptNi::listMaker = savedList;
        RptNi::tabEditor = savedEditor;
    }
    // Needs rpt to be set, since the file path comes from it. A failed write is reported but
    // leaves just this helper, not the calling test.
    void set(const QString &table, int row, const QString &field, const QString &text)
    {
        ASSERT_TRUE(fileKesh->setReprToFile(rpt->tabFile(table), row, field, text)) << field.toStdString();
    }
    // EXPECT is used because the ASSERT macros need a function returning void. The object keeps
    // working with fr, so what a test changes in fr later is seen by its reports.
    std::unique_ptr<RptNi> make()
    {
        bool ok = false;
        auto r = std::make_unique<RptNi>(nullptr, &fr, &ok);
        EXPECT_TRUE(ok) << r->getLastMsg().toStdString();
        return r;
    }
    // A complete record that passes the checks.
    void fillRecord()
    {
        set(QStringLiteral("Наименование пользователя"), 0, QStringLiteral("строка"), QStringLiteral("ООО Ромашка"));
        set(QStringLiteral("Адрес расчетов"), 0, QStringLiteral("строка"), QStringLiteral("Москва"));
        // Only these seven fields are rewritten, so the call also serves as a partial reset:
        // further name lines or the number check set by a test stay. The registration number below
        // is the one computed from order number 1, this taxpayer number and the serial number from
        // SetUp.
        const QString reg = QStringLiteral("Параметры регистрации");
        set(reg, 0, QStringLiteral("ИНН пользователя"), QStringLiteral("7701234567"));
        set(reg, 0, QStringLiteral("регистрационный номер ККТ(РНМ)"), QStringLiteral("0000000001053811"));
        set(reg, 0, QStringLiteral("ИНН ОФД"), QStringLiteral("7704211201"));
        set(reg, 0, QStringLiteral("ОФД"), QStringLiteral("Такском"));
        set(reg, 0, QStringLiteral("кассир"), QStringLiteral("Иванов"));
    }

    // Members are destroyed in reverse order, so an rpt built on fr goes before the register, the
    // file cache and the work folder it uses.
    z7test::WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    NiFr fr;
    std::unique_ptr<RptNi> rpt;
    RptNiList *(*savedList)(QWidget *, bool *) = nullptr;
    int (*savedEditor)(QWidget *, const QString &, BinTabDsr *, const QString &, bool) = nullptr;
    static int serial;
};
int RptNiTest::serial = 0;

} // namespace

TEST_F(RptNiTest, TheListRunsEachReportAndShowsItsOutcome)
{
    rpt = make();
    EXPECT_EQ(rpt->reportNames().size(), 6);
    EXPECT_EQ(rpt->reportNames().at(2), QStringLiteral("Отчёт о закрытии фискального накопителя"));
    // the closing report is an error, a document printed a notice, a
    // cancelled editor an error
    theList->rows = {2, 3, 3};
    Editor::values[QStringLiteral("Документ из ФН")] = {{QStringLiteral("номер документа"), QStringLiteral("7")}};
    RptNi::tabEditor = [](QWidget *w, const QString &c, BinTabDsr *d, const QString &f, bool fl) {
        // Decided before Editor::edit adds its caption: with no captions yet the answer is 1,
        // afterwards 0. Row 3 is chosen twice, so the first pass prints document 7 and the second
        // is cancelled. It also relies on row 2 opening no editor, as that would use up the one
        // positive answer.
        Editor::answer = Editor::captions.size() >= 1 ? 0 : 1;
        return Editor::edit(w, c, d, f, fl);
    };
    EXPECT_EQ(rpt->exec(QString()), 0);
    EXPECT_EQ(theList->shown, (QStringList{QStringLiteral("0 "), QStringLiteral("1 Отчёт не реализован"),
                                           QStringLiteral("0 Печать документа из ФН успешно выполнен"),
                                           QStringLiteral("1 Операция отменена")}));
    // One stop and one start enclose the whole run of the list, not each report. The unimplemented
    // report and the cancelled one leave no call between them.
    EXPECT_EQ(fr.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("dok 7 -1"), QStringLiteral("start")}));

    // a register refusing to stop its exchange ends at once, without a list
    fr.calls.clear();
    // The refusal code becomes the result of exec(). The start is not sent either, since the
    // exchange was not stopped.
    fr.stopRc = 5;
    theList->shown.clear();
    EXPECT_EQ(rpt->exec(QString()), 5);
    EXPECT_TRUE(theList->shown.isEmpty());
    EXPECT_EQ(fr.calls, QStringList{QStringLiteral("stop")});

    // without a fiscal storage: three reports
    fr.st.fnPresent = 0;
    EXPECT_EQ(make()->reportNames(),
              (QStringList{QStringLiteral("Фискализация(перерегистрация)"), QStringLiteral("Фискальный отчет по диапозону дат"),
                           QStringLiteral("Фискальный отчет по диапозону номеров")}));
}

TEST_F(RptNiTest, TheWorkFilesArePrivateAndKeepTheirValues)
{
    rpt = make();
    const QString file = rpt->tabFile(QStringLiteral("Параметры регистрации"));
    EXPECT_EQ(file, getTmpDir() + QStringLiteral("/") + fr.filePrefix + QStringLiteral("_regparam.bin"));
    EXPECT_NE(QFileInfo(file).absolutePath(), QDir(QDir::tempPath()).absolutePath()) << "not the shared folder";
    // The masked bits must all be clear: the group cannot read the folder, and others can neither
    // read nor write it.
    EXPECT_EQ(QFileInfo(getTmpDir()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // This table has not been edited yet, so its file comes from construction alone. Its name
    // contains a slash, which must not end up as a folder in the path.
    EXPECT_TRUE(QFileInfo::exists(rpt->tabFile(QStringLiteral("Отчёт регистрации/перерегистрации из архива ФН"))));
    set(QStringLiteral("Документы из ФН"), 0, QStringLiteral("номер документа от"), QStringLiteral("12"));
    // another object on the same register finds the value saved before
    auto again = make();
    // Both objects share the register's prefix and so the same path. The read gives 12 only if the
    // second construction leaves an existing file untouched.
    EXPECT_EQ(fileKesh->getIntFromFile(again->tabFile(QStringLiteral("Документы из ФН")), 0,
                                       QStringLiteral("номер документа от")),
              12);
}

TEST_F(RptNiTest, AMissingDescriptionStopsWithItsFullName)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ФискалОтч/ФР-Ф/Документы из ФН"));
    ASSERT_TRUE(dsr);
    const QString name = dsr->name;
    // Renaming hides the description from the lookup by name without removing it. The descriptions
    // are shared through tabDsr, so the name is put back right after the constructor has run,
    // before any check.
    dsr->name = QStringLiteral("hidden");
    bool ok = true;
    RptNi r(nullptr, &fr, &ok);
    dsr->name = name;
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.getLastMsg(), QStringLiteral("ФискалОтч/ФР-Ф/Документы из ФН"));
}

TEST_F(RptNiTest, TheMasksAndTheReasonFromTheTables)
{
    rpt = make();
    const QString sno = QStringLiteral("Системы налогообложения");
    for (const char *f : {"Общая", "Упрощенная Доход", "Упрощенная Доход минус Расход", "Единый налог на вмененный доход",
                          "Единый сельскохозяйственный налог", "Патентная система налогообложения"})
        set(sno, 0, QString::fromUtf8(f), QStringLiteral("+"));
    // Six systems, one bit each: 1 + 2 + 4 + 8 + 16 + 32 = 63. A wrong or doubled bit would change
    // the sum.
    EXPECT_EQ(rpt->snoToUs(), 63);
    EXPECT_EQ(rpt->rrktToUs(), 0);
    set(QStringLiteral("Режим работы ККТ"), 0, QStringLiteral("Режим"), QStringLiteral("Режим БСО"));
    EXPECT_EQ(rpt->rrktToUs(), 16);
    const QString pa = QStringLiteral("Применение платежными агентами");
    for (const char *f : {"Банковский платёжный агент", "Банковский платёжный субагент", "Платёжный агент",
                          "Платёжный субагент", "Поверенный", "Комиссионер", "Агент"})
        set(pa, 0, QString::fromUtf8(f), QStringLiteral("+"));
    // Seven kinds of agent fill the seven low bits, 64 + 32 + 16 + 8 + 4 + 2 + 1 = 127.
    EXPECT_EQ(rpt->paToUs(), 127);
    // An untouched reason table already counts as reason 1, not 0; a re-registration without a
    // choice would carry that code.
    EXPECT_EQ(rpt->prichToUs(), 1);
    set(QStringLiteral("Код причины перерегистрации"), 0, QStringLiteral("код причины перерегистрации"),
        QStringLiteral("Смена настроек ККТ"));
    EXPECT_EQ(rpt->prichToUs(), 4);
    const QStringList sl = RptNi::itogiPeregToSl(QDateTime(), QString(), QString(), 0, 0, 4);
    // The wording differs on purpose of the check: the table's choice says "Смена настроек ККТ"
    // while the printed totals say "Изменение настроек ККТ" for the same code 4. A code without a
    // text, such as 9 below, gives an empty string, not an error.
    EXPECT_EQ(sl.mid(0, 2), (QStringList{QStringLiteral("Код причины перерегистрации:"), QStringLiteral("Изменение настроек ККТ")}));
    EXPECT_EQ(RptNi::itogiPeregToSl(QDateTime(), QString(), QString(), 0, 0, 2).at(1), QStringLiteral("Замена ОФД"));
    EXPECT_EQ(RptNi::itogiPeregToSl(QDateTime(), QString(), QString(), 0, 0, 9).at(1), QString());
}

TEST_F(RptNiTest, TheRecordIsCheckedFieldByField)
{
    rpt = make();
    fillRecord();
    ASSERT_TRUE(rpt->testParmReg()) << rpt->getLastMsg().toStdString();
    EXPECT_EQ(rpt->naimPolz, QStringList{QStringLiteral("ООО Ромашка")});
    EXPECT_EQ(rpt->innPolz, QStringLiteral("7701234567"));
    EXPECT_EQ(rpt->prichPere, 1);

    // an empty line between two filled ones stays
    const QString naim = QStringLiteral("Наименование пользователя");
    set(naim, 2, QStringLiteral("строка"), QStringLiteral("третья"));
    ASSERT_TRUE(rpt->testParmReg());
    // Blank lines after the last filled one are dropped, as the single entry above shows, but one
    // in between is kept: rows 0 and 2 filled give three entries, so the lines keep their
    // positions.
    EXPECT_EQ(rpt->naimPolz, (QStringList{QStringLiteral("ООО Ромашка"), QString(), QStringLiteral("третья")}));
    rpt->naimPolzToKlishe();
    EXPECT_EQ(rpt->klishe.size(), 4);

    // the lengths: a text of the limit passes, one more is refused; where
    // the table's field is no wider than the limit, the table keeps no more
    // and the record takes what it holds
    const QString reg = QStringLiteral("Параметры регистрации");
    // The field's limit in the record, and whether the table can hold a longer text. Only a wider
    // field lets an overlong text reach the check.
    struct Case {
        const char *field;
        int max;
        bool wider;
    };
    for (const Case &c : {Case{"ИНН пользователя", 12, false}, Case{"регистрационный номер ККТ(РНМ)", 16, true},
                          Case{"ИНН ОФД", 10, true}, Case{"ОФД", 64, false}}) {
        // Puts back the field the previous round left too long. Without it the 17 characters of
        // the registration number would make the following rounds fail for the wrong reason.
        fillRecord();
        const QString f = QString::fromUtf8(c.field);
        const QChar ch = f == QStringLiteral("ОФД") ? QLatin1Char('A') : QLatin1Char('1');
        set(reg, 0, f, QString(c.max, ch));
        EXPECT_TRUE(rpt->testParmReg()) << c.field << " " << rpt->getLastMsg().toStdString();
        set(reg, 0, f, QString(c.max + 1, ch));
        // For the 16-character number, 17 characters are stored and refused. For the 12-character
        // taxpayer number, the table cuts 13 down to 12 before the check sees them, so the record
        // passes.
        EXPECT_EQ(rpt->testParmReg(), !c.wider) << c.field;
        if (c.wider)
            EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Параметр <%1> слишком длинный").arg(f));
        else
            EXPECT_EQ((f == QStringLiteral("ОФД") ? rpt->ofd : rpt->innPolz).size(), c.max);
    }
    fillRecord();
    set(QStringLiteral("Адрес расчетов"), 0, QStringLiteral("строка"), QString());
    EXPECT_FALSE(rpt->testParmReg());
    // The message names the parameter "Место расчётов", although the table it is read from is
    // called "Адрес расчетов".
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Не заполнен параметр <Место расчётов>"));
}

TEST_F(RptNiTest, TheRegistrationNumberIsCheckedAgainstTheSerial)
{
    rpt = make();
    fillRecord();
    const QString reg = QStringLiteral("Параметры регистрации");
    set(reg, 0, QStringLiteral("порядковый номер ККТ(10 первых цифр РНМ)"), QStringLiteral("1"));
    set(reg, 0, QStringLiteral("регистрационный номер ККТ(РНМ)"), QStringLiteral("999"));
    EXPECT_TRUE(rpt->testRegNom());  // the check is off
    set(reg, 0, QStringLiteral("проверка регистрационного номера"), QStringLiteral("+"));
    EXPECT_FALSE(rpt->testRegNom());
    // The failed check leaves the number it expected in rnmVich, computed from the order number,
    // the user's taxpayer number and the register's serial number. It comes padded with zeros to
    // 16 digits.
    EXPECT_EQ(rpt->rnmVich, regNomKKT(QStringLiteral("1"), QStringLiteral("7701234567"), QStringLiteral("0123456789")));
    EXPECT_EQ(rpt->rnmVich, QStringLiteral("0000000001053811"));
    // The right number passes whole, without its leading zeros or with blanks
    // around it; a near miss is still refused.
    const struct {
        // Leading zeros do not count but trailing ones do, so 10538110 is another number than
        // 1053811. An empty entry is refused as well while the check is on.
        const char *entered;
        bool passes;
    } cases[] = {{"0000000001053811", true}, {"1053811", true}, {" 1053811 ", true},
                 {"1053812", false}, {"10538110", false}, {"", false}};
    for (const auto &c : cases) {
        set(reg, 0, QStringLiteral("регистрационный номер ККТ(РНМ)"), QString::fromLatin1(c.entered));
        EXPECT_EQ(rpt->testRegNom(), c.passes) << c.entered;
    }
}

TEST_F(RptNiTest, TheTextsBeforeAndAfterTheRegistration)
{
    rpt = make();
    fillRecord();
    const QString read = rpt->parmRegToRead().join(QString());
    EXPECT_TRUE(read.startsWith(QStringLiteral("Наименование пользователя:\r\n   1:ООО Ромашка\r\n   2:\r\n"))) << read.toStdString();
    EXPECT_FALSE(read.contains(QStringLiteral("проверка регистрационного номера")));
    EXPECT_TRUE(read.contains(QStringLiteral("   Режим: Режим чеков\r\n")));
    EXPECT_TRUE(read.endsWith(QStringLiteral("кассир: Иванов\r\n")));
    EXPECT_TRUE(rpt->parmPereToRead().join(QString()).startsWith(QStringLiteral("Код причины перерегистрации: Замена ФН\r\n")));

    rpt->itogiDatTim = QDateTime(QDate(2026, 12, 18), QTime(9, 5));
    // Two flags in one mask: 16 is the mode "Режим БСО" and 1 is encryption. Both must show up as
    // separate lines of the totals.
    rpt->itogiRrkt = 16 | 1;
    rpt->itogiSno = 2;
    rpt->itogiRegToString();
    const QStringList l = rpt->itogiTxt.split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.at(0), QStringLiteral("Дата, время: ............. 18-12-26 09:05"));
    EXPECT_TRUE(l.contains(QStringLiteral("   Режим: .................. Режим БСО")));
    EXPECT_TRUE(l.contains(QStringLiteral("   Шифрование: ............. +")));
    EXPECT_TRUE(l.contains(QStringLiteral("   Упрощенная Доход: ................ +")));
    // The static variant returns labels and values as alternate items instead of lines padded with
    // dots, so the first two items are the date's label and the date.
    EXPECT_EQ(RptNi::itogiRegToSl(rpt->itogiDatTim, QStringLiteral("1"), QStringLiteral("2"), 0, 16).mid(0, 2),
              (QStringList{QStringLiteral("Дата, время:"), QStringLiteral("18-12-26 09:05")}));
}

TEST_F(RptNiTest, DocumentsFromTheFiscalStorage)
{
    rpt = make();
    const QString doks = QStringLiteral("Документы из ФН");
    // Replaces the pair of numbers before each call; the editor double writes them into the table
    // when rptNomDoks() opens it, the way an operator would type them.
    const auto range = [&](const char *ot, const char *to) {
        Editor::values[doks] = {{QStringLiteral("номер документа от"), QString::fromLatin1(ot)},
                                {QStringLiteral("номер документа до"), QString::fromLatin1(to)}};
        return rpt->rptNomDoks();
    };
    // A reversed range gives the same code as a cancelled operation, -2001, so the two are told
    // apart by the message. The register is not asked.
    EXPECT_EQ(range("5", "3"), -2001);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Номер 'от' больше номера 'до'"));
    EXPECT_TRUE(fr.calls.isEmpty());
    EXPECT_EQ(range("7", "7"), 0);
    EXPECT_EQ(range("7", "9"), 0);
    EXPECT_EQ(range("0", "0"), 0);
    // Equal ends are sent as a single document: 7 to 7 becomes "dok 7 -1", and 0 to 0 likewise
    // "dok 0 -1".
    EXPECT_EQ(fr.calls, (QStringList{QStringLiteral("dok 7 -1"), QStringLiteral("dok 7 9"), QStringLiteral("dok 0 -1")}));

    fr.calls.clear();
    Editor::values[QStringLiteral("Отчёт регистрации/перерегистрации из архива ФН")] = {
        {QStringLiteral("номер отчёта"), QStringLiteral("2")}};
    EXPECT_EQ(rpt->rptArhFN(), 0);
    EXPECT_EQ(fr.calls, QStringList{QStringLiteral("arh 2")});

    // the register's refusal with its text; a cancelled or missing editor
    fr.rc = 36;
    EXPECT_EQ(rpt->rptNomDok(), 36);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Команда не поддерживается"));
    fr.calls.clear();
    Editor::answer = 0;
    EXPECT_EQ(rpt->rptNomDok(), -2001);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Операция отменена"));
    // An editor that fails to open gives 1, while a cancelled one gives -2001. In both cases the
    // flow stops before the register, so calls stays empty.
    Editor::answer = -1;
    EXPECT_EQ(rpt->rptArhFN(), 1);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Ошибка открытия окна фискальных отчётов"));
    EXPECT_TRUE(fr.calls.isEmpty());
}

namespace {

// The register double for the registration: records the documents asked
// and writes its totals.
class RegFr : public NiFr
{
public:
    int execRptReg(FrRegRecord *) override
    {
        calls << QStringLiteral("reg");
        return regRc;
    }
    int execRptPere(FrRegRecord *r) override
    {
        calls << QStringLiteral("pere %1").arg(r->prichPere);
        return regRc;
    }
    // Fills the record the totals window is built from. It is not logged, so calls holds nothing
    // but the documents themselves.
    int getItogiReg(FrRegRecord *r) override
    {
        r->itogiDatTim = QDateTime(QDate(2026, 12, 17), QTime(12, 30));
        r->itogiInn = QStringLiteral("7701234567");
        r->itogiRnm = QStringLiteral("0000000001053811");
        r->itogiRrkt = 16;
        return 0;
    }
    int regRc = 0;
};

// At namespace scope because the choiceWin hook is a plain function pointer. An answer of 1 goes
// on and 0 cancels; the totals window goes through the same hook, so it is recorded here too.
QStringList shownWins;
int confirmAnswer = 1;

} // namespace

// The same tables and doubles, with rpt built on a register that can register and with the
// confirmation window scripted.
class RptNiRegTest : public RptNiTest
{
protected:
    void SetUp() override
    {
        RptNiTest::SetUp();
        // Same prefix as fr, set before RptNi is made, so the files are this test's own; the
        // serial number enters the expected registration number.
        reg.filePrefix = fr.filePrefix;
        reg.serialNumber = fr.serialNumber;
        savedChoice = RptNi::choiceWin;
        RptNi::choiceWin = [](QWidget *, const QString &title, const QString &text, const QString &, const QString &) {
            shownWins << title + QStringLiteral("|") + text;
            return confirmAnswer;
        };
        shownWins.clear();
        confirmAnswer = 1;
        bool ok = false;
        rpt = std::make_unique<RptNi>(nullptr, &reg, &ok);
        ASSERT_TRUE(ok);
        fillRecord();
        // With order number 1 the computed number equals the one fillRecord() entered, so the
        // record passes even when a test turns the check on.
        const QString pr = QStringLiteral("Параметры регистрации");
        set(pr, 0, QStringLiteral("порядковый номер ККТ(10 первых цифр РНМ)"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        RptNi::choiceWin = savedChoice;
        RptNiTest::TearDown();
    }
    RegFr reg;
    int (*savedChoice)(QWidget *, const QString &, const QString &, const QString &, const QString &) = nullptr;
};

TEST_F(RptNiRegTest, TheStepsTheCheckTheConfirmationAndTheTotals)
{
    // the registration: the register's clock in the first table, the tables
    // in turn, the totals after the document
    ASSERT_EQ(rpt->rptFiscReg(true), 0) << rpt->getLastMsg().toStdString();
    EXPECT_EQ(Editor::captions.mid(0, 3), (QStringList{QStringLiteral("Дата,время"), QStringLiteral("Наименование пользователя"),
                                                        QStringLiteral("Адрес расчетов")}));
    EXPECT_EQ(Editor::captions.size(), 7);
    // No values were scripted for this table, so the date and time found in it were written by the
    // registration flow, not by the editor double.
    const QString dt = rpt->tabFile(QStringLiteral("Дата,время"));
    EXPECT_EQ(fileKesh->getReprFromFile(dt, 0, QStringLiteral("Дата"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("17-12-26"));
    EXPECT_EQ(fileKesh->getReprFromFile(dt, 0, QStringLiteral("Время"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("12:30"));
    // First the confirmation with the entered parameters, then the totals, which appear only after
    // the register accepted the document.
    ASSERT_EQ(shownWins.size(), 2);
    EXPECT_TRUE(shownWins.at(0).startsWith(QStringLiteral("Отчёт о регистрации|Наименование пользователя:\r\n")));
    EXPECT_TRUE(shownWins.at(1).startsWith(
        QStringLiteral("Итоги регистрации/перерегистрации|Дата, время: ............. 17-12-26 12:30")));
    EXPECT_EQ(reg.calls, QStringList{QStringLiteral("reg")});

    // the re-registration asks the reason before the user name
    Editor::captions.clear();
    reg.calls.clear();
    Editor::values[QStringLiteral("Код причины перерегистрации")] = {
        {QStringLiteral("код причины перерегистрации"), QStringLiteral("Смена ОФД")}};
    ASSERT_EQ(rpt->rptFiscReg(false), 0) << rpt->getLastMsg().toStdString();
    EXPECT_EQ(Editor::captions.mid(1, 2), (QStringList{QStringLiteral("Код причины перерегистрации"),
                                                        QStringLiteral("Наименование пользователя")}));
    EXPECT_EQ(reg.calls, QStringList{QStringLiteral("pere 2")});

    // a wrong number with the check on stops after the parameters' step
    const QString pr = QStringLiteral("Параметры регистрации");
    set(pr, 0, QStringLiteral("проверка регистрационного номера"), QStringLiteral("+"));
    set(pr, 0, QStringLiteral("регистрационный номер ККТ(РНМ)"), QStringLiteral("123"));
    // Both flows share the check. The 7 and 8 captions equal those of a full pass, the extra one
    // being the reason, so the number is compared after the last editor and before the
    // confirmation. The tables keep the wrong number because no values are scripted for them.
    for (bool r : {true, false}) {
        Editor::captions.clear();
        reg.calls.clear();
        shownWins.clear();
        EXPECT_EQ(rpt->rptFiscReg(r), 1);
        EXPECT_EQ(rpt->getLastMsg(),
                  QStringLiteral("Неправильный параметр <регистрационный номер ККТ(РНМ)>. Ожидается 0000000001053811"));
        EXPECT_EQ(Editor::captions.size(), r ? 7 : 8);
        EXPECT_TRUE(reg.calls.isEmpty());
        EXPECT_TRUE(shownWins.isEmpty());
    }
    // with the check off it reaches the confirmation; "Отмена" asks nothing
    set(pr, 0, QStringLiteral("проверка регистрационного номера"), QStringLiteral("-"));
    confirmAnswer = 0;
    // Cancelling at the confirmation gives 1, unlike a cancelled editor, which gives -2001, though
    // the message is the same.
    EXPECT_EQ(rpt->rptFiscReg(true), 1);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Операция отменена"));
    EXPECT_EQ(shownWins.size(), 1);
    EXPECT_TRUE(reg.calls.isEmpty());

    // a register refusing the document: its text, no totals
    confirmAnswer = 1;
    shownWins.clear();
    reg.regRc = 36;
    EXPECT_EQ(rpt->rptFiscReg(true), 36);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Команда не поддерживается"));
    EXPECT_EQ(shownWins.size(), 1);

    // a cancelled editor stops the flow at once
    Editor::answer = 0;
    reg.calls.clear();
    EXPECT_EQ(rpt->rptFiscReg(true), -2001);
    EXPECT_EQ(rpt->getLastMsg(), QStringLiteral("Операция отменена"));
    EXPECT_TRUE(reg.calls.isEmpty());
}

namespace {

// A register without a fiscal storage that records its fiscal reports.
class OldFr : public NiFr
{
public:
    int fiscaliz(QString p1, QString p2, QString p3, QString p4) override
    {
        calls << QStringList{QStringLiteral("fisc"), p1, p2, p3, p4}.join(QLatin1Char(' '));
        return rc;
    }
    int fiscRptDat(QString name, QDate from, QDate to, bool full) override
    {
        // The three strings go in by a single arg() call, which fills their places in one pass, so
        // a percent sign inside the name would not be taken for a place. The flag is added
        // afterwards and prints as 1 or 0.
        calls << QStringLiteral("dat %1 %2 %3 %4")
                     .arg(name, from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                     .arg(full);
        return rc;
    }
    int fiscRptSmen(QString name, int from, int to, bool full) override
    {
        calls << QStringLiteral("smen %1 %2 %3 %4").arg(name).arg(from).arg(to).arg(full);
        return rc;
    }
};

RptNiDlgAnswer dlgAnswer;
bool dlgOpens = true;
QStringList dlgWindows;

} // namespace

TEST_F(RptNiTest, TheOlderRegistersPrintTheirFiscalReports)
{
    OldFr old;
    old.st.fnPresent = 0;
    old.filePrefix = fr.filePrefix;
    // The fixture does not save this hook, so the test keeps the earlier pointer itself and puts
    // it back at its end.
    auto *saved = RptNi::paramDlg;
    RptNi::paramDlg = [](QWidget *, const QString &window, const QString &title, bool dates, RptNiDlgAnswer *a) {
        dlgWindows << window + QStringLiteral("|") + title + (dates ? QStringLiteral("|даты") : QString());
        *a = dlgAnswer;
        return dlgOpens;
    };
    bool ok = false;
    RptNi r(nullptr, &old, &ok);
    ASSERT_TRUE(ok);
    dlgAnswer.accepted = true;
    dlgAnswer.rpt = QStringLiteral("POLN");
    dlgAnswer.ot = QStringLiteral("01-12-26");
    dlgAnswer.to = QStringLiteral("18-12-26");
    dlgAnswer.par = QStringLiteral("111");
    dlgAnswer.rnm = QStringLiteral("22");
    dlgAnswer.inn = QStringLiteral("33");
    theList->rows = {1, 2, 0};
    EXPECT_EQ(r.exec(QStringLiteral("24680")), 0);
    // One dialog answer serves all three reports. As dates, "01-12-26" and "18-12-26" become
    // 2026-12-01 and 2026-12-18; as shift numbers the same texts are not numbers and give 0 and 0.
    // "POLN" sets the full flag to 1, and the string passed to exec() comes first in each report.
    EXPECT_EQ(old.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("dat 24680 2026-12-01 2026-12-18 1"),
                                      QStringLiteral("smen 24680 0 0 1"), QStringLiteral("fisc 24680 111 22 33"),
                                      QStringLiteral("start")}));
    EXPECT_EQ(dlgWindows, (QStringList{QStringLiteral("Отчёты От-До НИ-ЭКЛЗ|Фискальный отчет по диапозону дат|даты"),
                                       QStringLiteral("Отчёты От-До НИ-ЭКЛЗ|Фискальный отчет по диапозону номеров"),
                                       QStringLiteral("Фискализация НИ-ЭКЛЗ|Фискализация(перерегистрация)")}));

    // the register's refusal with its text; "KRAT" a short report; "VIHOD"
    // nothing; a dialog that cannot open says so
    old.calls.clear();
    old.rc = 36;
    dlgAnswer.rpt = QStringLiteral("KRAT");
    dlgAnswer.ot = QStringLiteral("3");
    dlgAnswer.to = QStringLiteral("5");
    theList->rows = {2};
    theList->shown.clear();
    static_cast<void>(r.exec(QString())); // the case reads the list's lines and the report's calls
    // Index 1 because the stop of the exchange is logged first. The double space is the empty
    // string passed to exec(), and "KRAT" turns the full flag to 0.
    EXPECT_EQ(old.calls.at(1), QStringLiteral("smen  3 5 0"));
    EXPECT_EQ(theList->shown.last(), QStringLiteral("1 Команда не поддерживается"));
    dlgAnswer.accepted = false;
    old.calls.clear();
    theList->rows = {0};
    theList->shown.clear();
    static_cast<void>(r.exec(QString())); // the case reads the list's lines and the report's calls
    // Just the stop and the start. The register would still answer 36, so the "0 " shown next also
    // proves that no report was sent.
    EXPECT_EQ(old.calls.size(), 2);
    EXPECT_EQ(theList->shown.last(), QStringLiteral("0 "));
    // The answer is still not accepted here, yet the list shows an error: a dialog that did not
    // open is told apart from one that was left.
    dlgOpens = false;
    theList->rows = {1};
    static_cast<void>(r.exec(QString())); // the case reads the list's lines and the report's calls
    EXPECT_EQ(theList->shown.last(), QStringLiteral("1 Ошибка инициализации окна"));
    dlgOpens = true;
    RptNi::paramDlg = saved;
}
