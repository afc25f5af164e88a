// Refund to a card by the bank's reference number: the refund receipt (kind
// 23) begun from the cashier's menu with its amount and reference number,
// paid through the main terminal and closed whether the bank accepted it or
// not; and the reference number attached to an ordinary return of sale, by
// which its card payment is refunded.

#include "desk/Tellor.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Waiting.h"
#include "devices/Pinpad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/TabDsr.h"

#include <QLineEdit>

#include <limits>

namespace {

const char kVzvTitle[] = "Возврат денег на карту";
const char kRrnTitle[] = "Ввод номера ссылки(RRN)";

bool ppReady()
{
    return pinpad && !pinpad->flNoInit;
}

bool plainDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// An amount typed as roubles with up to two digits of kopecks, digits alone
// (a sign or a blank in either part is no amount); -1 when it does not read
// as one.
int readMoney(const QString &text)
{
    const QString t = text.trimmed();
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString rub = dot < 0 ? t : t.left(dot);
    QString kop = dot < 0 ? QString() : t.mid(dot + 1);
    if (rub.isEmpty() && kop.isEmpty())
        return -1;
    if (kop.size() > 2 || !plainDigits(rub) || !plainDigits(kop))
        return -1;
    while (kop.size() < 2)
        kop += QLatin1Char('0');
    bool ok1 = true, ok2 = true;
    const qint64 r = rub.isEmpty() ? 0 : rub.toLongLong(&ok1);
    const int k = kop.toInt(&ok2);
    if (!ok1 || !ok2 || r < 0 || r > 20000000)
        return -1;
    return static_cast<int>(r * 100 + k);
}

// What tells one refund to a card from another: its end record's kind,
// desk, register, cashier and number, the amount refunded, the reference
// number it refunds, the terminal's reference of the refund (none when
// refused) and whether the terminal refused it.
struct RefundId
{
    int type = -1;
    QByteArray kkm;
    int fr = -1;
    int kas = -1;
    int nom = -1;
    qint64 amount = -1;
    QString rrnOtm;
    QString rrn;
    bool refused = false;

    bool operator==(const RefundId &o) const
    {
        return type == o.type && kkm == o.kkm && fr == o.fr && kas == o.kas && nom == o.nom && amount == o.amount
               && rrnOtm == o.rrnOtm && rrn == o.rrn && refused == o.refused;
    }
};

// The identity of a refund receipt from its records, read by their fields.
RefundId refundId(const QList<QByteArray> &recs)
{
    Jrn &j = *jrn;
    const int kOpl2 = j.getKop(QStringLiteral("OPL2"));
    const int kRrnOtm = j.getKop(QStringLiteral("RRNOTM"));
    const int kRrn = j.getKop(QStringLiteral("RRN"));
    const int kErr = j.getKop(QStringLiteral("PPERR"));
    const auto text = [&j](QByteArray r) { return TabDsr::stringFromRec(&r, j.txtText, QString()).trimmed(); };
    RefundId id;
    for (QByteArray r : recs) {
        const int op = j.getOper(&r);
        if (op == j.kopCHEKKON) {
            id.type = TabDsr::intFromRec(&r, j.kiChekType);
            id.kkm = TabDsr::textFromRec(&r, j.kiKkm).trimmed();
            id.fr = TabDsr::intFromRec(&r, j.kiFr);
            id.kas = TabDsr::intFromRec(&r, j.kiKasNom);
            id.nom = TabDsr::intFromRec(&r, j.kiChekNom);
        } else if (op == kOpl2) {
            id.amount = TabDsr::int64FromRec(&r, j.s1Summa);
        } else if (op == kRrnOtm) {
            id.rrnOtm = text(r);
        } else if (op == kRrn) {
            id.rrn = text(r);
        } else if (op == kErr) {
            id.refused = true;
        }
    }
    return id;
}

// Whether the current journal holds this answered refund receipt: it was
// journalled and the power went before its file was cleared. It is known by
// what identifies it, not by its bytes. What the start and the
// administrator journalled since (sign-ins, a cash-in or payout, a report)
// is passed over; no other refund can follow it while it is open, so the
// last refund the journal holds is it or it is not there.
bool journalledAlready(JrnCurCh *c)
{
    if (!jrnsmen || !jrn || c->findRecKop(jrn->kopCHEKKON) < 0)
        return false;
    QList<QByteArray> own;
    for (int i = 0; i < c->getRecCount(); ++i)
        own << c->getRec(i);
    const RefundId mine = refundId(own);
    for (qint64 n = jrnsmen->records() - 1; n >= 0; --n) {
        QByteArray r = jrnsmen->recordAt(n);
        if (r.isEmpty())
            return false;
        const int op = jrn->getOper(&r);
        if ((op != jrn->kopCHEKKON && op != jrn->kopOTMKON) || TabDsr::intFromRec(&r, jrn->kiChekType) != mine.type)
            continue;
        if (op == jrn->kopOTMKON)
            return false;
        QList<QByteArray> doc{r};
        for (qint64 k = n - 1; k >= 0 && n - k < jrn->maxChekRecs; --k) {
            QByteArray p = jrnsmen->recordAt(k);
            if (p.isEmpty())
                return false;
            doc.prepend(p);
            if (jrn->getOper(&p) == jrn->kopCHEKNACH)
                break;
        }
        return refundId(doc) == mine;
    }
    return false;
}

} // namespace

