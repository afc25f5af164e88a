// The fiscal tags of marked goods: 1162 (product code from the mark), 1212
// (subject of payment), 1260 (industry requisite with the 1265 text).
#include "marking/KtnPrd.h"

#include "directories/SpravTov.h"
#include "fiscal/FiscalTlv.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

const char kGS = 0x1D;

} // namespace

bool KtnPrd::gtinFromStoBa(const QString &gtin, QByteArray *out)
{
    out->clear();
    bool digits = !gtin.isEmpty();
    for (QChar c : gtin)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits)
        *out = formTLV_1162v(QByteArray(), gtin, QString());
    const bool ok = digits && out->size() == 6;
    if (!ok)
        out->clear();
    if (dbgOut)
        qDebug() << "KtnPrd::gtinFromStoBa:" << gtin << ok << out->toHex();
    return ok;
}

QStringList KtnPrd::test21(const QString &text)
{
    if (!text.startsWith(QLatin1String("21")))
        return QStringList();
    QString t = text;
    if (t.size() >= 6 && t.midRef(t.size() - 6, 2) == QLatin1String("93"))
        t = t.left(t.size() - 6);
    if (t.midRef(8, 4) == QLatin1String("8005"))
        return QStringList{t.left(8), t.mid(8)};
    if (t.midRef(10, 4) == QLatin1String("8005"))
        return QStringList{t.left(10), t.mid(10)};
    return QStringList{t};
}

bool KtnPrd::markaTo1162(const QByteArray &marka, QByteArray *out)
{
    out->clear();
    if (dbgOut)
        qDebug() << "KtnPrd::markaTo1162:" << marka.size() << marka << marka.toHex();
    const QByteArray fallback = marka.left(30);
    const auto fail = [&](const char *why) {
        *out = fallback;
        if (dbgOut)
            qDebug() << why << marka;
        return false;
    };
    QByteArray gtin;
    const int len = marka.size();
    if (len == 8 || len == 13 || len == 14) {
        if (!gtinFromStoBa(QString::fromLatin1(marka), &gtin))
            return fail("KtnPrd::markaTo1162 undef 1:");
        *out = (len == 8 ? QByteArray("\x45\x08") : len == 13 ? QByteArray("\x45\x0D") : QByteArray("\x49\x0E")) + gtin;
        if (dbgOut)
            qDebug() << "KtnPrd::markaTo1162 l=8|13|14:" << out->toHex();
        return true;
    }
    const int kind = markaToRekv(marka);
    if (kind == 4) {
        if (dbgOut)
            qDebug() << "KtnPrd::markaTo1162 wrong:" << marka;
        return false;
    }
    if (kind == 3)
        return fail("KtnPrd::markaTo1162 undef pack:");
    const QByteArray rest = mrkRest;
    const bool noGs = !rest.contains(kGS);
    const QString gtinText = QString::fromLatin1(mrkGtin);
    if (mrkAi.isEmpty() && len == 21 && noGs) {
        if (!gtinFromStoBa(gtinText, &gtin))
            return fail("KtnPrd::markaTo1162 undef 1:");
        *out = "DM" + gtin + marka.mid(14, 7) + "  ";
        return true;
    }
    if (mrkAi != "01" && len == 29 && noGs) {
        if (!gtinFromStoBa(gtinText, &gtin))
            return fail("KtnPrd::markaTo1162 undef 2:");
        *out = "DM" + gtin + marka.mid(14, 11) + "  ";
        if (dbgOut)
            qDebug() << "KtnPrd::markaTo1162 l=29:" << out->toHex();
        return true;
    }
    if (len == 68 && noGs) {
        *out = QByteArray("\xC5\x14") + marka.mid(8, 23);
        if (dbgOut)
            qDebug() << "KtnPrd::markaTo1162 e2.0_68:" << out->toHex();
        return true;
    }
    if (len == 150 && noGs) {
        *out = QByteArray("\xC5\x1E") + marka.left(14);
        if (dbgOut)
            qDebug() << "KtnPrd::markaTo1162 e3.0_150:" << out->toHex();
        return true;
    }
    if (kind != 2)
        return fail("KtnPrd::markaTo1162 undef 3:");
    QList<QByteArray> groups;
    if (noGs) {
        for (const QString &g : test21(QString::fromLatin1(rest)))
            groups << g.toLatin1();
    } else {
        groups = rest.split(kGS);
    }
    int s = -1, p = -1;
    for (int i = 0; i < groups.size(); ++i) {
        if (groups.at(i).startsWith("21"))
            s = i;
        if (groups.at(i).startsWith("8005"))
            p = i;
    }
    if (s < 0)
        return fail("KtnPrd::markaTo1162 undef 4:");
    if (!gtinFromStoBa(gtinText, &gtin))
        return fail("KtnPrd::markaTo1162 undef 5:");
    *out = "DM" + gtin + groups.at(s).mid(2, 13);
    if (p >= 0)
        out->append(groups.at(p).mid(4, 6));
    if (dbgOut)
        qDebug() << "KtnPrd::markaTo1162 Al=21:" << out->toHex();
    return true;
}

