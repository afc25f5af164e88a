/*
 * Collects facts about the machine as pairs of text and log level, and sends them to the system
 * log in a separate step. systemInfo queries Qt and the system, and hands the screen sizes and the
 * environment to two helpers that work only on their arguments. Environment entries pass through
 * the masking before they become lines, so write receives text that is already masked. The screen
 * queries need the QGuiApplication to exist first.
 */
#include "app/BootLog.h"

#include "common/MLogSystem.h"
#include "MLinuxFunction.h"
#include "MVersionFunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QStorageInfo>

// The class is not a QObject, so this supplies tr() for the file, with the translations looked up
// in the context "main".
static QString tr(const char *text)
{
    return QCoreApplication::translate("main", text);
}

QString BootLog::maskEnvEntry(const QString &entry)
{
    // Only the first "=" separates, so "A=b=c" is name "A" with value "b=c". An entry without "="
    // comes back as the name alone.
    const int eq = entry.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? entry : entry.left(eq);
    QString value = eq < 0 ? QString() : entry.mid(eq + 1);
    static const QRegularExpression secretName(QStringLiteral("PASS|TOKEN|SECRET|KEY"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The words match anywhere in the name and in any case: "db_password=abc" becomes
    // "db_password=***", and "MONKEY=1" is masked too. An empty value stays empty, which shows
    // that the variable is unset.
    if (eq >= 0 && secretName.match(name).hasMatch() && !value.isEmpty())
        return name + QStringLiteral("=***");
    // The user part may not contain a slash, so an "@" further along the path is left alone. The
    // scheme is captured and put back.
    static const QRegularExpression urlUser(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/@\\s]+@"));
    value.replace(urlUser, QStringLiteral("\\1***@"));
    return eq < 0 ? name : name + QLatin1Char('=') + value;
}

BootLog::Lines BootLog::screens(const QList<QSize> &sizes, int primary)
{
    Lines lines;
    lines << qMakePair(tr("\tScreen count %1").arg(sizes.size()), 0);
    if (sizes.size() == 1) {
        lines << qMakePair(tr("\tScreen resolution %1x%2").arg(sizes.at(0).width()).arg(sizes.at(0).height()), 0);
    } else if (sizes.size() > 1) {
        // Numbers are shown from 1, so primary index 1 is logged as screen 2. Each arg() fills the
        // lowest marker left, which is why the number for %3 comes last although it is printed
        // first.
        for (int i = 0; i < sizes.size(); ++i)
            lines << qMakePair(tr("\tScreen #%3 resolution %1x%2")
                                   .arg(sizes.at(i).width())
                                   .arg(sizes.at(i).height())
                                   .arg(i + 1),
                               0);
        lines << qMakePair(tr("\tCurrent screen: %1").arg(primary + 1), 0);
    }
    return lines;
}

BootLog::Lines BootLog::environment(const QStringList &entries)
{
    Lines lines;
    lines << qMakePair(tr("System environment:"), 1);
    for (const QString &e : entries)
        lines << qMakePair(tr("  %1").arg(maskEnvEntry(e)), 1);
    return lines;
}

BootLog::Lines BootLog::systemInfo()
{
    Lines lines;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QLocale locale;
    lines << qMakePair(tr("Disk information:"), 0)
          << qMakePair(tr("  Disk space free %1 bytes.").arg(locale.toString(QStorageInfo(appDir).bytesFree())), 1)
          << qMakePair(tr("  Temp path: %1").arg(QDir::tempPath()), 1)
          << qMakePair(tr("  Home path: %1").arg(QDir::homePath()), 1)
          << qMakePair(tr("  Root path: %1").arg(QDir::rootPath()), 1)
          << qMakePair(tr("Locale information:"), 0)
          << qMakePair(tr("  Country: %1").arg(QLocale::countryToString(locale.country())), 1)
          << qMakePair(tr("  Decimal point: \"%1\"").arg(locale.decimalPoint()), 1)
          << qMakePair(tr("  Group separator: \"%1\"").arg(locale.groupSeparator()), 1)
          << qMakePair(tr("main: System information:"), 1)
          << qMakePair(tr("\tOS: %1").arg(MVersionFunction::getOSName().join(QStringLiteral(", "))),
                       1);
    QList<QSize> sizes;
    // Stays 0 if no screen in the list matches the primary one.
    int primary = 0;
    const QList<QScreen *> list = QGuiApplication::screens();
    for (int i = 0; i < list.size(); ++i) {
        sizes << list.at(i)->geometry().size();
        if (list.at(i) == QGuiApplication::primaryScreen())
            primary = i;
    }
    lines << screens(sizes, primary);
    QStringList formats;
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QByteArray &f : readable)
        formats << QString::fromLatin1(f);
    lines << qMakePair(tr("Misc information:"), 0) << qMakePair(tr("  Supported image formats:"), 1)
          << qMakePair(tr("    \"%1\"").arg(formats.join(QStringLiteral(", "))), 1);
    lines << environment(QProcessEnvironment::systemEnvironment().toStringList());
    return lines;
}

void BootLog::write(const Lines &lines)
{
    // The order of the lines is kept, and each stored number is cast to the log's level type.
    for (const auto &line : lines)
        MLogSystem::instance().logWrite(line.first, MLogSystem::MLogSystem_EventLevel(line.second));
}
