// TermProc: remote technical support over the VPN client of the terminal's
// operating system.
#include "app/TermProc.h"

#include "common/TextHelpers.h"
#include "common/MRunner.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

bool TermProc::isVpnSystem()
{
    QFile f(vpnConf);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return true;
    QString line = QString::fromUtf8(f.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line == QLatin1String("ENABLED");
}

QString TermProc::startTehpod(const QString &script, bool *ok)
{
    if (!isVpnSystem()) {
        const int st = MRunner::current()->run(script, QStringList());
        qDebug() << "TermProc::runTehpod:" << script << st;
    }
    // The address is read from the interface itself.
    const QString address = interfaceAddress(vpnInterface);
    if (testIPA(address)) {
        if (ok)
            *ok = true;
        vpnIpa = address;
        return vpnIpa;
    }
    emit sgRunTehpod(QStringLiteral("\n") + tr("Ошибка запуска VPN."));
    if (ok)
        *ok = false;
    vpnIpa.clear();
    return vpnIpa;
}

QString TermProc::runTehpod(bool *ok)
{
    return startTehpod(vpnRunScript, ok);
}

QString TermProc::reinstallTehpod(bool *ok)
{
    return startTehpod(vpnReinstallScript, ok);
}

// A process number to signal: decimal digits only, above 1.
static bool isProcessNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return text.toLongLong() > 1;
}

void TermProc::killTehpod()
{
    emit sgRunTehpod(QStringLiteral("\n") + tr("Остановка соединения."));
    if (QFileInfo::exists(vpnPidFile)) {
        emit sgRunTehpod(QStringLiteral("\n") + tr("Удаление DHCP клиента."));
        QFile f(vpnPidFile);
        if (f.open(QIODevice::ReadOnly)) {
            const QString pid = QString::fromLatin1(f.readLine()).trimmed();
            f.close();
            if (isProcessNumber(pid)) {
                const int st = MRunner::current()->run(
                    QStringLiteral("kill"), QStringList{QStringLiteral("-s"), QStringLiteral("TERM"), pid}, QString(),
                    3000);
                qDebug() << "TermProc::killTehpod kill:" << pid << st;
            } else {
                qDebug() << "TermProc::killTehpod bad pid:" << pid;
            }
        }
    }
    emit sgRunTehpod(QStringLiteral("\n") + tr("Остановка VPN клиента."));
    const int st = MRunner::current()->run(vpnClient, QStringList{QStringLiteral("stop")}, QString(), 3000);
    qDebug() << "TermProc::killTehpod stop:" << st;
}

void TermProc::term()
{
    if (!isVpnSystem())
        killTehpod();
}
