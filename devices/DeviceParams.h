#ifndef Z7_DEVICES_DEVICEPARAMS_H
#define Z7_DEVICES_DEVICEPARAMS_H

// Parameter records of the peripherals and their readers. Every device is set
// up in a settings table of the group "Доп. оборудование/"; the readers take
// the table's full name, read its fields through the table-file cache and
// return the record by value. Whatever is missing or unreadable gets its
// default; a table without a model gives the default record (no device).

#include "devices/PortLists.h"
#include "fiscal/TypeDopOborudDopPrnParam.h"
#include "fiscal/TypeDopOborudFrParam.h"

#include <QString>
#include <QStringList>

// A simple serial device: scales, card reader.
struct TypeDopOborudParam
{
    QString name;
    QString port;
    QString portName;
    int speed = 0;
    QString codec;
    QString search;
    int track = 0;
    int suffix = 0;
    int weightUnit = 0;
    int msgLevel = 0;
};

// A barcode scanner.
struct TypeDopOborudScParam
{
    QString name;
    QString port;
    QString portName;
    int speed = 0;
    QString codec;
    QString search;
    int track = 0;
    int suffix = 0;
};

// A customer display.
struct TypeDopOborudDpParam
{
    QString name;
    QString port;
    QString portName;
    int speed = 0;
    QString codec;
    int advPauseMs = 0;
    int advPeriodMs = 0;
    QString advMode;
    QString advText;
    QString advFile;
    int msgLevel = 0;
};

// A QR-code display.
struct TypeDopOborudDqrParam
{
    QString name;
    QString port;
    QString portName;
    int speed = 0;
    QString codec;
    int msgLevel = 0;
};

// A bank terminal (main or additional).
struct TypePinpadParam
{
    QString name;
    int interface = 0;
    QString ipAddress;
    int ipPort = 0;
    int connectTimeoutSec = 0;
    int answerTimeoutSec = 0;
    QString comPort;
    QString comPortName;
    int comSpeed = 0;
    QString codec;
    int protocol = 0;
    QString terminalId;
    int msgLevel = 0;
    bool initEachOperation = false;
    bool testLinkAtOpen = false;
    bool printLinkTestSlip = false;
    bool allowCancel = false;
    bool isMain = false;
};

TypeDopOborudParam getDopOborudParam(const QString &table);
TypeDopOborudScParam getDopOborudScParam(const QString &table);
TypeDopOborudDpParam getDpParam(const QString &table);
TypeDopOborudDqrParam getDqrParam(const QString &table);
TypeDopOborudFrParam getDopOborudFrParam(const QString &table);
TypeDopOborudDopPrnParam getDopOborudDopPrnParam(const QString &table, int n);
TypeDopOborudFrParam doFrParamToDopPrnParam(const TypeDopOborudDopPrnParam &prn);
TypePinpadParam getPinpadParam(const QString &table);
[[nodiscard]] bool setPinpadParam(const QString &table, const QString &field, const QString &text);
void logPPparam(const QString &prefix, const TypePinpadParam &pp);
void dbgPinpadParam(const QString &prefix, const TypePinpadParam &pp);

// 0 "ETHERNET", 1 "COM", 2 "USB", 3 "BLUETOOTH", anything else "UNDEF".
QString interfaceToString(int interface);
// Code-page number of a code-page name: "WIN1251" 1, "IBM866" 2, "UTF8" 3,
// "KOI8-R" 4, anything else 1.
[[nodiscard]] int setCodec(const QString &name);

#endif
