/*
 * Takes the folder from the sysAdm tables and the file name from the number alone.
 */
#include "journal/SupFiles.h"

#include "tables/SysAdm.h"

QString supSubdir()
{
    const QString sub = sysAdm ? sysAdm->getBinFileSubdir(QString(), QStringLiteral("ЕГАИС:отложенные чеки")) : QString();
    return sub.isEmpty() ? QStringLiteral("dat") : sub;
}

QString supFileName(int n)
{
    // Zeros pad on the left: 42 gives "000042.sup.bin"; 1234567 keeps only "234567".
    return (QStringLiteral("000000") + QString::number(n)).right(6) + QStringLiteral(".sup.bin");
}
