/*
 * Supplies the built-in discount system with its record editor and gift window as callables, set
 * by install before use. The editor gives 0 when confirmed, 1 when left and -1 when it could not
 * be built. The gift window passes its keys to onKey and runs a local event loop until a save or
 * exit key, and pwidScMc is restored on each way out.
 */
#include "discount/win/SkZelmarWin.h"

#include "app/SysLoad.h"
#include "discount/SkZelmar.h"
#include "ui/TabWidFile.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

void SkZelmarWin::install()
{
    SkZelmar::editRecord = [](const QString &file, BinTabDsr *layout, const QString &table, const QString &title,
                              QObject *window) {
        bool ok = false;
        RedBinDev editor(file, layout, false, table, title, qobject_cast<QWidget *>(window), &ok,
                         QStringLiteral("Редактор двоичного файла"), false, QString(), getStdWidthForASA(),
                         QStringLiteral("CENTER"));
        if (!ok)
            return -1;
        // The editor ends on its record when the operator confirms.
        return editor.exec() >= 0 ? 0 : 1;
    };

    // The gift window: modal over the desk, the scanner and card input
    // handed back to its receiver (with the focus) however it ends.
    SkZelmar::pdrkChoose = [](const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                              QObject *window, std::function<void(const QString &, int)> onKey) {
        // A QPointer turns null if the receiver is destroyed while the window is open, so giveBack
        // never sets focus on a dead widget.
        const QPointer<QWidget> scMc = pwidScMc;
        const auto giveBack = [&scMc]() {
            pwidScMc = scMc;
            if (scMc)
                scMc->setFocus();
        };
        bool ok = false;
        auto *win = new TabWidFile(layout, qobject_cast<QWidget *>(window), &ok, screen, true, 0,
                                   QStringLiteral("LEFT"), false);
        if (!ok) {
            delete win;
            giveBack();
            return 3;
        }
        if (!win->openWin(file, title, 0, 0)) {
            win->closeWin();
            delete win;
            giveBack();
            return 2;
        }
        if (QWidget *w = win->window()) {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
            w->raise();
            w->activateWindow();
        }
        // -1 means still open. "SOHRAN" ends with 0 and "VIHOD" with 1; 3 and 2 above tell that
        // the window was not built or the file not opened.
        int rc = -1;
        QEventLoop loop;
        QObject::connect(win, &TabWidFile::snKey, &loop, [&](QString key, int row) {
            // Keys that arrive after the closing one are dropped, so onKey sees one ending.
            if (rc >= 0)
                return;
            // onKey runs before the key is tested, so the caller also gets the closing key and its
            // row.
            onKey(key, row);
            if (key == QLatin1String("SOHRAN"))
                rc = 0;
            else if (key == QLatin1String("VIHOD"))
                rc = 1;
            if (rc >= 0)
                loop.quit();
        });
        if (rc < 0)
            loop.exec();
        // The handler refers to rc, loop and onKey of this call, so it must not outlive them.
        QObject::disconnect(win, &TabWidFile::snKey, nullptr, nullptr);
        win->closeWin();
        QWidget *w = win->window();
        if (w)
            w->hide();
        win->deleteLater();
        if (w)
            w->deleteLater();
        // Done after the gift window is hidden, so the focus does not go back while that window
        // still covers the desk.
        giveBack();
        return rc;
    };
}
