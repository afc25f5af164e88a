// The simulator's bank reports: the day close in both layouts with its
// journal records, the short and the full report, and the check of the
// shift's bank receipts for the administrator's non-cash report.
#include "devices/simulators/PpSimul.h"

#include <QDebug>

#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

namespace {
const QString kEq32 = QStringLiteral("================================");
const QString kEq31 = QStringLiteral("===============================");
const QString kClose = QStringLiteral("          ЗАКРЫТИЕ ДНЯ         ");
const QString kTerm = QStringLiteral("ТЕРМИНАЛ:               W0064668");
const QString kDone = QStringLiteral("       ВЫПОЛНЕНО УСПЕШНО.      ");
const QString kEnd = QStringLiteral("ОТЧЕТ ЗАКОНЧЕН");
} // namespace

int PpSimul::printRpt()
{
    const int rc = slipDocToFr([this]() { return chkToFr() == 0 ? slipRc : 0; });
    if (rc != 0)
        lastMsg(1, QStringLiteral("%1. Отчёт не напечатан: %2").arg(operTitle, fr->getErrText(rc)));
    return rc;
}

int PpSimul::sverka()
{
    const QString org = nastrterm ? nastrterm->naimOrg : QString();
    const QString adr = nastrterm ? nastrterm->adresOrg : QString();
    const QDateTime t = now();
    const QString dt = QStringLiteral("%1                %2")
                           .arg(t.toString(QStringLiteral("dd/MM/yy")), t.toString(QStringLiteral("hh:mm:ss")));
    const bool sber = isSberBank();
    if (!sber && !isVTB()) {
        kolOpl = 0;
        sumOpl = 0;
        if (!putNak(false)) {
            lastMsg(1, QStringLiteral("%1. Накопления не записаны в таблицу <%2>.").arg(operTitle, nakTabName));
            return 1;
        }
        return 0;
    }
    slLines.clear();
    if (sber) {
        qDebug() << logPrefix + QStringLiteral("PpSimul::sverka for si:") << ppName << (curCh != nullptr) << kolOpl
                 << sumOpl;
        sverkaCount = kolOpl;
        sverkaSum = sumOpl;
        slLines << QStringLiteral("********************************") << org << adr
                << QStringLiteral("Симулятор банк.терминала") << kEq32 << kClose << dt << kTerm << kDone << kEq32
                << QStringLiteral("Российские рубли") << QStringLiteral("КОЛИЧЕСТВО:              %1").arg(kolOpl)
                << amountLine(QStringLiteral("СУММА  ОБЩ.:"), 13, money(sumOpl)) << kEq32
                << QStringLiteral("         ") + kEnd << kEq31;
    } else {
        qDebug() << logPrefix + QStringLiteral("PpSimul::sverka for ss:") << (curCh != nullptr);
        slLines << kEq32 << org << adr << kClose << dt << kTerm << kDone << kEq32 << QStringLiteral("             ОТЧЕТ")
                << dt << QStringLiteral("ID ТЕРМИНАЛA:           W0064668") << kEq32
                << QStringLiteral("          VISA Classic         ") << QStringLiteral("        Российские рубли       ")
                << QStringLiteral("ОПЛАТА                КОЛ.:  44") << QStringLiteral("СУММА:            29'337.44 RUB")
                << QStringLiteral("           MASTERCARD          ") << QStringLiteral("        Российские рубли       ")
                << QStringLiteral("ОПЛАТА                КОЛ.:  45") << QStringLiteral("СУММА:            23'019.84 RUB")
                << QStringLiteral("               МИР             ") << QStringLiteral("        Российские рубли       ")
                << QStringLiteral("ОПЛАТА                КОЛ.:   1") << QStringLiteral("СУММА:               264.70 RUB")
                << QStringLiteral("               МИР             ") << QStringLiteral("        Российские рубли       ")
                << QStringLiteral("ОПЛАТА                КОЛ.:  21") << QStringLiteral("СУММА:            12'114.01 RUB")
                << QStringLiteral("--------------------------------") << QStringLiteral("Российские рубли")
                << QStringLiteral("КОЛИЧЕСТВО:              %1").arg(kolOpl)
                << amountLine(QStringLiteral("СУММА  ОБЩ.:"), 7, money(sumOpl), QStringLiteral(" RUB")) << kEq32
                << QStringLiteral("         ") + kEnd << kEq31;
    }
    qDebug() << logPrefix + QStringLiteral("PpSimul::sverka sl:") << slLines.size();
    // The terminal's day is closed whether or not its report printed: the
    // report's lines go into the receipt and the totals start again; a
    // report the printer refused is answered as a failure, with its text.
    const int rcPrint = printRpt();
    const QString printErr = rcPrint != 0 ? lastMsgText : QString();
    lastMsg(0, kEnd);
    bool kept = true;
    if (curCh && jrn) {
        if (sber)
            slText = slLines.join(QStringLiteral("\r\n"));
        else
            rptSverkaSlip(slLines);
        kept = curCh->putNewRec(jrn->creTXT(QStringLiteral("REPORT"), operTitle), nullptr, true, false) >= 0;
        kept = chkToJrn(QStringLiteral("BANKCHEK")) && kept;
        kept = curCh->putNewRec(jrn->crePsr(QStringLiteral("BANKSMNZAKR"), sverkaCount, sverkaSum), nullptr, true, false) >= 0
               && kept;
        kept = curCh->putNewRec(jrn->creTXTM(QStringLiteral("RPTRC"), 0, lastMsgText), nullptr, true, false) >= 0 && kept;
    }
    lastMsgText.clear();
    if (!kept) {
        lastMsg(1, QStringLiteral("%1. Итоги сверки не записаны в чек.").arg(operTitle));
        return 1;
    }
    if (!printErr.isEmpty())
        lastMsgText = printErr;
    lastMsg(0, QStringLiteral("Дождитесь на пинпаде сообщения 'Ожидание команды от ККМ'"));
    kolOpl = 0;
    sumOpl = 0;
    if (!putNak(false)) {
        lastMsg(1, QStringLiteral("%1. Накопления не записаны в таблицу <%2>.").arg(operTitle, nakTabName));
        return 1;
    }
    return rcPrint != 0 ? 1 : 0;
}

