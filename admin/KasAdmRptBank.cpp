// The bank slip check of a text journal: the slip lines per register, the
// slip amounts by their reference numbers, and each slip's amount beside
// the card payment of its receipt.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/TextStream.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace {

// Result files written beside the journal; each takes its name only when
// all of it was written.
struct ResultSet {
    // The stream writes into the file, and members are destroyed in reverse order, so ts must stay
    // declared after file.
    struct Out {
        std::unique_ptr<QSaveFile> file;
        std::unique_ptr<TextStream> ts;
    };
    std::vector<Out> outs;
    QString failed;  // the name (under the work folder) that did not open

    // Appends one file, which operator[] then reaches by its place in the order of opening. On
    // failure the files opened before it stay uncommitted, and QSaveFile drops its temporary data
    // when the set is destroyed.
    bool open(const QString &rel, int codePage)
    {
        Out o;
        o.file = std::make_unique<QSaveFile>(srabPath + rel);
        // Without the fallback, open fails where no temporary file can be made beside the target,
        // instead of writing straight over the old result.
        o.file->setDirectWriteFallback(false);
        if (!o.file->open(QIODevice::WriteOnly)) {
            failed = rel;
            return false;
        }
        o.ts = std::make_unique<TextStream>(o.file.get(), codePage);
        outs.push_back(std::move(o));
        return true;
    }
    TextStream &operator[](int n) { return *outs[size_t(n)].ts; }
    // False when one of them could not be written whole.
    bool commit()
    {
        bool ok = true;
        for (Out &o : outs) {
            // The stream's status has to be read before reset destroys it, and the stream has to
            // go before the file is committed, so that text it still holds can reach the file.
            // With "&& ok" on the right, each file's commit runs even after an earlier failure.
            ok = o.ts->status() == QTextStream::Ok && ok;
            o.ts.reset();
            ok = o.file->commit() && ok;
        }
        return ok;
    }
};

QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

qint64 moneyValue(const QString &text)
{
    bool ok = false;
    return TabDsr::strToInt64(text, BinFldDsr::SUMMA, &ok);
}

} // namespace

