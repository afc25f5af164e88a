#ifndef Z7_TESTS_DEVICES_SHTRIHREGISTER_H
#define Z7_TESTS_DEVICES_SHTRIHREGISTER_H

// A Shtrih register with a state for the driver tests, behind ShtrihPeer:
// the status (mode, submode, paper flags, document and shift numbers, FN),
// the FN status, money registers, a paper that runs out after a command,
// and a printing that lasts a number of status requests. A test starts the
// driver on the peer's pseudo-terminal or loopback port with start().

#include "ShtrihPeer.h"
#include "devices/shtrih/FrShtrih.h"
#include "settings/NastrTerm.h"
#include "support/GlobalsGuard.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>

#include <QHash>
#include "support/Steps.h"

namespace z7test {

struct ShtrihRegister
{
    ShtrihPeer peer;
    int mode = 4;            // shift closed
    int submode = 0;
    int flags = 0x0280;      // receipt paper present, no sensor fault
    int docNom = 17;
    int lastShift = 3;
    int fnPresent = 1;
    int printingFor = 0;     // status requests still answered with submode 5
    bool paperOutAfter50 = false;
    int fnPhase = 3;
    int fnShift = 0;
    int fnRc = 0;            // the FN status's refusal (55: no FN)
    quint32 lastFd = 345;
    QHash<int, qint64> money;  // money registers
    QHash<int, int> oper;      // operation registers
    int cashIns = 0;
    // Receipts: the open one (its type bits in the mode), its subtotal, the
    // receipts closed; refusals of the n-th command of a code (hex of the
    // code bytes, n from 1); the paper running out with a closing command;
    // the line dying before the answer to a closing command.
    qint64 subtotal = 0;
    int receipts = 0;
    qint64 change = 0;
    QHash<QByteArray, QPair<int, int>> refuse;  // code -> (n, register code)
    QHash<QByteArray, int> seen;
    bool paperOutOnClose = false;
    bool dieOnClose = false;
    QByteArray damageOnce;  // the answer to this code (hex) goes out once with a bad LRC
    // Register table values and refusals by "table/row/field".
    QHash<QString, QByteArray> tables;
    QHash<QString, int> tableRc;

    ShtrihRegister()
    {
        peer.respond = [this](const QByteArray &cmd) { return answer(cmd); };
    }

    QByteArray status() const
    {
        QByteArray s(48, '\0');
        s[0] = 0x11;
        s[3] = '1';
        s[4] = '2';
        s[5] = char(0x34);
        s[6] = char(0x12);
        s[7] = 5;
        s[8] = 6;
        s[9] = 24;
        s[11] = char(docNom & 0xFF);
        s[12] = char(docNom >> 8);
        s[13] = char(flags & 0xFF);
        s[14] = char(flags >> 8);
        s[15] = char(mode);
        s[16] = char(printingFor > 0 ? 5 : submode);
        s[25] = 17;
        s[26] = 12;
        s[27] = 26;
        s[28] = 10;
        s[29] = 20;
        s[30] = 30;
        const quint32 serial = 12345678;
        for (int i = 0; i < 4; ++i)
            s[32 + i] = char((serial >> (8 * i)) & 0xFF);
        s[36] = char(lastShift & 0xFF);
        s[37] = char(lastShift >> 8);
        s[39] = char(fnPresent);
        return s;
    }

    QByteArray fnStatus() const
    {
        QByteArray s = QByteArray::fromHex("ff0100");
        s += char(fnPhase);
        s += char(0);          // current document
        s += char(1);          // document data
        s += char(fnShift);
        s += char(0);          // warnings
        s += QByteArray::fromHex("1a0c110a14");
        s += QByteArray("9999078900012345");
        for (int i = 0; i < 4; ++i)
            s += char((lastFd >> (8 * i)) & 0xFF);
        return s;
    }

