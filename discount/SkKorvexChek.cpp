// The end of a Korvex receipt with a bonus card: the accrual and write-off
// lines of the shift's bonus file, the local card balance, the receipt's
// write-off file for the back office and its upload. Each step of a receipt
// is recorded in a small state file written whole, so that a receipt cut
// short by a crash gets the steps it lacks at the next start, each in a form
// a repeat cannot double.

#include "discount/SkKorvex.h"

#include "common/FileUtils.h"
#include "common/OwnFiles.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Carries a card receipt through its closing steps: bonus file lines, local balance, write-off
// file, and either the upload or the service transaction. chekRpt is the way in at the end of a
// receipt and recoverChekRpt at a start. Both load chekState, tie it to the receipt's id and call
// bonChekRpt, which skips the steps already listed. The work goes through curChek, so it must
// point at the receipt before a step runs. The step list belongs to one receipt, while the pending
// list of unsent files passes from one receipt to the next. A step is recorded only after its work
// has succeeded.
const QString Fmt = QStringLiteral("0,r, ");

QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

} // namespace

std::function<void(const QString &step)> SkKorvex::chekStepHook;

QString SkKorvex::bonFileName()
{
    return srabPath + QStringLiteral("/dat/pkm.bnn");
}

QString SkKorvex::chekStateFileName()
{
    return srabPath + QStringLiteral("/dat/skkorvex_chek.sta");
}

// The id ties the state file to one receipt, so the normal end and the recovery must build it
// alike. A receipt without its own shift number takes the current one: with zNom 0 and current
// shift 120 the second part is 120.
QString SkKorvex::chekId(JrnCurCh *c) const
{
    const int z = jrnsmen ? jrnsmen->getCurZ() : 0;
    return QStringLiteral("%1;%2;%3;%4")
        .arg(kkKKMnom())
        .arg(c->zNom > 0 ? c->zNom : z)
        .arg(c->chekNom)
        .arg(c->chekDate.toString(QStringLiteral("yyyyMMdd")));
}

// Starts from an empty state, so a state file that is absent or can't be opened reads as no
// receipt, no steps and nothing to send.
void SkKorvex::readChekState()
{
    chekState = ChekState();
    QFile f(chekStateFileName());
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without a key, the empty piece after the last line break among them. Only
        // the first equals sign divides, so a file path may hold others.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("chek"))
            chekState.id = value;
        else if (key == QLatin1String("steps"))
            chekState.steps = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (key == QLatin1String("bon"))
            chekState.pending << value;
    }
}

// Returns nothing to the caller: a failed write only raises chekStateLost, which chekRpt and
// recoverChekRpt turn into code 94 when no other error is to be told.
void SkKorvex::writeChekState()
{
    QString text = QStringLiteral("chek=%1\nsteps=%2\n").arg(chekState.id, chekState.steps.join(QLatin1Char(',')));
    for (const QString &p : chekState.pending)
        text += QStringLiteral("bon=%1\n").arg(p);
    if (saveFileWhole(chekStateFileName(), text.toUtf8()))
        return;
    // The receipt's end reports it: a start after a cut would take the
    // steps from the state on disk.
    chekStateLost = true;
    SysLog::logErrT(tr("Tellor Korvex: не записано состояние чека <%1>").arg(chekStateFileName()));
}

// Call it after the work of the step, never before. A name is added once, so recording "dez" from
// the queue callback and again in dezChekStep leaves one entry. The hook runs after the state has
// been written.
void SkKorvex::chekStep(const QString &step)
{
    if (!chekState.steps.contains(step))
        chekState.steps << step;
    writeChekState();
    if (chekStepHook)
        chekStepHook(step);
}

