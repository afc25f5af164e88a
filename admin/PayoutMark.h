#ifndef Z7_ADMIN_PAYOUTMARK_H
#define Z7_ADMIN_PAYOUTMARK_H

// The administrator's payout ("Инкассация") while its register is asked: a
// mark in the work folder ("dat/inkass.mrk": the amount, the register and
// the place in the shift journal its "INKASS" record goes to) is written
// before the register pays and goes once the journal holds the record. A
// mark the power (or a journal that refused the record) left behind is
// settled by the next start, or by the next payout: the register's payouts
// beyond the journal's by the amount took it and the record is journalled,
// once; level with them (and the record not at its place) did not.

#include <QCoreApplication>
#include <QString>

class PayoutMark
{
    Q_DECLARE_TR_FUNCTIONS(PayoutMark)
public:
    // Marks the payout of `amount` on the main (or the additional)
    // register; false when the mark is not on the disk (the register must
    // not be asked).
    [[nodiscard]] static bool put(int amount, bool main);
    // The mark goes: the journal holds the record (or the register refused).
    // False when the disk keeps it: the next start finds it settled.
    [[nodiscard]] static bool clear();
    // A mark left behind settled: false when it stays (the register cannot
    // tell, or the journal refused the record again: `refused`, to be tried
    // again once the journal takes records); `told` what the operator is to
    // read, empty when there was no mark.
    [[nodiscard]] static bool settle(QString *told, bool *refused = nullptr);
    static QString path();
};

#endif
