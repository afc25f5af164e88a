// Where a directory load comes from: the exchange folder, a USB stick or
// the FTP server; what is done with the load file, its flag and the error
// file afterwards; one file fetched from the server.

#include "exchange/korvex/DusKorvex.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "net/Obmen.h"
#include "MLinuxFunction.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

DusKorvex::FolderChoiceHook &folderChoice()
{
    static DusKorvex::FolderChoiceHook hook;
    return hook;
}

} // namespace

DusKorvex::FolderChoiceHook DusKorvex::setFolderChoiceHook(FolderChoiceHook hook)
{
    FolderChoiceHook old = folderChoice();
    folderChoice() = std::move(hook);
    return old;
}

bool DusKorvex::putWhole(const QString &target, const QByteArray &bytes)
{
    // Written aside under a unique name created for it alone and renamed
    // into place: a link planted at the name or beside it is never written
    // through. The rights only let the back office's user clear the file.
    return ForeignGround::saveWhole(target, bytes);
}

bool DusKorvex::foreignFolderOk(const QString &base)
{
    if (!ForeignGround::isRealFolderBelow(base, rabDir)) {
        lastMsg(1, tr("Папка <%1> - ссылка или лежит вне <%2>: не используется.").arg(rabDir, base));
        return false;
    }
    // Shared with the back office's user: a folder of its own, changed
    // through a descriptor of that folder.
    if (!ForeignGround::setMode(rabDir, 0775))
        SysLog::logErrT(tr("Не изменены права доступа к %1.").arg(rabDir));
    return true;
}

bool DusKorvex::mountUsb()
{
    return MLinuxFunction::USBMount(QStringLiteral("/dev/") + lastInsertUSBDev, usbDir, 0);
}

// A stick that stays mounted may not hold what was written: logged, and
// said in the last message.
void DusKorvex::umountUsb()
{
    if (!MLinuxFunction::USBUMount(usbDir))
        lastMsg(102, tr("USB-диск не отключён (%1): записанное на него может быть не сохранено.").arg(usbDir));
}

bool DusKorvex::setRabFiles(const QString &src, int mode)
{
    const QString usb = QStringLiteral("USB"), loc = QStringLiteral("Лок");
    if (src == usb) {
        if (lastInsertUSBDev.isEmpty() || !mountUsb()) {
            lastMsg(1, tr("Нет USBа (%1).").arg(lastInsertUSBDev));
            umountUsb();
            return false;
        }
    }
    rabDir.clear();
    if (mode == 0) {
        if (src == loc)
            rabDir = sobmPath + QLatin1Char('/') + dirLoad;
        else if (src == usb)
            rabDir = usbDir + QLatin1Char('/') + dirLoad;
        else
            rabDir = workDir;
        if (src == usb && viborPapki() != 0)
            return false;
        if (src == loc && !mkpath(rabDir)) {
            lastMsg(1, tr("Нет папки <%1> загрузки.").arg(rabDir));
            return false;
        }
        if ((src == loc || src == usb) && entryExists(rabDir) && !foreignFolderOk(src == loc ? sobmPath : usbDir)) {
            if (src == usb)
                umountUsb();
            return false;
        }
        if (src == loc || src == usb) {
            localLoadFile = rabDir + QLatin1Char('/') + fnLoad;
            rabFlagFile = fnLoadFlag.isEmpty() ? QString() : rabDir + QLatin1Char('/') + fnLoadFlag;
        } else {
            localLoadFile = ftpWorkFn.isEmpty() ? srabPath + QStringLiteral("/dat/duskvftp.txt") : ftpWorkFn;
            rabFlagFile.clear();
        }
        rabErrFile = rabDir + QLatin1Char('/') + fnLoadErr;
        return true;
    }
    if (src == loc)
        rabDir = sobmPath + QLatin1Char('/') + dirUnld;
    else if (src == usb)
        rabDir = usbDir + QLatin1Char('/') + dirUnld;
    else {
        rabDir = workDir;
        localLoadFile = ftpWorkFn.isEmpty() ? srabPath + QStringLiteral("/dat/duskvftp.txt") : ftpWorkFn;
    }
    if (src == usb && viborPapki() != 0) {
        umountUsb();
        return false;
    }
    if (!mkpath(rabDir)) {
        lastMsg(1, tr("Нет папки <%1> для выгрузки.").arg(rabDir));
        if (src == usb)
            umountUsb();
        return false;
    }
    if ((src == loc || src == usb) && !foreignFolderOk(src == loc ? sobmPath : usbDir)) {
        if (src == usb)
            umountUsb();
        return false;
    }
    rabDir += QLatin1Char('/');
    return true;
}

