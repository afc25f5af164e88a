#include "journal/JrnCurCh.h"

#include "common/TextHelpers.h"
#include "journal/JCCRepr.h"

#include <QDebug>

JrnCurCh::JrnCurCh(QObject *parent) : QObject(parent)
{
}

JrnCurCh::~JrnCurCh() = default;

bool JrnCurCh::init(int recLen_, int maxRecs, JCCRepr *store_, const QString &name_, int protocol_)
{
    qDebug() << "JrnCurCh::init:" << name_ << recLen_ << maxRecs << protocol_;
    recLen = recLen_;
    store = store_;
    name = name_;
    protocol = protocol_;
    minRows = 25;
    tabBound = false;
    if (!store)
        return false;
    const bool ok = store->init(recLen, maxRecs, name, protocol);
    qDebug() << "JrnCurCh::init ok:" << ok;
    if (ok) {
        clear();
        qDebug() << "JrnCurCh::init clear:";
    }
    return ok;
}

bool JrnCurCh::clear()
{
    if (store)
        store->clear();
    return true;
}

void JrnCurCh::clearServ()
{
    if (store)
        store->clear();
}

int JrnCurCh::getRecCount()
{
    return store ? store->size() : 0;
}

QByteArray JrnCurCh::getRec(int n, bool *ok)
{
    if (!store) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    return store->getRecord(n, ok);
}

QByteArray JrnCurCh::getChek(bool *ok)
{
    setBoolFlag(ok, store != nullptr);
    return store ? store->getBuffer() : QByteArray();
}

int JrnCurCh::putChek(QByteArray image, bool recompute)
{
    Q_UNUSED(recompute);
    if (!store)
        return 0;
    lastPut = store->putChek(image);
    return lastPut;
}

int JrnCurCh::putRec(QByteArray rec)
{
    if (!store)
        return -1;
    lastPut = store->putRecord(rec);
    return lastPut;
}
