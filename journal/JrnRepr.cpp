// Field text by name, and the TVL chain, promotion and organisation records.

#include "journal/Jrn.h"

#include "common/MoneyArith.h"
#include "common/TextHelpers.h"
#include "directories/SpravTov.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <memory>

// Looks for a field stored in the record first. For goods operations it then tries the computed
// sale fields and last the "товар/" fields read through jrnTovFld.
QString Jrn::reprFromRec(QByteArray &rec, const QString &field, const QString &fmt)
{
    const int code = getOper(&rec);
    BinTabDsr *tab = jrnOprTab(code);
    if (!tab)
        return QString();
    BinFldDsr *f = TabDsr::getBinFldDsr(field, tab->flds);
    if (!tovKops.contains(code)) {
        // Outside the goods operations an unknown field name comes back as its own text, while a
        // goods line gives an empty text for it.
        if (!f)
            return field;
        return TabDsr::reprFromRec(&rec, f, fmt);
    }
    if (f)
        return TabDsr::reprFromRec(&rec, f, fmt);
    const int s = static_cast<int>(TabDsr::int64FromRec(&rec, tovSumma));
    const int d = static_cast<int>(TabDsr::int64FromRec(&rec, tovSkdSumma));
    const int t = TabDsr::intFromRec(&rec, tovSkdTip);
    int sale = s;
    // A sum of 10000 with 500 in the discount field sells for 9500 under a discount type, 10500
    // under a markup type and 10000 under others. The test for 0 keeps a line without a type from
    // matching an operation code that is itself 0.
    if (t != 0 && (t == kopSKDPITOV || t == kopSKDTOV))
        sale = s - d;
    else if (t != 0 && (t == kopNBKPITOV || t == kopNBKTOV))
        sale = s + d;
    const auto money = [](qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); };
    if (field == QStringLiteral("цена_со_скидкой")) {
        const int q = TabDsr::intFromRec(&rec, tovKolvo);
        // For a quantity of exactly one the sale sum is already the price. Otherwise a discounted
        // line divides, two units for 9500 giving 4750, and a line without discount takes the
        // stored price, which avoids rounding.
        if (q == kolvoScale())
            return money(sale);
        if (d != 0)
            return money(sumDIVkolvo(sale, q, 0));
        return money(TabDsr::int64FromRec(&rec, jtCena));
    }
    if (field == QStringLiteral("сумма_продажи"))
        return money(sale);
    if (field == QStringLiteral("сумма_продажи_бс"))
        return money(s);
    const QString prefix = QStringLiteral("товар/");
    if (!field.startsWith(prefix))
        return QString();
    const QString goodsField = field.mid(prefix.size());
    // The descriptor from jrnTovFld is owned here and freed on return, unlike f, which stays with
    // the table.
    std::unique_ptr<BinFldDsr> gf(jrnTovFld(goodsField));
    if (!gf)
        return QString();
    const auto paddedCode = [&]() {
        std::unique_ptr<BinFldDsr> kf(jrnTovFld(QStringLiteral("код")));
        const QString k = kf ? TabDsr::reprFromRec(&rec, kf.get(), QString()) : QString();
        const int len = spravtov ? spravtov->kodMaxLen : 0;
        // With a longest code of 6, "123" becomes "000123". Without the goods directory the code
        // is not padded.
        return k.size() < len ? QString(len - k.size(), QLatin1Char('0')) + k : k;
    };
    if (goodsField == QStringLiteral("налог")) {
        qDebug() << "Jrn::reprFromRec nalog:";
        const int n = TabDsr::intFromRec(&rec, gf.get());
        // The leading 0 only fills position 0, so that 1 picks А and 4 picks Г; other values give
        // an empty text.
        return n >= 1 && n <= 4 ? QStringLiteral("0АБВГ").mid(n, 1) : QString();
    }
    if (goodsField == QStringLiteral("код"))
        return paddedCode();
    if (goodsField == QStringLiteral("штрихкод")) {
        const QString b = TabDsr::reprFromRec(&rec, gf.get(), QString());
        // An empty or zero barcode is replaced by the padded goods code.
        if (!b.isEmpty() && b != QStringLiteral("0"))
            return b;
        return paddedCode();
    }
    return TabDsr::reprFromRec(&rec, gf.get(), fmt);
}

// Splits the text over a chain of records and returns the number of the first. With 46-byte
// records a piece holds 40 characters, so 100 go as 40, 40 and 20 with tvlProd 1, 1 and 0. An
// empty text still makes one record.
int Jrn::putTvl(JrnCurCh *chek, const QString &oper, int type, const QString &text, bool *ok)
{
    qDebug() << "Jrn::putTvl:" << oper << type << text.size() << text;
    // Set before the checks, so without a receipt or text field the result is -1 while ok stays
    // true; look at both.
    setBoolFlag(ok, true);
    if (!chek || !tvlText)
        return -1;
    const int c = recLen - 6;
    int first = -1;
    int pos = 0;
    bool placed = true;
    while (true) {
        const bool more = text.size() - pos > c;
        QByteArray r = creKopRec(oper);
        TabDsr::intToRec(type, &r, tvlTip);
        TabDsr::intToRec(more ? 1 : 0, &r, tvlProd);
        TabDsr::stringToRec(text.mid(pos, c), &r, tvlText);
        const int n = chek->putNewRec(r, &placed, true, false);
        setBoolFlag(ok, placed);
        // Pieces already put stay in the receipt, the last of them still marked as continued,
        // which is what tvlCutShort detects.
        if (n < 0)
            return -1;
        if (first < 0)
            first = n;
        if (!placed || !more)
            break;
        pos += c;
    }
    return first;
}

bool Jrn::tvlCutShort(JrnCurCh *chek) const
{
    if (!chek || chek->getRecCount() == 0 || !tvlProd)
        return false;
    QByteArray last = chek->getRec(chek->getRecCount() - 1);
    return TabDsr::intFromRec(&last, tvlProd) != 0;
}

QByteArray Jrn::creSKDACT(const QString &oper, const QString &barcode, const QString &nazv)
{
    qDebug() << "Jrn::creSKDACT:" << oper << barcode << nazv;
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(0, &rec, actSost);
    TabDsr::stringToRec(barcode, &rec, actBarcode);
    TabDsr::stringToRec(nazv, &rec, actName);
    return rec;
}

QByteArray Jrn::creREKVORG(const QString &oper, const QString &inn, const QString &kpp)
{
    qDebug() << "Jrn::creREKVORG:" << oper << inn << kpp;
    QByteArray rec = newRec(oper);
    // Gives exactly n characters: the INN "1234567890" becomes "001234567890", an empty KPP nine
    // zeros, and a longer value keeps its last n.
    const auto fixed = [](const QString &v, int n) {
        QString t = v;
        if (t.size() < n)
            t = QString(n, QLatin1Char('0')) + t;
        return t.size() > n ? t.right(n) : t;
    };
    TabDsr::stringToRec(fixed(inn, 12), &rec, roInn);
    TabDsr::stringToRec(fixed(kpp, 9), &rec, roKpp);
    qDebug() << "Jrn::creREKVORG jrnrec:";
    dbgPrintChek(&rec);
    return rec;
}
