// The parameter dialogs' common scheme: building from the screen
// description, the keys and touches, the focus among the input lines and
// the error window.
#include "admin/win/RptNiEkDlg.h"

#include "common/SysLog.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

RptNiEkDlg::~RptNiEkDlg()
{
    focusWatch.stop();
    delete helpKlav;
    delete win;
}

bool RptNiEkDlg::build(QWidget *parent, const QString &winName, const QString &objName,
                       const QStringList &children, const QStringList &fields)
{
    if (!creKeyToPk(winName, &keyTab, &helpLines))
        return false;
    win = new PoiskWin(objName, &keyTab, parent);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    if (parent)
        resizeWidgetOnParentVI(win, parent);
    connect(win, &PoiskWin::kbkxy, this, &RptNiEkDlg::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &RptNiEkDlg::slInPsKey);
    connect(this, &RptNiEkDlg::enter, win, &PoiskWin::pbOK_clicked);
    connect(this, &RptNiEkDlg::esc, win, &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &RptNiEkDlg::slFocusChanged);
    KbdWid kw;
    mainWid = kw.widkbdWidget(winName, objName, nullptr, win, 0, nullptr, true, true);
    if (!mainWid.widget)
        return false;
    win->resize(mainWid.widget->size());
    QWidget *host = mainWid.widget;
    kbdWid = kw.kbdWidget(winName + QStringLiteral("/Клавиатура"), QStringLiteral("Klava"), host, 100, &pbKeys, true);
    if (!kbdWid.widget)
        return false;
    kbd = new LetDigKbd(kbdWid, &pbKeys, winName + QStringLiteral("/Клавиатура"), QString(), this);
    QWidget *kb = kbdWid.frame ? kbdWid.frame : kbdWid.widget;
    kb->show();
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, winName, win, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    QList<QWidget *> need;
    for (const QString &n : children)
        need << win->findChild<QWidget *>(n);
    const QList<int> missing = testWidgets(&need);
    for (int i : missing)
        SysLog::logErrT(tr("Нет виджета %1.").arg(children.value(i)));
    if (!missing.isEmpty())
        return false;
    for (const QString &n : fields) {
        LineEdit *le = win->findChild<LineEdit *>(n);
        if (!le)
            return false;
        flds << le;
        connect(le, &LineEdit::sgHelp, this, &RptNiEkDlg::slHelp);
    }
    errWin = setErrWin(winName + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), host, true, 0);
    if (!errWin.win.widget)
        return false;
    moveBottom(kb->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &RptNiEkDlg::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &RptNiEkDlg::errClick);
    }
    return true;
}

int RptNiEkDlg::exec()
{
    if (!win || flds.isEmpty())
        return 0;
    cur = 0;
    return execScMcDlg(win, flds.first()) == 0 ? 1 : 0;
}

PoiskWin *RptNiEkDlg::window() const
{
    return win;
}

LineEdit *RptNiEkDlg::field(const QString &name) const
{
    return win ? win->findChild<LineEdit *>(name) : nullptr;
}

QLabel *RptNiEkDlg::label(const QString &name) const
{
    return win ? win->findChild<QLabel *>(name) : nullptr;
}

QString RptNiEkDlg::text(const QString &name) const
{
    const LineEdit *le = field(name);
    return le ? le->text() : QString();
}

QString RptNiEkDlg::errText() const
{
    return errWin.message && isErrWinVisible(errWin) ? errWin.message->text() : QString();
}

void RptNiEkDlg::error(const QString &msg)
{
    flErr = true;
    errWinOtkr(1, msg, tr("Нажмите клавишу 'С'"), errWin, true);
    flErr = false;
}

void RptNiEkDlg::errClick()
{
    if (!flErr)
        errWinZakr(errWin);
}

void RptNiEkDlg::setCur(int i)
{
    if (flds.isEmpty())
        return;
    cur = (i % flds.size() + flds.size()) % flds.size();
    flFocus = true;
    flds.at(cur)->setFocus();
    flFocus = false;
}

void RptNiEkDlg::nextWid()
{
    setCur(cur + 1);
}

void RptNiEkDlg::prevWid()
{
    setCur(cur - 1);
}

void RptNiEkDlg::typeKey(int key, const QString &t)
{
    LineEdit *le = flds.value(cur);
    if (!le)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    QApplication::sendEvent(le, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QApplication::sendEvent(le, &release);
    setCur(cur);
}

void RptNiEkDlg::slInPsKey(InPsKey key)
{
    const QString pk = key.pk;
    lastPk = pk;
    if (isErrWinVisible(errWin))
        errWinZakr(errWin);
    if (pk == QLatin1String("SBROS"))
        return;
    if (pk == QLatin1String("VIHOD")) {
        emit esc();
        return;
    }
    if (isConfirmKey(pk)) {
        if (check())
            emit enter();
        return;
    }
    if (pk == QLatin1String("VNIZ") || pk == QLatin1String("VVERH")) {
        if (!moves())
            return;
        if (pk == QLatin1String("VVERH") && upGoesBack())
            prevWid();
        else
            nextWid();
        return;
    }
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    if (pk == QLatin1String("BACKSPACE")) {
        typeKey(Qt::Key_Backspace, QString());
        return;
    }
    if (pk == QLatin1String("DELETE")) {
        typeKey(Qt::Key_Delete, QString());
        return;
    }
    // The on-screen "00" types two zeros.
    if (pk == QLatin1String("00")) {
        typeKey(Qt::Key_0, QStringLiteral("0"));
        typeKey(Qt::Key_0, QStringLiteral("0"));
        return;
    }
    if (pk.size() == 1) {
        const ushort c = pk.at(0).unicode();
        typeKey(c < 256 ? int(QChar(c).toUpper().unicode()) : 0, pk);
    }
}

void RptNiEkDlg::kxy(TypeKXY k)
{
    QStringList *pks = getPkList(k, &pbKeys);
    if (pks && !pks->isEmpty())
        slInPsKey(InPsKey(pks->first(), -1, InPsKey::Keyboard, QString()));
}

void RptNiEkDlg::slHelp(QKeyEvent *)
{
    if (helpKlav)
        helpKlav->exec();
}

void RptNiEkDlg::slFocusChanged(QWidget *old, QWidget *now)
{
    if (flFocus || !win)
        return;
    const int i = flds.indexOf(qobject_cast<LineEdit *>(now));
    if (i >= 0) {
        cur = i;
        return;
    }
    // The focus stays on the lines while it moves inside the dialog; the
    // help and question windows of their own keep theirs.
    LineEdit *lost = qobject_cast<LineEdit *>(old);
    if (now && lost && flds.contains(lost) && win->isAncestorOf(now)) {
        flFocus = true;
        lost->setFocus();
        flFocus = false;
    }
}
