#ifndef Z7_TESTS_DESK_SIMCARDDESKTEST_H
#define Z7_TESTS_DESK_SIMCARDDESKTEST_H

// The card desk on the software register kept in memory: its descriptions,
// error table and report layouts in the work folder, a fixed clock. A test
// that sets the terminal up before the desk is built overrides beforeDesk.

#include "CardDeskTest.h"

#include "../devices/FrSimTestUtil.h"

#include <QDir>

namespace z7test {

class SimCardDeskTest : public CardDeskTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CardDeskTest::SetUp());
        for (const char *res : {":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        z7test::copyFrSimWorkFiles(work.path());
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        sim.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(sim.init(p), 1);  // a new register: rebuilt, then ready
        fiscReg = &sim;
        lastFrStat = sim.stat(QStringLiteral("test"));
        beforeDesk();
        newDesk();
        lastFrStat = sim.stat(QStringLiteral("test"));
    }
    virtual void beforeDesk() {}
    MemFrSim sim;
};

} // namespace z7test

#endif
