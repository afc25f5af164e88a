#include "admin/KasAdmRpt.h"

KasAdmRpt *kasadmrpt = nullptr;

KasAdmRpt::KasAdmRpt(QObject *parent)
    : QObject(parent)
{
}

// The report is built by the administrator reports; until they are in place
// no sales report is written.
int KasAdmRpt::rptSal(const ParaZI &shift)
{
    Q_UNUSED(shift);
    fLastMsg = tr("Отчёт по продажам не построен.");
    return 1;
}

// The postponed receipts are cancelled by the desk's own operation, which is
// not in place yet: the close says so among its messages.
int KasAdmRpt::otmAllOtlChek()
{
    fLastMsg = tr("Отложенные чеки не отменены.");
    return 1;
}
