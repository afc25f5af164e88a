/*
 * Checks the functions that turn the device settings tables into parameter structures. The first
 * cases need no tables: they cover name and number conversion and the records given for an empty
 * table name. The DeviceReaders cases create a settings file from the built-in description, write
 * field texts with t.set(), call a reader and compare the structure. Several also read the file
 * again, because some readers correct the port fields in it. The description is shared by the
 * whole suite, while the file cache is new for each case.
 */
#include "devices/DeviceParams.h"
#include <gtest/gtest.h>

TEST(DeviceParamsNames, InterfaceNamesAndCodePageNumbers)
{
    // Numbers on both sides of the known range, -1 and 4, give "UNDEF" instead of failing.
    const QList<QPair<int, QString>> ifaces{{0, "ETHERNET"}, {1, "COM"},  {2, "USB"},
                                            {3, "BLUETOOTH"}, {-1, "UNDEF"}, {4, "UNDEF"}};
    for (const auto &c : ifaces)
        EXPECT_EQ(interfaceToString(c.first), c.second) << c.first;

    // Names are compared with their case: "UTF8" gives 3, but "utf8" is unknown and falls back to
    // 1, as the empty name does.
    const QList<QPair<QString, int>> codecs{{"WIN1251", 1}, {"IBM866", 2}, {"UTF8", 3},
                                            {"KOI8-R", 4},  {"PD320", 1},  {"", 1},
                                            {"utf8", 1}};
    for (const auto &c : codecs)
        EXPECT_EQ(setCodec(c.first), c.second) << c.first.toStdString();
}

TEST(DeviceParamsNames, AdditionalPrinterBecomesAFiscalRegisterRecord)
{
    TypeDopOborudDopPrnParam prn;
    prn.printer = "Принтер ESC/POS";
    prn.name = "Кухня";
    prn.interface = 0;
    prn.port = "ttyUSB1";
    prn.portName = "ttyUSB1";
    prn.speed = "115200";
    prn.codec = "IBM866";
    prn.ipAddress = "127.0.0.1";
    prn.ipPort = 9100;
    prn.searchTimeoutMs = 3000;
    prn.commandTimeoutMs = 10000;
    prn.msgLevel = 2;

    const TypeDopOborudFrParam fr = doFrParamToDopPrnParam(prn);
    // The model goes into the name of the new record; the printer's own name, "Кухня", is not
    // carried over there.
    EXPECT_EQ(fr.name, prn.printer);
    EXPECT_EQ(fr.interface, 0);
    EXPECT_EQ(fr.port, "ttyUSB1");
    EXPECT_EQ(fr.portName, "ttyUSB1");
    EXPECT_EQ(fr.speed, "115200");
    EXPECT_EQ(fr.codec, "IBM866");
    EXPECT_EQ(fr.ipAddress, "127.0.0.1");
    EXPECT_EQ(fr.ipPort, 9100);
    EXPECT_EQ(fr.searchTimeoutMs, 3000);
    EXPECT_EQ(fr.commandTimeoutMs, 10000);
    EXPECT_EQ(fr.msgLevel, 2u);
    // The source structure is given no values for these; the conversion has to supply them itself,
    // and the record must come out as a main device without a fiscal store.
    EXPECT_FALSE(fr.hasFn);
    EXPECT_EQ(fr.search, "Не искать");
    EXPECT_TRUE(fr.isMain);
    EXPECT_EQ(fr.protocol, "стандартный");
}

TEST(DeviceParamsNames, EmptyTableNameGivesTheDefaultRecords)
{
    // An empty table name means that no file is read, so what comes back are the defaults of the
    // structure. Interface 1 is "COM" in the numbering checked above.
    const TypeDopOborudFrParam fr = getDopOborudFrParam(QString());
    EXPECT_TRUE(fr.name.isEmpty());
    EXPECT_EQ(fr.interface, 1);
    EXPECT_EQ(fr.speed, "0");
    EXPECT_TRUE(fr.isMain);
    EXPECT_EQ(fr.protocol, "стандартный");

    const TypeDopOborudDopPrnParam prn = getDopOborudDopPrnParam(QString(), 0);
    EXPECT_EQ(prn.interface, 1);
    EXPECT_EQ(prn.cutMode, 1);
    EXPECT_EQ(prn.charsPerLine, 32);
    EXPECT_EQ(prn.pulseOn, 240);

    EXPECT_TRUE(getDopOborudParam(QString()).name.isEmpty());
    EXPECT_FALSE(getPinpadParam(QString()).isMain);
}

