/*
 * Stores the key pointer without owning it; attrs and subTag start empty.
 */
#include "tables/DefTag.h"

DefTag::DefTag(const QString &name_, int kind_, DefName *key_)
    : name(name_), kind(kind_), key(key_)
{
}
