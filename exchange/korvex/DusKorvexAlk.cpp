// The alcohol questions the desk asks the Korvex link: by the goods code in
// the link's alcohol list, only while the link is told to use the module.
#include "exchange/korvex/DusKorvex.h"

#include "common/DateTimeText.h"
#include "directories/SpravTov.h"
#include "egais/EgaisTellor.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

namespace {

QString codeOf(QByteArray* tov)
{
    return tov && spravtov ? spravtov->kodFromRecord(*tov).trimmed() : QString();
}

// "dd-MM-yy" of a rule: the year in this century; "00-00-00" none.
QDate ruleDate(const QString& text)
{
    if (text.isEmpty() || text == QStringLiteral("00-00-00"))
        return QDate();
    QString t = text;
    t.insert(6, QStringLiteral("20"));
    return QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
}

} // namespace

bool DusKorvex::testAlkVremProd1(QByteArray row, int kind, const QDate& date, const QTime& time) const
{
    if (!zpaDsr)
        return false;
    const auto text = [&](const char* name) {
        return TabDsr::reprFromRec(&row, zpaDsr, QString::fromUtf8(name), QString()).trimmed();
    };
    const auto num = [&](const char* name) { return text(name).toInt(); };
    if (num("использовать правило") != 1)
        return false;
    if (kind < num("алк.код от") || kind > num("алк.код до"))
        return false;
    const QDate from = ruleDate(text("дата от")), to = ruleDate(text("дата до"));
    if (from.isValid() && date < from)
        return false;
    if (to.isValid() && !(date < to))
        return false;
    const QTime tFrom = QTime::fromString(text("время от"), QStringLiteral("HH:mm"));
    const QTime tTo = QTime::fromString(text("время до"), QStringLiteral("HH:mm"));
    if (!testVremOtDo(tFrom, tTo, time))
        return false;
    const int dFrom = num("день недели от"), dTo = num("день недели до"), day = date.dayOfWeek();
    if (dFrom == 0 && dTo == 0)
        return true;
    if (dFrom <= dTo)
        return dFrom <= day && day <= dTo;
    return day >= dFrom || day <= dTo;
}

int DusKorvex::alkKindOf(QByteArray* tov) const
{
    const QString code = codeOf(tov);
    const int rows = fileKesh && !alkFn.isEmpty() && !code.isEmpty() ? fileKesh->getRowsOfFile(alkFn, false) : 0;
    for (int i = 0; i < rows; ++i) {
        QByteArray r = fileKesh->getRec(alkFn, i);
        if (TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("код товара"), QString()).trimmed() == code
            && TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("атрибут"), QString()).trimmed() == QStringLiteral("22")) {
            bool ok = false;
            const int kind = TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("значение"), QString()).trimmed().toInt(&ok);
            return ok ? kind : 0;
        }
    }
    return 0;
}

bool DusKorvex::ifAlk(QByteArray* tov) const
{
    if (!isEgais())
        return false;
    const auto it = alkList.constFind(codeOf(tov));
    return it != alkList.constEnd() && it->kind == QStringLiteral("0");
}

bool DusKorvex::ifPiv(QByteArray* tov) const
{
    if (!isEgais() || !pegaiskas || !pegaiskas->kontrPiv)
        return false;
    if (pegaiskas->fldPriznAlk && tov)
        return TabDsr::intFromRec(tov, pegaiskas->fldPriznAlk) == pegaiskas->otdelPiv;
    const auto it = alkList.constFind(codeOf(tov));
    return it != alkList.constEnd() && it->kind == QStringLiteral("1");
}

void DusKorvex::ifAlkPiv(QByteArray* tov, bool* alk, bool* piv) const
{
    if (alk)
        *alk = ifAlk(tov);
    if (piv)
        *piv = ifPiv(tov);
}

QString DusKorvex::getAlkVol(const QString& code, QByteArray*) const
{
    return alkList.value(code).vol;
}

QString DusKorvex::getAlkParm(const QString& code, QByteArray*) const
{
    return alkList.value(code).parm;
}
