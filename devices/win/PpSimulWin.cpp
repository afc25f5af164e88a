#include "devices/win/PpSimulWin.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "devices/simulators/PpSimul.h"
#include "devices/standalone/PpAvtonom.h"
#include "ui/AvtWinDlg.h"
#include "ui/DeviceWindows.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

#include <memory>

namespace {
const QString kSimScreen = QStringLiteral("Пинпад/Симулятор");

// The name a log line may carry: a PIN key is never written.
QString logName(const QString &pk)
{
    return PpSimul::isPinKey(pk) ? QStringLiteral("PIN") : pk;
}
} // namespace

void PpSimulWin::install()
{
    PpSimul::padFactory = [](PpSimul *owner) { return static_cast<PpSimulPad *>(new PpSimulWin(owner)); };
    PpAvtonom::padFactory = [](PpAvtonom *owner) {
        return static_cast<PpSimulPad *>(new PpSimulWin(
            QStringLiteral("Пинпад/Автономный"), [owner](const QString &k) { owner->ksk(k); },
            owner->logPrefix + QStringLiteral("PpAvtonom"), true));
    };
}

PpSimulWin::PpSimulWin(PpSimul *owner)
    : PpSimulWin(kSimScreen, [owner](const QString &k) { owner->ksk(k); }, owner->logPrefix + QStringLiteral("PpSimul"))
{
}

PpSimulWin::PpSimulWin(const QString &scr, std::function<void(const QString &)> onKey, const QString &logPrefix,
                       bool wholeWords)
    : screen(scr), keyFn(std::move(onKey)), prefix(logPrefix), fromTop(wholeWords)
{
    const QString &kScreen = screen;
    float kx = 1.0f, ky = 1.0f;
    int w0 = 0, h0 = 0;
    const bool scaled = getResizeKoef(kScreen, &kx, &ky, &w0, &h0);
    dlg = new AvtWinDlg(kScreen, &keyTab, nullptr);
    dlg->hide();
    dlg->setWindowFlags(Qt::FramelessWindowHint);
    dlg->resize(scaled ? w0 : dk_width, scaled ? h0 : dk_height);
    KbdWid kw;
    win = kw.widkbdWidget(kScreen, QStringLiteral("PpSimWin"), nullptr, dlg, 0, nullptr, true, true);
    if (!scaled)
        dlg->setGeometry(0, 0, dk_width, dk_height);
    keys = kw.kbdWidget(kScreen + QStringLiteral("/Цифры"), QStringLiteral("Digit"), dlg, 0, &pbKeys, true);
    kbd = keys.widget ? new LetDigKbd(keys, &pbKeys, kScreen + QStringLiteral("/Цифры"), QString(), dlg) : nullptr;
    connect(dlg, &AvtWinDlg::kbkxy, this, &PpSimulWin::kxy);
    connect(dlg, &AvtWinDlg::snInPsKey, this, &PpSimulWin::slInPsKey);
    if (!creKeyToPk(kScreen, &keyTab, &helpLines))
        qDebug() << prefix + QStringLiteral("::init help err:") << kScreen;
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, kScreen, dlg, &helpOk, 0, QStringLiteral("CENTER"));
    qDebug() << prefix + QStringLiteral("::init phk:") << helpOk;
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    teText = dlg->findChild<QTextEdit *>(QStringLiteral("Text"));
    lbSum = dlg->findChild<QLabel *>(QStringLiteral("Sum"));
    qDebug() << prefix + QStringLiteral("::init text sum:") << (teText != nullptr) << (lbSum != nullptr);
    if (teText) {
        // Lines break between words; only a word wider than the field breaks inside.
        teText->setWordWrapMode(wholeWords ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        teText->setReadOnly(true);
        teText->setFocusPolicy(Qt::NoFocus);
    }
}

PpSimulWin::~PpSimulWin()
{
    delete helpKlav;
    delete dlg;
}

