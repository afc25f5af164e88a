#ifndef Z7_DEVICES_MERCURY_USBLINK_H
#define Z7_DEVICES_MERCURY_USBLINK_H

// The USB bus as the Mercury-119F link sees it: the device list and the
// descriptors, opening one device, its configuration, claiming and
// releasing an interface, bulk transfers and the vendor control requests.
// Results are those of libusb: 0 or a byte count for success, a negative
// libusb code for failure. LibUsbLink is the libusb-1.0 implementation;
// tests put a scripted bus in its place.

#include <QByteArray>

class UsbLink
{
public:
    struct Desc
    {
        quint16 vid = 0;
        quint16 pid = 0;
        int configs = 0;
    };

    virtual ~UsbLink() = default;

    // Starts the library; a negative code when it cannot.
    [[nodiscard]] virtual int init() = 0;
    // Reads the device list; the number of devices or a negative code.
    [[nodiscard]] virtual int deviceCount() = 0;
    // The descriptor of device i of the list.
    [[nodiscard]] virtual int descriptor(int i, Desc *desc) = 0;
    // Opens device i of the list; the list is given up afterwards.
    [[nodiscard]] virtual int open(int i) = 0;
    [[nodiscard]] virtual int getConfiguration(int *config) = 0;
    [[nodiscard]] virtual int setConfiguration(int config) = 0;
    [[nodiscard]] virtual int claimInterface(int n) = 0;
    [[nodiscard]] virtual int releaseInterface(int n) = 0;
    // Closes the device opened.
    virtual void close() = 0;
    // Shuts the library down (the list and the device are given up).
    virtual void exit() = 0;
    // One bulk transfer out; the number of bytes moved.
    [[nodiscard]] virtual int bulkOut(int endpoint, const QByteArray &data, int timeoutMs) = 0;
    // One bulk transfer in of at most len bytes into *data.
    [[nodiscard]] virtual int bulkIn(int endpoint, int len, QByteArray *data, int timeoutMs) = 0;
    // A device-to-host control request into *data (its size is the length
    // asked for); the number of bytes moved.
    [[nodiscard]] virtual int controlIn(int requestType, int request, int value, int index, QByteArray *data,
                          int timeoutMs) = 0;
};

#endif
