#include "ui/WindowsOnTop.h"

#include "ui/DeviceWindows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// True when w, or a window it belongs to, is the modal window up.
bool ownedByModal(const QWidget *w, const QWidget *modal)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == modal)
            return true;
    return false;
}

class ShowWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog) || DeviceWindows::isMarked(w))
            return false;
        // A window shown behind the modal dialog up stays behind it: the
        // dialog keeps the keys.
        const QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != w && !w->isModal() && !ownedByModal(w, modal))
            return false;
        // Raised before the window system maps it, the window is mapped on
        // top; the keyboard comes to it once it is mapped.
        w->raise();
        if (!w->testAttribute(Qt::WA_ShowWithoutActivating) && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            w->activateWindow();
        return false;
    }
};

} // namespace

void WindowsOnTop::install()
{
    static QPointer<ShowWatch> watch;
    if (watch || !qApp)
        return;
    watch = new ShowWatch(qApp);
    qApp->installEventFilter(watch);
}
