// Operations of the desk parts still to come: receipt entry, payment and
// closing, authorization, the desk's windows and self-service. Each command
// answers "Операция не реализована" as the command "DOK" does and changes
// nothing; each helper the dispatcher calls around a command does nothing.
// They are replaced one by one as those parts are built.

#include "desk/Tellor.h"

#include <QLabel>

#include "app/SysLoad.h"
#include "directories/SpravKas.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "ui/PopupWins.h"

int Tellor::notBuilt(const QString &name, const QString &args)
{
    SysLoad::logText(QStringLiteral("Tellor::%1: %2").arg(name, args));
    return koMiss();
}

void Tellor::quiet(const QString &name) const
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::%1:").arg(name));
}

int Tellor::getCurTovRowOnRecNum(int rec)
{
    quiet(QStringLiteral("getCurTovRowOnRecNum"));
    Q_UNUSED(rec)
    return rec;
}

void Tellor::udalSkdAll()
{
    quiet(QStringLiteral("udalSkdAll"));
}

void Tellor::outDpChek()
{
    quiet(QStringLiteral("outDpChek"));
}

bool Tellor::isRuchSkdNbkPI()
{
    quiet(QStringLiteral("isRuchSkdNbkPI"));
    return false;
}

// Shared operations: each answers as if its part had nothing to do, until
// that part is built. The right check already follows the rights table, but
// asks no administrator.

// that part is built.

// Storno, cancellation and returns hand these over to the marking, keg,
// EGAIS and promotion parts; until those are built a hand-over refuses as an
// operation not built, and the questions answer "no".

// Operations of other parts that the reports and the cashier's menu call.

