#ifndef Z7_FISCAL_AGTPRD_H
#define Z7_FISCAL_AGTPRD_H

// Agent attributes of goods sold on behalf of a principal: which goods are
// agent goods (the agents table of the Ostrivan Tellor link), whether they
// may join the open receipt, their journal records, and the fiscal tags
// 1222, 1224 (1171 and 1225) and 1226 and print lines built from those
// records.

#include "journal/AgtTvlTip.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class JrnCurCh;

class AgtPrd : public QObject, public AgtTvlTip
{
    Q_OBJECT
public:
    explicit AgtPrd(QObject *parent = nullptr);
    ~AgtPrd() override;

    // The TVL type of the agent name, resolved from the journal model; true.
    [[nodiscard]] bool init();
    void initTvlTypes();
    bool ifTipAGT(int type) const override { return tvlTipAgt != 0 && type == tvlTipAgt; }
    bool ifPriznKomiss(int value) const;
    bool ifPriznAgent(int value) const;

    // Whether the goods record is an agent item; its agents record goes to agent.
    [[nodiscard]] bool ifTovAGT(QByteArray *goods, QByteArray *agent);
    // Whether an agent item (or a plain one) may join the receipt: agent and
    // plain goods are never sold in one receipt. The kind of every goods line
    // is remembered with the receipt's bytes: the next call examines only the
    // lines whose records changed since, or that end where the receipt did.
    [[nodiscard]] bool testTovAGT(JrnCurCh *chek, bool agentItem);
    // Writes the agent name and the "AGTREKV" record of the line into the
    // receipt; the index after the name records, -1 without the link or when
    // a record was not placed (logged), rekvCut when the receipt's record
    // limit cut the name short: nothing more is placed, and the caller takes
    // the line back with the piece of the name placed.
    static constexpr int rekvCut = -2;
    [[nodiscard]] int putAgtRekv(JrnCurCh *chek, QByteArray *agent);

    // Tags from the line's agent name and "AGTREKV" record.
    [[nodiscard]] int bit1222(const QString &name, QByteArray *rec);
    QByteArray tlv1222(const QString &name, QByteArray *rec);
    QByteArray tlv1224(const QString &name, QByteArray *rec);
    QByteArray tlv1225(const QString &name, QByteArray *rec);
    QByteArray tlv1171(const QString &name, QByteArray *rec);
    QByteArray tlv1226(const QString &name, QByteArray *rec, bool pad);
    QString s1226(const QString &name, QByteArray *rec, int width);
    QStringList sl1224(const QString &name, QByteArray *rec, int width);

    int tvlTipAgt = 0;

private:
    // A goods line seen by testTovAGT: its index, the index of the record
    // after its sub-records, and whether it is an agent line.
    struct SeenLine {
        int at;
        int end;
        bool agent;
    };
    // The receipt testTovAGT looked at last, as it was then.
    struct SeenChek {
        const JrnCurCh *chek = nullptr;
        const void *jrn = nullptr;
        int recLen = 0;
        int count = 0;
        QByteArray buf;
        std::vector<SeenLine> lines;
    };
    SeenChek seen;

    QString recText(QByteArray *rec, const QString &field) const;
};

extern AgtPrd *pagtprd;

#endif
