#include "tables/NumToText.h"

#include "common/Globals.h"
#include "tables/FieldHelpers.h"

#include <QtGlobal>

NumToText *pnumToText = nullptr;

namespace {

QString word(const QString &w)
{
    return w + QLatin1Char(' ');
}

} // namespace

NumToText::NumToText(QObject *parent)
    : QObject(parent)
{
    zero = tr("НОЛЬ");
    oneM = tr("ОДИН");
    oneF = tr("ОДНА");
    twoM = tr("ДВА");
    twoF = tr("ДВЕ");
    three = tr("ТРИ");
    four = tr("ЧЕТЫРЕ");
    from5to19 = QStringList{tr("ПЯТЬ"), tr("ШЕСТЬ"), tr("СЕМЬ"), tr("ВОСЕМЬ"), tr("ДЕВЯТЬ"),
                            tr("ДЕСЯТЬ"), tr("ОДИННАДЦАТЬ"), tr("ДВЕНАДЦАТЬ"), tr("ТРИНАДЦАТЬ"),
                            tr("ЧЕТЫРНАДЦАТЬ"), tr("ПЯТНАДЦАТЬ"), tr("ШЕСТНАДЦАТЬ"),
                            tr("СЕМНАДЦАТЬ"), tr("ВОСЕМНАДЦАТЬ"), tr("ДЕВЯТНАДЦАТЬ")};
    tens = QStringList{tr("ДВАДЦАТЬ"), tr("ТРИДЦАТЬ"), tr("СОРОК"), tr("ПЯТЬДЕСЯТ"),
                       tr("ШЕСТЬДЕСЯТ"), tr("СЕМЬДЕСЯТ"), tr("ВОСЕМЬДЕСЯТ"), tr("ДЕВЯНОСТО")};
    hundreds = QStringList{tr("СТО"), tr("ДВЕСТИ"), tr("ТРИСТА"), tr("ЧЕТЫРЕСТА"), tr("ПЯТЬСОТ"),
                           tr("ШЕСТЬСОТ"), tr("СЕМЬСОТ"), tr("ВОСЕМЬСОТ"), tr("ДЕВЯТЬСОТ")};
    thousandForms = QStringList{tr("ТЫСЯЧА"), tr("ТЫСЯЧИ"), tr("ТЫСЯЧ")};
    millionForms = QStringList{tr("МИЛЛИОН"), tr("МИЛЛИОНА"), tr("МИЛЛИОНОВ")};
    tooBig = tr("ОЧЕНЬ БОЛЬШОЕ ЧИСЛО");
}

QString NumToText::numToText(int n, bool *ok)
{
    if (ok)
        *ok = true;
    teen = 0;
    thousandsSeen = false;
    if (n == 0)
        return zero;
    if (n < 0 || n > 999999999) {
        if (ok)
            *ok = false;
        return tooBig;
    }
    const QString digits = QString::number(n);
    QString rez;
    for (int i = 0; i < digits.length(); ++i) {
        const int p = digits.length() - 1 - i;
        const int group = p >= 6 ? 6 : (p >= 3 ? 3 : 0);
        rez += digToText(digits.at(i).digitValue(), p - group, group);
    }
    return rez;
}

QString NumToText::digToText(int digit, int position, int group)
{
    if (group == 3 && digit != 0)
        thousandsSeen = true;
    switch (position) {
    case 2:
        return (digit >= 1 && digit <= 9) ? word(hundreds.at(digit - 1)) : QString();
    case 1:
        if (digit == 1)
            teen = 1;
        else if (digit >= 2 && digit <= 9)
            return word(tens.at(digit - 2));
        return QString();
    case 0: {
        int v = digit;
        if (teen) {
            teen = 0;
            v += 10;
        }
        return dig1ToText(v, group);
    }
    default:
        return QString();
    }
}

QString NumToText::dig1ToText(int value, int group)
{
    if (value < 0 || value > 19)
        return QString();
    // The form of the group word: after 1, after 2-4, otherwise (5-19 and 0).
    const int form = value == 1 ? 0 : (value >= 2 && value <= 4 ? 1 : 2);
    QString num;
    switch (value) {
    case 0:
        break;
    case 1:
        num = group == 3 ? oneF : oneM;
        break;
    case 2:
        num = group == 3 ? twoF : twoM;
        break;
    case 3:
        num = three;
        break;
    case 4:
        num = four;
        break;
    default:
        num = from5to19.at(value - 5);
        break;
    }
    QString rez = num.isEmpty() ? QString() : word(num);
    if (group == 3) {
        if (value != 0 || thousandsSeen)
            rez += word(thousandForms.at(form));
    } else if (group == 6) {
        rez += word(millionForms.at(form));
    }
    return rez;
}

QString NumToText::sumToText(int amount, int decimals)
{
    const qint64 b = pwr10(decimals);
    const qint64 m = amount < 0 ? -qint64(amount) : qint64(amount);
    const qint64 whole = m / b;
    // Whole roubles beyond the int range are out of range for the words as well.
    const QString words = numToText(whole > 999999999 ? -1 : int(whole), nullptr);
    QString fraction = QString::number(m % b);
    if (fraction.length() == 1)
        fraction.prepend(QLatin1Char('0'));
    QString rez = amount < 0 ? QStringLiteral("-") : QString();
    rez += words + QStringLiteral(" %1 ").arg(dpRubli ? *dpRubli : QStringLiteral("руб."));
    if (dpSumma != 0) {
        // The sentence ends with a full stop; a kopeck word that is an
        // abbreviation ("коп.") already has it.
        const QString kop = dpKopejki ? *dpKopejki : QStringLiteral("коп.");
        rez += fraction + QLatin1Char(' ') + kop;
        if (!kop.endsWith(QLatin1Char('.')))
            rez += QLatin1Char('.');
    }
    return rez;
}
