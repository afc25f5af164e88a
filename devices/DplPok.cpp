#include "devices/DplPok.h"

DplPok *dplPok = nullptr;

DplPok::DplPok(QObject *parent)
    : QObject(parent)
{
}

void DplPok::term()
{
}
