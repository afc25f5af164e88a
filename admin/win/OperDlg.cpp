/*
 * Gives the administrator's dialogs their common frame: a window with an on-screen keyboard, an
 * input line, one or two value labels, an error window and key help. build() must succeed before
 * exec() is of use. Physical keys come through slInPsKey() and touches through kxy(), and both end
 * in the derived class's pkHandle(), which can pass them to typeKey() to fill the input line. The
 * enter() and esc() signals close the window as accepted or cancelled. outFrError() and
 * closedShiftJournalClosed() only leave their message in errText; showing it is up to the caller.
 */
#include "admin/win/OperDlg.h"

#include "admin/Reports.h"
#include "app/SysLoad.h"
#include "common/PkDig.h"
#include "common/SysLog.h"
#include "directories/LastTellor.h"
#include "fiscal/FiscReg.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

OperDlg::OperDlg(const QString &c, const QString &exit) : cls(c), exitWord(exit) {}

OperDlg::~OperDlg()
{
    // The focus watch stops first, since deleting widgets moves the focus and would call
    // slFocusChanged() during destruction. helpKlav was given win as its parent, so it is deleted
    // before win.
    focusWatch.stop();
    delete helpKlav;
    delete win;
}

// A false return may leave some of the widgets created; the destructor disposes of them.
bool OperDlg::build(const Screen &s, QWidget *parent)
{
    scMc = s.scMc;
    const QString t = tr(s.title.toUtf8().constData());
    // The key table is filled first because the window below is given a pointer to it.
    if (!creKeyToPk(s.title, &keyTab, &helpList))
        return false;
    win = new PoiskWin(s.winName, &keyTab, parent, s.enterKey);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    connect(win, &PoiskWin::kbkxy, this, &OperDlg::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &OperDlg::slInPsKey);
    // These two connections are how a derived class ends exec(): it emits a signal and does not
    // touch the window.
    connect(this, &OperDlg::enter, win, &PoiskWin::pbOK_clicked);
    connect(this, &OperDlg::esc, win, &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &OperDlg::slFocusChanged);
    KbdWid kw;
    mainWid = kw.widkbdWidget(s.title, s.widName, nullptr, win, 0, nullptr, true, true);
    if (mainWid.widget)
        win->resize(mainWid.widget->size());
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpList, t, win, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    // Help is optional: when it cannot be built the dialog works without it, and the pointer is
    // nulled so that later checks skip it.
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    QWidget *host = mainWid.widget ? mainWid.widget : win.data();
    const QString kbName = s.title + QStringLiteral("/Клавиатура");
    kbdWid = kw.kbdWidget(kbName, QStringLiteral("OsnKlav"), host, 100, &pbKeys, true);
    if (!kbdWid.widget) {
        SysLog::logErrT(tr("Нет виджета %1.").arg(QStringLiteral("OsnKlav")));
        return false;
    }
    kbd = new LetDigKbd(kbdWid, &pbKeys, kbName, QString(), win);
    lbZagolovok = win->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    lbValue1 = win->findChild<QLabel *>(s.values.value(0));
    lbValue2 = win->findChild<QLabel *>(s.values.value(1));
    leVvod = win->findChild<QLineEdit *>(QStringLiteral("Vvod"));
    QWidget *kb = kbdWid.frame ? kbdWid.frame : kbdWid.widget;
    // The keyboard goes to the bottom edge first, because the error window is later placed against
    // its top, kb->y().
    moveBottom(win->height(), kb);
    errWin = setErrWin(s.title + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), host, true, 0);
    if (!errWin.win.widget) {
        SysLog::logErrT(tr("Нет виджета %1.").arg(QStringLiteral("ErrWin")));
        return false;
    }
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &OperDlg::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &OperDlg::errClick);
    }
    moveBottom(kb->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
    // The two lists must stay in step: testWidgets() returns positions in need, and these are used
    // to pick the names for the log. A widget added to one needs its name at the same place in the
    // other.
    QList<QWidget *> need{kb, errWin.win.widget, lbZagolovok, lbValue1};
    QStringList names{QStringLiteral("OsnKlav"), QStringLiteral("ErrWin"), QStringLiteral("Title"), s.values.value(0)};
    // A dialog may show one value only.
    if (s.values.size() > 1) {
        need << lbValue2;
        names << s.values.value(1);
    }
    need << leVvod;
    names << QStringLiteral("Vvod");
    const QList<int> missing = testWidgets(&need);
    for (int i : missing)
        SysLog::logErrT(tr("Нет виджета %1.").arg(names.value(i)));
    if (!missing.isEmpty())
        return false;
    // Only the project's LineEdit has the help signal; a plain QLineEdit is accepted and simply
    // gives no help.
    if (auto *le = qobject_cast<LineEdit *>(leVvod))
        connect(le, &LineEdit::sgHelp, this, &OperDlg::slHelp);
    lbZagolovok->setText(t);
    win->setFocus();
    return true;
}

