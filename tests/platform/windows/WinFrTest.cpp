// The register models of the Windows build's driver library.
#include "platform/windows/atol/FrAtolDrv.h"
#include "platform/windows/atol/FrAtolDrvCP.h"
#include "platform/windows/devices/WinFr.h"
#include "platform/windows/jsonreceipt/FrAtolUF.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The factory hands over a bare pointer that the caller owns, hence the unique_ptr around each
// result. qobject_cast gives null for an object of another class, so these checks prove the
// concrete driver behind the FiscReg pointer.
TEST(WinFr, TheModelNamesMakeTheirDrivers)
{
    std::unique_ptr<FiscReg> atol(makeWinFr(QStringLiteral("АТОЛ_DRV-ФР")));
    ASSERT_TRUE(atol);
    EXPECT_TRUE(qobject_cast<FrAtolDrv *>(atol.get()));
    EXPECT_EQ(atol->drvName(), QStringLiteral("АТОЛ_DRV-ФР"));
    std::unique_ptr<FiscReg> printer(makeWinFr(QStringLiteral("АТОЛ_DRV-ФР ЧП")));
    EXPECT_TRUE(qobject_cast<FrAtolDrvCP *>(printer.get()));
    EXPECT_EQ(printer->drvName(), QStringLiteral("АТОЛ_DRV-ФР ЧП"));
    std::unique_ptr<FiscReg> uf(makeWinFr(QStringLiteral("AtolUF")));
    EXPECT_TRUE(qobject_cast<FrAtolUF *>(uf.get()));
    // Names are matched exactly, case included: the lower-case spelling of a known model gives
    // nullptr just as an empty or foreign name does, so a caller has to test the result before
    // using it.
    for (const char *name : {"ШТРИХ-ФР", "atoluf", "", "атол_drv-фр"})
        EXPECT_EQ(makeWinFr(QString::fromUtf8(name)), nullptr) << name;
}

} // namespace
