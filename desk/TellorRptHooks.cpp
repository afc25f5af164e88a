// What the reports service reaches of the desk through the administrator
// reports: the cancellation of all postponed receipts at the shift close
// under the cashier at the desk.

#include "desk/Tellor.h"

#include "admin/KasAdmRpt.h"

#include <QPointer>

void Tellor::setOtlHook()
{
    QPointer<Tellor> self(this);
    KasAdmRpt::otmOtlChek = [self]() {
        if (!self)
            return qMakePair(1, QStringLiteral("Отложенные чеки не отменены."));
        const TypeErrRpt rez = self->otmAllOtlChek(self->kasNom, self->kasPrava, self->kasFio);
        return qMakePair(rez.code, rez.text);
    };
}
