// The login window's operating modes: the start of the modes, the login by
// code, card or scanner, and the rights check of the restart and exit keys.

#include "app/AvtMain.h"

#include <QPointer>

#include "admin/Reports.h"
#include "admin/win/Admin.h"
#include "admin/win/SysAdmin.h"
#include "ui/DeviceWindows.h"
#include "app/AvtWin.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "app/TermState.h"
#include "desk/Tellor.h"
#include "devices/display/DplPok.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "directories/TypeWDrez.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "directories/Nalogi.h"
#include "journal/JrnSmen.h"
#include "exchange/DusKorvexFtp.h"
#include "settings/NastrTerm.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"
#include "ui/LineEdit.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kHint = QStringLiteral("Нажмите клавишу С");

bool isNumber(const QString &text, int *value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text.trimmed()).hasMatch())
        return false;
    *value = text.trimmed().toInt();
    return true;
}

// The register choice of the terminal settings: 0 main only, 1 additional
// only, 2 both.
int viborFr()
{
    return nastrterm ? nastrterm->viborFr() : 0;
}

} // namespace

void AvtMain::setTellor(Tellor *desk)
{
    pTellor = desk;
    kasInitErr = desk == nullptr;
    // The back office's seller code is typed at the desk's prompt.
    QPointer<Tellor> deskP(desk);
    DusKorvex::setCodePromptHook(desk ? DusKorvex::CodePromptHook([deskP](const QString &caption, QByteArray *typed) {
        return deskP && deskP->dopKod(caption, typed);
    })
                                      : DusKorvex::CodePromptHook());
    if (!desk)
        return;
    connect(desk, &Tellor::snKasInitError, this, &AvtMain::avKasInitError, Qt::UniqueConnection);
    connect(desk, &Tellor::snKasZakr, this, &AvtMain::avKasZakr, Qt::UniqueConnection);
    connect(desk, &Tellor::snKasPerer, this, &AvtMain::avKasPerer, Qt::UniqueConnection);
    connect(desk, &Tellor::snKasReboot, this, &AvtMain::slKasReboot, Qt::UniqueConnection);
    connect(desk, &Tellor::snError, this, &AvtMain::slKasError, Qt::UniqueConnection);
    connect(desk, &Tellor::snTovEnd, this, &AvtMain::slKasTovEnd, Qt::UniqueConnection);
    connect(desk, &Tellor::snItog, this, &AvtMain::slKasItogo, Qt::UniqueConnection);
    // The back offices' restart requests reach the desk too; it acts on them
    // only while it is open.
    if (pduskorvex)
        connect(pduskorvex, &DusKorvex::snReExec, desk, &Tellor::slReboot, Qt::UniqueConnection);
    if (pduszelmar)
        connect(pduszelmar, &DusZelmar::snReExec, desk, &Tellor::slReboot, Qt::UniqueConnection);
    if (pduskorvex && pdkvftp) {
        connect(desk, &Tellor::snTovBeg, pdkvftp, &DusKorvexFtp::slBegTovSrpt, Qt::UniqueConnection);
        connect(desk, &Tellor::snItog, pdkvftp, &DusKorvexFtp::slEndChekSrpt, Qt::UniqueConnection);
    }
}

void AvtMain::setSysAdmin(SysAdmin *menu, bool ok)
{
    pSysAdmin = menu;
    sysAdmInitErr = !menu || !ok;
    if (sysAdmInitErr)
        return;
    connect(menu, &SysAdmin::snSysAdmZakr, this, &AvtMain::slSysAdmZakr, Qt::UniqueConnection);
    connect(menu, &SysAdmin::snSysAdmTehObslug, this, &AvtMain::slSysAdmTehObslug, Qt::UniqueConnection);
}

