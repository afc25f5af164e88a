#include "marking/KtnPrd.h"

#include "journal/Jrn.h"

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
