#ifndef Z7_DIRECTORIES_TEKJRNFILE_H
#define Z7_DIRECTORIES_TEKJRNFILE_H

// The current shift's journal as the goods directory sees it: a new goods
// layout puts aside the journal written in the old one. The shift journal
// (journal/JrnSmen) stands above the directory; it implements this and
// installs where the directory finds it when it is made. Without one there
// is no journal to put aside.

#include "common/HookSlot.h"

#include <QString>

class TekJrnFile : public HookSlot<TekJrnFile>
{
public:
    virtual ~TekJrnFile() = default;
    // The journal's file under the work folder ("/dat/pkm.jrn").
    virtual QString jrnFileName() const = 0;
};

#endif
