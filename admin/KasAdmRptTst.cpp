// The checks of a text journal: the bank slips per register beside the
// card payments of their receipts, and the documents, amounts and fiscal
// numbering of the receipts per register.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SaveFileCommit.h"
#include "common/TextPadding.h"
#include "common/TextStream.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QSaveFile>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Result files written beside the journal; each takes its name only when
// all of it was written.
struct ResultSet {
    // The file is declared before the stream so that it outlives it: members are destroyed in
    // reverse order, and the stream writes through a plain pointer to the file.
    struct Out {
        std::unique_ptr<QSaveFile> file;
        std::unique_ptr<TextStream> ts;
    };
    // Filled in the order of the open() calls, and operator[] indexes by it. Both pointers live on
    // the heap, so a growing vector moves the entries without disturbing the file address a stream
    // holds.
    std::vector<Out> outs;
    QString failed;  // the name (under the work folder) that did not open

    // Adds one file to the set, stopping at the first name that does not open. Files opened before
    // it stay uncommitted, and a QSaveFile destroyed that way leaves the file of that name from an
    // earlier run untouched.
    bool open(const QString &rel, int codePage)
    {
        Out o;
        o.file = std::make_unique<QSaveFile>(srabPath + rel);
        // Without the fallback, open() fails where no temporary file can be made in the folder.
        // Writing straight into the target would lose the earlier result before commit() could
        // decide.
        o.file->setDirectWriteFallback(false);
        if (!o.file->open(QIODevice::WriteOnly)) {
            failed = rel;
            return false;
        }
        o.ts = std::make_unique<TextStream>(o.file.get(), codePage);
        outs.push_back(std::move(o));
        return true;
    }
    // The caller's enum must list its names in the order of the open() calls. There is no range
    // check, so an index is good only after that open() succeeded.
    TextStream &operator[](int n) { return *outs[size_t(n)].ts; }
    // False when one of them could not be written whole. The set goes in
    // place only when every file of it was written: after a failed write
    // none of them replaces its file of an earlier run, so the files never
    // mix two runs (a commit of its own that fails stops the rest too).
    [[nodiscard]] bool commit()
    {
        // Two passes: the first collects the status of every stream and lets go of the streams,
        // the second commits the files or cancels them. With a single pass, the first files would
        // already be in place when a later stream turned out to have failed.
        bool ok = true;
        for (Out &o : outs) {
            ok = o.ts->status() == QTextStream::Ok && ok;
            o.ts.reset();
        }
        for (Out &o : outs) {
            if (ok)
                ok = commitWhole(*o.file);
            else
                o.file->cancelWriting();
        }
        return ok;
    }
};

QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

// Turns the text of an amount into the integer form the records hold, so that slip and payment
// compare exactly. The conversion flag is not passed on, so callers cannot tell unreadable text
// from an amount.
qint64 moneyValue(const QString &text)
{
    bool ok = false;
    return TabDsr::strToInt64(text, BinFldDsr::SUMMA, &ok);
}

// Row items: a number in 6 or 7 characters, an amount in 7 with two
// decimals, right-aligned and never cut.
QString n6(qint64 v)
{
    return intToField(v, 6, 2, 0);
}
QString i7(qint64 v)
{
    return intToField(v, 7, 2, 0);
}
QString a7(qint64 v)
{
    return intToField(v, 7, 2, 2);
}

// The records of a text journal, line by line: each line that converts into
// a whole record of an operation the journal model knows goes to each.
template <typename Each>
void forEachRecord(TextStream &ts, const QString &sep, const std::function<void(int)> &progress, Each each)
{
    // Lines are counted before any is skipped, so progress is reported every 500 lines read,
    // however few of them turn into records.
    for (int n = 1; !ts.atEnd(); ++n) {
        QString line = ts.readLine();
        if (n % 500 == 0)
            progress(n);
        QByteArray rec = jrn->recFromReadable(line, sep);
        if (rec.isEmpty() || rec.size() != jrn->recLen)
            continue;
        // The operation code picks the branch in the callbacks; a code without a name in the
        // journal model is passed over in silence, like a line that does not convert.
        const int op = jrn->getOper(&rec);
        if (!jrn->rdbName(op).isEmpty())
            each(line, rec, op);
    }
}

