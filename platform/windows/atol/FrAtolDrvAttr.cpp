// FrAtolDrv: the library's parameters by number, the recording of the last
// error and the collected start-up message, the names of document and tag
// types.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QDebug>
#include <QVector>

#include <cmath>

namespace {

int scaleOf(int decimals)
{
    int s = 1;
    for (int i = 0; i < decimals; ++i)
        s *= 10;
    return s;
}

// A wide text of the library read with the given first buffer size: the
// library answers the size it needs, and a larger answer is read again.
template <typename Read>
QString readWide(int first, Read read)
{
    QVector<char16_t> buf(first + 1, 0);
    int need = read(buf.data(), first);
    if (need > first) {
        buf = QVector<char16_t>(need + 1, 0);
        need = read(buf.data(), need);
    }
    buf[buf.size() - 1] = 0;
    return QString::fromUtf16(buf.constData());
}

} // namespace

int FrAtolDrv::setError(const QString &where, int result)
{
    if (result < 0) {
        lastErrCode = lib()->libfptr_error_code(handle);
        lastErrText = readWide(32, [this](char16_t *b, int n) {
            return lib()->libfptr_error_description(handle, b, n);
        });
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::setError:") << where << lastErrCode
                           << lastErrText;
    } else {
        lastErrCode = 0;
        lastErrText.clear();
    }
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::setError:") << result << lastErrCode
                           << ('"' + lastErrText + '"');
    return lastErrCode;
}

int FrAtolDrv::setError2(const QString &where, int code, const QString &text)
{
    lastErrCode = code;
    lastErrText = text;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::setError2:") << where << code << text;
    return code;
}

int FrAtolDrv::errToLastMsg(int code)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::errToLastMsg:") << code << lastErrCode
                       << lastErrText;
    addLastMsg(lastErrCode != 0, lastErrText);
    return RcCollected;
}

void FrAtolDrv::addLastMsg(bool error, const QString &text)
{
    const QString line = drvName() + QStringLiteral(". ") + text;
    if (error)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!lastMsg.isEmpty())
        lastMsg += QStringLiteral("\r\n");
    lastMsg += line;
}

int FrAtolDrv::skipNoFnErr(int code) const
{
    if (flFN)
        return code;
    return code == 115 || code == 159 || code == 166 ? 0 : code;
}

QString FrAtolDrv::readStringAttr(int param)
{
    int size = 0;
    const QString text = readWide(1024, [this, param, &size](char16_t *b, int n) {
        size = n;
        return lib()->libfptr_get_param_str(handle, param, b, n);
    });
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::readStringAttr:") << param
                           << ('"' + text + '"') << size;
    return text;
}

QDateTime FrAtolDrv::readDateTimeAttr()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    lib()->libfptr_get_param_datetime(handle, 65590, &y, &mo, &d, &h, &mi, &s);
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s));
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::readDateTimeAttr:") << dt.date() << dt.time()
                           << dt << y << mo << d << h << mi << s;
    return dt;
}

qint64 FrAtolDrv::readSumAttr(int param)
{
    // To the nearest minor unit: 0.29 roubles are 29 kopecks even when the
    // product comes out as 28.999... A shift's or the drawer's sum may pass
    // what an int holds.
    return qint64(std::llround(lib()->libfptr_get_param_double(handle, param) * scaleOf(dpSumma)));
}

QByteArray FrAtolDrv::readByteArrayAttr(int param, int first)
{
    QByteArray buf(first, '\0');
    int need = lib()->libfptr_get_param_bytearray(handle, param, reinterpret_cast<unsigned char *>(buf.data()), first);
    if (need > buf.size()) {
        buf = QByteArray(need, '\0');
        need = lib()->libfptr_get_param_bytearray(handle, param, reinterpret_cast<unsigned char *>(buf.data()),
                                                   need);
    }
    return buf.left(qBound(0, need, buf.size()));
}

void FrAtolDrv::writeStringAttr(int param, const QString &text)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::writeStringAttr:") << param
                           << ('"' + text + '"');
    // The library takes at most 32000 characters with the closing zero.
    const int maxLen = 32000 - 1;
    QVector<char16_t> buf(32000, 0);
    const QString cut = text.left(maxLen);
    for (int i = 0; i < cut.size(); ++i)
        buf[i] = char16_t(cut.at(i).unicode());
    lib()->libfptr_set_param_str(handle, param, buf.constData());
}

void FrAtolDrv::writeSumAttr(int param, int amount)
{
    const double v = double(amount) / scaleOf(dpSumma);
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::writeSumAttr:") << param << amount << v;
    lib()->libfptr_set_param_double(handle, param, v);
}

void FrAtolDrv::writeKolvoAttr(int param, int quantity)
{
    const double v = double(quantity) / scaleOf(dpKolvo);
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::writeKolvoAttr:") << param << quantity << v;
    lib()->libfptr_set_param_double(handle, param, v);
}

QString FrAtolDrv::docTypeName(int type)
{
    switch (type) {
    case 1: return tr("Отчет о регистрации");
    case 2: return tr("Отчет об открытии смены");
    case 3: return tr("Кассовый чек");
    case 4: return tr("Бланк строгой отчетности");
    case 5: return tr("Отчет о закрытии смены");
    case 6: return tr("Отчет о закрытии фискального накопителя");
    case 7: return tr("Подтверждение оператора");
    case 11: return tr("Отчет об изменении параметров регистрации");
    case 21: return tr("Отчет о текущем состоянии расчетов");
    case 31: return tr("Кассовый чек коррекции");
    case 41: return tr("Бланк строгой отчетности коррекции");
    default: return tr("%1. Неизвестный тип документа").arg(type);
    }
}

namespace {

struct TagType {
    const char *text;
    const char *name;
};

const TagType tagTypes[] = {
    {"составной реквизит", "STLV"},
    {"строка", "ASCII"},
    {"массив байтов", "BYTE[]"},
    {"число с точкой без знака", "FVLN"},
    {"регистр флагов", "BITS"},
    {"целое число без знака, 1 байт", "BYTE"},
    {"целое число без знака, переменная длина", "VLN"},
    {"целое число без знака, 2 байта", "INT16LE"},
    {"целое число без знака, 4 байта", "INT32LE"},
    {"время: секунд от 01.01.1970", "UNIXTIME"},
    {"флаг", "BOOL"},
};

} // namespace

QString FrAtolDrv::tagTypeText(int type)
{
    if (type >= 0 && type < int(sizeof tagTypes / sizeof tagTypes[0]))
        return tr(tagTypes[type].text);
    return tr("%1. Неизвестный тип тега").arg(type);
}

QString FrAtolDrv::tagTypeName(int type)
{
    if (type >= 0 && type < int(sizeof tagTypes / sizeof tagTypes[0]))
        return QString::fromLatin1(tagTypes[type].name);
    return tr("%1. Неизвестный тип тега").arg(type);
}

void FrAtolDrv::getRegModes()
{
    static const int params[] = {1056, 1002, 1001, 1109, 1110, 1108};
    int bits = 0;
    for (int i = 0; i < 6; ++i)
        if (lib()->libfptr_get_param_bool(handle, params[i]))
            bits |= 1 << i;
    regModes = bits;
}
