#ifndef Z7_DEVICES_SIMULATORS_DQRSIMULVIEW_H
#define Z7_DEVICES_SIMULATORS_DQRSIMULVIEW_H

#include <QRect>
#include <QString>

// The window of the QR display simulator as its driver sees it: a title, a
// large button that carries the code or a picture, and the amount. The window
// floor implements it (DqrSimulWin) and installs its maker into DqrSimul.
class DqrSimulView
{
public:
    virtual ~DqrSimulView() = default;

    virtual void setTitle(const QString &text) = 0;
    virtual void setSumma(const QString &text) = 0;
    virtual QString summa() const = 0;
    virtual void setButtonText(const QString &text) = 0;
    virtual QString buttonText() const = 0;
    // The picture of the file over the whole button; an empty name or a file
    // that is no picture leaves the button without one.
    virtual void setPicture(const QString &file) = 0;
    virtual bool hasPicture() const = 0;
    // The window's place on the screen.
    virtual QRect place() const = 0;
    virtual void setPlace(const QRect &r) = 0;
    // A window of w x h whose table holds no place: put beside the till's
    // own window, where it covers none of its keys (at the screen's right
    // edge when no side has the room).
    virtual void placeBeside(int w, int h) = 0;
    // Lays the children out for a window of w x h: the title at 10, 10 with
    // width w - 20, the button (w - 20) x (h - the two label heights - 40),
    // the amount at 10, h - its height - 10.
    virtual void layOut(int w, int h) = 0;
    virtual void showView() = 0;
    virtual void hideView() = 0;
    virtual bool isShown() const = 0;
};

#endif
