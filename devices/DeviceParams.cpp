/*
 * Reads device settings from table rows into plain parameter structures, and turns such structures
 * into log text or into another device's form. The getters go through a small row reader over the
 * shared table-file cache, which supplies defaults for missing or malformed values. Where the
 * field that identifies the device is empty, a getter returns a freshly built structure in place
 * of the half-filled one. Reading can also write: the port rule may correct the port or blank its
 * name in the table. Without the cache, reads give empty text or defaults and writes report false.
 */
#include "devices/DeviceParams.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabFileUtils.h"

#include <QDebug>

namespace {

const QString kFmt = QString::fromLatin1(fmtPlain);
// These are compared with the whole "название" text: the first marks built-in scales, readers,
// scanners and displays, the second built-in printers.
const QString kBuiltin = QStringLiteral("Встроенный");
const QString kBuiltinPrn = QStringLiteral("Встроенный ЧП");

QString neIsp()
{
    return QString::fromUtf8(kNeIspolzuetsya);
}

// One row of one settings table, read and written through the table-file cache.
class Row
{
public:
    // Holds only the table name and the row number; values are fetched from the cache on each
    // call, so a write made through one method is meant for the table and not for any copy kept
    // here.
    Row(const QString &table, int row) : t(table), r(row) {}

    QString text(const QString &field) const
    {
        // Without the cache the text is empty, which makes dec() give its fallback and plus() give
        // false.
        return fileKesh ? fileKesh->getReprFromFile(t, r, field, kFmt) : QString();
    }
    // Text, or the fallback when the text is empty.
    QString text(const QString &field, const QString &fallback) const
    {
        const QString s = text(field);
        return s.isEmpty() ? fallback : s;
    }
    // Decimal value of the whole text, or the fallback when it is not a number.
    int dec(const QString &field, int fallback, int factor = 1) const
    {
        bool ok = false;
        const int v = text(field).toInt(&ok, 10);
        // The factor applies only to a value that was read, so the fallback must already be in the
        // resulting unit. With fallback 3000 and factor 1000, "5" gives 5000 and an empty field
        // gives 3000. A "0" is a valid number and gives 0, not the fallback.
        return ok ? v * factor : fallback;
    }
    // Item position of an enumeration (or an integer field's value); a field
    // that cannot be read counts as 0.
    int item(const QString &field) const
    {
        if (!fileKesh)
            return 0;
        const int v = fileKesh->getIntFromFile(t, r, field);
        // A caller cannot tell an unreadable field from the first item of the enumeration.
        return v < 0 ? 0 : v;
    }
    bool plus(const QString &field) const { return text(field) == QLatin1String("+"); }
    bool write(const QString &field, const QString &value) const
    {
        // The answer is not checked by the getters below: a value that could not be stored is
        // still used in the structure they return.
        return fileKesh && fileKesh->setReprToFile(t, r, field, value);
    }

    // A port that reads "Не используется" while its name says otherwise is
    // taken from the name and written back to the table.
    void restorePort(QString &port, const QString &portName) const
    {
        // With port "Не используется" and name "COM3" the port becomes "COM3", both in the table
        // and in the caller's structure. Any other port is left alone, even when it differs from
        // its name.
        if (port != portName && port == neIsp()) {
            write(QStringLiteral("порт"), portName);
            port = portName;
        }
    }
    // The port's name, the port restored from it.
    QString portName(QString &port) const
    {
        // The port must have been read before this call, since the rule compares it with the name
        // and may change it in place.
        const QString name = text(QStringLiteral("порт:название"));
        restorePort(port, name);
        return name;
    }

