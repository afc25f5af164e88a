#ifndef Z7_JOURNAL_JRNEGAIS_H
#define Z7_JOURNAL_JRNEGAIS_H

// The EGAIS desk part as the journal's receipt reports see it: on which
// register strong alcohol is sold, and which records carry the slip texts
// of strong alcohol and of beer. The desk part stands above the journal
// (egais/EgaisTellor), implements this and installs where the journal finds
// it when it is made. Without a desk part strong alcohol goes on the main
// register.

#include "common/HookSlot.h"

class JrnEgais : public HookSlot<JrnEgais>
{
public:
    virtual ~JrnEgais() = default;

    // Strong alcohol is sold on the main register (its department is not
    // one of the additional register's).
    virtual bool frForKra() const = 0;

    // The operation code is one of the slip texts of strong alcohol
    // ("EGAISURL", "EGAISSIGN", "EGAISVER") or of beer ("PIVURL",
    // "PIVSIGN", "PIVVER") in the journal's operations.
    [[nodiscard]] static bool kopForKra(int kop);
    [[nodiscard]] static bool kopForPiv(int kop);
};

#endif
