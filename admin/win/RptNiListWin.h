#ifndef Z7_ADMIN_WIN_RPTNILISTWIN_H
#define Z7_ADMIN_WIN_RPTNILISTWIN_H

// The tax inspector's list of reports on screen: the report list dialog,
// placed at the left, behind the model's RptNiList.

#include "admin/RptNi.h"

#include <QPointer>

class RptListDlg;

class RptNiListWin : public RptNiList
{
public:
    RptNiListWin(QWidget *parent, bool *ok);
    ~RptNiListWin() override;

    [[nodiscard]] int exec(const QString &title, const QStringList &items, int row, int errCode,
             const QString &errText) override;
    void hide() override;
    void run(const QString &title, const QStringList &items, int row,
             const std::function<QPair<int, QString>(int)> &onEnter) override;
    RptListDlg *dialog() const { return dlg; }

    // Makes RptNi's list windows of this kind and its table editor.
    static void install();

private:
    QPointer<RptListDlg> dlg;
};

#endif
