#ifndef Z7_DISCOUNT_WIN_SKKORVEXWIN_H
#define Z7_DISCOUNT_WIN_SKKORVEXWIN_H

// The windows of the Korvex discount system: the gift choice, a modal
// table window over the offers, and the buyer questionnaire's editor.
class SkKorvexWin
{
public:
    // Puts the windows behind SkKorvex::pdrkChoose and SkKorvex::anketaEdit.
    static void install();
};

#endif
