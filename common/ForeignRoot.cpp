/*
 * Reaches files below a folder by names relative to it, so that no link on the way can lead
 * elsewhere. On Unix a call splits the name with splitRel, opens the folder holding the last part
 * from the root's descriptor (openParent, openFolder) and then works on that last part alone,
 * relative to that folder. On Windows there is no descriptor: wayTo checks the kind of each folder
 * on the way and gives back a full path. The read calls leave the reason of a refusal in
 * thread-local variables, so refusal() has to be asked on the same thread before the next call.
 * The part at the end, from holding on, serves both halves.
 */
#include "common/ForeignRoot.h"

#include "common/BoundedFile.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/OwnFiles.h"
#include "common/SysLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#else
#include "ForeignFileApi.h"
#endif

namespace {

// Makes openFolder walk part by part even where the kernel has openat2.
std::atomic<bool> walkOnly{false};
// the account the exchange folder is handed to, when set (-1: the machine's "ftp")
std::atomic<qint64> exchangeAccountSet{-1};
// Starts as a guess and is cleared for the whole process by the first openat2 call that the kernel
// or a sandbox does not take; from then on openFolder goes straight to its walk.
std::atomic<bool> kernelHasOpenat2{true};
thread_local bool lastByKernel = false;

// Why the last read of this thread was refused, and the sizes it names.
enum class Why { None, Missing, Way, NotPlain, Links, Owner, TooLarge, Grew, Unreadable, ReadFailed, Changed };
// One set for each thread, so a refusal on a pool thread does not overwrite the one the window's
// thread is about to show.
thread_local Why lastWhy = Why::None;
thread_local qint64 lastSize = 0;
thread_local qint64 lastLimit = 0;

// Sets all three values together, so a reason given without sizes clears the sizes of an earlier
// one. Why::None marks a call that went through.
void refuse(Why why, qint64 size = 0, qint64 limit = 0)
{
    lastWhy = why;
    lastSize = size;
    lastLimit = limit;
}

// The parts of a name below a root; false for an absolute name, a ".." part
// or a part no file system takes.
bool splitRel(const QString& rel, QStringList* parts)
{
    parts->clear();
    // A zero character would end the name early for the kernel, which would then open another name
    // than the one checked here.
    if (rel.startsWith(QLatin1Char('/')) || rel.contains(QChar(0)))
        return false;
#ifndef Q_OS_UNIX
    // A colon would name a drive or a second data stream of a file, a leading backslash the top of
    // a drive.
    if (rel.contains(QLatin1Char(':')) || rel.startsWith(QLatin1Char('\\')))
        return false;
#endif
    // Both slashes part a name, and empty parts and "." fall away: "a\\b//./c" gives a, b, c. An
    // empty rel succeeds with no parts, which the callers take as the root itself; those that need
    // a last part refuse it in openParent.
    const QString r = QString(rel).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& p : r.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            return false;
        if (p != QLatin1String("."))
            parts->append(p);
    }
    return true;
}

bool matches(const QString& name, const QList<QRegularExpression>& patterns)
{
    // No filters means every name, as an empty filter list does for QDir.
    if (patterns.isEmpty())
        return true;
    for (const QRegularExpression& re : patterns)
        if (re.match(name).hasMatch())
            return true;
    return false;
}

QList<QRegularExpression> wildcards(const QStringList& filters)
{
    // as QDir matches name filters: wildcards, any case
    QList<QRegularExpression> out;
    // "*.txt" takes "A.TXT" as well, but not "a.txt.bak": the expression Qt builds is anchored at
    // both ends.
    for (const QString& f : filters)
        out.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(f),
                                      QRegularExpression::CaseInsensitiveOption));
    return out;
}

} // namespace

void ForeignRoot::setWalkOnly(bool walk)
{
    walkOnly = walk;
}

void ForeignRoot::setExchangeAccount(qint64 id)
{
    exchangeAccountSet = id;
}

// Tells of this thread's last openFolder call. It is false as well when that call needed no walk,
// because the folder asked for was the root.
bool ForeignRoot::lastResolvedByKernel()
{
    return lastByKernel;
}

// Puts the thread's last reason into words; empty when the last read was not refused. The sizes
// come from the same refuse() call as the reason.
QString ForeignRoot::refusal()
{
    switch (lastWhy) {
    case Why::None:
        return QString();
    case Why::Missing:
        return QStringLiteral("нет файла");
    case Why::Way:
        return QStringLiteral("путь к файлу идёт через ссылку или другую файловую систему");
    case Why::NotPlain:
        return QStringLiteral("не обычный файл (ссылка, папка, канал или устройство)");
    case Why::Links:
        return QStringLiteral("у файла больше одного имени");
    case Why::Owner:
        return QStringLiteral("файл записан другой учётной записью");
    case Why::TooLarge:
        return QStringLiteral("файл больше допустимых %1 байт (%2 байт)").arg(lastLimit).arg(lastSize);
    case Why::Grew:
        return QStringLiteral("файл вырос при чтении больше допустимых %1 байт").arg(lastLimit);
    case Why::Unreadable:
        return QStringLiteral("нет доступа");
    case Why::ReadFailed:
        return QStringLiteral("ошибка чтения");
    case Why::Changed:
        return QStringLiteral("файл заменён или изменён не программой");
    }
    return QString();
}

bool ForeignRoot::refusedAsChanged()
{
    return lastWhy == Why::Changed;
}

QString ForeignRoot::refusedText(const QString& path)
{
    return QStringLiteral("Файл <%1> не прочитан: %2.").arg(path, refusal());
}

QString ForeignRoot::nameOf(const QByteArray& bytes)
{
    // UTF-8 where it is valid; every other byte b kept as the lone surrogate
    // U+DC00 + b, which no valid UTF-8 gives, so bytesOf brings it back
    QString out;
    out.reserve(bytes.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    // Each turn takes one whole character or one single byte. The bytes C3 A9 give 3 << 6 | 0x29 =
    // 0xE9, one character; a lone FF gives U+DCFF.
    for (int i = 0; i < n;) {
        const unsigned c = b[i];
        int len = 0;
        uint cp = 0;
        uint min = 0;
        // The first byte settles the length, and min is the smallest value that needs that length.
        // C0, C1 and F5 to FF begin no valid character, so len stays 0 for them, as it does for a
        // continuation byte in first place.
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        }
        // A character cut off by the end of the name is refused here, before the loop could read
        // behind the buffer.
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            ok = (b[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // Refuses a value written longer than needed (E0 80 80 gives 0, below 0x800), one past the
        // last code point and an encoded surrogate. Were ED B3 BF taken as U+DCFF, it would come
        // back from bytesOf as the single byte FF, and two names on disk would share one string.
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        // Just the one byte is used up, and the next one is tried afresh: C3 41 gives U+DCC3 and
        // then "A".
        if (!ok) {
            out.append(QChar(ushort(0xDC00 + c)));
            ++i;
            continue;
        }
        // A QChar holds 16 bits, so a larger value takes two: U+1F600 becomes D83D DE00.
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(ushort(cp)));
        }
        i += len;
    }
    return out;
}

QByteArray ForeignRoot::bytesOf(const QString& name)
{
    QByteArray out;
    out.reserve(name.size() * 2);
    for (int i = 0; i < name.size(); ++i) {
        const ushort u = name.at(i).unicode();
        // Only a lone low surrogate gets here, because the branch below steps over the second half
        // of a valid pair. U+DCFF gives back the byte FF.
        if (u >= 0xDC80 && u <= 0xDCFF) {
            out.append(char(u - 0xDC00));
        } else if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out.append(QString(name.mid(i, 2)).toUtf8());
            ++i;
        } else {
            out.append(QString(QChar(u)).toUtf8());
        }
    }
    return out;
}

#ifdef Q_OS_UNIX

