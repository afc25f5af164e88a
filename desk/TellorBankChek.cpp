// Bank receipts: the texts a bank terminal ("BANKCHEK") or the SBP payment
// ("SBPCHEK") left in a receipt, printed on a register — the first copy while
// the card payment runs, the further copies once the receipt is registered,
// and copies from the receipt view. A bank receipt the cashier gives up never
// undoes the payment.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

namespace {

// The bank receipt records of a receipt, in record order: of the kinds
// given, by default the slips of its payments.
QStringList bankTexts(JrnCurCh *chek, const QStringList &kinds = {QStringLiteral("BANKCHEK"), QStringLiteral("SBPCHEK")})
{
    QStringList texts;
    if (!chek || !jrn)
        return texts;
    QList<int> kops;
    for (const QString &k : kinds)
        kops << jrn->getKop(k);
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray rec = chek->getRec(i);
        if (kops.contains(jrn->getOper(&rec)))
            texts << TabDsr::stringFromRec(&rec, jrn->txtText, QString());
    }
    return texts;
}

} // namespace

void Tellor::readKreKrtOpt(int kind, int tipChek)
{
    if (!nastrterm) {
        bcKolvo = 2;
        bcPodtv = bcNefisk = false;
        bcVChekFr = true;
        return;
    }
    nastrterm->getKreKrtOpt(kind, tipChek, &bcKolvo, &bcPodtv, &bcNefisk, &bcVChekFr, &bcOtrezka);
}

bool Tellor::isBankChek()
{
    return isBankChek1(pjcc);
}

bool Tellor::isBankChek1(JrnCurCh *chek)
{
    return !bankTexts(chek).isEmpty();
}

void Tellor::curBankChek(int kind, bool main)
{
    bcCopies = 0;
    if (!isBankChek())
        return;
    readKreKrtOpt(kind, pjcc->chekType);
    // A slip that goes into the receipt is printed there, once.
    if (bcVChekFr)
        return;
    if (bcPodtv) {
        infOtkr(QStringLiteral("Банковский чек. Нажмите ИТОГ."), QStringLiteral("1"));
        static_cast<void>(infWait()); // the slip prints on either key: the wait lets the cashier get ready
    } else {
        infOtkr(QStringLiteral("Банковский чек."), QStringLiteral("1"));
    }
    printCurBankChek(true, main);
    infZakr();
}

void Tellor::printCurBankChek(bool first, bool main)
{
    Q_UNUSED(first)
    for (;;) {
        const int rc = printCurBankChekProc(main);
        if (rc == 0)
            break;
        const QString text = QStringLiteral("Ошибка при печати банковского чека.\r\n")
                             + QStringLiteral("%1.\r\n").arg(getFrError(rc, main))
                             + QStringLiteral("Исправьте ошибку и повторите или отмените печать.\r\n")
                             + QStringLiteral("Повторить?");
        questionOpen = true;
        const int again = errCase(QStringLiteral("Оплата по крединой карте"), text, QStringLiteral("Да"),
                                  QStringLiteral("Нет"), true, parentWid);
        questionOpen = false;
        if (again != 1)
            break;
    }
    ++bcCopies;
}

int Tellor::printCurBankChekProc(bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 0;
    if (bcNefisk) {
        const int rc = reg->openNfcChek(6);
        if (rc != 0)
            return rc;
    }
    const QStringList texts = bankTexts(pjcc);
    int rc = 0;
    for (const QString &t : texts) {
        rc = reg->printLine(t, 1);
        if (rc != 0)
            break;
    }
    if (bcNefisk || bcOtrezka) {
        const int rc1 = reg->closeAnyDoc();
        SysLoad::logText(QStringLiteral("Tellor::printCurBankChekProc rc cnt rc1: %1 %2 %3")
                             .arg(rc).arg(texts.size()).arg(rc1));
    }
    return rc;
}

