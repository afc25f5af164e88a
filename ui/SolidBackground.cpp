#include "ui/SolidBackground.h"

#include <QEvent>
#include <QRegularExpression>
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
