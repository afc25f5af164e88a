#include "app/TermProc.h"
#include "devices/display/DpVstr.h"

#include "app/SysLoad.h"
#include "common/EscapeLookup.h"
#include "settings/SettingsLookup.h"
#include "common/MLogSystem.h"
#include "common/NetCheck.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "MDeviceFiles.h"
#include "MLinuxFunction.h"
#include "MRunFunction.h"
#include "common/MRunner.h"
#include "RidozFunction.h"
#include "UPSFunction.h"
#include "win/MScreenFunction.h"
#include "tables/FileKesh.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

TermProc *termProc = nullptr;

int dko_width = 0;
int dko_height = 0;
int dkd_width = 0;
int dkd_height = 0;
QString kasdk_type;
int screenCount = 0;
int primaryScreen = 0;
int secondScreen = 0;
QWidget *pSecondScreen = nullptr;
int dk2_x = 0;
int dk2_y = 0;

static const char *const ClockPattern = "MMddhhmmyyyy.ss";

TypeTermElectro::TypeTermElectro()
    : pitanie(QCoreApplication::translate("TermProc", "нет"))
    , statusAcc(QCoreApplication::translate("TermProc", "отсутствует"))
{
}

TermProc::TermProc()
    : ups(new UPSFunction(this))
    , vpnConf(QStringLiteral("/etc/z7.conf/vpnclient.conf"))
    , osReleaseFile(QStringLiteral("/etc/os-release"))
    , vfdDevice(VFDDISPLAY_DEVICE_NAME)
{
}

