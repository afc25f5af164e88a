// Services of the login window: its error panel, the registers' status and
// the clock check, the support link, the information lines, the debug
// parameters file, the one-second step and the removable media.

#include "app/AvtMain.h"


#include "app/AvtWin.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "app/TermState.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "desk/Tellor.h"
#include "desk/ThreadTestKey.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "net/Obmen.h"
#include "net/ObmenFtp.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/JrnSmen.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/WidGeometry.h"

#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace {
// Ticks of the clock between two polls of the Zelmar exchange folder.
constexpr int kZlmPollTicks = 5;
// The hint used when a caller passes an empty one, both in the error window and in avError's log
// line.
const QString kHint = QStringLiteral("Нажмите клавишу С");
}

void AvtMain::avSetError(int code, const QString &text)
{
    errCode = code;
    errText = text;
}

// Opens or extends the error window, lifts its frame and widget to the front, and then brings
// errCode and errText into line with it. Unlike avError it writes no log line of its own, so
// callers that need a trace log separately.
void AvtMain::avErrorAddText(int code, const QString &text, const QString &hint)
{
    // The guard stays up through the opening, the repaint and the text update, and drops only once
    // errCode and errText are both set.
    updGuard = true;
    errWinOtkr(code, text, hint.isEmpty() ? kHint : hint, errWin, true);
    if (errWin.win.frame)
        errWin.win.frame->raise();
    if (errWin.win.widget)
        errWin.win.widget->raise();
    if (errWin.message) {
        errWin.message->repaint();
        // The text is read back from the label, so errText holds what the window really shows and
        // not just the piece passed in.
        avSetError(code, errWin.message->text());
    } else {
        // With no label to read, the text is accumulated here: "A" followed by "B" leaves
        // "A\r\nB", while the code is that of the last call.
        avSetError(code, errText.isEmpty() ? text : errText + QStringLiteral("\r\n") + text);
    }
    updGuard = false;
}

void AvtMain::avError(int code, const QString &text, const QString &tag, const QString &hint)
{
    // Logged before the window opens, so the last number tells whether an error was already on
    // display. The tag goes to the log only.
    SysLoad::logText(QStringLiteral("AvtMain::avError: %1 %2 %3 %4 %5")
                         .arg(tag)
                         .arg(code)
                         .arg(text, hint.isEmpty() ? kHint : hint)
                         .arg(isErrorShown() ? 1 : 0));
    avErrorAddText(code, text, hint);
}

// True only when the main register answers and reports status 0. A register that is not ready
// gives false with nothing but the log line; a failed link or status also shows its text.
bool AvtMain::testFr()
{
    SysLoad::logText(QStringLiteral("AvtMain::testFr: %1").arg(frOk ? 1 : 0));
    if (!frOk || !fiscReg)
        return false;
    // A refused number is logged but does not fail the test; the link and status alone decide the
    // result.
    if (nastrterm && fiscReg->setKKM(nastrterm->nomKkm) != 0)
        SysLoad::logErrT(QStringLiteral("ФР: номер ККМ не установлен."));
    int code = fiscReg->testLink();
    // The status is asked for only over a working link, and its own code then replaces the link's.
    // After a failed link lastFrStat keeps its previous value.
    if (code == 0) {
        lastFrStat = fiscReg->stat(QStringLiteral("AvtMain::testFr"));
        code = lastFrStat.rc;
    }
    if (code == 0)
        return true;
    avErrorAddText(code, frErrText(code, true));
    return false;
}

// The counterpart of testFr for the additional register, with one difference: a register that is
// absent or not ready counts as success, since sales can run without it. False means that a ready
// register failed its link or status.
bool AvtMain::testDopFr()
{
    if (!flDopFrInit || !flDopFrOk) {
        // The one case where a missing additional register matters to the user is a cash drawer
        // assigned to it. The message is shown, but the result is still true.
        if (nastrterm && nastrterm->testDJa() && nastrterm->viborDJa() == 1)
            avErrorAddText(0, tr("Денежный ящик подключён к доп. ФР, который не инициализирован."));
        return true;
    }
    if (!dfrOk || !dopfiscReg)
        return true;
    if (nastrterm && dopfiscReg->setKKM(nastrterm->nomKkm2) != 0)
        SysLoad::logErrT(QStringLiteral("Доп.ФР: номер ККМ не установлен."));
    int code = dopfiscReg->testLink();
    if (code == 0) {
        doplastFrStat = dopfiscReg->stat(QStringLiteral("AvtMain::testDopFr:"));
        code = doplastFrStat.rc;
    }
    if (code == 0)
        return true;
    avErrorAddText(code, frErrText(code, false));
    return false;
}

