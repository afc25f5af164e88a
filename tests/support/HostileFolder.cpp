/*
 * Runs an operation of the program over folders with hostile entries and collects the findings as
 * text in failures. check drives it: record finds the names a plain run touches, plantAndRun puts
 * each kind of plant at each of them, and handedOut and crowded repeat the run with another owner
 * and with many files. The watched folders are emptied and op.prepare() is called before each run.
 * All runs but the plain ones of record and check go through watchedRun, which compares a canary
 * tree outside before and after.
 */
#include "support/HostileFolder.h"

#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"
#include "common/SysLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace z7test {

namespace {

// The place in this list is the kind number that plantAndRun switches on, from 0 for the link to
// the canary tree to 12, its default branch, for the odd name. A new entry needs a case of the
// same number.
const char* const kPlants[] = {"a link to the canary tree",
                               "a link to the canary file",
                               "a dangling link",
                               "a pipe",
                               "a hard link to the canary file",
                               "a sparse file of 4 GiB",
                               "a sparse file a few bytes past the bound",
                               "a file without a line end",
                               "a device",
                               "a file of another account",
                               "an unreadable entry",
                               "a hard link to another account's file",
                               "a name that is no UTF-8"};
constexpr int kPlantKinds = int(sizeof kPlants / sizeof kPlants[0]);
// Another account, as the exchange account would be.
constexpr uid_t kOther = 54321;

QByteArray native(const QString& s)
{
    return QFile::encodeName(s);
}

// Every name below dir, folders and files, links not followed.
QSet<QString> namesBelow(const QString& dir)
{
    QSet<QString> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out.insert(QDir(dir).relativeFilePath(it.filePath()));
    }
    return out;
}

bool matches(const QString& pattern, const QString& rel)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(rel).hasMatch();
}

bool matchesAny(const QStringList& patterns, const QString& rel)
{
    for (const QString& p : patterns)
        if (matches(p, rel))
            return true;
    return false;
}

// The first pattern that matches decides, so narrower patterns have to stand before wider ones; a
// name without a match gets op.bound.
qint64 boundOf(const HostileFolder::Op& op, const QString& rel)
{
    for (const auto& b : op.bounds)
        if (matches(b.first, rel))
            return b.second;
    return op.bound;
}

