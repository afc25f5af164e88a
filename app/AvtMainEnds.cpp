// The login window takes the screen back when a mode ends: the desk's
// close, break, opening error and restart, the administrator mode's end,
// and the restart and run requests of the back offices.

#include "app/AvtMain.h"

#include "admin/win/Admin.h"
#include "admin/RptNi.h"
#include "admin/win/SysAdmin.h"
#include "app/AvtWin.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "app/TermState.h"
#include "common/MMemoryWorks.h"
#include "common/WaitNoLoop.h"
#include "desk/Tellor.h"
#include "devices/display/DplPok.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "settings/NastrTerm.h"
#include "ui/DeviceWindows.h"
#include "ui/KasWin.h"
#include "ui/LineEdit.h"
#include "ui/PopupWins.h"

#include <QFileInfo>

void AvtMain::toLogin(bool desk, bool display)
{
    prgRegim.clear();
    pwidScMc = avtWin;
    if (display && dplPok)
        dplPok->notWork();
    parol->clear();
    if (termState)
        termState->reset();
    avtWin->show();
    avtWin->setFocus();
    if (desk) {
        if (termProc)
            termProc->setCursor();
        curRegim = 0;
        if (pTellor && pTellor->kasWin)
            pTellor->kasWin->hide();
    }
    // After the desk has gone: the login window's state closes the
    // simulators' panel, whatever the mode left it.
    setAvtState(0);
    // The window shown takes the keyboard, also without a window manager to
    // give it (the hidden desk would otherwise keep it).
    bringForward(avtWin);
}

void AvtMain::zSmenTests(QString *text, int *code, const QString &who)
{
    auto add = [&](const QString &line) {
        *text += (text->isEmpty() ? QString() : QStringLiteral("\r\n")) + line;
        *code = 1;
    };
    if (!SysLog::setLog())
        add(tr("Ошибка свёртки протоколов."));
    if (sysload && !sysload->testSvobPam())
        add(tr("Мало свободной памяти - %1Мб").arg(termProc ? termProc->svobPam : 0));
    if (who == QLatin1String("kas"))
        SysLoad::logText(
            QStringLiteral("AvtMain::avKasZakrt Memory space free %1 Mb.").arg(MMemoryWorks::GetFreeMemory()));
    else
        SysLoad::logText(QStringLiteral("AvtMain::avAdmZakr Memory space total/free %1/%2 Mb.")
                             .arg(MMemoryWorks::GetTotalMemory())
                             .arg(MMemoryWorks::GetFreeMemory()));
}

void AvtMain::avKasZakr(int errcode, QString msg, bool zRptEnd)
{
    uprgRegim = 0;
    toLogin(true, true);
    errWinZakr(errWin, QStringLiteral("avKasZakr:"));
    avSetError(0, QString());
    if (!zRptEnd) {
        if (errcode != 0 || !msg.isEmpty())
            avError(errcode, msg, QStringLiteral("avKasZakrt 2:"));
    } else {
        if (errcode == 0) {
            if (!msg.isEmpty())
                avError(0, msg, QStringLiteral("avKasZakrt 0:"));
            msg.clear();
            if (nastrterm && nastrterm->getBoolOption(QStringLiteral("перезапуск после закрытия смены"))) {
                flReExec = true;
                reExecProg.clear();
                avReboot();
                return;
            }
        }
        QString t = msg;
        int c = errcode;
        zSmenTests(&t, &c, QStringLiteral("kas"));
        if (c != 0 || !t.isEmpty())
            avError(c, t, QStringLiteral("avKasZakrt 1:"));
    }
    bringForward(avtWin);
}

void AvtMain::avKasPerer(int errcode, QString msg, int nom)
{
    uprgRegim = 0;
    if (termProc)
        termProc->setCursor();
    curRegim = 0;
    prgRegim.clear();
    if (dplPok)
        dplPok->notWork();
    pwidScMc = avtWin;
    avtWin->show();
    if (pTellor && pTellor->kasWin)
        pTellor->kasWin->hide();
    pererKasNom = nom;
    setAvtState(1);
    parol->clear();
    if (termState)
        termState->reset();
    if (!msg.isEmpty())
        avError(errcode, msg, QStringLiteral("avKasPerer:"));
    avtWin->setFocus();
}

void AvtMain::avKasInitError(QString msg)
{
    toLogin(true, false);
    avError(1, tr("Инициализация кассира/администратора\n") + msg, QStringLiteral("avKasInitError:"));
}