    const QString t;
    const int r;
};

int posIn(const QString &text, const QStringList &items)
{
    // The match is exact, and text outside the list gives -1; callers rely on the order of their
    // list for the number.
    return items.indexOf(text);
}

// The members that scales, card readers and barcode scanners share: the model,
// the port by the port rule (a built-in device has no port name, and an empty
// one is written back), speed, code page, search, track and suffix. Answers
// whether the device is built in.
template <class P>
bool readSimpleSerial(const Row &row, P &p)
{
    p.name = row.text(QStringLiteral("название"));
    p.port = row.text(QStringLiteral("порт"));
    const bool builtin = p.name == kBuiltin;
    if (builtin) {
        p.portName.clear();
        // Written on each read of a built-in device, so a port name left from an earlier choice
        // does not stay in the table.
        row.write(QStringLiteral("порт:название"), QString());
    } else {
        p.portName = row.portName(p.port);
    }
    p.speed = row.dec(QStringLiteral("скорость"), 9600);
    p.codec = row.text(QStringLiteral("кодировка"), QStringLiteral("WIN1251"));
    p.search = row.text(QStringLiteral("поиск"), QStringLiteral("Не искать"));
    // Adding 1 turns the list position into a track number: "вторая" is at 1 and gives 2, while
    // empty or unknown text is at -1 and gives 0.
    p.track = posIn(row.text(QStringLiteral("дорожка")),
                    {QStringLiteral("первая"), QStringLiteral("вторая"), QStringLiteral("третья")})
              + 1;
    p.suffix = row.dec(QStringLiteral("суффикс"), 0);
    return builtin;
}

} // namespace

// Reads the shared serial members and then the weight unit and message level from row 0 of the
// table. An empty table name or an empty device name gives the default structure, so callers can
// tell by the name whether a device is set.
TypeDopOborudParam getDopOborudParam(const QString &table)
{
    TypeDopOborudParam p;
    if (table.isEmpty())
        return p;
    const Row row(table, 0);
    if (!readSimpleSerial(row, p))
        qDebug() << "getDopOborudParam:" << table << p.port << p.portName;
    // 0 stands for kilograms, 1 for grams, and -1 for a field that holds neither.
    p.weightUnit = posIn(row.text(QStringLiteral("выдавать в")), {QStringLiteral("кг"), QStringLiteral("г")});
    p.msgLevel = row.dec(QStringLiteral("уровень сообщений"), 0);
    // Checked last, so the port rule has already run and may have written to the table even when
    // the structure is thrown away.
    if (p.name.isEmpty())
        return TypeDopOborudParam();
    return p;
}

// Takes just the shared serial members; anything else in the structure keeps its default.
TypeDopOborudScParam getDopOborudScParam(const QString &table)
{
    TypeDopOborudScParam p;
    if (table.isEmpty())
        return p;
    readSimpleSerial(Row(table, 0), p);
    if (p.name.isEmpty())
        return TypeDopOborudScParam();
    return p;
}

TypeDopOborudDpParam getDpParam(const QString &table)
{
    TypeDopOborudDpParam p;
    if (table.isEmpty())
        return p;
    const Row row(table, 0);
    p.name = row.text(QStringLiteral("название"));
    p.port = row.text(QStringLiteral("порт"));
    if (p.name == kBuiltin) {
        // A built-in display takes its port as the port name and leaves the table untouched,
        // unlike the serial devices above, whose name is blanked.
        p.portName = p.port;
    } else {
        p.portName = row.portName(p.port);
    }
    p.speed = row.dec(QStringLiteral("скорость"), 9600);
    p.codec = row.text(QStringLiteral("кодировка"), QStringLiteral("WIN1251"));
    // The table holds seconds and the structure milliseconds: "10" gives 10000. The period below
    // is already in milliseconds and takes no factor.
    p.advPauseMs = row.dec(QStringLiteral("реклама: пауза(сек)"), 60000, 1000);
    // A zero pause was read as a valid number, so dec() did not replace it; here it gets the same
    // default as an empty field.
    if (p.advPauseMs == 0)
        p.advPauseMs = 60000;
    p.advPeriodMs = row.dec(QStringLiteral("реклама: период(мс)"), 100);
    if (p.advPeriodMs == 0)
        p.advPeriodMs = 100;
    p.advMode = row.text(QStringLiteral("реклама: режим"));
    p.advText = row.text(QStringLiteral("реклама: текст"));
    p.advFile = row.text(QStringLiteral("реклама: файл"));
    p.msgLevel = row.dec(QStringLiteral("уровень сообщений"), 0);
    if (p.name.isEmpty())
        return TypeDopOborudDpParam();
    return p;
}

