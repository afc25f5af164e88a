// Parsing of a scanned mark: its kind, GTIN, goods barcode and maximum
// retail price, the group separators and the crypto tail. Marks are bytes
// of ASCII: a GS stays the byte 0x1D.
#include "marking/KtnPrd.h"

#include "common/EscapeLookup.h"
#include "directories/SpravTov.h"
#include "tables/FieldHelpers.h"

#include <QDebug>

namespace {

const QChar kGS(0x1D);

bool allDigits(const QByteArray &s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.isEmpty();
}

// The crypto tail "93" + 4 characters ends the mark.
bool hasTail(const QString &m)
{
    return m.size() >= 6 && m.midRef(m.size() - 6, 2) == QLatin1String("93");
}

} // namespace

int KtnPrd::markaToRekv(const QByteArray &marka)
{
    mrkAi.clear();
    mrkGtin.clear();
    mrkRest.clear();
    mrc = -1;
    if (dbgOut)
        qDebug() << "KtnPrd::markaToRekv:" << marka;
    if (marka.size() <= 20 || !allDigits(marka.left(14)))
        return 4;
    static_cast<void>(markaToMrc(QString::fromLatin1(marka))); // sets mrc, the price the mark carries
    const int barLen = spravtov ? spravtov->barMaxLen : 0;
    if (marka.size() <= barLen) {
        mrkGtin = marka;
        return 0;
    }
    int kind = 1;
    int at = 0;
    if (marka.size() == 21 || marka.size() == 29) {
        kind = 1;
    } else if (marka.startsWith("01")) {
        kind = 2;
        at = 2;
    } else if (marka.startsWith("02") && marka.size() == 36) {
        kind = 3;
        at = 2;
    }
    if (at == 2)
        mrkAi = marka.left(2);
    mrkGtin = mheading(marka.mid(at, 14), '0');
    mrkRest = marka.mid(at + 14);
    return kind;
}

int KtnPrd::markaToMrc(const QString &marka)
{
    mrc = -1;
    if (marka.size() == 29) {
        // A tobacco pack: four characters in radix 80. A character outside
        // the alphabet leaves the pack without a price.
        int v = 0;
        for (int i = 21; i < 25; ++i) {
            const int d = mrcAlphabet.indexOf(marka.at(i));
            if (d < 0 || mrcRadix <= 0) {
                v = -1;
                break;
            }
            v = v * mrcRadix + d;
        }
        mrc = v;
        if (dbgOut)
            qDebug() << "KtnPrd::markaToMrc pachka:" << marka.mid(21, 4) << mrc;
        return mrc;
    }
    const int i = marka.indexOf(QLatin1String("8005"));
    if (dbgOut)
        qDebug() << "KtnPrd::markaToMrc blok i:" << i;
    if (i > 24) {
        // A block: six digits after "8005"; anything else is no price.
        const QByteArray p = marka.mid(i + 4, 6).toLatin1();
        mrc = p.size() == 6 && allDigits(p) ? p.toInt() : -1;
    }
    if (dbgOut)
        qDebug() << "KtnPrd::markaToMrc blok:" << mrc;
    return mrc;
}

int KtnPrd::getMrc() const
{
    if (dbgOut)
        qDebug() << "KtnPrd::getMrc:" << mrc;
    return mrc;
}

bool KtnPrd::markaToBarCode(const QByteArray &marka, QByteArray *barcode)
{
    if (barcode)
        barcode->clear();
    const int kind = markaToRekv(marka);
    if (kind == 4) {
        if (dbgOut)
            qDebug() << "KtnPrd::markaToBarCode wrong:" << marka;
        return false;
    }
    if (barcode)
        barcode->append(mrkGtin);
    if (dbgOut)
        qDebug() << "KtnPrd::/markaToBarCode:" << marka << kind << mrkAi << mrkGtin << mrkRest;
    return kind != 3 && !mrkGtin.isEmpty();
}

QString KtnPrd::insGSbeforeKS(const QString &marka) const
{
    if (!hasTail(marka))
        return marka;
    return marka.left(marka.size() - 6) + kGS + marka.right(6);
}

QString KtnPrd::delKS(const QString &marka) const
{
    if (!hasTail(marka))
        return marka;
    QString r = marka.left(marka.size() - 6);
    if (r.endsWith(kGS))
        r.chop(1);
    return r;
}

QString KtnPrd::delGS(const QString &text)
{
    QString r = text;
    r.remove(kGS);
    return r;
}

QString KtnPrd::markaToKodIdent(const QString &marka)
{
    const int i = marka.indexOf(kGS);
    if (i >= 0)
        return marka.left(i);
    return marka.size() == 29 ? marka.left(21) : marka;
}

