#ifndef Z7_FISCAL_FRTEXTS_H
#define Z7_FISCAL_FRTEXTS_H

// Texts of the codes and bit sets of fiscal registers, fiscal storages and the
// fiscal data formats, shared by the drivers, and two date-time shifts.

#include <QDateTime>
#include <QString>
#include <QStringList>

// The text of a code every driver shares (500-506, 601, 602): the code, ". ",
// the detail with ". " when given, then the text; found true. Any other code:
// "Ошибка <code>. [detail. ]Неизвестная ошибка", found false.
QString getErrTabText(int rc, bool *found, const QString &detail);
// The part of an error text before its first "|", the part for the cashier.
QString getErrTextForKas(const QString &text);

// The fiscal-storage warnings set in the flags, one a line ("\r\n" between).
QString flagPredForFN(unsigned int flags);
// The name of the fiscal storage's current document by its code; empty for
// a code it does not know.
QString fnDocName(int code);
// "1.0", "1.05", "1.1", "1.2" for 1 to 4; "???" otherwise.
QString verFfdToStr(int ver);

// Marking-code check results: tag 2106 bits, only their failures, tag 2105,
// tag 2109 and the storage's own check.
QString fr2106txt(int bits);
QString fr2106err(int bits);
QString fr2105txt(int code);
QString fr2109txt(int code);
QString frOICMtxt(int code);

// Registration attributes of a register: the names of the set bits; -1 gives
// an empty list.
QStringList getNamsExtRabKKT(int bits);
QStringList getNamsPriznakAgentaKKT(int bits);
QStringList getNamsRegRabKKT(int bits);

// The date-time moved hours back (utcToLocal) or forward (localToUtc).
QDateTime utcToLocal(const QDateTime &dt, int hours);
QDateTime localToUtc(const QDateTime &dt, int hours);

#endif
