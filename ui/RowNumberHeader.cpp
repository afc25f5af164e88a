#include "ui/RowNumberHeader.h"

#include "ui/TabViews.h"
#include "ui/WindowPixels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPaintEngine>
#include <QPainter>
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

// The sections kept: the numbers of a long receipt in both their looks;
// the oldest quarter goes first.
constexpr std::size_t kKeptSections = 256;

} // namespace

RowNumberHeader::RowNumberHeader(QWidget *parent) : MeasuredHeader(Qt::Vertical, parent)
{
}

QSize RowNumberHeader::sizeHint() const
{
    // Qt leaves hidden rows out of the measure: the widest number is that of
    // the last row shown. Rows in their own order, as many shown as are not
    // hidden, the last one shown is numbered from that many to the count:
    // when both have as many digits, so has it, and the rows hidden after
    // it (the desk keeps up to a block of them) are not looked at one by one.
    const int n = count();
    const int shownRows = n - hiddenSectionCount();
    int digits = 0;
    if (shownRows > 0 && !sectionsMoved() && digitsOf(shownRows) == digitsOf(n)) {
        digits = digitsOf(n);
    } else {
        int last = n - 1;
        while (last >= 0 && isSectionHidden(logicalIndex(last)))
            --last;
        digits = last < 0 ? 0 : digitsOf(logicalIndex(last) + 1);
    }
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

bool RowNumberHeader::Look::operator==(const Look &o) const
{
    return section == o.section && size == o.size && state == o.state && alignment == o.alignment
        && position == o.position && selectedPosition == o.selectedPosition && elide == o.elide
        && direction == o.direction && paletteKey == o.paletteKey && hints == o.hints
        && brushOrigin == o.brushOrigin && text == o.text && font == o.font && pen == o.pen && brush == o.brush;
}

bool RowNumberHeader::lookOf(const QPainter *painter, const QRect &rect, int section, Look *look) const
{
    QAbstractItemModel *m = model();
    if (!m || isSortIndicatorShown() || underMouse() || viewport()->underMouse() || QGuiApplication::mouseButtons())
        return false;
    const Qt::Orientation o = orientation();
    if (m->headerData(section, o, Qt::DecorationRole).isValid()
        || m->headerData(section, o, Qt::ForegroundRole).isValid()
        || m->headerData(section, o, Qt::BackgroundRole).isValid())
        return false;

    // The option QHeaderView::paintSection gives the style.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    QStyle::State state = opt.state;
    if (isEnabled())
        state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        state |= QStyle::State_Active;
    if (hasFocus())
        state |= QStyle::State_HasFocus;
    QItemSelectionModel *sel = selectionModel();
    const QModelIndex root = rootIndex();
    const auto selected = [&](int logical) {
        if (!sel || logical < 0)
            return false;
        return o == Qt::Horizontal ? sel->isColumnSelected(logical, root) : sel->isRowSelected(logical, root);
    };
    // Qt marks the selection on clickable sections alone; told apart here
    // whenever the header shows it.
    if (highlightSections()) {
        if (sel && (o == Qt::Horizontal ? sel->columnIntersectsSelection(section, root)
                                        : sel->rowIntersectsSelection(section, root)))
            state |= QStyle::State_On;
        if (selected(section))
            state |= QStyle::State_Sunken;
    }
    const QVariant align = m->headerData(section, o, Qt::TextAlignmentRole);
    const int visual = visualIndex(section);
    if (visual < 0)
        return false;
    // First and last as Qt's own section drawing tells them, by the
    // section's place in the header's length (hidden sections take none),
    // not by walking the hidden rows after the receipt's last one.
    const int size = sectionSize(section), start = sectionPosition(section);
    const bool first = size > 0 && start == 0, last = size > 0 && start + size == length();
    const bool reverse = o == Qt::Horizontal && isRightToLeft();
    const bool prev = visual > 0 && selected(logicalIndex(visual - 1));
    const bool next = visual + 1 < count() && selected(logicalIndex(visual + 1));

    look->text = m->headerData(section, o, Qt::DisplayRole).toString();
    look->size = rect.size();
    look->section = section;
    look->state = state;
    look->alignment = align.isValid() ? align.toInt() : int(defaultAlignment());
    look->position = first && last ? QStyleOptionHeader::OnlyOneSection
                   : first         ? (reverse ? QStyleOptionHeader::End : QStyleOptionHeader::Beginning)
                   : last          ? (reverse ? QStyleOptionHeader::Beginning : QStyleOptionHeader::End)
                                   : QStyleOptionHeader::Middle;
    look->selectedPosition = prev && next ? QStyleOptionHeader::NextAndPreviousAreSelected
                           : prev         ? QStyleOptionHeader::PreviousIsSelected
                           : next         ? QStyleOptionHeader::NextIsSelected
                                          : QStyleOptionHeader::NotAdjacent;
    look->elide = int(textElideMode());
    look->direction = int(opt.direction);
    look->paletteKey = opt.palette.cacheKey();
    look->font = painter->font();
    look->pen = painter->pen();
    look->brush = painter->brush();
    look->brushOrigin = painter->brushOrigin() - rect.topLeft();
    look->hints = int(painter->renderHints());
    return true;
}

void RowNumberHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    Look look;
    QRect at, shown;
    QImage *image = rect.isValid() ? windowImage(painter, rect, &at, &shown) : nullptr;
    if (!image || !lookOf(painter, rect, logicalIndex, &look)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    for (const Kept &k : kept)
        if (k.at == at && k.shown == shown && k.look == look && samePixels(*image, shown, k.under)) {
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->drawImage(rect.topLeft() + (shown.topLeft() - at.topLeft()), k.pixels);
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            return;
        }
    Kept k{std::move(look), at, shown, image->copy(shown), QImage()};
    QHeaderView::paintSection(painter, rect, logicalIndex);
    k.pixels = image->copy(shown);
    if (kept.size() >= kKeptSections)
        kept.erase(kept.begin(), kept.begin() + kKeptSections / 4);
    kept.push_back(std::move(k));
}

bool RowNumberHeader::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::Polish:
        kept.clear();
        break;
    default:
        break;
    }
    return MeasuredHeader::event(e);
}