QString KtnPrd::insGStoMarkaProc(const QString &marka)
{
    const QString opt = getOpt(QStringLiteral("добавление символа GS в марку товара"));
    if (opt != QLatin1String("+"))
        return marka;
    if (dbgOut)
        qDebug() << "KtnPrd::insGStoMarkaProc:" << opt << marka.size() << marka << marka.toLatin1().toHex();
    if (!marka.startsWith(QLatin1String("01")) || marka.contains(kGS))
        return marka;
    QString m = marka;
    switch (m.size()) {
    case 29:
        return m;
    case 41:
        if (m.midRef(25, 2) == QLatin1String("93"))
            return m.insert(25, kGS);
        if (m.midRef(25, 4) == QLatin1String("8005"))
            m.insert(25, kGS);
        return insGSbeforeKS(m);
    case 83:
    case 127:
        if (m.midRef(31, 2) == QLatin1String("91") && m.midRef(37, 2) == QLatin1String("92")) {
            m.insert(31, kGS);
            m.insert(38, kGS);
            if (dbgOut)
                qDebug() << "KtnPrd::insGStoMarka 83:" << m;
        }
        return m;
    default:
        return insGSbeforeKS(m);
    }
}

QString KtnPrd::insGStoMarka(const QString &marka)
{
    const QString r = insGStoMarkaProc(marka);
    if (dbgOut)
        qDebug() << "KtnPrd::insGStoMarka:" << stringToJsonString(r);
    return r;
}

QString KtnPrd::markaToKodTovara(const QString &marka, bool insGs, bool delTail)
{
    const int n = marka.size();
    if (n == 8 || n == 13 || n == 14)
        return marka;
    if (n < 14)
        return QString();
    if (n == 21 && marka.at(2) == QLatin1Char('-') && marka.at(9) == QLatin1Char('-'))
        return marka;
    if (marka.contains(kGS) || !insGs)
        return delTail ? delKS(marka) : marka;
    const int kind = markaToRekv(marka.toLatin1());
    if (kind == 4)
        return QString();
    if (kind == 2 && mrkAi == "01" && marka.midRef(16, 2) == QLatin1String("21")) {
        QString r = delTail ? delKS(marka) : insGSbeforeKS(marka);
        if (marka.midRef(24, 4) == QLatin1String("8005"))
            r.insert(24, kGS);
        else if (marka.midRef(26, 4) == QLatin1String("8005"))
            r.insert(26, kGS);
        if (dbgOut)
            qDebug() << "KtnPrd::markaToKodTovara 21:" << r << r.toLatin1().toHex();
        return r;
    }
    return marka;
}

void KtnPrd::dbgMarka()
{
    static const char sample[] = "MDEwNDYwMDAwMDAwMDAxNTIxNVRrOHNRHTgwMDUxMjMwMDAdOTNkR1Z6";
    const QString m = QString::fromLatin1(QByteArray::fromBase64(QByteArray(sample)));
    dbgMarki = QStringList{m};
    qDebug() << "KtnPrd::dbgMarka frombase64:" << m << m.toLatin1().toHex();
}

void KtnPrd::dbgTestMarka(const QString &marka)
{
    const bool saved = dbgOut;
    dbgOut = false;
    const QByteArray m = marka.toLatin1();
    QByteArray bar, t1162;
    // a trace of the mark's parts: what was not made shows empty
    static_cast<void>(markaToBarCode(m, &bar)); // see above
    static_cast<void>(markaTo1162(m, &t1162)); // see above
    const int price = markaToMrc(marka);
    qDebug() << "KtnPrd::dbgTestMarka mrc:" << price;
    dbgOut = saved;
}

void KtnPrd::dbgTestBase64(const QString &base64, const QString &marka)
{
    const QString line = QStringLiteral("-----------------------------------------");
    qDebug() << line;
    const QByteArray raw = QByteArray::fromBase64(base64.toLatin1());
    qDebug() << "KtnPrd::dbgTestBase64:" << raw;
    qDebug() << "KtnPrd::dbgTestBase64 f64:" << raw.toHex();
    const QString mgs = insGStoMarka(marka);
    qDebug() << "KtnPrd::dbgTestBase64 mgs:" << mgs << mgs.toLatin1().toHex();
    qDebug() << "KtnPrd::dbgTestBase64 m64:" << base64;
    qDebug() << "KtnPrd::dbgTestBase64 t64:" << QString::fromLatin1(mgs.toLatin1().toBase64());
    qDebug() << line;
}
