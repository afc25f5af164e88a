// Local bonus cards of the Korvex discount system: the card test, the
// payment with bonuses turned into line discounts, and the accrual.

#include "discount/SkKorvex.h"

#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "discount/SkdAlt.h"
#include "discount/SkdDesk.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {
const QString Fmt = QStringLiteral("0,r, ");
}

int SkKorvex::payLimit()
{
    bool ok = false;
    const int v = TabDsr::strToInt(bonOpt("ограничение оплаты бонусами от суммы чека"), BinFldDsr::PROCENT, &ok);
    return ok ? v : 10000;
}

int SkKorvex::bonPaid()
{
    const int at = curChek->findRecKop(jrn->kopOPLBON);
    if (at < 0)
        return 0;
    QByteArray r = curChek->getRec(at);
    return static_cast<int>(TabDsr::int64FromRec(&r, jrn->s1Summa));
}

QByteArray SkKorvex::findBonDK(const QByteArray &code, int *row, bool *byNumber)
{
    if (row)
        *row = -1;
    if (byNumber)
        *byNumber = false;
    const int z = code.indexOf('\0');
    const QString text = QString::fromLatin1(z >= 0 ? code.left(z) : code).trimmed();
    if (text.isEmpty() || !fileKesh || bonKrtFn.isEmpty())
        return QByteArray();
    const int rows = fileKesh->getRowsOfFile(bonKrtFn, false);
    for (BinFldDsr *f : {fldBknNom, fldBknPhone}) {
        if (!f)
            continue;
        for (int r = 0; r < rows; ++r) {
            if (fileKesh->getReprFromFile(bonKrtFn, r, f, Fmt).trimmed() != text)
                continue;
            if (row)
                *row = r;
            if (byNumber)
                *byNumber = f == fldBknNom;
            return fileKesh->getRec(bonKrtFn, r);
        }
    }
    return QByteArray();
}

TypeTestDkRez SkKorvex::testBonDK(const QByteArray &code, int input)
{
    TypeTestDkRez t;
    int row = -1;
    bool byNumber = false;
    QByteArray rec = findBonDK(code, &row, &byNumber);
    if (rec.isEmpty()) {
        t.code = 8;
        t.kind = 5;
        return t;
    }
    t.card = TabDsr::reprFromRec(&rec, fldBknNom, Fmt).trimmed().toLatin1();
    t.kind = 1;
    const bool hasCard = curChek && curChek->dkPos >= 0;
    if (getOptNakopBon() == QStringLiteral("удалённое")) {
        if (hasCard) {
            QByteArray dk = curChek->getRec(curChek->dkPos);
            if (jrn->getDK(dk).trimmed() != t.card) {
                t.code = 31;
                return t;
            }
        }
        int balance = 0;
        const int r = pduskorvex ? pduskorvex->getBknDopNak(QString::fromLatin1(t.card), &balance, nullptr) : 1;
        if (r == 0) {
            t.value1 = balance;
        } else if (r == 2) {
            t.text3 = tr("Ошибка получения информации по накоплениям. Повторите ещё раз.");
            t.code = 45;
            return t;
        } else {
            // taken with no balance: nothing can be paid with it
            t.text3 = tr("Невозможно получить информацию по накоплениям");
        }
        // the same card given again is replaced once its balance is known;
        // a busy exchange above leaves it in the receipt
        if (hasCard) {
            remOne(curChek->dkPos);
            curChek->tovReport();
        }
    } else {
        if (hasCard) {
            t.code = 31;
            return t;
        }
        t.value1 = static_cast<int>(TabDsr::int64FromRec(&rec, fldBknSum));
    }
    const int scheme = TabDsr::intFromRec(&rec, fldBknScheme);
    bool found = false;
    int percent = 0;
    for (int attempt = 0; attempt < 2 && !found; ++attempt) {
        const int r = fileKesh->findIntFromFile(bonSchFn, scheme, QStringLiteral("код схемы бонуса"), &found);
        if (found) {
            percent = fileKesh->getIntFromFile(bonSchFn, r, fldBonProc);
            break;
        }
        if (bonOpt("начисление бонусов в чеке") == QStringLiteral("по сумме оплаты")) {
            bool ok = false;
            percent = TabDsr::strToInt(bonOpt("процент бонуса при начислении по сумме оплаты"), BinFldDsr::PROCENT, &ok);
            found = true;
            break;
        }
        if (attempt == 0 && tabDsr) {
            // The scheme file rebuilt once from its XML copy.
            QString bare = bonSchFn;
            bare.remove(QStringLiteral("/prm/"));
            // A table not taken again is looked up as it stands.
            if (!tabDsr->fileFromXmlFile(bare, QStringLiteral("prm"), false, true) || !fileKesh->changeFile(bonSchFn))
                SysLog::logErrT(tr("Tellor Korvex: таблица схем бонусов не загружена - %1").arg(bonSchFn));
        }
    }
    if (!found) {
        t.code = 29;
        return t;
    }
    t.code = 0;
    t.percent = bonOpt("Локальные карты:начисление бонусов в чеке") == QStringLiteral("+") ? percent : 0;
    t.source = byNumber ? input : 4;
    t.value3 = t.source;
    const QString text = TabDsr::reprFromRec(&rec, fldBknText, Fmt).trimmed();
    t.text2 = text.isEmpty() ? tr("Бонусная карта") : text;
    return t;
}

