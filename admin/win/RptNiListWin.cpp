#include "admin/win/RptNiListWin.h"

#include "admin/win/RptListDlg.h"
#include "admin/win/RptNiEkFiscal.h"
#include "admin/win/RptNiEkOtDo.h"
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

void RptNiListWin::run(const QString &title, const QStringList &items, int row,
                       const std::function<QPair<int, QString>(int)> &onEnter)
{
    if (!dlg)
        return;
    // Each choice runs while the list stays; its outcome is shown above it.
    const QMetaObject::Connection c = QObject::connect(dlg, &RptListDlg::enter, dlg, [this, &onEnter](int r) {
        const QPair<int, QString> out = onEnter(r);
        if (dlg && (out.first != 0 || !out.second.isEmpty()))
            dlg->lstError(out.first, out.second.trimmed());
    });
    static_cast<void>(dlg->exec(title, items, row, true, 0, QString())); // the choices ran while it was open; its last row is not needed
    QObject::disconnect(c);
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
    // The parameters of the older registers' reports.
    RptNi::paramDlg = [](QWidget *parent, const QString &window, const QString &title, bool dates,
                         RptNiDlgAnswer *a) {
        if (window == QStringLiteral("Фискализация НИ-ЭКЛЗ")) {
            RptNiEkFiscal dlg;
            if (!dlg.init(parent, window))
                return false;
            a->accepted = dlg.exec() == 1;
            if (a->accepted) {
                a->par = dlg.getPar();
                a->rnm = dlg.getRnm();
                a->inn = dlg.getInn();
            }
            return true;
        }
        RptNiEkOtDo dlg;
        if (!dlg.init(parent, title, window, dates))
            return false;
        a->accepted = dlg.exec() == 1;
        if (a->accepted) {
            a->rpt = dlg.getRpt();
            a->ot = dlg.getOt();
            a->to = dlg.getDo();
        }
        return true;
    };
    // The confirmation and the totals: the text scrolls on a till's screen.
    RptNi::choiceWin = [](QWidget *parent, const QString &title, const QString &text, const QString &first,
                          const QString &second) { return errCase(title, text, first, second, false, parent, true, true, 24); };
}