// Has no built-in case: the port rule applies to whatever name is set. The defaults for speed and
// code page also differ from those of the other serial devices.
TypeDopOborudDqrParam getDqrParam(const QString &table)
{
    TypeDopOborudDqrParam p;
    if (table.isEmpty())
        return p;
    const Row row(table, 0);
    p.name = row.text(QStringLiteral("название"));
    p.port = row.text(QStringLiteral("порт"));
    p.portName = row.portName(p.port);
    p.speed = row.dec(QStringLiteral("скорость"), 115200);
    p.codec = row.text(QStringLiteral("кодировка"), QStringLiteral("UTF8"));
    p.msgLevel = row.dec(QStringLiteral("уровень сообщений"), 0);
    if (p.name.isEmpty())
        return TypeDopOborudDqrParam();
    return p;
}

TypeDopOborudFrParam getDopOborudFrParam(const QString &table)
{
    TypeDopOborudFrParam p;
    // Stricter than the other getters: the table needs a description and a file that is not empty
    // before it is completed and its rows are counted.
    if (table.isEmpty() || !fileKesh || !fileKesh->getFileDsr(table) || fileKesh->fileSize(table, false) <= 0)
        return p;
    // A record written before the layout gained fields is shorter than a
    // record now: it is completed first, so it still counts as a record.
    fileKesh->addNewFlds(table);
    if (fileKesh->getRowsOfFile(table, false) == 0)
        return p;
    const Row row(table, 0);
    p.name = row.text(QStringLiteral("название"));
    // The list order gives the numbers that interfaceToString() turns back into text, so "USB" is
    // 2 in both. Unknown text gives -1, which prints there as "UNDEF".
    p.interface = posIn(row.text(QStringLiteral("интерфейс")),
                        {QStringLiteral("ETHERNET"), QStringLiteral("COM"), QStringLiteral("USB"),
                         QStringLiteral("BLUETOOTH")});
    p.port = row.text(QStringLiteral("порт"));
    if (p.name == kBuiltinPrn) {
        p.portName.clear();
        qDebug() << "getDopOborudFrParam: portname:" << table;
        row.write(QStringLiteral("порт:название"), QString());
    } else {
        // The name is read without portName() so that the mismatch can be logged while the port
        // still has its old value; restorePort() then overwrites it.
        p.portName = row.text(QStringLiteral("порт:название"));
        if (p.port != p.portName && p.port == neIsp())
            qDebug() << "getDopOborudFrParam port:" << table << p.port << p.portName;
        row.restorePort(p.port, p.portName);
    }
    // Kept as text and without a default, whereas the scales, displays and scanners take a number.
    p.speed = row.text(QStringLiteral("скорость"));
    p.codec = row.text(QStringLiteral("кодировка"), QStringLiteral("WIN1251"));
    p.search = row.text(QStringLiteral("поиск"), QStringLiteral("Не искать"));
    p.ipAddress = row.text(QStringLiteral("IP адрес"));
    p.ipPort = row.dec(QStringLiteral("IP порт"), 0);
    p.searchTimeoutMs = row.dec(QStringLiteral("таймаут поиска(сек)"), 3000, 1000);
    p.commandTimeoutMs = row.dec(QStringLiteral("таймаут команды(сек)"), 10000, 1000);
    p.msgLevel = static_cast<unsigned int>(row.dec(QStringLiteral("уровень сообщений"), 0));
    p.isMain = true;
    p.hasFn = row.text(QStringLiteral("тип ФП")) == QStringLiteral("ФН");
    p.protocol = row.text(QStringLiteral("тип протокола обмена"));
    if (p.name.isEmpty())
        return TypeDopOborudFrParam();
    return p;
}

