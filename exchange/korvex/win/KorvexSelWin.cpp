#include "exchange/korvex/win/KorvexSelWin.h"

#include "app/SysLoad.h"
#include "ui/PoiskFileDlg.h"
#include "ui/TabWidFile.h"
#include "ui/WidGeometry.h"

#include <QPointer>

KorvexSelWin::KorvexSelWin(const QString &screen, BinTabDsr *layout, QWidget *parent,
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

KorvexSelWin::~KorvexSelWin()
{
    // The link closes the window from the window's own key signal: the
    // window goes once that signal has returned. The table object goes
    // before its window, which owns its help.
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

bool KorvexSelWin::openWin(const QString &file, const QString &title, int row, int column)
{
    return win && win->openWin(file, title, column, row);
}

void KorvexSelWin::closeWin()
{
    if (win)
        win->closeWin();
}

void KorvexSelWin::slDn()
{
    if (win)
        win->slDn();
}

void KorvexSelWin::reOutTabWid()
{
    if (win)
        win->reOutTabWid();
}

void KorvexSelWin::setFile(int row)
{
    if (win)
        win->setFile(row);
}

int KorvexSelWin::execOstatki(BinTabDsr *layout, const QString &file, const QString &title, QWidget *parent)
{
    const QPointer<QWidget> saved = pwidScMc;
    int code = -1;
    {
        bool ok = false;
        PoiskFileDlg dlg(layout, parent, &ok, QStringLiteral("Tellor Korvex/Отчёт по остаткам/дк"), true,
                         getStdWidthForASA(), QStringLiteral("CENTER"), 0, QString(), QString(), false);
        if (ok) {
            dlg.setViborName(QStringLiteral("\\Печать"));
            code = dlg.exec(file, title, 0, 0, QString());
        }
    }
    // the scanner and card input goes back where it was
    pwidScMc = saved;
    if (saved)
        saved->setFocus();
    return code;
}

void KorvexSelWin::install()
{
    DusKorvex::setSelWinMaker([](const QString &screen, BinTabDsr *layout, QWidget *parent,
                                 std::function<void(const QString &, int)> onKey) -> DusKorvex::SelWin * {
        bool ok = false;
        auto *w = new KorvexSelWin(screen, layout, parent, std::move(onKey), &ok);
        if (!ok) {
            delete w;
            return nullptr;
        }
        return w;
    });
    DusKorvex::setOstWinHook(&KorvexSelWin::execOstatki);
}
