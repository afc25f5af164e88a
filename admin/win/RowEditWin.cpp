#include "admin/win/RowEditWin.h"

#include "admin/KasAdmRpt.h"
#include "common/SysLog.h"
#include "ui/SaWidFileDlg.h"

int RowEditWin::run(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent)
{
    if (!dsr)
        return -1;
    int rez = -1;
    SaWidFileDlg dlg(dsr, parent, &rez, QStringLiteral("Редактор файла с одним рядом"), file, title, false, true);
    if (rez != 0) {
        SysLog::logErrT(QStringLiteral("RowEditWin::run: %1 %2").arg(file).arg(rez));
        return -1;
    }
    return dlg.exec(0, TypeErrText_());
}

void RowEditWin::install()
{
    KasAdmRpt::editRow = &RowEditWin::run;
}