// One line typed in the desk's prompt window and ended with the total key;
// false when cancelled.
bool Tellor::vzvPrompt(const QString &caption)
{
    avtAdmPrompt(caption, QLineEdit::Normal);
    anyText.clear();
    txtInpRez = 0;
    txtInpDone = false;
    curOpers = kasdigitsoper;
    waitEvent(&txtInpDone);
    curOpers = prdOpers;
    avtAdmZakr();
    return txtInpRez == 0 && !anyText.isEmpty();
}

bool Tellor::vzvKrtSumma()
{
    QString caption = QStringLiteral("ВОЗВРАТ НА КАРТУ: ВВЕДИТЕ СУММУ");
    for (;;) {
        if (!vzvPrompt(caption))
            return false;
        const int s = readMoney(anyText);
        if (s > 0) {
            vzvSumma = s;
            vvSumma = s;
            return true;
        }
        // Asked again, the prompt says why.
        caption = QStringLiteral("ВОЗВРАТ НА КАРТУ: СУММА НЕ ПРИНЯТА, ВВЕДИТЕ СУММУ В РУБЛЯХ");
    }
}

bool Tellor::vzvKrtRrn(const QString &prompt)
{
    if (!vzvPrompt(QStringLiteral("ВОЗВРАТ НА КАРТУ: %1").arg(prompt)))
        return false;
    vzvRrnText = anyText.trimmed();
    return !vzvRrnText.isEmpty();
}

int Tellor::vzvKrt()
{
    const QString title = QString::fromUtf8(kVzvTitle);
    if (!ppReady()) {
        outError(1, title, QStringLiteral("Операции с кредитной картой запрещены."));
        return 1;
    }
    if (!avtOper(QStringLiteral("возврат денег на карту"), title))
        return 1;
    // The refund receipt carries a kind-2 payment record: the kind's right too.
    if (!avtOpl(2))
        return 1;
    if (begPrdChek(3) == 0)
        return 1;
    if (!vzvKrtSumma()) {
        outError(1, title, QStringLiteral("Операция отменена."));
        return 1;
    }
    if (!vzvKrtRrn(pinpad->vvodRRN())) {
        outError(1, title, QStringLiteral("Операция отменена."));
        return 1;
    }
    chekPut(pjcc, jrn->creSum1Rec(QStringLiteral("OPL2"), vzvSumma, 0));
    chekPut(pjcc, jrn->creTXT(QStringLiteral("RRNOTM"), vzvRrnText));
    // The refund is asked of the terminal only from a receipt on the disk.
    if (!saveChek(title))
        return 1;
    SysLoad::logText(QStringLiteral("Tellor::vzvKrt sum rrn: %1 %2").arg(vzvSumma).arg(vzvRrnText));
    return 0;
}

