#include "exchange/korvex/win/KorvexSelWin.h"

#include "app/SysLoad.h"
#include "exchange/win/SelTabWin.h"
#include "ui/PoiskFileDlg.h"
#include "ui/WidGeometry.h"

#include <QPointer>

int KorvexSelWin::execOstatki(BinTabDsr *layout, const QString &file, const QString &title, QWidget *parent)
{
    const QPointer<QWidget> saved = pwidScMc;
    int code = -1;
    {
        bool ok = false;
        PoiskFileDlg dlg(layout, parent, &ok, QStringLiteral("Tellor Korvex/Отчёт по остаткам/дк"), true,
                         getStdWidthForASA(), QStringLiteral("CENTER"), 0, QString(), QString(), false);
        if (ok) {
            dlg.setViborName(QStringLiteral("\\Печать"));
            code = dlg.exec(file, title, 0, 0, QString());
        }
    }
    // the scanner and card input goes back where it was
    pwidScMc = saved;
    if (saved)
        saved->setFocus();
    return code;
}

void KorvexSelWin::install()
{
    SelTabWin::install();
    DusKorvex::setOstWinHook(&KorvexSelWin::execOstatki);
}
