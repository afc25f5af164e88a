#ifndef Z7_DISCOUNT_WIN_SKZELMARWIN_H
#define Z7_DISCOUNT_WIN_SKZELMARWIN_H

// The windows of the built-in discount system: its record editor (the
// questionnaire of a new bonus card) is the standard binary-file editor, and
// the gift choice a table window over the gifts file.
class SkZelmarWin
{
public:
    // Puts the editor behind SkZelmar::editRecord and the gift window behind
    // SkZelmar::pdrkChoose.
    static void install();
};

#endif
