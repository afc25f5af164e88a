#ifndef Z7_JOURNAL_JRNCURCH_H
#define Z7_JOURNAL_JRNCURCH_H

// The open receipt: the journal records of one receipt and the values
// computed from them.

#include "journal/ParaZI.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class JCCRepr;

class JrnCurCh : public QObject
{
    Q_OBJECT
public:
    explicit JrnCurCh(QObject *parent = nullptr) : QObject(parent) {}

    // Binds the receipt to its record store; false when the store cannot be
    // set up. The receipt is empty afterwards.
    bool init(int recLen, int capacity, JCCRepr *store, const QString &name, int protocol);
    void clear();
    int getRecCount() const;
    // Appends a record; false (and *err set) when the receipt is full or not
    // set up.
    bool putNewRec(const QByteArray &rec, bool *err = nullptr, bool recalc = true, bool redraw = false);
    // The receipt's records, one after another.
    QByteArray image() const;
    // Writes the receipt to the current shift journal, or to the journal of
    // the given shift, and empties it; an empty receipt gives true. The
    // receipt is kept when the journal write fails.
    bool unload();
    bool unload(const ParaZI &shift);

    // Total of the receipt, kopecks (register "итог").
    int itog = 0;

private:
    JCCRepr *m_store = nullptr;
    QString m_name;
};

#endif
