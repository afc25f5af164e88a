#ifndef LISTWINPARTS_H
#define LISTWINPARTS_H

// What the list windows of the administrator and the desk ("Список
// отчётов": RptList and RptListDlg) do alike: the list keys.

class QString;

namespace ListWinParts {

// The row a list key moves to from cur in a list of count rows: one row
// ("VVERH", "VNIZ"), ten rows ("CVVERH", "CVNIZ"), the first or the last
// ("FVVERH", "FVNIZ"); -1 for a key that moves nothing.
int moveRow(const QString &pk, int cur, int count);

} // namespace ListWinParts

#endif
