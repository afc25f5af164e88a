// The Korvex link's hooks of the outside mark-check service when the
// service is not configured: neutral answers, no out value touched.
#include "KorvexEnv.h"

#include "marking/DomNom1.h"

using namespace z7test;

namespace {

class KorvexDom : public KorvexEnv
{
};

TEST_F(KorvexDom, WithoutTheServiceEveryHookIsNeutral)
{
    DomNom1 *kept = pdomnom1;
    pdomnom1 = nullptr;
    EXPECT_EQ(dk.getDomOptKtnErr(), 0);
    EXPECT_EQ(dk.getDomTextKtnErr(3), QString());
    EXPECT_EQ(dk.getDomLastErrMsg(), QString());
    EXPECT_TRUE(dk.getDomInvErr().isEmpty());
    int code = 77;
    QString text = QStringLiteral("старый");
    EXPECT_EQ(dk.domKgopenMarka(nullptr, &code, &text), 0);
    EXPECT_EQ(code, 77);
    EXPECT_EQ(text, QStringLiteral("старый"));
    dk.lastMsg(1, QStringLiteral("прежнее"));
    EXPECT_EQ(dk.domOutMarka(QStringLiteral("010460"), QByteArray()), 0);
    EXPECT_EQ(dk.getLastMsg(), QString()) << "the message is cleared";
    const QString unld = dk.localUnldDir;
    EXPECT_EQ(dk.vigrDom(), 0);
    EXPECT_EQ(dk.ftpGetDomMrkSprav(), 0);
    EXPECT_EQ(dk.localUnldDir, unld);
    pdomnom1 = kept;
}

} // namespace