// The source of the terminal's time is a replaceable pointer, so the clock check can be run
// against a chosen time without touching the system clock.
QDateTime (*AvtMain::termClock)() = &QDateTime::currentDateTime;

// Compares a register's clock with the terminal's and moves the terminal's clock when they differ
// by more than a minute; the register is the reference. The main flag changes only the wording of
// the log. False means that the clock had to be set and was not.
bool AvtMain::testSynhFrToTerm(const QDateTime &frTime, bool main)
{
    const QDateTime now = termClock();
    // The difference counts the same in either direction. An invalid register time gives 0, so it
    // can never be written into the terminal's clock.
    const qint64 d = frTime.isValid() ? qAbs(frTime.secsTo(now)) : 0;
    SysLoad::logText(QStringLiteral("Расхождение времени на %1ФР и терминале: %2 сек. -----------------------------")
                         .arg(main ? QString() : QStringLiteral("Доп."))
                         .arg(d));
    SysLoad::logText(QStringLiteral("Время на ФР:       %1\r\n").arg(frTime.toString(QStringLiteral("dd-MM-yy HH:mm"))));
    SysLoad::logText(QStringLiteral("Время на терминале:%1\r\n").arg(now.toString(QStringLiteral("dd-MM-yy HH:mm"))));
    // Exactly 60 seconds still passes: 10:00:00 against 10:01:00 is left alone, 10:01:01 gives 61
    // and sets the clock.
    if (d <= 60)
        return true;
    if (termProc && termProc->setDateTime(frTime.date(), frTime.time()))
        return true;
    SysLoad::logErrT(QStringLiteral("Часы терминала не установлены по %1ФР.").arg(main ? QString() : QStringLiteral("Доп.")));
    return false;
}

void AvtMain::avInitKtn()
{
    // The mark checks start only when an attribute of the goods marks them.
    if (!pktnprd || pktnprd->priz == pktnprd->prizNo)
        return;
    SysLoad::logText(QStringLiteral("--------------- Проверка в режиме ТС ПИоТ -----------------------"));
    TypeErrText_ tcpiot;
    static_cast<void>(pktnprd->initTcpiot(&tcpiot)); // its refusal is the text shown below
    // The text is shown before the mode is tested, so it appears even when this mode is then
    // accepted.
    if (!tcpiot.text.isEmpty())
        avErrorAddText(tcpiot.code, tcpiot.text);
    // The online check is a fallback: it runs only if the first mode did not come up.
    if (pktnprd->isTcpiot())
        return;
    SysLoad::logText(QStringLiteral("--------------- Проверка в режиме online -----------------------"));
    TypeErrText_ mainOn, mainOff, dopOn, dopOff;
    static_cast<void>(pktnprd->initCdn(&mainOn, &mainOff, &dopOn, &dopOff)); // its refusals are the texts shown below
    // The order of this list is the order in which the texts reach the error window: both "On"
    // results first, then both "Off" ones.
    for (const TypeErrText_ *r : {&mainOn, &dopOn, &mainOff, &dopOff})
        if (!r->text.isEmpty())
            avErrorAddText(r->code, r->text);
}

