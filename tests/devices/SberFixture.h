/*
 * Sets up a driver test from end to end: SetUp prepares the journal model, the settings tables,
 * the replaced globals and the connection parameters, and TearDown takes the progress hook out
 * again. A test scripts replies on the peer, may change options, and then calls start, which runs
 * the driver's init with those parameters. Window titles and progress states collect in one list,
 * so a test can check their order against each other.
 */
#ifndef Z7_TESTS_DEVICES_SBERFIXTURE_H
#define Z7_TESTS_DEVICES_SBERFIXTURE_H

// The Sberbank driver against the scripted terminal: its options table in a
// temporary work folder, a register that records the slips, the progress
// window recorded, and the receipts of the operations.
#include "BankReceipt.h"
#include "RecProgress.h"
#include "RecSlipFr.h"
#include "SberPeer.h"
#include "SettingsTables.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnModelTestUtil.h"
#include "net/NetTestUtil.h"
#include "support/GlobalsGuard.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/PpSberBank.h"
#include "net/Tcp.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace z7test {

class SberFix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.model.init());
        ASSERT_TRUE(settingsTables(&fk, &sa, QStringLiteral(":/data/tab/kppsberbank.xml")));
        // Each global goes to the guard before its first change here, since a later keep would see
        // the test's value. The test mode flag is only kept, which leaves a test free to change
        // it.
        g.keep(SysLog::flLoadMsg);
        g.keep(SysLog::loadMsgList);
        g.keep(SysLog::flTestMode);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        g.keep(fiscReg);
        fiscReg = &slipFr;
        // The cancel callback is stored so that a test can press cancel itself by calling it.
        setOperationProgressHook([this](QWidget *, const QString &title, std::function<void()> cancel) {
            cancelKey = cancel;
            states << QStringLiteral("window ") + title;
            return new RecProgress(&states);
        });
        parm.name = QStringLiteral("Сбербанк");
        parm.interface = 0;
        parm.ipAddress = QStringLiteral("127.0.0.1");
        // The peer listens on port 0, so the system picks a free port, known only once the peer is
        // constructed.
        parm.ipPort = peer.port();
        parm.connectTimeoutSec = 2;
        parm.answerTimeoutSec = 10;
        parm.protocol = 2;
        parm.terminalId = QStringLiteral("00112233");
        parm.isMain = true;
        pp.ppName = QStringLiteral("Пинпад");
    }
    void TearDown() override
    {
        // The hook's lambda captures this fixture, so it must not outlive it.
        setOperationProgressHook(OperationProgressHook());
        qDeleteAll(owned);
    }
    // An option of the driver's table (before start).
    void opt(const QString &field, const QString &value, const QString &role = QStringLiteral("Пинпад"))
    {
        const QString folder = role + QStringLiteral("/Сбербанк/");
        const QString fn = sa.getBinFileName(folder, QStringLiteral("Опции"));
        BinTabDsr *dsr = tabDsr->getBinTabDsr(folder + QStringLiteral("Опции"));
        ASSERT_FALSE(fn.isEmpty());
        ASSERT_NE(dsr, nullptr);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
        // Defaults are written only when the file is absent, so a second option for the same role
        // keeps the first.
        if (!fk.isFileExists(fn)) {
            ASSERT_EQ(fk.creFileDflt(fn), 0);
        }
        ASSERT_TRUE(fk.setReprToFile(fn, 0, field, value));
    }
    bool start()
    {
        const bool ok = pp.init(parm);
        pp.emulWaitMs = 0;
        return ok;
    }
    // The waits of the link run 600 times faster: a 60 s receive lasts
    // 100 ms, time enough for the peer to take the request.
    void fastWaits()
    {
        clock = std::make_unique<nettest::FastClock>(600);
        pp.tcp->setClock(clock->source());
    }
    JrnCurCh *rcpt(int type) { return bankReceipt(&owned, type); }
    static QStringList recs(JrnCurCh *ch, const QString &kind) { return bankRecs(ch, kind); }
    static bool logged(const QString &part) { return loadMsgLogged(part); }
    QStringList files(const QString &dir) const
    {
        // Sorted by name; a folder that does not exist gives an empty list.
        return QDir(g.path(dir)).entryList({QStringLiteral("*.ern.bin")}, QDir::Files, QDir::Name);
    }
    static QByteArray msgId(const QByteArray &req) { return sberVal(req, "01"); }

    GlobalsGuard g;
    JrnModel m;
    FileKesh fk;
    SysAdm sa;
    RecSlipFr slipFr;
    SberPeer peer;
    TypePinpadParam parm;
    PpSberBank pp;
    QStringList states;
    // Empty until a progress window opens; calling it earlier throws std::bad_function_call.
    std::function<void()> cancelKey;
    QList<JrnCurCh *> owned;
    std::unique_ptr<nettest::FastClock> clock;
};

} // namespace z7test

#endif
