#include "common/MPathConsts.h"

#include "MRunFunction.h"
#include "common/TextStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

static QString applicationFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QDir MPathConsts::makeAndChangeDir(const QString &name)
{
    QDir dir(applicationFolder());
    if (!dir.exists(name))
        dir.mkpath(name);
    dir.cd(name);
    return dir;
}

QDir MPathConsts::getApplicationPath() { return QDir(applicationFolder()); }
QDir MPathConsts::getExchangePath() { return makeAndChangeDir(QStringLiteral("Exchange")); }
QDir MPathConsts::getMainSoftUpdatesPath() { return makeAndChangeDir(QStringLiteral("Updates")); }
QDir MPathConsts::getSettingsPath() { return makeAndChangeDir(QStringLiteral("Settings")); }
QDir MPathConsts::getDataPath() { return makeAndChangeDir(QStringLiteral("data")); }
QDir MPathConsts::getPluginPath() { return makeAndChangeDir(QStringLiteral("Plugins")); }
QDir MPathConsts::getTempPath() { return makeAndChangeDir(QStringLiteral("Temp")); }
QDir MPathConsts::getDataBasePath() { return makeAndChangeDir(QStringLiteral("data/DataBase")); }
QDir MPathConsts::getMediaPath() { return makeAndChangeDir(QStringLiteral("data/Media")); }
QDir MPathConsts::getImagesPath() { return makeAndChangeDir(QStringLiteral("data/Images")); }
QDir MPathConsts::getDownloadImagesPath() { return makeAndChangeDir(QStringLiteral("data/Images/Download")); }
QDir MPathConsts::getDigiImagesPath() { return makeAndChangeDir(QStringLiteral("data/Images/Digi")); }
QDir MPathConsts::getDigiDataBasePath() { return makeAndChangeDir(QStringLiteral("data/DataBase/Digi")); }
QDir MPathConsts::getScaleFilesPath() { return makeAndChangeDir(QStringLiteral("data/ScaleFiles")); }
QDir MPathConsts::getFontsPath() { return makeAndChangeDir(QStringLiteral("data/Fonts")); }
QDir MPathConsts::getLS2FontsPath() { return makeAndChangeDir(QStringLiteral("data/Fonts/LS2")); }
QDir MPathConsts::getTS5FontsPath() { return makeAndChangeDir(QStringLiteral("data/Fonts/TS5")); }
QDir MPathConsts::getFirmwarePath() { return makeAndChangeDir(QStringLiteral("data/Firmware")); }
QDir MPathConsts::getLabelsPath() { return makeAndChangeDir(QStringLiteral("data/Labels")); }
QDir MPathConsts::getDigiLabelsPath() { return makeAndChangeDir(QStringLiteral("data/Labels/Digi")); }
QDir MPathConsts::getLanguagePath() { return makeAndChangeDir(QStringLiteral("data/Language")); }
QDir MPathConsts::getReportsPath() { return makeAndChangeDir(QStringLiteral("Exchange/Reports")); }
QDir MPathConsts::getQueryPath() { return makeAndChangeDir(QStringLiteral("Exchange/Query")); }
QDir MPathConsts::getImportPath() { return makeAndChangeDir(QStringLiteral("Exchange/Import")); }
QDir MPathConsts::getFlagsPath() { return makeAndChangeDir(QStringLiteral("Exchange/Flags")); }
QDir MPathConsts::getExportESLPath() { return makeAndChangeDir(QStringLiteral("Exchange/ExportESL")); }
QDir MPathConsts::getSavePointPath() { return makeAndChangeDir(QStringLiteral("Exchange/Archive")); }
QDir MPathConsts::getProcessedFilesPath() { return makeAndChangeDir(QStringLiteral("Exchange/ProcessedFiles")); }
QDir MPathConsts::getBadFilesPath() { return makeAndChangeDir(QStringLiteral("Exchange/BadFiles")); }

QDir MPathConsts::getSystemBackupPath()
{
    QDir dir(QStringLiteral("/backup"));
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    return dir;
}

QDir MPathConsts::getLogPath()
{
    const QDir app(applicationFolder());
    if (QDir(app.absoluteFilePath(QStringLiteral("./../%1").arg(QStringLiteral("Exchange")))).exists())
        return makeAndChangeDir(QStringLiteral("Exchange/Log"));
    return makeAndChangeDir(QStringLiteral("Log"));
}

QDir MPathConsts::getSDCardBootPath()
{
    return QDir(QStringLiteral("/boot"));
}

QDir MPathConsts::getSDCardPath()
{
    return QDir(QString());
}

bool MPathConsts::setCurrentDirToAppPath()
{
    return QDir::setCurrent(applicationFolder());
}

QString MPathConsts::getSystemBackupDevice()
{
    const QString preinit = QStringLiteral("/sbin/preinit-var");
    if (!QFile::exists(preinit))
        return QString();
    // The variable is read from the shell's output; no file name is pasted
    // into the command line.
    QByteArray out;
    if (MRunFunction::runExtProgrammOutput(QStringLiteral("/bin/sh"),
                                           QStringList() << QStringLiteral("-c")
                                                         << QStringLiteral(". /sbin/preinit-var; echo \"${BACKUP_MTD}\""),
                                           10000, &out)
        != 0)
        return QString();
    const QString text = QString::fromLocal8Bit(out).simplified();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        return QString();
    return QStringLiteral("/dev/mtdblock%1").arg(n);
}

QString MPathConsts::getSystemBackupFS()
{
    QFile file(QStringLiteral("/sbin/preinit-var"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream ts(&file);
        const QRegularExpression re(QStringLiteral("^BACKUP_FS=.*"));
        while (!textAtEnd(ts)) {
            const QString line = ts.readLine();
            if (re.match(line).hasMatch()) {
                QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
                value.remove(QLatin1Char('"'));
                value.remove(QLatin1Char('\''));
                value = value.simplified();
                if (!value.isEmpty())
                    return value;
                break;
            }
        }
    }
    return QStringLiteral("yaffs2");
}