// One table lists several printers, a row for each, and n picks the row counted from 0. A row
// outside the table gives the default structure, and so does a row whose "принтер" field is empty;
// the "название" field is not what decides here.
TypeDopOborudDopPrnParam getDopOborudDopPrnParam(const QString &table, int n)
{
    TypeDopOborudDopPrnParam p;
    qDebug() << "getDopOborudDopPrnParam:" << table << n;
    if (table.isEmpty() || !fileKesh)
        return p;
    const int rows = fileKesh->getRowsOfFile(table, false);
    qDebug() << "getDopOborudDopPrnParam rows:" << rows;
    // Checked before a Row is made, because Row itself does not test its row number.
    if (rows == 0 || n < 0 || n >= rows)
        return p;
    const Row row(table, n);
    p.number = row.dec(QStringLiteral("номер"), 0);
    p.printer = row.text(QStringLiteral("принтер"));
    p.name = row.text(QStringLiteral("название"));
    // Takes the stored item position and not the text, so an unreadable field gives 0, where the
    // fiscal register's getter gives -1.
    p.interface = row.item(QStringLiteral("интерфейс"));
    p.port = row.text(QStringLiteral("порт"));
    if (p.name == kBuiltinPrn) {
        p.portName = p.port;
    } else {
        p.portName = row.portName(p.port);
    }
    p.speed = row.text(QStringLiteral("скорость"));
    p.ipAddress = row.text(QStringLiteral("IP адрес"));
    p.ipPort = row.dec(QStringLiteral("IP порт"), 0);
    p.codec = row.text(QStringLiteral("кодировка"), QStringLiteral("WIN1251"));
    p.initMode = row.text(QStringLiteral("инициализация"), QStringLiteral("При включении"));
    p.searchTimeoutMs = row.dec(QStringLiteral("таймаут поиска(сек)"), 3000, 1000);
    p.commandTimeoutMs = row.dec(QStringLiteral("таймаут команды(сек)"), 10000, 1000);
    p.msgLevel = row.dec(QStringLiteral("уровень сообщений"), 0);
    p.hasFn = false;
    p.printMode = row.text(QStringLiteral("печать"), QStringLiteral("Весь чек"));
    p.deptOrGroup = row.text(QStringLiteral("отдел/группа"));
    // Not a setting: a freshly read structure starts as not initialised.
    p.initOk = false;
    p.autoPrint = row.plus(QStringLiteral("автоматическая печать"));
    p.autoPrintConfirm = row.plus(QStringLiteral("подтверждение при авт.печати"));
    p.charsPerLine = row.dec(QStringLiteral("обычных символов в строке"), 32);
    p.boldCharsPerLine = row.dec(QStringLiteral("жирных символов в строке"), 16);
    p.leftMargin = row.dec(QStringLiteral("левый отступ"), 0);
    p.cutMode = row.item(QStringLiteral("отрезка"));
    p.feedBeforeCut = row.dec(QStringLiteral("прогон до отрезки"), 4);
    p.feedAfterReceipt = row.dec(QStringLiteral("прогон после чека"), 2);
    p.drawerChannel = row.item(QStringLiteral("Канал"));
    p.pulseOn = row.dec(QStringLiteral("Длительность импульса t1 ON"), 240);
    p.pulseOff = row.dec(QStringLiteral("Длительность импульса t2 OFF"), 240);
    p.pulseCount = row.dec(QStringLiteral("Количество импульсов"), 1);
    p.paperCheck = row.item(QStringLiteral("Проверка наличия бумаги"));
    p.onInitError = row.item(QStringLiteral("При ошибке инициализации"));
    p.onPrintError = row.item(QStringLiteral("При ошибке печати"));
    p.header = row.text(QStringLiteral("заголовок"));
    if (p.printer.isEmpty())
        return TypeDopOborudDopPrnParam();
    return p;
}

