/*
 * Start-up step for the self-service panel: init logs and reports success.
 */
#include "settings/SfpSlf.h"

#include <QDebug>

SfpSlf *sfpslf = nullptr;

bool SfpSlf::init()
{
    qDebug() << "SfpSlf::init:";
    qDebug() << "SfpSlf::/init:";
    return true;
}