void AvtMain::slKasReboot(bool reExec, QString prog)
{
    if (curRegim != 1)
        return;
    flReExec = reExec;
    reExecProg = prog;
    toLogin(true, true);
    avReboot();
}

void AvtMain::avAdmZakr(int errcode, QString errtext, int regim, bool mainFR, bool zRptEnd)
{
    if (regim == 1) {
        avCancel();
        if (kasInitErr)
            avError(1, tr("Ошибка инициализации кассира. См. log."), QStringLiteral("az4"));
        else
            avAdmPrd(kasNom);
        return;
    }
    uprgRegim = 0;
    toLogin(false, true);
    curRegim = 0;
    errWinZakr(errWin, QStringLiteral("avAdmZakr:"));
    avSetError(0, QString());
    QString t = errtext;
    int c = errcode;
    if (zRptEnd) {
        if (c == 0) {
            if (!errtext.isEmpty())
                avError(0, errtext, QStringLiteral("az1"));
            t.clear();
            if (nastrterm && nastrterm->getBoolOption(QStringLiteral("перезапуск после закрытия смены"))) {
                flReExec = true;
                reExecProg.clear();
                avReboot();
                return;
            }
        }
        restartAvtoriz();
        zSmenTests(&t, &c, QStringLiteral("adm"));
    }
    if (c == 0 && t.isEmpty()) {
        if (regim == 2) {
            avCancel();
            avAdmNi(mainFR);
        } else {
            static_cast<void>(testPAROLNI()); // shows the register's refusal itself
        }
        return;
    }
    avError(c, t, QStringLiteral("az2"));
}

void AvtMain::runNi(const QString &password, const QString &tag)
{
    niPassword = password;
    isSpravMod = false;
    bool ok = false;
    auto *rpt = new RptNi(avtWin, niFr, &ok);
    const int rc = ok ? rpt->exec(niPassword) : 0;
    const QString msg = rpt->getLastMsg();
    delete rpt;
    niPassword.clear();
    isSpravMod = true;
    setAvtState(0);
    SysLoad::startPerRpt();
    if (!ok)
        avError(1, msg, tag);
    else if (rc != 0)
        // The register refused the inspector's mode: no report ran.
        avError(rc, frErrText(rc, niFr == fiscReg), tag);
}

void AvtMain::avAdmNi(bool mainFR)
{
    niFr = mainFR ? fiscReg : dopfiscReg;
    if (niFr && !niFr->getFlFN()) {
        setAvtState(2);
        return;
    }
    parol->clear();
    runNi(QString(), QStringLiteral("avAdmNi:"));
}

void AvtMain::restartAvtoriz()
{
    // A register left outside its working mode refuses the next document
    // with its own error; the log says where that began.
    if (frOk && fiscReg)
        if (const int rc = fiscReg->startAvtoriz(); rc != 0)
            SysLoad::logErrT(QStringLiteral("ФР: вход в рабочий режим: ") + frErrText(rc, true));
    if (dopfiscReg && dfrOk && flDopFrOk && nastrterm && nastrterm->viborFr() != 0)
        if (const int rc = dopfiscReg->startAvtoriz(); rc != 0)
            SysLoad::logErrT(QStringLiteral("Доп.ФР: вход в рабочий режим: ") + frErrText(rc, false));
}

bool AvtMain::testPAROLNI()
{
    if (lastFrStat.errFlags == 2) {
        avError(lastFrStat.rc, frErrText(lastFrStat.rc, true), QStringLiteral("testPAROLNI 1:"));
        return false;
    }
    if (nastrterm && nastrterm->viborFr() != 0 && dopfiscReg && doplastFrStat.errFlags == 2) {
        avError(doplastFrStat.rc, frErrText(doplastFrStat.rc, false), QStringLiteral("testPAROLNI 2:"));
        return false;
    }
    return true;
}

void AvtMain::avAdmPrd(int admn)
{
    curRegim = 0;
    if (!pTellor || !pTellor->otkr(admn, avtWin))
        return;
    if (pTellor->kasWin) {
        pTellor->kasWin->show();
        pTellor->kasWin->setFocus();
    }
    prgRegim = QStringLiteral("Кассир");
    if (termProc)
        termProc->setKasCursor();
    curRegim = 1;
    uprgRegim = 1;
    isSpravMod = true;
}

