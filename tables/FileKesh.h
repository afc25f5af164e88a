#ifndef Z7_TABLES_FILEKESH_H
#define Z7_TABLES_FILEKESH_H

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "tables/FileKeshIndex.h"

#include <functional>
#include <optional>

class BinTabDsr;
class BinFldDsr;

// The table-file cache: a registry of the table files in use, each with its
// record layout and flags. Cached files are held whole in memory and every
// change is written through to the disk file at once (memory-only files never
// touch the disk). Files are named relative to the work folder (srabPath),
// e.g. "/prm/termparm.kfg", unless registered with a complete path.
//
// Whole-file results tell "none" (no such file, unreadable) from "empty" by
// std::optional; single records come back as an empty array when missing.
//
// Writing results: every operation that changes a file answers whether the
// change reached the disk (a memory-only file: the copy). On a failure
// nothing changed: the disk file is whole and as it was, and so is the
// cached copy; the caller keeps what it had and reports the failure.
class FileKesh : public QObject
{
    Q_OBJECT
public:
    // One registered file.
    struct TypeFileAttr {
        QString fn;                       // standardised name, the registry key
        QSharedPointer<QByteArray> pba;   // cached copy of the whole file, null = none
        BinTabDsr* dsr = nullptr;         // record layout (owned by the layout registry)
        QDateTime time;                   // registration / last load or replacement of the copy
        bool temp = false;                // memory-only
        bool kesh = true;                 // cached
        bool flFfn = false;               // fn is a complete path
        bool unreadable = false;          // a plain disk file whose last read failed
        QByteArray seenCopy;              // the copy copyVersion last numbered, shared with pba
        quint64 version = 0;              // its number (0: none yet)
    };

    explicit FileKesh(QObject* parent = nullptr);

    void init();

    // --- registration and lookup ---------------------------------------
    // Registers a file (or refreshes a registered one, re-reading the copy
    // of a cached disk file). The entry's index; -1 when the disk file is
    // there but could not be read whole, or keeps a torn last record that
    // could not be cut off: the entry is registered all the same, without a
    // copy, so the file reads as none. A caller must then not take the file
    // for missing (and write it afresh with defaults): it reports the table
    // as unreadable. A missing file is no failure (none until written).
    [[nodiscard]] int setFileAttr(const QString& name, BinTabDsr* dsr, bool temp = false, bool kesh = true,
                    bool flFfn = false, bool* existed = nullptr);
    // The same operation as setFileAttr, with the same result.
    [[nodiscard]] int setFileAttrIfNew(const QString& name, BinTabDsr* dsr, bool temp = false, bool kesh = true,
                         bool flFfn = false, bool* existed = nullptr);
    // Sets the layout of a registered file: its index, -1 (nothing changed)
    // when the name is not registered.
    [[nodiscard]] int setFileDsr(const QString& name, BinTabDsr* dsr);
    BinTabDsr* getFileDsr(const QString& name) const;
    BinTabDsr* getNdxDsr(int ndx);
    int getFnNdx(const QString& name) const;
    int getKesh(const QString& name) const;
    static QString fnToStdFn(const QString& name);
    QString getFullName(int ndx) const;
    QString getFullName(const QString& name, bool* found = nullptr);
    // Whether the file is there: a cached entry holds a copy (none after
    // resetFile until read again), an uncached one's disk file exists. A
    // plain disk file whose last read failed exists too, though it reads as
    // none: it must not be written afresh as if missing. A folder or a
    // device in its place is no file.
    bool isFileExists(int ndx) const;
    bool isFileExists(const QString& name) const;
    QStringList getDirEntry(const QString& prefix);
    QDateTime getDateTime(const QString& name);
    // Deletes the disk file (not for a memory-only file) and the entry.
    // True when the file is gone (or was not there): a name never
    // registered is not there unless a file of that name lies in the work
    // folder or at the name itself, which is left and answers false. False
    // too when the disk file could not be deleted: the entry and its copy
    // then stay, as the file does.
    [[nodiscard]] bool removeFile(const QString& name);

    int filesCount() const { return files.size(); }
    TypeFileAttr getFileAttr(int ndx) const { return files.value(ndx); }

    // Follows the disk file of a cached file (a settings table): a change
    // there by another program (written, replaced, made or removed) is read
    // again, found by the file's stamp, by every answer a notice period
    // (FileKeshIndex::kNoticeMs) or more after it, and one that leaves no
    // notice (a hard link written in another folder, a mount over the
    // folder or the file) within a stamp period (kStampMs); an answer
    // before then may still give the copy from before it. A missing file is
    // opened again only once it is there. No effect for a memory-only or an
    // uncached file.
    void followFile(const QString& name);

