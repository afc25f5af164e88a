// The desk's windows that take a value: the amount windows of a payment, the
// cash-in/out amount, the one-line prompt and the list of alternatives.

#include "desk/Tellor.h"

#include "app/ProgramGlobals.h"

#include "app/RazbInp.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/Waiting.h"
#include "devices/display/DplPok.h"
#include "devices/DqrPok.h"
#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

QString sumStr(int v)
{
    return TabDsr::int64ToStr(v, 4, QString());
}

} // namespace

// Acts only while kasRegim is 1 or 5. slfRun sets 11 for a customer's window, so a call made
// meanwhile does not pull the keyboard away from that window.
void Tellor::deskFocus()
{
    if ((kasRegim != 1 && kasRegim != 5) || !kasWin)
        return;
    // Back from a window that closed, the desk takes the keyboard, also
    // without a window manager to hand it back.
    if (QApplication::activeWindow() != kasWin->window())
        bringForward(kasWin);
    else
        kasWin->setFocus();
}

// A payment's window or a closed document's stands above the hot keys
// while they are shown, so that a touch reaches them (at its anchor it
// covered their row); with no room above the keys it stays at its anchor.
void Tellor::keepHotKeysFree(const Widget &w)
{
    static const char kAnchor[] = "z7AnchorY";
    QWidget *panel = w.frame ? w.frame : w.widget;
    QWidget *hot = gorKlavWid.frame ? gorKlavWid.frame : gorKlavWid.widget;
    if (!panel || !kasWin)
        return;
    // The first call stores the panel's y as a property of the panel itself. Later calls start
    // from that stored y, so repeated openings do not push the window higher each time, and it
    // comes back down once the hot keys are gone.
    if (!panel->property(kAnchor).isValid())
        panel->setProperty(kAnchor, panel->y());
    panel->move(panel->x(), panel->property(kAnchor).toInt());
    if (!hot || !hot->isVisibleTo(kasWin))
        return;
    // Both rectangles are mapped to kasWin, because the panel and the hot keys may have different
    // parents and their own coordinates could not be compared.
    const QRect keys(hot->mapTo(kasWin, QPoint(0, 0)), hot->size());
    const QRect at(panel->mapTo(kasWin, QPoint(0, 0)), panel->size());
    if (!keys.intersects(at))
        return;
    // QRect::bottom() is the last row inside the rectangle, hence the 1. A window at y 500 with
    // height 150 ends at 649; with keys from 600 the shift is 50, and the window then ends at 599,
    // just above them.
    const int up = at.bottom() - keys.top() + 1;
    // The top of the receipt table is the upper limit for the moved window; without a table the
    // limit is the top of kasWin.
    const int room = tabChek ? tabChek->mapTo(kasWin, QPoint(0, 0)).y() : 0;
    if (at.top() - up >= room)
        panel->move(panel->x(), panel->y() - up);
}

// Returns how many pixels of the caption's inner width must stay unused so that its text ends 8
// pixels before the value. A caption at x 10, 200 wide without margins, beside a field at 180 has
// 162 pixels of room, so the gap is 38. A field at 260 leaves more room than the caption needs,
// and the gap is 0.
int Tellor::captionGap(const QLabel *caption, const QWidget *value)
{
    // The x positions are comparable only between children of one parent; otherwise no gap is
    // asked for.
    if (!caption || !value || value->parentWidget() != caption->parentWidget())
        return 0;
    int start = value->x();
    // A right-aligned label may be much wider than its number, so the start of the text is
    // measured back from the right edge. This needs the label's final text, which is why valFill
    // sets the amount before it fits the caption.
    if (const auto *l = qobject_cast<const QLabel *>(value); l && (l->alignment() & Qt::AlignRight)) {
        const QRect text = l->contentsRect();
        start = l->x() + text.right() - QFontMetrics(l->font()).horizontalAdvance(l->text());
    }
    const QRect inside = caption->contentsRect();
    const int room = start - 8 - (caption->x() + inside.left());
    return qMax(0, inside.width() - room);
}

