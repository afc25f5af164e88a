// Scanner and card data handed to the input window, and the removable media
// among the hot-plugged devices.

#include "app/SysLoad.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using Pieces = QList<QPair<QByteArray, bool>>;

TEST(ScannerCardTest, ScannerBytesAreCutAtTheSuffix)
{
    struct Case {
        QByteArray bytes;
        int suffix;
        Pieces pieces;
    };
    const Case cases[] = {
        {"4600000000015\r4600000000022\r", 13, {{"4600000000015", true}, {"4600000000022", true}}},
        {"123\r\r", 13, {{"123", true}, {"", true}}},
        {"123\r45", 13, {{"123", true}, {"45", false}}},
        {"4600000000015", 0, {{"4600000000015", true}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SysLoad::scSplit(c.bytes, c.suffix), c.pieces) << c.bytes.constData();
}

TEST(ScannerCardTest, CardBytesWithoutTheirSuffixSendNothing)
{
    EXPECT_EQ(SysLoad::mcCut(";1234?", '?'), QByteArray(";1234"));
    EXPECT_EQ(SysLoad::mcCut(";1234", '?'), QByteArray());
    EXPECT_EQ(SysLoad::mcCut(";1234", 0), QByteArray(";1234"));
    const QString masked = SysLoad::maskedCard("12345678");
    EXPECT_FALSE(masked.contains(QStringLiteral("1234")));
    EXPECT_TRUE(masked.startsWith(QStringLiteral("8 ")));
}

TEST(ScannerCardTest, DataReachesTheInputWindowAsKeys)
{
    QLineEdit edit;
    edit.show();
    pwidScMc = &edit;
    SysLoad::putScMcData("4600", 0);
    SysLoad::putScMcData(QByteArray(), Qt::Key_F35);
    EXPECT_EQ(edit.text(), QStringLiteral("4600"));
    pwidScMc = nullptr;
}

TEST(ScannerCardTest, RemovableMedia)
{
    for (const char *name : {"sda", "sda0", "sda10", "ttyUSB0", "mmcblk1", "mmcblk2p1"})
        EXPECT_FALSE(SysLoad::isUsbFlash(QString::fromLatin1(name))) << name;
    for (const char *name : {"sdb3", "sda1", "mmcblk1p2", "mmcblk0p1"})
        EXPECT_TRUE(SysLoad::isUsbFlash(QString::fromLatin1(name))) << name;
    SysLoad loader;
    QSignalSpy media(&loader, &SysLoad::sgUsbSdAdd);
    QSignalSpy serial(&loader, &SysLoad::sgTtyUsbAdd);
    loader.deviceAdd(QStringLiteral("sdb3"));
    loader.deviceAdd(QStringLiteral("sda"));
    loader.deviceAdd(QStringLiteral("ttyUSB0"));
    EXPECT_EQ(media.count(), 1);
    EXPECT_EQ(serial.count(), 1);
}

// ---- The serial scanner and the card reader over a pseudo-terminal ----

#include "app/ProgramGlobals.h"
#include "common/SysLog.h"
#include "devices/McVstr.h"
#include "devices/ScanRS232.h"
#include "MUSBSignal.h"
#include "support/CardReaderDouble.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>


namespace {

// The input window: what reaches it, F35 shown as "|", F34 as "#".
class KeyRecorder : public QWidget
{
public:
    QString got;

protected:
    void keyPressEvent(QKeyEvent *ev) override
    {
        if (ev->key() == Qt::Key_F35)
            got += QLatin1Char('|');
        else if (ev->key() == Qt::Key_F34)
            got += QLatin1Char('#');
        else
            got += ev->text();
    }
};

using Pty = z7test::PtyPeer;

// Lets the events run until the recorder holds n characters (two seconds
// at most; half a second when nothing is to come), then a little longer so
// that nothing more comes.
void waitFor(const KeyRecorder &r, int n)
{
    QElapsedTimer t;
    t.start();
    const int limit = n > 0 ? 2000 : 500;
    while (r.got.size() < qMax(n, 1) && t.elapsed() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const qint64 settle = t.elapsed() + 250;
    while (t.elapsed() < settle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QStringList *&logSink()
{
    static QStringList *s = nullptr;
    return s;
}

} // namespace

TEST(ScannerCardTest, SerialScannerCodesEndWithF35)
{
    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    SysLoad loader;
    ScanRS232 reader;
    ASSERT_EQ(reader.init(pty.slave(), 9600), 0);
    scancom = &reader;
    KeyRecorder rec;
    pwidScMc = &rec;
    loader.startScanRS232();
    QThread::msleep(200);
    struct Case {
        int suffix;
        QByteArray bytes;
        QString keys;
    };
    const Case cases[] = {
        {13, "4600000000015\r4600000000022\r", QStringLiteral("4600000000015|4600000000022|")},
        {13, "123\r456", QStringLiteral("123|456")},      // the second code lacks its suffix
        {13, "789\r\r", QStringLiteral("789|")},          // no empty code, no stray F35
        {0, "12\r34", QStringLiteral("12\r34|")},         // one code, whatever it holds
    };
    for (const Case &c : cases) {
        rec.got.clear();
        scancomDOP.suffix = c.suffix;
        pty.write(c.bytes);
        waitFor(rec, c.keys.size());
        EXPECT_EQ(rec.got, c.keys) << c.bytes.constData();
    }
    reader.term();
    scancom = nullptr;
    pwidScMc = nullptr;
    scancomDOP = TypeDopOborudScParam();
}

TEST(ScannerCardTest, CardReadsEndWithF34AndNeverReachTheLog)
{
    z7test::CardReaderDouble dev;
    SysLoad loader;
    McVstr reader;
    ASSERT_EQ(reader.init(QStringLiteral("/dev/magcard0"), 9600, QStringLiteral("WIN1251")), 0);
    magcard = &reader;
    KeyRecorder rec;
    pwidScMc = &rec;
    QStringList lines;
    logSink() = &lines;
    void (*savedHook)() = SysLog::logLineHook;
    SysLog::logLineHook = [] {
        if (logSink())
            logSink()->append(SysLog::lastLogText);
    };
    const bool savedDbg = flKeyDbg;
    flKeyDbg = true;
    loader.startMc();
    const QByteArray t1 = "B4111^IVANOV?";
    const QByteArray t2 = "1234567890123456789012345678901234567?"; // 37 digits and the end sentinel
    struct Case {
        int track;
        int suffix;
        QByteArray record;
        QString keys;
    };
    using D = z7test::CardReaderDouble;
    const Case cases[] = {
        {2, '?', D::record(0, t2.size(), 0, QByteArray(), t2), QString::fromLatin1(t2.left(37)) + "#"},
        {2, '?', D::record(0, 8, 0, QByteArray(), "12345678"), QString()}, // no suffix: nothing
        {1, '?', D::record(t1.size(), 9, 0, t1, "55556666?"), QStringLiteral("B4111^IVANOV#")},
        {3, '?', D::record(0, 9, 9, QByteArray(), "55556666?", "77778888?"), QStringLiteral("77778888#")},
        {2, 0, D::record(0, 9, 0, QByteArray(), "77778888?"), QStringLiteral("77778888?#")},
    };
    for (const Case &c : cases) {
        rec.got.clear();
        magcardDOP.track = c.track;
        magcardDOP.suffix = c.suffix;
        dev.push(c.record);
        waitFor(rec, c.keys.size());
        EXPECT_EQ(rec.got, c.keys) << c.track;
    }
    // another receiver takes the card data
    loader.setMcDest(1);
    rec.got.clear();
    dev.push(D::record(0, 9, 0, QByteArray(), "12345678?"));
    waitFor(rec, 0);
    EXPECT_TRUE(rec.got.isEmpty());
    for (const QString &l : lines)
        for (const char *secret : {"12345678", "55556666", "77778888", "IVANOV"})
            EXPECT_FALSE(l.contains(QLatin1String(secret))) << l.toStdString();
    EXPECT_FALSE(lines.isEmpty());
    reader.term();
    magcard = nullptr;
    pwidScMc = nullptr;
    magcardDOP = TypeDopOborudParam();
    flKeyDbg = savedDbg;
    SysLog::logLineHook = savedHook;
    logSink() = nullptr;
}

TEST(ScannerCardTest, HotPlugEventsAndMediaPresent)
{
    struct Case {
        QByteArray msg;
        const char *action;
        const char *name;
    };
    const Case cases[] = {
        {QByteArray("add@/devices/pci0000:00/usb1/1-1/host6/block/sdb/sdb3\0ACTION=add", 64), "add", "sdb3"},
        {"remove@/devices/platform/mmc/mmcblk1/mmcblk1p2", "remove", "mmcblk1p2"},
        {"change@/devices/virtual/tty/ttyUSB0", "change", "ttyUSB0"},
    };
    for (const Case &c : cases) {
        QString action, name;
        ASSERT_TRUE(MUSBSignal::parseEvent(c.msg, &action, &name)) << c.msg.constData();
        EXPECT_EQ(action, QLatin1String(c.action));
        EXPECT_EQ(name, QLatin1String(c.name));
    }
    QString action, name;
    EXPECT_FALSE(MUSBSignal::parseEvent("libudev", &action, &name));
    EXPECT_FALSE(MUSBSignal::parseEvent("add@/devices/", &action, &name));

    // the media present at the start of sales are announced as inserted
    QTemporaryDir dev;
    for (const char *n : {"sda", "sda1", "mmcblk1p2", "ttyS0"}) {
        QFile f(dev.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SysLoad loader;
    loader.devFolder = dev.path();
    QSignalSpy media(&loader, &SysLoad::sgUsbSdAdd);
    loader.devSdAdd();
    ASSERT_EQ(media.count(), 2);
    EXPECT_EQ(media.at(0).at(0).toString(), QStringLiteral("mmcblk1p2"));
    EXPECT_EQ(media.at(1).at(0).toString(), QStringLiteral("sda1"));
}

// ---- The DL9800 scanner-scale over a pseudo-terminal ----

#include "devices/ScWgDL9800.h"

TEST(ScannerCardTest, ScannerScaleFramesGiveBarcodesEndingWithF35)
{
    // a missing port fails with its name
    ScWgDL9800 missing;
    EXPECT_EQ(missing.init(QStringLiteral("/nonexistent/ttyZZ"), 9600, 1, 0, 7), 1);
    EXPECT_EQ(missing.getErrText(), QStringLiteral("Ошибка открытия порта: /nonexistent/ttyZZ."));

    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    SysLoad loader;
    ScWgDL9800 reader;
    ASSERT_EQ(reader.init(pty.slave(), 9600, 1, 0, 7), 0);
    scwgdl9800 = &reader;
    KeyRecorder rec;
    pwidScMc = &rec;
    loader.startScanRS232();
    loader.startScanRS232();  // a second start of sales does not double the codes
    QThread::msleep(200);
    struct Case {
        QList<QByteArray> writes;
        QString keys;
    };
    const Case cases[] = {
        {{"\x02" "0AB4600000000015\r"}, QStringLiteral("4600000000015|")},
        {{"\x02" "0AB11\r\x02" "0AB22\r"}, QStringLiteral("11|22|")},   // two frames at once
        {{"\x02" "0AB46000", "00000022\r"}, QStringLiteral("4600000000022|")},  // a frame in two pieces
        {{"\x02" "1AB00150\r"}, QString()},                                // a weight: no scale part here
        {{"\x02" "1AB0015\r\x02" "0AB33\r"}, QStringLiteral("33|")},      // a short weight dropped, the code kept
        {{"\x02" "7AB99\r"}, QString()},                                   // an unknown kind
    };
    for (const Case &c : cases) {
        rec.got.clear();
        for (const QByteArray &w : c.writes) {
            pty.write(w);
            QThread::msleep(150);
        }
        waitFor(rec, c.keys.size());
        EXPECT_EQ(rec.got, c.keys) << c.writes.first().toHex().constData();
    }
    reader.term();
    scwgdl9800 = nullptr;
    pwidScMc = nullptr;
}

// ---- The serial scanner made from its settings ----

#include "TermTablesEnv.h"

using ScannerFactory = TermTablesEnv;

TEST_F(ScannerFactory, SerialScannerFromTheSettingsFeedsTheInputWindow)
{
    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    SysLoad loader;
    ASSERT_TRUE(loader.testDopObor());
    const QString file = SysLoad::devFile(QStringLiteral("Сканер штрихкода"));
    // the pseudo-terminal is not among the listed ports: it is named, and the
    // port is taken from its name
    for (const auto &v : {std::make_pair("название", "По COM-порту"), std::make_pair("порт:название", ""),
                          std::make_pair("скорость", "19200"), std::make_pair("суффикс", "13")}) {
        const QString value = v.second[0] ? QString::fromUtf8(v.second) : pty.slave();
        ASSERT_TRUE(fk.setReprToFile(file, 0, QString::fromUtf8(v.first), value)) << v.first;
    }
    ASSERT_TRUE(loader.doScaner());
    ASSERT_NE(scancom, nullptr);
    EXPECT_EQ(scancomDOP.port, pty.slave());
    EXPECT_EQ(scancomDOP.speed, 19200);
    KeyRecorder rec;
    pwidScMc = &rec;
    loader.startScanRS232();
    QThread::msleep(200);
    pty.write("4600000000015\r");
    waitFor(rec, 14);
    EXPECT_EQ(rec.got, QStringLiteral("4600000000015|"));
    delete scancom;
    scancom = nullptr;
    pwidScMc = nullptr;
    scancomDOP = TypeDopOborudScParam();
}

// ---- The scale bound to its model, with and without its scanner part ----

#include "devices/WgNo.h"
#include "devices/WgScDL9800.h"
#include "devices/WgSimul.h"

#include <memory>

using ScaleFactory = TermTablesEnv;

TEST_F(ScaleFactory, ModelsBindToTheirDrivers)
{
    Pty pty;
    SysLoad loader;
    ASSERT_TRUE(loader.testDopObor());
    const QString scFile = SysLoad::devFile(QStringLiteral("Сканер штрихкода"));
    const QString wgFile = SysLoad::devFile(QStringLiteral("Весы"));
    auto set = [this](const QString &file, const char *field, const QString &value) {
        return fk.setReprToFile(file, 0, QString::fromUtf8(field), value);
    };
    ASSERT_TRUE(set(scFile, "порт:название", pty.slave()));

    // the simulator, in grams
    ASSERT_TRUE(set(wgFile, "название", QStringLiteral("Симулятор")));
    ASSERT_TRUE(set(wgFile, "выдавать в", QStringLiteral("г")));
    EXPECT_TRUE(loader.doWgt());
    ASSERT_NE(qobject_cast<WgSimul *>(vesi), nullptr);
    bool ok = false;
    EXPECT_EQ(vesi->getVes(&ok), 125000);
    EXPECT_TRUE(ok);

    // the DL9800 scale part with the serial scanner: no scanner part, so the
    // null scale, and the start-up summary says why
    ASSERT_TRUE(set(scFile, "название", QStringLiteral("По COM-порту")));
    ASSERT_TRUE(loader.doScaner());
    ASSERT_TRUE(set(wgFile, "название", QStringLiteral("DL9800 Сканер+Весы")));
    SysLoad::lastErr.clear();
    EXPECT_FALSE(loader.doWgt());
    ASSERT_NE(qobject_cast<WgNo *>(vesi), nullptr);
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера. Весы отсутствуют.")));
    EXPECT_TRUE(logged(QStringLiteral("Нет сканера 'DL9800 Сканер+Весы'")));
    EXPECT_EQ(vesi->getErrText(), QStringLiteral("Весы отсутствуют."));
    delete scancom;
    scancom = nullptr;

    // with its scanner part it is the scale
    ASSERT_TRUE(set(scFile, "название", QStringLiteral("DL9800 Сканер+Весы")));
    ASSERT_TRUE(loader.doScaner());
    ASSERT_NE(scwgdl9800, nullptr);
    EXPECT_TRUE(loader.doWgt());
    ASSERT_NE(qobject_cast<WgScDL9800 *>(vesi), nullptr);
    EXPECT_TRUE(vesi->getErrText().isEmpty());

    // a model this build does not know (the table's choices hold none)
    TypeDopOborudParam unknown;
    unknown.name = QStringLiteral("Весы-Х");
    bool known = true;
    std::unique_ptr<Wgt> none(loader.getWgt(unknown, &known));
    EXPECT_FALSE(known);
    EXPECT_NE(qobject_cast<WgNo *>(none.get()), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("Весы: Отсутствуют, порт -, имя порта -, скорость -.")));

    delete scwgdl9800;
    scwgdl9800 = nullptr;
    delete vesi;
    vesi = nullptr;
    scancomDOP = TypeDopOborudScParam();
}

// ---- The ports the settings give to the devices ----

#include "devices/Rs232.h"
#include "devices/SerialPortList.h"

TEST_F(ScaleFactory, PortsOfConfiguredDevicesAreNotTakenBySearches)
{
    z7test::TempDevDir dev;
    ASSERT_TRUE(dev.touch(QStringLiteral("ttyUSB1")));
    SerialPortList::setDevDir(dev.path());
    SysLoad loader;
    ASSERT_TRUE(loader.testDopObor());
    const QString wgFile = SysLoad::devFile(QStringLiteral("Весы"));
    ASSERT_TRUE(fk.setReprToFile(wgFile, 0, QStringLiteral("порт"), QStringLiteral("ttyUSB1")));
    // a scale that is absent holds no port
    loader.givePorts();
    EXPECT_FALSE(Rs232::isPortInUse(QStringLiteral("ttyUSB1"), QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(fk.setReprToFile(wgFile, 0, QStringLiteral("название"), QStringLiteral("Симулятор")));
    loader.givePorts();
    EXPECT_TRUE(Rs232::isPortInUse(QStringLiteral("ttyUSB1"), QStringLiteral("ttyUSB0")));
    EXPECT_TRUE(Rs232::isPortInUse(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("ttyACM0")));
    Rs232::clearPortsGiven();
    SerialPortList::setDevDir(QString());
}

// ---- The built-in card reader made from its default settings ----

#include "ui/TabViews.h"

TEST_F(ScaleFactory, TheBuiltInCardReaderReadsItsDeviceFileByDefault)
{
    setUnitEnumItems(); // the built-in devices of the descriptions
    ASSERT_TRUE(pVstrMc && !pVstrMc->isEmpty());
    z7test::CardReaderDouble dev;
    SysLoad loader;
    ASSERT_TRUE(loader.testDopObor());
    EXPECT_TRUE(loader.doMagCard());
    ASSERT_NE(magcard, nullptr);
    EXPECT_EQ(magcardDOP.name, QStringLiteral("Встроенный"));
    EXPECT_EQ(dev.opened(), QStringList{"/dev/magcard0"});
    delete magcard;
    magcard = nullptr;
    EXPECT_EQ(dev.closes(), 1);
    magcardDOP = TypeDopOborudParam();
}
