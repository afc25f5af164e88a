#include "directories/Nalogi.h"

#include <QDebug>

Nalogi *nalogi = nullptr;

Nalogi::Nalogi(QObject *parent)
    : QObject(parent)
{
}

void Nalogi::fillLists()
{
    systNames = QStringList{tr("Общая"), tr("Упрощенная Доход"), tr("Упрощенная Доход минус Расход"),
                            tr("Единый налог на вмененный доход"), tr("Единый сельскохозяйственный налог"),
                            tr("Патентная система налогообложения")};
    systNamesChek = QStringList{tr("ОСН"), tr("УСН ДОХОД"), tr("УСН ДОХОД-РАСХОД"), tr("ЕНВД"), tr("ЕСХН"),
                                tr("ПАТЕНТ>")};
    systBits = QList<int>{1, 2, 4, 8, 16, 32};
    prichRegNames = QStringList{tr("Неизвестная"), tr("Замена ФН"), tr("Замена ОФД"), tr("Изменение реквизитов"),
                                tr("Изменение настроек ККТ")};
    nlgNames = QStringList{QStringLiteral("НДС по умолчанию"), tr("НДС 20%"), tr("НДС 10%"), tr("НДС 0%"),
                           tr("НДС не облагается"), tr("НДС 20/120%"), tr("НДС 10/110%"), tr("НДС 5%"),
                           tr("НДС 7%"), tr("НДС 5/105%"), tr("НДС 7/107%"), tr("НДС 22%"), tr("НДС 22/122%")};
    nlgCount = 13;
}

int Nalogi::nomToBit(int nom) const
{
    static const int bits[] = {1, 2, 4, 8, 16, 32};
    return nom >= 1 && nom <= 6 ? bits[nom - 1] : 0;
}

int Nalogi::bitSystNalogObl(const QString &name) const
{
    const int i = systNames.indexOf(name);
    return i >= 0 ? systBits.value(i) : 0;
}

int Nalogi::nomSystNalogObl(int bit) const
{
    QStringList bits;
    for (int b : systBits)
        bits << QString::number(b);
    qDebug().noquote() << "Nalogi::nomSystNalogObl:" << bit << ("(" + bits.join(QStringLiteral(", ")) + ")");
    if (bit == -1)
        return -1;
    for (int i = 0; i < systBits.size(); ++i)
        if (systBits.at(i) == bit)
            return i + 1;
    return -1;
}

bool Nalogi::ifOdnaSystNalogObl(int mask, int *nom) const
{
    if (mask == -1)
        return false;
    for (int i = 0; i < systBits.size(); ++i) {
        if (systBits.at(i) == mask) {
            if (nom)
                *nom = i + 1;
            return true;
        }
    }
    return false;
}

QString Nalogi::nameOfMask(int mask, const QStringList &names) const
{
    if (mask == -1)
        return QStringLiteral("?");
    for (int i = 0; i < systBits.size() && i < names.size(); ++i)
        if (mask & systBits.at(i))
            return names.at(i);
    return QStringLiteral("?");
}

QString Nalogi::getNamSystNalogObl(int mask) const
{
    return nameOfMask(mask, systNames);
}

QString Nalogi::getNamSystNalogOblForChek(int mask) const
{
    return nameOfMask(mask, systNamesChek);
}

QStringList Nalogi::getNamsSystNalogObl(int mask) const
{
    QStringList out;
    if (mask == -1)
        return out;
    for (int i = 0; i < systBits.size() && i < systNames.size(); ++i)
        if (mask & systBits.at(i))
            out << systNames.at(i);
    return out;
}

QList<int> Nalogi::getNomsSystNalogObl(int mask) const
{
    QList<int> out;
    if (mask == -1)
        return out;
    for (int i = 0; i < systBits.size(); ++i)
        if (mask & systBits.at(i))
            out << i;
    return out;
}

QString Nalogi::getPrichReg(int code) const
{
    // Before init has filled the list every code is unknown.
    if (code < 0 || code >= prichRegNames.size())
        return tr("Неизвестная");
    return prichRegNames.at(code);
}