// What the check keeps of one fiscal register.
struct RegState {
    // prevNom follows the last document of any kind, prevFisc the last fiscal one. fiscCount
    // counts the fiscal documents and fdCount the fiscal data records that should match them. A
    // prevFd of -1 means no receipt of this register has ended yet.
    int prevNom = 0, prevFisc = 0, fiscCount = 0, fdCount = 0, fdNom = 0, prevFd = -1;
    // While set, a receipt number is not compared with its predecessor, because a journal may
    // begin at any number.
    bool first = true;
    QString countText;
    // Sales only: returns lower the running totals of the check but not these.
    qint64 saleNal = 0, saleCard = 0, saleOpl4 = 0;
};

} // namespace

// One pass over the journal gathers the pieces of a card payment, slip number, slip amount and
// payment record, and writes a row to the register's sch file once three have come. The slip lines
// are copied to the bch files, and the sum file lists each new RRN with a running total.
int KasAdmRpt::rptBankTst(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".jrn.txt");
    // convFail() decides the result here and at the other failures: true ends with 1, false with
    // 0, which rptTextTst() takes as leave to go on with its own check.
    if (!name.endsWith(ext))
        return convFail(tr("Файл не текстовый журнал - %1").arg(name)) ? 1 : 0;
    const QString base = QStringLiteral("/dat/") + name.left(name.size() - ext.size());
    const QString path = srabPath + QStringLiteral("/dat/") + name;
    QFile in(path);
    if (!jrn || !in.open(QIODevice::ReadOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(QStringLiteral("/dat/") + name)) ? 1 : 0;
    const int cp = getJrnTxtCodec(path);
    // Same order as the open() calls below, since these values index the set.
    enum { bch0, bch1, sch0, sch1, sum };
    ResultSet out;
    // The chain stops at the first failure, so out.failed names the file that caused it.
    if (!out.open(base + QStringLiteral(".bch0.txt"), cp) || !out.open(base + QStringLiteral(".bch1.txt"), cp)
        || !out.open(base + QStringLiteral(".sch0.txt"), 3) || !out.open(base + QStringLiteral(".sch1.txt"), 3)
        || !out.open(base + QStringLiteral(".sum.txt"), cp))
        return convFail(tr("Ошибка открытия журнала %1").arg(out.failed)) ? 1 : 0;
    setRptExecWin(m_rptParent);
    TextStream ts(&in, cp);
    const QString sep = jrnTxtOptSep();
    // The line number is ignored: progress is shown as the position in the file against its size.
    const std::function<void(int)> tick = [&](int) { progress(name, in.pos(), in.size()); };

    // Register of the last receipt start. Slip and payment records are assigned by it, so they
    // count for the receipt they follow.
    int fr = 0;
    QString slipChek, slipSumText, detail, oplText;
    // lastSumma, rrnTotal and the RRN state run across receipts, while the pieces of a row are
    // dropped at every receipt start.
    qint64 slipSum = 0, opl = 0, lastSumma = 0, rrnTotal = 0;
    qint64 slipTot[2] = {0, 0}, oplTot[2] = {0, 0};
    int parts = 0, chekNom = 0, prevChek = -1;
    QString prevRrn;
    forEachRecord(ts, sep, tick, [&](const QString &line, QByteArray &rec, int op) {
        // A new receipt discards an unfinished row, so a slip of one receipt is not paired with
        // the payment of the next.
        if (op == jrn->kopCHEKNACH) {
            fr = jrn->getChekFr(rec);
            slipChek.clear();
            slipSumText.clear();
            detail.clear();
            oplText.clear();
            parts = 0;
            return;
        }
        const int reg = fr == 0 ? 0 : 1;
        if (op == jrn->kopBANKCHEK) {
            out[reg == 0 ? bch0 : bch1].writeTextCrLf(line);
            int at = line.indexOf(QStringLiteral("RRN:"));
            if (at >= 0) {
                const QString rrn = line.mid(at + 4).trimmed();
                // A slip that repeats the last RRN, such as a second copy, adds nothing. The
                // amount comes from an earlier "Сумма" line, so that line has to precede the RRN
                // in the slip.
                if (rrn != prevRrn) {
                    rrnTotal += lastSumma;
                    // Marks a gap in the slip numbers: after 41, number 42 passes and 44 gets "
                    // !". prevChek moves on only with a new RRN.
                    const QString mark = chekNom != prevChek + 1 ? QStringLiteral(" !") : QString();
                    out[sum].writeTextCrLf(QStringLiteral("%1 %2 %3 %4 %5%6")
                                               .arg(lastSumma)
                                               .arg(rrnTotal)
                                               .arg(rrn, line)
                                               .arg(chekNom)
                                               .arg(mark));
                    prevRrn = rrn;
                    prevChek = chekNom;
                }
            }
            const int colon = line.indexOf(QLatin1Char(':'));
            // Read after the RRN branch, so an amount found on this line serves the next RRN and
            // not one on the same line.
            if (line.contains(QStringLiteral("Сумма")) && colon > 0)
                lastSumma = moneyValue(line.mid(colon + 1).trimmed());
            at = line.indexOf(QStringLiteral("ЧЕК"));
            // Skips the three letters and one character after them, then reads the whole rest of
            // the line as the number.
            if (at >= 0) {
                bool ok = false;
                chekNom = TabDsr::strToInt(line.mid(at + 4).trimmed(), BinFldDsr::INTEGER, &ok);
            }
            at = line.indexOf(QStringLiteral("ЧЕК:"));
            // A line with the colon has passed the branch above too. This one overwrites the
            // number with just the six characters after the colon: "ЧЕК:001234 ..." gives "001234"
            // without the tail.
            if (at >= 0) {
                slipChek = line.mid(at + 4, 6).trimmed();
                bool ok = false;
                chekNom = TabDsr::strToInt(slipChek, BinFldDsr::INTEGER, &ok);
                // The text from position 32 on goes into the row as it is; a shorter line gives an
                // empty detail.
                detail = line.mid(32).trimmed();
                ++parts;
            }
            at = line.indexOf(QStringLiteral("СУММА (RUB)"));
            if (at >= 0) {
                // The label is 11 characters long. Apostrophes are taken out before the
                // conversion: 1'234.56 becomes 1234.56.
                slipSumText = line.mid(at + 11).trimmed().remove(QLatin1Char('\''));
                slipSum = moneyValue(slipSumText);
                ++parts;
            }
        } else if (op == jrn->kopOPL2) {
            opl = TabDsr::int64FromRec(&rec, jrn->s1Summa);
            oplText = money(opl);
            ++parts;
        }
        // The pieces may come in any order, and the last to arrive triggers the row.
        if (parts == 3) {
            const QString mark = slipSum == opl ? QStringLiteral("  ") : QStringLiteral(" !");
            // Totals are raised before the row is written, so each row includes itself. A slip of
            // 1500.00 beside a payment of 1450.00 gets " !" and moves the two totals apart by
            // 50.00.
            slipTot[reg] += slipSum;
            oplTot[reg] += opl;
            out[reg == 0 ? sch0 : sch1].writeTextCrLf(QStringLiteral("%1 %2 %3 %4 %5 %6%7")
                                                          .arg(slipChek, slipSumText, oplText, money(slipTot[reg]),
                                                               money(oplTot[reg]), detail, mark));
            // Lets a second card payment of the same receipt build its own row.
            parts = 0;
        }
    });
    // A journal that failed to read midway gives no check of the whole.
    if (ts.readFailed())
        return convFail(tr("Ошибка чтения журнала %1: %2").arg(QStringLiteral("/dat/") + name, in.errorString())) ? 1 : 0;
    // The closing line carries the slip total alone, without the payment total.
    out[sch0].writeTextCrLf(money(slipTot[0]));
    out[sch1].writeTextCrLf(money(slipTot[1]));
    if (!out.commit())
        return convFail(tr("Ошибка записи файлов проверки журнала %1").arg(name)) ? 1 : 0;
    convEnd();
    return 0;
}

