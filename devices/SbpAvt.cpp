/*
 * Refuses every payment with code 1, for which getErrText() builds the text; code 0 gives an empty
 * string.
 */
#include "devices/SbpAvt.h"

SbpAvt *psbpavt = nullptr;

SbpAvt::SbpAvt(QObject *parent)
    : QObject(parent)
{
}

int SbpAvt::sbpOpl(int summa, JrnCurCh *chek, QWidget *parent)
{
    Q_UNUSED(summa)
    Q_UNUSED(chek)
    Q_UNUSED(parent)
    return 1;
}

QString SbpAvt::getErrText(int code)
{
    if (code == 0)
        return QString();
    return QStringLiteral("Оплата по СБП: ошибка %1. Компонент не реализован.").arg(code);
}
