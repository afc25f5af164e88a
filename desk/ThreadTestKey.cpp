#include "desk/ThreadTestKey.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QTimer>

ThreadTestKey::ThreadTestKey() : timer(new QTimer())
{
    qRegisterMetaType<KbKey>("KbKey");
    timer->setSingleShot(true);
    timer->moveToThread(this);
    connect(timer, &QTimer::timeout, this, &ThreadTestKey::nextPk, Qt::DirectConnection);
}

ThreadTestKey::~ThreadTestKey()
{
    term();
    delete timer;
}

bool ThreadTestKey::init(const QString &label)
{
    SysLog::logText(QStringLiteral("ThreadTestKey::init: %1").arg(label));
    fScript.setFileName(srabPath + QStringLiteral("/dat/testkey.txt"));
    fStop.setFileName(srabPath + QStringLiteral("/dat/stopkey.txt"));
    fStart.setFileName(srabPath + QStringLiteral("/dat/startkey.txt"));
    fTerm.setFileName(srabPath + QStringLiteral("/dat/termkey.txt"));
    state = 0;
    connect(this, &ThreadTestKey::snStop, this, &ThreadTestKey::slKasError);
    return true;
}

void ThreadTestKey::run()
{
    QMetaObject::invokeMethod(timer, [this] { timer->start(stepMs); }, Qt::QueuedConnection);
    exec();
    timer->stop();
}

void ThreadTestKey::term()
{
    if (isRunning()) {
        quit();
        wait();
    }
}

void ThreadTestKey::slKasError()
{
    state = 0;
    elems.clear();
    if (fScript.isOpen())
        fScript.close();
}

void ThreadTestKey::nextPk()
{
    if (!fScript.exists()) {
        timer->start(idleMs);
        return;
    }
    if (fTerm.exists()) {
        fTerm.remove();
        state = 0;
        emit snStop();
        timer->start(stepMs);
        return;
    }
    if (fStop.exists() && state == 1) {
        fStop.remove();
        slKasError();
        timer->start(stepMs);
        return;
    }
    if (state == 0) {
        if (fStart.exists()) {
            fStart.remove();
            state = 1;
            elems.clear();
            if (!fScript.open(QIODevice::ReadOnly))
                state = 0;
        }
        timer->start(stepMs);
        return;
    }
    while (elems.isEmpty()) {
        if (fScript.atEnd()) {
            fScript.close();
            state = 0;
            timer->start(stepMs);
            return;
        }
        QString line = QString::fromUtf8(fScript.readLine());
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (line.startsWith(QLatin1String("//")))
            continue;
        elems = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    playElement(elems.takeFirst());
}

void ThreadTestKey::playElement(const QString &e)
{
    if (e.startsWith(QLatin1String("//"))) {
        elems.clear();
    } else if (e.startsWith(QLatin1String("$$"))) {
        emit cmd(e.mid(2));
    } else if (e == QLatin1String("Wait")) {
        bool ok = false;
        int ms = elems.isEmpty() ? 0 : elems.takeFirst().toInt(&ok);
        if (!ok || ms <= 0)
            ms = 1000;
        timer->start(qMin(ms, 60000));
        return;
    } else {
        for (const QChar c : e)
            emit kbk(KbKey{c.unicode(), 0});
    }
    timer->start(stepMs);
}