// ---------------------------------------------------------------------------
// Readers over the settings tables of the built-in description.

#include "DeviceTestUtil.h"
#include "tables/XmlNamRel.h"

using namespace devtest;

namespace {

// The port item that the readers treat as "no port chosen". It has to match the enumeration text
// exactly, since fields are set and compared by their text.
const QString kNone = QStringLiteral("Не используется");
const QStringList kPorts{kNone, "ttyS0", "ttyUSB0"};

// Loads the description once for the suite and gives each case its own set of files. Changes that
// a case makes to enumeration items stay in the shared description, while changes to files end
// with the case.
class DeviceReaders : public ::testing::Test
{
protected:
    // Runs before the first case, when no fixture object exists yet. A load error is therefore
    // only stored here, and SetUp() fails each case with it.
    static void SetUpTestSuite()
    {
        loadError = loadDeviceDescriptions();
        // setItems() returns silently when the table or field is not found, so a misspelt name
        // shows up only later, when a case sets or reads that field.
        for (const char *t : {"Весы", "Картридер", "Сканер штрихкода", "Диспл.покупателя", "Дисплей QR-кода",
                              "Фиск.регистратор"}) {
            setItems(t, "порт", kPorts);
        }
        setItems("Весы", "название", {"Отсутствует", "Встроенный", "Масса-К"});
        setItems("Сканер штрихкода", "название", {"Отсутствует", "Встроенный", "Скан-1"});
        setItems("Диспл.покупателя", "название", {"Отсутствует", "Встроенный", "ДП-1"});
        setItems("Дисплей QR-кода", "название", {"Отсутствует", "QR-1"});
        setItems("Фиск.регистратор", "название", {"", "Штрих-М", "Встроенный ЧП"});
        setItems("Доп.принтеры", "принтер", {"", "ESC/POS"});
        setItems("Доп.принтеры", "порт", kPorts);
        setItems("Пинпад", "название", {"", "Сбербанк"});
        setItems("Пинпад", "COM порт", kPorts);
    }
    void SetUp() override { ASSERT_TRUE(loadError.isEmpty()) << loadError.toStdString(); }

    // Static because SetUpTestSuite() has no object to store it in.
    static QString loadError;
    // Built anew with the fixture for each case; its constructor makes the global fileKesh point
    // at this case's cache, which is where the readers find the files.
    DeviceTables t;
};
QString DeviceReaders::loadError;

} // namespace

TEST_F(DeviceReaders, EveryDeviceTableCompilesFromTheBuiltInDescription)
{
    // The number is the expected count of rows in the table: 3 for the additional printers, 0 for
    // the table of extra COM ports, 1 for the single devices.
    const QList<QPair<QString, int>> tables{
        {"Фиск.регистратор", 1}, {"Доп. фиск.регистратор", 1}, {"Доп.принтеры", 3}, {"Диспл.покупателя", 1},
        {"Дисплей QR-кода", 1},  {"Сканер штрихкода", 1},      {"Весы", 1},         {"Картридер", 1},
        {"Пинпад", 1},           {"Доп. пинпад", 1},           {"Клавиатура", 1},   {"Доп.COM-порты", 0}};
    for (const auto &tab : tables) {
        BinTabDsr *dsr = tabDsr->getBinTabDsr(kGroup + tab.first);
        ASSERT_NE(dsr, nullptr) << tab.first.toStdString();
        EXPECT_EQ(dsr->rows, tab.second) << tab.first.toStdString();
        // New files are filled from the default record, so its size has to equal the record length
        // exactly.
        EXPECT_EQ(dsr->dfltRec.size(), dsr->recLen);
    }
    XmlNamRel *unix = tabDsr->findNRelation("Встроенные устройства UNIX");
    ASSERT_NE(unix, nullptr);
    // The relation leads from the name of a built-in device to its device path.
    EXPECT_EQ(TabDsr::getRelItemValue("Чековый принтер", unix->rel), "/dev/ttyprinter0");
    ASSERT_NE(tabDsr->findNRelation("Встроенные устройства MSPOSTF"), nullptr);

    // Defaults of a new file.
    const QString fr = t.create("Фиск.регистратор", "fr.kfg");
    EXPECT_EQ(t.get(fr, "кодировка"), "IBM866");
    EXPECT_EQ(t.get(fr, "таймаут команды(сек)"), "10");
    const QString dp = t.create("Диспл.покупателя", "dp.kfg");
    EXPECT_EQ(t.get(dp, "реклама: текст"), "Спасибо за покупку.");
    const QString pp = t.create("Пинпад", "pinpad.kfg");
    // Kept as a time text; getPinpadParam() gives the same default as 120 seconds in the
    // BankTerminal case.
    EXPECT_EQ(t.get(pp, "таймаут ожидания ответа"), "00:02:00");
}

