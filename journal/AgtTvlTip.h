#ifndef Z7_JOURNAL_AGTTVLTIP_H
#define Z7_JOURNAL_AGTTVLTIP_H

// Which variable-length text of a goods line is the agent's name: the open
// receipt reads it back from its records. The agent goods service
// (fiscal/AgtPrd) stands above the journal; it implements this and installs
// where the receipt finds it when it is made. Without one a line has no
// agent name.

#include "common/HookSlot.h"

class AgtTvlTip : public HookSlot<AgtTvlTip>
{
public:
    virtual ~AgtTvlTip() = default;
    // Whether a text of this type is the agent's name.
    virtual bool ifTipAGT(int type) const = 0;
};

#endif
