#include "common/NetObmen.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QDebug>

bool ftpNetObmenFl = false;
QString ftpNetObmenName;
bool httpNetObmenFl = false;
QString httpNetObmenName;
bool httpDezObmenFl = false;
QString httpDezObmenName;
bool httpNetBlkOffFl = false;

namespace {

// The leading text of a debug line: the function's name and the event.
QByteArray tag(const char *fn, const char *what)
{
    return QByteArray(fn) + ' ' + what;
}

bool claimBeg(const char *fn, bool *fl, QString *holder, const QString &name)
{
    if (*fl) {
        qDebug() << tag(fn, "inpr:").constData() << *holder << name;
        return false;
    }
    if (isNetZapr) {
        qDebug() << tag(fn, "zapr:").constData() << *holder << name;
        return false;
    }
    *fl = true;
    *holder = name;
    qDebug() << tag(fn, "beg:").constData() << name;
    return true;
}

bool claimEnd(const char *fn, bool *fl, QString *holder, const QString &name)
{
    const bool was = *fl;
    if (was && *holder == name)
        qDebug() << tag(fn, "end:").constData() << *holder;
    else if (was)
        qDebug() << tag(fn, "errnam:").constData() << *holder << name;
    else
        qDebug() << tag(fn, "errsta:").constData() << name;
    *fl = false;
    holder->clear();
    return was;
}

} // namespace

bool ftpNetObmenBeg(const QString &name)
{
    return claimBeg("ftpNetObmenBeg", &ftpNetObmenFl, &ftpNetObmenName, name);
}

bool ftpNetObmenEnd(const QString &name)
{
    return claimEnd("ftpNetObmenEnd", &ftpNetObmenFl, &ftpNetObmenName, name);
}

bool httpNetObmenBeg(const QString &name)
{
    if (!httpNetBlkOffFl)
        return true;
    return claimBeg("httpNetObmenBeg", &httpNetObmenFl, &httpNetObmenName, name);
}

bool httpNetObmenEnd(const QString &name)
{
    if (!httpNetBlkOffFl)
        return true;
    return claimEnd("httpNetObmenEnd", &httpNetObmenFl, &httpNetObmenName, name);
}

bool httpDezObmenBeg(const QString &name)
{
    if (!httpNetBlkOffFl)
        return true;
    return claimBeg("httpDezObmenBeg", &httpDezObmenFl, &httpDezObmenName, name);
}

bool httpDezObmenEnd(const QString &name)
{
    if (!httpNetBlkOffFl)
        return true;
    return claimEnd("httpDezObmenEnd", &httpDezObmenFl, &httpDezObmenName, name);
}

bool httpSetBlkOff()
{
    return httpSetBlkParm(true);
}

bool httpSetBlkOn()
{
    return httpSetBlkParm(false);
}

bool httpSetBlkParm(bool value)
{
    const bool prev = httpNetBlkOffFl;
    httpNetBlkOffFl = value;
    return prev;
}
