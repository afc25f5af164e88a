/*
 * Scales and places Qt widgets and fits their fonts to the room they get. getResizeKoef() and
 * getResizeKoef2() turn a stored setting into a horizontal and a vertical factor, and the resize
 * functions apply such factors to geometry and then to fonts. That order matters: fitPointSize()
 * measures the widget as it stands, so the new size must be set first. Scaling starts from the
 * current values, so a second call with the same factors scales once more. The other helpers
 * measure text, move widgets by an edge, and fill layouts.
 */
#include "ui/WidGeometry.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "app/SysLoad.h"
#include "common/EscapeLookup.h"
#include "settings/SettingsLookup.h"

namespace {

// Reads four comma-separated fields: design width and height, then target width and height, where
// "*,*" as the target means the screen size passed in. "800,600,*,*" on a 1024 by 768 screen gives
// 1.28 for both factors. The outputs are written only on success; w0 and h0 may be null, the other
// pointers may not.
bool resizeKoef(const QString &name, int screenW, int screenH, float *kx, float *ky, int *w0, int *h0,
                int *tw, int *th)
{
    const QString value = getKompParam(name, QStringLiteral("масштаб"));
    if (value.isEmpty())
        return false;
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool okW = false, okH = false;
    const int dw = parts.at(0).trimmed().toInt(&okW);
    const int dh = parts.at(1).trimmed().toInt(&okH);
    // A design size that is not a positive number cannot be scaled from.
    if (!okW || !okH || dw <= 0 || dh <= 0)
        return false;
    int w = 0, h = 0;
    if (parts.at(2).trimmed() == QLatin1String("*") && parts.at(3).trimmed() == QLatin1String("*")) {
        w = screenW;
        h = screenH;
    } else {
        w = parts.at(2).trimmed().toInt();
        h = parts.at(3).trimmed().toInt();
    }
    if (w0)
        *w0 = dw;
    if (h0)
        *h0 = dh;
    *kx = dw == w ? 1.0f : float(w) / float(dw);
    *ky = dh == h ? 1.0f : float(h) / float(dh);
    *tw = w;
    *th = h;
    return true;
}

// Position and size are each cut to whole pixels: with a factor of 1.5, x 5 and width 5 both
// become 7.
void scaleGeometry(QWidget *w, float kx, float ky)
{
    const QRect g = w->geometry();
    w->setGeometry(int(g.x() * kx), int(g.y() * ky), int(g.width() * kx), int(g.height() * ky));
}

// Centres horizontally only; y stays as scaled. It uses the widget's current width, so it has to
// follow the scaling.
void centreInParent(QWidget *w)
{
    if (QWidget *p = w->parentWidget())
        w->move((p->width() - w->width()) / 2, w->y());
}

// Fits a caption's font: two lines as such, anything else as one text.
void fitCaption(QWidget *w, const QString &text, bool onlyShrink)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() == 2)
        setWidgetPointSizePoStr(w, lines.at(0), lines.at(1), onlyShrink);
    else
        setWidgetPointSizePoStr(w, text, QString(), onlyShrink);
}

// A font set in pixels reports a point size of -1 and is left alone. The result is cut down: 10
// points by 1.25 gives 12.
void scalePointSize(QWidget *w, float k)
{
    QFont f = w->font();
    if (f.pointSize() > 0) {
        f.setPointSize(int(f.pointSize() * k));
        w->setFont(f);
    }
}

} // namespace

// The factors are for the screen of dk_width by dk_height. On false, kx and ky keep the caller's
// values, so they should be preset, for instance to 1.
bool getResizeKoef(const QString &name, float *kx, float *ky, int *w0, int *h0)
{
    float x = 1, y = 1;
    int tw = 0, th = 0;
    if (!resizeKoef(name, dk_width, dk_height, &x, &y, w0, h0, &tw, &th))
        return false;
    *kx = x;
    *ky = y;
    return true;
}

// The same for the screen of dk2_width by dk2_height; the design size is taken into locals first,
// so that it can be logged even when the caller passes no w0 or h0.
bool getResizeKoef2(const QString &name, float *kx, float *ky, int *w0, int *h0)
{
    float x = 1, y = 1;
    int tw = 0, th = 0, dw = 0, dh = 0;
    if (!resizeKoef(name, dk2_width, dk2_height, &x, &y, &dw, &dh, &tw, &th))
        return false;
    if (w0)
        *w0 = dw;
    if (h0)
        *h0 = dh;
    *kx = x;
    *ky = y;
    qDebug() << "/getResizeKoef2 u  f:" << name << tw << th << dw << dh << x << y;
    return true;
}

