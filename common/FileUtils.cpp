#include "common/FileUtils.h"
#include "common/SeedScope.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "common/BoundedFile.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"

#include <QBuffer>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// ---------------------------------------------------------------------------
// Files and folders
// ---------------------------------------------------------------------------

// A path on foreign ground (the exchange folder, a stick) is reached only
// through the root that holds it (common/ForeignRoot.h): every helper here
// takes that way for such a path, so no link, pipe or hard link planted
// there is followed, read or written through.
static bool onForeignGround(const QString& path)
{
    return ForeignGround::isForeign(path);
}

// Removes every entry but folders of a foreign folder (links themselves,
// never their targets) matching the filters; false when one stays.
static bool removeForeignFiles(const QString& folder, const QStringList& filters,
                               const std::function<bool(const ForeignRoot::Entry&)>& take)
{
    QString rel;
    ForeignRoot root = ForeignRoot::holding(folder, &rel);
    const std::optional<QList<ForeignRoot::Entry>> list = root.entries(rel);
    if (!list)
        return !root.hasEntry(rel);
    QList<QRegularExpression> patterns;
    for (const QString& f : filters)
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(f),
                                           QRegularExpression::CaseInsensitiveOption));
    bool ok = true;
    for (const ForeignRoot::Entry& e : *list) {
        if (e.kind == ForeignRoot::Kind::Folder || (take && !take(e)))
            continue;
        // a name that is no UTF-8 matches no wildcard: it stays, told
        if (!patterns.isEmpty() && !ForeignRoot::isTextName(e.name)) {
            ForeignRoot::tellNotText(root.pathOf(rel), e.name);
            continue;
        }
        bool match = patterns.isEmpty();
        for (const QRegularExpression& re : patterns)
            match = match || re.match(e.name).hasMatch();
        if (match && !root.remove(rel.isEmpty() ? e.name : rel + QLatin1Char('/') + e.name))
            ok = false;
    }
    return ok;
}

bool remFile(const QString& file)
{
    if (onForeignGround(file))
        return ForeignGround::remove(file);
    if (QFile::exists(file))
        QFile::remove(file);
    return !QFileInfo::exists(file);
}

int fileSize(const QString& file)
{
    if (onForeignGround(file)) {
        QString rel;
        const std::optional<ForeignRoot::Entry> e = ForeignRoot::holding(file, &rel).stat(rel);
        return e && e->kind == ForeignRoot::Kind::File ? int(e->size) : 0;
    }
    QFileInfo fi(file);
    return fi.exists() ? static_cast<int>(fi.size()) : 0;
}

int getRowsOfFile(const QString& file, int recLen)
{
    if (recLen <= 0)
        return 0;
    return fileSize(file) / recLen;
}

