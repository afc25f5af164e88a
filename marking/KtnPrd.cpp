#include "marking/KtnPrd.h"

#include "egais/EgaisTellor.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

KtnPrd *pktnprd = nullptr;

KtnPrd::KtnPrd(QObject *parent) : QObject(parent)
{
}

void KtnPrd::initTvlTypes()
{
    tipKTNALL = jrn ? jrn->getTvlTip(QStringLiteral("KTNALL")) : 0;
    tipVNUKEG = jrn ? jrn->getTvlTip(QStringLiteral("VNUKEG")) : 0;
}

bool KtnPrd::testTbkTov(QByteArray *tov) const
{
    Q_UNUSED(tov);
    return false;
}

QString KtnPrd::kegDocRegToStr(int mode)
{
    switch (mode) {
    case 1:
        return tr("доп.проверка марок");
    case 2:
        return tr("тестовый");
    case 3:
        return tr("продуктивный");
    case 4:
        return tr("отладочный");
    default:
        return tr("отсутствует");
    }
}

bool KtnPrd::ifTovKTN(QByteArray *tovRec, int *a, int *kind)
{
    Q_UNUSED(tovRec);
    if (a)
        *a = 0;
    if (kind)
        *kind = -1;
    return false;
}

bool KtnPrd::ifPivKTNSUP(QByteArray *tovRec)
{
    if (!pivKontrolSUP)
        return false;
    int a = 0, kind = -1;
    // Marked beer is a keg or a bottle of beer by the marking rules.
    return ifTovKTN(tovRec, &a, &kind) && kind >= 0 && (kind == kegKind || kind == kindPivo);
}

bool KtnPrd::testPivTovSUP(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(r);
        if (ifPivKTNSUP(&tov) || (pegaiskas && pegaiskas->ifPivEgais(&tov)))
            return true;
    }
    return false;
}
