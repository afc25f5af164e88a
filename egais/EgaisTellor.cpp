#include "egais/EgaisTellor.h"

#include "fiscal/FiscReg.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QDebug>

EgaisTellor *pegaiskas = nullptr;
int EgaisTellor::printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr)
{
    // The EGAIS answers of a receipt are kept by the EGAIS exchange, which
    // this installation does not run yet: no receipt carries a slip.
    qDebug() << "EgaisTellor::printKvit:" << (chek != nullptr) << (fr != nullptr) << cut << qr;
    return 0;
}

bool EgaisTellor::kopForKra(int kop)
{
    if (!jrn || kop == 0)
        return false;
    for (const char *name : {"EGAISURL", "EGAISSIGN", "EGAISVER"}) {
        const int k = jrn->getKop(QString::fromLatin1(name));
        if (k != 0 && k == kop)
            return true;
    }
    return false;
}

bool EgaisTellor::testEgais(JrnCurCh *chek, bool *flag)
{
    if (flag)
        *flag = false;
    if (!chek || !jrn)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        chek->getSubkopCnt(i);
        if (chek->getFlagKRA() && !chek->getKRA().isEmpty()) {
            if (flag)
                *flag = true;
            return true;
        }
    }
    return false;
}

int EgaisTellor::alkSign(QByteArray *tov) const
{
    if (alkFld.isEmpty() || !spravtov || !tov || tov->isEmpty())
        return -1;
    if (!TabDsr::getTabFld(spravtov->tovDsr, alkFld))
        return -1;
    return spravtov->getIntFromRecord(*tov, alkFld);
}

bool EgaisTellor::ifAlkEgais(QByteArray *tov, bool alkKey, bool flag) const
{
    Q_UNUSED(flag)
    if (!kraKontrol)
        return false;
    if (alkKey)
        return true;
    const int v = alkSign(tov);
    return v >= 0 && v == kraVal;
}

bool EgaisTellor::ifPivEgais(QByteArray *tov) const
{
    if (!pivKontrol)
        return false;
    const int v = alkSign(tov);
    return v >= 0 && v == pivVal;
}

bool EgaisTellor::getParmSUP() const
{
    qDebug() << "EgaisTellor::getParmSUP:" << parmSUP;
    return parmSUP;
}
