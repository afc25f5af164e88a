#include "DjaVstr.h"

#include "MDeviceFiles.h"

#include <QDebug>
#include <QFile>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

QString vstrDjaDevice = POWERS_DEVICE_NAME;

namespace {

// Write direction, 4-byte argument, type 'p', number 1.
const unsigned long djaOtkrRequest = 0x40047001UL;

} // namespace

int vstrDjaOtkr()
{
    const int fd = ::open(QFile::encodeName(vstrDjaDevice).constData(), O_RDWR);
    int rc = -2;
    if (fd > 0) {
        rc = ::ioctl(fd, djaOtkrRequest, 0);
        ::close(fd);
    } else if (fd == 0) {
        ::close(fd);
    }
    qDebug() << "vstrDjaOtkr:" << fd << rc;
    return rc;
}
