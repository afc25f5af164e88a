#ifndef CHEKTYPELIST_H
#define CHEKTYPELIST_H

#include <QStringList>

// Receipt types by code: the position of a text is its code (0 "ЗАКРЫТ" ...
// 9 "ДЕКЛАРАЦИЯ"), in long and short form. Null until the start-up has
// called SysLoad::creChekTypeList; never changed afterwards.
extern QStringList *peichektype;
extern QStringList *peishortchektype;

#endif
