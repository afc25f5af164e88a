// Orders: with the setting "заказы" on, postponed receipts belong to the
// current order; its receipts print as one invoice (they stay) or merge into
// one open receipt (they go). A receipt also takes a document number and a
// delivery number here.

#include "desk/Tellor.h"

#include <QFile>

#include "app/SysLoad.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

int Tellor::koZakazNom()
{
    if (!otlZakazy) {
        outVonError(1, QStringLiteral("Заказы не используются."));
        return 1;
    }
    otlZakazNom = vvNomer;
    outChekStat();
    return 0;
}

int Tellor::koMenuZakaz()
{
    if (!otlZakazy) {
        outVonError(1, QStringLiteral("Заказы не используются."));
        return 1;
    }
    if (!openReceiptFree(QStringLiteral("Выбор заказа.")))
        return 1;
    const QStringList names = otlList(-1);
    if (names.isEmpty()) {
        outError(1, QStringLiteral("Выбор заказа."), QStringLiteral("Нет заказов."));
        return 1;
    }
    otlNoms.clear();
    QList<int> counts;
    for (const QString &name : names) {
        const int z = otlFnToZak(name);
        const int at = otlNoms.indexOf(z);
        if (at >= 0) {
            ++counts[at];
        } else {
            otlNoms << z;
            counts << 1;
        }
    }
    QStringList lines;
    for (int i = 0; i < otlNoms.size(); ++i)
        lines << QStringLiteral("Заказ %1 Чеков %2").arg(otlNoms.at(i)).arg(counts.at(i));
    lstOpen(8, QStringLiteral("Заказы"), lines);
    return 0;
}

void Tellor::koNdxZakaz(int pos)
{
    if (lstChoice(pos, otlNoms.size())) {
        vvNomer = otlNoms.at(pos);
        cmdDone(QStringLiteral("ZAKAZNOM"), koZakazNom());
    }
}

QStringList Tellor::getOtlogCheks()
{
    if (otlZakazy && otlZakazNom < 0) {
        outVonError(1, QStringLiteral("Не установлен номер заказа."));
        return QStringList();
    }
    // A receipt made of them takes the open receipt.
    if (!openReceiptFree(QStringLiteral("Счёт.")))
        return QStringList();
    const QStringList names = otlList(otlZakazy ? otlZakazNom : -1);
    if (names.isEmpty())
        outError(1, QStringLiteral("Счёт."), QStringLiteral("Нет отложенных чеков"));
    return names;
}

int Tellor::koSchetCheks()
{
    const QStringList names = getOtlogCheks();
    if (names.isEmpty())
        return 1;
    pjcctmp->clear();
    chekPut(pjcctmp, jrn->creDokNom(QStringLiteral("DOKNOM"), otlZakazNom));
    for (const QString &name : names) {
        QByteArray image;
        if (!readWhole(srabPath + QLatin1Char('/') + otlSubdir + QLatin1Char('/') + name, &image))
            continue;
        chekReplace(pjcctmp2, image, false);
        // The receipt's lines without its head, total and payments.
        pjcctmp2->schetReport();
        if (pjcctmp2->getRecCount() > 0)
            chekAppend(pjcctmp, pjcctmp2->getChek(), false);
    }
    pjcctmp->tovReport();
    chekPut(pjcctmp, jrn->creSum1Rec(QStringLiteral("ITOG"), pjcctmp->itog, 0));
    pjcctmp2->clear();
    const int rc = fiscReg ? fiscReg->printTovNfc(pjcctmp, 1, QString::number(otlZakazNom)) : 1;
    SysLoad::logText(QStringLiteral("Tellor::koSchetCheks: %1 %2").arg(names.size()).arg(rc));
    pjcctmp->clear();
    // A bill the register did not print is the register's error on the screen.
    if (rc != 0 && fiscReg)
        outFrError(rc, true);
    return rc;
}

int Tellor::koChekCheks()
{
    const QStringList names = getOtlogCheks();
    if (names.isEmpty())
        return 1;
    QStringList paths;
    QList<QByteArray> lines;
    for (const QString &name : names) {
        const QString fn = srabPath + QLatin1Char('/') + otlSubdir + QLatin1Char('/') + name;
        QByteArray image;
        if (!readWhole(fn, &image))
            continue;
        chekReplace(pjcctmp2, image, false);
        // The receipt's lines without its head, total and payments.
        pjcctmp2->schetReport();
        if (pjcctmp2->getRecCount() > 0)
            lines << pjcctmp2->getChek();
        paths << fn;
    }
    pjcctmp2->clear();
    pjcc->clear();
    if (!takeBegin(paths))
        return 1;
    if (begPrdChek(0) == 0) {
        takeEnd();
        return 1;
    }
    chekPut(pjcc, jrn->creDokNom(QStringLiteral("DOKNOM"), otlZakazNom));
    for (const QByteArray &l : lines)
        chekAppend(pjcc, l, false);
    chekHeader(pjcc);
    // The merged receipt is on the disk at the desk before its files go. A
    // file that took it without its name reaching the disk goes back to
    // none: the receipts stay in the store alone.
    if (!pjcc->toFile()) {
        pjcc->clear();
        if (pjcc->lastSave() == SaveOutcome::NotDurable && !pjcc->toFile() && pjcc->lastSave() == SaveOutcome::NotSaved)
            SysLoad::logErrT(QStringLiteral("Tellor::koChekCheks: файл открытого чека не очищен, чеки и в хранилище"));
        takeEnd();
        outError(1, QStringLiteral("Чек по счёту."), QStringLiteral("Ошибка записи"));
        return 1;
    }
    for (const QString &fn : paths)
        static_cast<void>(dropStoreFile(fn));  // a file that will not go stays listed in the store
    takeEnd();
    pjcc->outCurChek(-1);
    setCurChekRow(pjcc->getCurRow());
    getJccStat();
    outChekStat();
    return 0;
}

int Tellor::koDokNomChek()
{
    if (holdsReceipt(pjcc)) {
        chekHeader(pjcc);
        if (pjcc->dokNom != -1) {
            outVonError(1, QStringLiteral("Номер документа уже есть."));
            return 1;
        }
    } else if (begPrdChek(0) == 0) {
        return 1;
    }
    lastOprRec = jrn->creDokNom(QStringLiteral("DOKNOM"), vvNomer);
    if (pjcc->putNewRec(lastOprRec) < 0) {
        outError(1, QStringLiteral("Номер документа"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Запись не помещена в чек") : pjcc->refusal);
        return 1;
    }
    if (!saveChek(QStringLiteral("Номер документа")))
        return 1;
    setCurChekRow(pjcc->getCurRow());
    outChekStat();
    return 0;
}

int Tellor::koDostavkaChek()
{
    if (holdsReceipt(pjcc)) {
        chekHeader(pjcc);
        if (pjcc->dostNom != -1)
            return 0;
    } else if (begPrdChek(flVzv ? 1 : 0) == 0) {
        return 0;
    }
    const int n = pduskorvex ? pduskorvex->getDostSmenLast() + 1 : 0;
    lastOprRec = jrn->creDokNom(QStringLiteral("DOSTNOM"), n);
    if (pjcc->putNewRec(lastOprRec) < 0) {
        outError(1, QStringLiteral("Чек доставки"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Запись не помещена в чек") : pjcc->refusal);
        return 0;
    }
    if (!saveChek(QStringLiteral("Чек доставки")))
        return 0;
    setCurChekRow(pjcc->getCurRow());
    outChekStat();
    return 0;
}
