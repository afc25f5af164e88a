#ifndef Z7_COMMON_FOREIGNROOT_H
#define Z7_COMMON_FOREIGNROOT_H

// One opened folder of foreign ground (the exchange folder, a stick's mount
// point, or a folder below them) and everything below it reached from that
// folder's descriptor, as Go's os.Root does: a name is resolved part by part
// below the root, and no symbolic link, no ".." and no other file system on
// the way is taken, so whatever others plant there (links, pipes, hard links,
// folders swapped for links between two calls) never leads out of the root.
//
// Names given to a root are relative ("log/z.txt"); an absolute name or one
// with a ".." part is refused. A name is kept as its bytes: one that is no
// UTF-8 keeps each byte that is not as a character of its own (nameOf), so
// it reaches the same entry again. Reads open with O_NONBLOCK and take a
// plain file of one link only, so a pipe never blocks, and each takes a
// bound (common/ForeignLimits.h): a larger file is refused on its opened
// descriptor before it is read, and one growing past it while read too; why
// the last read was refused is told by refusal(). A file that leaves the
// root as the program's own (sent to a peer) must be the program's user's.
// Writes create files exclusively and rename them into place; a link at a
// name is replaced or removed, never followed. Every file the program
// leaves there is 0664 and every folder 0775 whatever the umask (the
// exchange account's group may replace them, others read them). A file
// added to or whose mode changes must be plain, of one link, owned by the
// program's user or by the exchange account.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class BoundedFile;
class QFile;

class ForeignRoot
{
public:
    enum class Kind { None, File, Folder, Link, Other };
    struct Entry {
        QString name;
        Kind kind = Kind::None;
        qint64 size = 0;
        qint64 links = 0;
        int mode = 0;
        bool ownOrBrought = false;  // owned by the program's user or the exchange account
        bool mine = false;          // owned by the program's user
        QDateTime modified;
    };

    // What tells a file the program wrote from any other put at its name:
    // its device and inode (none on Windows), and its length.
    struct Identity {
        qint64 device = -1;
        qint64 inode = -1;
        qint64 size = -1;
        bool operator==(const Identity& o) const
        {
            return device == o.device && inode == o.inode && size == o.size;
        }
        bool operator!=(const Identity& o) const { return !(*this == o); }
    };

    // The modes of what the program makes on foreign ground.
    static constexpr int kFileMode = 0664;
    static constexpr int kFolderMode = 0775;

    ForeignRoot() = default;
    // Opens folder as a root: it must be a folder and, at its last part, no
    // link (the path up to it is the program's own).
    explicit ForeignRoot(const QString& folder);
    ~ForeignRoot();
    ForeignRoot(ForeignRoot&& other) noexcept;
    ForeignRoot& operator=(ForeignRoot&& other) noexcept;
    ForeignRoot(const ForeignRoot&) = delete;
    ForeignRoot& operator=(const ForeignRoot&) = delete;

    // The root a path of foreign ground lies in: the registered exchange
    // folder or stick that holds it (ForeignGround.h), rel set to the name
    // below it. A path outside them: its own folder, rel its last part.
    static ForeignRoot holding(const QString& path, QString* rel);

    [[nodiscard]] bool isOpen() const;
    QString path() const { return top; }
    // The absolute path of a name below the root (for messages and logs).
    QString pathOf(const QString& rel) const;
    // A folder below, as a root of its own: later calls on it reach the
    // folder opened now, whatever is renamed into its place.
    ForeignRoot openRoot(const QString& rel) const;

    // ---- looking ------------------------------------------------------------
    // The entry itself (a link is a link); none when nothing of the name is
    // there or the way to it is refused.
    std::optional<Entry> stat(const QString& rel) const;
    Kind kind(const QString& rel) const;
    [[nodiscard]] bool isRealFolder(const QString& rel) const { return kind(rel) == Kind::Folder; }
    [[nodiscard]] bool isPlainFile(const QString& rel) const { return kind(rel) == Kind::File; }
    [[nodiscard]] bool hasEntry(const QString& rel) const { return kind(rel) != Kind::None; }
    // Every entry of the folder, read from its descriptor, sorted by name;
    // none when the folder cannot be reached.
    std::optional<QList<Entry>> entries(const QString& folder) const;
    // The names of the plain files of folder matching the wildcards (all when
    // none), sorted by name: one pass over the folder's entries, each name
    // matched before anything else is asked of it, and the sort of what
    // matched. A name that is no UTF-8 matches no wildcard: it is told once
    // by its bytes (to the log, or into notText for the caller to tell on its
    // own thread) and left out.
    QStringList plainFiles(const QString& folder, const QStringList& filters = QStringList(),
                           QStringList* notText = nullptr) const;
    // Whether a name of the root is text (UTF-8 on the disk), which the
    // wildcards can match.
    static bool isTextName(const QString& name);
    // Tells once, to the log, that the entry name of folder is no UTF-8 and
    // is not taken by a wildcard (a few thousand names are remembered).
    static void tellNotText(const QString& folder, const QString& name);
    // The line that tells it.
    static QString notTextLine(const QString& folder, const QString& name);
    // The names of the real folders of folder, sorted by name.
    QStringList folders(const QString& folder) const;