#ifdef Q_OS_UNIX
namespace {

// The program's private temporary folder: made by mkdtemp (0700, a name
// nobody can guess) and held open for the program's life. It is named by
// its descriptor ("/proc/self/fd/<n>"), so every name in it reaches the
// folder the program made, whatever stands at its name in the shared /tmp
// now: a cleaner may remove it and another account make a folder of that
// name, and no file of the program goes there.
class TmpFolder
{
public:
    ~TmpFolder()
    {
        if (fd < 0)
            return;
        // at exit the folder goes, when its name still leads to it
        struct stat held;
        struct stat named;
        if (::fstat(fd, &held) == 0 && ::lstat(made.constData(), &named) == 0 && S_ISDIR(named.st_mode)
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            // Reached by its own parent folder, as bytes: at exit the registry
            // of foreign folders and the codecs may be gone already.
            const int slash = made.lastIndexOf('/');
            ForeignRoot parent(ForeignRoot::nameOf(slash > 0 ? made.left(slash) : QByteArray("/")));
            static_cast<void>(parent.removeTree(ForeignRoot::nameOf(made.mid(slash + 1)))); // the end of the program: what stays is the shared /tmp's to clear
        }
        ::close(fd);
    }
    QString path()
    {
        QMutexLocker lock(&mutex);
        struct stat st;
        // a folder removed since, or no longer the program's alone, is made
        // afresh on the same descriptor number: the names kept lead there
        const bool whole = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0
                           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
        if (!whole && !makeFresh())
            return QString();
        return QStringLiteral("/proc/self/fd/%1").arg(fd);
    }

private:
    bool makeFresh()
    {
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/z7tellor-XXXXXX"));
        if (!::mkdtemp(name.data()))
            return false;
        const int nfd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (nfd < 0 || ::fstat(nfd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            if (nfd >= 0)
                ::close(nfd);
            return false;
        }
        if (fd < 0) {
            fd = nfd;
        } else {
            if (::dup3(nfd, fd, O_CLOEXEC) < 0) {
                ::close(nfd);
                return false;
            }
            ::close(nfd);
        }
        made = name;
        return true;
    }
    QMutex mutex;
    int fd = -1;
    QByteArray made;
};

} // namespace

QString getTmpDir()
{
    static TmpFolder folder;
    return folder.path();
}
#else
QString getTmpDir()
{
    // A private folder (unpredictable name) in the user's own temporary
    // folder; it lives as long as the program.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir || !dir->isValid() || !QFileInfo::exists(dir->path()))
        dir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/z7tellor-XXXXXX")));
    return dir->isValid() ? dir->path() : QString();
}
#endif

QString fullNameToDirFn(const QString& path)
{
    int last = -1;
    int prev = -1;
    for (int i = 0; i < path.size(); ++i) {
        if (path.at(i) == QLatin1Char('/') || path.at(i) == QLatin1Char('\\')) {
            prev = last;
            last = i;
        }
    }
    if (prev < 0)
        return path;
    return QLatin1Char('/') + path.mid(prev + 1, last - prev - 1) + QLatin1Char('/')
           + path.mid(last + 1);
}

QString getFileName(const QString& path)
{
    QFileInfo fi(path);
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return path;
    return path.left(path.size() - suffix.size() - 1);
}

bool mkpath(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    if (onForeignGround(folder))
        return ForeignGround::makePath(folder);
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

bool mkEmptyPath(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    if (onForeignGround(folder))
        return ForeignGround::makePath(folder) && removeForeignFiles(folder, QStringList(), nullptr);
    QDir dir(folder);
    if (!dir.exists())
        return mkpath(folder);
    const QStringList names = dir.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        const QString path = dir.filePath(n);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        QFile::remove(path);
    }
    return dir.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden).isEmpty();
}

bool cpyPath(const QString& from, const QString& to)
{
    if (flAndrDbg)
        qDebug().noquote() << "cpyPath:" << from << to;
    if (!mkEmptyPath(to)) {
        if (flAndrDbg)
            qDebug().noquote() << "cpyPath mkto:" << to;
        return false;
    }
    if (onForeignGround(from) || onForeignGround(to)) {
        // through the roots: plain files of one link only, each made anew
        bool ok = true;
        for (const QString& n : ForeignGround::plainFiles(from, QStringList())) {
            const std::optional<QByteArray> bytes = baFromFileOpt(from + QLatin1Char('/') + n);
            const QString target = to + QLatin1Char('/') + n;
            if (!bytes || !(onForeignGround(to) ? ForeignGround::createNew(target, *bytes) : saveFileWhole(target, *bytes)))
                ok = false;
        }
        return ok;
    }
    QDir src(from);
    bool ok = true;
    const QStringList names = src.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        const QString target = QDir(to).filePath(n);
        if (!QFile::copy(src.filePath(n), target)) {
            ok = false;
            if (flAndrDbg)
                qDebug().noquote() << "cpyPath cp err:" << src.filePath(n) << target;
            continue;
        }
        setAllPravDostToFile(target);
        if (flAndrDbg)
            dbgPrintTxtFile(target);
    }
    if (flAndrDbg)
        qDebug().noquote() << "cpyPath dirt:" << QDir(to).entryList(QDir::Files);
    return ok;
}

bool folderSynced(int dfd)
{
#ifdef Q_OS_UNIX
    if (dfd < 0)
        return false;
    if (::fsync(dfd) == 0)
        return true;
    // A file system that cannot sync a folder at all (some network and FUSE
    // ones answer EINVAL) has nothing more to do for its names: taken for a
    // failure, it would stop every save on such a disk.
    return errno == EINVAL;
#else
    Q_UNUSED(dfd);
    return true;
#endif
}