namespace {

// File names go to the kernel through this and not through QFile::encodeName, so that a name read
// by nameOf reaches the same entry again even when it is no UTF-8.
QByteArray native(const QString& s)
{
    return ForeignRoot::bytesOf(s);
}

// The copy is closed on its own but shares the read position with fd, which matters when a folder
// is listed through it. Gives -1 when no descriptor is left.
int dupFd(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// Closes a descriptor when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same number twice, and the second close could hit a descriptor opened
    // meanwhile.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Hands the descriptor to the caller, who closes it from then on; the destructor then finds -1
    // and does nothing.
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
    bool ok() const { return fd >= 0; }
};

// The folder made of the first n parts below the root open at rootFd, as a
// descriptor the caller closes; -1 with errno when the way is refused.
int openFolder(int rootFd, const QStringList& parts, int n)
{
    lastByKernel = false;
    // The root itself is copied, so the caller can close what it gets in every case without
    // closing the root.
    if (n == 0)
        return dupFd(rootFd);
    if (!walkOnly && kernelHasOpenat2) {
        const QByteArray name = native(QStringList(parts.mid(0, n)).join(QLatin1Char('/')));
        open_how how;
        // The kernel answers EINVAL when mode is set without O_CREAT, and EINVAL would switch
        // openat2 off below, so the unused fields have to be zero.
        std::memset(&how, 0, sizeof how);
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        // The same rules as the walk below: no way out of the root, no link at any part, no step
        // onto another file system. A change to one of the two has to be made in the other.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
        // After eight lost races errno is still EAGAIN or EINTR, so the call fails with -1 and
        // does not fall back to the walk.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const long r = ::syscall(SYS_openat2, rootFd, name.constData(), &how, sizeof how);
            if (r >= 0) {
                lastByKernel = true;
                return int(r);
            }
            if (errno != EAGAIN && errno != EINTR)
                break;  // EAGAIN: a rename raced the walk, try again
        }
        // no openat2 (an old kernel), or a sandbox that forbids it or does not
        // know its flags: the walk below does the same part by part
        if (errno != ENOSYS && errno != EPERM && errno != EINVAL)
            return -1;
        kernelHasOpenat2 = false;
    }
    // The root's device is what each folder of the walk is compared with.
    struct stat top;
    if (::fstat(rootFd, &top) != 0)
        return -1;
    // Starts from a copy, since the loop closes each folder it leaves and the root's descriptor
    // has to stay open.
    Fd cur(dupFd(rootFd));
    for (int i = 0; i < n && cur.ok(); ++i) {
        // O_NOFOLLOW looks at the last part of a name alone. Each name here is a single part, so a
        // link is refused wherever on the way it stands.
        Fd next(::openat(cur.fd, native(parts.at(i)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.ok())
            return -1;
        struct stat st;
        if (::fstat(next.fd, &st) != 0)
            return -1;
        // A mount point opens like any folder, and only its device number gives it away; this does
        // what RESOLVE_NO_XDEV does above.
        if (st.st_dev != top.st_dev) {
            errno = EXDEV;
            return -1;
        }
        // next now holds the folder just left and closes it at the end of the turn, so at most two
        // folders of the walk are open at once.
        std::swap(cur.fd, next.fd);
    }
    return cur.release();
}

// The folder holding rel, open, and rel's last part; -1 when refused. An
// empty rel (the root itself) has no last part.
int openParent(int rootFd, const QString& rel, QByteArray* base)
{
    QStringList parts;
    // The root has no last part to act on, so the calls that need one fail with EINVAL for an
    // empty name or for "." alone.
    if (!splitRel(rel, &parts) || parts.isEmpty()) {
        errno = EINVAL;
        return -1;
    }
    *base = native(parts.last());
    // For "a/b/c" base is "c" and the folder opened is "a/b"; for "c" alone n is 0 and the folder
    // is a copy of the root.
    return openFolder(rootFd, parts, parts.size() - 1);
}

uid_t exchangeAccount()
{
    const qint64 set = exchangeAccountSet;
    if (set >= 0)
        return uid_t(set);
    // Looked up once, at the first need, and kept for the run. Without such an account it is
    // uid_t(-1), which the callers test before they compare.
    static const uid_t uid = [] {
        const passwd* pw = ::getpwnam("ftp");
        return pw ? pw->pw_uid : uid_t(-1);
    }();
    return uid;
}

// The size is part of the identity, so a file that grew counts as another one. That is why
// appendKnown hands out a new identity after its own append.
ForeignRoot::Identity identityOf(const struct stat& st)
{
    ForeignRoot::Identity id;
    id.device = qint64(st.st_dev);
    id.inode = qint64(st.st_ino);
    id.size = qint64(st.st_size);
    return id;
}

bool ownOrBrought(const struct stat& st)
{
    // The test for uid_t(-1) keeps "no such account" from being compared with an owner.
    return st.st_uid == ::geteuid() || (exchangeAccount() != uid_t(-1) && st.st_uid == exchangeAccount());
}

// A file whose mode may change or that may be added to.
bool changeable(const struct stat& st)
{
    // With a second link the change would show under another name too, possibly outside the root,
    // so a file of two names is left alone.
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && ownOrBrought(st);
}

ForeignRoot::Kind kindOf(mode_t m)
{
    if (S_ISREG(m))
        return ForeignRoot::Kind::File;
    if (S_ISDIR(m))
        return ForeignRoot::Kind::Folder;
    if (S_ISLNK(m))
        return ForeignRoot::Kind::Link;
    return ForeignRoot::Kind::Other;
}

ForeignRoot::Entry entryOf(const QString& name, const struct stat& st)
{
    ForeignRoot::Entry e;
    e.name = name;
    e.kind = kindOf(st.st_mode);
    e.size = st.st_size;
    e.links = qint64(st.st_nlink);
    // Keeps the rights together with the set-id and sticky bits; the bits of the file's type are
    // told by kind.
    e.mode = int(st.st_mode & 07777);
    e.ownOrBrought = ownOrBrought(st);
    e.mine = st.st_uid == ::geteuid();
    e.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    return e;
}

// Why a folder on the way to a name could not be opened.
void refuseWay()
{
    // Reads errno, so it has to come right after the failed open. ELOOP for a link and EXDEV for a
    // mount point both end as Why::Way.
    refuse(errno == ENOENT ? Why::Missing : errno == EACCES ? Why::Unreadable : Why::Way);
}

// Opens the plain file base in the folder dfd for reading: never a link, and
// a pipe or device is refused without waiting on it. A file that leaves the
// root (own) must be the program's user's, or, when handed is given, it is
// opened and *handed says it is another account's (the caller asks the
// record of the program's files); none may be larger than limit.
int openPlain(int dfd, const QByteArray& base, bool own, qint64 limit, bool* handed = nullptr)
{
    // O_NONBLOCK makes the open of a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the program's own. What was opened is judged afterwards by fstat.
    Fd f(::openat(dfd, base.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!f.ok()) {
        refuse(errno == ENOENT ? Why::Missing : errno == ELOOP ? Why::NotPlain : errno == EACCES ? Why::Unreadable
                                                                                                  : Why::ReadFailed);
        return -1;
    }
    struct stat st;
    // Asked of the descriptor and not of the name, so the file judged is the file read, even when
    // the name is given to another one meanwhile.
    if (::fstat(f.fd, &st) != 0) {
        refuse(Why::ReadFailed);
        return -1;
    }
    // a second name of the file (a hard link) may be a private file's
    const bool other = own && st.st_uid != ::geteuid();
    // Set before the checks below, so it means something only when a descriptor is returned.
    if (handed)
        *handed = other;
    // The first reason that fits is kept. Owner is refused here only when the caller passed no
    // handed and so cannot decide about the owner itself.
    const Why why = !S_ISREG(st.st_mode) ? Why::NotPlain
                    : st.st_nlink != 1   ? Why::Links
                    : other && !handed ? Why::Owner
                    : st.st_size > limit ? Why::TooLarge
                                         : Why::None;
    if (why != Why::None) {
        refuse(why, st.st_size, limit);
        // The caller's errno tells a file over the bound from one refused for what it is.
        errno = why == Why::TooLarge ? EFBIG : EPERM;
        return -1;
    }
    const int fl = ::fcntl(f.fd, F_GETFL);
    if (fl >= 0)
        static_cast<void>(::fcntl(f.fd, F_SETFL, fl & ~O_NONBLOCK)); // a plain file reads the same either way
    refuse(Why::None);
    return f.release();
}

// The whole file open at fd, at most limit bytes: a file that grew past the
// bound or changed its length while read is refused.
bool readAllFd(int fd, QByteArray* out, qint64 limit)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        refuse(Why::ReadFailed);
        return false;
    }
    // Asked again although openPlain compared the size, as the file may have grown since; it also
    // bounds the reserve below.
    if (st.st_size > limit) {
        refuse(Why::TooLarge, st.st_size, limit);
        return false;
    }
    out->clear();
    out->reserve(int(st.st_size));
    char buf[65536];
    for (;;) {
        // Asks for one byte more than the bound leaves, so growth is noticed. With limit 10 and a
        // file of 10 bytes the first read asks for 11 and gets 10, the second asks for 1 and gets
        // the end; were a byte added meanwhile, it would arrive there and make 11, which is
        // refused.
        const qint64 room = qMin<qint64>(sizeof buf, limit - out->size() + 1);
        const ssize_t n = ::read(fd, buf, size_t(room));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            refuse(Why::ReadFailed);
            return false;
        }
        if (n == 0)
            break;
        if (out->size() + n > limit) {
            out->clear();
            refuse(Why::Grew, 0, limit);
            return false;
        }
        out->append(buf, int(n));
    }
    // A file that shrank, or grew within the bound, is refused as well: its bytes may be a mix of
    // two states.
    if (out->size() != st.st_size) {
        refuse(Why::ReadFailed);
        return false;
    }
    return true;
}