int Tellor::koVzvKrt()
{
    const QString title = QString::fromUtf8(kVzvTitle);
    if (!ppReady()) {
        outError(1, title, QStringLiteral("Операции с кредитной картой запрещены."));
        return 1;
    }
    // The amount and the number come from the receipt itself, so that a
    // refund receipt brought back after a restart is paid as it was entered.
    pjcc->tovReport();
    int summa = pjcc->opl2 > 0 ? pjcc->opl2 : vzvSumma;
    const int nRrn = pjcc->findRecKop(jrn->getKop(QStringLiteral("RRNOTM")));
    QString rrn = vzvRrnText;
    if (nRrn >= 0) {
        QByteArray rec = pjcc->getRec(nRrn);
        rrn = TabDsr::stringFromRec(&rec, jrn->txtText, QString()).trimmed();
    }
    // A receipt that holds its end record has the terminal's answer already:
    // only the journal refused it, and the refund is not asked again.
    const bool answered = pjcc->findRecKop(jrn->kopCHEKKON) >= 0;
    // One the journal holds already is not journalled again.
    const bool journalled = answered && journalledAlready(pjcc);
    int rc = 0;
    if (answered) {
        rc = pjcc->findRecKop(jrn->getKop(QStringLiteral("PPERR"))) >= 0 ? 1 : 0;
    } else {
        // A refund asked before a power cut and never answered may have been
        // made: the cashier checks it at the terminal before it is asked again.
        const int left = terminalLeftAsked(false, true, title);
        if (left == 1 || (left == 0 && !markTerminalAsked(summa, title)))
            return 1;
        // Made before the cut: closed without asking the terminal again.
        rc = left == 2 ? 0 : pinpad->vzvRrn(pjcc, true, summa, rrn, true, nullptr);
        settleTerminalAsked();
        if (rc == 3) {
            // Refunded whatever the amount: the receipt has no goods to hold it to.
            summa = vzvOtherAmount(pinpad, summa, std::numeric_limits<int>::max(), QStringLiteral("OPL2"));
            rc = 0;
        } else if (rc != 0) {
            const QString msg = pinpad->getLastMsg();
            chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QStringLiteral("Пинпад: %1").arg(msg)));
            outError(1, QStringLiteral("Возврат на кредитную карту."), msg);
        }
    }
    SysLoad::logText(QStringLiteral("Tellor::koVzvKrt: %1 %2 %3 %4 %5").arg(summa).arg(rrn).arg(rc).arg(answered).arg(journalled));
    if (!answered) {
        const int type = jrn->getChekType(pjcc->getRec(0));
        chekPut(pjcc, creKasIdfRec(QStringLiteral("CHEKKON"), lastFrStat.lastChek + 1, type, true));
        // The terminal's answer is on the disk before the journal's write: a
        // power cut in it brings the receipt back answered, and the payment
        // key journals it without asking the refund again.
        saveChekOrTell(title);
    }
    if (!journalled && !pjcc->unload()) {
        outError(1, title, QStringLiteral("Чек не записан в журнал"));
        saveChekOrTell(title);
        return 1;
    }
    clearChekFile(title);
    endChek(QStringLiteral("koVzvKrt"));
    if (rc != 0)
        return rc;
    const bool main = getCurFr() == 1;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 0;
    const QStringList lines{QString::fromUtf8(kVzvTitle),
                            QStringLiteral("Сумма %1").arg(TabDsr::int64ToStr(summa, 4, QString()).trimmed()),
                            QStringLiteral("Номер ссылки(RRN) %1").arg(rrn)};
    int prc = reg->openNfcChek(6);
    for (int i = 0; prc == 0 && i < lines.size(); ++i)
        prc = reg->printLine(lines.at(i), 1);
    if (prc == 0)
        prc = reg->closeNfcChek();
    if (prc != 0)
        outError(prc, QStringLiteral("ФР %1.").arg(reg->frName()), reg->getErrText(prc));
    return 0;
}

