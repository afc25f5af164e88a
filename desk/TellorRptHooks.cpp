// What the reports service reaches of the desk through the administrator
// reports: the cancellation of all postponed receipts at the shift close
// under the cashier at the desk, and the drop of its copies of the last
// receipts when a close starts.

#include "desk/Tellor.h"

#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"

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
    KasAdmRpt::koOtmChek = [self](bool emergency) { return self ? self->koOtmChek(emergency) : 1; };
    KasAdmRpt::chekStat = [self]() { return self ? self->getChekStat() : 0; };
    Reports::delLastCheks = [self]() {
        if (self)
            self->delLastCheks();
    };
}
