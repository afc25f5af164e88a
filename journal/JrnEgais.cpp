// The slip texts of the EGAIS desk part among the journal's operations.
#include "journal/JrnEgais.h"

#include "journal/Jrn.h"

#include <QString>

namespace {

// Matches the operation by its name, case included. Code 0 or an absent journal gives false. The
// loop reads exactly three entries, so a longer list needs the array size and the loop bound
// changed together.
bool kopIsOneOf(int kop, const char *const names[3])
{
    if (!jrn || kop == 0)
        return false;
    const QString name = jrn->getStrKop(kop);
    for (int i = 0; i < 3; ++i)
        if (name == QLatin1String(names[i]))
            return true;
    return false;
}

} // namespace

bool JrnEgais::kopForKra(int kop)
{
    static const char *const names[3] = {"EGAISURL", "EGAISSIGN", "EGAISVER"};
    return kopIsOneOf(kop, names);
}

bool JrnEgais::kopForPiv(int kop)
{
    static const char *const names[3] = {"PIVURL", "PIVSIGN", "PIVVER"};
    return kopIsOneOf(kop, names);
}
