#ifndef Z7_TABLES_SORTMERGE_H
#define Z7_TABLES_SORTMERGE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;

// Sorting, checking, compressing and merging of arrays of fixed-length
// records, in memory or as whole table files.
//
// An object is made for one job with a capacity in bytes (callers give two and
// a half times the data: size * 2 + size / 2); both work buffers are reserved
// once at that size and every operation first checks that its data fits.
// Results of in-memory operations live in one of the two buffers and stay
// valid until the next operation on the same object; they may be fed straight
// into the next operation (sort, then merge). Files are read directly on
// disk (a record write of the table cut short put back first); a result is
// written through the table-file cache where it holds the file (its copy
// follows at once), else on disk alone, always through a new file renamed
// over the old one, so a failed write leaves the old file whole.
//
// The ordering is either the goods order (the goods directory's accounting
// attributes of the goods record at the offset of the field "товар", or of the
// record itself), one key field (TabDsr::lt, equality by TabDsr::cmp) or a key
// list (lexicographic by TabDsr::cmp). The sort is the system's own: equal
// keys come out in the reverse of their input order, and records whose key
// type has no order keep their input order.
//
// Merge modes (A the existing records, B the incoming ones, both sorted):
//   1 add:      equal pairs give A with the named field A + B; B-only added
//   2 subtract: equal pairs give A with the named field A - B; B-only added
//               with the named field negated
//   3 replace:  equal pairs give B's record; B-only added
//   4 remove:   equal pairs and B-only records dropped
//   other:      equal pairs and B-only records dropped
// A's records without a match are always kept.
class SortMerge : public QObject
{
    Q_OBJECT
public:
    explicit SortMerge(int capacity, QObject *parent = nullptr);

    QString errorString() const { return errStr; }
    int capacity() const { return bufSize; }

    // ---- In memory ----
    QByteArray *stSort(QByteArray *recs, bool *ok, BinTabDsr *layout);
    QByteArray *stSort(QByteArray *recs, bool *ok, BinTabDsr *layout, BinFldDsr *key);
    QByteArray *stSort(QByteArray *recs, bool *ok, BinTabDsr *layout, QList<BinFldDsr *> *keys);
    [[nodiscard]] bool stTestSort(QByteArray *recs, BinTabDsr *layout, BinFldDsr *key);
    QByteArray *stCompress(QByteArray *recs, BinTabDsr *layout, QList<BinFldDsr *> *keys, bool *ok);
    QByteArray *stTovRptToTov(QByteArray *recs, bool *ok);
    void stSortMemPrint(QByteArray *recs, BinTabDsr *layout);

    // ---- Files ----
    [[nodiscard]] bool stSort(const QString &file, BinTabDsr *layout);
    [[nodiscard]] bool stSort(const QString &file, BinTabDsr *layout, BinFldDsr *key);
    [[nodiscard]] bool stSort(const QString &file, BinTabDsr *layout, QList<BinFldDsr *> *keys);
    [[nodiscard]] bool stTestSort(const QString &file, BinTabDsr *layout);
    [[nodiscard]] bool stTestSort(const QString &file, BinTabDsr *layout, BinFldDsr *key);
    [[nodiscard]] bool stCompress(const QString &file, BinTabDsr *layout, QList<BinFldDsr *> *keys);
    [[nodiscard]] bool stSortCompress(const QString &file, BinTabDsr *layout, QList<BinFldDsr *> *keys);
    [[nodiscard]] bool stSortCompress(const QString &file, BinTabDsr *layout, BinFldDsr *key);
    [[nodiscard]] bool stSumDubl(const QString &file, const QString &fieldName, BinTabDsr *layout);
    [[nodiscard]] bool stSumDubl(const QString &file, const QStringList &fieldNames, BinTabDsr *layout);
    // stTestSort, stSort when the file is not in order, then stSumDubl of
    // the field names when they are given, over one read of the file; a
    // file already sorted without duplicates is not written.
    [[nodiscard]] bool stSortSumDubl(const QString &file, const QStringList &fieldNames, BinTabDsr *layout);
    [[nodiscard]] bool stUdalZero(const QString &file, const QString &fieldName, BinTabDsr *layout);
    [[nodiscard]] bool stMerge(const QString &file1, const QString &file2, const QString &outFile,
                 const QString &fieldName, int mode, BinTabDsr *layout);
    [[nodiscard]] bool stMerge(const QString &file, QByteArray *recs, const QString &outFile,
                 const QString &fieldName, int mode, BinTabDsr *layout);
    [[nodiscard]] bool stMergeFlds(const QString &file1, const QString &file2, const QString &outFile,
                     const QString &fieldName, int mode, BinTabDsr *layout,
                     QList<BinFldDsr *> *keys);
    [[nodiscard]] bool stMergeFlds(const QString &file, QByteArray *recs, const QString &outFile,
                     const QString &fieldName, int mode, BinTabDsr *layout,
                     QList<BinFldDsr *> *keys);
    [[nodiscard]] bool stMergePoMestu(const QString &file, QByteArray *recs, const QString &fieldName, int mode,
                        bool *changed, BinTabDsr *layout);
    QByteArray *stTovRptToTov(const QString &file, bool *ok);
    void stSortFilePrint(const QString &file, BinTabDsr *layout);

signals:
    void snProgress(QString text);

private:
    enum Order { OrdGoods, OrdKey, OrdKeys };

