// The VikiPrint driver's settings tables, service programs and tax numbers
// against scripted register tables: what is read, what the table files
// hold afterwards, and the codes of broken descriptions and failed reads.
#include "VikiEnv.h"

#include "tables/BinTabDsr.h"

#include <gtest/gtest.h>
#include "support/Steps.h"

using namespace z7test;

namespace {

class VikiTab : public ::testing::Test
{
protected:
    VikiEnv env;
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
    }
    // init() itself reads tables into files, so its calls are dropped and reads() counts from
    // zero. A failed ASSERT here ends just this helper, not the test that called it.
    void start(bool main = true)
    {
        ASSERT_EQ(fr.init(VikiEnv::serial(main)), 0);
        lib.calls.clear();
    }
    // The value goes in the first field and the second is empty. The bit masks in UserDescriptions
    // are scripted the other way round.
    void value(int table, int index, const QString &v)
    {
        env.answer(QStringLiteral("libReadSettingsTable:%1:%2").arg(table).arg(index), {v, QString()});
    }
    // Trimmed, so blanks around the stored value do not matter in the comparison.
    QString row(const QString &file, int r, const QString &fld)
    {
        return env.kesh.getReprFromFile(file, r, fld, QString()).trimmed();
    }
    QStringList reads() const
    {
        QStringList r;
        for (const QString &c : lib.calls)
            if (c.startsWith(QStringLiteral("libReadSettingsTable")))
                r << c;
        return r;
    }
    // Loads the test descriptions once, when the first of them is not found, then binds the file
    // to its description before creating it with default rows. The description belongs to the
    // registry; the caller just borrows it.
    BinTabDsr *user(const QString &name, const QString &file)
    {
        QFile x(fixturePath(QStringLiteral("vikiprint"), QStringLiteral("user.xml")));
        if (!env.reg.getBinTabDsr(QStringLiteral("Тест/Биты"))) {
            Z7_STEP(env.reg.xmlFileParser(&x) == 0);
        }
        BinTabDsr *dsr = env.reg.getBinTabDsr(QStringLiteral("Тест/") + name);
        Z7_STEP(env.kesh.setFileAttr(file, dsr) >= 0);
        Z7_STEP(env.kesh.creFileDflt(file) == 0);
        return dsr;
    }
};

TEST_F(VikiTab, PaymentNamesAreSixteenValuesOfTable32)
{
    start();
    // The value carries its own index, so a shifted row would show: row 15 must hold "ОПЛАТА 15",
    // read by the request (32, 15).
    for (int i = 0; i < 16; ++i)
        value(32, i, QStringLiteral("ОПЛАТА %1").arg(i));
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Названия типов платежей")), 0);
    EXPECT_EQ(reads().size(), 16);
    EXPECT_EQ(reads().last(), QStringLiteral("libReadSettingsTable(32, 15)"));
    EXPECT_EQ(env.kesh.getRowsOfFile(QStringLiteral("/prm/frvikiprintdrv.opl"), false), 16);
    EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.opl"), 15, QStringLiteral("оплата")), QStringLiteral("ОПЛАТА 15"));
}

TEST_F(VikiTab, TaxPercentsTolerateFailuresBeyondTheSixthValue)
{
    start();
    // Six values are scripted: 0, 5, 10, 15, 20, 25. The main register is asked for ten, so the
    // requests 6 to 9 fail; their rows get 0.00 and the result is still 0.
    for (int i = 0; i < 6; ++i)
        value(41, i, QStringLiteral("%1").arg(i * 5));
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Процент ставки налога")), 0);
    EXPECT_EQ(reads().size(), 10);
    EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.nlp"), 5, QStringLiteral("процент")), QStringLiteral("25.00"));
    EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.nlp"), 8, QStringLiteral("процент")), QStringLiteral("0.00"));
    // A failure among the first six values is the register's code.
    lib.answers.remove(QStringLiteral("libReadSettingsTable:41:3"));
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Процент ставки налога")), int(PiritDouble::NotScripted));
}

TEST_F(VikiTab, TheAdditionalRegisterHasSixTaxRows)
{
    start(false);
    // The same six values as on the main register, but here the reading stops after them: six
    // calls instead of ten.
    for (int i = 0; i < 6; ++i)
        value(41, i, QStringLiteral("1"));
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Процент ставки налога")), 0);
    EXPECT_EQ(reads().size(), 6);
}

TEST_F(VikiTab, AFailedReadLeavesTheFileAsItWas)
{
    start();
    // Read after start(), because init() fills the table files; the bytes taken earlier could
    // differ for that reason alone.
    const QByteArray before = readBytes(env.guard.path("prm/frvikiprintdrv.nao"));
    lib.answers[QStringLiteral("libReadSettingsTable:30:0")] = PiritDouble::failed(3);
    // Code 3 is followed by a request for the extended error. It fails as well, and the 3 of the
    // table read remains the result.
    lib.answers[QStringLiteral("libGetExErrorInfo")] = PiritDouble::failed(3);
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Наименование и адрес организации")), 3);
    EXPECT_EQ(readBytes(env.guard.path("prm/frvikiprintdrv.nao")), before);
}

