#ifndef Z7_ADMIN_WIN_ROWEDITWIN_H
#define Z7_ADMIN_WIN_ROWEDITWIN_H

// The administrator's one-row editor of a table file (the date and time
// set-up): the record editor SaWidFileDlg with the screen description
// "Редактор файла с одним рядом".

#include <QString>

class BinTabDsr;
class QWidget;

class RowEditWin
{
public:
    // -1 when the window cannot be built, else the editor's result.
    [[nodiscard]] static int run(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent);
    // Puts run behind KasAdmRpt::editRow.
    static void install();
};

#endif
