#ifndef Z7_TESTS_PLATFORM_WINDOWS_SMARTSALEENV_H
#define Z7_TESTS_PLATFORM_WINDOWS_SMARTSALEENV_H

// The SmartSale drivers' surroundings: the frames a terminal sends (with a
// check value of the test's own), a scripted terminal on the master side of
// a pseudo-terminal pair, the options and device settings tables in a work
// folder of the test's own, a register that records the slips, the
// progress window recorded and the receipts of the operations.

#include "devices/BankReceipt.h"
#include "devices/DeviceTestUtil.h"
#include "devices/RecProgress.h"
#include "devices/RecSlipFr.h"
#include "devices/SettingsTables.h"
#include "journal/JrnModelTestUtil.h"
#include "support/GlobalsGuard.h"
#include "support/PtyPeer.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/SerialPortList.h"
#include "devices/Rs232.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QMutex>
#include <QTextCodec>
#include <QPair>

#include <gtest/gtest.h>

#include <functional>
#include "support/Steps.h"

namespace sstest {

// CRC-16 with polynomial 8005h, start 0, unreflected.
inline quint16 crcBuypass(const QByteArray &b)
{
    quint16 crc = 0;
    for (char c : b) {
        crc ^= quint16(quint8(c)) << 8;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x8005) : quint16(crc << 1);
    }
    return crc;
}

inline QByteArray fld(int num, const QByteArray &v)
{
    QByteArray f;
    f.append(char(num)).append(char(v.size() & 0xFF)).append(char(v.size() >> 8)).append(v);
    return f;
}

inline QByteArray frame(const QByteArray &payload, bool badCheck = false)
{
    QByteArray f;
    f.append('\x02').append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8)).append(payload);
    quint16 crc = crcBuypass(f);
    if (badCheck)
        crc ^= 0x1111;
    f.append(char(crc >> 8)).append(char(crc & 0xFF));
    return f;
}

