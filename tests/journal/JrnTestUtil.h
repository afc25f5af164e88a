#ifndef Z7_TESTS_JOURNAL_JRNTESTUTIL_H
#define Z7_TESTS_JOURNAL_JRNTESTUTIL_H

#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "support/GlobalsGuard.h"

// Terminal settings and shift journal for one test; the globals are put back
// as they were afterwards.
class DeskSetup
{
public:
    DeskSetup()
    {
        nastrterm = &nastr;
        jrnsmen = &js;
    }
    // The register number as the settings keep it: as stored and in two characters.
    void setNumber(const QString &stored, const QString &two)
    {
        nastr.nomKkm = stored;
        nastr.nomKkm2 = two;
    }

    z7test::GlobalsGuard guard;
    NastrTerm nastr;
    JrnSmen js;
};

#endif