// Builds one accrual line for each goods record whose bonus coefficient isn't zero. Receipts of a
// type other than 2, or with a zero card percent, give an empty list.
QStringList SkKorvex::vichBonNakChek()
{
    QStringList out;
    if (!curChek || !jrn || curChek->chekType != 2 || curChek->dkProc == 0)
        return out;
    const int p = curChek->dkProc;
    const QString card = QString::fromLatin1(jrn->getDK(curChek->getRec(curChek->dkPos)).trimmed());
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        const int k = bonKoefTov(&r);
        if (k == 0)
            continue;
        const int rate = umnogRazd(k, p, 100);
        const qint64 sum = TabDsr::int64FromRec(&r, jrn->tovSumma);
        // The cashback getters below take no line number, so the line has to be chosen here first.
        curChek->examineLine(i);
        int earned = 0;
        if (curChek->getFlagCASHBACK()) {
            earned = curChek->getSummCASHBACK();
        } else {
            // Without cashback the accrual is taken from the line's sum at the goods rate and then
            // corrected by the line's discount or surcharge at the card percent p. If the sum
            // gives 50 and the correction is 5, a discount leaves 45 and a surcharge makes 55.
            earned = procOfSum(static_cast<int>(sum), rate);
            const int kind = TabDsr::intFromRec(&r, jrn->tovSkdTip);
            const int skd = static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSkdSumma));
            if (kind == jrn->kopSKDTOV || kind == jrn->kopSKDPITOV)
                earned -= procOfSum(skd, p);
            else if (kind == jrn->kopNBKTOV || kind == jrn->kopNBKPITOV)
                earned += procOfSum(skd, p);
        }
        // The receipt number must stay the first field: putBonLines finds a receipt's earlier
        // lines by it.
        out << QStringLiteral("%1;%2;%3;%4;%5;")
                   .arg(curChek->chekNom)
                   .arg(TabDsr::reprFromRec(&r, jrn->jtKod, Fmt).trimmed(), card, money(sum), money(earned));
    }
    return out;
}

// Gives 0 or the code of the first trouble worth telling. Calling it again for a receipt already
// marked "done" repeats none of that receipt's steps.
int SkKorvex::chekRpt(JrnCurCh *receipt)
{
    if (receipt)
        curChek = receipt;
    // A receipt without a bonus card of kind 1 or 6 has no steps of its own, but it still gives
    // files left by earlier receipts another try at the upload.
    if (!curChek || !jrn || curChek->dkPos < 0 || (curChek->dkKind != 1 && curChek->dkKind != 6)) {
        int rc = 0;
        if (QFile::exists(chekStateFileName()) && getOptNakopBon() == QStringLiteral("удалённое")) {
            chekStateLost = false;
            readChekState();
            if (!chekState.pending.isEmpty())
                rc = uploadBonFiles();
            if (rc == 0 && chekStateLost)
                rc = 94;
        }
        return rc;
    }
    chekStateLost = false;
    readChekState();
    // the write-off files an earlier receipt could not hand over go first;
    // those still left are told once this receipt's steps are done
    int upRc = 0;
    if (!chekState.pending.isEmpty() && getOptNakopBon() == QStringLiteral("удалённое"))
        upRc = uploadBonFiles();
    const QString id = chekId(curChek);
    if (chekState.id == id && chekState.steps.contains(QStringLiteral("done")))
        return upRc != 0 ? upRc : chekStateLost ? 94 : 0;
    // A new receipt drops the old steps but keeps pending, because those files still wait to be
    // sent whichever receipt made them.
    if (chekState.id != id) {
        chekState.id = id;
        chekState.steps.clear();
        writeChekState();
    }
    int rc = bonChekRpt(false);
    if (rc == 0 && isDez() && bonOpt("GetMeBack:отправка очереди транзакций") == QStringLiteral("по концу чека"))
        rc = setAllDezBonus();
    // This receipt's own error goes before that of the earlier files, and a lost state is told
    // last.
    if (rc == 0)
        rc = upRc;
    if (rc == 0 && chekStateLost)
        rc = 94;
    return rc;
}

