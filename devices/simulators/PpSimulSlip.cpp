// The simulator's bank slips in the Sberbank and the VTB layout, their
// journal records, the reference numbers read back from slip lines and the
// printing of the slip.
#include "devices/simulators/PpSimul.h"

#include <QDebug>

#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

namespace {
// The fixed line of 32 hexadecimal digits of the Sberbank slip.
const char *const kSberHexLine = "5A0C31E4B7F2986D04C3A1E8F7B26D90";
const QString kLine32 = QStringLiteral("================================");
} // namespace

QString PpSimul::money(qint64 kop)
{
    return TabDsr::int64ToStr(kop, BinFldDsr::SUMMA, QString());
}

void PpSimul::chkToSl(int sum, const QString &oper)
{
    qDebug() << logPrefix + QStringLiteral("PpSimul::chkToSl:") << sum << oper;
    slLines.clear();
    const bool refund = oper == QStringLiteral("Аварийная отмена") || oper == QStringLiteral("Операция: возврат на карту");
    const QString org = nastrterm ? nastrterm->naimOrg : QString();
    const QString adr = nastrterm ? nastrterm->adresOrg : QString();
    const QDateTime t = now();
    const QString date = t.toString(QStringLiteral("dd/MM/yy"));
    const QString rrnNext = QString::number(rrnCounter + 1);
    const QString transNext = QString::number(transCounter + 1);
    if (isSberBank()) {
        qDebug() << logPrefix + QStringLiteral("PpSimul::chkToSl rrn:") << rrn;
        slLines << org << adr << QStringLiteral("Симулятор банк.терминала")
                << QStringLiteral("%1     %2    ЧЕК   %3")
                       .arg(date, t.toString(QStringLiteral("hh:mm")), QString::number(kolOpl))
                << (refund ? QStringLiteral("ПАО СБЕРБАНК             Возврат")
                           : QStringLiteral("ПАО СБЕРБАНК              Оплата"))
                << QStringLiteral("Терминал:               00742834") << QStringLiteral("Мерчант:            550000010248")
                << QStringLiteral("MASTERCARD        A0000000041010")
                << QStringLiteral("Карта:(E1)      ************6462")
                << QStringLiteral("Клиент:                         ")
                << QStringLiteral("Сумма (Руб):                    ") << QStringLiteral("          %1").arg(money(sum))
                << QStringLiteral("Комиссия за операцию - 0 Руб.") << QStringLiteral("           ОДОБРЕНО");
        if (isDvaUrLica())
            slLines << QStringLiteral("Отдел:             %1").arg(otdel);
        slLines << QStringLiteral("К/А: 247201  RRN:   %1").arg(rrnNext) << QStringLiteral("Подпись клиента не требуется  ")
                << QString::fromLatin1(kSberHexLine) << kLine32;
        if (refund)
            slLines << QStringLiteral("Отменяемый R_R_N: %1").arg(rrn);
        slLines << QString() << QString() << QString();
        if (optRepr(QStringLiteral("количество чеков"), QStringLiteral("1")) == QLatin1String("2"))
            slLines << QStringList(slLines);
        slText = slLines.join(QStringLiteral("\r\n"));
    } else if (isVTB()) {
        qDebug() << logPrefix + QStringLiteral("PpSimul::chkToSl rrn transid:") << rrn << transValue;
        const QString full = t.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ')
                             + t.toString(QStringLiteral("hh:mm:ss"));
        slLines << org << adr << QStringLiteral("    ЧЕК:%1").arg(kolOpl)
                << (refund ? QStringLiteral("     ВОЗВРАТ") : QStringLiteral("     ОПЛАТА"))
                << QStringLiteral("    ОДОБРЕНО") << amountLine(QStringLiteral("СУММА:"), 16, money(sum), QStringLiteral(" RUB"))
                << QStringLiteral("КОМИССИЯ БАНКА-ЭКВАЙЕРА:0.00 RUB") << QStringLiteral("AID:A0000000031010")
                << QStringLiteral("                      Visa Debit") << QStringLiteral("TVR:0000000000          TSI:0000")
                << QStringLiteral("КАРТА:VISA Classic") << QStringLiteral("         PAN:**** **** **** 2624")
                << QStringLiteral("НОМЕР ССЫЛКИ RRN:   %1").arg(rrnNext)
                << QStringLiteral("                           CLESS")
                << QStringLiteral("ID ТРАНЗАКЦИИ:       %1").arg(transNext) << QStringLiteral("КОД АВТОРИЗАЦИИ:382209")
                << QStringLiteral("                  КОД ОТВЕТА:001") << QStringLiteral("ДАТА(ХОСТ):    %1").arg(full)
                << QStringLiteral("ДАТА(ТЕРМИНАЛ):%1").arg(full) << QString(32, QLatin1Char(' '))
                << QStringLiteral("ПОДПИСЬ КЛИЕНТА") << QStringLiteral("  НЕ ТРЕБУЕТСЯ")
                << QStringLiteral("--------------------------------") << QStringLiteral("       (ПОДПИСЬ КАССИРА)");
        if (refund)
            slLines << QStringLiteral("Отменяемый R_R_N: %1").arg(rrn);
    }
    ++rrnCounter;
    ++transCounter;
    if (!saveCounters())
        SysLog::logErrT(QStringLiteral("Пинпад. Номера RRN не записаны в <%1>.").arg(countersFile()));
    qDebug() << logPrefix + QStringLiteral("PpSimul::/chkToSl:") << rrnCounter << transCounter;
}

