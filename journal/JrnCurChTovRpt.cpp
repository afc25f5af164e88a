/*
 * Builds the goods report of a receipt of type 2 or 3 by joining what Jrn::tovToTovRpt gives for
 * its goods lines; other types give an empty array.
 */
#include "journal/JrnCurCh.h"

#include "journal/Jrn.h"

#include <QDebug>

QByteArray JrnCurCh::chekToTovRpt(QByteArray *buf)
{
    QByteArray out;
    if (!jrn)
        return out;
    int type = chekType;
    if (buf) {
        QByteArray head = recAt(0, buf);
        // Only a whole first record can override the open receipt's type.
        if (head.size() == recLen)
            type = jrn->getChekType(head);
    }
    if (type != 2 && type != 3)
        return out;
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        if (!isTovLine(r))
            continue;
        getSubkopCnt(i, buf);
        out += jrn->tovToTovRpt(r, lnSumSKDBONTOV, type == 2);
    }
    qDebug() << "JrnCurCh::/chekToTovRpt:" << type << out.size();
    return out;
}
