/*
 * Puts a RedBinDev table editor behind the DocListEditor interface and hands both it and the
 * goods-receipt window to KasAdmRpt. The constructor builds the editor, captions its keys and,
 * when the setup asks for answers, passes row changes, additions and deletions on to the owner's
 * callbacks. The remaining methods forward to the editor. A caller must look at ok before using
 * the object, because a failed build still leaves an editor inside.
 */
#include "admin/win/DocListWin.h"

#include "admin/KasAdmRpt.h"
#include "directories/win/PrihodWin.h"
#include "tables/BinFldDsr.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

#include <QObject>

DocListWin::DocListWin(QWidget *parent, const Setup &st, bool *ok)
{
    bool built = false;
    red.reset(new RedBinDev(st.file, st.dsr, true, st.name, st.title, parent, &built, st.keys, !st.answers,
                            QString(), getStdWidthForASA(), QStringLiteral("CENTER")));
    if (built) {
        // An empty caption leaves the key as the editor made it.
        if (!st.obrazCap.isEmpty())
            red->setFk(QStringLiteral("Образец"), st.obrazCap);
        if (!st.iskatCap.isEmpty())
            red->setFk(QStringLiteral("Искать"), st.iskatCap);
        if (!st.vibratCap.isEmpty())
            red->setFk(QStringLiteral("Выбрать"), st.vibratCap);
        if (st.answers) {
            // The callbacks are looked up when the signal comes, so the owner may set them after
            // construction. With no callback the change is accepted by setOtvet(true), so that the
            // editor's question still gets an answer. An owner's callback has to call setOtvet
            // itself.
            QObject::connect(red.get(), &RedBinDev::sgIzmenPol, red.get(),
                             [this](QString o, QString n, BinFldDsr *f) {
                                 if (onIzmen)
                                     onIzmen(o, n, f);
                                 else
                                     setOtvet(true, QString());
                             });
            QObject::connect(red.get(), &RedBinDev::sgDobavRec, red.get(), [this](int r) {
                if (onDobav)
                    onDobav(r);
                else
                    setOtvet(true, QString());
            });
            QObject::connect(red.get(), &RedBinDev::sgUdalRec, red.get(), [this](int r) {
                if (onUdal)
                    onUdal(r);
                else
                    setOtvet(true, QString());
            });
            red->setSignalFlags(true, true, true);
        }
    }
    if (ok)
        *ok = built;
}

DocListWin::~DocListWin() = default;

int DocListWin::exec()
{
    return red ? red->exec() : -1;
}

QString DocListWin::lastFkName() const
{
    return red ? red->getLastFkName() : QString();
}

void DocListWin::setOtvet(bool yes, const QString &text)
{
    if (red)
        red->setOtvet(yes, text);
}

void DocListWin::msg(const QString &text)
{
    if (red)
        red->msg(text);
}

void DocListWin::error(const QString &text)
{
    if (red)
        red->error(text);
}

void DocListWin::install()
{
    // The window returned is kept nowhere here, so it belongs to whoever called the maker; a
    // failed build is deleted at once and gives null.
    KasAdmRpt::docEditorMaker = [](QWidget *parent, const DocListEditor::Setup &st) -> DocListEditor * {
        bool ok = false;
        auto *w = new DocListWin(parent, st, &ok);
        if (!ok) {
            delete w;
            return nullptr;
        }
        return w;
    };
    KasAdmRpt::prihodWin = [](Prihod *p, const QString &file, const QString &title, QWidget *parent) {
        bool ok = false;
        // A null p opens the window with an empty folder name. The result is -1 when the window
        // could not be set up and 0 once it has been shown.
        PrihodWin win(p ? p->dir : QString(), &ok);
        if (!ok || !win.prihod(file, title, parent, getStdWidthForASA(), QStringLiteral("CENTER")))
            return -1;
        static_cast<void>(win.exec()); // each entry is written as it is made: how the window ends changes nothing
        win.close();
        return 0;
    };
}
