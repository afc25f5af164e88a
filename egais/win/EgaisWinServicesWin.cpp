/*
 * Opens the module's windows as Qt dialogs behind the plain interfaces that the module calls. A
 * factory builds a small owner object around one dialog, passes on the code the dialog's
 * constructor left, and ties the dialog's key signals to the caller's functions; the caller runs
 * the window and deletes the owner. The owners of the table, search, form and editor share the
 * global pwidScMc, the widget the scanner types into: they note it when built and put it back when
 * destroyed, so nested windows have to be deleted in the reverse order of opening.
 */
#include "egais/win/EgaisWinServicesWin.h"

#include "egais/win/EgaisAktWid.h"

#include "admin/win/RptListDlg.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "ui/FormWid.h"
#include "ui/LineEdit.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"
#include "ui/RedBinDev.h"
#include "ui/SaWidFileDlg.h"
#include "ui/PopupWins.h"
#include "ui/TabWidFileDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QPointer>

namespace {

// Owns its dialog on the heap. Being a QObject lets it serve as the context of the connections
// made in table(), which end when it is destroyed.
class TableWin : public QObject, public EgaisWinServices::Table
{
public:
    TableWin(QWidget *parent, const EgaisWinServices::TableSetup &s, int *result)
        : saved(pwidScMc)
    {
        const bool *f = s.flags;
        dlg = new TabWidFileDlg(s.dsr, parent, result, s.screen, s.file, s.title, f[0], f[1], f[2], f[3], f[4], f[5],
                                f[6], f[7], QString(), QString(), QString(), s.enterPk);
    }
    ~TableWin() override
    {
        // The dialog goes first, while pwidScMc may still point at its input line; only then is
        // the old target put back. saved is a QPointer, so a widget destroyed in the meantime
        // gives null here and not a dangling pointer.
        delete dlg;
        // The scanner goes back to the window that had it.
        pwidScMc = saved;
        if (saved)
            saved->setFocus();
    }
    int exec(int col, int row, const TypeErrText_ &e) override
    {
        // The scanner moves to the input line when the window is run, not when it is built. A
        // table without such a line leaves the scans with the window that had them.
        if (dlg->vvod)
            pwidScMc = dlg->vvod;
        return dlg->exec(col, row, e);
    }
    void reOutTabWid(int row) override { dlg->reOutTabWid(row); }
    void errorErrText(const TypeErrText_ &e) override { dlg->errorErrText(e); }
    void setRecNum(int row) override { dlg->setRecNum(row); }
    void slDn() override { dlg->slDn(); }
    int curRow() const override { return dlg->curRec; }
    void setVvod(int n, const QString &text) override { dlg->setVvod(n, text); }
    void sendPk(const QString &pk) override { dlg->sendPk(pk); }
    QWidget *widget() const override { return dlg->dlg; }
    bool hasLine(const QString &name) const override { return line(name); }
    QString lineText(const QString &name) const override
    {
        LineEdit *l = line(name);
        return l ? l->text() : QString();
    }
    void setLineText(const QString &name, const QString &text) override
    {
        if (LineEdit *l = line(name))
            l->setText(text);
    }
    // A line edit wins over a combo box of the same name; with neither, the focus stays where it
    // is.
    void focusLine(const QString &name) override
    {
        if (LineEdit *l = line(name))
            l->setFocus();
        else if (QComboBox *c = combo(name))
            c->setFocus();
    }
    bool hasCombo(const QString &name) const override { return combo(name); }
    void setComboItems(const QString &name, const QStringList &items) override
    {
        if (QComboBox *c = combo(name)) {
            // Clearing drops the selection as well, so setComboIndex has to follow the filling,
            // not precede it.
            c->clear();
            c->addItems(items);
        }
    }
    int comboIndex(const QString &name) const override
    {
        QComboBox *c = combo(name);
        return c ? c->currentIndex() : -1;
    }
    void setComboIndex(const QString &name, int i) override
    {
        if (QComboBox *c = combo(name))
            c->setCurrentIndex(i);
    }
    // Focus in another window, or on the dialog's own root widget, gives an empty name, since
    // isAncestorOf does not count a widget as its own ancestor.
    QString focusName() const override
    {
        QWidget *f = QApplication::focusWidget();
        return f && dlg->wid.widget && dlg->wid.widget->isAncestorOf(f) ? f->objectName() : QString();
    }
    void setLineMask(const QString &name, const QString &mask) override
    {
        if (LineEdit *l = line(name))
            l->setInputMask(mask);
    }
    void focusTable() override
    {
        if (dlg->tabWid)
            dlg->tabWid->setFocus();
    }
    bool hasLabel(const QString &name) const override { return label(name); }
    void setLabel(const QString &name, const QString &text) override
    {
        if (QLabel *l = label(name))
            l->setText(text);
    }