// The recovering flag changes only how the bonus lines are written. Code 17 means that a local
// write failed; the step is then left unrecorded, so the next pass takes it up again.
int SkKorvex::bonChekRpt(bool recovering)
{
    const int paid = bonPaid();
    const bool local = curChek->dkKind == 1;
    const bool localNakop = getOptNakopBon() == QStringLiteral("локальное");
    const QString card = QString::fromLatin1(jrn->getDK(curChek->getRec(curChek->dkPos)).trimmed());
    int row = -1;
    QByteArray cardRec;
    if (local && localNakop) {
        bool byNumber = false;
        cardRec = findBonDK(card.toLatin1(), &row, &byNumber);
    }
    // A local card no longer found in the card table gets no write-off line, balance or write-off
    // file. The accrual lines are still written and the receipt is closed as "done".
    const bool cardGone = local && localNakop && cardRec.isEmpty();

    // The lines of the shift's bonus file, accruals and the write-off.
    if (!chekState.steps.contains(QStringLiteral("lines"))) {
        QStringList lines = isBon() ? vichBonNakChek() : QStringList();
        // The write-off has an empty goods field and the paid amount twice with a minus, so for
        // receipt 45 the line begins with 45;; and the card number.
        if (local && !cardGone && paid >= 1 && bonOpt("Локальные карты:списания в файл накоплений") == QStringLiteral("+"))
            lines << QStringLiteral("%1;;%2;-%3;-%3;").arg(curChek->chekNom).arg(card, money(paid));
        // A cut between this write and the step's record leaves lines in the file that the state
        // knows nothing of. That is why recovery replaces the receipt's lines instead of appending
        // them.
        if (!putBonLines(lines, recovering))
            return 17;
        chekStep(QStringLiteral("lines"));
    }
    if (curChek->dkKind == 6)
        return dezChekStep();
    if (!local)
        return 0;
    if (cardGone) {
        chekStep(QStringLiteral("done"));
        return 0;
    }
    // The balance as an absolute value: a repeat writes the same.
    if (localNakop && !chekState.steps.contains(QStringLiteral("balance"))) {
        // The old sum in cardRec takes no part. With 1000 and 50 on the receipt and 300 paid the
        // card gets 750, however often this runs.
        const int balance = curChek->dkDop1 + curChek->dkDop2 - paid;
        TabDsr::int64ToRec(balance, &cardRec, fldBknSum);
        // On the disk before the step says so: a cut after it finds the new
        // balance, never the old one under a step taken as done.
        if (!fileKesh->setRecDurably(bonKrtFn, row, cardRec))
            return 17;
        chekStep(QStringLiteral("balance"));
    }
    if (paid < 1) {
        chekStep(QStringLiteral("done"));
        return 0;
    }
    const QString dir = pduskorvex ? pduskorvex->getRabSmenDir() : QString();
    // The name is made of the register, receipt and day, so a repeat overwrites the same file
    // instead of adding a second one.
    const QString bon = dir + QStringLiteral("/%1-%2-%3.bon")
                                  .arg(kkKKMnom())
                                  .arg(curChek->chekNom)
                                  .arg(curChek->chekDate.toString(QStringLiteral("ddMMyy")));
    if (!chekState.steps.contains(QStringLiteral("bon"))) {
        const QString line = QStringLiteral("%1;%2;%3;%4;%5;")
                                 .arg(curChek->chekNom)
                                 .arg(curChek->chekDate.toString(QStringLiteral("dd.MM.yyyy")),
                                      curChek->chekTime.toString(QStringLiteral("hh:mm:ss")), card, money(paid));
        // the program's own by its record: the unload folder is handed out
        if (dir.isEmpty() || !mkpath(dir) || !saveFileWhole(bon, line.toUtf8()) || !OwnFiles::note(bon, line.toUtf8()))
            return 17;
        // The path joins pending before chekStep, so one write of the state holds both the step
        // and the file to send. In the other order a cut could leave the step done and the file
        // forgotten.
        if (!localNakop && !chekState.pending.contains(bon))
            chekState.pending << bon;
        chekStep(QStringLiteral("bon"));
    }
    int rc = 0;
    if (!localNakop)
        rc = uploadBonFiles();
    // Recorded even after a failed upload: the unsent file stays in pending for a later receipt,
    // and rc still tells of the failure.
    chekStep(QStringLiteral("done"));
    return rc;
}

// Adds the receipt's lines to the shift's bonus file: by appending in the normal course, or by
// rewriting the whole file when whole is set.
bool SkKorvex::putBonLines(const QStringList &lines, bool whole)
{
    const QString fn = bonFileName();
    if (!whole) {
        if (lines.isEmpty())
            return true;
        QFile f(fn);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray b = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        // The write counts as done only when every byte was taken and the flush succeeded.
        return appendOrCutBack(&f, [&b](QFile *file) { return file->write(b) == b.size() && file->flush(); });
    }
    // After a cut: the file without a torn last line and without what this
    // receipt may have left, then the receipt's lines, written whole.
    QByteArray old;
    QFile in(fn);
    if (in.open(QIODevice::ReadOnly))
        old = in.readAll();
    in.close();
    // Everything after the last line break is a torn line: "44;a;" with its break followed by
    // "45;b" keeps only the first. A file with no break at all keeps nothing.
    const int end = old.lastIndexOf('\n');
    old = end < 0 ? QByteArray() : old.left(end + 1);
    // The semicolon belongs to the prefix: receipt 4 must not remove the lines of receipt 45.
    const QByteArray mine = QByteArray::number(curChek->chekNom) + ';';
    QByteArray out;
    for (const QByteArray &l : old.split('\n'))
        if (!l.isEmpty() && !l.startsWith(mine))
            out += l + '\n';
    for (const QString &l : lines)
        out += l.toUtf8() + '\n';
    // With nothing to write, a file that doesn't exist isn't created.
    if (out.isEmpty() && !QFile::exists(fn))
        return true;
    return saveFileWhole(fn, out);
}

