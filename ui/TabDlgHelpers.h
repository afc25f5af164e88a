#ifndef Z7_UI_TABDLGHELPERS_H
#define Z7_UI_TABDLGHELPERS_H

// Small pieces shared by the search dialog and the text viewer: key codes of
// the function-key row, the keyboard kind, an integer item of a description,
// and where a page starts when the current row moves.

#include <QString>

class QKeyEvent;

// The key code (key plus modifier bits) of function key n of the on-screen
// row: 0 is Ctrl+Esc, n is Fn.
[[nodiscard]] int tabDlgFkCode(int n);
// Key plus modifier bits of a key event; the keypad bit does not count.
[[nodiscard]] int tabDlgKeyCode(QKeyEvent *ev);
// True when the configured keyboard is an external one (PC or POS).
[[nodiscard]] bool tabDlgVneshKlav();
// The item of a named relation as a decimal integer; false (value left
// alone) when the relation or the item is missing or not a number.
[[nodiscard]] bool relItemInt(const QString &relName, const QString &item, int *value);
// The first row of the page after the current row moved from oldCur to v
// (v off the page): moving up puts v at the top, moving down keeps its row
// on the page, and the page never runs past the last of rowCount rows.
[[nodiscard]] int pageFirstRow(int firstRow, int oldCur, int v, int rowCount, int pageRows);

#endif
