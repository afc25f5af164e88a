#include "tables/FileKeshIndex.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <climits>
#include <sys/vfs.h>
#endif

namespace {

qint64 monotonicNs()
{
#ifdef Q_OS_UNIX
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
#else
    return 0;
#endif
}

#ifdef Q_OS_LINUX
// What every watch asks of its folder: a change of a file there, and the
// folder itself renamed, removed or unmounted.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kWatchGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
#endif

// The folder of a path ("/" for a name at the root, "." for a bare name).
QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

} // namespace

FileKeshIndex::~FileKeshIndex()
{
#ifdef Q_OS_UNIX
    if (noticeFd >= 0)
        ::close(noticeFd);
#endif
}

// ---------------------------------------------------------------------------
// The slots' memory
// ---------------------------------------------------------------------------

namespace {

// From this size a table takes pages of its own: one huge page.
constexpr size_t kHugePage = size_t(2) << 20;

} // namespace

void* FileKeshIndex::bigAlloc(size_t bytes)
{
#ifdef Q_OS_LINUX
    if (bytes >= kHugePage) {
        // A whole number of huge pages, from a huge-page boundary: the
        // mapping is made one page larger and cut down to the boundary.
        const size_t len = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* raw = ::mmap(nullptr, len + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto at = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t start = (at + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
        if (start > at)
            static_cast<void>(::munmap(raw, start - at)); // a trim left unmapped only keeps spare address space
        const uintptr_t end = start + len;
        if (at + len + kHugePage > end)
            static_cast<void>(::munmap(reinterpret_cast<void*>(end), at + len + kHugePage - end)); // as above
        static_cast<void>(::madvise(reinterpret_cast<void*>(start), len, MADV_HUGEPAGE)); // a hint: small pages work the same
        return reinterpret_cast<void*>(start);
    }
#endif
    if (void* p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}

void FileKeshIndex::adviseHuge(const QByteArray& bytes, bool gather)
{
#ifdef Q_OS_LINUX
    // The whole huge pages inside the bytes only: the rest of their first and
    // last page may belong to other blocks of the heap.
    const auto at = reinterpret_cast<uintptr_t>(bytes.constData());
    const uintptr_t start = (at + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t end = (at + uintptr_t(bytes.size())) & ~uintptr_t(kHugePage - 1);
    if (end <= start)
        return;
    void* const p = reinterpret_cast<void*>(start);
    // Hints, as for the slots: small pages work the same. A kernel before
    // 6.1 does not gather (EINVAL).
    static_cast<void>(::madvise(p, end - start, MADV_HUGEPAGE)); // a hint: small pages work the same
#ifndef MADV_COLLAPSE
    constexpr int MADV_COLLAPSE = 25;
#endif
    if (gather)
        static_cast<void>(::madvise(p, end - start, MADV_COLLAPSE)); // a hint: a kernel that does not gather leaves small pages, which work the same
#else
    Q_UNUSED(bytes)
    Q_UNUSED(gather)
#endif
}

QByteArray FileKeshIndex::copyBuffer(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    adviseHuge(b, false);
    return b;
}

void FileKeshIndex::settleCopy(const QByteArray& copy)
{
    adviseHuge(copy, true);
}

void FileKeshIndex::bigFree(void* p, size_t bytes) noexcept
{
    if (!p)
        return;
#ifdef Q_OS_LINUX
    if (bytes >= kHugePage) {
        // What bigAlloc kept of its mapping.
        static_cast<void>(::munmap(p, (bytes + kHugePage - 1) & ~(kHugePage - 1))); // a failed unmap only keeps the memory: nothing to undo
        return;
    }
#endif
    std::free(p);
}

// ---------------------------------------------------------------------------
// Declaration and look-up
// ---------------------------------------------------------------------------

void FileKeshIndex::clear()
{
    files.clear();
#ifdef Q_OS_UNIX
    // the watches go with the queue
    if (noticeFd >= 0)
        ::close(noticeFd);
#endif
    noticeFd = -1;
    noticesTried = false;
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

FileKeshIndex::Slot FileKeshIndex::slotOf(const Field& f, quint32 hash, qint32 row)
{
    // The low bits choose the slot; the ones above the row tell keys apart.
    return ((hash >> f.bits) << f.bits) | Slot(row + 2);
}

bool FileKeshIndex::insert(Field* f, quint32 hash, qint32 row)
{
    // At most half the table in use, removed ones included.
    if (f->table.empty() || size_t(f->used + 1) * 2 > f->table.size())
        return false;
    const size_t mask = f->table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = f->table[i];
        if (s == kEmpty) {
            s = slotOf(*f, hash, row);
            ++f->used;
            return true;
        }
        if (s == kGone) {
            s = slotOf(*f, hash, row);
            return true;
        }
    }
}

bool FileKeshIndex::remove(Field* f, quint32 hash, qint32 row)
{
    if (f->table.empty())
        return false;
    const size_t mask = f->table.size() - 1;
    const Slot want = slotOf(*f, hash, row);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = f->table[i];
        if (s == kEmpty)
            return false;
        if (s == want) {
            s = kGone;
            return true;
        }
    }
}

void FileKeshIndex::build(Field* f, const QByteArray& copy, int recLen)
{
    const int n = copy.size() / recLen;
    // Half full at most, with room for the rows (and the two marks) in the
    // slot's low bits.
    size_t size = 16;
    int bits = 4;
    while (size < size_t(n) * 2 + 4) {
        size *= 2;
        ++bits;
    }
    f->table.assign(size, kEmpty);
    f->table.shrink_to_fit();
    f->bits = bits;
    f->used = 0;
    const char* base = copy.constData() + f->offset;
    for (int r = 0; r < n; ++r)
        static_cast<void>(insert(f, hashOf(base + qint64(r) * recLen, f->len), r));  // sized for all n above
    f->rows = n;
    f->dirty = false;
    // A copy not read by FileKesh::readAll (one handed over whole) is laid in
    // huge pages by the kernel in the background.
    adviseHuge(copy, false);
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
    const Slot low = (Slot(1) << f->bits) - 1;
    const Slot top = h & ~low;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot s = f->table[i];
        if (s == kEmpty)
            break;
        if ((s & ~low) != top || s == kGone)
            continue;
        const qint64 row = qint64(s & low) - 2;
        if (row < n && std::memcmp(base + row * recLen, key.constData(), size_t(len)) == 0)
            rows->append(int(row));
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
        Slots().swap(f.table);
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
        for (int r = f.rows; r < n; ++r) {
            if (!insert(&f, hashOf(copy.constData() + qint64(r) * recLen + f.offset, f.len), r)) {
                // full: twice the size, from the copy that holds the new
                // records already
                build(&f, copy, recLen);
                return;
            }
        }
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
        // A table too full for the new key is built anew at the next
        // look-up, from the copy that then holds the new record.
        if (!remove(&f, hashOf(oldKey, f.len), row) || !insert(&f, hashOf(newKey, f.len), row))
            f.dirty = true;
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
        const Slot low = (Slot(1) << f.bits) - 1;
        for (Slot& s : f.table) {
            if (s == kEmpty || s == kGone)
                continue;
            const qint64 r = qint64(s & low) - 2;
            if (r == row)
                s = kGone;
            else if (r > row)
                --s;  // the row's bits only: they hold row + 2 > 2
        }
        --f.rows;
    });
}

// ---------------------------------------------------------------------------
// The disk file
// ---------------------------------------------------------------------------

void FileKeshIndex::placeFile(File* f, const QByteArray& path)
{
    f->path = path;
    f->watched = false;
    f->linked = false;
    f->folderWd = f->parentWd = f->realParentWd = -1;
    f->folder = folderOf(path);
    f->name = path.mid(path.lastIndexOf('/') + 1);
    const int up = f->folder.lastIndexOf('/');
    f->folderName = f->folder.mid(up + 1);
    f->canWatch = false;
#ifdef Q_OS_LINUX
    if (f->name.isEmpty())
        return;
    // Only local file systems: a network one changes without notices here.
    struct statfs fs;
    if (::statfs(f->folder.constData(), &fs) != 0)
        return;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x794C7630:  // overlayfs
        break;
    default:
        return;
    }
    f->canWatch = true;
#endif
}