void AvtMain::avTehpod()
{
    if (!termProc)
        return;
    // Only the first half is translated; the %1 stays open here and is filled with the address at
    // each use.
    const QString callText = tr("\nПозвоните в техподдержку и сообщите IPA терминала:") + QStringLiteral("\n%1");
    bool ok = false;
    // On such a system each call simply starts the connection and reports the result: no question
    // is asked, and tehpodOn and the key captions stay untouched.
    if (termProc->isVpnSystem()) {
        const QString ipa = termProc->runTehpod(&ok);
        if (!ok)
            avError(1, tr("Нет связи с тех. поддержкой."), QString());
        else
            avError(0, callText.arg(ipa), tr("Соединение с тех. поддержкой установлено"));
        return;
    }
    if (!tehpodOn) {
        // Here and below, 1 is the answer "Да"; with any other answer nothing is started.
        if (errCase(tr("Соединение с тех. поддержкой"), tr("Установить связь с тех. поддержкой?"), tr("Да"), tr("Нет"),
                    false, avtWin, false, false, 24)
            != 1)
            return;
        // While the flag is up, slTehpod lets progress texts into the error window. It is lowered
        // before the outcome is handled, so late texts cannot mix with the result.
        tehpodBusy = true;
        avError(0, tr("Запуск соединения с тех. поддержкой"), tr("Соединение с тех. поддержкой"));
        const QString ipa = termProc->runTehpod(&ok);
        tehpodBusy = false;
        if (!ok) {
            avErrorAddText(1, tr("\nНет связи с тех. поддержкой."));
            return;
        }
        // Set only after success, so a failed attempt leaves the next call offering to connect
        // again. Both key captions must change along with this flag.
        tehpodOn = true;
        SysLoad::logText(tr("Тех.поддержка: соединение."));
        if (vihodKbd) {
            vihodKbd->setKeyName(QStringLiteral("TEHPODI"), tr("Связь с тех.\\поддержкой: есть"), nullptr, true);
            vihodKbd->setKeyName(QStringLiteral("TEHPOD"), tr("Переустановка связи\\с тех.поддержкой"), nullptr, true);
        }
        avError(0, callText.arg(ipa), tr("Соединение с тех. поддержкой"));
        return;
    }
    if (errCase(tr("Связь с тех. поддержкой уже установлена"), tr("Разорвать связь с тех. поддержкой?"), tr("Да"),
                tr("Нет"), false, avtWin, false, false, 24)
        == 1) {
        tehpodBusy = true;
        avError(0, tr("Запуск разрыва связи с тех. поддержкой"), tr("Разрыв связи с тех. поддержкой"));
        termProc->killTehpod();
        tehpodBusy = false;
        tehpodOn = false;
        avError(0, tr("Связь с техподдержкой разована."), tr("Разрыв связи с тех. поддержкой"));
        if (vihodKbd) {
            vihodKbd->setKeyName(QStringLiteral("TEHPODI"), tr("Связь с тех.\\поддержкой: нет"), nullptr, true);
            vihodKbd->setKeyName(QStringLiteral("TEHPOD"), tr("Тех.поддержка"), nullptr, true);
        }
        SysLoad::logText(tr("Тех.поддержка: разрыв связи."));
    } else {
        // The connection is kept, so the address comes from termProc's stored vpnIpa and nothing
        // is run.
        avError(0, callText.arg(termProc->vpnIpa), tr("Связь с тех. поддержкой установлена"));
        SysLoad::logText(tr("Тех.поддержка: переустановка связи."));
    }
}

// Takes progress texts while a connection is being made or broken and drops them at other times.
void AvtMain::slTehpod(const QString &text)
{
    if (tehpodBusy)
        avErrorAddText(0, text);
}

// Fills the version label unless the setting is "0" or the label does not exist. Interfaces
// without an address get no line, so the text may have from two to six lines.
void AvtMain::setVerNet()
{
    if (getKompParam(QStringLiteral("Авторизация"), QStringLiteral("версия")) == QLatin1String("0") || !ver)
        return;
    const QString version = tr("версия %1 от %2").arg(kas_versionplus, kas_date);
    QString net;
    if (termProc) {
        const QList<QPair<const char *, QString>> addrs{{"\neth:%1", termProc->ipaEth},
                                                        {"\nwifi:%1", termProc->ipaWifi},
                                                        {"\nmdm:%1", termProc->ipaMdm},
                                                        {"\nvpn:%1", termProc->vpnIpa}};
        for (const auto &a : addrs)
            if (!a.second.isEmpty())
                net += QString::fromLatin1(a.first).arg(a.second);
    }
    // Every line shows whole in the label, the version's too.
    setFittedText(ver, QStringLiteral("Ostrivan Tellor\n%1%2").arg(version, net));
    ver->show();
}

// Rebuilds the whole line from both lists, processes first and devices after: "load" with "sdb1"
// and "vpn" gives "load sdb1 vpn". Any change to either list must be followed by this call to
// become visible.
void AvtMain::setVarInf()
{
    if (!varInf)
        return;
    QStringList all = procList;
    all << varInfList;
    varInf->setText(all.join(QLatin1Char(' ')));
}

void AvtMain::procAdd(const QString &name)
{
    procList << name;
    setVarInf();
}

void AvtMain::procDel(const QString &name)
{
    // Removes one entry only, so a name added twice stays visible until its second procDel.
    procList.removeOne(name);
    setVarInf();
}

