// Initialisation of the desk's windows beside the desk screen: the scale of
// the desk window, the goods search window, the list of reports and modes
// and, in catering, the department list of a barcode sale.

#include "desk/Tellor.h"

#include <QTableWidget>

#include "admin/win/RptList.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "settings/NastrTerm.h"
#include "ui/KasWin.h"
#include "ui/PoiskFileDlg.h"
#include "ui/WidGeometry.h"

int Tellor::initScale()
{
    kx = ky = 1.0f;
    int w = tabChek ? tabChek->width() : 0;
    if (poiskRazmer.isEmpty())
        return w;
    if (poiskRazmer == QLatin1String("*,*"))
        return dk_width;
    // A description that carries its own scale ("масштаб") is already fitted
    // to the screen; scaling its widgets again would push them out of the
    // window.
    float sx = 1.0f, sy = 1.0f;
    const bool fitted = getResizeKoef(QStringLiteral("Кассир"), &sx, &sy);
    if (!fitted) {
        if (w > 600)
            kx = float(w) / 600.0f;
        const int h = kasWin ? kasWin->height() : 0;
        if (h > 800)
            ky = float(h) / 800.0f;
        if (ky != 1.0f && kasWin) {
            Widget win;
            win.widget = kasWin;
            resizeAllWidgetInWidK(&win, 1.0f, ky, QString(), false);
        }
    }
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::init kasWin kx ky: %1 %2 %3").arg(kx).arg(ky).arg(fitted));
    return 0;
}

void Tellor::initPoisk(int w)
{
    delete poiskDlg;
    poiskDlg = nullptr;
    poiskDlgOk = false;
    BinTabDsr *dsr = spravtov ? spravtov->tovDsr : nullptr;
    if (dsr) {
        poiskDlg = new PoiskFileDlg(dsr, parentWid, &poiskDlgOk, QStringLiteral("товары/поиск/дк"), false, w,
                                    QStringLiteral("LEFT"), 0, QString(), QString(), true);
        // A name typed is searched at Enter before anything is sold: Enter
        // sells only the goods the cashier sees picked out.
        poiskDlg->setEnterSearchesFirst(true);
        // The window belongs to the parent widget, which may go first.
        connect(poiskDlg, &QObject::destroyed, this, [this]() {
            poiskDlg = nullptr;
            poiskDlgOk = false;
        });
    }
    if (!poiskDlgOk)
        SysLoad::logErrT(QStringLiteral("Кассир: Ошибки инициализации окна поиска"));
}

bool Tellor::initRptList(int w)
{
    if (!kasWin)
        return false;
    bool ok = false;
    rptList = new RptList(kasWin, &ok, w, QStringLiteral("CENTER"));
    if (!ok) {
        SysLoad::logErrT(QStringLiteral("Кассир: Ошибки инициализации окна режимов"));
        delete rptList;
        rptList = nullptr;
        return false;
    }
    connect(rptList, &RptList::esc, this, &Tellor::koRegExit);
    connect(rptList, &RptList::enter, this, &Tellor::koRegExec);
    return true;
}

void Tellor::initOtdForBar(int w)
{
    otdForBarList = nullptr;
    if (!kasWin || !nastrterm || !nastrterm->getSfpBar() || !sfpBarOk)
        return;
    bool ok = false;
    auto *list = new RptList(kasWin, &ok, w, QStringLiteral("CENTER"));
    if (!ok) {
        SysLoad::logErrT(QStringLiteral("Кассир: Ошибки инициализации окна выбора отделов"));
        delete list;
        return;
    }
    otdForBarList = list;
    connect(otdForBarList, &RptList::esc, this, &Tellor::slOtdForBarExit);
    connect(otdForBarList, &RptList::enter, this, &Tellor::slOtdForBarExec);
}
