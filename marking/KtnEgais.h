#ifndef Z7_MARKING_KTNEGAIS_H
#define Z7_MARKING_KTNEGAIS_H

// The EGAIS desk part as the marking service asks it about beer: its beer
// control and whether a goods record is beer under EGAIS. The desk part
// stands above the marking service (egais/EgaisTellor), implements this and
// installs where the service finds it when it is made. Without a desk part
// there is no beer control and no goods record is EGAIS beer.

#include "common/HookSlot.h"

#include <QByteArray>

class KtnEgais : public HookSlot<KtnEgais>
{
public:
    virtual ~KtnEgais() = default;

    // The beer control as its item number: 0 "-", 1 "+", 2 "только для
    // операции 'вскрытие тары'".
    virtual int getKontrPiv() const = 0;
    // The goods record is beer under the desk part's rules.
    [[nodiscard]] virtual bool ifPivEgais(QByteArray *tov) = 0;
};

#endif
