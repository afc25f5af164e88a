#include "CutDisk.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace z7test {

const char *tearName(Tear t)
{
    switch (t) {
    case Tear::Before:
        return "before";
    case Tear::Inside:
        return "inside";
    case Tear::After:
        return "after";
    case Tear::TornOn:
        return "torn-on";
    }
    return "?";
}

bool tearOf(const QString &name, Tear *out)
{
    for (Tear t : {Tear::Before, Tear::Inside, Tear::After, Tear::TornOn})
        if (name == QLatin1String(tearName(t))) {
            *out = t;
            return true;
        }
    return false;
}

namespace {

using Key = std::pair<unsigned long long, unsigned long long>;  // device, inode

struct Entry {
    Key key;
    std::string bytes;  // what the file held at the folder's last sync, or at its own since
};

struct State {
    std::string root;  // its real path, with a slash at the end
    bool counting = false;
    int n = 0;
    int cutK = 0;
    Tear tear = Tear::Before;
    bool stopped = false;
    bool came = false;  // the cut's change came
    bool stopNext = false;  // the power goes as the next change comes
    // After a cut of Tear::TornOn: the next change of the file it changed fails.
    bool tornNext = false;
    Key tornKey;
    bool full = false;
    std::vector<std::string> texts;
    // What each file changed since its last sync held then (by inode, with
    // its name), and what each folder whose names changed since its last
    // sync held then: taken only for a cut of Tear::After.
    std::map<Key, std::pair<std::string, std::string>> files;
    std::map<std::string, std::map<std::string, Entry>> folders;
    std::function<void(int)> *onChange = nullptr;
};

thread_local State *state = nullptr;

// The file's bytes read past every stand-in; empty when it cannot be read.
std::string bytesOf(const std::string &path)
{
    std::string out;
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC, 0));
    if (fd < 0)
        return out;
    char buf[65536];
    for (;;) {
        const ssize_t got = syscall(SYS_read, fd, buf, sizeof buf);
        if (got <= 0)
            break;
        out.append(buf, size_t(got));
    }
    ::close(fd);
    return out;
}

