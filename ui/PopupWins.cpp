/*
 * Builds and drives the windows that pop up over others. Panels (error, list, choice, progress)
 * are built once by the set functions from named descriptions and then shown and hidden by their
 * Otkr and Zakr functions; the caller keeps the returned handle and passes it back. The modal
 * dialogs are made for one question, run their own event loop and then return the keyboard to the
 * window below. The global pwidScMc names the dialog being run by errCaseTmt() or execScMcDlg(),
 * and keepScMcFocus() relies on it.
 */
#include "ui/PopupWins.h"
#include "ui/DeviceWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDebug>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "app/SysLoad.h"
#include "common/MoneyArith.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/DlgErrWin.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/MLabel.h"
#include "ui/ProgStyles.h"
#include "ui/WidGeometry.h"

namespace {

const char kErrWinDsr[] = "Окно ошибки";
const char kProgWinDsr[] = "Окно прогресса";

// Each descriptor owns its pkList through a plain pointer. The list is cleared as well, so a
// second call finds nothing to delete twice.
void freeKeys(QList<PbKeyDescr> &keys)
{
    for (PbKeyDescr &d : keys)
        delete d.pkList;
    keys.clear();
}

// A missing relation, style table or attribute is no error: the caller gets a default WidStyle.
WidStyle namedStyle(const QString &attr, XmlNamRel *rel)
{
    WidStyle st;
    if (!rel || !progStyles)
        return st;
    const QString name = TabDsr::getRelItemValue(attr, rel->rel);
    bool ok = false;
    if (!name.isEmpty())
        st = progStyles->getWidStyle(name, &ok);
    return st;
}

Widget buildWin(const QString &name, const QString &objName, QWidget *parent, int kbdNum)
{
    QList<PbKeyDescr> keys;
    KbdWid kw;
    Widget w = kw.widkbdWidget(name, objName, parent, nullptr, kbdNum, &keys, true, true, false);
    // The key list serves only the building here. A window whose keyboard stays in use cannot be
    // built this way, because LetDigKbd goes on using its list; buildChoiceParts() therefore
    // handles the choice part itself.
    freeKeys(keys);
    return w;
}

// The list and choice windows' common parts: the main window and the choice
// part with its on-screen keyboard.
void buildChoiceParts(const QString &path, const QString &objName, QWidget *parent, int kbdNum, Widget *mainWin,
                      Widget *vibWin, LetDigKbd **kbd)
{
    *mainWin = buildWin(path + QStringLiteral("/Осн. окно"), objName + QStringLiteral("MainWin"), parent, 400);
    // The keyboard keeps the key list for as long as it lives.
    auto *keys = new QList<PbKeyDescr>;
    KbdWid kw;
    *vibWin = kw.kbdWidget(path + QStringLiteral("/Выбор"), objName + QStringLiteral("VibWin"), parent, kbdNum, keys,
                           true);
    *kbd = nullptr;
    if (vibWin->widget) {
        // The keyboard and its key list go with the key block.
        *kbd = new LetDigKbd(*vibWin, keys, path, QString(), vibWin->widget);
        // QObject emits destroyed from its own destructor, after that of LetDigKbd has finished,
        // so the list is freed when the keyboard can no longer use it.
        QObject::connect(*kbd, &QObject::destroyed, [keys]() {
            freeKeys(*keys);
            delete keys;
        });
    } else {
        // No keyboard was made to take over the list, so it is freed at once.
        freeKeys(*keys);
        delete keys;
    }
}

void setButtonTexts(DlgErrWin *dlg, const QString &first, const QString &second, bool scroll)
{
    // Both buttons get one font size, found from the longer caption so that it suits both: for
    // captions of 2 and 8 characters the second decides. With a single caption the other button is
    // hidden.
    if (!first.isEmpty() && !second.isEmpty()) {
        dlg->pbOK->setText(first);
        dlg->pbCancel->setText(second);
        setWidgetPointSizePoStr(dlg->pbOK, first.size() >= second.size() ? first : second, QString(), true);
        setWidgetPointSize(dlg->pbCancel, dlg->pbOK->font().pointSize());
    } else if (!second.isEmpty()) {
        dlg->pbOK->hide();
        dlg->pbCancel->setText(second);
        setWidgetPointSizePoStr(dlg->pbCancel, second, QString(), true);
    } else {
        dlg->pbCancel->hide();
        dlg->pbOK->setText(first);
        setWidgetPointSizePoStr(dlg->pbOK, first, QString(), true);
        // The scroll buttons are offered only in the branch where Cancel is hidden.
        if (scroll) {
            dlg->pbUp->setIconSize(dlg->pbUp->size());
            dlg->pbUp->setIcon(QIcon(srabPath + QStringLiteral("/icon/vverh_ser.png")));
            dlg->pbDn->setIconSize(dlg->pbDn->size());
            dlg->pbDn->setIcon(QIcon(srabPath + QStringLiteral("/icon/vniz_ser.png")));
            dlg->pbUp->show();
            dlg->pbDn->show();
        }
    }
}

// The common dialog of errCase and errCaseTmt; textFont is used when the
// dialog is scaled to the screen.
DlgErrWin *makeCaseDlg(const QString &title, const QString &text, const QString &first, const QString &second,
                       bool red, QWidget *parent, bool fitScreen, bool scroll, const QFont &scaledFont, int width,
                       int height, bool *scaled)
{
    // Sized as asked (by the caller's parent, else the screen), whichever
    // window it then stands over.
    const int w0 = width ? width : parent ? parent->width() : dk_width;
    const int h0 = height ? height : parent ? parent->height() : dk_height;
    // The text goes to the constructor only for a scrolled dialog; otherwise it is empty there and
    // set at the end.
    auto *dlg = new DlgErrWin(popupOwner(parent), w0, h0, scroll ? text : QString());
    const int w = dlg->width();
    const int h = dlg->height();
    *scaled = w - 1 >= dk_width || h - 1 >= dk_height || fitScreen;
    // A dialog exactly as large as the screen is not scaled, one a pixel larger is. For a width of
    // 1280 on a screen of 1024 the factor is 0.8. The test for positive sizes keeps the divisions
    // below valid.
    if (*scaled && w > 0 && h > 0) {
        Widget wd;
        wd.widget = dlg;
        resizeAllWidgetInWidK(&wd, float(dk_width) / w, float(dk_height) / h, QStringLiteral("CENTER"), true);
        dlg->teText->setFont(scaledFont);
    } else {
        dlg->teText->setFont(QFont(QStringLiteral("Times"), 30, 50));
    }
    // Captions are fitted after the scaling, when the buttons have their final size.
    setButtonTexts(dlg, first, second, scroll);
    dlg->setStyleSheet(QStringLiteral("color: black; background: gainsboro"));
    dlg->lbTitle->setText(title);
    setWidgetPointSizePoStr(dlg->lbTitle, title, QString(), false);
    // A widget's own style sheet wins over the one inherited from the dialog, so only the text
    // turns red.
    if (red)
        dlg->teText->setStyleSheet(QStringLiteral("color: red; background: gainsboro"));
    dlg->teText->setText(text);
    return dlg;
}

} // namespace