TEST_F(DeviceReaders, AMissingPortIsTakenFromItsNameAndWrittenBack)
{
    const QString wg = t.create("Весы", "wg.kfg");
    ASSERT_TRUE(t.set(wg, "название", "Масса-К"));
    ASSERT_TRUE(t.set(wg, "порт", kNone));
    // The port field says "not used" while the name field still remembers the port. The reader has
    // to return the remembered port and also store it in the port field, which the check of the
    // file below confirms.
    ASSERT_TRUE(t.set(wg, "порт:название", "ttyUSB0"));
    ASSERT_TRUE(t.set(wg, "скорость", "4800"));
    ASSERT_TRUE(t.set(wg, "выдавать в", "г"));

    TypeDopOborudParam p = getDopOborudParam(wg);
    EXPECT_EQ(p.name, "Масса-К");
    EXPECT_EQ(p.port, "ttyUSB0");
    EXPECT_EQ(p.portName, "ttyUSB0");
    EXPECT_EQ(t.get(wg, "порт"), "ttyUSB0");
    EXPECT_EQ(p.speed, 4800);
    // The unit "г" set above reads as 1; a table without a unit field gives -1, as the card reader
    // case shows.
    EXPECT_EQ(p.weightUnit, 1);
    EXPECT_EQ(p.track, 0);           // the scales table has no track
    EXPECT_EQ(p.codec, "WIN1251");   // nor a code page
    EXPECT_EQ(p.search, "Не искать");

    // A port equal to its name stays; a differing one that is in use stays too.
    ASSERT_TRUE(t.set(wg, "порт", "ttyS0"));
    // The name field still holds "ttyUSB0", but the chosen port wins: restoring applies only to a
    // port that is not in use.
    p = getDopOborudParam(wg);
    EXPECT_EQ(p.port, "ttyS0");
    EXPECT_EQ(t.get(wg, "порт"), "ttyS0");

    // Without a port name the unused port becomes empty.
    ASSERT_TRUE(t.set(wg, "порт", kNone));
    ASSERT_TRUE(t.set(wg, "порт:название", ""));
    // The caller gets an empty string here and not the "not used" text, as there is no name to
    // restore from.
    EXPECT_EQ(getDopOborudParam(wg).port, "");
}

TEST_F(DeviceReaders, BuiltInDevicesHaveNoPortName)
{
    // With a built-in model the name field is emptied in the file too. That leaves nothing to
    // restore, so the port keeps its "not used" text, unlike the ordinary model in the case
    // before.
    const QString wg = t.create("Весы", "wg.kfg");
    t.set(wg, "название", "Встроенный");
    t.set(wg, "порт", kNone);
    t.set(wg, "порт:название", "ttyS0");
    const TypeDopOborudParam p = getDopOborudParam(wg);
    EXPECT_EQ(p.portName, "");
    EXPECT_EQ(p.port, kNone); // no restore for a built-in device
    EXPECT_EQ(t.get(wg, "порт:название"), "");

    const QString sc = t.create("Сканер штрихкода", "sc.kfg");
    t.set(sc, "название", "Встроенный");
    t.set(sc, "порт:название", "ttyS0");
    EXPECT_EQ(getDopOborudScParam(sc).portName, "");
    EXPECT_EQ(t.get(sc, "порт:название"), "");
    EXPECT_EQ(getDopOborudScParam(sc).suffix, 13);

    // The customer display follows another rule: for a built-in model the returned name is taken
    // from the port, "ttyS0", and the name field in the file keeps "ttyUSB0".
    const QString dp = t.create("Диспл.покупателя", "dp.kfg");
    t.set(dp, "название", "Встроенный");
    t.set(dp, "порт", "ttyS0");
    t.set(dp, "порт:название", "ttyUSB0");
    EXPECT_EQ(getDpParam(dp).portName, "ttyS0");
    EXPECT_EQ(t.get(dp, "порт:название"), "ttyUSB0");
}

