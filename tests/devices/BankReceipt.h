#ifndef Z7_TESTS_DEVICES_BANKRECEIPT_H
#define Z7_TESTS_DEVICES_BANKRECEIPT_H

// The receipts of the bank terminal tests: an open receipt a driver writes
// its slips into, the texts of its records of a kind, and the log lines.
#include "common/SysLog.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

#include <QList>
#include <QStringList>
#include "support/Steps.h"

namespace z7test {

// An open receipt of the type, kept in owned (the caller deletes it).
inline JrnCurCh *bankReceipt(QList<JrnCurCh *> *owned, int type)
{
    auto *c = new JrnCurCh;
    *owned << c;
    auto *store = new JCCRepr(c);
    Z7_STEP(store->init(jrn->recLen, 100, QStringLiteral("test"), 0));
    Z7_STEP(c->init(jrn->recLen, 100, store, QStringLiteral("test"), 0));
    c->chekType = type;
    return c;
}

// The trimmed texts of the receipt's records of the kind, in order.
inline QStringList bankRecs(JrnCurCh *ch, const QString &kind)
{
    QStringList out;
    const int kop = jrn->getKop(kind);
    for (int i = 0; i < ch->getRecCount(); ++i) {
        QByteArray r = ch->getRec(i);
        if (jrn->getOper(&r) == kop)
            out << jrn->reprFromRec(r, QStringLiteral("текст"), QString()).trimmed();
    }
    return out;
}

// Whether a log line of this run holds the text.
inline bool loadMsgLogged(const QString &part)
{
    for (const QString &l : SysLog::loadMsgList)
        if (l.contains(part))
            return true;
    return false;
}

} // namespace z7test

#endif
