// Copies of registered receipts: the duplicate and the goods receipt of the
// last receipt of each register or of one found by its number, the copies
// printed on their own after a total, the receipt view of the shift's
// receipts, and whether the open receipt goes on paper at all.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"

#include <QFile>

// Prints the viewed receipt on the register that main picks and returns 0 or the first failing
// code. The caller must have set viewChek: with no viewed receipt or no such register it returns 1
// and shows no message. clearAfter empties viewChek after a failed print as well as a good one,
// for callers that only lend a scratch receipt.
int Tellor::koPrintTovPovtChek(bool tov, bool main, bool clearAfter)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!viewChek || !reg)
        return 1;
    viewChek->tovReport();
    chekHeader(viewChek);
    pbarOtkr(tov ? QStringLiteral("Печать товарного чека") : QStringLiteral("Печать повторного чека"));
    // The first number of the pair is the error code tested below; the second goes to the log
    // only.
    const QPair<int, int> r = tov ? reg->tovChek(viewChek) : reg->povtChek(viewChek);
    pbarZakr();
    SysLoad::logText(QStringLiteral("Tellor::koPrintTovPovtChek: %1 %2 %3 %4").arg(tov).arg(main).arg(r.first).arg(r.second));
    if (r.first != 0) {
        if (clearAfter)
            viewChek->clear();
        outFrError(r.first, main);
        return r.first;
    }
    osnKlavOtkr();
    if (!tov)
        povtEgaisKvit(main);
    if (clearAfter)
        viewChek->clear();
    // The fresh status is kept for its register even when it carries an error; koLastProsmChek
    // later takes the number of the last receipt from it.
    const FrTypeStat st = reg->stat(QStringLiteral("koPrintTovPovtChek"));
    (main ? lastFrStat : doplastFrStat) = st;
    if (st.rc != 0) {
        outFrError(st.rc, main);
        return st.rc;
    }
    setFrParmForChek(main);
    // A failed journal write is only logged: the copy is already on paper, so the result stays 0.
    if (pjcc && jrn && !pjcc->unloadRec(creKasIdfRec(QStringLiteral("NFSKCHEK"), chekNomFr, 6, main)))
        SysLoad::logErrT(QStringLiteral("Tellor::koPrintTovPovtChek: запись NFSKCHEK не записана в журнал"));
    lastNfChekNom = chekNomFr;
    return 0;
}

// A receipt of the shift found by its number becomes the one viewed.
bool Tellor::findViewChek(int nomOsn, int nomDop, bool *main, bool mainFirst, int typeOsn, int typeDop)
{
    bool m = true;
    // viewChek, viewChekMain and *main change only after a successful search; a failed one leaves
    // all three as they were.
    if (!koFindChek(nomOsn, nomDop, &m, mainFirst, typeOsn, typeDop) || !pvcjcc)
        return false;
    viewChek = pvcjcc;
    viewChekMain = m;
    if (main)
        *main = m;
    return true;
}

// Searches by number for type 2 first and for type 3 only when a repeat copy is wanted, so a goods
// receipt is not printed for type 3. Refusals are shown to the cashier and return 0; a nonzero
// result comes from the printing itself.
int Tellor::koTovPovtChek(int nomOsn, int nomDop, bool tov, bool mainFirst)
{
    getJccStat();
    if (!openReceiptFree(QStringLiteral("Печать повторного/товарного чека")))
        return 0;
    bool main = true;
    bool found = findViewChek(nomOsn, nomDop, &main, mainFirst, 2, 2);
    if (!found && !tov)
        found = findViewChek(nomOsn, nomDop, &main, mainFirst, 3, 3);
    if (!found) {
        outError(1, QString(), QStringLiteral("Чек не найден."));
        return 0;
    }
    return koPrintTovPovtChek(tov, main, false);
}

int Tellor::koNomTovPovtChek(bool tov, bool mainFirst)
{
    return koTovPovtChek(vvNomer, vvNomer, tov, mainFirst);
}