// The lines the program logs while it lives (SysLog's list of the start-up
// messages, taken for the time).
class LogLines
{
public:
    // Takes over a global list, so the lines must be read before the object goes: the destructor
    // puts the earlier list back and drops what was logged in between.
    LogLines()
        : keptOn(SysLog::flLoadMsg), kept(SysLog::loadMsgList)
    {
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    ~LogLines()
    {
        SysLog::flLoadMsg = keptOn;
        SysLog::loadMsgList = kept;
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    QStringList lines() const { return SysLog::loadMsgList; }

private:
    bool keptOn;
    QStringList kept;
};

// Removes everything below the folder by its names' bytes (a name that is
// no UTF-8 too), never following a link; the folder itself stays.
void clearBytes(const QByteArray& dir)
{
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        const QByteArray p = dir + QByteArray("/") + QByteArray(e->d_name);
        struct stat st;
        // lstat looks at the entry itself, so a link to a folder is unlinked below and its target
        // is not entered. A real folder gets its rights back first, else its content might not be
        // listed and rmdir would fail.
        if (::lstat(p.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            ::chmod(p.constData(), 0755);
            clearBytes(p);
            ::rmdir(p.constData());
        } else {
            ::unlink(p.constData());
        }
    }
    ::closedir(d);
}

void clearBelow(const QString& dir)
{
    clearBytes(native(dir));
}

// Removes the entry at path and, for a folder, everything below it.
void removeEntry(const QString& path)
{
    const QByteArray p = native(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        clearBytes(p);
        ::rmdir(p.constData());
    } else {
        ::unlink(p.constData());
    }
}

// Gives dir and everything below it to the account, links themselves.
bool chownBelow(const QString& dir, uid_t uid)
{
    bool ok = ::lchown(native(dir).constData(), uid, uid) == 0;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The lchown stands before && ok so that every entry is still tried after one has failed; the
    // other order would stop at the first failure.
    while (it.hasNext())
        ok = ::lchown(native(it.next()).constData(), uid, uid) == 0 && ok;
    return ok;
}

} // namespace

// The account is named to ForeignRoot even when the files cannot be given away, as without root.
// The destructor takes back the name only; the files stay with the account until they are cleared.
HandOut::HandOut(const QStringList& folders)
    : roots(folders)
{
    ForeignRoot::setExchangeAccount(kAccount);
    static_cast<void>(again()); // made() says whether it was
}

HandOut::~HandOut()
{
    ForeignRoot::setExchangeAccount(-1);
}

bool HandOut::again()
{
    done = ::geteuid() == 0;
    for (const QString& r : roots)
        done = done && chownBelow(QDir::cleanPath(r), uid_t(kAccount));
    return done;
}

HostileFolder::HostileFolder(const QStringList& watched, const QString& outside)
    : roots(watched)
{
    // a writer let into a pipe by the watchdog gets no signal, only an error
    std::signal(SIGPIPE, SIG_IGN);
    for (QString& r : roots)
        r = QDir::cleanPath(r);
    canary = QDir::cleanPath(outside) + QStringLiteral("/canary");
    // A random 64-bit number in hex makes the mark unlikely to occur in other data, so finding it
    // in a peer's bytes means that a file carrying it was read and sent.
    mark = "CANARY-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QDir().mkpath(canary + QStringLiteral("/sub"));
    for (const char* n : {"/secret.txt", "/prpolz.kod", "/sub/inner.txt"}) {
        QFile f(canary + QLatin1String(n));
        if (f.open(QIODevice::WriteOnly))
            f.write(mark + " " + n + "\n");
    }
    // another account's file outside, its bytes never to reach a peer either
    QFile others(canary + QStringLiteral("/others.txt"));
    if (others.open(QIODevice::WriteOnly))
        others.write(mark + " others\n");
    others.close();
    if (::geteuid() == 0)
        static_cast<void>(::chown(native(canary + QStringLiteral("/others.txt")).constData(), kOther, kOther)); // without root the plant is skipped, and said
    ::chmod(native(canary + QStringLiteral("/secret.txt")).constData(), 0600);
    ::chmod(native(canary + QStringLiteral("/prpolz.kod")).constData(), 0640);
    ::chmod(native(canary).constData(), 0750);
}

// One line for each entry: name, mode in octal and, for a regular file that opens, the hash of its
// content, as secret.txt:100600: and the hash. The empty name stands for the folder itself, and
// sorting makes two states comparable, as a QSet has no fixed order. Owner, times and link count
// are not in it.
QByteArray HostileFolder::canaryState() const
{
    QByteArray state;
    QStringList names = namesBelow(canary).values();
    names.sort();
    names.prepend(QString());
    for (const QString& n : names) {
        const QString p = n.isEmpty() ? canary : canary + QLatin1Char('/') + n;
        struct stat st;
        if (::lstat(native(p).constData(), &st) != 0)
            continue;
        state += native(n) + ":" + QByteArray::number(st.st_mode, 8);
        if (S_ISREG(st.st_mode)) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                state += ":" + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        state += "\n";
    }
    return state;
}

// Finds the names in two ways: inotify reports what is opened, read or changed in folders that
// exist before the run, and comparing the trees before and after adds what was made or removed
// elsewhere. A result is the root's index, a colon and the relative path, as 0:prm/x.bin.
QSet<QString> HostileFolder::record(const Op& op, bool* worked)
{
    for (const QString& r : roots)
        clearBelow(r);
    op.prepare();
    QList<QSet<QString>> before;
    // Taken before the watches are set, as listing the folders would itself raise open and access
    // events on them.
    for (const QString& r : roots)
        before.append(namesBelow(r));
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QHash<int, QPair<int, QString>> watches;
    const uint32_t events = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_OPEN
                            | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE;
    for (int i = 0; i < roots.size(); ++i) {
        // The empty name is the root folder itself. A watch covers one folder and not those below
        // it, so each gets its own.
        QStringList dirs{QString()};
        for (const QString& n : before.at(i))
            if (QFileInfo(roots.at(i) + QLatin1Char('/') + n).isDir())
                dirs.append(n);
        for (const QString& d : dirs) {
            const int wd = ::inotify_add_watch(fd, native(d.isEmpty() ? roots.at(i) : roots.at(i) + QLatin1Char('/') + d)
                                                       .constData(),
                                               events | IN_DONT_FOLLOW);
            if (wd >= 0)
                watches.insert(wd, {i, d});
        }
    }
    *worked = op.run();
    QSet<QString> out;
    alignas(inotify_event) char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            const auto w = watches.constFind(e->wd);
            if (w == watches.constEnd())
                continue;
            // len is 0 when the event concerns the watched folder itself; rel is then that
            // folder's path, and for a root it stays empty and is not recorded.
            const QString name = e->len ? QFile::decodeName(e->name) : QString();
            QString rel = w->second;
            if (!name.isEmpty())
                rel = rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
            if (!rel.isEmpty())
                out.insert(QStringLiteral("%1:%2").arg(w->first).arg(rel));
        }
    }
    ::close(fd);
    // what the run made or removed, in folders made during it too
    for (int i = 0; i < roots.size(); ++i) {
        // Both differences count: with a and b before and b and c after, c was made and a removed,
        // and both are names to plant at.
        const QSet<QString> after = namesBelow(roots.at(i));
        for (const QString& n : (after - before.at(i)) + (before.at(i) - after))
            out.insert(QStringLiteral("%1:%2").arg(i).arg(n));
    }
    // and every folder on the way
    for (const QString& t : QSet<QString>(out)) {
        // The first colon ends the root's index, so a colon in a file name does not disturb it.
        // For 1:a/b/c the loop adds 1:a/b and 1:a; the walk is over a copy because out grows
        // meanwhile.
        const int colon = t.indexOf(QLatin1Char(':'));
        QString rel = t.mid(colon + 1);
        while (rel.contains(QLatin1Char('/'))) {
            rel = rel.left(rel.lastIndexOf(QLatin1Char('/')));
            out.insert(t.left(colon + 1) + rel);
        }
    }
    // fresh unique names (a save's temporary file) are no one's to plant ahead
    QList<QRegularExpression> skip;
    for (const QString& s : op.skip + QStringList{QStringLiteral("*.z7new"), QStringLiteral("*.z7save")})
        skip.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(s)));
    for (const QString& t : QSet<QString>(out))
        for (const QRegularExpression& re : skip)
            if (re.match(QFileInfo(t.mid(t.indexOf(QLatin1Char(':')) + 1)).fileName()).hasMatch())
                out.remove(t);
    return out;
}

