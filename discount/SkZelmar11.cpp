// SkZelmar: the eleventh free lunch, its options and its card: every n-th
// lunch of a lunch card is free. A lunch is a set of dishes of the lunch
// department, the dish type given by the goods field "скидка2".
#include "discount/SkZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>

// Counts the lunches of a receipt that carries a lunch card and gives the free ones as discounts.
// Setup has two steps: initFor11obed finds the tables and the on/off state, then init11obed checks
// the text type and sorts the card directory that poiskDK11obed searches. For a receipt,
// vichSkd11obed fills the totals and line positions per dish type, which the accrual ways then
// read, and writes the texts and a sum record. udalSkd11obed takes the free marks, texts and sum
// records off again. While is11obed is false, the look-up, the calculation and the removal do
// nothing.
int SkZelmar::initFor11obed()
{
    k11bFn = prefFn(QStringLiteral("Справочник карт '11-й обед бесплатно'"));
    if (k11bFn.isEmpty())
        return 55;
    SysLog::logText(QStringLiteral("SkZelmar::initFor11obed: ") + skdPrefix
                    + QStringLiteral("Опции скидки 11-й обед бесплатно"));
    opt11obedDsr = prefDsr(QStringLiteral("Опции скидки 11-й обед бесплатно"));
    if (!opt11obedDsr)
        return 34;
    opt11obedFn = prefFn(QStringLiteral("Опции скидки 11-й обед бесплатно"));
    if (opt11obedFn.isEmpty())
        return 35;
    regFile(opt11obedFn, opt11obedDsr, true);
    is11obed = fileKesh
               && fileKesh->getReprFromFile(opt11obedFn, 0, QStringLiteral("состояние скидки"), QStringLiteral("0,r, "))
                      == QStringLiteral("используется");
    // Without an exchange folder the scheme exchanges nothing; the folder
    // of the scheme is needed only while the scheme is used.
    k11bObmPath = sobmPath.isEmpty() ? QString() : sobmPath + QStringLiteral("/11obed/");
    if (!is11obed)
        return 0;
    if (!k11bObmPath.isEmpty() && !mkpath(k11bObmPath))
        return 61;
    return resetTabDk11obed();
}

// Must run after initFor11obed, which sets is11obed and k11bFn. With the scheme off it returns 0
// at once, so a missing text type or an unsorted directory is an error only while the scheme is
// used.
int SkZelmar::init11obed()
{
    if (!is11obed)
        return 0;
    textm11obed = jrn ? jrn->getTextmTip(QStringLiteral("11OBED")) : 0;
    if (textm11obed == 0)
        return 46;
    // Goes the same way as a saved options table, so the options are loaded and the directory is
    // checked again before its size is taken below.
    const int rc = resetTab(skdPrefix + QStringLiteral("Опции скидки 11-й обед бесплатно")).first;
    if (rc != 0)
        return rc;
    // The card look-up is a binary search: the directory must be sorted by
    // the card number.
    const QString path = srabPath + k11bFn;
    const qint64 size = QFileInfo(path).size();
    if (size > 0 && fldK11bNom) {
        // The work size is two and a half times the file: 1000 bytes give 2000 + 500 = 2500.
        SortMerge sm(static_cast<int>(size * 2 + size / 2));
        bool ok = sm.errorString().isEmpty();
        // A false test means either not sorted or failed, and the error string tells them apart:
        // the sort runs only when that string is empty.
        if (ok && !sm.stTestSort(path, k11bDsr, fldK11bNom))
            ok = sm.errorString().isEmpty() && sm.stSort(path, k11bDsr, fldK11bNom);
        if (!ok) {
            SysLog::logErrT(sm.errorString() + tr(" Справочник <%1>").arg(path));
            return 50;
        }
        // The sorted directory is what the look-ups search.
        if (fileKesh && !fileKesh->reload(k11bFn)) {
            SysLog::logErrT(tr("Справочник <%1> не перечитан после сортировки").arg(path));
            return 50;
        }
    }
    return 0;
}

