// The words of a return by receipt to the cashier, on the current-goods
// line: what to press in the return view, the way out once lines were
// chosen (also after the whole receipt was refused for them), and the
// refund's parts when it goes back in cash and by another kind, before the
// bank terminal starts.

#include "desk/Tellor.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QLabel>

namespace {

QString amount(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

} // namespace

void Tellor::vcHint()
{
    if (!lblTekTovar || !vcMode)
        return;
    QString text;
    if (holdsReceipt(pjcc) && pjcc->findRecKop(jrn->kopTOV) >= 0)
        text = QStringLiteral("✓ выбрано. Вернуть: Сброс, затем Итог");
    else if (!vcVzvLines.isEmpty())
        text = QStringLiteral("✓ возвращено ранее, осталось %1").arg(amount(qint64(vcNalSumma) + vcBezNalSumma));
    else
        text = QStringLiteral("Строка: «Возврат», весь чек: «Итог»");
    lblTekTovar->setText(text);
}

void Tellor::vcHintAfterRefusal()
{
    if (errWin.anykey)
        errWin.anykey->setText(QStringLiteral("Вернуть выбранное: Сброс, Сброс, Итог"));
}

void Tellor::vcSplitHint(int nal, int bezNal)
{
    if (!lblTekTovar || nal <= 0 || bezNal < 1 || vcBezNalNom < 2)
        return;
    lblTekTovar->setText(QStringLiteral("%1 %2, %3 %4")
                             .arg(oplName(1), amount(nal), oplName(vcBezNalNom), amount(bezNal)));
}