void AvtMain::avAdmInitError(QString msg)
{
    prgRegim.clear();
    pwidScMc = avtWin;
    setAvtState(0);
    parol->clear();
    avError(1, tr("Инициализация администратора\n") + msg, QStringLiteral("avAdmInitError:"));
    if (termState)
        termState->reset();
    avtWin->setFocus();
}

void AvtMain::slAdmReboot(bool reExec, QString prog)
{
    if (curRegim != 2)
        return;
    flReExec = reExec;
    reExecProg = prog;
    curRegim = 0;
    toLogin(false, true);
    avReboot();
}

bool AvtMain::bareProgram(const QString &prog, const QString &link) const
{
    // Only a program of the launch folder, named without a path, runs, and
    // never through a shell.
    QString name, args;
    if (TermProc::splitBareCommand(prog, &name, &args))
        return true;
    SysLoad::logErrT(
        tr("Запрос <%1> от %2 отклонён: допускается только имя программы из папки запуска.").arg(prog, link));
    return false;
}

void AvtMain::slReExec(bool reExec, QString prog)
{
    if (curRegim != 0)
        return;
    const QString link = sender() ? sender()->metaObject()->className() : QStringLiteral("?");
    if (!prog.isEmpty() && prog != QLatin1String("BEZ_SOHR") && !bareProgram(prog, link))
        return;
    flReExec = reExec;
    reExecProg = prog;
    avReboot();
}

void AvtMain::slExec(bool reExec, QString prog)
{
    const QString link = sender() ? sender()->metaObject()->className() : QStringLiteral("?");
    if (!bareProgram(prog, link))
        return;
    flReExec = reExec;
    reExecProg = prog;
    emit snRun(prog);
}

void AvtMain::avReboot()
{
    if (!flReExec) {
        emit snRun(reExecProg);
        return;
    }
    avError(0, tr("Через 5 секунд кассовый модуль будет перезапущен."), QStringLiteral("avReboot:"));
    WaitNoLoop wait(rebootWaitMs);
    for (int i = 0; i < 10; ++i)
        wait.step(true);
    if (reExecProg.isEmpty())
        emit snTerm(QStringLiteral("REEXEC"));
    else if (reExecProg == QLatin1String("BEZ_SOHR"))
        emit snTerm(QStringLiteral("REEXECBS"));
    else
        emit snRunExt(reExecProg);
}

void AvtMain::slSysAdmZakr(int rc)
{
    uprgRegim = 0;
    prgRegim.clear();
    pwidScMc = avtWin;
    if (rc == rcSaExit) {
        avCancel();
        SysLoad::startPerRpt();
        restartAvtoriz();
    } else if (sysAdmZagrRld(rc) == 0) {
        return;
    }
    curRegim = 0;
    // Back at the login window: the panel the menu had open closes.
    DeviceWindows::setOpen(false);
    avtWin->show();
    avtWin->setFocus();
    pwidScMc = avtWin;
    isSpravMod = true;
}

int AvtMain::sysAdmZagrRld(int tip)
{
    const QString changed = tr("Конфигурация системы была изменена.\r\n");
    if (tip == rcSaPerezap) {
        avCancel();
        if (errCase(tr("Системный администратор"),
                    changed + tr("Для применения настроек программу надо перезапустить.\r\n")
                        + tr("Перезапустить сейчас?"),
                    tr("Да"), tr("Нет"), false, nullptr, false, false, 24)
            == 1) {
            avSysAdmReload();
            return 0;
        }
    } else if (tip == rcSaPerezagr) {
        if (errCase(tr("Системный администратор"),
                    changed + tr("Для применения настроек и изменения IP-адреса ")
                        + tr("надо выключить и включить терминал.\r\n") + tr("Выключить сейчас?"),
                    tr("Да"), tr("Нет"), false, nullptr, false, false, 24)
            == 1) {
            slSysAdmTehObslug(QStringLiteral("VIKLUCH"));
            return 0;
        }
    }
    return 1;
}

void AvtMain::avSysAdmReload()
{
    prgRegim.clear();
    pwidScMc = avtWin;
    if (dplPok)
        dplPok->notWork();
    setAvtState(0);
    parol->clear();
    if (termState)
        termState->reset();
    avtWin->setFocus();
    emit snTerm(QStringLiteral("REEXEC"));
}

void AvtMain::slSysAdmTehObslug(QString mode)
{
    emit snTerm(mode);
}