// Reads the options from record 0 of the options table and ends in setTabDk11obed, so saving the
// options also takes the card directory through its check and reload.
int SkZelmar::resetTabDk11obed()
{
    if (!fileKesh || opt11obedFn.isEmpty())
        return 35;
    const auto i = [this](const char *f) { return fileKesh->getIntFromFile(opt11obedFn, 0, QString::fromUtf8(f)); };
    k11bNomLen = i("номер карты");
    besplObedNom = i("номер бесплатного обеда");
    obedOtdel = i("отдел для обедов");
    k11bRptPrint = i("печать отчёта по дк") != 0;
    // This option is inverted: 0 sets the flag, any other number clears it.
    k11bRptLokal = i("выполнение отчёта по дк") == 0;
    skd11obedNach =
        fileKesh->getReprFromFile(opt11obedFn, 0, QStringLiteral("начисление скидки"), QStringLiteral("0,r, "));
    skd11obedFixSum = static_cast<int>(fileKesh->getIntFromFile(opt11obedFn, 0, QStringLiteral("сумма фиксированной скидки")));
    SysLog::logText(QStringLiteral("SkZelmar::resetTabDk11obed: %1 %2 %3 %4 %5 %6 %7")
                        .arg(k11bNomLen)
                        .arg(besplObedNom)
                        .arg(obedOtdel)
                        .arg(k11bRptPrint)
                        .arg(k11bRptLokal)
                        .arg(skd11obedNach)
                        .arg(skd11obedFixSum));
    return setTabDk11obed();
}

// Needs k11bFn. The order matters: a broken file goes aside, an empty one is created if none is
// there, and only then does the cache register and read it.
int SkZelmar::setTabDk11obed()
{
    k11bDsr = prefDsr(QStringLiteral("Справочник карт '11-й обед бесплатно'"));
    k11bDsrZelmar = prefDsr(QStringLiteral("ЗЕЛМАР. Справочник карт '11-й обед бесплатно'"));
    if (!k11bDsr)
        return 54;
    // A directory whose size is no whole number of records goes aside
    // before the cache reads it; an empty one takes its place. One that
    // cannot go aside is the only copy: it stays as it is, unread.
    const QString path = srabPath + k11bFn;
    QFile f(path);
    // With a record length of 20, a file of 50 bytes leaves 10 over and goes aside, while 60 bytes
    // or an empty file pass. The length is tested first because the remainder would otherwise
    // divide by zero.
    if (f.exists() && k11bDsr->recLen > 0 && f.size() % k11bDsr->recLen != 0) {
        const QString bak = path + QStringLiteral(".bak");
        static_cast<void>(QFile::remove(bak)); // a copy left there makes the rename below fail, which is told
        if (!renameDurably(path, bak))
            return failText(tr("11 обед бесплатно: справочник карт <%1> не кратен длине записи и не перенесён в "
                               "<%2>; он оставлен как есть.")
                                .arg(path, bak));
        SysLog::logErrT(QStringLiteral("SkZelmar: файл %1 не кратен длине записи, сохранён в %1.bak").arg(path));
    }
    if (!QFile::exists(path)) {
        QFile e(path);
        if (e.open(QIODevice::WriteOnly))
            e.close();
    }
    if (fileKesh) {
        static_cast<void>(fileKesh->setFileAttr(k11bFn, k11bDsr, false, true, false)); // the reload below reports a file not read
        if (!fileKesh->reload(k11bFn))
            return failText(tr("11 обед бесплатно: справочник карт <%1> не прочитан").arg(k11bFn));
    }
    k11bRecLen = k11bDsr->recLen;
    // The fields are taken by position: the first is the card number, the second the value the
    // look-up returns. poiskDK11obed refuses every card while either pointer is null.
    if (k11bDsr->flds && k11bDsr->flds->size() >= 2) {
        fldK11bNom = k11bDsr->flds->at(0);
        fldK11bCel = k11bDsr->flds->at(1);
    }
    return 0;
}