// Scales the descendants at all depths. Geometry is relative to the direct parent, so scaling each
// widget once keeps nested ones in proportion. A window without child widgets is left untouched,
// even with resizeSelf.
void resizeAllWidgetInWidK(Widget *wid, float kx, float ky, const QString &mode, bool resizeSelf)
{
    if (!wid || !wid->widget)
        return;
    QWidget *win = wid->widget;
    const QList<QWidget *> children = win->findChildren<QWidget *>();
    if (children.isEmpty())
        return;
    if (resizeSelf) {
        // Without "CENTER" the window changes its size but not its position.
        win->resize(int(win->width() * kx), int(win->height() * ky));
        if (mode == QLatin1String("CENTER") && win->parentWidget())
            win->move((win->parentWidget()->width() - win->width()) / 2, int(win->y() * ky));
    }
    for (QWidget *w : children) {
        scaleGeometry(w, kx, ky);
        // The exact class name is compared, so a subclass of QPushButton or QLabel gets its
        // geometry scaled but its font left alone. Captions here may grow as well as shrink.
        const QByteArray cls = w->metaObject()->className();
        if (cls == "QPushButton")
            fitCaption(w, static_cast<QPushButton *>(w)->text(), false);
        else if (cls == "QLabel")
            fitCaption(w, static_cast<QLabel *>(w)->text(), false);
        else if (cls == "QLineEdit" || cls == "QTextEdit")
            scalePointSize(w, ky);
    }
}

// Unlike resizeAllWidgetInWidK(), this also scales the position of the keyboard itself, touches no
// children but its buttons, and lets their captions shrink but never grow.
void resizeKbdWidK(Widget *wid, float kx, float ky, const QString &mode)
{
    if (!wid || !wid->widget)
        return;
    QWidget *kb = wid->widget;
    scaleGeometry(kb, kx, ky);
    if (mode == QLatin1String("CENTER") && kb->parentWidget()) {
        centreInParent(kb);
        qDebug() << "resizeKbdWidK center:" << kb->parentWidget() << kb->parentWidget()->geometry();
    }
    for (QPushButton *pb : kb->findChildren<QPushButton *>()) {
        scaleGeometry(pb, kx, ky);
        fitCaption(pb, pb->text(), true);
    }
}

// Turns a wanted size into factors from the current one: 400 by 200 to 600 by 300 gives 1.5 twice.
// The position is scaled by them too.
void resizeKbdWid(Widget *wid, int width, int height)
{
    if (!wid || !wid->widget)
        return;
    QWidget *kb = wid->widget;
    if (kb->width() == width && kb->height() == height)
        return;
    // These sizes are the divisors below, so an empty keyboard cannot be scaled.
    if (kb->width() <= 0 || kb->height() <= 0)
        return;
    resizeKbdWidK(wid, float(width) / kb->width(), float(height) / kb->height(), QString());
}

void resizeLabelK(QLabel *label, float kx, float ky, const QString &mode)
{
    if (!label)
        return;
    scaleGeometry(label, kx, ky);
    if (mode == QLatin1String("CENTER"))
        centreInParent(label);
    fitCaption(label, label->text(), true);
}

// The font follows the vertical factor and is not fitted to the text, since the content of an
// input changes as it is typed.
void resizeLineEditK(QLineEdit *le, float kx, float ky, const QString &mode)
{
    if (!le)
        return;
    scaleGeometry(le, kx, ky);
    if (mode == QLatin1String("CENTER"))
        centreInParent(le);
    scalePointSize(le, ky);
}

void resizeTextEditK(QTextEdit *te, float kx, float ky, const QString &mode)
{
    if (!te)
        return;
    scaleGeometry(te, kx, ky);
    if (mode == QLatin1String("CENTER"))
        centreInParent(te);
    scalePointSize(te, ky);
}

void resizeWH(QWidget *w, float kx, float ky)
{
    if (w)
        w->resize(int(w->width() * kx), int(w->height() * ky));
}

// The frame, when there is one, decides the size; the widget is the fallback.
void resizeOnWid(QWidget *w, const Widget &wid)
{
    if (!w)
        return;
    if (wid.frame)
        w->resize(wid.frame->size());
    else if (wid.widget)
        w->resize(wid.widget->size());
}