void AvtMain::avInit(bool frStarted, bool dfrStarted, const QString &msg)
{
    admBusy = false;
    avSetError(0, QString());
    if (termProc && termProc->flUsbSignal && sysload) {
        connect(sysload, &SysLoad::sgUsbSdAdd, this, &AvtMain::deviceAdd, Qt::UniqueConnection);
        connect(sysload, &SysLoad::sgOtherUsbAdd, this, &AvtMain::deviceAdd, Qt::UniqueConnection);
        connect(sysload, &SysLoad::sgUsbSdRem, this, &AvtMain::deviceRemove, Qt::UniqueConnection);
        connect(sysload, &SysLoad::sgOtherUsbRem, this, &AvtMain::deviceRemove, Qt::UniqueConnection);
    }
    pwidScMc = avtWin;
    prgRegim.clear();
    setAvtState(0);
    avtWin->setFocus();
    if (dplPok)
        dplPok->notWork();
    avCancel();

    if (sysload)
        sysload->devSdAdd();
    if (jrnsmen) {
        jrnsmen->setEnumUsbBak();
        if (!jrnsmen->initUsbBak())
            avErrorAddText(1, jrnsmen->getLastMsg());
        else if (!jrnsmen->getLastMsg().isEmpty())
            avErrorAddText(0, jrnsmen->getLastMsg());
    }

    frOk = frStarted;
    dfrOk = dfrStarted;
    if (!msg.isEmpty())
        avErrorAddText(1, msg);
    if (frOk) {
        progBarWinOtkr(tr("Получение статуса осн.ФР"), progWin);
        frOk = testFr();
        progBarWinZakr(progWin);
    }
    if (dfrOk && dopfiscReg && flDopFrInit) {
        progBarWinOtkr(tr("Получение статуса доп.ФР"), progWin);
        dfrOk = testDopFr();
        progBarWinZakr(progWin);
    }

    // The terminal clock follows the register the receipts go to.
    if (dopfiscReg && dfrOk && viborFr() != 0 && flDopFrInit && flDopFrOk) {
        begChekDate = doplastFrStat.date;
        begChekTime = doplastFrStat.time;
        static_cast<void>(testSynhFrToTerm(QDateTime(begChekDate, begChekTime), false)); // logs a clock not set
    } else {
        begChekDate = lastFrStat.date;
        begChekTime = lastFrStat.time;
        static const QStringList noClock{QStringLiteral("Симулятор"), QStringLiteral("Симулятор2"),
                                         QStringLiteral("Симулятор3"), QStringLiteral("Встроенный ЧП")};
        if (frOk && fiscReg && !noClock.contains(fiscReg->drvName()))
            static_cast<void>(testSynhFrToTerm(QDateTime(begChekDate, begChekTime), true)); // logs a clock not set
    }
    if (termState)
        termState->reset();

    if (dopfiscReg && dfrOk && flDopFrInit && flDopFrOk) {
        if (doplastFrStat.shiftState == 2)
            avErrorAddText(doplastFrStat.rc, frErrText(doplastFrStat.rc, false));
        if (!dopfiscReg->getFlFN() && dopfiscReg->fnErr != 0)
            avErrorAddText(dopfiscReg->fnErr, frErrText(dopfiscReg->fnErr, false));
    }
    if (frOk && fiscReg) {
        if (lastFrStat.shiftState == 2) {
            const int c = fiscReg->getErr24chasa();
            avErrorAddText(c, frErrText(c, true));
        }
        if (!fiscReg->getFlFN() && fiscReg->fnErr != 0)
            avErrorAddText(fiscReg->fnErr, frErrText(fiscReg->fnErr, true));
    }
    if (sysload && !sysload->ktnOk && nastrterm && nastrterm->isKtn())
        avErrorAddText(1, tr("В справочнике товаров нет поля для признака марочного товара"));

    if (pduskorvex) {
        connect(pduskorvex, &DusKorvex::snReExec, this, &AvtMain::slReExec, Qt::UniqueConnection);
        connect(pduskorvex, &DusKorvex::snExec, this, &AvtMain::slExec, Qt::UniqueConnection);
    }
    if (pduszelmar) {
        connect(pduszelmar, &DusZelmar::snReExec, this, &AvtMain::slReExec, Qt::UniqueConnection);
        connect(pduszelmar, &DusZelmar::snExec, this, &AvtMain::slExec, Qt::UniqueConnection);
    }
    if (!dopfiscReg && nastrterm && !nastrterm->setTekFr(QStringLiteral("только основной")))
        SysLoad::logErrT(QStringLiteral("Выбор ФР <только основной> не записан: ") + nastrterm->getLastMsg());

    // The login window comes up now; the modes it opens and the checks
    // after them are built from the event loop right after it is shown,
    // before any login is taken (AvtMainStart.cpp).
    startPending = true;
    if (pTellor && pAdmin && pSysAdmin) {
        completeStart();
        return;
    }
    showLogin();
    armStart();
}

