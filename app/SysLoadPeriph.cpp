// SysLoad: the factories of the peripherals (QR-code display, scales,
// scanner, card reader, bank terminals) and the port rule they share.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "devices/DeviceParams.h"
#include "devices/DqrNo.h"
#include "devices/Pinpad.h"
#include "devices/ScanRS232.h"
#include "devices/ScWgDL9800.h"
#include "devices/WgNo.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QCoreApplication>
#include <QDebug>

#include <type_traits>

static const QString DevFolder = QStringLiteral("Доп. оборудование/");

// Models of this build: the name and whether its driver is part of it yet.
struct Model {
    const char *name;
    bool built;
};

static const Model DqrModels[] = {{"Отсутствует", true}, {"Симулятор", false}};
static const Model WgtModels[] = {
    {"Отсутствуют", true},         {"Меркурий 31х", false},      {"CAS-ER", false},
    {"CAS SW-II Snd", false},      {"CAS SW-II noSnd", false},   {"Масса-К МК_А П2", false},
    {"DL9800 Сканер+Весы", false}, {"M-ER 328 AC(PX) Pr=0", false}, {"АТОЛ MARTA", false},
    {"Ridoz PS115-00", false},     {"Симулятор", false},
};
static const Model PinpadModels[] = {
    {"Отсутствует", true}, {"Симулятор", false}, {"Автономный", false}, {"Сбербанк", false}, {"EFTPOS", false}};

template <size_t N> static const Model *findModel(const Model (&models)[N], const QString &name)
{
    for (const Model &m : models)
        if (name == QString::fromUtf8(m.name))
            return &m;
    return nullptr;
}

QString SysLoad::notBuiltText()
{
    return tr("Драйвер не реализован.");
}

QString SysLoad::devFile(const QString &table)
{
    return sysAdm ? sysAdm->getBinFileName(DevFolder, table) : QString();
}

// The file of a device table exists, with its default row when it was missing.
static void ensureDevFile(const QString &table)
{
    const QString file = SysLoad::devFile(table);
    if (fileKesh && !file.isEmpty() && !fileKesh->isFileExists(file))
        fileKesh->creFileDflt(file);
}

bool SysLoad::testPort(const QString &port, const QString &portName)
{
    return port.isEmpty() || portName.isEmpty() || port == portName;
}

QString SysLoad::portRule(const QString &role, const QString &model, QString *port, QString *portName)
{
    if (testPort(*port, *portName))
        return QString();
    const QString msg = tr("%1 %2. Нет порта %3.").arg(role, model, *portName);
    if (portName->contains(QLatin1Char('?')))
        *portName = *port;
    else
        *port = *portName;
    return msg;
}

DqrPok *SysLoad::getDqr(const TypeDopOborudDqrParam &parm, bool *ok)
{
    *ok = true;
    const Model *m = findModel(DqrModels, parm.name);
    if (!m) {
        logErrT(tr("%1: %2, порт %3, имя порта %4, скорость %5.")
                    .arg(tr("Дисплей QR-кода"), tr("Отсутствует"), QStringLiteral("-"), QStringLiteral("-"),
                         QStringLiteral("-")));
        *ok = false;
        return new DqrNo();
    }
    return m->built ? new DqrNo() : nullptr;
}

