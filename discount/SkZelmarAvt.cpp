// SkZelmar: the automatic-discount run, the removal of what a run wrote,
// and the handler of a settings table the administrator saved. A run always
// clears what the previous one wrote first, so that every run leaves
// exactly one set of discounts in the receipt.
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

#include <optional>

namespace {

// Clears the flag when the run ends, however it ends.
struct RunGuard
{
    // A reference, so the guard resets the caller's own flag and must not outlive it.
    bool &flag;
    explicit RunGuard(bool &f) : flag(f) { flag = true; }
    ~RunGuard() { flag = false; }
};

} // namespace

// Wraps the run in withRecCheck, so a discount record refused by the receipt turns an otherwise
// good run into an error.
int SkZelmar::vichAvtSkd(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly)
{
    return withRecCheck([&]() { return vichAvtSkdRun(receipt, desk, bonusOnly); });
}

// Removes old discounts, then applies the lunch scheme, then promotions with either conditions or
// the card percent, and last the bonus. The order matters: each step writes into the receipt that
// the next one reads.
int SkZelmar::vichAvtSkdRun(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly)
{
    // A run asked from inside a run (the storno of a bonus payment asks the
    // desk's discount stage again): the outer run finishes the receipt.
    if (avtRunning || !receipt || !jrn)
        return 0;
    // Stands after the check above, so a nested call returns without a guard and cannot clear the
    // flag of the outer run.
    RunGuard guard(avtRunning);
    tellor = desk;
    ispSkd1 = getAvtIspSkd1();
    ispSkd2 = getAvtIspSkd2();
    curChek = receipt;
    skdProc = 0;
    curChek->tovReport();
    // The bonus-only call leaves before the removal, so the discounts already in the receipt stay
    // as they are.
    if (bonusOnly) {
        if (!receiptCard(curChek).isEmpty() && curChek->dkKind == 1)
            vichBonSkd();
        return 0;
    }
    // Some desk paths run without removing first: what an earlier run wrote
    // goes before anything is written again.
    udalSkdItg(receipt);
    const bool card = !receiptCard(curChek).isEmpty();
    const bool bonus = card && curChek->dkKind == 1;
    // A bonus card, kind 1, gives no percent discount; vichBonSkd handles it at the end.
    dkProc = card && !bonus ? curChek->dkProc : 0;
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    chekDate = now.date();
    chekTime = now.time();
    vichSkd11obed();

    int closed = 0;
    bool tail = false;
    static_cast<void>(curChek->getSubChekCount(&tail, &closed)); // only the count of closed sub-receipts is wanted
    bool done = false;
    if (ispSkd2 == 0 || ispSkd2 == 1) {
        if (getAvtOption(QStringLiteral("Скидка по дисконтной карте"), QStringLiteral("на чек"))
                == QStringLiteral("на подчек")
            && closed > 0) {
            vichAvtSkdSubChek();
            done = true;
        }
    }
    if (!done)
        vichAvtSkdPi();
    curChek->tovReport();
    if (bonus)
        vichBonSkd();
    curChek->outCurChek(-1);
    return 0;
}

// Promotions come first in every case. If there are conditions, they replace the plain card
// percent, which is used only when uslCount is 0.
void SkZelmar::vichAvtSkdPi()
{
    vichAkcSkd();
    if (uslCount != 0) {
        if (ispSkd2 == 2) {
            vichAvtSkdUslPi();
            return;
        }
        vichChekBasSumPi(-1, nullptr);
        if (sumBase != 0 || skdMaxSum != 0) {
            // A negative result means that no condition applied, and nothing is written.
            if (vichUslSkdPi() >= 0) {
                skdSum = uslMaxSkd;
                skdProc = uslProc;
                skdUslPiToChek(skdProc);
            }
        }
        return;
    }
    if (ispSkd2 != 2 && !receiptCard(curChek).isEmpty() && dkProc != 0 && curChek->dkKind != 1) {
        vichChekBasSumPi(dkProc, nullptr);
        skdProc = dkProc;
        skdSum = procOfSum(sumBase, dkProc);
        skdText.clear();
        skdPiToChek(skdProc, -1);
    }
}

