// Acceptance of the consignment notes the back office sends.

#include "exchange/korvex/DusKorvex.h"

int DusKorvex::priemTtnRpt(const QString& name)
{
    static const QStringList names{QStringLiteral("Vrx: Подтверждение получения накладной"),
                                   QStringLiteral("Vrx: Обновить накладные"),
                                   QStringLiteral("Vrx: Выгрузить подтверждённые накладные")};
    if (!names.contains(name))
        return 4;
    lastMsgClear();
    if (!priemTtnOk) {
        lastMsg(1, tr("Приём накладных: ошибки инициализации."));
        return 1;
    }
    return 1;
}
