/*
 * Opens table windows through one replaceable maker; callers get either a window with code 0 or
 * null with a non-zero code.
 */
#include "exchange/korvex/DusKorvexTabWin.h"

#include <QCoreApplication>

namespace {

DusKorvexTabWin::Maker& maker()
{
    // Built on first use, so setMaker works even during static initialization.
    static DusKorvexTabWin::Maker m;
    return m;
}

} // namespace

DusKorvexTabWin::Maker DusKorvexTabWin::setMaker(Maker m)
{
    Maker old = maker();
    maker() = std::move(m);
    return old;
}

DusKorvexTabWin* DusKorvexTabWin::make(QWidget* parent, const Setup& setup, KeyFn onKey, int* result)
{
    // A maker must write 0 here to succeed: a window returned with the code untouched is deleted
    // below.
    int rc = 1;
    DusKorvexTabWin* w = maker() ? maker()(parent, setup, std::move(onKey), &rc) : nullptr;
    if (!w && rc == 0)
        rc = 1;
    if (w && rc != 0) {
        delete w;
        w = nullptr;
    }
    if (result)
        *result = rc;
    return w;
}

QString DusKorvexTabWin::openError(int result)
{
    return result == 1 ? QCoreApplication::translate("DusKorvex", "Ошибки открытия окна")
                       : QCoreApplication::translate("DusKorvex", "Ошибка открытия окна %1").arg(result);
}
