#ifndef Z7_JOURNAL_JRNCURCHVIEW_H
#define Z7_JOURNAL_JRNCURCHVIEW_H

// What an open receipt asks of the table it is drawn in. The window floor
// implements it (journal/win/JrnCurChTab) and installs its maker in
// JrnCurCh::viewMaker; the model itself never touches a widget.

class JrnCurChView
{
public:
    virtual ~JrnCurChView() = default;
    // The per-operation views were built: the receipt can be drawn.
    virtual bool bound() const = 0;
    // Redraws the whole table; sel is the record to make current, -1 the
    // last drawn row.
    virtual void outCurChek(int sel) = 0;
    // Moves the table's current cell to the row, column 0.
    virtual void setCurrentCell(int row) = 0;
};

#endif
