#ifndef Z7_UI_SOLIDBACKGROUND_H
#define Z7_UI_SOLIDBACKGROUND_H

// A widget coloured by a style sheet of the screen descriptions ("color: ..;
// background: ..") fills its whole rectangle with its background, yet Qt
// takes it for a see-through one: whenever it changes, the window under it
// is drawn first and the widget over that. Kept solid, a widget whose
// background is one opaque colour says so to Qt, which then draws it alone;
// it looks as before. A style sheet of any other form, or a background
// that shows through, leaves it as Qt has it. A solid label of one line of
// plain text has its text drawn by the keeper, in its palette's colours,
// as the label draws it: the label would ask the style sheet for its
// palette and draw its frame (none) through the style at every drawing;
// over its background's colour alone, from the glyphs kept for the label
// where it can be (ui/KeptGlyphs.h).
// The keeper draws a solid widget's background itself, as Qt draws it (the
// palette's colour, then the style sheet's background over it), the
// colour once where the sheet's background, drawn for the widget's state,
// size and palette, is found to be that colour whole.

class QWidget;

namespace SolidBackground {
// Watches the widget's style from now on.
void keep(QWidget *w);
// The same for a scroll area's viewport filled with its palette's colour
// under a style sheet (tabViewKeepOpaque): its background drawn once, as
// Qt draws it, under what the area draws in it.
void keepViewport(QWidget *viewport);
// The label's texts put together from its kept glyphs (ui/KeptGlyphs.h).
int textsComposed(const QWidget *label);
// The label's texts drawn from a line told by its kept advances, not laid
// out again (ui/KeptAdvances.h).
int textsTold(const QWidget *label);
}

#endif
