#include "devices/win/PpSimulWin.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "devices/simulators/PpSimul.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QTextEdit>

#include <memory>

namespace {
const QString kScreen = QStringLiteral("Пинпад/Симулятор");

// The name a log line may carry: a PIN key is never written.
QString logName(const QString &pk)
{
    return PpSimul::isPinKey(pk) ? QStringLiteral("PIN") : pk;
}
} // namespace

void PpSimulWin::install()
{
    PpSimul::padFactory = [](PpSimul *owner) { return static_cast<PpSimulPad *>(new PpSimulWin(owner)); };
}

PpSimulWin::PpSimulWin(PpSimul *owner) : pp(owner)
{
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
        qDebug() << pp->logPrefix + QStringLiteral("PpSimul::init help err:") << kScreen;
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, kScreen, dlg, &helpOk, 0, QStringLiteral("CENTER"));
    qDebug() << pp->logPrefix + QStringLiteral("PpSimul::init phk:") << helpOk;
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    teText = dlg->findChild<QTextEdit *>(QStringLiteral("Text"));
    qDebug() << pp->logPrefix + QStringLiteral("PpSimul::init text:") << (teText != nullptr);
    if (teText) {
        teText->setWordWrapMode(QTextOption::WrapAnywhere);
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
    teText->moveCursor(QTextCursor::End);
    teText->ensureCursorVisible();
}

void PpSimulWin::run()
{
    // The pinpad takes the operator's keys and the scanner input while it
    // runs, and gives both back after.
    const QString savedRegim = prgRegim;
    const QPointer<QWidget> active = QApplication::activeWindow();
    prgRegim.clear();
    running = true;
    dlg->activateWindow();
    execScMcDlg(dlg, dlg);
    running = false;
    dlg->hide();
    prgRegim = savedRegim;
    // The window that was active gets the keyboard back.
    if (active && active != dlg) {
        active->activateWindow();
        active->raise();
    }
    if (pwidScMc)
        pwidScMc->setFocus(Qt::OtherFocusReason);
}

void PpSimulWin::finish()
{
    if (running)
        dlg->pbOK_clicked();
}

void PpSimulWin::kxy(TypeKXY k)
{
    qDebug() << pp->logPrefix + QStringLiteral("PpSimul::kxy:") << k.k;
    if (k.k != 0 || !kbd)
        return;
    const std::unique_ptr<TypeKey> t(kbd->toTypekey(k));
    if (!t || t->pk.isEmpty())
        return;
    qDebug() << pp->logPrefix + QStringLiteral("PpSimul::kxy ptk:") << logName(t->pk);
    pp->ksk(t->pk);
}

void PpSimulWin::slInPsKey(InPsKey key)
{
    qDebug() << pp->logPrefix + QStringLiteral("PpSimul::slInPsKey:") << logName(key.pk);
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    // The dialog reports Return and Enter as "ENTER": the pinpad's enter key.
    pp->ksk(key.pk == QLatin1String("ENTER") ? QStringLiteral("VVOD") : key.pk);
}
