/*
 * Shows the display lines in a small window that is created on the first initDp() and reused
 * afterwards. setLines() passes the texts on to it.
 */
#include "devices/display/win/DpSimul.h"

#include <QDebug>
#include <QLineEdit>

#include "common/Globals.h"
#include "devices/display/win/DpSimulWin.h"
#include "ui/DeviceWindows.h"

DpSimul::DpSimul(QObject *parent)
    : DpSimCom(parent)
{
}

DpSimul::~DpSimul()
{
    delete win;
}

void DpSimul::setDpType()
{
    publishDpType(20, 2, QStringLiteral("dp2"));
    if (dbg)
        qDebug() << "DpSimul::setDpType:" << dpCl << dpLp << dpTypeName;
}

bool DpSimul::initDp(const QString &port, int speed)
{
    static_cast<void>(DpSimCom::initDp(port, speed)); // clears the picture, always true
    if (!win) {
        win = new DpSimulWin();
        // The spare fields are hidden before adjustSize(), which leaves hidden children out when
        // it measures the window.
        if (dpLp == 2) {
            win->line(3)->hide();
            win->line(4)->hide();
        }
        win->adjustSize();
    }
    DeviceWindows::show(win);
    return true;
}

void DpSimul::setLines(QList<TypeFrDpStr> *lines, bool clear)
{
    Q_UNUSED(clear)
    // The glass has four fields at most: a longer list is not shown.
    if (!win || !lines || lines->size() > 4)
        return;
    QString texts[4];
    for (int i = 0; i < lines->size(); ++i)
        texts[i] = lines->at(i).text;
    win->setTexts(texts);
}
