#ifndef Z7_COMMON_TYPEERRTEXT_H
#define Z7_COMMON_TYPEERRTEXT_H

// Results of reports and of table reactions.

#include <QMetaType>
#include <QString>

// A code (0 none) and a text.
struct TypeErrText_
{
    int code = 0;
    QString text;

    TypeErrText_() = default;
    TypeErrText_(int c, const QString &t) : code(c), text(t) {}
    bool isEmpty() const { return code == 0 && text.isEmpty(); }
};

// The end of a report that went on after its call: a code and two texts.
struct TypeErrRpt
{
    int code = 0;
    QString text;
    QString text2;
};

// The result code of a report that goes on and ends later with its end
// signal (snEndRpt).
extern int rcRptCont;

Q_DECLARE_METATYPE(TypeErrText_)
Q_DECLARE_METATYPE(TypeErrRpt)

#endif
