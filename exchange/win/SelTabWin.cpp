#include "exchange/win/SelTabWin.h"

#include "ui/TabWidFile.h"
#include "ui/WidGeometry.h"

SelTabWin::SelTabWin(const QString &screen, BinTabDsr *layout, QWidget *parent,
                     std::function<void(const QString &, int)> onKey, bool *ok)
{
    *ok = false;
    // The manual unload takes the desk's width, centred, with row numbers;
    // the narrow inventory window keeps its own width for its six columns.
    const bool wide = screen == QStringLiteral("Ручная выгрузка");
    bool built = false;
    win = new TabWidFile(layout, parent, &built, screen, true, wide ? getStdWidthForASA() : 0,
                         wide ? QStringLiteral("CENTER") : QStringLiteral("LEFT"), wide);
    if (!built)
        return;
    QObject::connect(win, &TabWidFile::snKey, win, [onKey](QString key, int row) { onKey(key, row); });
    *ok = true;
}

SelTabWin::~SelTabWin()
{
    // The link closes the window from the window's own key signal: the
    // window goes once that signal has returned.
    // The table object goes before its window, which owns its help.
    if (win) {
        win->closeWin();
        QObject::disconnect(win, &TabWidFile::snKey, nullptr, nullptr);
        QWidget *w = win->window();
        if (w)
            w->hide();
        win->deleteLater();
        if (w)
            w->deleteLater();
    }
}

bool SelTabWin::openWin(const QString &file, const QString &title, int row, int column)
{
    return win && win->openWin(file, title, column, row);
}

void SelTabWin::closeWin()
{
    if (win)
        win->closeWin();
}

void SelTabWin::slDn()
{
    if (win)
        win->slDn();
}

void SelTabWin::reOutTabWid()
{
    if (win)
        win->reOutTabWid();
}

void SelTabWin::setFile(int row)
{
    if (win)
        win->setFile(row);
}

void SelTabWin::install()
{
    SelWinFlow::setMaker([](const QString &screen, BinTabDsr *layout, QWidget *parent,
                            std::function<void(const QString &, int)> onKey) -> SelWinFlow::Win * {
        bool ok = false;
        auto *w = new SelTabWin(screen, layout, parent, std::move(onKey), &ok);
        if (!ok) {
            delete w;
            return nullptr;
        }
        return w;
    });
}
