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
// A section drawn on the window's own pixels, whole or cut to one
// rectangle, is kept with the pixels it was drawn over: a section of the
// same label, size, look, place and cut drawn again over the same pixels
// is the same pixels, and is put there as they were (the receipt's numbers at each new line and each new receipt
// come at the same places), until the header's style, sheet, palette or
// font change.

#include "ui/MeasuredHeader.h"

#include <QFont>
#include <QImage>
#include <QPen>
#include <QStyleOptionHeader>

#include <vector>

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
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool event(QEvent *e) override;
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

    // What a section's pixels are drawn from, besides the header's style and
    // its sheet (the kept pixels go with them).
    struct Look
    {
        QString text;
        QSize size;
        int section = -1;
        QStyle::State state;
        int alignment = 0;
        int position = 0;
        int selectedPosition = 0;
        int elide = 0;
        int direction = 0;
        qint64 paletteKey = 0;
        QFont font;
        QPen pen;
        QBrush brush;
        QPoint brushOrigin;
        int hints = 0;
        bool operator==(const Look &o) const;
    };
    struct Kept
    {
        Look look;
        QRect at;     // in the window's pixels
        QRect shown;  // the part of it drawn
        QImage under;
        QImage pixels;
    };
    // False when the section is to be drawn by the style alone: a look the
    // header cannot tell whole from here (an icon, brushes or a sort mark
    // of its own, the mouse over it or pressed).
    bool lookOf(const QPainter *painter, const QRect &rect, int section, Look *look) const;
    mutable std::vector<Kept> kept;

    int reservedDigits = 0;
    mutable QSize reserved;

    // By the number of digits: a receipt whose last line comes and goes
    // across 99 and 100 is measured twice, not at every line.
    mutable QSize measured[11];
};

#endif
