#include "devices/DqrPok.h"

DqrPok *dqrPok = nullptr;

DqrPok::DqrPok(QObject *parent)
    : QObject(parent)
{
}
