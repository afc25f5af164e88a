#include "marking/DomNom1.h"

#include "journal/JrnNames.h"

DomNom1 *pdomnom1 = nullptr;

DomNom1::DomNom1(QObject *parent)
    : QObject(parent)
{
}

QString DomNom1::getMrkServName() const
{
    return "mrkchk" + kkKKMnom() + ".txt";
}

QString DomNom1::getMrkServErrName() const
{
    return "mrkchk" + kkKKMnom() + ".err";
}

bool DomNom1::getMrkSpravLoc(const QString &local, const QString &localErr)
{
    Q_UNUSED(local);
    Q_UNUSED(localErr);
    return false;
}

QStringList DomNom1::getVigrFiltrs() const
{
    return {"*.mrk.out.json", "*.mrk.inv.json"};
}

QStringList DomNom1::getVigrExt() const
{
    return {".json", ".jsoo"};
}
