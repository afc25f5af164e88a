#include "desk/Tellor.h"

#include <QDebug>

#include "settings/NastrTerm.h"
#include "ui/KasWin.h"

Tellor::Tellor(QObject *parent) : QObject(parent)
{
    KasWin::f8toGS1 = [this]() { return getF8toGS1(); };
}

Tellor::~Tellor()
{
    KasWin::f8toGS1 = nullptr;
}

bool Tellor::getF8toGS1() const
{
    // The desk's marking settings do not exist yet: the setting reads as off.
    const bool setting = false;
    if (flKegDbg)
        qDebug() << "Tellor::getF8toGS1:" << setting;
    return setting;
}
