#include "ui/SolidBackground.h"

#include "ui/KeptGlyphs.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace {

class Keeper : public QObject
{
public:
    // A viewport's keeper goes with its scroll area (the viewport's own
    // children are its contents).
    Keeper(QWidget *w, bool viewport_) : QObject(viewport_ ? w->parentWidget() : w), widget(w), viewport(viewport_)
    {
        setObjectName(QStringLiteral("solidBackground"));
        check();
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched == widget && filled) {
            // A viewport's contents are drawn by its scroll area after it.
            if (viewport) {
                if (ownBackground) {
                    QPainter p(widget);
                    paintBackground(&p, static_cast<QPaintEvent *>(e)->region());
                }
                return false;
            }
            QPainter p(widget);
            const bool plain = ownBackground && paintBackground(&p, static_cast<QPaintEvent *>(e)->region());
            return drawLabel(&p, plain);
        }
        // The style sheet's style turns the widget's own filling off when
        // it polishes it, after it set the palette: looked at again once
        // the polish is over. Till then Qt draws the background again.
        const bool restyled = watched == widget
                              && (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange
                                  || e->type() == QEvent::PaletteChange);
        if (restyled) {
            sheetLook = SheetLook();
            drawBackground(false);
        }
        // The glyphs were proven for the style and font they were drawn in.
        if (watched == widget && (restyled || e->type() == QEvent::FontChange))
            glyphs.forget();
        if (restyled && !pending) {
            pending = true;
            QTimer::singleShot(0, this, [this] {
                pending = false;
                check();
            });
        }
        return false;
    }

    bool watches(const QWidget *w) const { return widget == w; }
    int textsComposed() const { return glyphs.composed(); }
    int textsTold() const { return glyphs.told(); }
    void recheck() { check(); }