// Builds fiscal register parameters from those of an extra printer, so that code written for the
// one can take the other. Search, protocol and the main flag are fixed here; the printer's own
// settings, such as margins, cutting, drawer pulses and print mode, have no place in the result
// and are dropped.
TypeDopOborudFrParam doFrParamToDopPrnParam(const TypeDopOborudDopPrnParam &prn)
{
    TypeDopOborudFrParam f;
    // The name comes from the "принтер" field, the same one that decides whether the row counts as
    // a printer.
    f.name = prn.printer;
    // Copied as a bare number, so both structures must number the interfaces in the same order.
    f.interface = prn.interface;
    f.port = prn.port;
    f.portName = prn.portName;
    f.speed = prn.speed;
    f.codec = prn.codec;
    f.ipAddress = prn.ipAddress;
    f.ipPort = prn.ipPort;
    f.searchTimeoutMs = prn.searchTimeoutMs;
    f.commandTimeoutMs = prn.commandTimeoutMs;
    f.msgLevel = static_cast<unsigned int>(prn.msgLevel);
    f.hasFn = prn.hasFn;
    f.search = QStringLiteral("Не искать");
    f.isMain = true;
    f.protocol = QStringLiteral("стандартный");
    return f;
}

TypePinpadParam getPinpadParam(const QString &table)
{
    TypePinpadParam p;
    if (table.isEmpty())
        return p;
    const Row row(table, 0);
    p.name = row.text(QStringLiteral("название"));
    // Anything but "COM", an empty field included, counts as 0, the network interface.
    p.interface = row.text(QStringLiteral("интерфейс")) == QLatin1String("COM") ? 1 : 0;
    p.ipAddress = row.text(QStringLiteral("IP адрес"));
    p.ipPort = row.dec(QStringLiteral("IP порт"), 0);
    bool ok = false;
    p.connectTimeoutSec = getSecsFromFile(table, 0, QStringLiteral("таймаут установки связи"), &ok);
    p.answerTimeoutSec = getSecsFromFile(table, 0, QStringLiteral("таймаут ожидания ответа"), &ok);
    p.comPort = row.text(QStringLiteral("COM порт"));
    p.comPortName = row.text(QStringLiteral("COM порт:название"));
    // The opposite of the port rule above: here an unused port overrides its name, and nothing is
    // written back to the table.
    if (p.comPort == neIsp())
        p.comPortName = neIsp();
    p.comSpeed = row.dec(QStringLiteral("COM скорость"), 9600);
    p.codec = row.text(QStringLiteral("кодировка"), QStringLiteral("WIN1251"));
    // Protocol and message level are stored as item positions here, so an unreadable field gives
    // 0.
    p.protocol = row.item(QStringLiteral("тип протокола"));
    p.terminalId = row.text(QStringLiteral("идентификатор терминала"));
    p.msgLevel = row.item(QStringLiteral("уровень сообщений"));
    // The text must match exactly; any other value leaves initialisation to switching on.
    // initText() gives the same words back.
    p.initEachOperation = row.text(QStringLiteral("инициализация")) == QStringLiteral("при каждой операции");
    p.testLinkAtOpen = row.plus(QStringLiteral("проверка связи при открытии кассира"));
    p.printLinkTestSlip = row.plus(QStringLiteral("печать чека проверки связи"));
    p.allowCancel = row.plus(QStringLiteral("разрешение отмены операции"));
    p.isMain = false;
    if (p.name.isEmpty())
        return TypePinpadParam();
    return p;
}

// Writes one field of row 0, the row getPinpadParam() reads, and answers false when there is no
// cache or the cache refuses. A structure read earlier does not change and has to be read again.
bool setPinpadParam(const QString &table, const QString &field, const QString &text)
{
    return fileKesh && fileKesh->setReprToFile(table, 0, field, text);
}

static QString plusMinus(bool b)
{
    // The reverse of Row::plus(), so the log shows flags as the table holds them.
    return b ? QStringLiteral("+") : QStringLiteral("-");
}