void PpSimul::rptSverkaSlip(const QStringList &lines)
{
    sumOper = 0;
    sverkaCount = 0;
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("СУММА  ОБЩ.:")))
            sverkaSum = summa(line.mid(12));
        else if (line.contains(QStringLiteral("КОЛИЧЕСТВО:")))
            sverkaCount = line.mid(11).trimmed().toInt();
    }
}

QString PpSimul::ssumma(const QString &t)
{
    QString s = t.trimmed();
    const int blank = s.indexOf(QLatin1Char(' '));
    if (blank > 0)
        s = s.left(blank);
    return s;
}

int PpSimul::summa(const QString &t)
{
    QString s = ssumma(t);
    s.remove(QLatin1Char('\''));
    s.remove(QLatin1Char('.'));
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

int PpSimul::parmRpt(bool full)
{
    if (dbgPp)
        qDebug() << logPrefix + QStringLiteral("PpSimul::parmRpt:") << full;
    slLines.clear();
    return 0;
}

int PpSimul::shortRpt()
{
    if (parmRpt(false) == 0)
        return printRpt();
    return 0;
}

int PpSimul::fullRpt()
{
    if (parmRpt(true) == 0)
        return printRpt();
    return 0;
}

int PpSimul::rptCheks(FrTypeSmnBeznalRpt *rpt)
{
    if (!rpt)
        return 0;
    if (isSberBank()) {
        qDebug() << logPrefix + QStringLiteral("PpSimul::rptCheks sb:");
        return 0;
    }
    if (!isVTB())
        return 0;
    rpt->int6 = 0;
    rpt->int7 = 0;
    qDebug() << logPrefix + QStringLiteral("PpSimul::rptCheks for ss:") << rpt->cheks.size() << rpt->int4 << rpt->int5;
    qint64 itog = 0;
    for (int i = 0; i < rpt->cheks.size(); ++i) {
        FrTypeBankChek &c = rpt->cheks[i];
        bool found = false;
        int amount = 0;
        QString amountText, card, date, nom;
        bool odobreno = false;
        for (const QString &line : c.lines) {
            if (line.contains(QStringLiteral("СУММА:"))) {
                amount = summa(line.mid(6));
                amountText = ssumma(line.mid(6));
                found = true;
            } else if (line.contains(QStringLiteral("КАРТА:"))) {
                card = line.mid(6).trimmed();
            } else if (line.contains(QStringLiteral("ДАТА(ТЕРМИНАЛ):"))) {
                date = line.mid(15).trimmed();
            } else if (line.contains(QStringLiteral("ЧЕК:"))) {
                nom = line.mid(line.indexOf(QStringLiteral("ЧЕК:")) + 4).trimmed();
            } else if (line.contains(QStringLiteral("ОДОБРЕНО"))) {
                odobreno = true;
            }
        }
        // A slip without an amount line leaves the receipt its own amount.
        if (found)
            c.int2 = amount;
        itog += c.int2;
        qDebug() << logPrefix + QStringLiteral("PpSimul::rptCheks bank i:") << i + 1 << itog << amountText << card
                 << date << nom << odobreno;
        qDebug() << logPrefix + QStringLiteral("PpSimul::rptCheks jrn i:") << c.int1 << c.int2 << c.int3 << c.int4;
    }
    qDebug() << logPrefix + QStringLiteral("PpSimul::rptCheks ss itog:") << rpt->cheks.size() << itog;
    return 0;
}
