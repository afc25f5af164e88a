// KasAdmRpt: the back office's reports written again from binary shift
// journals by the Tellor Korvex link, and the check of such a report.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

namespace {

// Hands binary shift journals to pduskorvex, one by name or all those in the window's list, and
// checks a finished report by adding it up again. The list is the work file filled by nameTable(),
// and nameTableRow() turns a row into a file name, so the runs over it need that table written
// first. Around the calls to the link m_flRptRun is raised and the progress window is up;
// convEnd() ends both before an error is reported. The check sends its figures to the debug
// output.
const char kNoKorvex[] = "Доп. учётная система не Tellor Korvex";

} // namespace

// The checks come before the flag and the window, so an early return has nothing to undo.
int KasAdmRpt::rptBinToVRXrpt(const QString &name)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptBinToVRXrpt: %1").arg(name));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (!pduskorvex)
        return rptError(tr(kNoKorvex));
    if (!name.endsWith(QStringLiteral(".jrn")))
        return rptError(tr("Файл не двоичный журнал - %1").arg(name));
    m_flRptRun = true;
    setRptExecWin(m_rptParent);
    const int rc = pduskorvex->luPutOneSmenJrn(name);
    convEnd();
    if (rc != 0)
        return rptError(pduskorvex->getLastMsg());
    return 0;
}

// Goes through the rows of the list and picks the link's method by marki. An empty or absent list
// is no error and gives 0, even without pduskorvex.
int KasAdmRpt::allBinToVRX(bool marki)
{
    fLastMsg.clear();
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Преобразование журналов смен")) : nullptr;
    // Counts whole records: 1050 bytes with a recLen of 100 give 10 rows. The recLen test also
    // guards the division.
    const qint64 rows = dsr && dsr->recLen > 0
                            ? QFile(workFile(QStringLiteral("Преобразование журналов смен"))).size() / dsr->recLen
                            : 0;
    if (rows == 0)
        return 0;
    if (!pduskorvex)
        return rptError(tr(kNoKorvex));
    fLastMsgHdr.clear();
    m_flRptRun = true;
    setRptExecWin(m_rptParent);
    bool failed = false;
    for (int row = 0; row < rows; ++row) {
        const QString name = nameTableRow(row);
        progress(name, row, rows);
        // Takes only names of eight characters plus ".jrn": "12345678.jrn" passes, while "ab.jrn"
        // and "12345678.jrn.txt" are passed over. The list also holds text journals, logs and
        // reports.
        if (name.size() != 12 || !name.endsWith(QStringLiteral(".jrn")))
            continue;
        const int rc = marki ? pduskorvex->luPutOneSmenJrnMarki(name) : pduskorvex->luPutOneSmenJrn(name);
        SysLog::logText(QStringLiteral("KasAdmRpt::allBinToVRX: %1 %2 %3").arg(name).arg(marki).arg(rc));
        // One journal that fails does not stop the others.
        failed = failed || rc != 0;
    }
    convEnd();
    if (failed)
        return rptError(pduskorvex->getLastMsg());
    return 0;
}

int KasAdmRpt::rptAllBinToVRXrpt()
{
    return allBinToVRX(false);
}

int KasAdmRpt::rptAllBinToVRXrptMarki()
{
    return allBinToVRX(true);
}