// Looks a card up by the trailing digits of its barcode. The code stays 17 on every early exit and
// becomes 0 only when a directory record was found; value1 then carries the second directory
// field.
TypeTestDkRez SkZelmar::poiskDK11obed(TypeWDrez code)
{
    TypeTestDkRez rez;
    rez.code = 17;
    rez.card = code.barcode;
    rez.source = code.srcin;
    rez.kind = 3;
    if (!is11obed || !fldK11bNom || !fldK11bCel || k11bRecLen <= 0 || !fileKesh || k11bNomLen <= 0)
        return rez;
    // The barcode ends at its first zero byte, so bytes behind it are not taken for trailing
    // digits.
    const int z = code.barcode.indexOf('\0');
    const QString text = QString::fromLatin1(z < 0 ? code.barcode : code.barcode.left(z));
    // With a number length of 6, "2900000123" gives "000123" and so the number 123. A shorter
    // barcode is used whole, and a single character that is no digit refuses the card.
    const QString digits = text.right(k11bNomLen);
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c.isDigit();
    const qint64 number = ok ? digits.toLongLong(&ok) : 0;
    // A number above the largest signed 32-bit value is refused before a search key is made of it.
    if (!ok || number > 0x7fffffff)
        return rez;
    QByteArray rec(k11bRecLen, '\0');
    // The key is written into a blank record first, so that it has the same byte form as the
    // stored field; only the bytes of that field go to the search.
    TabDsr::int64ToRec(number, &rec, fldK11bNom);
    int count = 0;
    QByteArray found = fileKesh->findBin(k11bFn, k11bRecLen, rec.mid(fldK11bNom->offset, fldK11bNom->len), fldK11bNom,
                                         &count, nullptr, 0, rez_firstrec, cmp_beg);
    if (count <= 0 || found.size() != k11bRecLen)
        return rez;
    rez.code = 0;
    rez.percent = 0;
    rez.value1 = TabDsr::intFromRec(&found, fldK11bCel);
    rez.value2 = 0;
    return rez;
}

QString SkZelmar::dkText11obed(const QString &tag, QByteArray &rec)
{
    if (tag == QLatin1String("$$$SKD1"))
        return tr("Ч:%1").arg(TabDsr::intFromRec(&rec, jrn->dkDop2));
    if (tag == QLatin1String("$$$SKD2"))
        return tr("К:%1").arg(TabDsr::intFromRec(&rec, jrn->dkDop1));
    return QString();
}

bool SkZelmar::isTov11obed(QByteArray &rec)
{
    return jrn && jrn->jtOtdel && jrn->getOper(&rec) == jrn->kopTOV && TabDsr::intFromRec(&rec, jrn->jtOtdel) == obedOtdel;
}

// While the scheme is used the terminal setting is not asked: lunch dishes give 0 and all other
// records 1.
int SkZelmar::getTovPokol(QByteArray &tovRec)
{
    if (!is11obed)
        return nastrterm && nastrterm->regTovPoKol() ? 1 : 0;
    return isTov11obed(tovRec) ? 0 : 1;
}

// ---- The calculation ----

int SkZelmar::skd2Tov11obed(QByteArray &rec)
{
    BinFldDsr *f = spravtov ? spravtov->skidka2Fld : nullptr;
    if (!f)
        return 0;
    QByteArray tov = jrn->getTovFromRec(rec);
    return TabDsr::intFromRec(&tov, f);
}

// A type outside 1 to 3 counts as no lunch dish. Callers use the result as an index into the
// per-type arrays, where element 0 stays unused.
int SkZelmar::dishType(QByteArray &rec)
{
    if (!isTov11obed(rec))
        return 0;
    const int t = skd2Tov11obed(rec);
    return t >= 1 && t <= 3 ? t : 0;
}