// Fills caption and amount line by line, the last amount into the input
// line; an edit window clears the input line and takes the typed characters.
void Tellor::valFill(const Widget &w, const ValWin &v, const QList<QPair<QString, int>> &rows, bool edit,
                     bool readOnly)
{
    for (int i = 0; i < rows.size(); ++i) {
        const bool last = i == rows.size() - 1;
        // The last row's amount belongs to the input line, so a label in that position is left as
        // it is.
        if (!last && v.w[i])
            v.w[i]->setText(sumStr(rows.at(i).second));
        // A caption ends clear of its value: the input field of the last
        // row, or where a value's text begins ("НАЛИЧНЫЕ: К ВЫДАЧЕ" ran into
        // its field).
        if (v.lb[i])
            setFittedText(v.lb[i], rows.at(i).first, captionGap(v.lb[i], last ? static_cast<const QWidget *>(v.edit) : v.w[i]));
    }
    if (v.edit) {
        // An edit window ignores both the last row's amount and readOnly.
        if (edit) {
            v.edit->clear();
        } else {
            // Uses rows.last(), so rows must not be empty; the callers here pass two to four.
            v.edit->setText(sumStr(rows.last().second));
            v.edit->setReadOnly(readOnly);
        }
    }
    // Placed before it is shown, so the window does not appear over the hot keys and then jump.
    keepHotKeysFree(w);
    setWidVisible(w);
    // Only an edit window takes over the input line and the key table. A display window leaves
    // both as they were, though valZakr resets them when either kind closes.
    if (edit) {
        curInpLine = v.edit;
        deskFocus();
        curOpers = kaszchopers;
    }
}

void Tellor::wid2Otkr(const QString &c1, int a1, const QString &c2, int a2, bool readOnly)
{
    osnKlavOtkr();
    if (win2.widget)
        valFill(win2, w2, {{c1, a1}, {c2, a2}}, false, readOnly);
}

void Tellor::wid21Otkr(const QString &c1, int a1, const QString &c2, int a2, bool readOnly)
{
    if (!win21.widget)
        return;
    if (oplKlavSep)
        osnKlavOtkr();
    valFill(win21, w21, {{c1, a1}, {c2, a2}}, false, readOnly);
}

void Tellor::wid3Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                      bool readOnly)
{
    if (!win3.widget)
        return;
    if (oplKlavSep)
        osnKlavOtkr();
    valFill(win3, w3, {{c1, a1}, {c2, a2}, {c3, a3}}, false, readOnly);
}

void Tellor::wid4Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                      const QString &c4, int a4, bool readOnly)
{
    if (!win4.widget)
        return;
    if (oplKlavSep)
        osnKlavOtkr();
    valFill(win4, w4, {{c1, a1}, {c2, a2}, {c3, a3}, {c4, a4}}, false, readOnly);
}

void Tellor::wid2EditOtkr(const QString &c1, int a1, const QString &c2)
{
    if (!win2.widget)
        return;
    if (oplKlavSep)
        osnKlavOtkr();
    // The 0 for the last row never reaches the screen, since edit makes valFill clear the input
    // line.
    valFill(win2, w2, {{c1, a1}, {c2, 0}}, true, false);
}

void Tellor::wid3EditOtkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3)
{
    if (!win3.widget)
        return;
    if (oplKlavSep)
        osnKlavOtkr();
    valFill(win3, w3, {{c1, a1}, {c2, a2}, {c3, 0}}, true, false);
}

void Tellor::wid4EditOtkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                          const QString &c4)
{
    if (!win4.widget)
        return;
    if (oplKlavSep)
        osnKlavOtkr();
    valFill(win4, w4, {{c1, a1}, {c2, a2}, {c3, a3}, {c4, 0}}, true, false);
}

