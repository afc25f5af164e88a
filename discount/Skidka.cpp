#include "discount/Skidka.h"

Skidka *skidka = nullptr;

Skidka::Skidka(QObject *parent)
    : QObject(parent)
{
}

int Skidka::init()
{
    return 0;
}

QString Skidka::getErrText(int code)
{
    return code == 0 ? QString() : tr("Ошибка %1.").arg(code);
}

void Skidka::term()
{
}
