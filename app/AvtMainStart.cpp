// The login window's first start of sales: the window comes up first, the
// modes it opens follow from the event loop, and input waits for them.

#include "app/AvtMain.h"

#include "app/AvtWin.h"
#include "app/SysLoad.h"
#include "ui/Keys.h"

#include <QEvent>
#include <QTimer>

namespace {

// The wait for the window's first paint before the modes are built anyway.
constexpr int kStartFallbackMs = 1000;

} // namespace

void AvtMain::showLogin()
{
    if (mainWin)
        mainWin->show();
    avtWin->show();
    avtWin->raise();
    avtWin->activateWindow();
    pwidScMc = avtWin;
    avtWin->setFocus();
    isSpravMod = true;
    uprgRegim = 0;
}

void AvtMain::armStart()
{
    startDeferred = true;
    avtWin->installEventFilter(this);
    // A window that is never exposed (covered, or on no screen) gets its
    // modes all the same.
    QTimer::singleShot(kStartFallbackMs, this, &AvtMain::completeStart);
}

bool AvtMain::eventFilter(QObject *watched, QEvent *event)
{
    // The event's kind first: the window's events still come while it is
    // being destroyed, and a paint never does then.
    if (event->type() == QEvent::Paint && watched == avtWin && startPending && !startBuilding) {
        avtWin->removeEventFilter(this);
        if (!shownLogged) {
            shownLogged = true;
            SysLoad::logText(QStringLiteral("AvtMain: окно авторизации показано."));
        }
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &AvtMain::completeStart);
    }
    return QObject::eventFilter(watched, event);
}

void AvtMain::completeStart()
{
    if (!startPending || startBuilding)
        return;
    startBuilding = true;
    if (avtWin)
        avtWin->removeEventFilter(this);
    buildModes();
    // What the modes made in the work folder (the deferred receipts' folder,
    // among others) is the program's alone, as the rest of the start-up's.
    if (startDeferred && sysload)
        static_cast<void>(sysload->makeWorkPrivate()); // logs a folder it could not close
    startDeferred = false;
    // The windows just built stay behind the login window, which keeps the
    // keyboard.
    showLogin();
    pavtimer->start(1000);
    startBuilding = false;
    startPending = false;
    SysLoad::logText(QStringLiteral("AvtMain: запуск завершён."));
    const QList<std::function<void()>> held = std::move(heldInput);
    heldInput.clear();
    for (const std::function<void()> &again : held)
        again();
}

bool AvtMain::holdForStart(std::function<void()> again)
{
    if (!startPending)
        return false;
    heldInput << std::move(again);
    // Input received while the build runs (it lets events through) is taken
    // when it has finished; the first input runs it now.
    completeStart();
    return true;
}
