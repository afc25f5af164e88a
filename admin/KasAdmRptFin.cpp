// KasAdmRpt: the financial, cash and non-cash reports of a shift, printed
// from the shift totals, and the copies of the shift's bank slips.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

// Shift totals are loaded into one structure, and each report prints numbered template lines from
// it through registers, which are named links to member fields. A print routine therefore sets the
// members first and then prints the line that shows them, and this order has to be kept. The first
// error code stops the remaining lines and becomes the result. The non-cash report also gathers
// bank slips into a text file, whose failure does not stop the printing.
std::function<int(FrTypeSmnBeznalRpt *)> KasAdmRpt::bankRptCheks;

// The registers take addresses of members and not values, so the list is built once per report and
// the same line can be printed again with new figures. The shift's common registers go in first.
void KasAdmRpt::regsOper(QList<TypeReg> *regs)
{
    regsSmnRpt(regs);
    *regs << creRegString(QStringLiteral("опер.название"), &m_regOperNazvF)
          << creRegInteger(QStringLiteral("опер.количество"), &m_regOperKol)
          << creRegBigSumma(QStringLiteral("опер.сумма"), &m_regOperSum)
          << creRegBigSumma(QStringLiteral("наличные"), &m_regNal)
          << creRegBigSumma(QStringLiteral("наличныеокругл"), &m_regNalOkr)
          << creRegBigSumma(QStringLiteral("оплата2"), &m_regOpl2) << creRegBigSumma(QStringLiteral("оплата3"), &m_regOpl3)
          << creRegBigSumma(QStringLiteral("оплата4"), &m_regOpl4)
          << creRegString(QStringLiteral("рег.название"), &m_regRegNazv)
          << creRegInteger(QStringLiteral("рег.количество"), &m_regRegKol)
          << creRegBigSumma(QStringLiteral("рег.сумма"), &m_regRegSum) << creRegBigSumma(QStringLiteral("выручка"), &m_regVir)
          << creRegBigSumma(QStringLiteral("выр.наличными"), &m_regVirNal)
          << creRegBigSumma(QStringLiteral("выр.наличнымиокругл"), &m_regVirNalOkr)
          << creRegInteger(QStringLiteral("количество"), &m_regKol)
          << creRegBigSumma(QStringLiteral("выр.безналичными"), &m_regVirBeznal);
}

void KasAdmRpt::setOper(const FrTypeOper &o)
{
    m_regOperNazvF = o.name;
    m_regOperKol = o.count;
    m_regOperSum = o.total;
    m_regNal = o.nalTotal;
    m_regNalOkr = o.okrTotal;
    m_regOpl2 = o.opl2Total;
    // The block's third pair holds the fast payments (payment 4); payment 3
    // is the sum beside the second pair.
    m_regOpl3 = o.dop1;
    m_regOpl4 = o.opl3Total;
}

// Totals must be loaded before printing, since the print routine reads only m_smnRpt. Whatever
// code the printing ends with, the caller sees just 0 or 1.
int KasAdmRpt::rptFin(const ParaZI &shift)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptFin: %1 %2").arg(shift.z).arg(shift.i));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (!getSmnRpt(shift))
        return 1;
    return printRptFin() == 0 ? 0 : 1;
}

int KasAdmRpt::rptNalOkrugl(const ParaZI &shift)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptNalOkrugl: %1 %2").arg(shift.z).arg(shift.i));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (!getSmnRpt(shift))
        return 1;
    return printRptNal() == 0 ? 0 : 1;
}

int KasAdmRpt::rptBeznal(const ParaZI &shift)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptBeznal: %1 %2").arg(shift.z).arg(shift.i));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (!getSmnRpt(shift))
        return 1;
    // A failed non-cash query does not cancel the report: it is still printed from the totals,
    // only without the list of messages.
    FrTypeSmnBeznalRpt b = jrnsmen->getSmnBeznalRpt(shift);
    // The slip copies are an extra: any refusal only skips them.
    if (b.rc == 0 && bankRptCheks && bankRptCheks(&b) == 0 && slipToFile(b) != 0)
        lastMsg(1, tr("Копии банковских слипов не записаны в файл <%1>.").arg(m_workDir + QStringLiteral("/slip.txt")));
    return printRptBeznal(b.rc == 0 ? b.messages : QStringList()) == 0 ? 0 : 1;
}

// The shift's totals computed afresh and made the only entry of the table
// the reports look in, so that the head shows that shift.
static bool freshTotals(const ParaZI &shift, QList<FrTypeSmnRpt> *list, QString *err)
{
    // Cleared before the calculation, so after a failure the table holds no earlier shift that
    // could be printed by mistake.
    list->clear();
    const FrTypeSmnRpt r = jrnsmen ? jrnsmen->getSmnRpt(shift) : FrTypeSmnRpt();
    if (!jrnsmen || r.rc != 0) {
        *err = KasAdmRpt::tr("Ошибка преобразования смены %1, индекс %2.").arg(shift.z).arg(shift.i);
        return false;
    }
    list->append(r);
    // The entry is marked with the number and index that were asked for, whatever the calculation
    // returned in them.
    list->last().z = shift.z;
    list->last().index = shift.i;
    return true;
}

