// The model and interface helpers of a register's device-parameter table, on
// a hand-built layout and a port list of the test's own.
#include "fiscal/FiscalTestData.h"

#include "devices/SerialPortList.h"
#include "devices/FrDopObor.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsr.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how the choice of model or interface fills the lists, values and visibility of a
// register's device-parameter fields. SetUp() parses the layout once per process, then gives each
// test its own descriptor and record and points the port search at a temporary directory. A test
// adds ports as files, calls one of the dopOborFrChange functions and reads the outcome through
// vis(), items() and value(). TearDown() sets the port directory back to an empty string, since
// that setting outlives the fixture.
class FrDopOborEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        z7test::ensureTabDsr();
        // tabDsr is shared by the tests, so the layout is loaded into it once. The flag is set
        // after the assertion, so a failed parse is tried again by the next test.
        static bool parsed = false;
        if (!parsed) {
            QFile f(fiscalTestData(QStringLiteral("fiscal_dopobor/layout.xml")));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            parsed = true;
        }
        // A fresh copy with field descriptors of its own for every test.
        BinTabDsr *src = tabDsr->getBinTabDsr(QStringLiteral("Тест/Фиск.регистратор"));
        ASSERT_NE(src, nullptr);
        dsr = TabDsr::copyBinTabDsr(src);
        // The functions under test change the field descriptors in place. With the source's list
        // still shared, fields hidden by one test would stay hidden in the next.
        dsr->flds = new QList<BinFldDsr *>;
        for (BinFldDsr *f : *src->flds)
            dsr->flds->append(new BinFldDsr(*f));
        rec = dsr->dfltRec;
        SerialPortList::setDevDir(ports.path());
    }
    void TearDown() override { SerialPortList::setDevDir(QString()); }

    // An empty file is enough to stand for a port, as the search goes by name.
    void addPort(const QString &name)
    {
        QFile f(ports.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    BinFldDsr *fld(const QString &name) { return TabDsr::getTabFld(dsr, name); }
    bool vis(const QString &name) { return fld(name)->vis; }
    // A field without a list of choices has a null pointer here and reads as an empty list.
    QStringList items(const QString &name) { return fld(name)->enumTexts ? *fld(name)->enumTexts : QStringList(); }
    QString value(const QString &name) { return TabDsr::reprFromRec(&rec, fld(name), QStringLiteral("0,r, ")); }

    QTemporaryDir ports;
    BinTabDsr *dsr = nullptr;
    QByteArray rec;
    QStringList speeds{QStringLiteral("9600"), QStringLiteral("115200")};
};

const QStringList ifaceFields = {"порт:название", "порт", "скорость", "поиск", "таймаут поиска(сек)",
                                 "IP адрес", "IP порт", "кодировка"};

} // namespace

TEST_F(FrDopOborEnv, SerialInterfaceOffersThePortsFound)
{
    addPort(QStringLiteral("ttyUSB0"));
    addPort(QStringLiteral("ttyS0"));
    // Not a serial port name, so it must be missing from the choices below.
    addPort(QStringLiteral("other"));
    QStringList ifaces{QStringLiteral("COM"), QStringLiteral("USB")};
    // The first interface of the list becomes the chosen one, so the port fields end up set for
    // COM.
    dopOborFrChangeNazvanie(dsr, &rec, ifaces, speeds);
    EXPECT_TRUE(vis("название"));
    EXPECT_TRUE(vis("интерфейс"));
    EXPECT_EQ(items("интерфейс"), ifaces);
    EXPECT_EQ(value("интерфейс"), QStringLiteral("COM"));
    // With a single protocol there is nothing to choose: the field is hidden, yet its list is
    // still filled.
    EXPECT_FALSE(vis("тип протокола обмена"));
    EXPECT_EQ(items("тип протокола обмена"), QStringList{QStringLiteral("стандартный")});
    EXPECT_EQ(items("тип ФП"), (QStringList{QStringLiteral("ЭКЛЗ"), QStringLiteral("ФН")}));
    EXPECT_FALSE(vis("кодировка"));
    // The ports come sorted, not in the order they were added.
    EXPECT_EQ(items("порт"), (QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}));
    EXPECT_EQ(value("порт"), QStringLiteral("ttyS0"));
    EXPECT_EQ(items("скорость"), speeds);
    EXPECT_EQ(value("скорость"), QStringLiteral("9600"));
    EXPECT_EQ(value("поиск"), QStringLiteral("Не искать"));
    EXPECT_EQ(items("поиск").size(), 3);
    EXPECT_EQ(value("таймаут поиска(сек)"), QStringLiteral("3"));
    for (const QString f : {"порт", "скорость", "поиск", "таймаут поиска(сек)"})
        EXPECT_TRUE(vis(f)) << f.toStdString();
    for (const QString f : {"порт:название", "IP адрес", "IP порт"})
        EXPECT_FALSE(vis(f)) << f.toStdString();
}