int OperDlg::exec()
{
    SysLog::logText(cls + QStringLiteral("::exec:"));
    // A dialog without a window returns -1, the same code as a cancelled one when scMc is off.
    if (!win)
        return -1;
    // The cash report and the document dialog take the scanner's and the
    // card reader's data into their input line while they run.
    const int rc = scMc ? execScMcDlg(win, leVvod) : (win->exec() == QDialog::Accepted ? 0 : -1);
    SysLog::logText(cls + QStringLiteral("::/0exec: %1").arg(rc));
    return rc;
}

QLabel *OperDlg::label(const QString &name) const
{
    return win ? win->findChild<QLabel *>(name) : nullptr;
}

QString OperDlg::errShown() const
{
    return errWin.message && isErrWinVisible(errWin) ? errWin.message->text() : QString();
}

void OperDlg::slInPsKey(InPsKey key)
{
    SysLog::logText(cls + QStringLiteral("::slInPsKey: ") + key.pk);
    // A key pressed over an error closes it and then still does its own work. "SBROS" is the
    // exception: it also clears the input and goes no further.
    if (errVisible()) {
        closeErr();
        if (key.pk == QLatin1String("SBROS")) {
            vvodClear();
            return;
        }
    }
    if (key.pk == QLatin1String("SBROS")) {
        // The key is rebuilt with code -1, the form touches have, so pkHandle() treats both
        // sources alike. The exit key also keeps its text.
        pkHandle(InPsKey(key.pk, -1, InPsKey::Keyboard, QString()));
    } else if (key.pk == exitWord) {
        // The exit word comes from the derived class, for example "SOHRAN" in the cash report.
        pkHandle(InPsKey(key.pk, -1, InPsKey::Keyboard, key.txt));
    } else if (key.pk == QLatin1String("HELPKLAV") && helpKlav) {
        helpKlav->exec();
    } else {
        pkHandle(key);
    }
}

void OperDlg::kxy(TypeKXY k)
{
    SysLog::logText(cls + QStringLiteral("::kxy: 100 %1 %2 %3").arg(k.k).arg(k.x).arg(k.y));
    QStringList *pks = getPkList(k, &pbKeys);
    if (!pks || pks->isEmpty())
        return;
    SysLog::logText(cls + QStringLiteral("::kxy kbokl: ") + pks->first());
    // Touches do not pass through slInPsKey(), so pkHandle() can be called while an error is on
    // the screen and has to close it itself.
    pkHandle(InPsKey(pks->first(), -1, InPsKey::Keyboard, QString()));
}

void OperDlg::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    if (scMc)
        keepScMcFocus(win, leVvod, now);
}

void OperDlg::slHelp(QKeyEvent *ev)
{
    Q_UNUSED(ev)
    if (helpKlav)
        helpKlav->exec();
}

void OperDlg::errClick()
{
    // Clicks that arrive while errWinOtkr() is still running are ignored; the flag is set around
    // that call in error() and notice().
    if (!flErrOtkr)
        closeErr();
}

void OperDlg::closeErr()
{
    errWinZakr(errWin);
}

bool OperDlg::errVisible() const
{
    return isErrWinVisible(errWin);
}

