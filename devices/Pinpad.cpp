#include "devices/Pinpad.h"

#include "devices/DeviceParams.h"

Pinpad *pinpad = nullptr;
Pinpad *doppinpad = nullptr;

namespace {

QString notBuilt()
{
    return QStringLiteral("Драйвер пинпада не реализован.");
}

} // namespace

Pinpad::Pinpad(QObject *parent)
    : QObject(parent)
{
}

bool Pinpad::init(const TypePinpadParam &parm)
{
    testLinkAtOpen = parm.testLinkAtOpen;
    return false;
}

QString Pinpad::getLastMsg()
{
    return lastMsg;
}

void Pinpad::term()
{
}

int Pinpad::opl(int summa, JrnCurCh *chek, bool main, QWidget *parent)
{
    Q_UNUSED(summa)
    Q_UNUSED(chek)
    Q_UNUSED(main)
    Q_UNUSED(parent)
    lastMsg = notBuilt();
    return 1;
}

int Pinpad::vzvRrn(JrnCurCh *chek, bool main, int summa, const QString &rrn, bool fl, QWidget *parent)
{
    Q_UNUSED(chek)
    Q_UNUSED(main)
    Q_UNUSED(summa)
    Q_UNUSED(rrn)
    Q_UNUSED(fl)
    Q_UNUSED(parent)
    lastMsg = notBuilt();
    return 1;
}

bool Pinpad::avarOtm(JrnCurCh *chek, bool main, QWidget *parent, bool emergency)
{
    Q_UNUSED(chek)
    Q_UNUSED(main)
    Q_UNUSED(parent)
    Q_UNUSED(emergency)
    lastMsg = notBuilt();
    return false;
}

void Pinpad::oplTerm()
{
}

bool Pinpad::testLink()
{
    lastMsg = notBuilt();
    return false;
}

void Pinpad::setFr(FiscReg *reg)
{
    fr = reg;
}

QString Pinpad::vvodRRN()
{
    return QStringLiteral("ВВЕДИТЕ НОМЕР ССЫЛКИ(RRN)");
}
