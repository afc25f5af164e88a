#include "admin/win/RptNiListWin.h"

#include "admin/win/RptListDlg.h"
#include "ui/PopupWins.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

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
    return dlg ? dlg->exec(title, items, row, false, errCode, errText) : -1;
}

void RptNiListWin::hide()
{
    if (dlg)
        dlg->hide();
}

void RptNiListWin::install()
{
    RptNi::listMaker = [](QWidget *parent, bool *ok) -> RptNiList * { return new RptNiListWin(parent, ok); };
    // A parameter table in the record editor with the keys to cancel, to
    // reset the record and to go on.
    RptNi::tabEditor = [](QWidget *parent, const QString &caption, BinTabDsr *dsr, const QString &file, bool flag) {
        bool ok = false;
        RedBinDev ed(file, dsr, flag, QString(), caption, parent, &ok, QStringLiteral("Редактор двоичного файла"),
                     false, QString(), getStdWidthForASA(), QStringLiteral("CENTER"));
        if (!ok)
            return -1;
        ed.setAltFK(0, 4, QObject::tr("ОТМЕНА"), -1, QStringLiteral("OTMENA"), QStringLiteral("KRASnaSER"));
        ed.setAltFK(5, 4, QObject::tr("УМОЛЧАНИЕ"), -1, QStringLiteral("UMOLCHAN"), QStringLiteral("CHERnaBEL"));
        ed.setAltFK(10, 4, QObject::tr("ДАЛЬШЕ"), -1, QStringLiteral("VIBOR"), QStringLiteral("BELnaSER"));
        return ed.exec(QString(), 0, 0, QString()) == -1 ? 0 : 1;
    };
    // The confirmation and the totals: the text scrolls on a till's screen.
    RptNi::choiceWin = [](QWidget *parent, const QString &title, const QString &text, const QString &first,
                          const QString &second) { return errCase(title, text, first, second, false, parent, true, true, 24); };
}