int SkKorvex::virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *d)
{
    return withRecCheck([&]() { return virtOplRun(receipt, payment, sum, d); });
}

int SkKorvex::virtOplRun(JrnCurCh *receipt, int payment, int sum, SkdDesk *d)
{
    if (!receipt || !jrn)
        return 0;
    curChek = receipt;
    if (d)
        desk = d;
    curChek->tovReport();
    if (curChek->chekType != 2)
        return 47;
    if (sum == 0)
        return 0;
    if (curChek->dkPos < 0 || (curChek->dkKind != 1 && curChek->dkKind != 6))
        return 12;
    const bool lock = desk ? desk->skdKeyLock() : false;
    if (desk)
        desk->setSkdKeyLock(true);
    const int rc = bonOpl(payment, sum);
    if (desk)
        desk->setSkdKeyLock(lock);
    return rc;
}

int SkKorvex::bonOpl(int nom, int sum)
{
    if (curChek->dostNom >= 0)
        return 90;
    curChek->tovReport();
    curChek->outCurChek(-1);
    // The request is checked before the earlier payment goes: a refused
    // one leaves the receipt as it was.
    if (nom != pduskorvex->getIntSkdBonOpt(QStringLiteral("номер оплаты бонусом")))
        return 15;
    static const char *const sources[] = {"разрешение оплаты бонусом: картридер", "разрешение оплаты бонусом: сканер",
                                          "разрешение оплаты бонусом: клавиатура",
                                          "разрешение оплаты бонусом: доп. ввод"};
    const int src = curChek->dkDop3;
    if (src < 1 || src > 4 || bonOpt(sources[src - 1]) != QStringLiteral("+"))
        return 25;
    if (altOn && skdAlt) {
        const int rc = skdAlt->testBonSkd(curChek);
        if (rc != 0)
            return rc + errBaseAlt;
    }
    const int before = bonPaid();
    if (before > 0) {
        sum += before;
        udalBonOpl();
    } else {
        // A payment cut to nothing by an earlier run goes too: the receipt
        // holds one payment, and only its first record is ever read.
        for (int at = curChek->findRecKop(jrn->kopOPLBON); at >= 0; at = curChek->findRecKop(jrn->kopOPLBON))
            remOne(at);
    }
    curChek->tovReport();
    const int total = curChek->itog;
    const int limit = procOfSum(total, payLimit());
    int amount = qMin(qMin(sum, curChek->dkDop1), qMin(total, limit));
    amount = bonRounded(amount, qMin(total, limit));
    if (amount <= 0)
        return 0;
    putChekRec(jrn->creSum1Rec(QStringLiteral("OPLBON"), amount, 0));
    curChek->tovReport();
    if (getSkdType(curChek) == 2) {
        udalSkdItg(curChek);
        return vichAvtSkd(curChek, desk, false);
    }
    // With manual discounts the receipt's discounts are the cashier's: a
    // whole run would take the spread ones away; the bonus part alone.
    return vichAvtSkd(curChek, desk, true);
}

