// The administrator's loads of the Ostrivan Tellor link: the fixed-name
// request files of the exchange folder, a USB stick or the FTP server,
// answered beside them.
#include "exchange/DusZelmar.h"
#include "common/ForeignRoot.h"
#include "common/ForeignLimits.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "net/Obmen.h"
#include "journal/JrnNames.h"

#ifdef Q_OS_LINUX
#include "MLinuxFunction.h"
#endif

#include <QDebug>
#include <QFile>
#include <QFileInfo>

bool DusZelmar::mountUsb()
{
    bool mounted = false;
    if (!lastInsertUSBDev.isEmpty()) {
        if (mountFn)
            mounted = mountFn(lastInsertUSBDev, usbDir);
#ifdef Q_OS_LINUX
        else
            mounted = MLinuxFunction::USBMount(QStringLiteral("/dev/%1").arg(lastInsertUSBDev), usbDir, 0);
#endif
    }
    // whatever the stick holds is its owner's choice
    if (mounted)
        ForeignGround::addStickFolder(usbDir);
    if (!mounted) {
        lastMsg(1, tr("Нет USB-диска (%1).").arg(lastInsertUSBDev));
        static_cast<void>(umountUsb()); // nothing of this run is on the folder
    }
    return mounted;
}

// What was written to the stick is there only once it is unmounted: a stick
// that stays mounted is an unload not done (with the message).
bool DusZelmar::umountUsb()
{
    bool done = true;
    if (umountFn)
        done = umountFn(usbDir);
#ifdef Q_OS_LINUX
    else
        done = MLinuxFunction::USBUMount(usbDir);
#endif
    if (!done)
        lastMsg(1, tr("USB-диск не отключён (%1): записанное на него может быть не сохранено.").arg(usbDir));
    return done;
}

QString DusZelmar::kkAns() const
{
    return kkKKMnom() + QStringLiteral("000000");
}

int DusZelmar::rptLuLoadSpravTov(const QString &source)
{
    const QString label = QStringLiteral("ЖН:%1.ЗСТ").arg(source);
    emit snBegProcDev(label);
    clearLastMsg();
    const bool usb = source == tr("USB");
#ifdef Q_OS_WIN
    if (usb) {
        rabDir = usbDir + zagrDir;
        if (viborPapki() != 0) {
            emit snEndProcDev(label);
            return 1;
        }
    }
#else
    if (usb) {
        if (!mountUsb()) {
            emit snEndProcDev(label);
            return 1;
        }
        rabDir = usbDir + zagrDir;
        if (viborPapki() != 0) {
            static_cast<void>(umountUsb()); // nothing was written to the stick
            emit snEndProcDev(label);
            return 1;
        }
    }
#endif
    if (!usb)
        rabDir = obmDir + zagrDir;
    const QString s = rabDir + QLatin1Char('/');
    const QString t = tmpDir + QLatin1Char('/');
    const QString k = kkAns();
    const QString req = QStringLiteral("00000000.");
    int rez = 0;
    rez = qMax(rez, runForeignLoad(&DusZelmar::rptObrSpravTov, s + req + QStringLiteral("tvr"), t + req + QStringLiteral("dbt"),
                            s + k + QStringLiteral(".tvo")));
    rez = qMax(rez, runForeignLoad(&DusZelmar::rptObrSpravOtd, s + req + QStringLiteral("otd"),
                            t + req + QStringLiteral("otd.bin"), s + k + QStringLiteral(".oto")));
    rez = qMax(rez, runForeignLoad(&DusZelmar::rptObrSpravGrp, s + req + QStringLiteral("grp"),
                            t + req + QStringLiteral("grp.bin"), s + k + QStringLiteral(".gro")));
    rez = qMax(rez, runForeignLoad(&DusZelmar::rptObrSpravDk, s + req + QStringLiteral("krt"), QString(),
                            s + k + QStringLiteral(".kro")));
    rez = qMax(rez, runForeignLoad(&DusZelmar::rptObrSpravAgt, s + req + QStringLiteral("agt"),
                            t + req + QStringLiteral("agt.bin"), s + k + QStringLiteral(".ago")));
#ifndef Q_OS_WIN
    // the answers are on the stick
    if (usb && !umountUsb())
        rez = qMax(rez, 1);
#endif
    emit snEndProcDev(label);
    return rez;
}

int DusZelmar::runForeignLoad(int (DusZelmar::*load)(const QString &, const QString &, const QString &),
                              const QString &src, const QString &bin, const QString &ans)
{
    // an answer still there (a link too): the request was answered, nothing is loaded
    if (entryExists(ans)) {
        lastMsg(0, tr("Справочник уже обработан."));
        return 0;
    }
    const QString localSrc = tmpDir + QLatin1Char('/') + QFileInfo(src).fileName();
    const QString localAns = tmpDir + QStringLiteral("/answer.") + QFileInfo(ans).fileName();
    if (!remFile(localSrc) || !remFile(localAns)) {
        lastMsg(1, tr("Не удалён рабочий файл в папке %1.").arg(tmpDir));
        return 1;
    }
    // only a plain file of one link within the bound is taken; no file at
    // all the load answers as no request, anything else is refused by name
    const std::optional<QByteArray> request = ForeignGround::readFile(src, ForeignLimit::kLoad);
    if (!request && ForeignGround::hasEntry(src)) {
        lastMsg(1, ForeignRoot::refusedText(src));
        return 1;
    }
    if (request && !saveFileWhole(localSrc, *request)) {
        lastMsg(1, tr("Не записан рабочий файл %1.").arg(localSrc));
        return 1;
    }
    const int rez = runLoad(load, localSrc, bin, localAns);
    if (rez != 5 && entryExists(localAns)) {
        const std::optional<QByteArray> answer = baFromFileOpt(localAns);
        if (!answer || !saveFileWhole(ans, *answer)) {
            SysLog::logErrT(QStringLiteral("DusZelmar: answer not written: ") + ans);
            lastMsg(1, tr("Не записан ответ %1.").arg(ans));
        }
    }
    static_cast<void>(remFile(localSrc)); // the staging folder is the program's own and goes with it
    static_cast<void>(remFile(localAns)); // the same
    return rez;
}