    // Runs on the peer's thread; an empty answer leaves it to the script.
    QByteArray answer(const QByteArray &cmd)
    {
        const uchar c = uchar(cmd.at(0));
        if (c == 0x11) {
            QByteArray s = status();
            if (printingFor > 0)
                --printingFor;
            return s;
        }
        if (c == 0xFF && cmd.size() > 1 && uchar(cmd.at(1)) == 0x01)
            return fnRc ? QByteArray::fromHex("ff01") + char(fnRc) : fnStatus();
        if (c == 0x1A && cmd.size() > 5) {
            const int n = uchar(cmd.at(5));
            QByteArray a = QByteArray::fromHex("1a0000");
            const qint64 v = money.value(n);
            for (int i = 0; i < 6; ++i)
                a += char((v >> (8 * i)) & 0xFF);
            return a;
        }
        if (c == 0x1B && cmd.size() > 5) {
            const int v = oper.value(uchar(cmd.at(5)));
            QByteArray a = QByteArray::fromHex("1b0000");
            a += char(v & 0xFF);
            a += char(v >> 8);
            return a;
        }
        if ((c == 0x1F || c == 0x1E) && cmd.size() >= 9) {
            const QString key = QStringLiteral("%1/%2/%3")
                                    .arg(uchar(cmd.at(5)))
                                    .arg(uchar(cmd.at(6)) | (uchar(cmd.at(7)) << 8))
                                    .arg(uchar(cmd.at(8)));
            if (tableRc.contains(key))
                return QByteArray(1, char(c)) + char(tableRc.value(key));
            if (c == 0x1E) {
                tables[key] = cmd.mid(9);
                return QByteArray();
            }
            if (tables.contains(key))
                return QByteArray(1, char(c)) + char(0) + tables.value(key);
            return QByteArray();
        }
        const QByteArray code = cmd.left(c == 0xFF ? 2 : 1);
        const int n = ++seen[code.toHex()];
        if (!damageOnce.isEmpty() && code.toHex() == damageOnce) {
            damageOnce.clear();
            peer.badLrc = 1;
        }
        const auto ref = refuse.value(code.toHex());
        if (ref.first == n)
            return code + char(ref.second);
        if (c == 0x8D) {
            static const int bits[] = {0, 0x10, 0x20, 0x30};
            mode = 8 | bits[uchar(cmd.at(5)) & 3];
            subtotal = 0;
            return QByteArray::fromHex("8d0001");
        }
        if ((c >= 0x80 && c <= 0x83) || (c == 0xFF && (uchar(cmd.at(1)) == 0x46 || uchar(cmd.at(1)) == 0x0D))) {
            const int q = c == 0xFF ? 7 : 5;
            const int w = c == 0xFF && uchar(cmd.at(1)) == 0x46 ? 6 : 5;
            qint64 qty = 0, price = 0;
            for (int i = w - 1; i >= 0; --i)
                qty = (qty << 8) | uchar(cmd.at(q + i));
            for (int i = 4; i >= 0; --i)
                price = (price << 8) | uchar(cmd.at(q + w + i));
            // The operation V2 carries the line's amount, FFFFFFFFFFh when
            // the register is to multiply the price by the quantity itself.
            qint64 amount = -1;
            if (w == 6 && cmd.mid(q + w + 5, 5) != QByteArray(5, char(0xFF))) {
                amount = 0;
                for (int i = 4; i >= 0; --i)
                    amount = (amount << 8) | uchar(cmd.at(q + w + 5 + i));
            }
            subtotal += amount >= 0 ? amount : qty * price / (w == 6 ? 1000000 : 1000);
            return QByteArray();
        }
        if (c == 0x89) {
            QByteArray a = QByteArray::fromHex("890001");
            for (int i = 0; i < 5; ++i)
                a += char((subtotal >> (8 * i)) & 0xFF);
            return a;
        }
        if (c == 0x85 || c == 0x8E || (c == 0xFF && uchar(cmd.at(1)) == 0x45)) {
            ++receipts;
            ++docNom;
            mode = 2;
            if (paperOutOnClose)
                flags &= ~0x0080;
            if (dieOnClose)
                peer.dieMidFrame = true;
            QByteArray a = c == 0xFF ? QByteArray::fromHex("ff4500") : code + QByteArray::fromHex("0001");
            for (int i = 0; i < 5; ++i)
                a += char((change >> (8 * i)) & 0xFF);
            if (c == 0xFF)
                a += QByteArray::fromHex("5a010000" "78563412");
            return a;
        }
        if (c == 0x88) {
            mode = 2;
            return QByteArray();
        }
        if (c == 0x50) {
            ++cashIns;
            ++docNom;
            if (paperOutAfter50)
                flags &= ~0x0080;
        }
        return QByteArray();
    }

    // The driver on the pseudo-terminal, or on the loopback port.
    int start(FrShtrih &fr, bool tcp = false)
    {
        if (tcp) {
            fr.iface = 0;
            fr.host = QStringLiteral("127.0.0.1");
            fr.tcpPort = peer.listen();
        } else {
            fr.iface = 1;
            fr.port = peer.serial();
            fr.baud = 115200;
        }
        fr.searchTmt = 300;
        fr.cmdTmt = 1000;
        fr.searchMode = QStringLiteral("Не искать");
        return fr.ShtrihLink::connect();
    }

    // The commands executed with the given first bytes (hex).
    QList<QByteArray> sent(const char *hex) const
    {
        const QByteArray code = QByteArray::fromHex(hex);
        QList<QByteArray> out;
        for (const QByteArray &c : peer.executed())
            if (c.startsWith(code))
                out << c;
        return out;
    }
};

// The terminal settings the driver reads ("Опции" and "Сфера приложения"
// of the terminal), in files of the tables' layouts; the program's while it
// lives. Needs the table layer and cache of ShtrihTables.
struct TermOpts
{
    NastrTerm nt;
    explicit TermOpts(GlobalsGuard &guard)
    {
        guard.keep(nastrterm);
        nastrterm = &nt;
        QFile f(QStringLiteral(":/data/tab/knastrkkt.xml"));
        Z7_STEP(tabDsr->xmlFileParser(&f) == 0);
        nt.fnOpt = QStringLiteral("/prm/nastr.opt");
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        make(nt.fnOpt, "Настройки ККТ/Опции");
        make(nt.fnSfp, "Настройки ККТ/Сфера приложения");
    }
    static void make(const QString &fn, const char *table)
    {
        BinTabDsr *d = tabDsr->getBinTabDsr(QString::fromUtf8(table));
        ASSERT_GE(fileKesh->setFileAttrIfNew(fn, d), 0);
        ASSERT_GE(fileKesh->setFileDsr(fn, d), 0);
        ASSERT_EQ(fileKesh->creFileDflt(fn), 0);
    }
    void opt(const char *field, const QString &v) { ASSERT_TRUE(fileKesh->setReprToFile(nt.fnOpt, 0, QString::fromUtf8(field), v)); }
    void sfp(const char *field, const QString &v) { ASSERT_TRUE(fileKesh->setReprToFile(nt.fnSfp, 0, QString::fromUtf8(field), v)); }
};

} // namespace z7test

#endif
