#ifndef Z7_DISCOUNT_WIN_SKZELMARWIN_H
#define Z7_DISCOUNT_WIN_SKZELMARWIN_H

// The windows of the built-in discount system: its record editor (the
// questionnaire of a new bonus card) is the standard binary-file editor.
class SkZelmarWin
{
public:
    // Puts the editor behind SkZelmar::editRecord.
    static void install();
};

#endif
