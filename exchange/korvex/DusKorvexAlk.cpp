// The alcohol questions the desk asks the Korvex link: by the goods code in
// the link's alcohol list, only while the link is told to use the module.
#include "exchange/korvex/DusKorvex.h"

#include "common/DateTimeText.h"
#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "exchange/DusEgais.h"
#include "tables/BinTabDsr.h"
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
    if (code.isEmpty())
        return 0;
    getAlkPsk(code);
    bool ok = false;
    const int kind = getAllAlkAttr(code).a22.toInt(&ok);
    return ok ? kind : 0;
}

void DusKorvex::reloadAlk()
{
    std::optional<QByteArray> copy = alkFn.isEmpty() ? std::nullopt : baFromFileOpt(tabPath(alkFn));
    alkRecs = copy ? *copy : QByteArray();
    alkCache = AlkCache();
}

DusKorvex::AlkAttrs DusKorvex::getAllAlkAttr(const QString& code) const
{
    AlkAttrs a;
    if (!alkDsr || alkDsr->recLen <= 0 || alkRecs.isEmpty())
        return a;
    const int n = alkRecs.size() / alkDsr->recLen;
    for (int i = 0; i < n; ++i) {
        QByteArray r = alkRecs.mid(i * alkDsr->recLen, alkDsr->recLen);
        if (TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("код товара"), QString()).trimmed() != code)
            continue;
        const QString attr = TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("атрибут"), QString()).trimmed();
        const QString value = TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("значение"), QString()).trimmed();
        if (attr == QLatin1String("22"))
            a.a22 = value;
        else if (attr == QLatin1String("23"))
            a.a23 = value;
        else if (attr == QLatin1String("24"))
            a.a24 = value;
        else if (attr == QLatin1String("27"))
            a.a27 = value;
    }
    return a;
}

bool DusKorvex::getAlkPsk(const QString& code) const
{
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::getAlkPsk: \"%1\"").arg(code));
    const AlkAttrs a = getAllAlkAttr(code);
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::getAlkPsk %1 24=%2").arg(code, a.a24));
    if (a.a24.isEmpty()) {
        // The kind stays: only the code and the text are forgotten.
        alkCache.code.clear();
        alkCache.parm.clear();
        alkCache.attrs = a;
        if (dbgWord & 0x0001)
            SysLog::logText(QStringLiteral("DusKorvex::/getAlkPsk false: %1").arg(code));
        return false;
    }
    alkCache.code = code;
    alkCache.attrs = a;
    alkCache.kind = a.a22.toInt();
    alkCache.parm = QStringLiteral("%1;%2;%3;%4;%5;").arg(code, a.a22, a.a23, a.a27, a.a24);
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::/getAlkPsk true: %1 %2 %3 %4").arg(a.a24, code).arg(alkCache.kind).arg(alkCache.parm));
    return true;
}

QString DusKorvex::getAlkAttr(const QString& code, const QString& attr) const
{
    const int rows = fileKesh && !alkFn.isEmpty() ? fileKesh->getRowsOfFile(alkFn, false) : 0;
    for (int i = 0; i < rows; ++i) {
        QByteArray r = fileKesh->getRec(alkFn, i);
        if (TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("код товара"), QString()).trimmed() == code
            && TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("атрибут"), QString()).trimmed() == attr)
            return TabDsr::reprFromRec(&r, alkDsr, QStringLiteral("значение"), QString()).trimmed();
    }
    return QString();
}

bool DusKorvex::testAllAlkAttr() const
{
    const int rows = fileKesh && !alkFn.isEmpty() ? fileKesh->getRowsOfFile(alkFn, false) : 0;
    SysLog::logText(QStringLiteral("DusKorvex::testAllAlkAttr: %1").arg(rows));
    const auto field = [&](QByteArray* r, const char* name) {
        return TabDsr::reprFromRec(r, alkDsr, QString::fromUtf8(name), QString()).trimmed();
    };
    bool rez = true;
    QString last;
    bool first = true;
    for (int i = 0; i < rows; ++i) {
        QByteArray r = fileKesh->getRec(alkFn, i);
        const QString code = field(&r, "код товара");
        if (!first && code == last)
            continue;
        first = false;
        last = code;
        AlkAttrs a;
        bool whole = false;
        for (int j = i; j < rows && !whole; ++j) {
            QByteArray o = fileKesh->getRec(alkFn, j);
            if (field(&o, "код товара") != code)
                continue;
            const QString attr = field(&o, "атрибут"), value = field(&o, "значение");
            if (attr == QLatin1String("22"))
                a.a22 = value;
            else if (attr == QLatin1String("23"))
                a.a23 = value;
            else if (attr == QLatin1String("24"))
                a.a24 = value;
            else if (attr == QLatin1String("27"))
                a.a27 = value;
            whole = !a.a22.isEmpty() && !a.a23.isEmpty() && !a.a24.isEmpty() && !a.a27.isEmpty();
        }
        if (!whole) {
            SysLog::logText(QStringLiteral("DusKorvex::testAllAlkAttr err: %1 24=%2 22=%3 23=%4 27=%5")
                                .arg(code, a.a24, a.a22, a.a23, a.a27));
            rez = false;
        }
    }
    return rez;
}

bool DusKorvex::ifAlk(QByteArray* tov) const
{
    if (!isEgais()) {
        if (dbgWord & 0x0001)
            SysLog::logText(QStringLiteral("DusKorvex::ifAlk useUTM: %1").arg(useUtm));
        return false;
    }
    const QString code = codeOf(tov);
    return getAlkPsk(code) && alkCache.attrs.a24 == QLatin1String("0");
}

bool DusKorvex::ifPiv(QByteArray* tov) const
{
    const DusEgais *egais = DusEgais::current();
    if (!egais || !egais->pivControl())
        return false;
    if (egais->alkField() && tov)
        return TabDsr::intFromRec(tov, egais->alkField()) == egais->pivOtdel();
    const QString code = codeOf(tov);
    if (code.isEmpty())
        return false;
    if (code != alkCache.code && !getAlkPsk(code))
        return false;
    return alkCache.attrs.a24 == QLatin1String("1");
}

void DusKorvex::ifAlkPiv(QByteArray* tov, bool* alk, bool* piv) const
{
    if (alk)
        *alk = false;
    if (piv)
        *piv = false;
    if (!isEgais()) {
        if (dbgWord & 0x0001)
            SysLog::logText(QStringLiteral("DusKorvex::ifAlkPiv useUTM: %1").arg(useUtm));
        return;
    }
    if (!getAlkPsk(codeOf(tov)))
        return;
    if (alk)
        *alk = alkCache.attrs.a24 == QLatin1String("0");
    if (piv)
        *piv = alkCache.attrs.a24 == QLatin1String("1");
}

QString DusKorvex::getAlkVol(const QString& code, QByteArray*) const
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return QString();
    if (c == alkCache.code || getAlkPsk(c))
        return alkCache.attrs.a23;
    return QString();
}

QString DusKorvex::getAlkParm(const QString& code, QByteArray*) const
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return QString();
    if (c == alkCache.code || getAlkPsk(c))
        return alkCache.parm;
    return QString();
}
