#include "tables/FileKeshIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QDateTime>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

namespace {

// A file whose modification time lies this close to now may still be
// rewritten within the same tick of the file system's clock.
constexpr qint64 kRacyNs = 200LL * 1000 * 1000;

qint64 nowNs()
{
#ifdef Q_OS_UNIX
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
#else
    return QDateTime::currentMSecsSinceEpoch() * 1000000LL;
#endif
}

} // namespace

// ---------------------------------------------------------------------------
// Declaration and look-up
// ---------------------------------------------------------------------------

void FileKeshIndex::clear()
{
    files.clear();
}

void FileKeshIndex::drop(const QString& fn)
{
    files.remove(fn);
}

bool FileKeshIndex::has(const QString& fn, int offset, int len) const
{
    auto it = files.constFind(fn);
    if (it == files.constEnd())
        return false;
    for (const Field& f : it->fields) {
        if (f.offset == offset && f.len == len)
            return true;
    }
    return false;
}

bool FileKeshIndex::add(const QString& fn, int offset, int len)
{
    const bool isNew = !files.contains(fn);
    File& file = files[fn];
    for (const Field& f : qAsConst(file.fields)) {
        if (f.offset == offset && f.len == len)
            return false;
    }
    Field f;
    f.offset = offset;
    f.len = len;
    file.fields.append(f);
    return isNew;
}

quint32 FileKeshIndex::hashOf(const char* p, int len)
{
    // FNV-1a over the key's few bytes, its bits then mixed (the table takes
    // the low ones).
    quint32 h = 2166136261u;
    for (int i = 0; i < len; ++i) {
        h ^= quint8(p[i]);
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

void FileKeshIndex::resize(Field* f, size_t size)
{
    std::vector<Slot> old;
    old.swap(f->table);
    f->table.assign(size, Slot{0, kEmpty});
    f->used = 0;
    for (const Slot& s : old) {
        if (s.row >= 0)
            insert(f, s.hash, s.row);
    }
}

void FileKeshIndex::insert(Field* f, quint32 hash, qint32 row)
{
    // At most half the table in use, removed ones included.
    if (f->table.empty() || size_t(f->used + 1) * 2 > f->table.size()) {
        int live = 0;
        for (const Slot& s : f->table)
            live += s.row >= 0 ? 1 : 0;
        size_t size = 16;
        while (size < size_t(live + 1) * 2)
            size *= 2;
        resize(f, size);
    }
    const size_t mask = f->table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = f->table[i];
        if (s.row == kEmpty) {
            s = Slot{hash, row};
            ++f->used;
            return;
        }
        if (s.row == kGone) {
            s = Slot{hash, row};
            return;
        }
    }
}

bool FileKeshIndex::remove(Field* f, quint32 hash, qint32 row)
{
    if (f->table.empty())
        return false;
    const size_t mask = f->table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = f->table[i];
        if (s.row == kEmpty)
            return false;
        if (s.row == row && s.hash == hash) {
            s.row = kGone;
            return true;
        }
    }
}

void FileKeshIndex::build(Field* f, const QByteArray& copy, int recLen)
{
    const int n = copy.size() / recLen;
    size_t size = 16;
    while (size < size_t(n) * 2)
        size *= 2;
    f->table.assign(size, Slot{0, kEmpty});
    f->table.shrink_to_fit();
    f->used = 0;
    const char* base = copy.constData() + f->offset;
    for (int r = 0; r < n; ++r)
        insert(f, hashOf(base + qint64(r) * recLen, f->len), r);
    f->rows = n;
    f->dirty = false;
}

void FileKeshIndex::prepare(const QString& fn, const QByteArray& copy, int recLen)
{
    auto it = files.find(fn);
    if (it == files.end() || recLen <= 0)
        return;
    for (Field& f : it->fields) {
        if ((f.dirty || f.rows != copy.size() / recLen) && f.offset + f.len <= recLen)
            build(&f, copy, recLen);
    }
}

