#include "egais/writeoff/win/AvtRptZaprWin.h"

#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/PoiskWin.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QLabel>

AvtRptZaprWin::AvtRptZaprWin(const QString &title, const QString &screen, const QString &text, QWidget *parent,
                             int *rc)
{
    *rc = 0;
    if (!creKeyToPk(screen, &keyTab, &helpLines)) {
        *rc = 3;
        return;
    }
    win = new PoiskWin(QStringLiteral("AvtRptZaprWinWin"), &keyTab, parent);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    KbdWid kw;
    Widget panel = kw.widkbdWidget(screen, QStringLiteral("AvtRptZaprWinKbd"), nullptr, win, 0, nullptr, true, true);
    if (!panel.widget) {
        *rc = 4;
        return;
    }
    win->resize(panel.widget->size());
    lbTitle = win->findChild<QLabel *>(QStringLiteral("Title"));
    lbMsg = win->findChild<QLabel *>(QStringLiteral("Msg"));
    if (!lbTitle || !lbMsg) {
        *rc = 12;
        return;
    }
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, screen, win, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk) {
        *rc = 5;
        return;
    }
    kbdWid = kw.kbdWidget(screen + QStringLiteral("/Клавиатура"), QStringLiteral("Klava"), panel.widget, 100, &pbKeys,
                          true);
    if (!kbdWid.widget) {
        *rc = 9;
        return;
    }
    kbd = new LetDigKbd(kbdWid, &pbKeys, screen + QStringLiteral("/Клавиатура"), QString(), win);
    connect(win, &PoiskWin::kbkxy, this, &AvtRptZaprWin::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &AvtRptZaprWin::slInPsKey);
    win->hide();
    lbTitle->setText(title);
    lbMsg->setWordWrap(true);
    lbMsg->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbMsg->setText(text);
}

AvtRptZaprWin::~AvtRptZaprWin()
{
    delete helpKlav;
    delete win;
}

int AvtRptZaprWin::exec()
{
    if (kbdWid.widget)
        kbdWid.widget->show();
    const int rc = execScMcDlg(win, win);
    win->hide();
    return rc == 0 ? 1 : 0;
}

void AvtRptZaprWin::pkKey(const QString &pk)
{
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    emit snKey(pk);
    if (pk == QLatin1String("OTMENIT") || pk == QLatin1String("CTRL+ESC"))
        win->reject();
    else if (pk == QLatin1String("NACHAT") || pk == QLatin1String("PRODOLGIT"))
        win->accept();
}

void AvtRptZaprWin::slInPsKey(InPsKey key) { pkKey(key.pk); }

void AvtRptZaprWin::kxy(TypeKXY k)
{
    QStringList *pks = getPkList(k, &pbKeys);
    if (pks && !pks->isEmpty())
        pkKey(pks->first());
}