// Gives each sub-receipt the percent of its own card. The records of a sub-receipt are changed in
// a copy and written back as a block, while the totals are gathered for the closing record.
void SkZelmar::vichAvtSkdSubChek()
{
    vichAkcSkd();
    skdText.clear();
    bool tail = false;
    int closed = 0;
    const int n = curChek->getSubChekCount(&tail, &closed);
    if (n == 0) {
        skdSum = 0;
        sumNoBase = 0;
        addSkdPiToChek(-1);
        return;
    }
    int totalSkd = 0;
    int totalNoBase = 0;
    int from = 0;
    const int cnt = curChek->getRecCount();
    while (from < cnt) {
        bool last = false;
        QByteArray recs = curChek->getNextSubChek(from, &last);
        const int size = curChek->getChekRecCount(&recs);
        // An empty block would leave the position where it is and repeat the loop forever.
        if (size <= 0)
            break;
        // Reports on this block alone, so the card read next is the one of this sub-receipt and
        // not of the whole receipt.
        curChek->tovReport(&recs);
        const bool card = !receiptCard(curChek).isEmpty();
        const int p = card && curChek->dkKind != 1 ? curChek->dkProc : 0;
        dkProc = p;
        if (p != 0) {
            vichChekBasSumPi(p, &recs);
            skdProc = p;
            skdSum = procOfSum(sumBase, p);
            skdPiToSubChek(p, -1, &recs);
            totalSkd += skdSum;
            totalNoBase += sumNoBase;
            QByteArray end = curChek->getChekRec(size - 1, nullptr, &recs);
            // The unfinished tail has no closing record, so the sums are stored only where the
            // block ends in one.
            if (jrn->getOper(&end) == jrn->kopSUBCHEK) {
                TabDsr::int64ToRec(sumNoBase + sumBase + sumMaxBase, &end, jrn->piSumma);
                // The percent is shown only if it holds for the whole sub-receipt: with 500 in
                // sumNoBase it is written as 0, while the discount sum is still stored.
                TabDsr::intToRec(sumNoBase < 1 ? p : 0, &end, jrn->piSkdProc);
                TabDsr::int64ToRec(skdSum, &end, jrn->piSkdSumma);
                curChek->replChekRecM(&recs, size - 1, end);
            }
            curChek->replRecsM(from, recs);
        }
        from += size;
        if (last)
            break;
    }
    // Returns the report from the last block to the whole receipt before the totals are added.
    curChek->tovReport();
    skdSum = totalSkd;
    sumNoBase = totalNoBase;
    skdProc = 0;
    addSkdPiToChek(n == 1 ? -1 : totalSkd);
}

// Undoes the discounts of a run and can also be called without one, which is why it sets curChek
// itself. Lunches and promotions go first, each by its own method, then the receipt discounts and
// their shares in the lines, then the texts.
void SkZelmar::udalSkdItg(JrnCurCh *receipt)
{
    if (!receipt || !jrn)
        return;
    curChek = receipt;
    udalSkd11obed();
    udalAkcSkd();
    const bool uslTov = skdType == tAvt && getAvtIspSkd2() == 2;
    // ispSkd2 is otherwise set at the start of a run and may be out of date here. It is changed
    // only for the loop and must be restored on the way out, so the loop must not return early.
    const int saved = ispSkd2;
    ispSkd2 = uslTov ? 2 : ispSkd2;
    curChek->remAllKop(jrn->kopSKDPI);
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        const int kind = TabDsr::intFromRec(&r, jrn->tovSkdTip);
        bool clear = kind != 0 && (kind == jrn->kopSKDPITOV || kind == jrn->kopNBKPITOV);
        // A goods row of the conditions is given again by the next run, or
        // not at all when the receipt no longer meets it.
        bool usl = false;
        if (!clear && uslTov && kind != 0 && kind == jrn->kopSKDTOV) {
            // skd2Tov takes no argument and works on curRec, so the line has to be put there
            // first.
            curRec = r;
            usl = skd2Tov() != 0;
        }
        if (!clear && !usl)
            continue;
        TabDsr::intToRec(0, &r, jrn->tovSkdTip);
        TabDsr::intToRec(0, &r, jrn->tovSkdProc);
        TabDsr::int64ToRec(0, &r, jrn->tovSkdSumma);
        curChek->replRecM(i, r);
        if (usl)
            removeSkdText(i);
    }
    ispSkd2 = saved;
    remAllWhere([this](QByteArray &r) {
        const int op = jrn->getOper(&r);
        if (op != 0 && op == jrn->kopSKDTOVPARM)
            return true;
        if (op == 0 || op != jrn->kopTEXTM)
            return false;
        const int t = TabDsr::intFromRec(&r, jrn->txtmTip);
        // A text type of 0 is unset and must not match; otherwise texts stored with type 0 would
        // be lost.
        return (textmBonus != 0 && t == textmBonus) || (textmSkdBonus != 0 && t == textmSkdBonus);
    });
    curChek->tovReport();
    curChek->outCurChek(-1);
}

