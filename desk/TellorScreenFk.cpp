// The captions of the sixteen programmable function keys ("FK01" … "FK16")
// on the desk keyboards, the two-row grid of the additional keyboard and of
// the hot-key block where a key may be twice as wide or twice as high, and
// the captions of the quick-goods buttons.

#include "desk/Tellor.h"

#include "common/Globals.h"
#include "settings/NastrTerm.h"
#include "ui/LetDigKbd.h"
#include "ui/WidGeometry.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>

namespace {

QString fkKey(int n)
{
    return QStringLiteral("FK%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A caption wider than its key takes a smaller font, down to 6 points, so
// that it shows whole.
void shrinkToWidth(QPushButton *pb)
{
    const QStringList lines = pb->text().split(QLatin1Char('\n'));
    const int room = pb->width() - 6;
    const QFont f = fontToFit(pb->font(), lines, room, 6);
    if (f != pb->font())
        pb->setFont(f);
}

// Puts a caption on a button; a backslash breaks it into two lines, and
// whatever follows a second backslash is not shown. The font is fitted only
// when fit is set.
void fkCaption(QPushButton *pb, const QString &caption, bool fit)
{
    const QStringList parts = caption.split(QLatin1Char('\\'));
    if (parts.size() < 2) {
        if (fit)
            setWidgetPointSizePoStr(pb, caption, QString(), true);
        pb->setText(caption);
        return;
    }
    if (fit)
        setWidgetPointSizePoStr(pb, parts.at(0), parts.at(1), true);
    pb->setText(parts.at(0) + QLatin1Char('\n') + parts.at(1));
}

} // namespace

void Tellor::setFkNames()
{
    for (int n = 1; n <= 16; ++n)
        setFkName(fkKey(n));
    if (dopKbd)
        setFkDop();
    if (gorKbd)
        setFkGor();
}

void Tellor::setFkName(const QString &pk)
{
    if (osnKbd)
        setFkNameKbd(pk, osnKbd, osnKeyBase);
    if (oplKbd)
        setFkNameKbd(pk, oplKbd, oplKeyBase);
    if (proKbd)
        setFkNameKbd(pk, proKbd, proKeyBase);
}

void Tellor::setFkNameKbd(const QString &pk, LetDigKbd *kbd, int keyBase)
{
    if (!kbd)
        return;
    const TypeKXY kxy = kbd->pkkToKXY(pk, keyBase);
    if (kxy.k == -1)
        return;
    QPushButton *pb = kbd->getPBKXY(kxy);
    if (!pb)
        return;
    fkCaption(pb, nastrterm ? nastrterm->getFkName(pk) : QString(), true);
}

void Tellor::setFkDop()
{
    setFkGrid(false);
}

void Tellor::setFkGor()
{
    setFkGrid(true);
}

// Row 1 holds FK01 to FK08, row 2 FK09 to FK16. A first-row key twice as
// wide hides its right neighbour; twice as high, the key below it; both, the
// two keys below as well. A second-row key twice as wide hides its right
// neighbour; its height is not used.
void Tellor::setFkGrid(bool gor)
{
    bool row1[9], row2[9];
    for (int c = 0; c <= 8; ++c)
        row1[c] = row2[c] = true;
    auto place = [this, gor](const QString &pk, bool show) {
        return gor ? setFkGorKbd(pk, show) : setFkDopKbd(pk, show);
    };
    for (int c = 1; c <= 8; ++c) {
        if (!row1[c]) {
            place(fkKey(c), false);
            continue;
        }
        const QPair<int, int> wh = place(fkKey(c), true);
        if (wh.first == 2 && c < 8) {
            row1[c + 1] = false;
            if (wh.second == 2) {
                row2[c] = false;
                row2[c + 1] = false;
            }
        } else if (wh.second == 2) {
            // Also a double-wide key in the last column: it cannot grow
            // sideways, but it does cover the key below.
            row2[c] = false;
        }
    }
    if (gor && nastrterm && nastrterm->getFkRows() == 1)
        return;
    for (int c = 1; c <= 8; ++c) {
        if (!row2[c]) {
            place(fkKey(c + 8), false);
            continue;
        }
        const QPair<int, int> wh = place(fkKey(c + 8), true);
        if (wh.first == 2 && c < 8)
            row2[c + 1] = false;
    }
}

QPair<int, int> Tellor::setFkDopKbd(const QString &pk, bool show)
{
    return setFkKbd(dopKbd, dopKeyBase, pk, show);
}

QPair<int, int> Tellor::setFkGorKbd(const QString &pk, bool show)
{
    return setFkKbd(gorKbd, gorKeyBase, pk, show);
}

QPair<int, int> Tellor::setFkKbd(LetDigKbd *kbd, int keyBase, const QString &pk, bool show)
{
    const QPair<int, int> none(0, 0);
    if (!kbd)
        return none;
    const TypeKXY kxy = kbd->pkkToKXY(pk, keyBase);
    if (kxy.k == -1)
        return none;
    QPushButton *pb = kbd->getPBKXY(kxy);
    if (!pb)
        return none;
    if (!show) {
        pb->hide();
        return none;
    }
    const int w = nastrterm ? nastrterm->getFkWidth(pk) : 0;
    const int h = nastrterm ? nastrterm->getFkHeight(pk) : 0;
    if (w == 2 || h == 2)
        pb->resize(pb->width() * (w == 2 ? 2 : 1), pb->height() * (h == 2 ? 2 : 1));

    const QString icon = nastrterm ? nastrterm->getFkIcon(pk) : QString();
    if (!icon.isEmpty()) {
        pb->setText(QString());
        pb->setIconSize(pb->size());
        pb->setIcon(QIcon(srabPath + QStringLiteral("/icon/") + icon));
    } else {
        const int size = nastrterm ? nastrterm->getFkPointSize(pk) : 0;
        fkCaption(pb, nastrterm ? nastrterm->getFkName(pk) : QString(), size < 1);
        if (size >= 1) {
            QFont f = pb->font();
            f.setPointSize(size);
            pb->setFont(f);
        }
        shrinkToWidth(pb);
    }
    const QString style = nastrterm ? nastrterm->getFkStyle(pk) : QString();
    if (!style.isEmpty())
        pb->setStyleSheet(style);
    return QPair<int, int>(w, h);
}

void Tellor::setPbNameKbd(int i, const QString &caption)
{
    if (pbTovList.size() < tovKeyCount)
        return;
    if (i >= 0 && i < pbTovList.size() && pbTovList.at(i))
        pbTovList.at(i)->setText(caption);
}
