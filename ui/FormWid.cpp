/*
 * Builds a modal form inside a PoiskWin and turns its keys into field moves, text input or signals
 * for the caller. The constructor does the work through build, which records a failure with
 * lastMsg. While exec runs, presses arrive at kxy as coordinates or at slInPsKey as program keys,
 * and both close a visible error window first. curWid is the shared state: focusTo and
 * slFocusChanged keep it on the line edit that has the focus, and typed characters go there.
 */
#include "ui/FormWid.h"

#include "app/SysLoad.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>

namespace {
QStringList namesOf(const QString &v)
{
    // Empty parts are dropped but spaces are kept: "a,,b" gives a and b, while "a, b" gives a and
    // " b", which would match no widget named b.
    return v.split(QLatin1Char(','), Qt::SkipEmptyParts);
}
} // namespace

// Writes 0 to rez on success and 1 on failure, and a null rez is accepted. After a failure
// getLastMsg tells the reason where build recorded one.
FormWid::FormWid(QWidget *parent, int *rez, const QString &name, const QString &title, QList<ParaStrok> &pairs)
    : fkOtmena(Qt::Key_F11), fkVihod(Qt::Key_Escape + int(Qt::ControlModifier))
{
    qDebug() << "FormWid::FormWid:" << parent << name;
    paraList = pairs;
    const bool ok = build(parent, name, title);
    if (rez)
        *rez = ok ? 0 : 1;
}

// The order matters. The watch stops first because deleting the window moves the focus and would
// call slFocusChanged. helpKlav is a child of win, so it is deleted before win; the other way
// round it would be deleted twice.
FormWid::~FormWid()
{
    focusWatch.stop();
    delete helpKlav;
    delete win;
}

bool FormWid::build(QWidget *parent, const QString &name, const QString &title)
{
    if (!creKeyToPk(name, &keyToPk, &helpList, false)) {
        lastMsg(1, tr("Ошибки внешней клавиатуры, см. протокол."));
        return false;
    }
    // The window gets the address of keyToPk, so that list has to live as long as win does; the
    // destructor deletes win while the members still exist.
    win = new PoiskWin(QStringLiteral("FormWin"), &keyToPk, parent, false, false);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(win, parent);
    // The geometry is saved here and set again after widkbdWidget, so the size fitted to the
    // parent holds whatever the form description asks for.
    const QRect geo = win->geometry();
    connect(win, &PoiskWin::kbkxy, this, &FormWid::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &FormWid::slInPsKey);
    connect(this, &FormWid::enter, win, &PoiskWin::pbOK_clicked);
    connect(this, &FormWid::esc, win, &PoiskWin::pbCancel_clicked);
    // Focus changes during the build are ignored, since slFocusChanged waits until exec has made
    // win the current window.
    focusWatch.start(this, &FormWid::slFocusChanged);

    KbdWid kw;
    formWid = kw.widkbdWidget(name, QStringLiteral("FormWin"), nullptr, win, 0, nullptr, true, true, false);
    win->setGeometry(geo);
    if (!formWid.widget) {
        lastMsg(1, tr("Нет описания формы <%1>").arg(name));
        return false;
    }
    bool helpOk = false;
    // Key help is optional: without it the form still opens. On a touch terminal helpOk can be
    // true for a help that was not built, and its exec then returns at once.
    helpKlav = new HelpKlav(&helpList, name, win, &helpOk, 0, QStringLiteral("CENTER"));
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    lbZagolovok = formWid.widget->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    if (!lbZagolovok) {
        lastMsg(1, tr("Форма <%1>: нет заголовка Zagolovok").arg(name));
        return false;
    }
    lbZagolovok->setText(title);

    // The relation is optional too. Without it both name lists stay empty, the form has no fields
    // to walk through and curWid becomes -1.
    if (XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name + QStringLiteral("/виджеты")) : nullptr) {
        for (const RelItem &ri : *rel->rel) {
            if (ri.n == QStringLiteral("lineedit"))
                leNames = namesOf(ri.v);
            else if (ri.n == QStringLiteral("label"))
                lbNames = namesOf(ri.v);
        }
    }
    QStringList missing;
    for (const QString &n : leNames) {
        LineEdit *le = formWid.widget->findChild<LineEdit *>(n);
        if (!le)
            missing << n;
        // A missing widget is appended as null so that leList, widList and leNames keep the same
        // indexes; the build then fails below with all missing names in one message.
        leList.append(le);
        widList.append(le);
    }
    leCount = leNames.size();
    for (const QString &n : lbNames) {
        QLabel *lb = formWid.widget->findChild<QLabel *>(n);
        if (!lb)
            missing << n;
        lbList.append(lb);
    }
    qDebug() << "FormWid::FormWid LineEdit:" << leNames << leCount << leList;
    qDebug() << "FormWid::FormWid Label:" << lbNames << lbList;
    if (!missing.isEmpty()) {
        lastMsg(1, tr("Форма <%1>: нет виджетов %2").arg(name, missing.join(QStringLiteral(", "))));
        return false;
    }
    // The pointers need no check here, as a null entry has already ended the build. A pair whose
    // name is in neither list is ignored.
    for (const ParaStrok &p : paraList) {
        const int le = leNames.indexOf(p.str1);
        if (le >= 0)
            leList.at(le)->setText(p.str2);
        const int lb = lbNames.indexOf(p.str1);
        if (lb >= 0)
            lbList.at(lb)->setText(p.str2);
    }

    if (!stdKlav.init(formWid.widget) || !stdKlav.block.widget)
        return false;
    moveBottom(win->height(), stdKlav.block.widget);
    // The width has to be known before setNewFk, which clears the key row with it.
    fkWidth = stdKlav.fkReset(0);
    setNewFk();
    errWin = setErrWin(name + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), win, false, -1);
    flError = false;
    if (!errWin.win.widget)
        return false;
    // The error window is drawn in its frame when it has one.
    moveBottom(stdKlav.block.widget->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
    curWid = leCount ? 0 : -1;
    setWidVisible(stdKlav.block);
    win->setFocus();
    qDebug() << "FormWid::/FormWid:";
    return true;
}

