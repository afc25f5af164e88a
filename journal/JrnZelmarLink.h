#ifndef Z7_JOURNAL_JRNZELMARLINK_H
#define Z7_JOURNAL_JRNZELMARLINK_H

// What the shift close asks of the Ostrivan Tellor back-office link: the
// operation lines of the closed shift's journal, in a file beside it. The
// link (exchange/DusZelmar) stands above the journal; it implements this and
// installs where the journal finds it when it is made. Without the link the
// close writes no operation file.

#include "common/HookSlot.h"
#include "directories/ParaZI.h"

#include <QString>

class JrnZelmarLink : public HookSlot<JrnZelmarLink>
{
public:
    virtual ~JrnZelmarLink() = default;
    // Writes the operation lines of the shift's journal into the file, which
    // appears only when complete: 0 done, 1 error, 5 stopped, 6 the journal
    // not opened. With a working flag the run stops once it is cleared.
    [[nodiscard]] virtual int putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *run) = 0;
};

#endif
