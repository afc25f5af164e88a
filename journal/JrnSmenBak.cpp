// The shift journal: reserve copies of every record in an exchange folder,
// on a USB disk or through the HTTP copier, and deletion of old copies.

#include "journal/JrnSmen.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/MRunner.h"
#include "journal/JrnHttpCopy.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The settings choose the HTTP server, but the program has no copy there.
QString noHttpCopy()
{
    return JrnSmen::tr("Копирование журнала на HTTP-сервер недоступно.");
}

} // namespace

// Reads row 0 of the reserve-copy table. A field stored empty gives dflt too, so a caller cannot
// tell it from an absent one.
QString JrnSmen::getRezCpy(const QString &field, const QString &dflt) const
{
    if (bakFn.isEmpty() || !fileKesh)
        return dflt;
    const QString v = fileKesh->getReprFromFile(bakFn, 0, field, QStringLiteral("0,r, "));
    return v.isEmpty() ? dflt : v;
}

// Writing also needs the table's descriptor, which reading does not, so it works only once initBak
// has found both the descriptor and the file name.
bool JrnSmen::setRezCpy(const QString &field, const QString &value)
{
    if (bakFn.isEmpty() || !bakDsr || !fileKesh)
        return false;
    return fileKesh->setReprToFile(bakFn, 0, field, value);
}

// Has no default to fall back on: -1 stands for a table that is not there, and the file's
// existence is checked before the read.
int JrnSmen::getIntRezCpy(const QString &field) const
{
    if (bakFn.isEmpty() || !fileKesh || !fileKesh->isFileExists(bakFn))
        return -1;
    return fileKesh->getIntFromFile(bakFn, 0, field);
}

// Works in a fixed order: descriptor, file name, settings, exchange folder, device, target folder.
// bakOn turns true only at the very end, so every failed return leaves it false.
bool JrnSmen::initBak()
{
    httpOn = httpThread = false;
    bakOn = usbOn = false;
    // A repeated call starts over: the previous copier goes before the settings may ask for
    // another one.
    delete httpCopy;
    httpCopy = nullptr;
    const QString tab = QStringLiteral("Журналы смен/Резервное копирование");
    bakDsr = tabDsr ? tabDsr->getBinTabDsr(tab) : nullptr;
    if (!bakDsr) {
        SysLog::logNoKfg(tab);
        return false;
    }
    bakFn = sysAdm ? sysAdm->getBinFileName(QStringLiteral("Журналы смен/"), QStringLiteral("Резервное копирование"))
                   : QString();
    if (bakFn.isEmpty()) {
        SysLog::logTabNoFile(tab);
        return false;
    }
    // Neither failure here stops the setup. It is only reported, because getRezCpy answers with
    // the defaults given below when the table yields nothing.
    if (fileKesh) {
        if (fileKesh->setFileAttrIfNew(bakFn, bakDsr) < 0)
            lastMsg(1, tr("Файл %1 не прочитан, действуют значения по умолчанию.").arg(bakFn));
        else if (!fileKesh->isFileExists(bakFn) && fileKesh->creFileDflt(bakFn) != 0)
            // the settings read their defaults until the file is written
            lastMsg(1, tr("Файл %1 не создан, действуют значения по умолчанию.").arg(bakFn));
    }
    bakFolderName = getRezCpy(QStringLiteral("Папка обмена:название папки для копирования"), QStringLiteral("jrnbak"));
    bakDevice = getRezCpy(QStringLiteral("устройство"), QStringLiteral("-"));
    // The copies lie below the exchange folder: without one nothing is
    // copied (a folder at the file system's root is nobody's exchange).
    if (sobmPath.isEmpty()) {
        lastMsg(1, tr("Нет папки обмена для резервного копирования журналов."));
        return false;
    }
    // The device text selects the way of copying. The plain exchange folder sets neither flag;
    // putBakLastChek compares bakDevice itself.
    usbOn = bakDevice == QStringLiteral("флеш-диск");
    httpOn = bakDevice == QStringLiteral("HTTP-сервер");
    blockOther = false;
    if (httpOn) {
        httpThread = getRezCpy(QStringLiteral("HTTP-сервер:запускать как отдельный процесс"), QStringLiteral("+"))
                     == QStringLiteral("+");
        httpCopy = JrnHttpCopy::make(httpThread, this);
        if (httpThread) {
            if (!httpCopy || !httpCopy->init()) {
                // The copier's own message has to be taken before the copier is deleted two lines
                // below.
                lastMsg(1, httpCopy ? httpCopy->getLastMsg() : noHttpCopy());
                qDebug() << "JrnSmen::initBak http err:";
                delete httpCopy;
                httpCopy = nullptr;
                httpOn = httpThread = false;
                return false;
            }
            blockOther = getRezCpy(QStringLiteral("HTTP-сервер:блокировать другие обмены"), QStringLiteral("-"))
                         == QStringLiteral("+");
            httpCopy->start(this);
        } else {
            // Without a thread httpOn itself takes the result of the start. A null copier gives
            // false without calling init, and the message then comes from noHttpCopy.
            httpOn = httpCopy && httpCopy->init();
            if (!httpOn) {
                lastMsg(1, httpCopy ? httpCopy->getLastMsg() : noHttpCopy());
                return false;
            }
            httpCopy->start(this);
        }
    }
    // The closing slash lets file names be appended directly: "/obm" with "jrnbak" gives
    // "/obm/jrnbak/".
    bakDir = sobmPath + QLatin1Char('/') + bakFolderName + QLatin1Char('/');
    // below the exchange folder's root: a link there is no folder
    if (!mkpath(bakDir)) {
        lastMsg(1, tr("Нет папки <%1> для резервного копирования журналов.").arg(bakDir));
        return false;
    }
    bakOn = true;
    // Only the path is composed here, by default "/mnt/jrnusb/jrnbak/". The folder itself is made
    // by initUsbBak once the disk is mounted.
    if (usbOn)
        usbDir = usbMount + QLatin1Char('/') + bakFolderName + QLatin1Char('/');
    return true;
}

