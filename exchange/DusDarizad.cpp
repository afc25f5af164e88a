#include "exchange/DusDarizad.h"

#include "common/SysLog.h"

DusDarizad *pdusdarizad = nullptr;

DusDarizad::DusDarizad(QObject *parent)
    : QObject(parent)
{
}

QPair<int, QString> DusDarizad::putchek(JrnCurCh *chek, QObject *window)
{
    Q_UNUSED(chek)
    Q_UNUSED(window)
    // The receipt queue and its upload are not part of this program yet.
    SysLog::logText(QStringLiteral("DusDarizad::putchek: операция не реализована"));
    return qMakePair(2, QStringLiteral("Операция не реализована"));
}

int DusDarizad::smenRpt(ParaZI shift)
{
    SysLog::logText(QStringLiteral("DusDarizad::smenRpt: %1 %2").arg(shift.z).arg(shift.i));
    return 0;
}