int DusKorvex::viborPapki()
{
    if (!flRptMenu || !(rabDir.endsWith(QLatin1String("/*")) || rabDir.endsWith(QLatin1String("\\*"))))
        return 0;
    bool ok = false;
    const QString start = rabDir.left(rabDir.size() - 2);
    const QString chosen = folderChoice() ? folderChoice()(start, rptParent, &ok) : QString();
    if (!ok) {
        lastMsg(1, tr("папка не выбрана."));
        return 1;
    }
    rabDir = chosen;
    return 0;
}

int DusKorvex::luGetSprav(const QString &src, const std::optional<QStringList> &listed)
{
    const QString title = QStringLiteral("Vrx:%1.ЗС").arg(src);
    emit snBegProcDev(title);
    lastMsgClear();
    const bool usb = src == QStringLiteral("USB");
    lastMsg(0, QStringLiteral("Загрузка справочников, ") + src + QLatin1Char(' ') + (usb ? lastInsertUSBDev : QString()));
    int rez = 1;
    if (!setRabFiles(src, 0)) {
        rez = 1;
    } else if (starLoad) {
        // listed and then read below the folder's root: plain files only
        const QStringList pats{fnLoad, fnLoadFlag, fnLoadErr};
        const QStringList names = listed ? *listed : ForeignGround::plainFiles(rabDir, pats);
        if (getStarList(names) == 0) {
            lastMsg(3, tr("Загрузка: нет файлов"));
            rez = 0;
        } else {
            bool all = true;
            const QStringList loads = starLoadList, flags = starFlagList, errs = starErrList;
            for (int i = 0; i < loads.size(); ++i) {
                // A listing made before this pass may name a set taken since
                // (by a load from the menu): the flag that is gone marks it
                // loaded, and a second load would add its quantities again.
                if (listed && !entryExists(rabDir + QLatin1Char('/') + flags.at(i)))
                    continue;
                SysLog::logText(tr("Загрузка локальная: папка %1, файл %2").arg(rabDir, loads.at(i)));
                localLoadFile = rabDir + QLatin1Char('/') + loads.at(i);
                // an entry's errors never come from the entry before it
                QFile::remove(errFilePath());
                const bool ok = getSpravLoc();
                const bool flagGone = loadFlagGone(rabDir + QLatin1Char('/') + flags.at(i));
                // the back office learns from the entry's error file what failed
                const bool errWritten = putLoadErrFile(rabDir + QLatin1Char('/') + errs.at(i));
                all = all && ok && flagGone && errWritten;
            }
            rez = all ? 0 : 1;
        }
    } else if (!rabFlagFile.isEmpty() && !entryExists(rabFlagFile)) {
        lastMsg(102, tr("Загрузка справочников, нет флага."));
        rez = 1;
    } else {
        const bool ok = getSpravLoc();
        const bool act = luLdFileExec();
        const bool flagGone = rabFlagFile.isEmpty() || loadFlagGone(rabFlagFile);
        rez = ok && act && flagGone ? 0 : 1;
    }
    if (rez != 0)
        static_cast<void>(dropReboot()); // a request dropped says so among the load's messages
    if (usb)
        umountUsb();
    emit snEndProcDev(title);
    return rez;
}

bool DusKorvex::loadFlagGone(const QString &flag)
{
    if (remFile(flag))
        return true;
    // the flag left makes the same file load again at the next pass, its
    // quantities added once more
    lastMsg(102, tr("Загрузка: не удалён флаг <%1>, файл будет загружен повторно.").arg(flag));
    return false;
}

bool DusKorvex::putLoadErrFile(const QString &path)
{
    if (!remFile(path)) {
        lastMsg(102, tr("Не удалён файл ошибок <%1>.").arg(path));
        return false;
    }
    const QString tmpErr = errFilePath();
    if (QFileInfo(tmpErr).size() <= 0)
        return true;
    const std::optional<QByteArray> err = baFromFileOpt(tmpErr);
    if (!err || !putWhole(path, *err)) {
        lastMsg(102, tr("Не записан файл ошибок <%1>.").arg(path));
        return false;
    }
    return true;
}

