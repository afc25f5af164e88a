// The alcohol questions the desk asks the Korvex link: by the goods code in
// the link's alcohol list, only while the link is told to use the module.
#include "exchange/korvex/DusKorvex.h"

#include "directories/SpravTov.h"
#include "egais/EgaisTellor.h"
#include "tables/TabDsr.h"

namespace {

QString codeOf(QByteArray* tov)
{
    return tov && spravtov ? spravtov->kodFromRecord(*tov).trimmed() : QString();
}

} // namespace

bool DusKorvex::ifAlk(QByteArray* tov) const
{
    if (!isEgais())
        return false;
    const auto it = alkList.constFind(codeOf(tov));
    return it != alkList.constEnd() && it->kind == QStringLiteral("0");
}

bool DusKorvex::ifPiv(QByteArray* tov) const
{
    if (!isEgais() || !pegaiskas || !pegaiskas->kontrPiv)
        return false;
    if (pegaiskas->fldPriznAlk && tov)
        return TabDsr::intFromRec(tov, pegaiskas->fldPriznAlk) == pegaiskas->otdelPiv;
    const auto it = alkList.constFind(codeOf(tov));
    return it != alkList.constEnd() && it->kind == QStringLiteral("1");
}

void DusKorvex::ifAlkPiv(QByteArray* tov, bool* alk, bool* piv) const
{
    if (alk)
        *alk = ifAlk(tov);
    if (piv)
        *piv = ifPiv(tov);
}

QString DusKorvex::getAlkVol(const QString& code, QByteArray*) const
{
    return alkList.value(code).vol;
}

QString DusKorvex::getAlkParm(const QString& code, QByteArray*) const
{
    return alkList.value(code).parm;
}
