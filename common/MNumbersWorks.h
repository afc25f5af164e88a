#ifndef MNUMBERSWORKS_H
#define MNUMBERSWORKS_H

#include <QChar>
#include <QString>

class MNumbersWorks
{
public:
    static QString weightToLocale(double x);
    static QString priceToLocale(double x);
    static double roundToFractSize(double x, int digits);
    static qint64 getIntPart(double x, int digits);
    static qint64 getFractPart(double x, int digits);
    [[nodiscard]] static int getSign(double x);
    static QString getSignToString(double x);
    static QString getFixedNumberToString(qint64 n, int count, QChar fill);
    static QString getIntPartToString(double x, int width, int digits, QChar fill);
    static QString getFractPartToString(double x, int digits);
    static QString getFractPartNotNullToString(double x, int digits);
    static QString getFloatNumberToString(double x, int total, int digits);
    static double setDoubleFromString(const QString &text);
};

#endif