// The focus is put back too, so typing can go on at once after a reset.
void OperDlg::vvodClear()
{
    if (leVvod) {
        leVvod->clear();
        leVvod->setFocus();
    }
}

// True means the key was used up as text. Code -1 marks a touch or a rebuilt key, the only form in
// which "PERIOD" and "00" are taken; with a real key code only digits are.
bool OperDlg::typeKey(const InPsKey &key)
{
    const QString &pk = key.pk;
    // The text goes in as a key event and not through setText(), so the line's cursor, selection,
    // length limit and validator apply as for real typing. sendEvent() delivers it before
    // returning, so the local event object is enough.
    auto press = [this](const QString &text, int code) {
        QKeyEvent ev(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(leVvod, &ev);
    };
    const int dig = pkDig().indexOf(pk);
    if (key.kod == -1) {
        if (pk == QLatin1String("PERIOD")) {
            press(QStringLiteral("."), Qt::Key_Period);
            return true;
        }
        if (pk == QLatin1String("00")) {
            // Two separate presses, so a line with room for one more character takes one zero.
            press(QStringLiteral("0"), Qt::Key_0);
            press(QStringLiteral("0"), Qt::Key_0);
            return true;
        }
        if (dig >= 0) {
            // The position in pkDig() serves as the digit's value: position 7 gives Qt::Key_0 + 7,
            // which is Qt::Key_7.
            press(pk.left(1), Qt::Key_0 + dig);
            return true;
        }
        return false;
    }
    // A digit of the keyboard types itself.
    if (dig >= 0) {
        press(pk.left(1), key.kod);
        return true;
    }
    return false;
}

void OperDlg::error(const QString &text)
{
    // The flag covers the opening only, so the touch that caused the error cannot close its window
    // at once through errClick().
    flErrOtkr = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'С/Отмена'"), errWin, true);
    flErrOtkr = false;
}

void OperDlg::notice(const QString &text)
{
    flErrOtkr = true;
    errWinOtkr(0, text, tr("Нажмите клавишу 'С/Отмена'"), errWin, true);
    flErrOtkr = false;
}

void OperDlg::outFrError(int code, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const QString name = reg ? (main ? tr("ФР %1") : tr("Доп. ФР %1")).arg(reg->frName())
                             : (main ? tr("ФР %1") : tr("Доп. ФР %1")).arg(QString());
    // The register's own text often starts with "Ошибка <code>" itself: the
    // message says both once.
    QString text = reg ? reg->getErrText(code).trimmed() : QString();
    // With code 12, "Ошибка 12. Нет связи" loses the word, then the number, then the period, and
    // leaves "Нет связи"; the full message then adds the word, register name and code back once.
    const QString word = tr("Ошибка");
    if (text.startsWith(word + QLatin1Char(' '))) {
        text = text.mid(word.size()).trimmed();
        const QString num = QString::number(code);
        // The number must stand alone, followed by the end, a space or a period. Otherwise code 12
        // would be cut out of a text beginning with 123.
        if (text == num || text.startsWith(num + QLatin1Char(' ')) || text.startsWith(num + QLatin1Char('.'))) {
            text = text.mid(num.size());
            if (text.startsWith(QLatin1Char('.')))
                text = text.mid(1);
            text = text.trimmed();
        }
    }
    errText = tr("Ошибка %1 %2 %3").arg(name).arg(code).arg(text).trimmed();
    SysLog::logText(cls + QStringLiteral("::outFrError: %1 %2 \"%3\"").arg(code).arg(main).arg(errText));
}

bool OperDlg::closedShiftJournalClosed()
{
    const TypeErrText_ r = reports ? reports->closeJrnOfClosedShift(lastTellor.nom) : TypeErrText_();
    // errText is replaced only on failure, so an earlier message survives a successful check.
    if (r.code != 0)
        errText = r.text;
    return r.code == 0;
}

void OperDlg::setLabel(QLabel *l, const QString &text)
{
    // A null label is passed over, since a dialog may have no second value.
    if (l)
        l->setText(text);
}
