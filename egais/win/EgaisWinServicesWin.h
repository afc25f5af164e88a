/*
 * Declares the dialog-backed windows that install puts in the service's place. The window objects
 * returned by pointer belong to the caller, who deletes them to close the window and release the
 * scanner; table, search, choice and editor return null when the window did not open. menu, choose
 * and editRow run their window to its end and leave nothing to delete.
 */
#ifndef Z7_EGAIS_WIN_EGAISWINSERVICESWIN_H
#define Z7_EGAIS_WIN_EGAISWINSERVICESWIN_H

// The EGAIS waybill module's windows: table windows (TabWidFileDlg) that
// take the scanner input while they run, and errCase.

#include "egais/EgaisWinServices.h"

class EgaisWinServicesWin : public EgaisWinServices
{
public:
    Table *table(QWidget *parent, const TableSetup &setup, KeyFn onKey, KeyFn onSection, int *result) override;
    [[nodiscard]] int errCase(const QString &title, const QString &text, const QString &first, const QString &second,
                QWidget *parent) override;
    AktWindow *aktWindow(QWidget *parent, int *rc, const QString &window, bool formMode, const QString &aktiFile,
                         PkFn onKey) override;
    // Not null even when rc tells of a failure, like aktWindow: test rc, not the pointer.
    Form *form(QWidget *parent, int *rc, const QString &name, const QString &title, const QList<ParaStrok> &pairs,
               PkFn onKey) override;
    Search *search(QWidget *parent, BinTabDsr *dsr, const QString &view, std::function<void(bool)> onVibor,
                   bool *ok) override;
    Search *choice(QWidget *parent, BinTabDsr *dsr, const QString &view, const QString &window,
                   const QStringList &dopNames, std::function<void(int)> onDop, bool *ok) override;
    Editor *editor(QWidget *parent, const QString &file, BinTabDsr *layout, const QString &title, bool *ok) override;
    // 0 once the list has been closed, 1 when it could not be opened; what the items did is not
    // told.
    [[nodiscard]] int menu(QWidget *parent, const QString &title, const QStringList &items, MenuFn onEnter) override;
    [[nodiscard]] int choose(QWidget *parent, const QString &title, const QStringList &items, const QString &placement,
               bool *ok) override;
    [[nodiscard]] int editRow(QWidget *parent, BinTabDsr *dsr, const QString &file, const QString &title, int *rc) override;
    QWidget *mainWin(QWidget *parent) override;
    [[nodiscard]] bool showWin(QWidget *w, bool on) override;

    // Puts these windows behind EgaisWinServices::services.
    static void install();
};

#endif