TermProc::~TermProc()
{
    if (cursorHidden && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

bool TermProc::execProcParm(const QString &program, const QStringList &args, const QString &outFile, QString *out)
{
    qDebug() << "TermProc::execProcParm:" << program << args << outFile;
    const int status = MRunner::current()->run(program, args, outFile);
    if (out) {
        out->clear();
        if (status != 0)
            *out += QStringLiteral("ERROR %1\r\n").arg(status);
        *out += readAllFile(outFile, 3);
    }
    return status == 0;
}

bool TermProc::runClock(const QString &text, const QString &tag)
{
    MRunner *runner = MRunner::current();
    const int st = runner->run(QStringLiteral("date"), QStringList{text});
    if (st != 0) {
        SysLoad::logErrT(QStringLiteral("TermProc::%1: err date: %2 %3").arg(tag, text).arg(st));
        return false;
    }
    const int hw = runner->run(QStringLiteral("hwclock"),
                               QStringList{QStringLiteral("--localtime"), QStringLiteral("--systohc")});
    if (hw != 0) {
        SysLoad::logErrT(QStringLiteral("TermProc::%1: err hwclock: %2 %3").arg(tag, text).arg(hw));
        return false;
    }
    return true;
}

bool TermProc::setDate(const QDate &date)
{
    QDateTime dt = QDateTime::currentDateTime();
    dt.setDate(date);
    qDebug() << "TermProc::setDate:" << date;
    return runClock(dt.toString(QLatin1String(ClockPattern)), QStringLiteral("setDate"));
}

bool TermProc::setTime(const QTime &time)
{
    QDateTime dt = QDateTime::currentDateTime();
    dt.setTime(time);
    qDebug() << "TermProc::setTime:" << time;
    return runClock(dt.toString(QLatin1String(ClockPattern)), QStringLiteral("setTime"));
}

bool TermProc::setDateTime(const QDate &date, const QTime &time)
{
    QString text = QDateTime(date, time).toString(QLatin1String(ClockPattern));
    QString year = date.toString(QStringLiteral("yyyy"));
    year.replace(0, 2, QStringLiteral("20"));
    text.replace(8, 4, year);
    if (!runClock(text, QStringLiteral("setDateTime")))
        return false;
    SysLoad::logText(QStringLiteral("TermProc::setDateTime: ok: %1").arg(text));
    emit sgClockSet();
    return true;
}

QString TermProc::interfaceAddress(const QString &name)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
    if (!iface.isValid())
        return QString();
    const QList<QNetworkAddressEntry> entries = iface.addressEntries();
    for (const QNetworkAddressEntry &e : entries) {
        if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return e.ip().toString();
    }
    return QString();
}

QString TermProc::getIPA()
{
    ipaType.clear();
    ipaEth = interfaceAddress(QStringLiteral("eth0"));
    ipaWifi = interfaceAddress(QStringLiteral("wlan0"));
    ipaMdm = interfaceAddress(QStringLiteral("ppp0"));
    QString result;
    if (!ipaEth.isEmpty()) {
        ipaType = QStringLiteral("Eth");
        result = ipaEth;
    } else if (!ipaWifi.isEmpty()) {
        ipaType = QStringLiteral("WiFi");
        result = ipaWifi;
    } else if (!ipaMdm.isEmpty()) {
        ipaType = QStringLiteral("Mdm");
        result = ipaMdm;
    } else {
        ipaType = QStringLiteral("Und");
    }
    qDebug() << "TermProc::getIPA:" << ipaType << result;
    return result;
}

QString TermProc::nameToIPA(const QString &name, const QString &tag)
{
    if (name.isEmpty())
        return QString();
    const QString file = srabPath + QStringLiteral("/prm/%1_tmpipa.txt").arg(tag);
    static_cast<void>(MRunner::current()->run(QStringLiteral("nslookup"), QStringList{name}, file)); // its answer file tells
    if (getKeyParm(file, QStringLiteral("Name:"), 0) != name)
        return QString();
    const QString address = getKeyParm(file, QStringLiteral("Address 1:"), 0);
    return testIPA(address) ? address : QString();
}

bool TermProc::testNet(const QString &program, const QString &host, int count, const QString &fileName, bool log)
{
    return NetCheck::run(program, host, count, fileName, log);
}

bool TermProc::testNet(const QString &caption, const QString &command, const QString &fileName, bool log)
{
    return NetCheck::command(caption, command, fileName, log);
}

bool TermProc::mountDev(const QString &device, const QString &folder)
{
    qDebug() << "TermProc::mountDev:" << device << folder;
    return MLinuxFunction::USBMount(QStringLiteral("/dev/%1").arg(device), folder, 0);
}

bool TermProc::umountDev(const QString &folder)
{
    qDebug() << "TermProc::umountDev:" << folder;
    return MLinuxFunction::USBUMount(folder);
}

void TermProc::flushAllFiles()
{
    if (const int st = MRunner::current()->run(QStringLiteral("sync"), QStringList()); st != 0)
        SysLoad::logErrT(QStringLiteral("TermProc::flushAllFiles: sync %1").arg(st));
}

namespace {

// A failure of what follows the closing: logged, and its reason handed back.
bool failed(const QString &text, QString *why)
{
    SysLoad::logErrT(text);
    if (why)
        *why = text;
    return false;
}

} // namespace

bool TermProc::launch(const QString &program, const QString &argsText, QString *why)
{
    if (MRunFunction::runExtProgramm(program, argsText, true, 0, -1))
        return true;
    return failed(tr("Программа <%1> не запущена.").arg(program), why);
}

// A program named by the operator: a bare name of the launch folder and its
// arguments; no paths and no shell.
bool TermProc::splitBareCommand(const QString &text, QString *program, QString *argsText)
{
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString name = words.takeFirst();
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    *program = name;
    *argsText = words.join(QLatin1Char('\n'));
    return true;
}

namespace {

// The launchers the closing sequence starts by mode word.
const QList<QPair<QString, QString>> &launchers()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("REEXEC"), QStringLiteral("launchz7tellor")},
        {QStringLiteral("PEREZAPUSKBEZSOHR"), QStringLiteral("launchz7tellor")},
        {QStringLiteral("TESTIROV"), QStringLiteral("launchfronttest")},
        {QStringLiteral("ARHIV"), QStringLiteral("launcharchmanager")},
        {QStringLiteral("NETPARM"), QStringLiteral("launchz7wizard")},
        {QStringLiteral("NETWIZARD"), QStringLiteral("launchz7netwizard")},
        {QStringLiteral("TDMSTAR"), QStringLiteral("launchshtrihtd")},
        {QStringLiteral("TDATOL"), QStringLiteral("launchatoltd")},
        {QStringLiteral("TDMERKUR"), QStringLiteral("launchmercurtd")}};
    return list;
}

} // namespace