// True also covers having nothing to do: no text written yet, or another device chosen. The copy
// is one growing text file per curBase.
bool JrnSmen::putBakLastChek()
{
    if (lastText.isEmpty() || bakDevice != QStringLiteral("папка обмена"))
        return true;
    const QString path = bakDir + curBase + QStringLiteral(".jrn.txt");
    // appended below the exchange folder's root, synced: never through a
    // link or into a second name of another file
    if (ForeignGround::append(path, lastText.toUtf8()))
        return true;
    lastMsg(1, tr("Ошибка записи резервной копии журнала %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    return false;
}

// The result is the reverse of putBakLastChek: true means failure, so an empty text answers false.
// usbDir is composed by initBak only when the flash disk is the chosen device.
bool JrnSmen::putUsb()
{
    if (lastText.isEmpty())
        return false;
    const QString path = usbDir + curBase + QStringLiteral(".jrn.txt");
    // appended below the stick's root, synced: never through a link
    if (ForeignGround::append(path, lastText.toUtf8()))
        return false;
    lastMsg(1, tr("Ошибка записи файла сохранения журнала: %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    return true;
}

// Runs after initBak, which sets usbOn and usbDir. With another device chosen there is nothing to
// mount and the answer is true.
bool JrnSmen::initUsbBak()
{
    if (!usbOn)
        return true;
    // Drops an older message, so that what getLastMsg returns afterwards belongs to this attempt.
    msgText.clear();
    const QString chosen = getRezCpy(QStringLiteral("флеш-диск:название"), QString());
    const QStringList disks = SysLog::startUp() ? SysLog::startUp()->usbDisks : QStringList();
    if (disks.isEmpty()) {
        lastMsg(1, tr("В системе нет USB-дисков."));
        return false;
    }
    if (chosen.isEmpty()) {
        lastMsg(1, tr("Не выбран USB-диск для сохранения журнала."));
        return false;
    }
    // Only a disk of the system's list is mounted; its name is one argument.
    if (!disks.contains(chosen)) {
        lastMsg(1, tr("Выбранного USB-диска для сохранения журнала нет в системе."));
        return false;
    }
    usbName = chosen;
    static_cast<void>(setRezCpy(QStringLiteral("флеш-диск:название"), chosen)); // the value read from that field
    if (!QDir().mkpath(usbMount)) {
        lastMsg(1, tr("Не создана папка <%1> для резервного копирования журналов.").arg(usbMount));
        return false;
    }
    // Both ways of running a program come down to one meaning, true for exit code 0. A runCommand
    // that is set takes the place of MRunner.
    const auto run = [this](const QString &program, const QStringList &args) {
        if (runCommand)
            return runCommand(program, args);
        return MRunner::current()->run(program, args) == 0;
    };
    const QString where = tr("Устройство %1, папка %2.").arg(chosen, usbMount);
    // whatever the stick holds is its owner's choice
    ForeignGround::addStickFolder(usbMount);
    // Clears a mount left from before, so that the new one is not stacked on top of it. The result
    // is ignored because umount fails when nothing is mounted there.
    run(QStringLiteral("umount"), QStringList{usbMount});
    // as every stick: nothing on it runs as a program, takes rights or is a device
    if (!run(QStringLiteral("mount"), QStringList{QStringLiteral("-o"), QStringLiteral("nosuid,nodev,noexec"),
                                                   QStringLiteral("/dev/") + chosen, usbMount})) {
        lastMsg(1, tr("Ошибка монтирования флеш-диска для сохранения журнала.") + where);
        run(QStringLiteral("umount"), QStringList{usbMount});
        return false;
    }
    lastMsg(0, tr("Флеш-диск для резервного копирования журнала смонтирован.") + where);
    // Must come after the mount: made earlier, the folder would lie on the system's own disk and
    // be hidden by the mounted stick.
    if (!mkpath(usbDir)) {
        lastMsg(1, tr("Не создана папка <%1> для резервного копирования журналов.").arg(usbDir));
        return false;
    }
    if (!ForeignGround::isRealFolder(usbDir)) {
        lastMsg(1, tr("Нет папки <%1> для резервного копирования журналов.").arg(usbDir));
        return false;
    }
    return true;
}

// Offers the disks found at start-up as the choices of the selection field, changing the
// descriptor that initBak obtained. Texts and numbers go in pairs by position: disks "sda1" and
// "sdb1" get 0 and 1.
void JrnSmen::setEnumUsbBak()
{
    if (!usbOn || !bakDsr)
        return;
    BinFldDsr *f = TabDsr::getBinFldDsr(QStringLiteral("выбор флеш-диска"), bakDsr->flds);
    if (!f)
        return;
    const QStringList disks = SysLog::startUp() ? SysLog::startUp()->usbDisks : QStringList();
    // The lists are created once and refilled on later calls, so a repeated call neither leaks
    // them nor doubles their entries.
    if (!f->enumTexts)
        f->enumTexts = new QStringList;
    if (!f->enumNums)
        f->enumNums = new QList<int>;
    *f->enumTexts = disks;
    f->enumNums->clear();
    for (int i = 0; i < disks.size(); ++i)
        f->enumNums->append(i);
    // The first disk becomes the default only while the field has none; a later call with other
    // disks keeps the earlier default.
    if (f->dflt.isEmpty() && !disks.isEmpty())
        f->dflt = disks.first();
    // The selection field is brought in line with the disk name stored in the settings, the same
    // name that initUsbBak mounts.
    if (!setRezCpy(QStringLiteral("выбор флеш-диска"), getRezCpy(QStringLiteral("флеш-диск:название"), QString())))
        lastMsg(1, tr("Выбор флеш-диска не записан в %1.").arg(bakFn));
}

// Passed on only to a copier working without its own thread; with httpThread set the call does
// nothing.
void JrnSmen::testChangeDir()
{
    if (!httpOn || httpThread || !httpCopy)
        return;
    qDebug() << "JrnSmen::testChangeDir:";
    httpCopy->testChangeDir();
}

void JrnSmen::avtBakUdalJrn()
{
    // Read as wildcards, the patterns want at least five characters before the extension:
    // "kk010023.jrn" fits, "pkm.jrn" does not. The second pattern is needed because the first one
    // ends at ".jrn" and passes over the text copies.
    avtUdalFile(udalBakDays, bakDir, QStringList{QStringLiteral("?????*.jrn"), QStringLiteral("?????*.jrn.txt")});
}

void JrnSmen::avtParmUdalJrn(const QString &folder, const QStringList &filters)
{
    // Uses the age limit udalDays, not the udalBakDays that applies to the reserve copies; the
    // folder and the patterns are the caller's.
    avtUdalFile(udalDays, folder, filters);
}
