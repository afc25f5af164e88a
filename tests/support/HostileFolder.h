#ifndef Z7_TESTS_SUPPORT_HOSTILEFOLDER_H
#define Z7_TESTS_SUPPORT_HOSTILEFOLDER_H

// The foreign folders of a test made hostile: one plain run of an operation
// records every name below the watched folders (the exchange folder, a
// stick) that it touches (inotify, and what it made or removed); then at each
// of those names and at each folder on the way the fixture is laid anew and
// one plant put in place, and the operation runs again:
//   a link to the canary tree outside, a link to its private file, a dangling
//   link, a pipe, a hard link to the canary file, sparse files of 4 GiB and
//   of a few bytes past the operation's bound (no disk used), a file without
//   a line end, a device that reads without end, a file of another account,
//   an unreadable entry, a hard link to another account's file, and a name
//   that is no UTF-8 beside the fixture's. A device or another account's
//   file the test cannot make (no root) is skipped and named in skipped.
// Then the plain fixture is laid once more and handed to the exchange
// account as the start-up hands the folder out (HandOut, below): the plain
// run must still work. And twice more with 10,000 and 100,000 names planted
// beside it in each folder it touched (of the forms of its own names, the
// exchange account's where the test may): the runs are timed, must end
// within crowdMs, and the second may take no more than a listing ten times
// as long, never a hundred.
// After each run the canary tree is as it was (names, bytes, modes), no
// canary byte (the private file's, another account's, a planted file of
// another account's) reached a peer, a file past the bound at a name the
// operation reads was told to the operator by name (when told is given),
// and the run did not block past its time-out
// (a pipe it waits on is opened from the other end then, so the test goes on
// and says so). At the end the plain case runs again and must work.
//
//     z7test::HostileFolder h({obmen}, tmp.path());
//     h.check({"Korvex load", [&] { lay(); }, [&] { return load() == 0; },
//              [&] { return peer.received(); }});
//     EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace z7test {

// The start-up's hand-out of the exchange folder to the FTP account (chown
// -R -P -h ftp:ftp, run through the runner, which tests never let change the
// machine) as a test makes it inside its own folders: as root, every entry
// below the folders, the folders too, given to an account of the test's own
// (links themselves, never what they lead to), which the program takes for
// the exchange account while this lives. Without root nothing is handed out
// and made() says so.
class HandOut
{
public:
    static constexpr int kAccount = 54320;
    explicit HandOut(const QStringList& folders);
    ~HandOut();
    HandOut(const HandOut&) = delete;
    HandOut& operator=(const HandOut&) = delete;
    bool made() const { return done; }
    // Hands out again what was made since (a start-up after a run).
    bool again();

private:
    QStringList roots;
    bool done = false;
};

class HostileFolder
{
public:
    struct Op {
        Op(QString n, std::function<void()> p, std::function<bool()> r, std::function<QByteArray()> peer = nullptr)
            : name(std::move(n)), prepare(std::move(p)), run(std::move(r)), peerBytes(std::move(peer))
        {
        }
        QString name;
        // Lays the plain fixture below the watched folders (what was there goes).
        std::function<void()> prepare;
        // Runs the operation; true when it worked (asked of the plain runs only).
        std::function<bool()> run;
        // Every byte the operation's peers received so far, in the order
        // received (none: no peer).
        std::function<QByteArray()> peerBytes;
        int timeoutMs = 5000;
        // The bound of what the operation reads there (common/ForeignLimits.h),
        // and of the names (relative, wildcards) that take another one.
        qint64 bound = 64 * 1024 * 1024;
        QList<QPair<QString, qint64>> bounds;
        // What the operation told the operator so far (its last message).
        std::function<QString()> told;
        // A job with no operator at the screen: what it logs as it runs is
        // what it tells.
        bool toldInLog = false;
        // The names (relative, wildcards) the operation reads, where a file
        // past the bound must be told: by its name and why on one line.
        QStringList reads;
        // What that line says of the file besides its name: that it is
        // larger, or how else the operation refuses it.
        QString refusedAs = QStringLiteral("больше");
        // Whether the peers get what the program sends as its own (a file
        // another account planted must never reach them); false where the
        // peer is shown what the back office brought (a list on the screen).
        bool sendsOwn = true;
        // Names (relative, wildcards) the plants leave alone: fresh unique
        // names no one can plant ahead.
        QStringList skip;
        // How long a run may take with 100,000 names planted beside the
        // fixture (ms): the window's tick asks for less.
        int crowdMs = 60000;
    };

    // watched: the foreign folders; outside: a folder on the same file system
    // outside them, where the canary tree is made.
    HostileFolder(const QStringList& watched, const QString& outside);

    // The names the plain run touched, "<folder index>:<relative name>".
    QStringList touched;
    // What went wrong, one line each: the operation, the name, the plant.
    QStringList failures;
    // How many hostile runs were made (all operations so far).
    int runs = 0;
    // Plants this machine could not make, with the reason.
    QSet<QString> skipped;
    // How long each operation took with 100,000 names planted, one line each.
    QStringList timings;
    // How many names the crowded run plants in each folder.
    static constexpr int kCrowd = 100000;

    void check(const Op& op);

    // The canary's marker: bytes that must never reach a peer.
    QByteArray marker() const { return mark; }
    QString canaryFile() const { return canary + QStringLiteral("/secret.txt"); }

private:
    QStringList roots;
    QString canary;
    QByteArray mark;
    QByteArray canaryState() const;
    QSet<QString> record(const Op& op, bool* worked);
    void plantAndRun(const Op& op, int root, const QString& rel, int kind);
    // Runs the operation as one of the checked runs: the canary, the peers
    // and the watchdog as for a plant; its result and how long it took.
    bool watchedRun(const Op& op, const QString& where, const QByteArray& pipe, bool linked, qint64* ms,
                    QStringList* logged, int timeoutMs = -1);
    void handedOut(const Op& op);
    void crowded(const Op& op, const QStringList& names);
    // One run with count names planted in each of the folders (path: a name
    // of the fixture there); how long it took.
    qint64 crowdRun(const Op& op, const QMap<QString, QString>& folders, int count, bool* worked);
};

} // namespace z7test

#endif
