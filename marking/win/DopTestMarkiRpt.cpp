/*
 * Runs a dialog that takes one mark and sends it through pduskorvex to be checked or written off.
 * Window keys arrive in slInPsKey and clicks on the drawn keys in kxy; both lead to pkHandle,
 * which edits the input line, leaves the dialog or calls run. run gets the taxpayer number for
 * register 0 or 1 and hands over to dopCheckMarka or dopOutMarka, whose outcome goes to the
 * message window. exec relies on the widgets that the constructor looks up, so it may be called
 * only when the constructor's flag came back true.
 */
#include "marking/win/DopTestMarkiRpt.h"

#include "admin/KasAdmRpt.h"
#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "desk/Tellor.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FrHelpers.h"
#include "marking/KtnPrd.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QPointer>

namespace {
const QString kName = QStringLiteral("Дополнительная проверка маркированного товара");
}

DopTestMarkiRpt::DopTestMarkiRpt(bool *ok, QWidget *parent)
{
    // This is the class's own setParent, which hides the one of QObject: it builds the window
    // under parent, while this object itself gets no Qt parent and belongs to its creator.
    const bool built = setParent(parent);
    if (ok)
        *ok = built;
}

void DopTestMarkiRpt::install()
{
    // built must not be null here, as it is read back after construction. A failed build returns
    // 1, which differs from both results of exec (0 and -1).
    KasAdmRpt::dopTestMarki = [](QWidget *parent, bool *built) {
        DopTestMarkiRpt d(built, parent);
        return *built ? d.exec() : 1;
    };
}

DopTestMarkiRpt::~DopTestMarkiRpt()
{
    // Stopped before the windows go, so that focus changes caused by their destruction do not
    // reach slFocusChanged with widgets half gone.
    focusWatch.stop();
    delete helpKlav;
    delete win;
}

// Builds window, keyboards and message window in that order, since each later one is placed on or
// against an earlier one. On false the parts already made stay in the members for the destructor.
bool DopTestMarkiRpt::setParent(QWidget *parent)
{
    if (!creKeyToPk(kName, &keyTab, &helpLines))
        return false;
    // Enter reaches the dialog as "ENTER": the check for the main register.
    win = new PoiskWin(QStringLiteral("DopTestMarkiRptWin"), &keyTab, parent, true);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    connect(win, &PoiskWin::kbkxy, this, &DopTestMarkiRpt::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &DopTestMarkiRpt::slInPsKey);
    connect(this, &DopTestMarkiRpt::enter, win, &PoiskWin::pbOK_clicked);
    connect(this, &DopTestMarkiRpt::esc, win, &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &DopTestMarkiRpt::slFocusChanged);
    KbdWid kw;
    mainWid = kw.widkbdWidget(kName, QStringLiteral("DomWin"), nullptr, win, 0, nullptr, true, true);
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, kName, win, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    // A missing help keyboard does not fail the build: the pointer goes null and HELPKLAV then
    // does nothing.
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    QWidget *host = mainWid.widget ? mainWid.widget : win;
    kbdWid = kw.kbdWidget(kName + QStringLiteral("/Клавиатура"), QStringLiteral("OsnKlav"), host, 100, &pbKeys, true);
    if (kbdWid.widget)
        kbd = new LetDigKbd(kbdWid, &pbKeys, kName + QStringLiteral("/Клавиатура"), QString(), win);
    zagolovok = win->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    vvod = win->findChild<LineEdit *>(QStringLiteral("Vvod"));
    QWidget *kb = kbdWid.frame ? kbdWid.frame : kbdWid.widget;
    if (kb)
        moveBottom(win->height(), kb);
    errWin = setErrWin(kName + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), host, true, 0);
    flMsg = false;
    // Checked before the lines below use the message window's widgets to connect and place it.
    if (!errWin.win.widget)
        return false;
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &DopTestMarkiRpt::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &DopTestMarkiRpt::errClick);
    }
    // The message window is placed against the top edge of the keyboard, so the keyboard has to be
    // in its final position first.
    if (kb)
        moveBottom(kb->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
    // need and names run in parallel: an index returned by testWidgets picks the name to log, for
    // example 3 gives "Vvod". Change both lists together.
    QList<QWidget *> need{kb, errWin.win.widget, zagolovok, vvod};
    const QStringList names{QStringLiteral("OsnKlav"), QStringLiteral("ErrWin"), QStringLiteral("Title"),
                            QStringLiteral("Vvod")};
    const QList<int> missing = testWidgets(&need);
    for (int i : missing)
        SysLog::logErrT(QStringLiteral("Нет виджета %1.").arg(names.value(i)));
    if (!missing.isEmpty())
        return false;
    zagolovok->setText(kName);
    win->setFocus();
    return true;
}

int DopTestMarkiRpt::exec()
{
    // The scanner types into the dialog while it runs.
    return execScMcDlg(win, vvod);
}

// Text of the message on screen; empty when the window is hidden, so an old message is not
// reported as current.
QString DopTestMarkiRpt::errText() const
{
    return errWin.message && isErrWinVisible(errWin) ? errWin.message->text() : QString();
}

