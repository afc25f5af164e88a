// SysLoad: stop requests and the closing sequence of the program.
#include "net/Obmen.h"
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "common/OperatorMessage.h"
#include "desk/ThreadTestKey.h"
#include "devices/display/DplPok.h"
#include "devices/McVstr.h"
#include "devices/ScanRS232.h"
#include "devices/ScWgDL9800.h"
#include "devices/Pinpad.h"
#include "devices/Wgt.h"
#include "fiscal/Skidka.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnSmen.h"
#include "settings/ParmXml.h"

#include "MRunFunction.h"
#include "MUSBSignal.h"

#include <QDateTime>
#include <QDebug>

void SysLoad::setTermModes()
{
    const QString stars = QStringLiteral(" ************************");
    const struct {
        const char *mode;
        const char *name;
    } modes[] = {
        {"RELOAD", "Перезагрузка"},
        {"REEXEC", "Перезапуск"},
        {"VIKLUCH", "Выключение"},
        {"VIHOD", "Конец работы"},
        {"INSTRUK", "Инструкция"},
        {"TESTIROV", "Тест"},
        {"KALIBROV", "Калибровка"},
        {"TEST", "Тест"},
        {"ARHIV", "Архивирование"},
        {"PEREZAPUSKBEZSOHR", "Перезапуск без сохранения"},
        {"NETPARM", "Настройка сети"},
        {"NETWIZARD", "Сервер настройки сети"},
        {"TDMSTAR", "Запуск тест-драйвера M-STAR"},
        {"TDATOL", "Запуск тест-драйвера АТОЛ-ФР"},
        {"TDMERKUR", "Запуск тест-драйвера Меркурий"},
        {"RELOAD", "Перезагрузка"},
    };
    termModes.clear();
    termNames.clear();
    for (const auto &m : modes) {
        termModes << QLatin1String(m.mode);
        termNames << tr(m.name) + stars;
    }
}

void SysLoad::slTerm(QString mode)
{
    if (flEarlyExit) {
        emit snVihod();
        return;
    }
    qDebug() << "SysLoad::slTerm --------------------:" << mode;
    termMode = mode;
    if (termMode.startsWith(QLatin1String("VIKLUCH")))
        termMode = QStringLiteral("VIKLUCH");
    if (termMode == QLatin1String("REEXECBS"))
        termMode = QStringLiteral("PEREZAPUSKBEZSOHR");
    if (termMode == QLatin1String("REEXEC"))
        termMode = QStringLiteral("PEREZAPUSKBEZSOHR");
    const int index = termModes.indexOf(termMode);
    qDebug() << "SysLoad::slTerm text:" << ('"' + termMode + '"') << index << termNames.size();
    if (index < 0)
        return;
    termName = termNames.value(index);
    if (!launchable(termMode, QString()))
        return;
    qDebug() << "SysLoad::slTerm /reports:";
    slTermCont(QString(), QString());
    qDebug() << "SysLoad::/slTerm:";
}

