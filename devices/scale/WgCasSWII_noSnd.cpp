/*
 * Sets up the inherited ENQ exchange for this scale; the weighing itself runs in the base class.
 */
#include "devices/scale/WgCasSWII_noSnd.h"

WgCasSWII_noSnd::WgCasSWII_noSnd(QObject *parent) : WgCaser(parent)
{
    cls = QStringLiteral("WgCasSWII_noSnd");
    // The display name below brings its own colon and blank.
    sep.clear();
    pointAt = 5;
    attempts = 16;
    reopenEach = false;
    enqWithDc1 = true;
    traceAlways = true;
    clearMax = 40;
}

bool WgCasSWII_noSnd::init(const TypeDopOborudParam &parm)
{
    if (!init0(parm, tr("Весы CAS SW-II noSnd: ")))
        return false;
    initCmd();
    return true;
}
