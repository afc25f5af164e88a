/*
 * Runs a payment that the cashier confirms or cancels by hand in a modal dialog. init() must come
 * first: it builds the dialog from the screen description and remembers its result, which sbpOpl
 * checks before showing anything. While the dialog runs, touches arrive through kxy and keyboard
 * keys through slInPsKey; both end in ksk, which closes the dialog and so decides the code sbpOpl
 * returns. Messages gather in msgText from the start of one payment to the start of the next.
 */
#include "devices/win/SbpAvt.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>

#include <memory>

SbpAvt *psbpavt = nullptr;

namespace {
const QString kScreen = QStringLiteral("СБП/Автономный");
}

SbpAvt::SbpAvt(QObject *parent) : QObject(parent)
{
}

SbpAvt::~SbpAvt()
{
    // Another instance may have taken the global pointer; only its own entry is cleared.
    if (psbpavt == this)
        psbpavt = nullptr;
    // The help window was built on dlg, so it goes before dlg does.
    delete helpKlav;
    delete dlg;
}

int SbpAvt::init(int mode)
{
    initRez = 0;
    pref = QStringLiteral("СБП");
    name = QStringLiteral("Автономный");
    qDebug() << "SbpAvt::init:" << mode;
    float kx = 1.0f, ky = 1.0f;
    int w0 = 0, h0 = 0;
    const bool scaled = getResizeKoef(kScreen, &kx, &ky, &w0, &h0);
    qDebug() << "SbpAvt::init 3:" << scaled << w0 << h0;
    // A repeated init() starts over: the old windows go first, and only then are the lists they
    // were given pointers to emptied.
    delete helpKlav;
    helpKlav = nullptr;
    delete dlg;
    keyTab.clear();
    helpLines.clear();
    pbKeys.clear();
    // The dialog gets the address of keyTab while it is still empty; creKeyToPk fills the same
    // list further down.
    dlg = new AvtWinDlg(kScreen, &keyTab, nullptr);
    dlg->hide();
    dlg->setWindowFlags(Qt::FramelessWindowHint);
    dlg->resize(scaled ? w0 : dk_width, scaled ? h0 : dk_height);
    KbdWid kw;
    win = kw.widkbdWidget(kScreen, QStringLiteral("SbpAvtSimWin"), nullptr, dlg, 0, nullptr, true, true);
    // The window takes the scaled place its description gives; without a
    // scale it covers the whole screen.
    if (!scaled)
        dlg->setGeometry(0, 0, dk_width, dk_height);
    qDebug() << "SbpAvt::init 4:" << (win.widget != nullptr) << dlg->geometry();
    keys = kw.kbdWidget(kScreen + QStringLiteral("/Цифры"), QStringLiteral("Digit"), dlg, 0, &pbKeys, true);
    kbd = keys.widget ? new LetDigKbd(keys, &pbKeys, kScreen + QStringLiteral("/Цифры"), QString(), dlg) : nullptr;
    qDebug() << "SbpAvt::init 5:" << (kbd != nullptr) << pbKeys.size();
    connect(dlg, &AvtWinDlg::kbkxy, this, &SbpAvt::kxy);
    connect(dlg, &AvtWinDlg::snInPsKey, this, &SbpAvt::slInPsKey);
    if (!creKeyToPk(kScreen, &keyTab, &helpLines))
        qDebug() << pref + QStringLiteral("SbpAvt::init help err:") << kScreen;
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, kScreen, dlg, &helpOk, 0, QString());
    // Without a usable help window the pointer stays null and the help key does nothing; init()
    // does not fail for it.
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    lbSum = dlg->findChild<QLabel *>(QStringLiteral("Sum"));
    teText = dlg->findChild<QTextEdit *>(QStringLiteral("Text"));
    qDebug() << pref + QStringLiteral("SbpAvt::init sum text:") << (lbSum != nullptr) << (teText != nullptr);
    // Both fields are required, since sbpOpl writes to them without a check of its own.
    if (lbSum && teText) {
        teText->setWordWrapMode(QTextOption::WordWrap);
        teText->setReadOnly(true);
        // The text field never takes the focus, so key presses are not caught by it.
        teText->setFocusPolicy(Qt::NoFocus);
        qDebug() << pref + QStringLiteral("SbpAvt::init ok:") << 0;
        return 0;
    }
    SysLog::logErrT(QStringLiteral("Нет окон Sum/Text"));
    // Kept so that a later sbpOpl returns 4 at once instead of running an incomplete dialog.
    initRez = 4;
    qDebug() << "sbp_pref + SbpAvt::init err:" << initRez;
    return initRez;
}