    TabWidFileDlg *dlg = nullptr;

private:
    // Finds by object name and type at any depth below the dialog's widget, so a label and a line
    // may share a name. Null when there is no widget or no such child, which the callers test.
    LineEdit *line(const QString &name) const
    {
        return dlg->wid.widget ? dlg->wid.widget->findChild<LineEdit *>(name) : nullptr;
    }
    QComboBox *combo(const QString &name) const
    {
        return dlg->wid.widget ? dlg->wid.widget->findChild<QComboBox *>(name) : nullptr;
    }
    QLabel *label(const QString &name) const
    {
        return dlg->wid.widget ? dlg->wid.widget->findChild<QLabel *>(name) : nullptr;
    }
    QPointer<QWidget> saved;
};

// Holds the dialog by value, with saved declared ahead of it: members are built in that order, so
// the scanner's target is noted before the dialog's constructor can change it. FormWin and
// EditorWin depend on the same order.
class SearchWin : public EgaisWinServices::Search
{
public:
    SearchWin(QWidget *parent, BinTabDsr *dsr, const QString &view, bool *ok)
        : saved(pwidScMc), dlg(dsr, parent, ok, view, false, 0, QStringLiteral("LEFT"), 0, QString(), QString(), false)
    {
    }
    // The choice form: the window's own keys, centred, two additional keys.
    SearchWin(QWidget *parent, BinTabDsr *dsr, const QString &view, const QString &window, bool *ok)
        : saved(pwidScMc),
          dlg(dsr, parent, ok, view, true, dk_width, QStringLiteral("CENTER"), 3, QString(), window, false)
    {
    }
    // The body runs before the dlg member is destroyed, so the scanner and the focus go back while
    // the dialog still exists, the reverse of TableWin.
    ~SearchWin() override
    {
        pwidScMc = saved;
        if (saved)
            saved->setFocus();
    }
    int exec(const QString &file, const QString &title, const QString &fldName) override
    {
        return dlg.exec(file, title, 0, 0, fldName);
    }
    int execAt(const QString &file, const QString &title, int row) override
    {
        return dlg.exec(file, title, 0, row, QString());
    }
    // These ask the dialog itself, so the chosen record has to be read before the Search is
    // deleted.
    QByteArray getRec(int n) override { return dlg.getRec(n); }
    int getMainCurRec() const override { return dlg.getMainCurRec(); }
    QString getCurFile() const override { return dlg.getCurFile(); }
    QList<int> getMainCurFileRecs() const override { return dlg.getMainCurFileRecs(); }

    QPointer<QWidget> saved;
    PoiskFileDlg dlg;
};

class FormWin : public EgaisWinServices::Form
{
public:
    FormWin(QWidget *parent, int *rc, const QString &name, const QString &title, QList<ParaStrok> pairs)
        : saved(pwidScMc), form(parent, rc, name, title, pairs)
    {
    }
    ~FormWin() override
    {
        pwidScMc = saved;
        if (saved)
            saved->setFocus();
    }
    int exec() override { return form.exec(); }
    void error(int kind, const QString &text) override
    {
        static_cast<void>(form.error(kind, text)); // only informs: it answers the kind it was given
    }
    QString widText(const QString &name) const override { return form.getWidText(name); }
    void setWidText(const QString &name, const QString &text) override { form.setWidText(name, text); }
    void setFK(int n, int span, const QString &caption, int keyCode, const QString &pk) override
    {
        form.setFK(n, span, caption, keyCode, pk);
    }
    QString getLastMsg() const override { return form.getLastMsg(); }

