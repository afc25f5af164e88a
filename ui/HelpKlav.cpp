/*
 * Builds the key-help dialog once in the constructor and fills its table anew at each showing. The
 * size comes from the number of help lines, then strListToBa packs the lines into fixed-length
 * records that outTabWid unpacks into cells. Each failure goes through setRezult, which leaves
 * valid false, and exec then does nothing. The program key VIHOD closes the dialog through the esc
 * signal.
 */
#include "ui/HelpKlav.h"

#include <QDebug>
#include <QHeaderView>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "ui/KbdWid.h"
#include "ui/PoiskWin.h"
#include "ui/ProgStyles.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {
const char kName[] = "Справка по клавишам";
}

// May stop half way, with the later pointers still null; the destructor and outTabWid allow for
// that. The help lines are copied into records, so the list is not needed afterwards.
HelpKlav::HelpKlav(QStringList *help, const QString &caller, QWidget *parent, bool *result, int kbdNum,
                   const QString &placement)
    : QObject(parent)
{
    Q_UNUSED(caller);
    Q_UNUSED(kbdNum);
    const QString name = QString::fromUtf8(kName);
    if (!help || help->isEmpty() || !tabDsr) {
        setRezult(result, false);
        return;
    }
    layout = tabDsr->getBinTabDsr(name);
    rows = help->size();
    if (!layout || !creKeyToPk(name, &keyTable, &ownHelp)) {
        setRezult(result, false);
        return;
    }
    // The dialog has no parent widget, so the destructor has to delete it. It also gets the
    // address of keyTable, which must outlive it.
    dlg = new PoiskWin(QStringLiteral("HelpWin"), &keyTable, nullptr, false, false);
    dlg->setWindowFlags(Qt::FramelessWindowHint);
    QRect place;
    if (parent) {
        resizeWidgetOnParentVI(dlg, parent);
        const bool hasVi = parent->findChild<QWidget *>(QStringLiteral("VarInf"));
        place = QRect(0, hasVi ? dlg->y() : parent->y(), dlg->width(), dlg->height());
        dlg->setGeometry(place);
    }
    KbdWid kw;
    content = kw.widkbdWidget(name, QStringLiteral("HelpKlavWin"), nullptr, dlg, 0, nullptr, true, true, false);
    // Without its window the help is left out like any other failure.
    if (!content.widget) {
        setRezult(result, false);
        return;
    }
    // Loading the content may change the geometry, so the place computed above is set again.
    if (parent)
        dlg->setGeometry(place);
    table = dlg->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    if (!table) {
        setRezult(result, false);
        return;
    }
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->verticalHeader()->hide();

    int rowHeight = 36;
    if (XmlNamRel *par = tabDsr->findNRelation(name + QStringLiteral("/Параметры"))) {
        const QString key = QStringLiteral("TabWid/высота ряда/") + dk_type;
        for (const RelItem &ri : *par->rel) {
            bool ok = false;
            const int v = ri.v.toInt(&ok);
            // A value that is not a number leaves the height at 36.
            if (ri.n == key && ok)
                rowHeight = v;
        }
    }
    // One extra row is counted for the header. Five lines of 36 give h = 216, which needs a dialog
    // of 236; if the dialog is only 200 high, h becomes 180 and the table scrolls. In both cases
    // the dialog ends up 20 higher than the table.
    int h = (rows + 1) * rowHeight;
    if (dlg->height() - 1 < h + 19)
        h = dlg->height() - 20;
    // The frame around the table keeps its margin.
    QWidget *tableBox = content.widget->findChild<QWidget *>(QStringLiteral("FrameTabWid"));
    // Measured before the table is resized: a frame of 110 around a table of 100 keeps its 10.
    const int pad = tableBox ? tableBox->height() - table->height() : 0;
    table->resize(table->width(), h);
    if (tableBox)
        tableBox->resize(tableBox->width(), h + pad);
    dlg->resize(table->width() + 20, h + 20);
    content.widget->resize(dlg->size());
    // Centres across only; the vertical place stays.
    if (placement == QLatin1String("CENTER") && parent)
        dlg->move((parent->width() - dlg->width()) / 2, dlg->y());

    connect(dlg, &PoiskWin::snInPsKey, this, &HelpKlav::slInPsKey);
    connect(this, &HelpKlav::esc, dlg, &PoiskWin::pbCancel_clicked);

    float kx = 1.0f, ky = 1.0f;
    int w0 = 0, h0 = 0;
    if (!getResizeKoef(name, &kx, &ky, &w0, &h0)) {
        kx = 1.0f;
        ky = 1.0f;
    }
    qDebug() << "HelpKlav::HelpKlav dk:" << kx << ky << w0 << h0;

    // The scaled size is the fallback; a font described for this dk_type replaces it unscaled.
    int pointSize = int(table->font().pointSize() * ky);
    if (XmlNamRel *fr = tabDsr->findNRelation(name + QStringLiteral("/Шрифт/TabWid/") + dk_type)) {
        bool ok = false;
        const WidFont f = progStyles ? progStyles->getWidFont(fr->rel, &ok) : WidFont();
        if (ok)
            pointSize = f.size;
    }
    setWidgetPointSize(table, pointSize);
    table->setRowCount(rows);

    const QString viewName = name + QStringLiteral("/дк");
    const bool described = tabDsr->findXmlTabVal(viewName) != nullptr;
    if (described) {
        view = tabViewCreTabDsr(viewName, kx, ky);
        fields = tabViewCreFldDsrs(viewName, layout);
    } else {
        view = tabViewCreTabDsr(layout, table->font());
        // The list is copied because the destructor deletes fields; the descriptors in it still
        // belong to the layout.
        fields = layout->flds ? new QList<BinFldDsr *>(*layout->flds) : nullptr;
    }
    // outTabWid reads the first two fields, so fewer than two make the help unusable.
    if (!view || !fields || fields->size() < 2 || !fields->at(0) || !fields->at(1)) {
        setRezult(result, false);
        return;
    }
    view->pointSize = pointSize;
    tabViewSetTab(table, view, described);
    tabViewSetRowsItems(table, rows, view);
    strListToBa(help);
    dlg->hide();
    setRezult(result, true);
}