void SkKorvex::bonTestOpl()
{
    if (curChek->findRecKop(jrn->kopOPLBON) < 0)
        return;
    const int paid = bonPaid();
    // The payment's shares of an earlier run go first: the total is the one
    // the payment is taken from, and the payment is spread anew over lines
    // without them (a line keeps a share it has), so the payment and the
    // discounts it gives stay equal.
    udalBonItg(false);
    const int at = curChek->findRecKop(jrn->kopOPLBON);
    if (at >= 0)
        remOne(at);
    curChek->tovReport();
    const int total = curChek->itog;
    const int limit = procOfSum(total, payLimit());
    int amount = qMin(qMin(paid, total), qMin(curChek->dkDop1, limit));
    amount = bonRounded(amount, qMin(total, limit));
    putChekRec(jrn->creSum1Rec(QStringLiteral("OPLBON"), qMax(0, amount), 0));
    curChek->tovReport();
}

void SkKorvex::bonOplAgain()
{
    if (!curChek || !jrn || curChek->findRecKop(jrn->kopOPLBON) < 0)
        return;
    bonTestOpl();
    const int paid = bonPaid();
    if (paid != 0)
        skdBonPiToChek(paid);
    curChek->outCurChek(-1);
}

int SkKorvex::vichBonSkdOnly()
{
    if (!curChek || !jrn || curChek->dkPos < 0)
        return 0;
    bonTestOpl();
    const int kind = curChek->dkKind;
    if ((kind == 1 && curChek->chekType == 2) || (kind == 6 && (curChek->chekType == 2 || curChek->chekType == 3)))
        return vichBonSkd();
    return 0;
}

int SkKorvex::vichBonSkd()
{
    return bonOpt("начисление бонусов в чеке") == QStringLiteral("по сумме оплаты") ? vichBonSkdPoSum() : vichBonSkdPoTov();
}

int SkKorvex::vichBonSkdPoTov()
{
    skdSum = 0;
    const int paid = bonPaid();
    if (paid != 0)
        skdBonPiToChek(paid);
    const int p = curChek->dkProc;
    if (p == 0) {
        bonTextToChek();
        return 0;
    }
    int earned = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r))
            continue;
        const int k = bonKoefTov(&r);
        if (k == 0)
            continue;
        curChek->examineLine(i);
        if (curChek->getFlagCASHBACK())
            continue;
        const int rate = umnogRazd(k, p, 100);
        const int S = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
        const int t = TabDsr::intFromRec(&r, jrn->tovSkdTip);
        const int d = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSkdSumma));
        int base = S, pct = 0;
        if (t != 0 && (t == jrn->kopSKDTOV || t == jrn->kopSKDPITOV)) {
            base = S - d;
            // A line of amount 0 has no discount percent.
            pct = S != 0 ? procAOfB(d, S) : 0;
        } else if (t != 0 && (t == jrn->kopNBKTOV || t == jrn->kopNBKPITOV)) {
            base = S + d;
        }
        if (bonOgrProc >= pct)
            earned += procOfSum(base, rate);
    }
    static_cast<void>(curChek->kbReport()); // recomputes the cashback registers; the count is not needed
    const int accrual = sumOkr(curChek->cashbackBon + earned);
    curChek->chgKrtParm(accrual, jrn->dkDop2);
    curChek->tovReport();
    curChek->outCurChek(-1);
    bonTextToChek();
    return 0;
}