std::string fdPath(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

// The real path of a name (the real path of its folder and the name).
std::string namePath(int dir, const char *path)
{
    if (!path)
        return std::string();
    std::string full = path;
    if (path[0] != '/') {
        std::string base;
        if (dir == AT_FDCWD) {
            char cwd[4096];
            if (!::getcwd(cwd, sizeof cwd))
                return std::string();
            base = cwd;
        } else {
            base = fdPath(dir);
        }
        full = base + '/' + full;
    }
    const size_t slash = full.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : full.substr(0, slash);
    char real[4096];
    if (!::realpath(folder.c_str(), real))
        return std::string();
    return std::string(real) + '/' + full.substr(slash + 1);
}

std::string folderOf(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

// The tape of the software register is its paper, and the fault hooks the
// test's own: neither is a file of the register's memory or the work.
bool aside(const std::string &path)
{
    const auto ends = [&](const char *s) {
        const size_t n = std::strlen(s);
        return path.size() >= n && path.compare(path.size() - n, n, s) == 0;
    };
    return ends(".cht") || ends(".dbg") || ends("/figures.xml");
}

bool inScope(const State &s, const std::string &path)
{
    return !path.empty() && path.compare(0, s.root.size(), s.root) == 0 && !aside(path);
}

bool keyOf(const std::string &path, Key *k, bool *isDir = nullptr)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    *k = Key(st.st_dev, st.st_ino);
    if (isDir)
        *isDir = S_ISDIR(st.st_mode);
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// The bytes of the file as on the disk at its last sync.
std::string durable(const State &s, const Key &k, const std::string &path)
{
    const auto f = s.files.find(k);
    return f != s.files.end() ? f->second.second : bytesOf(path);
}

void keepFile(State &s, const std::string &path)
{
    Key k;
    bool dir = false;
    if (!keyOf(path, &k, &dir) || dir || s.files.count(k))
        return;
    s.files[k] = {path, bytesOf(path)};
}

void keepFolder(State &s, const std::string &folder)
{
    if (s.folders.count(folder))
        return;
    std::map<std::string, Entry> &names = s.folders[folder];
    DIR *d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const std::string path = folder + '/' + e->d_name;
        Key k;
        bool dir = false;
        if (!keyOf(path, &k, &dir) || dir || aside(path))
            continue;
        names[e->d_name] = Entry{k, durable(s, k, path)};
    }
    ::closedir(d);
}

// What was not synced is kept, for a cut that loses it.
bool keeping(const State &s)
{
    return s.counting && s.cutK > 0 && s.tear == Tear::After && !s.stopped;
}

const char *changeName(DiskChange c)
{
    switch (c) {
    case DiskChange::Write:
        return "write";
    case DiskChange::Sync:
        return "sync";
    case DiskChange::Cut:
        return "cut";
    case DiskChange::Rename:
        return "rename";
    case DiskChange::Remove:
        return "remove";
    case DiskChange::Make:
        return "make";
    }
    return "?";
}

// The bytes of a write of n that a cut of Tear::TornOn lets go: half of them
// and 43 more, fewer than n and no whole number of the journal's records
// (0: none go).
size_t tornOnPart(size_t n)
{
    constexpr size_t record = 86;
    size_t m = n / 2 + record / 2;
    if (m >= n)
        m = n / 2;
    if (m > 0 && m % record == 0)
        --m;
    return m;
}

// The change (of the file of key, when there is one) counted; false (errno
// EIO) where the cut stops or fails it. The disk stops at the cut unless
// its tear is Tear::TornOn; a write it tears so goes in part (*fails set).
bool counted(State &s, DiskChange c, const std::string &what, size_t *n, const Key *key, bool *fails = nullptr)
{
    ++s.n;
    s.texts.push_back(std::string(changeName(c)) + ' ' + what);
    if (s.onChange && *s.onChange)
        (*s.onChange)(s.n);
    if (s.tornNext && key && *key == s.tornKey) {
        s.tornNext = false;
        errno = EIO;
        return false;
    }
    if (s.stopNext) {
        s.stopNext = false;
        s.stopped = true;
        s.came = true;
        errno = EIO;
        return false;
    }
    if (s.n != s.cutK)
        return true;
    s.came = true;
    if (s.tear == Tear::TornOn) {
        s.tornNext = key != nullptr;
        if (key)
            s.tornKey = *key;
        const size_t part = c == DiskChange::Write && n && fails ? tornOnPart(*n) : 0;
        if (part > 0) {
            *n = part;
            *fails = true;
            return true;
        }
        errno = EIO;
        return false;
    }
    s.stopped = true;
    if (s.tear == Tear::After || (s.tear == Tear::Inside && c == DiskChange::Write && n && *n >= 2)) {
        if (s.tear == Tear::Inside)
            *n /= 2;
        return true;
    }
    errno = EIO;
    return false;
}

std::string shown(const State &s, const std::string &path)
{
    return path.compare(0, s.root.size(), s.root) == 0 ? path.substr(s.root.size()) : path;
}

} // namespace

bool cutDiskLets(DiskChange c, int fd, int dir, const char *path, int toDir, const char *to, size_t *n, bool *fails)
{
    State *const sp = state;
    if (!sp)
        return true;
    State &s = *sp;
    std::string a, b;
    Key key;
    bool hasKey = false;
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return true;
        a = fdPath(fd);
        key = Key(st.st_dev, st.st_ino);
        hasKey = true;
    } else {
        a = namePath(dir, path);
        if (to)
            b = namePath(toDir, to);
    }
    if (!inScope(s, a) && !inScope(s, b))
        return true;
    if (s.stopped) {
        errno = EIO;
        return false;
    }
    if (s.full && (c == DiskChange::Write || c == DiskChange::Make)) {
        s.full = false;
        errno = ENOSPC;
        return false;
    }
    if (!s.counting)
        return true;
    if (fd < 0 && c != DiskChange::Make)
        hasKey = keyOf(a, &key);
    if (keeping(s)) {
        switch (c) {
        case DiskChange::Write:
        case DiskChange::Cut:
            keepFile(s, a);
            break;
        case DiskChange::Make:
        case DiskChange::Remove:
            keepFolder(s, folderOf(a));
            break;
        case DiskChange::Rename:
            keepFolder(s, folderOf(a));
            keepFolder(s, folderOf(b));
            break;
        case DiskChange::Sync:
            break;
        }
    }
    std::string what = shown(s, a);
    if (!b.empty())
        what += " " + shown(s, b);
    if (n && c == DiskChange::Write)
        what += " " + std::to_string(*n);
    return counted(s, c, what, n, hasKey ? &key : nullptr, fails);
}

bool cutDiskOn()
{
    return state != nullptr;
}

