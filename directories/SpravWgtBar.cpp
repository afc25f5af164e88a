#include "directories/SpravWgtBar.h"

SpravWgtBar *spravwgtbar = nullptr;

SpravWgtBar::SpravWgtBar(QObject *parent)
    : QObject(parent)
{
}

bool SpravWgtBar::init()
{
    return true;
}
