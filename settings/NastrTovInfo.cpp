#include "settings/NastrTovInfo.h"

#include <QCoreApplication>
#include <QStringList>

int NastrTovInfo::tag2108FromName(const QString &name)
{
    if (name == QCoreApplication::translate("SpravTov", "шт."))
        return 0;
    if (name == QCoreApplication::translate("SpravTov", "кг"))
        return 11;
    if (name == QCoreApplication::translate("SpravTov", "л"))
        return 41;
    return 0;
}

bool NastrTovInfo::mpFromText(const QString &text, const QString &key, int *number)
{
    const QString t = text.trimmed();
    if (t.size() < 3 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    const QStringList parts = t.mid(1, t.size() - 2).split(QLatin1Char(','));
    for (const QString &p : parts) {
        if (!p.startsWith(key))
            continue;
        if (number) {
            if (p.size() == 3)
                *number = 3;
            else if (p.endsWith(QLatin1Char('1')))
                *number = 1;
            else if (p.endsWith(QLatin1Char('2')))
                *number = 2;
            else
                *number = 0;
        }
        return true;
    }
    return false;
}
