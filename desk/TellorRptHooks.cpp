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
    KasAdmRpt::supTotals = [self](int *count, int *nal, int *beznal) {
        return self ? self->rptOtlogChekSUP(count, nal, beznal, false) : 1;
    };
    KasAdmRpt::supMinFn = [self]() { return self ? self->minSupChekFn(-1) : QString(); };
    KasAdmRpt::supPrintNext = [self]() { return self ? self->printNextSupChek() : 1; };
    KasAdmRpt::supVib = [self]() {
        if (!self)
            return qMakePair(1, QStringLiteral("Нет кассы"));
        const int rc = self->rptVibChekSUP();
        return qMakePair(rc, self->lastErrText);
    };
    Reports::delLastCheks = [self]() {
        if (self)
            self->delLastCheks();
    };
}
