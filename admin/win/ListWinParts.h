#ifndef LISTWINPARTS_H
#define LISTWINPARTS_H

// The parts every till-sized list window of the administrator and the desk is
// made of: the large font, the bold title, the list with finger-high rows and
// the two keys "ВВОД" and "ВЫХОД" below it.

class QLabel;
class QString;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ListWinParts {

const int rowHeight = 64;
const int fontSize = 20;

// Sets the window's font and returns its layout, ready for the parts below.
QVBoxLayout *begin(QWidget *win);
QLabel *addTitle(QWidget *win, QVBoxLayout *lay);
QListWidget *addList(QWidget *win, QVBoxLayout *lay);
// The "ВВОД" and "ВЫХОД" keys, which never take the focus from the list.
void addKeys(QWidget *win, QVBoxLayout *lay, QPushButton **ok, QPushButton **esc);
// The row a list key moves to from cur in a list of count rows: one row
// ("VVERH", "VNIZ"), ten rows ("CVVERH", "CVNIZ"), the first or the last
// ("FVVERH", "FVNIZ"); -1 for a key that moves nothing.
int moveRow(const QString &pk, int cur, int count);

} // namespace ListWinParts

#endif
