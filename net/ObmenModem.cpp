// The exchange transport's modem link, network check, FTP-server option and
// state window.
#include "net/Obmen.h"

#include "common/NetCheck.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "common/Z7Time.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "MModem.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
const QString kModemKind = QStringLiteral("модем");
const QString kMdm = QStringLiteral("MDM");
} // namespace

void Obmen::dropModem()
{
    if (!mdm)
        return;
    disconnect(mdm, nullptr, this, nullptr);
    delete mdm;
    mdm = nullptr;
}

bool Obmen::mdminit()
{
    qDebug() << "Obmen::mdminit:" << flUsbSignal;
    flLinkUp = false;
    return modemInit();
}

bool Obmen::modemInit()
{
    qDebug() << "Obmen::modemInit:" << sNetType << sTochkaDost << sNomerDozv << sPortMdm;
    if (sNetType != kModemKind)
        return true;
    if (!flUsbSignal)
        return false;
    dropModem();
    mdm = new MModem(nullptr);
    mdm->apn = sTochkaDost;
    mdm->dialNo = sNomerDozv;
    mdm->port = sPortMdm == QStringLiteral("Не используется") ? QString() : sPortMdm;
    connect(mdm, &MModem::linkUp, this, &Obmen::slMdmLinkUp);
    connect(mdm, &MModem::linkDown, this, &Obmen::slMdmLinkDown);
    connect(this, &Obmen::snMdmState, this, &Obmen::slMdmState, Qt::UniqueConnection);
    return true;
}

bool Obmen::modemUp()
{
    sLastMsg.clear();
    if (sNetType != kModemKind || flLinkUp)
        return true;
    if (!mdm) {
        // no modem object: USB-signal checking is off, no link event would come
        lastMsg(1, tr(". Модем: отсутствует."));
        return false;
    }
    emit snMdmState(tr("Дозвон, ждите."));
    const int rc = mdm->modemDial();
    if (rc != 0) {
        flLinkUp = false;
        switch (rc) {
        case -1: lastMsg(1, tr(". Модем: ошибка установки связи.")); break;
        case -2: lastMsg(1, tr(". Модем: нет номера дозвона.")); break;
        case -3: lastMsg(1, tr(". Модем: ошибка порта.")); break;
        case -4: lastMsg(1, tr(". Модем: отсутствует.")); break;
        default: break;
        }
        return false;
    }
    Z7Time watch;
    watch.start();
    while (!flLinkUp && watch.elapsed() < tmtMdm * 1000) {
        WaitNoLoop(50).step(true);
        QCoreApplication::processEvents();
    }
    if (!flLinkUp)
        lastMsg(1, tr(". Модем: таймаут установки связи."));
    return flLinkUp;
}

void Obmen::modemDown()
{
    if (sNetType == kModemKind && flLinkUp && sUstSvyaz == QStringLiteral("при каждом обмене") && mdm) {
        emit snMdmState(tr("Разъединение."));
        static_cast<void>(mdm->modemHangup()); // always 0: the dialler is ended, killed if need be
    }
}

void Obmen::modemTerm()
{
    if (sNetType == kModemKind && flUsbSignal && flLinkUp && mdm) {
        emit snMdmState(tr("Разъединение."));
        static_cast<void>(mdm->modemHangup()); // always 0: the dialler is ended, killed if need be
    }
}

bool Obmen::initAvtoriz(QWidget *parent)
{
    sLastMsg.clear();
    if (sUstSvyaz != QStringLiteral("при включении"))
        return true;
    setRptExecWin(parent);
    if (rptWin)
        rptWin->setTitle(tr("Модем."));
    const bool ok = modemUp();
    closeRptExecWin();
    return ok;
}

Obmen::Rez Obmen::modemTest(QWidget *parent)
{
    // the network kind is read again, so a changed setting is seen
    resetTab(QStringLiteral("Параметры FTP"));
    Rez rez;
    if (sNetType != kModemKind) {
        rez.kod = 1;
        rez.text = tr("Значение параметра <Параметры группам/тип сети> не <модем>.");
        return rez;
    }
    resetTab(QStringLiteral("Модем"));
    sLastMsg.clear();
    if (!modemInit()) {
        // without USB-signal checking no link event would come
        lastMsg(1, tr(". Модем: отсутствует."));
        rez.kod = 1;
        rez.text = sLastMsg;
        return rez;
    }
    setRptExecWin(parent);
    if (rptWin)
        rptWin->setTitle(tr("Модем."));
    const bool ok = modemUp();
    closeRptExecWin();
    if (ok) {
        rez.text = tr("Дозвон закончился успешно.");
    } else {
        rez.kod = 1;
        rez.text = sLastMsg + tr(" Попробуйте повторить.");
    }
    modemDown();
    return rez;
}

void Obmen::slMdmLinkUp()
{
    emit snBegProcDev(kMdm);
    flLinkUp = true;
}

void Obmen::slMdmLinkDown()
{
    emit snEndProcDev(kMdm);
    flLinkUp = false;
}

void Obmen::slMdmState(const QString &text)
{
    qDebug() << "Obmen::slMdmState:" << text;
    if (rptWin)
        rptWin->setState(text);
}

bool Obmen::testNet(const QString &fileName)
{
    if (flDbg)
        qDebug() << "Obmen::testNet:" << flTestNet << sStrTestNet << fileName;
    if (!flTestNet)
        return true;
    if (!sStrTestNet.isEmpty())
        return NetCheck::command(QStringLiteral("Obmen::testNet:"), sStrTestNet, fileName, flDbg);
    return NetCheck::run(sProgTestNet, sAddrTestNet, nPackTestNet, fileName, flDbg);
}

void Obmen::setThreadFtpServ(bool on)
{
    flFtpServ = on;
    const QString file = sysAdm ? sysAdm->getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Опции")) : QString();
    if (fileKesh && !file.isEmpty()
        && !fileKesh->setReprToFile(file, 0, QStringLiteral("запускать FTP-сервер как отдельный процесс"),
                                    on ? QStringLiteral("+") : QStringLiteral("-")))
        SysLog::logErrT(tr("Обмен: параметр <запускать FTP-сервер как отдельный процесс> не записан в %1.").arg(file));
}

void Obmen::setRptExecWin(QWidget *parent)
{
    if (flDbg)
        qDebug() << "Obmen::setRptExecWin:";
    closeRptExecWin();
    // The link cannot be cancelled half-way: the window has no cancel key.
    rptWin = openOperationProgress(parent, QString(), nullptr);
    flRptWin = rptWin != nullptr;
}

void Obmen::closeRptExecWin()
{
    delete rptWin;
    rptWin = nullptr;
    flRptWin = false;
}

int Obmen::term(const QString &title, QWidget *parent)
{
    if (rptWin)
        return 0;
    setRptExecWin(parent);
    if (rptWin) {
        rptWin->setTitle(title);
        rptWin->activate();
    }
    return 0;
}