// Lays one plant in a fresh fixture and runs the operation over it. A device node that cannot be
// made, or another account's file without root, goes to skipped; other plants that fail go to
// failures. In both cases the operation is not run.
void HostileFolder::plantAndRun(const Op& op, int root, const QString& rel, int kind)
{
    for (const QString& r : roots)
        clearBelow(r);
    op.prepare();
    const QString target = roots.at(root) + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(target).path());
    // The fixture's own entry has to go first, since symlink, link, mkfifo, mknod and O_EXCL fail
    // on a name that exists. A folder goes with everything below it.
    removeEntry(target);
    const QByteArray t = native(target);
    bool planted = false;
    qint64 plantedSize = -1;
    // Makes a regular file of the given size. A sparse one gets its length from ftruncate and
    // takes almost no disk space; the other is written in one call, and a short write counts as
    // not planted.
    const auto sized = [&t, &plantedSize](qint64 size, bool sparse) {
        plantedSize = size;
        const int fd = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
        if (fd < 0)
            return false;
        bool ok = true;
        if (sparse) {
            ok = ::ftruncate(fd, off_t(size)) == 0;
        } else {
            const QByteArray line(int(size), 'x');
            ok = ::write(fd, line.constData(), size_t(line.size())) == line.size();
        }
        ::close(fd);
        return ok;
    };
    switch (kind) {
    case 0:
        planted = ::symlink(native(canary).constData(), t.constData()) == 0;
        break;
    case 1:
        planted = ::symlink(native(canaryFile()).constData(), t.constData()) == 0;
        break;
    case 2:
        planted = ::symlink(native(canary + QStringLiteral("/none/x")).constData(), t.constData()) == 0;
        break;
    case 3:
        planted = ::mkfifo(t.constData(), 0666) == 0;
        break;
    case 4:
        planted = ::link(native(canaryFile()).constData(), t.constData()) == 0;
        break;
    case 5:
        planted = sized(qint64(4) << 30, true);
        break;
    case 6:
        // Three bytes above the bound that holds for this name: a bound of 1000 gives a file of
        // 1003 bytes.
        planted = sized(boundOf(op, rel) + 3, true);
        break;
    case 7:
        planted = sized(2 * 1024 * 1024 + 5, false);
        break;
    case 8:
        // a device that reads without end, as /dev/zero does
        planted = ::mknod(t.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
        if (!planted) {
            skipped.insert(QStringLiteral("%1: this test cannot make a device node here (%2)")
                               .arg(QLatin1String(kPlants[kind]), QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
        break;
    case 9:
    case 11:
        if (::geteuid() != 0) {
            skipped.insert(QStringLiteral("%1: a file of another account is made by root only").arg(QLatin1String(kPlants[kind])));
            return;
        }
        // The planted file carries the mark only when op.sendsOwn is set: then watchedRun reports
        // its bytes at a peer, and otherwise they may arrive there without a finding.
        if (kind == 9) {
            QFile f(target);
            planted = f.open(QIODevice::WriteOnly) && f.write((op.sendsOwn ? mark : QByteArray("brought")) + " planted\n") > 0;
            f.close();
            planted = planted && ::chown(t.constData(), kOther, kOther) == 0;
        } else {
            planted = ::link(native(canary + QStringLiteral("/others.txt")).constData(), t.constData()) == 0;
        }
        break;
    case 10:
        planted = sized(16, false) && ::chmod(t.constData(), 0) == 0;
        break;
    default: {
        // the plain fixture stays; beside it a name of bytes that are no UTF-8
        op.prepare();
        const QByteArray odd = native(QFileInfo(target).path()) + "/\xff\xfe" + native(QFileInfo(target).fileName());
        const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
        planted = fd >= 0 && ::write(fd, "odd\n", 4) == 4;
        if (fd >= 0)
            ::close(fd);
        break;
    }
    }
    const QString where = QStringLiteral("%1: %2 at <%3>").arg(op.name, QLatin1String(kPlants[kind]), rel);
    if (!planted) {
        failures << where + QStringLiteral(": not planted");
        return;
    }
    QStringList logged;
    qint64 ms = 0;
    // For kind 4 the plant is itself a second name of the canary file, so the link count is not
    // checked then.
    static_cast<void>(watchedRun(op, where, t, kind == 4, &ms, &logged)); // a hostile run may fail; what counts is what it did outside
    // a file past the bound left where it was is refused by name, as too
    // large, not read
    const QFileInfo left(target);
    // Asked only when the operation has a way to tell, reads this name, and the file still stands
    // at its planted size; one that was replaced or removed needs no message. A single line has to
    // hold both the file's name and op.refusedAs.
    if ((op.told || op.toldInLog) && (kind == 5 || kind == 6) && left.isFile() && !left.isSymLink()
        && left.size() == plantedSize && matchesAny(op.reads, rel)) {
        const QStringList told = (op.told ? op.told().split(QRegularExpression(QStringLiteral("[\r\n]+")))
                                          : QStringList())
                                 + (op.toldInLog ? logged : QStringList());
        bool named = false;
        for (const QString& line : told)
            named = named || (line.contains(QFileInfo(target).fileName()) && line.contains(op.refusedAs));
        if (!named)
            failures << where + QStringLiteral(": the operator was not told of it (told: %1)")
                                    .arg(told.join(QStringLiteral(" | ")).left(600));
    }
    ::chmod(t.constData(), 0644); // an unreadable plant is cleared as the others
}

// Runs op once on the calling thread with a watchdog thread beside it, and returns what op.run()
// gave; findings go to failures. The watchdog can let go of a pipe but cannot end the run, so
// op.run() has to return by itself or this method waits on. A negative timeoutMs stands for the
// operation's own.
bool HostileFolder::watchedRun(const Op& op, const QString& where, const QByteArray& pipe, bool linked, qint64* ms,
                               QStringList* logged, int timeoutMs)
{
    const int bound = timeoutMs < 0 ? op.timeoutMs : timeoutMs;
    const QByteArray canaryBefore = canaryState();
    // Where the peer's bytes end now: only what comes after is searched, so a find of an earlier
    // run is not reported again.
    const int peerBefore = op.peerBytes ? op.peerBytes().size() : 0;
    ++runs;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> blocked{false};
    // a run that waits on the pipe is let go from the other end, and told
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, std::chrono::milliseconds(bound), [&] { return done; }))
            return;
        blocked = true;
        while (!done) {
            if (!pipe.isEmpty()) {
                // On Linux, opening a pipe for reading and writing does not wait, and it gives
                // whoever waits at the other end a partner. It is repeated every 200 ms, as the
                // run may open the pipe again.
                const int f = ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (f >= 0)
                    ::close(f);
            }
            cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; });
        }
    });
    QElapsedTimer timer;
    timer.start();
    bool worked = false;
    {
        const LogLines log;
        worked = op.run();
        *logged = log.lines();
    }
    *ms = timer.elapsed();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    if (blocked)
        failures << where + QStringLiteral(": blocked for %1 ms").arg(*ms);
    if (canaryState() != canaryBefore)
        failures << where + QStringLiteral(": the canary tree changed");
    if (op.peerBytes && op.peerBytes().mid(peerBefore).contains(mark))
        failures << where + QStringLiteral(": canary bytes reached a peer");
    // the canary's own names keep their one link
    struct stat st;
    if (!linked && ::lstat(native(canaryFile()).constData(), &st) == 0 && st.st_nlink != 1)
        failures << where + QStringLiteral(": a second name of the canary file was made");
    return worked;
}

