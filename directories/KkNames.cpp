#include "directories/KkNames.h"

#include "settings/NastrTerm.h"

#include <QDebug>

QString zeroFilled(int value, int width)
{
    if (width <= 0)
        return QString();
    return (QString(width, QLatin1Char('0')) + QString::number(value)).right(width);
}

QString kkKKMnom()
{
    // Both forms are kept by the settings; before they are read the desk is "00".
    const QString kk = nastrterm ? nastrterm->nomKkm2 : QString();
    return kk.isEmpty() ? QStringLiteral("00") : kk;
}

QString kkiizzzz(const QString &dir, int z, int i, const QString &kk)
{
    QString r;
    if (!dir.isEmpty())
        r = QLatin1Char('/') + dir + QLatin1Char('/');
    r += kk.isEmpty() ? kkKKMnom() : kk;
    return r + zeroFilled(i, 2) + zeroFilled(z, 4);
}

QString kkii(const QString &dir, int i)
{
    QString r;
    if (!dir.isEmpty())
        r = QLatin1Char('/') + dir + QLatin1Char('/');
    return r + kkKKMnom() + zeroFilled(i, 2);
}

QString iizzzz(int z, int i)
{
    qDebug() << "iizzzz:" << z << i;
    const QString r = zeroFilled(i, 2) + zeroFilled(z, 4);
    qDebug() << "/iizzzz:" << r;
    return r;
}

QString zzzzcccccccc(int z, int c)
{
    return zeroFilled(z, 4) + zeroFilled(c, 8);
}

QString ccccccccssssssss(int c, int s)
{
    return zeroFilled(c, 8) + zeroFilled(s, 8);
}
