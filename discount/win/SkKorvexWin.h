#ifndef Z7_DISCOUNT_WIN_SKKORVEXWIN_H
#define Z7_DISCOUNT_WIN_SKKORVEXWIN_H

// The windows of the Korvex discount system: the gift choice, a modal
// table window over the offers.
class SkKorvexWin
{
public:
    // Puts the window behind SkKorvex::pdrkChoose.
    static void install();
};

#endif
