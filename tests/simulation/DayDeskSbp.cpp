// The SBP payment of the simulated day: the receipt paid by the buyer's QR
// code through the bank's QR API, the bank a loopback responder scripted by
// the step. Paid, the receipt registers once at its total in the SBP kind,
// the bank's slip naming that sum; declined, reported for another amount or
// unanswered, the cashier is told, the receipt stays open with nothing paid
// and the register counts nothing, and paid again it registers once; paid
// with the close refused by the register, the receipt keeps the payment and
// closes once without the bank.

#include "DayDesk.h"

#include "devices/DqrPok.h"
#include "devices/RfbSbp.h"
#include "devices/RfbSbpParm.h"
#include "devices/win/SbpAvt.h"
#include "journal/JrnCurCh.h"
#include "support/TestFiles.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>

namespace sim {

namespace {

const char *const kMerchant = "MA0000000042";
// The kind the SBP row of the settings pays by.
constexpr int kSbpKind = 4;

} // namespace

// The component on the loopback bank; what failed, or empty.
QString DayDesk::sbpUp()
{
    QFile desc(QStringLiteral(":/data/tab/kraifpay.xml"));
    if (tabDsr->xmlFileParser(&desc) != 0)
        return QStringLiteral("the SBP component's description does not load");
    sa.setKeshFileAttr();
    auto b = std::make_shared<SbpBank>(&exchanges, kMerchant);
    if (!b->peer.listening())
        return QStringLiteral("the bank's responder does not listen");
    bank = b;
    const QString e = sbpStart();
    if (!e.isEmpty())
        return e;
    if (!payTable(QStringLiteral("Оплата по СБП"), QStringLiteral("/prm/nastr.sbp"), &nt.dsrSbp, &nt.fnSbp))
        return QStringLiteral("the SBP settings table cannot be made");
    return QString();
}

// The component started as the program's start starts it, on the loopback
// bank, its settings the shop's (made again where a cut of the step that
// first wrote them lost them); what failed, or empty.
QString DayDesk::sbpStart()
{
    // (the description read again where a start after a cut of the step
    // that first read it made the tables without it)
    if (sa.getBinFileName(QString(), RfbSbpParm::TabName).isEmpty()) {
        QFile desc(QStringLiteral(":/data/tab/kraifpay.xml"));
        if (tabDsr->xmlFileParser(&desc) != 0)
            return QStringLiteral("the SBP component's description does not load");
        sa.setKeshFileAttr();
    }
    const QString fn = sa.getBinFileName(QString(), RfbSbpParm::TabName);
    if (fn.isEmpty() || bank->parm.init() != 0)
        return QStringLiteral("the SBP component does not start: ") + bank->parm.getErrText(bank->parm.initRez);
    if (!fk.setReprToFile(fn, 0, QStringLiteral("Мерчант"), QString::fromLatin1(kMerchant))
        || !fk.setReprToFile(fn, 0, QStringLiteral("Секретный ключ"), QStringLiteral("sim-key"))
        || !fk.setReprToFile(fn, 0, QStringLiteral("Таймаут ожидания оплаты"), QStringLiteral("00:00:03")))
        return QStringLiteral("the SBP component's settings cannot be written");
    if (bank->parm.init() != 0)
        return QStringLiteral("the SBP component does not start: ") + bank->parm.getErrText(bank->parm.initRez);
    bank->parm.rfbSbp->baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(bank->peer.port());
    // An unanswered request gives up after three seconds (an answer comes
    // well within that under the sanitizers too), a poll comes every 20 ms.
    bank->parm.rfbSbp->replySteps = 30;
    bank->parm.stepMs = 20;
    return QString();
}

QString DayDesk::sbpTill(bool on)
{
    if (!bank || on == bank->on)
        return QString();
    bank->on = on;
    if (on) {
        bank->keptAvt = psbpavt;
        bank->keptParm = prfbsbpparm;
        bank->keptDqr = dqrPok;
        psbpavt = nullptr;
        prfbsbpparm = &bank->parm;
        dqrPok = nullptr;
        // (its table made again where the cut stopped the step before it)
        if (!nt.dsrSbp && !payTable(QStringLiteral("Оплата по СБП"), QStringLiteral("/prm/nastr.sbp"), &nt.dsrSbp, &nt.fnSbp))
            return QStringLiteral("the SBP settings table cannot be made");
        const QString e = sbpStart();
        return e.isEmpty() ? payRow(nt.fnSbp, nt.dsrSbp, kSbpKind, true) : e;
    }
    psbpavt = bank->keptAvt;
    prfbsbpparm = bank->keptParm;
    dqrPok = bank->keptDqr;
    return nt.dsrSbp ? payRow(nt.fnSbp, nt.dsrSbp, kSbpKind, false) : QString();
}

// A payment kind's settings table of the register's settings, made empty
// in the file; false when it cannot be.
bool DayDesk::payTable(const QString &table, const QString &fn, BinTabDsr **dsr, QString *file)
{
    *dsr = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/") + table);
    *file = fn;
    return *dsr && fk.setFileAttr(fn, *dsr, true, true) >= 0 && fk.setFile(fn, QByteArray());
}

// A payment kind's row of the settings table in place (`on`) or gone: only
// the step's receipts pay that way, the other steps' kind stays a plain
// payment.
QString DayDesk::payRow(const QString &fn, const BinTabDsr *dsr, int kind, bool on)
{
    if (!fk.setFile(fn, on ? dsr->dfltRec : QByteArray())
        || (on
            && (!fk.setReprToFile(fn, 0, QStringLiteral("тип чека"), QStringLiteral("любой"))
                || !fk.setReprToFile(fn, 0, QStringLiteral("номер оплаты"), QString::number(kind)))))
        return QStringLiteral("the settings row of payment %1 cannot be written").arg(kind);
    nt.tipChekKrt.clear();
    nt.nomOplKrt.clear();
    nt.beznalOpl.clear();
    nt.initKreKrt();
    return QString();
}

QString DayDesk::sbpSale(const Step &s)
{
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    if (!bank) {
        e = sbpUp();
        if (!e.isEmpty())
            return e;
    }
    e = payRow(nt.fnSbp, nt.dsrSbp, kSbpKind, true);
    if (!e.isEmpty())
        return e;
    SbpAvt *const keptAvt = psbpavt;
    RfbSbpParm *const keptParm = prfbsbpparm;
    DqrPok *const keptDqr = dqrPok;
    psbpavt = nullptr;
    prfbsbpparm = &bank->parm;
    dqrPok = nullptr;
    Money total = 0;
    for (const LedgerLine &l : lines)
        total += l.amount();
    const FrSimRegs before = fr.r;
    // One payment at the bank: its code registered, then `pending` polls
    // not paid yet, then the buyer's word: paid (0), declined (1), paid for
    // a kopeck more (2), or no answer at all, to the registration too (3).
    const auto pay = [&](int word, int pending) {
        SbpBankPeer &peer = bank->peer;
        peer.requests.clear();
        peer.plans.clear();
        peer.plans.push_back({pending, word});
        QFile::remove(fr.tapePath());
        typeKeys(QStringLiteral("SBP"));
        // The code is asked for the receipt's total.
        const QByteArray asked = "\"amount\":\"" + Ledger::money(total).toLatin1() + "\"";
        if (peer.requests.isEmpty() || !peer.requests.first().contains(asked))
            faults << QStringLiteral("the SBP code is not asked for %1: %2")
                          .arg(Ledger::money(total), QString::fromUtf8(peer.requests.value(0)));
    };
    const auto inReceipt = [this] {
        desk->pjcc->tovReport();
        return byKinds({desk->pjcc->nal, desk->pjcc->opl2, desk->pjcc->opl3, desk->pjcc->opl4});
    };
    const auto done = [&](const QString &r) {
        psbpavt = keptAvt;
        prfbsbpparm = keptParm;
        dqrPok = keptDqr;
        const QString off = payRow(nt.fnSbp, nt.dsrSbp, kSbpKind, false);
        return r.isEmpty() ? off : r;
    };
    const int word = s.b % 5;
    static const char *const words[] = {"paid", "declined", "paid a kopeck more", "silent", "paid"};
    keys.last() += QStringLiteral(" [the bank: %1]").arg(QString::fromLatin1(words[word]));
    QString what;
    ByKind held{};  // what the receipt holds after the failure
    if (word == 4) {
        // Paid at the bank, the close refused by the register: told, the
        // receipt left open holding the payment; closed again by its total,
        // it registers once and the bank is not asked a second time.
        static const int codes[] = {6, 30, 33, 37};
        const int code = codes[(s.a / 3) % 4];
        const QString hook = dat(QStringLiteral("frsimprn1.dbg"));
        if (!z7test::writeBytes(hook, QByteArray::number(code) + '\n'))
            return done(QStringLiteral("the register's fault hook cannot be written"));
        const bool keptDbg = enFrDbg;
        enFrDbg = true;
        keys.last() += QStringLiteral(" [the register refuses: %1]").arg(code);
        pay(0, s.a % 3);
        QFile::remove(hook);
        enFrDbg = keptDbg;
        what = QStringLiteral("the register's refusal of an SBP receipt the bank paid");
        held[kSbpKind - 1] = total;
        if (err().isEmpty())
            faults << what + QStringLiteral(" is not told");
    } else {
        pay(word, s.a % 3);
        what = QStringLiteral("an SBP payment the bank ") + QString::fromLatin1(words[word]);
        if (word != 0 && !err().startsWith(QStringLiteral("Оплата по СБП. / ")))
            faults << what + QStringLiteral(" is told as: ") + err();
    }
    if (word != 0) {
        if (desk->pjcc->getRecCount() == 0) {
            faults << QStringLiteral("the receipt is closed after ") + what;
        } else {
            same(&faults, QStringLiteral("the payments in the receipt after ") + what, inReceipt(), byKinds(held));
        }
        same(&faults, QStringLiteral("the register's receipts after ") + what, fr.r.lastChek, before.lastChek);
        same(&faults, QStringLiteral("the register's sales after ") + what, qint64(fr.r.sumprd), qint64(before.sumprd));
        if (!faults.isEmpty())
            return done(QString());
        desk->koCancel(QStringLiteral("test"));
        clearError();
        if (word == 4) {
            if ((s.a / 12) % 2) {
                // The power goes before the receipt is closed again: the
                // payment the bank took comes back with the receipt.
                const QString r = cutWithReceipt(QStringLiteral("the receipt the bank paid"));
                if (!r.isEmpty())
                    return done(r);
                same(&faults, QStringLiteral("the payments in the receipt after the cut"), inReceipt(), byKinds(held));
                if (!faults.isEmpty())
                    return done(QString());
            }
            bank->peer.requests.clear();
            bank->peer.plans.clear();
            QFile::remove(fr.tapePath());
            // The SBP key refuses a receipt holding a payment: the total closes it.
            typeKeys(QStringLiteral("ITOG"));
            if (!bank->peer.requests.isEmpty())
                faults << QStringLiteral("the bank is asked again for an SBP receipt it paid");
        } else {
            keys.last() += QStringLiteral(" [the bank: paid]");
            pay(0, 0);
        }
    }
    if (!faults.isEmpty())
        return done(QString());
    if (!err().isEmpty())
        return done(QStringLiteral("the SBP payment is refused: ") + err());
    if (desk->pjcc->getRecCount() != 0)
        return done(QStringLiteral("the SBP receipt is not registered"));
    same(&faults, QStringLiteral("the register's receipts of the SBP sale"), fr.r.lastChek, before.lastChek + 1);
    // The bank's slip in the receipt names the sum once, the receipt's.
    QStringList sums;
    for (QByteArray x : journalRecs()) {
        const QString t = TabDsr::stringFromRec(&x, j().txtText, QString()).simplified();
        if (kind(x) == QLatin1String("CHEKNACH"))
            sums.clear();
        else if (kind(x) == QLatin1String("BANKCHEK") && t.startsWith(QStringLiteral("Сумма (Руб):")))
            sums << t.section(QLatin1Char(' '), -1);
    }
    same(&faults, QStringLiteral("the bank slip's sums of the SBP sale"), sums.join(QLatin1Char(',')),
         Ledger::money(total));
    ByKind k{};
    k[kSbpKind - 1] = total;
    bookSale(QStringLiteral("the SBP sale"), lines, total, k, 0);
    checkReceipt(QStringLiteral("the SBP sale"), total, k, 0, 0, false);
    desk->koCancel(QStringLiteral("test"));
    return done(QString());
}

} // namespace sim
