#ifndef Z7_UI_APPSTYLECOPY_H
#define Z7_UI_APPSTYLECOPY_H

// A style of its own for a proxy to stand on: the factory's style of the
// application style's name, made anew (a proxy owns the style under it, and
// the application's own is not to be given away). Null when the
// application's style is none the factory makes.

class QStyle;

[[nodiscard]] QStyle *appStyleCopy();

#endif
