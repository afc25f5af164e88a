// The list of the shift's receipts with the choice of one to view, and the
// cash that a delivery receipt moves out of or into the drawer.

#include "desk/Tellor.h"

#include "admin/KasAdmRpt.h"
#include "app/SysLoad.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/JrnCurCh.h"
#include "ui/KasWin.h"

int Tellor::koSmenProsmChek()
{
    const QString title = QStringLiteral("Отчёт по чекам текущей смены");
    if (smenProsmBusy)
        return 0;
    smenProsmBusy = true;
    regChekImage.clear();
    regChekOpr.clear();
    const int rc = kasadmrpt ? kasadmrpt->rptChekRpt(title, kasWin) : 1;
    SysLoad::logText(QStringLiteral("Tellor::koSmenProsmChek: %1").arg(rc));
    if (rc == 1) {
        regChekImage.clear();
        regChekOpr.clear();
        // Nothing to choose from says why; a plain leave says nothing.
        if (kasadmrpt && !kasadmrpt->getLastMsg().isEmpty())
            outError(1, title, kasadmrpt->getLastMsg());
    }
    deskFocus();
    if (!regChekImage.isEmpty())
        koRegChekOpr();
    smenProsmBusy = false;
    return 0;
}

void Tellor::chekDostViplNal(int summa, bool main, int dostNom, int chekNom)
{
    static_cast<void>(chekDostNal(summa, main, dostNom, chekNom, 8)); // a refusal is shown with the register's error
}

bool Tellor::chekDostVnesNal(int summa, bool main, int dostNom, int chekNom)
{
    return chekDostNal(summa, main, dostNom, chekNom, 7);
}

bool Tellor::chekDostNal(int summa, bool main, int dostNom, int chekNom, int kind)
{
    if (!pduskorvex || !pduskorvex->dostVipl || dostNom < 0 || !kasadmrpt)
        return false;
    // The cash document is built in the open receipt's store: the register
    // errors waiting alone there go to the journal first. While the journal
    // refuses them it would refuse the document too: the drawer is left as
    // it is. (A receipt being registered waits in the journal's spare store.)
    if (!frErrorsToJournal(kind == 8 ? QStringLiteral("Выплата по чеку доставки")
                                     : QStringLiteral("Внесение по чеку доставки")))
        return false;
    pduskorvex->putDostSmenLast(dostNom);
    // The receipt object carries the header of the detail receipt.
    pjcc->clear();
    chekPut(pjcc, creKasIdfRec(QStringLiteral("CHEKNACH"), 0, kind, main));
    const int rc = kasadmrpt->chekViplNal(pjcc, summa, main, chekNom, true, kind);
    SysLoad::logText(QStringLiteral("Tellor::chekDostNal: %1 %2 %3 %4 %5 %6")
                         .arg(kind)
                         .arg(summa)
                         .arg(main)
                         .arg(dostNom)
                         .arg(chekNom)
                         .arg(rc));
    if (rc != 0)
        outFrError(rc, main);
    // Cash the register moved is moved, whatever failed after it: a receipt
    // tried again must not move it twice.
    return rc == 0 || kasadmrpt->nalMoved();
}