    // ---- reading ------------------------------------------------------------
    // Opens a plain file with one link for reading, within the file's bound;
    // a link, a hard-linked file, a folder, a device, a pipe and a file
    // larger than the bound are refused.
    [[nodiscard]] bool openRead(BoundedFile* file, const QString& rel) const;
    // The whole file of at most limit bytes, as openRead takes it; none when
    // refused or read short.
    std::optional<QByteArray> readFile(const QString& rel, qint64 limit) const;
    // The same for a file that leaves the root as the program's own: only a
    // plain file with one link, owned by the program's user.
    [[nodiscard]] bool openToSend(BoundedFile* file, const QString& rel) const;
    std::optional<QByteArray> readToSend(const QString& rel, qint64 limit) const;
    // A file of the program's own that the start-up hands to the exchange
    // account with the folder (the log): a plain file of one link, the
    // program's user's or the exchange account's.
    [[nodiscard]] bool openOwnOrHandedOut(BoundedFile* file, const QString& rel) const;
    // The identity of the plain file of one link at rel; none for anything else.
    std::optional<Identity> identity(const QString& rel) const;
    // The whole file while it is the one expected (same device, inode and
    // length, plain, one link), at most limit bytes; none when refused
    // (refusal() says why: "файл заменён или изменён ...").
    std::optional<QByteArray> readKnown(const QString& rel, const Identity& expected, qint64 limit) const;
    // A file of the program's own in a folder of its own: the root and the
    // file, as opened, both the program's user's and writable by nobody
    // else, the file plain with one link, read from the descriptor checked.
    std::optional<QByteArray> readOwnPrivate(const QString& rel, qint64 limit) const;
    // Why the last read of this thread was refused ("нет файла", "файл
    // больше допустимых ... байт" ...); empty after a read that worked.
    static QString refusal();
    // True when the last read or addition of this thread was refused because
    // the file is not the one expected (readKnown, appendKnown).
    static bool refusedAsChanged();
    // "Файл <path> не прочитан: <refusal>." for the operator.
    static QString refusedText(const QString& path);

    // ---- names --------------------------------------------------------------
    // A name's bytes as the root's names are kept, and back.
    static QString nameOf(const QByteArray& bytes);
    static QByteArray bytesOf(const QString& name);

    // ---- writing ------------------------------------------------------------
    // Creates rel as a new file holding bytes; anything already of that name
    // (a link too) is refused. made, when given, gets the new file's identity.
    [[nodiscard]] bool createNew(const QString& rel, const QByteArray& bytes, Identity* made = nullptr);
    // Opens rel as a new file for writing (anything of that name, a link
    // too, is refused), handed to file; the caller writes and closes it.
    [[nodiscard]] bool openNew(QFile* file, const QString& rel);
    // Replaces the whole file: the bytes go to a new file of a unique name
    // beside it, synced, and renamed over the name (a link there is replaced,
    // never followed); a folder or device at the name is refused.
    [[nodiscard]] bool saveWhole(const QString& rel, const QByteArray& bytes);
    // Adds bytes at the end of the file, created when missing: only a plain
    // file with one link of the program's user or the exchange account. A
    // failed append is cut back. The file is synced.
    [[nodiscard]] bool append(const QString& rel, const QByteArray& bytes);
    // Adds bytes at the end of the file only while it is the one expected
    // (same device, inode and length, plain, one link), whoever owns it now;
    // a failed append is cut back, the file synced; after gets its identity.
    [[nodiscard]] bool appendKnown(const QString& rel, const Identity& expected, const QByteArray& bytes,
                                   Identity* after);
    // A real folder at rel (made when missing); false when something else is there.
    [[nodiscard]] bool makeFolder(const QString& rel);
    // The same for every folder on the way.
    [[nodiscard]] bool makePath(const QString& rel);
    // Removes a file, a link (never its target) or an empty folder; true when
    // nothing of the name is left.
    [[nodiscard]] bool remove(const QString& rel);
    // Removes rel and, for a folder, everything below it, never following a
    // link or leaving the root's file system; true when nothing is left.
    [[nodiscard]] bool removeTree(const QString& rel);
    // Renames within the root; with noReplace, an entry at to is never replaced.
    [[nodiscard]] bool rename(const QString& from, const QString& to, bool noReplace = false);
    // Changes the mode of a real folder or of a plain file with one link,
    // owned by the program's user or the exchange account.
    [[nodiscard]] bool setMode(const QString& rel, int mode);
    // Makes the names in folder durable: false when the folder could not be
    // opened or its sync failed.
    [[nodiscard]] bool syncFolder(const QString& folder = QString()) const;
    // Copies the plain files of the folder from (below this root) into a new
    // folder below folder named name, or name_2, name_3 ... when that is
    // taken. The copy is built in a folder of a fresh name made for it alone
    // and renamed into place, never over anything, once whole. The new
    // folder's name below the root; empty when it failed (nothing is left).
    QString copyToNewFolder(const ForeignRoot& fromRoot, const QString& from, const QString& folder,
                            const QString& name);

    // ---- accounts -----------------------------------------------------------
    // The account the start-up hands the exchange folder to: the machine's
    // "ftp" unless set (the tests' hand-out names one of their own; -1 goes
    // back to "ftp").
    static void setExchangeAccount(qint64 id);
    // Whether an account is the exchange account.
    static bool isExchangeAccount(qint64 id);

    // ---- the way names are resolved ----------------------------------------
    // Tests walk part by part as a kernel without openat2 does.
    static void setWalkOnly(bool walk);
    // True when the last name resolved took the kernel's openat2.
    static bool lastResolvedByKernel();

private:
    int fd = -1;
    QString top;
};

#endif
