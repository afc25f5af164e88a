/*
 * Keeps equal-length records end to end in one byte array and edits them by index, record n
 * starting at byte n * recLen. The count is derived from the buffer size by recount(), so methods
 * call it before they test an index and again after the size has changed. Appends raise only the
 * change counter, while edits that can touch stored records go through rewrote(), which lets a
 * reader tell growth from rewriting. init() sets the record length that all this arithmetic rests
 * on.
 */
#include "journal/JCCRepr.h"

#include "common/TextHelpers.h"

#include <QDebug>


JCCRepr::JCCRepr(QObject *parent) : QObject(parent)
{
}

JCCRepr::~JCCRepr() = default;

void JCCRepr::recount()
{
    // Only whole records count: 250 bytes with recLen 100 give 2. A length of zero or less gives 0
    // instead of a division by zero.
    recCount = recLen > 0 ? buffer.size() / recLen : 0;
}

bool JCCRepr::init(int recLen_, int maxRecs_, const QString &name_, int protocol_)
{
    recLen = recLen_;
    maxRecs = maxRecs_;
    name = name_;
    protocol = protocol_;
    byteCapacity = recLen * maxRecs;
    if (protocol > 0)
        qDebug() << "JCCRepr::init:" << name << recLen << maxRecs << protocol;
    buffer.clear();
    // Emptying counts as a rewrite, so onlyAppendedSince() turns false for every version number
    // taken earlier.
    rewrote();
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::/init recCount:" << name << recCount;
    return true;
}

int JCCRepr::size()
{
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::size:" << name << recCount;
    return recCount;
}

void JCCRepr::clear()
{
    buffer.clear();
    rewrote();
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::/clear recCount:" << name << recCount;
}

QByteArray JCCRepr::getBuffer()
{
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::getBuffer recCount:" << name << recCount;
    return buffer;
}

int JCCRepr::putRecord(QByteArray rec, bool *ok)
{
    recount();
    const int n = recCount;
    if (rec.size() != recLen) {
        qWarning() << "JCCRepr::putRecord refused, length:" << name << rec.size() << recLen;
        setBoolFlag(ok, false);
        return -1;
    }
    // Tested against the count before the append: with maxRecs 1000 the record at index 999 still
    // gives true, the one at index 1000 false.
    setBoolFlag(ok, n < maxRecs);
    buffer.append(rec);
    // rewritten stays as it is, because the records already stored keep their bytes and places.
    ++changes;
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::putRecord:" << name << n << recCount;
    return n;
}

int JCCRepr::putChek(QByteArray recs, bool *ok)
{
    recount();
    const int before = recCount;
    // 250 bytes with recLen 100 leave torn = 50. Appending those too would shift every later
    // record off its boundary.
    const int torn = recLen > 0 ? recs.size() % recLen : 0;
    if (torn > 0) {
        qWarning() << "JCCRepr::putChek cut record dropped:" << name << recs.size() << torn;
        recs.chop(torn);
    }
    buffer.append(recs);
    ++changes;
    recount();
    setBoolFlag(ok, torn == 0);
    if (protocol > 0)
        qDebug() << "JCCRepr::putChek:" << name << recs.size() << before << recCount;
    return recCount;
}

QByteArray JCCRepr::getRecord(int n, bool *ok)
{
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::getRecord:" << name << n << recCount;
    if (n < 0 || n >= recCount) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    setBoolFlag(ok, true);
    return buffer.mid(n * recLen, recLen);
}

int JCCRepr::insRecord(int n, QByteArray rec, bool *ok)
{
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::insRecord:" << name << recCount << n << rec.size();
    if (rec.isEmpty() || rec.size() != recLen || n < 0 || n >= recCount) {
        setBoolFlag(ok, false);
        return -1;
    }
    // Behind the last record this is a plain append and is versioned as one. An empty store has no
    // valid n, so its first record has to come through putRecord() or putChek().
    if (n == recCount - 1) {
        static_cast<void>(putRecord(rec, ok)); // of the record length: appended, ok tells the capacity
    } else {
        buffer.insert((n + 1) * recLen, rec);
        rewrote();
        setBoolFlag(ok, true);
    }
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::/insRecord:" << name << recCount;
    return recCount;
}

QByteArray JCCRepr::replRecord(int n, QByteArray rec, bool *ok)
{
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::replRecord:" << name << n << recCount << rec.size() << recLen;
    if (rec.size() != recLen || n < 0 || n >= recCount) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    const QByteArray old = buffer.mid(n * recLen, recLen);
    buffer.replace(n * recLen, recLen, rec);
    rewrote();
    setBoolFlag(ok, true);
    if (protocol > 0)
        qDebug() << "JCCRepr::/replRecord recCount:" << name << recCount;
    return old;
}

QByteArray JCCRepr::replRecords(int first, QByteArray recs, bool *ok)
{
    recount();
    const int n = recs.size() / recLen;
    const int rest = recs.size() % recLen;
    if (protocol > 0)
        qDebug() << "JCCRepr::replRecords:" << name << first << recCount << n << rest;
    // The number of replaced records follows from the bytes given, so the store keeps its size: 3
    // records from first 2 need at least 5 stored.
    if (rest != 0 || first < 0 || first + n > recCount) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    const QByteArray old = buffer.mid(first * recLen, n * recLen);
    buffer.replace(first * recLen, n * recLen, recs);
    rewrote();
    setBoolFlag(ok, true);
    if (protocol > 0)
        qDebug() << "JCCRepr::/replRecords recCount:" << name << recCount << n;
    return old;
}

QByteArray JCCRepr::replRecsOnRecs(int first, int count, QByteArray recs, bool *ok)
{
    recount();
    // The replaced run must lie inside the store, as for the other replacements.
    if (recs.size() % recLen != 0 || first < 0 || count < 0 || first + count > recCount) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    const QByteArray old = buffer.mid(first * recLen, count * recLen);
    // The size may change here: 5 records in place of 2 add 3, hence the second recount(). Empty
    // recs remove the run, and count 0 inserts before first.
    buffer.replace(first * recLen, count * recLen, recs);
    rewrote();
    recount();
    setBoolFlag(ok, true);
    return old;
}

QByteArray JCCRepr::remRecord(int n, bool *ok)
{
    recount();
    if (protocol > 0)
        qDebug() << "JCCRepr::remRecord recCount u:" << name << recCount << n;
    if (n < 0 || n >= recCount) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    const QByteArray old = buffer.mid(n * recLen, recLen);
    buffer.remove(n * recLen, recLen);
    // Every later record has moved down by one index, so readers must not take this for an append.
    rewrote();
    recount();
    setBoolFlag(ok, true);
    if (protocol > 0)
        qDebug() << "JCCRepr::/remRecord recCount size:" << name << recCount;
    return old;
}
