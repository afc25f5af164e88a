#include "admin/win/RptNiListWin.h"

#include "admin/win/RptListDlg.h"

RptNiListWin::~RptNiListWin()
{
    delete dlg;
}

int RptNiListWin::exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
                       const QString &errText)
{
    return dlg ? dlg->exec(title, items, row, flag, errCode, errText) : -1;
}

void RptNiListWin::hide()
{
    if (dlg)
        dlg->hide();
}

RptNiList *RptNiListWin::make(QWidget *parent, bool *ok)
{
    auto *w = new RptNiListWin;
    w->dlg = new RptListDlg(parent, ok, 0, QStringLiteral("LEFT"));
    return w;
}