// Empties the folder open at dfd (on device dev); dfd stays the caller's.
bool emptyFolderAt(int dfd, dev_t dev, int depth)
{
    // fdopendir takes its descriptor over and closedir closes it, so the listing gets a copy and
    // dfd stays usable for the calls by name. When fdopendir fails the copy is still this
    // function's to close.
    const int own = dupFd(dfd);
    DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return false;
    }
    // A failure is remembered but does not end the loop: whatever else can be removed still goes.
    bool ok = true;
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, ".."))
            continue;
        struct stat st;
        // A link is seen as a link and goes by the unlink at the end, its target untouched.
        if (::fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // another file system mounted below is not ours to empty
            if (st.st_dev != dev || depth > 64) {
                // The depth is bounded because every level keeps descriptors open and takes stack.
                // The top folder is at depth 0, and a folder met at depth 65 is not entered.
                ok = false;
                continue;
            }
            // Opened without following, so a folder swapped for a link since the fstatat is
            // refused and not emptied.
            Fd sub(::openat(dfd, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.ok() || !emptyFolderAt(sub.fd, dev, depth + 1)) {
                ok = false;
                continue;
            }
            // AT_REMOVEDIR takes an empty folder only, so this has to follow the recursion.
            if (::unlinkat(dfd, n, AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(dfd, n, 0) != 0) {
            ok = false;
        }
    }
    ::closedir(d);
    return ok;
}

QByteArray uniqueTemp(const QByteArray& base)
{
    // For "a.txt" this gives ".a.txt.", a random 64-bit number in hex and ".z7new". The leading
    // dot hides it from a plain listing.
    return "." + base + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".z7new";
}

// Writes bytes as a new file of a fresh name in dfd; the name made.
bool writeFresh(int dfd, const QByteArray& base, const QByteArray& bytes, int mode, QByteArray* made)
{
    // Tries another name only when the one drawn is taken; any other error would come back with
    // the next name too, so it ends the call.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temp = uniqueTemp(base);
        Fd f(::openat(dfd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode)));
        if (!f.ok()) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // the mode asked for, whatever the umask took from it
        const bool ok = ::fchmod(f.fd, mode_t(mode)) == 0 && writeWholeFd(f.fd, bytes) && ::fsync(f.fd) == 0;
        // close comes first in the condition, so it runs whether the write went well or not, and
        // its own error counts, since some file systems report a failed write only then. release()
        // keeps the destructor from closing again.
        if (::close(f.release()) != 0 || !ok) {
            ::unlinkat(dfd, temp.constData(), 0);
            return false;
        }
        *made = temp;
        return true;
    }
    return false;
}

} // namespace