QString TermProc::programOf(const QString &mode, const QString &arg)
{
    for (const auto &l : launchers())
        if (mode == l.first)
            return l.second;
    if (mode == QLatin1String("KALIBROV"))
        return QStringLiteral("launchcalibrate");
    QString program, argsText;
    if (mode == QLatin1String("RUNEXT") && arg != QLatin1String("reboot") && splitBareCommand(arg, &program, &argsText))
        return program;
    return QString();
}

bool TermProc::specProc(const QString &mode, const QString &arg, QString *why)
{
    qDebug() << "TermProc::specProc:" << mode << arg;
    MRunner *runner = MRunner::current();
    // the failure's text takes the system's code
    const auto system = [&](const QString &command, const QString &failure) {
        SysLoad::logText(QStringLiteral("system(%1)").arg(command));
        if (const int st = runner->run(command, QStringList()); st != 0)
            return failed(failure.arg(st), why);
        return true;
    };
    if (mode == QLatin1String("RELOAD"))
        return system(QStringLiteral("reboot"), tr("Перезагрузка не выполнена (код %1)."));
    if (mode == QLatin1String("VIKLUCH"))
        return system(QStringLiteral("poweroff"), tr("Выключение не выполнено (код %1)."));
    for (const auto &l : launchers()) {
        if (mode == l.first)
            return launch(l.second, QString(), why);
    }
    if (mode == QLatin1String("KALIBROV")) {
        if (!MLinuxFunction::startCalibrate(QStringLiteral("launchz7tellor")))
            return failed(tr("Калибровка экрана не запущена."), why);
        return true;
    }
    if (mode == QLatin1String("RUNEXT") || mode == QLatin1String("RUN")) {
        if (mode == QLatin1String("RUNEXT") && arg == QLatin1String("reboot"))
            return system(QStringLiteral("reboot"), tr("Перезагрузка не выполнена (код %1)."));
        QString program;
        QString argsText;
        if (!splitBareCommand(arg, &program, &argsText))
            return failed(
                tr("Запуск <%1> отклонён: допускается только имя программы из папки запуска.").arg(arg), why);
        return launch(program, argsText, why);
    }
    return true;
}

void TermProc::buzzerOn()
{
    if (!RidozFunction::touchBeep(true))
        SysLoad::logErrT(tr("Звук касания экрана не включён."));
}

void TermProc::buzzerOff()
{
    if (!RidozFunction::touchBeep(false))
        SysLoad::logErrT(tr("Звук касания экрана не выключен."));
}

void TermProc::cursorOn()
{
    showCursor(true);
}

void TermProc::cursorOff()
{
    showCursor(false);
}

void TermProc::backlight(int level)
{
    RidozFunction::setBackLightValue(unsigned(qMax(0, level)), false);
}

void TermProc::beepError()
{
    RidozFunction::beepError(0);
}

TypeTermElectro TermProc::getTermElectro()
{
    TypeTermElectro te;
    if (flAcc && (ups->upsFound || ups->batteryFileFound)) {
        te.pitanie = ups->acOnline ? tr("есть") : tr("нет");
        te.statusAcc = ups->status.startsWith(QLatin1String("dis"), Qt::CaseInsensitive) ? tr("разряд")
                                                                                                   : tr("заряд");
        te.zaryadAcc = ups->capacity;
        qDebug() << "ACC info: " << te.pitanie << te.statusAcc << te.zaryadAcc;
    }
    return te;
}

QString TermProc::nameOS()
{
    return tr("Linux");
}

QString TermProc::dateOS()
{
    const QString date = getKeyParm(osReleaseFile, QStringLiteral("BUILD DATE/TIME:"), 1);
    if (date.isEmpty())
        return QString();
    const QString time = getKeyParm(osReleaseFile, date, 1);
    return time.isEmpty() ? date : QStringLiteral("%1 %2").arg(date, time.left(5));
}

