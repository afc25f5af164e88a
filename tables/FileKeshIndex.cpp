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
#endif

namespace {

struct ByHash {
    template <class E>
    bool operator()(const E& a, quint32 h) const { return a.hash < h; }
    template <class E>
    bool operator()(quint32 h, const E& a) const { return h < a.hash; }
};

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
    // FNV-1a: the keys are a few bytes long.
    quint32 h = 2166136261u;
    for (int i = 0; i < len; ++i) {
        h ^= quint8(p[i]);
        h *= 16777619u;
    }
    return h;
}

void FileKeshIndex::build(Field* f, const QByteArray& copy, int recLen)
{
    const int n = copy.size() / recLen;
    f->tail.clear();
    f->tail.shrink_to_fit();
    f->sorted.clear();
    f->sorted.reserve(size_t(n));
    const char* base = copy.constData() + f->offset;
    for (int r = 0; r < n; ++r)
        f->sorted.push_back(Entry{hashOf(base + qint64(r) * recLen, f->len), r});
    std::sort(f->sorted.begin(), f->sorted.end(), [](const Entry& a, const Entry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.row < b.row;
    });
    f->sorted.shrink_to_fit();
    f->rows = n;
    f->dirty = false;
}

void FileKeshIndex::mergeTail(Field* f)
{
    auto less = [](const Entry& a, const Entry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.row < b.row;
    };
    std::sort(f->tail.begin(), f->tail.end(), less);
    std::vector<Entry> merged;
    merged.reserve(f->sorted.size() + f->tail.size());
    auto live = [](const Entry& e) { return e.row >= 0; };
    auto a = f->sorted.cbegin();
    auto b = f->tail.cbegin();
    while (a != f->sorted.cend() || b != f->tail.cend()) {
        const bool takeA = b == f->tail.cend() || (a != f->sorted.cend() && !less(*b, *a));
        const Entry& e = takeA ? *a++ : *b++;
        if (live(e))
            merged.push_back(e);
    }
    f->sorted.swap(merged);
    f->tail.clear();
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
    rows->clear();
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
    auto matches = [&](int row) {
        return row >= 0 && row < n && std::memcmp(base + qint64(row) * recLen, key.constData(), size_t(len)) == 0;
    };
    const auto range = std::equal_range(f->sorted.cbegin(), f->sorted.cend(), h, ByHash());
    for (auto e = range.first; e != range.second; ++e) {
        if (matches(e->row))
            rows->append(e->row);
    }
    for (const Entry& e : f->tail) {
        if (e.hash == h && matches(e.row))
            rows->append(e.row);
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
        f.sorted.clear();
        f.tail.clear();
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
            f.tail.push_back(Entry{hashOf(copy.constData() + qint64(r) * recLen + f.offset, f.len), r});
        f.rows = n;
        if (f.tail.size() > 4096 + f.sorted.size() / 32)
            mergeTail(&f);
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
        // The old entry goes out of the list it is in; the new one joins
        // the tail.
        const quint32 oh = hashOf(oldKey, f.len);
        bool gone = false;
        const auto range = std::equal_range(f.sorted.begin(), f.sorted.end(), oh, ByHash());
        for (auto e = range.first; e != range.second && !gone; ++e) {
            if (e->row == row) {
                e->row = -1;
                gone = true;
            }
        }
        for (auto e = f.tail.begin(); e != f.tail.end() && !gone; ++e) {
            if (e->hash == oh && e->row == row) {
                f.tail.erase(e);
                gone = true;
                break;
            }
        }
        if (!gone) {
            f.dirty = true;
            return;
        }
        f.tail.push_back(Entry{hashOf(newKey, f.len), row});
        if (f.tail.size() > 4096 + f.sorted.size() / 32)
            mergeTail(&f);
    });
}

void FileKeshIndex::recRemoved(const QString& fn, int row)
{
    eachLiveField(fn, [&](Field& f) {
        if (row < 0 || row >= f.rows) {
            f.dirty = true;
            return;
        }
        auto shift = [row](Entry& e) {
            if (e.row == row)
                e.row = -1;
            else if (e.row > row)
                --e.row;
        };
        std::for_each(f.sorted.begin(), f.sorted.end(), shift);
        std::for_each(f.tail.begin(), f.tail.end(), shift);
        // Rows moved down keep their order among equal hashes, so the sorted
        // list stays sorted.
        --f.rows;
    });
}

// ---------------------------------------------------------------------------
// The disk file
// ---------------------------------------------------------------------------

FileKeshIndex::DiskStamp FileKeshIndex::stampOf(const QString& path)
{
    DiskStamp s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
#else
    QFileInfo fi(path);
    if (!fi.exists())
        return s;
    s.exists = true;
    s.size = fi.size();
    s.mtimeNs = fi.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return s;
}

bool FileKeshIndex::changedOnDisk(const QString& fn, const QString& path)
{
    auto it = files.find(fn);
    if (it == files.end() || !it->stamped)
        return false;
    return it->racy || stampOf(path) != it->stamp;
}

void FileKeshIndex::noteDisk(const QString& fn, const QString& path)
{
    auto it = files.find(fn);
    if (it == files.end())
        return;
    DiskStamp s = stampOf(path);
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
        if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0) {
            s = stampOf(path);
            racy = false;
        }
#endif
    }
    it->stamp = s;
    it->stamped = true;
    it->racy = racy;
}
