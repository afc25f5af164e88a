#ifndef Z7_ADMIN_WIN_KORREDITWIN_H
#define Z7_ADMIN_WIN_KORREDITWIN_H

// The form of the FFD 1.05 correction receipt: the table editor over the
// one-record work file, left by "ВЫХОД" (or Escape) with what was typed.

class KorrEditWin
{
public:
    // Sets the administrator's correction-receipt editor to the table
    // editor.
    static void install();
};

#endif
