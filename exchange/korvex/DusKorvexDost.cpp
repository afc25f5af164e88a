// The delivery prices of the back office ("Доставка:товары") as the
// discount system looks them up.

#include "exchange/korvex/DusKorvex.h"

#include "common/SysLog.h"
#include "tables/FileKesh.h"

int DusKorvex::findDostTov(const QString &text, int *price)
{
    // No match leaves the caller's price as it was.
    lastMsgClear();
    const QString t = text.trimmed();
    const int rows = fileKesh && !dostTovFn.isEmpty() ? qMax(0, fileKesh->getRowsOfFile(dostTovFn, false)) : 0;
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::findDostTov: %1 %2 %3").arg(t, dostTovFn).arg(rows));
    if (t.isEmpty() || rows == 0)
        return 1;
    const QString fmt = QStringLiteral("0,r, ");
    for (int r = 0; r < rows; ++r) {
        const bool bar = fileKesh->getReprFromFile(dostTovFn, r, QStringLiteral("штрихкод"), fmt).trimmed() == t;
        if (bar || fileKesh->getReprFromFile(dostTovFn, r, QStringLiteral("код"), fmt).trimmed() == t) {
            const int cena = fileKesh->getIntFromFile(dostTovFn, r, QStringLiteral("цена"));
            if (price)
                *price = cena;
            if (dbgWord & 0x0001)
                SysLog::logText(QStringLiteral("DusKorvex::findDostTov %1 cena: %2").arg(bar ? "bar" : "kod").arg(cena));
            return 0;
        }
    }
    return 1;
}