bool FileKeshIndex::find(const QString& fn, const QByteArray& copy, int recLen, int offset, int len,
                         const QByteArray& key, QVector<int>* rows)
{
    rows->resize(0);
    auto it = files.find(fn);
    if (it == files.end() || recLen <= 0 || key.size() != len || offset + len > recLen)
        return false;
    Field* f = nullptr;
    for (Field& cand : it->fields) {
        if (cand.offset == offset && cand.len == len)
            f = &cand;
    }
    if (!f)
        return false;
    const int n = copy.size() / recLen;
    // A change the index was not told of shows in the record count.
    if (f->dirty || f->rows != n)
        build(f, copy, recLen);

    const quint32 h = hashOf(key.constData(), len);
    const char* base = copy.constData() + offset;
    const size_t mask = f->table.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& s = f->table[i];
        if (s.row == kEmpty)
            break;
        if (s.hash == h && s.row >= 0 && s.row < n
            && std::memcmp(base + qint64(s.row) * recLen, key.constData(), size_t(len)) == 0)
            rows->append(s.row);
    }
    if (rows->size() > 1)
        std::sort(rows->begin(), rows->end());
    return true;
}

// ---------------------------------------------------------------------------
// Changes of the cached copy
// ---------------------------------------------------------------------------

void FileKeshIndex::replaced(const QString& fn)
{
    auto it = files.find(fn);
    if (it == files.end())
        return;
    for (Field& f : it->fields) {
        f.dirty = true;
        std::vector<Slot>().swap(f.table);
        f.used = 0;
    }
}

void FileKeshIndex::appended(const QString& fn, const QByteArray& copy, int recLen, int oldSize)
{
    eachLiveField(fn, [&](Field& f) {
        if (recLen <= 0 || oldSize % recLen != 0 || f.rows != oldSize / recLen || f.offset + f.len > recLen) {
            f.dirty = true;
            return;
        }
        const int n = copy.size() / recLen;
        for (int r = f.rows; r < n; ++r)
            insert(&f, hashOf(copy.constData() + qint64(r) * recLen + f.offset, f.len), r);
        f.rows = n;
    });
}

void FileKeshIndex::recReplacing(const QString& fn, const QByteArray& copy, int recLen, int row,
                                 const QByteArray& rec)
{
    eachLiveField(fn, [&](Field& f) {
        const qint64 at = qint64(row) * recLen + f.offset;
        if (row < 0 || row >= f.rows || rec.size() < f.offset + f.len || at + f.len > copy.size()) {
            f.dirty = true;
            return;
        }
        const char* oldKey = copy.constData() + at;
        const char* newKey = rec.constData() + f.offset;
        if (std::memcmp(oldKey, newKey, size_t(f.len)) == 0)
            return;
        if (!remove(&f, hashOf(oldKey, f.len), row)) {
            f.dirty = true;
            return;
        }
        insert(&f, hashOf(newKey, f.len), row);
    });
}

void FileKeshIndex::recRemoved(const QString& fn, int row)
{
    eachLiveField(fn, [&](Field& f) {
        if (row < 0 || row >= f.rows) {
            f.dirty = true;
            return;
        }
        // The slot of a row does not depend on the row: the later rows
        // only move down by one.
        for (Slot& s : f.table) {
            if (s.row == row)
                s.row = kGone;
            else if (s.row > row)
                --s.row;
        }
        --f.rows;
    });
}

// ---------------------------------------------------------------------------
// The disk file
// ---------------------------------------------------------------------------

FileKeshIndex::DiskStamp FileKeshIndex::stampOf(const QString& path)
{
    return stampOf(QFile::encodeName(path).constData());
}

FileKeshIndex::DiskStamp FileKeshIndex::stampOf(const char* path)
{
    DiskStamp s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(path, &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
#else
    QFileInfo fi(QFile::decodeName(path));
    if (!fi.exists())
        return s;
    s.exists = true;
    s.size = fi.size();
    s.mtimeNs = fi.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return s;
}

FileKeshIndex::Watch::~Watch()
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
}

