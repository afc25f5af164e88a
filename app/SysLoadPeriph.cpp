// SysLoad: the factories of the peripherals (QR-code display, scales,
// scanner, card reader, bank terminals) and the port rule they share.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "common/DopReportSource.h"
#include "devices/DeviceParams.h"
#include "devices/DqrNo.h"
#include "devices/simulators/DqrSimul.h"
#include "devices/McVstr.h"
#include "devices/Pinpad.h"
#include "devices/PpEftPos.h"
#include "devices/PpSberBank.h"
#include "devices/RfbSbpParm.h"
#include "devices/Rs232.h"
#include "devices/ScanRS232.h"
#include "devices/ScWgDL9800.h"
#include "devices/WgNo.h"
#include "devices/WgScDL9800.h"
#include "devices/WgSimul.h"
#include "devices/simulators/PpSimul.h"
#include "devices/standalone/PpAvtonom.h"
#include "devices/scale/WgCasSWII_Snd.h"
#include "devices/scale/WgCasSWII_noSnd.h"
#include "devices/scale/WgCaser.h"
#include "devices/scale/WgMER328Pr0.h"
#include "devices/scale/WgMarta.h"
#include "devices/scale/WgMassaKAP2.h"
#include "devices/scale/WgMerc.h"
#include "devices/scale/WgRidoz.h"
#include "exchange/DusDarizad.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#ifdef Q_OS_WIN
#include "platform/windows/devices/WinDqr.h"
#include "platform/windows/devices/WinPinpad.h"
#endif

#include <QCoreApplication>
#include <QDebug>


static const QString DevFolder = QStringLiteral("Доп. оборудование/");

// Models of this build: the name and whether its driver is part of it yet.
struct Model {
    const char *name;
    bool built;
};

// The scale models: the name and the maker of its driver (null for a driver
// of a later build step).
struct WgtModel {
    const char *name;
    Wgt *(*make)();
};
template <class Driver> static Wgt *makeWgt()
{
    return new Driver();
}

static const Model DqrModels[] = {{"Отсутствует", true}, {"Симулятор", true},
#ifdef Q_OS_WIN
                                  // The drivers of the Windows build's library (makeWinDqr).
                                  {"Mertech", true},
#endif
};
static const WgtModel WgtModels[] = {
    {"Отсутствуют", makeWgt<WgNo>},
    {"Меркурий 31х", makeWgt<WgMerc>},
    {"CAS-ER", makeWgt<WgCaser>},
    {"CAS SW-II Snd", makeWgt<WgCasSWII_Snd>},
    {"CAS SW-II noSnd", makeWgt<WgCasSWII_noSnd>},
    {"Масса-К МК_А П2", makeWgt<WgMassaKAP2>},
    {"DL9800 Сканер+Весы", makeWgt<WgScDL9800>},
    {"M-ER 328 AC(PX) Pr=0", makeWgt<WgMER328Pr0>},
    {"АТОЛ MARTA", makeWgt<WgMarta>},
    {"Ridoz PS115-00", makeWgt<WgRidoz>},
    {"Симулятор", makeWgt<WgSimul>},
};
static const Model PinpadModels[] = {
    {"Отсутствует", true}, {"Симулятор", true}, {"Автономный", true}, {"Сбербанк", true}, {"EFTPOS", true},
#ifdef Q_OS_WIN
    // The drivers of the Windows build's library (makeWinPinpad).
    {"SmartSale", true}, {"SmartSaleCons", true},
#endif
};

template <class M, size_t N> static const M *findModel(const M (&models)[N], const QString &name)
{
    for (const M &m : models)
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
    if (fileKesh && !file.isEmpty() && !fileKesh->isFileExists(file) && fileKesh->creFileDflt(file) != 0)
        SysLoad::logErrT(QStringLiteral("Не создан файл ") + file);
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
    if (!m->built)
        return nullptr;
    if (m == &DqrModels[1])
        return new DqrSimul();
#ifdef Q_OS_WIN
    if (DqrPok *d = makeWinDqr(parm.name))
        return d;
#endif
    return new DqrNo();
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
        static_cast<void>(dqrPok->init(curDqr)); // the absent display cannot fail
        ok = false;
    }
    QCoreApplication::processEvents();
    return ok;
}