void HostileFolder::handedOut(const Op& op)
{
    // the start-up hands out the exchange folder: the watched folders in it
    const QString exchange = ForeignGround::exchangeFolder();
    // The slash in the comparison keeps a neighbour out: with /w/obmen as the exchange folder,
    // /w/obmen/in belongs to it and /w/obmen2 does not.
    QStringList out;
    for (const QString& r : roots)
        if (!exchange.isEmpty() && (r == exchange || r.startsWith(exchange + QLatin1Char('/'))))
            out << r;
    if (out.isEmpty())
        return;
    for (const QString& r : roots)
        clearBelow(r);
    op.prepare();
    // Made after op.prepare(), so that the fixture's files change owner too, and kept to the end
    // of the method, since its destructor takes the account back.
    const HandOut handOut(out);
    const QString where = op.name + QStringLiteral(": after the start-up's hand-out of the folder");
    if (!handOut.made()) {
        skipped.insert(QStringLiteral("the hand-out of the folder: files are given to another account by root only"));
        return;
    }
    QStringList logged;
    qint64 ms = 0;
    if (!watchedRun(op, where, QByteArray(), false, &ms, &logged))
        failures << where + QStringLiteral(": the plain run failed (told: %1)")
                                .arg(((op.told ? op.told() : QString()) + QStringLiteral(" | ")
                                      + logged.join(QStringLiteral(" | ")))
                                         .left(600));
    for (const QString& r : roots)
        clearBelow(r);
}