bool syncFolderOf(const QString& file)
{
    // on foreign ground the folder is reached through its root, never through a link
    const QString folder = QFileInfo(file).absolutePath();
    if (onForeignGround(folder)) {
        QString rel;
        const ForeignRoot root = ForeignRoot::holding(folder, &rel);
        return root.syncFolder(rel);
    }
#ifdef Q_OS_UNIX
    const QByteArray dirName = QFile::encodeName(folder);
    const int dfd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = folderSynced(dfd);
    if (dfd >= 0)
        ::close(dfd);
    return ok;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

bool syncedToDisk(QFile* file)
{
    if (!file || !file->isOpen())
        return false;
#ifdef Q_OS_UNIX
    return file->handle() >= 0 && ::fsync(file->handle()) == 0;
#else
    return true;
#endif
}

bool syncFilesTogether(const QStringList& files)
{
#ifdef Q_OS_UNIX
    // A disk takes many waits at once in one write of its log: the syncs
    // overlap on the threads, each thread taking the next file left.
    constexpr int kThreads = 16;
    std::vector<QByteArray> names;
    names.reserve(size_t(files.size()));
    for (const QString& f : files)
        names.push_back(QFile::encodeName(f));
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    const auto work = [&names, &next, &ok] {
        for (size_t i = next++; i < names.size(); i = next++) {
            const int fd = ::open(names[i].constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0 || ::fdatasync(fd) != 0)
                ok = false;
            if (fd >= 0)
                ::close(fd);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < kThreads && size_t(t) < names.size(); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    return ok;
#else
    Q_UNUSED(files);
    return true;
#endif
}

bool renameDurably(const QString& from, const QString& to)
{
    if (onForeignGround(from) || onForeignGround(to)) {
        QString fromRel;
        QString toRel;
        ForeignRoot a = ForeignRoot::holding(from, &fromRel);
        const ForeignRoot b = ForeignRoot::holding(to, &toRel);
        if (a.isOpen() && a.path() == b.path())
            return a.rename(fromRel, toRel, true);
        // from one root to another: whole on the target before the source goes
        QString rel;
        if (ForeignRoot::holding(to, &rel).hasEntry(rel))
            return false;
        return moveFile(from, to);
    }
    if (!QFile::rename(from, to))
        return false;
    if (syncFolderOf(to) && (QFileInfo(from).absolutePath() == QFileInfo(to).absolutePath() || syncFolderOf(from)))
        return true;
    // The disk may lose the new name: the file goes back to its old one, as
    // a failed rename leaves it.
    static_cast<void>(QFile::rename(to, from)); // the rename is reported failed either way
    return false;
}

bool replaceFile(const QString& target, const QString& newFile, const QString& backup)
{
    QFile::remove(backup);
    if (QFileInfo::exists(target)) {
        if (!QFile::rename(target, backup))
            return false;
        if (!QFile::rename(newFile, target)) {
            QFile::remove(target);
            QFile::rename(backup, target);
            return false;
        }
        return syncFolderOf(target);
    }
    if (!QFile::rename(newFile, target)) {
        QFile::remove(target);
        return false;
    }
    return syncFolderOf(target);
}

bool moveFile(const QString& from, const QString& to)
{
    if (onForeignGround(from) || onForeignGround(to)) {
        // whole on the target before the source goes, each side through its root
        const std::optional<QByteArray> bytes = baFromFileOpt(from);
        const bool cp = bytes && saveFileWhole(to, *bytes);
        const bool del = cp && remFile(from);
        // the target's folder is synced by its save; the source's name goes for good too
        const bool gone = del && syncFolderOf(from);
        qDebug().noquote() << "moveFile copy:" << from << to << cp << del << gone;
        return gone;
    }
#ifdef Q_OS_UNIX
    // Copied beside the target and renamed over it: a failed copy leaves
    // the old target whole.
    const QString temp = saveTempName(to);
    QFile::remove(temp);
    const bool cp = QFile::copy(from, temp)
                    && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) == 0;
    if (!cp)
        QFile::remove(temp);
#else
    QFile::remove(to);
    const bool cp = QFile::copy(from, to);
#endif
    // the new name is durable before the old one goes (a target the disk may
    // lose keeps the source), and then its going
    const bool kept = cp && syncFolderOf(to);
    const bool del = kept && QFile::remove(from);
    const bool gone = del && (QFileInfo(from).absolutePath() == QFileInfo(to).absolutePath() || syncFolderOf(from));
    qDebug().noquote() << "moveFile copy:" << from << to << cp << kept;
    if (kept)
        qDebug().noquote() << "moveFile del:" << from << del << gone;
    return gone;
}

void setAllPravDostToFile(const QString& file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
#else
    // A folder keeps its search right, or nobody could reach its files. The
    // mode is changed through a descriptor of the file itself: a link is
    // refused, never followed to change what it names.
    const QFileInfo fi(file);
    const int mode = fi.isDir() && !fi.isSymLink() ? 0775 : 0664;
    if (!ForeignGround::setMode(file, mode))
        SysLog::logErrT(QStringLiteral("Не изменены права доступа к %1: %2.").arg(file, QString::fromLocal8Bit(strerror(errno))));
#endif
}

bool remFiles(const QString& folder, const QStringList& filters)
{
    if (onForeignGround(folder))
        return removeForeignFiles(folder, filters, nullptr);
    QDir dir(folder);
    bool ok = true;
    for (const QString& n : dir.entryList(filters, QDir::Files | QDir::Hidden)) {
        if (!remFile(folder + QLatin1Char('/') + n))
            ok = false;
    }
    return ok;
}

void delFiles(const QString& folder, const QStringList& filters)
{
    if (onForeignGround(folder)) {
        static_cast<void>(removeForeignFiles(folder, filters, nullptr)); // a clean-up: what stays is cleared next time
        return;
    }
    QDir dir(folder);
    for (const QString& n : dir.entryList(filters, QDir::Files | QDir::Hidden))
        QFile::remove(folder + n);
}

void delFile(const QString& folder, const QString& pattern, const QStringList& keepPrefixes)
{
    qDebug().noquote() << "delFile:" << folder << pattern << keepPrefixes;
    if (onForeignGround(folder)) {
        const auto notKept = [&keepPrefixes](const ForeignRoot::Entry& e) {
            for (const QString& p : keepPrefixes)
                if (!p.isEmpty() && e.name.startsWith(p))
                    return false;
            return true;
        };
        static_cast<void>(removeForeignFiles(folder, QStringList{pattern}, notKept)); // a clean-up: what stays is cleared next time
        return;
    }
    QDir dir(folder);
    const QStringList names = dir.entryList(QStringList() << pattern, QDir::Files | QDir::Hidden);
    qDebug().noquote() << "delFile files:" << names;
    for (const QString& n : names) {
        bool keep = false;
        for (const QString& p : keepPrefixes) {
            if (!p.isEmpty() && n.startsWith(p)) {
                keep = true;
                break;
            }
        }
        if (keep)
            continue;
        const bool ok = QFile::remove(dir.filePath(n));
        qDebug().noquote() << "delFile del:" << dir.filePath(n) << ok;
    }
    qDebug().noquote() << "/delFile:";
}

void avtUdalFile(int days, const QString& folder, const QStringList& filters)
{
    if (days == 0)
        return;
    qDebug().noquote() << "avtUdalFile:" << days << folder << filters;
    if (onForeignGround(folder)) {
        const QDate today = QDate::currentDate();
        const auto old = [days, today](const ForeignRoot::Entry& e) {
            return e.kind == ForeignRoot::Kind::File && e.modified.date().daysTo(today) > days;
        };
        static_cast<void>(removeForeignFiles(folder, filters, old)); // a clean-up: what stays goes the next day
        return;
    }
    QDir dir(folder);
    const QDate today = QDate::currentDate();
    const QFileInfoList list = dir.entryInfoList(filters, QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : list) {
        const QDate d = fi.lastModified().date();
        const qint64 age = d.daysTo(today);
        if (age > days) {
            const bool ok = QFile::remove(fi.filePath());
            qDebug().noquote() << "avtUdalFile file del:" << fi.filePath() << d.toString(QStringLiteral("dd.MM.yyyy"))
                               << age << (ok ? "true" : "false");
        }
    }
}

QStringList getSubDirs(const QString& folder)
{
    if (onForeignGround(folder)) {
        QString rel;
        return ForeignRoot::holding(folder, &rel).folders(rel);
    }
    QDir dir(folder);
    const QStringList list = dir.entryList(QStringList() << QStringLiteral("*"),
                                           QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name);
    qDebug().noquote() << "getSubDirs:" << folder << list;
    return list;
}

QStringList getVigrListFn(const QString& folder, const QStringList& filters,
                          const QStringList& suffixes)
{
    QStringList res;
    if (suffixes.size() != 2 || suffixes.at(0).isEmpty())
        return res;
    // Only plain files are sent, and a marker of any kind (a link too) counts
    // as there: nothing is read or created through a link.
    QDir dir(folder);
    for (const QString& n : ForeignGround::plainFiles(folder, filters)) {
        const QString partner = n.left(n.size() - suffixes.at(0).size()) + suffixes.at(1);
        if (!ForeignGround::hasEntry(dir.filePath(partner)))
            res.append(n);
    }
    return res;
}

namespace {

bool writeLines(const QString& file, const QStringList& lines, QIODevice::OpenMode mode,
                bool append, const QString& end, int codePage)
{
    if (onForeignGround(file)) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TextStream ts(&buf, codePage);
        for (const QString& l : lines)
            ts.writeText(l + end);
        ts.flush();
        return append ? ForeignGround::append(file, buf.data()) : ForeignGround::saveWhole(file, buf.data());
    }
    QFile f(file);
    if (!f.open(mode))
        return false;
    if (append)
        f.seek(f.size());
    TextStream ts(&f, codePage);
    for (const QString& l : lines)
        ts.writeText(l + end);
    ts.flush();
    f.close();
    return f.error() == QFileDevice::NoError;
}

} // namespace

bool listToFile(const QString& file, const QStringList& lines)
{
    // Built in memory and saved whole: a failed write leaves the old file.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TextStream ts(&buf, 3);
    for (const QString& l : lines)
        ts.writeText(l);
    ts.flush();
    return saveFileWhole(file, buf.data());
}

bool listAppendFile(const QString& file, const QStringList& lines)
{
    return writeLines(file, lines, QIODevice::ReadWrite, true, QString(), 3);
}

bool addFile(const QString& file, const QStringList& lines)
{
    return writeLines(file, lines, QIODevice::ReadWrite, true, QStringLiteral("\n"), 3);
}

bool addFile(const QString& file, const QStringList& lines, int codePage)
{
    return writeLines(file, lines, QIODevice::ReadWrite, true, QStringLiteral("\n"), codePage);
}

bool addStrToFile(const QString& file, const QString& text)
{
    if (text.isEmpty())
        return true;
    return writeLines(file, QStringList() << text, QIODevice::ReadWrite, true, QString(), 3);
}

bool addFile(const QString& target, const QString& source)
{
    if (onForeignGround(target) || onForeignGround(source)) {
        const std::optional<QByteArray> bytes = baFromFileOpt(source);
        if (!bytes)
            return false;
        if (onForeignGround(target))
            return ForeignGround::append(target, *bytes);
        QFile t(target);
        if (!t.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return false;
        return appendOrCutBack(&t, [&bytes](QFile* f) { return f->write(*bytes) == bytes->size() && f->flush(); });
    }
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = src.readAll();
    src.close();
    QFile t(target);
    if (!t.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const bool ok = appendOrCutBack(&t, [&bytes](QFile* f) { return f->write(bytes) == bytes.size() && f->flush(); });
    t.close();
    return ok;
}

// Files an append failed on and whose cut back failed too: the end of what
// was whole before that append, by the file's device and node, with the
// size and change time the file had after the failure. A later append cuts
// the torn tail off first, unless the file changed since (written anew,
// cut, grown by others): then the mark goes.
namespace {
#ifdef Q_OS_UNIX
struct TornTail
{
    qint64 end = 0;
    qint64 size = 0;
    qint64 sec = 0;
    long nsec = 0;
};

std::mutex tornLock;
std::map<std::pair<dev_t, ino_t>, TornTail> tornTails;

bool statOf(QFile* file, struct stat* st)
{
    return file->handle() >= 0 && ::fstat(file->handle(), st) == 0;
}

// The end of the whole part of a file marked torn, or -1.
qint64 tornEnd(QFile* file)
{
    struct stat st;
    if (!statOf(file, &st))
        return -1;
    const std::lock_guard<std::mutex> lock(tornLock);
    const auto it = tornTails.find({st.st_dev, st.st_ino});
    if (it == tornTails.end())
        return -1;
    const TornTail& t = it->second;
    if (t.size == st.st_size && t.sec == st.st_mtim.tv_sec && t.nsec == st.st_mtim.tv_nsec && t.end <= st.st_size)
        return t.end;
    tornTails.erase(it);
    return -1;
}

void markTorn(QFile* file, qint64 end)
{
    struct stat st;
    if (!statOf(file, &st))
        return;
    const std::lock_guard<std::mutex> lock(tornLock);
    tornTails[{st.st_dev, st.st_ino}] = TornTail{end, qint64(st.st_size), qint64(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

void unmarkTorn(QFile* file)
{
    struct stat st;
    if (!statOf(file, &st))
        return;
    const std::lock_guard<std::mutex> lock(tornLock);
    tornTails.erase({st.st_dev, st.st_ino});
}
#else
qint64 tornEnd(QFile*)
{
    return -1;
}
void markTorn(QFile*, qint64) {}
void unmarkTorn(QFile*) {}
#endif
} // namespace

void forgetFailedAppend(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        unmarkTorn(&f);
}

bool appendOrCutBack(QFile* file, const std::function<bool(QFile*)>& write, int recLen)
{
    if (!(file->openMode() & QIODevice::Unbuffered)) {
        // A buffered file keeps in its buffer what the disk did not take and
        // will not be cut while it does (and writes it after the cut when
        // closed): the append goes through an unbuffered file on the same
        // descriptor, which leaves nothing behind.
        if (!file->flush())
            return false;
        QFile raw;
        if (!raw.open(file->handle(), file->openMode() | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return false;
        const bool ok = appendOrCutBack(&raw, write, recLen);
        raw.close();
        // the file goes on from where the descriptor now stands
        return file->seek(file->size()) && ok;
    }
    // The append starts behind the last whole record: a torn record, or
    // what an append that could not be cut back left, goes first. When it
    // cannot go, nothing is written behind it.
    const qint64 size = file->size();
    qint64 from = recLen > 1 ? size - size % recLen : size;
    const qint64 torn = tornEnd(file);
    if (torn >= 0 && torn < from)
        from = torn;
    if (from != size && !file->resize(from)) {
        markTorn(file, from);
        return false;
    }
    if (file->seek(from) && write(file)) {
        unmarkTorn(file);
        return true;
    }
    if (file->resize(from))
        unmarkTorn(file);
    else
        markTorn(file, from);
    return false;
}

int appendFile(const QString& target, const QString& source)
{
    qDebug().noquote() << "appendFile" << target << source;
    if (fileSize(source) == 0)
        return 1;
    if (onForeignGround(target) || onForeignGround(source))
        return addFile(target, source) ? 0 : 1;
    QFile t(target);
    if (!t.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return 1;
    return appendFile(&t, source);
}

int appendFile(QFile* t, const QString& source)
{
    if (fileSize(source) == 0)
        return 1;
    QFile s(source);
    if (!s.open(QIODevice::ReadOnly)) {
        t->close();
        return 2;
    }
    // A failed append is taken back whole, so the target keeps no torn tail.
    const bool ok = appendOrCutBack(t, [&s](QFile* f) {
        while (!s.atEnd()) {
            const QByteArray block = s.read(100000);
            if (block.isEmpty())
                break;
            if (f->write(block) != block.size())
                return false;
        }
        return true;
    });
    const int rc = ok ? 0 : 1;
    s.close();
    t->close();
    return rc;
}

static bool openOwnFileAs(QFile* file, const QString& name, QIODevice::OpenMode mode, bool handedOut)
{
#ifdef Q_OS_UNIX
    int flags = O_NOFOLLOW | O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    const QByteArray path = QFile::encodeName(name);
    // a truncating open of someone else's file would empty it before the
    // owner is seen: the owner is checked on an open without truncation
    const int fd = ::open(path.constData(), flags & ~O_TRUNC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    const bool stated = ::fstat(fd, &st) == 0;
    // a file handed to the exchange account is the program's still when it
    // has no second name
    const bool owner = stated
                       && (st.st_uid == ::geteuid()
                           || (handedOut && ForeignRoot::isExchangeAccount(qint64(st.st_uid)) && st.st_nlink == 1));
    if (!stated || !S_ISREG(st.st_mode) || !owner || ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return false;
    }
    file->setFileName(name);
    if (!file->open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    Q_UNUSED(handedOut)
    file->setFileName(name);
    return file->open(mode);
#endif
}

bool openOwnFile(QFile* file, const QString& name, QIODevice::OpenMode mode)
{
    return openOwnFileAs(file, name, mode, false);
}

bool openOwnOrHandedOutFile(QFile* file, const QString& name, QIODevice::OpenMode mode)
{
    return openOwnFileAs(file, name, mode, true);
}

bool makeOwnerOnly(const QString& folder, const QStringList& skip)
{
#ifdef Q_OS_UNIX
    for (const QString& s : skip)
        if (QDir::cleanPath(QFileInfo(s).absoluteFilePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
            return true;
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return true;
    bool ok = true;
    if ((st.st_mode & 077) && ::chmod(path.constData(), st.st_mode & 07700) != 0)
        ok = false;
    if (!S_ISDIR(st.st_mode))
        return ok;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        ok = makeOwnerOnly(folder + QLatin1Char('/') + n, skip) && ok;
    return ok;
#else
    Q_UNUSED(folder)
    Q_UNUSED(skip)
    return true;
#endif
}

QString saveTempName(const QString& file)
{
    return file + QLatin1String(kSaveTempSuffix);
}

bool isSaveTempName(const QString& name)
{
    return name.endsWith(QLatin1String(kSaveTempSuffix));
}

#ifdef Q_OS_UNIX
bool writeWholeFd(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

#endif

namespace {

// The files whose last save of this run put the new bytes at the name with
// the folder's sync failing: a save of the same bytes again finds the file
// holding them, but its name is on the disk only once the folder is synced.
class UndurableNames
{
public:
    void note(const QString& path, bool durable)
    {
        QMutexLocker lock(&mutex);
        if (durable)
            names.remove(path);
        else
            names.insert(path);
    }
    bool has(const QString& path)
    {
        QMutexLocker lock(&mutex);
        return names.contains(path);
    }

private:
    QMutex mutex;
    QSet<QString> names;
};

UndurableNames& undurableNames()
{
    static UndurableNames n;
    return n;
}

} // namespace

SaveOutcome saveWholeOutcome(const QString& file, const QByteArray& bytes)
{
#ifdef Q_OS_UNIX
    // The new content goes to a file of a fixed name beside the target, so
    // that a leftover from an interrupted save is known by its name and can
    // be removed; it replaces the target by one rename.
    // A link is followed: the file it points to is replaced, not the link.
    // On foreign ground never: the link itself is replaced.
    if (onForeignGround(file)) {
        QString rel;
        ForeignRoot root = ForeignRoot::holding(file, &rel);
        const std::optional<ForeignRoot::Entry> e = root.stat(rel);
        if (e && e->kind == ForeignRoot::Kind::File && e->size == bytes.size() && root.readFile(rel, bytes.size()) == bytes)
            return SaveOutcome::Saved;
        return root.saveWhole(rel, bytes) ? SaveOutcome::Saved : SaveOutcome::NotSaved;
    }
    QString path = file;
    for (int depth = 0; depth < 32 && QFileInfo(path).isSymLink(); ++depth)
        path = QFileInfo(path).symLinkTarget();
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = QFile::encodeName(saveTempName(path));
    struct stat st;
    const bool existed = ::stat(target.constData(), &st) == 0;
    // Only a plain file is replaced: a folder, a device or a pipe in its
    // place is nothing a save may rename over.
    if (existed && !S_ISREG(st.st_mode))
        return SaveOutcome::NotSaved;
    ::unlink(temp.constData());  // a leftover of a save cut short
    // A file that already holds these bytes is left as it is: no new file,
    // no disk sync (the start-up saves many tables that have not changed),
    // unless a save of this run left its name not durable.
    if (existed && st.st_size == bytes.size()) {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) {
            if (!undurableNames().has(path))
                return SaveOutcome::Saved;
            const bool durable = syncFolderOf(path);
            undurableNames().note(path, durable);
            return durable ? SaveOutcome::Saved : SaveOutcome::NotDurable;
        }
    }
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return SaveOutcome::NotSaved;
    // The new file keeps the permissions of the one it replaces.
    // A new file of a folder the start-up is filling is synced with the rest
    // of them when the filling ends.
    const bool later = (!existed || SeedScope::isMade(path)) && SeedScope::takes(path);
    const bool written = (!existed || ::fchmod(fd, st.st_mode & 07777) == 0) && writeWholeFd(fd, bytes)
                         && (later || ::fsync(fd) == 0);
    if (::close(fd) != 0 || !written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return SaveOutcome::NotSaved;
    }
    if (later) {
        SeedScope::noteMade(path);
        undurableNames().note(path, true);
        return SaveOutcome::Saved;
    }
    const bool durable = syncFolderOf(path);
    undurableNames().note(path, durable);
    return durable ? SaveOutcome::Saved : SaveOutcome::NotDurable;
#else
    QSaveFile f(file);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return SaveOutcome::NotSaved;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return SaveOutcome::NotSaved;
    }
    return f.commit() ? SaveOutcome::Saved : SaveOutcome::NotSaved;
#endif
}

bool saveFileWhole(const QString& file, const QByteArray& bytes)
{
    return saveWholeOutcome(file, bytes) == SaveOutcome::Saved;
}

bool baToFile(const QString& file, const QByteArray& bytes)
{
    return saveFileWhole(file, bytes);
}

std::optional<QByteArray> baFromFileOpt(const QString& file, qint64 limit)
{
    if (onForeignGround(file)) {
        std::optional<QByteArray> bytes = ForeignGround::readFile(file, limit);
        if (!bytes && ForeignRoot::refusal() != QStringLiteral("нет файла"))
            SysLog::logErrT(ForeignRoot::refusedText(file));
        return bytes;
    }
    QFile f(file);
    // A device or a pipe has no whole content (/dev/zero reads without end).
    if (!f.open(QIODevice::ReadOnly) || f.isSequential())
        return std::nullopt;
    const qint64 size = f.size();
    QByteArray b = f.readAll();
    f.close();
    if (b.size() != size)
        return std::nullopt;
    return b;
}

bool readWhole(QFile* file, QByteArray* bytes)
{
    const qint64 size = file->size();
    *bytes = file->readAll();
    return file->error() == QFileDevice::NoError && bytes->size() >= size;
}

bool openForRead(BoundedFile* file, const QString& path)
{
    if (onForeignGround(path)) {
        if (ForeignGround::openRead(file, path))
            return true;
        if (ForeignRoot::refusal() != QStringLiteral("нет файла"))
            SysLog::logErrT(ForeignRoot::refusedText(path));
        return false;
    }
    file->setFileName(path);
    return file->open(QIODevice::ReadOnly);
}

bool openForWrite(QFile* file, const QString& path)
{
    if (onForeignGround(path))
        return ForeignGround::remove(path) && ForeignGround::openNew(file, path);
    file->setFileName(path);
    return file->open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool entryExists(const QString& path)
{
    if (onForeignGround(path))
        return ForeignGround::hasEntry(path);
    return QFileInfo::exists(path);
}

QByteArray baFromFile(const QString& file, bool* ok, qint64 limit)
{
    std::optional<QByteArray> b = baFromFileOpt(file, limit);
    if (ok)
        *ok = bool(b);
    return b.value_or(QByteArray());
}

bool getFile(const QString& file, QStringList* lines)
{
    BoundedFile f(ForeignLimit::kWhole);
    if (!openForRead(&f, file))
        return false;
    if (lines) {
        lines->clear();
        TextStream ts(&f, 3);
        while (!ts.atEnd())
            lines->append(ts.readLine());
        // A part of the file is no file's lines.
        if (ts.readFailed()) {
            lines->clear();
            return false;
        }
    }
    f.close();
    return true;
}

bool clrFile(const QString& file)
{
    if (onForeignGround(file))
        return ForeignGround::saveWhole(file, QByteArray());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return true;
}

bool emptyOrRemove(const QString& file)
{
    return clrFile(file) || remFile(file);
}

void dbgPrintTxtFile(const QString& file)
{
    qDebug().noquote() << "dbgPrintTxtFile:" << "file" << file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "dbgPrintTxtFile:" << "not open";
        return;
    }
    if (f.size() == 0) {
        qDebug().noquote() << "dbgPrintTxtFile:" << "is empty";
        f.close();
        return;
    }
    TextStream ts(&f, 3);
    int n = 0;
    while (!ts.atEnd())
        qDebug().noquote() << "dbgPrintTxtFile line:" << n++ << ts.readLine();
    f.close();
    qDebug().noquote() << "dbgPrintTxtFile:" << "closed";
}
