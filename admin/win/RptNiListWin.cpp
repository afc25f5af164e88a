#include "admin/win/RptNiListWin.h"

#include "admin/win/RptListDlg.h"

RptNiListWin::RptNiListWin(QWidget *parent, bool *ok)
    : dlg(new RptListDlg(parent, ok, 0, QStringLiteral("LEFT")))
{
}

RptNiListWin::~RptNiListWin()
{
    delete dlg;
}

int RptNiListWin::exec(const QString &title, const QStringList &items, int row, int errCode,
                       const QString &errText)
{
    return dlg ? dlg->exec(title, items, row, true, errCode, errText) : -1;
}

void RptNiListWin::hide()
{
    if (dlg)
        dlg->hide();
}

void RptNiListWin::install()
{
    RptNi::listMaker = [](QWidget *parent, bool *ok) -> RptNiList * { return new RptNiListWin(parent, ok); };
}
