#include "devices/RfbSbpParm.h"

RfbSbpParm *prfbsbpparm = nullptr;

RfbSbpParm::RfbSbpParm(QObject *parent)
    : QObject(parent)
{
}

int RfbSbpParm::sbpOpl(int summa, JrnCurCh *chek, QWidget *parent)
{
    Q_UNUSED(summa)
    Q_UNUSED(chek)
    Q_UNUSED(parent)
    return 1;
}

QString RfbSbpParm::getErrText(int code)
{
    if (code == 0)
        return QString();
    return QStringLiteral("Оплата по СБП: ошибка %1. Компонент не реализован.").arg(code);
}
