#ifndef Z7_TESTS_DEVICES_USBSCRIPT_H
#define Z7_TESTS_DEVICES_USBSCRIPT_H

// A scripted USB bus for the Mercury-119F link: a list of devices, the
// lengths the register announces at endpoint 81h (one per length request,
// 0 once they run out) and the bytes it then gives, and failures on
// demand. It records every call and every transfer.

#include "devices/mercury/UsbLink.h"

#include <QList>
#include <QStringList>

namespace z7test {

class UsbScript : public UsbLink
{
public:
    QList<Desc> devices;
    int listRc = 0;          // a negative code fails the device list
    int outRc = 0;           // a negative code fails the bulk transfers out
    QList<int> lengths;      // the announced lengths, in order
    QByteArray answer;       // the bytes endpoint 81h gives
    QStringList calls;
    QList<QByteArray> outs;  // the pieces sent
    QList<int> inAsked;      // the lengths asked per read
    int lenPolls = 0;
    bool opened = false;

    int init() override
    {
        calls << QStringLiteral("init");
        return 0;
    }
    int deviceCount() override
    {
        calls << QStringLiteral("list");
        return listRc < 0 ? listRc : devices.size();
    }
    int descriptor(int i, Desc *desc) override
    {
        *desc = devices.value(i);
        return 0;
    }
    int open(int i) override
    {
        calls << QStringLiteral("open %1").arg(i);
        opened = true;
        return 0;
    }
    int getConfiguration(int *config) override
    {
        calls << QStringLiteral("getcfg");
        *config = 1;
        return 0;
    }
    int setConfiguration(int config) override
    {
        calls << QStringLiteral("setcfg %1").arg(config);
        return 0;
    }
    int claimInterface(int n) override
    {
        calls << QStringLiteral("claim %1").arg(n);
        return 0;
    }
    int releaseInterface(int n) override
    {
        calls << QStringLiteral("release %1").arg(n);
        return 0;
    }
    void close() override
    {
        calls << QStringLiteral("close");
        opened = false;
    }
    void exit() override { calls << QStringLiteral("exit"); }
    int bulkOut(int endpoint, const QByteArray &data, int) override
    {
        if (endpoint != 0x02 || !opened)
            return -4; // LIBUSB_ERROR_NO_DEVICE
        if (outRc < 0)
            return outRc;
        outs << data;
        return data.size();
    }
    int bulkIn(int endpoint, int len, QByteArray *data, int) override
    {
        if (endpoint != 0x81 || !opened)
            return -4;
        inAsked << len;
        *data = answer.left(len);
        answer.remove(0, data->size());
        return data->size();
    }
    int controlIn(int requestType, int request, int value, int index, QByteArray *data, int) override
    {
        if (requestType != 0xC1 || index != 0 || data->size() != 2 || !opened)
            return -4;
        if (request == 0xFE && value == 0) {
            ++lenPolls;
            const int len = lengths.isEmpty() ? 0 : lengths.takeFirst();
            if (len == -1)
                return 0; // a short transfer: the preset FFh FFh stays
            (*data)[0] = char(len & 0xFF);
            (*data)[1] = char((len >> 8) & 0xFF);
            return 2;
        }
        return 2;
    }
};

} // namespace z7test

#endif
