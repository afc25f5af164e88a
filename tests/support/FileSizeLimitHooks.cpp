// The file writes of the C library, stood in for in every test program that
// links the test support: while a FileSizeLimit lives on the calling thread,
// a regular file (not the standard streams) may not grow past its size; once
// a DiskStopsMidWrite has stopped the disk, nothing more of this thread
// reaches a regular file (writes, cuts, allocations, copies and clones,
// renames, removals: EIO), and once a FileStopsMidWrite has stopped its
// file, nothing more of this thread reaches that file (the same, and an open
// that truncates it); while a FileReadFails lives, reads of this thread
// from its file fail (EIO) past its bytes; while a ReadCounter lives, the
// bytes this thread reads from regular files are counted; while a
// RemovalFails lives, its file cannot be removed (EIO); while a RenameOntoFails lives, no file can
// take its name by a rename, a link or an open that makes it (EIO). The
// program's own definitions come before the C library's for the Qt libraries
// too (the test programs export them); each forwards to the system call.
//
// Only this file declares these functions: 64-bit file offsets are the
// default here, so no name is redirected to its "64" twin by the headers.
#undef _FILE_OFFSET_BITS

#include "support/FileSizeLimitHooks.h"

#include "support/CutDisk.h"
#include "support/ReadCounter.h"

#include "common/FileUtils.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace z7test {

thread_local bool fsizeLimitOn = false;
thread_local unsigned long long fsizeLimitBytes = 0;
thread_local MidWriteStop midWriteStop;
thread_local ReadStop readStop;
thread_local RemoveStop removeStop;
thread_local void (*renameNoted)(const char *) = nullptr;
thread_local RenameStop renameStop;

} // namespace z7test