    // A number that stays while the cached copy of the file holds what it
    // held when the number was given, and is given for no other content of
    // any file in this process: a reader keeps what it read from a small
    // table (a settings table) and reads again only when the number moves.
    // A followed file is brought up to date with its disk file first, as at
    // any answer. 0 when there is no copy to number (not registered, not
    // cached, missing or unreadable): read anew. The copy numbered stays
    // shared with this entry, so the first change after it copies the file
    // once: not for large files.
    quint64 copyVersion(const QString& name);

    // --- whole files -----------------------------------------------------
    static std::optional<QByteArray> readAll(const QString& name, bool flFfn);
    std::optional<QByteArray> readAll(int ndx);
    [[nodiscard]] static bool writeAll(const QByteArray& bytes, const QString& name, bool flFfn);
    std::optional<QByteArray> getFile(const QString& name);
    QByteArray getData(const QString& name, int pos, int len);
    // Replaces the whole content in one step (a failed write leaves the old
    // file whole); false when not registered or not written, and when the
    // new file took the name but the folder's sync failed: the copy then
    // holds the new content, as the file does (a power cut may bring the
    // old one back).
    [[nodiscard]] bool setFile(int ndx, const QByteArray& bytes);
    [[nodiscard]] bool setFile(const QString& name, const QByteArray& bytes);
    // True without writing when the content already equals bytes.
    [[nodiscard]] bool setFileIfNotEq(const QString& name, const QByteArray& bytes);
    // A whole file written by its full path: through the entry that holds
    // the file (registered by its full path or by its name below the work
    // folder), as setFile writes it, so that its undo is settled first and
    // its copy follows at once; a file of no entry (or of a memory-only one)
    // is saved whole as it is. Whether it is on the disk.
    [[nodiscard]] bool writeWholeAt(const QString& path, const QByteArray& bytes);
    // Re-reads the disk file into the entry: false when it cannot be read or
    // the entry cannot take it; true for a name not registered.
    [[nodiscard]] bool reload(const QString& name);
    // Re-reads a cached file after an outside change, re-creating a missing
    // one with its default records; false when not registered, the file
    // could not be re-created, or it is there but cannot be read.
    [[nodiscard]] bool changeFile(const QString& name);
    // Empties the file: the index, -1 when not registered or not emptied.
    [[nodiscard]] int resetFile(const QString& name);
    int fileSize(const QString& name, bool logZero = true) const;
    [[nodiscard]] int getRowsOfFile(const QString& name, bool logZero = true);
    [[nodiscard]] static int getRowsOfFile(const QString& path, BinTabDsr* dsr);
    [[nodiscard]] bool truncFile(const QString& name, int n);
    [[nodiscard]] bool fileCopy(const QString& from, const QString& to);
    [[nodiscard]] bool fileComp(const QString& a, const QString& b);

