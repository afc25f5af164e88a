#include "MModem.h"

#include "MRunner.h"
#include "MUSBSignal.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

MModem::MModem(QObject *parent)
    : QObject(parent)
{
    MUSBSignal *listener = MUSBSignal::instance();
    connect(listener, &MUSBSignal::deviceAdd, this, &MModem::slDeviceAdd);
    connect(listener, &MUSBSignal::deviceRemove, this, &MModem::slDeviceRemove);
}

MModem::~MModem()
{
    modemHangup();
}

bool MModem::isRunning() const
{
    return pppd && pppd->state() != QProcess::NotRunning;
}

// A chat line holds no quotes or line breaks of its own.
static QString chatSafe(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return s;
}

QString MModem::writeChatScript()
{
    if (!tmpDir.isValid())
        return QString();
    const QString path = tmpDir.filePath(QStringLiteral("chat"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString script = QStringLiteral("ABORT BUSY\nABORT \"NO CARRIER\"\nTIMEOUT 30\n"
                                          "\"\" AT\nOK 'AT+CGDCONT=1,\"IP\",\"%1\"'\nOK 'ATD%2'\nCONNECT \"\"\n")
                               .arg(chatSafe(sApn), chatSafe(sNumber));
    f.write(script.toUtf8());
    return path;
}

int MModem::modemDial()
{
    modemHangup();
    if (sApn.isEmpty() || sNumber.isEmpty() || sPort.isEmpty())
        return -2;
    if (!QFileInfo::exists(sPort))
        return -3;
    const QString chat = writeChatScript();
    if (chat.isEmpty())
        return -1;
    const QStringList args{sPort,
                           QStringLiteral("115200"),
                           QStringLiteral("nodetach"),
                           QStringLiteral("noauth"),
                           QStringLiteral("defaultroute"),
                           QStringLiteral("usepeerdns"),
                           QStringLiteral("persist"),
                           QStringLiteral("connect"),
                           QStringLiteral("chat -f %1").arg(chat)};
    pppd = MRunner::current()->startReading(QStringLiteral("pppd"), args, this);
    if (!pppd)
        return -1;
    // pppd that gives up at once (a busy port, a bad option) did not start
    if (pppd->waitForFinished(300) && (pppd->exitStatus() != QProcess::NormalExit || pppd->exitCode() != 0)) {
        modemHangup();
        return -1;
    }
    qDebug() << "MModem::modemDial:" << sPort;
    return 0;
}

int MModem::modemHangup()
{
    if (!pppd)
        return 0;
    QProcess *p = pppd;
    pppd = nullptr;
    if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
    p->deleteLater();
    return 0;
}

void MModem::slDeviceAdd(const QString &name)
{
    if (name == linkDevice())
        emit linkUp();
}

void MModem::slDeviceRemove(const QString &name)
{
    if (name == linkDevice())
        emit linkDown();
}
