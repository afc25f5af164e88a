// The Shtrih register's operations that talk to the device, against the
// register double on a pty: refused by the register, or with the line dead
// in the middle of an answer, each answers the failure to its caller, and
// a refusal's code gives the register's own text.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihRegister.h"
#include "support/GlobalsGuard.h"

#include <functional>
#include <gtest/gtest.h>

using z7test::ShtrihRegister;

namespace {

struct ShtrihFailFx : ::testing::Test
{
    z7test::GlobalsGuard guard;
    ShtrihRegister reg;
    FrShtrih fr;
    void SetUp() override
    {
        ShtrihLink::setWaitScale(0.002);
        ASSERT_EQ(reg.start(fr), 0);
        fr.errs.loadFile(QStringLiteral(":/data/err/frshtrihfn.err"));
        fr.cpl = 36;
        fr.cplFld = 40;
        fr.cpb = 18;
        fr.cpbFld = 20;
        fr.cutMode = 1;
        // The cashier's field as the register describes it: 8 bytes.
        QByteArray field = QByteArray::fromHex("2e00") + QByteArray(40, '\0');
        field += char(1);
        field += char(8);
        reg.peer.script(QByteArray::fromHex("2e"), {field, field, field});
    }
    void TearDown() override
    {
        fr.rs.close();
        ShtrihLink::setWaitScale(1.0);
    }
};

} // namespace

TEST_F(ShtrihFailFx, EveryDeviceOperationReportsTheRefusalAndTheDeadLine)
{
    struct Case {
        const char *what;
        const char *code;  // the command the register refuses (hex)
        std::function<int(FrShtrih &)> op;
    } cases[] = {
        {"строка", "17", [](FrShtrih &f) { return f.printLine(QStringLiteral("Хлеб"), 1); }},
        {"жирная строка", "12", [](FrShtrih &f) { return f.printBold(QStringLiteral("Итог"), 1); }},
        {"отрезка", "25", [](FrShtrih &f) { return f.otrezka(true); }},
        {"денежный ящик", "28", [](FrShtrih &f) { return f.djaOtkr(nullptr); }},
        {"закрытие документа", "17", [](FrShtrih &f) { return f.closeNfcChek(); }},
        {"закрытие чека", "85", [](FrShtrih &f) { return f.closeChek(); }},
        {"кассир", "1e", [](FrShtrih &f) { return f.setTellor(3, QStringLiteral("Иванова Мария"), false); }},
        {"запись таблицы", "1e", [](FrShtrih &f) { return f.putTable(17, 1, 7, QByteArray(1, '\0')); }},
    };
    for (const Case &c : cases) {
        // The register refuses the command with 73h, also on a second try.
        reg.seen.clear();
        reg.refuse.clear();
        reg.tableRc.clear();
        reg.refuse.insert(QByteArray(c.code), qMakePair(1, 0x73));
        if (QByteArray(c.code) == "1e")
            for (const char *key : {"2/30/2", "17/1/7"})
                reg.tableRc.insert(QString::fromLatin1(key), 0x73);
        const int refused = c.op(fr);
        EXPECT_EQ(refused, 0x73) << c.what;
        EXPECT_TRUE(fr.getErrText(refused).contains(QStringLiteral("Команда не поддерживается в данном режиме")))
            << c.what << " " << fr.getErrText(refused).toStdString();
        reg.refuse.clear();
        reg.tableRc.clear();

        // The line dies in the middle of the answer and stays dead (short
        // waits: every try of the dead line runs out).
        fr.ansTmt = fr.cmdTmt = 30;
        reg.peer.dieMidFrame = true;
        EXPECT_NE(c.op(fr), 0) << c.what;
        reg.peer.revive();
        fr.ansTmt = fr.cmdTmt = 1000;
    }
}
