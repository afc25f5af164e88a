// Correction receipts of the simulated day: an amount of income or of
// expense that was not registered in time. The desk registers one only on a
// single register with a fiscal storage: for the step the day's software
// register works with one (its setting in place for the step alone), and
// the correction is registered in cash, its document on the tape, its
// records in the journal, its sum and count in the register's own
// correction registers, its cash in the drawer and the shift's takings;
// one of expense beyond the drawer is refused and told, nothing of it
// anywhere. Over two registers the desk refuses it before anything is
// printed ("Установите только основной ФР или только дополнительный ФР").
// The ledger books it from the step's own amount; after every step the
// register's and the journal's corrections are set against it.

#include "DayDesk.h"

#include <QFile>
#include <QScopeGuard>

namespace sim {

QString DayDesk::correction(const Step &s)
{
    const bool income = s.b % 2 == 0;
    // Any amount up to the receipt's maximum, 0 among them; an expense now
    // and then within the drawer.
    Money amount = Money(s.a) * (1 + (s.b / 2) % 10000) % (Ledger::receiptMax + 1);
    if (!income && (s.b / 2) % 2 == 0 && L.drawer > 0)
        amount = 1 + Money(s.a) % L.drawer;
    const int recsBefore = journalRecs().size();
    const FrSimRegs before = fr.r;
    QFile::remove(fr.tapePath());
    // The register with a fiscal storage for this step alone (a start made
    // again inside it takes the day's setting back).
    const bool hadFn = fr.flFN;
    if (!dfr)
        fr.flFN = true;
    const auto fnBack = qScopeGuard([this, hadFn] { fr.flFN = hadFn; });
    typeKeys(Ledger::money(amount) + (income ? QStringLiteral(" KORRPRIH") : QStringLiteral(" KORRRASH")));
    const QString what = QStringLiteral("the correction receipt");
    const bool taken = !dfr && (income || amount <= L.drawer);
    if (!taken) {
        if (dfr)
            same(&faults, what, err(),
                 QStringLiteral("Чек коррекции / Установите только основной ФР или только дополнительный ФР"));
        else if (!err().endsWith(QStringLiteral("Ошибка 12 В ФР нет денег для выплаты")))
            faults << what + QStringLiteral(" of expense beyond the drawer is told \"%1\"").arg(err());
        // Nothing of the document in the journal (the register's refusal
        // is journalled as its errors are).
        const QList<QByteArray> recs = journalRecs();
        for (int i = recsBefore; i < recs.size(); ++i) {
            QByteArray x = recs.at(i);
            const QString k = kind(x);
            if (k == QLatin1String("CHEKNACH") || k == QLatin1String("CHEKKON") || k.startsWith(QLatin1String("KORR")))
                faults << what + QStringLiteral(" refused is journalled: ") + k;
        }
        same(&faults, what + QStringLiteral(": the register's documents"), fr.r.lastChek, before.lastChek);
        if (dfr)
            same(&faults, what + QStringLiteral(": the register's tape"), tape(), QString());
        if (desk->pjcc->getRecCount() != 0)
            faults << what + QStringLiteral(" is left open");
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    }
    if (!err().isEmpty())
        return what + QStringLiteral(" refused: ") + err();
    (income ? L.korrPrih : L.korrRash).add(amount);
    L.drawer += income ? amount : -amount;
    // One document more, on the tape with its kind and cash; in the journal
    // its start, its amount and its end with the register's number (beside
    // what the desk journals of its own).
    same(&faults, what + QStringLiteral(": the register's documents"), fr.r.lastChek, before.lastChek + 1);
    const QString t = tape();
    for (const QString &l : {income ? QStringLiteral("КОРРЕКЦИЯ ПРИХОДА") : QStringLiteral("КОРРЕКЦИЯ РАСХОДА"),
                             tapeLine(QStringLiteral("НАЛИЧНЫМИ"), Ledger::money(amount), 32, false),
                             tapeLine(QStringLiteral("Документ №"), QString::number(before.lastChek + 1), 32, false)})
        if (!t.contains(l))
            faults << what + QStringLiteral(": the tape has no \"%1\"").arg(l);
    const QList<QByteArray> recs = journalRecs();
    QStringList got;
    for (int i = recsBefore; i < recs.size(); ++i) {
        QByteArray x = recs.at(i);
        const QString k = kind(x);
        if (k == QLatin1String("KORRPRIH") || k == QLatin1String("KORRRASH"))
            got << k + QLatin1Char(' ') + Ledger::money(TabDsr::int64FromRec(&x, j().s1Summa));
        else if (k == QLatin1String("CHEKKON"))
            got << k + QLatin1Char(' ') + QString::number(TabDsr::intFromRec(&x, j().kiChekNom));
        else if (k == QLatin1String("CHEKNACH"))
            got << k;
    }
    same(&faults, what + QStringLiteral(": the journal's records"), got.join(QStringLiteral("; ")),
         QStringLiteral("CHEKNACH; %1 %2; CHEKKON %3")
             .arg(income ? QStringLiteral("KORRPRIH") : QStringLiteral("KORRRASH"), Ledger::money(amount))
             .arg(before.lastChek + 1));
    if (desk->pjcc->getRecCount() != 0)
        faults << what + QStringLiteral(" is left open");
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return QString();
}

void DayDesk::checkCorrections()
{
    const auto text = [](int count, Money total) { return QStringLiteral("%1 %2").arg(count).arg(Ledger::money(total)); };
    same(&faults, QStringLiteral("the register's corrections of income"), text(fr.r.kolkorrprih, fr.r.sumkorrprih),
         text(L.korrPrih.count, L.korrPrih.total));
    same(&faults, QStringLiteral("the register's corrections of expense"), text(fr.r.kolkorrrash, fr.r.sumkorrrash),
         text(L.korrRash.count, L.korrRash.total));
    // Each correction the register took is in the shift's journal once.
    LedgerCount prih, rash;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("KORRPRIH"))
            prih.add(TabDsr::int64FromRec(&x, j().s1Summa));
        else if (k == QLatin1String("KORRRASH"))
            rash.add(TabDsr::int64FromRec(&x, j().s1Summa));
    }
    same(&faults, QStringLiteral("the journal's corrections of income"), text(prih.count, prih.total),
         text(L.korrPrih.count, L.korrPrih.total));
    same(&faults, QStringLiteral("the journal's corrections of expense"), text(rash.count, rash.total),
         text(L.korrRash.count, L.korrRash.total));
}

} // namespace sim
