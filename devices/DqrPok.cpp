#include "devices/DqrPok.h"

DqrPok *dqrPok = nullptr;

DqrPok::DqrPok(QObject *parent)
    : QObject(parent)
{
}

QString DqrPok::sampleLink()
{
    return QStringLiteral("https://qr.example.com/A1B2C3D4E5F60718293A4B5C6D7E8F90?"
                          "type=02&bank=10000001&sum=21900&cur=RUB&crc=C08B");
}
