#ifndef Z7_FISCAL_SVERKA_H
#define Z7_FISCAL_SVERKA_H

// Reconciliation of the shift journal with a fiscal register: for each
// operation kind (2 sale, 3 sale return, 4 purchase, 5 purchase return) the
// journal's totals for one register against that register's own, recorded
// as journal records in a reconciliation document, with a verdict. Also the
// additional register's totals document before a report, the posting of a
// receipt's goods to the goods report and stock, payment totals read from a
// register, and two repairs of the journal from the receipt image kept in
// the text journal.

#include "fiscal/TypeSverkaRez.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/Jrn.h"

#include <QDate>
#include <QString>
#include <QTime>

class JrnCurCh;
struct TypeTellor;

// A reconciliation record as the receipt keeps it: a presence word, the
// four payment amounts and the register index.
using TypeSverkaSum4 = TypeSum4;

// The last verdicts and totals of each kind: the register's (..fi), the
// journal's (..ji, rc 0) and their differences (..fiji).
extern TypeSverkaRez prdrez, vprdrez, pkprez, vpkprez;
extern FrTypeSmenaItogi prdfi, vprdfi, pkpfi, vpkpfi;
extern FrTypeSmenaItogi prdji, vprdji, pkpji, vpkpji;
extern FrTypeSmenaItogi prdfiji, vprdfiji, pkpfiji, vpkpfiji;

TypeSverkaRez sverkaOper(int kind, JrnCurCh *chek, bool write, bool main, bool *flag);
TypeSverkaRez sverkaSmen(JrnCurCh *chek, bool write, bool main);
TypeSverkaRez sverkaJrnOper(int kind, JrnCurCh *chek, bool write, bool main);
TypeSverkaRez sverkaJrnSmen(JrnCurCh *chek, bool write, bool main);
void setSverkaRez(int kind, const TypeSverkaRez &rez);
void setSverkaItogi(int kind, const FrTypeSmenaItogi &fi, const FrTypeSmenaItogi &ji,
                    const FrTypeSmenaItogi &fiji);
// The differences record of register and journal totals.
FrTypeSmenaItogi sverkaRazn(const FrTypeSmenaItogi &fi, const FrTypeSmenaItogi &ji);

// Whether the additional register was used in the shift; unless suppressed,
// writes its journal totals as a document into the shift journal.
[[nodiscard]] bool testSmenDopFr(bool noRecs, JrnCurCh *chek, int kasNom, const QString &fio, int prava);

// Posts a registered receipt's goods to the goods report and the stock;
// failures go to the error log only.
void ifTovRpt(JrnCurCh *chek, bool main);
// The error-log lines of the posting's result code and missing-goods flag.
void tovRptErrLog(int rc, bool notFound, int chekNom, const QDate &date, const QTime &time);

// The code of a register amount that an int cannot carry: the amount is
// refused (and logged), never cut to 32 bits.
constexpr int rcSumOutOfRange = -2;

// The takings of a stored totals record; *present tells whether it is there.
[[nodiscard]] qint64 getViruchka(const TypeSverkaSum4 &sum, bool *present);
// A payment kind's total of one operation kind, and its net total of the
// shift, read from the register.
[[nodiscard]] int getFrOprSumOpl(int kind, int nopl, int *summa, bool main, bool *flag);
[[nodiscard]] int getFrSumOpl(int nopl, int *summa, bool main);

// Repairs of the journal from the last unconfirmed receipt image.
[[nodiscard]] int korrJrnPovtOtm(JrnCurCh *chekRest, JrnCurCh *chekCur, bool main);
[[nodiscard]] int korrJrnOtkr(JrnCurCh *chekRest, JrnCurCh *chekDoc, const TypeTellor &kas, bool write, bool main);
void testRash(JrnCurCh *chek, bool noImage, int logType, int kind, const FrTypeSmenaItogi &diff,
              const QString &korrName, bool main);

#endif