// table and content need no delete of their own, as they go with dlg. The view's columns and lists
// are freed before the view that points to them.
HelpKlav::~HelpKlav()
{
    delete dlg;
    delete records;
    delete fields;
    if (view) {
        qDeleteAll(*view->columns);
        delete view->columns;
        delete view->headers;
        delete view;
    }
}

// The two outcomes can differ: valid tells whether this help can be shown, while result tells the
// owner whether to go on. A failed build on a touch terminal gives valid false and result true.
void HelpKlav::setRezult(bool *result, bool ok)
{
    valid = ok;
    // On a touch terminal the owner goes on without key help.
    const bool r = ok || (sysload && sysload->isSensorKlav());
    if (result)
        *result = r;
}

void HelpKlav::strListToBa(QStringList *help)
{
    delete records;
    records = new QByteArray;
    BinFldDsr *fFunc = TabDsr::getBinFldDsr(QStringLiteral("функция"), layout->flds);
    BinFldDsr *fKey = TabDsr::getBinFldDsr(QStringLiteral("клавиша"), layout->flds);
    for (const QString &line : *help) {
        // The first dash splits the line: "F10/ESC-выход" gives the key "F10/ESC" and the function
        // "выход". A line without a dash is all key.
        const int i = line.indexOf(QLatin1Char('-'));
        const QString key = i < 0 ? line : line.left(i);
        const QString func = i < 0 ? QString() : line.mid(i + 1);
        QByteArray rec = layout->dfltRec;
        // A short default record is filled with zero bytes up to recLen, because outTabWid looks
        // for record r at r * recLen; with recLen 40, row 2 starts at byte 80.
        if (rec.size() < layout->recLen)
            rec.append(QByteArray(layout->recLen - rec.size(), '\0'));
        if (fFunc)
            TabDsr::reprToRec(func, &rec, fFunc, false);
        if (fKey)
            TabDsr::reprToRec(key, &rec, fKey, false);
        records->append(rec);
    }
}

// Columns follow the order of fields, not the names used when packing, so a view description can
// swap key and function.
void HelpKlav::outTabWid()
{
    if (!table || !records || !fields)
        return;
    QStringList labels;
    for (int r = 0; r < rows; ++r) {
        QByteArray rec = records->mid(r * layout->recLen, layout->recLen);
        tabViewPutRowCol(table, r, 0, TabDsr::reprFromRec(&rec, fields->at(0), QString()));
        tabViewPutRowCol(table, r, 1, TabDsr::reprFromRec(&rec, fields->at(1), QString()));
        labels << QString::number(r + 1);
    }
    table->setVerticalHeaderLabels(labels);
}

void HelpKlav::exec()
{
    if (!valid)
        return;
    outTabWid();
    dlg->exec();  // the help only informs: how it was closed changes nothing
}

void HelpKlav::slInPsKey(InPsKey key)
{
    if (key.pk == QLatin1String("VIHOD"))
        emit esc();
}
