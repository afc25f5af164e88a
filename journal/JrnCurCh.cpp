#include "journal/JrnCurCh.h"

#include "common/SysLog.h"
#include "journal/JCCRepr.h"
#include "journal/JrnSmen.h"

bool JrnCurCh::init(int recLen, int capacity, JCCRepr *store, const QString &name, int protocol)
{
    SysLog::logText(QStringLiteral("JrnCurCh::init: %1 %2 %3").arg(name).arg(recLen).arg(capacity));
    m_store = store;
    m_name = name;
    const bool ok = store && store->init(recLen, capacity, name, protocol);
    if (ok)
        clear();
    return ok;
}

void JrnCurCh::clear()
{
    if (m_store)
        m_store->clear();
    itog = 0;
}

int JrnCurCh::getRecCount() const
{
    return m_store ? m_store->count() : 0;
}

bool JrnCurCh::putNewRec(const QByteArray &rec, bool *err, bool recalc, bool redraw)
{
    Q_UNUSED(recalc);
    Q_UNUSED(redraw);
    const bool ok = m_store && m_store->append(rec);
    if (err)
        *err = !ok;
    return ok;
}

QByteArray JrnCurCh::image() const
{
    return m_store ? m_store->image() : QByteArray();
}

bool JrnCurCh::unload()
{
    SysLog::logText(QStringLiteral("JrnCurCh::unload: %1").arg(getRecCount()));
    if (getRecCount() == 0)
        return true;
    QByteArray recs = image();
    if (!jrnsmen || !jrnsmen->putRec(recs))
        return false;
    clear();
    return true;
}

bool JrnCurCh::unload(const ParaZI &shift)
{
    if (getRecCount() == 0)
        return true;
    QByteArray recs = image();
    if (!jrnsmen || !jrnsmen->putZiRec(shift, recs))
        return false;
    clear();
    return true;
}