TEST_F(DeviceReaders, CardReaderTrackAndModelLessTables)
{
    // The suite set-up does not fill the models of this table. The first item is empty, so a newly
    // created file has no model.
    setItems("Картридер", "название", {"", "MSR"});
    const QString mc = t.create("Картридер", "mc.kfg");
    EXPECT_TRUE(getDopOborudParam(mc).name.isEmpty()); // no model: default record
    t.set(mc, "название", "MSR");
    TypeDopOborudParam p = getDopOborudParam(mc);
    // Nothing has set the track yet, so 2 is the default of the table; the text "третья" below
    // turns it into 3.
    EXPECT_EQ(p.track, 2);
    EXPECT_EQ(p.suffix, 13);
    // This table has no weight unit; -1 marks the missing field.
    EXPECT_EQ(p.weightUnit, -1);
    t.set(mc, "дорожка", "третья");
    EXPECT_EQ(getDopOborudParam(mc).track, 3);
    // The file was not registered with the cache, and the reader answers with the default record
    // instead of failing.
    EXPECT_TRUE(getDopOborudParam("/prm/missing.kfg").name.isEmpty());
}

TEST_F(DeviceReaders, FiscalRegisterTimeOutsAndInterface)
{
    const QString fr = t.create("Фиск.регистратор", "fr.kfg");
    t.set(fr, "название", "Штрих-М");
    t.set(fr, "интерфейс", "USB");
    t.set(fr, "скорость", "115200");
    t.set(fr, "тип ФП", "ФН");
    t.set(fr, "IP порт", "7778");
    TypeDopOborudFrParam p = getDopOborudFrParam(fr);
    // The table holds the time-outs in seconds and the structure in milliseconds: the defaults of
    // 3 and 10 become 3000 and 10000.
    EXPECT_EQ(p.searchTimeoutMs, 3000);
    EXPECT_EQ(p.commandTimeoutMs, 10000);
    EXPECT_EQ(p.interface, 2);
    EXPECT_EQ(p.speed, "115200");
    EXPECT_TRUE(p.hasFn);
    EXPECT_TRUE(p.isMain);
    EXPECT_EQ(p.ipPort, 7778);
    EXPECT_EQ(p.codec, "IBM866");
    EXPECT_EQ(p.protocol, "стандартный");

    t.set(fr, "таймаут поиска(сек)", "5");
    // Zero is a value of its own here and stays 0; it is not replaced by the default of 10
    // seconds.
    t.set(fr, "таймаут команды(сек)", "0");
    // Written as a number because a text outside the enumeration could not express it. The reader
    // turns the unknown index 9 into -1, which interfaceToString() names "UNDEF".
    ASSERT_TRUE(t.fk.setIntToFile(fr, 0, "интерфейс", 9)); // no such item
    p = getDopOborudFrParam(fr);
    EXPECT_EQ(p.searchTimeoutMs, 5000);
    EXPECT_EQ(p.commandTimeoutMs, 0);
    EXPECT_EQ(p.interface, -1);

    // Restore and built-in printer.
    t.set(fr, "порт", kNone);
    t.set(fr, "порт:название", "ttyUSB0");
    EXPECT_EQ(getDopOborudFrParam(fr).port, "ttyUSB0");
    EXPECT_EQ(t.get(fr, "порт"), "ttyUSB0");
    // The port name restored from above is still in the file; changing to the built-in printer
    // makes the next read empty it.
    t.set(fr, "название", "Встроенный ЧП");
    EXPECT_EQ(getDopOborudFrParam(fr).portName, "");
    EXPECT_EQ(t.get(fr, "порт:название"), "");
}

