#ifndef Z7_ADMIN_WIN_RPTNILISTWIN_H
#define Z7_ADMIN_WIN_RPTNILISTWIN_H

// The tax inspector's report list on screen: the report list dialog behind
// the model's RptNiList.

#include "admin/RptNi.h"

#include <QPointer>

class RptListDlg;

class RptNiListWin : public RptNiList
{
public:
    ~RptNiListWin() override;
    int exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
             const QString &errText) override;
    void hide() override;

    // The maker of RptNi::listMaker.
    static RptNiList *make(QWidget *parent, bool *ok);

    QPointer<RptListDlg> dlg;
};

#endif