// Runs the bank check first, then reads the journal again as a sequence of documents. A start
// record resets the amounts, the records between fill them, and the end record compares them and
// writes the rows. tst files take the numbering, chk files the full rows and khk files a shorter
// form.
int KasAdmRpt::rptTextTst(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".jrn.txt");
    if (!name.endsWith(ext))
        return convFail(tr("Файл не текстовый журнал - %1").arg(name)) ? 1 : 0;
    // The bank check commits its own files, so they stay in place even if the pass below fails.
    const int bank = rptBankTst(name);
    if (bank != 0)
        return bank;
    // The bank check has closed its run with convEnd(), so this pass begins a new one.
    convBeg();
    const QString base = QStringLiteral("/dat/") + name.left(name.size() - ext.size());
    const QString path = srabPath + QStringLiteral("/dat/") + name;
    QFile in(path);
    if (!jrn || !in.open(QIODevice::ReadOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(QStringLiteral("/dat/") + name)) ? 1 : 0;
    const int cp = getJrnTxtCodec(path);
    // Has to match the order of the suffixes in the loop below, which opens the files.
    enum { tst0, tst1, chk0, chk1, khk0, khk1 };
    ResultSet out;
    for (const char *kind : {".tst0.txt", ".tst1.txt", ".chk0.txt", ".chk1.txt", ".khk0.txt", ".khk1.txt"})
        if (!out.open(base + QLatin1String(kind), QByteArray(kind).startsWith(".khk") ? 3 : cp))
            return convFail(tr("Ошибка открытия журнала %1").arg(out.failed)) ? 1 : 0;
    setRptExecWin(m_rptParent);
    // Both registers get a heading, even one without a single receipt in the journal.
    for (int c : {chk0, chk1})
        out[c].writeText(QStringLiteral("Chek      itog      tovitog   nal      bn2        bn3     bn4     nal     bn2      "
                                        "bn3      bn4   fdnom     ufd!\r\n"));
    for (int c : {khk0, khk1})
        out[c].writeText(QStringLiteral("Chek      itog      tovitog   nal      bn2     nal     bn2   fdnom\r\n"));
    TextStream ts(&in, cp);
    const QString sep = jrnTxtOptSep();
    const std::function<void(int)> tick = [&](int) { progress(name, in.pos(), in.size()); };
    static const QString noEnd = QStringLiteral("-------------------- no endcheck");
    static const QString brk = QStringLiteral("--------------------");
    static const QString errFisc = QStringLiteral("--------------------errfisc");

    RegState regs[2];
    // Kept as the raw register number. ri() folds everything but 0 into the second set, while the
    // counting below accepts just 0 and 1.
    int cur = 0;  // register of the last receipt or Z report start
    int type = 0, nom = 0;
    qint64 itog = 0, itogfr = 0, tovItog = 0, nal = 0, card = 0, opl4 = 0, bankSum = 0;
    // These run over the whole journal and are shared by both registers; the figures kept per
    // register are in RegState.
    qint64 runNal = 0, runCard = 0, runOpl4 = 0, bankTotal = 0, supNal = 0, supCard = 0, supBank = 0;
    // open is set inside a receipt of type 2 or 3, supOpen between kopSUPNACH and kopSUPKON.
    // Setting one clears the other, so an amount record belongs to one of them at most.
    bool fdSeen = false, open = false, supOpen = false;
    QString prevRrn;
    const auto ri = [](int fr) { return fr == 0 ? 0 : 1; };
    const auto tstOf = [&](int fr) -> TextStream & { return out[ri(fr) == 0 ? tst0 : tst1]; };
    // Reads a slip line: a new RRN adds the slip amount to the total given.
    const auto slipLine = [&](const QString &line, qint64 *total) {
        const int at = line.indexOf(QStringLiteral("RRN:"));
        if (at >= 0) {
            // prevRrn is shared by receipts and the supOpen documents, so an RRN repeated straight
            // after across the two is counted once. bankSum must already hold the amount of an
            // earlier line.
            const QString rrn = line.mid(at + 4).trimmed();
            if (rrn != prevRrn) {
                *total += bankSum;
                prevRrn = rrn;
            }
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        if (line.contains(QStringLiteral("Сумма")) && colon > 0)
            bankSum = moneyValue(line.mid(colon + 1).trimmed());
    };
    const auto sum1 = [](QByteArray &rec) { return TabDsr::int64FromRec(&rec, jrn->s1Summa); };
    const auto cashOf = [](QByteArray &rec) {
        qint64 v = TabDsr::int64FromRec(&rec, jrn->s2Summa);
        // The second amount is taken off when its type is set: 1000.00 with a second amount of
        // 150.00 gives 850.00.
        if (TabDsr::intFromRec(&rec, jrn->s2Tip2) != 0)
            v -= TabDsr::int64FromRec(&rec, jrn->s2Summa2);
        return v;
    };

    forEachRecord(ts, sep, tick, [&](const QString &line, QByteArray &rec, int op) {
        if (op == jrn->kopSUPNACH) {
            // A document still open at the next start had no end record. The line goes to the
            // register of the last receipt, as this record does not change cur.
            if (open || supOpen)
                tstOf(cur).writeTextCrLf(noEnd);
            open = false;
            supOpen = true;
            bankSum = nal = card = opl4 = 0;
        } else if (op == jrn->kopCHEKNACH) {
            // Must come before cur changes, or the note would land in the log of the new receipt's
            // register.
            if (open || supOpen)
                tstOf(cur).writeTextCrLf(noEnd);
            type = jrn->getChekType(rec);
            cur = jrn->getChekFr(rec);
            nom = jrn->getChekNom(rec);
            // Cleared for both registers, so a nonfiscal document after a receipt of another type
            // shows no count.
            regs[0].countText.clear();
            regs[1].countText.clear();
            supOpen = false;
            itog = itogfr = tovItog = nal = card = opl4 = bankSum = 0;
            fdSeen = false;
            if (type == 2 || type == 3) {
                RegState &r = regs[ri(cur)];
                if (cur == 0 || cur == 1) {
                    ++r.fiscCount;
                    r.countText = QString::number(r.fiscCount);
                }
                // Two separate comparisons, with the last document of any kind and with the last
                // fiscal one. Fiscal 10, nonfiscal 11, then receipt 12 passes the first, but the
                // second expects 11 and writes errfisc.
                if (!r.first) {
                    if (nom == r.prevNom || nom != r.prevNom + 1)
                        tstOf(cur).writeTextCrLf(brk);
                    if (nom != r.prevFisc + 1)
                        tstOf(cur).writeTextCrLf(errFisc);
                }
                // The first fiscal document sets the number the next one follows.
                r.prevFisc = nom;
                tstOf(cur).writeTextCrLf(QStringLiteral("%1 fisc %2").arg(nom).arg(r.countText));
                r.prevNom = nom;
                r.first = false;
                open = true;
            } else {
                // Records of other receipt types are skipped until the next start.
                open = false;
            }
        } else if (op == jrn->kopZOTCHN) {
            type = jrn->getChekType(rec);
            cur = jrn->getChekFr(rec);
            nom = jrn->getChekNom(rec);
            if (cur == 0 || cur == 1) {
                RegState &r = regs[cur];
                // Both counts rise here: the fiscal data records are counted only inside an open
                // receipt, and without this a Z report would leave the two apart in the summary.
                ++r.fiscCount;
                ++r.fdCount;
                tstOf(cur).writeTextCrLf(QStringLiteral("%1 fisc %2").arg(nom).arg(r.fiscCount));
                if (nom != r.prevNom + 1)
                    tstOf(cur).writeTextCrLf(brk);
                if (nom != r.prevFisc + 1)
                    tstOf(cur).writeTextCrLf(errFisc);
                r.prevNom = r.prevFisc = nom;
            }
        } else if (op == jrn->kopNFSKCHEK || op == jrn->kopXOTCHN) {
            RegState &r = regs[ri(cur)];
            const int num = jrn->getChekNom(rec);
            tstOf(cur).writeTextCrLf(QStringLiteral("--------------------------%1 nofisc %2").arg(num).arg(r.countText));
            // Only prevNom moves; prevFisc stays at the last fiscal document.
            r.prevNom = num;
            r.first = false;
            open = false;
        } else if (open) {
            // Rebuilds the receipt total from its goods for comparison with the recorded one. With
            // an amount of 100.00 and 5.00 in tovSkdSumma, the two SKD kinds add 95.00, the two
            // NBK kinds 105.00, and any other kind 100.00.
            if (op == jrn->kopTOV) {
                const qint64 sum = TabDsr::int64FromRec(&rec, jrn->tovSumma);
                const int kind = TabDsr::intFromRec(&rec, jrn->tovSkdTip);
                const qint64 skd = TabDsr::int64FromRec(&rec, jrn->tovSkdSumma);
                if (kind == jrn->kopSKDTOV || kind == jrn->kopSKDPITOV)
                    tovItog += sum - skd;
                else if (kind == jrn->kopNBKTOV || kind == jrn->kopNBKPITOV)
                    tovItog += sum + skd;
                else
                    tovItog += sum;
            } else if (op == jrn->kopITOG) {
                itog = sum1(rec);
            } else if (op == jrn->kopITOGFR) {
                itogfr = sum1(rec);
            } else if (op == jrn->kopNAL) {
                // Assigned and not added, here and for the other payments: if a kind occurs twice
                // in a receipt, the last record counts.
                nal = cashOf(rec);
            } else if (op == jrn->kopOPL2) {
                card = sum1(rec);
            } else if (op == jrn->kopOPL4) {
                opl4 = sum1(rec);
            } else if (op == jrn->kopFDREKV) {
                RegState &r = regs[ri(cur)];
                r.fdNom = TabDsr::intFromRec(&rec, jrn->fdNomFd);
                ++r.fdCount;
                fdSeen = true;
            } else if (op == jrn->kopBANKCHEK) {
                slipLine(line, &bankTotal);
            } else if (op == jrn->kopCHEKKON) {
                // The end record names its own register, and that one chooses the state and the
                // files of the row.
                const int reg = ri(jrn->getChekFr(rec));
                RegState &r = regs[reg];
                QString mark = itog == tovItog ? QStringLiteral(" ") : QStringLiteral("!");
                // Type 2 adds to the running totals; the other type let in, 3, takes its amounts
                // off.
                if (type == 2) {
                    runNal += nal;
                    runCard += card;
                    runOpl4 += opl4;
                    r.saleNal += nal;
                    r.saleCard += card;
                    r.saleOpl4 += opl4;
                } else {
                    runNal -= nal;
                    runCard -= card;
                    runOpl4 -= opl4;
                }
                // The first finished receipt of a register only sets the starting number, and its
                // row carries no mark from the checks so far.
                if (r.prevFd == -1) {
                    r.prevFd = r.fdNom;
                    mark.clear();
                } else if (fdSeen) {
                    // A step other than one replaces the mark: 120 followed by 122 gives "Wrong
                    // FDNOM: 120 122 2". The new number then becomes the base, so one gap is
                    // reported once.
                    if (r.fdNom - r.prevFd != 1)
                        mark = QStringLiteral("! Wrong FDNOM: %1 %2 %3 !").arg(r.prevFd).arg(r.fdNom).arg(r.fdNom - r.prevFd);
                    r.prevFd = r.fdNom;
                } else {
                    // prevFd is left alone, so the next receipt is measured against the last
                    // number known.
                    mark = QStringLiteral("! FDNOM missing");
                }
                // Appended, so it does not hide an earlier mark.
                if (opl4 != 0)
                    mark += QStringLiteral(" !OPL4 not zero");
                TextStream &chk = out[reg == 0 ? chk0 : chk1];
                // The fixed zeros fill the bn3 columns of the heading and keep the later columns
                // in line.
                QString row = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                  .arg(n6(nom), a7(itog), a7(tovItog), a7(nal), a7(card), a7(0), a7(opl4))
                              + QStringLiteral(" %1 %2 %3 %4").arg(a7(runNal), a7(runCard), a7(0), a7(runOpl4));
                if (reg == 0)
                    row += QStringLiteral(" %1 %2 %3").arg(i7(regs[0].fdNom), i7(regs[0].fdCount), mark);
                else
                    row += QStringLiteral(" %1 %2 %3 %4").arg(i7(regs[1].fdNom), i7(regs[1].fdCount), i7(bankTotal), mark);
                chk.writeTextCrLf(row);
                out[reg == 0 ? khk0 : khk1].writeTextCrLf(
                    QStringLiteral("%1 %2 %3 %4 %5").arg(n6(nom), a7(itog), a7(tovItog), a7(nal), a7(card))
                    + QStringLiteral(" %1 %2").arg(a7(runNal), a7(runCard)));
                if (itog != itogfr)
                    chk.writeTextCrLf(QStringLiteral("ITOG != ITOGFR ----------------------") + a7(itog) + a7(itogfr));
                // Cash-only receipts are not tested. For a total of 500.00, card 300.00 with cash
                // 200.00 passes, while cash 150.00 writes the line.
                if (card > 0 && card + nal != itog)
                    chk.writeTextCrLf(QStringLiteral("OPL2 != ITOG ----------------------") + a7(card) + a7(itog));
                open = false;
            }
        } else if (supOpen) {
            // These amounts stay out of the receipt totals. Cash and card are added at kopSUPKON,
            // whereas supBank grows as soon as a new RRN is read.
            if (op == jrn->kopNAL)
                nal = cashOf(rec);
            else if (op == jrn->kopOPL2)
                card = sum1(rec);
            else if (op == jrn->kopOPL4)
                opl4 = sum1(rec);
            else if (op == jrn->kopBANKCHEK)
                slipLine(line, &supBank);
            else if (op == jrn->kopSUPKON) {
                supNal += nal;
                supCard += card;
                supOpen = false;
            }
        }
    });
    // A journal that failed to read midway gives no check of the whole.
    if (ts.readFailed())
        return convFail(tr("Ошибка чтения журнала %1: %2").arg(QStringLiteral("/dat/") + name, in.errorString())) ? 1 : 0;
    // The end summary of the register of the last receipt or Z report.
    const int last = ri(cur);
    const RegState &lr = regs[last];
    TextStream &lt = out[last == 0 ? tst0 : tst1];
    lt.writeTextCrLf(QStringLiteral("fisc:%1 fd:%2").arg(lr.fiscCount).arg(lr.fdCount));
    if (lr.fiscCount != lr.fdCount)
        lt.writeTextCrLf(QStringLiteral("-------------------- fisc != fd:%1 %2").arg(lr.fiscCount).arg(lr.fdCount));
    lt.writeTextCrLf(QStringLiteral("defectOPL2:0"));
    TextStream &lc = out[last == 0 ? chk0 : chk1];
    lc.writeTextCrLf(QStringLiteral("fisc:%1 fd:%2").arg(lr.fiscCount).arg(lr.fdCount));
    lc.writeTextCrLf(QStringLiteral("defectOPL2:0"));
    // Plain integers as the records hold them, without the decimal point that a7() puts into the
    // rows.
    const QString sup = QStringLiteral("supOPL NAL:%1 BN:%2 BANK:%3").arg(supNal).arg(supCard).arg(supBank);
    lc.writeTextCrLf(sup);
    out[last == 0 ? khk0 : khk1].writeTextCrLf(sup);
    // Unlike the summary above, the sales totals are written for both registers, each into its own
    // files.
    for (int r : {0, 1}) {
        const QString fr = QStringLiteral("Fr%1: %2 %3 %4 %5")
                               .arg(r)
                               .arg(a7(regs[r].saleNal), a7(regs[r].saleCard), a7(0), a7(regs[r].saleOpl4));
        out[r == 0 ? chk0 : chk1].writeTextCrLf(fr);
        out[r == 0 ? khk0 : khk1].writeTextCrLf(fr);
    }
    if (!out.commit())
        return convFail(tr("Ошибка записи файлов проверки журнала %1").arg(name)) ? 1 : 0;
    convEnd();
    return 0;
}
