#include "journal/Jrn.h"

Jrn *jrn = nullptr;

Jrn::Jrn(QObject *parent) : QObject(parent) {}

// The journal layouts are not loaded yet: no goods field is known.
BinFldDsr *Jrn::jrnTovFld(const QString &field)
{
    Q_UNUSED(field);
    return nullptr;
}

BinFldDsr *Jrn::jrnTovRptFld(const QString &field)
{
    Q_UNUSED(field);
    return nullptr;
}
