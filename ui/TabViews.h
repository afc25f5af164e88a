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
void tabViewPutRowCol(QTableWidget *table, int row, int col, const QString &text);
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