    // --- records ---------------------------------------------------------
    std::optional<QByteArray> getRecsNdx(int ndx, int row, int n);
    QByteArray getRecNdx(int ndx, int row);
    std::optional<QByteArray> getRecs(const QString& name, int row, int n);
    QByteArray getRec(const QString& name, int row);
    static QByteArray getRec(const QString& path, int row, BinTabDsr* dsr);
    QByteArray getRecsNdxFromBa(const QByteArray& bytes, int ndx, int row, int n);
    QByteArray getRecNdxFromBa(const QByteArray& bytes, int ndx, int row);
    // Replaces one record in place. The old record is kept beside the file
    // ("<file>.z7undo", undoName) until the new one is written whole: a
    // write cut short (a full disk) or interrupted leaves the old record,
    // put back at once, or else before the table is next read from the disk
    // or written (a registration, a record write, every whole-table write).
    [[nodiscard]] bool setRec(const QString& name, int row, const QByteArray& rec);
    // The same, the record then on the disk and its undo gone from the
    // folder before the answer: for a record another file's step records
    // as written (a power cut would otherwise leave the old record, or its
    // undo putting it back, under a step taken as done).
    [[nodiscard]] bool setRecDurably(const QString& name, int row, const QByteArray& rec);
    // The file that holds a record's old bytes while setRec replaces it.
    static QString undoName(const QString& path);
    // Puts back the record an interrupted setRec left in undoName(path), on
    // the disk before the undo file goes; true when there was none, it is
    // back, or it lies outside the table (cut or replaced since: it belongs
    // to no record there and goes, logged). False, the undo kept, when the
    // table or the undo cannot be written.
    [[nodiscard]] static bool undoRecWrite(const QString& path);
    [[nodiscard]] bool setRecIfNotEq(const QString& name, int row, const QByteArray& rec);
    [[nodiscard]] bool dobRec(const QString& name, const QByteArray& rec);
    // The same, the record then on the disk and the file's name in its
    // folder before the answer: for a record a later durable step (a journal
    // record) states as there.
    [[nodiscard]] bool dobRecDurably(const QString& name, const QByteArray& rec);
    [[nodiscard]] bool dobRecs(const QString& name, const QByteArray& recs);
    [[nodiscard]] bool dobRecs(const QString& name, const QString& sourcePath, bool flFfn);
    [[nodiscard]] bool udalRec(const QString& name, int row);
    // Appends n default records (n = 0: creates a missing file empty):
    // 0 done, 1 not registered or the file cannot be opened or read,
    // 2 not written, 3 no layout.
    [[nodiscard]] int dobavRecDflt(const QString& name, int n);
    // Replaces the content by the layout's default records: 0 done, 1 not
    // registered or no layout, 2 not written (the old file stays whole).
    [[nodiscard]] int creFileDflt(const QString& name);
    std::optional<QByteArray> addNewFlds(const QString& name);

    // --- backups -----------------------------------------------------------
    // Takes a memory-only backup of a cached file (an uncached one is copied
    // to name + ".bak" on disk); false when there is nothing to keep (a
    // file there that cannot be read, a missing one that cannot be created)
    // or the copy failed.
    [[nodiscard]] bool fileSave(const QString& name);
    // Puts the backup back, disk first; false (file and backup as they were)
    // when there is none or the file is not written.
    [[nodiscard]] bool fileRestore(const QString& name);
    // 1 unchanged since the backup, 0 changed, 2 cannot tell.
    [[nodiscard]] int isFileChanged(const QString& name);
    // Empties the backup entry: false when there is none or it cannot be
    // emptied.
    [[nodiscard]] bool resetBakFile(const QString& name);

    // --- field access ------------------------------------------------------
    QString getReprFromFile(const QString& name, int row, const QString& field, const QString& fmt);
    QString getReprFromFile(const QString& name, int row, BinFldDsr* fld, const QString& fmt);
    QString getReprFromFile(const QString& name, int row, int index, const QString& fmt);
    QString getReprFromBa(const QByteArray& bytes, const QString& name, int row, BinFldDsr* fld,
                          const QString& fmt);
    [[nodiscard]] bool getBoolFromFile(const QString& name, int row, const QString& field);
    [[nodiscard]] int getIntFromFile(const QString& name, int row, const QString& field);
    [[nodiscard]] int getIntFromFile(const QString& name, int row, BinFldDsr* fld);
    qint64 getInt64FromFile(const QString& name, int row, const QString& field);
    bool isFldExist(const QString& name, const QString& field) const;

    // Field writes: read the row's record, change the field, write the
    // record back (setRec). False, with nothing changed, when the file or
    // field is unknown, the row is missing, the text does not convert to the
    // field, or the record is not written. The IfNotEq forms write only a
    // field that differs, and answer true for one that already holds it.
    [[nodiscard]] bool setReprToFile(const QString& name, int row, const QString& field, const QString& text);
    [[nodiscard]] bool setReprToFile(const QString& name, int row, int index, const QString& text);
    [[nodiscard]] bool setReprToFile(const QString& name, int row, BinFldDsr* fld, const QString& text);
    [[nodiscard]] bool setIntToFile(const QString& name, int row, const QString& field, int value);
    [[nodiscard]] bool setIntToFile(const QString& name, int row, BinFldDsr* fld, int value);
    // The same, the record written as setRecDurably writes it: for a number
    // handed out, which a power cut must not give back to be handed out
    // again.
    [[nodiscard]] bool setIntToFileDurably(const QString& name, int row, const QString& field, int value);
    [[nodiscard]] bool setInt64ToFile(const QString& name, int row, const QString& field, qint64 value);
    [[nodiscard]] bool setReprToFileIfNotEq(const QString& name, int row, const QString& field, const QString& text);
    [[nodiscard]] bool setReprToFileIfNotEq(const QString& name, int row, int index, const QString& text);
    [[nodiscard]] bool setReprToFileIfNotEq(const QString& name, int row, BinFldDsr* fld, const QString& text);
    [[nodiscard]] bool setIntToFileIfNotEq(const QString& name, int row, const QString& field, int value);
    [[nodiscard]] bool setIntToFileIfNotEq(const QString& name, int row, BinFldDsr* fld, int value);
    [[nodiscard]] bool setInt64ToFileIfNotEq(const QString& name, int row, const QString& field, qint64 value);

