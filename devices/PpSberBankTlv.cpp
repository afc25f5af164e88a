// The TLV messages of the Sberbank driver: the tag dictionary, building a
// request, reading the items of an answer, the text of a value by its tag,
// the request and ERN counters and the trace dump.
#include "devices/PpSberBank.h"

#include <QDebug>

#include "common/CodePages.h"
#include "common/SysLog.h"

namespace {

// tlvvToStr and dbgTLV both choose the code page here; a text tag missing from both lists is shown
// as Latin-1, which garbles Cyrillic.
bool isIbm866Tag(const QByteArray &t)
{
    static const QList<QByteArray> tags{QByteArray("\xD1", 1), QByteArray("\x5F\x0C", 2), QByteArray("\x5F\x05", 2),
                                        QByteArray("\x9E", 1), QByteArray("\x9F\x0E", 2), QByteArray("\x9C", 1)};
    return tags.contains(t);
}

bool isWin1251Tag(const QByteArray &t)
{
    return t == QByteArray("\xA0", 1) || t == QByteArray("\x1F\x71", 2);
}

const QByteArray TagReqId("\x5F\x0A", 2);
const QByteArray TagStatId("\x1F\x70", 2);
const QByteArray Tag5F39("\x5F\x39", 2);

} // namespace

// The id is the index into the table, so the order of the texts is fixed. Ids 0 to 16 have a text;
// others, negative included, give a null string.
QString PpSberBank::statusText(int id)
{
    static const char *const texts[] = {
        "Ожидание ввода карты любым контактным способом",
        "Ожидание ввода карты через ридер чип-карт",
        "Ошибка ввода карты, ожидание извлечения карты",
        "Ожидание прокатывания карты",
        "Ожидание ввода PIN-кода в обычном режиме",
        "Ожидание выбора приложения чип-карты",
        "Обработка транзакции",
        "Терминал работает автономно",
        "Ожидание извлечения карты",
        "Ожидание ввода или подтверждения данных на терминале",
        "Обработка PIN-кода",
        "Ожидание ввода карты или поднесения к бесконтактному ридеру",
        "К бесконтактному ридеру была поднесена карта Mifare",
        "Нажата клавиша альтернативного способа оплаты",
        "Требуется снятие блокировки на устройстве покупателя",
        "Предупреждение о последней попытке ввода OFFLINE PIN",
        "Ожидание ввода PIN-кода в пассивном окне",
    };
    if (id < 0 || id >= int(sizeof(texts) / sizeof(texts[0])))
        return QString();
    return QString::fromUtf8(texts[id]);
}

// The search goes on after a hit, so for a tag entered twice the later name wins; an unknown tag
// gives an empty one.
QString PpSberBank::tagName(const QByteArray &tag) const
{
    QString name;
    for (const TypeTLV &d : dict)
        if (d.tag == tag)
            name = d.name;
    return name;
}

// One byte up to 63, 0x81 and a byte up to 255, 0x82 and two bytes, high first, up to 65535: 40
// goes as 28, 200 as 81 C8, 300 as 82 01 2C. Any other length appends nothing and returns 0.
int PpSberBank::putL(int len)
{
    if (len < 0 || len > 65535)
        return 0;
    if (len <= 63) {
        outMsg.append(char(len));
    } else if (len <= 255) {
        outMsg.append(char(0x81));
        outMsg.append(char(len));
    } else {
        outMsg.append(char(0x82));
        outMsg.append(char(len >> 8));
        outMsg.append(char(len & 0xFF));
    }
    return 1;
}

// The length comes from t.length, not from the size of t.value, so the two must agree. On a bad
// length the tag is already in outMsg, which must then not be sent.
bool PpSberBank::putNextTLV(const TypeTLV &t)
{
    outMsg.append(t.tag);
    if (putL(t.length) == 0)
        return false;
    outMsg.append(t.value);
    return true;
}

bool PpSberBank::creInpMsg()
{
    outMsg = QByteArray(2, '\0');
    if (protocol == 2)
        outMsg.append("\x96\xF2", 2);
    for (const TypeTLV &t : qAsConst(reqList))
        if (!putNextTLV(t)) {
            SysLog::logErrT(logPrefix + QStringLiteral(" Запрос не сформирован: длина тега %1 %2.").arg(t.name).arg(t.length));
            return false;
        }
    // The two bytes held free at the start take the size of what follows, the protocol 2 bytes
    // included, high byte first: 300 gives 01 2C.
    const int l = outMsg.size() - 2;
    outMsg[0] = char((l >> 8) & 0xFF);
    outMsg[1] = char(l & 0xFF);
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::/creInpMsg:") << outMsg.toHex(' ');
    return true;
}

// If the low five bits of the first byte are all set, more bytes follow, up to one with a clear
// high bit: 9E is a whole tag, while 5F goes on to 0C and stops there. At the end of the message
// the tag is empty.
QByteArray PpSberBank::getT()
{
    QByteArray tag;
    if (ansPos >= ansMsg.size())
        return tag;
    const char first = ansMsg.at(ansPos++);
    tag.append(first);
    if ((uchar(first) & 0x1F) != 0x1F)
        return tag;
    while (ansPos < ansMsg.size()) {
        const char b = ansMsg.at(ansPos++);
        tag.append(b);
        if ((uchar(b) & 0x80) == 0)
            break;
    }
    return tag;
}