// Searches all descendants for the label named "VarInf"; 0 means there is none. A hidden label
// counts with its height as well.
int varInfHeight(const QWidget *parent)
{
    if (!parent)
        return 0;
    const QLabel *vi = parent->findChild<QLabel *>(QStringLiteral("VarInf"));
    return vi ? vi->height() : 0;
}

// Fills the parent below that label: with a parent 600 high and a label 30 high, w starts at y 30
// and is 570 high. The coordinates are the parent's, so w is expected to be its direct child.
void resizeWidgetOnParentVI(QWidget *w, QWidget *parent)
{
    if (!w || !parent)
        return;
    const int v = varInfHeight(parent);
    w->setGeometry(0, v, parent->width(), parent->height() - v);
}

namespace {

// The fitting of setWidgetPointSizePoStr; answers the size chosen (0 when
// even one point is too wide).
int fitPointSize(QWidget *w, const QString &text1, const QString &text2, bool onlyShrink)
{
    if (!w)
        return 0;
    QFont f = w->font();
    int size = f.pointSize();
    if (text1.isEmpty() && text2.isEmpty())
        return size;
    // Captures f by reference, so each call measures with the size tried last.
    auto width = [&](const QString &t) { return QFontMetrics(f).horizontalAdvance(t); };
    QString text;
    if (text2.isEmpty())
        text = text1;
    else if (text1.isEmpty())
        text = text2;
    else
        text = width(text2) > width(text1) ? text2 : text1;

    // The sizes are tried on the font alone; the widget takes the last one
    // once (a font set on a widget is passed to all its children).
    bool tried = false;
    auto tryOn = [&f, &tried](int s) {
        if (s > 0) {
            f.setPointSize(s);
            tried = true;
        }
    };
    auto settle = [&]() {
        if (tried)
            w->setFont(f);
    };
    const int avail = w->width() - 1;
    // A text that already fits may grow by up to 11 points while more than 19 pixels stay free: in
    // a widget 100 wide it grows while narrower than 80. Otherwise it shrinks a point at a time
    // until it is at most 99 wide.
    if (!onlyShrink && width(text) <= avail) {
        if (width(text1) == 0)
            return size;
        for (int i = 0; i < 11 && width(text) < avail - 19; ++i)
            tryOn(++size);
    } else {
        while (width(text) > avail) {
            if (--size < 1) {
                // Not even one point fits: the widget keeps the smallest size tried, and the 0
                // tells the caller.
                settle();
                return 0;
            }
            tryOn(size);
        }
    }
    // Two lines must also fit in height with more than 10 pixels to spare: in a widget 50 high,
    // two lines of 18 without leading (36) pass and two of 20 (40) do not. At most 11 further
    // points are taken off.
    if (!text2.isEmpty()) {
        for (int i = 0; i < 11 && size >= 1; ++i) {
            const QFontMetrics fm(f);
            if (2 * fm.height() + fm.leading() < w->height() - 10)
                break;
            if (--size < 1)
                break;
            tryOn(size);
        }
    }
    settle();
    return size;
}

} // namespace

void setWidgetPointSizePoStr(QWidget *w, const QString &text1, const QString &text2, bool onlyShrink)
{
    fitPointSize(w, text1, text2, onlyShrink);
}

// Takes the smaller of the size that fits the width and half the height of a line, but never less
// than minSize, which wins even if the text then overflows. Three lines in a height of 60 allow 10
// points.
void setWidgetPointSizePoText(QWidget *w, const QString &text, int minSize)
{
    if (!w)
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString longest;
    // The longest line is chosen by its number of characters, not by its width in pixels.
    for (const QString &l : lines)
        if (l.size() > longest.size())
            longest = l;
    if (longest.isEmpty())
        return;
    const int d = fitPointSize(w, longest, QString(), true);
    const int byHeight = (w->height() / lines.size()) / 2;
    setWidgetPointSize(w, qMax(minSize, qMin(d, byHeight)));
}

