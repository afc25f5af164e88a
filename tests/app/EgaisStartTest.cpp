// EGAIS at start-up: the global object and the transport-module client, the
// results line, and the module's organisation id.
#include "egais/EgaisEnv.h"

#include "app/SysLoad.h"

#include <QRegularExpression>

namespace {

class EgaisStart : public z7test::EgaisEnv
{
protected:
    // lastErr is static and outlives every loader, so it is emptied here to keep one test's
    // summary out of the next.
    void TearDown() override { SysLoad::lastErr.clear(); }
};

} // namespace

TEST_F(EgaisStart, ResultsLine)
{
    ASSERT_TRUE(loadDescriptions());
    SysLoad::lastErr.clear();
    {
        SysLoad loader;
        EXPECT_TRUE(loader.dkEgais());
        EXPECT_FALSE(loader.egaisKas);
        EXPECT_EQ(SysLoad::lastErr, QStringLiteral("ЕГАИС."));
        EXPECT_TRUE(pegaisadm);
    }
    // The lazy match ends at the first closing td, and the dot also matches line breaks, so cells
    // spanning several lines go whole.
    ASSERT_TRUE(loadDescriptions([](QString t) {
        return t.remove(QRegularExpression(QStringLiteral("<td n=\"ЕГАИС/Акт приёма/Старый/.*?</td>"),
                                           QRegularExpression::DotMatchesEverythingOption));
    }));
    SysLoad::lastErr.clear();
    // Without this reset, the closing null check could see the client of the first start.
    pegaisglob = nullptr;
    pegaisadm = nullptr;
    SysLoad loader;
    EXPECT_FALSE(loader.dkEgais());
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("ЕГАИС.\r\n   Ошибки инициализации."));
    EXPECT_FALSE(pegaisadm);
}

TEST_F(EgaisStart, ModuleOfAnotherOrganisation)
{
    ASSERT_TRUE(loadDescriptions());
    pointAtPeer();
    egaisSaleOn();
    setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), QStringLiteral("030000111111"));
    peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
    SysLoad::lastErr.clear();
    pegaisglob = nullptr;
    pegaisadm = nullptr;
    SysLoad loader;
    // A mismatch does not fail the start. The summary quotes the settings' id first, then the
    // module's.
    EXPECT_TRUE(loader.dkEgais());
    EXPECT_EQ(SysLoad::lastErr,
              QStringLiteral("ЕГАИС.\r\n   ЕГАИС. Несоответствие Fsrar_id: 030000111111 030000123456."));
    ASSERT_TRUE(pegaisadm);
    // The start's own requests are dropped, so an empty list after postDok shows that the refusal
    // comes before anything is sent.
    peer.requests.clear();
    EXPECT_FALSE(pegaisadm->postDok(QStringLiteral("t.xml"), QStringLiteral("T"), QStringLiteral("Тест"), "<a/>",
                                    QStringLiteral("r.xml")));
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(pegaisadm->getLastMsg().contains(QStringLiteral("Несоответствие Fsrar_id")));
}
