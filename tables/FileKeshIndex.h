#ifndef Z7_TABLES_FILEKESHINDEX_H
#define Z7_TABLES_FILEKESHINDEX_H

#include "common/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

// In-memory indexes of the cached table files: for a field of a cached file,
// the rows whose bytes in that field equal a key, without reading the whole
// copy. An index is asked for once per file and field (FileKesh::indexField)
// and then follows the cached copy: FileKesh tells it of every change of the
// copy (records appended, one record replaced or removed, the whole copy
// replaced), and it is rebuilt from the copy when the change is not one it
// can follow record by record. It answers exactly the rows a scan of the copy
// finds, in file order, duplicates included.
//
// A file with an index, or one followed without an index, is also watched
// on disk: its size, modification time and identity are noted after each
// write through the cache and each load, so that a file replaced or
// rewritten behind the cache (an exchange, an import, another program) is
// read again, within the times below, before it is answered from. On
// Linux, for a folder on a local
// file system, the kernel's change notices (inotify, one queue for all the
// files) tell whether anything happened to the file, its folder or the
// folder's name since the last look: the folder, its parent and, for a
// folder reached through a link, the parent of the folder the link leads
// to are watched. The queue is read at most once a notice period
// (kNoticeMs), so a look-up makes no system call at all while nothing
// changed: a change is seen by every answer given a notice period or more
// after it, and an answer within the period may still give the copy from
// before it. A notice sends the next answer to the disk: the stamp, and
// where it did not move, the content (a rewrite in place may set the
// file's old time again, as a copy keeping its source's times does). A
// folder renamed or removed ends its watch: the file is looked at on disk
// and watched again where it is now. What leaves no notice there (a write
// through a hard link in another folder, a file system mounted over the
// folder or the file, a folder higher up the path swapped) shows in the
// stamp, looked at once a stamp period (kStampMs) beside the notices: a
// stamp that moved reads the file again and places the watches anew where
// the path leads now; one within the file system's time resolution has the
// content compared. A file whose name is a link is noted as such at every
// note, not only when first placed. Where no notices can be had (a network
// file system, a link), every look-up compares the stamp and, where the
// stamp cannot tell (the file's time not older than the moment it was noted
// by the file system's time resolution, FileStamp::racy), the content.
//
// Each index is an open-addressing hash table of 32-bit slots (the row and
// the hash's top bits in one word), at most half full, so a look-up costs
// the same at any number of records: one cache line of slots and the
// record's key in the copy. Memory: 8 to 16 bytes a record per indexed
// field, so that the index of a million goods stays small beside the copy.
// A large table (2 MiB and more, from about 130,000 records) is laid in
// huge pages where the system gives them, and so is the copy of a large
// file (copyBuffer), so that neither the probe nor the record of a look-up
// among a million goods costs a walk of the page tables.
class FileKeshIndex
{
public:
    using DiskStamp = FileStamp;
    // How often at most the change notices are read (ms): a change the
    // notices tell of is seen by every answer from this long after it.
    static constexpr int kNoticeMs = 1;
    // How often a watched file's stamp is looked at beside the notices
    // (ms): a change they do not tell of is seen within this long.
    static constexpr int kStampMs = 100;
    // What a look at the disk found of a file's copy.
    enum class Disk {
        Same,     // the copy holds
        Changed,  // the file changed: read it again
        Compare,  // the stamp cannot tell: compare the content with the copy
    };

    // A buffer of size bytes, not filled, for a table's copy to be read
    // into: its whole huge pages are advised as such before their first
    // touch, so that a copy of 2 MiB and more lies in huge pages where the
    // system gives them, and a look-up's record costs no walk of the page
    // tables either.
    static QByteArray copyBuffer(int size);
    // After the read into copyBuffer: the pages the read found in place
    // already (memory the heap had held before, not fresh from the system)
    // are gathered into huge ones. At once where they are huge already.
    static void settleCopy(const QByteArray& copy);

    FileKeshIndex() = default;
    ~FileKeshIndex();
    FileKeshIndex(const FileKeshIndex&) = delete;
    FileKeshIndex& operator=(const FileKeshIndex&) = delete;

    void clear();
    void drop(const QString& fn);
    bool isIndexed(const QString& fn) const { return files.contains(fn); }
    // Whether the file has an index over the field (offset, len).
    bool has(const QString& fn, int offset, int len) const;
    // Declares an index over the field (offset, len) of the file; true when
    // the file had no index before (the caller then loads the copy afresh).
    [[nodiscard]] bool add(const QString& fn, int offset, int len);

    // Builds the indexes of the file that are not up to date with copy.
    void prepare(const QString& fn, const QByteArray& copy, int recLen);
    // The rows of copy whose bytes at offset over len equal key (key.size()
    // == len), ascending. False when the file has no index over that field.
    [[nodiscard]] bool find(const QString& fn, const QByteArray& copy, int recLen, int offset, int len,
              const QByteArray& key, QVector<int>* rows);

