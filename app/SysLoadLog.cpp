// SysLoad: the load window's progress step after each log line, the key log
// and the data trace slots.
#include "app/SysLoad.h"

#include "app/TermProc.h"

#include <QCoreApplication>
#include <QLabel>

void SysLoad::loadWinStep()
{
    if (!flLoadWin || !sysload || !sysload->lblProgress)
        return;
    sysload->toppsstroka();
    QCoreApplication::processEvents();
}

void SysLoad::logKlav(QString text)
{
    if (termProc && termProc->flKeyProt)
        logText(text);
}

void SysLoad::slDataRcv(const QByteArray &data)
{
    logText(QStringLiteral("SysLoad: DataRcv ") + QString::fromLatin1(data.toHex()));
}

void SysLoad::slDataSnd(const QByteArray &data)
{
    logText(QStringLiteral("SysLoad: DataSnd ") + QString::fromLatin1(data.toHex()));
}
