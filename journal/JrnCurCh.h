#ifndef Z7_JOURNAL_JRNCURCH_H
#define Z7_JOURNAL_JRNCURCH_H

// The open receipt: the journal records of one receipt and the values
// computed from them.

#include <QObject>

class JrnCurCh : public QObject
{
    Q_OBJECT
public:
    explicit JrnCurCh(QObject *parent = nullptr) : QObject(parent) {}

    // Total of the receipt, kopecks (register "итог").
    int itog = 0;
};

#endif
