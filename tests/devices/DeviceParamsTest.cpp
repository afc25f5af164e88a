#include "devices/DeviceParams.h"
#include <gtest/gtest.h>

TEST(DeviceParamsNames, InterfaceNamesAndCodePageNumbers)
{
    const QList<QPair<int, QString>> ifaces{{0, "ETHERNET"}, {1, "COM"},  {2, "USB"},
                                            {3, "BLUETOOTH"}, {-1, "UNDEF"}, {4, "UNDEF"}};
    for (const auto &c : ifaces)
        EXPECT_EQ(interfaceToString(c.first), c.second) << c.first;

    const QList<QPair<QString, int>> codecs{{"WIN1251", 1}, {"IBM866", 2}, {"UTF8", 3},
                                            {"KOI8-R", 4},  {"PD320", 1},  {"", 1},
                                            {"utf8", 1}};
    for (const auto &c : codecs)
        EXPECT_EQ(setCodec(c.first), c.second) << c.first.toStdString();
}

TEST(DeviceParamsNames, AdditionalPrinterBecomesAFiscalRegisterRecord)
{
    TypeDopOborudDopPrnParam prn;
    prn.printer = "Принтер ESC/POS";
    prn.name = "Кухня";
    prn.interface = 0;
    prn.port = "ttyUSB1";
    prn.portName = "ttyUSB1";
    prn.speed = "115200";
    prn.codec = "IBM866";
    prn.ipAddress = "127.0.0.1";
    prn.ipPort = 9100;
    prn.searchTimeoutMs = 3000;
    prn.commandTimeoutMs = 10000;
    prn.msgLevel = 2;

    const TypeDopOborudFrParam fr = doFrParamToDopPrnParam(prn);
    EXPECT_EQ(fr.name, prn.printer);
    EXPECT_EQ(fr.interface, 0);
    EXPECT_EQ(fr.port, "ttyUSB1");
    EXPECT_EQ(fr.portName, "ttyUSB1");
    EXPECT_EQ(fr.speed, "115200");
    EXPECT_EQ(fr.codec, "IBM866");
    EXPECT_EQ(fr.ipAddress, "127.0.0.1");
    EXPECT_EQ(fr.ipPort, 9100);
    EXPECT_EQ(fr.searchTimeoutMs, 3000);
    EXPECT_EQ(fr.commandTimeoutMs, 10000);
    EXPECT_EQ(fr.msgLevel, 2u);
    EXPECT_FALSE(fr.hasFn);
    EXPECT_EQ(fr.search, "Не искать");
    EXPECT_TRUE(fr.isMain);
    EXPECT_EQ(fr.protocol, "стандартный");
}

TEST(DeviceParamsNames, EmptyTableNameGivesTheDefaultRecords)
{
    const TypeDopOborudFrParam fr = getDopOborudFrParam(QString());
    EXPECT_TRUE(fr.name.isEmpty());
    EXPECT_EQ(fr.interface, 1);
    EXPECT_EQ(fr.speed, "0");
    EXPECT_TRUE(fr.isMain);
    EXPECT_EQ(fr.protocol, "стандартный");

    const TypeDopOborudDopPrnParam prn = getDopOborudDopPrnParam(QString(), 0);
    EXPECT_EQ(prn.interface, 1);
    EXPECT_EQ(prn.cutMode, 1);
    EXPECT_EQ(prn.charsPerLine, 32);
    EXPECT_EQ(prn.pulseOn, 240);

    EXPECT_TRUE(getDopOborudParam(QString()).name.isEmpty());
    EXPECT_FALSE(getPinpadParam(QString()).isMain);
}
