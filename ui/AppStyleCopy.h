#ifndef Z7_UI_APPSTYLECOPY_H
#define Z7_UI_APPSTYLECOPY_H

// A style of its own for a proxy to stand on: the factory's style of the
// application style's name, made anew (a proxy owns the style under it, and
// the application's own is not to be given away). Null when the
// application's style is none the factory makes.

#include <QApplication>
#include <QPointer>

class QStyle;

[[nodiscard]] QStyle *appStyleCopy();

// The one proxy of class S standing on such a copy, kept with the
// application (a style outlives the widgets that use it); null when there
// is no copy to stand on.
template <class S>
[[nodiscard]] S *sharedProxyStyle()
{
    static QPointer<S> shared;
    if (!shared) {
        QStyle *copy = appStyleCopy();
        if (!copy)
            return nullptr;
        shared = new S(copy);
        shared->setParent(qApp);
    }
    return shared;
}

#endif
