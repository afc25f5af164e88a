#ifndef Z7_JOURNAL_SUPFILES_H
#define Z7_JOURNAL_SUPFILES_H

// Where the deferred alcohol receipts lie and how their files are named:
// the desk stores and registers them there, the administrator's text-journal
// conversion rebuilds them there, under the same names.

#include <QString>

// The folder under the work folder that the table-file map gives for
// "ЕГАИС:отложенные чеки"; "dat" when it gives none.
QString supSubdir();
// The file name of deferred receipt n: six digits and ".sup.bin".
QString supFileName(int n);

#endif
