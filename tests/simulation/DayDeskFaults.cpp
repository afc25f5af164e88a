// The fault steps of the simulated day: the bank terminal's answers, the
// register refusing the close, a disk that fills and a power cut in the
// middle of an operation.

#include "DayDesk.h"

#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimul.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest-spi.h>

#include <limits>
#include <optional>

namespace sim {

namespace {

// The receipts of sale the shift journal has closed.
int journalSales(const QList<QByteArray> &recs, const Jrn &j)
{
    int n = 0, type = 0;
    for (QByteArray x : recs) {
        const QString k = j.getStrKop(j.getOper(&x));
        if (k == QLatin1String("CHEKNACH"))
            type = TabDsr::intFromRec(&x, j.kiChekType);
        else if (k == QLatin1String("CHEKKON") && type == 2)
            ++n;
    }
    return n;
}

} // namespace

QString DayDesk::restart()
{
    if (cutStopped())
        return QStringLiteral("the power went at the cut");
    const QString e = startAgain();
    if (cutStopped())
        return QStringLiteral("the power went at the cut");
    if (!e.isEmpty())
        return e;
    const QString o = openAgain(QStringLiteral("the desk does not start again"));
    if (o.isEmpty())
        checkStepStart();
    return o;
}

// A step's own power cut after the cut at a write has stopped the disk is
// that same cut: the power went there, and the start after it is the cut's.
// So is a cut that stops the disk inside a start of the step: the start goes
// with the power, and what it failed of with it. (A disk that failed a
// change and went on works on.)
bool DayDesk::cutStopped() const
{
    return cut && !cut->counting && disk && cut->at.tear != z7test::Tear::TornOn && disk->stopped();
}

QString DayDesk::openAgain(const QString &failed)
{
    if (!cut || cut->counting || !disk) {
        reopen();
        return failedFatally() ? failed : QString();
    }
    ::testing::TestPartResultArray found;
    {
        const ::testing::ScopedFakeTestPartResultReporter keep(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &found);
        reopen();
    }
    if (cutStopped())
        return QStringLiteral("the power went at the cut");
    QStringList why;
    for (int i = 0; i < found.size(); ++i)
        why << QString::fromUtf8(found.GetTestPartResult(i).message());
    return why.isEmpty() ? QString() : failed + QStringLiteral(": ") + why.join(QLatin1Char('\n'));
}

// The cache of the run before the power went goes with it: the start reads
// its tables from the disk. Where a save the cut failed left the disk other
// than the copy (a table renamed into place whose folder the cut never
// synced), the start takes the disk's.
QString DayDesk::cacheFromDisk()
{
    for (int i = 0; i < fileKesh->filesCount(); ++i) {
        const FileKesh::TypeFileAttr a = fileKesh->getFileAttr(i);
        if (a.temp || !a.kesh || !a.pba)
            continue;
        const std::optional<QByteArray> disk = fileKesh->readAll(i);
        if (!disk || *disk == *a.pba)
            continue;
        if (!fileKesh->changeFile(a.fn))
            return QStringLiteral("the start does not read the table %1 again").arg(a.fn);
    }
    return QString();
}

QString DayDesk::startAgain()
{
    const QString read = cacheFromDisk();
    if (!read.isEmpty())
        return read;
    TypeDopOborudFrParam p;
    p.isMain = true;
    if (fr.init(p) != 0)
        return QStringLiteral("the register does not start again");
    p.isMain = false;
    if (dfr) {
        // Its first memory lost with the power before it was put in place
        // (the cut fell as the register first started): it starts again
        // restored from its table with no document, as it first did.
        const int rc = dfr->init(p);
        const FrTypeStat st = rc == 1 ? dfr->stat(QStringLiteral("test")) : FrTypeStat();
        if (rc > 1 || (rc == 1 && (st.rc != 0 || st.lastChek != 0 || st.lastShift != 0)))
            return QStringLiteral("the second register does not start again");
    }
    if (!js.init())
        return QStringLiteral("the shift journal does not open again");
    return cashiersAgain();
}

QString DayDesk::cutWithReceipt(const QString &receipt)
{
    keys.last() += QStringLiteral(" [power cut]");
    const QString e = restart();
    if (!e.isEmpty())
        return e;
    if (desk->pjcc->getRecCount() == 0)
        return receipt + QStringLiteral(" is gone after the cut");
    return QString();
}

// ---- The bank terminal ----

// The terminal simulator of the work folder, its pinpad keyed by the step.
QString DayDesk::terminalUp()
{
    QFile desc(QStringLiteral(":/data/tab/kppsimul.xml"));
    if (tabDsr->xmlFileParser(&desc) != 0)
        return QStringLiteral("the terminal's description does not load");
    if (sa.getBinFileName(QStringLiteral("Пинпад/Симулятор/"), QStringLiteral("Опции")).isEmpty()) {
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        if (tabDsr->xmlFileParser(&map) != 0)
            return QStringLiteral("the table map does not load");
    }
    sa.setKeshFileAttr();
    term.reset(new TerminalPeer(&exchanges));
    const auto keptFactory = PpSimul::padFactory;
    PpSimul::padFactory = [this](PpSimul *p) { return pad = new z7test::ScriptSimPad(p); };
    TypePinpadParam p;
    p.name = QStringLiteral("Симулятор");
    p.isMain = true;
    term->ppName = QStringLiteral("Пинпад");
    const bool up = term->init(p);
    PpSimul::padFactory = keptFactory;
    if (!up || !pad) {
        term.reset();
        return QStringLiteral("the terminal simulator does not start");
    }
    return QString();
}

// The step's lines keyed in, and the terminal simulator up for their
// payment: what failed, or empty.
QString DayDesk::linesAtTerminal(const Step &s, std::vector<LedgerLine> *lines)
{
    const QString e = enterLines(s.lines, lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines->empty() || term)
        return e;
    return terminalUp();
}

// Lines paid by card at the terminal. Refused, or approved for another
// amount than asked, the cashier is told, the receipt stays open and unpaid,
// the register counts nothing; paid again with an approval it registers the
// amount once.
QString DayDesk::cardTerm(const Step &s)
{
    std::vector<LedgerLine> lines;
    QString e = linesAtTerminal(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    // The terminal keeps its day's payments in four bytes: a payment past
    // that is refused until its day is closed (the receipt is cancelled).
    const auto dayFull = [this](Money add) { return L.termSum + add > Money(std::numeric_limits<qint32>::max()); };
    const QString pins[] = {QStringLiteral("1234"), PpSimul::kPinNoFunds, PpSimul::kPinPlus2};
    Pinpad *const keptPad = pinpad;
    pinpad = term.get();
    desk->ppLinkOk = desk->testKreKrt(true);
    desk->setFrForPp();
    const FrSimRegs before = fr.r;
    const Money total = linesTotal(lines);
    // A sale of 0.00 asks the terminal nothing: nothing it could refuse.
    const int answer = total > 0 ? s.b % 3 : 0;
    QFile::remove(fr.tapePath());
    // A payment the terminal's day cannot hold: refused at the pinpad and
    // told, the receipt left open and uncounted, then cancelled.
    const auto pastTheDay = [&](const QString &pin) {
        keyPin(pin);
        typeKeys(QStringLiteral("OPL2"));
        const QString what = QStringLiteral("a payment past the terminal's day");
        // The pinpad shows the reason; the desk tells the refusal.
        if (err().isEmpty())
            faults << what + QStringLiteral(" is not told");
        if (desk->pjcc->getRecCount() == 0)
            faults << QStringLiteral("the receipt is closed after ") + what;
        same(&faults, QStringLiteral("the register's receipts after ") + what, fr.r.lastChek, before.lastChek);
        same(&faults, QStringLiteral("the register's sales after ") + what, qint64(fr.r.sumprd), qint64(before.sumprd));
        pinpad = keptPad;
        desk->ppLinkOk = desk->testKreKrt(true);
        if (!faults.isEmpty())
            return QString();
        desk->koCancel(QStringLiteral("test"));
        clearError();
        typeKeys(QStringLiteral("OTMCHEK"));
        if (desk->pjcc->getRecCount() != 0)
            return QStringLiteral("the receipt refused by the terminal cannot be cancelled: ") + err();
        L.cancelled.add(total);
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    };
    if (dayFull(answer == 2 ? total + 2 : total) || (answer == 1 && dayFull(total)))
        return pastTheDay(pins[answer == 1 ? 1 : 0]);
    keyPin(pins[answer]);
    typeKeys(QStringLiteral("OPL2"));
    if (answer == 2) {
        // The terminal approved 0.02 more: an operation of its day, though
        // the desk cancels it.
        ++L.termCount;
        L.termSum += total + 2;
    }
    if (answer != 0) {
        const QString what = answer == 1 ? QStringLiteral("the bank's refusal") : QStringLiteral("an approval of another amount");
        if (err().isEmpty())
            faults << what + QStringLiteral(" is not told");
        else if (answer == 2 && !err().contains(QStringLiteral("Чек не оплачен")))
            faults << what + QStringLiteral(" is told as: ") + err();
        if (desk->pjcc->getRecCount() == 0) {
            faults << QStringLiteral("the receipt is closed after ") + what;
        } else {
            desk->pjcc->tovReport();
            same(&faults, QStringLiteral("the card payment counted after ") + what, qint64(desk->pjcc->opl2), Money(0));
        }
        same(&faults, QStringLiteral("the register's receipts after ") + what, fr.r.lastChek, before.lastChek);
        same(&faults, QStringLiteral("the register's sales after ") + what, qint64(fr.r.sumprd), qint64(before.sumprd));
        if (faults.isEmpty()) {
            desk->koCancel(QStringLiteral("test"));
            clearError();
            QFile::remove(fr.tapePath());
            // The other amount's approval counts in the terminal's day: the
            // payment asked again may no longer fit in it.
            if (dayFull(total))
                return pastTheDay(pins[0]);
            keyPin(pins[0]);
            typeKeys(QStringLiteral("OPL2"));
        }
    }
    pinpad = keptPad;
    desk->ppLinkOk = desk->testKreKrt(true);
    if (!faults.isEmpty())
        return QString();
    if (!err().isEmpty())
        return QStringLiteral("the card payment is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the card receipt is not registered");
    bookCardSale(lines, before);
    return QString();
}

// A sale of the lines just registered, paid whole by card at the terminal:
// registered once, into the terminal's day and the ledger, and checked.
void DayDesk::bookCardSale(const std::vector<LedgerLine> &lines, const FrSimRegs &before)
{
    const Money total = linesTotal(lines);
    same(&faults, QStringLiteral("the register's receipts of the card sale"), fr.r.lastChek, before.lastChek + 1);
    // A sale of 0.00 has nothing to charge: the terminal is not asked.
    if (total > 0)
        ++L.termCount;
    L.termSum += total;
    bookSale(QStringLiteral("the card sale"), lines, total, ByKind{0, total, 0, 0}, 0);
    checkReceipt(QStringLiteral("the card sale"), total, L.sales.back().paid, 0, 0, false);
    desk->koCancel(QStringLiteral("test"));
}

// ---- The register's refusal and the full disk ----

// The receipt left open by a refusal, paid again in cash with the fault
// gone: registered once, booked and checked.
QString DayDesk::payAgain(const QString &what, const std::vector<LedgerLine> &lines, const FrSimRegs &before,
                          Money received)
{
    clearError();
    // Counted by the register before the refusal, its tape is printed and
    // the closing shown already: the retry only writes what was not.
    const bool counted = fr.r.kolprd != before.kolprd;
    if (desk->pjcc->getRecCount() > 0) {
        if (!counted)
            QFile::remove(fr.tapePath());
        const QString e = keyCash(what);
        if (!e.isEmpty())
            return e;
    }
    same(&faults, what + QStringLiteral(": the register's count of sales"), fr.r.kolprd, before.kolprd + 1);
    if (!faults.isEmpty())
        return QString();
    // The cash the buyer handed over at the first try, once: one cash
    // record, its change on the receipt.
    const Money t = linesTotal(lines), due = t - cashRounding(t);
    same(&faults, what + QStringLiteral(": the journal's cash records"), int(lastOf(QStringLiteral("NAL")).size()), 1);
    if (received > due) {
        Money change = -1;
        for (QByteArray x : journalRecs())
            if (kind(x) == QLatin1String("CHEKNACH"))
                change = -1;
            else if (kind(x) == QLatin1String("NAL"))
                change = TabDsr::int64FromRec(&x, j().s2Summa2);
        same(&faults, what + QStringLiteral(": the journal's change"), Ledger::money(change), Ledger::money(received - due));
    }
    if (counted) {
        bookUnseen(lines, what);
    } else if (received > due) {
        const Money okr = cashRounding(t);
        const ByKind paid{due, 0, 0, 0};
        checkReceipt(what, due, paid, received, received - due, false, okr);
        bookSale(what, lines, due, paid, okr);
        desk->koCancel(QStringLiteral("test"));
    } else {
        bookCashSale(lines, what);
    }
    return QString();
}

// A cash receipt with the total in cash whose close was not seen whole (its
// tape or its window went with a fault): into the ledger, and set against
// the journal.
void DayDesk::bookUnseen(const std::vector<LedgerLine> &lines, const QString &what)
{
    const Money t = linesTotal(lines);
    const Money okr = rounding == 1 && t >= 100 ? t % 100 : 0;
    bookSale(what, lines, t - okr, ByKind{t - okr, 0, 0, 0}, okr);
    same(&faults, what + QStringLiteral(": the journal's total"), lastOf(QStringLiteral("ITOG")).value(0, -1), t - okr);
    same(&faults, what + QStringLiteral(": the journal's rounding"), lastOf(QStringLiteral("NALOKRRM")).value(0, 0), okr);
    const ByKind got = lastPayments();
    same(&faults, what + QStringLiteral(": the journal's cash"), got[0], t - okr);
    desk->koCancel(QStringLiteral("test"));
}

// The register refuses to close the receipt (its fault hook, codes other
// than the paper's): told, the receipt open, nothing registered. Paid with
// more cash than due ((b / 4) odd), the retry keeps the buyer's cash: one
// cash record, the change on the receipt.
QString DayDesk::frRefuse(const Step &s)
{
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    static const int codes[] = {6, 30, 33, 37};
    const int code = codes[s.b % 4];
    const QString hook = dat(QStringLiteral("frsimprn1.dbg"));
    if (!z7test::writeBytes(hook, QByteArray::number(code) + '\n'))
        return QStringLiteral("the register's fault hook cannot be written");
    const bool keptDbg = enFrDbg;
    enFrDbg = true;
    const FrSimRegs before = fr.r;
    // Now and then the buyer hands over more than is due, the change back.
    const Money t = linesTotal(lines), due = t - cashRounding(t);
    // (under a rounding up from its rounded total)
    const Money received
        = (s.b / 4) % 2 && okrSet.due(t) <= Ledger::receiptMax
              ? qMin(qMax(due, okrSet.due(t)) + 1 + s.a % 100000, Ledger::receiptMax)
              : 0;
    keys.last() += QStringLiteral(" [the register refuses: %1]").arg(code);
    QFile::remove(fr.tapePath());
    typeKeys(received ? Ledger::money(received) + QStringLiteral(" ITOG") : QStringLiteral("ITOG"));
    QFile::remove(hook);
    enFrDbg = keptDbg;
    if (err().isEmpty())
        faults << QStringLiteral("the register's refusal is not told");
    if (desk->pjcc->getRecCount() == 0)
        faults << QStringLiteral("a receipt the register refused is closed");
    same(&faults, QStringLiteral("the register's count of sales after its refusal"), fr.r.kolprd, before.kolprd);
    same(&faults, QStringLiteral("the register's sales after its refusal"), qint64(fr.r.sumprd), qint64(before.sumprd));
    if (!faults.isEmpty())
        return QString();
    return payAgain(QStringLiteral("the receipt after the register's refusal"), lines, before, received);
}

// The disk fills as the receipt is paid: no file may grow past a size a few
// bytes beyond the shift journal's. A refusal is told and keeps the receipt;
// paid again once there is room, it registers once.
QString DayDesk::diskFull(const Step &s)
{
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const quint64 limit = quint64(QFileInfo(dat(QStringLiteral("pkm.jrn"))).size()) + quint64(s.b % 300);
    const FrSimRegs before = fr.r;
    const int sales = journalSales(journalRecs(), j());
    keys.last() += QStringLiteral(" [the disk full past %1 bytes]").arg(limit);
    QFile::remove(fr.tapePath());
    {
        z7test::FileSizeLimit full(limit);
        typeKeys(QStringLiteral("ITOG"));
    }
    const bool closed = desk->pjcc->getRecCount() == 0;
    const bool kept = journalSales(journalRecs(), j()) == sales + 1;
    if (!err().isEmpty())
        keys.last() += QStringLiteral(" [told: %1; the register %2]")
                           .arg(err(), fr.r.kolprd == before.kolprd ? QStringLiteral("has not counted it")
                                                                     : QStringLiteral("has counted it"));
    if (closed && !kept)
        faults << QStringLiteral("a receipt closed on a full disk is not in the journal");
    if (!closed && err().isEmpty())
        faults << QStringLiteral("a receipt left open by the full disk is not told");
    if (!closed && fr.r.kolprd != before.kolprd && kept)
        faults << QStringLiteral("a receipt in the journal and the register is left open");
    if (!faults.isEmpty())
        return QString();
    if (closed && err().isEmpty()) {
        same(&faults, QStringLiteral("the register's count of sales"), fr.r.kolprd, before.kolprd + 1);
        bookCashSale(lines, QStringLiteral("the sale on a filling disk"));
        return QString();
    }
    // Told: once there is room the receipt goes through, once.
    return payAgain(QStringLiteral("the receipt after the full disk"), lines, before);
}

// ---- A power cut inside an operation ----

// The disk stops at a byte of a chosen file in the middle of a cash receipt's
// close (lines set) or of the Z, and every later write is lost, as at a
// power cut; the till then starts again over what the disk holds. No closed
// receipt is lost or counted twice, the open receipt is back as it was or
// gone whole, and the till takes the next receipt.
QString DayDesk::cutInside(const Step &s)
{
    const QString e = cutAndRestart(s);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    // The till takes the next receipt: no state left that refuses sales.
    std::vector<LedgerLine> lines;
    const QString l = enterLines({Line{4, 1, true}}, &lines);
    if (!l.isEmpty() || !faults.isEmpty())
        return QStringLiteral("the next receipt after the cut: ") + l;
    return payInCash(lines, QStringLiteral("the next receipt after the cut"));
}

// The register's fiscal memory after a cut inside a Z and the start after
// it: the fiscal report of each shift the ledger has closed gives that
// shift, in order, with its sales, returns and grand total, and names no
// record it had to skip; the report of every shift sums them all and finds
// none past the last.
void DayDesk::checkFiscalMemory(const QString &what)
{
    const int n = int(L.zs.size());
    if (n == 0)
        return;
    const auto skipped = [&](const QString &report) {
        if (tape().contains(QStringLiteral("ПРОПУЩЕНА")))
            faults << what + QStringLiteral(": the fiscal report %1 skips a damaged record").arg(report);
    };
    Money sales = 0, returns = 0;
    for (int z = 1; z <= n; ++z) {
        const LedgerZ &want = L.zs[size_t(z - 1)];
        sales += want.sales;
        returns += want.returns;
        const QString shift = QStringLiteral("%1: the fiscal memory's shift %2").arg(what).arg(z);
        QFile::remove(fr.tapePath());
        if (fr.fiscRptSmen(QString(), z, z, false) != 0) {
            faults << shift + QStringLiteral(": its fiscal report fails");
            return;
        }
        same(&faults, shift + QStringLiteral(": the shifts reported"),
             QStringLiteral("%1-%2").arg(fr.foZOt).arg(fr.foZDo), QStringLiteral("%1-%1").arg(z));
        same(&faults, shift + QStringLiteral(": its sales"), qint64(fr.foPrd), want.sales);
        same(&faults, shift + QStringLiteral(": its returns"), qint64(fr.foVprd), want.returns);
        same(&faults, shift + QStringLiteral(": its purchases and their returns"), byKinds({fr.foPok, fr.foVpok, 0, 0}),
             byKinds({want.purchases, want.purchaseReturns, 0, 0}));
        same(&faults, shift + QStringLiteral(": the grand total"), qint64(fr.foItgsum), want.grand);
        skipped(QStringLiteral("of shift %1").arg(z));
        // As the report prints them.
        const QString t = tape();
        const auto printed = [&](const char *caption, Money v) {
            const QString line = QStringLiteral("\\|%1 +%2\\|").arg(QString::fromUtf8(caption),
                                                                     QRegularExpression::escape(Ledger::money(v)));
            if (!QRegularExpression(line).match(t).hasMatch())
                faults << shift + QStringLiteral(": its report prints no \"%1 %2\"").arg(QString::fromUtf8(caption),
                                                                                      Ledger::money(v));
        };
        printed("ПРОДАЖА", want.sales);
        printed("ВОЗВР.ПРОДАЖИ", want.returns);
        printed("НЕОБНУЛЯЕМЫЙ ИТОГ", want.grand);
    }
    const QString all = what + QStringLiteral(": the fiscal report of every shift");
    QFile::remove(fr.tapePath());
    if (fr.fiscRptSmen(QString(), 1, n + 1, false) != 0) {
        faults << all + QStringLiteral(" fails");
        return;
    }
    same(&faults, all + QStringLiteral(": the shifts reported"), QStringLiteral("%1-%2").arg(fr.foZOt).arg(fr.foZDo),
         QStringLiteral("1-%1").arg(n));
    same(&faults, all + QStringLiteral(": the sales"), qint64(fr.foPrd), sales);
    same(&faults, all + QStringLiteral(": the returns"), qint64(fr.foVprd), returns);
    same(&faults, all + QStringLiteral(": the grand total"), qint64(fr.foItgsum), L.zs.back().grand);
    skipped(QStringLiteral("of every shift"));
}

bool DayDesk::journalOfClosedShift()
{
    // (The simulated till opens the register's shift with its first
    // receipt, not at the sign-in, so the journal is open over a closed
    // register after every Z, from the sign-in's record on: it is the shift
    // the register closed only while its first record of the main register
    // that names a shift names that shift. The money record an
    // administrator's cash-in or payout puts ahead of its document names
    // none.)
    if (fr.stat(QStringLiteral("test")).shiftState != 0 || !js.smenaOpened())
        return false;
    for (QByteArray x : journalRecs()) {
        if (!j().isKasIdfKop(j().getOper(&x)) || TabDsr::intFromRec(&x, j().kiFr) != 0)
            continue;
        const int z = TabDsr::intFromRec(&x, j().kiZNom);
        if (z > 0)
            return z == fr.r.lastZ;
    }
    return false;
}

QString DayDesk::closeJournalOfClosedShift()
{
    if (journalOfClosedShift()) {
        const TypeErrText_ zj = rpt.avarJrnZrpt(desk->kasNom);
        if (zj.code != 0)
            return QStringLiteral("the journal left open over a closed shift is not closed: ") + zj.text;
    }
    return QString();
}

QString DayDesk::afterCutZ(bool mainClosed, bool dopClosed)
{
    if (!mainClosed) {
        // The shift is still open: the Z again closes it.
        const QString e = report(true);
        if (e.isEmpty() && faults.isEmpty())
            checkFiscalMemory(QStringLiteral("the Z again after the cut"));
        return e;
    }
    same(&faults, QStringLiteral("the shifts closed on the register after the cut"), fr.r.lastZ, L.shifts + 1);
    const QString e = closeJournalOfClosedShift();
    if (!e.isEmpty())
        return e;
    // The day's cut stopping the disk in the journal's close is the power
    // going there: the start after it is the cut's, and so is the sign-in.
    if (cutStopped())
        return QStringLiteral("the power went at the cut");
    L.grand += L.takings();
    if (dopClosed)
        L.closeDopShift();
    L.closeMainShift();
    signIn();
    if (!signInJournalled())
        return cutStopped() ? QStringLiteral("the power went at the cut")
                            : QStringLiteral("the sign-in after the cut Z is not journalled: ") + js.getLastMsg();
    checkFiscalMemory(QStringLiteral("the Z closed by the cut"));
    return QString();
}

QString DayDesk::cutAndRestart(const Step &s)
{
    std::vector<LedgerLine> lines;
    if (!s.lines.empty()) {
        QString e = enterLines(s.lines, &lines);
        if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
            return e;
    }
    const bool z = lines.empty();
    // A Z over two registers cut between them is not followed here.
    if (z && (!L.active() || dfr))
        return report(true);
    const QString files[] = {dat(QStringLiteral("pkm.jrn")), fr.nvramPath(),
                             z ? fr.fpPath() : dat(QStringLiteral("curchek.jrn"))};
    const QString file = files[s.a % 3];
    const quint64 at = quint64(s.b % 400);
    const FrSimRegs before = fr.r;
    const int sales = journalSales(journalRecs(), j());
    bool stopped = false;
    {
        z7test::DiskStopsMidWrite stop(file, at);
        if (stop.ready()) {
            if (z) {
                QString e = choose(QStringLiteral("Закрытие смены"));
                if (!e.isEmpty())
                    return e;
            } else {
                QFile::remove(fr.tapePath());
                typeKeys(QStringLiteral("ITOG"));
            }
            stopped = stop.stopped();
        }
    }
    keys.last() += QStringLiteral(" [power cut%1 at byte %2 of %3]")
                       .arg(stopped ? QString() : QStringLiteral(" after"))
                       .arg(at)
                       .arg(QFileInfo(file).fileName());
    QString e = restart();
    if (!e.isEmpty())
        return e;
    clearError();
    if (z)
        return afterCutZ(fr.r.lastZ != before.lastZ, true);
    const bool registered = fr.r.kolprd != before.kolprd;
    if (registered) {
        same(&faults, QStringLiteral("the register's count of sales after the cut"), fr.r.kolprd, before.kolprd + 1);
        same(&faults, QStringLiteral("the journal's receipts of sale after the cut"), journalSales(journalRecs(), j()),
             sales + 1);
        if (desk->pjcc->getRecCount() > 0)
            faults << QStringLiteral("a receipt the register closed is open again after the cut");
        if (!faults.isEmpty())
            return QString();
        // Its tape was cut with the power: the journal is what tells it.
        bookUnseen(lines, QStringLiteral("the receipt closed before the cut"));
        return QString();
    }
    same(&faults, QStringLiteral("the journal's receipts of sale after the cut"), journalSales(journalRecs(), j()), sales);
    if (!faults.isEmpty())
        return QString();
    if (desk->pjcc->getRecCount() == 0)
        return QString();  // gone whole
    desk->pjcc->tovReport();
    same(&faults, QStringLiteral("the open receipt after the cut"), qint64(desk->pjcc->itog) + desk->pjcc->okrDoRubM,
         linesTotal(lines));
    if (!faults.isEmpty())
        return QString();
    return payAgain(QStringLiteral("the receipt back after the cut"), lines, before);
}

} // namespace sim
