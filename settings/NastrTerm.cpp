#include "settings/NastrTerm.h"

int dpSumma = 2;
int dpKolvo = 3;
QString *dpRubli = new QString(QStringLiteral("руб."));
QString *dpKopejki = new QString(QStringLiteral("коп."));

NastrTerm *nastrterm = nullptr;

NastrTerm::NastrTerm(QObject *parent) : QObject(parent)
{
}

QString NastrTerm::kkmNumber2() const
{
    const QString n = kkmNumber.trimmed();
    if (n.isEmpty())
        return QStringLiteral("00");
    if (n.size() == 1)
        return QLatin1Char('0') + n;
    return n.left(2);
}
