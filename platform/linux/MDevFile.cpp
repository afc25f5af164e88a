#include "MDevFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<MDevFile *> currentLayer{nullptr};
}

MDevFile::~MDevFile() = default;

int MDevFile::open(const QString &path, int flags)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

qint64 MDevFile::read(int fd, char *data, qint64 size)
{
    ssize_t n;
    do {
        n = ::read(fd, data, size_t(size));
    } while (n < 0 && errno == EINTR);
    return n;
}

qint64 MDevFile::write(int fd, const char *data, qint64 size)
{
    ssize_t n;
    do {
        n = ::write(fd, data, size_t(size));
    } while (n < 0 && errno == EINTR);
    return n;
}

int MDevFile::ioctl(int fd, unsigned long request, int value)
{
    return ::ioctl(fd, request, value);
}

int MDevFile::ioctl(int fd, unsigned long request, int *value)
{
    return ::ioctl(fd, request, value);
}

int MDevFile::close(int fd)
{
    return ::close(fd);
}

MDevFile *MDevFile::current()
{
    static MDevFile plain;
    MDevFile *layer = currentLayer.load();
    return layer ? layer : &plain;
}

void MDevFile::setCurrent(MDevFile *layer)
{
    currentLayer.store(layer);
}