int SkKorvex::vichBonSkdPoSum()
{
    skdSum = 0;
    const int paid = bonPaid();
    if (paid != 0)
        skdBonPiToChek(paid);
    bool ok = false;
    const int p = TabDsr::strToInt(bonOpt("процент бонуса при начислении по сумме оплаты"), BinFldDsr::PROCENT, &ok);
    if (p == 0) {
        bonTextToChek();
        return 0;
    }
    static_cast<void>(curChek->kbReport()); // recomputes the cashback registers; the count is not needed
    curChek->tovReport();
    int cashbackLines = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r))
            continue;
        curChek->examineLine(i);
        if (curChek->getFlagCASHBACK())
            cashbackLines += curChek->trSumTov(&r, nullptr, curChek->getSumSKDBONTOV());
    }
    static_cast<void>(curChek->kbReport()); // recomputes the cashback registers; the count is not needed
    const int accrual = sumOkr(procOfSum(curChek->itog - cashbackLines, p) + curChek->cashbackBon);
    curChek->chgKrtParm(accrual, jrn->dkDop2);
    curChek->tovReport();
    curChek->outCurChek(-1);
    bonTextToChek();
    return 0;
}

void SkKorvex::skdBonPiToChek(int sum)
{
    const int given = addBonSkdPiToChek(sum);
    skdSum = given;
    if (given != sum) {
        const int at = curChek->findRecKop(jrn->kopOPLBON);
        if (at >= 0)
            remOne(at);
        putChekRec(jrn->creSum1Rec(QStringLiteral("OPLBON"), given, 0));
    }
    const int pi = curChek->findSkdNbkPiRec();
    if (pi >= 0)
        remOne(pi);
    compressSBtext();
    compressSBtext();
    curChek->tovReport();
    const int goods = curChek->sumTov;
    putChekRec(jrn->creSkdNbkPiRec(QStringLiteral("SKDPI"), goods, QStringLiteral("SKDPIPI"), 0, goods - curChek->itog,
                                   tr("Общая скидка с чека")));
    putChekRec(jrn->creTXTM(QStringLiteral("TEXTM"), textmSkdBonus, QString(25, QLatin1Char('-'))));
    putChekRec(jrn->creTXTM(QStringLiteral("TEXTM"), textmSkdBonus,
                            tr("Скидка по оплате бонусом %1").arg(TabDsr::int64ToStr(given, BinFldDsr::SUMMA, QString()))));
    curChek->tovReport();
}

int SkKorvex::addBonSkdPiToChek(int sum)
{
    skdSum = sum;
    skdProc = 0;
    bonBaseSum = 0;
    // The eligible lines by their order among the goods lines: the shares
    // put under a line move the lines after it.
    QList<int> lines;
    int ord = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r))
            continue;
        if (!isTbk(r)) {
            bonBaseSum += getTovSumWithSkd(&r);
            lines << ord;
        }
        ++ord;
    }
    // Nothing to spread over lines that sum to nothing.
    if (bonBaseSum <= 0 || lines.isEmpty())
        return 0;
    auto indexOf = [this](int ordinal) {
        for (int i = 0; i < curChek->getRecCount(); ++i) {
            QByteArray r = curChek->getRec(i);
            if (isTovLine(r) && ordinal-- == 0)
                return i;
        }
        return -1;
    };
    int c = 0, h0 = 0, total = 0;
    for (int k = 0; k < lines.size(); ++k) {
        const int i = indexOf(lines.at(k));
        if (i < 0)
            break;
        QByteArray r = curChek->getRec(i);
        int share = 0;
        if (k == lines.size() - 1) {
            share = sum - h0;
        } else {
            c += getTovSumWithSkd(&r);
            const int h = sumOkr(umnogRazd(c, sum, bonBaseSum));
            share = h - h0;
            h0 = h;
        }
        bonTovNdx = i;
        int given = 0;
        addBonSkdTovSum(share, i, &given);
        total += given;
    }
    return total;
}

void SkKorvex::addBonSkdTovSum(int share, int n, int *given)
{
    QByteArray r = curChek->getRec(n);
    const int S = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
    const int D = getSkdSum(&r);
    int g = share;
    // One rouble stays on the line; a line below that takes no share.
    if (share + D >= S)
        g = qMax(0, S - D - 100);
    g = qMax(0, g);
    *given = g;
    if (g > 0)
        curChek->insRecIfTovSubkopMis(n, jrn->creStp(QStringLiteral("SKDTOVPARM"), QStringLiteral("SKDBONTOV"), 0, 0, g));
}

int SkKorvex::vichBonSkdVzv()
{
    if (dbgSkd)
        qDebug() << "SkKorvex::vichBonSkdVzv:";
    return 0;
}
