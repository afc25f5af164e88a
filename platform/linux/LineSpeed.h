#ifndef Z7_PLATFORM_LINUX_LINESPEED_H
#define Z7_PLATFORM_LINUX_LINESPEED_H

// The speed of a terminal line as a plain number, through the kernel's
// termios2: it carries speeds that have no B-constant (28800). The kernel's
// header clashes with the libc <termios.h>, so its layout is declared here.

#include <sys/ioctl.h>

namespace linespeed {

struct KernelTermios2
{
    unsigned int c_iflag, c_oflag, c_cflag, c_lflag;
    unsigned char c_line;
    unsigned char c_cc[19];
    unsigned int c_ispeed, c_ospeed;
};

// The output speed of the line; false when it cannot be read.
[[nodiscard]] inline bool get(int fd, unsigned int *speed)
{
    KernelTermios2 t{};
    if (::ioctl(fd, _IOR('T', 0x2A, KernelTermios2), &t) != 0)
        return false;
    *speed = t.c_ospeed;
    return true;
}

// Both directions at the given speed, any number; false when refused.
[[nodiscard]] inline bool set(int fd, unsigned int speed)
{
    const unsigned int cbaud = 0010017;
    const unsigned int bother = 0010000;
    const int ibshift = 16;
    KernelTermios2 t{};
    if (::ioctl(fd, _IOR('T', 0x2A, KernelTermios2), &t) != 0)
        return false;
    t.c_cflag &= ~(cbaud | (cbaud << ibshift));
    t.c_cflag |= bother | (bother << ibshift);
    t.c_ispeed = speed;
    t.c_ospeed = speed;
    return ::ioctl(fd, _IOW('T', 0x2B, KernelTermios2), &t) == 0;
}

} // namespace linespeed

#endif