static QString initText(const TypePinpadParam &pp)
{
    return pp.initEachOperation ? QStringLiteral("при каждой операции") : QStringLiteral("при включении");
}

void logPPparam(const QString &prefix, const TypePinpadParam &pp)
{
    // Every value goes in by one arg() pass, so a "%" in a setting stays as it is.
    const QString f1 = QStringLiteral("Пинпад %1: интерфейс %2, IP адрес %3, IP порт %4, COM порт %5, COM скорость %6")
                           .arg(pp.name, pp.interface == 1 ? QStringLiteral("COM") : QStringLiteral("ETHERNET"),
                                pp.ipAddress, QString::number(pp.ipPort), pp.comPort,
                                QString::number(pp.comSpeed));
    const QString f2 = QStringLiteral("кодировка %1, тип протокола %2 идентификатор %3, ур.сообщений %4")
                           .arg(pp.codec, QString::number(pp.protocol), pp.terminalId,
                                QString::number(pp.msgLevel));
    const QString f3 = QStringLiteral("инициализация %1, проверка связи при открытии кассира %2, печать чека "
                                      "проверки связи %3, разрешение отмены операции %4.")
                           .arg(initText(pp), plusMinus(pp.testLinkAtOpen), plusMinus(pp.printLinkTestSlip),
                                plusMinus(pp.allowCancel));
    // Prefix and text go in together as well: put in one after the other, a "%2" inside the prefix
    // would be taken for the place of the text.
    SysLog::logText(QStringLiteral("%1: %2").arg(prefix, f1 + f2 + f3));
}

// Prints to the debug output what logPPparam() puts in the log, and adds the two timeouts; the
// interface appears as its number and not as text.
void dbgPinpadParam(const QString &prefix, const TypePinpadParam &pp)
{
    qDebug() << "dbgPinpadParam:" << prefix;
    qDebug() << QStringLiteral("Пинпад: %1, интерфейс: %2, IP адрес: %3, IP порт: %4, COM порт: <%5>, COM скорость: %6")
                    .arg(pp.name, QString::number(pp.interface), pp.ipAddress, QString::number(pp.ipPort),
                         pp.comPort, QString::number(pp.comSpeed));
    // Separate arg() calls do no harm here, since a number cannot bring in a new "%" marker.
    qDebug() << QStringLiteral("таймаут установки связи: %1, таймаут ожидания ответа: %2")
                    .arg(pp.connectTimeoutSec)
                    .arg(pp.answerTimeoutSec);
    qDebug() << QStringLiteral("кодировка: %1, тип протокола: %2, идентификатор: %3, ур.сообщений: %4")
                    .arg(pp.codec, QString::number(pp.protocol), pp.terminalId, QString::number(pp.msgLevel));
    qDebug() << QStringLiteral("инициализация: %1, проверка связи при открытии кассира: %2, печать чека "
                               "проверки связи: %3, разрешение отмены операции: %4")
                    .arg(initText(pp), plusMinus(pp.testLinkAtOpen), plusMinus(pp.printLinkTestSlip),
                         plusMinus(pp.allowCancel));
    qDebug() << "/dbgPinpadParam:";
}

QString interfaceToString(int interface)
{
    switch (interface) {
    case 0: return QStringLiteral("ETHERNET");
    case 1: return QStringLiteral("COM");
    case 2: return QStringLiteral("USB");
    case 3: return QStringLiteral("BLUETOOTH");
    // Also reached by the -1 of an interface text that was not recognised.
    default: return QStringLiteral("UNDEF");
    }
}

// Turns a code page name from the settings into its number. The comparison is exact and
// case-sensitive, so "utf8" or "UTF-8" falls through to 1, as do "WIN1251" and an empty name.
int setCodec(const QString &name)
{
    if (name == QLatin1String("IBM866"))
        return 2;
    if (name == QLatin1String("UTF8"))
        return 3;
    if (name == QLatin1String("KOI8-R"))
        return 4;
    return 1;
}
