// Correction receipts of the simulated day: an amount of income or of
// expense that was not registered in time. The desk registers one only on a
// single register with a fiscal storage, which the software register of the
// day has not: the correction is refused and told ("Не поддерживается
// текущим ФР"; over two registers "Установите только основной ФР или только
// дополнительный ФР" first) before anything is printed, nothing of it in the
// journal or the register, the shift's money as it was (the checks after the
// step set it against the ledger, which the correction leaves alone).

#include "DayDesk.h"

#include <QFile>

namespace sim {

QString DayDesk::correction(const Step &s)
{
    const bool income = s.b % 2 == 0;
    // Any amount up to the receipt's maximum, 0 among them.
    const Money amount = Money(s.a) * (1 + (s.b / 2) % 10000) % (Ledger::receiptMax + 1);
    const int recsBefore = journalRecs().size();
    const FrSimRegs before = fr.r;
    QFile::remove(fr.tapePath());
    typeKeys(Ledger::money(amount) + (income ? QStringLiteral(" KORRPRIH") : QStringLiteral(" KORRRASH")));
    const QString what = QStringLiteral("the correction receipt");
    same(&faults, what, err(),
         dfr ? QStringLiteral("Чек коррекции / Установите только основной ФР или только дополнительный ФР")
             : QStringLiteral("Чек коррекции / Не поддерживается текущим ФР"));
    same(&faults, what + QStringLiteral(": the journal's records"), journalRecs().size(), recsBefore);
    same(&faults, what + QStringLiteral(": the register's documents"), fr.r.lastDok, before.lastDok);
    same(&faults, what + QStringLiteral(": the register's tape"), tape(), QString());
    if (desk->pjcc->getRecCount() != 0)
        faults << what + QStringLiteral(" is left open");
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return QString();
}

} // namespace sim