void AvtMain::setFtpInf(const QString &text)
{
    if (ftpInf)
        ftpInf->setText(text);
}

// Reads decimal, or hexadecimal after a lowercase "0x": "0x1F" gives 31, "12" gives 12, "undef"
// gives -1. A written "-1" cannot be told from unreadable text, so callers treat -1 as "not set".
int AvtMain::strToInt(const QString &text)
{
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x")) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    const int r = ok ? v : -1;
    SysLoad::logText(QStringLiteral("AvtMain::strToInt: %1 %2").arg(text).arg(r));
    return r;
}

// Applies debug parameters from a file once: after reading, the file is renamed to .txo, and while
// that exists a new .txt is ignored. Returns an empty list when nothing was read, otherwise the
// seven values in key order.
QList<int> AvtMain::setDbgParmFromFile()
{
    const QString txt = SysLoad::workPath(QStringLiteral("dat/dbgparm.txt"));
    const QString txo = SysLoad::workPath(QStringLiteral("dat/dbgparm.txo"));
    if (QFile::exists(txo) || !QFile::exists(txt))
        return {};
    QList<int> values;
    {
        // The inner block closes the settings object before the file under it is renamed.
        QSettings ini(txt, QSettings::IniFormat);
        // The positions in this list are the indexes used below: 0 and 1 are the registers, 2
        // DomNom1, 3 DusKorvex, 4 DusZelmar, 5 Marki, 6 ObmenFtp. A new key belongs at the end, or
        // the indexes must move too.
        for (const char *key : {"FiscReg/Fr0", "FiscReg/Fr1", "DomNom1/Protocol", "DusKorvex/Protocol",
                                "DusZelmar/Protocol", "Marki/Protocol", "ObmenFtp/Protocol"})
            values << strToInt(ini.value(QLatin1String(key), QStringLiteral("undef")).toString());
    }
    const bool moved = QFile::rename(txt, txo);
    QString list;
    for (int v : values)
        list += QStringLiteral(" %1").arg(v);
    SysLoad::logText(QStringLiteral("AvtMain::setDbgParmFromFile dbgparm: %1%2").arg(int(moved)).arg(list));
    // From here on, -1 leaves the object's current parameter as it is, and so does a missing
    // object.
    if (values.at(0) != -1 && fiscReg)
        fiscReg->setDbgParm(values.at(0));
    if (values.at(1) != -1 && dopfiscReg)
        dopfiscReg->setDbgParm(values.at(1));
    if (values.at(4) != -1 && pduszelmar)
        pduszelmar->setDbgParm(values.at(4));
    if (values.at(6) != -1) {
        if (obmen)
            obmen->setFtpDbgParm(values.at(6));
        if (pobmftp)
            pobmftp->setFtpDbgParm(values.at(6));
    }
    if (values.at(5) != -1 && pktnprd)
        pktnprd->setDbgParm(values.at(5));
    if (values.at(2) != -1 && pdomnom1)
        pdomnom1->setDbgParm(values.at(2));
    if (values.at(3) != -1 && pduskorvex)
        pduskorvex->setDbgParm(values.at(3), false);
    return values;
}

void AvtMain::avUpdateDateTime()
{
    if (termState)
        termState->update();
    // The folder checks run from the event loop after this method has returned, so they do not
    // lengthen the clock update.
    QTimer::singleShot(0, this, &AvtMain::avTestDirChange);
}

void AvtMain::avTestDirChange()
{
    setDbgParmFromFile();
    if (isSpravMod && jrnsmen)
        jrnsmen->testChangeDir();
    if (isSpravMod && pduskorvex)
        pduskorvex->testChangeDir();
    if (!pduszelmar)
        return;
    // The Zelmar folder is polled every few ticks: the link's own requests
    // first, then the built-in discount system's, which share the folder.
    if (zlmPollLeft > 0) {
        --zlmPollLeft;
        return;
    }
    // Reloaded before the mode is tested, so a turn that falls outside isSpravMod is spent. After
    // a poll, five ticks only count down and the sixth polls again.
    zlmPollLeft = kZlmPollTicks;
    if (!isSpravMod)
        return;
    pduszelmar->testChangeDir();
    SysLog *load = SysLog::startUp();
    if (skidka && load && load->skdId == QLatin1String("skdzlm"))
        skidka->testChangeDir();
}

// This slot and the next two pass a notice on as a signal only while sysload holds a ptkey;
// otherwise the notice is dropped.
void AvtMain::slKasError()
{
    if (sysload && sysload->ptkey)
        emit snKasError();
}