// Brings the working state in line with a table just saved and returns a code with a message.
// Names without the prefix belong to other tables and succeed unchanged.
SkdTabRez SkZelmar::resetTab(const QString &table)
{
    QString msg = tr("Таблица <%1> сохранена.").arg(table);
    if (!table.startsWith(skdPrefix))
        return {0, msg};
    const QString name = table.mid(skdPrefix.size());
    int code = 0;
    if (name == QStringLiteral("Опции автоматических скидок")) {
        code = resetTabDk();
    } else if (name == QStringLiteral("Поля")) {
        // The conditions of the old fields go: kept aside first, then emptied.
        if (fileKesh && !uslFn.isEmpty() && (!fileKesh->fileSave(uslFn) || !fileKesh->setFile(uslFn, QByteArray())))
            return {1, tr("Таблица <%1> не очищена.").arg(uslFn)};
        // The file is already empty at this point; the copy in memory, the count and the old
        // description must follow before setTabUsl builds the new one, or old conditions would be
        // read with new fields.
        uslData.clear();
        uslCount = 0;
        if (tabDsr)
            static_cast<void>(tabDsr->removeBinTabDsr(skdPrefix + QStringLiteral("Условия"))); // false: it was not registered
        uslDsr = nullptr;
        code = setTabUsl();
        if (code == 0 && uslDsr) {
            const QByteArray none;
            loadUsl(&none);
        }
    } else if (name == QStringLiteral("Опции скидки 11-й обед бесплатно")) {
        code = resetTabDk11obed();
    } else if (name == QStringLiteral("Счастливый час")) {
        return setSchasChas();
    } else if (name == QStringLiteral("Счастл. час + дисконт фикс.")) {
        return setSchasFix();
    } else if (name == QStringLiteral("Условия")) {
        // The working copy follows the saved table at once.
        if (uslDsr && fileKesh) {
            const std::optional<QByteArray> now = fileKesh->getFile(uslFn);
            // If the table cannot be read, loadUsl gets a null pointer instead of an empty table.
            loadUsl(now ? &*now : nullptr);
        }
    }
    if (code != 0)
        msg += QStringLiteral("\r\n") + getErrText(code);
    return {code, msg};
}

// A refused record does not stop the run. Each refusal is logged, but only the first reason is
// kept, and withRecCheck reports it at the end.
void SkZelmar::putChekRec(const QByteArray &rec)
{
    bool ok = false;
    if (curChek->putNewRec(rec, &ok, false) >= 0)
        return;
    const QString why = curChek->refusal.isEmpty() ? tr("Запись не принята.") : curChek->refusal;
    QByteArray r = rec;
    SysLog::logErrT(tr("Скидки: %1 %2").arg(jrn->recToReadable(r, QStringLiteral(";")), why));
    if (recRefused.isEmpty())
        recRefused = why;
}

// Calls may nest: only the outermost one clears the old reason and reports a new one, so an inner
// call cannot wipe out a refusal noted before it. An error code from the run itself takes
// precedence over the refusal.
int SkZelmar::withRecCheck(const std::function<int()> &run)
{
    if (recDepth++ == 0)
        recRefused.clear();
    int rc = run();
    if (--recDepth == 0 && rc == 0 && !recRefused.isEmpty())
        rc = failText(tr("Скидка не записана в чек. %1").arg(recRefused));
    return rc;
}

// Keeps the text for the caller and returns 59, so that a failing method can end with a single
// return statement.
int SkZelmar::failText(const QString &text)
{
    freeErrText = text;
    SysLog::logErrT(text);
    return 59;
}

void SkZelmar::remOne(int n)
{
    if (curChek && curChek->store)
        curChek->store->remRecord(n);
}

void SkZelmar::remAllWhere(const std::function<bool(QByteArray &)> &matches)
{
    // Goes from the end, because a removal shifts only the records behind it, and those have been
    // visited already.
    for (int i = curChek->getRecCount() - 1; i >= 0; --i) {
        QByteArray r = curChek->getRec(i);
        if (matches(r))
            remOne(i);
    }
}
