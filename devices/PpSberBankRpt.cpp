// Sberbank reports: reconciliation, the short and full report (SRV) with the
// slip printed on the register, the removal of an unfinished operation's
// marker, and the reading of the shift's slips for the cashless report.
#include "devices/PpSberBank.h"

#include <QDebug>

#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TypeReg.h"

int PpSberBank::execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent)
{
    qDebug() << logPrefix + QStringLiteral("PpSberBank::execReport:") << rpt << static_cast<void *>(parent)
             << static_cast<void *>(fr);
    if (!rptList.contains(rpt))
        return 4;
    if (flNoInit)
        return 3;
    // The removal of an unfinished operation's marker is local: it sends
    // nothing and needs no terminal.
    const bool local = rpt.contains(QStringLiteral("SB: Аварийная отмена неоконченной операции"));
    if (!local && !needLink())
        return 3;
    title = rpt;
    curCh = ch;
    setRptExecWin(parent);
    lastMsgText.clear();
    ern = 0;
    if (fiscReg) {
        const TypeReg r = fiscReg->getReg(QStringLiteral("чекном"), nullptr);
        if (r.value)
            ern = reprFromReg(r, QStringLiteral("0,r, ")).trimmed().toLongLong();
    }
    haveErn = true;
    numObmen = 1;
    lastOper.valid = false;
    int rc = 4;
    if (rpt.contains(QStringLiteral("SB: Сверка"))) {
        rc = service('2');
    } else if (rpt.contains(QStringLiteral("SB: Краткий отчёт"))) {
        rc = service('6');
    } else if (rpt.contains(QStringLiteral("SB: Полный отчёт"))) {
        rc = service('5');
    } else if (rpt.contains(QStringLiteral("SB: Аварийная отмена неоконченной операции"))) {
        // The marker goes to the archive: the operation may have charged
        // the buyer, and the archive keeps what to look for at the bank.
        bool archived = true;
        for (const QString &f : ernFiles())
            archived = archiveErn(f) && archived;
        rc = archived ? 0 : 1;
        if (!archived)
            lastMsg(1, QStringLiteral("%1. Файл неоконченной операции не перенесён в архив ern.").arg(rpt));
    }
    delRptExecWin();
    return rc;
}

int PpSberBank::service(char code)
{
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::service:") << code;
    if (zombiStop(otmZombi()) != 0)
        return 1;
    if (ttkServ(code, ern) != 0)
        return 1;
    // The terminal has done the report: its totals go into the receipt even
    // when its slip did not print; either failure is the report's answer.
    bool kept = true;
    if (code == '2' && curCh && jrn) {
        rptSverkaSlip();
        kept = curCh->putNewRec(jrn->creTXT(QStringLiteral("REPORT"), QStringLiteral("SS: Сверка")), nullptr, true, false) >= 0;
        kept = chkToJrn(QStringLiteral("BANKCHEK"), false) && kept;
        kept = curCh->putNewRec(jrn->crePsr(QStringLiteral("BANKSMNZAKR"), sverkaCount, sverkaSum), nullptr, true, false) >= 0
               && kept;
        const QString msg = lastMsgText;
        lastMsgText.clear();
        kept = curCh->putNewRec(jrn->creTXTM(QStringLiteral("RPTRC"), 0, msg), nullptr, true, false) >= 0 && kept;
        if (!kept)
            lastMsg(1, QStringLiteral("%1. Итоги сверки не записаны в чек.").arg(title));
    }
    if (servSlipRc != 0)
        lastMsg(1, QStringLiteral("%1. Чек терминала не напечатан: %2").arg(title, fr ? fr->getErrText(servSlipRc) : QString()));
    return kept && servSlipRc == 0 ? 0 : 1;
}

