#include "directories/SpravKas.h"

SpravKas *spravkas = nullptr;

SpravKas::SpravKas(QObject *parent)
    : QObject(parent)
{
}

bool SpravKas::init()
{
    return true;
}
