#include "discount/Skidka.h"

Skidka *skidka = nullptr;

Skidka::Skidka(QObject *parent)
    : QObject(parent)
{
}

void Skidka::term()
{
}
