// The small hooks the desk and the watchers ask of the Korvex link: the shift
// opening, the fractional quantity control and the network ban.
#include "exchange/korvex/DusKorvex.h"

#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"

void DusKorvex::smenOtkr(ParaZI)
{
    dostSmenLast = 0;
}

bool DusKorvex::testDrobnKol(qint64 kol, QByteArray* tov)
{
    const int kontr = getIntOpt(QStringLiteral("Контроль продажи дробного количества"));
    const bool drobn = tov && spravtov && spravtov->drobnFromRecord(*tov);
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::testDrobnKol: %1 %2 \"%3\" %4")
                            .arg(kol)
                            .arg(kontr)
                            .arg(tov && spravtov ? spravtov->nameFromRecord(*tov) : QString())
                            .arg(drobn));
    // whole by the quantity scale in force, whatever its decimals
    const int unit = kolvoScale();
    if (kontr == 0 || unit <= 0 || kol % unit == 0)
        return true;
    return drobn;
}

bool DusKorvex::ifNetZapret(int* sec, const QString& oper) const
{
    if (!isNetZapr)
        return false;
    if (sec)
        *sec = retrySec;
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::ifNetZapret: \"%1\"").arg(oper));
    return true;
}