// Blocks until the dialog closes. If init() was never called, initRez is still 0 but dlg is null,
// and the answer is 4.
int SbpAvt::sbpOpl(qint64 summa, JrnCurCh *chek, QWidget *parent)
{
    Q_UNUSED(chek)
    if (initRez != 0 || !dlg)
        return initRez != 0 ? initRez : 4;
    // Messages of the previous payment are dropped here, so getLastMsg() has to be read before the
    // next one starts.
    msgText.clear();
    // The dialog takes the input while it runs and gives it back after.
    const QString savedRegim = prgRegim;
    prgRegim.clear();
    const QString sum = TabDsr::int64ToStr(summa, BinFldDsr::SUMMA, QString());
    lbSum->setText(sum);
    const QString crlf = QStringLiteral("\r\n");
    teText->setPlainText(QStringLiteral("Продажа. Оплата по СБП.") + crlf + QStringLiteral("%1 руб.").arg(sum) + crlf
                         + QStringLiteral("Покупатель должен оплатить покупку по собственному смартфону.") + crlf
                         + QStringLiteral("Затем предъявить результат оплаты по СБП.") + crlf
                         + QStringLiteral("В зависимости от результата, подтвердите или отмените оплату по СБП.")
                         + crlf);
    // A QPointer turns null by itself if that window is destroyed while the dialog runs.
    const QPointer<QWidget> active = QApplication::activeWindow();
    dlg->activateWindow();
    const int r = execScMcDlg(dlg, dlg);
    qDebug() << "SbpAvt::/sbpOpl:" << r;
    dlg->hide();
    prgRegim = savedRegim;
    // The window the cashier worked at (the caller's, when none was active
    // or it has hidden since) gets the keyboard back, also without a window
    // manager to hand it back.
    giveKeyboardBack(dlg, active, parent);
    // Only 0 from the dialog counts as confirmed; every other result is reported as a
    // cancellation.
    return r == 0 ? 0 : 5;
}

// Not a pure lookup: each call also logs the text and appends it to msgText, so asking twice for
// one code records it twice.
QString SbpAvt::getErrText(int code)
{
    QString t;
    if (code == 4)
        t = QStringLiteral("Нет окон");
    else if (code == 5)
        t = QStringLiteral("Операция отменена.");
    else
        t = QStringLiteral("Ошибка при оплате по СБП №%1").arg(code);
    lastMsg(code, t);
    return t;
}

// The code only chooses between the error log and the ordinary log; it is not stored. After a
// cancel by key, msgText holds the line from ksk, and a following getErrText(5) adds "Операция
// отменена." below it.
void SbpAvt::lastMsg(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!msgText.isEmpty())
        msgText += QStringLiteral("\r\n");
    msgText += text;
}

// Acts on the cancel and confirm keys alone; any other name leaves the dialog open.
void SbpAvt::ksk(const QString &pk)
{
    qDebug() << pref + QStringLiteral("SbpAvt::ksk:") << pk;
    if (!dlg)
        return;
    if (pk == QLatin1String("ESC") || pk == QLatin1String("SBROS")) {
        qDebug() << "SbpAvt::ksk esc1:" << pk;
        // Recorded before the dialog closes, so the reason is already in msgText when sbpOpl
        // returns.
        lastMsg(1, QStringLiteral("Операция прервана пользователем"));
        dlg->pbCancel_clicked();
        qDebug() << "SbpAvt::ksk esc2:" << pk;
    } else if (pk == QLatin1String("VVOD") || pk == QLatin1String("ENTER")) {
        // The dialog sends Return and Enter as "ENTER": the same key here.
        teText->setPlainText(QStringLiteral("Операция одобрена.\r\n"));
        dlg->pbOK_clicked();
    }
}

void SbpAvt::kxy(TypeKXY k)
{
    qDebug() << pref + QStringLiteral("SbpAvt::kxy:") << k.toString();
    if (k.k != 0 || !kbd)
        return;
    // The key object is owned here and freed on return; it may be null, and then the touch is
    // ignored.
    const std::unique_ptr<TypeKey> t(kbd->toTypekey(k));
    qDebug() << pref + QStringLiteral("SbpAvt::kxy ptk:") << (t ? t->pk : QString());
    if (t && !t->pk.isEmpty())
        ksk(t->pk);
}

void SbpAvt::slInPsKey(InPsKey key)
{
    qDebug() << pref + QStringLiteral("SbpAvt::slInPsKey:") << key.pk;
    // Help opens over the running payment and returns to it; this key is not passed to ksk.
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    ksk(key.pk);
}
