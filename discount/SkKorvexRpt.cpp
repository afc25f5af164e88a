// Korvex bonus reports and the shift's bonus file: the bonus-card receipts
// of a shift and the shift's bonus file printed on the fiscal register, the
// bonus file handed to the back office at shift close, and the menu reports
// of the discount system.

#include "discount/SkKorvex.h"

#include "common/FileUtils.h"
#include "common/OwnFiles.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "common/TextStream.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QFile>

#include <memory>

namespace {

// Prints the bonus reports on the fiscal register and, at shift close, moves the shift's bonus
// file to the back office's folder. execSmenReport and execReport pick a report by its menu name,
// while xRpt and smenRpt run rptBonChek unless an option switches it off. The printing methods
// share one course: open a document, print until the register refuses a line, then close the
// document and return the first failure as a code.
QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

const QString SumBonRpt = QStringLiteral("Vrx: Печать суммы оплат бонусами");

} // namespace

void SkKorvex::getSmenReports(QStringList *list)
{
    if (list && !list->contains(SumBonRpt))
        list->append(SumBonRpt);
}

int SkKorvex::execSmenReport(const QString &name, ParaZI shift, QObject *)
{
    if (name == SumBonRpt)
        return rptBonChek(shift);
    return 4;
}

int SkKorvex::execReport(const QString &name, QObject *window)
{
    if (name == QStringLiteral("Vrx: Печать отчета по бонусам текущей смены"))
        return printBonRpt();
    if (name == QStringLiteral("Vrx: Отчёт по чекам текущей смены с бон.картами"))
        return rptBonChek(ParaZI(0, 0));
    if (name == QStringLiteral("Vrx: Заполнить анкету покупателя"))
        return anketaPokRpt(window);
    if (name == QStringLiteral("Vrx: Редактировать последнюю анкету покупателя"))
        return redAnketaPokRpt(window);
    if (name.startsWith(QStringLiteral("GetMeBack: ")))
        return dezReport(name, window);
    return 4;
}

int SkKorvex::xRpt()
{
    // Only a lone minus switches the report off; any other value, an empty one included, prints
    // it.
    if (bonOpt("печать отчета по бонусам при отчете без гашения") != QStringLiteral("-"))
        return rptBonChek(ParaZI(0, 0));
    return 0;
}

// Each step runs even when one before it failed. Failures gather in msgList and turn the result to
// -1, so a report that did not print does not keep the bonus file from being handed over.
int SkKorvex::smenRpt(ParaZI shift)
{
    msgList.clear();
    int result = 0;
    const int r = setAllDezBonus();
    if (r != 0) {
        msgList << getErrText(r);
        result = -1;
    }
    if (bonOpt("печать отчета по бонусам при закрытии смены") != QStringLiteral("-")) {
        const int p = rptBonChek(shift);
        if (p != 0) {
            msgList << getErrText(p);
            result = -1;
        }
    }
    // the write-off files not yet handed over go before the bonus file
    if (getOptNakopBon() == QStringLiteral("удалённое")) {
        readChekState();
        if (!chekState.pending.isEmpty() && uploadBonFiles() != 0) {
            msgList << getErrText(28);
            result = -1;
        }
    }
    const QString bnn = bonFileName();
    if (isBon() && QFile::exists(bnn)) {
        // Without a shift number from the caller the journal's current one goes into the name of
        // the copy. Register 3 and shift 120 give a name that starts with 3-120- and ends in the
        // day as ddMMyy.
        const int z = shift.z > 0 ? shift.z : (jrnsmen ? jrnsmen->getCurZ() : 0);
        const QString dir = pduskorvex ? pduskorvex->getRabSmenDir() : QString();
        const QString to = dir + QStringLiteral("/%1-%2-%3.bnn")
                                     .arg(kkKKMnom())
                                     .arg(z)
                                     .arg(QDate::currentDate().toString(QStringLiteral("ddMMyy")));
        QFile in(bnn);
        bool ok = !dir.isEmpty() && mkpath(dir) && in.open(QIODevice::ReadOnly);
        const QByteArray all = ok ? in.readAll() : QByteArray();
        in.close();
        // the copy is whole on disk before the shift's file goes
        ok = ok && saveFileWhole(to, all) && OwnFiles::note(to, all) && QFile::remove(bnn);
        // The chain above stops at its first failure and the removal comes last, so a copy that
        // was not saved or noted leaves the shift's bonus file where it was.
        if (!ok) {
            msgList << getErrText(17);
            result = -1;
        }
    }
    return result;
}