// Gathers the totals per dish type, derives the number of lunches and of free ones, lets the
// chosen accrual way write the line discounts, and then records the sum. Without a card number in
// the receipt it writes nothing.
void SkZelmar::vichSkd11obed()
{
    skd11obedSum = 0;
    if (!is11obed || !curChek)
        return;
    curChek->tovReport();
    QByteArray card = curChek->k11bRec;
    card.replace('\0', QByteArray());
    if (card.trimmed().isEmpty())
        return;
    for (int t = 1; t <= 3; ++t) {
        bludSum[t] = bludCnt[t] = bludMid[t] = maxSum[t] = 0;
        // -1 means no line. The dearest sum starts at 0 and needs a greater one, so a dish with a
        // sum of 0 never becomes the dearest and maxNdx can stay -1; the cheapest starts at -1, so
        // there a sum of 0 does count.
        maxNdx[t] = minNdx[t] = -1;
        minSum[t] = -1;
    }
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        const int t = dishType(r);
        if (t == 0)
            continue;
        const int a = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
        // One receipt line counts as one dish; its quantity is not looked at.
        ++bludCnt[t];
        bludSum[t] += a;
        if (a > maxSum[t]) {
            maxSum[t] = a;
            maxNdx[t] = i;
        }
        if (minSum[t] == -1 || a < minSum[t]) {
            minSum[t] = a;
            minNdx[t] = i;
        }
    }
    obedSum = obedCnt = obedMid = 0;
    for (int t = 1; t <= 3; ++t) {
        // Whole division drops the remainder: 100 and 101 average to 100. The three averages added
        // up in obedMid are the price of an average lunch.
        bludMid[t] = bludCnt[t] ? bludSum[t] / bludCnt[t] : 0;
        obedMid += bludMid[t];
        obedSum += bludSum[t];
        obedCnt += bludCnt[t];
    }
    // A lunch needs one dish of each type, so the scarcest type decides: 3, 2 and 4 dishes make 2
    // lunches.
    const int lunches = qMin(bludCnt[1], qMin(bludCnt[2], bludCnt[3]));
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) == jrn->kopK11B) {
            // The count goes into the first card record even when it is 0, which replaces the
            // count of an earlier run.
            TabDsr::intToRec(lunches, &r, jrn->dkDop2);
            curChek->replRecM(i, r);
            break;
        }
    }
    curChek->tovReport();
    // The type textm11obed marks these texts as belonging to the scheme; udalSkd11obed finds them
    // by it.
    const auto text = [this](const QString &t) { putChekRec(jrn->creTXTM(QStringLiteral("TEXTM"), textm11obed, t)); };
    const int onCard = curChek->k11bDop1;
    text(tr("Обедов на карте: %1").arg(onCard));
    text(tr("Обедов в чеке: %1").arg(lunches));
    if (lunches == 0 || besplObedNom <= 0)
        return;
    // Only the lunches since the last full round matter. With every 11th free, 21 on the card and
    // 2 in the receipt, 21 % 11 = 10 and (10 + 2) / 11 = 1 lunch is free.
    const int free = (onCard % besplObedNom + lunches) / besplObedNom;
    if (free == 0)
        return;
    if (skd11obedNach == QStringLiteral("фиксированная сумма"))
        fixSkd11obed(free, skd11obedFixSum);
    else if (skd11obedNach == QStringLiteral("по максимуму"))
        maxSkd11obed(free);
    else if (skd11obedNach == QStringLiteral("по среднему"))
        midSkd11obed(free);
    else if (skd11obedNach == QStringLiteral("по минимуму"))
        minSkd11obed(free);
    text(tr("Бесплатных обедов в чеке: %1").arg(free));
    text(tr("Скидка на обеды в чеке: %1").arg(TabDsr::int64ToStr(skd11obedSum, BinFldDsr::SUMMA, QString())));
    putChekRec(jrn->creSumKolRec(QStringLiteral("SKD11OBED"), skd11obedSum, free * kolvoScale()));
    curChek->tovReport();
}

void SkZelmar::maxSkd11obed(int count)
{
    freeLunches(count, maxNdx);
}

