#ifndef RAZBINP_H
#define RAZBINP_H

#include <QList>
#include <QObject>
#include <QString>

class Fld;
class NArray;
class XmlTabDsr;

// Flattens the operations of an operation list ("kopl") into plain lists of
// pseudo-key names, macro-operations ("mo", from a "mopl" list) expanded.
class RazbInp : public QObject
{
    Q_OBJECT
public:
    explicit RazbInp(QObject *parent = nullptr);

    // Expands every operation of the list into operList, one NArray per
    // operation; false at the first fault (the earlier ones stay).
    [[nodiscard]] bool toperToLoper(const QString &operName, const QString &macroName, QList<NArray *> *operList);
    // One operation; appends its NArray when every child expanded.
    [[nodiscard]] bool pkmoCopy(Fld *oper);
    // Appends the pseudo-keys of the named macro-operation.
    [[nodiscard]] bool moCopy(const QString &name, NArray *array);

    XmlTabDsr *operTab = nullptr;
    XmlTabDsr *macroTab = nullptr;
    QList<NArray *> *operList = nullptr;
};

#endif
