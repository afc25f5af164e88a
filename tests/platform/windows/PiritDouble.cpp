#include "PiritDouble.h"

#include "common/CodePages.h"

#include <cstring>

namespace z7test {

namespace {

QString t(const char *s) { return QLatin1Char('"') + toUnicode(2, QByteArray(s ? s : "")) + QLatin1Char('"'); }
QString r(double v) { return QString::number(v, 'f', 3); }
QString n(long long v) { return QString::number(v); }
QString d(PiritDate x, PiritTime y)
{
    return QString::asprintf("%02d.%02d.%02d %02d:%02d:%02d", x.day, x.month, x.year, y.hour, y.minute, y.second);
}

} // namespace

PiritDouble::PiritDouble() { PiritLib::setCurrent(this); }
PiritDouble::~PiritDouble() { PiritLib::setCurrent(nullptr); }

QByteArray PiritDouble::frame(const QList<QByteArray> &fields, int command, int error)
{
    QByteArray f;
    f += '\x02';
    f += '1';
    f += QByteArray::number(command, 16).rightJustified(2, '0').toUpper();
    f += QByteArray::number(error, 16).rightJustified(2, '0').toUpper();
    for (const QByteArray &x : fields)
        f += x + '\x1c';
    f += '\x03';
    unsigned char crc = 0;
    for (int i = 1; i < f.size(); ++i)
        crc ^= static_cast<unsigned char>(f.at(i));
    f += QByteArray::number(crc, 16).rightJustified(2, '0').toUpper();
    return f;
}

PiritDouble::Answer PiritDouble::ok(const QStringList &fields, int command)
{
    QList<QByteArray> b;
    for (const QString &s : fields)
        b << fromUnicode(2, s);
    return Answer{0, frame(b, command)};
}

int PiritDouble::count(const QString &prefix) const
{
    int c = 0;
    for (const QString &s : calls)
        if (s.startsWith(prefix))
            ++c;
    return c;
}

PiritAnswer PiritDouble::query(const QString &key, const QString &logLine)
{
    calls << logLine;
    Answer a{NotScripted, QByteArray()};
    if (!once.value(key).isEmpty())
        a = once[key].takeFirst();
    else if (answers.contains(key))
        a = answers.value(key);
    PiritAnswer p;
    p.errCode = a.code;
    const int len = qMin(a.frame.size(), int(sizeof p.data));
    std::memcpy(p.data, a.frame.constData(), size_t(len));
    p.dataLength = len;
    return p;
}

int PiritDouble::act(const QString &key, const QString &logLine)
{
    calls << logLine;
    if (!codesOnce.value(key).isEmpty())
        return codesOnce[key].takeFirst();
    return codes.value(key, 0);
}

bool PiritDouble::isLoaded(std::string *why)
{
    if (why)
        *why = loaded ? "" : "LoadLibrary PiritLib.dll: error 126";
    return loaded;
}

int PiritDouble::openPort(const char *port, long baud)
{
    return act(QStringLiteral("openPort"), QStringLiteral("openPort(%1, %2)").arg(t(port), n(baud)));
}
int PiritDouble::libCommandStart(PiritDate x, PiritTime y)
{
    return act(QStringLiteral("libCommandStart"), QStringLiteral("libCommandStart(%1)").arg(d(x, y)));
}
PiritAnswer PiritDouble::libGetPiritDateTime()
{
    return query(QStringLiteral("libGetPiritDateTime"), QStringLiteral("libGetPiritDateTime()"));
}
int PiritDouble::libSetPiritDateTime(PiritDate x, PiritTime y)
{
    return act(QStringLiteral("libSetPiritDateTime"), QStringLiteral("libSetPiritDateTime(%1)").arg(d(x, y)));
}
int PiritDouble::libOpenCashDrawer(int pulse)
{
    return act(QStringLiteral("libOpenCashDrawer"), QStringLiteral("libOpenCashDrawer(%1)").arg(pulse));
}
int PiritDouble::getStatusFlags(int *f, int *c, int *dd)
{
    calls << QStringLiteral("getStatusFlags()");
    *f = fatal;
    *c = current;
    *dd = document;
    return statusCode;
}
PiritAnswer PiritDouble::libGetKKTInfo(unsigned char q)
{
    return query(QStringLiteral("libGetKKTInfo:%1").arg(q), QStringLiteral("libGetKKTInfo(%1)").arg(q));
}
PiritAnswer PiritDouble::libGetCountersAndRegisters(unsigned char q)
{
    return query(QStringLiteral("libGetCountersAndRegisters:%1").arg(q),
                 QStringLiteral("libGetCountersAndRegisters(%1)").arg(q));
}
PiritAnswer PiritDouble::libGetInfoFromECT(unsigned char q, int a, int b)
{
    return query(QStringLiteral("libGetInfoFromECT:%1").arg(q),
                 QStringLiteral("libGetInfoFromECT(%1, %2, %3)").arg(q).arg(a).arg(b));
}
PiritAnswer PiritDouble::libGetPrinterStatus()
{
    return query(QStringLiteral("libGetPrinterStatus"), QStringLiteral("libGetPrinterStatus()"));
}
PiritAnswer PiritDouble::libGetReceiptData(unsigned char q)
{
    return query(QStringLiteral("libGetReceiptData:%1").arg(q), QStringLiteral("libGetReceiptData(%1)").arg(q));
}
int PiritDouble::libOpenDocument(unsigned char type, unsigned char dep, const char *cashier, long number)
{
    return act(QStringLiteral("libOpenDocument"),
               QStringLiteral("libOpenDocument(%1, %2, %3, %4)").arg(type).arg(dep).arg(t(cashier), n(number)));
}
int PiritDouble::libOpenDocumentEx(unsigned char type, unsigned char dep, const char *cashier, long number,
                                   unsigned char sno)
{
    return act(QStringLiteral("libOpenDocumentEx"), QStringLiteral("libOpenDocumentEx(%1, %2, %3, %4, %5)")
                                                        .arg(type)
                                                        .arg(dep)
                                                        .arg(t(cashier), n(number))
                                                        .arg(sno));
}
int PiritDouble::libAddPositionLarge(const char *name, const char *barcode, double q, double p, unsigned char tax,
                                     int pos, unsigned char dep, int a8, double a9, int method, int object,
                                     const char *unit)
{
    return act(QStringLiteral("libAddPositionLarge"),
               QStringLiteral("libAddPositionLarge(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12)")
                   .arg(t(name), t(barcode), r(q), r(p))
                   .arg(tax)
                   .arg(pos)
                   .arg(dep)
                   .arg(a8)
                   .arg(r(a9))
                   .arg(method)
                   .arg(object)
                   .arg(t(unit)));
}
int PiritDouble::libSetExtraRequisiteEx(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5,
                                        const char *t6, const char *t7, const char *t8, const char *t9,
                                        const char *t10, const char *t11, const char *t12, const char *t13,
                                        const char *t14, const char *t15, const char *t16, const char *t17,
                                        const char *t18)
{
    QStringList a;
    for (const char *s : {t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18})
        a << t(s);
    return act(QStringLiteral("libSetExtraRequisiteEx"),
               QStringLiteral("libSetExtraRequisiteEx(%1)").arg(a.join(QStringLiteral(", "))));
}
PiritAnswer PiritDouble::libMarkCodeValidation(const char *code, const char *qty, int st, int unit, int further)
{
    return query(QStringLiteral("libMarkCodeValidation"), QStringLiteral("libMarkCodeValidation(%1, %2, %3, %4, %5)")
                                                              .arg(t(code), t(qty))
                                                              .arg(st)
                                                              .arg(unit)
                                                              .arg(further));
}
PiritAnswer PiritDouble::libConfirmMarkCode(int accept)
{
    return query(QStringLiteral("libConfirmMarkCode"), QStringLiteral("libConfirmMarkCode(%1)").arg(accept));
}
int PiritDouble::libAddMarkCode(const char *code, int st, int unit, int res)
{
    return act(QStringLiteral("libAddMarkCode"),
               QStringLiteral("libAddMarkCode(%1, %2, %3, %4)").arg(t(code)).arg(st).arg(unit).arg(res));
}
int PiritDouble::libSubTotal() { return act(QStringLiteral("libSubTotal"), QStringLiteral("libSubTotal()")); }
int PiritDouble::libAddPayment(unsigned char type, long long amount, const char *text)
{
    return act(QStringLiteral("libAddPayment"),
               QStringLiteral("libAddPayment(%1, %2, %3)").arg(type).arg(n(amount), t(text)));
}
int PiritDouble::libSetBuyerAddress(const char *text)
{
    return act(QStringLiteral("libSetBuyerAddress"), QStringLiteral("libSetBuyerAddress(%1)").arg(t(text)));
}
int PiritDouble::libSetBuyerInn(const char *text)
{
    return act(QStringLiteral("libSetBuyerInn"), QStringLiteral("libSetBuyerInn(%1)").arg(t(text)));
}
int PiritDouble::libSetBuyerName(const char *text)
{
    return act(QStringLiteral("libSetBuyerName"), QStringLiteral("libSetBuyerName(%1)").arg(t(text)));
}
int PiritDouble::libCompareSum(long long amount)
{
    return act(QStringLiteral("libCompareSum"), QStringLiteral("libCompareSum(%1)").arg(n(amount)));
}
PiritAnswer PiritDouble::libCloseDocument(int cut)
{
    return query(QStringLiteral("libCloseDocument"), QStringLiteral("libCloseDocument(%1)").arg(cut));
}
int PiritDouble::libCancelDocument()
{
    return act(QStringLiteral("libCancelDocument"), QStringLiteral("libCancelDocument()"));
}
int PiritDouble::libPrintString(const char *text, unsigned char attr)
{
    return act(QStringLiteral("libPrintString"), QStringLiteral("libPrintString(%1, %2)").arg(t(text)).arg(attr));
}
int PiritDouble::libPrintRequsit(int kind, unsigned char attr, const char *t1, const char *t2, const char *t3,
                                 const char *t4)
{
    return act(QStringLiteral("libPrintRequsit"), QStringLiteral("libPrintRequsit(%1, %2, %3, %4, %5, %6)")
                                                      .arg(kind)
                                                      .arg(attr)
                                                      .arg(t(t1), t(t2), t(t3), t(t4)));
}
int PiritDouble::libCashInOut(const char *text, long long amount)
{
    return act(QStringLiteral("libCashInOut"), QStringLiteral("libCashInOut(%1, %2)").arg(t(text), n(amount)));
}
int PiritDouble::libCutDocument()
{
    return act(QStringLiteral("libCutDocument"), QStringLiteral("libCutDocument()"));
}
int PiritDouble::scrollPaper() { return act(QStringLiteral("scrollPaper"), QStringLiteral("scrollPaper()")); }
PiritAnswer PiritDouble::libReadSettingsTable(unsigned char table, int index)
{
    return query(QStringLiteral("libReadSettingsTable:%1:%2").arg(table).arg(index),
                 QStringLiteral("libReadSettingsTable(%1, %2)").arg(table).arg(index));
}
PiritAnswer PiritDouble::libGetExErrorInfo(unsigned char kind)
{
    return query(QStringLiteral("libGetExErrorInfo"), QStringLiteral("libGetExErrorInfo(%1)").arg(kind));
}
int PiritDouble::libOpenShift(const char *cashier)
{
    return act(QStringLiteral("libOpenShift"), QStringLiteral("libOpenShift(%1)").arg(t(cashier)));
}
int PiritDouble::libPrintXReport(const char *cashier)
{
    return act(QStringLiteral("libPrintXReport"), QStringLiteral("libPrintXReport(%1)").arg(t(cashier)));
}
int PiritDouble::libPrintZReport(const char *cashier, int flags)
{
    return act(QStringLiteral("libPrintZReport"),
               QStringLiteral("libPrintZReport(%1, %2)").arg(t(cashier)).arg(flags));
}

} // namespace z7test