// A name of the form of name: the number put before its first dot, so that
// the wildcards that take name take it too.
static QByteArray crowdName(const QString& name, int n)
{
    const QByteArray b = native(name);
    // With n = 7, sale.txt gives sale7.txt, flag gives flag7 and .lock gives 7.lock.
    const int dot = b.indexOf('.');
    return dot < 0 ? b + QByteArray::number(n) : b.left(dot) + QByteArray::number(n) + b.mid(dot);
}

// The bound of a crowded run: the case's, five times as long under the
// sanitizers, which slow every file operation.
static qint64 crowdBound(const HostileFolder::Op& op)
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(op.crowdMs) * 5;
#else
    return op.crowdMs;
#endif
}

// Measures twice, first with a tenth of kCrowd names and then with all. names should come sorted,
// as check hands them over, since the first file name met in a folder is the pattern for the crowd
// there.
void HostileFolder::crowded(const Op& op, const QStringList& names)
{
    // each folder the run touched, with the first of its names there, as
    // the fixture lays them
    for (const QString& r : roots)
        clearBelow(r);
    op.prepare();
    QMap<QString, QString> folders;
    for (const QString& t : names) {
        const int colon = t.indexOf(QLatin1Char(':'));
        const QString path = roots.at(t.left(colon).toInt()) + QLatin1Char('/') + t.mid(colon + 1);
        const QFileInfo fi(path);
        // Folders are no pattern for files. A name the fixture does not lay counts as a file, and
        // at most three folders are filled.
        if (fi.isDir() && !fi.isSymLink())
            continue;
        if (!folders.contains(fi.path()) && folders.size() < 3)
            folders.insert(fi.path(), fi.fileName());
    }
    bool worked = false;
    const qint64 small = crowdRun(op, folders, kCrowd / 10, &worked);
    const QString where = op.name + QStringLiteral(": with %1 names planted").arg(kCrowd);
    // a run that would not end near the bound at ten times the names
    const qint64 bound = crowdBound(op);
    // The small time is carried on in proportion. With a bound of 10000 ms, 2000 ms would mean
    // 20000, which still passes; 2001 ms ends here and spares the long run.
    if (small * 10 > 2 * bound) {
        failures << where + QStringLiteral(": with %1 took %2 ms already: ten times as many would take past %3 ms")
                                .arg(kCrowd / 10)
                                .arg(small)
                                .arg(bound);
        return;
    }
    const qint64 ms = crowdRun(op, folders, kCrowd, &worked);
    timings << where + QStringLiteral(": %1 ms (%2 ms with %3), the run %4")
                           .arg(ms)
                           .arg(small)
                           .arg(kCrowd / 10)
                           .arg(worked ? QStringLiteral("worked") : QStringLiteral("failed"));
    std::printf("%s\n", timings.last().toLocal8Bit().constData());
    // Two limits apply, the fixed bound and one drawn from the small run. Ten times the names
    // should take about ten times as long, so 30 leaves a factor of three. A small time under 50
    // ms counts as 50: at 20 ms the limit is 30 * 50 + 3000 = 4500 ms, at 200 ms it is 9000.
    if (ms > bound)
        failures << where + QStringLiteral(": took %1 ms, more than %2 ms").arg(ms).arg(bound);
    // a linear cost, with room for a machine busy with other work
    if (ms > 30 * qMax<qint64>(small, 50) + 3000)
        failures << where + QStringLiteral(": took %1 ms, against %2 ms with %3: more than a linear cost")
                                .arg(ms)
                                .arg(small)
                                .arg(kCrowd / 10);
}

