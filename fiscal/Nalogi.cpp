#include "fiscal/Nalogi.h"

Nalogi *nalogi = nullptr;

Nalogi::Nalogi(QObject *parent)
    : QObject(parent)
{
}

bool Nalogi::init()
{
    return true;
}