void Tellor::valZakr(const Widget &w)
{
    // Without this test wid234Zakr, which tries each window in turn, would drop the input line and
    // key table of whatever is in use even when no amount window is open.
    if (!w.widget || w.widget->isHidden())
        return;
    setWidHidden(w);
    curInpLine = nullptr;
    deskFocus();
    curOpers = prdOpers;
}

void Tellor::wid2Zakr()
{
    valZakr(win2);
}

void Tellor::wid21Zakr()
{
    valZakr(win21);
}

void Tellor::wid3Zakr()
{
    valZakr(win3);
}

void Tellor::wid4Zakr()
{
    valZakr(win4);
}

void Tellor::wid234Zakr()
{
    wid2Zakr();
    wid21Zakr();
    wid3Zakr();
    wid4Zakr();
    if (dplPok)
        dplPok->widZakr();
    // The payment keyboard stood in for the main one while paying.
    if (!oplKlavSep) {
        // The main keyboard comes back only if the quick-goods block is not on the screen.
        if (osnKlav.widget && !(bkKlav.widget && bkKlav.widget->isVisible()))
            osnKlav.widget->show();
        if (oplKlav.widget)
            oplKlav.widget->hide();
    }
    if (dqrPok)
        dqrPok->clear();
}

// Tells whether one of the four payment windows is open. isVisible also asks that the parents be
// shown, so a window on a hidden desk does not count.
bool Tellor::isNdoOtkr() const
{
    for (const Widget *w : {&win2, &win21, &win3, &win4})
        if (w->widget && w->widget->isVisible())
            return true;
    return false;
}

void Tellor::vvOtkr(int summa, const QString &operation)
{
    osnKlavOtkr();
    if (!vvWin.widget)
        return;
    if (vvOperac)
        vvOperac->setText(operation);
    if (vvSummaLbl)
        vvSummaLbl->setText(sumStr(summa));
    keepHotKeysFree(vvWin);
    setWidVisible(vvWin);
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::vvOtkr: %1 %2 %3")
                             .arg(vvWin.widget->objectName(), vvOperac ? vvOperac->text() : QString(),
                                  vvSummaLbl ? vvSummaLbl->text() : QString()));
}

// Only hides the window; unlike valZakr it leaves the input line, the key table and the focus
// alone.
void Tellor::vvZakr()
{
    if (vvWin.widget && !vvWin.widget->isHidden())
        setWidHidden(vvWin);
}

// Opens the one-line prompt and makes textEdit the input line. Returns false, with nothing
// changed, when the screen has no such window. echo is a QLineEdit::EchoMode number, for example 2
// for a password.
bool Tellor::avtAdmOtkr(const QString &caption, int echo)
{
    if (!avtAdmWin.widget)
        return false;
    // The lock is lifted so that the prompt can be answered; avtAdmZakr puts the saved state back.
    keyLockSaved = keyLock;
    keyLockSavedSet = true;
    keyLock = false;
    osnKlavOtkr();
    if (textEdit) {
        textEdit->clear();
        textEdit->setEchoMode(static_cast<QLineEdit::EchoMode>(echo));
    }
    if (avtAdmLbl) {
        setWidgetPointSizePoStr(avtAdmLbl, caption, QString(), true);
        avtAdmLbl->setText(caption);
    }
    setWidVisible(avtAdmWin);
    // The line that was taking input is remembered, because the prompt can open over another
    // window whose entry goes on afterwards.
    prevInpLine = curInpLine;
    curInpLine = textEdit;
    deskFocus();
    return true;
}

void Tellor::avtAdmPrompt(const QString &caption, int echo)
{
    if (!avtAdmOtkr(caption, echo))
        quiet(QStringLiteral("avtAdmPrompt: нет окна ввода, ввод в строке кассы"));
}