int PpSberBank::ttkServ(char code, qint64 ernValue)
{
    const QString t = QLatin1Char('<') + title + QLatin1Char('>');
    if (flNoInit)
        return initError();
    lastMsgText.clear();
    progress(QStringLiteral("Пинпад. %1.").arg(title));
    startOutRpl();
    setNextReqId();
    if (const int rc = openOperLink(QStringLiteral("ttkCServ"), t))
        return rc;
    rqMsgId.set(QByteArray("SRV"));
    rqErn.set(QByteArray::number(ernValue));
    rqService.set(QByteArray(1, code));
    reqList.clear();
    reqList << rqMsgId << rqEcr << rqErn << rqService;
    if (rqReqId.length > 0)
        reqList << rqReqId;
    if (protocol == 2 && dbgObm)
        dbgListTLV(QStringLiteral("PpSberBank::ttkServ input:"), reqList, false);
    const int rc = exchange(t, false, false, true);
    if (!fr)
        fr = fiscReg;
    // The slip is printed whatever the answer; an answer without one
    // prints no empty document. A slip the register did not print is kept
    // in servSlipRc: the report's caller is told.
    servSlipRc = 0;
    if (fr && !getChek().isEmpty()) {
        servSlipRc = fr->openNfcChek(6);
        if (servSlipRc == 0 && chkToFr() == 0)
            servSlipRc = slipRc;
        const int rcClose = fr->closeAnyDoc();
        if (servSlipRc == 0)
            servSlipRc = rcClose;
    }
    return rc;
}

qint64 PpSberBank::summa(const QString &text)
{
    QString d;
    for (const QChar c : text.trimmed())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d.isEmpty() ? 0 : d.toLongLong();
}

void PpSberBank::rptSverkaSlip()
{
    sverkaCount = 0;
    sverkaSum = 0;
    for (const QString &line : getChek()) {
        const int s = line.indexOf(QStringLiteral("на сумму:"));
        if (s >= 0) {
            sverkaSum = summa(line.mid(s + 9));
            continue;
        }
        const int c = line.indexOf(QStringLiteral("Всего операций:"));
        if (c >= 0)
            sverkaCount = line.mid(c + 15).trimmed().toInt();
    }
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::rptSverkaSlip:") << sverkaCount << sverkaSum;
}

bool PpSberBank::rptOdobreno(const QStringList &lines)
{
    for (const QString &l : lines)
        if (l.contains(QStringLiteral("ОДОБРЕНО")))
            return true;
    return false;
}

QString PpSberBank::rptSumma(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QStringLiteral("Сумма (Руб):")))
            return i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
    return QString();
}

QString PpSberBank::rptKarta(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QStringLiteral("Карта:"))) {
            if (i == 0)
                return QString();
            return lines.at(i - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).trimmed();
        }
    return QString();
}

void PpSberBank::rptDatTimChek(const QStringList &lines)
{
    slipDatTim.clear();
    slipNom.clear();
    for (const QString &l : lines) {
        if (!l.contains(QStringLiteral("ЧЕК")))
            continue;
        const QStringList parts = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 4) {
            slipDatTim = parts.at(0) + QLatin1Char(' ') + parts.at(1);
            slipNom = parts.at(3);
        }
        return;
    }
}

int PpSberBank::rptCheks(FrTypeSmnBeznalRpt *rpt)
{
    if (!rpt)
        return 0;
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::rptCheks:") << rpt->cheks.size() << rpt->int4
                 << rpt->int5;
    rpt->int6 = 0;
    rpt->int7 = 0;
    bool odobreno = false;
    int prevNom = 0;
    for (int i = 0; i < rpt->cheks.size(); ++i) {
        FrTypeBankChek &c = rpt->cheks[i];
        odobreno = rptOdobreno(c.lines);
        // The slip's amount as printed; the shift's total is summed in 64 bits.
        const qint64 amount = summa(rptSumma(c.lines));
        const QString karta = rptKarta(c.lines);
        rptDatTimChek(c.lines);
        bool ok = false;
        int nom = slipNom.toInt(&ok);
        if (!ok)
            nom = 0;
        if (i > 0 && nom != prevNom + 1) {
            rpt->messages << QStringLiteral("Нарушение нумерации чеков: %1 %2").arg(prevNom).arg(nom);
            qDebug() << logPrefix
                            + QStringLiteral("Нарушение нумерации чеков, текущий %1, предыдущий %2").arg(nom).arg(prevNom);
        }
        prevNom = nom;
        c.int2 = amount;
        rpt->int6 += amount;
        if (amount != 0)
            ++rpt->int7;
        if (dbgObm) {
            qDebug() << logPrefix + QStringLiteral("PpSberBank::rptCheks bank i:") << i << odobreno << amount << karta
                     << slipDatTim << nom << rpt->int6;
            qDebug() << logPrefix + QStringLiteral("PpSberBank::rptCheks jrn i:") << i << c.int1 << c.int3 << c.int4;
        }
    }
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::rptCheks itog:") << odobreno << rpt->cheks.size()
                 << rpt->int6;
    return 0;
}
