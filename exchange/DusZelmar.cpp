#include "exchange/DusZelmar.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"

#include <QFile>

DusZelmar *pduszelmar = nullptr;

DusZelmar::DusZelmar(QObject *parent) : QObject(parent)
{
}

void DusZelmar::putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *ok)
{
    setBoolFlag(ok, false);
    if (!jrn || !jrnsmen || jrn->recLen <= 0)
        return;
    QFile in(srabPath + jrnsmen->getJrnSmenRabFn(zi));
    if (!in.open(QIODevice::ReadOnly))
        return;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    TextStream ts(&out, 1);
    while (true) {
        QByteArray r = in.read(jrn->recLen);
        if (r.size() < jrn->recLen)
            break;
        ts.writeText(jrn->recToOpr(r));
    }
    ts.flush();
    setBoolFlag(ok, out.error() == QFileDevice::NoError);
}
