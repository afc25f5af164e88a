/*
 * Stateless helpers that build comparable key codes, read the keyboard kind and integer relation
 * items from global configuration, and compute a page's first row.
 */
#include "ui/TabDlgHelpers.h"

#include <QKeyEvent>

#include "common/SysLog.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

int tabDlgFkCode(int n)
{
    return n == 0 ? int(Qt::Key_Escape) | int(Qt::ControlModifier) : int(Qt::Key_F1) + n - 1;
}

int tabDlgKeyCode(QKeyEvent *ev) { return ev->key() | int(ev->modifiers() & ~Qt::KeypadModifier); }

bool tabDlgVneshKlav()
{
    const SysLog *s = SysLog::startUp();
    return s && (s->kbdType == 2 || s->kbdType == 3);
}

bool relItemInt(const QString &relName, const QString &item, int *value)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr;
    if (!rel)
        return false;
    bool ok = false;
    // Parsed into a local, because a failed toInt gives 0, which must not reach the caller's
    // value.
    const int v = TabDsr::getRelItemValue(item, rel->rel).toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

int pageFirstRow(int firstRow, int oldCur, int v, int rowCount, int pageRows)
{
    const bool up = v < oldCur;
    int first;
    if (rowCount - v < pageRows) {
        if (pageRows >= rowCount)
            first = 0;
        else if (up)
            first = rowCount - pageRows;
        else
            first = qMin(firstRow + (v - oldCur), rowCount - pageRows);
    } else {
        // Moving down from 7 to 8 with firstRow 3 gives 4.
        first = up ? v : firstRow + (v - oldCur);
    }
    // A jump of more than a page still has to show v.
    if (v < first || v >= first + qMax(1, pageRows))
        first = qMin(v, rowCount - pageRows);
    // An empty table with v = -1 and five-row pages arrives here with -5.
    return qMax(0, first);
}
