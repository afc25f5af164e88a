// SysLoad: the start of sales (the hand-over from the load window to the
// login window) and the key-script input of the test mode.

#include "app/SysLoad.h"

#include "app/AvtMain.h"
#include "app/AvtWin.h"
#include "app/SysLoadWin.h"
#include "app/TermProc.h"
#include "common/TextHelpers.h"
#include "desk/Tellor.h"
#include "desk/ThreadTestKey.h"
#include "fiscal/FiscReg.h"
#include "ui/Keys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

QString SysLoad::prodMessage(bool full)
{
    const QString memory = testSvobPam() ? QString()
                                         : tr("Мало свободной памяти - %1Мб").arg(termProc ? termProc->svobPam : 0);
    QString msg = msgFr;
    if (!flDopFrOk)
        msg = strPlusNl(msg, tr("Доп. ФР. %1").arg(msgDopFr));
    if (full && !jrnSmenMsg.isEmpty())
        msg = strPlusNl(msg, tr("Журнал смены: %1").arg(jrnSmenMsg));
    if (!errFoundMsg.isEmpty())
        msg = strPlusNl(msg, errFoundMsg);
    if (!msgDopPrn.isEmpty())
        msg = strPlusNl(msg, QStringLiteral("\r\n%1").arg(msgDopPrn));
    if (full && !msgPinpad.isEmpty())
        msg = strPlusNl(msg, QStringLiteral("\r\n%1").arg(msgPinpad));
    return strPlusNl(msg, memory);
}

void SysLoad::slProd()
{
    // A start-up that stopped before its tables were in place restarts.
    if (flStartUp) {
        slTerm(QStringLiteral("REEXEC"));
        return;
    }
    closeLoadErrFile();
    // The key-script player of the test mode; one already running stays:
    // it plays until the end.
    if (SysLog::flTestMode && !(ptkey && ptkey->isRunning()))
        static_cast<void>(startTestKey()); // logs why it did not start
    startScanRS232();
    startMc();
    flLoadWin = false;
    prodMsg = prodMessage(true);
    if (stateTimer)
        stateTimer->stop();
    if (loadWin)
        loadWin->hide();
    if (regRab != 0)
        regRab = 0;
    if (avtMain)
        avtMain->avInit(flFrOk, flDopFrOk, prodMsg);
    if (stateWin)
        stateWin->hide();
}

void SysLoad::slProdPerezapusk()
{
    if (flStartUp) {
        slTerm(QStringLiteral("REEXEC"));
        return;
    }
    closeLoadErrFile();
    // The UDP command service comes with the exchange. The key-script
    // player is started unless one already runs (it is never dropped
    // running: it would go on playing, unstopped at shutdown).
    static_cast<void>(startTestKey()); // logs why it did not start
    startScanRS232();
    startMc();
    flLoadWin = false;
    const QString msg = prodMessage(false);
    if (avtMain)
        avtMain->avInit(flFrOk, flDopFrOk, msg);
    if (stateTimer)
        stateTimer->stop();
    if (loadWin)
        loadWin->hide();
    if (stateWin)
        stateWin->hide();
}

bool SysLoad::startTestKey()
{
    // Key scripts drive the program only in test mode.
    if (!SysLog::flTestMode) {
        logErrT(tr("Клавиатурный тест не запущен: режим тестирования выключен."));
        return false;
    }
    // One player at a time: a second start while one runs is refused.
    if (ptkey && ptkey->isRunning()) {
        logErrT(tr("Клавиатурный тест уже запущен."));
        return false;
    }
    delete ptkey;
    ptkey = new ThreadTestKey();
    if (!ptkey->init(QStringLiteral("123"))) {
        delete ptkey;
        ptkey = nullptr;
        return false;
    }
    connect(ptkey, &ThreadTestKey::kbk, this, &SysLoad::testKey);
    connect(ptkey, &ThreadTestKey::cmd, this, &SysLoad::testCmd);
    if (avtMain) {
        connect(avtMain, &AvtMain::snKasError, ptkey, &ThreadTestKey::slKasError);
        connect(avtMain, &AvtMain::snKasItogo, ptkey, &ThreadTestKey::slKasItogo);
        connect(avtMain, &AvtMain::snKasTovEnd, ptkey, &ThreadTestKey::slKasTovEnd);
    }
    logText(QStringLiteral("ptkey->start"));
    ptkey->start(QThread::InheritPriority);
    ptkey->setPriority(QThread::HighPriority);
    return true;
}

void SysLoad::testKey(KbKey key)
{
    QWidget *w = pwidScMc.data();
    logText(QStringLiteral("SysLoad::testKey: %1 %2 %3 \"%4\"")
                .arg(w ? w->objectName() : QStringLiteral("-"))
                .arg(QString::number(key.modifiers, 16))
                .arg(QString::number(key.key, 16))
                .arg(QString(QChar(ushort(key.key & 0xFFFF)))));
    if (!w)
        return;
    klavSound(QStringLiteral("SysLoad::testKey"));
    // Posted, not sent: a key that opens a prompt waits there for more keys,
    // which the player can only play once its step has returned.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key.key, Qt::KeyboardModifiers(key.modifiers),
                                                 QString(QChar(ushort(key.key & 0xFFFF))), false, 1));
}

void SysLoad::testCmd(QString cmd)
{
    // A command to the desk waits for the login window's start of sales.
    if (avtMain)
        avtMain->completeStart();
    Tellor *desk = avtMain && !avtMain->kasInitErr ? avtMain->tellor() : nullptr;
    logText(QStringLiteral("SysLoad::testCmd: \"%1\" %2").arg(cmd).arg(desk ? 1 : 0));
    if (!desk || !SysLog::flTestMode)
        return;
    // Queued as the keys are: a command that opens a prompt must not hold
    // the player's step.
    QPointer<Tellor> target(desk);
    QTimer::singleShot(0, desk, [target, cmd]() {
        if (!target)
            return;
        if (const int rc = target->koHandle(cmd); rc != 0)
            SysLoad::logText(QStringLiteral("SysLoad::testCmd: \"%1\" код %2").arg(cmd).arg(rc));
    });
}
