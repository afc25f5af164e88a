#ifndef Z7_TABLES_FILEKESHINDEX_H
#define Z7_TABLES_FILEKESHINDEX_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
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
// on disk: its size, modification time
// and identity are noted after each write through the cache and each load, so
// that a file replaced or rewritten behind the cache (an exchange, an import,
// another program) is read again before it is answered from. On Linux, for a
// folder on a local file system, the kernel's change notices of the folder
// (inotify) tell whether anything there changed since the last look; only
// then is the file's stamp read again.
//
// Each index is an open-addressing hash table of (32-bit hash, row) slots,
// at most half full, so a look-up costs the same at any number of records:
// one or two slots and the record's key in the copy. Memory: 16 to 32 bytes
// a record per indexed field.
class FileKeshIndex
{
public:
    // What the disk says of a file: compared to tell whether it changed.
    struct DiskStamp {
        qint64 size = -1;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        quint64 device = 0;
        bool exists = false;
        bool operator==(const DiskStamp& o) const
        {
            return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs && inode == o.inode
                   && device == o.device;
        }
        bool operator!=(const DiskStamp& o) const { return !(*this == o); }
    };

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
    // True when the file has an index and its disk file (the one noted
    // last) is no longer as noted (the copy must be read again).
    [[nodiscard]] bool changedOnDisk(const QString& fn);
    // Notes the disk file as the copy's source, before it is read or right
    // after the cache wrote it. No effect for a file without an index.
    void noteDisk(const QString& fn, const QString& path);

    // Watches the disk file of fn without an index over it (a settings
    // table): noted and compared as an indexed file is, by its stamp at
    // every look, without the folder's change notices.
    void follow(const QString& fn);
    // True when the file was noted missing and is still not there.
    [[nodiscard]] bool stillMissing(const QString& fn);

    static DiskStamp stampOf(const QString& path);

private:
    struct Slot {
        quint32 hash;
        qint32 row;  // kEmpty, kGone (removed) or the record's row
    };
    static constexpr qint32 kEmpty = -1;
    static constexpr qint32 kGone = -2;
    struct Field {
        int offset = 0;
        int len = 0;
        bool dirty = true;        // to be rebuilt from the copy
        int rows = 0;             // records the index covers
        int used = 0;             // slots not empty (rows and removed ones)
        std::vector<Slot> table;  // a power of two in size
    };
    // The change notices of the folder of a file; none where the kernel
    // gives none (then the stamp is read at every look).
    struct Watch {
        int fd = -1;
        QByteArray name;  // the file's name in the watched folder
        ~Watch();
        // True when a notice about the file (or the folder itself) came
        // since the last call; all notices are taken, those about the
        // folder's other files count for nothing.
        [[nodiscard]] bool changed();
    };
    struct File {
        QVector<Field> fields;
        DiskStamp stamp;
        QByteArray path;  // the disk file noted last, encoded
        std::shared_ptr<Watch> watch;
        bool stamped = false;
        bool racy = false;  // the stamp cannot tell a rewrite in the same clock tick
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
    static void insert(Field* f, quint32 hash, qint32 row);
    [[nodiscard]] static bool remove(Field* f, quint32 hash, qint32 row);
    static void resize(Field* f, size_t size);
    static DiskStamp stampOf(const char* path);
    static std::shared_ptr<Watch> watchFolderOf(const QByteArray& path);

    QHash<QString, File> files;
};

#endif
