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
