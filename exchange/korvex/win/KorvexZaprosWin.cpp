/*
 * Asks the link's two modal questions and turns key presses and screen touches into answers.
 * install() gives the link a maker, which builds a window and then sets the hook that runs it; a
 * question without a built window counts as cancelled. Keyboard keys arrive through snInPsKey and
 * touches through kbkxy, and both end in keyTnze() or keyZapr(), where the link's rules decide
 * whether to confirm, cancel or redraw. The typed text is kept in link->tnzeText, and the input
 * line displays it.
 */
#include "exchange/korvex/win/KorvexZaprosWin.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "exchange/korvex/DusKorvex.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>

#include <memory>

namespace {

// Each prefix is its screen path with the slashes taken out: the path goes to the window
// description, the prefix to the key and help descriptions. A renamed screen needs both strings
// changed together.
const QString kTnzeScreen = QStringLiteral("Доп. учётная система/Tellor Korvex/ПриёмТовара/Накладные/Контрагенты/Ввод");
const QString kTnzePrefix = QStringLiteral("Доп. учётная системаTellor KorvexПриёмТовараНакладныеКонтрагентыВвод");
const QString kZaprScreen = QStringLiteral("Доп. учётная система/Tellor Korvex/Приём/Запрос");
const QString kZaprPrefix = QStringLiteral("Доп. учётная системаTellor KorvexПриёмЗапрос");

// Keys typed while the input line has the focus go to the dialog, so that
// the link's rules alone decide what the line shows.
class KeysToDialog : public QObject
{
public:
    KeysToDialog(QWidget *dlg, QObject *parent) : QObject(parent), dlg(dlg) {}

protected:
    bool eventFilter(QObject *watched, QEvent *ev) override
    {
        // A press is sent to the dialog at once and then swallowed, or the line would insert the
        // character itself beside what the link's rules put there. Other events, key releases
        // among them, stay with the line; once the dialog is gone dlg reads null and presses stay
        // there too.
        if (ev->type() == QEvent::KeyPress && dlg) {
            QCoreApplication::sendEvent(dlg, ev);
            return true;
        }
        return QObject::eventFilter(watched, ev);
    }

private:
    QPointer<QWidget> dlg;
};

} // namespace

KorvexZaprosWin::KorvexZaprosWin(DusKorvex *link) : QObject(link), link(link)
{
}

KorvexZaprosWin::~KorvexZaprosWin()
{
    clear(&tnze);
    clear(&zapr);
}

void KorvexZaprosWin::clear(Pane *p)
{
    // The dialog and the help were given the addresses of keyTab and helpLines, so those lists are
    // emptied only after both objects are deleted.
    delete p->helpKlav;
    p->helpKlav = nullptr;
    delete p->dlg;
    p->dlg = nullptr;
    p->kbd = nullptr;
    p->content = Widget();
    p->keys = Widget();
    p->keyTab.clear();
    p->helpLines.clear();
    p->pbKeys.clear();
}

void KorvexZaprosWin::build(Pane *p, const QString &screen, const QString &prefix, const QString &objName,
                            const QString &kbdName, const QString &kbdObj, bool sized, int width, int height)
{
    // Clearing first lets a repeated build start from an empty pane. A missing key description is
    // logged and the build goes on, as it does below without a window description or help.
    clear(p);
    if (!creKeyToPk(prefix, &p->keyTab, &p->helpLines))
        SysLog::logErrT(QStringLiteral("%1: нет описания клавиш <%2>.").arg(screen, prefix));
    p->dlg = new AvtWinDlg(screen, &p->keyTab, nullptr);
    p->dlg->hide();
    p->dlg->setWindowFlags(p->dlg->windowFlags() | Qt::FramelessWindowHint);
    p->dlg->setGeometry(0, 0, sized ? width : dk_width, sized ? height : dk_height);
    KbdWid kw;
    p->content = kw.widkbdWidget(screen, objName, p->dlg, nullptr, 0, nullptr, true, true);
    if (p->content.widget) {
        p->pbKeys.clear();
        p->keys = kw.kbdWidget(kbdName, kbdObj, p->content.widget, 0, &p->pbKeys, true);
        // Without this block kbd stays null and touched() answers with an empty name, while keys
        // from snInPsKey still work.
        if (p->keys.widget) {
            p->kbd = new LetDigKbd(p->keys, &p->pbKeys, kbdName, QString(), p->dlg);
            // touches of the block inside the content reach the dialog
            KbdWid::connectKeys(p->keys.widget);
        }
    } else {
        SysLog::logErrT(QStringLiteral("%1: нет описания окна.").arg(screen));
    }
    bool helpOk = false;
    p->helpKlav = new HelpKlav(&p->helpLines, prefix, p->dlg, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk) {
        delete p->helpKlav;
        p->helpKlav = nullptr;
    }
}

