#include "discount/Skidka.h"

Skidka *skidka = nullptr;

int Skidka::init()
{
    return 0;
}

void Skidka::term()
{
}
