#ifndef Z7_JOURNAL_JRN_H
#define Z7_JOURNAL_JRN_H

#include <QObject>
#include <QString>

class BinFldDsr;

// The journal record model (one object for the program, `jrn`).
class Jrn : public QObject
{
    Q_OBJECT
public:
    explicit Jrn(QObject *parent = nullptr);

    // A goods-directory field as it lies inside a journal goods record, or in
    // a goods-report record; a new descriptor owned by the caller, null when
    // there is no such field.
    BinFldDsr *jrnTovFld(const QString &field);
    BinFldDsr *jrnTovRptFld(const QString &field);
};

extern Jrn *jrn;

#endif
