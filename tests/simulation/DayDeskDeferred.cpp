// A receipt of the simulated day with bottles of strong alcohol, paid
// outside the hours of alcohol and kept aside as a deferred receipt, then
// brought back and registered once they come: the store, the register, the
// transport module's cheques, the journal and the tape set against the
// ledger at each stage.

#include "DayDeferTill.h"
#include "DayDesk.h"

#include "../desk/EgaisDeskSetUp.h"

#include "app/ProgramGlobals.h"
#include "egais/EgaisGlob.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace sim {

QString DayDesk::deferUp()
{
    if (defer)
        return QString();
    QFile slip(QStringLiteral(":/data/usr/egaiskvit.xml"));
    if (tabDsr->xmlFileParser(&slip) != 0)
        return QStringLiteral("the EGAIS slip's layout does not load: ") + tabDsr->getErrText();
    defer = std::make_shared<DeferTill>();
    DeferTill &d = *defer;
    d.on();
    z7test::egaisDeskSetUp(d.eg, int(shopGoods()[kBottle].price), &d.peer);
    // The module here always answers: three real seconds for it (thirty of
    // the waits' ten-step seconds), so that a loaded machine's late loopback
    // answer is not taken for a lost link; a prompt answer is taken at once.
    d.eg.utmTimeout = 30;
    d.eg.fldPriznAlk = spravtov->getBinFldDsr(spravtov->tovDsr, QStringLiteral("цена"));
    d.eg.inn = QStringLiteral("7701234567");
    d.eg.shopName = QStringLiteral("Магазин");
    d.glob.comVerChek = QStringLiteral("Enum");
    d.eg.vremProdAlk = QStringLiteral("опции продажи алкоголя");
    d.peer.on("POST", "/xml?type=ChequeEnum",
              QByteArray("<A><url>https://example.invalid/?id=1</url><sign>5151</sign><ver>2</ver></A>"));
    utmExchanges(&d.peer);
    d.off();
    // EGAIS sales on in the terminal's settings of its own, the desk's only
    // while the step runs.
    const QString keptSfp = nt.fnSfp;
    BinTabDsr *keptDsr = nt.dsrSfp;
    nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
    nt.fnSfp = QStringLiteral("/prm/egais.sfp");
    table(nt.fnSfp, nt.dsrSfp);
    const bool set = fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"), QStringLiteral("+"));
    d.sfp = nt.fnSfp;
    d.dsrSfp = nt.dsrSfp;
    nt.fnSfp = keptSfp;
    nt.dsrSfp = keptDsr;
    if (!set)
        return QStringLiteral("EGAIS sales are not set on");
    return d.eg.fldPriznAlk ? QString() : QStringLiteral("the goods have no price field");
}

// Lines (the loaf left out) and 1 + a % 3 bottles, each with its mark,
// outside the hours of alcohol with the option to defer on: paid in cash (b
// even, the total) or by kind 2, and kept as a deferred receipt, nothing
// registered; the power cut while it waits when (b / 2) is odd. Then the
// option off: the next deferred receipt asked for while the hours have not
// come when (b / 4) is odd, where it stays; once they come it is brought
// back with its payment, the pay key again: the cheque goes to the
// transport module and the receipt registers as the sale it is.
QString DayDesk::deferredSale(const Step &s)
{
    QString e = deferUp();
    if (!e.isEmpty())
        return e;
    DeferTill &d = *defer;
    d.on();
    d.eg.parmSUP = true;
    // The register's clock stands at noon: outside the hours of alcohol.
    d.eg.kraOt = QTime(22, 0);
    d.eg.kraDo = QTime(10, 0);
    desk->egaisKasOk = true;
    const QString serial = fr.serialNumber;
    fr.serialNumber = QStringLiteral("123");
    const QString keptSfp = nt.fnSfp;
    BinTabDsr *keptDsr = nt.dsrSfp;
    nt.fnSfp = d.sfp;
    nt.dsrSfp = d.dsrSfp;
    e = deferredRun(s);
    nt.fnSfp = keptSfp;
    nt.dsrSfp = keptDsr;
    d.eg.parmSUP = false;
    d.off();
    desk->egaisKasOk = false;
    fr.serialNumber = serial;
    return e;
}