void FileKeshIndex::watch(File* f)
{
#ifdef Q_OS_LINUX
    // A link is not watched (its target may change in another folder): such
    // a file is stamped at every look-up.
    if (!f->canWatch || f->linked)
        return;
    if (noticeFd < 0 && !noticesTried) {
        noticesTried = true;
        noticeFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        noticesReadNs = monotonicNs();
    }
    if (noticeFd < 0) {
        f->canWatch = false;
        return;
    }
    // The folder, for its files, and its parent, for the folder's own name
    // (a folder put in its place by a rename is another folder).
    f->folderWd = ::inotify_add_watch(noticeFd, f->folder.constData(), kWatchMask | IN_ONLYDIR);
    if (f->folderWd < 0)
        return;  // no folder (yet): stamped at every look-up, watched once there
    const QByteArray parent = folderOf(f->folder);
    f->parentWd = f->folder == "/" ? -1 : ::inotify_add_watch(noticeFd, parent.constData(), kWatchMask | IN_ONLYDIR);
    if (f->folder != "/" && f->parentWd < 0)
        return;
    // A folder reached through a link (the watch above follows it) lies in
    // another parent than the link: that parent is watched as well, for the
    // folder's name there and for being swapped itself, which leaves no
    // notice beside the link.
    f->realParentWd = -1;
    f->realFolderName.clear();
    char real[PATH_MAX];
    char realUp[PATH_MAX];
    if (f->folder != "/" && ::realpath(f->folder.constData(), real) && ::realpath(parent.constData(), realUp)) {
        const QByteArray realFolder(real);
        const QByteArray realParent = folderOf(realFolder);
        if (realFolder != "/" && realParent != realUp) {
            f->realParentWd = ::inotify_add_watch(noticeFd, realParent.constData(), kWatchMask | IN_ONLYDIR);
            if (f->realParentWd < 0)
                return;
            f->realFolderName = realFolder.mid(realFolder.lastIndexOf('/') + 1);
        }
    }
    f->watched = true;
#else
    Q_UNUSED(f)
#endif
}