TEST_F(DeviceReaders, FiscalRegisterWithoutRecordsOrWithAShortRecord)
{
    const QString fr = t.create("Фиск.регистратор", "fr.kfg");
    // A file that exists but holds no record gives the same defaults as an empty table name:
    // interface 1 and speed "0".
    ASSERT_TRUE(t.fk.setFile(fr, QByteArray()));
    TypeDopOborudFrParam p = getDopOborudFrParam(fr);
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_EQ(p.interface, 1);
    EXPECT_EQ(p.speed, "0");

    // A record written before the layout gained fields is completed first.
    BinTabDsr *dsr = tabDsr->getBinTabDsr(kGroup + "Фиск.регистратор");
    QByteArray rec = dsr->dfltRec;
    ASSERT_TRUE(t.fk.setFile(fr, rec));
    ASSERT_TRUE(t.set(fr, "название", "Штрих-М"));
    // This field lies before the cut made below, so its 7 seconds must survive; the command
    // time-out lies at the cut and is lost.
    ASSERT_TRUE(t.set(fr, "таймаут поиска(сек)", "7"));
    QByteArray shortRec = t.fk.getRec(fr, 0);
    // The offset of the first dropped field is the new length of the record, so the cut falls on a
    // field border.
    const int cut = TabDsr::getBinFldDsr("таймаут команды(сек)", dsr->flds)->offset;
    shortRec.truncate(cut); // the fields from here on are new
    ASSERT_TRUE(t.fk.setFile(fr, shortRec));
    p = getDopOborudFrParam(fr);
    EXPECT_EQ(p.name, "Штрих-М");
    EXPECT_EQ(p.searchTimeoutMs, 7000);
    // The cut-off field comes back with its default of 10 seconds, while the 7 seconds set before
    // the cut are kept.
    EXPECT_EQ(p.commandTimeoutMs, 10000);
    // The completed record is in the cached file as well: its size is a full record again.
    EXPECT_EQ(t.fk.getFile(fr)->size(), dsr->recLen);
}

TEST_F(DeviceReaders, CustomerDisplayAdvertTimes)
{
    const QString dp = t.create("Диспл.покупателя", "dp.kfg");
    t.set(dp, "название", "ДП-1");
    TypeDopOborudDpParam p = getDpParam(dp);
    EXPECT_EQ(p.advPauseMs, 60000);
    EXPECT_EQ(p.advPeriodMs, 100);
    EXPECT_EQ(p.advMode, "бегущая строка");
    EXPECT_EQ(p.advText, "Спасибо за покупку.");
    // Zero means "use the default" for both advert times: the pause goes back to 60000 and the
    // period to 100. This differs from the command time-out of the fiscal register, where 0 stays
    // 0.
    t.set(dp, "реклама: пауза(сек)", "0");
    t.set(dp, "реклама: период(мс)", "0");
    p = getDpParam(dp);
    EXPECT_EQ(p.advPauseMs, 60000);
    EXPECT_EQ(p.advPeriodMs, 100);
    t.set(dp, "реклама: пауза(сек)", "30");
    t.set(dp, "реклама: период(мс)", "250");
    p = getDpParam(dp);
    // The pause is entered in seconds, so 30 becomes 30000; the period is already in milliseconds
    // and passes unchanged.
    EXPECT_EQ(p.advPauseMs, 30000);
    EXPECT_EQ(p.advPeriodMs, 250);

    const QString dqr = t.create("Дисплей QR-кода", "dqr.kfg");
    t.set(dqr, "название", "QR-1");
    t.set(dqr, "скорость", "57600");
    const TypeDopOborudDqrParam q = getDqrParam(dqr);
    EXPECT_EQ(q.speed, 57600);
    EXPECT_EQ(q.codec, "WIN1251");
}

TEST_F(DeviceReaders, AdditionalPrintersByRow)
{
    const QString prn = t.create("Доп.принтеры", "dopprn.kfg");
    ASSERT_EQ(t.fk.getRowsOfFile(prn, false), 3);
    // Only row 1 is filled; row 0 keeps its defaults and serves below as the row without a model.
    t.set(prn, "принтер", "ESC/POS", 1);
    t.set(prn, "номер", "2", 1);
    t.set(prn, "название", "Кухня", 1);
    t.set(prn, "отрезка", "Частичная", 1);
    t.set(prn, "автоматическая печать", "+", 1);
    t.set(prn, "порт", kNone, 1);
    t.set(prn, "порт:название", "ttyS0", 1);

    const TypeDopOborudDopPrnParam p = getDopOborudDopPrnParam(prn, 1);
    EXPECT_EQ(p.printer, "ESC/POS");
    EXPECT_EQ(p.number, 2);
    EXPECT_EQ(p.name, "Кухня");
    EXPECT_EQ(p.interface, 1);
    EXPECT_EQ(p.cutMode, 2);
    EXPECT_TRUE(p.autoPrint);
    EXPECT_FALSE(p.autoPrintConfirm);
    EXPECT_EQ(p.port, "ttyS0");
    // The restored port is written to the row that was read, not to row 0.
    EXPECT_EQ(t.get(prn, "порт", 1), "ttyS0");
    EXPECT_EQ(p.searchTimeoutMs, 3000);
    EXPECT_EQ(p.charsPerLine, 32);
    EXPECT_EQ(p.pulseOn, 240);
    EXPECT_EQ(p.initMode, "При включении");
    EXPECT_EQ(p.printMode, "Весь чек");
    EXPECT_FALSE(p.initOk);

    EXPECT_TRUE(getDopOborudDopPrnParam(prn, 0).printer.isEmpty()); // no model in row 0
    // The rows are 0 to 2, so 3 is just past the end and -1 just before the start. Both give the
    // default record, recognised by the empty model and cut mode 1.
    const TypeDopOborudDopPrnParam beyond = getDopOborudDopPrnParam(prn, 3);
    EXPECT_TRUE(beyond.printer.isEmpty());
    EXPECT_EQ(beyond.cutMode, 1);
    EXPECT_TRUE(getDopOborudDopPrnParam(prn, -1).printer.isEmpty());
}