void TermProc::deviceAdd(const QString &name)
{
    if (name.startsWith(QLatin1String("vpn")))
        flVpnDev = true;
}

void TermProc::deviceRemove(const QString &name)
{
    if (name.startsWith(QLatin1String("vpn")))
        flVpnDev = false;
}

// --- screen kinds -----------------------------------------------------------

static void logDk(const QString &tag)
{
    MLogSystem::instance().logWrite(QStringLiteral("TermProc::initDkDp %1 s%2 p%3 w%4 h%5 wo%6 ho%7")
                                        .arg(tag)
                                        .arg(screenCount)
                                        .arg(primaryScreen)
                                        .arg(dk_width)
                                        .arg(dk_height)
                                        .arg(dko_width)
                                        .arg(dko_height),
                                    MLogSystem::llInformation);
}

void TermProc::initDkDp()
{
    QList<QRect> screens;
    int primary = 0;
    const QList<QScreen *> list = QGuiApplication::screens();
    for (int i = 0; i < list.size(); ++i) {
        screens << list.at(i)->geometry();
        if (list.at(i) == QGuiApplication::primaryScreen())
            primary = i;
    }
    if (screens.isEmpty())
        screens << QRect(0, 0, 800, 600);
    initDkDpFrom(screens, primary);
}

void TermProc::initDkDpFrom(const QList<QRect> &screens, int primary)
{
    screenCount = screens.size();
    primaryScreen = primary;
    const QRect main = screens.value(primary);
    dk_width = dko_width = main.width();
    dk_height = dko_height = main.height();
    dkd_width = dkd_height = 0;
    delete pSecondScreen;
    pSecondScreen = nullptr;
    if (screenCount > 1) {
        for (int i = 0; i < screenCount; ++i)
            qDebug() << "TermProc::initDkDp screen:" << i << screens.at(i);
        secondScreen = primaryScreen == 1 ? 0 : 1;
        const QRect second = screens.at(secondScreen);
        pSecondScreen = new QWidget();
        // The buyer's screen leaves the keyboard with the cashier's windows.
        pSecondScreen->setAttribute(Qt::WA_ShowWithoutActivating);
        pSecondScreen->setGeometry(second);
        dk2_x = second.x();
        dk2_y = second.y();
        dk2_width = second.width();
        dk2_height = second.height();
    }
    logDk(QStringLiteral("dk orig:"));
    resetKasDk(QString());
    logDk(QStringLiteral("dk reskasdk:"));
    resetDk(QString());
    logDk(QStringLiteral("dk resdk:"));

    dp_width = intVFD_GetColDots();
    dp_height = intVFD_GetRowDots();
    dp_cl = dp_width / 8;
    dp_lp = dp_height / 16;
    dp_type = dp_lp == 2 ? QStringLiteral("dp2") : dp_lp == 4 ? QStringLiteral("dp4") : QString();
    if (screenCount > 1) {
        if (dk2_width == 1280 && dk2_height == 800)
            dp_type = QStringLiteral("dps.dp10");
        else if (dk2_width == 1024 && dk2_height == 768)
            dp_type = QStringLiteral("dps.dp15");
        else if ((dk2_width == 800 && dk2_height == 600) || (dk2_width == 720 && dk2_height == 482))
            dp_type = QStringLiteral("dps.dp14");
        else
            dp_type = QStringLiteral("dps.dp1p3");
    }
}