int cutDiskSync(int fd)
{
    State *const sp = state;
    if (!sp)
        return 1;
    State &s = *sp;
    const std::string path = fdPath(fd);
    Key k;
    bool dir = false;
    if (path + '/' != s.root && !inScope(s, path))
        return 1;
    if (!keyOf(path, &k, &dir))
        return 1;
    if (s.stopped) {
        errno = EIO;
        return -1;
    }
    if (s.counting) {
        size_t none = 0;
        if (!counted(s, DiskChange::Sync, shown(s, path), &none, &k))
            return -1;
    }
    // On the disk now: what it holds is what a power loss keeps of it.
    if (dir) {
        s.folders.erase(path);
    } else {
        s.files.erase(k);
        if (!s.folders.empty()) {
            const std::string bytes = bytesOf(path);
            for (auto &f : s.folders)
                for (auto &e : f.second)
                    if (e.second.key == k)
                        e.second.bytes = bytes;
        }
    }
    return 0;
}

CutDisk::CutDisk(const QString &root)
{
    char real[4096];
    if (state || !::realpath(QFile::encodeName(root).constData(), real))
        return;
    auto *s = new State;
    mine = true;
    s->root = std::string(real) + '/';
    s->onChange = &onChange;
    state = s;
    // The syncs stand in here only where the program stands in for fsync.
    const int probe = ::open(real, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = probe >= 0 && ::fsync(probe) == 0 && s->n == 0;
    s->counting = true;
    const int before = s->n;
    ok = ok && ::fsync(probe) == 0 && s->n == before + 1;
    s->counting = false;
    s->n = 0;
    s->texts.clear();
    if (probe >= 0)
        ::close(probe);
}

CutDisk::~CutDisk()
{
    if (mine) {
        delete state;
        state = nullptr;
    }
}

void CutDisk::count()
{
    if (!state)
        return;
    state->counting = true;
    state->n = 0;
    state->came = false;
    state->tornNext = false;
    state->texts.clear();
    state->files.clear();
    state->folders.clear();
}

void CutDisk::cutAt(int k, Tear tear)
{
    if (!state)
        return;
    state->cutK = k;
    state->tear = tear;
}

void CutDisk::stopCounting()
{
    if (state)
        state->counting = false;
}

int CutDisk::counted() const
{
    return state ? state->n : 0;
}

QStringList CutDisk::changes() const
{
    QStringList out;
    if (state)
        for (const std::string &t : state->texts)
            out << QString::fromLocal8Bit(t.c_str());
    return out;
}

bool CutDisk::stopped() const
{
    return state && state->came;
}

void CutDisk::powerOff()
{
    State *const s = state;
    if (!s)
        return;
    // The page cache lost: every file and folder back to its last sync.
    state = nullptr;
    if (s->stopped && s->tear == Tear::After) {
        const auto put = [](const std::string &path, const std::string &bytes) {
            if (bytesOf(path) == bytes && ::access(path.c_str(), F_OK) == 0)
                return;
            QFile f(QFile::decodeName(path.c_str()));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(bytes.data(), qint64(bytes.size()));
        };
        for (const auto &f : s->files) {
            Key k;
            if (!s->folders.count(folderOf(f.second.first)) && keyOf(f.second.first, &k) && k == f.first)
                put(f.second.first, f.second.second);
        }
        for (const auto &folder : s->folders) {
            if (DIR *d = ::opendir(folder.first.c_str())) {
                std::vector<std::string> gone;
                while (const dirent *e = ::readdir(d)) {
                    const std::string path = folder.first + '/' + e->d_name;
                    Key k;
                    bool dir = false;
                    if (keyOf(path, &k, &dir) && !dir && !aside(path) && !folder.second.count(e->d_name))
                        gone.push_back(path);
                }
                ::closedir(d);
                for (const std::string &g : gone)
                    ::unlink(g.c_str());
            }
            for (const auto &e : folder.second) {
                const auto f = s->files.find(e.second.key);
                put(folder.first + '/' + e.first, f != s->files.end() ? f->second.second : e.second.bytes);
            }
        }
    }
    s->stopped = false;
    s->came = false;
    s->stopNext = false;
    s->tornNext = false;
    s->counting = false;
    s->cutK = 0;
    s->files.clear();
    s->folders.clear();
    state = s;
}

void CutDisk::fullAtNextWrite()
{
    if (state)
        state->full = true;
}

void CutDisk::stopNow()
{
    if (!state)
        return;
    state->stopped = true;
    state->came = true;
}

void CutDisk::stopAtNextChange()
{
    if (state && !state->stopped)
        state->stopNext = true;
}

bool CutDisk::down() const
{
    return state && state->stopped;
}

} // namespace z7test