void AvtMain::slKasItogo()
{
    if (sysload && sysload->ptkey) {
        SysLoad::logText(QStringLiteral("AvtMain::slKasItogo:"));
        emit snKasItogo();
    }
}

void AvtMain::slKasTovEnd()
{
    if (sysload && sysload->ptkey) {
        SysLoad::logText(QStringLiteral("AvtMain::slKasTovEnd:"));
        emit snKasTovEnd();
    }
}

// Sorts devices by name prefix and shows each label once. "sd" devices appear under their own
// names, while every "mmc" device shares the label "SD"; other prefixes are only logged.
void AvtMain::deviceAdd(const QString &name)
{
    SysLoad::logText(QStringLiteral("AvtMain::deviceAdd: %1").arg(name));
    if (name.startsWith(QLatin1String("sd"))) {
        if (varInfList.contains(name))
            return;
        lastInsertUSBDev = name;
        varInfList << name;
        setVarInf();
        SysLoad::logText(QStringLiteral("AvtMain::deviceAdd add sd: %1").arg(name));
    } else if (name.startsWith(QLatin1String("mmc"))) {
        if (varInfList.contains(QStringLiteral("SD")))
            return;
        // Keeps the real device name, since the shared label "SD" could not lead back to it.
        lastInsertUSBDev = name;
        varInfList << QStringLiteral("SD");
        setVarInf();
        SysLoad::logText(QStringLiteral("AvtMain::deviceAdd add mmc: %1").arg(name));
    } else if (name.startsWith(QLatin1String("vpn"))) {
        if (varInfList.contains(QStringLiteral("vpn")))
            return;
        varInfList << QStringLiteral("vpn");
        setVarInf();
    }
}

void AvtMain::deviceRemove(const QString &name)
{
    SysLoad::logText(QStringLiteral("AvtMain::deviceRemove: %1").arg(name));
    if (name.startsWith(QLatin1String("sd"))) {
        lastInsertUSBDev.clear();
        varInfList.removeAll(name);
        setVarInf();
        // The label goes first, then whatever is still mounted from the device is unmounted. The
        // "vpn" entry has no mount and skips this step.
        deviceDel(name);
    } else if (name.startsWith(QLatin1String("mmc"))) {
        lastInsertUSBDev.clear();
        varInfList.removeAll(QStringLiteral("SD"));
        setVarInf();
        deviceDel(name);
    } else if (name.startsWith(QLatin1String("vpn"))) {
        varInfList.removeAll(QStringLiteral("vpn"));
        setVarInf();
    }
}

// Finds the device's mount point in the output of mount and unmounts it. If the command fails or
// the device is not listed, nothing is unmounted.
void AvtMain::deviceDel(const QString &name)
{
    const QString dev = QStringLiteral("/dev/%1").arg(name);
    SysLoad::logText(QStringLiteral("AvtMain::deviceDel: %1 %2").arg(name, dev));
    QString out;
    if (!termProc
        || !termProc->execProcParm(QStringLiteral("mount"), QStringList(),
                                   SysLoad::workPath(QStringLiteral("dat/terminal.txt")), &out))
        return;
    const QStringList lines = out.split(QLatin1Char('\n'));
    QStringList found;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines.at(i).split(QLatin1Char(' '));
        SysLoad::logText(QStringLiteral("AvtMain::deviceDel line: %1 %2").arg(i).arg(lines.at(i)));
        // The whole device path must match, so "sdb" does not pick up "/dev/sdb1". Splitting an
        // empty line still yields one part, so first() has an element to return.
        if (parts.first() == dev) {
            found = parts;
            break;
        }
    }
    SysLoad::logText(QStringLiteral("AvtMain::deviceDel find sl: %1 %2").arg(found.isEmpty() ? 0 : 1).arg(found.join(QLatin1Char('|'))));
    if (found.size() < 3)
        return;
    // A line such as "/dev/sdb1 on /media/usb type vfat" splits into the device, "on" and the
    // directory, hence index 2. The size test above also covers a device that was not found, whose
    // list is empty.
    const QString dir = found.at(2);
    SysLoad::logText(QStringLiteral("AvtMain::deviceDel dir: %1").arg(dir));
    const bool ok = termProc->umountDev(dir);
    SysLoad::logText(QStringLiteral("AvtMain::deviceDel ok: %1").arg(ok ? 1 : 0));
}