void DopTestMarkiRpt::slInPsKey(InPsKey key)
{
    qDebug() << "DopTestMarkiRpt::slInPsKey:" << key.pk;
    // Any key closes an open message and then does its usual work, except SBROS, which also clears
    // the input and stops here.
    if (isErrWinVisible(errWin)) {
        errWinZakr(errWin);
        if (key.pk == QLatin1String("SBROS")) {
            vvodClear();
            return;
        }
    }
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    pkHandle(key);
}

void DopTestMarkiRpt::kxy(TypeKXY k)
{
    // A click that hits no key gives a null or empty list and is ignored; otherwise the first code
    // of the list counts.
    QStringList *pks = getPkList(k, &pbKeys);
    if (pks && !pks->isEmpty())
        pkHandle(InPsKey(pks->first(), -1, 3, QString()));
}

void DopTestMarkiRpt::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    keepScMcFocus(win, vvod, now);
}

void DopTestMarkiRpt::errClick()
{
    if (!flMsg)
        errWinZakr(errWin);
}

void DopTestMarkiRpt::pkHandle(InPsKey key)
{
    // The same test as in slInPsKey, needed because kxy calls this method directly.
    if (isErrWinVisible(errWin)) {
        errWinZakr(errWin);
        if (key.pk == QLatin1String("SBROS")) {
            vvodClear();
            return;
        }
    }
    const QString &pk = key.pk;
    if (pk == QLatin1String("SBROS"))
        vvodClear();
    else if (pk == QLatin1String("VIHOD"))
        emit enter();
    else if (pk == QLatin1String("CHECK0") || pk == QLatin1String("F3") || pk == QLatin1String("ENTER"))
        run(false, 0);
    else if (pk == QLatin1String("OUT0") || pk == QLatin1String("F4"))
        run(true, 0);
    else if (pk == QLatin1String("CHECK1") || pk == QLatin1String("F7"))
        run(false, 1);
    else if (pk == QLatin1String("OUT1") || pk == QLatin1String("F8"))
        run(true, 1);
    else if (key.kod >= 32 && pk.size() == 1 && pk.at(0).isPrint())
        vvod->insert(pk);   // a scanned character: a mark holds letters and signs
}

void DopTestMarkiRpt::run(bool out, int fr)
{
    // Nothing typed means nothing sent. After a success the input is cleared for the next mark;
    // after a failure it stays, so the operator can repeat. F8, for example, arrives as run(true,
    // 1) and writes off for register 1.
    if (vvod->text().isEmpty()) {
        error(QStringLiteral("Введите марку"));
        return;
    }
    const QString inn = getInnForFr(fr);
    if ((out ? dopOutMarka(inn) : dopCheckMarka(inn)) == 0)
        vvodClear();
}

QString DopTestMarkiRpt::getMarka() const
{
    const QString text = vvod->text();
    // An input such as "$$ESN 12" is a scan number, not a mark: the five-character prefix is cut
    // and 12 goes to koEmlScanNom. Text that is not a number becomes 0.
    if (text.startsWith(QLatin1String("$$ESN")))
        return Tellor::koEmlScanNom(text.mid(5).trimmed().toInt());
    return text;
}

// The mark to send, with its group separators; false (said) without the
// back-office link.
bool DopTestMarkiRpt::markaToSend(QString *marka)
{
    *marka = pktnprd ? pktnprd->insGStoMarka(getMarka()) : getMarka();
    // Logged as hex because group separators are not printable.
    qDebug() << "KasAdmRpt::rptDoProdMarki:" << marka->toLocal8Bit().toHex();
    if (pduskorvex)
        return true;
    error(QStringLiteral("Отчёт отсутствует"));
    return false;
}

int DopTestMarkiRpt::dopCheckMarka(const QString &inn)
{
    QString marka;
    if (!markaToSend(&marka))
        return 1;
    int code = 0;
    QString text;
    if (pduskorvex->domCheckMarkaIO(marka, inn, -1, &code, &text) != 0) {
        // The text goes in last, so a "%1" inside the service's answer is not taken for a
        // placeholder.
        error(QStringLiteral("Ошибка %1: %2").arg(code).arg(text));
        return 1;
    }
    notice(QStringLiteral("марка %1 проверена").arg(marka));
    return 0;
}

int DopTestMarkiRpt::dopOutMarka(const QString &inn)
{
    QString marka;
    if (!markaToSend(&marka))
        return 1;
    if (pduskorvex->domOutMarkaIO(marka, inn, -1) != 0) {
        // Unlike the check, this call has no output parameters for the reason, so it is read from
        // the link.
        error(pduskorvex->getLastMsg());
        return 1;
    }
    notice(QStringLiteral("марка %1 списана").arg(marka));
    return 0;
}

void DopTestMarkiRpt::error(const QString &text)
{
    show(1, text);
}

void DopTestMarkiRpt::notice(const QString &text)
{
    show(0, text);
}

void DopTestMarkiRpt::show(int kind, const QString &text)
{
    // While flMsg is set errClick does nothing, so a click that arrives before errWinOtkr returns
    // cannot close the message being opened.
    flMsg = true;
    errWinOtkr(kind, text, QStringLiteral("Нажмите клавишу 'С/Отмена'"), errWin, true);
    flMsg = false;
}

void DopTestMarkiRpt::vvodClear()
{
    vvod->clear();
}
