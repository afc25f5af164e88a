// The SmartSale serial driver's messages: the request fields and frame, the
// frame cutter, the answer fields, the slip sub-fields of field 90 and the
// slip markers of this terminal.
#include "platform/windows/smartsale/PpSmartSale.h"

#include <QDebug>

#include "common/ByteAccess.h"
#include "common/Checksums.h"
#include "common/CodePages.h"
#include "devices/Rs232.h"

PpSmartSale::PpSmartSale(QObject *parent)
    : PpSmartSaleBase(QStringLiteral("SmartSale"), QStringLiteral("SS"), parent), com(new Rs232())
{
}

PpSmartSale::~PpSmartSale()
{
    delete com;
}

void PpSmartSale::term()
{
    if (portOpen)
        com->close();
    portOpen = false;
}

void PpSmartSale::addFld(int num, const QByteArray &value)
{
    reqFlds.append(char(num & 0xFF));
    reqFlds.append(getBa2FromUShort(quint16(value.size())));
    reqFlds.append(value);
}

bool PpSmartSale::replFld(int num, const QByteArray &value, int pos)
{
    if (pos < 0 || pos + 3 > reqFlds.size())
        return false;
    const int len = getUShortFromBa(&reqFlds, pos + 1);
    if (len != value.size() || pos + 3 + len > reqFlds.size())
        return false;
    reqFlds[pos] = char(num & 0xFF);
    reqFlds.replace(pos + 3, len, value);
    return true;
}

void PpSmartSale::setSndpack()
{
    sndPack.clear();
    sndPack.append('\x02');
    sndPack.append(getBa2FromUShort(quint16(reqFlds.size())));
    sndPack.append(reqFlds);
    sndPack.append(getBa2FromUShort(quint16(crc16_IBM(sndPack.constData(), quint16(sndPack.size())))));
    if (dbgExch)
        qDebug().noquote() << head() + QStringLiteral("setSndpack:") << hex(sndPack);
}

int PpSmartSale::testRcvMsg(const QByteArray &bytes)
{
    rcvAll.append(bytes);
    const int stx = rcvAll.indexOf('\x02');
    if (stx < 0) {
        if (dbgExch && !rcvAll.isEmpty())
            qDebug().noquote() << head() + QStringLiteral("testRcvMsg no stx:") << hex(rcvAll);
        rcvAll.clear();
        return -1;
    }
    rcvAll.remove(0, stx);
    if (rcvAll.size() < 3)
        return -3;
    const int len = quint8(rcvAll.at(1)) + 256 * quint8(rcvAll.at(2));
    if (rcvAll.size() < len + 5)
        return -4;
    rcvPack = rcvAll.left(len + 5);
    rcvAll.remove(0, len + 5);
    const quint16 want = quint16(crc16_IBM(rcvPack.constData(), quint16(rcvPack.size() - 2)));
    const quint16 got = getUShortFromBa(&rcvPack, rcvPack.size() - 2);
    if (want == got)
        return 0;
    if (dbgExch)
        qDebug().noquote() << head() + QStringLiteral("testRcvMsg crc:") << hex(rcvPack.right(2))
                           << hex(getBa2FromUShort(want));
    return 29;
}

void PpSmartSale::parseFlds(const QByteArray &payload)
{
    flds.clear();
    int pos = 0;
    while (pos < payload.size()) {
        const int num = quint8(payload.at(pos));
        const int len = pos + 2 < payload.size() ? quint8(payload.at(pos + 1)) + 256 * quint8(payload.at(pos + 2)) : 0;
        flds.append(qMakePair(num, payload.mid(pos + 3, len)));
        pos += 3 + len;
    }
}

QByteArray PpSmartSale::fld(int num, bool *found) const
{
    for (const auto &f : flds)
        if (f.first == num) {
            *found = true;
            return f.second;
        }
    *found = false;
    return QByteArray();
}

QString PpSmartSale::answerFld(int num, bool *found) const
{
    return toUnicode(codec, fld(num, found));
}

int PpSmartSale::getSubFld(int *pos, SubFld *sub)
{
    const int p = *pos;
    const int c1 = fld90.indexOf('^', p);
    const int c2 = c1 < 0 ? -1 : fld90.indexOf('^', c1 + 1);
    const int end = c2 < 0 ? -1 : fld90.indexOf('~', c2 + 1);
    if (end < 0)
        return 27;
    auto cut = [](QByteArray b) {
        const int z = b.indexOf('\0');
        return QString::fromLatin1(z < 0 ? b : b.left(z));
    };
    sub->tag = cut(fld90.mid(p, c1 - p));
    sub->name = cut(fld90.mid(c1 + 1, c2 - c1 - 1));
    sub->value = toUnicode(codec, fld90.mid(c2 + 1, end - c2 - 1));
    *pos = end + 1;
    return 0;
}

int PpSmartSale::getChekDataSubFlds()
{
    subFlds.clear();
    int pos = 0;
    while (pos < fld90.size()) {
        SubFld s;
        if (getSubFld(&pos, &s) != 0)
            return 27;
        subFlds.append(s);
    }
    if (dbgProt || dbgFlds) {
        if (subFlds.isEmpty())
            qDebug().noquote() << QStringLiteral("Нет подполей");
        for (int i = 0; i < subFlds.size(); ++i)
            qDebug().noquote() << QStringLiteral("Подполе №%1 тег %2 назв. %3 знач. %4")
                                      .arg(i)
                                      .arg(subFlds[i].tag, subFlds[i].name, subFlds[i].value);
    }
    return 0;
}

