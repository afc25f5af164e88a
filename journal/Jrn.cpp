#include "journal/Jrn.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QHash>
#include <QTextCodec>

namespace {

// Operation codes of the records written so far.
const QHash<QString, int> &kops()
{
    static const QHash<QString, int> h{{QStringLiteral("SBROS"), 0},     {QStringLiteral("ADMREG"), 58},
                                       {QStringLiteral("DOPRPTBEG"), 206}, {QStringLiteral("DOPRPTEND"), 207},
                                       {QStringLiteral("VIBORFR"), 232}};
    return h;
}

void putBE(QByteArray *rec, int offset, int len, qint64 value)
{
    for (int i = len - 1; i >= 0; --i) {
        (*rec)[offset + i] = char(value & 0xFF);
        value >>= 8;
    }
}

void putRaw(QByteArray *rec, int offset, int len, const QByteArray &bytes, char fill)
{
    for (int i = 0; i < len; ++i)
        (*rec)[offset + i] = i < bytes.size() ? bytes.at(i) : fill;
}

// Two decimal digits in one byte read as hexadecimal: 16 is stored 0x16.
char bcd2(int n)
{
    return char(((n / 10) % 10) << 4 | (n % 10));
}

} // namespace

Jrn *jrn = nullptr;

Jrn::Jrn(QObject *parent) : QObject(parent) {}

// The journal layouts are not loaded yet: no goods field is known.
BinFldDsr *Jrn::jrnTovFld(const QString &field)
{
    Q_UNUSED(field);
    return nullptr;
}

BinFldDsr *Jrn::jrnTovRptFld(const QString &field)
{
    Q_UNUSED(field);
    return nullptr;
}

int Jrn::getKop(const QString &oper) const
{
    return kops().value(oper, 0);
}

int Jrn::getOper(const QByteArray &rec)
{
    if (rec.size() < 2)
        return 0;
    return (quint8(rec.at(0)) << 8) | quint8(rec.at(1));
}

QByteArray Jrn::creKasIdfRec(const QString &oper, const QString &kkm, int kasNom, int chekNom, int chekType,
                             int oplType, const QDate &date, const QTime &time, const KoefOpl &koef, int zNom,
                             const QString &fio, int prava, int fr)
{
    QByteArray rec(qMax(recLen, 54), '\0');
    putBE(&rec, 0, 2, getKop(oper));
    putRaw(&rec, 2, 2, kkm.toLocal8Bit(), '\0');
    putBE(&rec, 4, 2, kasNom);
    putBE(&rec, 6, 4, chekNom);
    putBE(&rec, 10, 1, chekType);
    putBE(&rec, 11, 1, oplType);
    const int dt[6] = {date.day(), date.month(), date.year() % 100, time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 6; ++i)
        rec[12 + i] = bcd2(dt[i]);
    putBE(&rec, 18, 2, koef.nal);
    putBE(&rec, 20, 2, koef.opl2);
    putBE(&rec, 22, 2, koef.opl3);
    putBE(&rec, 24, 2, koef.opl4);
    putBE(&rec, 26, 2, zNom);
    putRaw(&rec, 28, 24, codecI866 ? codecI866->fromUnicode(fio) : fio.toLatin1(), ' ');
    putBE(&rec, 52, 1, prava);
    putBE(&rec, 53, 1, fr);
    return rec;
}

QByteArray Jrn::creDokNom(const QString &oper, int nomer)
{
    SysLog::logText(QStringLiteral("Jrn::creDokNom: %1 %2").arg(oper).arg(nomer));
    QByteArray rec(qMax(recLen, 6), '\0');
    putBE(&rec, 0, 2, getKop(oper));
    putBE(&rec, 2, 4, nomer);
    return rec;
}
