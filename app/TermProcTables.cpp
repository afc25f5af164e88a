// TermProc: the terminal settings tables of "Настройки терминала/" and the
// parameters they apply (sound, cursor, brightness, free memory).
#include "app/TermProc.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "RidozFunction.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDebug>
#include <QStorageInfo>

static const QString TermFolder = QStringLiteral("Настройки терминала/");
static const QString TextForm = QStringLiteral("0,r, ");

static QString parmText(const QString &file, const QString &field)
{
    if (!fileKesh || file.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(file, 0, field, TextForm);
}

static bool parmPlus(const QString &file, const QString &field)
{
    return parmText(file, field) == QLatin1String("+");
}

// The brightness of the parameters, 0 to 100.
static int brightness(const QString &file)
{
    const int v = fileKesh && !file.isEmpty() ? fileKesh->getIntFromFile(file, 0, QStringLiteral("яркость дисплея")) : -1;
    return qBound(0, v, 100);
}

bool TermProc::init()
{
    // vpnConf is "/etc/z7.conf/vpnclient.conf" from the constructor on.
    struct Table {
        const char *name;
        BinTabDsr **dsr;
        QString *file;
        bool defaults;
    };
    const Table tables[] = {
        {"Параметры терминала", &dsrParm, &fileParm, true}, {"Свободная память", &dsrSvobPam, &fileSvobPam, true},
        {"Дисплей кассира", &dsrDk, &fileDk, true},         {"Конфигурация папок", &dsrPath, &filePath, false},
        {"Настройки VPN", &dsrVpn, &fileVpn, true},         {"Дата,время", &dsrDatTim, &fileDatTim, false},
    };
    bool written = true;
    for (const Table &t : tables) {
        const QString name = QString::fromUtf8(t.name);
        const QString full = TermFolder + name;
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
        if (!dsr)
            return false;
        const QString file = sysAdm ? sysAdm->getBinFileName(TermFolder, name) : QString();
        if (file.isEmpty() || !fileKesh) {
            SysLoad::logTabNoFile(full);
            return false;
        }
        *t.dsr = dsr;
        *t.file = file;
        if (t.defaults) {
            // A missing file, or one of an older layout, gets the defaults.
            if ((!fileKesh->isFileExists(file) || fileKesh->fileSize(file, false) != dsr->recLen)
                && !fileKesh->setFile(file, dsr->dfltRec)) {
                SysLoad::logErrT(tr("Таблица <%1> не записана.").arg(full));
                written = false;
            }
        }
        if (t.dsr == &dsrVpn
            && !fileKesh->setReprToFileIfNotEq(file, 0, QStringLiteral("запуск VPN"),
                                               isVpnSystem() ? tr("система") : tr("ручной"))) {
            SysLoad::logErrT(tr("Таблица <%1> не записана.").arg(full));
            written = false;
        }
        if (t.dsr == &dsrDatTim)
            static_cast<void>(fileKesh->setFileDsr(file, dsr)); // one not registered yet gets it when registered
    }
    setParm();
    return written;
}

void TermProc::setParm()
{
    flAcc = parmPlus(fileParm, QStringLiteral("проверка заряда аккумулятора"));
    flUsbSignal = parmPlus(fileParm, QStringLiteral("проверка USB сигналов"));
    flMainWin = parmPlus(fileParm, QStringLiteral("главное окно"));
    SysLoad::logText(QStringLiteral("TermProc::setParm acc usb ups: %1 %2").arg(flAcc ? 1 : 0).arg(flUsbSignal ? 1 : 0));
    if (flUsbSignal && sysload) {
        connect(sysload, &SysLoad::sgOtherUsbAdd, this, &TermProc::deviceAdd, Qt::UniqueConnection);
        connect(sysload, &SysLoad::sgOtherUsbRem, this, &TermProc::deviceRemove, Qt::UniqueConnection);
    }
    if (!RidozFunction::touchBeep(parmText(fileParm, QStringLiteral("звуковой сигнал")) != QLatin1String("-")))
        SysLoad::logErrT(tr("Звук касания экрана не установлен."));
    setCursor();
    flKeyProt = parmPlus(fileParm, QStringLiteral("протокол клавиш"));
    setSvobPam();
    RidozFunction::setBackLightValue(brightness(fileParm), false);
    ipa = getIPA();
    qDebug() << "TermProc::init ipa:" << ipa;
}

qint64 TermProc::freeSpaceBytes()
{
    return QStorageInfo(sappPath && !sappPath->isEmpty() ? *sappPath : QStringLiteral("/")).bytesAvailable();
}

void TermProc::setSvobPam()
{
    const int minimum = fileKesh && !fileParm.isEmpty()
                            ? fileKesh->getIntFromFile(fileParm, 0, QStringLiteral("мин. свободная память(Мб)"))
                            : -1;
    udalProt = fileKesh && !fileParm.isEmpty()
                   ? fileKesh->getIntFromFile(fileParm, 0, QStringLiteral("удаление протоколов"))
                   : 0;
    flOtlProt = parmPlus(fileParm, QStringLiteral("отладка в протокол"));
    svobPam = int(qMax<qint64>(0, freeSpaceBytes()) / 1000000);
    if (fileKesh && !fileSvobPam.isEmpty()
        && !fileKesh->setIntToFile(fileSvobPam, 0, QStringLiteral("свободная память(Мб)"), svobPam))
        SysLoad::logErrT(tr("Свободная память не записана в <%1>.").arg(fileSvobPam));
    flMaloPam = minimum >= 0 && svobPam < minimum;
}

void TermProc::setRabObmPath()
{
    if (!fileKesh || filePath.isEmpty())
        return;
    // The table is shown to the administrator: it needs a record to show.
    const bool kept =
        (!dsrPath || (fileKesh->isFileExists(filePath) && fileKesh->fileSize(filePath, false) == dsrPath->recLen)
         || fileKesh->setFile(filePath, dsrPath->dfltRec))
        && fileKesh->setReprToFileIfNotEq(filePath, 0, QStringLiteral("рабочая папка"), srabPath)
        && fileKesh->setReprToFileIfNotEq(filePath, 0, QStringLiteral("папка обмена"), sobmPath);
    if (!kept)
        SysLoad::logErrT(tr("Папки не записаны в <%1>.").arg(filePath));
}

bool TermProc::tabToFile(const QString &name)
{
    if (name == TermFolder + QStringLiteral("Дата,время")) {
        if (!dsrDatTim || !fileKesh || fileDatTim.isEmpty())
            return false;
        const QDateTime now = QDateTime::currentDateTime();
        QList<QStringList> rows{
            QStringList{now.toString(QStringLiteral("dd-MM-yy")), now.toString(QStringLiteral("hh:mm"))}};
        int err = -1;
        QByteArray *recs = TabDsr::listStrListToRecs(dsrDatTim, &rows, &err);
        const bool ok = recs && err == -1 && fileKesh->setFile(fileDatTim, *recs);
        delete recs;
        return ok;
    }
    if (name == TermFolder + QStringLiteral("Параметры терминала"))
        setSvobPam();
    return true;
}

int TermProc::tabFromFile(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.value(0) != QStringLiteral("Настройки терминала"))
        return 0;
    const QString table = parts.value(1);
    if (table == QStringLiteral("Дата,время")) {
        bool ok = false;
        const QDate date = getDate_ddMMyy(parmText(fileDatTim, QStringLiteral("Дата")), &ok);
        if (!ok || !date.isValid())
            return -3;
        if (!setDate(date))
            return 1;
        const QTime time = getTime_HHmm(parmText(fileDatTim, QStringLiteral("Время")), &ok);
        if (!ok || !time.isValid())
            return -3;
        if (!setTime(time))
            return 1;
        return 0;
    }
    if (table == QStringLiteral("Параметры терминала")) {
        const bool on = parmText(fileParm, QStringLiteral("звуковой сигнал")) != QLatin1String("-");
        if (!RidozFunction::touchBeep(on))
            SysLoad::logText(tr("Звуковой сигнал - ошибка установки"));
        else
            SysLoad::logText(on ? tr("Звуковой сигнал включён.") : tr("Звуковой сигнал выключен."));
        setCursor();
        RidozFunction::setBackLightValue(brightness(fileParm), false);
    }
    return 0;
}
