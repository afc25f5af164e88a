#ifndef Z7_FISCAL_AGTPRD_H
#define Z7_FISCAL_AGTPRD_H

// Agent attributes of goods. So far only the journal variable-text type of
// the agent (supplier) name.

#include <QObject>

class AgtPrd : public QObject
{
    Q_OBJECT
public:
    explicit AgtPrd(QObject *parent = nullptr);

    // The TVL type of the agent kind, resolved from the journal model.
    void initTvlTypes();
    bool ifTipAGT(int type) const { return tvlTipAgt != 0 && type == tvlTipAgt; }

    int tvlTipAgt = 0;
};

extern AgtPrd *pagtprd;

#endif
