#include "marking/CdnOnlTest.h"

#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDebug>

bool CdnOnlTest::ifKegPodklOpt(const QString &option, const QString &value) const
{
    if (!fileKesh || kegPodklFn.isEmpty())
        return false;
    return fileKesh->getReprFromFile(kegPodklFn, 0, option, QString::fromLatin1(fmtPlain)) == value;
}

void CdnOnlTest::setDbgProt(bool on)
{
    dbgProt = on;
    qDebug() << "CdnOnlTest::setDbgProt:" << (on ? "true" : "false");
}
