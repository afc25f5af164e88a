#ifndef Z7_TESTS_SETTINGS_NASTRTERMFKTESTUTIL_H
#define Z7_TESTS_SETTINGS_NASTRTERMFKTESTUTIL_H

// The function-key tables in a test: the built-in key descriptions read into
// the current registry, a settings object started over them, and the program
// keys of one function key written into its row. The registry must hold the
// colour set (":/data/sys/style.xml") and the table map must name the key
// files (":/data/sys/sysadm.xml" and a SysAdm) before the start.

#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QStringList>

namespace z7test {

// Reads the built-in descriptions of the function keys and the cashier
// keyboard ("kkasklav.xml"); returns the parser's error text, empty when read.
inline QString parseFkDescr()
{
    QFile f(QStringLiteral(":/data/tab/kkasklav.xml"));
    return tabDsr->xmlFileParser(&f) == 0 ? QString() : tabDsr->getErrText();
}

// Starts the function keys of a settings object: descriptions, files, and
// the key tables made or repaired.
inline bool initFk(NastrTerm *nt)
{
    return nt->initFkDsr() && nt->initFkFn() && nt->dopInitFk();
}

// Gives the function key of a row ("Ф01") the program keys it sends, as the
// program names them ("TOVAR"), the rest of its row left as it is. False when
// the key has no row or a program key has no name in the tables.
inline bool setFkProgramKeys(NastrTerm *nt, FileKesh *fk, const QString &key, const QStringList &programKeys)
{
    const QString fn = nt->fnFkFunk;
    for (int r = 0; r < fk->getRowsOfFile(fn, false); ++r) {
        if (fk->getReprFromFile(fn, r, QStringLiteral("клавиша"), QStringLiteral("0,r, ")) != key)
            continue;
        for (int j = 0; j < programKeys.size(); ++j) {
            const QString name = nt->getPkRepr(programKeys.at(j));
            if ((name == QLatin1String("/") && programKeys.at(j) != QLatin1String("/"))
                || !fk->setReprToFile(fn, r, QStringLiteral("к%1").arg(j + 1), name))
                return false;
        }
        return true;
    }
    return false;
}

} // namespace z7test

#endif