void PpSimul::getChek()
{
    if (dbgPp)
        qDebug() << logPrefix + QStringLiteral("PpSimul::getChek:") << slText;
    QStringList first, second;
    int copy = 1;
    int empty = 0;
    for (const QString &part : slText.split(QStringLiteral("\r\n"))) {
        if (part.isEmpty()) {
            if (++empty == 3)
                copy = 2;
            continue;
        }
        empty = 0;
        (copy == 1 ? first : second) << part;
    }
    slLines = first;
    if (optRepr(QStringLiteral("удалять второй чек"), QStringLiteral("+")) != QLatin1String("+"))
        slLines << second;
}

bool PpSimul::chkToJrn(const QString &kind)
{
    if (dbgPp)
        qDebug() << logPrefix + QStringLiteral("PpSimul::chkToJrn:") << kind;
    rrn.clear();
    rrnValue.clear();
    transValue.clear();
    if (slLines.isEmpty() || !curCh || !jrn)
        return true;
    if (isSberBank())
        getChek();
    bool ok = true;
    for (const QString &line : slLines) {
        curCh->putNewRecText(jrn->creTXT(kind, line));
        getRrnFromLine(line);
    }
    const QString number = getRrn();
    if (!number.isEmpty())
        ok = curCh->putNewRec(jrn->creTXT(kind == QLatin1String("BANKAVR") ? QStringLiteral("RRNAVR") : QStringLiteral("RRN"),
                                          number),
                              nullptr, true, false)
                 >= 0
             && ok;
    if (dbgPp)
        qDebug() << logPrefix + QStringLiteral("PpSimul::chkToJrn end:") << number << ok;
    return ok;
}

void PpSimul::getRrnFromLine(const QString &line)
{
    if (line.contains(QStringLiteral("НОМЕР ССЫЛКИ RRN:"))) {
        rrn = line.mid(17).trimmed();
    } else if (line.contains(QStringLiteral("RRN:"))) {
        rrnValue = line.mid(line.indexOf(QStringLiteral("RRN:")) + 4).trimmed();
        if (rrn.isEmpty())
            rrn = rrnValue;
    } else if (line.contains(QStringLiteral("ID ТРАНЗАКЦИИ:"))) {
        transValue = line.mid(14).trimmed();
    }
}

QString PpSimul::getRrn() const
{
    if (isTransId())
        return transValue.isEmpty() ? rrn : transValue;
    return rrn.isEmpty() ? transValue : rrn;
}

void PpSimul::getVcParm()
{
    rrn.clear();
    rrnValue.clear();
    transValue.clear();
    if (!curCh || !jrn)
        return;
    const int kopRrn = jrn->getKop(QStringLiteral("VCRRN"));
    const int kopSlip = jrn->getKop(QStringLiteral("VCSLIP"));
    const auto textOf = [](QByteArray &r) { return jrn->reprFromRec(r, QStringLiteral("текст"), QString()).trimmed(); };
    for (int i = 0; i < curCh->getRecCount() && rrn.isEmpty(); ++i) {
        QByteArray r = curCh->getRec(i);
        if (jrn->getOper(&r) == kopRrn)
            rrn = textOf(r);
    }
    if (!rrn.isEmpty())
        return;
    for (int i = 0; i < curCh->getRecCount(); ++i) {
        QByteArray r = curCh->getRec(i);
        if (jrn->getOper(&r) == kopSlip)
            getRrnFromLine(textOf(r));
    }
    rrn = getRrn();
}

int PpSimul::chkToFr()
{
    if (dbgPp)
        qDebug() << logPrefix + QStringLiteral("PpSimul::chkToFr:") << slLines.size();
    if (slLines.isEmpty())
        return 1;
    if (!fr)
        fr = fiscReg;
    slipRc = 0;
    if (!fr)
        return 0;
    for (const QString &line : slLines) {
        slipRc = fr->printLine(line, 1);
        if (slipRc != 0)
            return 0;
    }
    return 1;
}

void PpSimul::slipCopiesToFr()
{
    if (chkToFr() == 1 && chkToFr() == 1)
        return;
    lastMsg(1, QStringLiteral("%1. Чек терминала не напечатан: %2")
                   .arg(operTitle, fr ? fr->getErrText(slipRc) : QStringLiteral("нет ФР")));
}
