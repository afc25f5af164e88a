#ifndef Z7_MARKING_KTNKORVEXLINK_H
#define Z7_MARKING_KTNKORVEXLINK_H

// The Korvex back-office link as the mark check sees it: the domestic marks
// come through it (it loads their directory and checks a mark with the back
// office), so goods go through the domestic check only while the link is
// there. The link (exchange/korvex/DusKorvex) stands above the marking
// service; it implements this and installs where the check finds it when it
// is made. Without the link there is no domestic check.

#include "common/HookSlot.h"

class KtnKorvexLink : public HookSlot<KtnKorvexLink>
{
public:
    virtual ~KtnKorvexLink() = default;
};

#endif
