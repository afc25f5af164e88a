#ifndef Z7_TESTS_JOURNAL_JRNTESTUTIL_H
#define Z7_TESTS_JOURNAL_JRNTESTUTIL_H

#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"

// Terminal settings and shift journal for one test; the globals are put back
// as they were afterwards.
class DeskSetup
{
public:
    DeskSetup() : savedNastr(nastrterm), savedJrn(jrnsmen)
    {
        nastrterm = &nastr;
        jrnsmen = &js;
    }
    ~DeskSetup()
    {
        nastrterm = savedNastr;
        jrnsmen = savedJrn;
    }
    // The register number as the settings keep it: as stored and in two characters.
    void setNumber(const QString &stored, const QString &two)
    {
        nastr.nomKkm = stored;
        nastr.nomKkm2 = two;
    }

    NastrTerm nastr;
    JrnSmen js;

private:
    NastrTerm *savedNastr;
    JrnSmen *savedJrn;
};

#endif