void Tellor::uslCurBankChek1(JrnCurCh *chek, bool main)
{
    const QList<int> kinds = oplsNotZero(chek);
    if (kinds.isEmpty())
        return;
    bcCopies = 0;
    if (!isBankChek1(chek))
        return;
    bool found = false;
    for (int k : kinds) {
        if (k >= 2 && nastrterm
            && nastrterm->getKreKrtOpt(k, chek->chekType, &bcKolvo, &bcPodtv, &bcNefisk, &bcVChekFr, &bcOtrezka)) {
            found = true;
            break;
        }
    }
    if (!found)
        readKreKrtOpt(kinds.first(), chek->chekType);
    if (bcKolvo < 2 || bcVChekFr)
        return;
    // A copy the register refused is shown to the cashier as it fails.
    for (int i = 2; i <= bcKolvo; ++i) {
        if (bcPodtv) {
            infOtkr(QStringLiteral("Банковский чек. Нажмите ИТОГ."), QString::number(i));
            static_cast<void>(infWait()); // the copy prints on either key: the wait lets the cashier get ready
        } else {
            infOtkr(QStringLiteral("Банковский чек."), QString::number(i));
        }
        const int rc = printCurBankChek1(chek, main);
        infZakr();
        if (rc != 0)
            break;
        ++bcCopies;
    }
}

int Tellor::printCurBankChek1(JrnCurCh *chek, bool main)
{
    return printBankLines(bankTexts(chek), main);
}

int Tellor::printSettledSlips(int kind, bool main)
{
    readKreKrtOpt(kind, pjcc ? pjcc->chekType : 2);
    return printBankLines(bankTexts(pjcc, {QStringLiteral("BANKCHEK"), QStringLiteral("BANKAVR")}), main);
}

int Tellor::printBankLines(const QStringList &texts, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 0;
    int rc = bcNefisk ? reg->openNfcChek(6) : 0;
    if (rc != 0) {
        outFrError(rc, main);
        return rc;
    }
    for (const QString &t : texts) {
        rc = reg->printLine(t, 1);
        if (rc != 0) {
            outFrError(rc, main);
            return rc;
        }
    }
    rc = reg->closeAnyDoc();
    if (rc != 0)
        outFrError(rc, main);
    return rc;
}

int Tellor::uslCurBankChek(const QList<int> &kinds, bool main, bool all)
{
    if (kinds.isEmpty() || !isBankChek())
        return 0;
    bool found = false;
    for (int k : kinds) {
        if (nastrterm
            && nastrterm->getKreKrtOpt(k, pjcc->chekType, &bcKolvo, &bcPodtv, &bcNefisk, &bcVChekFr, &bcOtrezka)) {
            found = true;
            break;
        }
    }
    if (!found)
        readKreKrtOpt(kinds.first(), pjcc->chekType);
    const int passes = all ? 1 : bcKolvo - 1;
    for (int i = 1; i <= passes; ++i) {
        if (bcPodtv) {
            infOtkr(QStringLiteral("Банковский чек. Нажмите ИТОГ."), QString::number(i));
            static_cast<void>(infWait()); // the slip prints on either key: the wait lets the cashier get ready
        } else {
            infOtkr(QStringLiteral("Банковский чек."), QString::number(i));
        }
        printCurBankChek(false, main);
        infZakr();
    }
    return 0;
}

void Tellor::koPrintBankChek()
{
    const bool main = getCurFr() == 1;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return;
    const int open = bcNefisk ? reg->openNfcChek(6) : 0;
    if (open != 0) {
        outFrError(open, main);
        return;
    }
    for (const QString &t : bankTexts(shownChek())) {
        const int rc = reg->printLine(t, 1);
        if (rc != 0) {
            outFrError(rc, main);
            return;
        }
    }
    const int rc = reg->closeAnyDoc();
    if (rc != 0)
        outFrError(rc, main);
}

int Tellor::koBankChek()
{
    if (kasRegim == 4) {
        koPrintBankChek();
        koCancel(QString());
        return 0;
    }
    outError(1, QStringLiteral("Банк. чек по журналу."), QStringLiteral("Операция запрещена."));
    return 1;
}

int Tellor::koLastPpChek()
{
    outError(1, QStringLiteral("Последний чек по пинпаду."), QStringLiteral("Функция запрещена."));
    return 1;
}

int Tellor::koNomPpChek()
{
    outError(1, QStringLiteral("Повторный чек по пинпаду."), QStringLiteral("Функция запрещена."));
    return 1;
}