void SkKorvex::logFr(int code)
{
    SysLog::logErrT(tr("Tellor Korvex: ФР: %1 %2").arg(code).arg(fiscReg ? fiscReg->getErrText(code) : QString()));
}

// Reads the whole shift before printing, so that a journal error is known before a document is
// opened. ownChek serves as a scratch receipt and loses its former contents. A shift with z of 0
// is titled as the current one.
int SkKorvex::rptBonChek(ParaZI shift)
{
    // Without its receipt, its journal or a register the report is not
    // printed, and that is said.
    if (!ownChek)
        return 93;
    if (!jrnsmen || !jrn)
        return 49;
    if (!fiscReg)
        return 96;
    if (!jrnsmen->begRdJrn(shift))
        return 49;
    // A shift's sums outgrow 32 bits long before its receipts do.
    struct Sum {
        int count = 0;
        qint64 total = 0, bon = 0, nak = 0;
    } bonPrd, bonVzv, sbpPrd, sbpVzv;
    QList<int> kinds{2, 3};
    int pos = 0;
    int readErr = 0;
    for (;;) {
        int kind = 0, err = 0;
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        // The loop leaves the same way at the end of the journal and at an error; the kept code
        // lets the check after endRdJrn tell them apart.
        readErr = err;
        if (err != 0 || !doc || doc->isEmpty())
            break;
        if (!kinds.contains(kind))
            continue;
        JrnCurCh &c = *ownChek;
        c.clearServ();
        c.putChek(*doc, false);
        if (c.recsPut() == 0)
            continue;
        // The type and the recount by tovReport come before any total is read, as the sums below
        // are taken from the receipt's own fields.
        c.setChekType(kind);
        c.trChekNach();
        c.tovReport();
        const bool card = c.dkPos >= 0 && (c.dkKind == 1 || c.dkKind == 6);
        Sum &b = kind == 2 ? bonPrd : bonVzv;
        Sum &s = kind == 2 ? sbpPrd : sbpVzv;
        if (card) {
            ++b.count;
            b.total += c.itog;
            // A sale counts the bonuses it was paid with, a return those in sumSkdBon, so the two
            // kinds read different fields.
            b.bon += kind == 2 ? c.oplBon : c.sumSkdBon;
            b.nak += c.dkDop2;
        }
        // This is tested apart from the card, so one receipt can count in both parts. Its whole
        // total is added even when opl4 covers less: a total of 900 with opl4 of 400 adds 900.
        if (c.opl4 != 0) {
            ++s.count;
            s.total += c.itog;
        }
    }
    jrnsmen->endRdJrn();
    // A journal read only in part gives no report: its sums would be short.
    if (readErr != 0) {
        SysLog::logErrT(tr("Tellor Korvex: отчёт по чекам с бон.картами: ошибка чтения журнала %1").arg(readErr));
        return 49;
    }

    FiscReg *fr = fiscReg;
    // The register's own code and text answer a refused document.
    const auto frErr = [this](int code) { return code > 0 ? errBaseFr + code : 27; };
    int rc = fr->openNfcChek(6);
    if (rc != 0) {
        logFr(rc);
        return frErr(rc);
    }
    const QString title = shift.z == 0 ? tr("Текущая смена(%1)").arg(jrnsmen->getCurZ()) : tr("Смена %1").arg(shift.z);
    // The report stops at the first line the register refuses.
    const auto print = [&](bool bold, const QString &text) {
        // rc keeps the first refusal and later calls do nothing, so the code returned belongs to
        // the line that failed.
        if (rc == 0)
            rc = bold ? fr->printBold(text, 1) : fr->printLine(text, 1);
    };
    print(true, stringToField(title, fr->charPerBold(), 4));
    print(true, tr("Чеков с бон.картами"));
    print(false, tr(" ПРИХОД        %1 =%2").arg(bonPrd.count).arg(money(bonPrd.total)));
    print(false, tr("  Оплачено бонусами %1").arg(money(bonPrd.bon)));
    print(false, tr("  Накоплено бонусов %1").arg(money(bonPrd.nak)));
    print(false, tr(" ВОЗВР.ПРИХОДА %1 =%2").arg(bonVzv.count).arg(money(bonVzv.total)));
    print(false, tr("  Возвращено бонусов %1").arg(money(bonVzv.bon)));
    print(false, tr("  Изъято накоплений  %1").arg(money(bonVzv.nak)));
    print(false, QStringLiteral("        "));
    print(true, tr("Чеков с опл. по СБП"));
    print(false, tr("   ПРИХОД        %1   =%2").arg(sbpPrd.count).arg(money(sbpPrd.total)));
    print(false, tr("   ВОЗВР.ПРИХОДА %1   =%2").arg(sbpVzv.count).arg(money(sbpVzv.total)));
    if (rc != 0)
        logFr(rc);
    // The document is closed even after a refused line, so that it does not stay open on the
    // register. The closing code counts only when the printing went well.
    const int closed = fr->closeNfcChek();
    if (rc == 0 && closed != 0)
        logFr(rc = closed);
    return rc != 0 ? frErr(rc) : 0;
}