namespace {

// A write of n bytes to fd under a disk that stops mid-write: false (errno
// EIO) once it has stopped; the write to its file that stops it is cut to the
// bytes that still go.
bool stopAllows(int fd, size_t *n)
{
    z7test::MidWriteStop &s = z7test::midWriteStop;
    if (!s.on || fd <= 2 || *n == 0)
        return true;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    const bool same =
        static_cast<unsigned long long>(st.st_dev) == s.dev && static_cast<unsigned long long>(st.st_ino) == s.ino;
    if (s.stopped) {
        if (s.fileOnly && !same)
            return true;
        errno = EIO;
        return false;
    }
    if (!same)
        return true;
    if (*n > s.after) {
        *n = static_cast<size_t>(s.after);
        s.stopped = true;
        if (*n == 0) {
            errno = EIO;
            return false;
        }
    } else {
        s.after -= *n;
    }
    return true;
}

// False (errno EIO) when the disk has stopped and fd is a regular file: a
// change that is not a write of bytes (a cut, an allocation) reaches nothing.
bool stopLets(int fd)
{
    const z7test::MidWriteStop &s = z7test::midWriteStop;
    if (!s.on || !s.stopped || fd <= 2)
        return true;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    if (s.fileOnly
        && (static_cast<unsigned long long>(st.st_dev) != s.dev || static_cast<unsigned long long>(st.st_ino) != s.ino))
        return true;
    errno = EIO;
    return false;
}

// Whether the name (relative to dir) is the stopped file alone.
bool isStoppedFile(int dir, const char *path)
{
    const z7test::MidWriteStop &s = z7test::midWriteStop;
    struct stat st;
    return path && ::fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0
           && static_cast<unsigned long long>(st.st_dev) == s.dev && static_cast<unsigned long long>(st.st_ino) == s.ino;
}

// False (errno EIO) when the disk has stopped: a rename or a removal reaches
// nothing (of the stopped file alone, where the stop is the file's).
bool stopLetsPath(int dir = AT_FDCWD, const char *path = nullptr, int toDir = AT_FDCWD, const char *to = nullptr)
{
    const z7test::MidWriteStop &s = z7test::midWriteStop;
    if (!s.on || !s.stopped)
        return true;
    if (s.fileOnly && !isStoppedFile(dir, path) && !isStoppedFile(toDir, to))
        return true;
    errno = EIO;
    return false;
}

// Tells renameNoted the real path of the file renamed to the name.
void noteRenamed(int toDir, const char *to)
{
    char name[4096];
    char real[4096];
    if (to[0] == '/' || toDir == AT_FDCWD) {
        std::snprintf(name, sizeof name, "%s", to);
    } else {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", toDir);
        const ssize_t n = ::readlink(link, real, sizeof real - 1);
        if (n <= 0)
            return;
        real[n] = 0;
        std::snprintf(name, sizeof name, "%s/%s", real, to);
    }
    if (::realpath(name, real))
        z7test::renameNoted(real);
}

// The name as a path of its own: a name relative to a folder descriptor
// goes by that descriptor's entry in /proc, which the kernel resolves to the
// folder itself.
const char *atPath(int dir, const char *path, char *out, size_t size)
{
    if (!path || dir == AT_FDCWD || path[0] == '/')
        return path;
    std::snprintf(out, size, "/proc/self/fd/%d/%s", dir, path);
    return out;
}

// False (errno EIO) for the removal of the file of RemovalFails.
bool removalLets(const char *path)
{
    const z7test::RemoveStop &s = z7test::removeStop;
    char real[4096];
    if (!s.on || !path || !::realpath(path, real) || std::strcmp(real, s.path) != 0)
        return true;
    errno = EIO;
    return false;
}

// Whether the path (which need not be there) names the file of want: the
// real path of its folder and its name.
bool namesFile(const char *path, const char *want)
{
    if (!path)
        return false;
    const char *slash = std::strrchr(path, '/');
    char folder[4096];
    if (!slash) {
        std::strcpy(folder, ".");
    } else if (slash == path) {
        std::strcpy(folder, "/");
    } else {
        const size_t len = size_t(slash - path);
        if (len >= sizeof folder)
            return false;
        std::memcpy(folder, path, len);
        folder[len] = '\0';
    }
    char real[4096];
    if (!::realpath(folder, real))
        return false;
    const size_t rl = std::strlen(real);
    const char *name = slash ? slash + 1 : path;
    const char *rest = want + rl;
    return std::strncmp(want, real, rl) == 0 && (rl == 1 || *rest++ == '/') && std::strcmp(rest, name) == 0;
}

// Whether the path names one of the files of RenameOntoFails.
bool renameStopped(const char *path)
{
    const z7test::RenameStop &s = z7test::renameStop;
    for (int i = 0; i < s.count; ++i)
        if (namesFile(path, s.path[i]))
            return true;
    return false;
}

// False (errno EIO) for a rename or a link onto the name of RenameOntoFails.
bool renameLets(int toDir, const char *to)
{
    char at[4096];
    if (z7test::renameStop.count == 0 || !renameStopped(atPath(toDir, to, at, sizeof at)))
        return true;
    errno = EIO;
    return false;
}

// False (errno EIO) for an open that would make the file of RenameOntoFails.
bool makingLets(int dir, const char *path, int flags)
{
    struct stat st;
    char at[4096];
    if (z7test::renameStop.count == 0 || !(flags & O_CREAT) || ::fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0
        || !renameStopped(atPath(dir, path, at, sizeof at)))
        return true;
    errno = EIO;
    return false;
}

// A write of n bytes to fd on the disk that counts its changes (CutDisk);
// where *fails is set, the bytes that go are written and the write fails.
bool cutLets(int fd, size_t *n, bool *fails)
{
    return *n == 0 || z7test::cutDiskLets(z7test::DiskChange::Write, fd, AT_FDCWD, nullptr, AT_FDCWD, nullptr, n, fails);
}

// The result of a write of the bytes cutLets let go: a failure (EIO) where
// the disk tore it so.
ssize_t tornOr(ssize_t written, bool fails)
{
    if (!fails || written < 0)
        return written;
    errno = EIO;
    return -1;
}

// A change of fd other than a write of bytes (a cut, an allocation).
bool cutLetsFd(int fd)
{
    return z7test::cutDiskLets(z7test::DiskChange::Cut, fd, AT_FDCWD, nullptr, AT_FDCWD, nullptr, nullptr);
}

// A change of names (a rename, a removal, a file made).
bool cutLetsName(z7test::DiskChange c, int dir, const char *path, int toDir = AT_FDCWD, const char *to = nullptr)
{
    return z7test::cutDiskLets(c, -1, dir, path, toDir, to, nullptr);
}

// An open that makes a file or cuts one to nothing, as a change.
bool cutLetsOpen(int dir, const char *path, int flags)
{
    if (!(flags & (O_CREAT | O_TRUNC)) || !z7test::cutDiskOn())
        return true;
    struct stat st;
    const bool there = ::fstatat(dir, path, &st, 0) == 0;
    if (!there)
        return !(flags & O_CREAT) || cutLetsName(z7test::DiskChange::Make, dir, path);
    if ((flags & O_TRUNC) && S_ISREG(st.st_mode) && st.st_size > 0 && (flags & O_ACCMODE) != O_RDONLY)
        return z7test::cutDiskLets(z7test::DiskChange::Cut, -1, dir, path, AT_FDCWD, nullptr, nullptr);
    return true;
}

// Whether real names the temporary file a whole save of the file writes.
bool isSaveOf(const char *real, const char *file)
{
    const size_t n = std::strlen(file);
    return std::strncmp(real, file, n) == 0 && std::strcmp(real + n, kSaveTempSuffix) == 0;
}

// An open of a file that stops alone: once stopped, an open that truncates
// it fails (EIO); before, the file found at its path is the one watched.
int stoppableOpen(int dir, const char *path, int flags, mode_t mode)
{
    z7test::MidWriteStop &s = z7test::midWriteStop;
    if (s.on && s.fileOnly && s.stopped && (flags & O_TRUNC)) {
        struct stat st;
        if (::fstatat(dir, path, &st, 0) == 0 && S_ISREG(st.st_mode)
            && static_cast<unsigned long long>(st.st_dev) == s.dev
            && static_cast<unsigned long long>(st.st_ino) == s.ino) {
            errno = EIO;
            return -1;
        }
    }
    if (!makingLets(dir, path, flags) || !cutLetsOpen(dir, path, flags))
        return -1;
    const int fd = static_cast<int>(syscall(SYS_openat, dir, path, flags | O_LARGEFILE, mode));
    if (fd >= 0 && s.on && (s.fileOnly || s.followSaves) && !s.stopped) {
        char real[4096];
        struct stat st;
        if (dir == AT_FDCWD && ::realpath(path, real) && ::fstat(fd, &st) == 0
            && (std::strcmp(real, s.path) == 0 || (s.followSaves && isSaveOf(real, s.path)))) {
            s.dev = static_cast<unsigned long long>(st.st_dev);
            s.ino = static_cast<unsigned long long>(st.st_ino);
        }
    }
    return fd;
}

mode_t openMode(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

// The position a write to fd starts at, when the limit applies to it.
bool limitedAt(int fd, const off_t *given, off_t *pos)
{
    if (!z7test::fsizeLimitOn || fd <= 2)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (given) {
        *pos = *given;
        return true;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    *pos = fl >= 0 && (fl & O_APPEND) ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
    return *pos >= 0;
}

// How much of n bytes at pos fits; false (errno ENOSPC) when nothing does.
bool fits(off_t pos, size_t *n)
{
    const unsigned long long lim = z7test::fsizeLimitBytes;
    if (*n == 0)
        return true;
    if (static_cast<unsigned long long>(pos) >= lim) {
        errno = ENOSPC;
        return false;
    }
    if (static_cast<unsigned long long>(pos) + *n > lim)
        *n = static_cast<size_t>(lim - static_cast<unsigned long long>(pos));
    return true;
}

// The vector cut to n bytes in place of the caller's (cnt entries at most).
int cutVector(const struct iovec *iov, int cnt, size_t n, struct iovec *out)
{
    int k = 0;
    for (int i = 0; i < cnt && n > 0; ++i, ++k) {
        out[k] = iov[i];
        if (out[k].iov_len > n)
            out[k].iov_len = n;
        n -= out[k].iov_len;
    }
    return k;
}

ssize_t limitedWritev(int fd, const struct iovec *iov, int cnt, const off_t *given)
{
    off_t pos = 0;
    if (cnt <= 0 || cnt > 1024)
        return given ? syscall(SYS_pwritev, fd, iov, cnt, static_cast<long>(*given), 0L) : syscall(SYS_writev, fd, iov, cnt);
    size_t total = 0;
    for (int i = 0; i < cnt; ++i)
        total += iov[i].iov_len;
    size_t n = total;
    bool fails = false;
    if ((limitedAt(fd, given, &pos) && !fits(pos, &n)) || !stopAllows(fd, &n) || !cutLets(fd, &n, &fails))
        return -1;
    struct iovec cut[1024];
    const int k = n == total ? cnt : cutVector(iov, cnt, n, cut);
    const struct iovec *v = n == total ? iov : cut;
    return tornOr(given ? syscall(SYS_pwritev, fd, v, k, static_cast<long>(*given), 0L) : syscall(SYS_writev, fd, v, k),
                  fails);
}

// A read of n bytes from fd under FileReadFails: false (errno EIO) once the
// bytes that still read are gone; a read across them is cut to them.
bool readAllows(int fd, size_t *n)
{
    z7test::ReadStop &s = z7test::readStop;
    if (!s.on || fd <= 2 || *n == 0)
        return true;
    struct stat st;
    if (::fstat(fd, &st) != 0 || static_cast<unsigned long long>(st.st_dev) != s.dev
        || static_cast<unsigned long long>(st.st_ino) != s.ino)
        return true;
    if (s.left == 0) {
        errno = EIO;
        return false;
    }
    if (*n > s.left)
        *n = static_cast<size_t>(s.left);
    return true;
}

ssize_t readDone(int fd, ssize_t got)
{
    if (z7test::ReadCounter *c = z7test::readCounter())
        c->note(fd, got);
    z7test::ReadStop &s = z7test::readStop;
    if (s.on && got > 0 && fd > 2) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_dev) == s.dev
            && static_cast<unsigned long long>(st.st_ino) == s.ino)
            s.left -= static_cast<unsigned long long>(got);
    }
    return got;
}

} // namespace