    QPointer<QWidget> saved;
    FormWid form;
};

class EditorWin : public EgaisWinServices::Editor
{
public:
    EditorWin(QWidget *parent, const QString &file, BinTabDsr *layout, const QString &title, bool *ok)
        : saved(pwidScMc),
          red(file, layout, true, QString(), title, parent, ok, QStringLiteral("Редактор двоичного файла"), false,
              QString(), 0, QStringLiteral("LEFT"), false, QStringList(), false, false)
    {
    }
    ~EditorWin() override
    {
        pwidScMc = saved;
        if (saved)
            saved->setFocus();
    }
    void setFk(const QString &key, const QString &caption) override { red.setFk(key, caption); }
    int exec() override { return red.exec(); }
    QString getLastFkName() const override { return red.getLastFkName(); }

    QPointer<QWidget> saved;
    RedBinDev red;
};

} // namespace

EgaisWinServices::Table *EgaisWinServicesWin::table(QWidget *parent, const TableSetup &setup, KeyFn onKey,
                                                    KeyFn onSection, int *result)
{
    auto *t = new TableWin(parent, setup, result);
    // Any code but 0 counts as a window that did not open. Deleting t gives the scanner back, and
    // the code stays in result for the caller's message.
    if (*result != 0) {
        delete t;
        return nullptr;
    }
    // The function is copied into the lambda, so the caller's object may go, but what it captured
    // must outlive the window. An empty function is left unconnected.
    if (onKey)
        QObject::connect(t->dlg, &TabWidFileDlg::snKey, t, [onKey](QString pk, int row) { onKey(pk, row); });
    if (onSection)
        QObject::connect(t->dlg, &TabWidFileDlg::snSectionPressed, t,
                         [onSection](QString name, int col) { onSection(name, col); });
    return t;
}

int EgaisWinServicesWin::errCase(const QString &title, const QString &text, const QString &first,
                                 const QString &second, QWidget *parent)
{
    // The leading :: picks the free function; without it the name would mean this member. An
    // answer of 1 is the first button, as alkZalToArh reads it.
    return ::errCase(title, text, first, second, false, parent);
}

void EgaisWinServicesWin::install()
{
    // A local static is built on the first call and lives to the end of the program, so the
    // pointer stays good and a second call changes nothing.
    static EgaisWinServicesWin services;
    EgaisWinServices::services = &services;
}

EgaisWinServices::AktWindow *EgaisWinServicesWin::aktWindow(QWidget *parent, int *rc, const QString &window,
                                                            bool formMode, const QString &aktiFile, PkFn onKey)
{
    // Unlike table(), the window is handed back whatever rc says, so the caller has to look at rc
    // before running it and delete it either way.
    auto *w = new EgaisAktWid(parent, rc, window, formMode, aktiFile);
    if (onKey)
        QObject::connect(w, &EgaisAktWid::snKey, w, [onKey](const QString &pk) { onKey(pk); });
    return w;
}

EgaisWinServices::Form *EgaisWinServicesWin::form(QWidget *parent, int *rc, const QString &name, const QString &title,
                                                  const QList<ParaStrok> &pairs, PkFn onKey)
{
    auto *f = new FormWin(parent, rc, name, title, pairs);
    if (onKey)
        QObject::connect(&f->form, &FormWid::snKey, &f->form, [onKey](const QString &pk) { onKey(pk); });
    return f;
}

EgaisWinServices::Search *EgaisWinServicesWin::search(QWidget *parent, BinTabDsr *dsr, const QString &view,
                                                      std::function<void(bool)> onVibor, bool *ok)
{
    auto *s = new SearchWin(parent, dsr, view, ok);
    if (!*ok) {
        delete s;
        return nullptr;
    }
    if (onVibor)
        QObject::connect(&s->dlg, &PoiskFileDlg::vibor, &s->dlg, [onVibor](bool whole) { onVibor(whole); });
    return s;
}

