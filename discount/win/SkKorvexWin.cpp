/*
 * Supplies the Korvex discount code with its two windows as callables, set once by install before
 * use. The questionnaire editor runs on the stack and gives 0 when confirmed, 1 when left and -1
 * when it could not be built. The gift window blocks in a local event loop until onKey accepts a
 * key.
 */
#include "discount/win/SkKorvexWin.h"

#include "discount/SkKorvex.h"
#include "ui/RedBinDev.h"
#include "ui/StdWin.h"
#include "ui/TabWidFile.h"
#include "ui/WidGeometry.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

void SkKorvexWin::install()
{
    SkKorvex::anketaEdit = [](const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                              QObject *window) {
        bool ok = false;
        RedBinDev editor(file, layout, false, screen, title, qobject_cast<QWidget *>(window), &ok,
                         QStringLiteral("Редактор двоичного файла"), false, QString(), getStdWidthForASA(),
                         QStringLiteral("CENTER"));
        if (!ok)
            return -1;
        // the editor ends on its record (0) when the operator confirms
        return editor.exec(file, 0, 0) == 0 ? 0 : 1;
    };
    // Gives 3 when the window cannot be built, 4 when the file cannot be opened in it and 0 after
    // an accepted choice.
    SkKorvex::pdrkChoose = [](const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                              QWidget *parent, std::function<bool(const QString &, int)> onKey) {
        bool ok = false;
        auto *win = new TabWidFile(layout, parent, &ok, screen, true, 0, QStringLiteral("LEFT"), false);
        if (!ok) {
            delete win;
            return 3;
        }
        if (!win->openWin(file, title, 0, 0)) {
            win->closeWin();
            delete win;
            return 4;
        }
        // modal: neither the desk nor another window takes input meanwhile
        if (QWidget *w = win->window()) {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
            w->raise();
        }
        QEventLoop loop;
        bool done = false;
        QObject::connect(win, &TabWidFile::snKey, &loop, [&](QString key, int row) {
            // onKey returning false keeps the window open for another key; done stops keys that
            // arrive after the accepted one.
            if (!done && onKey(key, row)) {
                done = true;
                loop.quit();
            }
        });
        // A quit before exec has no effect, so the loop is entered only while no key has been
        // accepted.
        if (!done)
            loop.exec();
        // The handler refers to locals of this call, so it is cut off before the window closes.
        QObject::disconnect(win, &TabWidFile::snKey, nullptr, nullptr);
        win->closeWin();
        QWidget *w = win->window();
        if (w)
            w->hide();
        // Deletion is left to the event loop, so events still being handled find the window alive.
        win->deleteLater();
        if (w)
            w->deleteLater();
        return 0;
    };
}