// A missing or empty bonus file is a success with nothing printed, since a shift may have no bonus
// entries.
int SkKorvex::printBonRpt()
{
    QFile f(bonFileName());
    if (!f.exists() || f.size() == 0)
        return 0;
    if (!f.open(QIODevice::ReadOnly))
        return 26;
    if (!fiscReg)
        return 27;
    FiscReg *fr = fiscReg;
    int rc = fr->openNfcChek(6);
    if (rc == 0)
        rc = fr->printBold(tr("Отчёт по бонусам"), 1);
    while (rc == 0 && !textAtEnd(f)) {
        const QString line = QString::fromUtf8(f.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (textReadFailed(f))
            break; // the line may be cut
        rc = fr->printLine(line, 1);
    }
    // A file that fails to read midway stops the report: its part is no report.
    const bool cut = rc == 0 && textReadFailed(f);
    if (cut)
        msgArg28 = tr("Ошибка чтения файла отчёта по бонусам <%1>: %2.").arg(f.fileName(), f.errorString());
    f.close();
    const int closeRc = fr->closeNfcChek();
    if (cut) {
        // The read error outranks a failed closing, which is logged but not returned.
        if (closeRc != 0)
            logFr(closeRc);
        SysLog::logErrT(msgArg28);
        return 28;
    }
    if (rc == 0)
        rc = closeRc;
    if (rc != 0) {
        logFr(rc);
        return rc + errBaseFr;
    }
    return 0;
}

// A missing journal or register gives 0 here, where rptBonChek answers with an error code. A zero
// total prints nothing unless always is set, and a failed count leaves the journal's message in
// msgArg28.
int SkKorvex::printSumBonRpt(ParaZI shift, bool always)
{
    if (!jrnsmen || !fiscReg)
        return 0;
    if (jrnsmen->bonReport(shift) != 0) {
        msgArg28 = jrnsmen->getLastMsg();
        return 28;
    }
    if (jrnsmen->bonTotal == 0 && !always)
        return 0;
    FiscReg *fr = fiscReg;
    int rc = fr->openNfcChek(6);
    if (rc == 0)
        rc = fr->printBold(tr("Отчёт по бонусам"), 2);
    if (rc == 0)
        rc = fr->printBold(tr("Оплачено бонусами:"), 2);
    if (rc == 0)
        rc = fr->printBold(QStringLiteral("=%1").arg(money(jrnsmen->bonTotal)), 2);
    const int closeRc = fr->closeNfcChek();
    if (rc == 0)
        rc = closeRc;
    if (rc != 0) {
        logFr(rc);
        return rc + errBaseFr;
    }
    return 0;
}