// A byte below 0x80 is the length itself; otherwise its low seven bits count the length bytes that
// follow, high first. 82 01 2C gives 300, and a lone 80 gives 0.
int PpSberBank::getL()
{
    if (ansPos >= ansMsg.size())
        return 0;
    const uchar b = uchar(ansMsg.at(ansPos++));
    if (b < 0x80)
        return b;
    const int n = b & 0x7F;
    // More than four length bytes is a damaged message: nothing more of it
    // is read.
    if (n > 4) {
        ansPos = ansMsg.size();
        return 0;
    }
    qint64 len = 0;
    for (int i = 0; i < n; ++i) {
        if (ansPos >= ansMsg.size())
            break;
        len = (len << 8) | uchar(ansMsg.at(ansPos++));
    }
    return int(qMin<qint64>(len, 0x7FFFFFFF));
}

TypeTLV PpSberBank::getNextTLV()
{
    TypeTLV t;
    t.tag = getT();
    t.length = getL();
    // length keeps the declared number, so a cut item can be told by a value shorter than it.
    const int rest = qMax(0, ansMsg.size() - ansPos);
    t.value = ansMsg.mid(ansPos, qMin(t.length, rest));
    // A declared length past the end stops the reading at the end.
    ansPos += qMin(t.length, rest);
    t.name = tagName(t.tag);
    return t;
}

void PpSberBank::parseAnswer(const QByteArray &msg, int from)
{
    ansMsg = msg;
    ansPos = from;
    ansList.clear();
    // This ends on any input, as getT takes at least one byte while some are left.
    while (ansPos < ansMsg.size())
        ansList << getNextTLV();
}

// Gives the first item with the tag set in t. If there is none, length and value are cleared, so
// no earlier answer stays in them.
int PpSberBank::getTLV(TypeTLV *t) const
{
    for (const TypeTLV &a : ansList)
        if (a.tag == t->tag) {
            t->length = a.length;
            t->value = a.value;
            t->name = a.name;
            return 1;
        }
    t->length = 0;
    t->value.clear();
    return 0;
}

QString PpSberBank::tlvvToStr(const TypeTLV &t) const
{
    if (t.length == 0 || t.value.isEmpty())
        return QString();
    if (isIbm866Tag(t.tag))
        return toUnicode(CpIbm866, t.value);
    if (isWin1251Tag(t.tag))
        return toUnicode(CpWin1251, t.value);
    if (t.tag == TagReqId)
        return QString::fromLatin1(t.value.toHex());
    return QString::fromLatin1(t.value);
}

void PpSberBank::initReqId()
{
    const QDateTime dt = now ? now() : QDateTime::currentDateTime();
    const QString full = dt.toString(QStringLiteral("yyMMddhhmmss"));
    bool ok = false;
    // The last digit of the day and the time, after an 8, are read as hex digits: on the 15th at
    // 14:25:36 this gives 0x85142536, which fits the four bytes setNextReqId sends.
    reqCounter = (QStringLiteral("8") + full.right(7)).toULongLong(&ok, 16);
    ernCounter = dt.toString(QStringLiteral("ddhhmmss")).toLongLong();
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::initReqId:") << QString::number(reqCounter, 16)
                 << ernCounter;
}

void PpSberBank::setNextReqId()
{
    // Raised first, so the start value itself is not used as an id. The low 32 bits go low byte
    // first: 0x85142537 becomes 37 25 14 85.
    ++reqCounter;
    const quint32 low = quint32(reqCounter & 0xFFFFFFFFu);
    QByteArray v(4, '\0');
    for (int i = 0; i < 4; ++i)
        v[i] = char((low >> (8 * i)) & 0xFF);
    rqReqId.set(v);
}

void PpSberBank::dbgTLV(const QString &caption, const TypeTLV &t, bool fullSlip, int pos)
{
    QString val;
    if (isIbm866Tag(t.tag)) {
        val = tlvvToStr(t);
        // The text of tag 9C can be long, so a trace without fullSlip keeps its first 40
        // characters.
        if (!fullSlip && t.tag == QByteArray("\x9C", 1))
            val = val.left(40);
    } else if (isWin1251Tag(t.tag)) {
        val = tlvvToStr(t);
    } else if (t.tag == TagStatId) {
        const int id = QString::fromLatin1(t.value).toInt();
        val = QString::fromLatin1(t.value) + QLatin1Char(' ') + statusText(id);
    } else if (t.tag == TagReqId || t.tag == Tag5F39) {
        val = QString::fromLatin1(t.value.toHex());
    } else {
        val = QString::fromLatin1(t.value);
    }
    qDebug().noquote() << caption << pos << t.name << QString::fromLatin1(t.tag.toHex()) << t.length << val;
}

void PpSberBank::dbgListTLV(const QString &caption, const QList<TypeTLV> &list, bool fullSlip)
{
    qDebug().noquote() << logPrefix + QStringLiteral("PpSberBank::dbgListTLV:") << caption << list.size();
    for (int i = 0; i < list.size(); ++i)
        dbgTLV(logPrefix + QStringLiteral("PpSberBank::dbgTLV:"), list.at(i), fullSlip, i);
    qDebug().noquote() << logPrefix + QStringLiteral("PpSberBank::/dbgListTLV:");
}
