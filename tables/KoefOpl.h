#ifndef Z7_TABLES_KOEFOPL_H
#define Z7_TABLES_KOEFOPL_H

// Payment coefficient: the shares of a payment in thousandths, cash first.
// Held in a KOEFOPL field as four 16-bit values.
struct KoefOpl
{
    KoefOpl() = default;
    KoefOpl(int nal_, int opl2_, int opl3_, int opl4_)
        : nal(nal_), opl2(opl2_), opl3(opl3_), opl4(opl4_) {}

    bool operator==(const KoefOpl &o) const
    {
        return nal == o.nal && opl2 == o.opl2 && opl3 == o.opl3 && opl4 == o.opl4;
    }
    bool operator!=(const KoefOpl &o) const { return !(*this == o); }

    int nal = 1000;  // cash
    int opl2 = 0;    // payment 2
    int opl3 = 0;    // payment 3
    int opl4 = 0;    // payment 4
};

#endif