bool SysLoad::doDqrPok()
{
    const QString role = tr("Дисплей QR-кода");
    curDqr = getDqrParam(devFile(role));
    if (!findModel(DqrModels, curDqr.name)) {
        curDqr.name = tr("Отсутствует");
        logText(tr("Дисплей QR-кода отсутствует. По умолчанию установлен %1").arg(curDqr.name));
    }
    lastErrMsg(0, QStringLiteral("%1 %2.").arg(role, curDqr.name));
    logText(QStringLiteral("SysLoad: ")
            + tr("Дисплей QR-кода %1: %2, порт %3, имя порта %4, скорость %5, кодировка %6.")
                  .arg(role, curDqr.name, curDqr.port, curDqr.portName)
                  .arg(curDqr.speed)
                  .arg(curDqr.codec));
    bool known = true;
    delete dqrPok;
    dqrPok = getDqr(curDqr, &known);
    const QString msg = portRule(role, curDqr.name, &curDqr.port, &curDqr.portName);
    if (!msg.isEmpty())
        logText(QStringLiteral("SysLoad: %1").arg(msg));
    bool ok = true;
    if (!dqrPok || !dqrPok->init(curDqr)) {
        logErrT(tr("    Ошибка инициализации драйвера. Дисплей QR-кода отсутствует."));
        lastErrSubMsg(0, tr("Ошибка инициализации драйвера. Дисплей QR-кода отсутствует."));
        if (!dqrPok)
            lastErrSubMsg(0, SysLoad::notBuiltText());
        delete dqrPok;
        dqrPok = new DqrNo();
        curDqr.name = tr("Отсутствует");
        dqrPok->init(curDqr);
        ok = false;
    }
    QCoreApplication::processEvents();
    return ok;
}