void FileKeshIndex::notice(int wd, quint32 mask, const char* name)
{
#ifdef Q_OS_LINUX
    for (File& f : files) {
        if (!f.watched)
            continue;
        if (mask & IN_Q_OVERFLOW) {
            f.noticed = true;  // notices were lost: any file may have changed
            continue;
        }
        if (wd == f.folderWd) {
            if (mask & kWatchGone)
                f.watched = false;
            // a notice about the folder itself, or about this file
            if (!name || !*name || std::strcmp(name, f.name.constData()) == 0 || !f.watched)
                f.noticed = true;
        }
        // the folder's parent (and the parent of the folder a link leads
        // to): gone, or the folder's name changed there
        if ((wd == f.parentWd && ((mask & kWatchGone) || (name && std::strcmp(name, f.folderName.constData()) == 0)))
            || (wd == f.realParentWd
                && ((mask & kWatchGone) || (name && std::strcmp(name, f.realFolderName.constData()) == 0)))) {
            f.watched = false;
            f.noticed = true;
        }
    }
#else
    Q_UNUSED(wd)
    Q_UNUSED(mask)
    Q_UNUSED(name)
#endif
}

void FileKeshIndex::readNotices()
{
#ifdef Q_OS_LINUX
    if (noticeFd < 0)
        return;
    noticesReadNs = monotonicNs();
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(noticeFd, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t off = 0; off + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
                notice(ev->wd, ev->mask, ev->len > 0 ? ev->name : nullptr);
                off += ssize_t(sizeof(inotify_event)) + ssize_t(ev->len);
            }
            // A read gives every notice that fits: with room left for the
            // largest one, the queue was empty after these, and asking
            // again would only be told so.
            if (n + ssize_t(sizeof(inotify_event) + NAME_MAX + 1) <= ssize_t(sizeof buf))
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The queue no longer answers: no watch holds, every file is looked
        // at on disk from now on.
        for (File& f : files) {
            f.watched = false;
            f.canWatch = false;
            f.noticed = true;
        }
        ::close(noticeFd);
        noticeFd = -1;
        return;
    }
