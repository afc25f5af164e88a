/*
 * Turns numeric codes and counts into texts for people, the Russian ones looked up through tr at
 * each call. The functions keep no state and do not call one another; a code or index they do not
 * know gives a text or an empty string, not an error.
 */
#include "common/StatusNames.h"

#include <QObject>

QString smenStatToStr(int stat)
{
    switch (stat) {
    case 0:
        return QObject::tr("Смена закрыта");
    case 1:
        return QObject::tr("Смена Открыта");
    case 2:
        return QObject::tr("Смена истекло 24 часа");
    case 3:
        return QObject::tr("Смена идёт закр. смены");
    default:
        return QObject::tr("Смена неизвестное состояние");
    }
}

QString chekStatToStr(int stat)
{
    return stat == 0 ? QObject::tr("Чек закрыт") : QObject::tr("Чек открыт");
}

// The numbers have gaps: 1, or 10 to 22, gives the empty string, where smenStatToStr answers an
// unknown state with a text.
QString chekTypeToStr(int type)
{
    switch (type) {
    case 0:
        return QObject::tr("Чек закрыт");
    case 2:
        return QObject::tr("Продажа");
    case 3:
        return QObject::tr("Возврат продажи");
    case 4:
        return QObject::tr("Покупка");
    case 5:
        return QObject::tr("Возврат покупки");
    case 6:
        return QObject::tr("Нефискальный");
    case 7:
        return QObject::tr("Внесение");
    case 8:
        return QObject::tr("Выплата");
    case 9:
        return QObject::tr("Декларация");
    case 23:
        return QObject::tr("Возврат на карту");
    case 24:
        return QObject::tr("Служебный");
    case 40:
        return QObject::tr("Подкл.Кеги Пива");
    case 41:
        return QObject::tr("Откл.Кеги Пива");
    case 42:
        return QObject::tr("Чек Регистрация сотрудника");
    default:
        return QString();
    }
}

QString daysToRus(int n)
{
    // The last two digits are looked at first, since 11 to 14 go against their last digit: 11 and
    // 112 give дней, while 21 passes on and its 1 gives день. A negative n has negative remainders
    // and ends at дней.
    const int h = n % 100;
    if (h >= 10 && h <= 20)
        return QObject::tr("дней");
    const int d = n % 10;
    if (d == 1)
        return QObject::tr("день");
    if (d >= 2 && d <= 4)
        return QObject::tr("дня");
    return QObject::tr("дней");
}

QString getStrFromList(const QStringList &list, int index)
{
    if (index < 0)
        return QStringLiteral("index<0: %1").arg(index);
    // An index equal to the size lands here too: 3 in a list of three gives "index>size: 3 3".
    if (index >= list.size())
        return QStringLiteral("index>size: %1 %2").arg(index).arg(list.size());
    return list.at(index);
}
