#include "journal/JCCRepr.h"

bool JCCRepr::init(int recLen, int capacity, const QString &name, int protocol)
{
    Q_UNUSED(protocol);
    m_name = name;
    m_image.clear();
    if (recLen <= 0 || capacity <= 0)
        return false;
    m_recLen = recLen;
    m_capacity = capacity;
    return true;
}

bool JCCRepr::append(const QByteArray &rec)
{
    if (m_recLen <= 0 || count() >= m_capacity)
        return false;
    QByteArray r = rec.left(m_recLen);
    r.append(QByteArray(m_recLen - r.size(), '\0'));
    m_image.append(r);
    return true;
}
