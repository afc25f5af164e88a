/*
 * Runs SysLoad's device start-up step by step over a work folder of settings tables. testDopObor
 * first creates the device files and fills the lists of models and ports; a test then edits fields
 * through the fixture and calls a do... method, which reads the file and installs a driver in a
 * global pointer such as fiscReg, vesi or pinpad. Results are read from three places: the return
 * value, the driver left in the global, and the texts in SysLoad::lastErr or the loader's
 * messages. The globals and lastErr outlive a test, so tests clear, delete or restore what they
 * touch. Local peers, refused ports and an empty device root stand in for hardware.
 */
#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/DopReportSource.h"
#include "devices/display/DpNo.h"
#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"

#include <QLineEdit>
#include "devices/DqrNo.h"
#include "devices/FrSimTestUtil.h"
#include "devices/Pinpad.h"
#include "devices/McVstr.h"
#include "devices/printer/FrVstrCP.h"
#include "devices/mercury/FrMerkurFn12.h"
#include "support/ClosedPort.h"
#include "support/Ffd12Peer.h"
#include <QDirIterator>
#include "MDeviceFiles.h"
#include "devices/ScanRS232.h"
#include "devices/WgNo.h"
#include "devices/printers/FrEscPosCP.h"
#include "fiscal/FrNo.h"
#include "settings/NastrTerm.h"
#include "AppTestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTcpServer>
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

namespace {

// The trailing slash is part of the prefix: table names are appended to it directly, both for
// finding a file and for finding its description.
const QString Dev = QStringLiteral("Доп. оборудование/");

// The helpers take the visible table and field names and resolve them through the descriptions on
// each call, so a test need not know file paths or record offsets. They work on files that
// testDopObor has created, except where a test lays a file out itself beforehand.
class Equipment : public TermTablesEnv
{
protected:
    QString file(const char *table) { return sa.getBinFileName(Dev, QString::fromUtf8(table)); }
    QString text(const char *table, const char *field, int row = 0)
    {
        return fk.getReprFromFile(file(table), row, QString::fromUtf8(field), QStringLiteral("0,r, "));
    }
    // Writes row 0 alone, with the value in its displayed form, such as "ETHERNET". The result
    // must be asserted: a value that was not stored would leave the earlier one in place, and the
    // factory would then be tested on the wrong device.
    bool set(const char *table, const char *field, const char *value)
    {
        return fk.setReprToFile(file(table), 0, QString::fromUtf8(field), QString::fromUtf8(value));
    }
    // Gives a copy of the choice list, so a list taken before a refresh can be compared with the
    // one after it. A field without choices gives an empty list instead of a null pointer.
    QStringList items(const char *table, const char *field)
    {
        BinTabDsr *dsr = tabDsr->getBinTabDsr(Dev + QString::fromUtf8(table));
        QStringList *list = TabDsr::getTabFldEnum(dsr, QString::fromUtf8(field));
        return list ? *list : QStringList();
    }
    // Built anew for each test, so its file names, messages and flags start fresh, unlike the
    // static lastErr.
    SysLoad loader;
};

} // namespace

TEST_F(Equipment, FreshFolderGetsEveryDeviceFile)
{
    // two additional ports, the second with blanks around it
    const QString com = file("Доп.COM-порты");
    BinTabDsr *comDsr = tabDsr->getBinTabDsr(Dev + QStringLiteral("Доп.COM-порты"));
    ASSERT_NE(comDsr, nullptr);
    // Each row is a default record with its name replaced. Two records joined end to end make a
    // file of two rows.
    QByteArray rows;
    for (const char *name : {"ttyV0", " ttyV1 "}) {
        QByteArray rec = comDsr->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QString::fromLatin1(name), &rec, comDsr, QStringLiteral("название")));
        rows += rec;
    }
    // The port file has to be in place before testDopObor, which reads it to extend the port lists
    // of the other devices.
    ASSERT_GE(fk.setFileAttrIfNew(com, comDsr), 0);
    ASSERT_TRUE(fk.setFile(com, rows));

    EXPECT_TRUE(loader.testDopObor());
    // The stored " ttyV1 " comes back as "ttyV1": blanks are cut and the order of the rows is
    // kept, which the list checks below also depend on.
    EXPECT_EQ(loader.slDopCom, (QStringList{"ttyV0", "ttyV1"}));
    for (const char *t : {"Фиск.регистратор", "Доп. фиск.регистратор", "Диспл.покупателя", "Дисплей QR-кода",
                          "Сканер штрихкода", "Картридер", "Весы", "Пинпад", "Доп. пинпад"})
        EXPECT_EQ(fk.getRowsOfFile(file(t)), 1) << t;
    EXPECT_EQ(fk.getRowsOfFile(file("Доп.принтеры")), 3);
    EXPECT_EQ(text("Сканер штрихкода", "название"), QStringLiteral("USB-клав.эмулятор"));
    EXPECT_EQ(text("Сканер штрихкода", "порт"), QStringLiteral("Не используется"));
    EXPECT_EQ(text("Весы", "название"), QStringLiteral("Отсутствуют"));
    EXPECT_EQ(loader.fnFr, file("Фиск.регистратор"));

    // the additional ports follow "Не используется" in every port list but
    // the scanner's and the bank terminals'
    for (const auto &t : {std::make_pair("Весы", "порт"), std::make_pair("Дисплей QR-кода", "порт"),
                          std::make_pair("Доп.принтеры", "порт"), std::make_pair("Фиск.регистратор", "порт")})
        EXPECT_EQ(items(t.first, t.second).mid(0, 3), (QStringList{"Не используется", "ttyV0", "ttyV1"})) << t.first;
    EXPECT_FALSE(items("Сканер штрихкода", "порт").contains(QStringLiteral("ttyV0")));
    EXPECT_FALSE(items("Пинпад", "COM порт").contains(QStringLiteral("ttyV0")));
    EXPECT_EQ(items("Весы", "название"), slDoWgt);
    EXPECT_EQ(items("Доп.принтеры", "принтер").size(), 12);
}