ForeignRoot::ForeignRoot(const QString& folder)
    : top(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
    // When folder itself is a link O_NOFOLLOW refuses it, and fd stays negative. The object exists
    // all the same; isOpen() tells, and the calls check fd.
    fd = ::open(native(top).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

ForeignRoot::~ForeignRoot()
{
    if (fd >= 0)
        ::close(fd);
}

ForeignRoot::ForeignRoot(ForeignRoot&& other) noexcept
    : fd(other.fd), top(std::move(other.top))
{
    // Leaves one owner of the descriptor, so it is closed once.
    other.fd = -1;
}

ForeignRoot& ForeignRoot::operator=(ForeignRoot&& other) noexcept
{
    // Without this test an assignment to itself would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        top = std::move(other.top);
        other.fd = -1;
    }
    return *this;
}

bool ForeignRoot::isOpen() const
{
    return fd >= 0;
}

ForeignRoot ForeignRoot::openRoot(const QString& rel) const
{
    ForeignRoot r;
    QStringList parts;
    if (fd < 0 || !splitRel(rel, &parts))
        return r;
    // A refused way leaves -1 here, so the caller has to ask isOpen(). An empty rel gives a second
    // descriptor of the same folder, which shares its read position with this one.
    r.fd = openFolder(fd, parts, parts.size());
    r.top = pathOf(rel);
    return r;
}

std::optional<ForeignRoot::Entry> ForeignRoot::stat(const QString& rel) const
{
    if (fd < 0)
        return std::nullopt;
    QStringList parts;
    if (!splitRel(rel, &parts))
        return std::nullopt;
    struct stat st;
    // The root has no parent folder to be asked through, so it is asked by its own descriptor and
    // returned with an empty name.
    if (parts.isEmpty()) {
        if (::fstat(fd, &st) != 0)
            return std::nullopt;
        return entryOf(QString(), st);
    }
    QByteArray base;
    // Neither the way nor the last part follows a link: a link at the last part is answered as
    // Kind::Link, one on the way gives no entry.
    Fd dfd(openParent(fd, rel, &base));
    if (!dfd.ok() || ::fstatat(dfd.fd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return entryOf(parts.last(), st);
}

std::optional<QList<ForeignRoot::Entry>> ForeignRoot::entries(const QString& folder) const
{
    QStringList parts;
    if (fd < 0 || !splitRel(folder, &parts))
        return std::nullopt;
    Fd dfd(openFolder(fd, parts, parts.size()));
    if (!dfd.ok())
        return std::nullopt;
    // The listing owns a copy, while dfd stays open for the fstatat of each name.
    const int own = dupFd(dfd.fd);
    DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return std::nullopt;
    }
    // a copy of the root's descriptor shares its place in the listing
    ::rewinddir(d);
    QList<Entry> out;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        struct stat st;
        if (::fstatat(dfd.fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone since the listing
        out.append(entryOf(ForeignRoot::nameOf(QByteArray(e->d_name)), st));
    }
    ::closedir(d);
    // readdir gives no order of its own. Sorting by the string compares code units, so "B" comes
    // before "a".
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

QStringList ForeignRoot::plainFiles(const QString& folder, const QStringList& filters, QStringList* notText) const
{
    QStringList parts;
    if (fd < 0 || !splitRel(folder, &parts))
        return QStringList();
    Fd dfd(openFolder(fd, parts, parts.size()));
    if (!dfd.ok())
        return QStringList();
    const int own = dupFd(dfd.fd);
    DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return QStringList();
    }
    // a copy of the root's descriptor shares its place in the listing
    ::rewinddir(d);
    const QList<QRegularExpression> patterns = wildcards(filters);
    QStringList out;
    QStringList odd;
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, ".."))
            continue;
        const QString name = ForeignRoot::nameOf(QByteArray(n));
        // Without filters a name that is no UTF-8 is taken like any other; this is how
        // copyToNewFolder copies such files. With filters it can neither match nor fail to match,
        // so it is set aside and told.
        if (!patterns.isEmpty()) {
            if (!isTextName(name)) {
                odd.append(name);
                continue;
            }
            if (!matches(name, patterns))
                continue;
        }
        // the kind from the listing where the file system gives it
        bool file = e->d_type == DT_REG;
        // Some file systems leave the type unknown, and only then is a call spent on the name. A
        // link has a type of its own, so it is no plain file on either path.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            file = ::fstatat(dfd.fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (file)
            out.append(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    // The log is written on the caller's thread, unless the caller collects the names to tell them
    // elsewhere, as ForeignListing does from the pool.
    if (notText) {
        *notText += odd;
    } else {
        for (const QString& name : odd)
            tellNotText(pathOf(folder), name);
    }
    return out;
}

namespace {

// The plain file rel below the root open at rootFd, opened for reading as
// openPlain takes it; -1 when refused (the reason kept for refusal()).
int openBelow(int rootFd, const QString& rel, bool own, qint64 limit, bool* handed = nullptr)
{
    QByteArray base;
    // The folder is closed when this function ends; the file opened from it stays valid without
    // it.
    Fd dfd(rootFd >= 0 ? openParent(rootFd, rel, &base) : -1);
    if (!dfd.ok()) {
        refuseWay();
        return -1;
    }
    return openPlain(dfd.fd, base, own, limit, handed);
}

bool openInto(BoundedFile* file, int f)
{
    // The reason was kept by whoever refused the file, so nothing is set here.
    if (f < 0)
        return false;
    // On success file owns the descriptor and closes it. On failure it does not, so it is closed
    // here.
    if (!file->open(f, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(f);
        refuse(Why::ReadFailed);
        return false;
    }
    return true;
}

std::optional<QByteArray> readBelow(int rootFd, const QString& rel, bool own, qint64 limit)
{
    Fd f(openBelow(rootFd, rel, own, limit));
    QByteArray bytes;
    if (!f.ok() || !readAllFd(f.fd, &bytes, limit))
        return std::nullopt;
    return bytes;
}

} // namespace

bool ForeignRoot::openRead(BoundedFile* file, const QString& rel) const
{
    // The owner is not asked for a file that is merely read; the bound is the one the BoundedFile
    // carries.
    return openInto(file, openBelow(fd, rel, false, file->limit()));
}

std::optional<QByteArray> ForeignRoot::readFile(const QString& rel, qint64 limit) const
{
    return readBelow(fd, rel, false, limit);
}

namespace {

// A file of another account opened to leave the root as the program's own:
// the program's when its record names it with the bytes it holds
// (common/OwnFiles.h: the start-up hands the exchange folder out, so the
// owner says nothing of who wrote it). Its bytes in *bytes; -1 (closed,
// refused as another account's) when not.
int vouchedOrRefused(int f, const QString& path, qint64 limit, QByteArray* bytes)
{
    struct stat st;
    // Runs from cheap to dear: the record is asked for the identity first, and only a file it
    // names is read whole and compared by its bytes. The reading moved the position to the end, so
    // it goes back to 0 for the caller, who reads from the same descriptor.
    if (::fstat(f, &st) != 0 || !OwnFiles::names(path, identityOf(st)) || !readAllFd(f, bytes, limit)
        || !OwnFiles::vouches(path, identityOf(st), *bytes) || ::lseek(f, 0, SEEK_SET) != 0) {
        ::close(f);
        // Replaces whatever reason readAllFd left: for the caller each of these failures means
        // that the file could not be shown to be the program's.
        refuse(Why::Owner);
        return -1;
    }
    refuse(Why::None);
    return f;
}

} // namespace

bool ForeignRoot::openOwnOrHandedOut(BoundedFile* file, const QString& rel) const
{
    bool handed = false;
    int f = openBelow(fd, rel, true, file->limit(), &handed);
    struct stat st;
    // handed says just that the owner is another account. Here that account must be the exchange
    // account; the bytes are not compared with the record, unlike in openToSend.
    if (f >= 0 && handed && (::fstat(f, &st) != 0 || !ForeignRoot::isExchangeAccount(qint64(st.st_uid)))) {
        ::close(f);
        refuse(Why::Owner);
        f = -1;
    }
    return openInto(file, f);
}

bool ForeignRoot::openToSend(BoundedFile* file, const QString& rel) const
{
    bool handed = false;
    int f = openBelow(fd, rel, true, file->limit(), &handed);
    QByteArray bytes;
    // A file of the program's own user goes on without the record; another account's has to be
    // vouched for first.
    if (f >= 0 && handed)
        f = vouchedOrRefused(f, pathOf(rel), file->limit(), &bytes);
    return openInto(file, f);
}

std::optional<QByteArray> ForeignRoot::readToSend(const QString& rel, qint64 limit) const
{
    bool handed = false;
    int f = openBelow(fd, rel, true, limit, &handed);
    QByteArray bytes;
    if (f >= 0 && handed) {
        // The bytes compared with the record are the ones returned. A second read could give
        // others, if the file were written to in between.
        f = vouchedOrRefused(f, pathOf(rel), limit, &bytes);
        if (f >= 0)
            ::close(f);
        return f >= 0 ? std::optional<QByteArray>(bytes) : std::nullopt;
    }
    Fd owned(f);
    // The program user's own file: owned closes the descriptor on every way out.
    if (!owned.ok() || !readAllFd(owned.fd, &bytes, limit))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ForeignRoot::readOwnPrivate(const QString& rel, qint64 limit) const
{
    // Asked of the root, of the folder that holds the file and of the file itself, because whoever
    // may write to a folder can put another file under the name. Mode 0755 passes, 0775 fails on
    // the group's write bit.
    const auto ownPrivate = [](const struct stat& st) {
        return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    struct stat top;
    if (fd < 0 || ::fstat(fd, &top) != 0 || !ownPrivate(top)) {
        refuse(Why::Owner);
        return std::nullopt;
    }
    QByteArray base;
    Fd dfd(openParent(fd, rel, &base));
    struct stat folder;
    if (!dfd.ok() || ::fstat(dfd.fd, &folder) != 0 || !ownPrivate(folder)) {
        // An open folder here was refused for its owner or mode; one that did not open is told by
        // errno.
        if (dfd.ok())
            refuse(Why::Owner);
        else
            refuseWay();
        return std::nullopt;
    }
    // own without handed: a file of another account is refused inside openPlain already.
    Fd f(openPlain(dfd.fd, base, true, limit));
    struct stat st;
    QByteArray bytes;
    if (!f.ok())
        return std::nullopt;
    // openPlain asked for the owner but not for the write rights, so the open file is asked once
    // more before it is read.
    if (::fstat(f.fd, &st) != 0 || !ownPrivate(st)) {
        refuse(Why::Owner);
        return std::nullopt;
    }
    if (!readAllFd(f.fd, &bytes, limit))
        return std::nullopt;
    return bytes;
}

bool ForeignRoot::createNew(const QString& rel, const QByteArray& bytes, Identity* made)
{
    const int mode = kFileMode;
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return false;
    // O_EXCL makes the kernel refuse a name that is taken, a dangling link included, in one step
    // with the creation.
    Fd f(::openat(dfd.fd, base.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode)));
    if (!f.ok())
        return false;
    struct stat st;
    // The umask may have taken rights from the mode given to openat, and fchmod sets them back.
    // The bytes are synced before success is reported.
    bool ok = ::fchmod(f.fd, mode_t(mode)) == 0 && writeWholeFd(f.fd, bytes) && ::fsync(f.fd) == 0;
    // Asked after the write, so the identity carries the final size. It holds only when true is
    // returned, as the close below can still fail.
    ok = ok && ::fstat(f.fd, &st) == 0;
    if (ok && made)
        *made = identityOf(st);
    // The name was made by this call, so it is removed after a failure and no half-written file is
    // left under it.
    if (::close(f.release()) != 0 || !ok) {
        ::unlinkat(dfd.fd, base.constData(), 0);
        return false;
    }
    static_cast<void>(::fsync(dfd.fd)); // the file is whole; the name's durability is the disk's part
    return true;
}

bool ForeignRoot::openNew(QFile* file, const QString& rel)
{
    const int mode = kFileMode;
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return false;
    Fd f(::openat(dfd.fd, base.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode)));
    // The name is removed just when this call made it: with f not ok the name may belong to
    // someone else's file.
    if (!f.ok() || ::fchmod(f.fd, mode_t(mode)) != 0 || !file->open(f.fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (f.ok())
            ::unlinkat(dfd.fd, base.constData(), 0);
        return false;
    }
    // file closes the descriptor from here on; without the release it would be closed under it at
    // the return.
    f.release();
    return true;
}

bool ForeignRoot::saveWhole(const QString& rel, const QByteArray& bytes)
{
    const int mode = kFileMode;
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return false;
    struct stat st;
    // A folder, a device or a socket at the name is refused. A plain file, a link or a pipe is
    // replaced by the rename below, which acts on the name and opens nothing.
    if (::fstatat(dfd.fd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)
        && !S_ISLNK(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    QByteArray temp;
    // The temporary file lies in the same folder, hence on the same file system, which the rename
    // needs to take place in one step. It is whole and synced before it gets the name.
    if (!writeFresh(dfd.fd, base, bytes, mode, &temp))
        return false;
    if (::renameat(dfd.fd, temp.constData(), dfd.fd, base.constData()) != 0) {
        ::unlinkat(dfd.fd, temp.constData(), 0);
        return false;
    }
    static_cast<void>(::fsync(dfd.fd)); // the file is whole; the name's durability is the disk's part
    return true;
}

bool ForeignRoot::append(const QString& rel, const QByteArray& bytes)
{
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return false;
    const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // a file made here takes the rule's mode, whatever the umask took from it
    Fd f(::openat(dfd.fd, base.constData(), flags | O_CREAT | O_EXCL, mode_t(kFileMode)));
    // The exclusive open comes first so that it is known whether this call made the file: only
    // then may its mode be set and its name need a sync.
    const bool made = f.ok();
    if (made && ::fchmod(f.fd, mode_t(kFileMode)) != 0) {
        ::unlinkat(dfd.fd, base.constData(), 0);
        return false;
    }
    // EEXIST comes for a link as well; the second open carries O_NOFOLLOW and refuses it.
    if (!made && errno == EEXIST)
        f.fd = ::openat(dfd.fd, base.constData(), flags);
    if (!f.ok())
        return false;
    struct stat st;
    // A file just made passes too: it belongs to the program's user and has one name.
    if (::fstat(f.fd, &st) != 0 || !changeable(st)) {
        errno = EPERM;
        return false;
    }
    // The length to go back to: a file of 100 bytes that took 30 of 50 new ones is cut to 100
    // again.
    const off_t old = st.st_size;
    const bool ok = ::lseek(f.fd, 0, SEEK_END) == old && writeWholeFd(f.fd, bytes) && ::fsync(f.fd) == 0;
    if (!ok) {
        static_cast<void>(::ftruncate(f.fd, old)); // the torn tail goes; the append is reported failed anyway
        return false;
    }
    if (made)
        static_cast<void>(::fsync(dfd.fd)); // a new name: its durability is the disk's part
    return true;
}

namespace {

// The plain file of one link base in dfd, opened without following a link
// and without waiting on a pipe, while it is the one expected; -1 with the
// reason kept when not.
int openKnown(int dfd, const QByteArray& base, const ForeignRoot::Identity& expected, int flags, struct stat* st)
{
    Fd f(::openat(dfd, base.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!f.ok()) {
        refuse(errno == ENOENT ? Why::Missing : errno == ELOOP ? Why::NotPlain : Why::ReadFailed);
        return -1;
    }
    if (::fstat(f.fd, st) != 0) {
        refuse(Why::ReadFailed);
        return -1;
    }
    // Compares device, inode and size of the open file. A file replaced by one of equal length
    // differs in the inode, one added to differs in the size; both are Why::Changed.
    const Why why = !S_ISREG(st->st_mode)                  ? Why::NotPlain
                    : st->st_nlink != 1                   ? Why::Links
                    : identityOf(*st) != expected ? Why::Changed
                                                          : Why::None;
    if (why != Why::None) {
        refuse(why);
        errno = EPERM;
        return -1;
    }
    const int fl = ::fcntl(f.fd, F_GETFL);
    if (fl >= 0)
        static_cast<void>(::fcntl(f.fd, F_SETFL, fl & ~O_NONBLOCK)); // a plain file reads and writes the same either way
    refuse(Why::None);
    return f.release();
}

} // namespace

bool ForeignRoot::isExchangeAccount(qint64 id)
{
    // False for any id while no exchange account is known.
    return exchangeAccount() != uid_t(-1) && uid_t(id) == exchangeAccount();
}

std::optional<ForeignRoot::Identity> ForeignRoot::identity(const QString& rel) const
{
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    struct stat st;
    // Asked by name, without opening the file. The name may be given to another file afterwards,
    // which openKnown then notices at the open descriptor.
    if (!dfd.ok() || ::fstatat(dfd.fd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
        || st.st_nlink != 1)
        return std::nullopt;
    return identityOf(st);
}

std::optional<QByteArray> ForeignRoot::readKnown(const QString& rel, const Identity& expected, qint64 limit) const
{
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok()) {
        refuseWay();
        return std::nullopt;
    }
    struct stat st;
    Fd f(openKnown(dfd.fd, base, expected, O_RDONLY, &st));
    QByteArray bytes;
    if (!f.ok() || !readAllFd(f.fd, &bytes, limit))
        return std::nullopt;
    // Catches a file that grew or shrank between the check in openKnown and the read: readAllFd
    // compares with the size it finds itself, not with the expected one.
    if (bytes.size() != expected.size) {
        refuse(Why::Changed);
        return std::nullopt;
    }
    return bytes;
}

bool ForeignRoot::appendKnown(const QString& rel, const Identity& expected, const QByteArray& bytes, Identity* after)
{
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return false;
    struct stat st;
    Fd f(openKnown(dfd.fd, base, expected, O_WRONLY, &st));
    if (!f.ok())
        return false;
    const off_t old = st.st_size;
    // The length must come out exact: 100 bytes and 20 added have to make 120. Anything else means
    // that the file does not end as this call wrote it, and the append counts as failed.
    const bool ok = ::lseek(f.fd, 0, SEEK_END) == old && writeWholeFd(f.fd, bytes) && ::fsync(f.fd) == 0
                    && ::fstat(f.fd, &st) == 0 && st.st_size == old + off_t(bytes.size());
    if (!ok) {
        static_cast<void>(::ftruncate(f.fd, old)); // the torn tail goes; the append is reported failed anyway
        return false;
    }
    // The caller has to keep this identity for its next call, since the old one has the old size
    // and would be refused as changed.
    if (after)
        *after = identityOf(st);
    return true;
}

bool ForeignRoot::makeFolder(const QString& rel)
{
    const int mode = kFolderMode;
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return false;
    if (::mkdirat(dfd.fd, base.constData(), mode_t(mode)) == 0) {
        // Opened again without following a link, just to set the mode through a descriptor. A
        // failure there is let pass, as the folder exists either way.
        Fd made(::openat(dfd.fd, base.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (made.ok())
            static_cast<void>(::fchmod(made.fd, mode_t(mode))); // the umask's share only; the folder is there
        static_cast<void>(::fsync(dfd.fd)); // the folder is made; its name's durability is the disk's part
        return true;
    }
    struct stat st;
    // A folder already there counts as made and keeps its mode; a link to a folder does not count.
    // errno is tested first, before fstatat can change it.
    return errno == EEXIST && ::fstatat(dfd.fd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISDIR(st.st_mode);
}

bool ForeignRoot::makePath(const QString& rel)
{
    QStringList parts;
    if (fd < 0 || !splitRel(rel, &parts))
        return false;
    // "a/b/c" makes "a", then "a/b", then "a/b/c", each reached anew from the root, so a part
    // swapped for a link in between is refused. Folders made before a failure stay. An empty rel
    // makes nothing and is true.
    for (int i = 1; i <= parts.size(); ++i)
        if (!makeFolder(QStringList(parts.mid(0, i)).join(QLatin1Char('/'))))
            return false;
    return true;
}

bool ForeignRoot::remove(const QString& rel)
{
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return errno == ENOENT;
    struct stat st;
    // A name already gone is what the caller wanted, so ENOENT is a success here and at the unlink
    // below.
    if (::fstatat(dfd.fd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // unlinkat takes a folder only with AT_REMOVEDIR, and then only an empty one; a full folder
    // fails and needs removeTree.
    return ::unlinkat(dfd.fd, base.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT;
}

bool ForeignRoot::removeTree(const QString& rel)
{
    QByteArray base;
    Fd dfd(fd >= 0 ? openParent(fd, rel, &base) : -1);
    if (!dfd.ok())
        return errno == ENOENT;
    struct stat st;
    if (::fstatat(dfd.fd, base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // Anything but a folder goes by its name alone, so a link is removed and what it points to
    // stays.
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dfd.fd, base.constData(), 0) == 0;
    // A file system mounted at rel itself is refused here; emptyFolderAt refuses those mounted
    // further down.
    struct stat rootSt;
    if (::fstat(fd, &rootSt) != 0 || st.st_dev != rootSt.st_dev)
        return false;
    // The content is emptied through a descriptor and the name removed after it. If the name was
    // given to something else meanwhile, the last call fails unless that is an empty folder.
    Fd sub(::openat(dfd.fd, base.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub.ok() || !emptyFolderAt(sub.fd, st.st_dev, 0))
        return false;
    return ::unlinkat(dfd.fd, base.constData(), AT_REMOVEDIR) == 0;
}

bool ForeignRoot::rename(const QString& from, const QString& to, bool noReplace)
{
    QByteArray fromBase;
    QByteArray toBase;
    Fd fromDir(fd >= 0 ? openParent(fd, from, &fromBase) : -1);
    Fd toDir(fd >= 0 ? openParent(fd, to, &toBase) : -1);
    if (!fromDir.ok() || !toDir.ok())
        return false;
    // With RENAME_NOREPLACE the kernel tests and renames in one step, so a name that appears at
    // the last moment is not overwritten. Without it an existing file at to is replaced.
    if (::renameat2(fromDir.fd, fromBase.constData(), toDir.fd, toBase.constData(), noReplace ? RENAME_NOREPLACE : 0)
        != 0)
        return false;
    static_cast<void>(::fsync(toDir.fd)); // renamed; the names' durability is the disk's part
    static_cast<void>(::fsync(fromDir.fd)); // the same for the folder it left
    return true;
}

bool ForeignRoot::setMode(const QString& rel, int mode)
{
    QStringList parts;
    if (fd < 0 || !splitRel(rel, &parts))
        return false;
    Fd target(-1);
    if (parts.isEmpty()) {
        target.fd = dupFd(fd);
    } else {
        QByteArray base;
        Fd dfd(openParent(fd, rel, &base));
        if (!dfd.ok())
            return false;
        // fchmod needs a descriptor of any kind, so read access is enough, and O_NONBLOCK keeps a
        // pipe from holding the call. A link fails to open.
        target.fd = ::openat(dfd.fd, base.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    struct stat st;
    if (!target.ok() || ::fstat(target.fd, &st) != 0)
        return false;
    // A folder is not asked for its link count, which on many file systems is above 1 through its
    // own "." and its subfolders; a plain file has to have one name.
    if (!(S_ISDIR(st.st_mode) && ownOrBrought(st)) && !changeable(st)) {
        errno = EPERM;
        return false;
    }
    return ::fchmod(target.fd, mode_t(mode)) == 0;
}

bool ForeignRoot::syncFolder(const QString& folder) const
{
    QStringList parts;
    if (fd < 0 || !splitRel(folder, &parts))
        return false;
    Fd dfd(openFolder(fd, parts, parts.size()));
    // A refused way passes -1 on, which folderSynced answers with false.
    return folderSynced(dfd.fd);
}

QString ForeignRoot::copyToNewFolder(const ForeignRoot& fromRoot, const QString& from, const QString& folder,
                                     const QString& name)
{
    // The name is used as one part of a path and gets a number added, so it must not be able to
    // name another folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || fd < 0)
        return QString();
    QStringList parts;
    if (!splitRel(folder, &parts))
        return QString();
    Fd dfd(openFolder(fd, parts, parts.size()));
    if (!dfd.ok())
        return QString();
    // a fresh folder of a name nobody knows, filled through its descriptor
    QByteArray temp;
    for (int attempt = 0; attempt < 16 && temp.isEmpty(); ++attempt) {
        const QByteArray t = uniqueTemp(native(name));
        // A name already taken gives EEXIST and another one is drawn; any other error ends the
        // copy before anything is made.
        if (::mkdirat(dfd.fd, t.constData(), 0700) == 0)
            temp = t;
        else if (errno != EEXIST)
            return QString();
    }
    if (temp.isEmpty())
        return QString();
    // The temporary folder as a name below this root, needed by removeTree should the copy fail.
    const QString tempRel = (parts + QStringList(ForeignRoot::nameOf(temp))).join(QLatin1Char('/'));
    Fd tdfd(::openat(dfd.fd, temp.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    bool ok = tdfd.ok() && ::fchmod(tdfd.fd, mode_t(kFolderMode)) == 0;
    // The source folder becomes a root of its own, so its files are read by their bare names from
    // one descriptor even if the folder is renamed meanwhile.
    const ForeignRoot src = fromRoot.openRoot(from);
    ok = ok && src.isOpen();
    for (const QString& n : ok ? src.plainFiles(QString()) : QStringList()) {
        // A file that is refused, too large or changed while read gives no bytes, and the whole
        // copy fails: a folder with a file missing is not put in place.
        const std::optional<QByteArray> bytes = src.readFile(n, ForeignLimit::kWhole);
        const QByteArray nn = native(n);
        Fd f(bytes ? ::openat(tdfd.fd, nn.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode_t(kFileMode))
                   : -1);
        // f.ok() has to come first: f is -1 when there are no bytes, so *bytes is reached only
        // when it holds something.
        ok = f.ok() && ::fchmod(f.fd, mode_t(kFileMode)) == 0 && writeWholeFd(f.fd, *bytes) && ::fsync(f.fd) == 0;
        if (!ok)
            break;
    }
    if (ok)
        static_cast<void>(::fsync(tdfd.fd)); // the files are whole; their names' durability is the disk's part
    // Tries name, name_2, name_3 and so on up to name_999. The rename refuses a taken name by
    // itself, so no look beforehand is needed and nothing can slip in between.
    for (int i = 1; ok && i < 1000; ++i) {
        const QString n = name + (i == 1 ? QString() : QStringLiteral("_%1").arg(i));
        if (::renameat2(dfd.fd, temp.constData(), dfd.fd, native(n).constData(), RENAME_NOREPLACE) == 0) {
            static_cast<void>(::fsync(dfd.fd)); // the copy is whole; the name's durability is the disk's part
            return (parts + QStringList(n)).join(QLatin1Char('/'));
        }
        // A taken name leads to the next number; any other error would meet each number alike, so
        // the loop ends.
        if (errno != EEXIST && errno != ENOTEMPTY)
            break;
    }
    // Reached after a failed file, a failed rename or when all the numbers were taken.
    static_cast<void>(removeTree(tempRel)); // the copy failed already: what it made goes with it
    return QString();
}

#else // Windows: names checked part by part for reparse points (links, junctions)

namespace {

// The length is passed along, so the string does not depend on the terminator of utf16().
std::u16string wide(const QString& s)
{
    const QString n = QDir::toNativeSeparators(s);
    return std::u16string(reinterpret_cast<const char16_t*>(n.utf16()), size_t(n.size()));
}

ForeignRoot::Kind kindAt(const QString& path)
{
    switch (ForeignFileApi::kindOf(wide(path))) {
    case ForeignFileApi::Kind::None:
        return ForeignRoot::Kind::None;
    case ForeignFileApi::Kind::File:
        return ForeignRoot::Kind::File;
    case ForeignFileApi::Kind::Folder:
        return ForeignRoot::Kind::Folder;
    case ForeignFileApi::Kind::Link:
        return ForeignRoot::Kind::Link;
    default:
        return ForeignRoot::Kind::Other;
    }
}

} // namespace

ForeignRoot::ForeignRoot(const QString& folder)
    : top(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
    // Only a mark here, 0 for open and -1 for not; there is no descriptor behind it. The other
    // calls therefore check the names on the way again each time.
    fd = kindAt(top) == Kind::Folder ? 0 : -1;
}

ForeignRoot::~ForeignRoot() = default;

ForeignRoot::ForeignRoot(ForeignRoot&& other) noexcept
    : fd(other.fd), top(std::move(other.top))
{
    // The moved-from root counts as not open.
    other.fd = -1;
}

ForeignRoot& ForeignRoot::operator=(ForeignRoot&& other) noexcept
{
    fd = other.fd;
    top = std::move(other.top);
    other.fd = -1;
    return *this;
}

bool ForeignRoot::isOpen() const
{
    return fd >= 0;
}

namespace {

// The full path of rel below top when every folder on the way is a real
// folder (no reparse point); empty when refused.
QString wayTo(const QString& top, const QString& rel, bool lastToo)
{
    QStringList parts;
    if (!splitRel(rel, &parts))
        return QString();
    QString at = top;
    for (int i = 0; i < parts.size(); ++i) {
        at += QLatin1Char('/') + parts.at(i);
        // With lastToo false the last part is left unchecked, because the caller may want to
        // create it or judge its kind itself. For "a/b/c" a and b must be folders, and c only with
        // lastToo.
        if ((i + 1 < parts.size() || lastToo) && kindAt(at) != ForeignRoot::Kind::Folder)
            return QString();
    }
    return at;
}

} // namespace

ForeignRoot ForeignRoot::openRoot(const QString& rel) const
{
    ForeignRoot r;
    // The last part must be a folder too, since it becomes the top of the new root. Otherwise r
    // goes back without being marked open.
    const QString p = isOpen() ? wayTo(top, rel, true) : QString();
    if (!p.isEmpty()) {
        r.top = p;
        r.fd = 0;
    }
    return r;
}

std::optional<ForeignRoot::Entry> ForeignRoot::stat(const QString& rel) const
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty())
        return std::nullopt;
    Entry e;
    e.kind = kindAt(p);
    if (e.kind == Kind::None)
        return std::nullopt;
    const QFileInfo fi(p);
    e.name = fi.fileName();
    e.size = fi.size();
    e.links = ForeignFileApi::linkCount(wide(p));
    // Owner and mode are not asked here, so these three are fixed values and not a finding about
    // the file.
    e.ownOrBrought = true;
    e.mine = true;
    e.mode = 0664;
    e.modified = fi.lastModified();
    return e;
}

std::optional<QList<ForeignRoot::Entry>> ForeignRoot::entries(const QString& folder) const
{
    const QString p = isOpen() ? wayTo(top, folder, true) : QString();
    if (p.isEmpty() && !(isOpen() && folder.isEmpty()))
        return std::nullopt;
    const QString at = p.isEmpty() ? top : p;
    QList<Entry> out;
    for (const QString& n : QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name)) {
        // Each name goes through stat so that a link is told as a link; a name gone since the
        // listing gives no entry and is left out.
        const std::optional<Entry> e = stat(folder.isEmpty() ? n : folder + QLatin1Char('/') + n);
        if (e)
            out.append(*e);
    }
    return out;
}

bool ForeignRoot::openRead(BoundedFile* file, const QString& rel) const
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty() || kindAt(p) != Kind::File || ForeignFileApi::linkCount(wide(p)) != 1) {
        // A name that is missing ends as NotPlain here, as its kind is None and not File; Way is
        // kept for a refused folder on the way.
        refuse(p.isEmpty() ? Why::Way : Why::NotPlain);
        return false;
    }
    file->setFileName(p);
    if (!file->open(QIODevice::ReadOnly)) {
        refuse(Why::Unreadable);
        return false;
    }
    // The size is compared before anything is read, and the file is closed again so that a refused
    // one does not stay open in the caller's hands.
    if (file->size() > file->limit()) {
        refuse(Why::TooLarge, file->size(), file->limit());
        file->close();
        return false;
    }
    refuse(Why::None);
    return true;
}

std::optional<QByteArray> ForeignRoot::readFile(const QString& rel, qint64 limit) const
{
    BoundedFile f(limit);
    if (!openRead(&f, rel))
        return std::nullopt;
    // Kept from before the read: a result of another length means that the file changed or the
    // read broke off. When the bound was passed the reason is Grew, otherwise ReadFailed.
    const qint64 size = f.size();
    QByteArray b = f.readAll();
    if (b.size() != size || f.overLimit()) {
        refuse(f.overLimit() ? Why::Grew : Why::ReadFailed, 0, limit);
        return std::nullopt;
    }
    return b;
}

bool ForeignRoot::openToSend(BoundedFile* file, const QString& rel) const
{
    return openRead(file, rel);
}

bool ForeignRoot::openOwnOrHandedOut(BoundedFile* file, const QString& rel) const
{
    return openRead(file, rel);
}

std::optional<QByteArray> ForeignRoot::readToSend(const QString& rel, qint64 limit) const
{
    return readFile(rel, limit);
}

std::optional<QByteArray> ForeignRoot::readOwnPrivate(const QString& rel, qint64 limit) const
{
    return readFile(rel, limit);
}

bool ForeignRoot::createNew(const QString& rel, const QByteArray& bytes, Identity* made)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty() || kindAt(p) != Kind::None)
        return false;
    QFile f(p);
    // NewOnly fails when the name exists, which covers the moment between the check of the kind
    // above and this open.
    if (!f.open(QIODevice::NewOnly))
        return false;
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    if (ok && made) {
        *made = Identity();
        made->size = f.size();
    }
    return ok;
}

bool ForeignRoot::isExchangeAccount(qint64)
{
    return false;
}

// Windows: a file is told by its length (and its bytes, by the caller).
std::optional<ForeignRoot::Identity> ForeignRoot::identity(const QString& rel) const
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty() || kindAt(p) != Kind::File || ForeignFileApi::linkCount(wide(p)) != 1)
        return std::nullopt;
    // Device and inode keep their defaults, so two files of equal length compare as equal here.
    Identity id;
    id.size = QFileInfo(p).size();
    return id;
}

std::optional<QByteArray> ForeignRoot::readKnown(const QString& rel, const Identity& expected, qint64 limit) const
{
    const std::optional<Identity> now = identity(rel);
    if (!now || *now != expected) {
        refuse(now ? Why::Changed : Why::NotPlain);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = readFile(rel, limit);
    // The size is compared once more after the read, for a file that changed between identity()
    // and readFile().
    if (bytes && bytes->size() != expected.size) {
        refuse(Why::Changed);
        return std::nullopt;
    }
    return bytes;
}

bool ForeignRoot::appendKnown(const QString& rel, const Identity& expected, const QByteArray& bytes, Identity* after)
{
    const std::optional<Identity> now = identity(rel);
    if (!now || *now != expected) {
        refuse(now ? Why::Changed : Why::NotPlain);
        return false;
    }
    refuse(Why::None);
    const QString p = wayTo(top, rel, false);
    QFile f(p);
    // ReadWrite leaves the content in place, where WriteOnly alone would empty the file. The
    // length is asked again now that the file is open.
    if (!f.open(QIODevice::ReadWrite) || f.size() != expected.size)
        return false;
    if (!appendOrCutBack(&f, [&bytes](QFile* t) { return t->write(bytes) == bytes.size() && t->flush(); }))
        return false;
    // Starts from the expected identity and renews the size, which the next call compares.
    if (after) {
        *after = expected;
        after->size = f.size();
    }
    return true;
}

bool ForeignRoot::openNew(QFile* file, const QString& rel)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty() || kindAt(p) != Kind::None)
        return false;
    file->setFileName(p);
    return file->open(QIODevice::NewOnly | QIODevice::WriteOnly);
}

bool ForeignRoot::saveWhole(const QString& rel, const QByteArray& bytes)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty())
        return false;
    const Kind k = kindAt(p);
    // The link itself goes first, since saveFileWhole follows a link to its target. k still says
    // Link after that, which is why the test below lets Link through.
    if (k == Kind::Link && !QFile::remove(p))
        return false;
    if (k != Kind::None && k != Kind::File && k != Kind::Link)
        return false;
    return saveFileWhole(p, bytes);
}

bool ForeignRoot::append(const QString& rel, const QByteArray& bytes)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty())
        return false;
    const Kind k = kindAt(p);
    // A missing file is allowed and made by the open below; one with a second name is refused.
    if (k != Kind::None && (k != Kind::File || ForeignFileApi::linkCount(wide(p)) != 1))
        return false;
    QFile f(p);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return appendOrCutBack(&f, [&bytes](QFile* t) { return t->write(bytes) == bytes.size() && t->flush(); });
}

bool ForeignRoot::makeFolder(const QString& rel)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty())
        return false;
    if (kindAt(p) == Kind::None)
        QDir().mkdir(p);
    // Asks what is there now instead of the result of mkdir, so a folder that existed already, or
    // was made by someone else at that moment, counts too.
    return kindAt(p) == Kind::Folder;
}

bool ForeignRoot::makePath(const QString& rel)
{
    QStringList parts;
    if (!isOpen() || !splitRel(rel, &parts))
        return false;
    for (int i = 1; i <= parts.size(); ++i)
        if (!makeFolder(QStringList(parts.mid(0, i)).join(QLatin1Char('/'))))
            return false;
    return true;
}

bool ForeignRoot::remove(const QString& rel)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty())
        return false;
    const Kind k = kindAt(p);
    if (k == Kind::None)
        return true;
    // rmdir takes an empty folder only; a link goes through removeEntry like a file.
    return k == Kind::Folder ? QDir().rmdir(p) : ForeignFileApi::removeEntry(wide(p));
}

bool ForeignRoot::removeTree(const QString& rel)
{
    const QString p = isOpen() ? wayTo(top, rel, false) : QString();
    if (p.isEmpty())
        return false;
    // A link to a folder has the kind Link, so it is removed by itself and never listed through.
    if (kindAt(p) != Kind::Folder)
        return remove(rel);
    bool ok = true;
    const std::optional<QList<Entry>> list = entries(rel);
    // The recursive call stands before && ok, so the remaining entries are still removed after one
    // has failed. A folder that could not be listed counts as empty here, and the rmdir below then
    // decides.
    for (const Entry& e : list.value_or(QList<Entry>()))
        ok = removeTree(rel + QLatin1Char('/') + e.name) && ok;
    return ok && QDir().rmdir(p);
}

bool ForeignRoot::rename(const QString& from, const QString& to, bool noReplace)
{
    const QString a = isOpen() ? wayTo(top, from, false) : QString();
    const QString b = isOpen() ? wayTo(top, to, false) : QString();
    if (a.isEmpty() || b.isEmpty())
        return false;
    // moveEntry is told whether it may replace, the opposite of noReplace.
    return ForeignFileApi::moveEntry(wide(a), wide(b), !noReplace);
}

bool ForeignRoot::setMode(const QString&, int)
{
    return isOpen();
}

bool ForeignRoot::syncFolder(const QString&) const
{
    return true; // the names are the file system's to keep here
}

QString ForeignRoot::copyToNewFolder(const ForeignRoot& fromRoot, const QString& from, const QString& folder,
                                     const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || !isOpen())
        return QString();
    const ForeignRoot src = fromRoot.openRoot(from);
    const QString base = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    // Takes the first free name: with name and name_2 there, name_3 is made. After name_999 it
    // gives up with an empty result.
    for (int i = 1; i < 1000; ++i) {
        const QString n = base + name + (i == 1 ? QString() : QStringLiteral("_%1").arg(i));
        if (hasEntry(n))
            continue;
        if (!makeFolder(n))
            return QString();
        for (const QString& f : src.plainFiles(QString())) {
            const std::optional<QByteArray> bytes = src.readFile(f, ForeignLimit::kWhole);
            if (!bytes || !createNew(n + QLatin1Char('/') + f, *bytes)) {
                static_cast<void>(removeTree(n)); // the copy failed already: what it made goes with it
                return QString();
            }
        }
        return n;
    }
    return QString();
}