    // --- changes of the cached copy ------------------------------------
    // The whole copy was replaced, emptied or changed in a way not listed
    // below: the indexes are rebuilt on the next look-up.
    void replaced(const QString& fn);
    // Records were appended to copy, which held oldSize bytes before.
    void appended(const QString& fn, const QByteArray& copy, int recLen, int oldSize);
    // Record row of copy is about to be replaced by rec.
    void recReplacing(const QString& fn, const QByteArray& copy, int recLen, int row, const QByteArray& rec);
    // Record row was removed from the copy; the later rows moved down by one.
    void recRemoved(const QString& fn, int row);

    // --- the disk file ---------------------------------------------------
    // Whether the watched file's copy still holds (Same for a file not
    // watched or not noted yet). After Compare the caller notes the file
    // again, reads it and compares the bytes with its copy.
    [[nodiscard]] Disk onDisk(const QString& fn);
    // Notes the disk file as the copy's source, before it is read or right
    // after the cache wrote it. No effect for a file not indexed or followed.
    void noteDisk(const QString& fn, const QString& path);

    // Watches the disk file of fn without an index over it (a settings
    // table): noted and compared as an indexed file is.
    void follow(const QString& fn);
    // True when the file was noted missing and is still not there.
    [[nodiscard]] bool stillMissing(const QString& fn);

private:
    // A slot: 0 empty, 1 removed, otherwise the record's row + 2 in the low
    // `bits` bits (the table holds 2^bits slots) and the hash's top bits
    // above it, so that a key is compared only on a match of those.
    using Slot = quint32;
    static constexpr Slot kEmpty = 0;
    static constexpr Slot kGone = 1;
    template <class T>
    struct SlotAlloc {
        using value_type = T;
        SlotAlloc() = default;
        template <class U>
        SlotAlloc(const SlotAlloc<U>&) noexcept {}
        T* allocate(size_t n) { return static_cast<T*>(bigAlloc(n * sizeof(T))); }
        void deallocate(T* p, size_t n) noexcept { bigFree(p, n * sizeof(T)); }
        template <class U>
        bool operator==(const SlotAlloc<U>&) const noexcept { return true; }
        template <class U>
        bool operator!=(const SlotAlloc<U>&) const noexcept { return false; }
    };
    static void* bigAlloc(size_t bytes);
    static void bigFree(void* p, size_t bytes) noexcept;
    // Advises the whole huge pages inside the bytes' memory as such and,
    // when gather, has them laid in huge pages now.
    static void adviseHuge(const QByteArray& bytes, bool gather);
    using Slots = std::vector<Slot, SlotAlloc<Slot>>;
    struct Field {
        int offset = 0;
        int len = 0;
        bool dirty = true;        // to be rebuilt from the copy
        int rows = 0;             // records the index covers
        int used = 0;             // slots not empty (rows and removed ones)
        int bits = 0;             // log2 of the table's size
        Slots table;              // a power of two in size
    };
    struct File {
        QVector<Field> fields;
        DiskStamp stamp;
        bool racy = false;         // the stamp cannot tell a rewrite in the same clock tick
        bool stamped = false;
        QByteArray path;           // the disk file noted last, encoded
        QByteArray folder;         // its folder,
        QByteArray name;           // its name there
        QByteArray folderName;     // and the folder's name in its own parent
        QByteArray realFolderName; // the name of the folder a link leads to, in its parent
        bool canWatch = false;     // notices can be had for the folder
        bool linked = false;       // the file's name is a link: no watch tells of its target
        bool watched = false;      // its watches are in place
        bool noticed = true;       // a notice since the note (or no watch)
        qint64 lookedNs = 0;       // when the stamp was looked at last (monotonic)
        int folderWd = -1;
        int parentWd = -1;
        int realParentWd = -1;     // the parent of the folder a link leads to
    };

    // Calls f on every index of the file that follows the copy (not the
    // ones waiting to be rebuilt).
    template <class F>
    void eachLiveField(const QString& fn, F f)
    {
        auto it = files.find(fn);
        if (it == files.end())
            return;
        for (Field& field : it->fields) {
            if (!field.dirty)
                f(field);
        }
    }

    static quint32 hashOf(const char* p, int len);
    static void build(Field* f, const QByteArray& copy, int recLen);
    static Slot slotOf(const Field& f, quint32 hash, qint32 row);
    // False, and nothing inserted, when the table is full: the caller
    // builds it anew from the copy.
    [[nodiscard]] static bool insert(Field* f, quint32 hash, qint32 row);
    [[nodiscard]] static bool remove(Field* f, quint32 hash, qint32 row);
    // The change notices.
    void placeFile(File* f, const QByteArray& path);
    void watch(File* f);
    void readNotices();
    void notice(int wd, quint32 mask, const char* name);

    QHash<QString, File> files;
    int noticeFd = -1;         // the inotify queue, made at the first watch
    bool noticesTried = false;
    qint64 noticesReadNs = 0;  // when the queue was read last (monotonic)
};

#endif
