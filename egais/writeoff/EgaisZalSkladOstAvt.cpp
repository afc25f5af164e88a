// The stock object's automatic runs: its state window, waits and start
// dialog choice, on the one driver it owns.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/SysLog.h"

bool EgaisZalSkladOst::setAvtRptExecWin(QWidget *parent)
{
    avtWidget = parent;
    const bool ok = avt.openWin(parent, true);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::setAvtRptExecWin: %1").arg(ok));
    return ok;
}

void EgaisZalSkladOst::alkAvtZadergka(const QString &text, QTime *elapsed, int sec)
{
    if (avt.flagAvtOstanov)
        return;
    avt.logWaits = false;
    avt.zadergka(text, elapsed, sec);
}

void EgaisZalSkladOst::slAvtRptZapr(const QString &key)
{
    avtResult = 3;
    if (key == QLatin1String("NACHAT")) {
        avtResult = 0;
        avt.avtStepNo = 0;
    } else if (key == QLatin1String("PRODOLGIT")) {
        avtResult = 1;
    } else if (key == QLatin1String("OTMENIT")) {
        avtResult = 2;
    }
}