void AvtMain::buildModes()
{
    if (!pTellor) {
        auto *desk = new Tellor(this);
        if (desk->init(avtWin)) {
            setTellor(desk);
            if (desk->kasWin)
                desk->kasWin->hide();
        } else {
            pTellor = desk;
            kasInitErr = true;
        }
    }
    if (!pAdmin) {
        pAdmin = new Admin(this);
        admInitErr = !pAdmin->init(avtWin);
        if (!admInitErr) {
            connect(pAdmin, &Admin::snAdmInitError, this, &AvtMain::avAdmInitError, Qt::UniqueConnection);
            connect(pAdmin, qOverload<int, QString, int, bool, bool>(&Admin::snAdmZakr), this, &AvtMain::avAdmZakr,
                    Qt::UniqueConnection);
            connect(pAdmin, &Admin::snAdmReboot, this, &AvtMain::slAdmReboot, Qt::UniqueConnection);
            if (pduskorvex)
                connect(pduskorvex, &DusKorvex::snReExec, pAdmin, &Admin::slReboot, Qt::UniqueConnection);
            if (pduszelmar)
                connect(pduszelmar, &DusZelmar::snReExec, pAdmin, &Admin::slReboot, Qt::UniqueConnection);
        }
    }

    if (!pSysAdmin) {
        auto *menu = new SysAdmin(this);
        setSysAdmin(menu, menu->init(avtWin));
    }

    if (obmen && !obmen->initAvtoriz(avtWin))
        avErrorAddText(1, obmen->getLastMsg());
    if (reports && !reports->initAvtoriz(avtWin))
        avErrorAddText(1, reports->getError());
    if (frOk && fiscReg) {
        int c = fiscReg->startAvtoriz();
        if (c != 0)
            avErrorAddText(c, frErrText(c, true));
        else if ((c = fiscReg->testIoOFD()) != 0)
            avErrorAddText(0, frErrText(c, true));
    }
    if (dopfiscReg && dfrOk && flDopFrOk && viborFr() != 0 && tipFrDop == 0) {
        int c = dopfiscReg->startAvtoriz();
        if (c != 0)
            avErrorAddText(c, frErrText(c, false));
        else if ((c = dopfiscReg->testIoOFD()) != 0)
            avErrorAddText(0, frErrText(c, false));
    }
    if (spravtov) {
        const SpravTovRez r = spravtov->testOtdTab();
        if (r.err != 0)
            avErrorAddText(0, tr("Проверка таблицы отделов. %1").arg(r.text));
        spravtov->prepareLookups();
    }
    avInitKtn();
    if (!dbgVariant.isEmpty())
        avErrorAddText(1, (flDbgVariant ? tr("Отладочный вариант\r\n%1.") : tr("Тестовый вариант\r\n%1."))
                              .arg(dbgVariant));
}

QString AvtMain::scmkParol(const QByteArray &data, int srcin)
{
    if (holdForStart([this, data, srcin] { scmkParol(data, srcin); }))
        return errText;
    // The data is a password: it is never logged.
    if (!spravwgtbar) {
        avError(1, tr("Ошибка авторизации."), QStringLiteral("scmkParol:"));
        return errText;
    }
    const TypeWDrez rez = spravwgtbar->typeDiscWgt(data, srcin, false);
    if (rez.rc != 0) {
        avError(1, tr("Ошибка авторизации."), QStringLiteral("scmkParol:"));
        return errText;
    }
    if (rez.type == QStringLiteral("карта")) {
        const int end = rez.barcode.indexOf('\0');
        return avMain(QString::fromLatin1(end < 0 ? rez.barcode : rez.barcode.left(end)), srcin);
    }
    return avMain(QString::fromLocal8Bit(data), srcin);
}

bool AvtMain::avProgExit(const QString &password, int srcin, const QString &oper)
{
    Q_UNUSED(srcin)
    const int need = spravkas ? spravkas->pravaDostupaProgExit(oper, 0) : 0;
    if (need == 0)
        return true;
    int code = 0;
    if (!isNumber(password, &code)) {
        avError(1, tr("Ошибка авторизации"), QStringLiteral("avProgExit avt1:"));
        return false;
    }
    const int number = spravkas->findTellor(code);
    static const QStringList roles{QStringLiteral("-"), QStringLiteral("Кассир"), QStringLiteral("Админ"),
                                   QStringLiteral("СисАдмин")};
    const int role = number > 0 ? roles.indexOf(spravkas->stringGetPrava(number)) : -1;
    if (role < 1 || role < need) {
        avError(1, tr("Ошибка авторизации"), QStringLiteral("avProgExit avt2:"));
        return false;
    }
    return true;
}

