#include "ui/SolidBackground.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace {

class Keeper : public QObject
{
public:
    explicit Keeper(QWidget *w) : QObject(w), widget(w)
    {
        setObjectName(QStringLiteral("solidBackground"));
        check();
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched == widget && filled)
            return drawLabel();
        // The style sheet's style turns the widget's own filling off when
        // it polishes it, after it set the palette: looked at again once
        // the polish is over.
        if (watched == widget && !pending
            && (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange)) {
            pending = true;
            QTimer::singleShot(0, this, [this] {
                pending = false;
                check();
            });
        }
        return false;
    }

private:
    // A label of one line of plain text, no frame, margin, indent, picture,
    // shortcut or selection: its text drawn as the label draws it, in the
    // colour its style sheet gave its palette, without the label's frame
    // (none) and palette asked of the style sheet again at every drawing.
    // False (the label draws itself) for any other label.
    bool drawLabel() const
    {
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label || label->frameShape() != QFrame::NoFrame || label->frameWidth() != 0 || label->margin() != 0
            || label->indent() > 0 || label->wordWrap() || label->buddy() || !label->pixmap().isNull()
            || !label->picture().isNull() || label->movie()
            || (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return false;
        const QString text = label->text();
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return false;
        if (text.isEmpty())
            return true;
        const Qt::LayoutDirection dir = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        // A label expands its tabs.
        const int flags = int(QStyle::visualAlignment(dir, label->alignment())) | Qt::TextExpandTabs
                          | (dir == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        QPainter p(label);
        label->style()->drawItemText(&p, label->contentsRect(), flags, label->palette(), label->isEnabled(), text,
                                     label->foregroundRole());
        return true;
    }

    void check()
    {
        static const QRegularExpression plain(QStringLiteral("^\\s*color:[^;:{}]*;\\s*background:[^;:{}]*;?\\s*$"));
        const QBrush &b = widget->palette().brush(widget->backgroundRole());
        const bool solid = widget->testAttribute(Qt::WA_StyledBackground) && plain.match(widget->styleSheet()).hasMatch()
                           && b.style() == Qt::SolidPattern && b.isOpaque();
        if (solid) {
            if (!widget->autoFillBackground())
                widget->setAutoFillBackground(true);
            filled = true;
        } else if (filled) {
            widget->setAutoFillBackground(false);
            filled = false;
        }
    }

    QWidget *widget;
    // The filling is this keeper's.
    bool filled = false;
    bool pending = false;
};

} // namespace

void SolidBackground::keep(QWidget *w)
{
    if (!w || w->findChild<QObject *>(QStringLiteral("solidBackground"), Qt::FindDirectChildrenOnly))
        return;
    w->installEventFilter(new Keeper(w));
}