void SkZelmar::minSkd11obed(int count)
{
    freeLunches(count, minNdx);
}

// ndx points at the member array maxNdx or minNdx, not at a copy, so the next pass sees the
// positions that getNext11obed has moved. The first pass uses those found by vichSkd11obed, hence
// no move before it.
void SkZelmar::freeLunches(int count, const int *ndx)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            getNext11obed();
        skd11obedOdin(ndx[1], ndx[2], ndx[3]);
    }
    curChek->tovReport();
}

// The average way is the fixed-sum way with obedMid as the sum per lunch.
void SkZelmar::midSkd11obed(int count)
{
    fixSkd11obed(count, obedMid);
}

// Moves on to the next dearest and next cheapest line of each type that is not yet free: from sums
// of 300, 250 and 200 the dearest goes from 300 to 250. When a type has no line left, its position
// stays on the old line, which besplTov11obed skips as already free.
void SkZelmar::getNext11obed()
{
    int prevMax[4], prevMin[4];
    for (int t = 1; t <= 3; ++t) {
        prevMax[t] = maxNdx[t];
        prevMin[t] = minNdx[t];
        maxSum[t] = 0;
        minSum[t] = -1;
    }
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        const int t = dishType(r);
        if (t == 0 || TabDsr::intFromRec(&r, jrn->tovSkdTip) == jrn->kopSKDTOV)
            continue;
        const int a = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
        // The previous position is excluded besides the free mark, so a line whose change was
        // refused is not picked again in the very next step.
        if (i != prevMax[t] && a > maxSum[t]) {
            maxSum[t] = a;
            maxNdx[t] = i;
        }
        if (i != prevMin[t] && (minSum[t] == -1 || a < minSum[t])) {
            minSum[t] = a;
            minNdx[t] = i;
        }
    }
}

void SkZelmar::skd11obedOdin(int line1, int line2, int line3)
{
    for (int n : {line1, line2, line3}) {
        if (n < 0)
            continue;
        QByteArray r = curChek->getRec(n);
        besplTov11obed(n, &r);
    }
}

void SkZelmar::besplTov11obed(int index, QByteArray *record)
{
    // A line already free is not given twice.
    if (TabDsr::intFromRec(record, jrn->tovSkdTip) == jrn->kopSKDTOV)
        return;
    // The discount is the whole sum of the line, held as a sum with the percent set to 0.
    const qint64 s = TabDsr::int64FromRec(record, jrn->tovSumma);
    TabDsr::intToRec(jrn->kopSKDTOV, record, jrn->tovSkdTip);
    TabDsr::intToRec(0, record, jrn->tovSkdProc);
    TabDsr::int64ToRec(s, record, jrn->tovSkdSumma);
    bool ok = false;
    curChek->replRecM(index, *record, &ok);
    // Only a change the receipt accepted is counted, so the reported sum matches the lines.
    if (ok)
        skd11obedSum += static_cast<int>(s);
}

