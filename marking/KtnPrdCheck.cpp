// What the desk asks of the mark checks. The check channels are not made
// yet: no check applies, every mark passes.
#include "marking/KtnPrd.h"

bool KtnPrd::ifKtnDom(QByteArray *tov, int *mode)
{
    Q_UNUSED(tov)
    if (mode)
        *mode = 1;
    return false;
}

bool KtnPrd::ifKtnCdn(QByteArray *tov, int *mode)
{
    return ifKtnDom(tov, mode);
}

bool KtnPrd::ifKtnOfl(QByteArray *tov, int *mode)
{
    return ifKtnDom(tov, mode);
}

QPair<int, QString> KtnPrd::testKtnMarka(const QByteArray &marka, const QByteArray &tov)
{
    Q_UNUSED(marka)
    Q_UNUSED(tov)
    return {0, QString()};
}

QDateTime KtnPrd::getExpireDate(bool *has) const
{
    if (has)
        *has = false;
    return QDateTime();
}