bool KtnPrd::markaToTLV1162(const QString &marka, QByteArray *out)
{
    out->clear();
    QByteArray v;
    const bool ok = markaTo1162(marka.toLatin1(), &v);
    out->append(formTLV(1162, v));
    return ok;
}

int KtnPrd::getPPR(QByteArray *tov, bool alk)
{
    if (dbgOut)
        qDebug() << "KtnPrd::getPPR:" << alk;
    bool m = false;
    if (tov && spravtov) {
        const QString pr = getOpt(QStringLiteral("признак марочной продукции"));
        int k = -1, s = -1, v = 0;
        if (pr == QStringLiteral("поле 'отдел' в справ.товаров"))
            m = spravtov->otdelFld && ifTovKTN(tov, &k, &s);
        else if (pr == QStringLiteral("поле 'группа' в справ.товаров"))
            m = spravtov->grpFld && ifTovKTN(tov, &k, &s);
        else if (pr == QStringLiteral("поле 'доп_6' в справ.товаров"))
            m = spravtov->dop6Fld && TabDsr::intFromRec(tov, spravtov->dop6Fld) == 1;
        else if (pr == QStringLiteral("поле 'доп_8' в справ.товаров"))
            m = spravtov->ifMPriznak() && isMPriznak(tov, QStringLiteral("МРК"), &v);
    }
    bool e = false;
    if (tov && spravtov) {
        const QString akz = getOpt(QStringLiteral("признак акцизной продукции"));
        if (akz == QStringLiteral("поле 'отдел' в справ.товаров"))
            e = spravtov->otdelFld && otdAkz && otdAkz->contains(TabDsr::intFromRec(tov, spravtov->otdelFld));
        else if (akz == QStringLiteral("поле 'доп_1' в справ.товаров"))
            e = spravtov->dop1Fld && TabDsr::intFromRec(tov, spravtov->dop1Fld) == 1;
    }
    if (dbgOut)
        qDebug() << "KtnPrd::getPPR flktn flakz:" << m << e;
    const int ppr = alk ? 30 : e && !m ? 2 : m && e ? 31 : m ? 33 : 1;
    if (dbgOut)
        qDebug() << "KtnPrd::getPPR ppr:" << ppr;
    return ppr;
}

QByteArray KtnPrd::tlv1260Value(const QString &tag1265)
{
    // A text too long for its TLV is no requisite: never one without it.
    const QByteArray t1265 = formTLV_ASCII(1265, tag1265);
    if (t1265.isEmpty())
        return QByteArray();
    return formTLV_ASCII(1262, QString::fromLatin1(ind1262)) + formTLV_ASCII(1263, QString::fromLatin1(ind1263))
           + formTLV_ASCII(1264, QString::fromLatin1(ind1264)) + t1265;
}

QByteArray KtnPrd::tlv1260Of(const QByteArray &value)
{
    return value.isEmpty() ? QByteArray() : formTLV(1260, value);
}

QByteArray KtnPrd::tlv1260(const QString &tag1265)
{
    tag1260Val = tlv1260Value(tag1265);
    return tlv1260Of(tag1260Val);
}