void Tellor::avtAdmZakr()
{
    if (!avtAdmWin.widget || avtAdmWin.widget->isHidden())
        return;
    // Opening may have changed the caption's font size to suit its text, so the usual size is set
    // again.
    if (avtAdmLbl)
        setWidgetPointSize(avtAdmLbl, avtAdmFont);
    setWidHidden(avtAdmWin);
    curInpLine = prevInpLine;
    prevInpLine = nullptr;
    deskFocus();
    curOpers = prdOpers;
    if (keyLockSavedSet)
        keyLock = keyLockSaved;
}

// The caller sets altNdx first, as it picks the row shown as current.
void Tellor::altAdmOtkr(const QString &caption, const QStringList &alternatives)
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::altAdmOtkr: \"%1\" %2").arg(caption, alternatives.join(QLatin1Char(','))));
    if (!altAdmWin.widget)
        return;
    osnKlavOtkr();
    if (altBox) {
        altBox->clear();
        altBox->addItems(alternatives);
        altBox->setCurrentIndex(altNdx);
    }
    if (altAdmLbl) {
        setWidgetPointSizePoStr(altAdmLbl, caption, QString(), true);
        altAdmLbl->setText(caption);
    }
    setWidVisible(altAdmWin);
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::/altAdmOtkr:"));
    deskFocus();
}

int Tellor::koAltVib(const QString &cmd)
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::koAltVib: \"%1\"").arg(cmd));
    if (!altBox)
        return 0;
    if (cmd == QLatin1String("ALTVIBOR")) {
        // The row is read from the box, not from altNdx, as it may have been picked in the box
        // itself. Setting txtInpDone ends the wait in altSno.
        altNdx = altBox->currentIndex();
        txtInpDone = true;
    } else if (cmd == QLatin1String("ALTPEREBOR")) {
        // Steps round the list: with three entries altNdx goes 0, 1, 2 and back to 0.
        ++altNdx;
        if (altNdx >= altCnt)
            altNdx = 0;
        altBox->setCurrentIndex(altNdx);
    }
    return 0;
}

void Tellor::altAdmZakr()
{
    if (!altAdmWin.widget || altAdmWin.widget->isHidden())
        return;
    if (altAdmLbl)
        setWidgetPointSize(altAdmLbl, altAdmFont);
    setWidHidden(altAdmWin);
    deskFocus();
    curOpers = prdOpers;
}

// Asks for the taxation system of the receipt among those of the mask.
bool Tellor::altSno(int snoMask, int frIndex)
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::altSno: %1 %2").arg(snoMask).arg(frIndex));
    const int savedRegim = kasRegim;
    // deskFocus works only in modes 1 and 5, so the mode is switched before the list opens and
    // restored only after altAdmZakr has returned the focus.
    kasRegim = 1;
    altNdx = 0;
    altList = nalogi ? nalogi->getNamsSystNalogObl(snoMask) : QStringList();
    altCnt = altList.size();
    QString caption = QStringLiteral("ВЫБЕРИТЕ СИСТЕМУ НАЛОГООБЛОЖЕНИЯ");
    if (nastrterm && nastrterm->viborFr() == 2)
        caption += frIndex != 0 ? QStringLiteral(" ДЛЯ ДОП. ФР") : QStringLiteral(" ДЛЯ ОСН. ФР");
    altAdmOtkr(caption, altList);
    // Both are reset before the wait, so an earlier prompt's outcome does not count as the answer
    // to this one.
    txtInpRez = 0;
    txtInpDone = false;
    curOpers = kasaltopers;
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::avtAdmin wait beg"));
    waitEvent(&txtInpDone);
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::avtAdmin wait end"));
    altAdmZakr();
    kasRegim = savedRegim;
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::/avtAdmin %1").arg(txtInpRez));
    // True when nothing set a non-zero txtInpRez during the wait; the chosen entry is then altList
    // at altNdx.
    return txtInpRez == 0;
}
