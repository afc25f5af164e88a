#include "settings/NastrTerm.h"

int dpSumma = 2;
int dpKolvo = 3;
QString *dpRubli = new QString(QStringLiteral("руб."));
QString *dpKopejki = new QString(QStringLiteral("коп."));

NastrTerm *nastrterm = nullptr;

NastrTerm::NastrTerm(QObject *parent) : QObject(parent)
{
}
