#ifndef Z7_JOURNAL_WIN_JRNCURCHTAB_H
#define Z7_JOURNAL_WIN_JRNCURCHTAB_H

// An open receipt drawn in a table of a window: one or two rows for every
// record whose operation has a view in the table's view description, the
// rows mapped back to the records, the current row followed.
//
// The receipt reaches it through JrnCurCh::setTabCurChek once install() has
// put its maker into JrnCurCh::viewMaker; the receipt owns it.

#include "journal/JrnCurChView.h"
#include "ui/TabWidView.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class Jrn;
class JrnCurCh;
class PlainCellStyle;
class QTableWidget;
class QTableWidgetItem;

class JrnCurChTab : public QObject, public JrnCurChView
{
    Q_OBJECT
public:
    JrnCurChTab(JrnCurCh *chek, QTableWidget *table);
    ~JrnCurChTab() override;

    // Puts the maker into JrnCurCh::viewMaker.
    static void install();
    // Builds the column views of the description; null when it does not build.
    static JrnCurChView *make(JrnCurCh *chek, QTableWidget *table, const QString &viewName, float wFactor,
                              float hFactor);

    bool bound() const override { return tabOk; }
    void outCurChek(int sel) override;
    void setCurrentCell(int row) override;

    [[nodiscard]] int outRow(int row, QByteArray rec, TabWidView::KopToTabView *kv);
    // The rows the receipt takes in the table.
    [[nodiscard]] int calcViewLines();
    void clrRow(int row);
    // clrRow but for the columns the cells given are written to next (each
    // cell given its text once, not cleared first).
    void clrRowBut(int row, const QList<ColViewToFld *> &next);
    TabWidView *getTabView() const { return tabView; }

public slots:
    void slRowCol(int row, int col);

protected:
    // The table's width changed: the columns fit again.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QString cellText(ColViewToFld *c, QByteArray &rec, bool line2);
    // The cells of the record's second row under its first (null: it has none).
    static QList<ColViewToFld *> *secondLine(QByteArray &rec, TabWidView::KopToTabView *kv);
    void putCell(int row, ColViewToFld *c, const QString &text);

    // What a row of the table was last drawn from, so that a redraw leaves
    // the rows whose record did not change as they are: the record and the
    // marks of its goods line, its view, the rows it took (0: not drawn from
    // a record), the columns the table had, and whether its cells were
    // written since from outside this view.
    struct DrawnRow {
        QByteArray rec;
        int ktn = 0;
        int ktnInv = 0;
        bool kra = false;
        bool chosen = false;
        TabWidView::KopToTabView *kv = nullptr;
        int used = 0;
        int cols = 0;
        bool changed = false;
        bool blank = false;  // a row below the receipt, cleared
    };
    // True when every column of the view is drawn from the record and its
    // marks alone (no discount, setting or receipt state in it).
    bool fromRecordOnly(TabWidView::KopToTabView *kv);
    // True when row still shows what it was drawn with, in a table of rows
    // and cols.
    bool stillShown(int row, int rows, int cols) const;
    // The table's model changed from outside this view: the cells of rows
    // first to last, or (first < 0) its rows and columns themselves.
    void changedOutside(int first, int last);
    // Writes a cell's text as this view's own change.
    void writeCell(int row, int col, const QString &text);
    // Makes row current (-1: none) unless it is already; true when it did.
    bool makeCurrent(int row);
    // The widest column gives up what the columns lack beside the row
    // numbers, so the last one is never pushed out of the table; true when
    // its width changed.
    bool fitColumns();
    int widestColumn() const;
    // A text wider than its column in a smaller font.
    void fitFont(QTableWidgetItem *it, int row, int col);
    // The width of text in the table's own font, measured once: a goods,
    // a quantity or an amount seen before is not laid out again. A text
    // measured for its cell (row, col) is laid out by the cells' style
    // as the cell draws it.
    int widthInTableFont(const QString &text, int row, int col);

    QVector<DrawnRow> drawn;
    // The rows each record of the receipt takes, with the bytes (and the
    // journal layout) they were counted from.
    struct CountedLine {
        QByteArray rec;
        const Jrn *journal = nullptr;
        int rows = 0;
    };
    QVector<CountedLine> counted;
    // The receipt's bytes the lines were last counted over, and their rows.
    QByteArray countedImage;
    const Jrn *countedJournal = nullptr;
    int countedRows = 0;
    // The rows before it have their items, alignment and set height.
    int prepared = 0;
    // The rows shown at the last redraw (those after them are hidden).
    int shown = 0;
    // This view is writing the cells, or setting the rows, itself.
    bool ownText = false;
    bool ownRows = false;
    QHash<TabWidView::KopToTabView *, bool> recordOnly;
    // The texts measured in widthsFont (the table's font when they were).
    QFont widthsFont;
    QHash<QString, int> widths;
    // The proxy of the table's cells, when the table has it.
    QPointer<PlainCellStyle> cellStyle;
    // What the last redraw read the records with and what it gave. When
    // every row it drew is one a redraw would leave as it is (drawn from
    // its record alone), a redraw of the same records, in a table laid out
    // as it was and written into by nobody else since, leaves every row as
    // it is: it gives the rows' records and the marks of the last goods line
    // as the last one did, without reading the records again, and its
    // current row is told from the rows' records (the desk redraws an
    // unchanged receipt several times after each command, making the last
    // row current or the record of the line it works on).
    struct LastRedraw {
        bool repeatable = false;
        QByteArray image;
        const Jrn *journal = nullptr;
        int rows = 0;
        int tableRows = 0;
        int cols = 0;
        int end = 0;
        QList<int> rowToRec;
        bool kra = false;
        int ktn = 0;
        int ktnInv = 0;
        QSet<int> chosen;
    };
    LastRedraw lastRedraw;
    // The record being drawn is one of the receipt's chosen lines.
    bool rowChosen = false;

    JrnCurCh *chek;
    QPointer<QTableWidget> table;
    // The table as its events name it: compared only, never used. Qt still
    // sends the filter events while the table is being destroyed, when it
    // is no table any more.
    const QObject *tableObject;
    TabWidView *tabView = nullptr;
    bool tabOk = false;
};

#endif