// Puts fresh totals into m_smnRpts and then runs the ordinary cash report, which looks there. If
// the calculation fails, nothing is printed.
int KasAdmRpt::rptKaNalOkrugl(const ParaZI &shift)
{
    QString err;
    fLastMsg.clear();
    if (!freshTotals(shift, &m_smnRpts, &err))
        return rptError(err);
    return rptNalOkrugl(shift);
}

// The same preparation as for the cash report, followed by the non-cash one.
int KasAdmRpt::rptKaBeznal(const ParaZI &shift)
{
    QString err;
    fLastMsg.clear();
    if (!freshTotals(shift, &m_smnRpts, &err))
        return rptError(err);
    return rptBeznal(shift);
}

int KasAdmRpt::printRptFin()
{
    QList<TypeReg> regs;
    regsOper(&regs);
    const FrTypeSmnRpt &r = m_smnRpt;
    return printRpt(QStringLiteral("финансовый отчёт"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        // The rc test in the loop header stops the printing at the first failed line and keeps its
        // code.
        for (int i = 0; i < 4 && rc == 0; ++i) {
            setOper(r.oper[i]);
            rc = printLines(QByteArray(), 12);
        }
        if (rc == 0)
            rc = printLines(QByteArray(), 11);
        // Cancellations, cash in, cash out.
        for (int i = 2; i <= 4 && rc == 0; ++i) {
            m_regRegNazv = r.reg[i].name;
            m_regRegKol = r.reg[i].count;
            m_regRegSum = r.reg[i].total;
            rc = printLines(QByteArray(), 13);
        }
        m_regVir = r.dopInt[0];
        m_regVirNal = r.dopInt[1];
        m_regVirNalOkr = r.dopInt[2];
        for (int n : {14, 15, 16, 2})
            if (rc == 0)
                rc = printLines(QByteArray(), n);
        return rc;
    });
}

int KasAdmRpt::printRptNal()
{
    QList<TypeReg> regs;
    regsOper(&regs);
    const FrTypeSmnRpt &r = m_smnRpt;
    return printRpt(QStringLiteral("отчёт по наличным"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        for (int i = 0; i < 4 && rc == 0; ++i) {
            setOper(r.oper[i]);
            rc = printLines(QByteArray(), 12);
        }
        m_regVirNal = r.dopInt[1];
        m_regVirNalOkr = r.dopInt[2];
        for (int n : {11, 15, 16, 2})
            if (rc == 0)
                rc = printLines(QByteArray(), n);
        return rc;
    });
}

// Prints the operations and the non-cash takings, then any messages that came with the bank data.
int KasAdmRpt::printRptBeznal(const QStringList &messages)
{
    QList<TypeReg> regs;
    regsOper(&regs);
    const FrTypeSmnRpt &r = m_smnRpt;
    return printRpt(QStringLiteral("отчёт по безналичным"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        for (int i = 0; i < 4 && rc == 0; ++i) {
            setOper(r.oper[i]);
            rc = printLines(QByteArray(), 12);
        }
        // In the totals the non-cash count stands after its sum: element 4 is the count and
        // element 3 the sum.
        m_regKol = r.dopInt[4];
        m_regVirBeznal = r.dopInt[3];
        for (int n : {11, 15, 2})
            if (rc == 0)
                rc = printLines(QByteArray(), n);
        if (rc == 0 && !messages.isEmpty()) {
            rc = fiscReg->printLine(tr("Сообщения об ошибках"), 1);
            for (int i = 0; i < messages.size() && rc == 0; ++i)
                rc = fiscReg->printLine(messages.at(i), 1);
            if (rc == 0)
                rc = printLines(QByteArray(), 2);
        }
        return rc;
    });
}

// Writes the slip texts of a shift to slip.txt in the work folder, with a running total after each
// slip, and returns 0 only when all of it was written.
int KasAdmRpt::slipToFile(const FrTypeSmnBeznalRpt &rpt)
{
    const QString fn = m_workDir + QStringLiteral("/slip.txt");
    // The old file goes first, so a failed opening does not leave another shift's slips in its
    // place.
    QFile::remove(fn);
    QFile f(fn);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    TextStream ts(&f, 3);
    qint64 total = 0;
    for (const FrTypeBankChek &c : rpt.cheks) {
        // An entry without slip lines is passed over entirely, and its sum stays out of the
        // running total.
        if (c.lines.isEmpty())
            continue;
        for (const QString &l : c.lines)
            ts.writeTextCrLf(l);
        // The total accumulates over the slips: sums of 1500 and 700 print 1500 after the first
        // and 2200 after the second.
        total += c.int1;
        ts.writeText(QStringLiteral("--------------------------------- нарастающий итог: %1 \r\n")
                         .arg(TabDsr::int64ToStr(total, BinFldDsr::SUMMA, QString())));
    }
    if (!rpt.messages.isEmpty()) {
        ts.writeText(QStringLiteral("Сообщения --------------------------------- \r\n"));
        for (const QString &m : rpt.messages)
            ts.writeTextCrLf(m);
        ts.writeText(QStringLiteral("--------------------------------- \r\n"));
    }
    // The stream holds text of its own, so it must be emptied into the file before the status is
    // read; the file's own buffer is flushed next, and a failure of either gives 1.
    ts.flush();
    const bool ok = ts.status() == QTextStream::Ok && f.flush();
    f.close();
    return ok ? 0 : 1;
}