// The copies kept of the last receipts; "D" keys print the additional
// register's copy alone.
int Tellor::koLastTovPovtChek(bool tov, bool both)
{
    // Regime 4 is the receipt view set by showViewChek: the copy is of the receipt on the screen,
    // not of a kept file, and both has no effect. The view is left only when no error stands, so
    // after a failure the receipt stays there for another try.
    if (kasRegim == 4) {
        const int rc = koPrintTovPovtChek(tov, getCurFr() != 0, false);
        if (lastErrCode == 0) {
            koCancel(QString());
            toTovchek();
        }
        return rc;
    }
    getJccStat();
    if (!openReceiptFree(QStringLiteral("Печать повторного/товарного чека")))
        return 0;
    QStringList errs;
    // Index 0 is the main register and 1 the additional one, so without both the loop starts at 1.
    // A register with no kept file is passed over silently, and if neither has one the result is
    // 0.
    for (int fr = both ? 0 : 1; fr < 2; ++fr) {
        const QString fn = lastChekFn(fr);
        if (fn.isEmpty() || !QFile::exists(fn))
            continue;
        pjcctmp->clear();
        // An unreadable or empty file is noted and the loop goes on, so one register's bad file
        // does not hold back the other's copy. The notes are shown together at the end.
        if (!pjcctmp->load(fn) || pjcctmp->getRecCount() == 0) {
            pjcctmp->clear();
            errs << (fr == 0 ? QStringLiteral("Ошибка чтения последнего чека для основного ФР")
                             : QStringLiteral("Ошибка чтения последнего чека для дополнительного ФР"));
            continue;
        }
        viewChek = pjcctmp;
        viewChekMain = fr == 0;
        // viewChekMain says whose receipt this is, while main says which register prints it; they
        // come from different sources and need not agree.
        const bool main = (fr == 0 ? getCurFr() : getCurDopFr()) != 0;
        if (koPrintTovPovtChek(tov, main, true) != 0)
            return lastErrCode;
    }
    if (!errs.isEmpty()) {
        outError(1, QStringLiteral("Печать повторного/товарного чека"), errs.join(QStringLiteral("\r\n")));
        return 1;
    }
    return 0;
}

// Prints the repeat copies first, then the goods receipts, in the numbers set for the type of the
// receipt just registered. With povt 2 and tov 1 the calls are repeat 1, repeat 2, goods 1, and
// each call covers both registers.
void Tellor::avtTovPovtChek()
{
    int povt = 0, tov = 0;
    bool podtv = false;
    if (!nastrterm || !nastrterm->getApcOpt(regChekType, &povt, &tov, &podtv) || (povt <= 0 && tov <= 0))
        return;
    SysLoad::logText(QStringLiteral("Tellor::avtTovPovtChek: %1 %2 %3 %4").arg(regChekType).arg(povt).arg(tov).arg(podtv));
    const auto copy = [&](bool goods, int i) {
        const QString title = goods ? (podtv ? QStringLiteral("Товарный чек. Нажмите ИТОГ.") : QStringLiteral("Товарный чек."))
                                    : (podtv ? QStringLiteral("Повторный чек. Нажмите ИТОГ.") : QStringLiteral("Повторный чек."));
        infOtkr(title, QString::number(i));
        if (podtv)
            static_cast<void>(infWait()); // the copy prints on either key: the wait lets the cashier get ready
        infZakr();
        // The result is only passed to cmdDone, so a copy that fails does not stop the next ones
        // from being tried.
        cmdDone(goods ? QStringLiteral("TOVCHEK") : QStringLiteral("POVTCHEK"), koLastTovPovtChek(goods, true));
    };
    for (int i = 1; i <= povt; ++i)
        copy(false, i);
    for (int i = 1; i <= tov; ++i)
        copy(true, i);
}

