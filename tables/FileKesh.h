#ifndef Z7_TABLES_FILEKESH_H
#define Z7_TABLES_FILEKESH_H

#include <QByteArray>
#include <QDateTime>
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
    };

    explicit FileKesh(QObject* parent = nullptr);

    void init();

    // --- registration and lookup ---------------------------------------
    [[nodiscard]] int setFileAttr(const QString& name, BinTabDsr* dsr, bool temp = false, bool kesh = true,
                    bool flFfn = false, bool* existed = nullptr);
    [[nodiscard]] int setFileAttrIfNew(const QString& name, BinTabDsr* dsr, bool temp = false, bool kesh = true,
                         bool flFfn = false, bool* existed = nullptr);
    [[nodiscard]] int setFileDsr(const QString& name, BinTabDsr* dsr);
    BinTabDsr* getFileDsr(const QString& name);
    BinTabDsr* getNdxDsr(int ndx);
    [[nodiscard]] int getFnNdx(const QString& name);
    [[nodiscard]] int getKesh(const QString& name);
    static QString fnToStdFn(const QString& name);
    QString getFullName(int ndx) const;
    QString getFullName(const QString& name, bool* found = nullptr);
    [[nodiscard]] bool isFileExists(int ndx);
    [[nodiscard]] bool isFileExists(const QString& name);
    QStringList getDirEntry(const QString& prefix);
    QDateTime getDateTime(const QString& name);
    [[nodiscard]] bool removeFile(const QString& name);

    int filesCount() const { return files.size(); }
    TypeFileAttr getFileAttr(int ndx) const { return files.value(ndx); }

    // --- whole files -----------------------------------------------------
    static std::optional<QByteArray> readAll(const QString& name, bool flFfn);
    std::optional<QByteArray> readAll(int ndx);
    [[nodiscard]] static bool writeAll(const QByteArray& bytes, const QString& name, bool flFfn);
    std::optional<QByteArray> getFile(const QString& name);
    QByteArray getData(const QString& name, int pos, int len);
    [[nodiscard]] bool setFile(int ndx, const QByteArray& bytes);
    [[nodiscard]] bool setFile(const QString& name, const QByteArray& bytes);
    [[nodiscard]] bool setFileIfNotEq(const QString& name, const QByteArray& bytes);
    [[nodiscard]] bool reload(const QString& name);
    [[nodiscard]] bool changeFile(const QString& name);
    [[nodiscard]] int resetFile(const QString& name);
    [[nodiscard]] int fileSize(const QString& name, bool logZero = true);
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
    [[nodiscard]] bool setRec(const QString& name, int row, const QByteArray& rec);
    [[nodiscard]] bool setRecIfNotEq(const QString& name, int row, const QByteArray& rec);
    [[nodiscard]] bool dobRec(const QString& name, const QByteArray& rec);
    [[nodiscard]] bool dobRecs(const QString& name, const QByteArray& recs);
    [[nodiscard]] bool dobRecs(const QString& name, const QString& sourcePath, bool flFfn);
    [[nodiscard]] bool udalRec(const QString& name, int row);
    [[nodiscard]] int dobavRecDflt(const QString& name, int n);
    [[nodiscard]] int creFileDflt(const QString& name);
    std::optional<QByteArray> addNewFlds(const QString& name);

    // --- backups -----------------------------------------------------------
    [[nodiscard]] bool fileSave(const QString& name);
    [[nodiscard]] bool fileRestore(const QString& name);
    [[nodiscard]] int isFileChanged(const QString& name);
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
    [[nodiscard]] bool isFldExist(const QString& name, const QString& field);

    [[nodiscard]] bool setReprToFile(const QString& name, int row, const QString& field, const QString& text);
    [[nodiscard]] bool setReprToFile(const QString& name, int row, int index, const QString& text);
    [[nodiscard]] bool setReprToFile(const QString& name, int row, BinFldDsr* fld, const QString& text);
    [[nodiscard]] bool setIntToFile(const QString& name, int row, const QString& field, int value);
    [[nodiscard]] bool setIntToFile(const QString& name, int row, BinFldDsr* fld, int value);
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
    [[nodiscard]] static bool cutBackPartRecord(const QString& path, BinTabDsr* dsr, QByteArray* content);
    int recLenOf(int ndx) const;
    BinFldDsr* fldByName(int ndx, const QString& field) const;
    [[nodiscard]] bool readFld(const QString& name, int row, const QString& field, QByteArray* rec, BinFldDsr** fld);
    [[nodiscard]] bool changeFld(const QString& name, int row, BinFldDsr* fld,
                   const std::function<bool(QByteArray*)>& conv);
    [[nodiscard]] bool changeWhole(int ndx, qint64 minSize, const std::function<void(QByteArray*)>& change);
    QString bakDiskPath(const QString& name, int ndx) const;
    static QString attrLine(const TypeFileAttr& fa);

    QList<TypeFileAttr> files;
    mutable int lastNdx = -1;  // the entry found last by findNdx
    FileKeshIndex index;
    QVector<int> foundRows;    // rows of the last indexed look-up, kept for its capacity
};

extern FileKesh* fileKesh;

#endif