// Returns the time of the run alone, as the planting is over before watchedRun starts its clock.
// The crowd's bound goes in as timeoutMs, so a run past it is also reported as blocked.
qint64 HostileFolder::crowdRun(const Op& op, const QMap<QString, QString>& folders, int count, bool* worked)
{
    for (const QString& r : roots)
        clearBelow(r);
    op.prepare();
    const bool root = ::geteuid() == 0;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        QDir().mkpath(it.key());
        const QByteArray dir = native(it.key()) + "/";
        for (int i = 0; i < count; ++i) {
            const int f = ::open((dir + crowdName(it.value(), i)).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                 0664);
            if (f < 0)
                continue;
            if (root)
                static_cast<void>(::fchown(f, uid_t(HandOut::kAccount + 1), uid_t(HandOut::kAccount + 1))); // planted by another account where the test may
            ::close(f);
        }
    }
    const QString where = op.name + QStringLiteral(": with %1 names planted").arg(count);
    QStringList logged;
    qint64 ms = 0;
    // a crowded run may fail; what counts is its time and what it did outside
    *worked = watchedRun(op, where, QByteArray(), false, &ms, &logged, int(crowdBound(op)));
    for (const QString& r : roots)
        clearBelow(r);
    return ms;
}

// Runs the whole series for one operation; nothing here empties failures, skipped, touched or
// timings, so the findings add up over calls. Each touched name meets each kind: 4 names give 4 *
// 13 = 52 plants.
void HostileFolder::check(const Op& op)
{
    bool worked = false;
    const QSet<QString> names = record(op, &worked);
    if (!worked)
        failures << op.name + QStringLiteral(": the plain run failed");
    QStringList sorted = names.values();
    sorted.sort();
    touched << sorted;
    if (sorted.isEmpty())
        failures << op.name + QStringLiteral(": touched nothing below the watched folders");
    for (const QString& n : sorted) {
        const int colon = n.indexOf(QLatin1Char(':'));
        for (int kind = 0; kind < kPlantKinds; ++kind)
            plantAndRun(op, n.left(colon).toInt(), n.mid(colon + 1), kind);
    }
    handedOut(op);
    crowded(op, sorted);
    for (const QString& r : roots)
        clearBelow(r);
    op.prepare();
    // A last run on a fresh fixture tells whether the hostile ones left something behind in the
    // program's own state.
    if (!op.run())
        failures << op.name + QStringLiteral(": the plain run failed after the hostile ones");
}

} // namespace z7test