TEST_F(DeviceReaders, BankTerminal)
{
    const QString pp = t.create("Пинпад", "pinpad.kfg");
    t.set(pp, "название", "Сбербанк");
    t.set(pp, "COM порт", kNone);
    t.set(pp, "COM порт:название", "ttyUSB0");
    TypePinpadParam p = getPinpadParam(pp);
    // The default interface is 0, "ETHERNET". While it is in force the COM port is not restored
    // from its name, and the returned port name is the "not used" text although the file holds
    // "ttyUSB0".
    EXPECT_EQ(p.interface, 0);
    EXPECT_EQ(p.comPort, kNone);
    EXPECT_EQ(p.comPortName, kNone);
    EXPECT_EQ(t.get(pp, "COM порт"), kNone); // nothing written
    EXPECT_EQ(p.connectTimeoutSec, 15);
    EXPECT_EQ(p.answerTimeoutSec, 120);
    EXPECT_EQ(p.codec, "WIN1251");
    EXPECT_FALSE(p.isMain);

    // With the COM interface chosen, the name field is read again: the port is "ttyS0" and its
    // name "ttyUSB0", with neither overwriting the other.
    EXPECT_TRUE(setPinpadParam(pp, "интерфейс", "COM"));
    t.set(pp, "COM порт", "ttyS0");
    t.set(pp, "COM скорость", "115200");
    t.set(pp, "тип протокола", "ТТК2");
    t.set(pp, "инициализация", "при каждой операции");
    t.set(pp, "разрешение отмены операции", "+");
    t.set(pp, "уровень сообщений", "3");
    p = getPinpadParam(pp);
    EXPECT_EQ(p.interface, 1);
    EXPECT_EQ(p.comPort, "ttyS0");
    EXPECT_EQ(p.comPortName, "ttyUSB0");
    EXPECT_EQ(p.comSpeed, 115200);
    EXPECT_EQ(p.protocol, 2);
    EXPECT_EQ(p.msgLevel, 3);
    EXPECT_TRUE(p.initEachOperation);
    EXPECT_TRUE(p.allowCancel);
    EXPECT_FALSE(p.testLinkAtOpen);

    // The last log text is shared by the whole program; emptied here, it cannot pass the check
    // with a line from an earlier call.
    SysLog::lastLogText.clear();
    logPPparam("Пинпад", p);
    EXPECT_EQ(SysLog::lastLogText,
              "Пинпад: Пинпад Сбербанк: интерфейс COM, IP адрес 0, IP порт 0, COM порт ttyS0, COM скорость "
              "115200кодировка WIN1251, тип протокола 2 идентификатор , ур.сообщений 3инициализация при каждой "
              "операции, проверка связи при открытии кассира -, печать чека проверки связи -, разрешение отмены "
              "операции +.");

    // Texts of the settings are put into the line as they stand, "%" signs included.
    p.terminalId = "T%1";
    p.codec = "%2";
    p.comPort = "tty%3";
    // With chained QString::arg() calls a "%1" that came in with one value would be filled by the
    // next one, so the identifier "T%1" would change. The expected line shows the three marks
    // untouched.
    logPPparam("Пинпад", p);
    EXPECT_EQ(SysLog::lastLogText,
              "Пинпад: Пинпад Сбербанк: интерфейс COM, IP адрес 0, IP порт 0, COM порт tty%3, COM скорость "
              "115200кодировка %2, тип протокола 2 идентификатор T%1, ур.сообщений 3инициализация при каждой "
              "операции, проверка связи при открытии кассира -, печать чека проверки связи -, разрешение отмены "
              "операции +.");
}
