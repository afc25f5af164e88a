#include "MPrinter.h"

#include "MDevFile.h"
#include "MDeviceFiles.h"
#include "RidozFunction.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const QByteArray kLineFeed("\x0D\x0A", 2);
}

MPrinter::MPrinter(QObject *parent)
    : QObject(parent)
{
}

int MPrinter::getUnprintedLines(int handle)
{
    int fd = handle;
    if (handle <= 0) {
        QString err;
        fd = RidozFunction::getDeviceHandle(PRINT_DEVICE_NAME, err);
        if (fd < 0)
            return 0;
    }
    int count = 0;
    const int rc = MDevFile::current()->ioctl(fd, requestUnprintedLines, &count);
    if (handle <= 0)
        RidozFunction::closeDeviceHandle(fd);
    return rc < 0 ? 0 : count;
}

bool MPrinter::openPRNDevice()
{
    QString err;
    prnHandle = RidozFunction::getDeviceHandle(PRINT_DEVICE_NAME, err);
    return prnHandle >= 0;
}

void MPrinter::closePRNDevice()
{
    if (prnHandle > 0) {
        RidozFunction::closeDeviceHandle(prnHandle);
        prnHandle = -1;
    }
}

int MPrinter::writePRNDevice(const QByteArray &data)
{
    if (prnHandle < 0)
        return -1;
    return int(MDevFile::current()->write(prnHandle, data.constData(), data.size()));
}

QByteArray MPrinter::readPRNDevice()
{
    char buf[6];
    std::memset(buf, 0, sizeof buf);
    if (prnHandle < 0 || MDevFile::current()->read(prnHandle, buf, 5) <= 0)
        return QByteArray();
    return QByteArray(buf);
}

int MPrinter::initPRNDevice()
{
    return writePRNDevice(QByteArray("\x1B\x40", 2));
}

bool MPrinter::changeLangToRussian()
{
    return writePRNDevice(QByteArray("\x1B\x52\x11", 3)) == 3;
}

bool MPrinter::lineFeed(int count)
{
    for (int i = 0; i < count; ++i)
        if (writePRNDevice(kLineFeed) != kLineFeed.size())
            return false;
    return true;
}

bool MPrinter::cut(char kind, int count)
{
    const char seq[3] = {0x1D, 0x56, kind};
    for (int i = 0; i < count; ++i)
        if (writePRNDevice(QByteArray(seq, 3)) != 3 || !lineFeed(2))
            return false;
    return true;
}

bool MPrinter::cutFullPage(int count)
{
    return cut(0x00, count);
}

bool MPrinter::cutHalfPage(int count)
{
    return cut(0x01, count);
}

int MPrinter::setContrast(int contrast)
{
    if (prnHandle <= 0)
        return prnHandle;
    return MDevFile::current()->ioctl(prnHandle, requestContrast, contrast);
}

void MPrinter::stopPrint()
{
    if (prnHandle <= 0)
        return;
    int value = 8000;
    if (MDevFile::current()->ioctl(prnHandle, requestStop, &value) != 0) {
        const int err = errno;
        std::fprintf(stderr, "ioctl backward  error %s\n", std::strerror(err));
    }
}