Wgt *SysLoad::getWgt(const TypeDopOborudParam &parm, bool *ok)
{
    *ok = true;
    const WgtModel *m = findModel(WgtModels, parm.name);
    if (!m) {
        logErrT(tr("%1: %2, порт %3, имя порта %4, скорость %5.")
                    .arg(tr("Весы"), tr("Отсутствуют"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")));
        *ok = false;
        return new WgNo();
    }
    return m->make ? m->make() : nullptr;
}

void SysLoad::givePorts()
{
    Rs232::clearPortsGiven();
    auto give = [](const QString &device, const QString &model, const QString &port) {
        if (!model.isEmpty() && !model.startsWith(tr("Отсутству")))
            Rs232::setPortGiven(device, port);
    };
    const TypeDopOborudFrParam fr = getDopOborudFrParam(devFile(tr("Фиск.регистратор")));
    if (fr.interface != 0)
        give(tr("ФР"), fr.name, fr.port);
    const TypeDopOborudFrParam dopFr = getDopOborudFrParam(devFile(tr("Доп. фиск.регистратор")));
    if (dopFr.interface != 0)
        give(tr("Доп. ФР"), dopFr.name, dopFr.port);
    const QString prnFile = devFile(tr("Доп.принтеры"));
    const int prnRows = fileKesh && !prnFile.isEmpty() ? qMin(fileKesh->getRowsOfFile(prnFile, false), 3) : 0;
    for (int i = 0; i < prnRows; ++i) {
        const TypeDopOborudDopPrnParam prn = getDopOborudDopPrnParam(prnFile, i);
        if (prn.interface != 0)
            give(tr("Доп.принтер №%1").arg(i + 1), prn.printer, prn.port);
    }
    const TypeDopOborudParam wgt = getDopOborudParam(devFile(tr("Весы")));
    give(tr("Весы"), wgt.name, wgt.port);
    const TypeDopOborudScParam sc = getDopOborudScParam(devFile(tr("Сканер штрихкода")));
    if (sc.name != tr("USB-клав.эмулятор"))
        give(tr("Сканер штрихкода"), sc.name, sc.port);
    const TypeDopOborudDpParam dp = getDpParam(devFile(tr("Диспл.покупателя")));
    give(tr("Дисплей покупателя"), dp.name, dp.port);
    for (const QString &role : {tr("Пинпад"), tr("Доп. пинпад")}) {
        const TypePinpadParam pp = getPinpadParam(devFile(role));
        if (pp.interface == 1)
            give(role, pp.name, pp.comPort);
    }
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
        static_cast<void>(vesi->init(parm)); // the absent scales cannot fail
        ok = false;
    }
    curWg = parm;
    return ok;
}

// A scanner driver of the global on the scanner's port and speed, with the
// parity code and data bits of its kind; on failure the global is null and
// the start-up messages say so.
template <class Driver> static bool startScanDriver(Driver *&global, int parity, int bits)
{
    delete global;
    global = new Driver();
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
        // The object stays when its device does not open: its reader then
        // idles until the exit.
        delete magcard;
        magcard = new McVstr();
        return magcard->init(magcardDOP.port, magcardDOP.speed, magcardDOP.codec) == 0;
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
    // The report lists ask the terminals present at that moment.
    setDopReportSources([] {
        QList<DopReportSource *> list;
        for (Pinpad *p : {pinpad, doppinpad})
            if (p) {
                p->rptIndex = p == pinpad ? 5 : 9;
                list << p;
            }
        if (prfbsbpparm)
            list << prfbsbpparm;
        // The cloud back office's reports go with them, in their place of
        // the running order.
        if (pdusdarizad) {
            pdusdarizad->rptIndex = 6;
            list << pdusdarizad;
        }
        return list;
    });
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
    const bool sber = parm.name == QStringLiteral("Сбербанк");
    const bool simul = parm.name == QStringLiteral("Симулятор");
    const bool avtonom = parm.name == QStringLiteral("Автономный");
    bool known = sber || simul || avtonom || parm.name == QLatin1String("EFTPOS");
#ifdef Q_OS_WIN
    const bool winDrv = m && m->built && !known && parm.name != QStringLiteral("Отсутствует");
    known = known || winDrv;
#endif
    if (m && m->built && known) {
        if (parm.interface == 1) {
            const QString msg = SysLoad::portRule(role, parm.name, &parm.comPort, &parm.comPortName);
            if (!msg.isEmpty())
                SysLoad::logText(logPrefix + msg);
        }
        Pinpad *p = nullptr;
#ifdef Q_OS_WIN
        if (winDrv)
            p = makeWinPinpad(parm.name, SysLoad::devFile(role));
#endif
        if (!p && avtonom)
            p = new PpAvtonom();
        if (!p)
            p = sber ? static_cast<Pinpad *>(new PpSberBank())
                     : (simul ? static_cast<Pinpad *>(new PpSimul()) : new PpEftPos());
        global = p;
        p->rptPrefix = main ? QString() : SysLoad::tr("Доп.");
        p->ppName = role;
        if (!p->init(parm)) {
            SysLoad::logErrT(SysLoad::tr("    Ошибка инициализации драйвера."));
            SysLoad::lastErrSubMsg(0, p->flNoInit ? SysLoad::tr("Ошибка инициализации драйвера.") : p->getLastMsg());
            ok = false;
        }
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
