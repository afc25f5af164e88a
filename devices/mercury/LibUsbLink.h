#ifndef Z7_DEVICES_MERCURY_LIBUSBLINK_H
#define Z7_DEVICES_MERCURY_LIBUSBLINK_H

// The USB bus through libusb-1.0.

#include "devices/mercury/UsbLink.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

class LibUsbLink : public UsbLink
{
public:
    ~LibUsbLink() override;

    int init() override;
    int deviceCount() override;
    int descriptor(int i, Desc *desc) override;
    int open(int i) override;
    int getConfiguration(int *config) override;
    int setConfiguration(int config) override;
    int claimInterface(int n) override;
    int releaseInterface(int n) override;
    void close() override;
    void exit() override;
    int bulkOut(int endpoint, const QByteArray &data, int timeoutMs) override;
    int bulkIn(int endpoint, int len, QByteArray *data, int timeoutMs) override;
    int controlIn(int requestType, int request, int value, int index, QByteArray *data, int timeoutMs) override;

private:
    void freeList();

    libusb_context *ctx = nullptr;
    libusb_device **list = nullptr;
    int count = 0;
    libusb_device_handle *handle = nullptr;
};

#endif
