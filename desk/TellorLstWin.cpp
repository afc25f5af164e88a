// The desk's list window for the choice lists (postponed receipts, orders,
// deferred receipts): the same report list window as the cashier's menu, so
// a line chosen reaches koRegExec and the dialog mode tells whose list it is;
// leaving it reaches koRegExit.

#include "desk/Tellor.h"

#include "admin/win/RptList.h"
#include "app/SysLoad.h"

void Tellor::lstWinOpen(const QString &title, const QStringList &lines, int cur)
{
    if (!rptList) {
        SysLoad::logErrT(QStringLiteral("Tellor::lstWinOpen: нет окна списка (%1)").arg(title));
        return;
    }
    rptList->setLstWinItems(title, lines, cur);
}

void Tellor::lstWinClose()
{
    if (rptList)
        rptList->closeWin();
}
