#include "ui/RowNumberHeader.h"

#include "ui/TabViews.h"

#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace {

int digitsOf(int n)
{
    int d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return n <= 0 ? 0 : d;
}

} // namespace

RowNumberHeader::RowNumberHeader(QWidget *parent) : MeasuredHeader(Qt::Vertical, parent)
{
}

QSize RowNumberHeader::sizeHint() const
{
    // Qt leaves hidden rows out of the measure: the widest number is that of
    // the last row shown.
    int last = count() - 1;
    while (last >= 0 && isSectionHidden(logicalIndex(last)))
        --last;
    const int digits = last < 0 ? 0 : digitsOf(logicalIndex(last) + 1);
    if (digits >= int(sizeof measured / sizeof measured[0]))
        return QHeaderView::sizeHint();
    QSize &m = measured[digits];
    if (!m.isValid())
        m = QHeaderView::sizeHint();
    if (digits == 0 || digits >= reservedDigits)
        return m;
    if (!reserved.isValid())
        reserved = reservedSize();
    return QSize(qMax(m.width(), reserved.width()), m.height());
}

QSize RowNumberHeader::reservedSize() const
{
    // As QHeaderView measures a section: the style's size of the header
    // option with the label in the bold header font.
    ensurePolished();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = count() - 1;
    const QVariant var = model() ? model()->headerData(opt.section, orientation(), Qt::FontRole) : QVariant();
    QFont fnt = var.isValid() && var.canConvert<QFont>() ? qvariant_cast<QFont>(var) : font();
    fnt.setBold(true);
    opt.fontMetrics = QFontMetrics(fnt);
    QString text(QLatin1Char('1'));
    text += QString(reservedDigits - 1, QLatin1Char('0'));
    opt.text = text;
    if (isSortIndicatorShown())
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
}

void RowNumberHeader::install(QTableView *table, int reservedDigits)
{
    QHeaderView *old = table ? table->verticalHeader() : nullptr;
    const int digits = qBound(0, reservedDigits, 10);
    if (auto *mine = qobject_cast<RowNumberHeader *>(old)) {
        if (mine->reservedDigits != digits) {
            mine->reservedDigits = digits;
            mine->forget();
            mine->updateGeometry();
        }
        return;
    }
    if (!old)
        return;
    auto *h = new RowNumberHeader(table);
    h->reservedDigits = digits;
    tabViewReplaceHeader(table, h);
}