    [[nodiscard]] int findTextFromFile(const QString& name, const QString& value, const QString& field,
                         bool* found = nullptr);
    [[nodiscard]] int findIntFromFile(const QString& name, int value, const QString& field, bool* found = nullptr);
    [[nodiscard]] bool fileCopyPoFlds(const QString& from, const QString& to);

    // --- record searches -----------------------------------------------------
    // Keeps an index over the field of a cached file, so that findBin with a
    // whole-field key answers from it; the file is then also watched for
    // changes on disk behind the cache. False for a file not registered or
    // not cached, or a field outside its records.
    [[nodiscard]] bool indexField(const QString& name, BinFldDsr* fld);
    // Holds a registered disk file in memory from now on (its copy is read
    // on first use), so that it can be indexed. False when not registered
    // or memory-only.
    [[nodiscard]] bool keepCached(const QString& name);
    QByteArray findBin(const QString& name, int recLen, const QByteArray& key, BinFldDsr* fld,
                       int* count, int* row, int start, int mode, int cmp);
    static QByteArray findBinBa(const QByteArray* bytes, int recLen, const QByteArray& key,
                                BinFldDsr* fld, int* count, int* row, int start, int mode, int cmp);
    QByteArray findText(const QString& name, int recLen, const QString& text, BinFldDsr* fld,
                        int* count, int* row, int start, int mode, int cmp, int cs);
    QByteArray findExText(const QString& name, int recLen, const QString& text, BinFldDsr* fld,
                          int* count, int* row, int start, int mode, int cs);

    // --- debug dumps -------------------------------------------------------
    void dbgPrintFileAttr(const QString& caption, const TypeFileAttr& fa);
    void dbgPrintFileAttr(const QString& caption, int ndx);
    void dbgPrintFileAttr(const QString& caption, const QString& name);
    void dbgPrintFilesAttr();
    static void dbgPrintBa(const QString& caption, BinTabDsr* dsr, const QByteArray& bytes);
    static void dbgPrintFile(const QString& path, BinTabDsr* dsr, const QString& caption);
    void dbgPrintFile(const QString& caption, const QString& name, bool withLayout);
    QString dbgFileToText(const QString& caption, const QString& name);

private:
    int findNdx(const QString& stdName) const;
    QByteArray* loadedCopy(int ndx);
    [[nodiscard]] static bool cutBackPartRecord(const QString& path, BinTabDsr* dsr, QByteArray* content,
                                                bool* cut);
    int recLenOf(int ndx) const;
    BinFldDsr* fldByName(int ndx, const QString& field) const;
    [[nodiscard]] bool readFld(const QString& name, int row, const QString& field, QByteArray* rec, BinFldDsr** fld);
    [[nodiscard]] bool changeFld(const QString& name, int row, BinFldDsr* fld,
                   const std::function<bool(QByteArray*)>& conv, bool durably = false);
    [[nodiscard]] bool changeWhole(int ndx, qint64 minSize, const std::function<void(QByteArray*)>& change);
    // Before the disk file is read into the copy or written whole: the
    // record an interrupted setRec left is put back (undoRecWrite), so that
    // its undo is never laid over a newer table and a torn record never
    // reaches the copy. False (logged) when it cannot be.
    [[nodiscard]] bool settleUndo(int ndx);
    // After a record was written through the cache: the file, and its name
    // in its folder, on the disk (nothing more for a temporary table).
    [[nodiscard]] bool writtenToDisk(const QString& name);
    QString bakDiskPath(const QString& name, int ndx) const;
    static QString attrLine(const TypeFileAttr& fa);

    QList<TypeFileAttr> files;
    mutable int lastNdx = -1;  // the entry found last by findNdx
    // The entries by name, kept with every entry added and made anew when
    // one is taken out.
    mutable QHash<QString, int> ndxOf;
    void reindex() const;
    FileKeshIndex index;
    QVector<int> foundRows;    // rows of the last indexed look-up, kept for its capacity
};

extern FileKesh* fileKesh;

#endif
