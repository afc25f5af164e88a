#ifndef Z7_TESTS_MARKING_KTNTESTUTIL_H
#define Z7_TESTS_MARKING_KTNTESTUTIL_H

// A marking module of a test whose settings tables are not described: its
// start still takes the kind codes from the journal numbering and builds
// the error texts; the keg options are those of a fresh install.

#include "marking/KtnPrd.h"

namespace z7test {

inline void startUnbound(KtnPrd &k)
{
    static_cast<void>(k.init()); // false without its tables: the module starts all the same
}

// The keg options of a fresh install, as "Марочные изделия/Кеги пива:опции"
// gives them.
constexpr const char *kKegDefaults[][2] = {
    {"продажа больше остатка", "выдать ошибку"},
    {"кега не подключена", "выдать ошибку"},
    {"возврат пива", "возвратить как маркированный"},
    {"при возврате изменять остаток кеги", "+"},
    {"истёк срок годности", "выдать ошибку"},
    {"продажа по объёму", "-"},
    {"сжатый чек: печать подсуммированных позиций", "+"},
    {"сжатый чек: сжатый чек в журнал", "+"},
    {"сжатый чек: только один чек в журнал", "+"},
};

inline void setKegDefaults(KtnPrd &k)
{
    for (const auto &o : kKegDefaults)
        k.setKegPrdOpt(QString::fromUtf8(o[0]), QString::fromUtf8(o[1]));
}

} // namespace z7test

#endif