EgaisWinServices::Search *EgaisWinServicesWin::choice(QWidget *parent, BinTabDsr *dsr, const QString &view,
                                                      const QString &window, const QStringList &dopNames,
                                                      std::function<void(int)> onDop, bool *ok)
{
    auto *s = new SearchWin(parent, dsr, view, window, ok);
    if (!*ok) {
        delete s;
        return nullptr;
    }
    // The dialog counts its additional keys from 1, the list from 0: key 2 takes dopNames[1].
    // value() gives an empty name where the list is shorter, so a list of one leaves key 2 without
    // a caption.
    for (int n = 1; n <= 2; ++n)
        s->dlg.setDopName(n, dopNames.value(n - 1));
    if (onDop)
        QObject::connect(&s->dlg, &PoiskFileDlg::dop, &s->dlg, [onDop](int n) { onDop(n); });
    return s;
}

EgaisWinServices::Editor *EgaisWinServicesWin::editor(QWidget *parent, const QString &file, BinTabDsr *layout,
                                                      const QString &title, bool *ok)
{
    auto *e = new EditorWin(parent, file, layout, title, ok);
    if (!*ok) {
        delete e;
        return nullptr;
    }
    return e;
}

QWidget *EgaisWinServicesWin::mainWin(QWidget *parent)
{
    // findChild looks below parent, not at parent itself, so a main window passed in comes back
    // through the fallback.
    QWidget *w = parent ? parent->findChild<QWidget *>(QStringLiteral("MainWin")) : nullptr;
    return w ? w : parent;
}

bool EgaisWinServicesWin::showWin(QWidget *w, bool on)
{
    if (!w)
        return true;
    // The old visibility is the answer, so that the caller can restore it with a second call. A
    // null widget counts as having been visible.
    const bool was = w->isVisible();
    w->setVisible(on);
    return was;
}

int EgaisWinServicesWin::menu(QWidget *parent, const QString &title, const QStringList &items, MenuFn onEnter)
{
    bool ok = false;
    RptListDlg dlg(parent, &ok, 0, QStringLiteral("LEFT"));
    if (!ok)
        return 1;
    // The list stays up while an item works: it is passed on as the parent for the item's own
    // windows, and afterwards either shows the item's error or comes back to the front. Capturing
    // dlg by reference holds because exec below returns before dlg goes out of scope.
    QObject::connect(&dlg, &RptListDlg::enter, &dlg, [&dlg, onEnter](int row) {
        const TypeErrText_ e = onEnter(row, &dlg);
        if (!e.isEmpty())
            dlg.lstError(e.code, e.text);
        else
            dlg.activateWindow();
    });
    static_cast<void>(dlg.exec(title, items, 0, true, 0, QString())); // the items act through enter
    return 0;
}

// The number is the dialog's answer only when ok is true; a list that did not open gives -1 and ok
// false.
int EgaisWinServicesWin::choose(QWidget *parent, const QString &title, const QStringList &items,
                                const QString &placement, bool *ok)
{
    *ok = false;
    RptListDlg dlg(parent, ok, 0, placement);
    if (!*ok)
        return -1;
    return dlg.exec(title, items, 0, false, 0, QString());
}

// rc starts at 1, so a missing layout reports failure without a window. The 0 returned then is no
// answer: the caller must look at rc before the result.
int EgaisWinServicesWin::editRow(QWidget *parent, BinTabDsr *dsr, const QString &file, const QString &title,
                                 int *rc)
{
    *rc = 1;
    if (!dsr)
        return 0;
    SaWidFileDlg dlg(dsr, parent, rc, QStringLiteral("Редактор файла с одним рядом"), file, title, false, true);
    if (*rc != 0)
        return 0;
    return dlg.exec(0, TypeErrText_());
}
