#ifndef Z7_JOURNAL_JCCREPR_H
#define Z7_JOURNAL_JCCREPR_H

// The record store of one receipt: its records, each of the journal's record
// length, one after another.

#include <QByteArray>
#include <QObject>
#include <QString>

class JCCRepr : public QObject
{
    Q_OBJECT
public:
    explicit JCCRepr(QObject *parent = nullptr) : QObject(parent) {}

    // Takes the record length and the capacity (records); false when either
    // is not above 0.
    bool init(int recLen, int capacity, const QString &name, int protocol);

    int recLen() const { return m_recLen; }
    int capacity() const { return m_capacity; }
    int count() const { return m_recLen > 0 ? m_image.size() / m_recLen : 0; }
    const QByteArray &image() const { return m_image; }
    // Appends one record, padded or cut to the record length; false when the
    // store is full or not set up.
    bool append(const QByteArray &rec);
    void clear() { m_image.clear(); }

private:
    int m_recLen = 0;
    int m_capacity = 0;
    QString m_name;
    QByteArray m_image;
};

#endif
