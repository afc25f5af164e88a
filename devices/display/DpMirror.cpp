#include "devices/display/DpMirror.h"

#include <QDebug>

#include "common/SysLog.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

namespace {
// Records a copy may hold, as many as the desk's own receipt.
const int kCapacity = 5000;
} // namespace

DpMirror::~DpMirror()
{
    delete chek;
    delete store;
}

bool DpMirror::create(const QString &owner, const QString &err)
{
    delete chek;
    delete store;
    store = new JCCRepr();
    chek = new JrnCurCh();
    if (jrn && chek->init(jrn->recLen, kCapacity, store, owner, 0))
        return true;
    SysLog::logErrT(err);
    delete chek;
    chek = nullptr;
    delete store;
    store = nullptr;
    return false;
}

void DpMirror::copy(JrnCurCh *desk)
{
    if (!chek)
        return;
    chek->clear();
    if (desk) {
        bool ok = false;
        const QByteArray image = desk->getChek(&ok);
        // The copy only shows the receipt; one cut short is traced.
        chek->putChek(image, true);
        if (chek->recsPut() != desk->getRecCount() || !ok)
            qDebug() << "DpMirror::copy: the copy is not whole";
    }
}
