#ifndef Z7_FISCAL_AGTZELMARLINK_H
#define Z7_FISCAL_AGTZELMARLINK_H

// What the agent attributes of goods ask of the Ostrivan Tellor back-office
// link: its agents table. The link (exchange/DusZelmar) stands above the
// fiscal floor; it implements this and installs where the agent attributes
// find it when it is made. Without the link no goods are agent goods.

#include "common/HookSlot.h"

#include <QByteArray>
#include <QString>

class AgtZelmarLink : public HookSlot<AgtZelmarLink>
{
public:
    virtual ~AgtZelmarLink() = default;
    // The first agents record of the goods code; empty with found false when
    // there is none.
    virtual QByteArray findAgt(const QString &code, bool *found) = 0;
    // A field of an agents record: its integer (-1 when the table lacks the
    // field) or its text (empty then).
    virtual int getAgtInt(QByteArray *rec, const QString &field) const = 0;
    virtual QString getAgtStr(QByteArray *rec, const QString &field) const = 0;
    // Whether a "признак агента" value means a commission agent, an agent.
    virtual bool ifPriznKomiss(int value) const = 0;
    virtual bool ifPriznAgent(int value) const = 0;
};

#endif