TEST_F(VikiTab, UserDescriptions)
{
    start();
    BinTabDsr *bits = user(QStringLiteral("Биты"), QStringLiteral("/prm/test.bit"));
    ASSERT_NE(bits, nullptr);
    // One number is split into two columns: "первый" is bit 1 and "второй" is bit 4. 5 = 4 | 1
    // sets both, 4 just the second, and 2 belongs to neither.
    struct Case {
        const char *mask;
        const char *first, *second;
    } cases[] = {{"5", "1", "1"}, {"2", "0", "0"}, {"4", "0", "1"}};
    for (const Case &c : cases) {
        env.answer(QStringLiteral("libReadSettingsTable:5:0"), {QString(), QString::fromLatin1(c.mask)});
        EXPECT_EQ(fr.tabToFileDsrFn(bits, QStringLiteral("/prm/test.bit")), 0) << c.mask;
        EXPECT_EQ(row(QStringLiteral("/prm/test.bit"), 0, QStringLiteral("первый")), QString::fromLatin1(c.first));
        EXPECT_EQ(row(QStringLiteral("/prm/test.bit"), 0, QStringLiteral("второй")), QString::fromLatin1(c.second));
    }
    lib.calls.clear();
    // A description without a table number is read from table 0, one request for each of its two
    // values.
    value(0, 0, QStringLiteral("а"));
    value(0, 1, QStringLiteral("б"));
    EXPECT_EQ(fr.tabToFileDsrFn(user(QStringLiteral("Без номера"), QStringLiteral("/prm/test.tb0")),
                                QStringLiteral("/prm/test.tb0")),
              0);
    EXPECT_EQ(reads(), (QStringList{QStringLiteral("libReadSettingsTable(0, 0)"),
                                    QStringLiteral("libReadSettingsTable(0, 1)")}));
    // A field description without its "dop" part cannot be mapped to a register value: 228, the
    // broken table structure.
    EXPECT_EQ(fr.tabToFileDsrFn(user(QStringLiteral("Без dop"), QStringLiteral("/prm/test.nod")),
                                QStringLiteral("/prm/test.nod")),
              228);
    // The register's 5 is not among the values of the enumeration, which is 229; the 1 scripted
    // next is, and is stored as its name "да".
    value(7, 0, QStringLiteral("5"));
    EXPECT_EQ(fr.tabToFileDsrFn(user(QStringLiteral("Перечисление"), QStringLiteral("/prm/test.enm")),
                                QStringLiteral("/prm/test.enm")),
              229);
    value(7, 0, QStringLiteral("1"));
    EXPECT_EQ(fr.tabToFileDsrFn(user(QStringLiteral("Перечисление"), QStringLiteral("/prm/test.enm")),
                                QStringLiteral("/prm/test.enm")),
              0);
    EXPECT_EQ(row(QStringLiteral("/prm/test.enm"), 0, QStringLiteral("режим")), QStringLiteral("да"));
    EXPECT_EQ(fr.getErrText(228), QStringLiteral("Ошибка 228 Ошибка структуры таблицы"));
}

TEST_F(VikiTab, RequisitesDateTimeAndNoWritingBack)
{
    start();
    // No tabToFile() has run yet: init() has filled the requisites, and their XML copy as well.
    EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.rkv"), 0, QStringLiteral("ИНН")), QStringLiteral("7701234567"));
    EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.rkv"), 0, QStringLiteral("Номер ФН")),
              QStringLiteral("9999078900001234"));
    EXPECT_TRUE(QFile::exists(env.guard.path("prmxml/frvikiprintdrv.rkv.xml")));
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Реквизиты")), 0);   // already equal
    // The answer is day, month, year and then the time with seconds; "081500" is stored as 08:15.
    env.answer(QStringLiteral("libGetPiritDateTime"), {QStringLiteral("010226"), QStringLiteral("081500")});
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.dtp"), 0, QStringLiteral("Время")), QStringLiteral("08:15"));
    EXPECT_TRUE(row(QStringLiteral("/prm/frvikiprintdrv.dtp"), 0, QStringLiteral("Дата")).contains(QStringLiteral("01")));
    // A failed status leaves the file as it was; a lost link is "no link".
    const struct {
        int statusCode, rc;
    } failures[] = {{1008, 201}, {8, 8}};
    for (const auto &c : failures) {
        lib.statusCode = c.statusCode;
        EXPECT_EQ(fr.tabToFile(QStringLiteral("Дата,время")), c.rc) << c.statusCode;
        EXPECT_EQ(row(QStringLiteral("/prm/frvikiprintdrv.dtp"), 0, QStringLiteral("Время")), QStringLiteral("08:15"))
            << c.statusCode;
    }
    lib.statusCode = 0;
    lib.calls.clear();
    // Writing the table back is accepted with 0, yet nothing is sent to the register.
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Названия типов платежей")), 0);
    EXPECT_TRUE(lib.calls.isEmpty());
}

