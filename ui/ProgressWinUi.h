#ifndef Z7_UI_PROGRESSWINUI_H
#define Z7_UI_PROGRESSWINUI_H

#include "common/ProgressWin.h"
#include "ui/SetRptExecWin.h"

// The state window of model code's long operations: an RptExecWin opened
// through SetRptExecWin. install() puts its maker in place.
class ProgressWinUi : public ProgressWin
{
public:
    ~ProgressWinUi() override = default;
    void setTitle(const QString &text) override { win.setTitle(text); }
    void setState(const QString &text) override { win.setState(text); }
    void activate() override;
    QWidget *widget() const;

    static void install();

private:
    SetRptExecWin win;
};

#endif