#endif
}

void FileKeshIndex::follow(const QString& fn)
{
    static_cast<void>(files[fn]); // an entry without fields: the file is watched, not indexed
}

bool FileKeshIndex::stillMissing(const QString& fn)
{
    auto it = files.find(fn);
    return it != files.end() && it->stamped && !it->stamp.exists && onDisk(fn) == Disk::Same;
}

FileKeshIndex::Disk FileKeshIndex::onDisk(const QString& fn)
{
    auto it = files.find(fn);
    if (it == files.end() || !it->stamped)
        return Disk::Same;
    // A notice about the file or its folder, the watch holding.
    bool told = false;
    if (it->watched) {
        const qint64 now = monotonicNs();
        if (now - noticesReadNs >= kNoticeMs * 1000000LL)
            readNotices();
        // Nothing happened to the file or its folder since it was noted, as
        // far as the notices tell: what they cannot see (a write through a
        // hard link in another folder, a mount over the folder or the file)
        // shows in the stamp, looked at once a stamp period.
        if (it->watched && !it->noticed) {
            if (now - it->lookedNs < kStampMs * 1000000LL)
                return Disk::Same;
            it->lookedNs = now;
            const DiskStamp s = FileStamp::of(it->path.constData());
            if (s != it->stamp) {
                // Changed where no notice comes from: the watches are placed
                // anew, on the folder the path leads to now.
                it->watched = false;
                it->noticed = true;
                return Disk::Changed;
            }
            return it->racy ? Disk::Compare : Disk::Same;
        }
        told = it->watched;
    }
    // A watch that ended is placed again before the stamp is read: a change
    // after this point leaves a notice.
    if (!it->watched && it->canWatch && !it->linked) {
        watch(&*it);
        if (it->watched)
            readNotices();
    }
    const DiskStamp s = FileStamp::of(it->path.constData());
    if (s != it->stamp)
        return Disk::Changed;
    // Told of a change that kept size, time and inode: a rewrite in place
    // that set the file's old time again (a copy or an archive keeping the
    // times of its source, which on FAT or in a zip are whole even seconds)
    // is told only by the content.
    if (it->racy || told)
        return Disk::Compare;
    it->noticed = !it->watched;
    return Disk::Same;
}

void FileKeshIndex::noteDisk(const QString& fn, const QString& path)
{
    auto it = files.find(fn);
    if (it == files.end())
        return;
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded != it->path)
        placeFile(&*it, encoded);
    if (!it->watched)
        watch(&*it);
    // The notices so far (the cache's own write among them) are taken
    // before the stamp: a change after this point leaves a notice.
    readNotices();
    it->noticed = !it->watched;
    // Whether the name is a link is seen at every note: a file replaced by
    // a link since is stamped at every look-up from now on, one that is a
    // plain file again is watched again (and noted after its watch).
    bool link = false;
    it->stamp = FileStamp::ofEntry(it->path.constData(), &link);
    if (link != it->linked) {
        it->linked = link;
        it->watched = false;
        if (!link) {
            watch(&*it);
            readNotices();
            it->stamp = FileStamp::of(it->path.constData());
        }
        it->noticed = !it->watched;
    }
    it->racy = it->stamp.racy();
    it->stamped = true;
    it->lookedNs = monotonicNs();
}
