#include "fiscal/FrHelpers.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "fiscal/FiscReg.h"
#include "settings/NastrTerm.h"

#include <QDebug>

bool enFrDbg = false;
FrErrCaseHook frErrCaseHook;

namespace {

// Choices of "подключение ден. ящика".
const int djaOsnFr = 0;
const int djaVstr = 2;

} // namespace

QString frErrText(int rc, bool main)
{
    if (main) {
        if (!fiscReg)
            return QString();
        return QStringLiteral("ФР %1: %2").arg(fiscReg->frName(), fiscReg->getErrText(rc));
    }
    if (!dopfiscReg)
        return QString();
    return QStringLiteral("Доп./ФР %1: %2").arg(dopfiscReg->frName(), dopfiscReg->getErrText(rc));
}

int frErrCase(const QString &title, bool main, QWidget *parent)
{
    FiscReg *fr = main ? fiscReg : dopfiscReg;
    FrTypeStat *stored = main ? &lastFrStat : &doplastFrStat;
    const QString text = frErrText(stored->rcBak, main);
    int choice = 0;
    if (frErrCaseHook)
        choice = frErrCaseHook(title, text, QStringLiteral("Продолжить"), QStringLiteral("Прервать"), parent);
    else
        TabLog::logErrT(title + QStringLiteral(": ") + text);
    if (choice == 1 && fr) {
        *stored = fr->stat(QStringLiteral("frErrCase"));
        return 0;
    }
    return stored->rcBak;
}

int djaOtkr(bool *main)
{
    const int vibor = nastrterm ? nastrterm->viborDJa() : djaOsnFr;
    if (vibor == djaVstr) {
        // The built-in drawer answers nothing the cashier could act on.
        TabLog::logText(QStringLiteral("djaOtkr: встроенный разъём для ДЯ"));
        return 0;
    }
    const bool osn = !dopfiscReg || vibor == djaOsnFr;
    if (main)
        *main = osn;
    qDebug() << "djaOtkr:" << osn << dopfiscReg << flDopFrOk;
    FiscReg *fr = osn ? fiscReg : dopfiscReg;
    if (!osn && !flDopFrOk)
        return 0;
    if (!fr)
        return 0;
    const int rc = fr->djaOtkr(nullptr);
    if (rc != 0)
        return rc;
    FrTypeStat *stored = osn ? &lastFrStat : &doplastFrStat;
    *stored = fr->stat(QStringLiteral("djaOtkr:"));
    return stored->rc;
}

int getSystNalogObl(int fr)
{
    FiscReg *reg = fr == 0 ? fiscReg : (fr == 1 ? dopfiscReg : nullptr);
    int rez = -1;
    if (reg && reg->getFlFN())
        rez = int(reg->taxSystems);
    qDebug() << "/getSystNalogObl fsno:" << fr << rez;
    return rez;
}

QString getTovNazv(const QByteArray &)
{
    if (nastrterm && !nastrterm->printTovNazv())
        return nastrterm->getTovNazvDflt();
    // The name field of a goods line is found through the journal's
    // description, which this build does not have yet.
    return QString();
}
