/*
 * Wraps one libusb context, one device list and one open handle, and answers each call with a
 * libusb code or a count. init() comes first, then deviceCount() fetches the list that
 * descriptor() and open() index, and the transfer and interface calls work on the handle open()
 * leaves. A null pointer marks each stage not reached, and the calls test it before going to
 * libusb.
 */
#include "devices/mercury/LibUsbLink.h"

#include <libusb.h>

LibUsbLink::~LibUsbLink()
{
    exit();
}

int LibUsbLink::init()
{
    if (ctx)
        return 0;
    return libusb_init(&ctx);
}

void LibUsbLink::freeList()
{
    // The 1 also drops the list's reference on every device; an open handle holds its own, so it
    // outlives the list.
    if (list)
        libusb_free_device_list(list, 1);
    list = nullptr;
    count = 0;
}

int LibUsbLink::deviceCount()
{
    if (!ctx)
        return LIBUSB_ERROR_OTHER;
    // Each call replaces the list, so indexes from an earlier count no longer apply.
    freeList();
    const ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0) {
        list = nullptr;
        return int(n);
    }
    count = int(n);
    return count;
}

int LibUsbLink::descriptor(int i, Desc *desc)
{
    if (!list || i < 0 || i >= count)
        return LIBUSB_ERROR_NOT_FOUND;
    libusb_device_descriptor d;
    const int rc = libusb_get_device_descriptor(list[i], &d);
    if (rc < 0)
        return rc;
    desc->vid = d.idVendor;
    desc->pid = d.idProduct;
    desc->configs = d.bNumConfigurations;
    return 0;
}

int LibUsbLink::open(int i)
{
    if (!list || i < 0 || i >= count)
        return LIBUSB_ERROR_NOT_FOUND;
    // One handle at a time: the previous device is closed even if the new open fails.
    close();
    const int rc = libusb_open(list[i], &handle);
    if (rc < 0)
        handle = nullptr;
    return rc;
}

int LibUsbLink::getConfiguration(int *config)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_get_configuration(handle, config);
}

int LibUsbLink::setConfiguration(int config)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_set_configuration(handle, config);
}

int LibUsbLink::claimInterface(int n)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_claim_interface(handle, n);
}

int LibUsbLink::releaseInterface(int n)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_release_interface(handle, n);
}

void LibUsbLink::close()
{
    if (handle)
        libusb_close(handle);
    handle = nullptr;
}

void LibUsbLink::exit()
{
    // Handle and list must go before the context they belong to. The nulled pointers make a repeat
    // call harmless, as when the destructor follows an explicit exit().
    close();
    freeList();
    if (ctx)
        libusb_exit(ctx);
    ctx = nullptr;
}

int LibUsbLink::bulkOut(int endpoint, const QByteArray &data, int timeoutMs)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    // libusb takes a non-const buffer, so a copy is passed.
    QByteArray buf = data;
    int moved = 0;
    const int rc = libusb_bulk_transfer(handle, uchar(endpoint), reinterpret_cast<unsigned char *>(buf.data()),
                                        buf.size(), &moved, unsigned(timeoutMs));
    return rc < 0 ? rc : moved;
}

int LibUsbLink::bulkIn(int endpoint, int len, QByteArray *data, int timeoutMs)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    data->resize(len);
    int moved = 0;
    const int rc = libusb_bulk_transfer(handle, uchar(endpoint), reinterpret_cast<unsigned char *>(data->data()),
                                        len, &moved, unsigned(timeoutMs));
    if (rc < 0) {
        data->clear();
        return rc;
    }
    // Cut to what arrived: len 64 with 10 bytes received leaves 10.
    data->resize(moved);
    return moved;
}

int LibUsbLink::controlIn(int requestType, int request, int value, int index, QByteArray *data, int timeoutMs)
{
    if (!handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_control_transfer(handle, uint8_t(requestType), uint8_t(request), uint16_t(value),
                                   uint16_t(index), reinterpret_cast<unsigned char *>(data->data()),
                                   uint16_t(data->size()), unsigned(timeoutMs));
}
