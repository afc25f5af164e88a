#include "exchange/korvex/DusKorvexRep.h"

#include "exchange/korvex/DusKorvex.h"
#include "journal/JrnNames.h"

DusKorvexRep::DusKorvexRep(QObject *parent)
    : QObject(parent)
{
}

bool DusKorvexRep::init(int dbg)
{
    fDbg = dbg;
    return true;
}

QString DusKorvexRep::header(int reportNo)
{
    bool ok = false;
    int desk = kkKKMnom().toInt(&ok);
    if (!ok)
        desk = 1;
    return QString("#\r\n%1\r\n%2\r\n").arg(desk).arg(reportNo);
}

// The transaction lines of a journal come with the reader of the journal
// records; until it is in place no journal counts as read, so none is
// marked as unloaded.
QString DusKorvexRep::creStrJrnRpt(const QList<ParaZI> &jrns, QList<ParaZI> *done, int *reportNo, QString *err)
{
    if (jrns.isEmpty())
        return QString();
    ++*reportNo;
    if (pduskorvex)
        pduskorvex->reportNo = *reportNo;
    for (int k = 0; k < jrns.size(); ++k) {
        fLastMsg = tr("Выгрузка журнала смены, не открыт журнал смены %1, индекс %2.").arg(jrns[k].z).arg(jrns[k].i);
        if (done && k < done->size())
            (*done)[k] = ParaZI(-1, 0);
    }
    if (err)
        *err = fLastMsg;
    return header(*reportNo);
}

QString DusKorvexRep::creStrXrpt(int reportNo, QString *err)
{
    if (err)
        err->clear();
    return header(reportNo);
}