TEST_F(VikiTab, ServicePrograms)
{
    start();
    // The code stays scripted until it is set to 0 below. A refused shift opening gives the
    // register's code as the result and a text that shows it in hexadecimal.
    lib.codes[QStringLiteral("libOpenShift")] = 0x01;
    lib.answers[QStringLiteral("libGetExErrorInfo")] = PiritDouble::ok({QStringLiteral("1"), QStringLiteral("1"),
                                                                        QStringLiteral("Смена открыта")});
    QPair<int, QString> r = fr.tabProg(QStringLiteral("smnOtkr"), nullptr);
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.second, QStringLiteral("Ошибка 0x01\tФункция невыполнима при данном статусе ККТ\r\n"));
    EXPECT_EQ(lib.calls.first(), QStringLiteral("libOpenShift(\"Сисадмин\")"));
    lib.codes[QStringLiteral("libOpenShift")] = 0;
    r = fr.tabProg(QStringLiteral("smnOtkr"), nullptr);
    EXPECT_EQ(r, qMakePair(0, QStringLiteral("Открытие смены выполнено")));
    r = fr.tabProg(QStringLiteral("smnZakr"), nullptr);
    EXPECT_EQ(r, qMakePair(0, QStringLiteral("Закрытие смены выполнено")));
    lib.calls.clear();
    r = fr.tabProg(QStringLiteral("djaOtkr"), nullptr);
    EXPECT_EQ(r, qMakePair(0, QString()));
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("libOpenCashDrawer(150)")});
    // An unknown program name is not an error: code 0 and an empty text.
    EXPECT_EQ(fr.tabProg(QStringLiteral("что-то"), nullptr), qMakePair(0, QString()));
}

// The tax model as the driver's VAT set-up sees it: each call in order.
struct RecordingNalogi : Nalogi {
    QStringList calls;
    int setNalog(int r, int nomFr, int stavka, const QString &nazv) override
    {
        // The name is filled in last: a tax name holds percent signs, and a later arg() would
        // search them for place markers.
        calls << QStringLiteral("setNalog(%1, %2, %3, %4)").arg(r).arg(nomFr).arg(stavka).arg(nazv);
        return 1;
    }
    int setNalogNlg(int r, int row, int nomFr, int stavka, const QString &nazv) override
    {
        calls << QStringLiteral("setNalogNlg(%1, %2, %3, %4, %5)").arg(r).arg(row).arg(nomFr).arg(stavka).arg(nazv);
        return 1;
    }
    bool setXml(int r) override
    {
        calls << QStringLiteral("setXml(%1)").arg(r);
        return true;
    }
};

TEST_F(VikiTab, TheVatNumbersOfTheRegisterRowByRow)
{
    RecordingNalogi rec;
    // The driver reaches the tax model through this global. `rec` lives on the stack, so the
    // pointer must go back to env.nl before the test ends.
    nalogi = &rec;
    // In a row come the register's tax number, the rate in hundredths of a percent and the name:
    // "1, 1000" is number 1 at 10 %, "6, 500" is number 6 at 5 %.
    const QStringList rows = {
        QStringLiteral("1, 1000, НДС 10%"),    QStringLiteral("2, 0, НДС 0%"),         QStringLiteral("3, 0, НДС не облагается"),
        QStringLiteral("4, 2000, НДС 20/120%"), QStringLiteral("5, 1000, НДС 10/110%"), QStringLiteral("6, 500, НДС 5%"),
        QStringLiteral("7, 700, НДС 7%"),       QStringLiteral("8, 500, НДС 5/105%"),   QStringLiteral("9, 700, НДС 7/107%"),
        QStringLiteral("10, 2200, НДС 22%"),    QStringLiteral("11, 2200, НДС 22/122%"), QStringLiteral("0, 0, НДС по умолчанию")};
    // dopFlag is passed on as the first argument of each call; apart from it both passes expect
    // the same list.
    for (int r : {0, 1}) {
        rec.calls.clear();
        fr.dopFlag = r;
        EXPECT_EQ(fr.setNalogi(), 0);
        QStringList want;
        for (const QString &row : rows)
            want << QStringLiteral("setNalog(%1, %2)").arg(r).arg(row);
        // After the twelve rows the 20 % rate is entered under the register's number 0 with its
        // own call, and setXml() comes last, when the rows are complete.
        want << QStringLiteral("setNalogNlg(%1, 1, 0, 2000, НДС 20%)").arg(r) << QStringLiteral("setXml(%1)").arg(r);
        EXPECT_EQ(rec.calls, want) << r;
    }
    nalogi = &env.nl;
}

} // namespace