// Spreads a sum over the lunch lines in proportion to their own sums. It relies on obedSum and
// obedCnt, which vichSkd11obed has just counted over the same lines.
void SkZelmar::fixSkd11obed(int count, int perLunch)
{
    curChek->tovReport();
    const qint64 want = qint64(count) * perLunch;
    // The discount cannot exceed the dishes: 2 lunches at 15000 want 30000, but dishes worth 24000
    // limit it to 24000. The product is 64 bits wide so that it cannot overflow before the limit
    // applies.
    const int total = static_cast<int>(qMin<qint64>(want, obedSum));
    skdSum = total;
    // Nothing to spread over lunch lines that come to nothing.
    if (total <= 0 || obedSum <= 0 || obedCnt <= 0)
        return;
    int n = 0;
    qint64 cum = 0;
    int prev = 0;
    for (int i = 0; i < curChek->getRecCount() && n < obedCnt; ++i) {
        QByteArray r = curChek->getRec(i);
        const int t = dishType(r);
        if (t == 0)
            continue;
        ++n;
        int share;
        if (n == obedCnt) {
            // The last lunch line takes what is left, so the shares add up to the total exactly.
            share = total - prev;
        } else {
            // Shares are differences of a running total, which keeps rounding from piling up. For
            // sums 300, 200, 100 and a total of 300, the running shares are 150 and 250, so the
            // lines get 150, 100 and the remaining 50.
            cum += TabDsr::int64FromRec(&r, jrn->tovSumma);
            const int c = umnogRazd(static_cast<int>(cum), total, obedSum);
            share = c - prev;
            prev = c;
        }
        TabDsr::intToRec(jrn->kopSKDPITOV, &r, jrn->tovSkdTip);
        TabDsr::intToRec(0, &r, jrn->tovSkdProc);
        TabDsr::int64ToRec(share, &r, jrn->tovSkdSumma);
        curChek->replRecM(i, r);
    }
    skdText = tr("Скидка на обеды в чеке");
    curChek->tovReport();
    putChekRec(jrn->creSkdNbkPiRec(QStringLiteral("SKDPI"), piBaseSum(), QStringLiteral("SKDPIPI"), 0, total, skdText));
    skd11obedSum = total;
    curChek->tovReport();
}

// Resets only the lines marked as free. The shares of fixSkd11obed carry the type kopSKDPITOV,
// which udalSkdItg clears after calling this method.
void SkZelmar::udalSkd11obed()
{
    if (!is11obed || !curChek)
        return;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTov11obed(r) || skd2Tov11obed(r) == 0 || TabDsr::intFromRec(&r, jrn->tovSkdTip) != jrn->kopSKDTOV)
            continue;
        TabDsr::intToRec(0, &r, jrn->tovSkdTip);
        TabDsr::intToRec(0, &r, jrn->tovSkdProc);
        TabDsr::int64ToRec(0, &r, jrn->tovSkdSumma);
        curChek->replRecM(i, r);
    }
    remAllWhere([this](QByteArray &r) {
        const int op = jrn->getOper(&r);
        // The tests against 0 keep an unset text type or operation code from matching records that
        // hold 0.
        return (op == jrn->kopTEXTM && textm11obed != 0 && TabDsr::intFromRec(&r, jrn->txtmTip) == textm11obed)
               || (op != 0 && op == jrn->kopSKD11OBED);
    });
    curChek->tovReport();
}

QByteArray SkZelmar::getRecRpt11obed(QByteArray *records)
{
    return firstRecOf(records, jrn ? jrn->kopK11B : 0);
}

QByteArray SkZelmar::getRecRpt11obedBO(QByteArray *records)
{
    return firstRecOf(records, jrn ? jrn->kopSKD11OBED : 0);
}

// A null buffer means the current receipt, otherwise the buffer is cut into records of
// jrn->recLen, ignoring an incomplete one at the end. The search runs through curRec, so the
// caller's curRec is overwritten even when nothing is found.
QByteArray SkZelmar::firstRecOf(QByteArray *records, int op)
{
    if (!jrn || op == 0)
        return QByteArray();
    const int len = jrn->recLen;
    const int n = records ? (len > 0 ? records->size() / len : 0) : (curChek ? curChek->getRecCount() : 0);
    for (int i = 0; i < n; ++i) {
        curRec = records ? records->mid(i * len, len) : curChek->getRec(i);
        if (jrn->getOper(&curRec) == op)
            return curRec;
    }
    return QByteArray();
}

void SkZelmar::avtUdal11obed(int days)
{
    if (k11bObmPath.isEmpty())
        return;
    // 0 days stands for the default of 32.
    const int keep = days == 0 ? 32 : days;
    // the folder lies in the exchange folder: its old plain files go, each
    // below the folder's root, and a link there is no folder to clean
    avtUdalFile(keep, k11bObmPath,
                {QStringLiteral("?????*.pkm.dkn"), QStringLiteral("?????*.srz.dkn.bin"), QStringLiteral("?????*.smn.krt.txt")});
}