void KorvexZaprosWin::initTnze(bool sized, int width, int height)
{
    // build() deletes the old dialog together with the widgets inside it, so the pointers to them
    // are dropped first and looked up again in the new one.
    vvod = nullptr;
    kgt = nazv = nullptr;
    build(&tnze, kTnzeScreen, kTnzePrefix, QStringLiteral("PpTnzeWin"), kTnzePrefix + QStringLiteral("/Цифры"),
          QStringLiteral("Digit"), sized, width, height);
    connect(tnze.dlg, &AvtWinDlg::kbkxy, this, &KorvexZaprosWin::kxyTnze);
    connect(tnze.dlg, &AvtWinDlg::snInPsKey, this, &KorvexZaprosWin::slInPsKeyTnze);
    vvod = tnze.dlg->findChild<LineEdit *>(QStringLiteral("Vvod"));
    kgt = tnze.dlg->findChild<QLabel *>(QStringLiteral("Kgt"));
    nazv = tnze.dlg->findChild<QLabel *>(QStringLiteral("Nazv"));
    if (vvod)
        vvod->installEventFilter(new KeysToDialog(tnze.dlg, vvod));
}

void KorvexZaprosWin::initZapr(bool sized, int width, int height)
{
    zag = nullptr;
    text = nullptr;
    build(&zapr, kZaprScreen, kZaprPrefix, QStringLiteral("PpZaprWin"), kZaprPrefix + QStringLiteral("/ДаНет"),
          QStringLiteral("YesNo"), sized, width, height);
    connect(zapr.dlg, &AvtWinDlg::kbkxy, this, &KorvexZaprosWin::kxyZapr);
    connect(zapr.dlg, &AvtWinDlg::snInPsKey, this, &KorvexZaprosWin::slInPsKeyZapr);
    text = zapr.dlg->findChild<QTextEdit *>(QStringLiteral("Text"));
    zag = zapr.dlg->findChild<QLabel *>(QStringLiteral("Zag"));
    if (text) {
        // Wrapping at any character keeps a long unbroken string within the width, and without
        // focus the text field does not take keys meant for the dialog.
        text->setWordWrapMode(QTextOption::WrapAnywhere);
        text->setFocusPolicy(Qt::NoFocus);
    }
}

int KorvexZaprosWin::run(AvtWinDlg *dlg, QWidget *focus)
{
    // The dialog takes the keyboard only with no mode set; the mode of the
    // window below comes back after the question.
    const QString savedRegim = prgRegim;
    prgRegim.clear();
    for (Pane *p : {&tnze, &zapr}) {
        if (p->dlg != dlg)
            continue;
        if (p->content.widget)
            p->content.widget->show();
        if (p->keys.widget)
            p->keys.widget->show();
    }
    dlg->activateWindow();
    const int r = execScMcDlg(dlg, focus ? focus : dlg);
    dlg->hide();
    prgRegim = savedRegim;
    return r == 0 ? 0 : 1;
}

int KorvexZaprosWin::execTnze(const QString &caption, const QString &prompt, QString *out)
{
    // Emptied even when there is no window, so a cancelled question leaves no earlier answer in
    // out.
    if (out)
        out->clear();
    if (!tnze.dlg)
        return 1;
    if (kgt)
        kgt->setText(caption);
    if (nazv)
        nazv->setText(prompt);
    // The link's buffer and the line are emptied together, or the text of the previous question
    // could show up in this one.
    link->tnzeText.clear();
    if (vvod)
        vvod->clear();
    const int rc = run(tnze.dlg, vvod);
    if (rc == 0 && out)
        *out = vvod ? vvod->text() : link->tnzeText;
    return rc;
}

