#ifndef Z7_UI_TABVIEWS_H
#define Z7_UI_TABVIEWS_H

// Records shown on screen: a table view (one column per field or described
// column) and a scroll view (one caption and input widget per field), both
// driven by one view descriptor; and the ENUM item helpers.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "tables/FieldHelpers.h"

class BinFldDsr;
class BinTabDsr;
class QAbstractScrollArea;
class QHeaderView;
class QTableView;
class QIcon;
class QScrollArea;
class QTableWidget;
class QWidget;

// One column of a table view (one row of a scroll view).
struct ColWidViewDsr
{
    QString name;
    int align = 1;
    int width = 0;
    QWidget *widget = nullptr;
    int row = 0;
    int type = 0;
    bool visible = true;
};

// A view descriptor, owned by the caller.
struct TabSaViewDsr
{
    QString name;
    QString family;
    int pointSize = 0;
    bool bold = false;
    QList<ColWidViewDsr *> *columns = nullptr;
    int rowHeight = 0;
    QStringList *headers = nullptr;
};

TabSaViewDsr *tabViewCreTabDsr(BinTabDsr *tab, const QFont &font);
TabSaViewDsr *saViewCreTabDsr(BinTabDsr *tab, const QFont &font);
TabSaViewDsr *saViewCreTabDsr(const QString &name, float kx, float ky);
TabSaViewDsr *tabViewCreTabDsr(const QString &name, float kx, float ky);
QList<BinFldDsr *> *tabViewCreFldDsrs(const QString &path, BinTabDsr *tab);

void tabViewSetTab(QTableWidget *table, TabSaViewDsr *view, bool hScroll);
// Sets the row count and gives every row its items, alignment and set
// height; the rows before from are known to have them already (0: all are
// looked at).
void tabViewSetRowsItems(QTableWidget *table, int rows, TabSaViewDsr *view, int from = 0);
// As tabViewSetRowsItems for a table filled line by line (an open receipt):
// the first rows are shown, and where the view sets the row height the rows
// after them are kept hidden, up to the next block of rows, so that a new
// line mostly shows a row already there (a row added lays the table out and
// draws it whole again). Hidden rows are never current and take no room;
// the scroll range follows at once. Returns the row count. Held, the view
// keeps its place while rows come: the caller makes a row current and then
// calls tabViewFollowRange, and the view moves once, not once for the range
// and again for the row. changed (when given) tells whether any row was
// added, taken away, shown, hidden or prepared.
int tabViewShowRows(QTableWidget *table, int rows, const TabSaViewDsr *view, int from = 0, bool hold = false,
                    bool *changed = nullptr);
// The view takes the place its scroll range gives it, moving its pixels once
// (nothing when it is there already).
void tabViewFollowRange(QTableWidget *table);
// A style sheet's background turns off the filling of a scroll area's
// viewport, and a viewport that is not opaque is drawn whole, with the
// widgets under it, at every scroll. Where that background is one solid
// colour the viewport fills itself with it again: the same pixels, and a
// scroll moves the pixels drawn and draws only what comes into view.
void tabViewKeepOpaque(QAbstractScrollArea *area);
void tabViewPutRowCol(QTableWidget *table, int row, int col, const QString &text);
// Puts a header of its own in place of the table's header of the same
// orientation, with the old one's settings (font, style sheet, section
// sizes, alignment, clicks, size limits) and shown or hidden as it was.
void tabViewReplaceHeader(QTableView *table, QHeaderView *mine);
[[nodiscard]] int tabViewColFromH(const QString &header, TabSaViewDsr *view);
// The text of a record's field in a cell of a table view: numbers without
// trailing zeros ("1.5" for 1.500), amounts always in roubles and kopecks
// ("10.00").
QString tabViewCellText(QByteArray *rec, BinFldDsr *fld);
[[nodiscard]] int getFldNdx(QList<BinFldDsr *> *flds, const QString &name);
void saViewSetItems(QScrollArea *area, QList<BinFldDsr *> *flds, TabSaViewDsr *view, bool unused, int margin,
                    QWidget *enumParent);
void dbgTabSaViewDsr(TabSaViewDsr *view, const QString &title);

// getEnumItems and the plain setEnumItems are in tables/FieldHelpers.h.
[[nodiscard]] bool setEnumItems(BinTabDsr *tab, const QString &name, QStringList *items, QList<QIcon *> *icons);
// The built-in devices of the terminal (customer display, receipt printer,
// card reader) from "Встроенные устройства UNIX".
void setUnitEnumItems();
extern QStringList *pVstrDp;
extern QStringList *pVstrCp;
extern QStringList *pVstrMc;

#endif
