#ifndef Z7_JOURNAL_JRNNAMES_H
#define Z7_JOURNAL_JRNNAMES_H

// Shift journal file names, lists of shift keys over the journal folder and
// helpers over report-list tables.
//
// A closed shift's journal is named kk ii zzzz ".jrn": the two-character
// cash-desk number, the journal index in two digits and the Z number in four.
// Companions share the first 8 characters (".jro" marks an unloaded journal).

#include "directories/KkNames.h"
#include "directories/ParaZI.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

QString fnKKM(const QString &pattern, int n);
QString fnKkmData(const QString &pattern, int n, const QString &id, const QDateTime &dt);

[[nodiscard]] int cmpByteArray(const char *a, const char *b, int len);
[[nodiscard]] int ziListIndexOf(const QList<ParaZI> &list, const ParaZI &key);

// The journal folder: work folder + "/" + journal subfolder + "/".
QString jrnDir();

void addTekJrn(QList<ParaZI> *list);
void creJrnList(const QString &ending, QList<ParaZI> *list);
void creJrnUnld(const QString &ending, QList<ParaZI> *first, QList<ParaZI> *second);
void creJrnOtDo(int from, int to, const QString &ending, QList<ParaZI> *list);
// The same journals as creJrnOtDo, their companions left alone.
void listJrnOtDo(int from, int to, QList<ParaZI> *list);
void dbgPrintZIList(const QString &caption, const QList<ParaZI> *list);

[[nodiscard]] bool setRptOpoN(const QString &file);
[[nodiscard]] bool setRptNpoO(const QString &file);
[[nodiscard]] bool dopStdRpt(const QString &file, const QStringList &names, const QStringList &codes);
void testRptFile(const QString &file);

#endif
