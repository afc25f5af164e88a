#ifndef Z7_UI_ROWNUMBERHEADER_H
#define Z7_UI_ROWNUMBERHEADER_H

// The row-number header of a table whose rows are numbered 1, 2, 3 ...:
// Qt measures the labels of up to 200 rows for the header's width whenever
// a row is added, so a table filled row by row costs more at each row. This
// header measures them as Qt does, once for each number of digits of the
// last row shown (and again when its font, style or labels change), and answers
// that width in between: the digits of a font are of one width, so the
// header the cashier sees is the one Qt would draw.
// A table may keep room for more digits than its rows have: the header is
// then as wide from the start as Qt draws it for the first number of that
// many digits, and the columns stay where they are (and the table is not
// drawn again whole) when the rows reach it.

#include "ui/MeasuredHeader.h"

class QTableView;

class RowNumberHeader : public MeasuredHeader
{
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Puts a row-number header in place of the table's vertical header,
    // with its settings (shown or hidden, font, style sheet, section sizes,
    // alignment, clicks); a table that has one keeps it. Call it before the
    // table has rows: the sizes of the rows go with the old header.
    // reservedDigits: the room kept for the row numbers (0: as they come).
    static void install(QTableView *table, int reservedDigits = 0);

protected:
    void forget() const override
    {
        for (QSize &m : measured)
            m = QSize();
        reserved = QSize();
    }

private:
    // The label of the first number of reservedDigits digits, measured as
    // Qt measures the label of a row.
    QSize reservedSize() const;

    int reservedDigits = 0;
    mutable QSize reserved;

    // By the number of digits: a receipt whose last line comes and goes
    // across 99 and 100 is measured twice, not at every line.
    mutable QSize measured[11];
};

#endif
