#ifndef Z7_JOURNAL_JRNKORVEXLINK_H
#define Z7_JOURNAL_JRNKORVEXLINK_H

// What the journal tells and asks the Korvex back-office link: the shift's
// delivery numbers, which a delivery receipt takes and the shift totals
// bring level, and the link's own files that go with old journals. The link
// (exchange/korvex/DusKorvex) stands above the journal; it implements this
// and installs where the journal finds it when it is made. Without the link
// a delivery receipt has number 0 and only the journal's files go.

#include "common/HookSlot.h"

#include <QStringList>

class JrnKorvexLink : public HookSlot<JrnKorvexLink>
{
public:
    virtual ~JrnKorvexLink() = default;
    // The last delivery number of the current shift.
    virtual int getDostSmenLast() const = 0;
    // The last delivery number the journal of the shift holds.
    virtual void putDostSmenLast(int n) = 0;
    // Name filters of the link's files in the journal folder, deleted
    // together with old journals.
    virtual QStringList fileListForUdal() const = 0;
};

#endif