QStringList ForeignRoot::plainFiles(const QString& folder, const QStringList& filters, QStringList* notText) const
{
    const QList<QRegularExpression> patterns = wildcards(filters);
    QStringList out;
    for (const Entry& e : entries(folder).value_or(QList<Entry>())) {
        // Names are set aside before their kind is looked at, so a folder or link with such a name
        // is told as well.
        if (!patterns.isEmpty() && !isTextName(e.name)) {
            if (notText)
                notText->append(e.name);
            else
                tellNotText(pathOf(folder), e.name);
            continue;
        }
        if (e.kind == Kind::File && matches(e.name, patterns))
            out.append(e.name);
    }
    return out;
}

#endif

// ---- common to both ---------------------------------------------------------

ForeignRoot ForeignRoot::holding(const QString& path, QString* rel)
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString best;
    // The longest folder that fits wins: with "/x" and "/x/stick" registered, "/x/stick/f" belongs
    // to "/x/stick". From "/x" a stick mounted there would be refused as another file system.
    for (const QString& r : ForeignGround::foreignFolders())
        if ((p == r || p.startsWith(r + QLatin1Char('/'))) && r.size() > best.size())
            best = r;
    if (best.isEmpty()) {
        // the program's own folder: links on its way are its own choice
        const QFileInfo folder(QFileInfo(p).absolutePath());
        *rel = QFileInfo(p).fileName();
        // Links on the way are resolved first, because the constructor refuses a folder that is
        // itself a link. canonicalFilePath is empty for a missing folder, so the plain path is
        // used then and the root just does not open.
        return ForeignRoot(folder.exists() ? folder.canonicalFilePath() : folder.filePath());
    }
    *rel = p.mid(best.size() + 1);
    return ForeignRoot(best);
}

