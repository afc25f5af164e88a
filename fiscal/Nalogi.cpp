#include "tables/ItemFmt.h"
#include "fiscal/Nalogi.h"

#include "tables/FileKesh.h"

Nalogi *nalogi = nullptr;

namespace {

}

Nalogi::Nalogi(QObject *parent) : QObject(parent)
{
}

int Nalogi::nomToBit(int nom) const
{
    static const int bits[] = {1, 2, 4, 8, 16, 32};
    return nom >= 1 && nom <= 6 ? bits[nom - 1] : 0;
}

bool Nalogi::ifOdnaSystNalogObl(int mask, int *nom) const
{
    if (mask == -1)
        return false;
    for (int i = 0; i < systBits.size(); ++i) {
        if (mask == systBits.at(i)) {
            if (nom)
                *nom = i + 1;
            return true;
        }
    }
    return false;
}

QString Nalogi::getOption(int fr, const QString &fld) const
{
    if (!fileKesh)
        return QString();
    return fileKesh->getReprFromFile(getOptFrFn(fr), 0, fld, QString::fromLatin1(fmtPlain));
}

int Nalogi::setOption(int fr, const QString &fld, const QString &text)
{
    if (!fileKesh)
        return 0;
    return fileKesh->setReprToFileIfNotEq(getOptFrFn(fr), 0, fld, text) ? 1 : 0;
}