inline QByteArray w1251(const QString &text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

// Field 90 with the slip lines under "0xDF" (Windows-1251, the terminal's
// default code page) and a version sub-field after.
inline QByteArray slip90(const QStringList &lines)
{
    return QByteArray("0xDF^Slip^") + w1251(lines.join(QStringLiteral("\r\n"))) + "~0xDE^Ver^1.2~";
}

using Fields = QList<QPair<int, QByteArray>>;

inline Fields parseFields(const QByteArray &payload)
{
    Fields out;
    int pos = 0;
    while (pos + 3 <= payload.size()) {
        const int len = quint8(payload[pos + 1]) + 256 * quint8(payload[pos + 2]);
        out << qMakePair(int(quint8(payload[pos])), payload.mid(pos + 3, len));
        pos += 3 + len;
    }
    return out;
}

inline QByteArray value(const Fields &f, int num)
{
    for (const auto &p : f)
        if (p.first == num)
            return p.second;
    return QByteArray();
}

inline QList<int> numbers(const Fields &f)
{
    QList<int> out;
    for (const auto &p : f)
        out << p.first;
    return out;
}

// A final answer to a request: its operation (or the one given) and
// transaction number echoed, the status, the slip.
inline QByteArray answer(const Fields &req, int status, const QStringList &slip = {}, const QByteArray &oper = {},
                         const QByteArray &extra = {})
{
    QByteArray p = fld(25, oper.isEmpty() ? value(req, 25) : oper) + fld(26, value(req, 26))
                   + fld(39, QByteArray::number(status));
    if (!slip.isEmpty())
        p += fld(90, slip90(slip));
    return frame(p + extra);
}

// The terminal on the far end: every complete request frame goes to the
// script, whose bytes go back; the ACK and EOT bytes the driver sends are
// kept in order between the requests ("R" for a request).
class Terminal
{
public:
    explicit Terminal(z7test::PtyPeer &p) : peer(p) {}
    void start()
    {
        peer.answer([this](QByteArray &pending) {
            QByteArray out;
            while (!pending.isEmpty()) {
                const char c = pending.at(0);
                if (c == '\x06' || c == '\x04') {
                    QMutexLocker l(&lock);
                    trail << QString::fromLatin1(QByteArray(1, c).toHex());
                    pending.remove(0, 1);
                    continue;
                }
                if (c != '\x02') {
                    pending.remove(0, 1);
                    continue;
                }
                if (pending.size() < 3)
                    break;
                const int len = quint8(pending[1]) + 256 * quint8(pending[2]);
                if (pending.size() < len + 5)
                    break;
                const Fields req = parseFields(pending.mid(3, len));
                pending.remove(0, len + 5);
                std::function<QByteArray(const Fields &)> s;
                {
                    QMutexLocker l(&lock);
                    trail << QStringLiteral("R");
                    requests << req;
                    s = script;
                }
                if (s)
                    out += s(req);
            }
            return out;
        });
    }
    QList<Fields> reqs()
    {
        QMutexLocker l(&lock);
        return requests;
    }
    QStringList acks()
    {
        QMutexLocker l(&lock);
        return trail;
    }
    void clear()
    {
        QMutexLocker l(&lock);
        requests.clear();
        trail.clear();
    }
    void setScript(std::function<QByteArray(const Fields &)> s)
    {
        QMutexLocker l(&lock);
        script = std::move(s);
    }

private:
    z7test::PtyPeer &peer;
    QMutex lock;
    QList<Fields> requests;
    QStringList trail;
    std::function<QByteArray(const Fields &)> script;
};

// The progress window recorded; each state also goes to the test's hook.
struct StateProgress : z7test::RecProgress {
    StateProgress(QStringList *s, std::function<void(const QString &)> *h) : RecProgress(s), hook(h) {}
    void setState(const QString &t) override
    {
        RecProgress::setState(t);
        if (*hook)
            (*hook)(t);
    }
    std::function<void(const QString &)> *hook;
};

// The tables, globals, register and window hook of a SmartSale test.
class Env
{
public:
    explicit Env(const QString &optionsResource)
    {
        EXPECT_TRUE(m.model.init());
        EXPECT_TRUE(z7test::settingsTables(&fk, &sa, optionsResource));
        QFile dev(QStringLiteral(":/data/tab/kdopobor.xml"));
        if (!tabDsr->getBinTabDsr(devtest::kGroup + QStringLiteral("Пинпад"))) {
            EXPECT_EQ(tabDsr->xmlFileParser(&dev), 0);
        }
        parmTable = QStringLiteral("/prm/pinpad.kfg");
        Z7_STEP(fk.setFileAttr(parmTable, tabDsr->getBinTabDsr(devtest::kGroup + QStringLiteral("Пинпад"))) >= 0);
        Z7_STEP(fk.creFileDflt(parmTable) == 0);
        g.keep(SysLog::flLoadMsg);
        g.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        g.keep(fiscReg);
        fiscReg = &slipFr;
        setOperationProgressHook([this](QWidget *, const QString &, std::function<void()> cancel) {
            cancelKey = cancel;
            states << QStringLiteral("window");
            return static_cast<OperationProgress *>(new StateProgress(&states, &onState));
        });
    }
    ~Env()
    {
        setOperationProgressHook(OperationProgressHook());
        qDeleteAll(owned);
    }
    // An option of the driver's table.
    void opt(const QString &drv, const QString &field, const QString &value,
             const QString &role = QStringLiteral("Пинпад"))
    {
        const QString folder = role + QLatin1Char('/') + drv + QLatin1Char('/');
        const QString fn = sa.getBinFileName(folder, QStringLiteral("Опции"));
        BinTabDsr *dsr = tabDsr->getBinTabDsr(folder + QStringLiteral("Опции"));
        ASSERT_FALSE(fn.isEmpty());
        ASSERT_NE(dsr, nullptr);
        ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
        if (!fk.isFileExists(fn)) {
            ASSERT_EQ(fk.creFileDflt(fn), 0);
        }
        ASSERT_TRUE(fk.setReprToFile(fn, 0, field, value));
    }
    QString storedId() { return fk.getReprFromFile(parmTable, 0, QStringLiteral("идентификатор терминала"), QStringLiteral("0,r, ")).trimmed(); }
    JrnCurCh *rcpt(int type) { return z7test::bankReceipt(&owned, type); }
    static QStringList recs(JrnCurCh *ch, const QString &kind) { return z7test::bankRecs(ch, kind); }
    static bool logged(const QString &part) { return z7test::loadMsgLogged(part); }
    // Every record of the receipt as "KIND text".
    static QStringList kinds(JrnCurCh *ch)
    {
        QStringList out;
        for (int i = 0; i < ch->getRecCount(); ++i) {
            QByteArray r = ch->getRec(i);
            out << jrn->getStrKop(jrn->getOper(&r));
        }
        return out;
    }

    z7test::GlobalsGuard g;
    z7test::JrnModel m;
    FileKesh fk;
    SysAdm sa;
    QString parmTable;
    z7test::RecSlipFr slipFr;
    QStringList states;
    std::function<void()> cancelKey;
    std::function<void(const QString &)> onState;
    QList<JrnCurCh *> owned;
};

} // namespace sstest

#endif
