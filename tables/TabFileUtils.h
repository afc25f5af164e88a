#ifndef Z7_TABLES_TABFILEUTILS_H
#define Z7_TABLES_TABFILEUTILS_H

// Record searches in table files on disk, readable records and text export.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class BoundedFile;
class QFile;
class BinFldDsr;
class BinTabDsr;

// ---- record searches ----------------------------------------------------
// Every search opens the given (closed) file itself by its name and closes
// it again. The searches by a field (findBinFile, findTextFile,
// findExTextFile) also take a file already opened for reading (a table on
// foreign ground, opened through its folder's root): it is read from its
// descriptor, never opened again by a name, and closed at the end. An
// output file, when given, is opened for writing and receives the found
// records. Modes and comparison kinds are the globals rez_firstrec ...,
// cmp_beg, cmp_mid, case_insens, case_sens.

QByteArray findRel(QFile* file, int recLen, const QByteArray& key, int keyOffset, int* count,
                   int mode, QFile* out);
QByteArray findRelAll(QFile* file, int recLen, const QByteArray& key, int keyOffset, int* count);
// Row of the first record whose key matches; -1 when none does.
[[nodiscard]] int findRelNdx(QFile* file, int recLen, const QByteArray& key, int keyOffset);
QByteArray getRecFromFile(QFile* file, int row, int recLen);

// Readies file for a search of the table at path. A table on foreign ground
// (the exchange folder, a stick) is opened here through its folder's root,
// once: only a plain file of one link is taken, and a link, a hard link or a
// pipe at its name or on the way leaves the file closed and without a name,
// so that the search finds nothing (and never blocks), the refusal logged
// with the file's name. A table of the work folder gets its name; the
// search opens it.
void fileToSearch(BoundedFile* file, const QString& path);

QByteArray findBinFile(QFile* file, int recLen, const QByteArray& key, BinFldDsr* fld, QFile* out,
                       int* count, int* row, int start, int mode, int cmp, QList<int>* rows);
QByteArray findTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                        int* count, int* row, int start, int mode, int cmp, int cs,
                        QList<int>* rows);
QByteArray findExTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                          int* count, int* row, int start, int mode, int cs, QList<int>* rows);

// ---- readable records and text export -------------------------------------
QString reprFromRecSep(const QByteArray& rec, BinFldDsr* fld, const QString& sep);
QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, char sep);
QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, const QStringList* names, char sep);
QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, const QList<BinFldDsr*>* flds,
                      char sep);
// 0 done, 1 no file, 2 read error, 3 record length 0.
[[nodiscard]] int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QString& txtFile, char sep,
                      const QString& header, const QString& footer);
[[nodiscard]] int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QStringList* names,
                      const QString& txtFile, char sep, const QString& header,
                      const QString& footer);
[[nodiscard]] int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QList<BinFldDsr*>* flds,
                      const QString& txtFile, char sep, const QString& header,
                      const QString& footer);

// ---- times kept in table files ----------------------------------------------
// Seconds since midnight of the "HH:mm:ss" time in a field of a table file;
// ok false and the current time when there is none.
[[nodiscard]] int getSecsFromFile(const QString& tableFile, int row, const QString& field, bool* ok);

#endif