QString AvtMain::avMain(const QString &code, int srcin)
{
    if (holdForStart([this, code, srcin] { avMain(code, srcin); }))
        return errText;
    // The code is never logged: it is a password.
    avSetError(0, QString());
    errWinZakr(errWin, QStringLiteral("avMain:"));
    if (avtState == 2) {
        // The tax inspector's password for the reports asked before.
        parol->clear();
        runNi(code, QStringLiteral("avMain Ni:"));
        return errText;
    }
    int number = 0;
    if (!isNumber(code, &number) || !spravkas) {
        avError(1, tr("Ошибка авторизации"), QStringLiteral("avMain avt1:"));
        return errText;
    }
    kasNom = spravkas->findTellor(number);
    if (kasNom <= 0) {
        avError(1, tr("Ошибка авторизации"), QStringLiteral("avMain avt2:"));
        return errText;
    }
    const QString role = spravkas->stringGetPrava(kasNom);
    if (ldErrFlag && role != QStringLiteral("СисАдмин")) {
        avError(1, tr("Только системный администратор."), QStringLiteral("avMain avt3:"));
        return errText;
    }
    SysLoad::logText(QStringLiteral("AvtMain::avMain: пользователь %1 (%2).").arg(kasNom).arg(role));
    if (role == QStringLiteral("СисАдмин")) {
        if (!spravkas->testAvt(kasNom, srcin)) {
            avError(1, tr("Неправильный тип\nавторизации."), QStringLiteral("avMain sadm1:"));
            return errText;
        }
        if (sysAdmInitErr || !pSysAdmin) {
            avError(1, tr("Ошибка инициализации системного администратора. См. log."), QStringLiteral("avMain sadm2:"));
            return errText;
        }
        openSysAdmin();
        return errText;
    }
    if (role == QStringLiteral("блокирован")) {
        avError(1, tr("Кассир блокирован"), QStringLiteral("avMain kasblk:"));
        return errText;
    }
    const bool kasRoad = role == QStringLiteral("Кассир") || (role == QStringLiteral("Админ") && avtState == 1);
    if (kasRoad || role == QStringLiteral("Админ")) {
        QString regErr;
        if (!registersForLogin(role, &regErr))
            return errText;
        if (avtState == 1 && role == QStringLiteral("Кассир") && kasNom != pererKasNom) {
            avError(1, tr("Кассир не тот"), QStringLiteral("avMain kaswrg:"));
            return errText;
        }
        if (!spravkas->testAvt(kasNom, srcin)) {
            avError(1, tr("Неправильный тип\nавторизации"),
                    kasRoad ? QStringLiteral("avMain kasavtwrg:") : QStringLiteral("avMain admavtwrg:"));
            return errText;
        }
        if (!testRegStatus())
            return errText;
        if (kasRoad) {
            if (lastFrStat.errFlags == 2) {
                avError(lastFrStat.rc, frErrText(lastFrStat.rc, true), QStringLiteral("avMain kasni:"));
                return errText;
            }
            if (kasInitErr) {
                avError(1, tr("Ошибка инициализации кассира. См. log."), QStringLiteral("avMain kasiniterr:"));
                return errText;
            }
            openKas();
        } else {
            if (admInitErr || !pAdmin) {
                avError(1, tr("Ошибка инициализации администратора. См. log."), QStringLiteral("avMain admavterr:"));
                return errText;
            }
            openAdmin(regErr);
        }
        return errText;
    }
    if (role == QStringLiteral("Сотрудник")) {
        avError(1,
                role + tr(": %1\nАвторизация только из режима продаж\nпо отчёту 'Регистрация сотрудника'.")
                           .arg(spravkas->getFio(kasNom)),
                QStringLiteral("avMain admnor:"));
        return errText;
    }
    avError(1, role + tr(" \nне реализован"), QStringLiteral("avMain admnor:"));
    return errText;
}