// The factories differ in what they leave behind. The QR display and the scale end with a null
// driver, so their pointers can be called without a check; an absent bank terminal leaves a null
// pointer; a card reader that failed stays installed with its error code.
TEST_F(Equipment, PeripheralFactories)
{
    ASSERT_TRUE(loader.testDopObor());
    SysLoad::lastErr.clear();

    // QR display and scale: absent by default, the null driver in place
    EXPECT_TRUE(loader.doDqrPok());
    EXPECT_NE(qobject_cast<DqrNo *>(dqrPok), nullptr);
    EXPECT_TRUE(loader.doWgt());
    EXPECT_NE(qobject_cast<WgNo *>(vesi), nullptr);
    // the QR display simulator that does not start (no window here): the
    // null display and the start-up's message
    ASSERT_TRUE(set("Дисплей QR-кода", "название", "Симулятор"));
    EXPECT_FALSE(loader.doDqrPok());
    EXPECT_NE(qobject_cast<DqrNo *>(dqrPok), nullptr);
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера. Дисплей QR-кода отсутствует.")));
    bool known = false;
    TypeDopOborudDqrParam dqr;
    dqr.name = QStringLiteral("Отсутствует");
    // The driver belongs to the caller, and just the flag is of interest here, so the object is
    // deleted at once. "Отсутствует" counts as a known name.
    delete loader.getDqr(dqr, &known);
    EXPECT_TRUE(known);
    EXPECT_FALSE(logged(QStringLiteral("Дисплей QR-кода: Отсутствует, порт -")));
    TypeDopOborudParam wgt;
    wgt.name = QStringLiteral("Весы-Х");
    // An unknown name still yields a usable null scale. The flag is what tells it from a device
    // that is set as absent on purpose.
    Wgt *unknown = loader.getWgt(wgt, &known);
    EXPECT_FALSE(known);
    EXPECT_NE(qobject_cast<WgNo *>(unknown), nullptr);
    delete unknown;

    // a scale whose driver does not start: the null scale and false
    ASSERT_TRUE(set("Весы", "название", "CAS-ER"));
    EXPECT_FALSE(loader.doWgt());
    EXPECT_NE(qobject_cast<WgNo *>(vesi), nullptr);
    // The summary has a heading with the device and model, then the reason on an indented line of
    // its own. The tests compare both, including the line break.
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Весы CAS-ER.\r\n   Ошибка инициализации драйвера. Весы отсутствуют.")));

    // scanner; the serial one on a port that is not there fails to start
    // (ScannerCardTest drives it on a real line)
    const struct {
        const char *name;
        bool ok;
    } scanners[] = {{"USB-клав.эмулятор", true}, {"Отсутствует", true}, {"По COM-порту", false}};
    for (const auto &c : scanners) {
        SysLoad::lastErr.clear();
        ASSERT_TRUE(set("Сканер штрихкода", "название", c.name));
        EXPECT_EQ(loader.doScaner(), c.ok) << c.name;
        // A null pointer is right in all three cases: the first two need no serial driver, and the
        // third must not leave one behind after its failed start.
        EXPECT_EQ(scancom, nullptr);
        EXPECT_FALSE(SysLoad::lastErr.contains(SysLoad::notBuiltText())) << c.name;
    }
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Сканер штрихкода По COM-порту.\r\n   Ошибка инициализации драйвера.")))
        << SysLoad::lastErr.toStdString();

    // card reader
    EXPECT_FALSE(loader.doMagCard()); // "Встроенный", the first of the list: its device is not here
    ASSERT_NE(magcard, nullptr);
    // The reader object is kept after the failure, so the code can be read from it.
    EXPECT_EQ(magcard->errorCode(), 10);
    // Deleted and cleared by hand, so that the next doMagCard does not begin with the failed
    // reader still installed.
    delete magcard;
    magcard = nullptr;
    ASSERT_TRUE(set("Картридер", "название", "Отсутствует"));
    EXPECT_TRUE(loader.doMagCard());

    // bank terminals
    EXPECT_TRUE(loader.doPinpad());
    EXPECT_EQ(pinpad, nullptr);
    // A Sberbank terminal whose port refuses: the driver is ready, the
    // first operation checks the link again.
    const z7test::ClosedPort refused;
    ASSERT_NE(refused.port(), 0);
    const QByteArray port = QByteArray::number(refused.port());
    QFile sbOpt(QStringLiteral(":/data/tab/kppsberbank.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&sbOpt), 0);
    // Parsing adds the description of the driver's option table; this call then passes it to the
    // file cache. It belongs after the parse and before the terminal is started.
    sa.setKeshFileAttr();
    ASSERT_TRUE(set("Доп. пинпад", "название", "Сбербанк"));
    ASSERT_TRUE(set("Доп. пинпад", "интерфейс", "ETHERNET"));
    ASSERT_TRUE(set("Доп. пинпад", "IP адрес", "127.0.0.1"));
    ASSERT_TRUE(set("Доп. пинпад", "IP порт", port.constData()));
    // One second bounds the wait should the refusal not come at once.
    ASSERT_TRUE(set("Доп. пинпад", "таймаут установки связи", "00:00:01"));
    EXPECT_TRUE(loader.doDopPinpad());
    ASSERT_NE(doppinpad, nullptr);
    EXPECT_FALSE(doppinpad->flNoInit);
    EXPECT_EQ(doppinpad->ppName, QStringLiteral("Доп. пинпад"));
    // The missing link shows up just in the last message, while the start itself returns true. The
    // EFTPOS terminal further down meets the same refused port and returns false with flNoInit
    // set.
    EXPECT_EQ(doppinpad->getLastMsg(), QStringLiteral("Нет связи."));
    QStringList sbNames;
    doppinpad->getReports(&sbNames);
    // The prefix "Доп." keeps the names of the additional terminal apart from those of the main
    // one when both are gathered in a single list.
    EXPECT_EQ(sbNames, (QStringList{"Доп.SB: Сверка", "Доп.SB: Краткий отчёт", "Доп.SB: Полный отчёт",
                                    "Доп.SB: Аварийная отмена неоконченной операции"}));
    delete doppinpad;
    doppinpad = nullptr;

    // These globals are not cleaned up by the fixture, so the null drivers are released here and
    // the pointers cleared for the next test.
    delete dqrPok;
    dqrPok = nullptr;
    delete vesi;
    vesi = nullptr;
}

// The rule objects only to two names that are both given and differ: "ttyS0" with "ttyS1" fails,
// while an empty name on either side passes.
TEST(PortRule, Cases)
{
    EXPECT_TRUE(SysLoad::testPort(QString(), QStringLiteral("ttyS0")));
    EXPECT_TRUE(SysLoad::testPort(QStringLiteral("ttyS0"), QString()));
    EXPECT_TRUE(SysLoad::testPort(QStringLiteral("ttyS0"), QStringLiteral("ttyS0")));
    EXPECT_FALSE(SysLoad::testPort(QStringLiteral("ttyS0"), QStringLiteral("ttyS1")));
}

// Each line of the data file reads table/field|item;item. For "Весы/порт|A;B" the field "порт" of
// the table "Весы" must offer exactly A and B, in that order. A changed order matters because a
// choice is stored as a number, so existing settings would point to another model.
TEST_F(Equipment, GoldenModelLists)
{
    ASSERT_TRUE(loader.testDopObor());
    QFile golden(dataFile(QStringLiteral("startup_models"), QStringLiteral("front.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly | QIODevice::Text));
    int lines = 0;
    for (const QString &line : QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString where = line.section(QLatin1Char('|'), 0, 0);
        const QStringList expected = line.section(QLatin1Char('|'), 1).split(QLatin1Char(';'));
        const QByteArray table = where.section(QLatin1Char('/'), 0, 0).toUtf8();
        // Takes all that follows the first slash, so a field name may contain a slash itself.
        const QByteArray field = where.section(QLatin1Char('/'), 1).toUtf8();
        EXPECT_EQ(items(table.constData(), field.constData()), expected) << where.toStdString();
        ++lines;
    }
    // Guards the loop above: an empty or shortened file would otherwise pass with few comparisons
    // or none.
    EXPECT_EQ(lines, 10);
    QStringList *withoutDopCp = loader.getFiskRegs(false);
    QStringList *all = loader.getFiskRegs(true);
    // The full list may differ from the short one by this single entry. Once it is removed, the
    // two must match in content and order.
    all->removeAll(QStringLiteral("ЧП на базе Доп.ФР"));
    EXPECT_EQ(*withoutDopCp, *all);
    // getFiskRegs hands over lists that the caller has to delete.
    delete withoutDopCp;
    delete all;
}

// The parts run in sequence over one settings file: a stored value outside the list, the
// simulator, the built-in printer without its device, and last the port rule. Each part sets the
// fields it depends on, since the values of the part before it remain in the file.
TEST_F(Equipment, MainRegisterFactory)
{
    ASSERT_TRUE(loader.testDopObor());
    const struct {
        const char *name; // nullptr: a stored value outside the list
        int tip;
    } cases[] = {{nullptr, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "outside");
        SysLoad::lastErr.clear();
        // Cleared before the start, so that the 2 expected below must have been written by
        // doFiskReg itself.
        tipFrMain = 0;
        if (c.name) {
            ASSERT_TRUE(set("Фиск.регистратор", "название", c.name));
        } else {
            // set() takes a displayed text, and the number 100 has none in the list. The byte at
            // the field's offset is therefore changed in a copy of the record, and the record is
            // written back whole.
            QByteArray rec = fk.getRec(loader.fnFr, 0);
            BinTabDsr *dsr = tabDsr->getBinTabDsr(Dev + QStringLiteral("Фиск.регистратор"));
            rec[TabDsr::getTabFld(dsr, QStringLiteral("название"))->offset] = char(100);
            ASSERT_TRUE(fk.setFile(loader.fnFr, rec));
        }
        // drivers of a later step take the failed start: the absent register
        EXPECT_FALSE(loader.doFiskReg());
        // Even a failed start leaves a register installed, so code that calls fiscReg meets FrNo
        // and not a null pointer.
        ASSERT_NE(fiscReg, nullptr);
        EXPECT_NE(qobject_cast<FrNo *>(fiscReg), nullptr);
        // The absent register gets the same value as the simulator, 2. The built-in printer gives
        // 1 and the Mercury register 0.
        EXPECT_EQ(tipFr, c.tip);
        EXPECT_EQ(tipFrMain, c.tip);
        EXPECT_FALSE(loader.flFrOk);
        if (c.name) {
            EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Драйвер не реализован.")));
        } else {
            EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Нет такого ФР.")));
            EXPECT_EQ(curFr.name, QStringLiteral("Отсутствует"));
            // msgFr holds text after a failed start and is empty after a good one, as the
            // simulator shows below.
            EXPECT_EQ(loader.msgFr, QStringLiteral("Фиск.регистратор: Отсутствует"));
        }
    }

    // the simulator is part of the build: it starts and is ready
    ASSERT_TRUE(set("Фиск.регистратор", "название", "Симулятор"));
    // with the descriptions, error texts and report texts the start-up lays
    // out, and a journal for its receipts
    ASSERT_TRUE(z7test::frSimDescriptionsLoaded());
    // jrn is global, so the old pointer is kept and put back after the register that worked with
    // the simulator's journal has been deleted.
    Jrn *keepJrn = jrn;
    jrn = z7test::frSimJournal();
    for (const char *f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
        const QString target = wd.path(QStringLiteral("/") + QLatin1String(f));
        // QFile::copy creates no folders and refuses an existing target, so the folder has to be
        // made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/") + QLatin1String(f), target));
        // Files copied out of Qt resources are read-only. The owner gets write permission back, as
        // a later change to the copy would otherwise fail.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    tipFrMain = 0;
    EXPECT_TRUE(loader.doFiskReg());
    EXPECT_NE(qobject_cast<FrSimul *>(fiscReg), nullptr);
    EXPECT_EQ(tipFr, 2);
    EXPECT_EQ(tipFrMain, 2);
    EXPECT_TRUE(loader.flFrOk);
    EXPECT_TRUE(loader.msgFr.isEmpty());
    delete fiscReg;
    fiscReg = nullptr;
    jrn = keepJrn;

    // the built-in printer is part of the build: without its device it stays
    // installed as a receipt printer that is not ready ("Не открыт принтер")
    {
        QTemporaryDir machine;
        const QString keptRoot = MDeviceFiles::root();
        // Device files are looked up under an empty temporary folder, so the result does not
        // depend on the hardware of the machine running the test. The former root is restored
        // before the folder is removed at the end of the block.
        MDeviceFiles::setRoot(machine.path());
        ASSERT_TRUE(set("Фиск.регистратор", "название", "Встроенный ЧП"));
        jrn = z7test::frSimJournal();
        tipFrMain = 0;
        EXPECT_FALSE(loader.doFiskReg());
        EXPECT_NE(qobject_cast<FrVstrCP *>(fiscReg), nullptr);
        EXPECT_EQ(tipFr, 1);
        EXPECT_FALSE(loader.flFrOk);
        EXPECT_FALSE(SysLoad::lastErr.contains(QStringLiteral("Драйвер не реализован.")));
        delete fiscReg;
        fiscReg = nullptr;
        jrn = keepJrn;
        MDeviceFiles::setRoot(keptRoot);
    }

    // the port rule on the COM interface
    ASSERT_TRUE(set("Фиск.регистратор", "название", "Меркурий-119Ф1.2"));
    // The port name wins when it holds a real name: ttyUSB1 with ttyUSB0 gives ttyUSB0 in both. A
    // "?" follows the port, so both become ttyUSB1. An empty name leaves the port alone and stays
    // empty.
    const struct {
        const char *port;
        const char *portName;
        const char *wantPort;
        const char *wantName;
    } ports[] = {{"ttyUSB1", "ttyUSB0", "ttyUSB0", "ttyUSB0"},
                 {"ttyUSB1", "?", "ttyUSB1", "ttyUSB1"},
                 {"ttyUSB1", "", "ttyUSB1", ""}};
    for (const auto &p : ports) {
        QStringList *portItems = TabDsr::getTabFldEnum(tabDsr->getBinTabDsr(Dev + QStringLiteral("Фиск.регистратор")),
                                                       QStringLiteral("порт"));
        ASSERT_NE(portItems, nullptr);
        // The pointer leads to the description's own list, so appending makes the port a valid
        // choice for set(). The check keeps the later passes from adding it twice.
        if (!portItems->contains(QLatin1String(p.port)))
            portItems->append(QLatin1String(p.port));
        ASSERT_TRUE(set("Фиск.регистратор", "порт", p.port));
        ASSERT_TRUE(set("Фиск.регистратор", "порт:название", p.portName));
        ASSERT_TRUE(set("Фиск.регистратор", "интерфейс", "COM"));
        static_cast<void>(loader.doFiskReg()); // no register answers on the port: the case reads the port it was given
        EXPECT_EQ(curFr.port, QLatin1String(p.wantPort)) << p.portName;
        EXPECT_EQ(curFr.portName, QLatin1String(p.wantName)) << p.portName;
    }
    // another interface never reconciles port and port name
    ASSERT_TRUE(set("Фиск.регистратор", "порт:название", "ttyUSB0"));
    ASSERT_TRUE(set("Фиск.регистратор", "интерфейс", "ETHERNET"));
    static_cast<void>(loader.doFiskReg()); // no register answers: the case reads the port it was given
    // The differing pair ttyUSB1 and ttyUSB0, which on COM became ttyUSB0 twice, is left exactly
    // as stored.
    EXPECT_EQ(curFr.port, QStringLiteral("ttyUSB1"));
    EXPECT_EQ(curFr.portName, QStringLiteral("ttyUSB0"));
    delete fiscReg;
    fiscReg = nullptr;
}

TEST_F(Equipment, ParameterFilesOfUnusedDrivers)
{
    ASSERT_TRUE(loader.testDopObor());
    ASSERT_TRUE(loader.testDopKompDus());
    ASSERT_TRUE(loader.testDopKompSkd());
    // the default main register is the simulator: its files stay, another
    // register's go
    const QStringList files{"dusglm.kfg", "dus.opt",     "dusvrx.kfg",  "duszlm.bin",
                            "skdzlm.kfg", "frsimul1.bin", "fr.opt", "frmstar.kfg"};
    const QStringList gone{"dusvrx.kfg", "duszlm.bin", "frmstar.kfg"};
    for (const QString &f : files)
        z7test::writeBytes(wd.path(QStringLiteral("/prm/") + f), "x");
    // A file with a default record has to exist before one of its fields can be set.
    ASSERT_TRUE(fk.setFile(loader.fnDus, fk.getFileDsr(loader.fnDus)->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(loader.fnDus, 0, QStringLiteral("название"), QStringLiteral("Zovarad")));
    ASSERT_TRUE(fk.setFile(loader.fnSkd, fk.getFileDsr(loader.fnSkd)->dfltRec));
    loader.delFilesAnother();
    // The folder also holds the settings files made above, so the loop compares just the eight
    // names it wrote and not the whole listing.
    QStringList left = QDir(wd.path(QStringLiteral("/prm"))).entryList(QDir::Files);
    for (const QString &f : files)
        EXPECT_EQ(left.contains(f), !gone.contains(f))
            << f.toStdString();
}

// flDopFrOk and flDopFrInit answer different questions: the first says that nothing went wrong,
// the second that the register was started. An absent or deliberately unused register is therefore
// Ok without being initialised.
TEST_F(Equipment, AdditionalRegisterAndHotPlug)
{
    ASSERT_TRUE(loader.testDopObor());
    SysLoad::lastErr.clear();
    // absent: no driver and nothing to report
    EXPECT_TRUE(loader.doDopFiskReg());
    EXPECT_TRUE(flDopFrOk);
    EXPECT_EQ(dopfiscReg, nullptr);

    // a value outside the model list
    QByteArray rec = fk.getRec(loader.fnDopFr, 0);
    BinTabDsr *dsr = tabDsr->getBinTabDsr(Dev + QStringLiteral("Доп. фиск.регистратор"));
    rec[TabDsr::getTabFld(dsr, QStringLiteral("название"))->offset] = char(100);
    ASSERT_TRUE(fk.setFile(loader.fnDopFr, rec));
    EXPECT_FALSE(loader.doDopFiskReg());
    EXPECT_FALSE(flDopFrOk);
    EXPECT_TRUE(loader.msgDopFr.startsWith(QStringLiteral("Доп. фиск.регистратор: Отсутствует")));
    EXPECT_TRUE(loader.msgDopFr.contains(QStringLiteral(" - нет такого ФР.")));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Нет такого ФР.")));

    // register choice "только основной": the known register stays uninitialised
    ASSERT_TRUE(set("Доп. фиск.регистратор", "название", "CUSTOM ЧП"));
    // The two start out different, 0 and 1, so their equality after the call shows that tipFr was
    // set back to the main register's value.
    tipFrMain = 0;
    tipFr = 1;
    EXPECT_TRUE(loader.doDopFiskReg());
    EXPECT_TRUE(flDopFrOk);
    EXPECT_FALSE(loader.flDopFrInit);
    EXPECT_EQ(tipFr, tipFrMain);

    // the main register prints through the additional one: it is started,
    // and a driver of a later step fails to
    curFr.name = QStringLiteral("ЧП на базе Доп.ФР");
    ASSERT_TRUE(set("Доп. фиск.регистратор", "название", "Меркурий-119Ф1.2"));
    EXPECT_FALSE(loader.doDopFiskReg());
    EXPECT_FALSE(flDopFrOk);
    EXPECT_FALSE(loader.flDopFrInit);
    EXPECT_TRUE(loader.msgDopFr.contains(QStringLiteral("Доп.ФР Меркурий-119Ф1.2: "))) << loader.msgDopFr.toStdString();
    // curFr is global, and the name set above would make later starts treat the additional
    // register as needed.
    curFr = TypeDopOborudFrParam();

    // a hot-plugged adapter refreshes the ports and keeps the models
    const QStringList models = items("Весы", "название");
    loader.slTtyUsb(QStringLiteral("ttyUSB0"));
    EXPECT_EQ(items("Весы", "название"), models);
    EXPECT_EQ(items("Весы", "порт").value(0), QStringLiteral("Не используется"));
    // No additional ports are configured in this test, so the bank terminals' list, which leaves
    // those out, has to equal the scale's.
    EXPECT_EQ(items("Пинпад", "COM порт"), items("Весы", "порт"));
}

TEST_F(Equipment, AdditionalPrintersAndCustomerDisplay)
{
    ASSERT_TRUE(loader.testDopObor());
    const QString prn = file("Доп.принтеры");
    // no configured printer
    EXPECT_TRUE(loader.doDopPrn());
    // A fresh table has as many rows as the loader accepts, three. The row appended next is the
    // first one beyond that limit.
    EXPECT_EQ(loader.dopPrnCount, 3);

    // four rows: only three are read
    ASSERT_EQ(fk.dobavRecDflt(prn, 1), 0);
    ASSERT_EQ(fk.getRowsOfFile(prn), 4);
    // Row 0 is a printer that fails on its port, row 2 is set as absent, and row 3 with number 4
    // lies past the limit. So the message has to begin with №1, never name №4, and the summary
    // must not complain about №3. Row 1 keeps its defaults.
    const struct {
        int row;
        const char *number;
        const char *printer;
    } rows[] = {{0, "1", "ESC/POS ЧП"}, {2, "3", "Отсутствует"}, {3, "4", "Симулятор3"}};
    for (const auto &r : rows) {
        ASSERT_TRUE(fk.setReprToFile(prn, r.row, QStringLiteral("номер"), QLatin1String(r.number)));
        ASSERT_TRUE(fk.setReprToFile(prn, r.row, QStringLiteral("принтер"), QString::fromUtf8(r.printer)));
    }
    SysLoad::lastErr.clear();
    EXPECT_FALSE(loader.doDopPrn());
    EXPECT_EQ(loader.dopPrnParm.size(), 3);
    EXPECT_TRUE(loader.msgDopPrn.startsWith(QStringLiteral("Доп.принтер №1:ESC/POS ЧП")));
    EXPECT_FALSE(loader.msgDopPrn.contains(QStringLiteral("№4")));
    EXPECT_FALSE(SysLoad::lastErr.contains(QStringLiteral("№3")));
    // The ESC/POS printer has its driver, which did not start on its port.
    EXPECT_NE(qobject_cast<FrEscPosCP *>(loader.dopPrnFr[0]), nullptr);
    EXPECT_TRUE(loader.msgDopPrn.contains(QStringLiteral(". Ошибка ")));
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(loader.dopPrnFr[i], nullptr);

    // customer display
    EXPECT_TRUE(loader.doDpPok());
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    ASSERT_TRUE(set("Диспл.покупателя", "название", "PARTNER CD7220"));
    SysLoad::lastErr.clear();
    EXPECT_FALSE(loader.doDpPok());
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    // curDp is changed to match the fallback, so it names the display in use, while the settings
    // file still names the chosen model.
    EXPECT_EQ(curDp.name, QStringLiteral("Отсутствует"));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера. Дисплей покупателя отсутствует.")));
    // the simulator: a two-line display in its own window
    ASSERT_TRUE(set("Диспл.покупателя", "название", "Симулятор"));
    EXPECT_TRUE(loader.doDpPok());
    DpSimul *sim = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(dp_type, QStringLiteral("dp2"));
    EXPECT_EQ(dp_cl, 20);
    ASSERT_NE(sim->win, nullptr);
    EXPECT_TRUE(sim->win->isVisible());
    ASSERT_NE(sim->fmtChk, nullptr);
    dplPok->notWork();
    // The text has 14 characters and is padded with blanks to the 20 columns of dp_cl, so what
    // stood in the line before is overwritten in full.
    EXPECT_EQ(sim->win->text(1), QStringLiteral("Касса временно      "));
    delete dplPok;
    dplPok = nullptr;
}

// initFiskReg works from a parameter structure handed to it and not from the settings file, which
// is why testDopObor is not needed here.
TEST_F(Equipment, RegisterLinkTest)
{
    bool ok = false;
    // Filled in advance, so the empty text after the call proves that the method clears it.
    QString text = QStringLiteral("old");
    TypeDopOborudFrParam p;
    p.name = QStringLiteral("Неизвестный");
    EXPECT_FALSE(loader.initFiskReg(&p, nullptr, QStringLiteral("SysAdmin"), &ok, &text));
    // The flag comes back true although the method returned false, so a caller must not take it as
    // a sign that the register answered.
    EXPECT_TRUE(ok);
    EXPECT_TRUE(text.isEmpty());

    // a model whose driver cannot reach its register
    p.name = QStringLiteral("Меркурий-119Ф1.2");
    p.interface = 1;
    p.port = QStringLiteral("ttyS0");
    p.portName = QStringLiteral("ttyS1");
    EXPECT_FALSE(loader.initFiskReg(&p, nullptr, QStringLiteral("SysAdmin"), &ok, &text));
    // The port rule is applied to the caller's own structure: port ttyS0 with port name ttyS1
    // leaves ttyS1 in both.
    EXPECT_EQ(p.port, QStringLiteral("ttyS1"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("ФР Меркурий-119Ф1.2: "))) << text.toStdString();
    EXPECT_TRUE(logged(QStringLiteral("SysAdmin: Фиск.регистратор: Меркурий-119Ф1.2, интерфейс")));
}

TEST_F(Equipment, AdditionalRegisterAndTheRegisterChoice)
{
    ASSERT_TRUE(loader.testDopObor());
    QDir().mkpath(wd.path(QStringLiteral("/prmxml")));
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    // The global will point to a local object, so the old pointer has to be back in place before
    // nt goes out of scope.
    NastrTerm *saved = nastrterm;
    nastrterm = &nt;

    // absent: the choice becomes "только основной", with its XML copy
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    EXPECT_TRUE(loader.doDopFiskReg());
    // The stored choice itself is rewritten, not merely ignored for this start, and for that
    // reason it has to be set again for the next part.
    EXPECT_EQ(nt.viborFr(), 0);
    // mid(5) drops the leading "/prm/": a settings file /prm/x.bin has its copy at
    // /prmxml/x.bin.xml.
    EXPECT_TRUE(QFile::exists(wd.path(QStringLiteral("/prmxml/") + nt.fnDvaFr.mid(5) + QStringLiteral(".xml"))));

    // both registers chosen, and the goods have no department field
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    ASSERT_TRUE(set("Доп. фиск.регистратор", "название", "CUSTOM ЧП"));
    SysLoad::lastErr.clear();
    EXPECT_FALSE(loader.doDopFiskReg());
    EXPECT_FALSE(flDopFrOk);
    // Working with both registers needs the field <отдел> in the goods directory. The model is
    // known here, so the message has to give this reason and not the one for an unknown register.
    EXPECT_TRUE(loader.msgDopFr.endsWith(QStringLiteral(". Нет поля <отдел> в справочнике товаров.")));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("   Нет поля <отдел> в справочнике товаров.")));
    EXPECT_FALSE(loader.msgDopFr.contains(QStringLiteral("нет такого ФР")));
    nastrterm = saved;
}

// An EFTPOS terminal whose port refuses: the driver stays and refuses work,
// the load summary says why.
TEST_F(Equipment, EftPosOnARefusedPort)
{
    ASSERT_TRUE(loader.testDopObor());
    const z7test::ClosedPort refused;
    ASSERT_NE(refused.port(), 0);
    const QByteArray port = QByteArray::number(refused.port());
    ASSERT_TRUE(set("Пинпад", "название", "EFTPOS"));
    ASSERT_TRUE(set("Пинпад", "интерфейс", "ETHERNET"));
    ASSERT_TRUE(set("Пинпад", "IP адрес", "127.0.0.1"));
    ASSERT_TRUE(set("Пинпад", "IP порт", port.constData()));
    ASSERT_TRUE(set("Пинпад", "таймаут установки связи", "00:00:01"));
    SysLoad::lastErr.clear();
    EXPECT_FALSE(loader.doPinpad());
    ASSERT_NE(pinpad, nullptr);
    EXPECT_TRUE(pinpad->flNoInit);
    EXPECT_EQ(pinpad->ppName, QStringLiteral("Пинпад"));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера."))) << SysLoad::lastErr.toStdString();
    // The driver object can still be called after the failed start, and a payment then answers
    // with a code other than 0.
    EXPECT_NE(pinpad->opl(100, nullptr, true, nullptr), 0);
    QStringList names;
    pinpad->getReports(&names);
    EXPECT_EQ(names, (QStringList{"EFT: Сверка", "EFT: Краткий отчёт", "EFT: Полный отчёт"}));
    // A terminal that failed to start still counts as a source of reports, while the additional
    // one, which is null here, adds no entry.
    EXPECT_EQ(dopReportSources(), (QList<DopReportSource *>{pinpad}));
    delete pinpad;
    pinpad = nullptr;
}

namespace {

// The simulators' descriptions are missing, then read, in a registry of the
// test's own: what a start of a test before read stays out.
class OwnDescrEquipment : public Equipment
{
protected:
    OwnTermDescr descr;
};

} // namespace

// The bank terminal simulator as the main and the additional terminal:
// without its table descriptions the start-up reports the driver's failed
// start; with them both start with their own report names.
TEST_F(OwnDescrEquipment, SimulatorTerminals)
{
    // Stops the test early if its own set of descriptions could not be prepared, as all that
    // follows depends on what is missing from it.
    ASSERT_TRUE(descr.ok());
    ASSERT_TRUE(loader.testDopObor());
    ASSERT_TRUE(set("Пинпад", "название", "Симулятор"));
    ASSERT_TRUE(set("Пинпад", "таймаут установки связи", "00:00:00"));
    SysLoad::lastErr.clear();
    EXPECT_FALSE(loader.doPinpad());
    ASSERT_NE(pinpad, nullptr);
    EXPECT_TRUE(pinpad->flNoInit);
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера."))) << SysLoad::lastErr.toStdString();
    // The failed driver is removed before the second start, so the checks after it look at a new
    // object.
    delete pinpad;
    pinpad = nullptr;

    QFile desc(QStringLiteral(":/data/tab/kppsimul.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&desc), 0);
    sa.setKeshFileAttr();
    EXPECT_TRUE(loader.doPinpad());
    ASSERT_NE(pinpad, nullptr);
    EXPECT_FALSE(pinpad->flNoInit);
    EXPECT_EQ(pinpad->drvName, QStringLiteral("Симулятор"));
    ASSERT_TRUE(set("Доп. пинпад", "название", "Симулятор"));
    ASSERT_TRUE(set("Доп. пинпад", "таймаут установки связи", "00:00:00"));
    EXPECT_TRUE(loader.doDopPinpad());
    ASSERT_NE(doppinpad, nullptr);
    EXPECT_EQ(doppinpad->ppName, QStringLiteral("Доп. пинпад"));
    QStringList names;
    pinpad->getReports(&names);
    doppinpad->getReports(&names);
    EXPECT_EQ(names.value(0), QStringLiteral("PS: Сверка"));
    // getReports appends to the list it is given. The main terminal fills places 0 to 3, so the
    // first name of the additional one stands at 4.
    EXPECT_EQ(names.value(4), QStringLiteral("Доп.PS: Сверка"));
    // The name lacks the prefix "Доп.", so it is not one that the additional terminal lists, and
    // the call answers with 4.
    EXPECT_EQ(doppinpad->execReport(QStringLiteral("PS: Краткий отчёт"), nullptr, nullptr), 4);
    delete doppinpad;
    doppinpad = nullptr;
    delete pinpad;
    pinpad = nullptr;
}

TEST_F(Equipment, TheMercuryFfd12RegisterStartsOnItsAddress)
{
    ASSERT_TRUE(loader.testDopObor());
    z7test::Ffd12Peer peer;
    ASSERT_TRUE(z7test::frSimDescriptionsLoaded());
    QFile x(QStringLiteral(":/data/tab/kfrmerc11912.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&x), 0);
    // the templates as the start-up lays them out
    QDirIterator it(QStringLiteral(":/data/mercury12"));
    ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/mercury12"))));
    while (it.hasNext()) {
        it.next();
        ASSERT_TRUE(QFile::copy(it.filePath(), wd.path(QStringLiteral("/mercury12/") + it.fileName())));
    }
    const QByteArray port = QByteArray::number(peer.port());
    ASSERT_TRUE(set("Фиск.регистратор", "название", "Меркурий-119Ф1.2"));
    ASSERT_TRUE(set("Фиск.регистратор", "интерфейс", "ETHERNET"));
    ASSERT_TRUE(set("Фиск.регистратор", "IP адрес", "127.0.0.1"));
    ASSERT_TRUE(set("Фиск.регистратор", "IP порт", port.constData()));
    tipFrMain = 0;
    EXPECT_TRUE(loader.doFiskReg()) << SysLoad::lastErr.toStdString();
    ASSERT_NE(qobject_cast<FrMerkurFn12 *>(fiscReg), nullptr);
    EXPECT_EQ(tipFr, 0);
    EXPECT_TRUE(loader.flFrOk);
    EXPECT_EQ(fiscReg->testLink(), 0);
    // The command in the peer's record shows that the start really talked to the address from the
    // settings, beyond the flags set in the loader.
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("GetRegistrationInfo")));
    // The register is deleted while the peer still exists; the peer goes at the end of the test.
    delete fiscReg;
    fiscReg = nullptr;
}
