// Merging of goods lines that carry one valid marking code, as when beer is
// poured several times from one marked keg: the later sales are added into
// the first line, and each sale is kept in the receipt as two text records.

#include "desk/Tellor.h"

#include <QDebug>

#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "tables/TabDsr.h"

QByteArray Tellor::formFictChek(QByteArray recs)
{
    if (!jrn || !pjcc || !spravtov)
        return QByteArray();
    QByteArray line = recs.left(pjcc->getRecLen());
    QByteArray tov = jrn->getTovFromRec(line);
    const QString l1 = QStringLiteral("---%1").arg(spravtov->nameFromRecord(tov));
    const QString l2 = QStringLiteral("---%1*%2=%3")
                           .arg(TabDsr::int64ToStr(spravtov->cenaFromRecord(tov), 4, QString()),
                                TabDsr::int64ToStr(TabDsr::intFromRec(&line, jrn->tovKolvo), 5, QString()),
                                TabDsr::int64ToStr(TabDsr::int64FromRec(&line, jrn->tovSumma), 4, QString()));
    const QString op = pktnprd && pktnprd->ifKegPrdCmprPrintPos() ? QStringLiteral("TOVTEXT") : QStringLiteral("CMTTEXT");
    return jrn->creTXT(op, l1) + jrn->creTXT(op, l2);
}

int Tellor::sumDuble(int c, const QByteArray &marka, bool first)
{
    if (!pjcc || !pktnprd)
        return 0;
    const int len = pjcc->getRecLen();
    if (first) {
        sumCurBeg = c;
        if (sumGrpCur.isEmpty()) {
            int cnt = 0;
            sumGrpCur = pjcc->getSubkopChek(c, &cnt);
        }
    }
    const int d = pktnprd->findNextTovValidKtnMarka(c, pjcc, marka);
    if (d < 0)
        return 0;
    sumNextBeg = d;
    int nextCnt = 0;
    sumGrpNext = pjcc->getSubkopChek(d, &nextCnt);
    const int curCnt = len > 0 ? sumGrpCur.size() / len : 0;
    const QByteArray t1 = first ? formFictChek(sumGrpCur) : QByteArray();
    sumGrpCur = pjcc->sumCheks(sumGrpCur, sumGrpNext) + t1;
    const QByteArray t2 = formFictChek(sumGrpNext);
    bool ok = false;
    // The next group lies after the current one: replacing it first keeps
    // the current group's record numbers.
    pjcc->replRecsOnRecs(d, nextCnt, t2, &ok);
    if (ok)
        pjcc->replRecsOnRecs(sumCurBeg, curCnt, sumGrpCur, &ok);
    if (!ok) {
        outError(1, QStringLiteral("Сжатие чека"), QStringLiteral("Ошибка объединения позиций"));
        return 0;
    }
    // The merged group grew or shrank by the text records: the next group
    // now starts where its text records were put.
    sumNextBeg = d - curCnt + sumGrpCur.size() / len;
    if (flCmprDbg)
        qDebug() << "Tellor::sumDuble:" << sumCurBeg << sumNextBeg << pjcc->chekToString();
    return 1;
}

int Tellor::sumFirstDuble(int c, const QByteArray &marka)
{
    return sumDuble(c, marka, true);
}

int Tellor::sumNextDuble(int c, const QByteArray &marka)
{
    return sumDuble(c, marka, false);
}