bool DusKorvex::luLdFileExec()
{
    const QString marked = workDir + QStringLiteral("/tmp_rpf.txt");
    const bool ok = putLoadErrFile(rabErrFile);
    switch (loadAction) {
    case 1:
        if (!remFile(localLoadFile)) {
            lastMsg(102, tr("Загрузка: не удалён файл <%1>.").arg(localLoadFile));
            return false;
        }
        QFile::remove(marked);
        return ok;
    case 2: {
        if (!QFileInfo::exists(marked))
            return ok;
        // the marked copy takes the load file's place in one rename: a cut
        // leaves the old file or the marked one, never none
        const std::optional<QByteArray> bytes = baFromFileOpt(marked);
        if (!bytes || !putWhole(localLoadFile, *bytes)) {
            lastMsg(102, tr("Загрузка: ошибка записи изменённого файла('#' на '@')."));
            return false;
        }
        return ok;
    }
    default:
        return ok;
    }
}

int DusKorvex::test()
{
    return luGetSprav(QStringLiteral("Лок"));
}

// The server's copy of the load after a load: the load file deleted or
// replaced by the marked copy, the old error file replaced by this one's.
int DusKorvex::ftpLoadAction(const QString &loadName, const QString &errName, bool loaded)
{
    int rez = loaded ? 0 : 1;
    const QString marked = workDir + QStringLiteral("/tmp_rpf.txt");
    if (loadAction == 1) {
        if (!obmen->ftpRemove(loadName)) {
            lastMsg(12, tr("Загрузка: ошибка удаления файла. ") + obmen->getLastMsg());
            rez = 12;
        }
    } else if (loadAction == 2 && QFileInfo::exists(marked)) {
        if (!obmen->ftpPutRename(loadName, marked)) {
            lastMsg(102, tr("Загрузка: ошибка записи изменённого файла('#' на '@'). ") + obmen->getLastMsg());
            rez = 1;
        }
    }
    QFile::remove(localLoadFile);
    // the old error file goes; a new one tells the back office what failed
    if (!obmen->ftpRemove(errName) && obmen->errorCode() != 7)
        SysLog::logErrT(tr("Загрузка: не удалён на сервере файл ошибок <%1>. %2").arg(errName, obmen->getLastMsg()));
    if (QFileInfo(errFilePath()).size() > 0 && !obmen->ftpPutRename(errName, errFilePath())) {
        lastMsg(102, tr("Загрузка: не записан на сервер файл ошибок <%1>. %2").arg(errName, obmen->getLastMsg()));
        rez = qMax(rez, 1);
    }
    return rez;
}

int DusKorvex::ftpGetSprav()
{
    const QString title = QStringLiteral("Vrx:FTP.ЗС");
    emit snBegProcDev(title);
    lastMsgClear();
    lastMsg(0, QStringLiteral("Загрузка справочников, FTP"));
    if (!obmen || !setRabFiles(QStringLiteral("FTP"), 0) || !obmen->modemUp()) {
        if (!obmen)
            lastMsg(101, tr("Обмен не инициализирован."));
        emit snEndProcDev(title);
        return 1;
    }
    if (!ftpSlotBeg(QStringLiteral("Tellor Korvex"))) {
        lastMsg(1, tr("Загрузка справочников: идёт обмен по ФТП. Повторите позже."));
        obmen->modemDown();
        emit snEndProcDev(title);
        return 1;
    }
    obmen->setFlOtmena(false);
    QFile::remove(localLoadFile);
    int rez = 0;
    if (!obmen->ftpConnect(dirLoad)) {
        lastMsg(10, tr("Загрузка: ошибка при соединении. ") + obmen->getLastMsg());
        rez = 10;
    } else if (starLoad) {
        rez = loadStar(localLoadFile) ? 0 : 1;
    } else if (load(localLoadFile) != 0) {
        QFile::remove(localLoadFile);
        rez = 1;
    } else {
        const bool ok = getSpravLoc();
        rez = ftpLoadAction(fnLoad, fnLoadErr, ok);
    }
    if (rez != 0)
        static_cast<void>(dropReboot()); // a request dropped says so among the load's messages
    static_cast<void>(obmen->ftpClose()); // the load is read and done here; a refused QUIT is logged
    obmen->modemDown();
    obmen->setFlOtmena(true);
    ftpSlotEnd(QStringLiteral("Tellor Korvex"));
    emit snEndProcDev(title);
    return rez;
}