bool FileKeshIndex::Watch::changed()
{
#ifdef Q_OS_LINUX
    bool any = false;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            // The desk writes its receipt files beside the goods file at
            // every line: only a notice naming this file, or one about the
            // folder itself or lost notices, sends the look-up to the disk.
            for (ssize_t off = 0; !any && off + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
                if ((ev->mask & IN_Q_OVERFLOW) || ev->len == 0
                    || std::strncmp(ev->name, name.constData(), ev->len) == 0)
                    any = true;
                off += ssize_t(sizeof(inotify_event)) + ssize_t(ev->len);
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing (more) to read; any other answer counts as a change
        return any || !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
#else
    return true;
#endif
}

std::shared_ptr<FileKeshIndex::Watch> FileKeshIndex::watchFolderOf(const QByteArray& path)
{
#ifdef Q_OS_LINUX
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    // Only local file systems: a network one changes without notices here.
    struct statfs fs;
    if (::statfs(folder.constData(), &fs) != 0)
        return nullptr;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x794C7630:  // overlayfs
        break;
    default:
        return nullptr;
    }
    // A link is not watched (its target may change in another folder): such
    // a file is stamped at every look-up.
    struct stat lst;
    if (::lstat(path.constData(), &lst) == 0 && S_ISLNK(lst.st_mode))
        return nullptr;
    auto w = std::make_shared<Watch>();
    w->name = path.mid(slash + 1);
    if (w->name.isEmpty())
        return nullptr;
    w->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w->fd < 0)
        return nullptr;
    const uint32_t mask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                          | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    if (::inotify_add_watch(w->fd, folder.constData(), mask) < 0)
        return nullptr;
    return w;
#else
    Q_UNUSED(path)
    return nullptr;
#endif
}

void FileKeshIndex::follow(const QString& fn)
{
    static_cast<void>(files[fn]); // an entry without fields: the file is watched, not indexed
}

bool FileKeshIndex::stillMissing(const QString& fn)
{
    auto it = files.find(fn);
    return it != files.end() && it->stamped && !it->stamp.exists && !changedOnDisk(fn);
}

bool FileKeshIndex::changedOnDisk(const QString& fn)
{
    auto it = files.find(fn);
    if (it == files.end() || !it->stamped)
        return false;
    if (it->racy)
        return true;
    // No notice from the folder since the stamp was taken: nothing changed.
    if (it->watch && !it->watch->changed())
        return false;
    return stampOf(it->path.constData()) != it->stamp;
}

void FileKeshIndex::noteDisk(const QString& fn, const QString& path)
{
    auto it = files.find(fn);
    if (it == files.end())
        return;
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded != it->path || !it->watch) {
        it->path = encoded;
        // A followed file without an index takes no notices of its own: its
        // stamp is read at every look.
        it->watch = it->fields.isEmpty() ? nullptr : watchFolderOf(encoded);
    }
    // The notices so far are taken before the stamp: a change after this
    // point leaves a notice.
    if (it->watch)
        static_cast<void>(it->watch->changed()); // only drains the notices so far
    DiskStamp s = stampOf(it->path.constData());
    bool racy = false;
    // The file system's clock ticks in milliseconds: a file written just now
    // could be written again within the same tick without its time changing.
    // Its time is set to the exact present, which no later write repeats;
    // where that is not allowed, the file is read again at the next look-up.
    if (s.exists && nowNs() - s.mtimeNs < kRacyNs) {
        racy = true;
#ifdef Q_OS_UNIX
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[1] = times[0];
        if (::utimensat(AT_FDCWD, it->path.constData(), times, 0) == 0) {
            s = stampOf(it->path.constData());
            racy = false;
        }
#endif
    }
    it->stamp = s;
    it->stamped = true;
    it->racy = racy;
}