int KorvexZaprosWin::execZapr(const QString &title, const QString &question)
{
    if (!zapr.dlg)
        return 1;
    if (zag)
        zag->setText(title);
    if (text) {
        text->setPlainText(question);
        text->setReadOnly(true);
    }
    return run(zapr.dlg, nullptr);
}

QString KorvexZaprosWin::touched(Pane *p, const TypeKXY &kxy)
{
    // An empty name is the answer for no key, and keyTnze() and keyZapr() ignore it. The TypeKey
    // from toTypekey() is owned here and freed on return.
    if (kxy.k != 0 || !p->kbd)
        return QString();
    const std::unique_ptr<TypeKey> t(p->kbd->toTypekey(kxy));
    return t ? t->pk : QString();
}

void KorvexZaprosWin::keyTnze(const QString &pk)
{
    if (pk.isEmpty() || !tnze.dlg)
        return;
    // The link sees the key first and the window follows its answer: ReqShow copies the buffer
    // into the line, and an answer outside the three cases leaves the window as it is.
    switch (link->kskTnze(pk)) {
    case DusKorvex::ReqCancel:
        tnze.dlg->pbCancel_clicked();
        break;
    case DusKorvex::ReqOk:
        tnze.dlg->pbOK_clicked();
        break;
    case DusKorvex::ReqShow:
        if (vvod)
            vvod->setText(link->tnzeText);
        break;
    default:
        break;
    }
}

void KorvexZaprosWin::keyZapr(const QString &pk)
{
    if (pk.isEmpty() || !zapr.dlg)
        return;
    const int act = link->kskZapr(pk);
    if (act == DusKorvex::ReqCancel)
        zapr.dlg->pbCancel_clicked();
    else if (act == DusKorvex::ReqOk)
        zapr.dlg->pbOK_clicked();
}

void KorvexZaprosWin::kxyTnze(TypeKXY kxy) { keyTnze(touched(&tnze, kxy)); }

void KorvexZaprosWin::kxyZapr(TypeKXY kxy) { keyZapr(touched(&zapr, kxy)); }

void KorvexZaprosWin::slInPsKeyTnze(InPsKey key)
{
    // Help is handled here and does not reach the link's rules; when the help could not be built
    // the key does nothing.
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (tnze.helpKlav)
            tnze.helpKlav->exec();
        return;
    }
    keyTnze(key.pk);
}

void KorvexZaprosWin::slInPsKeyZapr(InPsKey key)
{
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (zapr.helpKlav)
            zapr.helpKlav->exec();
        return;
    }
    keyZapr(key.pk);
}

KorvexZaprosWin *KorvexZaprosWin::of(DusKorvex *link)
{
    // The constructor makes the object a child of link, so the next call finds it here instead of
    // making a second one, and it is deleted with the link.
    auto *w = link->findChild<KorvexZaprosWin *>(QString(), Qt::FindDirectChildrenOnly);
    return w ? w : new KorvexZaprosWin(link);
}

void KorvexZaprosWin::install()
{
    DusKorvex::setZaprosWinMaker([](DusKorvex *link, bool isTnze, bool sized, int width, int height) {
        if (!link)
            return;
        QPointer<KorvexZaprosWin> w = of(link);
        if (isTnze) {
            w->initTnze(sized, width, height);
            // The hook holds a QPointer, so after the link and its window object are gone it
            // answers 1, cancelled, instead of calling into a deleted object.
            DusKorvex::setTnzeWinHook([w](const QString &kgt, const QString &nazv, QString *text) {
                return w ? w->execTnze(kgt, nazv, text) : 1;
            });
        } else {
            w->initZapr(sized, width, height);
            DusKorvex::setZaprWinHook([w](const QString &title, const QString &text) {
                return w ? w->execZapr(title, text) : 1;
            });
        }
    });
}