void TermProc::resetKasDk(const QString &kind)
{
    dk_width = dko_width - dkd_width;
    dk_height = dko_height - dkd_height;
    const double ratio = dk_height ? double(dk_width) / double(dk_height) : 0.0;
    SysLoad::logText(QStringLiteral("TermProc::resetKasDk dflt=%1 dkw=%2 dkh=%3 mk=%4:")
                         .arg(kind)
                         .arg(dk_width)
                         .arg(dk_height)
                         .arg(ratio, 0, 'g', 6));
    if (!kind.isEmpty()) {
        kasdk_type = kind;
    } else if (ratio >= 1.6) {
        kasdk_type = QStringLiteral("dk1p6");
    } else if (ratio >= 1.3) {
        kasdk_type = QStringLiteral("dk1p3");
    } else {
        kasdk_type = QStringLiteral("dk0p7");
        if (ratio < 0.7)
            qDebug() << "TermProc::resetKasDk < 0.7:" << dk_width << dk_height << dko_width << dko_height << ratio;
    }
    SysLoad::logText(QStringLiteral("TermProc::resetKasDk:/ t%1 w%2 h%3 wo%4 ho%5 mk%6")
                         .arg(kasdk_type)
                         .arg(dk_width)
                         .arg(dk_height)
                         .arg(dko_width)
                         .arg(dko_height)
                         .arg(ratio, 0, 'g', 6));
}

void TermProc::resetDk(const QString &kind)
{
    if (!kind.isEmpty()) {
        dk_type = kind;
        return;
    }
    static const struct {
        int w;
        int h;
        const char *kind;
    } known[] = {{600, 800, "dk7"}, {800, 600, "dk14"}, {1024, 768, "dk15"}, {1280, 800, "dk10"}, {1920, 1200, "dkap9"}};
    dk_type = kasdk_type;
    for (const auto &k : known) {
        if (dk_width == k.w && dk_height == k.h) {
            dk_type = QLatin1String(k.kind);
            break;
        }
    }
    SysLoad::logText(QStringLiteral("TermProc::resetDk dkw %1 dkh %2 dkt %3:").arg(dk_width).arg(dk_height).arg(dk_type));
}

void TermProc::testKasDk()
{
    qDebug() << "TermProc::testKasDk:" << dk_width << dk_height << dko_width << dko_height
             << (dk_height ? double(dk_width) / dk_height : 0.0) << kasdk_type;
}

void TermProc::setDkParm()
{
    if (!fileKesh || fileDk.isEmpty())
        return;
    const bool kept = fileKesh->setIntToFileIfNotEq(fileDk, 0, QStringLiteral("ширина"), dk_width)
                      && fileKesh->setIntToFileIfNotEq(fileDk, 0, QStringLiteral("высота"), dk_height)
                      && fileKesh->setReprToFileIfNotEq(fileDk, 0, QStringLiteral("тип"), dk_type);
    if (!kept)
        SysLoad::logErrT(tr("Параметры экрана не записаны в <%1>.").arg(fileDk));
}

static bool parmIsPlus(const QString &file, const QString &field)
{
    if (!fileKesh || file.isEmpty() || !fileKesh->isFileExists(file))
        return false;
    return fileKesh->getReprFromFile(file, 0, field, QStringLiteral("0,r, ")) == QLatin1String("+");
}

void TermProc::showCursor(bool on)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (on && cursorHidden) {
        MScreenFunction::cursorOn();
        cursorHidden = false;
    } else if (!on && !cursorHidden) {
        MScreenFunction::cursorOff();
        cursorHidden = true;
    }
}

void TermProc::setCursor()
{
    flCursor = parmIsPlus(fileParm, QStringLiteral("все режимы:показать курсор"));
    flKasCursor = parmIsPlus(fileParm, QStringLiteral("режим кассира:показать курсор"));
    qDebug() << "TermProc::setCursor:" << QFile::exists(QStringLiteral("/dev/mouse1")) << flCursor << flKasCursor;
    showCursor(flCursor);
    SysLoad::logText(flCursor ? tr("Курсор показан.") : tr("Курсор скрыт."));
}

void TermProc::setKasCursor()
{
    flKasCursor = parmIsPlus(fileParm, QStringLiteral("режим кассира:показать курсор"));
    showCursor(flKasCursor);
    SysLoad::logText(flKasCursor ? tr("Курсор показан.") : tr("Курсор скрыт."));
}

int TermProc::vfdDots(unsigned long request)
{
    return DpVstr::dotsOf(vfdDevice, request);
}

int TermProc::intVFD_GetRowDots()
{
    return vfdDots(DpVstr::ReqRowDots);
}

int TermProc::intVFD_GetColDots()
{
    return vfdDots(DpVstr::ReqColDots);
}