TEST_F(FrDopOborEnv, NoPortsGiveAnEmptyChoiceAndValue)
{
    QStringList none;
    dopOborFrChangeInterface(QStringLiteral("COM"), dsr, &rec, none);
    EXPECT_TRUE(items("порт").isEmpty());
    EXPECT_TRUE(items("скорость").isEmpty());
    // With nothing to offer, the record's value becomes empty as well.
    EXPECT_EQ(value("порт"), QString());
    EXPECT_EQ(value("скорость"), QString());
}

TEST_F(FrDopOborEnv, NetworkAndOtherInterfaces)
{
    dopOborFrChangeInterface(QStringLiteral("ETHERNET"), dsr, &rec, speeds);
    EXPECT_TRUE(vis("IP адрес"));
    EXPECT_EQ(value("IP адрес"), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(value("IP порт"), QStringLiteral("0"));
    // The network default is 30 seconds, against 3 for a serial port.
    EXPECT_EQ(value("таймаут поиска(сек)"), QStringLiteral("30"));
    EXPECT_FALSE(vis("порт"));

    // Uses the descriptor that ETHERNET has just set up, so the visible address fields have to be
    // hidden again.
    dopOborFrChangeInterface(QStringLiteral("USB"), dsr, &rec, speeds);
    for (const QString &f : ifaceFields)
        EXPECT_FALSE(vis(f)) << f.toStdString();
}

TEST_F(FrDopOborEnv, NoInterfacesHideEverythingInterfaceDependent)
{
    QStringList ifaces;
    dopOborFrChangeNazvanie(dsr, &rec, ifaces, speeds);
    EXPECT_FALSE(vis("интерфейс"));
    for (const QString &f : ifaceFields)
        EXPECT_FALSE(vis(f)) << f.toStdString();
}

TEST_F(FrDopOborEnv, DescriptionChangeReplacesTheCompiledLayout)
{
    addPort(QStringLiteral("ttyACM0"));
    QStringList ifaces{QStringLiteral("ETHERNET"), QStringLiteral("COM")};
    QStringList fp{QStringLiteral("ФН")};
    QStringList prot{QStringLiteral("стандартный"), QStringLiteral("3.0")};
    dopOborFrChangeDsr(QStringLiteral("COM"), dsr, ifaces, speeds, fp, prot);
    // The test's own descriptor is now the registered one. A later SetUp() in the same process
    // copies from it, so it must not be freed with the test.
    EXPECT_EQ(tabDsr->getBinTabDsr(QStringLiteral("Тест/Фиск.регистратор")), dsr);
    EXPECT_EQ(items("интерфейс"), ifaces);
    EXPECT_EQ(items("тип ФП"), fp);
    EXPECT_EQ(items("тип протокола обмена"), prot);
    EXPECT_EQ(items("порт"), QStringList{QStringLiteral("ttyACM0")});
    EXPECT_EQ(items("скорость"), speeds);

    // USB has no port to choose, but the port list filled for COM is left as it was.
    dopOborFrChangeDsr(QStringLiteral("USB"), dsr, ifaces, speeds, fp, prot);
    EXPECT_EQ(items("порт"), QStringList{QStringLiteral("ttyACM0")});
}