extern "C" {

ssize_t read(int fd, void *buf, size_t n)
{
    if (!readAllows(fd, &n))
        return -1;
    return readDone(fd, syscall(SYS_read, fd, buf, n));
}

ssize_t pread(int fd, void *buf, size_t n, off_t offset)
{
    if (!readAllows(fd, &n))
        return -1;
    return readDone(fd, syscall(SYS_pread64, fd, buf, n, offset));
}

ssize_t pread64(int fd, void *buf, size_t n, off64_t offset)
{
    return pread(fd, buf, n, offset);
}

ssize_t write(int fd, const void *buf, size_t n)
{
    off_t pos = 0;
    bool fails = false;
    if ((limitedAt(fd, nullptr, &pos) && !fits(pos, &n)) || !stopAllows(fd, &n) || !cutLets(fd, &n, &fails))
        return -1;
    return tornOr(syscall(SYS_write, fd, buf, n), fails);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t offset)
{
    off_t pos = 0;
    bool fails = false;
    if ((limitedAt(fd, &offset, &pos) && !fits(pos, &n)) || !stopAllows(fd, &n) || !cutLets(fd, &n, &fails))
        return -1;
    return tornOr(syscall(SYS_pwrite64, fd, buf, n, offset), fails);
}

ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t offset)
{
    return pwrite(fd, buf, n, offset);
}

