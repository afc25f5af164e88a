#ifndef Z7_ADMIN_RPTACCUM_H
#define Z7_ADMIN_RPTACCUM_H

// The accumulation list of a shift report (hours, cashiers, departments,
// groups): an entry is found by a linear search for its key; a key not yet
// there gets a new zeroed entry at the end, so the list keeps the order in
// which the keys first appear in the journal and is printed so.

#include <QList>

// Entry has a member `key` and is zeroed by value-initialisation.
template <typename Entry, typename Key>
Entry &rptAccumEntry(QList<Entry> *list, const Key &key)
{
    for (Entry &e : *list)
        if (e.key == key)
            return e;
    Entry e{};
    e.key = key;
    list->append(e);
    return list->last();
}

#endif
