#ifndef Z7_JOURNAL_JCCREPR_H
#define Z7_JOURNAL_JCCREPR_H

// The records of one receipt in memory: equal-length records laid end to end
// in one buffer, addressed by index from 0. The store knows nothing of record
// kinds; nothing of it is written to a file.

#include <QByteArray>
#include <QObject>
#include <QString>

class JCCRepr : public QObject
{
    Q_OBJECT
public:
    explicit JCCRepr(QObject *parent = nullptr);
    ~JCCRepr() override;

    [[nodiscard]] bool init(int recLen, int maxRecs, const QString &name, int protocol);
    [[nodiscard]] int size();
    void clear();
    QByteArray getBuffer();

    // Appends one record; returns its index. ok is false when the store
    // already held its capacity (the record is appended all the same). A
    // record that is not of the record length would break every record after
    // it: it is refused with -1 and ok false, nothing appended.
    [[nodiscard]] int putRecord(QByteArray rec, bool *ok = nullptr);
    // Appends the whole records of the bytes at once; returns the count
    // afterwards. A cut record at their end is not appended: ok is false then.
    [[nodiscard]] int putChek(QByteArray recs, bool *ok = nullptr);
    QByteArray getRecord(int n, bool *ok = nullptr);
    // Inserts after record n; returns the count afterwards, -1 when nothing
    // was inserted (a record not of the record length, an n outside the
    // store; ok false). After the last record the capacity is reported as
    // putRecord reports it.
    [[nodiscard]] int insRecord(int n, QByteArray rec, bool *ok = nullptr);
    QByteArray replRecord(int n, QByteArray rec, bool *ok = nullptr);
    QByteArray replRecords(int first, QByteArray recs, bool *ok = nullptr);
    // Replaces the run of count records from first by the given records
    // (possibly another number of them); the run must lie inside the store.
    QByteArray replRecsOnRecs(int first, int count, QByteArray recs, bool *ok = nullptr);
    QByteArray remRecord(int n, bool *ok = nullptr);
    // Grows with every change of the records (and with init and clear): a
    // reader that saw the same number saw the same records.
    quint64 version() const { return changes; }
    // Whether every change since that version appended records at the end:
    // the records a reader saw then are all there, as they were.
    bool onlyAppendedSince(quint64 v) const { return rewritten <= v && v <= changes; }

private:
    void recount();
    // A change that may have touched records already there.
    void rewrote() { rewritten = ++changes; }

    QByteArray buffer;
    int recCount = 0;
    int byteCapacity = 0;
    int recLen = 1;
    int maxRecs = 0;
    QString name;
    int protocol = 0;
    quint64 changes = 0;
    quint64 rewritten = 0;
};

#endif
