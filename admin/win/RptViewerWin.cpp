/*
 * Puts a PoiskTxt viewer behind the RptViewer interface. The factory set by install builds it,
 * opens the file and hands its Escape and Print signals to the report's callbacks; the report ends
 * it with release.
 */
#include "admin/win/RptViewerWin.h"

#include "ui/PoiskTxt.h"
#include "ui/WidGeometry.h"

RptViewerWin::RptViewerWin(QWidget *parent, bool *ok)
{
    bool built = false;
    m_poisk = new PoiskTxt(parent, &built, getStdWidthForASA(), QStringLiteral("CENTER"));
    *ok = built;
}

RptViewerWin::~RptViewerWin()
{
    delete m_poisk;
}

void RptViewerWin::error(const QString &text)
{
    m_poisk->error(text);
}

QWidget *RptViewerWin::window() const
{
    return m_poisk->window();
}

void RptViewerWin::release()
{
    // The signals are cut before the deferred deletion, and deleteLater lets release be called
    // from inside onEsc or onPrint.
    m_poisk->term();
    m_poisk->disconnect(this);
    deleteLater();
}

void RptViewerWin::install()
{
    RptViewer::maker = [](QWidget *parent, const QString &file, const QString &title, std::function<void()> onEsc,
                          std::function<void()> onPrint, int *failure) -> RptViewer * {
        bool ok = false;
        auto *v = new RptViewerWin(parent, &ok);
        // The caller tells the failures apart by number: 1 for a window not built, 2 for a file
        // not opened.
        if (!ok) {
            *failure = 1;
            delete v;
            return nullptr;
        }
        if (!v->m_poisk->openWin(file, title)) {
            *failure = 2;
            v->m_poisk->term();
            delete v;
            return nullptr;
        }
        connect(v->m_poisk, &PoiskTxt::esc, v, [onEsc]() { onEsc(); });
        connect(v->m_poisk, &PoiskTxt::pechat, v, [onPrint]() { onPrint(); });
        return v;
    };
}
