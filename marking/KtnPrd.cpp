#include "marking/KtnPrd.h"

KtnPrd *pktnprd = nullptr;

KtnPrd::KtnPrd(QObject *parent) : QObject(parent)
{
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
