#ifndef Z7_UI_TITLEHEADER_H
#define Z7_UI_TITLEHEADER_H

// The column-title header of a table whose cells change all the time (the
// open receipt): Qt measures every column title for the header's height
// again after any cell of the table changed, though a cell is no title.
// This header measures the titles as Qt does and keeps the answer until a
// title, the columns shown, the font or the style change.

#include "ui/MeasuredHeader.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>

class QTableView;

class TitleHeader : public MeasuredHeader
{
    Q_OBJECT
public:
    explicit TitleHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Puts a title header in place of the table's horizontal header, with
    // its settings (shown or hidden, font, style sheet, section sizes,
    // alignment, clicks); a table that has one keeps it. Call it before
    // the columns are given their widths: those go with the old header.
    static void install(QTableView *table);

protected:
    void forget() const override { measured = QSize(); }
    // A title shows the selection only as whether its column is selected
    // or holds a selected cell: a new row selected in place of another
    // leaves every title as it was drawn, and the header is not drawn
    // again for it (Qt would draw it whole at every row made current).
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void paintEvent(QPaintEvent *e) override;
    // A title wider than its column is drawn whole in a smaller font (as the
    // receipt's cells are), not cut at both ends.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    // The columns and which of them are hidden: what the measure covers.
    QByteArray shownKey() const;
    // For each column: whether it is selected, whether it holds a selected
    // cell.
    QByteArray selectionKey() const;

    QByteArray paintedSelection;
    bool painted = false;

    mutable QSize measured;
    mutable QByteArray measuredFor;

    // The font a title was last fitted in, for the font it was to be drawn
    // in, the room of its column and whether it is drawn bold.
    struct Fitted {
        QString title;
        QFont from;
        int room = 0;
        bool bold = false;
        QFont font;
    };
    mutable QHash<int, Fitted> fitted;
};

#endif
