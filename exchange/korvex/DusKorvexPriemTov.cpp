// Goods receipt by the supplier's invoice.

#include "exchange/korvex/DusKorvex.h"

int DusKorvex::priemTovRpt(const QString& name)
{
    if (name != QStringLiteral("Vrx: Приём товара по накладной"))
        return 4;
    lastMsgClear();
    if (!priemTovOk) {
        lastMsg(1, tr("Приём товара по накладной: ошибки инициализации."));
        return 1;
    }
    return 1;
}
