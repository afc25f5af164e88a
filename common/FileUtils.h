#ifndef Z7_COMMON_FILEUTILS_H
#define Z7_COMMON_FILEUTILS_H

// Files, paths and record searches in table files on disk.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;
class BinFldDsr;
class BinTabDsr;

// ---- record searches ----------------------------------------------------
// Every search opens the given (closed) file itself and closes it again. An
// output file, when given, is opened for writing and receives the found
// records. Modes and comparison kinds are the globals rez_firstrec ...,
// cmp_beg, cmp_mid, case_insens, case_sens.

QByteArray findRel(QFile* file, int recLen, const QByteArray& key, int keyOffset, int* count,
                   int mode, QFile* out);
QByteArray findRelAll(QFile* file, int recLen, const QByteArray& key, int keyOffset, int* count);
// Row of the first record whose key matches; -1 when none does.
int findRelNdx(QFile* file, int recLen, const QByteArray& key, int keyOffset);
QByteArray getRecFromFile(QFile* file, int row, int recLen);

QByteArray findBinFile(QFile* file, int recLen, const QByteArray& key, BinFldDsr* fld, QFile* out,
                       int* count, int* row, int start, int mode, int cmp, QList<int>* rows);
QByteArray findTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                        int* count, int* row, int start, int mode, int cmp, int cs,
                        QList<int>* rows);
QByteArray findExTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                          int* count, int* row, int start, int mode, int cs, QList<int>* rows);

// Goods records of the goods directory and of the Korvex link; ost receives
// the stock of the first one when stock is kept, else 0.
QByteArray findAllBarCodeDkv(const QByteArray& barcode, int* ost, int* count);
QByteArray findAllTovCodeDkv(const QByteArray& code, int* ost, int* count);

// ---- readable records and text export -------------------------------------
QString reprFromRecSep(const QByteArray& rec, BinFldDsr* fld, const QString& sep);
QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, char sep);
QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, const QStringList* names, char sep);
QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, const QList<BinFldDsr*>* flds,
                      char sep);
// 0 done, 1 no file, 2 read error, 3 record length 0.
int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QString& txtFile, char sep,
                      const QString& header, const QString& footer);
int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QStringList* names,
                      const QString& txtFile, char sep, const QString& header,
                      const QString& footer);
int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QList<BinFldDsr*>* flds,
                      const QString& txtFile, char sep, const QString& header,
                      const QString& footer);

// ---- files and folders ------------------------------------------------------
bool remFile(const QString& file);
int fileSize(const QString& file);
int getRowsOfFile(const QString& file, int recLen);
// The program's private temporary folder (created on first use, removed at exit).
QString getTmpDir();
QString fullNameToDirFn(const QString& path);
QString getFileName(const QString& path);
bool mkpath(const QString& folder);
bool mkEmptyPath(const QString& folder);
bool cpyPath(const QString& from, const QString& to);
bool replaceFile(const QString& target, const QString& newFile, const QString& backup);
bool moveFile(const QString& from, const QString& to);
// Read and write for owner and group, read for others (0664); 0 on success.
int setAllPravDostToFile(const QString& file);
bool remFiles(const QString& folder, const QStringList& filters);
void delFiles(const QString& folder, const QStringList& filters);
void delFile(const QString& folder, const QString& pattern, const QStringList& keepPrefixes);
void avtUdalFile(int days, const QString& folder, const QStringList& filters);
QStringList getSubDirs(const QString& folder);
QStringList getVigrListFn(const QString& folder, const QStringList& filters,
                          const QStringList& suffixes);
bool listToFile(const QString& file, const QStringList& lines);
bool listAppendFile(const QString& file, const QStringList& lines);
bool addFile(const QString& file, const QStringList& lines);
bool addFile(const QString& file, const QStringList& lines, int codePage);
bool addStrToFile(const QString& file, const QString& text);
bool addFile(const QString& target, const QString& source);
int appendFile(const QString& target, const QString& source);
// Replaces the whole file in one step: a new file is written in the same
// folder, flushed to the disk and renamed over the old one, so a failed or
// interrupted write leaves the old file whole.
bool baToFile(const QString& file, const QByteArray& bytes);
bool saveFileWhole(const QString& file, const QByteArray& bytes);
QByteArray baFromFile(const QString& file, bool* ok);
// The whole file; none when it cannot be opened or is read short.
std::optional<QByteArray> baFromFileOpt(const QString& file);
bool getFile(const QString& file, QStringList* lines);
bool clrFile(const QString& file);
int getSecsFromFile(const QString& tableFile, int row, const QString& field, bool* ok);
void dbgPrintTxtFile(const QString& file);

#endif
