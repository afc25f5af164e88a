// The emulation of a Sberbank terminal for trying out the desk on a till in
// test mode: canned status messages and final answers that echo the
// request's ECR, ERN, amount and Request ID, so that they pass the match.
// The scenario (message level minus 9900) picks the outcome: 1 a refusal,
// 2 a stop by a status message, 3 silence, any other an approval.
#include "devices/PpSberBank.h"

#include <QDebug>

#include "common/CodePages.h"

namespace {

QByteArray item(const QByteArray &tag, const QByteArray &value)
{
    QByteArray out = tag;
    const int n = value.size();
    if (n <= 127) {
        out.append(char(n));
    } else {
        out.append(char(0x82));
        out.append(char(n >> 8));
        out.append(char(n & 0xFF));
    }
    return out + value;
}

QByteArray frame(int protocol, const QByteArray &items)
{
    QByteArray body = protocol == 2 ? QByteArray("\x97\xF2", 2) + items : items;
    const int l = body.size();
    return QByteArray(1, char(l >> 8)) + char(l & 0xFF) + body;
}

QByteArray status(int protocol, int id, const QString &text, const char *timeout)
{
    return frame(protocol, item(QByteArray("\x81", 1), "INF") + item(QByteArray("\x1F\x70", 2), QByteArray::number(id))
                               + item(QByteArray("\x1F\x71", 2), fromUnicode(CpWin1251, text))
                               + item(QByteArray("\x1F\x7C", 2), timeout));
}

} // namespace

QList<QByteArray> PpSberBank::emulBlocks() const
{
    const QByteArray msgId = rqMsgId.value;
    QList<QByteArray> out;
    out << status(protocol, 11, QStringLiteral("Приложите карту"), "000060");
    if (emulScen == 2) {
        out << status(protocol, 8, QStringLiteral("Извлеките карту"), "000000");
        return out;
    }
    out << status(protocol, 6, QStringLiteral("Обработка транзакции"), "000060");
    if (emulScen == 3)
        return out;
    QString slip;
    if (msgId == "SRV") {
        const QString dash(32, QLatin1Char('-'));
        slip = QStringList{QStringLiteral("Пинпад. Пинпад. Пинпад."), dash,
                           QStringLiteral("Отчёт %1").arg(QString::fromLatin1(rqService.value)),
                           QStringLiteral("    Отчёт выполнен"), dash}
                   .join(QStringLiteral("\r\n"));
    } else {
        const QString kind = msgId == "PUR" ? QStringLiteral("ОПЛАТА") : msgId == "REF" ? QStringLiteral("ВОЗВРАТ")
                                                                                        : QStringLiteral("ОТМЕНА");
        const QString sum = QString::number(QString::fromLatin1(rqAmount.value).toLongLong() / 100.0, 'f', 2);
        const QStringList copy{QStringLiteral("ЭМУЛЯЦИЯ ТЕРМИНАЛА"), kind,
                               QStringLiteral("ERN %1").arg(QString::fromLatin1(rqErn.value)),
                               QStringLiteral("Сумма (Руб):"), sum,
                               emulScen == 1 ? QStringLiteral("ОТКАЗ") : QStringLiteral("ОДОБРЕНО")};
        slip = copy.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n\r\n\r\n") + copy.join(QStringLiteral("\r\n"));
    }
    QByteArray items = item(QByteArray("\x81", 1), msgId) + item(QByteArray("\x82", 1), rqEcr.value)
                       + item(QByteArray("\x83", 1), rqErn.value);
    if (rqAmount.length > 0 && msgId != "SRV")
        items += item(QByteArray("\x84", 1), rqAmount.value);
    items += item(QByteArray("\x5F\x0A", 2), rqReqId.value);
    if (emulScen == 1) {
        items += item(QByteArray("\xA1", 1), "N") + item(QByteArray("\x9B", 1), "05")
                 + item(QByteArray("\xA0", 1), fromUnicode(CpWin1251, QStringLiteral("ОТКАЗ (эмуляция)")));
    } else {
        items += item(QByteArray("\xA1", 1), "Y") + item(QByteArray("\x9B", 1), "00")
                 + item(QByteArray("\x98", 1), "000000000001");
    }
    items += item(QByteArray("\x9C", 1), fromUnicode(CpIbm866, slip));
    out << frame(protocol, items);
    return out;
}

void PpSberBank::emulSelfTest()
{
    const QByteArray savedErn = rqErn.value, savedAmount = rqAmount.value, savedId = rqMsgId.value;
    rqMsgId.set(QByteArray("PUR"));
    rqErn.set(QByteArray("1"));
    rqAmount.set(QByteArray("100"));
    setNextReqId();
    QByteArray all;
    for (const QByteArray &b : emulBlocks())
        all += b;
    rcvBuf = all;
    for (int i = 0; !rcvBuf.isEmpty() && i < 8; ++i) {
        const int l = rcvBuf.size() >= 2 ? ((uchar(rcvBuf.at(0)) << 8) | uchar(rcvBuf.at(1))) : 0;
        if (rcvBuf.size() < l + 2)
            break;
        parseAnswer(rcvBuf.mid(0, l + 2), protocol == 2 ? 4 : 2);
        rcvBuf.remove(0, l + 2);
        getOutTags();
        dbgListTLV(QStringLiteral("PpSberBank::init selftest %1").arg(i), ansList, true);
    }
    rcvBuf.clear();
    rqErn.set(savedErn);
    rqAmount.set(savedAmount);
    rqMsgId.set(savedId);
    rqReqId.clear();
}
