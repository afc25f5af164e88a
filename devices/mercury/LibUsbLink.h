/*
 * Declares the libusb implementation of UsbLink, which owns the context, the device list and the
 * open handle and releases them on destruction.
 */
#ifndef Z7_DEVICES_MERCURY_LIBUSBLINK_H
#define Z7_DEVICES_MERCURY_LIBUSBLINK_H

// The USB bus through libusb-1.0.

#include "devices/mercury/UsbLink.h"

// Forward declarations keep libusb.h out of the files that include this header.
struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

class LibUsbLink : public UsbLink
{
public:
    ~LibUsbLink() override;

    [[nodiscard]] int init() override;
    [[nodiscard]] int deviceCount() override;
    [[nodiscard]] int descriptor(int i, Desc *desc) override;
    [[nodiscard]] int open(int i) override;
    [[nodiscard]] int getConfiguration(int *config) override;
    [[nodiscard]] int setConfiguration(int config) override;
    [[nodiscard]] int claimInterface(int n) override;
    [[nodiscard]] int releaseInterface(int n) override;
    void close() override;
    void exit() override;
    [[nodiscard]] int bulkOut(int endpoint, const QByteArray &data, int timeoutMs) override;
    [[nodiscard]] int bulkIn(int endpoint, int len, QByteArray *data, int timeoutMs) override;
    [[nodiscard]] int controlIn(int requestType, int request, int value, int index, QByteArray *data, int timeoutMs) override;

private:
    void freeList();

    // Non-null means init() has run; the list and the handle depend on it.
    libusb_context *ctx = nullptr;
    libusb_device **list = nullptr;
    // Bounds the index given to descriptor() and open(); 0 whenever there is no list.
    int count = 0;
    libusb_device_handle *handle = nullptr;
};

#endif
