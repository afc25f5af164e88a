// Inventory unload and the back office's stock rests.

#include "exchange/korvex/DusKorvex.h"

// The inventory unload window is not in place yet: the report says so.
int DusKorvex::vigrInvent()
{
    lastMsg(1, tr("Выгрузка инвентаризации: окно ещё не подключено."));
    return 1;
}

// The rests look-up is not in place yet: the report says so.
int DusKorvex::getFtpOstatki(QWidget* parent)
{
    Q_UNUSED(parent);
    lastMsg(1, tr("Просмотр и печать остатков: ещё не подключено."));
    return 1;
}