void PpSmartSale::getSlipChek()
{
    slipLines.clear();
    for (const SubFld &s : subFlds)
        if (s.tag == QLatin1String("0xDF")) {
            QString v = s.value;
            v.remove(QLatin1Char('\r'));
            slipLines = v.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            break;
        }
    if (dbgProt) {
        qDebug().noquote() << head() + QStringLiteral("getSlipChek:") << subFlds.size();
        qDebug().noquote() << head() + QStringLiteral("/getSlipChek:") << slipLines;
    }
}

int PpSmartSale::getChekData()
{
    bool found = false;
    fld90 = fld(90, &found);
    slipLines.clear();
    subFlds.clear();
    if (fld90.isEmpty())
        return 0;
    if (getChekDataSubFlds() != 0) {
        subFlds.clear();
        return setErr(27);
    }
    getSlipChek();
    return 0;
}

void PpSmartSale::put(Item item, const QString &value)
{
    const QByteArray v = value.toLatin1();
    switch (item) {
    case Amount: addFld(0, summaToFld(value.toLongLong()).toLatin1()); break;
    case OrigAmount: addFld(1, summaToFld(value.toLongLong()).toLatin1()); break;
    case Currency: addFld(4, v); break;
    case EntryMode: addFld(8, v); break;
    case AuthCode: addFld(13, fromUnicode(codec, value)); break;
    case RefNumber: addFld(14, fromUnicode(codec, value)); break;
    case DateTime: addFld(21, v); break;
    case Operation:
    case SaleOper: addFld(25, v); break;
    case TransNum:
    case TransFld: addFld(26, v); break;
    case TermId: addFld(27, value.toLocal8Bit()); break;
    case OrigOper: addFld(34, v); break;
    case Fld50: addFld(50, v); break;
    case Fld52: addFld(52, v); break;
    case UserCmd: addFld(65, v); break;
    }
}

void PpSmartSale::clearReq()
{
    reqFlds.clear();
}

bool PpSmartSale::replOper53()
{
    return replFld(25, QByteArrayLiteral("53"), operPos);
}

void PpSmartSale::getRrnFromLine(const QString &line)
{
    const QString full = QStringLiteral("НОМЕР ССЫЛКИ RRN:");
    const QString brief = QStringLiteral("RRN:");
    const QString id = QStringLiteral("ID ТРАНЗАКЦИИ:");
    int at = -1;
    if ((at = line.indexOf(full)) >= 0) {
        rrn = line.mid(at + full.size()).trimmed();
    } else if ((at = line.indexOf(brief)) >= 0) {
        shortRrn = line.mid(at + brief.size()).trimmed();
        if (rrn.isEmpty())
            rrn = shortRrn;
    } else if ((at = line.indexOf(id)) >= 0) {
        transId = line.mid(at + id.size()).trimmed();
    }
}

void PpSmartSale::rptSverkaSlip(const QStringList &lines)
{
    sumOper = 0;
    sverkaSum = 0;
    sverkaKol = 0;
    const QString mSum = QStringLiteral("СУММА  ОБЩ.:");
    const QString mKol = QStringLiteral("КОЛИЧЕСТВО:");
    for (const QString &line : lines) {
        int at = -1;
        if ((at = line.indexOf(mSum)) >= 0)
            sverkaSum = summa(line.mid(at + mSum.size()));
        else if ((at = line.indexOf(mKol)) >= 0)
            sverkaKol = line.mid(at + mKol.size()).trimmed().toInt();
    }
}

void PpSmartSale::logRequest(const QString &what)
{
    if (dbgProt || dbgFlds) {
        QByteArray payload = reqFlds;
        QList<QPair<int, QByteArray>> saved = flds;
        parseFlds(payload);
        const auto req = flds;
        flds = saved;
        dbgPrintFlds(head() + what + QStringLiteral(" curcmd:"), req);
    }
}

void PpSmartSale::dbgPrintFlds(const QString &title, const QList<QPair<int, QByteArray>> &list)
{
    qDebug().noquote() << title << list.size();
    if (list.isEmpty())
        qDebug().noquote() << QStringLiteral("Нет полей");
    for (int i = 0; i < list.size(); ++i) {
        const int num = list[i].first;
        const QString nm = getFldName(num);
        const QString val = toUnicode(codec, list[i].second);
        QString line;
        if (num == 6 || num == 21)
            line = QStringLiteral("%1 Поле №%2 %3 Дата ").arg(i).arg(num).arg(nm)
                   + QDateTime::fromString(val, QStringLiteral("yyyyMMddhhmmss")).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        else if (num == 90)
            line = QStringLiteral("%1 Поле №%2 %3 Длина %4").arg(i).arg(num).arg(nm).arg(list[i].second.size());
        else
            line = QStringLiteral("%1 Поле №%2 %3 <%4>").arg(i).arg(num).arg(nm, val);
        if (dbgExch)
            line += QLatin1Char(' ') + hex(list[i].second);
        qDebug().noquote() << line;
    }
    qDebug().noquote() << QStringLiteral("PpSmartSale::/dbgPrintFlds:");
}
