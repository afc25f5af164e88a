#include "net/ThHttpQue.h"
#include "common/ForeignGround.h"

#include <QDebug>
#include <QDir>

ThHttpQue::ThHttpQue(QObject *parent)
    : QThread(parent)
{
    setTerminationEnabled(true);
}

int ThHttpQue::init()
{
    qDebug() << "ThHttpQue::init:";
    fStarted = false;
    fQueueDir.clear();
    fText2.clear();
    fFilters.clear();
    fStarted = true;
    connect(&fTimer, &QTimer::timeout, this, &ThHttpQue::slTestChangeDir, Qt::UniqueConnection);
    fTimer.start(1000);
    return 1;
}

void ThHttpQue::run()
{
    exec();
}

void ThHttpQue::term()
{
    if (!fStarted)
        return;
    fTimer.stop();
    exit(0);
}

QStringList ThHttpQue::filesForHttp() const
{
    if (fQueueDir.isEmpty())
        return QStringList();
    // the queue may lie in the exchange folder: its plain files only
    return ForeignGround::plainFiles(fQueueDir, fFilters);
}

void ThHttpQue::lastMsg(int code, const QString &text)
{
    Q_UNUSED(code);
    if (!fLastMsg.isEmpty())
        fLastMsg += "\r\n";
    fLastMsg += text;
}