private:
    // A label of one line of plain text, no frame, margin, indent, picture,
    // shortcut or selection: its text drawn as the label draws it, in the
    // colour its style sheet gave its palette, without the label's frame
    // (none) and palette asked of the style sheet again at every drawing.
    // False (the label draws itself) for any other label.
    // Over a background of its palette's colour alone (plain), the text
    // is put together from the glyphs kept for it where it can be.
    bool drawLabel(QPainter *p, bool plain)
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
        const QPalette &palette = label->palette();
        const auto byQt = [&] {
            label->style()->drawItemText(p, label->contentsRect(), flags, palette, label->isEnabled(), text,
                                         label->foregroundRole());
        };
        const QBrush &pen = palette.brush(label->foregroundRole());
        if (!plain || !label->isEnabled() || pen.style() != Qt::SolidPattern) {
            byQt();
            return true;
        }
        glyphs.draw(p, label->rect(), label->contentsRect(), flags, text, pen.color(),
                    palette.brush(label->backgroundRole()).color(), byQt);
        return true;
    }

    // Tells Qt the keeper draws the widget's background (Qt then draws
    // neither it nor the window beneath), or no longer does. A widget that
    // said so itself is left as it is.
    void drawBackground(bool own)
    {
        if (own && !ownBackground && !widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
            widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
            ownBackground = true;
        } else if (!own && ownBackground) {
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
            ownBackground = false;
        }
    }

    // The background Qt draws under a widget of a filled background: the
    // palette's brush, then the style's own
    // background of the widget, which for a style sheet of one opaque
    // colour is the same colour again. When the style's background, drawn
    // for the widget's present state, size and palette, is found to be the
    // palette's colour over the whole widget, that is drawn once.
    // True when the region is left in the palette's colour alone.
    bool paintBackground(QPainter *p, const QRegion &region)
    {
        const QBrush &brush = widget->palette().brush(widget->backgroundRole());
        for (const QRect &r : region)
            p->fillRect(r, brush);
        if (!widget->testAttribute(Qt::WA_StyledBackground))
            return brush.style() == Qt::SolidPattern;
        QStyleOption opt;
        opt.initFrom(widget);
        if (sheetIsPalette(opt, brush))
            return brush.style() == Qt::SolidPattern;
        p->setClipRegion(region);
        widget->style()->drawPrimitive(QStyle::PE_Widget, &opt, p, widget);
        p->setClipping(false);
        return false;
    }

    bool sheetIsPalette(const QStyleOption &opt, const QBrush &brush)
    {
        SheetLook look{widget->style(), opt.state, opt.rect.size(), opt.palette.cacheKey(), false, true};
        if (sheetLook.known && look == sheetLook)
            return sheetLook.palette;
        // The style's background drawn over other pixels than the colour:
        // each one the colour or left as it was (a viewport's sheet draws
        // nothing of its own over the filling).
        const QRgb colour = brush.color().rgba();
        const QRgb other = colour ^ 0x00ffffffU;
        QImage probe(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
        probe.fill(other);
        {
            QPainter q(&probe);
            widget->style()->drawPrimitive(QStyle::PE_Widget, &opt, &q, widget);
        }
        bool same = !probe.isNull() && qAlpha(colour) == 255;
        for (int y = 0; y < probe.height() && same; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
            for (int x = 0; x < probe.width() && same; ++x)
                same = line[x] == colour || line[x] == other;
        }
        look.palette = same;
        sheetLook = look;
        return same;
    }

    void check()
    {
        if (!widget)
            return;
        if (viewport) {
            // Filled by the viewport's own palette under a style sheet, as
            // the scroll area's keeping opaque has it; left filled after.
            const QBrush &b = widget->palette().brush(widget->backgroundRole());
            const bool solid = widget->autoFillBackground() && widget->testAttribute(Qt::WA_StyledBackground)
                               && widget->style()->inherits("QStyleSheetStyle") && b.style() == Qt::SolidPattern
                               && b.isOpaque();
            drawBackground(solid);
            filled = solid;
            return;
        }
        static const QRegularExpression plain(QStringLiteral("^\\s*color:[^;:{}]*;\\s*background:[^;:{}]*;?\\s*$"));
        const QBrush &b = widget->palette().brush(widget->backgroundRole());
        const bool solid = widget->testAttribute(Qt::WA_StyledBackground) && plain.match(widget->styleSheet()).hasMatch()
                           && b.style() == Qt::SolidPattern && b.isOpaque();
        if (solid) {
            if (!widget->autoFillBackground())
                widget->setAutoFillBackground(true);
            drawBackground(true);
            filled = true;
        } else if (filled) {
            drawBackground(false);
            widget->setAutoFillBackground(false);
            filled = false;
        }
    }

    QPointer<QWidget> widget;
    const bool viewport = false;
    // The filling is this keeper's.
    bool filled = false;
    // So is the drawing of the background.
    bool ownBackground = false;
    bool pending = false;
    // Whether the style's background of the widget, for that style, state,
    // size and palette, is the palette's colour whole.
    struct SheetLook {
        const QStyle *style = nullptr;
        QStyle::State state;
        QSize size;
        qint64 paletteKey = 0;
        bool palette = false;
        bool known = false;
        bool operator==(const SheetLook &o) const
        {
            return style == o.style && state == o.state && size == o.size && paletteKey == o.paletteKey;
        }
    };
    SheetLook sheetLook;
    KeptGlyphs glyphs;
};

} // namespace

void SolidBackground::keep(QWidget *w)
{
    if (!w || w->findChild<QObject *>(QStringLiteral("solidBackground"), Qt::FindDirectChildrenOnly))
        return;
    w->installEventFilter(new Keeper(w, false));
}

void SolidBackground::keepViewport(QWidget *viewport)
{
    QWidget *area = viewport ? viewport->parentWidget() : nullptr;
    if (!area)
        return;
    for (QObject *o : area->children()) {
        auto *k = o->objectName() == QLatin1String("solidBackground") ? dynamic_cast<Keeper *>(o) : nullptr;
        if (k && k->watches(viewport)) {
            // Filled again after a style of its own turned the filling off.
            k->recheck();
            return;
        }
    }
    viewport->installEventFilter(new Keeper(viewport, true));
}

namespace {

// The keeper watching w, if any.
const Keeper *keeperOf(const QWidget *w)
{
    for (QObject *o : w ? w->children() : QObjectList()) {
        auto *k = o->objectName() == QLatin1String("solidBackground") ? dynamic_cast<Keeper *>(o) : nullptr;
        if (k && k->watches(w))
            return k;
    }
    return nullptr;
}

} // namespace

int SolidBackground::textsComposed(const QWidget *w)
{
    const Keeper *k = keeperOf(w);
    return k ? k->textsComposed() : 0;
}

int SolidBackground::textsTold(const QWidget *w)
{
    const Keeper *k = keeperOf(w);
    return k ? k->textsTold() : 0;
}