bool AvtMain::registersForLogin(const QString &role, QString *regErr)
{
    QString msg = tr("Только режим системного администратора");
    const int vibor = viborFr();
    if (!frOk || !dfrOk) {
        if (vibor != 1 && !frOk && fiscReg) {
            progBarWinOtkr(tr("Повторная попытка инициализации осн.ФР"), progWin);
            int c = fiscReg->init(curFr);
            if (c == 0) {
                frOk = true;
                if (nalogi)
                    nalogi->setSysNalogOblDflt(0);
                if (fiscReg->setNalogi() != 0)
                    SysLoad::logErrT(QStringLiteral("ФР: налоги не установлены."));
                c = fiscReg->startAvtoriz();
                if (c == 0)
                    c = fiscReg->testIoOFD();
            }
            if (c != 0) {
                msg = fiscReg->getErrText(c) + QStringLiteral("\r\n") + msg;
                *regErr = fiscReg->getErrText(c);
            }
            progBarWinZakr(progWin);
        }
        if (vibor != 0 && !dfrOk && dopfiscReg && sysload) {
            progBarWinOtkr(tr("Повторная попытка инициализации доп.ФР"), progWin);
            const int c0 = sysload->dopFrInit();
            QString failText;
            if (c0 == 0) {
                dfrOk = true;
                if (nalogi)
                    nalogi->setSysNalogOblDflt(1);
                if (dopfiscReg->setNalogi() != 0)
                    SysLoad::logErrT(QStringLiteral("Доп.ФР: налоги не установлены."));
                if (tipFrDop == 0) {
                    int c = dopfiscReg->startAvtoriz();
                    if (c == 0)
                        c = dopfiscReg->testIoOFD();
                    if (c != 0)
                        failText = dopfiscReg->getErrText(c);
                }
            } else {
                failText = sysload->msgDopFr;
            }
            if (!failText.isEmpty()) {
                msg = failText + QStringLiteral("\r\n") + msg;
                *regErr += (regErr->isEmpty() ? QString() : QStringLiteral("\r\n")) + failText;
            }
            progBarWinZakr(progWin);
        }
        if (vibor == 0)
            dfrOk = true;
        if (vibor == 1)
            frOk = true;
        if ((!frOk || !dfrOk)
            && (role == QStringLiteral("Кассир") || (role == QStringLiteral("Админ") && avtState == 1))) {
            avError(1, msg, QStringLiteral("avMain kasper:"));
            return false;
        }
    }
    return true;
}

bool AvtMain::testRegStatus()
{
    if (!(frOk || (dfrOk && flDopFrOk)))
        return true;
    progBarWinOtkr(tr("Получение статуса ФР"), progWin);
    bool ok = true;
    if (frOk)
        ok = testFr();
    if (ok)
        ok = testDopFr();
    progBarWinZakr(progWin);
    return ok;
}

void AvtMain::openSysAdmin()
{
    parol->clear();
    pwidScMc = nullptr;
    prgRegim = QStringLiteral("СисАдмин");
    if (frOk && fiscReg) {
        const int c = fiscReg->stopAvtoriz();
        if (c != 0)
            avErrorAddText(c, frErrText(c, true));
    }
    if (dopfiscReg && viborFr() != 0) {
        const int c = dopfiscReg->stopAvtoriz();
        if (c != 0)
            avErrorAddText(c, frErrText(c, false));
    }
    curRegim = 3;
    // The administrator's menu stands over the login window and its device
    // tests show on the simulators: the panel opens with it.
    DeviceWindows::setOpen(true);
    // The menu stays open over the login window and its end (snSysAdmZakr)
    // brings the login window back, so the mode's state is set before it
    // opens.
    uprgRegim = 3;
    isSpravMod = false;
    pSysAdmin->setModes(pAdmin, pTellor);
    pSysAdmin->otkr(kasNom);
}

void AvtMain::openAdmin(const QString &regErr)
{
    parol->clear();
    pwidScMc = nullptr;
    prgRegim = QStringLiteral("Админ");
    curRegim = 2;
    // As for the system administrator: the tests show on the simulators.
    DeviceWindows::setOpen(true);
    admBusy = true;
    progBarWinOtkr(tr("Вход в режим администратора"), progWin);
    pAdmin->otkrTest(kasNom, regErr.isEmpty() ? 0 : 1, regErr);
    progBarWinZakr(progWin);
    admBusy = false;
    const int r = pAdmin->otkr();
    isSpravMod = true;
    if (r == 2)
        return;
    avAdmZakr(0, QString(), r == 1 ? 1 : 0, true, false);
}

void AvtMain::openKas()
{
    parol->clear();
    pwidScMc = nullptr;
    prgRegim = QStringLiteral("Кассир");
    curRegim = 1;
    if (termProc)
        termProc->setKasCursor();
    if (pTellor->kasWin)
        pTellor->kasWin->show();
    if (pTellor->otkr(kasNom, avtWin)) {
        // The desk takes the keyboard from the login window it covers, also
        // without a window manager to hand it over.
        bringForward(pTellor->kasWin);
        uprgRegim = 1;
        isSpravMod = true;
    }
    // A failed opening has been told through snKasInitError.
}
