#ifndef Z7_COMMON_TEXTHELPERS_H
#define Z7_COMMON_TEXTHELPERS_H

#include <QString>
#include <QStringList>

// a and b joined by "\n" (either alone when the other is empty).
QString strPlusNl(const QString &a, const QString &b);
// b when a is empty, else a + "\r\n" + b.
QString appendCrNlIfNePust(const QString &a, const QString &b);
QString getStrPoFlag(bool flag, const QString &a, const QString &b);
// Upper case when the flag is set, else lower case.
QString toBigLit(bool flag, const QString &text);
// Stores the value when the flag pointer is given: the way out-flags are set.
void setBoolFlag(bool *flag, bool value);
// The value (0 to 10^width - 1) as width decimal digits, zeros in front,
// written at *at, which then points past them: the digits printf writes for
// "%0<width>d", without a format read.
void putZeroPadded(char **at, int value, int width);
// True when qDebug() << text writes the text between quotes as it stands
// (printable ASCII, no quote or backslash), so that a trace line may write
// it so without a debug stream.
[[nodiscard]] bool debugQuotesAsIs(const QString &text);

// True when the text contains any element of the list, ignoring case.
[[nodiscard]] bool isStrContSl(const QString &text, const QStringList &list);
// The first line that begins with key + sep, with key + sep removed from it.
QString getKeyValFromSl(const QStringList &lines, const QString &key, const QString &sep);
// The list without its trailing empty texts.
QStringList trailEmptyStr(const QStringList &list);

// True when the text is not empty and holds only the digits 0 to 9.
[[nodiscard]] bool isAllDigits(const QString &text);
// True when the text holds a Cyrillic letter of the Russian alphabet.
[[nodiscard]] bool isRus(const QString &text);
// "+" followed by digits, 8 to 12 characters in all.
[[nodiscard]] bool testTelNom(const QString &text);
// A dotted IPv4 address with four numbers of at most 255.
[[nodiscard]] bool testIPA(const QString &text);
// Two IPv4 addresses with equal numbers.
[[nodiscard]] bool eqIPA(const QString &a, const QString &b);
// Personal data and codes as the log shows them: the first and the last
// character kept, every other one a "*" (a text of one or two characters
// all "*").
QString maskMiddle(const QString &text);
// A new random UUID "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
QString creUUID();

#endif
