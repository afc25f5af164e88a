#ifndef Z7_FISCAL_TYPEDOPOBORUDDOPPRNPARAM_H
#define Z7_FISCAL_TYPEDOPOBORUDDOPPRNPARAM_H

// The parameter record an additional printer is started with; devices/DeviceParams
// reads it from the printers' settings table.

#include <QString>

// Additional printer n (row n of "Доп. оборудование/Доп.принтеры").
// Default-constructed it is the default record (no printer).
struct TypeDopOborudDopPrnParam
{
    int number = 0;
    QString printer;
    QString name;
    int interface = 1;
    QString port;
    QString portName;
    QString speed = QStringLiteral("0");
    QString ipAddress;
    int ipPort = 0;
    QString codec;
    QString initMode;
    int searchTimeoutMs = 0;
    int commandTimeoutMs = 0;
    int msgLevel = 0;
    bool hasFn = false;
    QString printMode;
    QString deptOrGroup;
    bool initOk = false;
    bool autoPrint = false;
    bool autoPrintConfirm = false;
    int charsPerLine = 32;
    int boldCharsPerLine = 16;
    int leftMargin = 0;
    int cutMode = 1;
    int feedBeforeCut = 4;
    int feedAfterReceipt = 2;
    int drawerChannel = 0;
    int pulseOn = 240;
    int pulseOff = 240;
    int pulseCount = 1;
    int paperCheck = 0;
    int onInitError = 0;
    int onPrintError = 0;
    QString header;
};

#endif