ssize_t writev(int fd, const struct iovec *iov, int cnt)
{
    return limitedWritev(fd, iov, cnt, nullptr);
}

ssize_t pwritev(int fd, const struct iovec *iov, int cnt, off_t offset)
{
    return limitedWritev(fd, iov, cnt, &offset);
}

ssize_t pwritev64(int fd, const struct iovec *iov, int cnt, off64_t offset)
{
    return limitedWritev(fd, iov, cnt, &offset);
}

int ftruncate(int fd, off_t length) noexcept
{
    off_t pos = 0;
    if (!stopLets(fd) || !cutLetsFd(fd))
        return -1;
    if (limitedAt(fd, &length, &pos) && static_cast<unsigned long long>(length) > z7test::fsizeLimitBytes) {
        errno = EFBIG;
        return -1;
    }
    return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

int ftruncate64(int fd, off64_t length) noexcept
{
    return ftruncate(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t len)
{
    off_t pos = 0;
    if (!stopLets(fd) || !cutLetsFd(fd))
        return -1;
    if (limitedAt(fd, &offset, &pos) && static_cast<unsigned long long>(offset + len) > z7test::fsizeLimitBytes) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fallocate, fd, mode, offset, len));
}

int fallocate64(int fd, int mode, off64_t offset, off64_t len)
{
    return fallocate(fd, mode, offset, len);
}

