#ifndef Z7_ADMIN_RPTVIEWER_H
#define Z7_ADMIN_RPTVIEWER_H

// The text viewer of a report file as the administrator object sees it: the
// window floor installs the maker (admin/win/RptViewerWin); without one no
// viewer opens.

#include <QString>

#include <functional>

class QWidget;

class RptViewer
{
public:
    virtual ~RptViewer() = default;
    // Shows the text in the viewer's error line.
    virtual void error(const QString &text) = 0;
    // The viewer's own window (the parent of a progress window over it).
    virtual QWidget *window() const = 0;
    // Closes the viewer; it is deleted once its own event is over.
    virtual void release() = 0;

    // Opens a viewer over parent on the file with the title; onEsc runs on
    // its Escape, onPrint on its Print. Null with *failure 1 when it could
    // not be built, 2 when the file could not be shown.
    using Maker = std::function<RptViewer *(QWidget *parent, const QString &file, const QString &title,
                                            std::function<void()> onEsc, std::function<void()> onPrint,
                                            int *failure)>;
    static Maker maker;
};

#endif