// Sends the pending files within one exchange claim and keeps those not handed over. If the second
// of three fails, the first leaves the list, the second and third stay, and the result is 28.
int SkKorvex::uploadBonFiles()
{
    if (chekState.pending.isEmpty() || !pduskorvex)
        return 0;
    const QString caller = QStringLiteral("SkKorvex::bonChekRpt");
    if (pduskorvex->begDkvFtp(caller, tr("Отправка файла накоплений")) != 0) {
        msgArg28 = pduskorvex->getLastMsg();
        writeChekState();
        return 28;
    }
    int rc = 0;
    QStringList left;
    for (const QString &p : chekState.pending) {
        // A file no longer on the disk drops out of the list, otherwise it would be tried at every
        // receipt.
        if (!QFile::exists(p))
            continue;
        const QFileInfo fi(p);
        // After the first failure the remaining files aren't tried, only carried over to the new
        // list.
        if (rc == 0 && pduskorvex->vigrListFn(QStringList{fi.fileName()}, QString(), QString(), fi.absolutePath()) != 0) {
            msgArg28 = pduskorvex->getLastMsg();
            rc = 28;
        }
        if (rc != 0)
            left << p;
    }
    static_cast<void>(ftpNetObmenEnd(caller)); // a release: a claim not held is logged by it
    chekState.pending = left;
    writeChekState();
    return rc;
}

int SkKorvex::dezChekStep()
{
    if (curChek->chekType != 2 && curChek->chekType != 3)
        return 47;
    if (chekState.steps.contains(QStringLiteral("dez")))
        return 0;
    // the step "dez" is recorded as soon as the transaction is queued: a
    // send that fails afterwards leaves it to the queue
    const int rc = dezChekRpt(curChek);
    // A send that failed after queuing still closes the receipt here, yet its code goes back to
    // the caller.
    if (rc == 0 || chekState.steps.contains(QStringLiteral("dez"))) {
        chekStep(QStringLiteral("dez"));
        chekStep(QStringLiteral("done"));
    }
    return rc;
}

// Looks only at the open shift and finishes only its last receipt of type 2 or 3 with a card of
// kind 1 or 6. It returns 0 when there is nothing to finish, otherwise the code of bonChekRpt or
// 94.
int SkKorvex::recoverChekRpt()
{
    if (!jrnsmen || !ownChek || !jrn || !jrnsmen->smenaOpened())
        return 0;
    readChekState();
    if (!jrnsmen->begRdJrn(ParaZI()))
        return 0;
    QByteArray last;
    QList<int> kinds{2, 3};
    int pos = 0;
    for (;;) {
        int kind = 0, err = 0;
        // Each document returned is owned here and freed at the end of its pass, so the one to
        // keep is copied into last.
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        if (err != 0 || !doc || doc->isEmpty())
            break;
        if (!kinds.contains(kind))
            continue;
        ownChek->clearServ();
        ownChek->putChek(*doc, false);
        if (ownChek->recsPut() == 0)
            continue;
        ownChek->trChekNach();
        ownChek->tovReport();
        // The card fields are read only after the receipt has been loaded and worked through by
        // the calls above.
        if (ownChek->dkPos >= 0 && (ownChek->dkKind == 1 || ownChek->dkKind == 6))
            last = *doc;
    }
    jrnsmen->endRdJrn();
    if (last.isEmpty())
        return 0;
    // The scan reuses ownChek for each document, and later receipts may have replaced the wanted
    // one, so it is loaded again.
    ownChek->clearServ();
    ownChek->putChek(last, false);
    if (ownChek->recsPut() == 0)
        return 0;
    ownChek->trChekNach();
    ownChek->tovReport();
    chekStateLost = false;
    // The steps read curChek, so it is switched for their duration. Leave no return between here
    // and the restore below, or the desk's receipt would stay replaced.
    JrnCurCh *keep = curChek;
    curChek = ownChek;
    const QString id = chekId(ownChek);
    int rc = 0;
    if (chekState.id != id || !chekState.steps.contains(QStringLiteral("done"))) {
        SysLog::logText(tr("Tellor Korvex: завершение бонусов чека %1").arg(ownChek->chekNom));
        if (chekState.id != id) {
            chekState.id = id;
            chekState.steps.clear();
            writeChekState();
        }
        rc = bonChekRpt(true);
        if (rc == 0 && chekStateLost)
            rc = 94;
    }
    curChek = keep;
    return rc;
}
