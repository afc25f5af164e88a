/*
 * Runs the start-up dialogue of the display over the inherited serial writing, pausing after each
 * command before the next one goes out.
 */
#include "devices/display/DpPartner.h"

#include "common/SysLog.h"

DpPartner::DpPartner(QObject *parent)
    : DpEsc(parent)
{
    cls = QStringLiteral("DpPartner");
    // Holds for good, since setCodec does nothing here and init cannot change it.
    codecKind = 2;
    resendSame = true;
}

void DpPartner::putCmd(char c1, char c2)
{
    QByteArray cmd("\x02\x05", 2);
    cmd.append(c1).append(c2).append('\x03');
    putBytes(cmd);
}

void DpPartner::cyrillicStep()
{
    putRusCD7220();
}

void DpPartner::initSteps()
{
    SysLog::logText(tr("   Инициализация."));
    putInit();
    waitTimeout(1000);
    SysLog::logText(tr("   Установка кириллицы."));
    cyrillicStep();
    waitTimeout(5000);
    SysLog::logText(tr("   Установка модели CD5220 = PTC."));
    putCmd('C', '7');
    waitTimeout(5000);
}