void DusZelmar::setFtpFns(const QString &kind, const QString &binExt, const QString &ansExt)
{
    ftpReq = QStringLiteral("00000000.") + kind;
    ftpAns = kkAns() + QLatin1Char('.') + ansExt;
    locReq = tmpDir + QLatin1Char('/') + ftpReq;
    locBin = tmpDir + QStringLiteral("/00000000.") + binExt;
    locAns = tmpDir + QLatin1Char('/') + ftpAns;
}

int DusZelmar::rptFtpLoadSprav(const QString &kind, const QString &binExt, const QString &ansExt)
{
    setFtpFns(kind, binExt, ansExt);
    QFile::remove(locReq);
    QFile::remove(locAns);
    if (!obmen)
        return 1;
    if (obmen->slName.contains(ftpAns))
        return 2;
    if (!obmen->slName.contains(ftpReq))
        return 3;
    curFile = ftpReq + QStringLiteral(". ");
    const bool ok = obmen->ftpGet(ftpReq, locReq);
    curFile.clear();
    return ok ? 0 : 1;
}

int DusZelmar::rptFtpObr(const QString &kind, const QString &binExt, const QString &ansExt)
{
    setFtpFns(kind, binExt, ansExt);
    int (DusZelmar::*load)(const QString &, const QString &, const QString &) = nullptr;
    if (kind == QLatin1String("tvr"))
        load = &DusZelmar::rptObrSpravTov;
    else if (kind == QLatin1String("otd"))
        load = &DusZelmar::rptObrSpravOtd;
    else if (kind == QLatin1String("grp"))
        load = &DusZelmar::rptObrSpravGrp;
    else if (kind == QLatin1String("krt"))
        load = &DusZelmar::rptObrSpravDk;
    else if (kind == QLatin1String("agt"))
        load = &DusZelmar::rptObrSpravAgt;
    if (!load) {
        curFile.clear();
        return 0;
    }
    int rez = runLoad(load, locReq, locBin, locAns);
    if (rez != 0 && rez != 1)
        return rez;
    curFile = ftpAns + QStringLiteral(". ");
    if (!obmen || !obmen->ftpPut(ftpAns, locAns)) {
        lastMsg(1, tr("Ошибка записи файла .%1.").arg(locAns) + (obmen ? obmen->getLastMsg() : QString()));
        rez = 1;
    }
    curFile.clear();
    return rez;
}

int DusZelmar::rptFtpEndLoad(int code, const QString &text)
{
    // the answers went before the close: a refused close leaves them unsure
    if (obmen && !obmen->ftpClose() && code == 0) {
        lastMsg(1, tr("Ошибка завершения соединения. ") + obmen->getLastMsg());
        code = 1;
    }
    lastMsg(code, text);
    emit snEndProcDev(QStringLiteral("ЖН:FTP.ЗСТ"));
    flFtp = false;
    return code;
}

int DusZelmar::rptFtpLoadSpravTov()
{
    const QString label = QStringLiteral("ЖН:FTP.ЗСТ");
    emit snBegProcDev(label);
    if (!obmen || !obmen->modemUp()) {
        lastMsg(1, obmen ? obmen->getLastMsg() : tr("Обмен не инициализирован."));
        emit snEndProcDev(label);
        return 1;
    }
    flFtp = true;
    obmen->setFlOtmena(false);
    curFile.clear();
    if (!obmen->ftpConnect(zagrDir))
        return rptFtpEndLoad(1, obmen->getLastMsg());
    if (!obmen->ftpList(QString(), QString()))
        return rptFtpEndLoad(1, obmen->getLastMsg());
    struct Kind {
        const char *kind, *bin, *ans;
        bool on;
    };
    const Kind kinds[] = {{"tvr", "dbt", "tvo", true},
                          {"otd", "otd.bin", "oto", hasOtd()},
                          {"grp", "grp.bin", "gro", hasGrp()},
                          {"krt", "dkn", "kro", true},
                          {"agt", "agt.bin", "ago", true}};
    bool fetched[5] = {false, false, false, false, false};
    for (int i = 0; i < 5; ++i) {
        if (!kinds[i].on)
            continue;
        const int r = rptFtpLoadSprav(QLatin1String(kinds[i].kind), QLatin1String(kinds[i].bin),
                                      QLatin1String(kinds[i].ans));
        if (r == 1)
            return rptFtpEndLoad(1, tr("Ошибка обмена при чтении справочников ") + obmen->getLastMsg());
        fetched[i] = r == 0;
    }
    int rez = 0;
    for (int i = 0; i < 5; ++i)
        if (fetched[i])
            rez = qMax(rez, rptFtpObr(QLatin1String(kinds[i].kind), QLatin1String(kinds[i].bin),
                                      QLatin1String(kinds[i].ans)));
    return rptFtpEndLoad(rez, QString());
}
