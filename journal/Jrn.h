#ifndef Z7_JOURNAL_JRN_H
#define Z7_JOURNAL_JRN_H

#include "tables/KoefOpl.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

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

    // The code of an operation name; 0 (SBROS) for a name without a code.
    int getKop(const QString &oper) const;
    // The code ("коп") of a record.
    static int getOper(const QByteArray &rec);

    // A j_kasidf record: receipt, report or cashier mark.
    QByteArray creKasIdfRec(const QString &oper, const QString &kkm, int kasNom, int chekNom, int chekType,
                            int oplType, const QDate &date, const QTime &time, const KoefOpl &koef, int zNom,
                            const QString &fio, int prava, int fr);
    // A j_doknom record: an operation with a number.
    QByteArray creDokNom(const QString &oper, int nomer);

    // Record length of the journal and the record capacity of a receipt.
    int recLen = 54;
    int maxChekRecs = 1000;
};

extern Jrn *jrn;

#endif