// Reads the journal line by line and keeps state between lines, since a slip is spread over
// several records. Each exit after convBeg goes through convFail or convEnd; on failure the answer
// of convFail picks the return code.
int KasAdmRpt::rptBankTst(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".jrn.txt");
    if (!name.endsWith(ext))
        return convFail(tr("Файл не текстовый журнал - %1").arg(name)) ? 1 : 0;
    // For the name "a.jrn.txt" the base is "/dat/a", and the results are "/dat/a.bch0.txt" and so
    // on. The base leaves out srabPath because ResultSet::open adds it.
    const QString base = QStringLiteral("/dat/") + name.left(name.size() - ext.size());
    const QString path = srabPath + QStringLiteral("/dat/") + name;
    QFile in(path);
    if (!jrn || !in.open(QIODevice::ReadOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(QStringLiteral("/dat/") + name)) ? 1 : 0;
    const int cp = getJrnTxtCodec(path);
    // These are indexes into out, so their order must match the order of the open calls below. The
    // chain of || stops at the first failure, which is the name left in out.failed.
    enum { bch0, bch1, sch0, sch1, sum };
    ResultSet out;
    if (!out.open(base + QStringLiteral(".bch0.txt"), cp) || !out.open(base + QStringLiteral(".bch1.txt"), cp)
        || !out.open(base + QStringLiteral(".sch0.txt"), 3) || !out.open(base + QStringLiteral(".sch1.txt"), 3)
        || !out.open(base + QStringLiteral(".sum.txt"), cp))
        return convFail(tr("Ошибка открытия журнала %1").arg(out.failed)) ? 1 : 0;
    setRptExecWin(m_rptParent);
    TextStream ts(&in, cp);
    const QString sep = jrnTxtOptSep();

    // Register of the current receipt, set by its opening record. Records before the first such
    // record count for register 0.
    int fr = 0;
    QString slipChek, slipSumText, detail, oplText;
    qint64 slipSum = 0, opl = 0, lastSumma = 0, rrnTotal = 0;
    qint64 slipTot[2] = {0, 0}, oplTot[2] = {0, 0};
    // parts counts the finds (slip number, slip amount, card payment) since the last receipt
    // opening or the last row written; the third one writes a row. prevChek starts at -1 so that a
    // first slip numbered 0 is not marked as a break.
    int parts = 0, chekNom = 0, prevChek = -1;
    QString prevRrn;
    for (int n = 1; !ts.atEnd(); ++n) {
        QString line = ts.readLine();
        if (n % 500 == 0)
            progress(name, in.pos(), in.size());
        QByteArray rec = jrn->recFromReadable(line, sep);
        // Lines that do not turn back into a record of full length are passed over.
        if (rec.isEmpty() || rec.size() != jrn->recLen)
            continue;
        const int op = jrn->getOper(&rec);
        // Tested before the name check below, so a receipt opening resets the state even if its
        // operation has no name. Without the reset, finds of one receipt would be paired with
        // those of the next.
        if (op == jrn->kopCHEKNACH) {
            fr = jrn->getChekFr(rec);
            slipChek.clear();
            slipSumText.clear();
            detail.clear();
            oplText.clear();
            parts = 0;
            continue;
        }
        if (jrn->rdbName(op).isEmpty())
            continue;
        const int reg = fr == 0 ? 0 : 1;
        if (op == jrn->kopBANKCHEK) {
            out[reg == 0 ? bch0 : bch1].writeTextCrLf(line);
            int at = line.indexOf(QStringLiteral("RRN:"));
            if (at >= 0) {
                const QString rrn = line.mid(at + 4).trimmed();
                // A reference number repeated in succession is counted once. The amount added is
                // the one from an earlier line, because lastSumma is updated only after this
                // block.
                if (rrn != prevRrn) {
                    rrnTotal += lastSumma;
                    // A slip number that does not follow the previous one by exactly one gets the
                    // mark: after 41, 42 is plain and 43 is marked.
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
            // The search is case-sensitive: this spelling feeds the sum file through lastSumma,
            // while the capital spelling further down feeds slipSum for the comparison with the
            // payment.
            if (line.contains(QStringLiteral("Сумма")) && colon > 0)
                lastSumma = moneyValue(line.mid(colon + 1).trimmed());
            at = line.indexOf(QStringLiteral("ЧЕК"));
            if (at >= 0) {
                bool ok = false;
                // Skips the three letters and the one character after them. A line with a colon
                // there passes this test too, and the next block then sets chekNom again from a
                // field of six characters, so that block must come second.
                chekNom = TabDsr::strToInt(line.mid(at + 4).trimmed(), BinFldDsr::INTEGER, &ok);
            }
            at = line.indexOf(QStringLiteral("ЧЕК:"));
            if (at >= 0) {
                slipChek = line.mid(at + 4, 6).trimmed();
                bool ok = false;
                chekNom = TabDsr::strToInt(slipChek, BinFldDsr::INTEGER, &ok);
                // The detail is taken from a fixed column of the line; a shorter line gives an
                // empty detail.
                detail = line.mid(32).trimmed();
                ++parts;
            }
            at = line.indexOf(QStringLiteral("СУММА (RUB)"));
            if (at >= 0) {
                // The label is 11 characters long. The apostrophes are dropped before the
                // conversion, so "1'250.00" becomes "1250.00", and this cleaned text is also what
                // the row shows.
                slipSumText = line.mid(at + 11).trimmed().remove(QLatin1Char('\''));
                slipSum = moneyValue(slipSumText);
                ++parts;
            }
        } else if (op == jrn->kopOPL2) {
            opl = TabDsr::int64FromRec(&rec, jrn->s1Summa);
            oplText = money(opl);
            ++parts;
        }
        // The slip and the payment may come in either order within the receipt, so the check
        // stands after both branches.
        if (parts == 3) {
            const QString mark = slipSum == opl ? QStringLiteral("  ") : QStringLiteral(" !");
            // The totals are raised before the row is written, so each row includes itself. Slips
            // of 100 and 250 against payments of 100 and 200 give a second row with totals 350 and
            // 300 and the mark.
            slipTot[reg] += slipSum;
            oplTot[reg] += opl;
            out[reg == 0 ? sch0 : sch1].writeTextCrLf(QStringLiteral("%1 %2 %3 %4 %5 %6%7")
                                                          .arg(slipChek, slipSumText, oplText, money(slipTot[reg]),
                                                               money(oplTot[reg]), detail, mark));
            parts = 0;
        }
    }
    // The last line of each comparison file is the register's slip total alone, written even when
    // there were no rows.
    out[sch0].writeTextCrLf(money(slipTot[0]));
    out[sch1].writeTextCrLf(money(slipTot[1]));
    if (!out.commit())
        return convFail(tr("Ошибка записи файлов проверки журнала %1").arg(name)) ? 1 : 0;
    convEnd();
    return 0;
}
