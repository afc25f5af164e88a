#ifndef Z7_FISCAL_TYPEDOPOBORUDFRPARAM_H
#define Z7_FISCAL_TYPEDOPOBORUDFRPARAM_H

// The parameter record a register driver is started with; devices/DeviceParams
// reads it from the device's settings table.

#include <QString>

// A fiscal register or receipt printer. Default-constructed it is the
// default record (no device).
struct TypeDopOborudFrParam
{
    QString name;
    int interface = 1;
    QString port;
    QString portName;
    QString speed = QStringLiteral("0");
    QString codec;
    QString search;
    QString ipAddress;
    int ipPort = 0;
    int searchTimeoutMs = 0;
    int commandTimeoutMs = 0;
    unsigned int msgLevel = 0;
    bool isMain = true;
    bool hasFn = false;
    QString protocol = QStringLiteral("стандартный");
};

#endif