// Adds up the report check by check and compares the running total with the payments and with the
// goods. Differences only go to the debug output; the result is true just when the file could not
// be opened.
bool KasAdmRpt::rptTstRep()
{
    const QString name = nameTableRow(m_txtRow);
    SysLog::logText(QStringLiteral("KasAdmRpt::rptTstRep: %1").arg(name));
    fLastMsg.clear();
    QFile in(srabPath + QStringLiteral("/dat/") + name);
    if (name.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        rptFail(tr("Ошибка открытия файла %1").arg(name));
        return true;
    }
    const auto money = [](const QString &t) {
        bool ok = false;
        return TabDsr::strToInt64(t, BinFldDsr::SUMMA, &ok);
    };
    // Text that is no number gives 0, so a line with an empty kind falls to the default case, and
    // an empty field 8 in kind 54 counts as 0.
    const auto integer = [](const QString &t) { return t.trimmed().toLongLong(); };
    const auto log = [](const QString &what, std::initializer_list<qint64> values, const QString &tail = QString()) {
        QStringList l{QStringLiteral("KasAdmRpt::rptTstRep ") + what};
        for (qint64 v : values)
            l << QString::number(v);
        if (!tail.isEmpty())
            l << tail;
        qDebug().noquote() << l.join(QLatin1Char(' '));
    };
    static const QString bang = QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    qint64 sale = 0, ret = 0, nal = 0, card = 0, third = 0, other = 0;
    qint64 tSale = 0, tRet = 0, tNal = 0, tCard = 0, tThird = 0, tOther = 0, running = 0, fr0 = 0, fr1 = 0;
    bool retMode = false;
    TextStream ts(&in, 3);
    while (!ts.atEnd()) {
        const QStringList f = ts.readLine().split(QLatin1Char(';'));
        // The highest field used is 11, so shorter lines cannot be read and are skipped.
        if (f.size() < 12)
            continue;
        const qint64 kind = integer(f.at(3));
        const qint64 amount = money(f.at(11));
        switch (kind) {
        case 11:
            sale += amount;
            retMode = false;
            break;
        case 12:
            sale += amount;
            break;
        case 13:
            ret += amount;
            retMode = true;
            break;
        // Taken off the side that the last line of kind 11 or 13 chose: after a sale of 100, an
        // amount of 10 leaves sale at 90.
        case 15:
        case 17:
            (retMode ? ret : sale) -= amount;
            break;
        case 40: {
            // An amount of 500 with 120 in field 9 counts as a payment of 380.
            const qint64 pay = amount - money(f.at(9));
            const qint64 how = integer(f.at(10));
            if (how == 1)
                nal = pay;
            else if (how == 2)
                card = pay;
            else if (how == 3)
                third = pay;
            else if (how >= 4) {
                other = pay;
                log(QStringLiteral("opl err:"), {how}, bang);
            }
            break;
        }
        case 54: {
            const qint64 fr = integer(f.at(8));
            if (fr == 0)
                fr0 += amount;
            else if (fr == 1)
                fr1 += amount;
            else
                log(QStringLiteral("fr err:"), {fr}, bang);
            break;
        }
        case 55:
            qDebug().noquote() << QStringLiteral("KasAdmRpt::rptTstRep cheknom: %1 ----------------------------").arg(f.at(5));
            if (nal + card + other != 0) {
                log(QStringLiteral("opl:"), {nal, card, third, other});
                log(QStringLiteral("tov:"), {sale, ret});
                tSale += sale;
                tRet += ret;
                tNal += nal;
                tCard += card;
                tThird += third;
                tOther += other;
                // With running at 1000 and an amount of 250, r is 1250 and should equal both tNal
                // + tCard and tSale + tRet. Returns are added, so they balance only if they carry
                // their own minus.
                const qint64 r = running + amount;
                log(QStringLiteral("itg:"), {r, tNal, tCard, tThird, tOther, amount});
                if (r != tNal + tCard)
                    log(QStringLiteral("!oplitg---------------------:"), {r, tNal + tCard});
                const qint64 g = tSale + tRet;
                if (r == g) {
                    running = g;
                } else {
                    log(QStringLiteral("!tovitg---------------------:"), {r, g});
                    // Both branches leave running equal to r. As the totals are cumulative, a
                    // difference in one check shows again in later ones until something offsets
                    // it.
                    running = r;
                }
                retMode = false;
            } else {
                log(QStringLiteral("no opl:"), {amount, sale, ret});
                qDebug().noquote() << QStringLiteral("KasAdmRpt::rptTstRep !opl ---------------------:");
            }
            // Clears the figures of this check on both paths; otherwise they would be counted into
            // the next one.
            other = card = nal = third = ret = sale = 0;
            break;
        default:
            break;
        }
    }
    log(QStringLiteral("itogi:"), {tSale, tRet, running, tNal, tCard, tOther, fr0, fr1});
    lastMsg(0, tr("Отчёт по Файлу %1 завершён").arg(name));
    return false;
}
