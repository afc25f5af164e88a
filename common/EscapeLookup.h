// Escaping of texts for XML and JSON documents, getters over parsed JSON
// replies, substitution lists for document templates and one-star name
// patterns of exchange files.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class ParaStrok;

// --- XML -------------------------------------------------------------------

// Every "&" becomes "&amp;".
void strToXmlAmp(QString *s);
// Full XML escaping of a value, a table name or a field name: "&" first, then
// "<", ">", the double quote and the apostrophe, so the entities written for
// the quote and the others are not escaped again. Readers decode them.
void strToXml(QString *s);
QString strToXml(const QString &s);
// Every occurrence of the separator character becomes "&quot;sep&quot;" (the
// marker that the reader of XML copies turns back into the separator).
void sepToXml(QString *s, QChar sep);
// DLE (0x10) characters become blanks, then every ";" becomes DLE.
void semicolToDle(QString *s);
// Every DLE becomes ";".
void semicolFromDle(QString *s);

// --- JSON ------------------------------------------------------------------

// JSON string content (without the enclosing quotes): backslash and double
// quote escaped, control characters as \u00XX; everything else kept.
QString stringToJsonString(const QString &s);
QString utfStringToJsonString(const QString &s);
// Resolves JSON escapes: \" \\ \/ \b \f \n \r \t and \uXXXX (surrogate pairs
// included). A malformed escape keeps the escaped character as it is; a \u
// without four hexadecimal digits is dropped, and a text that ends inside it
// ends the decoding there.
QString jsonStringToString(const QString &s);

// The value of one key of a parsed JSON object; an absent key gives the
// default value of the kind.
QDateTime jsonGetDateTimeRpl(QMap<QString, QVariant> map, const QString &key, bool *ok);
QList<QVariant> jsonGetListRpl(QMap<QString, QVariant> map, const QString &key);
QString jsonGetStrRpl(QMap<QString, QVariant> map, const QString &key);
[[nodiscard]] bool jsonGetBoolRpl(QMap<QString, QVariant> map, const QString &key);
[[nodiscard]] int jsonGetIntRpl(QMap<QString, QVariant> map, const QString &key);
// The same for a code of the peer, 0 when absent: ok is false, and the value
// 0, when the key is there but holds no int (a text, a fraction, a number
// past the int, null), which read as 0 would pass for the peer's success.
[[nodiscard]] int jsonGetIntRpl(QMap<QString, QVariant> map, const QString &key, bool *ok);
// An amount, whole, in 64 bits (an int would wrap past 21 474 836.47).
[[nodiscard]] qint64 jsonGetInt64Rpl(QMap<QString, QVariant> map, const QString &key);

// --- Substitution lists ----------------------------------------------------

// Replaces every placeholder of the list in the text by the value of the same
// index (XML-escaped when escape is set). ok is false when a placeholder is
// missing from the text or one is left after the replacements; an unusable
// input (empty text, empty list, lists of different lengths) gives an empty
// text.
QString zamPoSpisku(const QString &text, const QStringList &plh, const QStringList &vals,
                    bool *ok, bool escape);
// The same with (placeholder, value) pairs: ok starts true; a placeholder
// missing from the text is only reported on the debug output, one left after
// the replacements makes ok false. An empty text or list gives an empty text.
QString zamPoSpisku(const QString &text, const QList<ParaStrok> &pairs, bool *ok, bool escape);
// The same; the value list may be longer and the placeholder "%*" is skipped.
QString zamPoSpiskuStar(const QString &text, const QStringList &plh, const QStringList &vals,
                        bool *ok, bool escape);

// Name patterns with one "*": "abc*.txt".
[[nodiscard]] bool getStarObr(const QString &name, const QString &pattern, QString *part);
[[nodiscard]] bool zamStarObr(const QString &pattern, const QString &value, QString *name);
[[nodiscard]] int getStarCnt(const QString &pattern);

// --- Parameters ------------------------------------------------------------

// "3,4" -> (3, 4) with ok true; anything but two decimal numbers joined by ","
// gives ok false (the parts that were numbers are kept).
QPair<int, int> getPara(const QString &text, bool *ok);
// The value after the key in the n-th line of a text file that contains the
// key (the last such line when there are fewer or n <= 0), trimmed and cut at
// its first blank; empty when none.
QString getKeyParm(const QString &fileName, const QString &key, int n);
// Appends a line to dbgVariant ("\r\n" between lines); a set flag sets
// flDbgVariant.
void setDbgVariant(const QString &text, bool flag);
