/*
 * Implements the QR display simulator's view as a plain window of a title, a picture button and an
 * amount, placed by hand without a Qt layout. The simulator gets the window through the factory
 * that install() sets, then drives it through the DqrSimulView methods. Placing and laying out are
 * separate steps: placeBeside and setPlace change only the window's rectangle, and the children
 * keep their geometry until layOut runs.
 */
#include "devices/win/DqrSimulWin.h"

#include "ui/DeviceWindows.h"

#include "devices/simulators/DqrSimul.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

DqrSimulWin::DqrSimulWin(QWidget *parent)
    : QWidget(parent)
{
    // The mark lets placeBeside tell simulator windows from the till's own.
    DeviceWindows::mark(this);
    setObjectName(QStringLiteral("DqrSimulWin"));
    resize(400, 424);
    setWindowTitle(QStringLiteral("Дисплей QR-кода"));
    QFont big;
    big.setPointSize(16);
    big.setBold(true);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setGeometry(10, 10, 380, 31);
    lbTitle->setFont(big);
    lbTitle->setAlignment(Qt::AlignCenter);
    lbTitle->setText(QStringLiteral("Дисплей QR-кода."));
    pbQR = new QPushButton(this);
    pbQR->setObjectName(QStringLiteral("pbQR"));
    pbQR->setGeometry(10, 51, 380, 322);
    pbQR->setFocusPolicy(Qt::NoFocus);
    pbQR->setFont(big);
    lbSumma = new QLabel(this);
    lbSumma->setObjectName(QStringLiteral("lbSumma"));
    lbSumma->setGeometry(10, 383, 380, 31);
    lbSumma->setFont(big);
    lbSumma->setAlignment(Qt::AlignCenter);
    lbSumma->setText(QStringLiteral("0.00"));
}

void DqrSimulWin::install()
{
    DqrSimul::viewFactory = [] { return static_cast<DqrSimulView *>(new DqrSimulWin); };
}

void DqrSimulWin::setTitle(const QString &text) { lbTitle->setText(text); }
void DqrSimulWin::setSumma(const QString &text) { lbSumma->setText(text); }
QString DqrSimulWin::summa() const { return lbSumma->text(); }
void DqrSimulWin::setButtonText(const QString &text) { pbQR->setText(text); }
QString DqrSimulWin::buttonText() const { return pbQR->text(); }
bool DqrSimulWin::hasPicture() const { return picture; }
void DqrSimulWin::showView() { DeviceWindows::show(this); }
void DqrSimulWin::hideView() { DeviceWindows::hide(this); }
bool DqrSimulWin::isShown() const { return DeviceWindows::isShown(this); }

// An empty name or a file that does not load leaves a null pixmap, so the icon is cleared and
// hasPicture() answers false.
void DqrSimulWin::setPicture(const QString &file)
{
    const QPixmap pm = file.isEmpty() ? QPixmap() : QPixmap(file);
    picture = !pm.isNull();
    pbQR->setIconSize(pbQR->size());
    pbQR->setIcon(picture ? QIcon(pm) : QIcon());
}

QRect DqrSimulWin::place() const { return geometry(); }
void DqrSimulWin::setPlace(const QRect &r) { setGeometry(r); }

void DqrSimulWin::placeBeside(int w, int h)
{
    const QScreen *scr = QGuiApplication::primaryScreen();
    // With no screen the free area is the window's own size at the origin.
    const QRect free = scr ? scr->availableGeometry() : QRect(0, 0, w, h);
    // The till's window: the largest visible window that is no simulator's.
    QRect desk;
    for (QWidget *o : QApplication::topLevelWidgets()) {
        if (o == this || !o->isVisible() || DeviceWindows::isMarked(o))
            continue;
        const QRect g = o->geometry();
        // The largest area wins; of equal windows the first found stays.
        if (g.width() * g.height() > desk.width() * desk.height())
            desk = g;
    }
    QRect r(0, 0, w, h);
    if (desk.isEmpty()) {
        r.moveTopRight(free.topRight());
    } else if (free.right() - desk.right() >= w) {
        // QRect::right() is the last column inside: with free.right() 1919 and desk.right() 1023,
        // 896 columns remain, so a 400 wide window starts at 1024.
        r.moveTopLeft(QPoint(desk.right() + 1, desk.top()));
    } else if (desk.left() - free.left() >= w) {
        r.moveTopRight(QPoint(desk.left() - 1, desk.top()));
    } else if (free.bottom() - desk.bottom() >= h) {
        r.moveTopLeft(QPoint(desk.left(), desk.bottom() + 1));
    } else {
        // No side has room, so the window overlaps the desk.
        r.moveTopRight(free.topRight());
    }
    if (r.bottom() > free.bottom())
        r.moveBottom(free.bottom());
    // Checked after the bottom, so a window taller than the screen keeps its top in sight.
    if (r.top() < free.top())
        r.moveTop(free.top());
    setGeometry(r);
}

void DqrSimulWin::layOut(int w, int h)
{
    const int hT = lbTitle->height();
    const int hS = lbSumma->height();
    lbTitle->setGeometry(10, 10, w - 20, hT);
    // The 40 is four gaps of 10: for h = 424 and labels of 31 the button gets 322. Its top stays
    // where the constructor put it.
    pbQR->resize(w - 20, h - hS - hT - 40);
    pbQR->setIconSize(pbQR->size());
    lbSumma->setGeometry(10, h - hS - 10, w - 20, hS);
}
