/*
 * Gives the display operations their defaults, so a driver overrides only what its device can do.
 * The defaults are empty or report success, except that init returns false and notWork passes its
 * text to the driver's setLines.
 */
#include "devices/display/DplPok.h"

#include <QStringList>

#include "common/Globals.h"

// Null until a driver is assigned to it.
DplPok *dplPok = nullptr;

void DplPok::publishDpType(int cl, int lp, const QString &kind)
{
    dpCl = cl;
    dpLp = lp;
    dpTypeName = kind;
    // The globals copy the members, so a driver that only sets its members leaves the published
    // size alone.
    dp_cl = dpCl;
    dp_lp = dpLp;
    dp_type = dpTypeName;
}

DplPok::DplPok(QObject *parent)
    : QObject(parent)
{
}

bool DplPok::init(const TypeDopOborudDpParam &parm)
{
    Q_UNUSED(parm)
    return false;
}

void DplPok::term()
{
}

void DplPok::notWork()
{
    // The list lives on the stack here: a setLines reached from this call must not keep or delete
    // the pointer.
    QList<TypeFrDpStr> lines = plainLines({tr("Касса временно"), tr("не работает")});
    setLines(&lines, true);
}

void DplPok::chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum)
{
    Q_UNUSED(rec)
    Q_UNUSED(chek)
    Q_UNUSED(recNum)
}

void DplPok::reklama(int index)
{
    Q_UNUSED(index)
}

bool DplPok::initDp(const QString &port, int speed)
{
    Q_UNUSED(port)
    Q_UNUSED(speed)
    return true;
}

bool DplPok::initDpFmt()
{
    return true;
}

void DplPok::setLines(QList<TypeFrDpStr> *lines, bool clear)
{
    Q_UNUSED(lines)
    Q_UNUSED(clear)
}

void DplPok::setCodec(const QString &name)
{
    Q_UNUSED(name)
}

void DplPok::setDpType()
{
}

void DplPok::widOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                     const QString &c4, int a4)
{
    Q_UNUSED(kind)
    Q_UNUSED(c1)
    Q_UNUSED(a1)
    Q_UNUSED(c2)
    Q_UNUSED(a2)
    Q_UNUSED(c3)
    Q_UNUSED(a3)
    Q_UNUSED(c4)
    Q_UNUSED(a4)
}

void DplPok::widZakr()
{
}

QList<TypeFrDpStr> DplPok::plainLines(const QStringList &texts)
{
    QList<TypeFrDpStr> out;
    for (const QString &t : texts) {
        TypeFrDpStr s;
        s.text = t;
        out << s;
    }
    return out;
}

void DplPok::slTimeout()
{
}
