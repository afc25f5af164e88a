#include "journal/Jrn.h"

Jrn *jrn = nullptr;

Jrn::Jrn(QObject *parent)
    : QObject(parent)
{
}

bool Jrn::init()
{
    return true;
}