Wgt *SysLoad::getWgt(const TypeDopOborudParam &parm, bool *ok)
{
    *ok = true;
    const Model *m = findModel(WgtModels, parm.name);
    if (!m) {
        logErrT(tr("%1: %2, порт %3, имя порта %4, скорость %5.")
                    .arg(tr("Весы"), tr("Отсутствуют"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")));
        *ok = false;
        return new WgNo();
    }
    return m->built ? new WgNo() : nullptr;
}

bool SysLoad::doWgt()
{
    const QString role = tr("Весы");
    bool ok = true;
    ensureDevFile(role);
    TypeDopOborudParam parm = getDopOborudParam(devFile(role));
    lastErrMsg(0, QStringLiteral("%1 %2.").arg(role, parm.name));
    delete vesi;
    vesi = getWgt(parm, &ok);
    const QString msg = portRule(role, parm.name, &parm.port, &parm.portName);
    if (!msg.isEmpty()) {
        logText(QStringLiteral("SysLoad: %1").arg(msg));
        if (!testPort(parm.port, parm.portName))
            lastErrSubMsg(0, msg);
    }
    if (!vesi || !vesi->init(parm)) {
        logErrT(tr("    Ошибка инициализации драйвера. Весы отсутствуют."));
        lastErrSubMsg(0, tr("Ошибка инициализации драйвера. Весы отсутствуют."));
        if (!vesi)
            lastErrSubMsg(0, SysLoad::notBuiltText());
        delete vesi;
        vesi = new WgNo();
        parm.name = tr("Отсутствуют");
        vesi->init(parm);
        ok = false;
    }
    return ok;
}

// A scanner driver of the global on the scanner's port and speed, with the
// parity code and data bits of its kind; on failure the global is null and
// the start-up messages say so.
template <class Driver> static bool startScanDriver(Driver *&global, int parity, int bits)
{
    delete global;
    global = new Driver();
    if constexpr (std::is_same_v<Driver, ScWgDL9800>)
        global->dbg = enScDbg;
    if (global->init(scancomDOP.port, scancomDOP.speed, parity, 0, bits) == 0)
        return true;
    delete global;
    global = nullptr;
    SysLoad::lastErrSubMsg(0, SysLoad::tr("Ошибка инициализации драйвера."));
    return false;
}

bool SysLoad::doScaner()
{
    const QString role = tr("Сканер штрихкода");
    ensureDevFile(role);
    scancomDOP = getDopOborudScParam(devFile(role));
    const QString name = scancomDOP.name;
    lastErrMsg(0, QStringLiteral("%1 %2.").arg(role, name));
    const QString line = tr("%1: %2, порт %3, скорость %4.");
    if (name.isEmpty() || name == tr("Отсутствует")) {
        logText(line.arg(role, tr("Отсутствует"), QStringLiteral("-"), QStringLiteral("-")));
        return true;
    }
    if (name == tr("USB-клав.эмулятор")) {
        logText(line.arg(role, name, QStringLiteral("-"), QStringLiteral("-")));
        return true;
    }
    logText(line.arg(role, name, scancomDOP.port).arg(scancomDOP.speed));
    // The reader threads start with the sales mode (startScanRS232).
    if (name == tr("DL9800 Сканер+Весы")) {
        scancom = nullptr;
        return startScanDriver(scwgdl9800, 1, 7);
    }
    if (name == tr("По COM-порту")) {
        scwgdl9800 = nullptr;
        return startScanDriver(scancom, 0, 8);
    }
    logErrT(tr("Нет драйвера. Сканер штрихкода отсутствует."));
    return false;
}

bool SysLoad::doMagCard()
{
    const QString role = tr("Картридер");
    ensureDevFile(role);
    magcard = nullptr;
    magcardDOP = getDopOborudParam(devFile(role));
    const QString line = tr("%1: %2, порт %3, скорость %4, дорожка %5.");
    const QString name = magcardDOP.name;
    if (name.isEmpty()) {
        logErrT(line.arg(role, tr("Отсутствует"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")));
        return false;
    }
    if (name == tr("Отсутствует")) {
        logText(line.arg(role, name, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")));
        return true;
    }
    logText(line.arg(role, name, magcardDOP.port).arg(magcardDOP.speed).arg(magcardDOP.track));
    if (name == tr("Встроенный")) {
        // The built-in card reader comes with the serial peripherals.
        lastErrMsg(0, QStringLiteral("%1 %2.").arg(role, name));
        lastErrSubMsg(0, SysLoad::notBuiltText());
        return false;
    }
    logErrT(tr("SysLoad: Нет драйвера. Картридер отсутствует."));
    return false;
}

// The bank-terminal factory of the main (main true) or additional terminal.
static bool doPinpadOf(bool main)
{
    const QString role = main ? SysLoad::tr("Пинпад") : SysLoad::tr("Доп. пинпад");
    const QString logPrefix = main ? SysLoad::tr("SysLoad пинпад: ") : SysLoad::tr("SysLoad доп. пинпад: ");
    Pinpad *&global = main ? pinpad : doppinpad;
    TypePinpadParam parm = getPinpadParam(SysLoad::devFile(role));
    parm.isMain = main;
    if (!findModel(PinpadModels, parm.name)) {
        parm.name = SysLoad::tr("Отсутствует");
        SysLoad::logText((main ? SysLoad::tr("Пинпад отсутствует. По умолчанию установлен: %1")
                               : SysLoad::tr("Доп. пинпад отсутствует. По умолчанию установлен: %1"))
                             .arg(parm.name));
    }
    SysLoad::lastErrMsg(0, QStringLiteral("%1 %2.").arg(role, parm.name));
    logPPparam(logPrefix, parm);
    global = nullptr;
    const Model *m = findModel(PinpadModels, parm.name);
    bool ok = true;
    if (m && !m->built) {
        if (parm.interface == 1) {
            const QString msg = SysLoad::portRule(role, parm.name, &parm.comPort, &parm.comPortName);
            if (!msg.isEmpty())
                SysLoad::logText(logPrefix + msg);
        }
        // The bank terminal drivers come with their own subsystem.
        SysLoad::logErrT(SysLoad::tr("    Ошибка инициализации драйвера."));
        SysLoad::lastErrSubMsg(0, SysLoad::tr("Ошибка инициализации драйвера."));
        SysLoad::lastErrSubMsg(0, SysLoad::notBuiltText());
        ok = false;
    }
    QCoreApplication::processEvents();
    return ok;
}

bool SysLoad::doPinpad()
{
    return doPinpadOf(true);
}

bool SysLoad::doDopPinpad()
{
    return doPinpadOf(false);
}
