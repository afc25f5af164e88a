#include "discount/SkNo.h"

SkNo::SkNo(QObject *parent)
    : Skidka(parent)
{
}

int SkNo::init()
{
    return xRpt();
}

int SkNo::xRpt()
{
    return 0;
}