QString ForeignRoot::pathOf(const QString& rel) const
{
    // For the root itself no slash is added, so the result equals the registered spelling.
    return rel.isEmpty() ? top : QDir::cleanPath(top + QLatin1Char('/') + rel);
}

ForeignRoot::Kind ForeignRoot::kind(const QString& rel) const
{
    const std::optional<Entry> e = stat(rel);
    // None stands for a missing name and also for a way that was refused; the two cannot be told
    // apart here.
    return e ? e->kind : Kind::None;
}

bool ForeignRoot::isTextName(const QString& name)
{
    // nameOf keeps a byte that is no UTF-8 as a lone low surrogate
    for (int i = 0; i < name.size(); ++i) {
        // A valid pair is stepped over whole, so a character outside the 16-bit range counts as
        // text; a surrogate that stands alone does not.
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

QString ForeignRoot::notTextLine(const QString& folder, const QString& name)
{
    // the bytes that are no UTF-8 shown as \xHH, the rest as it is
    QString shown;
    for (int i = 0; i < name.size(); ++i) {
        const ushort u = name.at(i).unicode();
        if (u >= 0xDC80 && u <= 0xDCFF)
            shown += QStringLiteral("\\x") + QString::number(u - 0xDC00, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += name.at(i);
    }
    return QStringLiteral("Имя <%1> в папке <%2> не в кодировке UTF-8: файл не берётся и не удаляется по шаблону.")
        .arg(shown, folder);
}

namespace {

// The names that are no UTF-8 told so far, and whether the memory is full.
struct NotTextTold {
    QMutex mutex;
    QSet<QString> told;
    bool full = false;
};

// Made at the first use and kept to the end of the program; the language makes that first use
// sound for several threads at once.
NotTextTold& notTextTold()
{
    static NotTextTold t;
    return t;
}

// How many such names are remembered, so that a folder full of them costs
// no more memory than this.
constexpr int kNotTextRemembered = 4096;

} // namespace

void ForeignRoot::tellNotText(const QString& folder, const QString& name)
{
    NotTextTold& t = notTextTold();
    // The folder is part of the key, so the same name in two folders is told twice, once for each.
    const QString key = folder + QLatin1Char('/') + name;
    bool tell = false;
    bool tellFull = false;
    {
        // The lock covers the bookkeeping alone. The log is written after it, so a slow log does
        // not hold up another thread that lists a folder.
        QMutexLocker lock(&t.mutex);
        if (t.told.contains(key))
            return;
        // The first 4096 names are told one by one. The next new one sets full and brings a single
        // closing line; after that, new names pass in silence while the known ones are still
        // recognised.
        if (t.told.size() < kNotTextRemembered) {
            t.told.insert(key);
            tell = true;
        } else if (!t.full) {
            t.full = true;
            tellFull = true;
        }
    }
    if (tell)
        SysLog::logErrT(notTextLine(folder, name));
    else if (tellFull)
        SysLog::logErrT(QStringLiteral("Имён не в кодировке UTF-8 больше %1: следующие не называются.")
                            .arg(kNotTextRemembered));
}

QStringList ForeignRoot::folders(const QString& folder) const
{
    QStringList out;
    // A folder that cannot be opened gives the same empty list as one without subfolders; a caller
    // who needs the difference has to ask entries(). The order by name comes from there too.
    for (const Entry& e : entries(folder).value_or(QList<Entry>()))
        if (e.kind == Kind::Folder)
            out.append(e.name);
    return out;
}
