#ifndef Z7_FISCAL_FMTKORVEXLINK_H
#define Z7_FISCAL_FMTKORVEXLINK_H

// What the receipt formats ask of the Korvex back-office link: its delivery
// texts and the extra lines it gives a journal record. The link
// (exchange/korvex/DusKorvex) stands above the fiscal formats; it implements
// this and installs where the formats find it when it is made. Without the
// link a receipt has no delivery text and no extra lines.

#include "common/HookSlot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class FmtKorvexLink : public HookSlot<FmtKorvexLink>
{
public:
    virtual ~FmtKorvexLink() = default;
    // The receipt's delivery text (forChek), else the delivery line of the
    // receipt table, as the link's options give them.
    virtual QString dostText(bool forChek) const = 0;
    // The extra receipt lines of a journal record; none for most records.
    virtual QStringList dopText(const QByteArray &rec) const = 0;
};

#endif
