#ifndef Z7_EXCHANGE_DUSADMRPT_H
#define Z7_EXCHANGE_DUSADMRPT_H

// The administrator's report frame as the back-office links use it: the
// sales report a link unloads, and the inventory documents its unloads
// read. The frame stands above the links (admin/KasAdmRpt), implements this
// and installs where the links find it when it is made. Without a frame a
// link writes no sales report and has no inventory to unload.

#include "common/HookSlot.h"
#include "directories/ParaZI.h"

#include <QString>

class BinTabDsr;

class DusAdmRpt : public HookSlot<DusAdmRpt>
{
public:
    virtual ~DusAdmRpt() = default;

    // Sales report by goods of a shift ((0, 0) the current one) into
    // "/dat/sales<kk>.rep" under the work folder; 0 when written, else the
    // reason in getLastMsg.
    [[nodiscard]] virtual int rptSal(const ParaZI &shift) = 0;
    virtual QString getLastMsg() const = 0;

    // The inventory documents: whether they were prepared, an option of
    // their options table (empty without that table, dflt when the field is
    // empty), their folder and their record layout.
    virtual bool getInvInitFlag() const = 0;
    virtual QString getInvOption(const QString &field, const QString &dflt) const = 0;
    virtual QString getInvDir() const = 0;
    virtual BinTabDsr *getInvDsr() const = 0;
};

#endif
