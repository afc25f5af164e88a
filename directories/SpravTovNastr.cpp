/*
 * Passes the settings' questions on to the goods directory in use and keeps no data of its own.
 * The methods read spravtov without a check, so a caller must take the object through the
 * installed function, which gives null while no directory is set.
 */
#include "directories/SpravTovNastr.h"

#include "directories/SpravTov.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

void SpravTovNastr::install()
{
    // Static, so the pointer handed out outlives this call.
    static SpravTovNastr answer;
    static_cast<void>(NastrTovInfo::install([]() -> NastrTovInfo * { // the same source every time
        return spravtov ? &answer : nullptr;
    }));
}

bool SpravTovNastr::hasOtdel() const
{
    return spravtov->otdelFld != nullptr;
}

bool SpravTovNastr::hasGrp() const
{
    return spravtov->grpFld != nullptr;
}

QString SpravTovNastr::otdFile() const
{
    return spravtov->otdFn;
}

QString SpravTovNastr::grpFile() const
{
    return spravtov->grpFn;
}

bool SpravTovNastr::ifMPriznak() const
{
    return spravtov->ifMPriznak();
}

QString SpravTovNastr::mpText(QByteArray *rec) const
{
    return TabDsr::reprFromRec(rec, spravtov->mpFld, QString::fromLatin1(fmtPlain));
}

int SpravTovNastr::otdelFromRecord(QByteArray *rec) const
{
    return spravtov->otdelFromRecord(rec);
}

bool SpravTovNastr::isPlanOst() const
{
    return spravtov->isPlanOst();
}