void Tellor::showViewChek()
{
    sprZakr();
    proKlavOtkr();
    // The view's own receipt when the desk keeps one, else the found one.
    JrnCurCh *shown = viewChek;
    // findViewChek leaves viewChek equal to pvcjcc, and then nothing is copied. Any other viewed
    // receipt has its content put into pvcjcc first, because that is the one bound to the table.
    if (pvcjcc && viewChek != pvcjcc) {
        chekReplace(pvcjcc, viewChek->getChek(), false);
        shown = pvcjcc;
    }
    if (tabChek && !bindChekTab(shown, chekViewNames.value(0), resizeKx, resizeKy, QStringLiteral("Просмотр чека")))
        return;
    shown->outCurChek(-1);
    // Set last, so a table that could not be bound leaves the desk in its former regime.
    kasRegim = 4;
}

int Tellor::koLastProsmChek(bool mainFirst)
{
    getJccStat();
    if (!openReceiptFree(QStringLiteral("Просмотр чека")))
        return 0;
    const int nomOsn = lastFrStat.lastChek;
    // Without an additional register its number is given as -1.
    const int nomDop = dopfiscReg ? doplastFrStat.lastChek : -1;
    // With two registers and this setting the cashier chooses one: 1 or 2 replaces the mainFirst
    // passed in, and another number or a cancelled prompt ends the command without a view.
    if (dopfiscReg && nastrterm && nastrterm->viborFr() == 2) {
        if (!getNomerFr(QStringLiteral("Просмотр чека"))) {
            outError(1, QStringLiteral("Просмотр чека."), QStringLiteral("Два ФР - ввод отменён."));
            return 0;
        }
        if (vvNomer == 1) {
            mainFirst = true;
        } else if (vvNomer == 2) {
            mainFirst = false;
        } else {
            outError(1, QStringLiteral("Просмотр чека."), QStringLiteral("Два ФР - неверный номер ФР."));
            return 0;
        }
    }
    if (!findViewChek(nomOsn, nomDop, nullptr, mainFirst, -1, -1)) {
        outError(1, QString(), QStringLiteral("Чек не найден."));
        return 0;
    }
    showViewChek();
    return 0;
}

int Tellor::koNomProsmChek(bool mainFirst)
{
    getJccStat();
    if (!openReceiptFree(QStringLiteral("Просмотр чека")))
        return 0;
    if (!findViewChek(vvNomer, vvNomer, nullptr, mainFirst, -1, -1)) {
        outError(1, QString(), QStringLiteral("Чек не найден."));
        return 0;
    }
    showViewChek();
    return 0;
}

void Tellor::putChekPrint(bool print)
{
    // Earlier answers are removed until none is left, so the receipt holds one CHEKPRINT record,
    // the latest, with 1 for paper and 0 for none.
    while (pjccRemove(QStringLiteral("CHEKPRINT"))) {
    }
    pjccAppend(jrn->creDokNom(QStringLiteral("CHEKPRINT"), print ? 1 : 0));
}

int Tellor::koChekPrint(bool print)
{
    getJccStat();
    if (!holdsReceipt(pjcc)) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return 0;
    }
    putChekPrint(print);
    // An unprinted receipt asks for the buyer's address; it is not required.
    if (!print)
        static_cast<void>(testAdrTelPokChekPrint()); // the address asked is in the receipt
    return 0;
}

void Tellor::testChekPrint()
{
    if (!nastrterm || !nastrterm->zaprChekPrint())
        return;
    // The question comes before the receipt's state is read, so the answer is stored only if the
    // receipt is still open once the cashier has replied. Answer 1 means print; any other result
    // is stored as 0.
    const int rc = errCase(QStringLiteral("Запрос печати чека"), QStringLiteral("Печатать чек?"), QStringLiteral("Да"),
                           QStringLiteral("Нет"), false, kasWin);
    getJccStat();
    if (!holdsReceipt(pjcc)) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return;
    }
    putChekPrint(rc == 1);
}

void Tellor::koSubChek()
{
    if (!pjcc || !jrn)
        return;
    const QByteArray rec = jrn->creSkdNbkPiRec(QStringLiteral("SUBCHEK"), 0, QStringLiteral("SKDSUBCHEK"), 0, 0,
                                               QStringLiteral("Скидка с подчека"));
    pjccAppend(rec);
    // Also kept as the last operation, besides being added to the receipt.
    lastOprRec = rec;
}