// Finds a size at which one wide letter fills the width of w, sets it and returns it. A null
// widget, or one too narrow for the letter at any size, gives 10.
int getWidgetPointSizeRowChars(QWidget *w)
{
    if (!w)
        return 10;
    QFont f = w->font();
    int size = f.pointSize();
    const QString letter = QStringLiteral("Щ");
    auto width = [&]() { return QFontMetrics(f).horizontalAdvance(letter); };
    if (width() > w->width() - 1) {
        while (width() > w->width() - 1) {
            if (--size <= 0) {
                size = 10;
                break;
            }
            f.setPointSize(size);
        }
    } else {
        for (int i = 0; i < 11 && width() < w->width() - 20; ++i)
            f.setPointSize(++size);
    }
    f.setPointSize(size);
    w->setFont(f);
    return size;
}

// A size of 0 or less is ignored and the font stays as it is.
void setWidgetPointSize(QWidget *w, int size)
{
    if (!w || size <= 0)
        return;
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

void setFontButtonInWid(Widget *wid, int size)
{
    qDebug() << "setFontButtonInWid:" << size;
    if (!wid || !wid->widget)
        return;
    for (QPushButton *pb : wid->widget->findChildren<QPushButton *>()) {
        // Buttons whose object name starts with "pbK" keep their own font.
        if (!pb->objectName().startsWith(QLatin1String("pbK")))
            setWidgetPointSize(pb, size);
    }
}

int strInPixel(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// A null or empty list gives 0, as in maxLen(), which counts characters instead of pixels.
int maxInPixel(QStringList *list, const QFont &font)
{
    int m = 0;
    if (list)
        for (const QString &s : *list)
            m = qMax(m, strInPixel(s, font));
    return m;
}

int maxLen(QStringList *list)
{
    int m = 0;
    if (list)
        for (const QString &s : *list)
            m = qMax(m, s.size());
    return m;
}

// Estimates the width of n letters as a mix of one quarter wide and three quarters ordinary ones:
// if they are 12 and 8 pixels wide, 10 letters come to (120 + 3 * 80) / 4 = 90.
int lenInPixel(int n, const QFont &font)
{
    if (n <= 0)
        return 0;
    return (strInPixel(QString(n, QChar(0x0429)), font) + 3 * strInPixel(QString(n, QChar(0x0410)), font)) / 4;
}

// Measures one digit more than asked, which leaves some room beside the number.
int lenNumInPixel(int n, const QFont &font)
{
    if (n <= 0)
        return 0;
    return strInPixel(QString(n + 1, QLatin1Char('9')), font);
}

int hInPixel(const QFont &font)
{
    return QFontMetrics(font).height();
}

void moveIncr(int dx, QWidget *w)
{
    if (w)
        w->move(w->x() + dx, w->y());
}

void moveLeft(int x, QWidget *w)
{
    if (w)
        w->move(x, w->y());
}

// x is the last column the widget covers: x 99 with a width of 20 puts it at 80 to 99.
void moveRight(int x, QWidget *w)
{
    if (w)
        w->move(x - w->width() + 1, w->y());
}

void moveTop(int y, QWidget *w)
{
    if (w)
        w->move(w->x(), y);
}

// Here y is the first row below the widget, unlike x in moveRight(): y 100 with a height of 20
// covers 80 to 99.
void moveBottom(int y, QWidget *w)
{
    if (w)
        w->move(w->x(), y - w->height());
}

void moveUp(int dy, QWidget *w)
{
    if (w)
        w->move(w->x(), w->y() - dy);
}

void moveDn(int dy, QWidget *w)
{
    if (w)
        w->move(w->x(), w->y() + dy);
}

void setWidVisible(const Widget &wid)
{
    if (wid.widget)
        wid.widget->show();
    if (wid.frame)
        wid.frame->show();
}

void setWidHidden(const Widget &wid)
{
    if (wid.widget)
        wid.widget->hide();
    if (wid.frame)
        wid.frame->hide();
}

// The frame is not asked. Qt also answers false while a parent of the widget is hidden, even if
// the widget itself was shown.
bool isWidVisible(const Widget &wid)
{
    return wid.widget && wid.widget->isVisible();
}

int yWid(const Widget &wid)
{
    if (wid.frame)
        return wid.frame->y();
    return wid.widget ? wid.widget->y() : 0;
}

void saSetWidgetAlone(QVBoxLayout *layout, QWidget *w)
{
    if (!layout || !w)
        return;
    auto *line = new QHBoxLayout;
    line->addWidget(w);
    layout->addLayout(line);
}

// Answers how the pair was laid out: 1 for caption and widget on one line, 2 for the caption above
// the widget, 0 when there is no caption or nothing could be added.
int saSetWidget(QVBoxLayout *layout, QLabel *caption, QWidget *w, int rowWidth, int spacing)
{
    if (!layout || !w)
        return 0;
    if (!caption) {
        saSetWidgetAlone(layout, w);
        return 0;
    }
    // Goes by the current widths, so both must have their final size before the call. In a row of
    // 320, a caption of 120 and a field of 200 still share the line.
    if (caption->width() + w->width() <= rowWidth) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(caption);
        line->addStretch();
        line->addWidget(w);
        layout->addLayout(line);
        return 1;
    }
    auto *block = new QVBoxLayout;
    block->setAlignment(Qt::AlignTop);
    block->setSpacing(spacing);
    block->addWidget(caption);
    auto *line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(w);
    block->addLayout(line);
    layout->addLayout(block);
    return 2;
}

// True means no null entry, which includes a null or empty list. index gets the first null
// position, or -1; testWidgets() collects them all.
bool testWidget(QList<QWidget *> *list, int *index)
{
    if (index)
        *index = -1;
    if (!list || list->isEmpty())
        return true;
    const int i = list->indexOf(nullptr);
    if (index)
        *index = i;
    return i < 0;
}

QList<int> testWidgets(QList<QWidget *> *list)
{
    QList<int> missing;
    if (!list)
        return missing;
    QStringList names;
    for (int i = 0; i < list->size(); ++i) {
        QWidget *w = list->at(i);
        names.append(w ? w->objectName() : QStringLiteral("0"));
        if (!w)
            missing.append(i);
    }
    qDebug() << "testWidgets:" << ("(" + names.join(QLatin1Char(',')) + ")");
    qDebug() << "/testWidgets:" << missing;
    return missing;
}

// 0 stands for a screen of 600 pixels or less.
int getStdWidthForASA()
{
    return dk_width > 600 ? dk_width : 0;
}

// Replaces the last space by a backslash: "A B C" becomes "A B\C". Text without a space comes back
// unchanged.
QString setNameVert(const QString &text)
{
    const int i = text.lastIndexOf(QLatin1Char(' '));
    if (i < 0)
        return text;
    QString r = text;
    r[i] = QLatin1Char('\\');
    return r;
}

void setFittedText(QLabel *lb, const QString &text, int gap)
{
    static const char kSize[] = "z7FittedPointSize";
    // The label's point size at the first call is kept as a property, and later fits start from
    // it. Otherwise a label shrunk from 14 to 9 for a long text would stay at 9 for a short one.
    if (!lb->property(kSize).isValid())
        lb->setProperty(kSize, lb->font().pointSize());
    QFont f = lb->font();
    f.setPointSize(lb->property(kSize).toInt());
    const int room = lb->contentsRect().width() - gap;
    // A text of several lines fits by its widest line.
    lb->setFont(fontToFit(f, text.split(QLatin1Char('\n')), room, 6));
    lb->setText(text);
}

// Takes off one step at a time until all lines fit or the lower limit is reached, so the returned
// font can still be too wide. A font set in pixels shrinks only if smallestPixels is above 0.
QFont fontToFit(QFont from, const QStringList &lines, int room, int smallestPoints, int smallestPixels)
{
    const auto wide = [&lines, room](const QFont &font) {
        const QFontMetrics fm(font);
        for (const QString &l : lines)
            if (fm.horizontalAdvance(l) > room)
                return true;
        return false;
    };
    while (wide(from)) {
        if (from.pointSize() > smallestPoints)
            from.setPointSize(from.pointSize() - 1);
        else if (from.pointSize() < 0 && from.pixelSize() > smallestPixels && smallestPixels > 0)
            from.setPixelSize(from.pixelSize() - 1);
        else
            break;
    }
    return from;
}

// Looks at the height alone and stops at 6 points; the caption's width is not checked. A font set
// in pixels is left as it is.
void fitCaptionToHeight(QPushButton *pb)
{
    if (!pb || pb->text().isEmpty())
        return;
    const int lines = pb->text().count(QLatin1Char('\n')) + 1;
    const auto high = [lines](const QFont &font) {
        const QFontMetrics fm(font);
        return lines * fm.height() + (lines - 1) * fm.leading();
    };
    QFont f = pb->font();
    while (f.pointSize() > 6 && high(f) > pb->contentsRect().height())
        f.setPointSize(f.pointSize() - 1);
    // The font is set only when it changed, which spares the button a needless font change and
    // layout update.
    if (f != pb->font())
        pb->setFont(f);
}