QString DayDesk::deferredRun(const Step &s)
{
    DeferTill &d = *defer;
    d.stepMarks = d.marks;
    deferredBefore = desk->cntSupChek();
    std::vector<LedgerLine> lines;
    QString e = linesBeforeBottles(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    const Goods &g = shopGoods()[kBottle];
    for (int n = 1 + s.a % 3; n > 0; --n) {
        if (linesTotal(lines) + g.price > Ledger::receiptMax)
            break;
        const QByteArray mark = markOf(++d.marks);
        // The cashier scans the mark when the desk asks for it.
        Tellor *t = desk.get();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [t, mark] {
            if (t->txtInpDone)
                return;
            t->egaisMarka = mark;
            t->txtInpRez = 0;
            t->txtInpDone = true;
        });
        answer.start(1);
        // A key of the step like any other: a cut that takes its line finds
        // the bottle scanned again as the receipt is finished.
        typeKeys(QStringLiteral("S") + QString::fromLatin1(g.barcode));
        keys.last() += QStringLiteral(" [mark %1]").arg(d.marks);
        answer.stop();
        if (!err().isEmpty())
            return QStringLiteral("the bottle is refused: ") + err();
        lines.push_back(bottleLine());
    }
    // No room for a bottle in the receipt: nothing to defer, it is paid
    // as it is.
    if (lines.empty() || lines.back().goods != kBottle)
        return lines.empty() ? QString() : payInCash(lines, QStringLiteral("the receipt with no room for a bottle"));
    desk->pjcc->tovReport();
    const Money total = linesTotal(lines);
    same(&faults, QStringLiteral("the open receipt's total"), qint64(desk->pjcc->itog), total);
    if (!faults.isEmpty())
        return QString();
    const bool byCard = s.b % 2;
    const bool cut = (s.b / 2) % 2;
    const int stored = desk->cntSupChek();
    const FrSimRegs before = fr.r;
    const int cheques = d.peer.requests.size();
    QFile::remove(fr.tapePath());
    typeKeys(byCard ? QStringLiteral("OPL2") : QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the deferred receipt's payment is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt with bottles is still open after its payment");
    same(&faults, QStringLiteral("the deferred receipts stored"), desk->cntSupChek(), stored + 1);
    same(&faults, QStringLiteral("the register's receipts after a deferred receipt"), fr.r.lastChek, before.lastChek);
    same(&faults, QStringLiteral("the transport module's cheques after a deferred receipt"), d.peer.requests.size(),
         cheques);
    if (!faults.isEmpty())
        return QString();
    if (cut) {
        keys.last() += QStringLiteral(" [power cut]");
        e = restart();
        if (!e.isEmpty())
            return e;
        desk->egaisKasOk = true;
        if (desk->pjcc->getRecCount() != 0)
            return QStringLiteral("a receipt is open after a cut while a deferred receipt waits");
        same(&faults, QStringLiteral("the deferred receipts stored after the cut"), desk->cntSupChek(), stored + 1);
        if (!faults.isEmpty())
            return QString();
    }
    // Deferring off: before the hours of alcohol the receipt stays where it
    // is, once they come it comes back with its payment.
    d.eg.parmSUP = false;
    if ((s.b / 4) % 2) {
        typeKeys(QStringLiteral("SLEDCHEKSUP"));
        same(&faults, QStringLiteral("the deferred receipt before the hours of alcohol"), err(),
             QStringLiteral("Продажа алкоголя / Время продажи алкоголя не наступило."));
        same(&faults, QStringLiteral("the deferred receipts stored before the hours of alcohol"), desk->cntSupChek(),
             stored + 1);
        if (desk->pjcc->getRecCount() != 0)
            faults << QStringLiteral("a deferred receipt is at the desk before the hours of alcohol");
        if (!faults.isEmpty())
            return QString();
        clearError();
    }
    d.eg.kraOt = QTime(10, 0);
    d.eg.kraDo = QTime(22, 0);
    typeKeys(QStringLiteral("SLEDCHEKSUP"));
    if (!err().isEmpty())
        return QStringLiteral("the deferred receipt does not come back: ") + err();
    if (desk->pjcc->getRecCount() == 0 || !desk->pjcc->testSupChek())
        return QStringLiteral("the deferred receipt is not at the desk");
    same(&faults, QStringLiteral("the deferred receipts stored once it is back"), desk->cntSupChek(), stored);
    desk->pjcc->tovReport();
    same(&faults, QStringLiteral("the deferred receipt back: its total"), qint64(desk->pjcc->itog), total);
    if (!faults.isEmpty())
        return QString();
    const int sent = d.peer.requests.size();
    typeKeys(byCard ? QStringLiteral("OPL2") : QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the deferred receipt is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the deferred receipt is not registered");
    same(&faults, QStringLiteral("the deferred receipt's cheques to the transport module"), d.peer.requests.size(),
         sent + 1);
    const QString what = QStringLiteral("the deferred receipt");
    bookPaidWhole(what, lines, total, byCard);
    return QString();
}

// The till as the deferred step has it once the hours of alcohol have come
// (`on`), to finish the step's receipt the cut left open, or as the other
// steps have it. A bottle whose line went with the power is scanned again
// with its own mark (its place among the step's bottles), each bottle its
// own line; the receipt is paid as the step pays it back, the cheque going
// to the transport module.
void DayDesk::deferredTill(bool on)
{
    if (!defer || on == defer->finishing)
        return;
    DeferTill &d = *defer;
    d.finishing = on;
    if (!on) {
        d.answer.stop();
        d.answer.disconnect();
        d.eg.kraOt = QTime(22, 0);
        d.eg.kraDo = QTime(10, 0);
        d.off();
        desk->egaisKasOk = false;
        Tellor::tovClock = d.keptClock;
        fr.serialNumber = d.keptSerial;
        nt.fnSfp = d.keptSfp;
        nt.dsrSfp = d.keptDsr;
        return;
    }
    d.on();
    d.eg.parmSUP = false;
    d.eg.kraOt = QTime(10, 0);
    d.eg.kraDo = QTime(22, 0);
    desk->egaisKasOk = true;
    // The desk tells the hours of a bottle scanned by its clock: the
    // register's.
    d.keptClock = Tellor::tovClock;
    Tellor::tovClock = registerNow;
    d.keptSerial = fr.serialNumber;
    fr.serialNumber = QStringLiteral("123");
    d.keptSfp = nt.fnSfp;
    d.keptDsr = nt.dsrSfp;
    nt.fnSfp = d.sfp;
    nt.dsrSfp = d.dsrSfp;
    const Money bottle = shopGoods()[kBottle].price;
    QObject::connect(&d.answer, &QTimer::timeout, [this, &d, bottle] {
        // (the desk's prompt of a mark; a price it asks is the step's keys')
        Tellor *t = desk.get();
        if (!t || t->txtInpDone || t->curOpers != kasegaismarkas)
            return;
        int bottles = 0;
        for (int i = 0; i < t->pjcc->getRecCount(); ++i) {
            QByteArray x = t->pjcc->getRec(i);
            bottles += kind(x) == QLatin1String("TOV") && TabDsr::int64FromRec(&x, j().jtCena) == bottle;
        }
        const int n = d.stepMarks + bottles + 1;
        d.marks = qMax(d.marks, n);
        t->egaisMarka = markOf(n);
        t->txtInpRez = 0;
        t->txtInpDone = true;
    });
    d.answer.start(1);
}

// The lines paid in cash by the key of a deferred cash receipt, the amount
// typed before it: the total, or more handed over when b is odd. The
// register prints the receipt as a document of its own and registers
// nothing; the journal keeps it under its own number in the shift, with its
// total and its cash, and counts it in no sale.
QString DayDesk::deferredCash(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    const QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    desk->pjcc->tovReport();
    // Due: the total as the rounding of totals leaves it.
    const Money total = linesTotal(lines);
    const Money due = okrSet.due(total);
    const Money received = s.b % 2 ? qMin(due + 1 + s.a % 5000, Ledger::receiptMax) : due;
    const auto count = [this] {
        int n = 0;
        for (QByteArray x : journalRecs())
            n += kind(x) == QLatin1String("SUPNALNACH") ? 1 : 0;
        return n;
    };
    const int before = count();
    const int lastChek = fr.r.lastChek;
    if (due > Ledger::receiptMax) {
        // A rounding up past what a receipt may hold: no amount the cashier
        // can type pays it; the most he can is refused by what it would be.
        typeKeys(Ledger::money(Ledger::receiptMax) + QStringLiteral(" SUPNALFR"));
        const QString told = QStringLiteral("Сумма чека с округлением %1 превышает максимально допустимую (%2).")
                                 .arg(Ledger::money(due), Ledger::money(Ledger::receiptMax));
        if (!err().contains(told))
            faults << QStringLiteral("the deferred cash receipt rounded past the maximum: told «%1», not «%2»")
                          .arg(err(), told);
        if (desk->pjcc->getRecCount() == 0)
            faults << QStringLiteral("the deferred cash receipt rounded past the maximum is closed");
        same(&faults, QStringLiteral("the deferred cash receipt rounded past the maximum: the register's receipts"),
             fr.r.lastChek, lastChek);
        same(&faults, QStringLiteral("the deferred cash receipt rounded past the maximum: the journal's deferred cash receipts"),
             count(), before);
        desk->koCancel(QStringLiteral("test"));
        return QString();
    }
    QFile::remove(fr.tapePath());
    typeKeys(Ledger::money(received) + QStringLiteral(" SUPNALFR"));
    if (!err().isEmpty())
        return QStringLiteral("the deferred cash receipt is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the deferred cash receipt is still open");
    const QString what = QStringLiteral("the deferred cash receipt");
    same(&faults, what + QStringLiteral(": the register's receipts"), fr.r.lastChek, lastChek);
    // The print's total is the amount due, what the rounding of totals
    // takes off its rounding line.
    const QRegularExpression printed(
        QStringLiteral("\\|ИТОГ +=%1\\|").arg(QRegularExpression::escape(Ledger::money(due))));
    if (!tape().contains(printed))
        faults << what + QStringLiteral(": the tape has no total %1").arg(Ledger::money(due));
    same(&faults, what + QStringLiteral(": the journal's deferred cash receipts"), count(), before + 1);
    // The last deferred cash receipt of the journal: its number, total and
    // cash.
    int nom = -1;
    Money itog = -1, cash = -1, change = -1;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("SUPNALNACH")) {
            nom = TabDsr::intFromRec(&x, j().kiChekNom);
            itog = cash = change = -1;
        } else if (k == QLatin1String("ITOG")) {
            itog = TabDsr::int64FromRec(&x, j().s1Summa);
        } else if (k == QLatin1String("NAL")) {
            cash = TabDsr::int64FromRec(&x, j().s2Summa);
            change = TabDsr::int64FromRec(&x, j().s2Summa2);
        }
    }
    same(&faults, what + QStringLiteral(": its number in the shift"), nom, before + 1);
    same(&faults, what + QStringLiteral(": the journal's total, cash and change"),
         QStringLiteral("%1 %2 %3").arg(Ledger::money(itog), Ledger::money(cash), Ledger::money(change)),
         QStringLiteral("%1 %2 %3").arg(Ledger::money(due), Ledger::money(received), Ledger::money(received - due)));
    same(&faults, what + QStringLiteral(": the screen"), shownWindow(),
         QStringLiteral("ИТОГО %1 / НАЛИЧНЫЕ %2 / СДАЧА %3")
             .arg(Ledger::money(due), Ledger::money(received), Ledger::money(received - due)));
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

} // namespace sim