// Puts the row back to its two standard keys. Keys registered by setFK stay in fkKeys and fkPks,
// so they still answer.
void FormWid::setNewFk()
{
    stdKlav.fkClear(fkWidth);
    stdKlav.setFK(0, 3, tr("Выход"), -1, QString(), QString());
    fkVihod = Qt::Key_Escape + int(Qt::ControlModifier);
    stdKlav.setFK(11, 3, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    fkOtmena = Qt::Key_F11;
}

// The two lists grow together, and kxy finds the program key by the position of the key code.
// keyCode is key plus modifiers, as kxy computes it.
void FormWid::setFK(int n, int span, const QString &caption, int keyCode, const QString &pk)
{
    stdKlav.setFK(n, span, caption, -1, QString(), QString());
    fkKeys.append(keyCode);
    fkPks.append(pk);
}

int FormWid::exec()
{
    if (!win)
        return 0;
    // Set before show, so that slFocusChanged already accepts the focus changes that showing the
    // window causes.
    pwidScMc = win;
    win->show();
    if (curWid >= 0)
        focusTo(curWid);
    const int r = win->exec();
    qDebug() << "FormWid::/exec:" << r;
    return r;
}

QString FormWid::getWidText(const QString &name) const
{
    const int i = leNames.mid(0, leCount).indexOf(name);
    return i >= 0 && leList.value(i) ? leList.at(i)->text() : QString();
}

// A name found among the line edits never reaches the labels, even if both lists hold it. An
// unknown name is ignored.
void FormWid::setWidText(const QString &name, const QString &text)
{
    const int le = leNames.indexOf(name);
    if (le >= 0) {
        if (leList.value(le))
            leList.at(le)->setText(text);
        return;
    }
    const int lb = lbNames.indexOf(name);
    if (lb >= 0 && lbList.value(lb))
        lbList.at(lb)->setText(text);
}

// flError is up while errWinOtkr runs, so that a click arriving in that time does not close the
// window through errClick.
void FormWid::error(int kind, const QString &text)
{
    qDebug() << "FormWid::error:" << text;
    flError = true;
    errWinOtkr(kind, text, tr("Нажмите клавишу '%1'").arg(tr("С/Отмена")), errWin, true);
    flError = false;
}

// Messages add up, separated by line breaks, so getLastMsg returns the whole story and not just
// the last entry.
void FormWid::lastMsg(int err, const QString &text)
{
    if (err)
        SysLoad::logErrT(text);
    else
        SysLoad::logText(text);
    if (!lastMessage.isEmpty())
        lastMessage += QStringLiteral("\r\n");
    lastMessage += text;
}

void FormWid::focusTo(int i)
{
    if (i < 0 || i >= leCount || !leList.value(i))
        return;
    curWid = i;
    leList.at(i)->setFocus(Qt::OtherFocusReason);
}

// Wraps round: with three fields, 2 goes on to 0, and prevWid goes from 0 to 2.
void FormWid::nextWid()
{
    qDebug() << "FormWid::nextWid:" << curWid;
    if (curWid < 0)
        return;
    focusTo(curWid + 1 >= leCount ? 0 : curWid + 1);
}

void FormWid::prevWid()
{
    if (curWid < 0)
        return;
    focusTo(curWid == 0 ? leCount - 1 : curWid - 1);
}

void FormWid::firstWid()
{
    if (curWid >= 0)
        focusTo(0);
}

void FormWid::lastWid()
{
    if (curWid >= 0)
        focusTo(leCount - 1);
}

// The event from toKeyEvent belongs to this method, so each path past the null check deletes it.
void FormWid::kxy(TypeKXY k)
{
    qDebug() << "FormWid::kxy:" << k.k << k.x << k.y;
    QKeyEvent *ev = stdKlav.toKeyEvent(k);
    if (!ev)
        return;
    // Key and modifiers make one number: Ctrl+Escape is 0x01000000 + 0x04000000 = 0x05000000, the
    // value of fkVihod.
    const int c = ev->key() + int(ev->modifiers());
    if (isErrWinVisible(errWin)) {
        errWinZakr(errWin, QString());
        // The cancel key is used up by closing the error window; another key closes it and then
        // does its own work as well.
        if (c == fkOtmena) {
            delete ev;
            return;
        }
    }
    if (c == fkVihod) {
        delete ev;
        emit esc();
        return;
    }
    if (c == fkOtmena) {
        delete ev;
        return;
    }
    const int shiftTab = Qt::Key_Backtab + int(Qt::ShiftModifier);
    // Enter only steps to the next field here; it does not accept the form.
    if (c == Qt::Key_Tab || c == Qt::Key_Return || c == Qt::Key_Enter || c == Qt::Key_Down) {
        nextWid();
    } else if (c == shiftTab || c == Qt::Key_Tab + int(Qt::ShiftModifier) || c == Qt::Key_Up) {
        prevWid();
    } else if (c == Qt::Key_Home + int(Qt::ControlModifier)) {
        firstWid();
    } else if (c == Qt::Key_End + int(Qt::ControlModifier)) {
        lastWid();
    } else if (fkKeys.contains(c)) {
        emit snKey(fkPks.at(fkKeys.indexOf(c)));
    } else if (curWid >= 0 && leList.value(curWid)) {
        // sendEvent does not take ownership, so a copy on the stack is enough.
        QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
        QCoreApplication::sendEvent(leList.at(curWid), &copy);
        leList.at(curWid)->setFocus(Qt::OtherFocusReason);
    }
    delete ev;
}

void FormWid::slInPsKey(InPsKey key)
{
    qDebug() << "FormWid::slInPsKey:" << key.pk;
    if (isErrWinVisible(errWin))
        errWinZakr(errWin, QString());
    if (key.pk == QStringLiteral("SBROS"))
        return;
    if (key.pk == QStringLiteral("VIHOD")) {
        // Exit is tested before the caller's keys and help after them, so a caller may take over
        // HELPKLAV but not VIHOD or SBROS.
        emit esc();
    } else if (fkPks.contains(key.pk)) {
        emit snKey(key.pk);
    } else if (key.pk == QStringLiteral("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
    }
}

void FormWid::slHelp(QKeyEvent *)
{
    qDebug() << "FormWid::slHelp:";
    if (helpKlav)
        helpKlav->exec();
}

// Keeps the focus on the line edits while this form is the current window. When it goes elsewhere,
// it returns to the field that lost it, or to the first one if old was no field.
void FormWid::slFocusChanged(QWidget *old, QWidget *now)
{
    if (!win || pwidScMc.data() != win)
        return;
    qDebug() << "FormWid::slFocusChanged:" << old << now;
    const int i = widList.indexOf(now);
    if (i >= 0 && now) {
        curWid = i;
        return;
    }
    if (flFocus)
        return;
    // Setting the focus emits focusChanged again before focusTo returns; the flag stops that
    // nested call from moving the focus once more.
    flFocus = true;
    const int o = widList.indexOf(old);
    if (old && o >= 0)
        focusTo(o);
    else if (leCount > 0)
        focusTo(0);
    flFocus = false;
}

void FormWid::errClick()
{
    if (!flError)
        errWinZakr(errWin, QString());
}
