#include "discount/SkdPromo.h"

#include <QDebug>

SkdPromo::SkdPromo(QObject *parent) : QObject(parent)
{
}

int SkdPromo::init(const QString &linkName, const QString &tmp, bool debug)
{
    sysName = linkName;
    tmpDir = tmp;
    flProtocol = debug;
    if (flProtocol)
        qDebug() << "SkdPromo::init:" << sysName << tmpDir;
    return 1;
}

QString SkdPromo::getErrText(int code) const
{
    switch (code) {
    case 0:
        return tr("Без ошибок.");
    case 1:
        return tr("Система скидок \"Промокоды\" не реализована.");
    default:
        return tr("Неизвестная ошибка %1").arg(code);
    }
}

int SkdPromo::convSprav(const QString &command, const QString &data, int line)
{
    Q_UNUSED(command)
    Q_UNUSED(data)
    Q_UNUSED(line)
    return -1;
}

bool SkdPromo::ifPromo(int sum) const
{
    Q_UNUSED(sum)
    return false;
}