void SysLoad::slTermCont(QString name, QString text)
{
    qDebug() << "SysLoad::slTermCont name:" << name;
    isSpravMod = false;
    isNetZapr = true;
    qDebug() << "SysLoad::slTermCont dplPok:" << dplPok;
    if (dplPok)
        dplPok->term();
    qDebug() << "SysLoad::slTermCont vesi:" << vesi;
    if (vesi)
        vesi->term();
    qDebug() << "SysLoad::slTermCont fiscReg:" << fiscReg;
    if (fiscReg)
        static_cast<void>(fiscReg->term(nullptr)); // closing at exit: the driver logs its own errors
    qDebug() << "SysLoad::slTermCont dopfiscReg:" << dopfiscReg;
    if (dopfiscReg)
        static_cast<void>(dopfiscReg->term(nullptr)); // closing at exit: the driver logs its own errors
    for (FiscReg *prn : dopPrnFr) {
        qDebug() << "SysLoad::slTermCont dopPrn:" << prn;
        if (prn)
            static_cast<void>(prn->term(nullptr)); // closing at exit: the driver logs its own errors
    }
    qDebug() << "SysLoad::slTermCont jrnsmen:" << jrnsmen;
    if (jrnsmen)
        jrnsmen->term();
    qDebug() << "SysLoad::slTermCont pinpad:" << pinpad;
    if (pinpad)
        pinpad->term();
    qDebug() << "SysLoad::slTermCont doppinpad:" << doppinpad;
    if (doppinpad)
        doppinpad->term();
    qDebug() << "SysLoad::slTermCont ptkey:" << ptkey;
    if (ptkey)
        ptkey->term();
    qDebug() << "SysLoad::slTermCont scancom:" << scancom;
    if (scancom)
        scancom->term();
    qDebug() << "SysLoad::slTermCont scwgdl9800:" << scwgdl9800;
    if (scwgdl9800)
        scwgdl9800->term();
    qDebug() << "SysLoad::slTermCont magcard:" << magcard;
    if (magcard) {
        magcard->term();
        // The reader leaves its loop within its read's wait; a reader stuck
        // in its device is ended as the last resort.
        if (magcard->isRunning()) {
            magcard->terminate();
            magcard->wait(2000);
        }
    }
    if (termProc)
        termProc->term();
    if (skidka)
        skidka->term();
    if (pduskorvex)
        pduskorvex->term();
    if (parmXml && termMode != QLatin1String("PEREZAPUSKBEZSOHR")) {
        qDebug() << "SysLoad::slTermCont: parmsave:";
        const TypeParmRez rez = parmXml->parmToXmlSave();
        qDebug() << "SysLoad::slTermCont parmToXml rez:" << rez.code << rez.text;
    } else {
        qDebug() << "SysLoad::slTermCont parmToXml no:";
    }
    logText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz. ")) + termName);
    if (obmen)
        obmen->modemTerm();
    qDebug() << "SysLoad::slTermCont usb:";
    if (termProc && termProc->flUsbSignal)
        MUSBSignal::instance()->exitThread();
    if (termMode == QLatin1String("VIHOD") || termMode == QLatin1String("INSTRUK")
        || termMode == QLatin1String("EXIT")) {
        emit snVihod();
        return;
    }
    if (termMode == QLatin1String("TEST")) {
        slTest();
        return;
    }
    // What follows the closing failed: the program does not quit with
    // nothing to take over; the operator is told, the devices are closed.
    QString why;
    if (termProc && !termProc->specProc(termMode, text, &why)) {
        operatorMessage(termName.isEmpty() ? tr("Завершение работы") : termName,
                        tr("%1 Программа не закрыта, оборудование отключено: закройте программу и запустите её снова.")
                            .arg(why));
        return;
    }
    emit snVihod();
}

void SysLoad::slTest()
{
    qDebug() << "SysLoad::slTest";
}

bool SysLoad::launchable(const QString &mode, const QString &arg)
{
    // The program that follows the exit must be there before anything
    // closes: otherwise the till would stop with nothing to take over.
    const QString program = TermProc::programOf(mode, arg);
    if (program.isEmpty() || MRunFunction::verExtProgramm(program))
        return true;
    const QString why = tr("Программа <%1> не найдена в папке %2. Работа продолжается.")
                            .arg(program, MRunFunction::launchFolder());
    logErrT(why);
    operatorMessage(termName.isEmpty() ? tr("Запуск программы") : termName, why);
    return false;
}

void SysLoad::slRunExt(QString program)
{
    if (!launchable(QStringLiteral("RUNEXT"), program))
        return;
    termMode = QStringLiteral("RUNEXT");
    slTermCont(QStringLiteral("RUNEXT"), program);
}

void SysLoad::slRun(QString command)
{
    QString why;
    if (termProc && !termProc->specProc(QStringLiteral("RUN"), command, &why))
        operatorMessage(tr("Запуск программы"), why);
}

void SysLoad::slKill()
{
    slTerm(QStringLiteral("VIHOD"));
}