void PpSimulWin::showText(const QString &text)
{
    if (!teText)
        return;
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    teText->setPlainText(shown);
    teText->moveCursor(fromTop ? QTextCursor::Start : QTextCursor::End);
    teText->ensureCursorVisible();
}

void PpSimulWin::showSum(const QString &text)
{
    if (lbSum)
        lbSum->setText(text);
}

bool PpSimulWin::complete(bool needSum) const
{
    return teText && (!needSum || lbSum);
}

void PpSimulWin::run()
{
    // The pinpad takes the operator's keys and the scanner input while it
    // runs, and gives both back after.
    const QString savedRegim = prgRegim;
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> receiver = pwidScMc;
    prgRegim.clear();
    running = true;
    standBeside();
    dlg->activateWindow();
    // Without a window manager a window mapped again keeps its old place in
    // the stack, under the desk raised since: the pad is raised once shown.
    QMetaObject::invokeMethod(dlg, [d = QPointer<QDialog>(dlg)] {
        if (d && d->isVisible()) {
            d->raise();
            d->activateWindow();
        }
    }, Qt::QueuedConnection);
    static_cast<void>(execScMcDlg(dlg, dlg)); // the pad's keys end it; the pinpad keeps its own answer
    running = false;
    dlg->hide();
    prgRegim = savedRegim;
    // The window that was active gets the keyboard back. Just after another
    // window closed none may be active yet (the window system has not
    // handed the keyboard on), or the one named active has hidden since:
    // then the window of the input receiver gets it, so that the keyboard
    // does not stay with no window once the pinpad hides.
    giveKeyboardBack(dlg, active, receiver);
    if (pwidScMc)
        pwidScMc->setFocus(Qt::OtherFocusReason);
}

void PpSimulWin::standBeside()
{
    // Without a window manager a window mapped later covers the earlier
    // ones: the pad and the cashier's windows of the operation (narrower
    // than the screen, such as the operation's progress) stand side by side,
    // the pad at the right edge of the screen and those windows to its left.
    const QScreen *scr = QGuiApplication::primaryScreen();
    if (!scr)
        return;
    const QRect free = scr->availableGeometry();
    QRect pad = dlg->frameGeometry();
    QList<QWidget *> beside;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == dlg || !w->isVisible() || DeviceWindows::isMarked(w)
            || w->frameGeometry().width() > free.width() - pad.width())
            continue;
        if (w->frameGeometry().intersects(pad))
            beside << w;
    }
    if (beside.isEmpty())
        return;
    pad.moveRight(free.right());
    pad.moveTop(qMax(free.top(), qMin(pad.top(), free.bottom() - pad.height() + 1)));
    dlg->move(pad.topLeft());
    for (QWidget *w : beside) {
        QRect g = w->frameGeometry();
        if (!g.intersects(pad))
            continue;
        g.moveRight(pad.left() - 1);
        if (g.left() < free.left())
            g.moveLeft(free.left());
        w->move(g.topLeft());
    }
}

void PpSimulWin::finish()
{
    if (running)
        dlg->pbOK_clicked();
}

void PpSimulWin::kxy(TypeKXY k)
{
    qDebug() << prefix + QStringLiteral("::kxy:") << k.k;
    if (k.k != 0 || !kbd)
        return;
    const std::unique_ptr<TypeKey> t(kbd->toTypekey(k));
    if (!t || t->pk.isEmpty())
        return;
    qDebug() << prefix + QStringLiteral("::kxy ptk:") << logName(t->pk);
    keyFn(t->pk);
}

void PpSimulWin::slInPsKey(InPsKey key)
{
    qDebug() << prefix + QStringLiteral("::slInPsKey:") << logName(key.pk);
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    // The dialog reports Return and Enter as "ENTER": the pinpad's enter key.
    keyFn(key.pk == QLatin1String("ENTER") ? QStringLiteral("VVOD") : key.pk);
}
