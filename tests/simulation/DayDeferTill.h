#ifndef Z7_TESTS_SIMULATION_DAYDEFERTILL_H
#define Z7_TESTS_SIMULATION_DAYDEFERTILL_H

#include "DayLedger.h"
#include "DayStep.h"

#include "../egais/UtmPeer.h"

#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"

#include <QDateTime>
#include <QString>
#include <QTimer>

class BinTabDsr;

namespace sim {

// EGAIS at the desk while a deferred step runs: strong alcohol is the loaf
// (its price stands for the department of alcohol: no other goods has it),
// each bottle with its excise mark, the cheques going to a transport module
// on the loopback. It is the desk's only while the step runs: the rest of
// the day sells the loaf as plain goods.
struct DeferTill {
    DeferTill() : keptEgais(pegaiskas), keptGlob(pegaisglob) {}
    ~DeferTill() { off(); }
    void on() { pegaiskas = &eg, pegaisglob = &glob; }
    void off() { pegaiskas = keptEgais, pegaisglob = keptGlob; }
    EgaisTellor *keptEgais;
    EgaisGlob *keptGlob;
    z7test::UtmPeer peer;
    EgaisGlob glob;
    EgaisTellor eg;
    QTimer answer;  // the marks scanned as the desk asks for them, while the step's receipt is finished after a cut
    bool finishing = false;  // the till as the step has it, to finish its receipt after a cut
    QDateTime (*keptClock)() = nullptr;
    QString keptSerial, keptSfp;
    BinTabDsr *keptDsr = nullptr;
    int marks = 0;  // the bottles sold so far: each a new mark
    int stepMarks = 0;  // the marks sold before the step's first bottle
    QString sfp;    // the terminal's settings with EGAIS sales on
    BinTabDsr *dsrSfp = nullptr;
};

constexpr int kBottle = 2;  // the loaf, strong alcohol while a step of EGAIS runs

// The excise mark of the n-th bottle of the day.
inline QByteArray markOf(int n)
{
    return QByteArray("22N") + QByteArray::number(n).rightJustified(65, '0');
}

// The ledger's line of one bottle.
inline LedgerLine bottleLine()
{
    LedgerLine l;
    l.goods = kBottle;
    l.price = shopGoods()[kBottle].price;
    l.qty = 1;
    return l;
}

} // namespace sim

#endif