ssize_t sendfile(int out, int in, off_t *offset, size_t n) noexcept
{
    off_t pos = 0;
    bool fails = false;
    if ((limitedAt(out, nullptr, &pos) && !fits(pos, &n)) || !stopAllows(out, &n) || !cutLets(out, &n, &fails))
        return -1;
    return tornOr(syscall(SYS_sendfile, out, in, offset, n), fails);
}

ssize_t sendfile64(int out, int in, off64_t *offset, size_t n) noexcept
{
    return sendfile(out, in, offset, n);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t n, unsigned int flags)
{
    off_t pos = 0;
    bool fails = false;
    if ((limitedAt(out, outOffset, &pos) && !fits(pos, &n)) || !stopAllows(out, &n) || !cutLets(out, &n, &fails))
        return -1;
    return tornOr(syscall(SYS_copy_file_range, in, inOffset, out, outOffset, n, flags), fails);
}

// Only the clone of a file's bytes (as QFile::rename copies across a failed
// rename) is a write; every other request goes through as asked.
int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if ((request == FICLONE || request == FICLONERANGE) && !stopLets(fd))
        return -1;
    return static_cast<int>(syscall(SYS_ioctl, fd, request, arg));
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags) noexcept
{
    if (!stopLetsPath(fromDir, from, toDir, to) || !renameLets(toDir, to)
        || !cutLetsName(z7test::DiskChange::Rename, fromDir, from, toDir, to))
        return -1;
    const int rc = static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
    if (rc == 0 && z7test::renameNoted)
        noteRenamed(toDir, to);
    return rc;
}

int rename(const char *from, const char *to) noexcept
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0U);
}

int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    return renameat2(fromDir, from, toDir, to, 0U);
}

int link(const char *from, const char *to) noexcept
{
    if (!renameLets(AT_FDCWD, to) || !cutLetsName(z7test::DiskChange::Make, AT_FDCWD, to))
        return -1;
    return static_cast<int>(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    if (!renameLets(toDir, to) || !cutLetsName(z7test::DiskChange::Make, toDir, to))
        return -1;
    return static_cast<int>(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

int unlink(const char *path) noexcept
{
    if (!stopLetsPath(AT_FDCWD, path) || !removalLets(path) || !cutLetsName(z7test::DiskChange::Remove, AT_FDCWD, path))
        return -1;
    return static_cast<int>(syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

int unlinkat(int dir, const char *path, int flags) noexcept
{
    char at[4096];
    if (!stopLetsPath(dir, path) || !removalLets(atPath(dir, path, at, sizeof at))
        || !cutLetsName(z7test::DiskChange::Remove, dir, path))
        return -1;
    return static_cast<int>(syscall(SYS_unlinkat, dir, path, flags));
}

// Weak: a test program that counts the opens of its own (SyscallCounter)
// keeps its entries, without the stop of a file's opens.
__attribute__((weak)) int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = openMode(flags, ap);
    va_end(ap);
    return stoppableOpen(AT_FDCWD, path, flags, mode);
}

__attribute__((weak)) int open64(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = openMode(flags, ap);
    va_end(ap);
    return stoppableOpen(AT_FDCWD, path, flags, mode);
}

// Weak as open: an open below a folder's descriptor (the roots of foreign
// ground) makes no file under the name of RenameOntoFails either.
namespace {

int hookedOpenAt(int dir, const char *path, int flags, mode_t mode)
{
    if (!makingLets(dir, path, flags) || !cutLetsOpen(dir, path, flags))
        return -1;
    return static_cast<int>(syscall(SYS_openat, dir, path, flags | O_LARGEFILE, mode));
}

} // namespace

__attribute__((weak)) int openat(int dir, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = openMode(flags, ap);
    va_end(ap);
    return hookedOpenAt(dir, path, flags, mode);
}

__attribute__((weak)) int openat64(int dir, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = openMode(flags, ap);
    va_end(ap);
    return hookedOpenAt(dir, path, flags, mode);
}

} // extern "C"
