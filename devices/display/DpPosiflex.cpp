/*
 * Puts its own class name over the one DpPartner's constructor set.
 */
#include "devices/display/DpPosiflex.h"

DpPosiflex::DpPosiflex(QObject *parent)
    : DpPartner(parent)
{
    cls = QStringLiteral("DpPosiflex");
}
