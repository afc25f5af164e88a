#ifndef Z7_APP_RAZBINP_H
#define Z7_APP_RAZBINP_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include app/"
#endif

#include <QList>
#include <QString>

#include "tables/NArray.h"

// The keyboard program of the desk, expanded: one named array per operation
// (the operation name and its program keys and semantic words), in file
// order, one list per desk window.
extern QList<NArray *> kasprdopers;
extern QList<NArray *> kasavtopers;
extern QList<NArray *> kasaltopers;
extern QList<NArray *> kaszchopers;
extern QList<NArray *> kasvvdopers;
extern QList<NArray *> kascenatovopers;
extern QList<NArray *> kasegaismarkas;
extern QList<NArray *> kasegaiseans;
extern QList<NArray *> kasktnmarkas;
extern QList<NArray *> kasktneans;
extern QList<NArray *> kaseans;
extern QList<NArray *> kasadrpok;
extern QList<NArray *> kasnampok;
extern QList<NArray *> kastelpok;
extern QList<NArray *> kascheks;
extern QList<NArray *> kasdiskkartaoper;
extern QList<NArray *> kasdigitsoper;
extern QList<NArray *> kasvzvchekopers;
extern QList<NArray *> kaszaprosoper;
extern QList<NArray *> kasnomfroper;
extern QList<NArray *> kasnomotd;

// Expansion of the keyboard program "kasopers.xml" read into the table
// descriptions.
class RazbInp
{
public:
    // Expands the operation list `list` with the macros of the list `macros`
    // into *out (emptied first): every "pk" item stays, every "mo" item
    // becomes the items of that macro. A missing list or macro list, an
    // unknown macro and a macro without items are logged; the result is then
    // false.
    static bool toperToLoper(const QString &list, const QString &macros, QList<NArray *> *out);
};

#endif