int DusKorvex::load(const QString &local)
{
    SysLog::logText(tr("Загрузка с FTP: сервер %1, пользователь %2; папка %3, файл %4")
                        .arg(obmen->server(), obmen->user(), dirLoad, fnLoad));
    if (!fnLoadFlag.isEmpty()) {
        if (!obmen->ftpList(QString(), fnLoadFlag) && obmen->errorCode() != 7) {
            lastMsg(3, tr("Загрузка: ") + obmen->getLastMsg());
            return 3;
        }
        if (!obmen->slName.contains(fnLoadFlag) || obmen->errorCode() == 7) {
            lastMsg(3, tr("Загрузка: нет флага %1.").arg(fnLoadFlag));
            return 6;
        }
    }
    if (!obmen->ftpList(QString(), fnLoad) && obmen->errorCode() != 7) {
        lastMsg(3, tr("Загрузка: ") + obmen->getLastMsg());
        return 3;
    }
    if (!obmen->slName.contains(fnLoad) || obmen->errorCode() == 7) {
        lastMsg(13, tr("Загрузка: нет файла %1.").arg(fnLoad));
        return 13;
    }
    if (!obmen->ftpGet(fnLoad, local)) {
        lastMsg(3, tr("Загрузка: ошибка чтения файла."));
        return 3;
    }
    if (!fnLoadFlag.isEmpty() && !obmen->ftpRemove(fnLoadFlag)) {
        lastMsg(9, tr("Загрузка: ошибка удаления флага."));
        return 9;
    }
    return 0;
}

bool DusKorvex::loadStar(const QString &local)
{
    if (!obmen->ftpList(QString(), fnLoad) && obmen->errorCode() != 7) {
        lastMsg(3, tr("Загрузка: ") + obmen->getLastMsg());
        return false;
    }
    const QStringList listed = obmen->errorCode() == 7 ? QStringList() : obmen->slName;
    if (getStarList(listed) == 0) {
        lastMsg(3, tr("Загрузка: нет файлов"));
        return false;
    }
    bool rez = true;
    const QStringList loads = starLoadList, flags = starFlagList, errs = starErrList;
    for (int i = 0; i < loads.size(); ++i) {
        SysLog::logText(tr("Загрузка с FTP: сервер %1, пользователь %2; папка %3, файл %4")
                            .arg(obmen->server(), obmen->user(), dirLoad, loads.at(i)));
        if (!obmen->ftpGet(loads.at(i), local)) {
            lastMsg(3, tr("Загрузка: ошибка чтения файла."));
            rez = false;
            continue;
        }
        if (!obmen->ftpRemove(flags.at(i))) {
            lastMsg(9, tr("Загрузка: ошибка удаления флага."));
            QFile::remove(local);
            rez = false;
            continue;
        }
        localLoadFile = local;
        const bool ok = getSpravLoc();
        if (ftpLoadAction(loads.at(i), errs.at(i), ok) != 0)
            rez = false;
    }
    return rez;
}

bool DusKorvex::zagrFn(const QString &remote, const QString &local, bool del, bool reportMissing, int *err)
{
    if (err)
        *err = 0;
    if (!obmen || !setRabFiles(QStringLiteral("FTP"), 0) || !obmen->modemUp())
        return true;
    QFile::remove(local);
    bool failed = false;
    obmen->setFlOtmena(false);
    if (!obmen->ftpConnect(dirLoad)) {
        lastMsg(101, tr("Загрузка файла %1: нет связи. %2").arg(remote, obmen->getLastMsg()));
        failed = true;
    } else if (obmen->ftpGet(remote, local)) {
        if (del && !obmen->ftpRemove(remote)) {
            lastMsg(102, tr("Загрузка файла %1: ошибка удаления файла. %2").arg(remote, obmen->getLastMsg()));
            failed = true;
        }
    } else {
        const int code = obmen->errorCode();
        if (err)
            *err = code;
        if (code != 7)
            lastMsg(102, tr("Загрузка файла %1: ошибка чтения. %2").arg(remote, obmen->getLastMsg()));
        else if (reportMissing)
            lastMsg(102, tr("Загрузка файла %1: файл отсутствует. %2").arg(remote, obmen->getLastMsg()));
        else
            qDebug() << "DusKorvex::zagrFn: нет файла" << remote;
        failed = true;
    }
    static_cast<void>(obmen->ftpClose()); // the file is here whole or failed above; a refused QUIT is logged
    obmen->modemDown();
    obmen->setFlOtmena(true);
    return failed;
}
