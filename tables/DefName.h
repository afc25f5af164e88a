#ifndef Z7_TABLES_DEFNAME_H
#define Z7_TABLES_DEFNAME_H

#include <QString>
#include <QStringList>

// One attribute or keyword of the description vocabulary.
class DefName
{
public:
    enum Kind { KindInteger = 1, KindList = 2, KindText = 3 };
    // flags == FlagRepeat: the attribute may be given any number of times.
    enum { FlagRepeat = 2 };

    DefName(const QString &name, int kind, int flags);
    ~DefName();
    DefName(const DefName &) = delete;
    DefName &operator=(const DefName &) = delete;

    QString name;
    int kind;
    int flags;
    QStringList *values;  // listed values, never null (may be empty)
};

#endif