int Tellor::vzvOtherAmount(Pinpad *pp, int asked, int most, const QString &opr)
{
    // The terminal refunded another amount than asked: the money has moved,
    // so the refund is no refusal. The receipt takes the amount the terminal
    // answered, when it could be read and the receipt can hold it, and the
    // cashier is told.
    const int paid = pp->sumOper;
    const auto money = [](int kop) { return TabDsr::int64ToStr(kop, 4, QString()).trimmed(); };
    const int at = pjcc->findRecKop(jrn->getKop(opr));
    bool replaced = false;
    if (paid > 0 && paid != asked && paid <= most && at >= 0)
        pjcc->replRec(at, jrn->creSum1Rec(opr, paid, 0), &replaced);
    const QString what =
        replaced ? QStringLiteral("Терминал выполнил возврат на сумму %1 вместо %2. Чек записан на сумму возврата.")
                       .arg(money(paid), money(asked))
                 : QStringLiteral("Терминал выполнил возврат не на сумму %1. Проверьте сумму возврата на терминале.")
                       .arg(money(asked));
    SysLoad::logErrT(QStringLiteral("Tellor::vzvOtherAmount: %1 %2").arg(what, pp->getLastMsg()));
    outError(1, QStringLiteral("Возврат на кредитную карту."), what);
    return replaced ? paid : asked;
}

int Tellor::vzvVvodRrn()
{
    const QString title = QString::fromUtf8(kRrnTitle);
    if (!ppReady()) {
        outError(1, title, QStringLiteral("Операции с кредитной картой запрещены."));
        return 1;
    }
    if (!holdsReceipt(pjcc))
        return 0;
    pjcc->tovReport();
    if (pjcc->chekType != 3) {
        outError(1, title, QStringLiteral("Должен быть чек возврата."));
        return 1;
    }
    if (pjcc->findRecKop(jrn->getKop(QStringLiteral("VCRRN"))) >= 0) {
        outError(1, title, QStringLiteral("Возврат по чеку. Номер ссылки уже есть."));
        return 1;
    }
    if (pjcc->findRecKop(jrn->getKop(QStringLiteral("RRNOTM"))) >= 0) {
        outError(1, title, QStringLiteral("Номер ссылки уже введён."));
        return 1;
    }
    if (!avtOper(QStringLiteral("ввод номера ссылки(RRN)"), title))
        return 1;
    if (!vzvKrtRrn(pinpad->vvodRRN())) {
        outError(1, title, QStringLiteral("Операция отменена."));
        return 1;
    }
    chekPut(pjcc, jrn->creTXT(QStringLiteral("RRNOTM"), vzvRrnText));
    return saveChek(title) ? 0 : 1;
}

QString Tellor::vzvGetRrnOtm()
{
    if (!pjcc || !jrn || pjcc->chekType != 3)
        return QString();
    const int n = pjcc->findRecKop(jrn->getKop(QStringLiteral("RRNOTM")));
    if (n < 0)
        return QString();
    QByteArray rec = pjcc->getRec(n);
    return TabDsr::stringFromRec(&rec, jrn->txtText, QString()).trimmed();
}

bool Tellor::vzvRrnMade()
{
    // The terminal refunded the return by the reference number of its sale:
    // such a refund has no cancellation at the terminal, whose emergency
    // cancel would find nothing of it to take back.
    return !vzvGetRrnOtm().isEmpty() && isOprKreKrt();
}
