#ifndef Z7_EXCHANGE_KORVEX_WIN_KORVEXSELWIN_H
#define Z7_EXCHANGE_KORVEX_WIN_KORVEXSELWIN_H

// The Korvex link's own windows: the search window over the stock rests.
// Its table windows over the work files are the shared selection windows.

#include "exchange/korvex/DusKorvex.h"

class KorvexSelWin
{
public:
    // The search and print window of the stock rests: 1 left by "\Печать",
    // another code else, -1 when it could not be built.
    [[nodiscard]] static int execOstatki(BinTabDsr *layout, const QString &file, const QString &title, QWidget *parent);
    // Installs the link's table windows and the rests' search window.
    static void install();
};

#endif