// ---- The error/message panel ----

ErrWin setErrWin(const QString &name, const QString &objName, QWidget *parent, bool own, int bottom)
{
    ErrWin ew;
    // Without own the shared description is used, and name then serves only to look up the
    // position.
    const QString dsr = own ? name : QString::fromUtf8(kErrWinDsr);
    ew.win = buildWin(dsr, objName, parent, 300);
    // The returned handle has a null widget, which the functions below test for, so a caller may
    // go on using it.
    if (!ew.win.widget) {
        SysLoad::logErrT(QStringLiteral("Нет окна <%1>.").arg(name));
        return ew;
    }
    QWidget *panel = ew.win.frame ? ew.win.frame : ew.win.widget;
    if (!own) {
        XmlNamRel *y0 = tabDsr ? tabDsr->findNRelation(name) : nullptr;
        bool ok = false;
        int y = y0 ? TabDsr::getRelItemValue(QStringLiteral("y"), y0->rel).toInt(&ok) : 0;
        // A y in the description takes precedence over bottom, even when it is 0 and nothing is
        // moved. It is scaled with the window: 400 at a factor of 1.5 gives 600.
        if (ok) {
            float kx = 1, ky = 1;
            if (getResizeKoef(name, &kx, &ky))
                y = round05(y * ky);
            if (y != 0)
                moveTop(y, panel);
        } else if (bottom >= 1) {
            // The panel's lower edge is put at bottom: 600 with a height of 80 gives a top of 520.
            // A panel that would not fit above it stays where it is.
            const int d = bottom - panel->height();
            if (d > 0)
                moveTop(d, panel);
        }
    }
    QWidget *w = ew.win.widget;
    ew.icon = w->findChild<QLabel *>(QStringLiteral("Icon"));
    ew.message = w->findChild<MLabel *>(QStringLiteral("Message"));
    ew.anykey = w->findChild<QLabel *>(QStringLiteral("Anykey"));
    if (ew.message) {
        ew.message->setWordWrap(true);
        ew.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (ew.icon)
        ew.icon->setAlignment(Qt::AlignCenter);
    // The styles come from the description the window was built from, not from name. The icon
    // takes pstyle for a non-zero kind and rstyle for zero.
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(dsr) : nullptr;
    ew.pstyle = namedStyle(QStringLiteral("pstyle"), rel);
    ew.rstyle = namedStyle(QStringLiteral("rstyle"), rel);
    ew.style = namedStyle(QStringLiteral("style"), rel);
    setWidHidden(ew.win);
    ew.closed = true;
    return ew;
}

void errWinOtkr(int kind, const QString &text, const QString &hint, ErrWin ew, bool fit)
{
    if (!ew.win.widget || !ew.message)
        return;
    QString current = ew.message->text();
    // Text left from an earlier message is kept and the new one goes on the next line.
    // errWinZakr() empties the label, so after closing the panel starts afresh.
    if (!current.isEmpty())
        current += QStringLiteral("\r\n");
    // The font is fitted to the old and new text together, since both will be shown.
    if (fit)
        setWidgetPointSizePoText(ew.message, current + text, 20);
    ew.message->setText(current + text);
    ew.message->setStyleSheet(ew.style.sheet());
    if (ew.anykey)
        ew.anykey->setText(hint);
    if (ew.icon)
        ew.icon->setStyleSheet(kind != 0 ? ew.pstyle.sheet() : ew.rstyle.sheet());
    setWidVisible(ew.win);
    // Paints at once, so the message is seen even if the caller goes on working without returning
    // to the event loop.
    ew.win.widget->repaint();
}

void errWinAddText(int kind, const QString &text, ErrWin ew)
{
    if (!ew.win.widget || !ew.message)
        return;
    qDebug() << "errWinAddText:" << (ew.closed ? "true" : "false") << kind << text;
    // Unlike errWinOtkr(), this joins the text without a line break and does not fit the font
    // again.
    ew.message->setText(ew.message->text() + text);
    if (ew.icon)
        ew.icon->setStyleSheet(kind != 0 ? ew.pstyle.sheet() : ew.rstyle.sheet());
    setWidVisible(ew.win);
}

void errWinZakr(ErrWin ew, const QString &text)
{
    if (!ew.win.widget)
        return;
    if (!text.isEmpty())
        qDebug() << "errWinZakr:" << text << ew.message;
    if (ew.message)
        ew.message->clear();
    setWidHidden(ew.win);
}

bool isErrWinVisible(ErrWin ew)
{
    return ew.win.widget && ew.win.widget->isVisible();
}

// ---- List, choice and progress windows ----

LstWin setLstWin(const QString &path, const QString &objName, QWidget *parent, int kbdNum, bool *ok)
{
    LstWin lw;
    bool good = true;
    buildChoiceParts(path, objName, parent, kbdNum, &lw.mainWin, &lw.vibWin, &lw.kbd);
    lw.pbarWin = buildWin(path + QStringLiteral("/Окно прогресса"), objName + QStringLiteral("PbarWin"), parent, 400);
    const QString mainName = path + QStringLiteral("/Осн. окно");
    if (lw.mainWin.widget && parent) {
        // The search covers everything below parent, not just the main window, so these object
        // names should be unique within it.
        lw.lstWid = parent->findChild<QListWidget *>(QStringLiteral("LstWid"));
        lw.zagolovok = parent->findChild<QLabel *>(QStringLiteral("Zagolovok"));
        lw.title = parent->findChild<QLabel *>(QStringLiteral("Title"));
        lw.progress = parent->findChild<QProgressBar *>(QStringLiteral("Progress"));
        // The progress bar may be missing; the other three are required. On failure the handle is
        // still returned with the parts that were found, so ok has to be checked.
        if (!lw.lstWid || !lw.zagolovok || !lw.title) {
            SysLoad::logErrT(
                QStringLiteral("Окно <%1>. Нет окна из группы: Zagolovok, Title, Progress, LstWid").arg(mainName));
            good = false;
        }
    } else {
        SysLoad::logErrT(QStringLiteral("Нет окна <%1>.").arg(mainName));
        good = false;
    }
    if (lw.lstWid)
        lw.lstWid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (ok)
        *ok = good;
    return lw;
}

AltWin setAltWin(const QString &path, const QString &objName, QWidget *parent, int kbdNum, bool *ok)
{
    qDebug() << "setAltWin:" << path << objName;
    AltWin aw;
    bool good = true;
    buildChoiceParts(path, objName, parent, kbdNum, &aw.mainWin, &aw.vibWin, &aw.kbd);
    const QString mainName = path + QStringLiteral("/Осн. окно");
    // Here a missing keyboard is a failure, while setLstWin() leaves kbd null without reporting
    // it.
    if (aw.kbd) {
        if (aw.mainWin.widget && parent) {
            aw.lstWid = parent->findChild<QListWidget *>(QStringLiteral("LstWid"));
            if (!aw.lstWid) {
                SysLoad::logErrT(QStringLiteral("Окно <%1>. Нет окна LstWid").arg(mainName));
                good = false;
            }
        } else {
            SysLoad::logErrT(QStringLiteral("Нет окна <%1>.").arg(mainName));
            good = false;
        }
        qDebug() << "/setAltWin:";
    } else {
        SysLoad::logErrT(QStringLiteral("Создание клавиатуры <%1>.").arg(path + QStringLiteral("/Выбор")));
        good = false;
    }
    if (ok)
        *ok = good;
    return aw;
}

ProgBarWin setProgBarWin(const QString &name, const QString &objName, QWidget *parent, bool own)
{
    qDebug() << "setProgBarWin:" << name << objName << own;
    ProgBarWin pw;
    pw.win = buildWin(own ? name : QString::fromUtf8(kProgWinDsr), objName, parent, 900);
    if (!pw.win.widget) {
        SysLoad::logErrT(QStringLiteral("Нет окна <%1>.").arg(name));
        return pw;
    }
    pw.title = pw.win.widget->findChild<QLabel *>(QStringLiteral("Title"));
    pw.progress = pw.win.widget->findChild<QProgressBar *>(QStringLiteral("Progress"));
    setWidHidden(pw.win);
    // progBarWinOtkr() uses both parts without testing them. Clearing the widget makes it return
    // early instead, and the built window has already been hidden above.
    if (!pw.title || !pw.progress)
        pw.win.widget = nullptr;
    qDebug() << "/setProgBarWin:" << pw.win.widget << pw.title << pw.progress;
    return pw;
}

void lstWinOtkr(const QString &header, LstWin &lw)
{
    setWidVisible(lw.mainWin);
    setWidVisible(lw.vibWin);
    // A heading wider than its label (a menu's path on a small screen)
    // shows whole in a smaller font.
    if (lw.zagolovok)
        setFittedText(lw.zagolovok, header);
    // The handle is passed by reference so that this reset reaches the caller's copy; closing
    // changes no field and takes it by value.
    lw.curRow = 0;
}

void lstWinZakr(LstWin lw)
{
    setWidHidden(lw.mainWin);
    setWidHidden(lw.vibWin);
    setWidHidden(lw.pbarWin);
}

void altWinOtkr(AltWin &aw)
{
    setWidVisible(aw.mainWin);
    setWidVisible(aw.vibWin);
    aw.curRow = 0;
}

void altWinZakr(AltWin aw)
{
    setWidHidden(aw.mainWin);
    setWidHidden(aw.vibWin);
}

void progBarWinOtkr(const QString &title, ProgBarWin pw)
{
    qDebug() << "progBarWinOtkr:" << title << pw.win.widget;
    if (!pw.win.widget)
        return;
    setWidgetPointSizePoStr(pw.title, title, QString(), true);
    pw.title->setText(title);
    // A range of 0 to 0 puts QProgressBar in its busy state, moving without a percentage, until a
    // real range is set.
    pw.progress->setRange(0, 0);
    setWidVisible(pw.win);
}

void progBarWinZakr(ProgBarWin pw)
{
    qDebug() << "progBarWinZakr:" << pw.win.widget;
    if (!pw.win.widget)
        return;
    setWidHidden(pw.win);
    qDebug() << "progBarWinZakr title:" << (pw.title ? pw.title->text() : QString());
}

// ---- Modal dialogs ----

QWidget *popupOwner(QWidget *parent)
{
    // The active window is preferred to the caller's parent, so a dialog opened over another popup
    // belongs to that popup and not to the window beneath it.
    if (QWidget *active = shownActiveWindow())
        return active;
    return parent ? parent->window() : nullptr;
}

void bringForward(QWidget *w)
{
    // Callers may pass a null or hidden widget, for example an owner destroyed while its dialog
    // was open; the focus then stays where it is.
    if (!w || !w->isVisible())
        return;
    QWidget *top = w->window();
    top->raise();
    // The simulators' windows stay in sight over a full window brought
    // forward, never over a dialog.
    if (!top->isModal() && !qobject_cast<QDialog *>(top) && !DeviceWindows::isMarked(top))
        static_cast<void>(DeviceWindows::raiseAll());  // the list is for the tests
    top->activateWindow();
    // A window gives the keyboard to the widget of it that had it last.
    QWidget *to = w->isWindow() && w->focusWidget() ? w->focusWidget() : w;
    to->setFocus(Qt::ActiveWindowFocusReason);
}

void giveKeyboardBack(const QWidget *gone, QWidget *before, QWidget *fallback)
{
    // The earlier widget is taken only if it is visible and outside the window being closed.
    // Otherwise the fallback's window is used, and with neither nothing happens.
    QWidget *to = before && before->window() != gone && before->isVisible() ? before : nullptr;
    if (!to && fallback && fallback->window() != gone)
        to = fallback->window();
    bringForward(to);
}

QWidget *shownActiveWindow()
{
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

int errCase(const QString &title, const QString &text, const QString &first, const QString &second, bool red,
            QWidget *parent, bool fitScreen, bool scroll, int pointSize, int bold, int width, int height)
{
    // pointSize counts only without bold, and either font is used only when the dialog is scaled
    // to the screen.
    const QFont scaledFont = bold ? QFont(QStringLiteral("Times"), 24, 75) : QFont(QStringLiteral("Times"), pointSize, 50);
    bool scaled = false;
    DlgErrWin *dlg =
        makeCaseDlg(title, text, first, second, red, parent, fitScreen, scroll, scaledFont, width, height, &scaled);
    qDebug() << "errCase:" << title << text << first << second;
    // The dialog's event loop can destroy the owner. QPointer then becomes null, and
    // bringForward() does nothing.
    QPointer<QWidget> owner = dlg->parentWidget();
    const int r = dlg->exec();
    qDebug() << "/errCase:" << r;
    delete dlg;
    // The keyboard goes back to the window below, also without a window
    // manager to hand it back.
    bringForward(owner);
    return r;
}

int errCaseTmt(const QString &title, const QString &text, const QString &first, const QString &second, bool red,
               QWidget *parent, int seconds, bool fitScreen, bool scroll)
{
    bool scaled = false;
    DlgErrWin *dlg = makeCaseDlg(title, text, first, second, red, parent, fitScreen, scroll,
                                 QFont(QStringLiteral("Times"), 24, 75), 0, 0, &scaled);
    if (scaled)
        qDebug() << "errCaseTmt 1:" << dlg->geometry();
    qDebug() << "errCaseTmt texts:" << title << text << first << second;
    dlg->setTimeout(seconds);
    pwidScMc = dlg;
    QPointer<QWidget> owner = dlg->parentWidget();
    const int r = dlg->exec();
    dlg->stopTimeout();
    // deleteLater() waits for an event loop, so the dialog is hidden now to be off the screen
    // before the owner comes forward.
    dlg->hide();
    dlg->deleteLater();
    pwidScMc = nullptr;
    bringForward(owner);
    qDebug() << "/errCaseTmt:" << r;
    return r;
}

int execScMcDlg(QDialog *dlg, QWidget *focus)
{
    if (!dlg)
        return -1;
    // The previous dialog is remembered so that nested calls restore it. If it is destroyed
    // meanwhile, the QPointer restores null and not a dangling pointer.
    const QPointer<QWidget> before = pwidScMc;
    pwidScMc = dlg;
    if (focus)
        focus->setFocus();
    const int r = dlg->exec();
    pwidScMc = before;
    // Callers get 0 for an accepted dialog and -1 for everything else, a null dialog included.
    return r == QDialog::Accepted ? 0 : -1;
}

void keepScMcFocus(QDialog *dlg, QWidget *line, QWidget *now)
{
    // The focus is pulled back to line only from another widget of the same dialog, and only while
    // that dialog is the current one; a window opened over it keeps the keyboard. The focus change
    // caused by setFocus() arrives with now equal to line and ends here.
    if (!dlg || !line || pwidScMc.data() != dlg || !now || now == line || now->window() != dlg)
        return;
    line->setFocus();
}