    // Ordering of the current operation.
    [[nodiscard]] bool setGoodsOrder(BinTabDsr *lay);
    [[nodiscard]] bool setKeyOrder(BinTabDsr *lay, BinFldDsr *key);
    [[nodiscard]] bool setKeysOrder(BinTabDsr *lay, QList<BinFldDsr *> *keys);
    bool less(const char *a, const char *b) const;
    int compare(const char *a, const char *b) const;
    QByteArray *viewA(const char *p) const;
    // recs with every run of duplicates summed into its first record.
    void sumDublCore(const QByteArray *recs, QByteArray *dst, const QList<BinFldDsr *> &flds);
    QByteArray *viewB(const char *p) const;
    QByteArray *tovRptCore(const QByteArray *recs, QByteArray *dst, bool *ok);

    // The two buffers: the source of an in-memory operation and its
    // destination (the caller's array is copied into buf1 first).
    void takeSource(QByteArray *recs, QByteArray **src, QByteArray **dst);
    [[nodiscard]] bool takeMem(QByteArray *recs, bool ready, bool *ok, QByteArray **src, QByteArray **dst);
    QByteArray *sortCore(QByteArray *src, QByteArray *dst);
    [[nodiscard]] bool testCore(const QByteArray *recs);
    void compressCore(const QByteArray *src, QByteArray *dst);
    void mergeCore(const QByteArray *in, int lenA, QByteArray *out, BinFldDsr *fld, int mode);
    [[nodiscard]] bool mergeFiles(const QString &file1, const QString &file2, const QString &outFile,
                    const QString &fieldName, int mode);
    QByteArray *readMergeBase(const QString &file, const QByteArray *recs);
    [[nodiscard]] bool mergeMem(const QString &file, QByteArray *recs, const QString &outFile,
                  const QString &fieldName, int mode);

    [[nodiscard]] bool fits(qint64 size, const QString &opName);
    [[nodiscard]] bool loadFile(const QString &file, const QString &opName);
    [[nodiscard]] bool rewriteFile(const QString &file, bool sort, bool compress);
    [[nodiscard]] bool readFile(const QString &file, QByteArray *into, const QString &opName,
                  bool missingIsEmpty = false, qint64 room = -1);
    [[nodiscard]] bool writeFile(const QString &file, const QByteArray &data);
    void setErr(const QString &text);
    void progress(const QString &title, qint64 n, qint64 total);
    int count(const QByteArray *a) const { return recLen > 0 ? a->size() / recLen : 0; }

    QByteArray buf1;
    QByteArray buf2;
    int bufSize = 0;

    Order order = OrdKey;
    BinTabDsr *layout = nullptr;
    int recLen = 0;
    int tovOff = 0;
    int tovLen = 0;
    BinFldDsr *keyFld = nullptr;
    QList<BinFldDsr *> *keyFlds = nullptr;
    mutable QByteArray cmpA;
    mutable QByteArray cmpB;

    // The ordering compiled when it is set: fields at fixed offsets compared
    // as bytes or as integers, with no look-up by name or type per
    // comparison. Empty where the ordering is not a plain one (the general
    // comparisons are used then).
    struct KeyStep {
        int off;
        int len;
        bool asInt;
        bool bigEndian;
        // A byte field of at most eight bytes with eight bytes of the record
        // from its start: compared as one number of its bytes, the rest of
        // the word masked off.
        bool word = false;
        quint64 mask = 0;
    };
    QVector<KeyStep> lessSteps;  // for less()
    QVector<KeyStep> cmpSteps;   // for compare()
    void compileOrder();
    void wordSteps();
    int stepCmp(const QVector<KeyStep> &steps, const char *a, const char *b) const;
    QByteArray *sortCompiled(QByteArray *src, QByteArray *dst);

    QString errStr;
    // The progress last told: a step that would tell the same is not told again.
    QString shownTitle;
    qint64 shownValue = -1;
    QString tmMalo;
    QString tmNeOtkr;
    QString tmZap;
    QString tmCht;
    QString tmNetPolya;
};

#endif
