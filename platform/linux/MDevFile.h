#ifndef MDEVFILE_H
#define MDEVFILE_H

#include <QString>

// The one way the platform services reach device files: open, read, write,
// the driver requests and close, on plain handles. The paths are full paths
// (MDeviceFiles::path puts the root in front). Tests put a recording double
// in place with setCurrent, because what the terminal's drivers do with a
// request cannot be tried on another machine.
class MDevFile
{
public:
    virtual ~MDevFile();

    // Opens the file with the flags of open(2) (O_RDWR ...); the handle, or
    // -1 with errno set.
    [[nodiscard]] virtual int open(const QString &path, int flags);
    // Reads up to size bytes; the count read, 0 at the end, -1 on an error.
    virtual qint64 read(int fd, char *data, qint64 size);
    // Writes the bytes in one call; the count written, -1 on an error.
    virtual qint64 write(int fd, const char *data, qint64 size);
    // A driver request whose argument is the integer itself.
    [[nodiscard]] virtual int ioctl(int fd, unsigned long request, int value);
    // A driver request whose argument points to an integer the driver reads
    // or fills in.
    [[nodiscard]] virtual int ioctl(int fd, unsigned long request, int *value);
    // Closes the handle; 0, or -1 with errno set.
    [[nodiscard]] virtual int close(int fd);

    // The layer in use: the system's own until setCurrent names another.
    static MDevFile *current();
    // Puts a layer in place (not owned); null brings the system's back.
    static void setCurrent(MDevFile *layer);
};

#endif
