/*
 * Queues records in memory; putHttp appends the pair before emitting sgQueued, so a directly
 * connected slot already finds it there.
 */
#include "net/JrnRezCpyHttp.h"

#include <QDebug>

JrnRezCpyHttp::JrnRezCpyHttp(const QString &name, QObject *parent) : QObject(parent), logName(name)
{
}

bool JrnRezCpyHttp::init()
{
    lastMsgText.clear();
    return true;
}

void JrnRezCpyHttp::testChangeDir()
{
}

void JrnRezCpyHttp::term()
{
}

void JrnRezCpyHttp::putHttp(QByteArray recs, QString base)
{
    queue.append(qMakePair(recs, base));
    emit sgQueued();
}
