#include "ui/TabWidFile.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TabWidFile::TabWidFile(BinTabDsr *dsr, QWidget *parent, const QString &view, const QString &align)
    : QWidget(parent, Qt::Window), tabDsr(dsr), viewName(view)
{
    Q_UNUSED(align)
    setObjectName(view);
    table = new QTableWidget(this);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->setDefaultSectionSize(48);
    table->horizontalHeader()->setStretchLastSection(true);
    QFont f = table->font();
    f.setPointSize(16);
    table->setFont(f);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(table);
    connect(table, &QTableWidget::cellClicked, this, [this](int row, int) { emit snKey(QStringLiteral("ROW"), row); });
    setFocusPolicy(Qt::StrongFocus);
}

bool TabWidFile::open(const QString &fn, const QString &title)
{
    if (!fileKesh || !tabDsr || !tabDsr->flds || fileKesh->getFnNdx(fn) < 0)
        return false;
    const std::optional<QByteArray> all = fileKesh->getFile(fn);
    if (!all || tabDsr->recLen <= 0)
        return false;
    QList<BinFldDsr *> cols;
    QStringList heads;
    for (BinFldDsr *fd : *tabDsr->flds) {
        if (fd && (isText(fd->type) || fd->type == BinFldDsr::SUMMA || fd->type == BinFldDsr::KOLICH)) {
            cols << fd;
            heads << fd->name;
        }
    }
    const int rows = all->size() / tabDsr->recLen;
    table->setColumnCount(cols.size());
    table->setHorizontalHeaderLabels(heads);
    table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        QByteArray rec = all->mid(r * tabDsr->recLen, tabDsr->recLen);
        for (int c = 0; c < cols.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(TabDsr::reprFromRec(&rec, cols.at(c), QString()).trimmed()));
    }
    table->resizeColumnsToContents();
    if (rows > 0)
        table->selectRow(0);
    setWindowTitle(title);
    resize(900, 480);
    show();
    activateWindow();
    setFocus();
    return true;
}

int TabWidFile::currentRow() const
{
    return table->currentRow();
}

void TabWidFile::keyPressEvent(QKeyEvent *ev)
{
    switch (ev->key()) {
    case Qt::Key_Up:
        if (table->currentRow() > 0)
            table->selectRow(table->currentRow() - 1);
        break;
    case Qt::Key_Down:
        if (table->currentRow() + 1 < table->rowCount())
            table->selectRow(table->currentRow() + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit snKey(QStringLiteral("ENTER"), table->currentRow());
        break;
    case Qt::Key_Escape:
        emit snKey(QStringLiteral("ESC"), table->currentRow());
        break;
    default:
        QWidget::keyPressEvent(ev);
    }
}
